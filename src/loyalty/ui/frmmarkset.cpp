/*
 * Builds and drives the standards dialog, whose six tabs are described by StandardTabOf for the
 * chosen mode. LoadStandardList reloads the grid on each tab change and keeps the tab number and
 * description in tab_ and standard_, which the filter, the edit and the print read. Tabs 1 and 2
 * show settings rows built in code, while tabs 3 to 6 read their rows from the tab's Source. An
 * edit goes through the record editor over SetDlgParam and is stored by SaveSettingRow or
 * SaveStandardRow.
 */
#include "loyalty/ui/frmmarkset.h"
#include "loyalty/ui/classfilterkeys.h"

#include "core/globals.h"
#include "core/ui/reportrequest.h"
#include "loyalty/ui/frmmarkrebateset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"
#include "core/aissettings.h"
#include "core/ui/workresultbox.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// Shared with the window registry through GadgetRecord: Kind and StartTab in, Status out.
MarkSetParamRecord MarkSetParam;

namespace {

// The grid is padded to at least 9 data rows and its row height floor is set so 11 rows fit: 3800
// twips / 11 is about 345.
constexpr int MarkSetPageRows = 9;

} // namespace

frmMarkSet::frmMarkSet(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMarkSet"));
    setFixedSize(Twips(9000), Twips(4920));

    tbsOptions = new QTabWidget(this);
    tbsOptions->setGeometry(Twips(60), Twips(60), Twips(8880), Twips(4800));
    // One empty page per tab; the grid and the filter bar lie over the tab widget on the window
    // itself.
    for (int t = 1; t <= StandardTabCount; ++t)
        tbsOptions->addTab(new QWidget, StandardTabOf(t, false).Caption);

    lbl.assign(3, nullptr);
    Cbo.assign(2, nullptr);
    lbl[0] = new QLabel(this);
    lbl[0]->setGeometry(Twips(200), Twips(500), Twips(3000), Twips(300));
    FilterBar = new QFrame(this);
    FilterBar->setGeometry(Twips(3200), Twips(460), Twips(5000), Twips(360));
    lbl[1] = new QLabel(QStringLiteral("大类："), FilterBar);
    lbl[1]->move(0, Twips(60));
    Cbo[0] = new QComboBox(FilterBar);
    Cbo[0]->setGeometry(Twips(600), 0, Twips(1800), Twips(330));
    lbl[2] = new QLabel(QStringLiteral("小类："), FilterBar);
    lbl[2]->move(Twips(2600), Twips(60));
    Cbo[1] = new QComboBox(FilterBar);
    Cbo[1]->setGeometry(Twips(3200), 0, Twips(1800), Twips(330));
    FilterBar->hide();

    HFG = new FlexGrid(this);
    HFG->setGeometry(Twips(200), Twips(900), Twips(6700), Twips(3800));
    HFG->SetSelectionMode(flexSelectionByRow);

    const auto button = [this](const QString& caption, int top) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(Twips(7100), Twips(top), Twips(1600), Twips(400));
        b->setAutoDefault(false);
        return b;
    };
    cmdClose = button(QStringLiteral("关闭"), 900);
    cmdEdit = button(QStringLiteral("修改..."), 1400);
    CmdMR = button(QStringLiteral("默认值"), 1900);
    CmdMR->setEnabled(false);
    cmdPrint = button(QStringLiteral("打印"), 2400);

    form_.setNavigationKeys(false);
    form_.setCancelButton(cmdClose);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseOk(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditClick(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(HFG, &FlexGrid::DblClick, this, [this] { cmdEditClick(); });
    connect(Cbo[0], &QComboBox::activated, this, [this] { BigClassClick(); });
    connect(Cbo[1], &QComboBox::activated, this, [this] { cmdGOClick(); });
    // index + 1 turns Qt's zero-based index into the tab number; loading_ stops a second load
    // while FormLoad picks the start tab, and a failed load closes the window.
    connect(tbsOptions, &QTabWidget::currentChanged, this, [this](int index) {
        if (!loading_ && !LoadStandardList(index + 1))
            close();
    });
}

void frmMarkSet::FormLoad()
{
    // Status is cleared first; each failure below sets "ERROR".
    MarkSetParam.Status.clear();
    const double start = vb::Val(MarkSetParam.StartTab);
    // Out-of-range tabs start at 1: "7" exceeds 6, and "abc" gives Val 0.
    if (start < 1 || start > StandardTabCount)
        MarkSetParam.StartTab = QStringLiteral("1");
    if (!ShownOpenAisDB(lease_.Take()).isEmpty()) {
        MarkSetParam.Status = QStringLiteral("ERROR");
        return;
    }
    // Kind selects the mode and the title; no operator right is checked here.
    if (MarkSetParam.Kind == u"积分") {
        setWindowTitle(QStringLiteral("设置积分标准"));
    } else if (MarkSetParam.Kind == u"折扣") {
        discount_ = true;
        setWindowTitle(QStringLiteral("设置折扣标准"));
    } else {
        MsgBox(QStringLiteral("指定操作表不存在！"), vbCritical, QStringLiteral("启动失败"));
        MarkSetParam.Status = QStringLiteral("ERROR");
        return;
    }
    dataRows_ = 0;

    db::Recordset rs;
    // A failed class query leaves the box empty without a message; no all-classes entry is added,
    // so index -1 means no choice.
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass1"), AisConnection()))
        for (; !rs.Eof(); rs.MoveNext())
            Cbo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass1")))));
    Cbo[0]->setCurrentIndex(-1);
    Cbo[1]->setCurrentIndex(-1);

    const int tab = static_cast<int>(vb::Val(MarkSetParam.StartTab));
    loading_ = true;
    // The tab change fires currentChanged under loading_, so only the LoadStandardList call below
    // loads the start tab; with tab 1 already current the signal does not fire at all.
    tbsOptions->setCurrentIndex(tab - 1);
    loading_ = false;
    if (!LoadStandardList(tab))
        MarkSetParam.Status = QStringLiteral("ERROR");
}

void frmMarkSet::FormUnload()
{
    ShownCloseDatabase(lease_.Release());
}

bool frmMarkSet::LoadStandardList(int tab)
{
    // tab_ and standard_ are set first; cmdGOClick, cmdEditClick and PrintClick read them.
    tab_ = tab;
    standard_ = StandardTabOf(tab, discount_);
    HFG->Clear();
    HFG->SetFixedCols(0);
    HFG->SetFixedRows(1);
    HFG->SetRows(2);
    HFG->SetCols(3);
    // The filter bar shows on tabs 5 and 6, and the small-class box only on 6.
    FilterBar->setVisible(tab == 5 || tab == 6);
    lbl[2]->setVisible(tab == 6);
    Cbo[1]->setVisible(tab == 6);
    HFG->SetFormatString(standard_.Format);
    HFG->SetCols(static_cast<int>(standard_.Columns.size()));
    lbl[0]->setText(standard_.Caption + QStringLiteral("列表："));
    HFG->SetRowHeightMin(ToTwips(HFG->height()) / (MarkSetPageRows + 2));

    if (tab == 1 || tab == 2) {
        FillSettingRows(tab == 1 ? GeneralSettingRows(discount_) : GoodsLevelRows(discount_));
        return true;
    }
    QStringList fields;
    for (const MarkRebateColumn& c : standard_.Columns)
        fields << c.FieldName;
    QString sql = QStringLiteral("SELECT ") + fields.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + standard_.Source;
    if (tab == 5)
        sql += QStringLiteral(" ORDER BY FClass1, FClass2");
    return FillFromQuery(sql, {});
}

void frmMarkSet::FillSettingRows(const std::vector<SettingRow>& rows)
{
    // The grid gets a heading, the rows and one extra row; column 0 stays empty and hidden, the
    // item goes to 1 and its value to 2. Example: 4 settings give 6 rows, later padded to 11.
    HFG->SetRows(1 + static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const auto& [item, value] : rows) {
        HFG->SetTextMatrix(r, 1, item);
        HFG->SetTextMatrix(r, 2, value);
        ++r;
    }
    dataRows_ = static_cast<int>(rows.size());
    FormatStandardGrid();
}

bool frmMarkSet::FillFromQuery(const QString& sql, const db::Params& params)
{
    db::Recordset rs;
    if (!rs.Open(sql, AisConnection(), params)) {
        MsgBox(QStringLiteral("打开") + standard_.Caption + QStringLiteral("表失败！\r\n") + rs.LastError().Description,
               vbCritical, windowTitle());
        return false;
    }
    HFG->SetRedraw(false);
    const int cols = static_cast<int>(standard_.Columns.size());
    // Sized from the record count; dataRows_ counts the records actually read.
    HFG->SetRows(1 + static_cast<int>(rs.RecordCount()));
    int row = 1;
    for (; !rs.Eof(); rs.MoveNext(), ++row)
        for (int c = 0; c < cols; ++c) {
            // A grid shows an empty cell for Null (an item without its own standards row).
            const vb::Variant v = rs.Fields(c).Value();
            HFG->SetTextMatrix(row, c, v.isNull() ? QString() : vb::CStr(v));
        }
    dataRows_ = row - 1;
    FormatStandardGrid();
    HFG->SetRedraw(true);
    return true;
}

void frmMarkSet::FormatStandardGrid()
{
    // With 1 heading row, fewer than 9 rows pad the grid to 1 + 9 + 1 = 11 rows.
    if (dataRows_ < MarkSetPageRows)
        HFG->SetRows(HFG->FixedRows() + MarkSetPageRows + 1);
    HFG->SetRow(1);
    for (int c = 0; c < static_cast<int>(standard_.Columns.size()); ++c) {
        HFG->SetTextMatrix(0, c, standard_.Columns[std::size_t(c)].Caption);
        HFG->SetColAlignment(c, flexAlignLeftTop);
    }
    HFG->SetColWidth(0, 0);
    HFG->SetCol(0);
    HFG->SetColSel(HFG->Cols() - 1);
}

bool frmMarkSet::OnDataRow() const
{
    // True on rows 1 to dataRows_ with one heading row; filler rows are excluded.
    return HFG->Row() >= HFG->FixedRows() && HFG->Row() < HFG->FixedRows() + dataRows_;
}

// ---- the class filter ---------------------------------------------------------------------

void frmMarkSet::BigClassClick()
{
    const QString small = Cbo[1]->currentText();
    Cbo[1]->clear();
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass2 WHERE FClass1 = ?"), AisConnection(),
                {vb::Trim(Cbo[0]->currentText())}))
        for (; !rs.Eof(); rs.MoveNext())
            Cbo[1]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass2")))));
    // There is no all-classes entry: if the old small class is missing under the new big class,
    // findText gives -1 and the box has no choice.
    Cbo[1]->setCurrentIndex(Cbo[1]->findText(small));
    cmdGOClick();
}

