/*
 * Shows the goods items of one list kind in a paged grid, where the user can filter them by class,
 * subclass, warehouse and search text, find one by code, barcode or mnemonic, and pick or edit it.
 * FormLoad takes the connection held in ais_, fills the filter boxes and builds one tab per list
 * from SetupGoodsWindow. Each tab change runs LoadList, which gets the SQL and columns from
 * DefineGoodsList and opens them through OpenList; every filter change goes through cmdGO_Click
 * and GoodsFilterSql into OpenList. GoodsGridModel reads list_ a page at a time and lays over it
 * the rows the window has added, changed or removed, and the window counts rows as TextMatrix
 * does: row 0 is the captions, row 1 the field names, and data rows start at FixedRows().
 * GoodsParam is shared with the opener: FormLoad reads it and sets Mode to "ERROR" on failure, and
 * FormUnload writes back the current row's code and name.
 */
#include "goods/ui/dlggoods.h"

#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "goods/goodsparam.h"
#include "goods/goodsstock.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/db/recordset.h"
#include "platform/ui/listrow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <unordered_map>

// The grid's rows: the list's records (read a page at a time as they are painted), less the
// rows a delete took out, plus the rows an add appended, then empty filler rows up to a page.
// A row an edit changed shows the edited texts.
class GoodsGridModel : public QAbstractTableModel {
public:
    // Holds only a pointer to the paged query; the dialog passes its own list_, and every read of
    // records goes through it.
    explicit GoodsGridModel(const db::PagedQuery* source, QObject* parent) : QAbstractTableModel(parent), src_(source) {}

    // headerData answers this role with the column's field name, which is how TextMatrix serves
    // row 1.
    static constexpr int FieldNameRole = Qt::UserRole + 1;

