/*
 * Shows the stock in/out summary report in a grid. FormLoad opens the connection, checks the JXCHZ
 * right, reads the print setup stored under id 80001 in OUTINI and sizes the grid from
 * SummaryColumns. It then calls ChooseScope, which runs dlgSelect and, on OK, copies the chosen
 * range into the form's fields. RefreshSummary builds the summary views with BuildSummaryViews and
 * loads summary_'s rows below the heading rows. The buttons search, refresh, rechoose the range,
 * preview, print, set up the page, close and export; FitGrid keeps the layout and the padding row
 * count in step with the window size. FormUnload drops the views and closes the connection only
 * when FormLoad opened it.
 */
#include "periods/ui/frmjxc.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "core/aissettings.h"
#include "periods/summaryprint.h"
#include "periods/ui/placedlabel.h"
#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"
#include "platform/vbrt/vberror.h"
#include "printing/printsetup.h"
#include "printing/ui/printjobs.h"
#include "printing/ui/reportpreview.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// Global record: Status carries the outcome back, and StorageNo and Storage hold the chosen
// warehouse's number and name.
StockSummaryParamRecord StockSummaryParam;

namespace {

const QString Caption = QStringLiteral("商品进销存汇总表");
const QString QueryTitle = QStringLiteral("查询导向");
// Row heights in twips, used only by FitGrid to estimate how many data rows fit.
constexpr int HeadingRowHeight = 200;
constexpr int DataRowHeight = 270;

// Returns a panel filled with the given colour; the title strip and the button strip are both made
// this way.
QWidget* strip(QWidget* parent, const QColor& colour)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    return w;
}

} // namespace

