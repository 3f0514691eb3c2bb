#pragma once
// FrmReport: the child window that runs one stored report. It is filled by the report panel
// (reports/ui/reportpanel.h), which gathers the operator's commands and shows what the report
// engine builds; the window adds its life as an MDI child: every report needs its right, and
// when it becomes active the main toolbar hides.
#include "platform/ui/vbwindow.h"
#include "reports/ui/reportpanel.h"

#include <QWidget>

namespace reports {

class FrmReport : public VbWindow<QWidget>, public ReportWindowParts {
    Q_OBJECT
public:
    explicit FrmReport(QWidget* parent = nullptr);
    ~FrmReport() override;

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;

private:
    void hideMainToolBar();
};

// Registers the report windows (FrmReport, FrmReportClone) with the window registry.
void registerReportWindows();

} // namespace reports
