#pragma once
// The wait window: a small borderless box in the middle of the screen that asks the operator
// to wait while a long piece of work runs on the GUI thread. Unlike the other windows it is
// not waited for; the opener does, in this order:
//
//   SetStatusText("正在生成报表数据，请稍等...", this, vbHourglass);
//   WaitParam.Message = "正在生成报表数据，请稍等...";
//   ShowFrmWait();                       // loads, shows and paints it at once
//   ... the work ...
//   SetStatusText("就绪", this, vbDefault);
//   UnloadFrmWait();                     // also on the error paths
//
// At most one wait window exists; unloading it empties WaitParam.
#include <QObject>
#include <QString>
#include <QWidget>

#include "platform/ui/vbwindow.h"

class QLabel;

// The wait window's parameter record. Empty elements keep the window's design.
struct WaitParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Message MEMBER Message)
    Q_PROPERTY(QString FontName MEMBER FontName)
    Q_PROPERTY(QString FontSize MEMBER FontSize)
public:
    QString Message;    // the text shown
    QString FontName;   // its font
    QString FontSize;   // its size in points, as text
};
extern WaitParamRecord WaitParam;

class FrmWait : public VbWindow<QWidget> {
public:
    explicit FrmWait(QWidget* parent = nullptr);

    QLabel* PicAVI = nullptr;   // the still picture
    QLabel* lblBT = nullptr;    // the message

protected:
    void paintEvent(QPaintEvent* event) override;
    // load(): takes the texts of WaitParam (trimmed, and stored back trimmed). A FontSize
    // that is no number throws vb::VbError 13 (type mismatch) for the opener's error handling.
    void FormLoad() override;
    void FormUnload() override;   // empties WaitParam
};

// Creates the wait window (replacing one still open), loads it, shows it without waiting and
// paints it before returning. Rethrows load's error after removing the window. The window
// stands over `owner` when one is given.
FrmWait* ShowFrmWait(QWidget* owner = nullptr);
// Unloads the wait window, when one is open.
void UnloadFrmWait();
// The open wait window, or null.
FrmWait* OpenFrmWait();