frmJXC::frmJXC(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frmJXC"));
    setWindowTitle(Caption);
    resize(Twips(11685), Twips(7800));

    PicBT = strip(this, QColor(0xFC, 0xE7, 0xD8));
    lblBT = new QLabel(QStringLiteral("综合报表"), PicBT);
    QFont title(QStringLiteral("宋体"), 15, QFont::Bold);
    title.setUnderline(true);
    lblBT->setFont(title);
    lblBT->setAlignment(Qt::AlignCenter);

    PicFlexGrid = new QWidget(this);
    FG = new FlexGrid(PicFlexGrid);
    // The wait notice is a child of the grid panel, hidden until an export runs, and kept centred
    // by FitGrid.
    PicWait = new QWidget(PicFlexGrid);
    auto* waitText = new QLabel(QStringLiteral("正在进行数据导出，请稍等......"), PicWait);
    waitText->setFont(QFont(QStringLiteral("宋体"), 15, QFont::Bold));
    waitText->adjustSize();
    PicWait->resize(waitText->size() + QSize(Twips(600), Twips(600)));
    waitText->move(Twips(300), Twips(300));
    PicWait->hide();

    PicButton = strip(this, QColor(0xE3, 0xD3, 0xAE));
    PicButton->setFont(QFont(QStringLiteral("黑体"), 9));
    PlacedLabel(QStringLiteral("进销存汇总表"), PicButton, 120, 180);
    // captions is indexed by Cmd_Click's index, and order maps each screen slot to an index. Slot
    // 6 therefore holds 导出 (7) and slot 7 holds 关闭 (6); slot 7 sits at 2400 + 7 × 960 = 9120
    // twips.
    const char* captions[] = {"查找", "刷新", "过滤", "预览", "打印", "页面", "关闭", "导出"};
    // Left to right: 查找 … 页面, 导出, 关闭.
    const int order[] = {0, 1, 2, 3, 4, 5, 7, 6};
    for (int i = 0; i < 8; ++i) {
        Cmd[size_t(i)] = new QPushButton(QString::fromUtf8(captions[i]), PicButton);
        Cmd[size_t(i)]->setAutoDefault(false);
        connect(Cmd[size_t(i)], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    for (int slot = 0; slot < 8; ++slot)
        Cmd[size_t(order[slot])]->setGeometry(Twips(2400 + slot * 960), Twips(135), Twips(900), Twips(345));
    Cmd[7]->setToolTip(QStringLiteral("导出到EXCEL"));

    connect(FG, &FlexGrid::RowColChange, this, [this] { FG_RowColChange(); });
    EnableWheelPaging(FG);
}

frmJXC::~frmJXC() = default;

void frmJXC::FormLoad()
{
    const auto refuse = [this](const QString& text) {
        MsgBox(text, vbCritical, windowTitle());
        StockSummaryParam.Status = QStringLiteral("ERROR");
    };
    const QString opened = OpenAisDB();
    if (!opened.isEmpty())
        return refuse(QStringLiteral("打开帐套数据库失败！\r\n") + opened);
    // Set right after the open succeeds, so a refusal on rights below still lets FormUnload drop
    // the views and close the connection.
    connected_ = true;
    if (!HasRight(QStringLiteral("JXCHZ"), G().OperatorRights))
        return refuse(QStringLiteral("您无“") + QStringLiteral("进销存汇总表查看") + QStringLiteral("”权限！"));
    // The status is trimmed and uppercased so later comparisons see one form.
    StockSummaryParam.Status = StockSummaryParam.Status.trimmed().toUpper();
    StockSummaryParam.StorageNo = StockSummaryParam.StorageNo.trimmed();
    StockSummaryParam.Storage = StockSummaryParam.Storage.trimmed();
    setWindowTitle(Caption);
    CentreOnScreen(this);

    db::Recordset rs;
    // The setup is stored as the Example text of row 80001, the same id that PrintSettings passes
    // to dlgPrnSetup as Target. A missing, null or empty value falls back to the default below.
    if (!rs.Open(QStringLiteral("SELECT * FROM OUTINI where Node = '打印' and ID = 80001"), AisConnection()))
        return refuse(StepMessage);
    if (!rs.Eof()) {
        const vb::Variant example = rs.Fields(QStringLiteral("Example")).Value();
        PrintSetup = example.isNull() ? QString() : example.toString();
    }
    rs.Close();
    if (PrintSetup.isEmpty())
        PrintSetup = QStringLiteral("YBT1=12");

    // Column 0 holds the row marker, so Columns[i] is drawn in grid column i + 1.
    Columns = SummaryColumns();
    FG->SetCols(22);
    FG->SetRows(HeadingRows + 1);
    FG->SetFixedRows(HeadingRows);
    FG->SetFixedCols(1);
    for (int i = 0; i < int(Columns.size()); ++i)
        FG->SetColWidth(i + 1, Columns[size_t(i)].ColumnWidth);
    FitGrid();

    // Any result of dlgSelect other than OK, a cancel included, marks the load as "ERROR".
    if (!ChooseScope())
        StockSummaryParam.Status = QStringLiteral("ERROR");
}

void frmJXC::FormUnload()
{
    if (!connected_)
        return;
    // The views are dropped and summary_ closed while the connection is still open.
    DropSummaryViews(AisConnection());
    summary_.Close();
    const QString closed = CloseAisDB();
    if (!closed.isEmpty())
        MsgBox(closed, vbCritical, QStringLiteral("关闭数据库"));
    connected_ = false;
}

void frmJXC::keyPressEvent(QKeyEvent* event)
{
    // Esc with no modifier does the same as 关闭.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Cmd_Click(6);
        return;
    }
    VbDialog::keyPressEvent(event);
}

void frmJXC::resizeEvent(QResizeEvent* event)
{
    VbDialog::resizeEvent(event);
    FitGrid();
}

void frmJXC::Cmd_Click(int index)
{
    switch (index) {
    case 0: FindCommand(); break;
    case 1: RefreshSummary(); break;
    case 2: ChooseScope(); break;
    case 3:
    case 4:
        // Preview opens the setup on tab "2" and print passes no tab; nothing is printed unless
        // the setup dialog returns OK. PrintWidth is the grid width divided by the font's point
        // size, the divisor being at least 1: 1200 at 9 pt gives 133.
        if (PrintSettings(index == 3 ? QStringLiteral("2") : QString())) {
            for (int i = 0; i < int(Columns.size()); ++i)
                Columns[size_t(i)].PrintWidth = FG->ColWidth(i + 1) / qMax(1, FG->font().pointSize());
            PrintStockSummary(index == 3 ? QStringLiteral("预览") : QStringLiteral("打印"), Columns, PrintSetup,
                              lblBT->text(), this);
        }
        break;
    // Page setup alone: the new setup is kept and the dialog's result is ignored.
    case 5: PrintSettings(QStringLiteral("2")); break;
    case 6: close(); break;
    case 7: ExportCommand(); break;
    default: break;
    }
}

bool frmJXC::ChooseScope()
{
    // Cleared first, so a dialog that never sets Result counts as a failure just like ERROR or
    // CANCEL.
    SelectParam.Result.clear();
    OpenModalWindow(QStringLiteral("dlgSelect"), {}, QStringLiteral("Result"), this);
    if (SelectParam.Result == QStringLiteral("ERROR") || SelectParam.Result == QStringLiteral("CANCEL")
        || SelectParam.Result.isEmpty())
        return false;
    SummaryPeriod = qint64(vb::Val(SelectParam.Period));
    SummaryScope = int(vb::Val(SelectParam.Scope));
    ScopeCode = SelectParam.Code;
    ScopeName = SelectParam.Name;
    // The chosen warehouse entry is split into its number, which the build uses, and its name,
    // which goes into the title.
    StockSummaryParam.StorageNo = WarehouseItemNumber(SelectParam.Warehouse);
    StockSummaryParam.Storage = WarehouseItemName(SelectParam.Warehouse);
    ReportTitle = SummaryTitle(StockSummaryParam.Storage, SummaryPeriod);
    RefreshSummary();
    return true;
}

void frmJXC::RefreshSummary()
{
    // Default message, replaced below by the build's own message when the build fails.
    StepMessage = QStringLiteral("程序在执行刷新过程中发生错误！");
    SetStatusText(QStringLiteral("正在生成库存数据....."), this, vbHourglass);
    const auto done = [this] { SetStatusText(QStringLiteral("就绪"), this, vbDefault); };

    const auto settings = ReadSummarySettings();
    if (!settings) {
        MsgBox(StepMessage, vbInformation, QueryTitle);
        return done();
    }
    SummaryInputs in{SummaryPeriod, SummaryScope, ScopeCode, ScopeName, StockSummaryParam.StorageNo};
    const SummaryBuild built = BuildSummaryViews(AisConnection(), in, *settings, summary_);
    // ScopeCode is taken back from in after the build, so any change the build made to it is kept
    // for the next refresh.
    ScopeCode = in.ScopeCode;
    if (!built.Ok) {
        StepMessage = built.Message;
        MsgBox(built.Message, vbInformation, QueryTitle);
        return done();
    }

    FG->SetRedraw(false);
    MarkedRow = 0;
    LoadedRows = 0;
    // The grid is cut back to the heading rows plus one blank row, and that row is cleared.
    FG->SetRows(HeadingRows + 1);
    for (int c = 0; c < FG->Cols(); ++c)
        FG->SetTextMatrix(HeadingRows, c, QString());
    db::Recordset rows = summary_.Clone();
    for (; !rows.Eof(); rows.MoveNext()) {
        ++LoadedRows;
        // Each record becomes one tab-separated row whose first, empty cell is the marker column.
        QStringList cells{QString()};
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const vb::Variant v = rows.Fields(i).Value();
            cells << (v.isNull() ? QString() : vb::CStr(v));
        }
        FG->AddItem(cells.join(QLatin1Char('\t')));
        // After the first record is added, the blank row is removed so the data starts right under
        // the headings; with no records the blank row stays.
        if (LoadedRows == 1)
            FG->RemoveItem(HeadingRows);
    }
    // Padding with empty rows fills the visible area when there are too few records.
    if (LoadedRows < VisibleRows)
        FG->SetRows(HeadingRows + VisibleRows);
    FG->SetRedraw(true);
    SetupSummaryHeader();
    lblBT->setText(ReportTitle);
    lblBT->adjustSize();
    lblBT->move((PicBT->width() - lblBT->width()) / 2, (PicBT->height() - lblBT->height()) / 2);
    // Columns whose FieldType is 5 or 6 are right-aligned.
    for (int i = 0; i < int(Columns.size()); ++i)
        if (Columns[size_t(i)].FieldType == 5 || Columns[size_t(i)].FieldType == 6)
            FG->SetColAlignment(i + 1, flexAlignRightCenter);
    done();
}