    // Replaces the columns and drops all three overlays, so the grid again shows the records
    // exactly as the source has them. The dialog calls it with no columns before closing list_, so
    // the view has nothing to read while no query is open.
    void reset(std::vector<GoodsListColumn> columns)
    {
        beginResetModel();
        columns_ = std::move(columns);
        removed_.clear();
        appended_.clear();
        edited_.clear();
        endResetModel();
    }
    // A new page size adds or takes filler rows at the bottom; the current row stays.
    void setPageRows(int pageRows)
    {
        // Changing the page size changes only the filler rows. For example, with 3 data rows and
        // pages of 10 the grid has 11 rows; going to 15 inserts rows 11 to 15. With 20 data rows
        // both sizes give 20 rows, and only pageRows_ changes.
        if (pageRows == pageRows_)
            return;
        const int before = rowCount();
        const int after = rowsFor(dataRows(), pageRows);
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            pageRows_ = pageRows;
            endInsertRows();
        } else if (after < before) {
            beginRemoveRows({}, after, before - 1);
            pageRows_ = pageRows;
            endRemoveRows();
        } else {
            pageRows_ = pageRows;
        }
    }
    // Fewer data rows than a page: the page plus one row, the rest filler; otherwise exactly the
    // data rows. With pages of 10: 4 data rows give 11, 10 give 10, 12 give 12.
    static int rowsFor(int data, int pageRows) { return data < pageRows ? pageRows + 1 : data; }

    // Records the source still shows (its count less the removed ones) plus the rows an add
    // appended after them.
    int dataRows() const { return liveSource() + int(appended_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        return rowsFor(dataRows(), pageRows_);
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    // Filler rows and columns out of range give empty text. Appended rows follow the source's
    // rows, and an edited record's texts take precedence over what the source holds.
    QString text(int dataRow, int column) const
    {
        if (dataRow < 0 || dataRow >= dataRows() || column < 0 || column >= columnCount())
            return QString();
        if (dataRow >= liveSource())
            return appended_[std::size_t(dataRow - liveSource())].value(column);
        const int s = sourceRow(dataRow);
        const auto it = edited_.find(s);
        if (it != edited_.end())
            return it->second.value(column);
        return cellText(src_->Value(s, column));
    }
    // Null and Empty values show as empty text; anything else goes through vb::CStr.
    static QString cellText(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? QString() : vb::CStr(v); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        // The captions " 单位 " and "时价" are always centred. Otherwise the alignment mark of the
        // column's width template decides ('^' centre, '>' right, '<' left).
        if (role == Qt::TextAlignmentRole) {
            const GoodsListColumn& c = columns_[std::size_t(index.column())];
            const QChar mark = SplitWidthTemplate(c.WidthTemplate).Align;
            if (c.Caption == u" 单位 " || c.Caption == u"时价" || mark == u'^')
                return int(Qt::AlignHCenter | Qt::AlignVCenter);
            if (mark == u'>')
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (mark == u'<')
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            // Otherwise numbers right, everything else left, as the first record has them.
            const vb::Variant v = src_->Value(0, index.column());
            // Strings and dates count as text even where the value is also numeric.
            const bool number = !v.isNull() && !v.isEmpty() && !v.isString() && !v.isDate() && v.isNumeric();
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return columns_[std::size_t(section)].Caption;
        if (role == FieldNameRole)
            return columns_[std::size_t(section)].FieldName;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The first data row whose cell text equals `text` exactly (case-sensitive); −1 when none.
    int findExact(int column, const QString& text) const
    {
        // Column numbers are also the field numbers the source is read with, so `field` is simply
        // the column.
        if (column < 0 || column >= columnCount())
            return -1;
        const int field = column;
        // The database look-up is used only when no record was removed or edited, since then every
        // record shows its own value at its own data row, and the column's field name must sit at
        // that same field number. With nothing removed, a record number is its data row, so a
        // match is returned as it stands.
        if (removed_.empty() && edited_.empty() && src_->FieldIndex(columns_[std::size_t(column)].FieldName) == field) {
            // The records that the database finds equal (by index where the column has one,
            // without regard to case), in list order; the first equal to the letter wins.
            constexpr int limit = 16;
            std::vector<vb::Variant> found;
            const std::vector<int> candidates =
                src_->RowsWhere(columns_[std::size_t(column)].FieldName, vb::Variant(text), limit, &found);
            // If the look-up fails, the rows are scanned one by one below.
            if (!src_->LastError().IsError()) {
                bool inPlace = true;   // each found record shows where the database has it
                for (std::size_t i = 0; i < candidates.size(); ++i) {
                    const int s = candidates[i];
                    // Its letters as the grid shows them: from its page where that is at hand,
                    // else as the look-up read them (a page read now shows the same).
                    vb::Variant shown = found[i];
                    src_->ValueAtHand(s, field, shown);
                    const QString cell = cellText(shown);
                    if (cell == text)
                        return s;
                    // inPlace stays true only while every candidate equals the text when case is
                    // ignored, which is what the database promised.
                    inPlace = inPlace && cell.compare(text, Qt::CaseInsensitive) == 0;
                }
                // None in the list but for the case of its letters: only the added rows remain.
                // (Where another workstation's change has moved the rows since they were read,
                // or more records differ only in case, the rows are looked at one by one below.)
                if (inPlace && int(candidates.size()) < limit) {
                    for (std::size_t i = 0; i < appended_.size(); ++i)
                        if (appended_[i].value(column) == text)
                            return liveSource() + int(i);
                    return -1;
                }
            }
        }
        // The slow scan may read every record of the list, page after page. An edited record is
        // compared by its edited text.
        for (int row = 0; row < liveSource(); ++row) {
            const int s = sourceRow(row);
            QString cell;
            const auto it = edited_.find(s);
            if (it != edited_.end()) {
                cell = it->second.value(column);
            } else {
                const vb::Variant v = src_->Value(s, field);
                // Null and Empty cells never match, not even an empty `text`.
                if (v.isNull() || v.isEmpty())
                    continue;
                cell = vb::CStr(v);
            }
            if (cell == text)
                return row;
        }
        // Appended rows come last, after all of the source's rows.
        for (std::size_t i = 0; i < appended_.size(); ++i)
            if (appended_[i].value(column) == text)
                return liveSource() + int(i);
        return -1;
    }

    // The list's records were counted again (nothing of the grid's own is noted yet).
    void refresh()
    {
        // Lets the views ask again for the row count after list_ was recounted. The overlays are
        // kept.
        beginResetModel();
        endResetModel();
    }
    void append(const QStringList& texts)
    {
        // A whole reset rather than an insert: while there are fewer rows than a page, the new row
        // takes a filler row's place and the row count stays the same.
        beginResetModel();
        appended_.push_back(texts);
        endResetModel();
    }
    void setRow(int dataRow, const QStringList& texts)
    {
        if (dataRow < 0 || dataRow >= dataRows())
            return;
        // An appended row is replaced in place. A record gets an overlay keyed by its record
        // number, so the overlay still belongs to it after later removals move its data row.
        if (dataRow >= liveSource())
            appended_[std::size_t(dataRow - liveSource())] = texts;
        else
            edited_[sourceRow(dataRow)] = texts;
        emit dataChanged(index(dataRow, 0), index(dataRow, columnCount() - 1));
    }
    void remove(int dataRow)
    {
        // Out-of-range rows, filler rows included, are ignored.
        if (dataRow < 0 || dataRow >= dataRows())
            return;
        beginResetModel();
        if (dataRow >= liveSource()) {
            appended_.erase(appended_.begin() + (dataRow - liveSource()));
        } else {
            const int s = sourceRow(dataRow);
            // Each data row maps to a record not yet removed, so a record number enters removed_
            // only once; upper_bound keeps the vector sorted, which sourceRow relies on.
            removed_.insert(std::upper_bound(removed_.begin(), removed_.end(), s), s);
        }
        endResetModel();
    }

private:
    // Clamped at 0 for when a recount leaves fewer records than were removed; for example 3
    // records with 5 removed gives 0.
    int liveSource() const { return std::max(0, src_->RecordCount() - int(removed_.size())); }
    // The record behind a data row, passing over the removed ones.
    int sourceRow(int dataRow) const
    {
        // Walks the sorted removed records, and each one at or before the current number pushes it
        // one further. With {2, 5} removed, data row 4 becomes 5 at record 2 and 6 at record 5, so
        // it shows record 6.
        int s = dataRow;
        for (int r : removed_) {
            if (r <= s)
                ++s;
            else
                break;
        }
        return s;
    }

    const db::PagedQuery* src_;
    std::vector<GoodsListColumn> columns_;
    // Kept sorted and free of duplicates by remove().
    std::vector<int> removed_;                       // sorted record numbers
    std::vector<QStringList> appended_;
    // Keyed by record number, not data row, so removals do not move an edit onto another record.
    std::unordered_map<int, QStringList> edited_;    // by record number
    int pageRows_ = 10;
};

namespace {

// Three spaces before the '|', so StorageNoOfBox reads an empty warehouse number for it.
const QString kAllStorages = QStringLiteral("   |全部仓库");

// An editable box whose typing is refused: its text is set by picking an item.
QComboBox* pickBox(QWidget* parent, const QString& name)
{
    // Editable so the box can show texts set with setEditText, while the read-only line edit and
    // NoInsert refuse typing; the event filter also swallows typed keys.
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setReadOnly(true);
    return box;
}

} // namespace

// Sizes and positions are given in twips through Twips(). Cmd[0] and Cmd[1] stay null, and only
// the class buttons Cmd[2] and Cmd[3] exist.
dlgGoods::dlgGoods(QWidget* parent) : VbDialog(parent)
{
    setObjectName(QStringLiteral("dlgGoods"));
    setWindowTitle(QStringLiteral("商品管理"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    resize(Twips(11760), Twips(7200));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setExpanding(false);
    tbsOptions->setDrawBase(true);

    Pic.resize(4);
    for (int i = 0; i < 4; ++i) {
        Pic[std::size_t(i)] = new QFrame(this);
        Pic[std::size_t(i)]->setObjectName(QStringLiteral("Pic%1").arg(i));
    }
    // Cbo[0] and Cbo[1] (class and subclass) sit in Pic[0]. Cbo[2], the warehouse box, is a plain
    // combo in Pic[3], which stays hidden until a list asks for the warehouse filter.
    Cbo = {pickBox(Pic[0], QStringLiteral("Cbo0")), pickBox(Pic[0], QStringLiteral("Cbo1")), new QComboBox(Pic[3])};
    Cbo[2]->setObjectName(QStringLiteral("Cbo2"));
    auto* label1 = new QLabel(QStringLiteral("大类："), Pic[0]);
    label1->setGeometry(0, Twips(60), Twips(540), Twips(300));
    Cbo[0]->setGeometry(Twips(540), 0, Twips(1900), Twips(330));
    Cmd = {nullptr, nullptr, new QPushButton(QStringLiteral("..."), Pic[0]), new QPushButton(QStringLiteral("..."), Pic[0])};
    Cmd[2]->setObjectName(QStringLiteral("Cmd2"));
    Cmd[2]->setToolTip(QStringLiteral("大类设置"));
    Cmd[2]->setGeometry(Twips(2460), 0, Twips(330), Twips(330));
    auto* label2 = new QLabel(QStringLiteral("小类："), Pic[0]);
    label2->setGeometry(Twips(2900), Twips(60), Twips(540), Twips(300));
    Cbo[1]->setGeometry(Twips(3440), 0, Twips(1900), Twips(330));
    Cmd[3]->setObjectName(QStringLiteral("Cmd3"));
    Cmd[3]->setToolTip(QStringLiteral("小类设置"));
    Cmd[3]->setGeometry(Twips(5360), 0, Twips(330), Twips(330));
    cmdGO = new QPushButton(QStringLiteral("筛选>"), Pic[0]);
    cmdGO->setObjectName(QStringLiteral("cmdGO"));
    // cmdGO is never shown; filtering runs through cmdGO_Click from the boxes and from Enter in
    // the search box.
    cmdGO->hide();
    Pic[0]->resize(Twips(5760), Twips(360));

    auto* label3 = new QLabel(QStringLiteral("仓库："), Pic[3]);
    label3->setGeometry(0, Twips(60), Twips(540), Twips(300));
    Cbo[2]->setGeometry(Twips(540), 0, Twips(2200), Twips(330));
    Pic[3]->resize(Twips(2760), Twips(360));
    Pic[3]->hide();

    auto* labSearch = new QLabel(QStringLiteral("模糊搜索(F3)"), this);
    labSearch->setObjectName(QStringLiteral("labSearch"));
    labSearch->adjustSize();
    labSearch->setProperty("searchLabel", true);
    txtSearchKey = new QLineEdit(this);
    txtSearchKey->setObjectName(QStringLiteral("txtSearchKey"));

    HFG = new QTableView(Pic[1]);
    HFG->setObjectName(QStringLiteral("HFG"));
    HFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    HFG->setSelectionMode(QAbstractItemView::SingleSelection);
    HFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HFG->verticalHeader()->hide();
    HFG->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    HFG->verticalHeader()->setDefaultSectionSize(Twips(300));
    HFG->horizontalHeader()->setHighlightSections(false);
    grid_ = new GoodsGridModel(&list_, this);
    HFG->setModel(grid_);
    // The filter puts the grid's focus on a data row and handles Delete and Enter there.
    HFG->installEventFilter(this);
    EnableWheelPaging(HFG);
    connect(HFG, &QTableView::doubleClicked, this, [this] { GridDoubleClicked(); });

    auto button = [this](const QString& name, const QString& text, int left) {
        auto* b = new QPushButton(text, Pic[2]);
        b->setObjectName(name);
        b->setGeometry(Twips(left), Twips(60), Twips(1100), Twips(360));
        b->setAutoDefault(false);
        return b;
    };
    CmdFind = button(QStringLiteral("CmdFind"), QStringLiteral("查找"), 120);
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("增加..."), 1320);
    cmdEdit = button(QStringLiteral("cmdEdit"), QStringLiteral("修改..."), 2520);
    cmdDel = button(QStringLiteral("cmdDel"), QStringLiteral("删除"), 3720);
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("打印"), 4920);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("关闭"), 6120);
    Pic[2]->resize(Twips(7300), Twips(480));
    // The button bar stays hidden and disabled until FormLoad learns from the setup whether this
    // window has one.
    Pic[2]->hide();
    Pic[2]->setEnabled(false);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { TabClicked(i); });
    connect(cmdGO, &QPushButton::clicked, this, [this] { cmdGO_Click(); });
    for (int i = 0; i < 3; ++i) {
        connect(Cbo[std::size_t(i)], &QComboBox::activated, this, [this, i] { Cbo_Click(i); });
        Cbo[std::size_t(i)]->installEventFilter(this);
        if (Cbo[std::size_t(i)]->lineEdit())
            Cbo[std::size_t(i)]->lineEdit()->installEventFilter(this);
    }
    connect(Cmd[2], &QPushButton::clicked, this, [this] { ClassListButton(2); });
    connect(Cmd[3], &QPushButton::clicked, this, [this] { ClassListButton(3); });
    connect(CmdFind, &QPushButton::clicked, this, [this] { CmdFind_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { CmdDel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    txtSearchKey->installEventFilter(this);

    // Escape and F3 are handled through PreviewKey, whatever control has the focus.
    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    // grid_ already exists here, so the page size that LayoutWindow works out reaches the model.
    LayoutWindow();
}

dlgGoods::~dlgGoods()
{
    Release();
}

// ---- loading ------------------------------------------------------------------------------

void dlgGoods::FormLoad()
{
    // loading_ is set back to false on every way out of this method.
    loading_ = true;
    // A non-empty text from Take means the database could not be opened; Mode "ERROR" reports the
    // failure back.
    const QString error = ais_.Take();
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("打开帐套数据库失败！\r\n") + error, vbCritical, windowTitle());
        GoodsParam.Mode = QStringLiteral("ERROR");
        loading_ = false;
        return;
    }
    // Mode and Kind are compared later against constants, so they are trimmed and upper-cased
    // first.
    GoodsParam.Mode = GoodsParam.Mode.trimmed().toUpper();
    GoodsParam.Kind = GoodsParam.Kind.trimmed().toUpper();
    GoodsParam.Code = GoodsParam.Code.trimmed();
    GoodsParam.Name = GoodsParam.Name.trimmed();
    GoodsParam.StorageNo = GoodsParam.StorageNo.trimmed();
    windowMode_.clear();

    oneCodeManyGoods_ = ::OneCodeManyGoods(vb::CStr(GetAisSet(QStringLiteral("FPARAS"), QStringLiteral("处理NULL=T"))));
    // The window cannot be made smaller than its designed size.
    setMinimumSize(size());

    // A database error while the boxes and tabs are filled ends the loading without a message.
    auto runtimeError = [this] {
        GoodsParam.Mode = QStringLiteral("ERROR");
        loading_ = false;
    };

    FillClassBox();
    Cbo[0]->setEditText(AllClassesItem);
    Cbo[1]->clear();
    Cbo[1]->setEditText(AllClassesItem);

    // While this is set, Cbo_Click(2) returns at once, so filling the warehouse box never starts a
    // filter.
    storageLocked_ = true;
    Cbo[2]->clear();
    Cbo[2]->addItem(kAllStorages);
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM MMStorage ORDER BY FStorageNo"), AisConnection())) {
            storageLocked_ = false;
            return runtimeError();
        }
        // The first warehouse whose number equals GoodsParam.StorageNo is selected; index 0, all
        // warehouses, when none matches or the number is empty.
        int selected = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString no = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FStorageNo"))));
            // Each item is the number cut or padded to three characters, '|', then the name, so
            // StorageNoOfBox can read the number back.
            Cbo[2]->addItem(no.left(3).leftJustified(3, u' ') + u'|' + vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
            if (!GoodsParam.StorageNo.isEmpty() && no == GoodsParam.StorageNo && selected == 0)
                selected = Cbo[2]->count() - 1;
        }
        Cbo[2]->setCurrentIndex(selected);
    }
    storageLocked_ = false;

    std::vector<std::pair<int, QString>> properties;
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"), AisConnection()))
            return runtimeError();
        for (; !rs.Eof(); rs.MoveNext())
            properties.emplace_back(int(vb::Val(NullToEmpty(rs.Fields(QStringLiteral("FGoodsPropertyNo"))))),
                                    vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGoodsProperty")))));
    }
    // The goods properties (number, name) go with the list kind and the operator's rights into
    // SetupGoodsWindow; a non-empty Refusal ends the loading.
    const GoodsWindowSetup setup = SetupGoodsWindow(GoodsParam.Kind, G().OperatorRights, properties);
    if (!setup.Refusal.isEmpty()) {
        MsgBox(setup.Refusal, vbCritical, windowTitle());
        GoodsParam.Mode = QStringLiteral("ERROR");
        loading_ = false;
        return;
    }
    // Signals are blocked so removing and adding tabs cannot load a list; the first list is loaded
    // once, by TabClicked(0) below.
    tbsOptions->blockSignals(true);
    while (tbsOptions->count() > 0)
        tbsOptions->removeTab(0);
    for (const GoodsTab& tab : setup.Tabs) {
        const int i = tbsOptions->addTab(tab.Caption);
        tbsOptions->setTabData(i, tab.Tag);
    }
    tbsOptions->setCurrentIndex(0);
    tbsOptions->blockSignals(false);

    if (!setup.Browse) {
        // An updating window is 500 twips taller than a browsing one.
        windowMode_ = QStringLiteral("更新");
        resize(width(), height() + Twips(500));
    } else {
        windowMode_ = QStringLiteral("浏览");
    }
    Pic[2]->setVisible(setup.ButtonBar);
    Pic[2]->setEnabled(setup.ButtonBar);
    LayoutWindow();

    // Cleared so TabClicked(0) loads the list even when tab 0 has the tag that was loaded before.
    loadedTag_.clear();
    TabClicked(0);
    // Set by ListFailed when the list could not be opened before the window was shown, or by
    // LoadList for an empty low-stock list.
    if (GoodsParam.Mode == u"ERROR") {
        loading_ = false;
        return;
    }

    txtSearchKey->setText(GoodsParam.Code);
    // A row number of 0 means the code is not in the list, so the selection is left as it is.
    const int row = FindGridRow(GoodsParam.Code, 1);
    if (row > 0)
        SetRow(row);
    GoodsParam.Code.clear();
    loading_ = false;
}

