#pragma once
// FrmSalesFilm: the ticket window. One bill per ticket sale (售票单) or ticket return (退票单):
// one showing taken from the film tree, the number of tickets, the member card and the payment
// by stored value or by counts. The window keeps the bill as a TicketBill value; the engine
// (tickets/) prices, checks and saves it and reads the card, the count item and saved bills.
//
// Opening: fill SalesParam (Mode "开单", Period, BillName); construct; load(); ShowModal
// unless Mode reads "ERROR". Closing in 开单 leaves Mode "CANCEL".
//
// Keys: F1 help, F2/F3 the payment options, F4 the rate, F5 the rounding-off, F6/F7 save (new
// bill while browsing), keypad + the card box (the film tree from the card box), F11 调阅 (引入
// in the return window), F12 the drawer, Esc close; Enter, Down and Up follow the input chain.
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "tickets/ticketpricing.h"

#include <QDialog>
#include <QSize>
#include <array>
#include <map>
#include <memory>
#include <vector>

class CardSwipeBox;
class CompStr;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWidget;

class FrmSalesFilm : public QDialog {
    Q_OBJECT
public:
    explicit FrmSalesFilm(QWidget* parent = nullptr);
    ~FrmSalesFilm() override;

    void load();

    // Bill states.
    bool StartNewBill();
    void SetBrowseMode();
    // TOP, NEXT, PREV, END from `serial`, or "" by word and number; the found bill is shown.
    bool OpenBill(QString direction, const QString& period, QString word, const QString& number, qint32 serial);
    bool ConfirmAbandon();
    void ClearTicketBill();

    // Commands.
    void ToolBar_ButtonClick(const QString& key);
    void ToolBar_ButtonMenuClick(const QString& key);
    void UpdateToolbar();
    bool SaveTicketBill();
    // Prints the bill shown by the style (DR) of the print settings: "普通" a page, "58mm",
    // "75mm" and "120mm" a slip; any other style: "指定打印模式不存在！" and nothing printed.
    void PrintBill();
    void ShowDisplayAmount(const QString& caption);

    // Focus and checks.
    QWidget* SetTicketFocusByCode(int code);
    void MoveTicketFocus(QWidget* control, const QString& key);
    bool ValidateTicketControl(QWidget* control);
    bool LoadTicketEmployee(const QString& field, const QString& value);
    bool LoadTicketPos(const QString& field, const QString& value);
    void ResetTicketDataChanged();
    void LockTicketFields(bool locked);

    // Card, payment options and pricing.
    bool ReadTicketCard(const QString& mode, const QString& number);
    void SetCardPayOption(const QString& kind, const QString& action);
    void ChkGatherOpt_Click(int index);
    void ChkYSOpt_Click(int index);
    void EnableCardPayPanel();
    void RecalcTicketBill();
    void CalcTicketReceivable();
    QString TakeSelectedShowing();
    void SetupTicketDiscountControls();
    void ProposeNumber(const QString& word);

    // The bill as the boxes hold it (amounts unsigned).
    TicketBill GatherBill() const;
    const TicketBill& Bill() const { return bill_; }
    int AmountSign() const { return amountSign_; }
    QString HelpText() const;

    QToolBar* ToolBar = nullptr;
    std::map<QString, QAction*> buttons;   // by key (调阅 becomes 引入单据 in the return window)
    QLabel* LblBillName = nullptr;
    std::vector<QLineEdit*> txtField;      // 0..36
    std::vector<QLineEdit*> txtLook;       // 0..6
    std::vector<QCheckBox*> ChkGatherOpt;  // 0..8
    std::vector<QCheckBox*> ChkYSOpt;      // 0..1
    std::vector<QComboBox*> Combo;         // 0..5
    QCheckBox* ChkDate = nullptr;
    QTreeWidget* tvwCls = nullptr;
    QPushButton* CmdFilmList = nullptr;
    QPushButton* CmdPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QWidget* FmSK = nullptr;
    QWidget* PicFilm = nullptr;            // the film panel
    QWidget* Pic2 = nullptr;               // the bottom strip
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool FieldLeave(QWidget* control, VbForm::Leave how);
    void ShowTicketCard();
    void ShowAmounts(bool priceFromFormula);
    void ShowBill(const TicketBill& b);
    void LoadLists();
    void CmdFilmList_Click();
    void CmdPeriod_Click();
    void Timer1_Timer();
    void VScroll1_Change(int value);
    void Page(const QString& direction);
    bool OpenReport(const QString& reportId, const QString& extraWhere, const QString& special,
                    const QString& specialArg);
    void ImportSale();
    void BrowseBills();
    void EditPriceFormula();
    void OpenDrawer();
    QString Fmt(vb::Currency amount) const;
    QString Shown(vb::Currency amount) const;
    bool Browsing() const;
    bool NewBill() const;

    VbForm form_{this};
    AisLease ais_;
    std::unique_ptr<CompStr> comp_;
    CardSwipeBox* cardBox_ = nullptr;
    std::unique_ptr<QMenu> periodMenu_;
    TicketBill bill_;                 // card, owner, count item and showing of the bill in hand
    TicketPricing pricing_;
    TicketPriceSettings priceSettings_;
    QString printText_;               // the print settings text of 售票单 (with the price formula)
    QString importMark_;
    int amountSign_ = 1;
    int amountDecimals_ = 2;
    QString countItemCode_;
    bool cardKeyboard_ = false;
    int displayPort_ = 0;
    QString displaySettings_;
    int displayDigits_ = 0;
    bool gatherBusy_ = false;
    bool roundOffBusy_ = false;
    bool saving_ = false;
    bool recalculating_ = false;
    bool activated_ = false;
    QSize minimum_;
    QLabel* treeTitle_ = nullptr;
    QLabel* payLabel_ = nullptr;
    std::vector<QLabel*> returnCaptions_;   // drawn red in the return window
    QString moneyFormat_;                   // FCurrencyFormat: amounts of a browsed bill
};

// Registers FrmSalesFilm (record SalesParam); registerTicketWindows calls it.
void RegisterFrmSalesFilm();