void frmMarkSet::cmdGOClick()
{
    // Tabs 1 and 2 are not read by query, so the filter leaves them alone.
    if (tab_ < 3)
        return;
    QStringList fields;
    for (const MarkRebateColumn& c : standard_.Columns)
        fields << c.FieldName;
    // A small class without a big class filters nothing.
    const QString big = vb::Trim(Cbo[0]->currentText());
    const QString small = vb::Trim(Cbo[1]->currentText());
    QString where;
    db::Params params;
    // Example: big class "A" and small class "B" give " WHERE FClass1 = ? AND FClass2 = ?" with A
    // and B bound in that order.
    if (!big.isEmpty()) {
        where = QStringLiteral(" WHERE FClass1 = ?");
        params << big;
        if (!small.isEmpty()) {
            where += QStringLiteral(" AND FClass2 = ?");
            params << small;
        }
    }
    if (!where.isEmpty() && tab_ == 3) {
        // The property list has no classes: the filter cannot apply to it.
        where.clear();
        params.clear();
    }
    const QString sql = QStringLiteral("SELECT ") + fields.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                        + standard_.Source + where;
    // A test open that reports failure without the error's description; FillFromQuery then opens
    // the statement again and reports its own errors.
    db::Recordset probe;
    if (!probe.Open(sql, AisConnection(), params)) {
        MsgBox(QStringLiteral("打开") + standard_.Caption + QStringLiteral("表失败！"), vbCritical, windowTitle());
        return;
    }
    probe.Close();
    FillFromQuery(sql, params);
}

