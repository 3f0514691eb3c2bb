/*
 * Builds the report panel's toolbar, title band and grid, and turns the user's actions on them
 * into calls on one ReportEngine. ReportGridModel shows the engine's last run. Reset copies the
 * columns and totals from the engine state and opens a paged query on its row SQL, and data()
 * reads cells from that query on demand. Load checks the connection lease and lets the engine load
 * the report, then alternates designer and refresh until a query exists. RefreshReport and
 * RequeryReport run the engine and then reset the model through showRows. Toolbar clicks, grid
 * keys and double clicks go through ToolbarCommand, and Esc goes straight to closeHost.
 */
#include "reports/ui/reportpanel.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/frmwait.h"
#include "core/ui/uiservices.h"
#include "platform/db/pagedquery.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "reports/reportstore.h"
#include "reports/ui/reportprinting.h"

#include <QAction>
#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace reports {

namespace {

// the background of the totals row and of the empty row of an empty result
const QColor TotalsColour(219, 223, 253);

// Maps a column's FieldType to its cell alignment: 202 and every unlisted type go left, 2 through
// 6 go right, and 7 and 11 are centred. The totals row does not use this and has its own rule in
// data().
Qt::Alignment alignmentOf(qint32 type)
{
    switch (type) {
    case 202: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: case 3: case 4: case 5: case 6: return Qt::AlignRight | Qt::AlignVCenter;
    case 7: case 11: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

ReportGridModel::ReportGridModel(QObject* parent) : QAbstractTableModel(parent) {}

ReportGridModel::~ReportGridModel() = default;

// The copy is wrapped in beginResetModel/endResetModel so attached views drop their rows and
// re-read the counts. Columns, totals and row count are copies, so later changes to the state show
// only after the next Reset. A fresh PagedQuery replaces the old one. If it fails to open,
// dataRows_ is zeroed and the grid shows the single empty row instead of reading a closed query.
void ReportGridModel::Reset(ReportEngine& engine, db::Connection& conn)
{
    beginResetModel();
    const ReportState& s = engine.State();
    columns_ = s.ReportColumns;
    totals_ = s.TotalsShown;
    dataRows_ = s.DataRowCount;
    totalsRow_ = s.HasTotalsRow;
    query_ = std::make_unique<db::PagedQuery>();
    if (!query_->Open(engine.RowsSql(), conn))
        dataRows_ = 0;
    endResetModel();
}

// With no data but at least one column the grid has one empty row. Otherwise it has the data rows
// plus a blank spacer and the totals row. Example: 10 data rows with totals give 12 rows, where
// row 10 is blank and row 11 holds the totals. An empty result never shows its totals.
int ReportGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (dataRows_ == 0)
        return columns_.empty() ? 0 : 1;
    return dataRows_ + (totalsRow_ ? 2 : 0);
}

int ReportGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// Zero before the first Reset, since no query exists yet.
int ReportGridModel::RowsRead() const
{
    return query_ ? query_->RowsRead() : 0;
}

QVariant ReportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    // The totals row sits one past the blank spacer at index dataRows_; with 10 data rows it is
    // row 11.
    const bool totalsLine = totalsRow_ && row == dataRows_ + 1;
    // Only the totals row and the lone row of an empty result are tinted; data rows keep the
    // view's default background.
    if (role == Qt::BackgroundRole) {
        if (totalsLine || dataRows_ == 0)
            return QBrush(TotalsColour);
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        // On the totals row the first cell is centred when it holds the 合计 label. Every other
        // totals cell is right-aligned whatever its column's type.
        if (totalsLine)
            return QVariant::fromValue(column == 0 && totals_.value(0) == QStringLiteral("合计")
                                           ? Qt::Alignment(Qt::AlignCenter)
                                           : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        // Indexes columns_ unchecked, so it relies on the view asking only for columns below
        // columnCount.
        return QVariant::fromValue(alignmentOf(columns_[size_t(column)].FieldType));
    }
    if (role != Qt::DisplayRole)
        return {};
    // QStringList::value gives an empty string past the end of the list, so a totals list shorter
    // than the columns leaves the remaining cells blank.
    if (totalsLine)
        return totals_.value(column);
    // The spacer row and the empty-result row show blank text, as does any row when no query
    // exists.
    if (row >= dataRows_ || !query_)
        return QString();
    // Cells are fetched from the paged query only when the view asks for them; a database NULL
    // shows as an empty cell rather than a null variant.
    const vb::Variant v = query_->Value(row, column);
    return v.isNull() ? QString() : v.toString();
}

// Only horizontal headers within the column range answer. Their titles come from the copied
// columns and are centred.
QVariant ReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns_[size_t(section)].Title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// The constructor only builds widgets and wires events; nothing is read from the database until
// Load.
ReportPanel::ReportPanel(QWidget* host, const ReportPanelStyle& style)
    : QWidget(host), host_(host), style_(style), engine_(AisConnection())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBar_ = new QToolBar(this);
    toolBar_->setFixedHeight(Twips(630));
    if (style_.LeadingBlank)
        toolBar_->addSeparator();
    // In the button table a null caption inserts a separator. The key is what ToolbarCommand
    // matches and what Button finds through the action's data, and captions carry padding spaces,
    // so only keys identify buttons. A null tip falls back to the style's ExportTip, which only 导出
    // uses, while an empty tip leaves the button with no tool tip.
    const struct { const char* caption; const char* key; const char* tip; } buttons[] = {
        {"  期间 ", "期间", "报表设置"}, {" 条件", "条件", ""}, {" 打印 ", "打印", "打印报表"},
        {"预览", "预览", "打印预览报表"}, {"页面", "打印设置", "打印页面设置"}, {nullptr, nullptr, nullptr},
        {"导出", "导出", nullptr}, {"剪切", "剪切", ""}, {"复制", "复制", ""}, {"粘贴", "粘贴", ""},
        {nullptr, nullptr, nullptr}, {"调阅", "调阅", "查看原始单据"}, {"选择单据", "选择单据", ""},
        {"设置", "设置", ""}, {"刷新", "刷新", "刷新报表"}, {nullptr, nullptr, nullptr}, {"关闭", "关闭", "关闭"},
    };
    for (const auto& b : buttons) {
        if (!b.caption) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = toolBar_->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromUtf8(b.key);
        action->setData(key);
        action->setToolTip(b.tip ? QString::fromUtf8(b.tip) : style_.ExportTip);
        // The key is captured by value, so each action keeps dispatching its own key after the
        // local table is gone.
        connect(action, &QAction::triggered, this, [this, key] { ToolbarCommand(key); });
    }
    layout->addWidget(toolBar_);
    lblBT = new QLabel(QStringLiteral("综合报表"), this);
    QFont font = lblBT->font();
    font.setPointSize(18);
    font.setBold(true);
    font.setUnderline(true);
    lblBT->setFont(font);
    lblBT->setAlignment(Qt::AlignCenter);
    lblBT->setFixedHeight(Twips(720));
    layout->addWidget(lblBT);
    // Row selection, single selection and no editing make the grid a read-only cursor whose
    // current row is what 调阅 and 选择单据 act on.
    FlexGrid1 = new QTableView(this);
    model_ = new ReportGridModel(this);
    FlexGrid1->setModel(model_);
    FlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    FlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    FlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexGrid1->verticalHeader()->hide();
    // a column can be narrowed to nothing, which leaves it out of the printout
    FlexGrid1->horizontalHeader()->setMinimumSectionSize(0);
    // Both the view and its viewport are filtered: key presses arrive at the view, while double
    // clicks and wheel events arrive at the viewport.
    FlexGrid1->installEventFilter(this);
    FlexGrid1->viewport()->installEventFilter(this);
    layout->addWidget(FlexGrid1);
    // the wait panel over the grid while an export writes
    PicWait = new QWidget(this);
    PicWait->setObjectName(QStringLiteral("PicWait"));
    PicWait->setAutoFillBackground(true);
    LabCaption = new QLabel(QStringLiteral("正在进行数据导出，请稍等......"), PicWait);
    LabCaption->adjustSize();
    // The panel is the caption's size plus a margin, and the caption sits at half that margin on
    // each side. ExportReport centres and shows the panel.
    PicWait->resize(LabCaption->width() + Twips(600), LabCaption->height() + Twips(400));
    LabCaption->move(Twips(300), Twips(200));
    PicWait->hide();
    // Esc anywhere in the window closes it
    host_->installEventFilter(this);
    // Each child existing at this point gets the filter, so Esc reaches eventFilter whichever of
    // them has focus. Widgets created later are not covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

ReportPanel::~ReportPanel() = default;

// Searches the toolbar's actions in order, comparing the key stored in each action's data.
// Separators carry no data and so never match a non-empty key. Returns nullptr when no button has
// the key.
QAction* ReportPanel::Button(const QString& key) const
{
    for (QAction* action : toolBar_->actions())
        if (action->data().toString() == key)
            return action;
    return nullptr;
}

// An empty message skips the box; this is the case after the designer is cancelled. The mode
// becomes ERROR in every case, so the caller can see that the load failed.
void ReportPanel::failLoad(const QString& message)
{
    if (!message.isEmpty())
        MsgBox(message + vb::vbCrLf, vbCritical, QStringLiteral("数据报表"));
    ReportParam.Mode = QStringLiteral("ERROR");
}

bool ReportPanel::Load()
{
    // A non-empty text from Take means the shared database could not be opened. The text is kept
    // in StepMessage as well as shown.
    const QString error = ais_.Take();
    if (!error.isEmpty()) {
        engine_.State().StepMessage = QStringLiteral("打开帐套数据库失败！") + vb::vbCrLf + error;
        failLoad(engine_.State().StepMessage);
        return false;
    }
    // The engine is given the operator's rights, the POS number and the style's right rule. A
    // non-empty return is the refusal message.
    const QString refused = engine_.Load(ReportParam, G().OperatorRights, G().PosNo, style_.RightRule);
    if (!refused.isEmpty()) {
        failLoad(refused);
        return false;
    }
    const QString mode = engine_.State().Mode;
    // SETUP opens the designer first and then refreshes once, even if that refresh yields no
    // query. A mode other than SETUP or BROWSER returns true without building any data.
    if (mode == QStringLiteral("SETUP")) {
        if (!openDesigner(false)) {
            failLoad(QString());
            return false;
        }
        RefreshReport();
    } else if (mode == QStringLiteral("BROWSER")) {
        // BROWSER refreshes and, as long as the engine has no query SQL, reopens the designer. The
        // loop ends either with a query or with the designer cancelled, which fails the load.
        for (;;) {
            RefreshReport();
            if (!engine_.State().ReportSql.isEmpty())
                break;
            if (!openDesigner(false)) {
                failLoad(QString());
                return false;
            }
        }
    }
    return true;
}

// Releases the engine first, then hands the lease's connection to ShownCloseDatabase, and clears
// the special mode so that a later load does not inherit it.
void ReportPanel::Unload()
{
    engine_.Unload();
    ShownCloseDatabase(ais_.Release());
    ReportParam.Special.clear();
}

void ReportPanel::closeHost()
{
    // a child window goes with its frame, which closes the window first
    if (auto* frame = qobject_cast<QMdiSubWindow*>(host_->parentWidget()))
        frame->close();
    else
        host_->close();
}

QString ReportPanel::gestureCommand() const
{
    return engine_.State().Special == PickBillWord ? PickBillWord : QStringLiteral("调阅");
}

// Esc is checked first and closes the host from any filtered widget. On the grid, a printable key,
// Return or Enter runs the gesture command and is consumed. Keys with no text, such as the arrows,
// fall through, so keyboard navigation still works.
bool ReportPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeHost();
            return true;
        }
        if (watched == FlexGrid1 && !key->text().isEmpty() && (key->text().at(0).isPrint() || key->key() == Qt::Key_Return
                                                               || key->key() == Qt::Key_Enter)) {
            ToolbarCommand(gestureCommand());
            return true;
        }
    }
    // A double click on the viewport runs the same command for the current row and is consumed, so
    // the view does not also handle it.
    if (watched == FlexGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ToolbarCommand(gestureCommand());
        return true;
    }
    if (watched == FlexGrid1->viewport() && event->type() == QEvent::Wheel) {
        // the wheel pages the grid
        auto* wheel = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = FlexGrid1->verticalScrollBar();
        // Each wheel event moves one full page, forward when y is negative and back otherwise,
        // however far the wheel turned.
        bar->triggerAction(wheel->angleDelta().y() < 0 ? QAbstractSlider::SliderPageStepAdd
                                                       : QAbstractSlider::SliderPageStepSub);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Passes the report ids and the two table names to dlgCtSQL as named parameters and opens it
// modally; conditionOnly adds OpenMode=Condition. It succeeds only when the window was shown and
// left Result set to OK.
bool ReportPanel::openDesigner(bool conditionOnly)
{
    const ReportState& s = engine_.State();
    std::vector<std::pair<QString, QString>> writes = {{QStringLiteral("SourceId"), QString::number(s.CurrentReportId)},
                                                       {QStringLiteral("WorkId"), QString::number(s.WorkReportId)},
                                                       {QStringLiteral("OpenedId"), QString::number(s.SourceReportId)},
                                                       {QStringLiteral("Table1"), s.Table1},
                                                       {QStringLiteral("Table2"), s.Table2}};
    if (conditionOnly)
        writes.emplace_back(QStringLiteral("OpenMode"), QStringLiteral("Condition"));
    const OpenResult opened = OpenModalWindow(QStringLiteral("dlgCtSQL"), std::move(writes), QStringLiteral("Result"), host_);
    if (opened.outcome != OpenOutcome::Shown
        || ReadParam(QStringLiteral("dlgCtSQL"), QStringLiteral("Result")).value_or(QString()) != QStringLiteral("OK"))
        return false;
    // Only after OK does the working report become the current one; a cancelled designer leaves
    // CurrentReportId unchanged.
    engine_.State().CurrentReportId = s.WorkReportId;
    return true;
}

// Building() stops a second run from starting while one is in progress.
void ReportPanel::RefreshReport()
{
    if (engine_.Building())
        return;
    SetStatusText(QStringLiteral("正在生成报表数据....."), host_, vbHourglass);
    WaitParam.Message = QStringLiteral("正在生成报表数据，请稍等...");
    ShowFrmWait();
    QString error;
    const bool ok = engine_.Refresh(error);
    // The status text and wait form are cleared before the result is checked, so they also clear
    // when the run fails.
    SetStatusText(QStringLiteral("就绪"), host_, vbDefault);
    UnloadFrmWait();
    // A failed run with an empty error shows nothing and leaves the grid on its previous data.
    if (!ok) {
        if (!error.isEmpty())
            MsgBox(error, vbInformation, ReportQueryBoxTitle);
        return;
    }
    // On success the caption titles both the band and the host, and the model resets to row 0.
    // Column widths come from the report, and a zero width hides the column, which
    // GridPrintColumns then prints at width 0.
    const QString caption = engine_.Caption();
    lblBT->setText(caption);
    host_->setWindowTitle(caption);
    showRows(false);
    const auto& columns = engine_.State().ReportColumns;
    for (int i = 0; i < int(columns.size()); ++i) {
        FlexGrid1->setColumnWidth(i, Twips(columns[size_t(i)].Width));
        FlexGrid1->setColumnHidden(i, columns[size_t(i)].Width == 0);
    }
    // A positive GridRowHeight fixes the header's height in twips; zero or less keeps the current
    // height.
    if (engine_.State().GridRowHeight > 0)
        FlexGrid1->horizontalHeader()->setFixedHeight(Twips(engine_.State().GridRowHeight));
}

// Works like RefreshReport but without the wait form and without re-applying caption and widths.
// It keeps the selected row where that row still holds data.
void ReportPanel::RequeryReport()
{
    if (engine_.Building())
        return;
    SetStatusText(QStringLiteral("正在生成报表数据....."), host_, vbHourglass);
    QString error;
    const bool ok = engine_.Requery(error);
    SetStatusText(QStringLiteral("就绪"), host_, vbDefault);
    if (!ok) {
        if (!error.isEmpty())
            MsgBox(error, vbInformation, ReportQueryBoxTitle);
        return;
    }
    showRows(true);
}

void ReportPanel::showRows(bool keepRow)
{
    // The current row is read before Reset, because a model reset clears the view's current index.
    const int before = FlexGrid1->currentIndex().row();
    model_->Reset(engine_, AisConnection());
    int row = 0;
    // Example: row 7 was selected and the requery returns 5 data rows, so row 7 is no longer a
    // data row and the selection falls back to row 0. An empty result selects nothing.
    if (keepRow && model_->IsDataRow(before))
        row = before;
    if (model_->DataRows() > 0)
        FlexGrid1->selectRow(row);
}

void ReportPanel::pickBill()
{
    const int row = FlexGrid1->currentIndex().row();
    // The spacer and totals rows are ignored.
    if (!model_->IsDataRow(row))
        return;
    const QString text = engine_.PickText(row);
    if (text.isEmpty()) {
        MsgBox(QStringLiteral("选择单据报表中无期间、单字、单号列，无法进行操作！") + vb::vbCrLf, vbCritical, host_->windowTitle());
        return;
    }
    // The picked text is stored in ReportParam.SpecialArg before the host closes, so it outlives
    // the window.
    ReportParam.SpecialArg = text;
    closeHost();
}

void ReportPanel::drillDown()
{
    const int row = FlexGrid1->currentIndex().row();
    if (!model_->IsDataRow(row))
        return;
    // The engine names the window showing the bill behind the row; an empty class means the row
    // has nothing to open.
    const DrillTarget t = engine_.DrillTargetFor(row, G().SeriesCode);
    if (t.WindowClass.isEmpty())
        return;
    OpenRequest request;
    request.className = t.WindowClass;
    request.show = ShowAs::ModalOwned;
    request.test = StatusTest::IsError;
    // Shift targets open by ShiftId and need a non-null id. Other bills pass group, number,
    // period, an empty SerialNum when the target asks for one, and the bill name. All open in 浏览
    // mode, modal to the host.
    if (t.IsShift) {
        if (t.ShiftId.isNull())
            return;
        request.writes = {{QStringLiteral("Mode"), QStringLiteral("浏览")}, {QStringLiteral("ShiftId"), t.ShiftId}};
        request.statusElement = QStringLiteral("ShiftId");
    } else {
        request.writes = {{QStringLiteral("Mode"), QStringLiteral("浏览")},
                          {QStringLiteral("Group"), t.Group},
                          {QStringLiteral("Num"), t.Num},
                          {QStringLiteral("Period"), QString::number(t.Period)}};
        if (t.WriteSerialNum)
            request.writes.emplace_back(QStringLiteral("SerialNum"), QString());
        request.writes.emplace_back(QStringLiteral("BillName"), t.BillName);
        request.statusElement = QStringLiteral("Mode");
    }
    const OpenResult opened = OpenWindow(request, host_);
    // Only a BadElement outcome is reported; other failures pass silently.
    if (opened.outcome == OpenOutcome::BadElement)
        MsgBox(QStringLiteral("调入单据失败！") + vb::vbCrLf, vbCritical, host_->windowTitle());
}

bool ReportPanel::openPrintSetup(const QString& startTab)
{
    ReportState& s = engine_.State();
    // Tag and Result are written empty before the dialog opens, so a Result left over from an
    // earlier use is cleared. Target passes the source report id.
    const OpenResult opened = OpenModalWindow(QStringLiteral("dlgPrnSetup"),
                                              {{QStringLiteral("Tag"), QString()},
                                               {QStringLiteral("Result"), QString()},
                                               {QStringLiteral("StartTab"), startTab},
                                               {QStringLiteral("SetupText"), s.ReportPrintSetup},
                                               {QStringLiteral("Target"), QString::number(s.SourceReportId)}},
                                              QStringLiteral("Result"), host_);
    if (opened.outcome == OpenOutcome::NotRegistered)
        return false;
    // When the window leaves no SetupText the previous setup is kept.
    s.ReportPrintSetup = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(s.ReportPrintSetup);
    return true;
}

void ReportPanel::printReport()
{
    // Columns are taken from the grid before the dialog opens, so the on-screen widths print.
    // Printing happens only on an OK result.
    std::vector<ReportPrintColumn> columns = GridPrintColumns(engine_.State(), FlexGrid1);
    if (!openPrintSetup(QString()))
        return;
    if (ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("Result")).value_or(QString()) == QStringLiteral("OK"))
        PrintReportByStyle(QStringLiteral("打印"), columns, engine_, lblBT->text(), host_);
}

