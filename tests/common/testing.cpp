#include "testing.h"

#include <QApplication>
#include <QTest>

namespace testing_support {

QWidget* focused(QWidget* w)
{
    QWidget* f = QApplication::focusWidget();
    if (f && w && (f == w || w->window()->isAncestorOf(f) || f->window() == w->window()))
        return f;
    if (w) {
        if (QWidget* inner = w->window()->focusWidget())
            return inner;
    }
    return w;
}

static QWidget* target(QWidget* w)
{
    return focused(w);
}

void typeText(QWidget* w, const QString& text)
{
    // keyClicks sends each character with its text, Chinese included.
    QTest::keyClicks(target(w), text);
}

void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(target(w), Qt::Key(key), mods);
}

void pressEnter(QWidget* w) { pressKey(w, Qt::Key_Return); }
void pressEsc(QWidget* w) { pressKey(w, Qt::Key_Escape); }
void pressUp(QWidget* w) { pressKey(w, Qt::Key_Up); }
void pressDown(QWidget* w) { pressKey(w, Qt::Key_Down); }
void pressF(QWidget* w, int n) { pressKey(w, Qt::Key_F1 + (n - 1)); }
void pressKeypadPlus(QWidget* w) { QTest::keyClick(target(w), Qt::Key_Plus, Qt::KeypadModifier); }

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

} // namespace testing_support
