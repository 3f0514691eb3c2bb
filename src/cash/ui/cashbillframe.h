#pragma once
// CashBillFrame: what every header-only cash-bill window shares, written once. A window hands
// it its CashBillSpec (what differs, as data) and its opening record; the kinds are rows of the
// bill-kind catalogue under the window's name. The frame keeps the window's state
// (CashBillState, which tests may fill) and gives the windows built on it:
//   the numbering rows (period with its menu button, serial, word, the bill name, the number
//   with its spinner, the date), the toolbar builder, the control codes and the input chain,
//   the opening steps they share (connection, kind and right, the words and print settings of
//   the bill type, the bound columns, the browse opening), closing, focus by code, the number
//   proposal, the counterpart look-up, the period choice, the browse state and the bill queries
//   of browsing, page setup, and the save guard with what follows a good save.
//
// Control codes (the chain's addresses): 0–99 txtField, 500–599 Combo, 600–699 DBCombo,
// 700–799 Cmd; −1 none; 800 and above no such kind of control.
#include "bills/billparam.h"
#include "cash/cashbill.h"
#include "cash/cashbillspec.h"
#include "cash/gathersave.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <QStyle>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;
struct BillKind;

namespace db {
class Recordset;
}

class CashBillFrame : public VbDialog {
public:
    CashBillFrame(const cash::CashBillSpec& spec, BillParam& param, QWidget* parent = nullptr);
    ~CashBillFrame() override;

    const cash::CashBillSpec& Spec;
    BillParam& Param;
    cash::CashBillState st;
    VbForm form{this};

    std::vector<QLineEdit*> txtField;
    std::vector<QComboBox*> Combo;       // 1 the hidden word list
    std::vector<QComboBox*> DBCombo;     // 0 the counterpart name list
    std::vector<QPushButton*> Cmd;       // 0 取消, 1 保存并新增, 2 "...", 3 确定
    QLabel* LblBillName = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QToolBar* ToolBar = nullptr;
    std::map<QString, QAction*> Buttons;   // toolbar buttons and menu items ("menu:" + key) by key

    QString BillMode() const { return Param.Mode; }

    // What browsing reports.
    enum class Opened { Shown, NotFound, Kept };

    // The window's own roles.
    virtual bool StartNewBill() = 0;
    virtual bool ConfirmAbandon() = 0;
    virtual void ClearBill() = 0;
    virtual void LockHeader(bool locked) = 0;
    virtual void ResetDataChanged() = 0;
    virtual bool ValidateControl(QWidget* control) = 0;
    virtual Opened OpenBill(const QString& direction, const QString& period, const QString& word,
                            const QString& number, qint32 serial) = 0;
    virtual bool SaveBill() = 0;
    virtual void PrintBill() = 0;
    virtual VbForm::Key Form_KeyDown(QKeyEvent* event) = 0;
    virtual void ToolBar_ButtonClick(const QString& key) = 0;
    // The drop-down menus: 打印, 页面, 首张单/末张单 within the paging word, 指定单号.
    void ToolBar_ButtonMenuClick(const QString& key);

    // The shared roles.
    void ProposeBillNumber(const QString& billType, const QString& word);
    QWidget* SetFocusByCode(int code);
    // `how`: "ENTER", "DOWN" or "UP".
    void MoveFocus(QWidget* control, const QString& how);
    // Finds the counterpart in st.CounterpartTable by code ("FNO") or name ("FName") and fills
    // the code box txtField(5) and the name list; an empty value empties both.
    bool LookupCust(const QString& column, const QString& value);
    // The lookup behind LookupCust and the department's: finds the row of `table` whose `column`
    // holds `value` and writes its FNo into `code` and its FName into `name`. An empty value
    // empties both; a value not found says `missing` and empties both; a database error shows
    // its description and leaves both as they are. Both end unchanged.
    bool LookupCodeAndName(const QString& table, QLineEdit* code, QComboBox* name, const QString& missing,
                           const QString& column, const QString& value);
    void PeriodChosen(qint32 chosen);
    // 取消, 保存并新增 and 确定; the other buttons are the window's pickers.
    void Cmd_Click(int index);

protected:
    void FormLoad() override;
    void FormActivate() override;
    bool QueryUnload() override;
    void FormUnload() override;