void ReportPanel::pageSettings()
{
    // Opens on the tab named "2". The setup it returns is kept and nothing is printed.
    openPrintSetup(QStringLiteral("2"));
}

void ReportPanel::choosePeriod()
{
    ReportState& s = engine_.State();
    const OpenResult opened = OpenModalWindow(QStringLiteral("dlgPeriodSelect"),
                                              {{QStringLiteral("Period"), QString::number(s.CurrentPeriod)},
                                               {QStringLiteral("Compare"), s.PeriodCompare}},
                                              QStringLiteral("Result"), host_);
    // ERROR and CANCEL leave the period unchanged. Any other result stores the new period and
    // compare setting and rebuilds the report.
    if (opened.outcome != OpenOutcome::Shown)
        return;
    const QString result = ReadParam(QStringLiteral("dlgPeriodSelect"), QStringLiteral("Result")).value_or(QString());
    if (result == QStringLiteral("ERROR") || result == QStringLiteral("CANCEL"))
        return;
    s.CurrentPeriod = qint32(vb::Val(ReadParam(QStringLiteral("dlgPeriodSelect"), QStringLiteral("Period")).value_or(QString())));
    s.PeriodCompare = ReadParam(QStringLiteral("dlgPeriodSelect"), QStringLiteral("Compare")).value_or(s.PeriodCompare);
    RefreshReport();
}

