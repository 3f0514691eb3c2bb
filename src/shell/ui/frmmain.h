#pragma once
// frmMain: the multiple-document main window. Its menus, toolbar and status bar; opening and
// closing the account set in the shell (OpenAis, CloseAis); the one dispatcher subGNs that
// every menu item, toolbar button, navigation picture and start-up reminder goes through.
//
// The start-up sequence creates it with NewMainForm() (which sets G().MainForm) and calls
// load(), which shows the window, opens the account set and runs the start-up reminders.
// Other windows reach it through TheMainForm().
#include <QMainWindow>

#include "platform/ui/vbwindow.h"
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
struct FuncTableEntry;

// The number of group submenus of the function menu (mnuLook(0) … mnuLook(14)).
inline constexpr int FunctionGroupMenus = 15;

// The file name of the operating manual in the program folder.
inline const QString ManualFileName = QStringLiteral("操作手册.doc");

class frmMain : public VbWindow<QMainWindow> {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Closes the open account set and opens the given one in the shell. True when it is open.
    bool OpenAis(const QString& sDoPrjName0, const QString& sDoPrjFileName0);
    // Closes every child window, the shared connection and the account set's menus and
    // buttons. False when a child window refused to close or the connection would not close.
    bool CloseAis();

    // The dispatcher: opens the function named `psOpt` (cut before its first "("; `psOpt`
    // holds the cut name on return). `psPara` is the report number for "报表中心".
    void subGNs(QString& psOpt, const QString& psPara = QString());
    void subGNs(const QString& psOpt, const QString& psPara = QString());

    // Adds (op "ADD") or removes (op "DEL") item k of group submenu n; item 0 is never created
    // or removed. Other groups and ops do nothing.
    void SetFunctionMenuItem(int n, const QString& caption, int k, const QString& tag, const QString& op);
    void SetMenuItem(int n, const QString& caption, int k, const QString& tag, const QString& op)
    {
        SetFunctionMenuItem(n, caption, k, tag, op);
    }
    // A report item (its tag begins with "RP") opens its report: true. Otherwise false.
    bool OpenReportMenuItem(int group, int item);
    // Rebuilds the items of the "报表中心" submenu from ReportList.
    void DefRefresh();

    // The menu that right-clicking the toolbar or the menu bar brings up: 工具条 and 状态条
    // with their marks, the same items as in the window menu.
    QMenu* createPopupMenu() override;

    // The text of the step in progress, shown with the error when a step fails.
    QString StepText;

    // ---- controls, named as the window names them ----------------------------------------
    QMdiArea* mdiArea = nullptr;
    std::array<QMenu*, 5> mnuPad{};          // 文件, 功能, 工具, 窗口, 帮助
    QAction* mnuNavigation = nullptr;        // the top-level menu 业务导航
    std::vector<QAction*> mnuFile;           // 0 … 7
    std::vector<QAction*> mnuTools;          // in menu order, separators included
    std::vector<QAction*> mnuWindow;         // 0 … 6
    std::vector<QAction*> mnuHelp;           // 0 … 3
    std::array<QMenu*, FunctionGroupMenus> mnuLook{};
    QToolBar* tbToolBar = nullptr;
    std::vector<QAction*> tbButtons;         // in order, separators included; key in data()
    std::array<QLabel*, 4> sbPanels{};       // panels 1 to 4

    // Item k of group submenu n, or nullptr.
    QAction* functionItem(int n, int k) const;
    // The item indexes of group submenu n, ascending.
    std::vector<int> functionItemIndexes(int n) const;
    // The toolbar button with this key, or nullptr.
    QAction* toolButton(const QString& key) const;
    // The number of group submenus the load showed.
    int shownGroupCount() const { return shownGroups_; }

protected:
    // load(): caption, position, status bar, function menu, toolbar, background picture;
    // shows the window, opens the account set AisKindText/AisDbName and, when it is started,
    // runs the start-up reminders. Errors are reported in a box; the window stays.
    void FormLoad() override;
    // Closing asks "是否确认退出本系统？" and closes the child windows; false keeps it open.
    bool QueryUnload() override;
    // Stores the position (unless minimised) and ends the program.
    void FormUnload() override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void showError(const QString& description);
    void openWindowEntry(const FuncTableEntry& entry, const QString& psPara);
    void openNavigation();
    bool closeChildWindows();
    void fillWindowList();
    void openManual();
    bool accountSetStarted() const;

    int shownGroups_ = 0;
    std::array<std::map<int, QAction*>, FunctionGroupMenus> lookItems_;
    std::vector<QAction*> windowListItems_;
};

// Creates the main window and stores it in G().MainForm.
frmMain* NewMainForm();
// The main window, or nullptr while there is none.
frmMain* TheMainForm();

// How the operating manual is opened: the function gets the file's path and returns "" or the
// description of the failure. The default asks the desktop to open the file; tests replace it.
// Returns the opener it replaces; an empty function restores the default.
using DocumentOpener = std::function<QString(const QString& path)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// The program folder that holds the manual: DbSettings().ProgramFolder, or the folder of the
// running program when that is empty.
QString ManualFolder();
