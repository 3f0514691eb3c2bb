/*
 * The master-data list window: load reads SetParam, checks the staff right for EMPLOYEE and sets
 * up the tabs, and each tab change goes through LoadListDefinition, which finds the kind's
 * ListDefinition, applies its sizes, buttons and captions, opens the paged query list_ and binds
 * ListGridModel over it. Grid rows are addressed as in TextMatrix: row 0 gives the header
 * captions, row 1 the field expressions, and data starts at FixedRows(). Adding, editing and
 * deleting pass values to the editor dlgSet_Dlg through SetDlgParam, write in one transaction
 * through WriteRow, then refresh the list and reselect the row by its key. Outcomes accumulate as
 * words in SetParam.Result, and closing copies the current row into SetParam.Col1 to Col4 before
 * the connection is released.
 */
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "masterdata/birthdays.h"

#include "core/dbconn.h"
#include "core/ui/frmwait.h"
#include "core/globals.h"
#include "core/ui/reportrequest.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "core/aissettings.h"
#include "masterdata/listwindow.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/listrow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

// The caller's in/out record, registered as this window's record: Kind and Mode come in; Col1 to
// Col4 and the Result words go out.
SetParamRecord SetParam;

// The grid's rows over the list: the data rows (read a page at a time as the grid paints them),
// then empty filler rows; the column captions as the header, with the field expressions kept
// beside them; the alignment of each column from its format-string segment.
class ListGridModel : public QAbstractTableModel {
public:
    // src_ is not owned; the window passes its own list_, so the model reads whatever query list_
    // holds at the time.
    explicit ListGridModel(const db::PagedQuery* source, QObject* parent) : QAbstractTableModel(parent), src_(source) {}

    // Header role that yields a column's FieldExpression; TextMatrix reads it as grid row 1.
    static constexpr int ExpressionRole = Qt::UserRole + 1;

