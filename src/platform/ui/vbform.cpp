#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include "platform/ui/msgbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QWindow>

namespace {

constexpr char kFormProperty[] = "_vbform";
constexpr char kDataChanged[] = "DataChanged";
constexpr char kLocked[] = "Locked";
constexpr char kTag[] = "Tag";
constexpr char kOwnKeys[] = "_vbOwnKeys";
constexpr int kMaxSteps = 100;

// Swallows whatever would change a locked list: keys other than Tab, the wheel, and mouse
// presses (the list still takes the focus on a click).
class LockFilter : public QObject {
public:
    static LockFilter* instance()
    {
        static LockFilter* f = new LockFilter(QCoreApplication::instance());
        return f;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        // A list's viewport answers for its list.
        QWidget* owner = w;
        if (!VbForm::Locked(owner) && qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
            owner = w->parentWidget();
        if (!VbForm::Locked(owner))
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (owner->focusPolicy() & Qt::ClickFocus)
                owner->setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;
};

// The box whose text is selected for typing over, until the operator acts or it loses the
// focus. Only one box has the focus, so one hold serves the program. Its filter on the whole
// application is put in before any form's, so it sees an event after the forms have: a key
// that a form uses itself (Enter, a function key) leaves the hold, a key or click that goes
// on to the widgets ends it before any box sees it.
//
// A click into the box is the one act that does not end it when the click is what brought
// the focus: Qt moves the focus on the press of the button (the got-focus handlers then
// select), before the box sees the press and puts its caret under the mouse. That press
// goes on to the box, so that a drag still selects from where it began; when the button
// comes up without a drag having selected anything, the text is selected again and the
// hold goes on. Any later press ends it.
class TypingHold : public QObject {
public:
    static TypingHold* instance()
    {
        static TypingHold* h = [] {
            auto* hold = new TypingHold(QCoreApplication::instance());
            qApp->installEventFilter(hold);
            return hold;
        }();
        return h;
    }

    void hold(QWidget* control, QLineEdit* edit)
    {
        release();
        control_ = control;
        edit_ = edit;
        // The left button is down while Qt gives the focus for its press.
        click_ = (QGuiApplication::mouseButtons() & Qt::LeftButton) ? Click::Coming : Click::None;
        changed_ = connect(edit, &QLineEdit::textChanged, this, [this] { select(); });
        deselected_ = connect(edit, &QLineEdit::selectionChanged, this, [this] {
            if (edit_ && !edit_->hasSelectedText())
                select();
        });
        select(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // The press that brought the focus, now reaching the box.
            if (click_ == Click::Coming && watched == edit_
                && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                click_ = Click::Down;
                break;
            }
            release();
            break;
        case QEvent::MouseButtonRelease:
            if (click_ == Click::Down && watched == edit_)
                clickEnded();
            else if (click_ == Click::Coming)   // the focus came with a press elsewhere
                click_ = Click::None;
            break;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonDblClick:
            release();
            break;
        case QEvent::FocusOut:
            if (watched == control_)
                release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    // Again only while the box keeps the focus, and not while the click that brought the focus
    // is down: the box's own handling of the press and of a drag decides the selection then.
    void select(bool first = false)
    {
        if (selecting_ || click_ == Click::Down || !edit_ || !control_
            || (!first && control_->window()->focusWidget() != control_))
            return;
        const int length = static_cast<int>(vb::Trim(edit_->text()).size());
        if (length > 0 && edit_->selectionStart() == 0 && edit_->selectedText().size() == length)
            return;
        selecting_ = true;
        edit_->setSelection(0, length);
        selecting_ = false;
    }

    // The button that brought the focus is up: a drag has chosen part of the text, which is
    // the operator's act; otherwise the text is selected again and stays so.
    void clickEnded()
    {
        click_ = Click::None;
        if (edit_ && edit_->hasSelectedText())
            release();
        else
            select();
    }

    void release()
    {
        disconnect(changed_);
        disconnect(deselected_);
        control_ = nullptr;
        edit_ = nullptr;
        click_ = Click::None;
    }

    QPointer<QWidget> control_;
    QPointer<QLineEdit> edit_;
    QMetaObject::Connection changed_;
    QMetaObject::Connection deselected_;
    bool selecting_ = false;
    // The press that brought the focus: yet to reach the box, or down in it.
    enum class Click { None, Coming, Down };
    Click click_ = Click::None;
};

} // namespace

VbForm::VbForm(QWidget* window) : QObject(window), window_(window)
{
    TypingHold::instance();
    window_->setProperty(kFormProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    qApp->installEventFilter(this);
}

VbForm::~VbForm()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// ---- control arrays --------------------------------------------------------------------------

void VbForm::addArray(const QString& name, int firstCode, int lastCode, int indexBase)
{
    Array& a = arrays_[name];
    a.firstCode = firstCode;
    a.lastCode = lastCode;
    a.indexBase = indexBase;
}

void VbForm::setMember(const QString& name, int index, QWidget* control)
{
    auto it = arrays_.find(name);
    if (it == arrays_.end() || index < 0)
        return;
    auto& members = it->second.members;
    if (members.size() <= static_cast<std::size_t>(index))
        members.resize(static_cast<std::size_t>(index) + 1);
    members[static_cast<std::size_t>(index)] = control;
    if (control) {
        Info& i = info_[control];
        i.array = name;
        i.index = index;
        track(control);
    }
}

const VbForm::Array* VbForm::arrayFor(int code) const
{
    for (const auto& [name, a] : arrays_) {
        if (code >= a.firstCode && code <= a.lastCode)
            return &a;
    }
    return nullptr;
}

QWidget* VbForm::control(int code) const
{
    const Array* a = code < 0 ? nullptr : arrayFor(code);
    if (!a)
        return nullptr;
    const int index = code - a->indexBase;
    if (index < 0 || static_cast<std::size_t>(index) >= a->members.size())
        return nullptr;
    return a->members[static_cast<std::size_t>(index)];
}

int VbForm::codeOf(const QWidget* c) const
{
    auto it = info_.find(c);
    if (it == info_.end() || it->second.array.isEmpty())
        return -1;
    const Array& a = arrays_.at(it->second.array);
    return a.indexBase + it->second.index;
}

QString VbForm::arrayOf(const QWidget* c) const
{
    auto it = info_.find(c);
    return it == info_.end() ? QString() : it->second.array;
}

int VbForm::indexOf(const QWidget* c) const
{
    auto it = info_.find(c);
    return it == info_.end() ? -1 : it->second.index;
}

// ---- the input chain -------------------------------------------------------------------------

void VbForm::setLinks(QWidget* c, int next, int previous)
{
    if (!c)
        return;
    Info& i = info_[c];
    i.next = next;
    i.previous = previous;
    track(c);
}

void VbForm::setChain(std::initializer_list<Link> links)
{
    for (const Link& l : links) {
        if (QWidget* c = control(l.code))
            setLinks(c, l.next, l.previous);
    }
}

int VbForm::nextCode(const QWidget* c) const
{
    auto it = info_.find(c);
    return it == info_.end() ? -1 : it->second.next;
}

int VbForm::previousCode(const QWidget* c) const
{
    auto it = info_.find(c);
    return it == info_.end() ? -1 : it->second.previous;
}

void VbForm::giveFocus(QWidget* c)
{
    c->setFocus(Qt::OtherFocusReason);
    if (qobject_cast<QLineEdit*>(c))
        SelectForTyping(c);
}

QWidget* VbForm::SetFocusByCode(int code)
{
    if (code < 0)
        return nullptr;
    if (!arrayFor(code)) {
        MsgBox(QStringLiteral("不存在该控件种类!"), vbOKOnly);
        return nullptr;
    }
    QWidget* c = control(code);
    if (!c)
        return nullptr;
    if (!c->isEnabled() || !c->isVisibleTo(window_))
        return c;
    giveFocus(c);
    return nullptr;
}

void VbForm::Walk(int code, Direction direction)
{
    for (int step = 0; step < kMaxSteps && code != -1; ++step) {
        QWidget* passed = SetFocusByCode(code);
        if (!passed)
            return;
        code = direction == Direction::Next ? nextCode(passed) : previousCode(passed);
    }
}

void VbForm::MoveFocus(QWidget* c, Direction direction)
{
    if (!c || !Validate(c, Leave::Move))
        return;
    Walk(direction == Direction::Next ? nextCode(c) : previousCode(c), direction);
}

QWidget* VbForm::activeControl() const
{
    for (QWidget* w = window_->focusWidget(); w; w = w->parentWidget()) {
        if (info_.count(w))
            return w;
        if (w == window_)
            break;
    }
    return nullptr;
}

// ---- validation ------------------------------------------------------------------------------

bool VbForm::Validate(QWidget* c, Leave how)
{
    if (!c || !validator_ || validating_ || !DataChanged(c))
        return true;
    validating_ = true;
    const bool ok = validator_(c, how);
    validating_ = false;
    return ok;
}

void VbForm::ResetDataChanged()
{
    for (const auto& [c, info] : info_)
        SetDataChanged(const_cast<QWidget*>(c), false);
}

void VbForm::ResetDataChanged(std::initializer_list<QString> arrays)
{
    for (const QString& name : arrays) {
        auto it = arrays_.find(name);
        if (it == arrays_.end())
            continue;
        for (const auto& m : it->second.members)
            SetDataChanged(m, false);
    }
}

// Every change of a control's value sets its DataChanged, as VB's Change events do (also a
// change made by the program).
void VbForm::track(QWidget* c)
{
    if (c->property("_vbtracked").toBool())
        return;
    c->setProperty("_vbtracked", true);
    auto mark = [c] { SetDataChanged(c, true); };
    if (auto* e = qobject_cast<QLineEdit*>(c))
        connect(e, &QLineEdit::textChanged, c, mark);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        connect(t, &QTextEdit::textChanged, c, mark);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        connect(p, &QPlainTextEdit::textChanged, c, mark);
    else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        connect(cb, &QComboBox::currentIndexChanged, c, mark);
        connect(cb, &QComboBox::editTextChanged, c, mark);
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(c))
        connect(d, &QDateTimeEdit::dateTimeChanged, c, mark);
    else if (auto* s = qobject_cast<QSpinBox*>(c))
        connect(s, &QSpinBox::textChanged, c, mark);
    else if (auto* ds = qobject_cast<QDoubleSpinBox*>(c))
        connect(ds, &QDoubleSpinBox::textChanged, c, mark);
    else if (auto* l = qobject_cast<QListWidget*>(c))
        connect(l, &QListWidget::currentRowChanged, c, mark);
    else if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->isCheckable())
        connect(b, &QAbstractButton::toggled, c, mark);
    connect(c, &QObject::destroyed, this, [this, c] { info_.erase(c); });
}

// ---- keys and clicks -------------------------------------------------------------------------

bool VbForm::isKeypadPlus(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
}

bool VbForm::isPlainEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
           && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool VbForm::isChainKey(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int k = e->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down || k == Qt::Key_Up;
}

namespace {

int FieldIndex(const QWidget* control, const std::vector<QLineEdit*>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] && control == fields[i])
            return static_cast<int>(i);
    return -1;
}

} // namespace

VbForm::Key VbForm::EnterInFields(const QKeyEvent* e, const QWidget* focus, const std::vector<QLineEdit*>& fields,
                                  const FieldEnter& enter)
{
    if (!isPlainEnter(e))
        return Key::Default;
    const int index = FieldIndex(focus, fields);
    if (index >= 0) {
        enter(index);
        return Key::Used;
    }
    if (auto* button = qobject_cast<QPushButton*>(const_cast<QWidget*>(focus))) {
        button->click();
        return Key::Used;
    }
    return Key::Default;
}

bool VbForm::LeaveInFields(QWidget* control, Leave how, const std::vector<QLineEdit*>& fields,
                           const FieldEnter& enter)
{
    const int index = FieldIndex(control, fields);
    if (index >= 0) {
        enter(index);
        return how == Leave::Click;
    }
    SetDataChanged(control, false);
    return true;
}

// The event belongs to this form when the nearest form above the receiver, within its
// window, is this one (a dialog opened over the window, a list's popup or a child form
// have their own).
bool VbForm::ownsReceiver(QObject* receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    for (auto* w = static_cast<QWidget*>(receiver); w; w = w->parentWidget()) {
        const QVariant p = w->property(kFormProperty);
        if (p.isValid())
            return p.value<QObject*>() == this;
        if (w->isWindow())
            return false;
    }
    return false;
}

bool VbForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Qt moves the focus before a widget's filters see its mouse press, so the click is
        // caught where it first arrives: at the window, before any widget has it.
        QWidget* top = window_->window();
        if (watched != top->windowHandle())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* hit = top->childAt(mouse->position().toPoint());
        if (!hit || !ownsReceiver(hit))
            return false;
        return handleMousePress(hit, mouse->globalPosition().toPoint());
    }
    default:
        return false;
    }
    // A key travels from the focused widget up to its parents; the form looks at it once,
    // when it reaches the focused widget (or the window, when nothing in it has the focus).
    if (!ownsReceiver(watched))
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* first = window_->focusWidget() ? window_->focusWidget() : window_;
    if (receiver != first)
        return false;
    return handleKey(receiver, static_cast<QKeyEvent*>(event));
}

