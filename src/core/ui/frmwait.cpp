/*
 * Keeps at most one wait window open, tracked through a QPointer in openWindow. ShowFrmWait saves
 * WaitParam, closes any window still open, whose unload empties the record, and then restores the
 * texts. The new window's FormLoad applies them to lblBT. The window deletes itself on close,
 * which turns the tracked pointer null.
 */
#include "core/ui/frmwait.h"

#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>

// Read by FormLoad and emptied by FormUnload; openers fill it before calling ShowFrmWait.
WaitParamRecord WaitParam;

namespace {

QPointer<FrmWait>& openWindow()
{
    // A QPointer becomes null when its widget is destroyed, so a window closed elsewhere reads as
    // no window.
    static QPointer<FrmWait> window;
    return window;
}

} // namespace

FrmWait::FrmWait(QWidget* parent)
    : VbWindow<QWidget>(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Closing deletes the window, so each ShowFrmWait works on a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips(6870), Twips(1275));

    PicAVI = new QLabel(this);
    PicAVI->setGeometry(Twips(420), Twips(360), Twips(570), Twips(525));
    PicAVI->setAlignment(Qt::AlignCenter);
    PicAVI->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Twips(480)));

    lblBT = new QLabel(QStringLiteral("正在进行数据处理，请稍等......"), this);
    QFont font = QApplication::font();
    // 宋体 comes first, with the application's family as the fallback when it is missing.
    font.setFamilies({QStringLiteral("宋体"), font.family()});
    font.setPointSizeF(15);
    font.setBold(true);
    lblBT->setFont(font);
    lblBT->move(Twips(1425), Twips(480));
    lblBT->adjustSize();

    // In the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        // Centred on the primary screen's full geometry; without a primary screen the window keeps
        // its default position.
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
}

void FrmWait::FormLoad()
{
    // The trimmed values are stored back into WaitParam, not only used here.
    WaitParam.Message = vb::Trim(WaitParam.Message);
    WaitParam.FontName = vb::Trim(WaitParam.FontName);
    WaitParam.FontSize = vb::Trim(WaitParam.FontSize);
    if (!WaitParam.Message.isEmpty())
        lblBT->setText(WaitParam.Message);
    QFont font = lblBT->font();
    if (!WaitParam.FontName.isEmpty())
        font.setFamily(WaitParam.FontName);
    if (!WaitParam.FontSize.isEmpty()) {
        const float size = vb::CSng(vb::Variant(WaitParam.FontSize));
        // A size of 0 or less keeps the design size of 15 points.
        if (size > 0)
            font.setPointSizeF(size);
    }
    lblBT->setFont(font);
    // The label is resized to fit the new text and font.
    lblBT->adjustSize();
}

void FrmWait::paintEvent(QPaintEvent*)
{
    // A raised frame: white along the top and left, dark grey along the bottom and right.
    QPainter p(this);
    // A pen 3 pixels wide for the light edges and 1 pixel wide for the dark ones.
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 3));
    p.drawLine(Twips(0), Twips(0), Twips(6840), Twips(0));
    p.drawLine(Twips(0), Twips(15), Twips(0), Twips(1260));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawLine(Twips(15), Twips(1260), Twips(6870), Twips(1260));
    p.drawLine(Twips(6855), Twips(15), Twips(6855), Twips(1260));
}

void FrmWait::FormUnload()
{
    WaitParam = WaitParamRecord();
}

FrmWait* ShowFrmWait(QWidget* owner)
{
    // A wait window still open goes first; the record now holds the texts for the new one.
    const WaitParamRecord texts = WaitParam;
    // The texts were copied first because unloading the old window empties WaitParam.
    UnloadFrmWait();
    WaitParam = texts;
    auto* w = new FrmWait(owner);
    try {
        w->load();
    } catch (...) {
        // Closing deletes the half-loaded window before the error propagates, and openWindow is
        // never set to it.
        w->close();
        throw;
    }
    openWindow() = w;
    w->show();
    w->raise();
    w->repaint();
    // Let the window system show it before the work starts; the operator's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return w;
}

void UnloadFrmWait()
{
    if (FrmWait* w = openWindow())
        w->close();
    // Cleared even when the window had already gone.
    openWindow() = nullptr;
}

FrmWait* OpenFrmWait() { return openWindow(); }
