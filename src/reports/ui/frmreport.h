#pragma once
// FrmReport: the child window that runs one stored report. It is filled by the report panel
// (reports/ui/reportpanel.h), which gathers the operator's commands and shows what the report
// engine builds; the window adds its life as an MDI child: every report needs its right, and
// when it becomes active the main toolbar hides.
#include "platform/ui/vbwindow.h"
#include "reports/ui/reportpanel.h"

#include <QWidget>

namespace reports {

class FrmReport : public VbWindow<QWidget> {
    Q_OBJECT
public:
    explicit FrmReport(QWidget* parent = nullptr);
    ~FrmReport() override;

    ReportPanel* Panel() const { return panel_; }
    ReportEngine& Engine() { return panel_->Engine(); }
    QTableView* Grid() const { return panel_->Grid(); }
    ReportGridModel* Model() const { return panel_->Model(); }
    QLabel* TitleLabel() const { return panel_->TitleLabel(); }
    QAction* Button(const QString& key) const { return panel_->Button(key); }
    void ToolbarCommand(const QString& key) { panel_->ToolbarCommand(key); }

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;

private:
    ReportPanel* panel_ = nullptr;
};

// Registers the report windows (FrmReport, FrmReportClone) with the window registry.
void registerReportWindows();

} // namespace reports