void frmJXC::SetupSummaryHeader()
{
    FG->SetCols(22);
    for (int i = 0; i < int(Columns.size()); ++i) {
        const SummaryColumn& c = Columns[size_t(i)];
        // A group caption of "ONLY" means the column stands alone: its own caption appears in both
        // heading rows, so the vertical merge joins them.
        FG->SetTextMatrix(0, i + 1, c.GroupCaption == QStringLiteral("ONLY") ? c.ColumnCaption : c.GroupCaption);
        FG->SetTextMatrix(1, i + 1, c.ColumnCaption);
        FG->SetFixedAlignment(i + 1, flexAlignCenterCenter);
    }
    FG->SetColAlignment(1, flexAlignLeftTop);
    FG->SetColAlignment(2, flexAlignLeftTop);
    FG->SetColAlignment(3, flexAlignCenterCenter);
    FG->SetColWidth(0, 450);
    FG->SetTextMatrix(0, 0, QStringLiteral("标志"));
    FG->SetTextMatrix(1, 0, QStringLiteral("标志"));
    // Transfers show only for one warehouse: over all warehouses they net to nothing.
    for (int i = 0; i < int(Columns.size()); ++i)
        if (FG->TextMatrix(0, i + 1) == QStringLiteral("本期调拨"))
            FG->SetColWidth(i + 1, StockSummaryParam.StorageNo.isEmpty() ? 0 : Columns[size_t(i)].ColumnWidth);
    // Each group caption once over its 数量 and 金额; the marker, code, name and unit headings
    // over both heading rows.
    FG->SetMergeRow(0, true);
    for (int c = 0; c <= 3; ++c)
        FG->SetMergeCol(c, true);
    // Leaves the current row on the last heading row, where FG_RowColChange draws no marker.
    FG->SetRow(HeadingRows - 1);
}

