/*
 * Binds Qt editing widgets to recordset columns in the manner of VB data fields. DataField and
 * MaxLength are kept as dynamic properties on each control. BindFieldTypes writes each box's
 * column type code into its Tag and sets a typing limit; GetBoundFieldValues fills the boxes from
 * the current row. The key filter (KeyAsciiOf, FilterKeyAscii, KeyFilter) uses the Tag's code to
 * accept or refuse each typed character, input-method commits included, and checks the byte limit.
 * FocusColors paints the focus colour on FocusIn and restores the control's own colours on
 * FocusOut. A box whose Tag is still empty is filtered as plain text.
 */
#include "core/ui/boundfields.h"

#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

// The colours read from the control that last took focus. FocusColorOff falls back on them for a
// control that has no saved colours of its own.
QColor FocusBackColor;
QColor FocusForeColor;

namespace {

constexpr char kDataField[] = "DataField";
constexpr char kMaxLength[] = "MaxLength";
// Set on the control while filterCommit re-sends single characters, so the filter lets those
// events through instead of filtering them twice.
constexpr char kKeyFilterGuard[] = "_keyfilterpass";
constexpr int QtNoMaxLength = 32767;   // a QLineEdit's maxLength when nothing limits it

const QString BindStep = QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength");
const QString ValuesStep = QStringLiteral("获取（绑定字段）文本框字段值");

// The column name a box is bound to, trimmed and upper-cased for the lookup.
QString boundName(const QWidget* box) { return vb::UCase(vb::Trim(DataField(box))); }

// Returns "step\r\ndescription". The callers return an empty string on success, so any text means
// failure.
QString failure(const QString& step, const QString& description, bool showError)
{
    if (showError)
        MsgBox(description, vbCritical, step);
    return step + QStringLiteral("\r\n") + description;
}

// ---- text access: what VB's Text, SelStart, SelLength and SelText are on each control -------

QLineEdit* lineEditOf(QWidget* c)
{
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return e;
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->lineEdit();
    return nullptr;
}

// A text box: a line edit of its own or a multi-line box (not a combo box's edit part).
bool isTextBox(const QWidget* c)
{
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c) ||
           qobject_cast<const QTextEdit*>(c);
}

QString textOf(QWidget* c)
{
    if (QLineEdit* e = lineEditOf(c))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(c))
        return cb->currentText();
    // Falls back to a "text" property; a widget without one gives an empty string.
    return c->property("text").toString();
}

void setTextOf(QWidget* c, const QString& text)
{
    if (QLineEdit* e = lineEditOf(c))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->setPlainText(text);
    else if (auto* cb = qobject_cast<QComboBox*>(c))
        cb->setCurrentText(text);
    else
        c->setProperty("text", text);
}

QString selectedTextOf(QWidget* c)
{
    if (QLineEdit* e = lineEditOf(c))
        return e->selectedText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        return p->textCursor().selectedText();
    if (auto* t = qobject_cast<QTextEdit*>(c))
        return t->textCursor().selectedText();
    return QString();
}

// SelStart = start, SelLength = length.
void selectText(QWidget* c, int start, int length)
{
    if (QLineEdit* e = lineEditOf(c)) {
        // With no length, only the caret is placed.
        if (length > 0)
            e->setSelection(start, length);
        else
            e->setCursorPosition(start);
        return;
    }
    auto apply = [&](QTextCursor cursor) {
        cursor.setPosition(start);
        if (length > 0)
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        return cursor;
    };
    if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->setTextCursor(apply(p->textCursor()));
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->setTextCursor(apply(t->textCursor()));
}

// ---- key classes ------------------------------------------------------------------------------

enum class KeyClass { Date, Digits, Number, Text };

