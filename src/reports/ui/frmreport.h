#pragma once
// FrmReport: the child window that runs one stored report. It gathers the operator's
// commands and shows what the report engine (reports/reportengine.h) builds: the title, the
// grid of the report's rows read a page at a time from the window's rows table, and the totals
// row under them.
#include "platform/ui/vbwindow.h"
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

class FrmReport : public VbWindow<QWidget> {
    Q_OBJECT
public:
    explicit FrmReport(QWidget* parent = nullptr);
    ~FrmReport() override;

    ReportEngine& Engine() { return engine_; }
    QTableView* Grid() const { return FlexGrid1; }
    ReportGridModel* Model() const { return model_; }
    QLabel* TitleLabel() const { return lblBT; }
    QWidget* WaitPanel() const { return PicWait; }
    // The toolbar's button of `key`.
    QAction* Button(const QString& key) const;

    // The toolbar's dispatch by key.
    void ToolbarCommand(const QString& key);

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshReport();
    void RequeryReport();
    bool openDesigner(bool conditionOnly);
    void showRows(bool keepRow);
    void pickBill();
    void drillDown();
    void failLoad(const QString& message);

    ReportEngine engine_;
    bool holdsConnection_ = false;
    QToolBar* ToolBar = nullptr;
    QLabel* lblBT = nullptr;
    QTableView* FlexGrid1 = nullptr;
    ReportGridModel* model_ = nullptr;
    QWidget* PicWait = nullptr;
    QLabel* LabCaption = nullptr;
};

// Registers FrmReport with the window registry.
void registerReportWindows();

} // namespace reports
