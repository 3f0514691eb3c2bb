#pragma once
// frmJXC "商品进销存汇总表": the purchase-sale-stock summary of one period, one row per goods
// item, in a grid with two heading rows. The range comes from dlgSelect; the grid is filled
// from the temporary summary views, which the window drops when it closes. Find, refresh,
// print settings, preview, print and export to a spreadsheet file.
#include "periods/periodparams.h"
#include "periods/stocksummary.h"
#include "platform/db/recordset.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <array>
#include <vector>

class FlexGrid;
class QLabel;
class QPushButton;
class QWidget;

// Shows the summary's printout in its preview window ("预览") or prints it ("打印") with the
// window's print settings: the columns' PrintWidth set from the grid, the title as shown. It
// reads the window's _StockJXC again, by goods code as the grid shows it, and shows what went
// wrong.
void PrintStockSummary(const QString& mode, const std::vector<SummaryColumn>& columns, const QString& settings,
                       const QString& title, QWidget* window);

class frmJXC : public VbDialog {
    Q_OBJECT
public:
    explicit frmJXC(QWidget* parent = nullptr);
    ~frmJXC() override;

    static constexpr int HeadingRows = 2;

    QWidget* PicBT = nullptr;
    QLabel* lblBT = nullptr;
    QWidget* PicFlexGrid = nullptr;
    FlexGrid* FG = nullptr;
    QWidget* PicWait = nullptr;
    QWidget* PicButton = nullptr;
    std::array<QPushButton*, 8> Cmd{};

    // Window state, readable by the tests.
    qint64 SummaryPeriod = 0;
    int SummaryScope = 0;
    QString ScopeCode;
    QString ScopeName;
    QString ReportTitle;
    QString PrintSetup;
    std::vector<SummaryColumn> Columns;
    int VisibleRows = 0;
    int LoadedRows = 0;
    QString StepMessage;
    int MarkedRow = 0;   // 0: none

    // The data row whose goods code (column 1) equals `code`, trimmed and without regard to
    // case; 0 when none does.
    int FindGoodsRow(const QString& code) const;

protected:
    void FormLoad() override;
    void FormUnload() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Cmd_Click(int index);
    bool ChooseScope();
    void RefreshSummary();
    void SetupSummaryHeader();
    void FG_RowColChange();
    void FindCommand();
    bool PrintSettings(const QString& startTab);
    void ExportCommand();
    void FitGrid();

    db::Recordset summary_;
    bool connected_ = false;
};
