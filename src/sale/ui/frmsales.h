#pragma once
// FrmSales: the front-desk sale window. A cashier rings up a sale, a sale return or a
// points-exchange bill line by line; saved sales are browsed in it.
//
// Opening: SalesParam filled (Mode, BillName, Period, …); construct; load(); shown modally
// unless Mode then reads "ERROR". Registered as "FrmSales".
//
// The window holds the sale as a value (Sale, a SaleBill) that the engine in src/sale prices
// (RecalcBill), checks (CheckSale) and saves (WriteSale); what else it computes lives there too
// (salekinds, billnumber, salelookup, cardreading, settlement, paymentpanel, pricecontrols,
// customerdisplay). Its handlers gather the boxes, call the engine and show the results and
// messages.
#include "platform/ui/billgrid.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "cards/cardswipe.h"
#include "core/dbconn.h"
#include "expr/compstr.h"
#include "sale/paymentpanel.h"
#include "sale/salebill.h"
#include "sale/salekinds.h"
#include "sale/settlement.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QListWidget;
class QEvent;
class QKeyEvent;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;

// The window state that every routine of the window shares.
struct SaleWindowState {
    QString StepMessage;
    int NominalRowHeight = 250;
    int VisibleRows = 7;
    QString RowMode = QStringLiteral("浏览");
    int LineCount = 0;
    int BillDirection = 1;
    int MarkSign = 1;
    QString HeaderTable, DetailTable, DetailView, ClientTable;
    QString BillTypeName;
    QString SalesPrintSetup;
    QString CurrencyFormat;
    int AmountDecimals = 2;
    int ReceivableDecimals = 2;
    bool CardKeyboardEntry = true;
    QString FollowUpMode;
    GatherKindTable GatherKinds = MakeGatherKinds(QString());
    int GatherChkTop = 0, GatherChkLeft = 0, GatherBoxTop = 0, GatherGap = GatherGapTwips;
    int LedPort = 0;
    QString LedSettings;
    int LedBits = 0;
    int FirstWidth = 0, FirstHeight = 0;
    int LastKeyCode = 0;   // Windows key codes: 13 Enter, 107 keypad plus, 112 to 123 F1 to F12
    bool PriceEditable = true;
    QString RebateRuleInForce;
    QString RebateMode;
    QString ItemCode, ItemName;
    vb::Currency ItemQty, ItemAmount, ItemMark;
    // Set by each repricing: some line moves stock (its stock flag reads TRUE).
    bool HasStockLines = false;
    // Data rows the grid shows (the lines and the blank rows below them).
    int GridRows = 0;
};

class FrmSales : public VbWindow<QWidget> {
public:
    explicit FrmSales(QWidget* parent = nullptr);
    ~FrmSales() override;

    SaleWindowState st;
    VbForm form{this};

    // Controls, by the indexes of their arrays.
    std::vector<QLineEdit*> txtField;    // 0..33
    std::vector<QLineEdit*> txtCard;     // 0..19
    std::vector<QLineEdit*> txtClient;   // 0..4
    std::vector<QLineEdit*> txtDetail;   // 0..16
    std::vector<QLineEdit*> txtGoods;    // 0..4
    std::vector<QComboBox*> Combo;       // 0..5
    std::vector<QCheckBox*> ChkGatherOpt;   // 0..7
    std::vector<QCheckBox*> ChkYSOpt;       // 0
    std::vector<QPushButton*> Cmd;          // 0..4
    std::vector<QFrame*> Pic;               // 0..2
    QFrame* PicYS = nullptr;
    QFrame* PicSK = nullptr;
    QFrame* hidden = nullptr;               // the container of the boxes never shown
    QLabel* LblBillName = nullptr;
    QLabel* LabClientType = nullptr;
    QLabel* LabCurrMark = nullptr;
    QLabel* LabChange = nullptr;
    QLabel* LabCnt = nullptr;
    QLabel* lblStorage = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QCheckBox* ChkDate = nullptr;
    QToolBar* ToolBar = nullptr;
    std::map<QString, QAction*> Buttons;    // toolbar buttons by key
    std::map<QString, QAction*> MenuItems;  // items of the drop-downs 定位 and 打印 by key
    QTimer* Timer1 = nullptr;
    BillGrid* FG = nullptr;
    BillLines Lines;
    std::vector<QLabel*> LabHJ_Bar;         // 0..7, the totals bar under grid columns 0..7

    // Starting and clearing a bill.
    bool StartNewBill();
    bool MakeBillNumber(const QString& billType, const QString& word);
    void ClearBill();
    void LockHeader(bool locked);
    void LockDetail(bool locked);
    bool ConfirmAbandon();
    void InitGrid(const QString& mode);
    // The grid's columns: 0 to 7 shown, 8 to 22 hidden data of the line, 23 and 24 the line's
    // own cost method and cost deduction (from its item's look-up).
    static std::vector<BillColumn> SaleColumns();

    // Look-ups.
    bool LookupGoods(const QString& code, const QString& mark, const QString& cardNo);
    bool LoadPos(const QString& field, const QString& value);
    bool LookupEmployee(const QString& field, const QString& value);

    // Card and client.
    bool LoadCard(const QString& number);
    bool LoadClient(const QString& column, const QString& value);

