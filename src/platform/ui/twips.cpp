/*
 * Reports the primary screen's size in twips and places text labels at positions given in twips,
 * converting through the header's helpers.
 */
#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

int ScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen, both sizes read as 0.
    return s ? ToTwips(s->geometry().width()) : 0;
}

int ScreenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ToTwips(s->geometry().height()) : 0;
}

QLabel* TwipsLabel(const QString& text, QWidget* parent, int left, int top)
{
    auto* label = new QLabel(text, parent);
    // Only the position is given in twips; the label's size comes from its text, in pixels.
    label->adjustSize();
    label->move(Twips(left), Twips(top));
    return label;
}
