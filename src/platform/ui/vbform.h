#pragma once
// VbForm: the form behaviour that every dialog and bill window shares, attached to a window
// as a helper object:
//
//   class frmLogin : public QDialog {
//       VbForm form{this};
//       std::vector<QLineEdit*> txtField;
//       std::vector<QPushButton*> cmd;
//       ...
//       form.addArray("txtField", 0, txtField);       // codes 0..99
//       form.addArray("cmd", 200, cmd);                // codes 200..299
//       form.setChain({{0, 1, -1}, {1, 200, 0}, {200, 0, 1}, {201, 0, 0}});
//       form.setValidator([this](QWidget* c, VbForm::Leave) { return ValidateControl(c); });
//       form.setKeyPreview([this](QKeyEvent* e) { ... return VbForm::Key::Default; });
//       form.setCancelButton(cmd[1]);
//   };
//
// Control codes. Each control array covers a range of codes; the member's index is the code
// minus the array's index base (normally the first code of the range). −1 names no control;
// a code in no array's range is an unknown kind of control ("不存在该控件种类!"); a code
// past the end of its array, or another negative code, names no control and says nothing.
//
// The input chain. Every member has a next and a previous code (0 and 0 unless set, as a
// VB control whose design sets neither). Enter and Down move to the next code, Up to the
// previous, when neither Shift, Ctrl nor Alt is held and the control does not keep the key
// for its own movement (KeptKeys: lists and grids keep Up and Down): the control being left is validated
// first; then the codes are followed, passing over hidden and disabled controls along their
// own links, for at most 100 steps, until one control takes the focus. Locked controls and
// controls without TabStop take the focus. Enter on a focused command button presses it instead;
// with a default button, Enter outside the buttons presses that one.
//
// Validation. Before the focus leaves a control whose DataChanged is set — by the chain, by
// Tab or by a mouse click on another control — the window's validator runs; when it returns
// false the focus stays (the click or key is swallowed). The validator does the window's
// own clearing of the flags (typically ResetDataChanged(), then setting the failed
// control's flag again).
//
// Esc presses the cancel button, except in the open cell editor of a grid that keeps Enter,
// which restores its cell.
//
// Key preview. The window's key-preview function sees every key press in the window before
// the control with the focus does (function keys, Esc, the keypad "+", …) and says whether
// it used the key; only then come the chain keys, Tab and Esc (the cancel button).
// Keys bound with QShortcut/QAction bypass the preview: windows use the preview instead.
//
// Per-control properties that VB gives every control live on the widget itself, so that
// shared routines (the key filter, the focus colours) read them from any control:
// DataChanged, Locked, Tag and TabStop.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include <QAbstractButton>
class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

class VbForm : public QObject {
    Q_OBJECT
public:
    enum class Direction { Next, Previous };
    // How the focus is about to leave the control being validated.
    enum class Leave { Move, Tab, Click };

    explicit VbForm(QWidget* window);
    ~VbForm() override;
    QWidget* window() const { return window_; }

    // ---- control arrays ---------------------------------------------------------------------
    // Codes firstCode..lastCode address the array `name`; a member's index is code − indexBase.
    void addArray(const QString& name, int firstCode, int lastCode, int indexBase);
    void addArray(const QString& name, int firstCode) { addArray(name, firstCode, firstCode + 99, firstCode); }
    template <class W>
    void addArray(const QString& name, int firstCode, const std::vector<W*>& members)
    {
        addArray(name, firstCode);
        for (std::size_t i = 0; i < members.size(); ++i)
            setMember(name, static_cast<int>(i), members[i]);
    }
    // Puts `control` at `index` of the array (growing it; null leaves a gap). A member gets
    // the links 0 and 0 until they are set.
    void setMember(const QString& name, int index, QWidget* control);

    QWidget* control(int code) const;                  // null when the code names no control
    int codeOf(const QWidget* control) const;          // −1 outside the arrays
    QString arrayOf(const QWidget* control) const;     // "" outside the arrays
    int indexOf(const QWidget* control) const;         // −1 outside the arrays

    // ---- the input chain --------------------------------------------------------------------
    struct Link {
        int code;
        int next;
        int previous;
    };
    // Links of any control, also one outside the arrays (which can start a move but cannot be
    // named by a code).
    void setLinks(QWidget* control, int next, int previous);
    // Links by code; a code that names no control is skipped.
    void setChain(std::initializer_list<Link> links);
    int nextCode(const QWidget* control) const;
    int previousCode(const QWidget* control) const;

    // Gives the focus to the control with `code` (a text box with its text selected for
    // typing, SelectForTyping) and returns null. Returns the control itself, leaving
    // the focus alone, when it is hidden or disabled. Returns null for −1 and for a code
    // that names no control; shows "不存在该控件种类!" for an unknown kind.
    QWidget* SetFocusByCode(int code);
    // Validates `control`, then follows its links in the direction.
    void MoveFocus(QWidget* control, Direction direction);
    // Follows the links from `code` without validating (the focus goes to the first control
    // on the way that can take it).
    void Walk(int code, Direction direction);
    // The member or linked control that holds the focus (or contains the focused widget).
    QWidget* activeControl() const;