    // Settlement (the boxes in and out of SettlementState).
    SettlementState Settlement() const;
    void ApplySettlement(const SettlementState& s);
    void CalcRoundOff();
    void CalcReceivable();
    void CalcCashGathering();
    void CalcGiveChange();
    vb::Currency GetUnpaidAmount();
    void ResetDataChanged();
    // The bill shown, as a value: edited from the boxes and grid, priced and saved by the engine,
    // and shown again.
    SaleBill Sale;
    void EditBillFromBoxes();
    SaleBill BillFromBoxes() const;
    // What the pricing changes, from the bill into the grid and the boxes.
    void ShowPricedBill(int decimals, const SettleSettings& settle);
    SettleSettings SettleSettingsOf() const;
    // Reprices the bill from its lines: the totals, then rounding-off, cash and change.
    void RecalcBill();

    // The line editor under the grid (salelines.cpp). Grid rows 1..LineCount are the lines.
    bool LoadRowToEditor(int row);
    bool BeginAddRow();
    bool BeginEditRow();
    void EndRowEdit();
    void CancelRowEdit();
    bool DeleteDetailRow();
    bool CommitDetailRow(const QString& action);

    // Saved sales (frmsales_open.cpp; the engine loads them, saleload.h): operation "", "TOP", "NEXT", "PREV" or "END".
    void ShowLoadedSale();
    bool OpenBill(const QString& operation, const QString& period, const QString& word, const QString& number,
                  qint32 serial);
    // After a saved sale was loaded with its own signs: the sale shown becomes a new return
    // (word 退销, a new number) that keeps its lines, client, card and payments.
    void StartReturnFromLoadedSale();

    // Field movement and validation (saleinput.cpp).
    void MoveFocus(QWidget* control, const QString& how);
    bool ValidateControl(QWidget* control);
    // What the window's boxes do with their own events (keys, focus, the client-name
    // completion); true when the event is used up.
    bool InputEvent(QObject* watched, QEvent* event);

    // Keys, toolbar and buttons (saletoolbar.cpp), by the key of the button or menu item.
    void ToolBar_ButtonClick(const QString& key);
    void ToolBar_ButtonMenuClick(const QString& key);
    void Cmd_Click(int index);
    void UpdateToolbar();
    // The window's key handler: sees every key before the focused control.
    VbForm::Key Form_KeyDown(QKeyEvent* event);

    // Saving the bill shown (salesave.cpp); true only after the commit.
    bool SaveBill();
    // A save is running: another SaveBill (F2, 保存, 打印) returns at once.
    bool SaveRunning = false;

    // Printing the saved bill shown in the style of its print settings (saleprint.cpp).
    void PrintBill();

    // Payment panel and price controls.
    void LayoutGatheringOptions(const QString& mode);
    void ChkGatherOpt_Click(int index);
    void ChkYSOpt_Click(int index);
    void SetupPriceTypeControls();
    void LayoutDiscountColumns(bool discounting, const QString& scope);

    // The evaluator of the discount and points formulas, and its answer to their variables
    // ("本次积分", "卡类型", "单品金额", ...): the engine's answer (SaleFormulaVariable) on the bill
    // the boxes hold, with the current item (ItemCode ... ItemMark) as the line.
    CompStr SysComp1;
    void SysComp1_GetGrid(QString& No, QString& Ret);

    // Customer display.
    void ClientLED_Show(const QString& caption, vb::Currency amount);

    // How a supervisor's approval is asked (the login window; tests may replace it).
    ApprovalAsk AskApproval;

    // The period pop-up of the period button: all periods or one period of the account set.
    void PeriodPopup();

protected:
    void FormLoad() override;
    void FormActivate() override;
    bool QueryUnload() override;
    void FormUnload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layOutBoxes();
    void buildToolbar();
    void wireCommands();
    void buildTotalsBar();
    void placePointsBox();   // the points box inside bar 7 of the totals bar, beside its label
    void setGridRows(int rows);
    void refuse(const QString& description = QString());
    bool loadLists();
    void applyKind(const SaleBillKind& kind);
    void tick();
    // Field movement and validation (saleinput.cpp): the control arrays, the designed chain
    // and the box events at construction; the key filters of the boxes at load.
    void buildInput();
    void installBoxKeys();
    bool boxKey(QWidget* control, QKeyEvent* event);
    bool cardBoxKey(QKeyEvent* event);
    bool clientNameKey(QKeyEvent* event);
    void clientNameChanged();
    void showClientList(int current);   // the clients under the name box; the box keeps the keys
    void hideClientList();
    QListWidget* clientList_ = nullptr;
    void comboClick(int index);
    bool stepClientName(int step);
    bool validateStoredValue();
    void showInputMessage(const QString& text);
    void setComboTextLocked(QComboBox* box, const QString& text);
    void clearCardPanel();
    int gatherRowOfCheck(int checkIndex) const;

    AisLease lease_;
    CardSwipeState cardSwipe_;
    QObject* boxEvents_ = nullptr;
    bool gatherGuard_ = false;
    bool layingOutTotals_ = false;   // InitGrid is laying out the totals bar
    bool roundOffGuard_ = false;
    std::unique_ptr<QMenu> periodMenu_;
    QString designedCaption_;
};

void registerSaleWindows();

// Whether the account set is a closed earlier year (the setting FClosingFlag), in which no
// new sale may start.
bool SaleAccountSetClosed();
