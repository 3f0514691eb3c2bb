#pragma once
// Fixtures and helpers shared by the tests of every area.
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// GoogleTest prints QStrings as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace testing_support {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.filePath(name); }
};

// Keyboard as an operator uses it. Each sends press and release to the widget that has the
// focus inside `w`'s window (or `w` itself when nothing has it), as a real key would go.
void typeText(QWidget* w, const QString& text);
void pressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void pressEnter(QWidget* w);
void pressEsc(QWidget* w);
void pressUp(QWidget* w);
void pressDown(QWidget* w);
void pressF(QWidget* w, int n);           // F1..F12
void pressKeypadPlus(QWidget* w);
void click(QWidget* w);                    // left click in the middle of the widget

// The widget that currently has the keyboard focus in `w`'s window.
QWidget* focused(QWidget* w);

} // namespace testing_support