void dlgGoods::FillClassBox()
{
    // AllClassesItem and NoClassItem come first, then the classes in class-number order. If the
    // query fails, only those two items remain.
    Cbo[0]->clear();
    Cbo[0]->addItem(AllClassesItem);
    Cbo[0]->addItem(NoClassItem);
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY FClass1No"), AisConnection()))
        for (; !rs.Eof(); rs.MoveNext())
            Cbo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
}

void dlgGoods::FillSubclassBox()
{
    // The remembered subclass is shown again only if it is one of the new class's subclasses;
    // otherwise the box shows AllClassesItem.
    const QString remembered = Cbo[1]->currentText();
    Cbo[1]->clear();
    Cbo[1]->addItem(AllClassesItem);
    Cbo[1]->addItem(NoClassItem);
    QString shown = AllClassesItem;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass2 WHERE FClass1=? ORDER BY FClass2No"), AisConnection(),
                db::Params{Cbo[0]->currentText()}))
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass2"))));
            Cbo[1]->addItem(name);
            if (name == remembered)
                shown = name;
        }
    Cbo[1]->setCurrentIndex(Cbo[1]->findText(shown));
    Cbo[1]->setEditText(shown);
}

// ---- the list -----------------------------------------------------------------------------

void dlgGoods::TabClicked(int index)
{
    // An index of -1 (no tabs) is ignored.
    if (index < 0 || index >= tbsOptions->count())
        return;
    const QString tag = tbsOptions->tabData(index).toString();
    // The same tag again loads nothing, so the list is not reopened for a tab it already shows.
    if (tag == loadedTag_)
        return;
    loadedTag_ = tag;
    LoadList(tag, tbsOptions->tabText(index));
}