    // ---- validation -------------------------------------------------------------------------
    using Validator = std::function<bool(QWidget* control, Leave how)>;
    void setValidator(Validator validator) { validator_ = std::move(validator); }
    // True when the control may be left: its DataChanged is clear, there is no validator,
    // or the validator passes it.
    bool Validate(QWidget* control, Leave how = Leave::Move);
    // Clears DataChanged on every member and linked control, or on the members of the
    // named arrays only.
    void ResetDataChanged();
    void ResetDataChanged(std::initializer_list<QString> arrays);

    // ---- keys -------------------------------------------------------------------------------
    // What the window's key preview did with a key: nothing (the form's own handling
    // follows: chain keys, Tab, Esc), used it up (nobody else sees it), or leaves it to the
    // control alone (a multi-line box that takes Enter as a new line).
    enum class Key { Default, Used, ToControl };
    using KeyPreview = std::function<Key(QKeyEvent* event)>;
    void setKeyPreview(KeyPreview preview) { keyPreview_ = std::move(preview); }
    void setNavigationKeys(bool on) { navigation_ = on; }   // Enter/Down/Up move; on by default
    // A window whose moves depend on the key (Enter and Down apart) moves by itself: the
    // chain keys then call `move` with the active control instead of MoveFocus.
    using Mover = std::function<void(QWidget* control, const QKeyEvent* event)>;
    void setMover(Mover move) { mover_ = std::move(move); }
    void setCancelButton(QAbstractButton* button) { cancel_ = button; }     // pressed by Esc
    void setDefaultButton(QAbstractButton* button) { default_ = button; }   // pressed by Enter
    static bool isKeypadPlus(const QKeyEvent* event);
    // Enter (either key) with none of Shift, Ctrl and Alt.
    static bool isPlainEnter(const QKeyEvent* event);
    // Enter (either key), Down or Up with none of Shift, Ctrl and Alt.
    static bool isChainKey(const QKeyEvent* event);

    // ---- windows whose text boxes answer Enter with one routine ------------------------------
    // `enter` gets the index of the box in `fields` (null members are gaps).
    using FieldEnter = std::function<void(int index)>;
    // The key preview's share: plain Enter in one of the boxes calls `enter`, on a command
    // button presses that button; either uses the key. Other keys are left to the form.
    static Key EnterInFields(const QKeyEvent* event, const QWidget* focus, const std::vector<QLineEdit*>& fields,
                             const FieldEnter& enter);
    // The validator's share: a changed box that is being left does what Enter does there;
    // Tab or a chain key have then made their move (false), a click goes on to the control
    // clicked (true). Any other control has its DataChanged cleared and may be left.
    static bool LeaveInFields(QWidget* control, Leave how, const std::vector<QLineEdit*>& fields,
                              const FieldEnter& enter);

    // ---- typing over a box's text -------------------------------------------------------------
    // Selects the text of a text box (or of an editable list's box) from its start over its
    // length without the blanks around it, so that what the operator types next replaces it.
    // The selection holds until the operator acts (a key, a mouse button or input-method text,
    // anywhere) or the box loses the focus: a text the program writes into the box before
    // that — the recalculation that follows a move of the focus — is selected again the same
    // way. The click that gives the box the focus is no such act: the text is selected again
    // when its button comes up, unless it was dragged over part of the text (a further click
    // places the caret, a double click selects a word, as ever). Returns false, doing
    // nothing, for any other control.
    static bool SelectForTyping(QWidget* control);

    // ---- per-control properties -------------------------------------------------------------
    static bool DataChanged(const QWidget* control);
    static void SetDataChanged(QWidget* control, bool changed);
    // Read-only but focusable: text boxes, spin and date boxes become read-only, a list
    // refuses every change of its selection by key, wheel or mouse.
    static bool Locked(const QWidget* control);
    static void SetLocked(QWidget* control, bool locked);
    static QString Tag(const QWidget* control);
    static void SetTag(QWidget* control, const QString& tag);
    // Whether Tab stops at the control. A control without TabStop still takes the focus by
    // a click or by the chain.
    static bool TabStop(const QWidget* control);
    static void SetTabStop(QWidget* control, bool on);
    // Which chain keys a control keeps for its own movement. Lists, tables and trees keep
    // Up and Down (they move their current row); a bill grid keeps Enter as well (it moves
    // between its cells). A window whose list moves the chain with Up/Down sets None.
    enum class OwnKeys { None, Arrows, ArrowsAndEnter };
    static OwnKeys KeptKeys(const QWidget* control);
    static void SetKeptKeys(QWidget* control, OwnKeys keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Array {
        int firstCode = 0;
        int lastCode = 0;
        int indexBase = 0;
        std::vector<QPointer<QWidget>> members;
    };
    struct Info {
        QString array;      // "" when outside the arrays
        int index = -1;
        int next = 0;
        int previous = 0;
    };

    const Array* arrayFor(int code) const;
    void track(QWidget* control);
    bool ownsReceiver(QObject* receiver) const;
    bool handleKey(QWidget* receiver, QKeyEvent* event);
    bool handleMousePress(QWidget* receiver, QPoint global);
    void giveFocus(QWidget* control);

    QWidget* window_;
    std::map<QString, Array> arrays_;
    std::map<const QWidget*, Info> info_;
    Validator validator_;
    KeyPreview keyPreview_;
    Mover mover_;
    bool navigation_ = true;
    bool validating_ = false;
    QPointer<QAbstractButton> cancel_;
    QPointer<QAbstractButton> default_;
};