KeyClass keyClassOf(const QString& tag, bool* percent, int* code)
{
    // Examples: Tag "%" gives Number with percent set; "-3" gives Digits; an empty or non-numeric
    // Tag gives Text.
    const QString t = vb::Trim(tag);
    *percent = t == QLatin1String("%");
    *code = 0;
    if (*percent)
        return KeyClass::Number;
    if (t.isEmpty() || !vb::IsNumeric(vb::Variant(t)))
        return KeyClass::Text;
    double n = 0;
    try {
        n = vb::CDbl(vb::Variant(t));
    } catch (const vb::VbError&) {
        return KeyClass::Text;   // beyond every number's range
    }
    // A very large or fractional number (such as "7.5") is Text; the check also keeps the int
    // conversion in range.
    if (std::abs(n) > 1e9 || n != std::trunc(n))
        return KeyClass::Text;
    *code = int(n);
    switch (*code) {
    case db::adDate: case db::adDBTime: case db::adDBTimeStamp:
        return KeyClass::Date;
    case -3:
        return KeyClass::Digits;
    case db::adSmallInt: case db::adInteger: case db::adSingle: case db::adDouble: case db::adCurrency:
    case db::adUnsignedTinyInt: case db::adBigInt: case db::adNumeric:
        return KeyClass::Number;
    default:
        return KeyClass::Text;
    }
}

bool isDigit(int k) { return k >= '0' && k <= '9'; }

QString keyText(int keyAscii) { return QString::fromUcs4(reinterpret_cast<const char32_t*>(&keyAscii), 1); }

// ---- the event filters -----------------------------------------------------------------------

class KeyFilter : public QObject {
public:
    KeyFilter(QWidget* control, const QString& refused) : QObject(control), control_(control), refused_(refused) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only events of the control the filter belongs to are filtered, and none while the guard
        // property is set.
        if (watched != control_ || control_->property(kKeyFilterGuard).toBool())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const int key = KeyAsciiOf(static_cast<QKeyEvent*>(event));
            // Returning true swallows the key. A key that maps to 0 passes to the control
            // untouched.
            return key != 0 && FilterKeyAscii(control_, key, refused_) == 0;
        }
        if (event->type() == QEvent::InputMethod)
            return filterCommit(static_cast<QInputMethodEvent*>(event));
        return false;
    }

private:
    // An input method commits a whole phrase at once; each of its characters is a key of its
    // own, typed one after the other.
    bool filterCommit(QInputMethodEvent* e)
    {
        const QString commit = e->commitString();
        if (commit.isEmpty())
            return false;
        // Set before the single-character events are sent, so eventFilter lets them pass.
        control_->setProperty(kKeyFilterGuard, true);
        for (char32_t ch : commit.toUcs4()) {
            if (FilterKeyAscii(control_, int(ch), refused_) == 0)
                continue;
            QInputMethodEvent one;
            one.setCommitString(QString::fromUcs4(&ch, 1));
            // Each accepted character goes in as its own commit event; a refused one is simply
            // left out.
            QCoreApplication::sendEvent(control_, &one);
        }
        // The preedit text and any replacement are passed on without the commit, so the input
        // method's composition stays visible.
        if (!e->preeditString().isEmpty() || e->replacementLength() != 0) {
            QInputMethodEvent rest(e->preeditString(), e->attributes());
            QCoreApplication::sendEvent(control_, &rest);
        }
        control_->setProperty(kKeyFilterGuard, false);
        // The original event is always swallowed, because its commit has been replayed character
        // by character.
        return true;
    }

    QWidget* control_;
    QString refused_;
};

class FocusColors : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            FocusColorOn(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::FocusOut)
            FocusColorOff(static_cast<QWidget*>(watched));
        // Returning false lets the control handle its focus events as usual.
        return false;
    }
};

// The palette roles that stand for VB's BackColor and ForeColor of a control.
bool hasEditArea(const QWidget* c)
{
    return qobject_cast<const QLineEdit*>(c) || qobject_cast<const QComboBox*>(c) ||
           qobject_cast<const QAbstractSpinBox*>(c) || qobject_cast<const QPlainTextEdit*>(c) ||
           qobject_cast<const QTextEdit*>(c);
}
// Edit widgets paint their text area with the Base and Text roles; other widgets use their own
// background and foreground roles.
QPalette::ColorRole backRole(const QWidget* c) { return hasEditArea(c) ? QPalette::Base : c->backgroundRole(); }
QPalette::ColorRole foreRole(const QWidget* c) { return hasEditArea(c) ? QPalette::Text : c->foregroundRole(); }

