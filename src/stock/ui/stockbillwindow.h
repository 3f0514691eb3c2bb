#pragma once
// StockBillWindow: the frame every stock bill window is built on, written once. A window hands
// it its StockBillSpec (what differs, as data) and its opening record; the kinds are rows of
// the bill-kind catalogue. The frame keeps the bill's state (StockBillState), lays out the
// controls, runs the opening and closing, the key map, the input chain with its header
// checks, and the line editor beneath the grid.
//
// Control codes (the chain's addresses): 0–99 txtField, 100–199 txtDetail, 200–299 the
// counterpart boxes (txtCust or txtDept), 400–499 txtGoods, 500–599 Combo, 600–699 DBCombo,
// 700–799 Cmd; −1 none; 800 and above no such kind of control.
//
// Opening: fill the record; construct; load(); shown modally unless Mode then reads "ERROR".
#include "bills/billparam.h"
#include "core/dbconn.h"
#include "platform/ui/billgrid.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "stock/stockbill.h"
#include "stock/stockbillspec.h"
#include "stock/stockchecks.h"

#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QToolBar;
struct BillKind;

// What each open stock bill window keeps of its own.
struct StockBillState {
    int Direction = 1;
    QString HeaderTable, LineTable, LineView;
    QString CounterpartTable;
    QString BillType;
    QString PrintSetup;                       // FPrnSetup of the bill type's words
    QString RowMode = QStringLiteral("浏览");  // "浏览", "增加", "修改" or "删除"
    int LineCount = 0;                        // the lines are grid rows 1..LineCount
    int VisibleRows = 6;
    QString StepMessage;
    int LastKeyCode = 0;                      // 107: the keypad "+"
};

class StockBillWindow : public VbWindow<QDialog> {
public:
    StockBillWindow(const stock::StockBillSpec& spec, BillParam& param, QWidget* parent = nullptr);
    ~StockBillWindow() override;

    const stock::StockBillSpec& Spec;
    BillParam& Param;
    StockBillState st;
    VbForm form{this};

    // Controls, by the indexes of their arrays.
    std::vector<QLineEdit*> txtField;    // 0..13
    std::vector<QLineEdit*> txtDetail;   // 0..3
    std::vector<QLineEdit*> txtParty;    // 0..1: txtCust or txtDept, by the spec
    std::vector<QLineEdit*> txtGoods;    // 0..2
    std::vector<QComboBox*> Combo;       // 0..3 (4: a transfer's out-warehouse)
    std::vector<QComboBox*> DBCombo;     // 0
    std::vector<QPushButton*> Cmd;       // 0..3 (3 only with a supplier)
    QLabel* LblBillName = nullptr;
    QLabel* lblCash = nullptr;           // lbl(13), the cash box's label
    QLabel* lblKeep = nullptr;           // "记帐：", shown with txtKeep
    QLineEdit* txtKeep = nullptr;        // the on-account amount of a bill with a cash box
    QLabel* lblStorage = nullptr;
    QLabel* lblEmployee = nullptr;
    QLabel* lblPrice = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QFrame* Hidden = nullptr;            // the container of the boxes never shown
    QToolBar* ToolBar = nullptr;
    std::map<QString, QAction*> Buttons;  // toolbar buttons by key
    BillGrid* FG = nullptr;
    BillLines Lines;

    // The bill-level mode, held in the record's Mode: "开单" or "浏览".
    QString BillMode() const { return Param.Mode; }

    // The input chain and the header checks.
    QWidget* SetFocusByCode(int code);
    // `how`: "ENTER", "DOWN" or "UP"; any other text only validates.
    void MoveFocus(QWidget* control, const QString& how);
    bool ValidateControl(QWidget* control);
    void LockHeader(bool locked);
    void LockDetail(bool locked);
    void ResetDataChanged();

    // The line grid and the line editor. Grid row r (1-based) is line r − 1 of Lines.
    void InitGrid();
    bool BeginAddRow();
    bool BeginEditRow();
    void EndRowEdit();
    void CancelRowEdit();
    bool DeleteDetailRow();
    bool CommitDetailRow();
    bool LoadRowToEditor(int row);
    int CurrentRow() const;        // the grid's current row, 1-based; 0 on none
    void SetCurrentRow(int row);
    int GridRows() const;          // rows of the grid, the heading row included

