#pragma once
// Edit boxes tied to database columns by name, the key filter and the focus colours.
//
// A bound box carries the name of its column in its DataField and a type code in its Tag
// (VbForm::Tag): an ADO type number as text, "-3" for digits only or "%" for a percentage.
// MaxLength is the box's length limit in bytes of code page 936 (a Chinese character counts
// two); 0 means no limit.
//
//   // load
//   QString err = BindFieldTypes("SELECT * FROM MMGoods", AisConnection(), txtField, false);
//   err = GetBoundFieldValues(rs, txtField, false);
//   // each box of the array
//   InstallKeyFilter(txtField[i]);     // every typed character goes through FilterKeyAscii
//   InstallFocusColors(txtField[i]);   // FocusColorOn on focus in, FocusColorOff on focus out
//
// Key codes: the character's Unicode value (the same as its ASCII code for ASCII), and the
// control codes 8 (Backspace), 10 (Ctrl+Enter), 13 (Enter) and 22 (paste, Ctrl+V).
#include <QColor>
#include <QString>
#include <vector>

class QKeyEvent;
class QWidget;

namespace db {
class Connection;
class Recordset;
}

// The column a box is bound to ("" for none), kept on the widget.
QString DataField(const QWidget* control);
void SetDataField(QWidget* control, const QString& field);

// The length limit in bytes, 0 for no limit: as SetMaxLength kept it on the widget, else a
// line edit's maxLength (or an editable combo box's). The limit governs what the operator
// types; a text the program sets is not cut to it.
int MaxLength(const QWidget* control);
void SetMaxLength(QWidget* control, int length);

// Gives each bound box of the array its type code (unless its Tag already holds one) and its
// length limit from the columns of the query `sql`, opened on `conn`. A box bound to a column
// the query lacks loses its code and limit. Returns "" or, on an error,
// "获取（绑定字段）文本框字段类型->Tag,MaxLength" CR LF and the description; with `showError`
// the description is also shown (critical icon, the step text as title).
QString BindFieldTypes(const QString& sql, db::Connection& conn,
                       const std::vector<QWidget*>& boxes, bool showError);
template <class W>
QString BindFieldTypes(const QString& sql, db::Connection& conn, const std::vector<W*>& boxes,
                       bool showError)
{
    return BindFieldTypes(sql, conn, std::vector<QWidget*>(boxes.begin(), boxes.end()), showError);
}

// Copies the current row of `rs` into the bound boxes: a column's value as text, Null as "";
// a box bound to a column the recordset lacks shows "<无效>" and is disabled. Returns "" or
// "获取（绑定字段）文本框字段值" CR LF and the description (shown as above with `showError`).
QString GetBoundFieldValues(db::Recordset& rs, const std::vector<QWidget*>& boxes, bool showError);
template <class W>
QString GetBoundFieldValues(db::Recordset& rs, const std::vector<W*>& boxes, bool showError)
{
    return GetBoundFieldValues(rs, std::vector<QWidget*>(boxes.begin(), boxes.end()), showError);
}

// Decides whether `control` takes the typed key: returns the key, or 0 to refuse it. By the
// class of the control's Tag:
//   date   (7, 134, 135)                        digits, ":", "-", blank
//   digits (-3)                                 digits
//   number (2 3 4 5 6 17 20 131, "%")           digits; one "." (not for 2 and 3); one "-",
//          which goes to the start; one "%" at the end (code "%" only); "+" takes the "-"
//          away and is itself refused
//   text   (any other code)                     every key but those in `refused`
// `refused` lists single characters separated by the character of code 255. Backspace, 10
// and Enter always pass. A taken key into a text box with a MaxLength and no selection must
// fit: the box's bytes plus the key's (for a paste, the clipboard text's) at most MaxLength.
int FilterKeyAscii(QWidget* control, int keyAscii, const QString& refused = QString());

// The key code of a key press as FilterKeyAscii takes it, or 0 for a key that types nothing
// (arrows, function keys, Tab, Ctrl with other keys than V).
int KeyAsciiOf(const QKeyEvent* event);

// Runs every key the control would type (key presses, paste, characters committed by an
// input method one by one) through FilterKeyAscii with `refused`; a refused key is not typed.
void InstallKeyFilter(QWidget* control, const QString& refused = QString());

// The focus colour: background RGB 155, 187, 230 (VB's 15121307).
QColor FocusColor();
// The colours of the box that last received the focus.
extern QColor FocusBackColor;
extern QColor FocusForeColor;

// Keeps the control's colours in FocusBackColor/FocusForeColor (and with the control, so that
// a second call before FocusColorOff keeps the colours of the first) and gives it the focus
// colour; unless it is locked or a drop-down list, selects its text (up to its trimmed length;
// a single-line box for typing over, VbForm::SelectForTyping).
void FocusColorOn(QWidget* control);
// Gives the control the colours kept when it took the focus colour (FocusBackColor and
// FocusForeColor for a control that never took it).
void FocusColorOff(QWidget* control);
// Calls FocusColorOn when the control gets the focus and FocusColorOff when it loses it.
void InstallFocusColors(QWidget* control);