void frmJXC::FG_RowColChange()
{
    // The old marker is cleared only if its row is still a data row; after a refresh the grid may
    // have fewer rows.
    if (MarkedRow >= HeadingRows && MarkedRow < FG->Rows())
        FG->SetTextMatrix(MarkedRow, 0, QString());
    MarkedRow = 0;
    const int row = FG->Row();
    if (row >= HeadingRows) {
        FG->SetTextMatrix(row, 0, QStringLiteral(" >> "));
        MarkedRow = row;
    }
}

// Searches column 1 for the trimmed code, ignoring case. The return value 0 means not found and
// can never be a match, because row 0 is a heading.
int frmJXC::FindGoodsRow(const QString& code) const
{
    const QString wanted = code.trimmed();
    for (int row = HeadingRows; row < FG->Rows(); ++row)
        if (FG->TextMatrix(row, 1).compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    return 0;
}

void frmJXC::FindCommand()
{
    const QString code = InputBox(QStringLiteral("\r\n 请在下面的输入框中输入编号。\r\n\n（注意：编号为8位长度的字符）"),
                                  QStringLiteral("按编号查找指定商品"), QString(), ScreenWidth() / 3, ScreenHeight() / 2);
    if (code.trimmed().isEmpty())
        return;
    const int row = FindGoodsRow(code);
    if (row == 0) {
        MsgBox(QStringLiteral("指定的商品编号不存在。"), vbInformation, windowTitle());
        return;
    }
    // FG_RowColChange is called directly so that the marker moves to the found row.
    FG->SetRow(row);
    FG_RowColChange();
    FG->scrollToItem(FG->item(row - 1, 1));
    FG->setFocus();
}

bool frmJXC::PrintSettings(const QString& startTab)
{
    OpenModalWindow(QStringLiteral("dlgPrnSetup"),
                    {{QStringLiteral("Tag"), QString()},
                     {QStringLiteral("Result"), QString()},
                     {QStringLiteral("StartTab"), startTab},
                     {QStringLiteral("SetupText"), PrintSetup},
                     {QStringLiteral("Target"), QStringLiteral("80001")}},
                    QStringLiteral("Result"), this);
    // The setup text is taken back whenever dlgPrnSetup has one, even when its result is not OK;
    // only an OK result returns true.
    if (const auto text = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")))
        PrintSetup = *text;
    return ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("Result")).value_or(QString()) == QStringLiteral("OK");
}

void frmJXC::ExportCommand()
{
    const auto done = [this] {
        SetStatusText(QStringLiteral("就绪"), this, vbDefault);
        PicWait->hide();
    };
    // Export needs summary_ to be open, which happens only after a successful refresh.
    if (summary_.State() != db::adStateOpen) {
        MsgBox(QStringLiteral("报表没有打开！\r\n"), vbCritical, QStringLiteral("报表导出"));
        return done();
    }
    FileDialogRequest request;
    request.Title = QStringLiteral("另存为");
    request.Filter = QStringLiteral("EXCEL文件 (*.XLSX)");
    // The save dialog starts in the home folder with the report title as the file name.
    request.Initial = QDir::home().filePath(ReportTitle);
    request.Mode = FileDialogMode::SaveFile;
    request.DefaultSuffix = QStringLiteral("XLSX");
    const QString file = GetFileName(request, this);
    if (file.isEmpty())
        return done();
    SetStatusText(QStringLiteral("正在报表导出数据....."), this, vbHourglass);
    PicWait->show();
    // An empty string means the sheet was written; anything else is the error shown to the user.
    const QString error = WriteSummarySheet(file, summary_, ReportTitle, Columns);
    if (!error.isEmpty()) {
        MsgBox(error, vbOKOnly, G().AppTitle);
        return done();
    }
    // The wait notice is hidden before the completion message appears.
    PicWait->hide();
    MsgBox(QStringLiteral("报表导出完成。"), vbOKOnly, G().AppTitle);
    done();
}

// Prints or previews the summary from _StockJXC ordered by FIncode, not from frmJXC's grid. The
// row callbacks capture rs by reference, so they are usable only while this function runs.
void PrintStockSummary(const QString& mode, const std::vector<SummaryColumn>& columns, const QString& settings,
                       const QString& title, QWidget* window)
{
    const QString printTitle = QStringLiteral("报表打印");
    if (print::PrinterCatalog::InstalledPrinters().isEmpty()) {
        MsgBox(QStringLiteral("系统未安装打印机！"), vbInformation, QStringLiteral("设置打印机"));
        return;
    }
    SetStatusText(QStringLiteral("正在生成打印数据....."), window, vbHourglass);
    const auto ready = [window] { SetStatusText(QStringLiteral("就绪"), window, vbDefault); };
    if (!PrnSetPaperFromSetup(settings))
        return ready();

    db::Recordset rs;
    PageReport report = DataReport1();
    try {
        // A failed open is turned into a VbError so that one catch reports open and layout errors
        // alike.
        if (!rs.Open(QStringLiteral("SELECT * FROM _StockJXC ORDER BY FIncode"), AisConnection()))
            throw vb::VbError(0, rs.LastError().Description);
        report.Rows.Count = [&rs] { return int(rs.RecordCount()); };
        report.Rows.Text = [&rs](int row, int field) {
            const vb::Variant v = rs.Value(row, field);
            return v.isNull() ? QString() : vb::CStr(v);
        };
        const vb::Variant company = GetAisSet(QStringLiteral("FPrjName"));
        LayoutStockSummary(report, columns, settings,
                           {title, company.isNull() ? QString() : company.toString(), G().OperatorName,
                            QDate::currentDate()});
    } catch (const vb::VbError& e) {
        ready();
        MsgBox(QStringLiteral("报表打印失败！") + vb::vbCrLf + e.description(), vbInformation, printTitle);
        return;
    }
    ready();

    // SCOPE=ALL prints pages 1 to 999999. Otherwise FROM and TO are read from the setup,
    // defaulting to 1 and 999.
    const bool all = GetLineValue(settings, QStringLiteral("SCOPE"), QStringLiteral("ALL")) == QStringLiteral("ALL");
    const int from = all ? 1 : SetupWholeNumber(settings, QStringLiteral("FROM"), 1);
    const int to = all ? 999999 : SetupWholeNumber(settings, QStringLiteral("TO"), 999);
    QString error;
    const bool printing = mode == QStringLiteral("打印");
    // Only printing checks that the report fits the printer's width beforehand; preview skips that
    // check. A failed ShowPageReport is reported only when printing.
    if (printing && !SummaryFitsPage(report, print::Printer().Width())) {
        MsgBox(QStringLiteral("指定纸张小于实际打印尺寸！"), vbInformation, printTitle);
        return;
    }
    if (!ShowPageReport(mode, report, from, to, window, &error) && printing)
        MsgBox(QStringLiteral("指定纸张小于实际打印尺寸！"), vbInformation, printTitle);
}

// Lays the title strip along the top (510 twips), the button strip along the bottom (615 twips)
// and the grid panel between them. The grid's height leaves a further 400 twips free.
void frmJXC::FitGrid()
{
    const int w = width();
    const int h = height();
    PicBT->setGeometry(0, 0, w, Twips(510));
    PicButton->setGeometry(0, h - Twips(615), w, Twips(615));
    PicFlexGrid->setGeometry(0, Twips(510), w, qMax(0, h - Twips(510) - Twips(615)));
    const int area = qMax(0, ToTwips(h) - 510 - 615 - 400);
    FG->setGeometry(Twips(30), Twips(20), qMax(0, w - Twips(30)), Twips(qMax(0, area - 30)));
    lblBT->move((PicBT->width() - lblBT->width()) / 2, (PicBT->height() - lblBT->height()) / 2);
    PicWait->move((PicFlexGrid->width() - PicWait->width()) / 2, (PicFlexGrid->height() - PicWait->height()) / 2);
    const int gridHeight = ToTwips(FG->height());
    const int fit = gridHeight - HeadingRows * HeadingRowHeight;
    // Rounds up to whole data rows. For example, a 4000-twip grid with two heading rows leaves
    // 3600, and (3600 + 269) / 270 gives 14.
    VisibleRows = qMax(0, (fit + DataRowHeight - 1) / DataRowHeight);
    // The grid is only ever padded here, never shrunk, and only while fewer rows are loaded than
    // fit.
    if (LoadedRows < VisibleRows && FG->Rows() < HeadingRows + VisibleRows)
        FG->SetRows(HeadingRows + VisibleRows);
}