void ReportPanel::ToolbarCommand(const QString& key)
{
    // Commands that rebuild the report (条件, 设置, 期间, 刷新) are dropped while the engine is building,
    // while print, preview and export still run. 预览 skips the setup dialog and previews with the
    // stored setup. An unknown key has no effect.
    const bool rebuilds = key == QStringLiteral("条件") || key == QStringLiteral("设置") || key == QStringLiteral("期间")
                          || key == QStringLiteral("刷新");
    if (rebuilds && engine_.Building())
        return;
    if (key == QStringLiteral("条件") || key == QStringLiteral("设置")) {
        if (openDesigner(key == QStringLiteral("条件")))
            RefreshReport();
    } else if (key == QStringLiteral("打印")) {
        printReport();
    } else if (key == QStringLiteral("预览")) {
        std::vector<ReportPrintColumn> columns = GridPrintColumns(engine_.State(), FlexGrid1);
        PrintReportByStyle(QStringLiteral("预览"), columns, engine_, lblBT->text(), host_);
    } else if (key == QStringLiteral("导出")) {
        ExportReport(engine_, host_, PicWait);
    } else if (key == QStringLiteral("打印设置")) {
        pageSettings();
    } else if (key == PickBillWord) {
        pickBill();
    } else if (key == QStringLiteral("调阅")) {
        drillDown();
    } else if (key == QStringLiteral("期间")) {
        choosePeriod();
    } else if (key == QStringLiteral("刷新")) {
        RequeryReport();
    } else if (key == QStringLiteral("关闭")) {
        closeHost();
    }
    // 剪切, 复制 and 粘贴 do nothing
}

} // namespace reports