    // Shows the list's rows with one alignment per column (0: numbers right, texts left); no
    // columns: nothing. Called again after the list was read anew.
    void bind(std::vector<Qt::Alignment> alignments)
    {
        beginResetModel();
        alignments_ = std::move(alignments);
        // An empty alignment list means no columns and no data rows, so bind({}) empties the view
        // without reading the query; ReleaseConnection relies on this before closing list_.
        rows_ = alignments_.empty() ? 0 : src_->RecordCount();
        endResetModel();
    }
    void setColumns(const std::vector<ListColumn>& columns)
    {
        columns_ = columns;
        // The column count comes from the alignments, not from columns_, so the header is only
        // refreshed once bind has given columns.
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    // The number of rows below the header, data and filler together (never fewer than the data).
    void setTotalRows(int rows)
    {
        // Filler is counted relative to the data rows, e.g. 5 data rows and 14 total give 9 filler
        // rows; a total below the data count gives none, and an unchanged filler skips the model
        // reset.
        const int filler = std::max(0, rows - rows_);
        if (filler == filler_)
            return;
        beginResetModel();
        filler_ = filler;
        endResetModel();
    }
    int sourceRows() const { return rows_; }
    Qt::Alignment alignment(int column) const { return alignments_[std::size_t(column)]; }

    // The text of a data row's cell as the grid shows it.
    static QString cellText(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? QString() : vb::CStr(v); }
    QString text(int row, int column) const
    {
        // Filler rows lie at or beyond rows_ and therefore read as empty text.
        if (row < 0 || row >= rows_ || column < 0 || column >= columnCount())
            return QString();
        return cellText(src_->Value(row, column));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_ + filler_; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(alignments_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Filler rows carry no text and no alignment.
        if (!index.isValid() || index.row() >= rows_)
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole) {
            const Qt::Alignment a = alignments_[std::size_t(index.column())];
            // An explicit mark wins; with no mark the value decides: numbers go right, while
            // strings, dates and empty values go left.
            if (a)
                return QVariant::fromValue(a | Qt::AlignVCenter);
            const vb::Variant v = src_->Value(index.row(), index.column());
            const bool number = !v.isNull() && !v.isEmpty() && !v.isString() && !v.isDate() && v.isNumeric();
            return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        // Captions come from the definition's columns when there are enough of them; otherwise the
        // header falls back to the query's own field names.
        if (section >= 0 && std::size_t(section) < columns_.size()) {
            if (role == Qt::DisplayRole)
                return columns_[std::size_t(section)].ColumnCaption;
            if (role == ExpressionRole)
                return columns_[std::size_t(section)].FieldExpression;
        }
        if (role == Qt::DisplayRole && section >= 0 && section < columnCount())
            return src_->FieldNames().value(section);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    const db::PagedQuery* src_;
    std::vector<ListColumn> columns_;
    std::vector<Qt::Alignment> alignments_;
    int rows_ = 0;
    int filler_ = 0;
};

namespace {

const QString kPick = QStringLiteral("获取编码");

void applyButton(QPushButton* b, const ListButton& setting)
{
    // Unchanged leaves the enabled state as the previous kind left it, and an empty Caption keeps
    // the current text.
    if (setting.state != ListButton::Unchanged)
        b->setEnabled(setting.state == ListButton::Enabled);
    if (!setting.Caption.isEmpty())
        b->setText(setting.Caption);
}

} // namespace

dlgSet::dlgSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSet"));
    setWindowTitle(QStringLiteral("基础资料管理"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMinimizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    // Design size in twips; load and the kind's definition resize the window again.
    resize(Twips(5610), Twips(3495));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setExpanding(false);
    tbsOptions->setDrawBase(true);
    tbsOptions->addTab(QStringLiteral("无"));
    // tabKeys_ runs parallel to the tabs, and TabClicked compares these keys to skip reloading the
    // tab already shown.
    tabKeys_ = {QStringLiteral("Group1")};
    tbsOptions->move(Twips(105), Twips(90));

    Lab0 = new QLabel(QStringLiteral("项目列表："), this);
    Lab0->move(Twips(135), Twips(210));

    HFG = new QTableView(this);
    HFG->setObjectName(QStringLiteral("HFG"));
    HFG->setGeometry(Twips(225), Twips(510), Twips(3220), Twips(2595));
    HFG->setSelectionBehavior(QAbstractItemView::SelectRows);
    HFG->setSelectionMode(QAbstractItemView::SingleSelection);
    HFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HFG->verticalHeader()->hide();
    HFG->horizontalHeader()->setHighlightSections(false);
    HFG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_ = new ListGridModel(&list_, this);
    HFG->setModel(grid_);
    // The filter catches Enter and Delete on the grid; see eventFilter.
    HFG->installEventFilter(this);
    EnableWheelPaging(HFG);
    // A double-click either picks the row or opens the editor, depending on the mode.
    connect(HFG, &QTableView::doubleClicked, this, [this] { GridDoubleClicked(); });

    HFG_TJ = new FlexGrid(this);
    HFG_TJ->setObjectName(QStringLiteral("HFG_TJ"));
    HFG_TJ->setFrameShape(QFrame::NoFrame);
    HFG_TJ->resize(Twips(1560), Twips(1065));
    HFG_TJ->hide();

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->resize(Twips(1275), Twips(2475));
    auto button = [this](const QString& name, const QString& text, int top) {
        auto* b = new QPushButton(text, Frame1);
        b->setObjectName(name);
        b->setGeometry(0, Twips(top), Twips(1215), Twips(315));
        // With auto-default off, no panel button becomes the dialog's default, so Enter on the
        // grid reaches the event filter instead.
        b->setAutoDefault(false);
        return b;
    };
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("关闭"), 0);
    CmdAdd = button(QStringLiteral("CmdAdd"), QStringLiteral("增加..."), 750);
    cmdEdit = button(QStringLiteral("cmdEdit"), QStringLiteral("修改..."), 1215);
    CmdDel = button(QStringLiteral("CmdDel"), QStringLiteral("删除"), 1680);
    cmdPrint = button(QStringLiteral("cmdPrint"), QStringLiteral("打印"), 2115);
    // The refresh button belongs to the window, not to Frame1; LayoutWindow moves it to
    // RefreshLeft.
    CmdRefresh = new QPushButton(QStringLiteral("刷新"), this);
    CmdRefresh->setObjectName(QStringLiteral("CmdRefresh"));
    CmdRefresh->setToolTip(QStringLiteral("刷新网格数据"));
    CmdRefresh->setAutoDefault(false);
    CmdRefresh->resize(Twips(1215), Twips(315));
    CmdRefresh->move(0, Twips(30));

    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    connect(CmdRefresh, &QPushButton::clicked, this, [this] { RefreshList(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { AddRecords(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { EditRecord(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { DeleteRecord(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintList(); });
    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { TabClicked(i); });

    form_.setNavigationKeys(false);
    // The key preview turns Escape into a click on cmdClose.
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
}

dlgSet::~dlgSet()
{
    ReleaseConnection();
}

void dlgSet::ReleaseConnection()
{
    // The grid is unbound first so the model stops reading list_ before the query closes.
    grid_->bind({});
    list_.Close();
    ShownCloseDatabase(ais_.Release());
}

// ---- loading ------------------------------------------------------------------------------

void dlgSet::Fail(const QString& description)
{
    // A message is shown only when a step message was set; the description is added below it.
    if (!stepMessage_.isEmpty())
        MsgBox(stepMessage_ + QStringLiteral("\r\n") + description, vbCritical, windowTitle());
    // ERROR in Result is what load tests to stop, and what the caller sees.
    AppendResultWord(SetParam.Result, QStringLiteral("ERROR"));
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    UnloadFrmWait();
}

void dlgSet::load()
{
    loading_ = true;
    // An empty return means the company database connection was taken; otherwise it holds the
    // error text.
    const QString error = ais_.Take();
    if (!error.isEmpty()) {
        stepMessage_ = QStringLiteral("打开帐套数据库失败！\r\n") + error;
        Fail(QString());
        loading_ = false;
        return;
    }

    listMode_ = SetParam.Mode;
    // Result starts empty, so words from an earlier call do not survive.
    SetParam.Result.clear();
    gridDesignTop_ = 510;
    rowCount_ = 0;
    visibleRows_ = 9;
    groupCountSql_.clear();
    resize(Twips(5780), Twips(3870));
    HFG->resize(Twips(3220), Twips(2595));
    Frame1->move(Twips(4280), Frame1->y());
    // The kind is upper-cased so the comparisons below and the definitions match any case the
    // caller used.
    SetParam.Kind = SetParam.Kind.toUpper();

    const QString kind = SetParam.Kind;
    if (kind == u"EMPLOYEE") {
        // The staff right is checked before any tab or list is set up; without it load stops with
        // ERROR.
        if (!HasRight(QStringLiteral("YG"), G().OperatorRights)) {
            stepMessage_ = QStringLiteral("您无“") + QStringLiteral("员工维护") + QStringLiteral("”权限！");
            Fail(QString());
            loading_ = false;
            return;
        }
        captionWord_ = QStringLiteral("员工");
        resize(Twips(10565), Twips(6235));
        HFG->resize(Twips(8600), Twips(4990));
        Frame1->move(Twips(9005), Frame1->y());
        visibleRows_ = 16;
        tbsOptions->setTabText(0, QStringLiteral("全部雇员资料"));
        // Each tab's data holds the kind key that TabClicked loads, so the staff window lists
        // three kinds.
        tbsOptions->setTabData(0, QStringLiteral("MMEMPLOYEE"));
        // Signals are blocked so adding tabs fires no currentChanged into TabClicked during setup.
        tbsOptions->blockSignals(true);
        tbsOptions->addTab(QStringLiteral("系统操作员"));
        tbsOptions->setTabData(1, QStringLiteral("GY_SYSTEM"));
        tbsOptions->addTab(QStringLiteral("其他人员"));
        tbsOptions->setTabData(2, QStringLiteral("GY_QT"));
        tbsOptions->blockSignals(false);
        tabKeys_ = {QStringLiteral("Group1"), QStringLiteral("Group2"), QStringLiteral("Group3")};
        // Only the staff kind has group counts; RefreshList redoes them whenever this SQL is set.
        groupCountSql_ = QStringLiteral("Select 工作, Count(FNo) as 数量 From MMEmployee Group By 工作");
        HFG_TJ->SetFormatString(QStringLiteral("工作      |<数量  "));
        HFG_TJ->show();
        ShowGroupCounts();
    } else {
        // Every other kind gets one tab whose data is the kind itself.
        tbsOptions->setTabData(0, kind);
    }
    // Birthday rows are regenerated before the reminder list reads them; a failure has already
    // shown its message and set ERROR.
    if (kind == u"生日提醒查询" && !PrepareBirthdays()) {
        loading_ = false;
        return;
    }

    // Selecting the first tab lists its kind.
    loadedTabKey_.clear();
    // Clearing loadedTabKey_ forces this call to load even though Group1 may already be current.
    TabClicked(0);
    // Refuse records ERROR instead of closing while the window is not yet visible; load stops on
    // it here.
    if (SetParam.Result.contains(QStringLiteral("ERROR"))) {
        loading_ = false;
        return;
    }

    if (listMode_ == kPick) {
        cmdClose->setText(QStringLiteral("确定"));
        // CANCEL is written up front; cmdCloseClick later adds OK, so a window closed any other
        // way leaves only CANCEL.
        AppendResultWord(SetParam.Result, QStringLiteral("CANCEL"));
        // The row whose column 1 equals the code passed in Col1 becomes current; when none matches
        // the current row is left unchanged.
        SetRow(FindListRow(SetParam.Col1, 1, -1));
        cmdPrint->setEnabled(false);
    }
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    UnloadFrmWait();
    loading_ = false;
}

void dlgSet::TabClicked(int index)
{
    if (index < 0 || std::size_t(index) >= tabKeys_.size())
        return;
    const QString key = tabKeys_[std::size_t(index)];
    // Re-clicking the tab already loaded does not reread its list.
    if (key == loadedTabKey_)
        return;
    loadedTabKey_ = key;
    LoadListDefinition(tbsOptions->tabData(index).toString());
}

// ---- the list definition ------------------------------------------------------------------

void dlgSet::Refuse(const QString& description)
{
    // While the window is shown, closing it runs closeEvent, which writes the pick columns and
    // releases the connection; during load it is hidden, so ERROR is recorded instead.
    MsgBox(stepMessage_ + QStringLiteral("\r\n") + description, vbCritical, windowTitle());
    if (isVisible())
        close();
    else
        AppendResultWord(SetParam.Result, QStringLiteral("ERROR"));
}

void dlgSet::LoadListDefinition(const QString& kindKey)
{
    // The grid starts empty.
    grid_->bind({});
    grid_->setColumns({});
    grid_->setTotalRows(0);
    rowCount_ = 0;
    editorTop_ = 1100;
    editorLeft_ = 1100;

    const QString kind = kindKey.toUpper();
    // SetParam.Kind follows the tab, so the editor, the keys and printing use the kind currently
    // shown.
    SetParam.Kind = kind;

    ListContext context;
    context.Mode = listMode_;
    context.CardNo = SetParam.Col1;
    context.Today = vb::Date().date();
    // The reminder span comes from the setting line 生日提醒天数 in FPARAS, with "0" when the line is
    // absent.
    context.BirthdayDays = vb::Val(GetLineValue(GetAisSet(QStringLiteral("FPARAS"), QStringLiteral("处理NULL=T")).toString(),
                                                QStringLiteral("生日提醒天数"), QStringLiteral("0")));
    std::optional<ListDefinition> found = FindListDefinition(kind, context);
    if (!found) {
        stepMessage_ = UnknownListKindMessage;
        Refuse(QString());
        return;
    }
    // Only definitions that name a right are checked against the operator's rights.
    if (!found->Right.isEmpty() && !HasRight(found->Right, G().OperatorRights)) {
        stepMessage_ = found->Refusal;
        Refuse(QString());
        return;
    }
    def_ = std::move(found);
    ApplyDefinition(*def_);

    list_.Close();
    // Set before opening, so a failure message reads "打开<word>表失败！" followed by the database
    // description.
    stepMessage_ = QStringLiteral("打开") + captionWord_ + QStringLiteral("表失败！");
    // The order key is handed to the query so FindListRow can look rows up through the index.
    if (!list_.Open(BuildListSql(*def_), AisConnection(), def_->Params, def_->OrderKey)) {
        Refuse(list_.LastError().Description);
        return;
    }
    // Painting stays off while the model resets and the rows are sized.
    HFG->setUpdatesEnabled(false);
    const bool bound = BindList();
    HFG->setUpdatesEnabled(true);
    if (!bound) {
        Refuse(list_.LastError().Description);
        return;
    }
    // Layout runs after binding because it needs the row height and the data row count.
    LayoutWindow();
    // The first row below the fixed rows is current.
    SetRow(FixedRows());
}

void dlgSet::ApplyDefinition(const ListDefinition& d)
{
    // Only the parts the definition sets override the window; the editor offsets are always taken
    // from it.
    if (!d.CaptionWord.isEmpty())
        captionWord_ = d.CaptionWord;
    if (d.WindowSize)
        resize(Twips(d.WindowSize->width()), Twips(d.WindowSize->height()));
    if (d.GridSize)
        HFG->resize(Twips(d.GridSize->width()), Twips(d.GridSize->height()));
    if (d.PanelLeft)
        Frame1->move(Twips(*d.PanelLeft), Frame1->y());
    if (d.VisibleRows)
        visibleRows_ = *d.VisibleRows;
    editorTop_ = d.EditorTopOffset;
    editorLeft_ = d.EditorLeftOffset;
    applyButton(CmdAdd, d.Add);
    applyButton(cmdEdit, d.Edit);
    applyButton(CmdDel, d.Del);
    applyButton(cmdPrint, d.Print);

    setWindowTitle(ListWindowCaption(d.Kind, captionWord_));
    Lab0->setText(ListLabelText(d.Kind, captionWord_));
    Lab0->adjustSize();
    // Only the placeholder tab is renamed, e.g. "商品" becomes "商品列表"; the staff tabs keep their own
    // texts.
    if (tbsOptions->tabText(0) == u"无")
        tbsOptions->setTabText(0, captionWord_ + QStringLiteral("列表"));
}

bool dlgSet::BindList()
{
    // The cells as the format string aligns them: "<" left, ">" right, "^" centred, no mark
    // numbers right and texts left; the used mark and the credit column centred.
    const auto segments = SplitFormatString(BuildFormatString(*def_));
    std::vector<Qt::Alignment> alignments;
    const int fields = int(list_.FieldNames().size());
    // Alignments follow the query's fields, which may outnumber the format segments; fields
    // without a segment take the no-mark rule.
    for (int c = 0; c < fields; ++c) {
        const QChar mark = std::size_t(c) < segments.size() ? segments[std::size_t(c)].Align : QChar();
        Qt::Alignment a = mark == u'<' ? Qt::AlignLeft : mark == u'>' ? Qt::AlignRight
                          : mark == u'^' ? Qt::AlignHCenter : Qt::Alignment();
        // Column 0 is always centred, and so is any column captioned 允许挂帐; ApplyColumnWidths hides
        // column 0.
        if (c == 0 || (std::size_t(c) < def_->Columns.size() && def_->Columns[std::size_t(c)].ColumnCaption == u"允许挂帐"))
            a = Qt::AlignHCenter;
        alignments.push_back(a);
    }
    // The rows' height set while the grid has no rows: set afterwards, each of a long list's
    // rows would be resized one by one.
    SetRowHeight();
    grid_->bind(std::move(alignments));
    // rowCount_ holds data rows only, never filler rows.
    rowCount_ = grid_->sourceRows();
    FormatListGrid();
    return true;
}

void dlgSet::FormatListGrid()
{
    if (!def_)
        return;
    grid_->setColumns(def_->Columns);
    // With two fixed rows, 3 data rows and 9 visible rows, the filler total is 12, so 10 rows
    // follow the header, 7 of them filler; with at least 9 data rows there is no filler.
    const int fill = FillerGridRows(rowCount_, visibleRows_, FixedRows());
    grid_->setTotalRows(fill < 0 ? rowCount_ : fill - FixedRows());
    SetRowHeight();
    ApplyColumnWidths();
}

void dlgSet::SetRowHeight()
{
    QHeaderView* rows = HFG->verticalHeader();
    // Clearing the minimum section size lets the row height drop below the style's default.
    if (rows->minimumSectionSize() != 0)
        rows->setMinimumSectionSize(0);
    // The grid's height is shared among the visible rows plus one for the header, e.g. 4990 twips
    // over 16 + 1 gives 293 twips per row.
    const int rowHeight = HFG->height() > 0 ? ToTwips(HFG->height()) / (visibleRows_ + 1) : 0;
    // The default size is only set when it changes, which avoids relayout on repeated calls.
    if (rowHeight > 0 && rows->defaultSectionSize() != std::max(1, Twips(rowHeight)))
        rows->setDefaultSectionSize(std::max(1, Twips(rowHeight)));
}

void dlgSet::ApplyColumnWidths()
{
    if (!def_)
        return;
    // Widths come from the segment texts, whose padding spaces set each column's width in the font
    // in use.
    const auto segments = SplitFormatString(BuildFormatString(*def_));
    const QFontMetrics fm(HFG->font());
    for (int c = 0; c < Cols(); ++c) {
        const QString text = std::size_t(c) < segments.size() ? segments[std::size_t(c)].Text : QString();
        const int width = ToTwips(fm.horizontalAdvance(text) + 4);
        // Column 0 is always hidden, as is any column whose segment measures 100 twips or less,
        // e.g. an empty segment.
        if (c == 0 || width <= 100)
            HFG->setColumnHidden(c, true);
        else {
            HFG->setColumnHidden(c, false);
            HFG->setColumnWidth(c, Twips(width));
        }
    }
}

// ---- the grid -----------------------------------------------------------------------------

int dlgSet::Rows() const { return FixedRows() + grid_->rowCount(); }

int dlgSet::Cols() const { return grid_->columnCount(); }

int dlgSet::Row() const
{
    const QModelIndex current = HFG->currentIndex();
    // Returns the model row shifted by the fixed rows, or 0 when there is no current row.
    return current.isValid() ? current.row() + FixedRows() : 0;
}

void dlgSet::SetRow(int row)
{
    // Converts back to a model row; the data row count bounds the choice.
    SelectListRow(HFG, row - FixedRows(), grid_->sourceRows());
}

QString dlgSet::TextMatrix(int row, int column) const
{
    if (column < 0 || column >= Cols())
        return QString();
    // Rows 0 and 1 are the virtual fixed rows: captions, then field expressions.
    if (row == 0)
        return grid_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (row == 1)
        return grid_->headerData(column, Qt::Horizontal, ListGridModel::ExpressionRole).toString();
    // The fixed rows past row 1, and anything beyond the filler, read as empty.
    if (row < FixedRows() || row >= Rows())
        return QString();
    return grid_->text(row - FixedRows(), column);
}

// Returns the grid row (FixedRows() or more) whose column text, or the concatenation of column and
// column2, equals text exactly; 0 when there is none.
int dlgSet::FindListRow(const QString& text, int column, int column2) const
{
    // An empty list, or columns outside the grid, find nothing.
    if (rowCount_ == 0 || column < 0 || column >= Cols() || column2 >= Cols())
        return 0;
    // The list's own key: the rows the database finds equal (by index, without regard to case),
    // of which the first equal to the letter wins.
    if (column2 < 0 && def_ && !def_->OrderKey.isEmpty() && list_.FieldIndex(def_->OrderKey) == column) {
        // At most 16 candidates are fetched; reaching this limit means there may be more, so the
        // scan below decides.
        constexpr int limit = 16;
        const std::vector<int> candidates = list_.RowsWhere(def_->OrderKey, vb::Variant(text), limit);
        if (!list_.LastError().IsError()) {
            bool inPlace = true;   // each found row shows where the database has it
            for (int r : candidates) {
                // Candidates beyond the rows counted at binding cannot be shown, so they are
                // skipped.
                if (r >= rowCount_)
                    continue;
                const QString cell = grid_->text(r, column);
                if (cell == text)
                    return FixedRows() + r;
                // inPlace stays true only while every candidate shown matches the text ignoring
                // case, which confirms the index and the grid still agree.
                inPlace = inPlace && cell.compare(text, Qt::CaseInsensitive) == 0;
            }
            // Where another workstation's change has moved the rows since they were counted, or
            // more rows differ only in case, the rows are looked at one by one below.
            if (inPlace && int(candidates.size()) < limit)
                return 0;
        }
    }
    // Row by row, in one pass of the list's query.
    int found = 0;
    // The callback returns false to stop the scan: at a match, or at the first row past the
    // counted ones.
    list_.ScanRows(0, [&](int r, const std::vector<vb::Variant>& values) {
        if (r >= rowCount_)
            return false;
        QString cell = ListGridModel::cellText(values[std::size_t(column)]);
        if (column2 >= 0)
            cell += ListGridModel::cellText(values[std::size_t(column2)]);
        if (cell == text) {
            found = FixedRows() + r;
            return false;
        }
        return true;
    });
    return found;
}

void dlgSet::RefreshList()
{
    if (!def_ || !list_.IsOpen())
        return;
    // The scroll position and current row are kept so the refresh does not jump.
    const int top = HFG->verticalScrollBar()->value();
    HFG->setUpdatesEnabled(false);
    const int row = Row();
    // The list read anew: counted again, its pages read as the grid paints them.
    std::vector<Qt::Alignment> alignments;
    // Alignments are reused from the previous bind rather than recomputed from the format string.
    for (int c = 0; c < Cols(); ++c)
        alignments.push_back(grid_->alignment(c));
    if (list_.Open(BuildListSql(*def_), AisConnection(), def_->Params, def_->OrderKey)) {
        grid_->bind(std::move(alignments));
        rowCount_ = grid_->sourceRows();
        FormatListGrid();
        if (row)
            SetRow(std::min(row, Rows() - 1));
    }
    HFG->verticalScrollBar()->setValue(top);
    HFG->setUpdatesEnabled(true);
    // The staff window's counts are read again with the list.
    if (!groupCountSql_.isEmpty())
        ShowGroupCounts();
}

void dlgSet::ShowGroupCounts()
{
    db::Recordset rs;
    // On error the statistics grid keeps its old rows.
    if (!rs.Open(groupCountSql_, AisConnection())) {
        MsgBox(QStringLiteral("获取统计数字出错！\r\n") + rs.LastError().Description, vbCritical, windowTitle());
        return;
    }
    std::vector<std::pair<QString, QString>> counts;
    for (; !rs.Eof(); rs.MoveNext())
        counts.emplace_back(vb::CStr(NullToEmpty(rs.Fields(0))), vb::CStr(NullToEmpty(rs.Fields(1))));
    rs.Close();

    const QStringList rows = GroupCountRows(counts);
    // The grid is shrunk to its header before it is resized, so no rows from earlier counts
    // remain.
    HFG_TJ->SetRows(1);
    HFG_TJ->SetCols(2);
    HFG_TJ->SetFixedCols(0);
    HFG_TJ->SetFixedRows(1);
    HFG_TJ->SetFormatString(QStringLiteral("工作      |<数量  "));
    HFG_TJ->SetRows(1 + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'\t');
        HFG_TJ->SetTextMatrix(r + 1, 0, cells.value(0));
        HFG_TJ->SetTextMatrix(r + 1, 1, cells.value(1));
    }
    HFG_TJ->SetColAlignment(1, flexAlignLeftCenter);
    // Data starts at grid row 1, so rows.size() − 1 is the empty separator row before 合计; it is
    // made 80 high.
    HFG_TJ->SetRowHeight(int(rows.size()) - 1, 80);
}

// ---- window events ------------------------------------------------------------------------

void dlgSet::LayoutWindow()
{
    ListResizeInput in;
    // All inputs are in twips, because ResizeListWindow works in twips and its results go back
    // through Twips.
    in.InnerWidth = ToTwips(width());
    in.InnerHeight = ToTwips(height());
    in.TabLeft = 105;
    in.TabTop = 90;
    in.FrameWidth = ToTwips(Frame1->width());
    in.FrameHeight = ToTwips(Frame1->height());
    in.StatsVisible = !HFG_TJ->isHidden();
    in.StatsWidth = ToTwips(HFG_TJ->width());
    in.GridDesignTop = gridDesignTop_;
    in.GridLeft = 225;
    in.RowHeight = ToTwips(HFG->verticalHeader()->defaultSectionSize());
    in.FixedRows = FixedRows();
    in.RowCount = rowCount_;
    const ListResizeResult r = ResizeListWindow(in);
    tbsOptions->setGeometry(Twips(105), Twips(90), Twips(r.TabWidth), tbsOptions->sizeHint().height());
    // The list's caption stands in the tabs' row after the last tab: at its designed place the
    // taller tabs of the application's font would lie under it.
    QRect tabs;
    // The union of the tab rectangles gives the right edge of the last tab.
    for (int i = 0; i < tbsOptions->count(); ++i)
        tabs |= tbsOptions->tabRect(i);
    Lab0->adjustSize();
    // The label sits 180 twips after the last tab, never left of 135, and is centred in the tab
    // row's height.
    Lab0->move(std::max(Twips(135), tbsOptions->x() + tabs.right() + Twips(180)),
               tbsOptions->y() + (tbsOptions->height() - Lab0->height()) / 2);
    Frame1->setGeometry(Twips(r.FrameLeft), Twips(r.FrameTop), Twips(r.FrameWidth), Frame1->height());
    HFG->setGeometry(Twips(225), Twips(r.GridTop), std::max(0, Twips(r.GridWidth)), std::max(0, Twips(r.GridHeight)));
    if (!HFG_TJ->isHidden())
        HFG_TJ->setGeometry(Twips(r.StatsLeft), Twips(r.StatsTop), HFG_TJ->width(), std::max(0, Twips(r.StatsHeight)));
    CmdRefresh->move(Twips(r.RefreshLeft), CmdRefresh->y());
    // The visible rows, and any filler change, are taken only when a row height was known.
    if (r.VisibleRows > 0) {
        visibleRows_ = r.VisibleRows;
        if (r.GridRows > 0)
            grid_->setTotalRows(r.GridRows - FixedRows());
    }
}

void dlgSet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A minimized window's zero size would give negative layout values.
    if (!isMinimized())
        LayoutWindow();
}

void dlgSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        // The first size is the smallest the window may take.
        setMinimumSize(size());
        baseTop_ = ToTwips(y());
        baseLeft_ = ToTwips(x());
    }
}

VbForm::Key dlgSet::PreviewKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape acts as the close button, so it also adds OK to Result.
        cmdClose->click();
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

bool dlgSet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == HFG && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((enter || key->key() == Qt::Key_Delete) && key->modifiers() == Qt::NoModifier) {
            // Enter closes with OK and Delete deletes, only on a data row; on header or filler
            // rows the key is still swallowed.
            if (IsDataRow(Row())) {
                if (enter)
                    cmdClose->click();
                else
                    CmdDel->click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void dlgSet::GridDoubleClicked()
{
    // The mode is read from SetParam here, trimmed, whereas load uses listMode_.
    if (SetParam.Mode.trimmed() == kPick)
        cmdCloseClick();
    else
        cmdEdit->click();
}

void dlgSet::cmdCloseClick()
{
    // OK is added before closing so closeEvent's pick return goes with a confirmed result.
    AppendResultWord(SetParam.Result, QStringLiteral("OK"));
    close();
}

void dlgSet::closeEvent(QCloseEvent* event)
{
    QStringList texts;
    // Columns 0 to 4 are read; WritePickColumns uses texts 1 to 4 as Col1 to Col4.
    for (int c = 0; c <= 4; ++c)
        texts << TextMatrix(Row(), c);
    QString* cols[4] = {&SetParam.Col1, &SetParam.Col2, &SetParam.Col3, &SetParam.Col4};
    WritePickColumns(IsDataRow(Row()), texts, Cols(), cols);
    ReleaseConnection();
    QDialog::closeEvent(event);
}

void registerMasterDataWindows()
{
    RegisterWindow(QStringLiteral("dlgSet"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgSet(owner); },
        .load = [](QWidget& w) { static_cast<dlgSet&>(w).load(); },
        .record = GadgetRecord(SetParam),
    });
    // The editor window used by RunEditor is registered with the list.
    registerRecordEditorWindow();
}

// Every client's birthday of this year, before the reminder list reads them.
bool dlgSet::PrepareBirthdays()
{
    const QString message = QStringLiteral("正在生成生日提醒数据，请稍等...");
    SetStatusText(QStringLiteral("正在生成生日提醒数据....."), this, vbHourglass);
    WaitParam.Message = message;
    ShowFrmWait();
    const QString options = GetAisSet(QStringLiteral("FPARAS"), QStringLiteral("处理NULL=T")).toString();
    // Lunar birthdays apply only when the setting line 农历生日 reads exactly "T"; the default is "F".
    const bool lunar = GetLineValue(options, QStringLiteral("农历生日"), QStringLiteral("F")) == u"T";
    QString description;
    // The step message is filled in by the regeneration itself, so Fail shows its context with the
    // description.
    const bool ok = RegenerateBirthdays(vb::Date().date(), lunar, stepMessage_, description);
    if (!ok) {
        Fail(description);
        return false;
    }
    SetStatusText(QStringLiteral("就绪"), this, vbDefault);
    UnloadFrmWait();
    return true;
}

// ---- adding, editing and deleting ---------------------------------------------------------

QStringList dlgSet::RowCells(int row) const
{
    QStringList cells;
    for (int c = 0; c < Cols(); ++c)
        cells << TextMatrix(row, c);
    return cells;
}

// The list is read again first, so a just-written row is present; when the key is not found the
// refreshed row stays current.
void dlgSet::ShowRowByKey(const QString& key)
{
    RefreshList();
    const GridKey k = GridKeyOf(SetParam.Kind);
    const int row = FindListRow(key, k.Column, k.Column2);
    if (row)
        SetRow(row);
}

QString dlgSet::RunEditor(const QString& mode, bool keepCode)
{
    // Slots 1 to 4 carry mode, kind and the editor's top and left in twips; the editor writes its
    // answer back into slot 2.
    SetDlgParam[1] = mode;
    SetDlgParam[2] = SetParam.Kind;
    SetDlgParam[3] = QString::number(baseTop_ + editorTop_);
    SetDlgParam[4] = QString::number(baseLeft_ + editorLeft_);
    auto* editor = new dlgSet_Dlg(this);
    if (keepCode)
        editor->KeepGivenCode();
    editor->load();
    // An editor that reports ERROR while loading is closed and deleted without being shown.
    if (SetDlgParam[2] == u"ERROR") {
        editor->close();
        delete editor;
        return SetDlgParam[2];
    }
    // Once shown modally, the editor deletes itself on close; the answer is read from slot 2
    // afterwards.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    ShowModal(editor);
    return SetDlgParam[2];
}

bool dlgSet::WriteRow(const std::vector<Statement>& statements, bool firstChangesOneRow, db::Error& error)
{
    db::Connection& conn = AisConnection();
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok()) {
        error = trans.LastError();
        return false;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const Statement& s = statements[i];
        // Only the first statement may be required to change exactly one row; the rest just have
        // to succeed.
        const bool ok = i == 0 && firstChangesOneRow ? db::ExecuteOneRow(conn, s.Sql, s.Params)
                                                     : conn.Execute(s.Sql, s.Params);
        if (!ok) {
            error = conn.LastError();
            // Any failing statement rolls back the whole set, so dependent updates never stay half
            // done.
            trans.Rollback();
            return false;
        }
    }
    if (!trans.Commit()) {
        error = trans.LastError();
        return false;
    }
    return true;
}

void dlgSet::AddRecords()
{
    if (!def_ || !CmdAdd->isEnabled())
        return;
    const QString kind = SetParam.Kind;
    // Slots 6 to 40 are cleared once before the first add; later adds reuse what the loop leaves.
    for (int i = 6; i <= 40; ++i)
        SetDlgParam[i].clear();
    bool keepCode = false;
    for (;;) {
        SetDlgParam[5] = QStringLiteral("N");
        const QString result = RunEditor(QStringLiteral("增加"), keepCode);
        // keepCode lasts for one editor opening only, so the editor keeps a refused code just
        // once.
        keepCode = false;
        if (result != u"OK")
            return;
        RowElements elements = SetDlgParam.Element;
        const GridKey key = GridKeyOf(kind);
        const QString newKey = NewGridKey(kind, elements);
        // A refused code comes back unchanged in the editor.
        if (FindListRow(newKey, key.Column, key.Column2)) {
            MsgBox(captionWord_ + QStringLiteral("已经存在!"), vbInformation, G().AppTitle);
            keepCode = true;
            continue;
        }
        // Mode 0 builds the insert values; nullopt means a date element did not parse.
        const std::optional<std::vector<ColumnValue>> values = BuildColumnValues(def_->Columns, 0, elements);
        if (!values) {
            MsgBox(QStringLiteral("指定日期无效！"), vbInformation, G().AppTitle);
            keepCode = true;
            continue;
        }
        SetDlgParam.Element = elements;
        QStringList columns, marks;
        Statement insert;
        for (const ColumnValue& v : *values) {
            columns << v.Column;
            marks << QStringLiteral("?");
            insert.Params << v.Value;
        }
        // Column names go into the SQL text, while every value is bound as a "?" parameter.
        insert.Sql = QStringLiteral("Insert into ") + WriteTable(kind) + QStringLiteral(" (") + columns.join(u',')
                     + QStringLiteral(") Values (") + marks.join(u',') + u')';
        stepMessage_ = QStringLiteral("添加") + captionWord_ + QStringLiteral("信息字段失败！");
        db::Error error;
        if (!WriteRow({insert}, false, error)) {
            // A duplicate key reported by the database reopens the editor, without keepCode, so it
            // proposes a new code.
            if (error.IsDuplicateKey()) {
                // The editor opens again with the values entered, proposing the next code.
                MsgBox(kind == u"GY_SYSTEM" ? QStringLiteral("编码或姓名已经存在!") : QStringLiteral("编码已经存在!"),
                       vbInformation, G().AppTitle);
                stepMessage_.clear();
                continue;
            }
            MsgBox(stepMessage_ + QStringLiteral("\r\n") + error.Description, vbCritical, windowTitle());
            stepMessage_.clear();
            return;
        }
        AppendResultWord(SetParam.Result, QStringLiteral("UPDATE"));
        AppendResultWord(SetParam.Result, QStringLiteral("ADD"));
        stepMessage_.clear();
        ShowRowByKey(newKey);
        // After an add, slots 7 onward are cleared (8 onward for MMFACTORY), so slot 6 (and 7 for
        // MMFACTORY) carries over into the next add.
        for (int i = kind == u"MMFACTORY" ? 8 : 7; i <= 40; ++i)
            SetDlgParam[i].clear();
    }
}

void dlgSet::EditRecord()
{
    if (!def_ || !cmdEdit->isEnabled() || !IsDataRow(Row()))
        return;
    const QString kind = SetParam.Kind;
    const int row = Row();
    const QStringList cells = RowCells(row);
    // View-only follows the button caption a definition may set, "查看...".
    const bool viewOnly = cmdEdit->text() == u"查看...";
    // Cell k goes to slot k + 5, e.g. a row of three columns fills slots 5 to 7; cells beyond slot
    // 40 are dropped.
    for (int k = 0; k < cells.size() && k + 5 <= 40; ++k)
        SetDlgParam[k + 5] = cells[k];
    for (;;) {
        // Slot 5 is reset to the row's column 0 on every retry.
        SetDlgParam[5] = cells.value(0);
        if (RunEditor(viewOnly ? QStringLiteral("浏览") : QStringLiteral("修改"), false) != u"OK")
            return;
        RowElements elements = SetDlgParam.Element;
        const GridKey key = GridKeyOf(kind);
        const QString newKey = NewGridKey(kind, elements);
        // The old key joins the same columns as NewGridKey, so an unchanged key skips the
        // duplicate check.
        const QString oldKey = cells.value(key.Column) + (key.Column2 >= 0 ? cells.value(key.Column2) : QString());
        if (newKey != oldKey) {
            const int found = FindListRow(newKey, key.Column, key.Column2);
            // Finding the edited row itself is not a duplicate; only another row with the new key
            // is.
            if (found && found != row) {
                MsgBox(captionWord_ + QStringLiteral("已经存在!"), vbInformation, G().AppTitle);
                continue;
            }
        }
        const std::optional<std::vector<ColumnValue>> values = BuildColumnValues(def_->Columns, 1, elements);
        if (!values) {
            MsgBox(QStringLiteral("指定日期无效！"), vbInformation, G().AppTitle);
            continue;
        }
        // In view-only mode the values are validated but nothing is written.
        if (viewOnly)
            return;
        SetDlgParam.Element = elements;

        QList<vb::Variant> whereParams;
        const QString where = RowWhere(kind, cells, whereParams);
        Statement update;
        QStringList set;
        for (const ColumnValue& v : *values) {
            set << v.Column + QStringLiteral("=?");
            update.Params << v.Value;
        }
        update.Sql = QStringLiteral("UPDATE ") + WriteTable(kind) + QStringLiteral(" SET ") + set.join(u',') + where;
        // Parameters bind in SQL order: the SET values first, then the WHERE values.
        update.Params << whereParams;
        std::vector<Statement> statements = {update};
        // A renamed class is renamed in its goods (and a big class in its small classes).
        auto element = [&](const char* column) {
            for (std::size_t k = 0; k < def_->Columns.size(); ++k)
                if (def_->Columns[k].FieldExpression.toUpper() == QLatin1String(column))
                    return elements[k + 5];
            return QString();
        };
        // Each extra update reuses the row's WHERE text and parameters, with the new class values
        // bound first.
        if (kind == u"MMCLASS1") {
            for (const char* table : {"ICGoods_Stock", "MMClass2"}) {
                Statement s{QStringLiteral("UPDATE %1 SET FClass1=? ").arg(QLatin1String(table)) + where,
                            {vb::Variant(element("FCLASS1"))}};
                s.Params << whereParams;
                statements.push_back(s);
            }
        } else if (kind == u"MMCLASS2") {
            Statement s{QStringLiteral("UPDATE ICGoods_Stock SET FClass1=?, FClass2=? ") + where,
                        {vb::Variant(element("FCLASS1")), vb::Variant(element("FCLASS2"))}};
            s.Params << whereParams;
            statements.push_back(s);
        }
        stepMessage_ = QStringLiteral("更新") + captionWord_ + QStringLiteral("信息字段失败！");
        db::Error error;
        // The main update must change exactly one row, so a row changed or deleted elsewhere fails
        // the whole set.
        if (!WriteRow(statements, true, error)) {
            if (error.IsDuplicateKey())
                MsgBox((kind == u"GY_SYSTEM" ? QStringLiteral("编码或姓名已经存在!") : QStringLiteral("编码已经存在!"))
                           + QStringLiteral("\r\n") + stepMessage_ + QStringLiteral("\r\n") + error.Description,
                       vbInformation, G().AppTitle);
            else
                MsgBox(stepMessage_ + QStringLiteral("\r\n") + error.Description, vbCritical,
                       captionWord_ + QStringLiteral("设置-修改"));
            stepMessage_.clear();
            return;
        }
        AppendResultWord(SetParam.Result, QStringLiteral("UPDATE"));
        AppendResultWord(SetParam.Result, QStringLiteral("EDIT"));
        stepMessage_.clear();
        ShowRowByKey(newKey);
        return;
    }
}

void dlgSet::DeleteRecord()
{
    if (!def_ || !CmdDel->isEnabled() || !IsDataRow(Row()))
        return;
    const QString kind = SetParam.Kind;
    const int row = Row();
    const QStringList cells = RowCells(row);
    const QString usedMessage = QStringLiteral("选择的") + captionWord_ + QStringLiteral("已经被引用，不能删除！");
    const bool guarded = DeleteNeedsUnusedRow(kind);
    // For guarded kinds, column 0 reading "Y" marks a row already in use, which is refused before
    // asking.
    if (guarded && cells.value(0) == u"Y") {
        MsgBox(usedMessage, vbInformation, windowTitle());
        return;
    }
    const QString answer = InputBox(QStringLiteral("\r\n请在下面的输入框中输入“Yes”以确定您要删除此") + captionWord_
                                        + QStringLiteral("设置。"),
                                    G().AppTitle, QString(), ScreenWidth() / 3, ScreenHeight() / 2);
    // The answer is trimmed and compared ignoring case, so " yes " confirms; anything else,
    // including cancel, leaves the row.
    if (answer.trimmed().toUpper() != u"YES")
        return;
    stepMessage_ = QStringLiteral("删除记录失败！");
    db::Error error;
    // For guarded kinds the first delete must remove exactly one row; a row that became used since
    // the list was read fails this test.
    if (!WriteRow(DeleteStatements(kind, cells), guarded, error)) {
        // A row that became used since the list was read is refused as a used one.
        bool usedNow = false;
        // After a row-count failure, the row's FFlag is read again so a newly used row gets the
        // usage message instead of the database error.
        if (guarded && error.Category == db::ErrorCategory::RowCount) {
            QList<vb::Variant> params;
            const QString where = RowWhere(kind, cells, params);
            db::Recordset rs;
            if (rs.Open(QStringLiteral("Select FFlag From ") + WriteTable(kind) + where, AisConnection(), params))
                usedNow = !rs.Eof() && vb::CStr(NullToEmpty(rs.Fields(0))) == u"Y";
        }
        if (usedNow)
            MsgBox(usedMessage, vbInformation, windowTitle());
        else
            MsgBox(stepMessage_ + QStringLiteral("\r\n") + error.Description, vbCritical,
                   captionWord_ + QStringLiteral("设置-删除"));
        stepMessage_.clear();
        return;
    }
    AppendResultWord(SetParam.Result, QStringLiteral("UPDATE"));
    AppendResultWord(SetParam.Result, QStringLiteral("DEL"));
    stepMessage_.clear();
    RefreshList();
    // When the deleted row was the last one, the current row moves up, e.g. row 7 with 5 data rows
    // left becomes 2 + 5 − 1 = 6.
    if (!IsDataRow(Row()) && rowCount_ > 0)
        SetRow(std::min(row, FixedRows() + rowCount_ - 1));
}

void dlgSet::PrintList()
{
    const QString kind = SetParam.Kind;
    const int report = ListReportId(kind);
    // Kinds without a stored report print nothing.
    if (report == 0)
        return;
    OpenWindow(ReportWindowRequest(QString::number(report), kind), this);
}