void setColor(QWidget* c, QPalette::ColorRole role, const QColor& color)
{
    // An invalid colour, such as one read from a property that was never set, leaves the palette
    // unchanged.
    if (!color.isValid())
        return;
    QPalette p = c->palette();
    p.setColor(role, color);
    c->setPalette(p);
}

} // namespace

// ---- properties -------------------------------------------------------------------------------

QString DataField(const QWidget* control)
{
    return control ? control->property(kDataField).toString() : QString();
}

void SetDataField(QWidget* control, const QString& field)
{
    if (control)
        control->setProperty(kDataField, field);
}

int MaxLength(const QWidget* control)
{
    if (!control)
        return 0;
    // A limit set through SetMaxLength wins. Otherwise the line edit's own maxLength is used, and
    // 32767 there reads as 0, no limit.
    const QVariant kept = control->property(kMaxLength);
    if (kept.isValid())
        return kept.toInt();
    if (QLineEdit* e = lineEditOf(const_cast<QWidget*>(control)))
        return e->maxLength() >= QtNoMaxLength ? 0 : e->maxLength();
    return 0;
}

void SetMaxLength(QWidget* control, int length)
{
    if (!control)
        return;
    // The limit governs typing only (the key filter counts its bytes): a text that the program
    // puts into the box is never cut to it, so the line edit itself keeps no limit.
    if (QLineEdit* e = lineEditOf(control))
        e->setMaxLength(QtNoMaxLength);
    // A length of 0 or less is stored as 0, meaning no limit.
    control->setProperty(kMaxLength, length > 0 ? length : 0);
}

// ---- binding ----------------------------------------------------------------------------------

namespace {

void bindTypes(db::Recordset& rs, const std::vector<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        if (!box)
            continue;
        const QString name = boundName(box);
        if (name.isEmpty())
            continue;
        // When the column is missing, the Tag is cleared and the limit removed, so the box is then
        // filtered as text with no limit.
        const int column = rs.FieldIndex(name);
        if (column < 0) {
            VbForm::SetTag(box, QString());
            SetMaxLength(box, 0);
            continue;
        }
        db::Field field = rs.Fields(column);
        // A Tag that is already set is kept; only an empty one takes the field's type code.
        if (vb::Trim(VbForm::Tag(box)).isEmpty())
            VbForm::SetTag(box, QString::number(field.Type()));
        const double value = vb::Val(VbForm::Tag(box));
        // A Tag that is not a whole number below 1e9 gives code 0, and so no limit.
        const int code = std::abs(value) < 1e9 && value == std::trunc(value) ? int(value) : 0;
        const qint64 size = field.DefinedSize();
        int limit = 0;
        switch (code) {
        case db::adChar: case db::adWChar: case db::adVarChar: case db::adLongVarChar: case db::adVarWChar: case db::adLongVarWChar:
            // Character columns are limited to their defined size, for example 20 for a
            // 20-character column. Sizes above 65535 get no limit.
            limit = size <= 65535 ? int(size) : 0;
            break;
        case db::adSmallInt: limit = 4; break;
        case db::adInteger: limit = 9; break;
        case db::adDate: limit = 10; break;
        default: break;
        }
        SetMaxLength(box, limit);
    }
}

} // namespace

QString BindFieldTypes(const QString& sql, db::Connection& conn, const std::vector<QWidget*>& boxes,
                       bool showError)
{
    // Only the columns are wanted: the query runs without its rows, so that binding to a
    // large table reads nothing of it. A text that cannot stand as a sub-query runs as given.
    QString inner = sql.trimmed();
    // Trailing semicolons are stripped because they cannot stand inside the parentheses of the
    // sub-query.
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    db::Recordset rs;
    // Example: "SELECT a FROM t;" becomes "SELECT * FROM (SELECT a FROM t) WHERE 1=0". If that
    // does not open, the text is run as given, rows included.
    if (!rs.Open(QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") WHERE 1=0"), conn) &&
        !rs.Open(sql, conn))
        return failure(BindStep, rs.LastError().Description, showError);
    try {
        bindTypes(rs, boxes);
    } catch (const vb::VbError& e) {
        return failure(BindStep, e.description(), showError);
    }
    rs.Close();
    return QString();
}