bool VbForm::handleKey(QWidget* receiver, QKeyEvent* e)
{
    if (keyPreview_) {
        switch (keyPreview_(e)) {
        case Key::Used: return true;
        case Key::ToControl: return false;
        case Key::Default: break;
        }
    }

    const int key = e->key();
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & Qt::ControlModifier)) {
        QWidget* active = activeControl();
        return active && !Validate(active, Leave::Tab);
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // An open cell editor of a grid takes Esc to restore its cell.
        if (QWidget* active = activeControl(); active && KeptKeys(active) == OwnKeys::ArrowsAndEnter
                                              && receiver != active && active->isAncestorOf(receiver))
            return false;
        if (cancel_ && cancel_->isEnabled() && cancel_->isVisibleTo(window_)) {
            cancel_->click();
            return true;
        }
        // A dialog would reject itself past the window's close handling; VB does nothing.
        return qobject_cast<QDialog*>(window_) != nullptr;
    }
    if (!navigation_ || !isChainKey(e))
        return false;

    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && KeptKeys(activeControl()) == OwnKeys::ArrowsAndEnter)
        return false;
    if (enter) {
        // A command button is pressed; a check box or option button moves on like a box.
        if (auto* button = qobject_cast<QPushButton*>(receiver)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (default_ && default_->isEnabled() && default_->isVisibleTo(window_)) {
            default_->click();
            return true;
        }
    }
    QWidget* active = activeControl();
    if (!active)
        return false;   // a widget outside the chain keeps its own keys
    switch (KeptKeys(active)) {
    case OwnKeys::ArrowsAndEnter:
        return false;
    case OwnKeys::Arrows:
        if (!enter)
            return false;
        break;
    case OwnKeys::None:
        break;
    }
    if (mover_)
        mover_(active, e);
    else
        MoveFocus(active, key == Qt::Key_Up ? Direction::Previous : Direction::Next);
    return true;
}