// ---- the edit -----------------------------------------------------------------------------

void frmMarkSet::cmdEditClick()
{
    if (!OnDataRow())
        return;
    const int row = HFG->Row();
    const int cols = static_cast<int>(standard_.Columns.size());
    SetDlgParam = SetDlgParamRecord();
    SetDlgParam[1] = QStringLiteral("修改");
    // The editor caption is the tab's caption and the item name from column 1 on tabs 1 and 2,
    // otherwise Kind and the caption.
    SetDlgParam[2] = tab_ <= 2 ? standard_.Caption + QStringLiteral("-") + HFG->TextMatrix(row, 1)
                               : MarkSetParam.Kind + standard_.Caption;
    // Elements 3 and 4 place the editor at this window's top and left in twips plus 1750 and 1900;
    // column c goes in element c + 5.
    SetDlgParam[3] = QString::number(ToTwips(y()) + 1750);
    SetDlgParam[4] = QString::number(ToTwips(x()) + 1900);
    for (int c = 0; c < cols; ++c)
        SetDlgParam[c + 5] = HFG->TextMatrix(row, c);

    OpenRequest request;
    request.className = RecordEditorClass;
    request.statusElement = RecordEditorStatusElement;
    request.show = ShowAs::ModalOwned;
    // Unless the editor was shown and element 2 returned neither CANCEL nor ERROR, nothing is
    // stored.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown || SetDlgParam[2] == u"CANCEL"
        || SetDlgParam[2] == u"ERROR")
        return;

    QStringList cells;
    for (int c = 0; c < cols; ++c)
        cells << SetDlgParam[c + 5];
    QString failure;
    if (tab_ <= 2) {
        bool written = false;
        // For a settings row only the value cell, column 2, is stored; a written setting reloads
        // the settings and shows that result.
        failure = SaveSettingRow(AisConnection(), discount_, tab_, HFG->TextMatrix(row, 1), cells.value(2), &written);
        if (written)
            ShowWorkResult(LoadAisSettings());
    } else {
        // The key is column 1, plus column 2 on tab 5, as shown before the edit.
        QStringList key{HFG->TextMatrix(row, 1)};
        if (tab_ == 5)
            key << HFG->TextMatrix(row, 2);
        failure = SaveStandardRow(AisConnection(), discount_, tab_, key, cells);
    }
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, standard_.Caption + QStringLiteral("设置-修改"));
        return;
    }
    // Columns 1 onward show the stored text, and numeric ones show it as SettingNumber reads it.
    for (int c = 1; c < cols; ++c) {
        QString shown = cells[c];
        if (standard_.Columns[std::size_t(c)].ValueType == u"N")
            shown = vb::CStr(vb::Variant(SettingNumber(shown)));
        HFG->SetTextMatrix(row, c, shown);
    }
    // Tab 1 is rebuilt because the settings rows it shows depend on the rule, option and level in
    // force, which an edit can change.
    if (tab_ == 1)
        LoadStandardList(1);
}