    // The window's load after the frame's; a non-empty text fails the load.
    virtual QString openingSteps() = 0;
    virtual void pickerClick(int index) = 0;
    // The code that takes the focus when a new bill is shown.
    virtual int firstCode() const = 0;
    // 指定单号: asks for the bill and opens it.
    virtual void locate() = 0;

    // Building.
    static QLineEdit* newBox(QWidget* parent, const QString& name, int x, int y, int w);
    QAction* addButton(const QString& caption, const QString& key, const QString& tip, QStyle::StandardPixmap icon);
    void addMenuItem(QMenu* menu, const QString& text, const QString& key);
    // The toolbar's browsing buttons: 上一张, 下一张, 定位 with its menu; then the window's own.
    void addBrowseButtons();
    void addSaveButton();
    // The 打印 button with its menu (单据打印, 页面设置).
    void addPrintButton();
    void addCloseButton();
    // The period, serial and word row, the bill name and the number and date row.
    void buildNumberRows();
    // The three buttons below the header.
    void buildButtons(int top, int left);
    // The boxes' arrays, the chain of the spec, the validation, the keys.
    void wireChain();

    // Opening: the connection, the record trimmed, the kind and its right; the kind's rows
    // into st. A non-empty text fails the load.
    QString openKind(const BillKind*& kind);
    // The words of the bill type into the hidden word list and its print settings.
    QString readWords();
    // The bound columns of the bill table.
    QString bindFields();
    // The browse opening: the period's first bill, then the bill asked for.
    QString openBrowsing();
    // The name list from the kind's source; the error's description when it cannot be read.
    QString loadNameList();

    // StartNewBill's shared steps: the closed year, the date, the caption, the mode, the period
    // button and the save button. False when no bill may be started.
    bool startNewFrame();
    void setSaveButton(bool browsing);
    // OpenBill's first steps: ConfirmAbandon, then the browse state. False when the bill on
    // entry is kept.
    bool enterBrowsing();
    // The bill that the move, or the word and number, finds, opened in `rs`.
    Opened findBill(const QString& direction, const QString& period, const QString& word, const QString& number,
                    qint32 serial, db::Recordset& rs);
    // The date column as the date box shows it.
    static QString dateText(db::Recordset& rs);
    // The page setup of the bill type's print settings.
    void pageSetup();
    // The input box of a locate, placed as the windows place it.
    QString askLocate(const QString& prompt, const QString& title);
    // The boxes every cash bill reads alike (serial, period, word, number, date, code, amount,
    // note, maker, the name list), trimmed, with the numbers and the direction.
    cash::CashBill headerBill() const;
    // Shows what a save gave back: the numbers it used into the serial and number boxes, then
    // the refusal (titled `refusalTitle`, the focus where the bill lacks) or the failure box.
    bool showSaved(const cash::CashSaveResult& r, const QString& refusalTitle);
    // The toolbar's 保存 (`trigger` 保存) and the menu's 打印 (打印): while a bill is entered
    // they save it first; while browsing 保存 starts a bill and 打印 prints the one shown.
    void saveOrBrowse(const QString& trigger);
    // Saves once, however often the keys and buttons that start a save come while it runs;
    // then prints and starts a new bill as `trigger` asks.
    bool saveAndThen(const QString& trigger);

    AisLease lease_;
    std::unique_ptr<QMenu> periodMenu_;
    bool saving_ = false;
};

namespace cashui {
inline const QString CrLf = QStringLiteral("\r\n");
inline const QString ModeNew = QStringLiteral("开单");
inline const QString ModeBrowse = QStringLiteral("浏览");
// The word of the settlement kinds: it stands for any payment method, that is any word but 应收.
inline const QString SettlementWord = QStringLiteral("(收款)");
QString Setting(const QString& name);
// The text of a number's value ("007" → "7", "abc" → "0").
QString ValueText(const QString& text);
qint32 WholeValue(const QString& text);
QString Today();
} // namespace cashui
