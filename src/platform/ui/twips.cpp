#include "platform/ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

int ScreenWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ToTwips(s->geometry().width()) : 0;
}

int ScreenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ToTwips(s->geometry().height()) : 0;
}
