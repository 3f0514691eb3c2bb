#pragma once
// The window registry: how an earlier area opens a window that a later area builds (the
// main window's dispatcher, the report drill-down, the options dialog opening the points
// settings). A window kind is known by its class name ("dlgOptions", "FrmSales", ...).
//
// Each area registers its windows once, from its registerXxxWindows() function, which
// main() calls (tests call it too); static initialisers are not used, because static
// libraries drop them:
//
//   void registerUsersWindows()
//   {
//       RegisterWindow(QStringLiteral("dlgOptions"), WindowClass{
//           .create = CreateWindow<dlgOptions>,
//           .record = GadgetRecord(OptionsParam),
//       });
//   }
//
// The opener then goes through OpenWindow, which follows the parameter-record protocol:
// write the named elements of the window's record, create a new instance, load it, test the
// status element for "ERROR" (a hit unloads the window unseen: close(), so that its
// closeEvent runs, then delete), otherwise show it modally, without waiting or as a child
// window of the main window's QMdiArea.
//
// Element names are the names of the record's fields as its window's area declares them.
// A write to an element the record does not have opens nothing (OpenOutcome::BadElement),
// so that a misspelt name shows up in the tests instead of passing silently.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

// Access to one parameter record by element name. A record is a Q_GADGET struct whose
// QString fields are its elements, each declared as a property:
//
//   struct OptionsParamRecord {
//       Q_GADGET
//       Q_PROPERTY(QString Mode MEMBER Mode)
//       Q_PROPERTY(QString Status MEMBER Status)
//   public:
//       QString Mode;
//       QString Status;
//   };
//
// so that the registry finds its elements through the meta-object, without a table of names.
struct ParamRecord {
    // The element's value; nullopt for a name the record does not have.
    std::function<std::optional<QString>(const QString& element)> read;
    // False for a name the record does not have.
    std::function<bool(const QString& element, const QString& value)> write;
    explicit operator bool() const { return static_cast<bool>(read); }
    bool has(const QString& element) const { return read && read(element).has_value(); }
};

template <class R>
ParamRecord GadgetRecord(R& record)
{
    auto property = [](const QString& element) {
        const QMetaObject& meta = R::staticMetaObject;
        const int index = meta.indexOfProperty(element.toUtf8().constData());
        return index < 0 ? QMetaProperty() : meta.property(index);
    };
    ParamRecord r;
    r.read = [&record, property](const QString& element) -> std::optional<QString> {
        const QMetaProperty p = property(element);
        if (!p.isValid())
            return std::nullopt;
        return p.readOnGadget(&record).toString();
    };
    r.write = [&record, property](const QString& element, const QString& value) {
        const QMetaProperty p = property(element);
        return p.isValid() && p.writeOnGadget(&record, value);
    };
    return r;
}

// The usual factory: a new T over `owner`.
template <class T>
QWidget* CreateWindow(QWidget* owner)
{
    return new T(owner);
}

// One registered window kind.
struct WindowClass {
    // Constructs a new instance; does not load it. `owner` is the main window for dialogs
    // and free windows, nullptr for a child window (the registry puts it into the QMdiArea).
    std::function<QWidget*(QWidget* owner)> create;
    // The window's load work (VB's Form_Load): reads the record, checks rights, opens data;
    // may write "ERROR" into the status element. Empty: the window's own load() when it is
    // built on WindowSteps (vbwindow.h), else nothing.
    std::function<void(QWidget& window)> load;
    // The window's parameter record. Empty: the window has none.
    ParamRecord record;
};

// Registers (or replaces) the window kind `className`.
void RegisterWindow(const QString& className, WindowClass windowClass);
// Removes a registration; true when there was one. For tests.
bool UnregisterWindow(const QString& className);
// The registration of `className`, or nullptr.
const WindowClass* FindWindowClass(const QString& className);
bool IsWindowRegistered(const QString& className);
// Every registered class name, sorted.
QStringList RegisteredWindowClasses();

// An element of the registered window's record: nullopt when the class or the element is
// unknown. Openers that read a result back after the window has closed use ReadParam.
std::optional<QString> ReadParam(const QString& className, const QString& element);
// Writes an element; false when the class or the element is unknown.
bool WriteParam(const QString& className, const QString& element, const QString& value);

// How an opened window is shown.
enum class ShowAs {
    Modal,       // modal; OpenWindow returns when it has been closed
    ModalOwned,  // the same, the main window named as its owner
    NotWaited,   // a free window over the main window; OpenWindow returns at once
    Child,       // a child window in the main window's QMdiArea; OpenWindow returns at once
};

// How the status element is tested after loading.
enum class StatusTest {
    None,            // no test
    IsError,         // the element equals "ERROR"
    ContainsError,   // the element contains "ERROR" (records that collect several words)
    ErrorOrCancel,   // the element equals "ERROR" or "CANCEL"
};

struct OpenRequest {
    QString className;
    // Elements written before the window is created, in this order.
    std::vector<std::pair<QString, QString>> writes;
    QString statusElement;                    // the element the test reads
    StatusTest test = StatusTest::IsError;
    ShowAs show = ShowAs::Modal;
};

enum class OpenOutcome {
    NotRegistered,  // no window of that class exists (yet): nothing happened
    BadElement,     // a write or the status element names no element of the record: nothing happened
    Refused,        // the window wrote its refusal while loading and was unloaded unseen
    Shown,          // shown (and, when modal, closed again)
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::NotRegistered;
    // NotWaited and Child: the open window (it deletes itself when closed). Otherwise null.
    QPointer<QWidget> window;
};

// Opens a window of a registered class as described above. `mainWindow` is the owner of
// dialogs and free windows, and for Child the QMainWindow whose central widget is the
// QMdiArea (see ChildArea).
OpenResult OpenWindow(const OpenRequest& request, QWidget* mainWindow);
// The same; `place` runs on the loaded window before it is shown (its place and size).
OpenResult OpenWindow(const OpenRequest& request, QWidget* mainWindow, const std::function<void(QWidget&)>& place);

// The QMdiArea of a main window: its central widget when that is one, else the first
// QMdiArea among its children; nullptr when it has none.
QMdiArea* ChildArea(QWidget* mainWindow);

// Puts `window` into the main window's QMdiArea as a child window, deleted when closed, and
// shows it. Returns its sub-window frame, or nullptr (and `window` untouched) when the main
// window has no QMdiArea.
QMdiSubWindow* ShowAsChild(QWidget* window, QWidget* mainWindow);

// The usual opener of a modal dialog owned by `owner`: OpenWindow with the writes, the status
// element tested for "ERROR", shown with ModalOwned.
OpenResult OpenModalWindow(const QString& className, std::vector<std::pair<QString, QString>> writes,
                           const QString& statusElement, QWidget* owner);
