#pragma once
// FrmReportClone: the modal report window that other windows open to show and print their
// lists, to browse the bills behind a report and to pick one. It is filled by the same report
// panel as the MDI report window (reports/ui/reportpanel.h); only the reports 9999 and 8888
// need their right here. Its openers place it (the sale window's 12000 × 8300 centred, say);
// it opens 9600 × 7200 twips in the middle of the screen.
#include "platform/ui/vbwindow.h"
#include "reports/ui/reportpanel.h"

namespace reports {

class FrmReportClone : public VbDialog, public ReportWindowParts {
    Q_OBJECT
public:
    explicit FrmReportClone(QWidget* parent = nullptr);
    ~FrmReportClone() override;

    // The window's state under the window's own names; each reads the engine's state, which
    // holds it (the openers and the printing work on the engine and ReportParam).
    qint32 DefinitionId() const { return state().CurrentReportId; }
    qint32 WorkingId() const { return state().WorkReportId; }
    qint32 ReportId() const { return state().SourceReportId; }
    QString ViewName() const { return state().ReportViewName; }
    QString QuerySql() const { return state().ReportSql; }
    QString SpecialLabel() const { return state().SpecialCaption; }
    qint32 HeaderRowHeight() const { return state().GridRowHeight; }
    QString ErrorText() const { return state().StepMessage; }

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;

private:
    const ReportState& state() const { return panel_->Engine().State(); }
};

} // namespace reports