void dlgGoods::ListFailed(const QString& description)
{
    setCursor(Qt::ArrowCursor);
    // The step message, with the database's description on a new line when there is one.
    MsgBox(description.isEmpty() ? stepMessage_ : stepMessage_ + QStringLiteral("\r\n") + description, vbCritical,
           windowTitle());
    // A shown window closes. During FormLoad it is not yet visible, so Mode "ERROR" tells FormLoad
    // to stop.
    if (isVisible())
        close();
    else
        GoodsParam.Mode = QStringLiteral("ERROR");
}

void dlgGoods::LoadList(const QString& tag, const QString& title)
{
    // The grid is emptied before list_ closes, so the model never reads a closed query.
    grid_->reset({});
    list_.Close();

    GoodsListRequest request;
    request.Kind = tag;
    request.Title = title;
    request.SeriesCode = G().SeriesCode;
    request.Picker = GoodsParam.Mode == GoodsModePick;
    request.ButtonsEnabled = Pic[2]->isEnabled();
    request.SearchText = txtSearchKey->text();
    std::optional<GoodsListDefinition> found = DefineGoodsList(request);
    if (!found) {
        stepMessage_ = UnknownGoodsKindMessage;
        ListFailed(QString());
        return;
    }
    def_ = std::move(found);
    const GoodsListDefinition& d = *def_;
    // The definition's kind replaces the one asked for, and filtering uses it from then on.
    GoodsParam.Kind = d.Kind;
    setWindowTitle(d.Caption);
    Pic[3]->setVisible(d.ShowStorageFilter);
    LayoutWindow();
    // Unchanged leaves a button as the setup left it; On and Off set it.
    auto apply = [](QPushButton* b, GoodsButton state) {
        if (state != GoodsButton::Unchanged)
            b->setEnabled(state == GoodsButton::On);
    };
    apply(cmdAdd, d.Add);
    apply(cmdEdit, d.Edit);
    apply(cmdDel, d.Del);
    // For the item editor, entries 3 and 4 of SetDlgParam take the window's top + 1350 and left +
    // 2700 twips, taken from activatedTop_ and activatedLeft_.
    if (d.ItemEditor) {
        SetDlgParam[3] = QString::number(activatedTop_ + 1350);
        SetDlgParam[4] = QString::number(activatedLeft_ + 2700);
    }
    Cbo[0]->setEditText(AllClassesItem);
    Cbo[1]->setEditText(AllClassesItem);

    // This text comes before any database description if the list fails to open.
    stepMessage_ = QStringLiteral("打开") + d.ListTitle + QStringLiteral("表失败！");
    if (!OpenList(d.Sql, d.Params))
        return;
    // An empty low-stock list says so and sets Mode to "ERROR"; the list stays open.
    if (d.Kind == u"GET_QTYLOW" && DataRowCount() == 0) {
        MsgBox(QStringLiteral("无超过警戒库存的商品！"), vbInformation, QStringLiteral("提示"));
        GoodsParam.Mode = QStringLiteral("ERROR");
    }
}