bool VbForm::handleMousePress(QWidget* receiver, QPoint global)
{
    // The widget that the click would give the focus to, as Qt chooses it.
    QWidget* target = nullptr;
    for (QWidget* w = receiver; w; w = w->parentWidget()) {
        QWidget* proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (w->isEnabled() && w->rect().contains(w->mapFromGlobal(global))
            && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
            && (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            target = proxy;
            break;
        }
        if (w->isWindow())
            break;
    }
    if (!target)
        return false;
    QWidget* active = activeControl();
    if (!active || active == target || active->isAncestorOf(target))
        return false;
    return !Validate(active, Leave::Click);
}

// ---- typing over a box's text ----------------------------------------------------------------

bool VbForm::SelectForTyping(QWidget* c)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(c);
    if (auto* combo = qobject_cast<QComboBox*>(c))
        edit = combo->lineEdit();
    if (!edit)
        return false;
    TypingHold::instance()->hold(c, edit);
    return true;
}

// ---- per-control properties ------------------------------------------------------------------

bool VbForm::DataChanged(const QWidget* c)
{
    return c && c->property(kDataChanged).toBool();
}

void VbForm::SetDataChanged(QWidget* c, bool changed)
{
    if (c)
        c->setProperty(kDataChanged, changed);
}

