/*
 * Paints a highlight-coloured square frame inside every enabled push button that has the focus,
 * after the proxied style has drawn the button itself. ShowButtonFocus installs the proxy style,
 * and a later call that finds it already installed does nothing.
 */
#include "platform/ui/focusframe.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The style in use, with the focus frame drawn over a focused push button.
class ButtonFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Any other control, or a button without focus or disabled, keeps only the base style's
        // drawing.
        if (element != CE_PushButton || !(option->state & State_HasFocus) || !(option->state & State_Enabled))
            return;
        const int half = ButtonFocusFrameWidth / 2;
        // The pen is centred on the rectangle's edge, so moving in by half its width keeps the
        // whole stroke inside the inset. With width 2 and inset 3 each side moves in 4 pixels, so
        // an 80x24 button gets a 72x16 frame.
        const QRect frame = option->rect.adjusted(ButtonFocusFrameInset + half, ButtonFocusFrameInset + half,
                                                  -(ButtonFocusFrameInset + half), -(ButtonFocusFrameInset + half));
        // A button too small for the inset gets no frame.
        if (frame.width() <= 0 || frame.height() <= 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(option->palette.color(QPalette::Active, QPalette::Highlight), ButtonFocusFrameWidth,
                             Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(frame);
        painter->restore();
    }
};

} // namespace

void ShowButtonFocus()
{
    if (dynamic_cast<ButtonFocusStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new ButtonFocusStyle);
}