// Callers set def_ before calling. The list is opened with "FIncode" as its ordering field.
bool dlgGoods::OpenList(const QString& sql, const db::Params& params)
{
    lastSql_ = sql;
    setCursor(Qt::WaitCursor);
    grid_->reset({});
    list_.Close();
    // Every list shows its items by code.
    if (!list_.Open(sql, AisConnection(), params, QStringLiteral("FIncode"))) {
        // On failure the grid keeps the columns but shows no records, and ListFailed reports the
        // error and closes the window.
        grid_->reset(def_ ? def_->Columns : std::vector<GoodsListColumn>{});
        ListFailed(list_.LastError().Description);
        return false;
    }
    // Painting is held off while the columns are set up; if there are any records, the first data
    // row is selected.
    HFG->setUpdatesEnabled(false);
    grid_->reset(def_->Columns);
    FormatGoodsGrid();
    if (DataRowCount() > 0)
        SetRow(FixedRows());
    HFG->setUpdatesEnabled(true);
    setCursor(Qt::ArrowCursor);
    return true;
}

void dlgGoods::FormatGoodsGrid()
{
    // The page size is passed on even when there is no definition, so the filler rows still fit
    // the grid.
    grid_->setPageRows(pageRows_);
    if (!def_)
        return;
    const QFontMetrics fm(HFG->font());
    for (int c = 0; c < Cols(); ++c) {
        const GoodsWidth width = SplitWidthTemplate(def_->Columns[std::size_t(c)].WidthTemplate);
        // Column 0 is always hidden, and so is any column whose width template has blank text.
        if (c == 0 || width.Text.trimmed().isEmpty()) {
            HFG->setColumnHidden(c, true);
            continue;
        }
        HFG->setColumnHidden(c, false);
        // A column is as wide as its template text in the grid's font, plus 8 pixels.
        HFG->setColumnWidth(c, fm.horizontalAdvance(width.Text) + 8);
    }
}