bool VbForm::Locked(const QWidget* c)
{
    return c && c->property(kLocked).toBool();
}

void VbForm::SetLocked(QWidget* c, bool locked)
{
    if (!c)
        return;
    c->setProperty(kLocked, locked);
    if (auto* e = qobject_cast<QLineEdit*>(c))
        e->setReadOnly(locked);
    else if (auto* t = qobject_cast<QTextEdit*>(c))
        t->setReadOnly(locked);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
        p->setReadOnly(locked);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(c))
        s->setReadOnly(locked);
    else if (auto* cb = qobject_cast<QComboBox*>(c)) {
        if (cb->lineEdit())
            cb->lineEdit()->setReadOnly(locked);
        cb->installEventFilter(LockFilter::instance());
    } else if (qobject_cast<QListWidget*>(c)) {
        c->installEventFilter(LockFilter::instance());
        if (auto* l = static_cast<QListWidget*>(c); l->viewport())
            l->viewport()->installEventFilter(LockFilter::instance());
    }
}

QString VbForm::Tag(const QWidget* c)
{
    return c ? c->property(kTag).toString() : QString();
}

void VbForm::SetTag(QWidget* c, const QString& tag)
{
    if (c)
        c->setProperty(kTag, tag);
}

bool VbForm::TabStop(const QWidget* c)
{
    return c && (c->focusPolicy() & Qt::TabFocus);
}

void VbForm::SetTabStop(QWidget* c, bool on)
{
    if (!c)
        return;
    const bool click = c->focusPolicy() & Qt::ClickFocus;
    if (on)
        c->setFocusPolicy(click ? Qt::StrongFocus : Qt::TabFocus);
    else
        c->setFocusPolicy(click ? Qt::ClickFocus : Qt::NoFocus);
}

VbForm::OwnKeys VbForm::KeptKeys(const QWidget* c)
{
    if (!c)
        return OwnKeys::None;
    const QVariant v = c->property(kOwnKeys);
    if (v.isValid())
        return static_cast<OwnKeys>(v.toInt());
    return qobject_cast<const QAbstractItemView*>(c) ? OwnKeys::Arrows : OwnKeys::None;
}

void VbForm::SetKeptKeys(QWidget* c, OwnKeys keys)
{
    if (c)
        c->setProperty(kOwnKeys, static_cast<int>(keys));
}