    // Keys, the toolbar and the buttons.
    VbForm::Key Form_KeyDown(QKeyEvent* event);
    void ToolBar_ButtonClick(const QString& key);
    void ToolBar_ButtonMenuClick(const QString& key);
    std::map<QString, QAction*> MenuEntries;  // the drop-down entries of 定位 and 打印, by key
    void UpdateToolbar();
    void Cmd_Click(int index);
    // The number spinner beside the number box: one step up or down, never below 0.
    void VScroll1_Change();
    // The period pop-up of the period button, and what the window does with its choice (a
    // negative choice: nothing chosen).
    void CmdPeriod_MouseUp();
    void PeriodChosen(qint32 period);
    void Combo_Click(int index);
    // The 往来帐 button: the balance list of the bill's word, opened on its counterparty.
    void ShowBalanceList();
    QString HelpText() const;

    // What the bill services bring: a new bill, its abandoning, a saved bill.
    virtual bool StartNewBill();
    // The next serial and number of the word from its counters into boxes 0 and 3 (both
    // emptied when there are none).
    void ProposeBillNumber(const QString& billType, const QString& word);
    // Checks and saves the bill shown; the result has been shown in its box. True when saved.
    bool SaveBill();
    // Prints the saved bill of the serial box by the window's print settings.
    void PrintBill();
    virtual bool ConfirmAbandon();
    // Shows a saved bill: "TOP", "NEXT", "PREV", "END" within the period ("*": all) and the
    // word (empty: all words), another word the bill of `serial`, an empty one the bill of word
    // and number. The window is browsing afterwards; true when a bill is shown. The record's
    // word follows the bill shown.
    virtual bool OpenBill(const QString& operation, const QString& period, const QString& word,
                          const QString& number, qint32 serial);
    virtual void ClearBill();
    // The look-ups of the header and the line editor: true when the text names a row.
    virtual bool LookupParty(const QString& column, const QString& value);
    virtual bool LookupEmployee(const QString& column, const QString& value);
    virtual bool LookupGoods(const QString& code);
    // The on-account amount (the part of the total not paid in cash) into txtKeep, shown only
    // while it is not 0; windows without a cash box have none.
    void ShowOnAccount();

    // The bill shown, as a value: the header boxes and the lines of the grid.
    stock::StockBill CurrentBill() const;

protected:
    void FormLoad() override;
    void openingSteps();
    void FormActivate() override;
    bool QueryUnload() override;
    void FormUnload() override;

    // The opening's failure report: the step message, CR LF, `description`; Mode := "ERROR".
    void refuse(const QString& description = QString());
    void applyKind(const BillKind& kind);
    bool loadLists();
    // The counterpart name list from the kind's source, the text shown kept; "" or the error.
    QString loadPartyNames();
    void buildControls();
    void wireChain();
    stock::LineEntry editorLine() const;
    void showEditorLine(const QStringList& cells);
    void emptyEditor();
    void placeTotalBox();
    void newBillFocus();
    // A window of several words: the word, its direction, bill label and warehouse caption;
    // false for a word the window does not know (its label shows, nothing else changes).
    bool applyWord(const QString& word);
    void fillPeriodList();
    void selectPeriod(const QString& period);   // the period list shows `period` ("*": 全部)
    // The first and last day of the current accounting period (invalid when not set).
    std::pair<QDate, QDate> currentPeriodDates() const;
    void recomputeTotal();
    stock::LinePlaces places() const;
    qint32 serialShown() const;   // the serial box as a whole number (0 when empty)
    // The title of a box that names none of its own: the application's title in the windows
    // that show it, otherwise empty (the program's fixed title).
    QString untitled() const;
    void selectWord(const QString& word);   // the word list shows `word` (no kind switch)
    // The list that chooses the bill's warehouse (FStorageNo): Combo(3), a transfer's Combo(4).
    QComboBox* storageList() const;

    AisLease lease_;
    bool saving_ = false;
    QString kindWord_, kindRight_, kindRefusal_;   // the kind the window shows
    std::unique_ptr<QMenu> periodMenu_;
    bool loadingRow_ = false;
};