void dlgGoods::cmdGO_Click()
{
    // Nothing is listed once the window has let the connection go.
    if (!def_ || !ais_.Held())
        return;
    Cbo[0]->setEditText(Cbo[0]->currentText().trimmed());
    Cbo[1]->setEditText(Cbo[1]->currentText().trimmed());
    stepMessage_ = QStringLiteral("打开") + def_->ListTitle + QStringLiteral("表失败！");
    GoodsFilterRequest r;
    r.Kind = GoodsParam.Kind;
    r.ListFields = def_->ListFields;
    // The warehouse applies only while its filter is shown and a single warehouse (index above 0)
    // is chosen.
    r.ByStorage = !Pic[3]->isHidden() && Cbo[2]->currentIndex() > 0;
    r.StorageNo = StorageNoOfBox();
    r.Class1 = Cbo[0]->currentText();
    r.Class2 = Cbo[1]->currentText();
    r.SearchText = txtSearchKey->text();
    const GoodsSql sql = GoodsFilterSql(r);
    OpenList(sql.Sql, sql.Params);
}

QString dlgGoods::StorageNoOfBox() const
{
    // Takes the first three characters of the item, trimmed: "01 |…" gives "01", and the
    // all-warehouses item gives an empty string.
    return Cbo[2]->currentText().left(3).trimmed();
}

void dlgGoods::Cbo_Click(int index)
{
    // A new class refills the subclass box. A warehouse change while the box is being filled is
    // ignored. Any other pick clears the search text and filters again.
    if (index == 0) {
        FillSubclassBox();
    } else if (index == 2 && storageLocked_) {
        return;
    }
    txtSearchKey->clear();
    cmdGO_Click();
}

void dlgGoods::ClassListButton(int index)
{
    OpenRequest request;
    request.className = QStringLiteral("dlgSet");
    request.writes = {{QStringLiteral("Kind"), index == 2 ? QStringLiteral("MMClass1") : QStringLiteral("MMClass2")},
                      {QStringLiteral("Mode"), QString()},
                      {QStringLiteral("Result"), QString()}};
    request.statusElement = QStringLiteral("Result");
    request.test = StatusTest::ContainsError;
    request.show = ShowAs::ModalOwned;
    // The class list opens modally as dlgSet for MMClass1 or MMClass2. Nothing is refreshed unless
    // it reports "UPDATE" in its Result.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    if (!ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString()).contains(QStringLiteral("UPDATE")))
        return;
    // A subclass change refills the subclass box for the current class and filters again.
    if (index == 3) {
        Cbo_Click(0);
        return;
    }
    const QString remembered = Cbo[0]->currentText();
    Cbo[0]->clear();
    Cbo[0]->addItem(AllClassesItem);
    Cbo[0]->addItem(NoClassItem);
    // The remembered class survives if it is one of the two fixed items or is still in the table.
    bool found = remembered == AllClassesItem || remembered == NoClassItem;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT FClass1 FROM MMClass1"), AisConnection()))
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = vb::CStr(NullToEmpty(rs.Fields(0)));
            Cbo[0]->addItem(name);
            found = found || name == remembered;
        }
    // A class that was kept leaves the list as it is. One that is gone falls back to
    // AllClassesItem, and the subclasses and list follow.
    Cbo[0]->setEditText(found ? remembered : QString());
    if (!Cbo[0]->currentText().isEmpty())
        return;
    Cbo[0]->setEditText(AllClassesItem);
    Cbo_Click(0);
}

void dlgGoods::ClassRefresh()
{
    const QString remembered = Cbo[0]->currentText();
    // Unlike FillClassBox, the box gets only the table's classes, so the two fixed items are not
    // among them and either one comes back as empty text.
    Cbo[0]->clear();
    bool found = false;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT FClass1 FROM MMClass1"), AisConnection()))
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = vb::CStr(NullToEmpty(rs.Fields(0)));
            Cbo[0]->addItem(name);
            found = found || name == remembered;
        }
    Cbo[0]->setEditText(found ? remembered : QString());
    // Without a class the subclass text is emptied too, before the subclasses and the list are
    // loaded again.
    if (Cbo[0]->currentText().isEmpty())
        Cbo[1]->setEditText(QString());
    FillSubclassBox();
    cmdGO_Click();
}