QString GetBoundFieldValues(db::Recordset& rs, const std::vector<QWidget*>& boxes, bool showError)
{
    for (QWidget* box : boxes) {
        if (!box)
            continue;
        const QString name = boundName(box);
        if (name.isEmpty())
            continue;
        // The state is checked only once a bound box is found, so a list with no bound boxes
        // returns "" even on a closed recordset.
        if (rs.State() != db::adStateOpen)
            return failure(ValuesStep, QStringLiteral("对象关闭时，不允许操作。"), showError);
        // A column the row lacks (an older account set) shows as invalid.
        const int column = rs.FieldIndex(name);
        if (column < 0) {
            setTextOf(box, QStringLiteral("<无效>"));
            box->setEnabled(false);
            continue;
        }
        db::Field field = rs.Fields(column);
        const bool noRow = rs.Eof() || rs.Bof();
        const vb::Variant value = field.Value();
        if (noRow)
            return failure(ValuesStep, rs.LastError().Description, showError);
        // A Null value shows as an empty box.
        setTextOf(box, value.isNull() ? QString() : value.toString());
    }
    return QString();
}

// ---- the key filter ---------------------------------------------------------------------------

int FilterKeyAscii(QWidget* control, int keyAscii, const QString& refused)
{
    // Backspace, line feed and carriage return always pass, before the Tag is looked at.
    if (keyAscii == 8 || keyAscii == 10 || keyAscii == 13)
        return keyAscii;
    if (!control)
        return keyAscii;

    bool percent = false;
    int code = 0;
    const KeyClass cls = keyClassOf(VbForm::Tag(control), &percent, &code);
    const QString text = textOf(control);
    int key = 0;
    switch (cls) {
    case KeyClass::Date:
        key = isDigit(keyAscii) || keyAscii == ':' || keyAscii == '-' || keyAscii == ' ' ? keyAscii : 0;
        break;
    case KeyClass::Digits:
        key = isDigit(keyAscii) ? keyAscii : 0;
        break;
    case KeyClass::Text: {
        key = keyAscii;
        if (!refused.isEmpty()) {
            QStringList items;
            // The refused text is split at the character with code 255, and the items are read
            // from index 1 to n. Each item refuses its first character; for example, "a", code
            // 255, "b" refuses both 'a' and 'b'.
            const int n = SplitToArray(refused, QString(QChar(255)), items);
            for (int i = 1; i <= n; ++i)
                if (!items[i].isEmpty() && int(items[i].toUcs4().value(0)) == keyAscii)
                    key = 0;
        }
        break;
    }
    case KeyClass::Number: {
        // A selection is replaced by what is typed: the signs and the point are counted in the
        // text that stays, and the caret moves only when nothing is selected.
        const QString selected = selectedTextOf(control);
        const QLineEdit* edit = lineEditOf(control);
        // The sign and point checks use the text that would remain. Example: "-12.5" with ".5"
        // selected leaves "-12", so a new "." is accepted.
        const QString rest = selected.isEmpty() || !edit ? text : QString(text).remove(edit->selectionStart(), selected.size());
        const bool replacing = !selected.isEmpty();
        if (isDigit(keyAscii)) {
            key = keyAscii;
        } else if (keyAscii == '%' && percent) {
            if (!rest.contains(QLatin1Char('%'))) {
                if (!replacing)
                    selectText(control, int(text.size()), 0);
                key = keyAscii;
            }
        } else if (keyAscii == '.' && code != 2 && code != 3) {
            if (!rest.contains(QLatin1Char('.')))
                key = keyAscii;
        } else if (keyAscii == '-') {
            if (!rest.contains(QLatin1Char('-'))) {
                if (!replacing)
                    selectText(control, 0, 0);
                key = keyAscii;
            }
        } else if (keyAscii == '+') {
            // "+" removes the sign by dropping the first character, where "-" is always placed.
            // The "+" itself is never typed, because key stays 0.
            if (text.contains(QLatin1Char('-')))
                setTextOf(control, text.mid(1));
        }
        break;
    }
    }
    if (key == 0)
        return 0;

    // The length limit, in bytes of code page 936.
    const int limit = MaxLength(control);
    // The limit applies only when nothing is selected.
    if (isTextBox(control) && limit != 0 && selectedTextOf(control).isEmpty()) {
        int added = 0;
        // Code 22 is a paste, so the clipboard text is counted. Example: a limit of 10 and a text
        // of 8 bytes accept one Chinese character (2 bytes) but refuse the next.
        if (key == 22) {
            const QClipboard* clipboard = QGuiApplication::clipboard();
            const QString pasted = clipboard ? clipboard->text() : QString();
            added = vb::AnsiLenB(pasted);
        } else {
            added = vb::AnsiLenB(keyText(key));
        }
        if (vb::AnsiLenB(textOf(control)) + added > limit)
            return 0;
    }
    return key;
}

