#pragma once
// ReportPanel: what both report windows show and do, in one place. The MDI report window
// (FrmReport) and the modal one (FrmReportClone) each hold one panel filling the window: the
// toolbar, the title band and the grid of the report's rows read a page at a time, over one
// ReportEngine. The panel runs the load (connection, right, slot, the refresh–designer loop),
// the toolbar's commands by key, the grid's gestures (a double click or a typed key runs
// 选择单据 or 调阅; the wheel pages) and Esc, and the unload. The window it serves (its host)
// gives it the rule of the report right, the tool tips that differ, and is closed, titled and
// named in boxes by it.
#include "core/dbconn.h"
#include "reports/reportengine.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>

class QLabel;
class QTableView;
class QToolBar;
class QAction;
namespace db { class PagedQuery; }

namespace reports {

// The grid's rows: the report rows a page at a time, then, when the report has a totals row,
// one empty row and the totals row; an empty result shows one empty row.
class ReportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportGridModel(QObject* parent = nullptr);
    ~ReportGridModel() override;
    // Shows the engine's last run.
    void Reset(ReportEngine& engine, db::Connection& conn);
    bool IsDataRow(int row) const { return row >= 0 && row < dataRows_; }
    int DataRows() const { return dataRows_; }
    // Rows read from the database so far (pages).
    int RowsRead() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<db::PagedQuery> query_;
    std::vector<ReportColumn> columns_;
    QStringList totals_;
    int dataRows_ = 0;
    bool totalsRow_ = false;
};

// What differs between the two report windows.
struct ReportPanelStyle {
    ReportRightRule RightRule = ReportRightRule::EveryReport;
    QString ExportTip;           // the 导出 button's tool tip
    bool LeadingBlank = false;   // the toolbar begins with a blank button
};

class ReportPanel : public QWidget {
    Q_OBJECT
public:
    // `host` is the window the panel fills: the panel closes and titles it.
    ReportPanel(QWidget* host, const ReportPanelStyle& style);
    ~ReportPanel() override;

    ReportEngine& Engine() { return engine_; }
    QTableView* Grid() const { return FlexGrid1; }
    ReportGridModel* Model() const { return model_; }
    QLabel* TitleLabel() const { return lblBT; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The toolbar's button of `key`.
    QAction* Button(const QString& key) const;

    QWidget* WaitPanel() const { return PicWait; }

    // The toolbar's dispatch by key.
    void ToolbarCommand(const QString& key);

    // The load: false when it failed (its box shown, ReportParam.Mode "ERROR").
    bool Load();
    // The unload: frees what the load took.
    void Unload();

    void RefreshReport();
    void RequeryReport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openDesigner(bool conditionOnly);
    void showRows(bool keepRow);
    void pickBill();
    void drillDown();
    void choosePeriod();
    // Opens the print setup on tab `startTab` and keeps the setup it leaves; false when there
    // is no print setup window.
    bool openPrintSetup(const QString& startTab);
    void printReport();
    void pageSettings();
    void failLoad(const QString& message);
    // Closes the window the panel fills; a child window together with its frame.
    void closeHost();
    // 选择单据 in a window opened to pick a bill, else 调阅
    QString gestureCommand() const;

    QWidget* host_;
    ReportPanelStyle style_;
    ReportEngine engine_;
    AisLease ais_;   // the shared connection, held from load to unload
    QToolBar* toolBar_ = nullptr;
    QLabel* lblBT = nullptr;
    QTableView* FlexGrid1 = nullptr;
    ReportGridModel* model_ = nullptr;
    QWidget* PicWait = nullptr;
    QLabel* LabCaption = nullptr;
};

// What both report windows offer of their panel: the engine, the grid, the title and the
// toolbar, for their openers, their printing and their tests.
class ReportWindowParts {
public:
    ReportPanel* Panel() const { return panel_; }
    ReportEngine& Engine() { return panel_->Engine(); }
    QTableView* Grid() const { return panel_->Grid(); }
    ReportGridModel* Model() const { return panel_->Model(); }
    QLabel* TitleLabel() const { return panel_->TitleLabel(); }
    QWidget* WaitPanel() const { return panel_->WaitPanel(); }
    QAction* Button(const QString& key) const { return panel_->Button(key); }
    void ToolbarCommand(const QString& key) { panel_->ToolbarCommand(key); }

protected:
    ReportPanel* panel_ = nullptr;
};

} // namespace reports