// ---- the grid -----------------------------------------------------------------------------

int dlgGoods::Rows() const { return FixedRows() + grid_->rowCount(); }

int dlgGoods::Cols() const { return grid_->columnCount(); }

int dlgGoods::DataRowCount() const { return grid_->dataRows(); }

int dlgGoods::Row() const
{
    const QModelIndex current = HFG->currentIndex();
    // 0 when nothing is current; row 0 is the caption row, so 0 stands for "no data row" in every
    // caller.
    return current.isValid() ? current.row() + FixedRows() : 0;
}

void dlgGoods::SetRow(int row)
{
    // Converts a window row to the model's row; SelectListRow gets the data row count as well.
    SelectListRow(HFG, row - FixedRows(), DataRowCount());
}

QString dlgGoods::TextMatrix(int row, int column) const
{
    if (column < 0 || column >= Cols())
        return QString();
    // Row 0 gives the captions and row 1 the field names; from FixedRows() on, each row is a data
    // row.
    if (row == 0)
        return grid_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (row == 1)
        return grid_->headerData(column, Qt::Horizontal, GoodsGridModel::FieldNameRole).toString();
    return grid_->text(row - FixedRows(), column);
}

int dlgGoods::FindGridRow(const QString& text, int column) const
{
    // The text is trimmed and compared exactly, case included; 0 means not found.
    const int found = grid_->findExact(column, text.trimmed());
    return found < 0 ? 0 : found + FixedRows();
}

void dlgGoods::HoldListRows()
{
    // Only the first call freezes the list. If the freeze recounts the records, the grid is
    // refreshed and kept on the same goods code.
    if (list_.Frozen())
        return;
    const int before = list_.RecordCount();
    const QString code = TextMatrix(Row(), 1);
    list_.Freeze();
    if (list_.RecordCount() == before)
        return;
    // Another workstation added or deleted items since the list was counted: the grid shows
    // the rows as they stand now, on the same item.
    grid_->refresh();
    const int row = code.isEmpty() ? 0 : FindGridRow(code, 1);
    // If the code has gone, the first data row is selected, or row 0 when no rows are left.
    SetRow(row > 0 ? row : (DataRowCount() > 0 ? FixedRows() : 0));
}

void dlgGoods::AppendGridRow(const QStringList& texts)
{
    grid_->append(texts);
    // The new row is always the last data row.
    SetRow(FixedRows() + DataRowCount() - 1);
    HFG->setFocus();
}

void dlgGoods::SetGridRow(int row, const QStringList& texts)
{
    grid_->setRow(row - FixedRows(), texts);
}

void dlgGoods::RemoveGridRow(int row)
{
    // The selection stays at the same row number, which now holds the next record. If the last row
    // was removed, it moves up one: removing FixedRows()+4 of five rows selects FixedRows()+3.
    // With no rows left, row 0 is selected.
    const int next = row;
    grid_->remove(row - FixedRows());
    if (DataRowCount() > 0)
        SetRow(std::min(next, FixedRows() + DataRowCount() - 1));
    else
        SetRow(0);
}

void dlgGoods::CmdFind_Click()
{
    QString answer = InputBox(QStringLiteral("\r\n 请在下面的输入框中输入编码/条码/助记码。\r\n\n"),
                              QStringLiteral("按编号查找"), QString(), ScreenWidth() / 3, ScreenHeight() / 2)
                         .trimmed();
    if (answer.isEmpty() || !def_)
        return;
    // The code column first, then the barcode column, then the mnemonic column; the first exact
    // match wins.
    int row = FindGridRow(answer, 1);
    if (row == 0)
        row = FindGridRow(answer, def_->BarCodeColumn);
    if (row == 0)
        row = FindGridRow(answer, def_->MnemonicColumn);
    if (row == 0) {
        MsgBox(QStringLiteral("指定的［编码/条码/助记码］不存在。"), vbInformation, windowTitle());
        return;
    }
    SetRow(row);
    HFG->setFocus();
}

void dlgGoods::GridDoubleClicked()
{
    // In pick mode a double-click closes the window, and FormUnload hands the row back; otherwise
    // it opens the edit.
    if (GoodsParam.Mode == GoodsModePick)
        close();
    else
        cmdEdit_Click();
}

// ---- window events ------------------------------------------------------------------------

void dlgGoods::FormUnload()
{
    // Signals are blocked so the teardown below cannot start a filter through the boxes.
    for (QComboBox* box : Cbo)
        box->blockSignals(true);
    const int row = Row();
    // The current row's code (column 1) and name (column 2) go back to the opener through
    // GoodsParam.
    GoodsParam.Code = TextMatrix(row, 1);
    GoodsParam.Name = TextMatrix(row, 2);
    // The grid is emptied before the list closes, and only then is the connection released.
    grid_->reset({});
    list_.Close();
    ShownCloseDatabase(ais_.Release());
}