int KeyAsciiOf(const QKeyEvent* event)
{
    // The paste shortcut is checked first, so Ctrl+V gives 22 despite the modifier rule below.
    if (event->matches(QKeySequence::Paste))
        return 22;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Backspace:
        // Ctrl+ or Alt+Backspace gives 0, so it reaches the control unfiltered.
        return mods & (Qt::ControlModifier | Qt::AltModifier) ? 0 : 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Enter gives 10; Enter alone gives 13.
        return mods & Qt::ControlModifier ? 10 : 13;
    default:
        break;
    }
    // Any other key held with Ctrl, Alt or Meta gives 0 and is left alone.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const char32_t ch = text.toUcs4().value(0);
    // Control characters and DEL give 0.
    if (ch < 32 || ch == 127)
        return 0;
    return int(ch);
}

void InstallKeyFilter(QWidget* control, const QString& refused)
{
    // The filter is a child of the control, so it is deleted with it.
    if (control)
        control->installEventFilter(new KeyFilter(control, refused));
}

// ---- focus colours ----------------------------------------------------------------------------

QColor FocusColor() { return QColor(155, 187, 230); }

namespace {
// A control that shows the focus colour keeps its own colours beside it, so that it gets them
// back whatever happened in between: a second FocusIn without a FocusOut (the window activated
// again) would otherwise keep the focus colour as "its own" colours.
constexpr char kFocusShown[] = "_focusColourShown";
constexpr char kOwnBack[] = "_focusOwnBack";
constexpr char kOwnFore[] = "_focusOwnFore";
} // namespace

void FocusColorOn(QWidget* control)
{
    if (!control)
        return;
    // On a second FocusIn without a FocusOut, the saved colours are used, not the focus colour now
    // showing.
    if (control->property(kFocusShown).toBool()) {
        FocusBackColor = control->property(kOwnBack).value<QColor>();
        FocusForeColor = control->property(kOwnFore).value<QColor>();
    } else {
        FocusBackColor = control->palette().color(backRole(control));
        FocusForeColor = control->palette().color(foreRole(control));
        control->setProperty(kOwnBack, FocusBackColor);
        control->setProperty(kOwnFore, FocusForeColor);
        control->setProperty(kFocusShown, true);
    }
    // An unlocked control gets its text selected, except a non-editable combo box or a control
    // that SelectForTyping already handled.
    if (!VbForm::Locked(control)) {
        const auto* combo = qobject_cast<QComboBox*>(control);
        if (!(combo && !combo->isEditable()) && !VbForm::SelectForTyping(control))
            selectText(control, 0, int(vb::Trim(textOf(control)).size()));   // a multi-line box
    }
    setColor(control, backRole(control), FocusColor());
}

void FocusColorOff(QWidget* control)
{
    if (!control)
        return;
    // Colours the control saved are restored; otherwise the global focus-time colours are used.
    const bool own = control->property(kFocusShown).toBool();
    setColor(control, backRole(control), own ? control->property(kOwnBack).value<QColor>() : FocusBackColor);
    setColor(control, foreRole(control), own ? control->property(kOwnFore).value<QColor>() : FocusForeColor);
    // Cleared so that the next FocusIn reads the control's palette afresh.
    control->setProperty(kFocusShown, false);
}

void InstallFocusColors(QWidget* control)
{
    // The filter is a child of the control, so it is deleted with it.
    if (control)
        control->installEventFilter(new FocusColors(control));
}
