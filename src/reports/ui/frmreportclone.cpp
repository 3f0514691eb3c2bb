/*
 * Builds the modal report window that other windows open. It is sized and centred on the screen
 * and filled with a report panel that asks for the right only on reserved reports.
 */
#include "reports/ui/frmreportclone.h"

#include "platform/ui/twips.h"

#include <QTableView>
#include <QVBoxLayout>

namespace reports {

FrmReportClone::FrmReportClone(QWidget* parent) : VbDialog(parent)
{
    // shown without waiting (the points standards print so), it goes when it is closed
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Korvex软件"));
    // Each edge is half of the spare screen space. On a screen 15360 twips wide, the left edge is
    // (15360 − 9600) / 2 = 2880 twips.
    setGeometry(Twips((ScreenWidth() - 9600) / 2), Twips((ScreenHeight() - 7200) / 2), Twips(9600), Twips(7200));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new ReportPanel(this, ReportPanelStyle{ReportRightRule::OnlyReserved, QStringLiteral("报表导出到EXCEL")});
    layout->addWidget(panel_);
}

FrmReportClone::~FrmReportClone()
{
    Release();
}

void FrmReportClone::FormLoad()
{
    panel_->Load();
}

void FrmReportClone::FormActivate()
{
    panel_->Grid()->setFocus();
}

void FrmReportClone::FormUnload()
{
    panel_->Unload();
}

} // namespace reports