void dlgGoods::LayoutWindow()
{
    const int w = width();
    const int h = height();
    const int margin = Twips(105);
    // From top to bottom: the tabs, a filter line, the grid, then the button bar when it is shown.
    // On the filter line the warehouse box (when shown) comes before the class boxes, and the
    // search box stretches to the right edge, at least 600 twips wide.
    tbsOptions->setGeometry(margin, Twips(90), std::max(0, w - 2 * margin), tbsOptions->sizeHint().height());
    const int filterTop = tbsOptions->geometry().bottom() + Twips(90);
    Pic[3]->move(Twips(225), filterTop);
    const int classLeft = Pic[3]->isHidden() ? Twips(225) : Pic[3]->x() + Pic[3]->width() + Twips(100);
    Pic[0]->move(classLeft, filterTop);
    auto* labSearch = findChild<QLabel*>(QStringLiteral("labSearch"));
    const int searchLeft = Pic[0]->x() + Pic[0]->width() + Twips(120);
    labSearch->move(searchLeft, filterTop + Twips(60));
    const int boxLeft = labSearch->x() + labSearch->width() + Twips(60);
    txtSearchKey->setGeometry(boxLeft, filterTop, std::max(Twips(600), w - margin - boxLeft), Twips(330));

    const int barHeight = Pic[2]->height();
    // A hidden bar sits below the bottom edge, so the grid takes its room.
    const int barTop = Pic[2]->isHidden() ? h : h - barHeight;
    Pic[2]->move(margin, barTop);
    const int gridTop = filterTop + Twips(450);
    Pic[1]->setGeometry(margin, gridTop, std::max(0, w - 2 * margin), std::max(0, barTop - gridTop - Twips(60)));
    HFG->setGeometry(0, 0, Pic[1]->width(), Pic[1]->height());

    const int rowHeight = std::max(1, HFG->verticalHeader()->defaultSectionSize());
    const int body = HFG->height() - HFG->horizontalHeader()->sizeHint().height();
    // The whole rows that fit under the header: a body of 300 pixels with rows of 20 gives 15, and
    // never fewer than 1.
    pageRows_ = std::max(1, body / rowHeight);
    if (grid_)
        grid_->setPageRows(pageRows_);
}

void dlgGoods::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Nothing is laid out while the window is minimized.
    if (!isMinimized())
        LayoutWindow();
}

void dlgGoods::showEvent(QShowEvent* event)
{
    VbDialog::showEvent(event);
    // The window's position, kept in twips, is what LoadList hands to the item editor.
    activatedTop_ = ToTwips(y());
    activatedLeft_ = ToTwips(x());
}

void dlgGoods::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    activatedTop_ = ToTwips(y());
    activatedLeft_ = ToTwips(x());
}

VbForm::Key dlgGoods::PreviewKey(QKeyEvent* event)
{
    // Only unmodified keys, or keypad ones, are handled; any other key does the default.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return VbForm::Key::Default;
    if (event->key() == Qt::Key_Escape) {
        close();
        return VbForm::Key::Used;
    }
    if (event->key() == Qt::Key_F3) {
        txtSearchKey->setFocus();
        txtSearchKey->selectAll();
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

bool dlgGoods::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == HFG) {
        // Focus entering the grid moves it from no row onto the first data row.
        if (DataRowCount() > 0 && Row() < FixedRows())
            SetRow(FixedRows());
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;

    if (watched == txtSearchKey) {
        // Enter trims the search text and filters; Page Up and Page Down scroll the grid a page
        // while focus stays in the box.
        if (enter) {
            txtSearchKey->setText(txtSearchKey->text().trimmed());
            cmdGO_Click();
            return true;
        }
        if (k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
            QScrollBar* bar = HFG->verticalScrollBar();
            bar->triggerAction(k == Qt::Key_PageUp ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
            return true;
        }
        return false;
    }

    for (int i = 0; i < 3; ++i) {
        QComboBox* box = Cbo[std::size_t(i)];
        if (watched != box && watched != box->lineEdit())
            continue;
        // Backspace or Delete clears a class box and filters again; clearing the class also clears
        // the subclass. The warehouse box goes back to all warehouses.
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            if (i == 2) {
                // The warehouse box goes back to all warehouses.
                if (box->currentIndex() != 0) {
                    box->setCurrentIndex(0);
                    Cbo_Click(2);
                }
                return true;
            }
            box->setEditText(QString());
            if (i == 0) {
                Cbo[1]->clear();
                Cbo[1]->setEditText(QString());
            }
            txtSearchKey->clear();
            cmdGO_Click();
            return true;
        }
        // Left and Right step to the previous or next item and act as a pick of it; at either end
        // nothing happens.
        if (k == Qt::Key_Left || k == Qt::Key_Right) {
            const int next = box->currentIndex() + (k == Qt::Key_Left ? -1 : 1);
            if (next >= 0 && next < box->count()) {
                box->setCurrentIndex(next);
                box->setEditText(box->itemText(next));
                Cbo_Click(i);
            }
            return true;
        }
        // Tab, Escape and the function keys go on to the form, so F3 and Escape still work from a
        // box.
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape || (k >= Qt::Key_F1 && k <= Qt::Key_F12))
            return false;
        return true;   // typing and every other key do nothing here
    }

    if (watched == HFG && key->modifiers() == Qt::NoModifier) {
        // Delete removes the current row, and Enter closes the window in pick mode, only when a
        // row is current; both keys are used up either way.
        if (k == Qt::Key_Delete) {
            if (Row() != 0)
                CmdDel_Click();
            return true;
        }
        if (enter) {
            if (Row() != 0 && GoodsParam.Mode == GoodsModePick)
                close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void registerGoodsWindows()
{
    // The window opens as "dlgGoods", and GoodsParam is the record tied to it: the block FormLoad
    // reads and FormUnload fills.
    RegisterWindow(QStringLiteral("dlgGoods"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgGoods(owner); },
        .load = {},
        .record = GadgetRecord(GoodsParam),
    });
}