// ---- print, keys and closing --------------------------------------------------------------

void frmMarkSet::PrintClick()
{
    // The report is chosen by mode and tab: row 0 is points and row 1 discounts, with columns for
    // tabs 4 to 6; discounts on tab 5 take reports[1][1] = 325, and tabs 1 to 3 print nothing.
    static const int reports[2][3] = {{322, 321, 323}, {326, 325, 327}};
    if (tab_ < 4)
        return;
    const QString report = QString::number(reports[discount_ ? 1 : 0][tab_ - 4]);
    // This window closes first; the report then opens over the main form without being waited for.
    close();
    OpenRequest request = ReportWindowRequest(report);
    request.show = ShowAs::NotWaited;
    OpenWindow(request, G().MainForm);
}

void frmMarkSet::CloseOk()
{
    MarkSetParam.Status = QStringLiteral("OK");
    close();
}

VbForm::Key frmMarkSet::PreviewKey(QKeyEvent* event)
{
    return ClassFilterKey(ClassFilterWindow{this, tbsOptions, Cbo, HFG, [this] { BigClassClick(); },
                                            [this] { cmdGOClick(); }, [this] { return OnDataRow(); },
                                            [this] { CloseOk(); }},
                          event);
}

void registerMarkSetWindow()
{
    RegisterWindow(QStringLiteral("frmMarkSet"), WindowClass{
        .create = CreateWindow<frmMarkSet>,
        .load = {},
        .record = GadgetRecord(MarkSetParam),
    });
}
