/*
 * Builds and registers the MDI report window. The constructor fills it with one report panel, and
 * load, unload and activation pass to that panel; activation also maximizes the MDI frame and
 * hides the main window's toolbar. Registration binds the names FrmReport and FrmReportClone to
 * their constructors, with ReportParam as the parameter record of both, and then adds the designer
 * window.
 */
#include "reports/ui/frmreport.h"

#include "core/globals.h"
#include "platform/ui/windowregistry.h"
#include "reports/ui/dlgctsql.h"
#include "reports/ui/frmreportclone.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace reports {

FrmReport::FrmReport(QWidget* parent) : VbWindow<QWidget>(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Korvex软件"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel fills the whole window with no margin. Its style asks for the right on every
    // report and gives the caption of the export command.
    panel_ = new ReportPanel(this, ReportPanelStyle{ReportRightRule::EveryReport, QStringLiteral("导出到EXCEL"), true});
    layout->addWidget(panel_);
}

FrmReport::~FrmReport()
{
    Release();
}

void FrmReport::FormLoad()
{
    panel_->Load();
}

void FrmReport::FormActivate()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // a report fills the main window's work area when it opens
        frame->showMaximized();
        // every time the window becomes the active child again, as another child (the
        // navigation page) may have shown the main toolbar meanwhile
        connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (now & Qt::WindowActive)
                hideMainToolBar();
        });
    }
    hideMainToolBar();
    // Focus goes to the panel's grid, so keys reach the report as soon as the window is active.
    panel_->Grid()->setFocus();
}

void FrmReport::hideMainToolBar()
{
    // Every toolbar named tbToolBar under the main form hides. Nothing happens when the main form
    // is not a QMainWindow.
    if (auto* main = qobject_cast<QMainWindow*>(G().MainForm.data()))
        for (QToolBar* bar : main->findChildren<QToolBar*>(QStringLiteral("tbToolBar")))
            bar->hide();
}

void FrmReport::FormUnload()
{
    panel_->Unload();
}

void registerReportWindows()
{
    RegisterWindow(QStringLiteral("FrmReport"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new FrmReport(owner); },
        .load = {},
        .record = GadgetRecord(ReportParam),
    });
    RegisterWindow(QStringLiteral("FrmReportClone"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new FrmReportClone(owner); },
        .load = {},
        .record = GadgetRecord(ReportParam),
    });
    // The designer is registered from here, so this one call registers every report window.
    registerDesignerWindows();
}

} // namespace reports
