#pragma once
// The parts that the card bill windows (CardBillWindow, FrmCardInit, FrmCardSend) share.
#include "bills/billparam.h"
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QScrollBar;
class QWidget;

// A whole number as plain decimal text (rounded).
QString CardBillWholeText(double v);

// The account set's current period; −1 when it has none.
qint64 CardBillCurrentPeriod();

// The toolbar button with `key` (its object name) among `tools`, or null.
QAction* CardBillTool(const std::vector<QAction*>& tools, const QString& key);

// The spinner beside the bill-number box: a vertical scroll bar at `geometry` that takes no
// focus; each move steps the whole number in `box` by the move (never below 0), and the bar
// goes back to 0 (its Tag "0").
QScrollBar* NewBillNumberSpinner(QWidget* parent, const QRect& geometry, QLineEdit* box);

// The frame around a card bill that each window keeps in its own state: the boxes txtField,
// the toolbar's buttons, the account-set lease and the period menu, the bottom buttons
// 取消 (0), 保存并新增 (1) and 确定 (3), and the closing. A window tells it through the hooks
// below whether a bill is being entered and how to start, save, print and show its bill.
class CardBillDialog : public VbDialog {
public:
    std::vector<QLineEdit*> txtField;

    // The toolbar button with `key` (its object name), or null.
    QAction* ToolButton(const QString& key) const;

    // The bottom buttons: 取消 closes; 保存并新增 saves the bill being entered, prints it when
    // the print setup says SAVE&PRINT=T and starts the next one, or, while browsing, starts a
    // new bill in the current period; 确定 saves the bill being entered (a refused save keeps
    // the window open) and closes. Nothing happens while a save runs. Other indexes go to
    // OtherButton.
    void CmdClick(int index);

    // Shows the serial and the number GetBillNo proposes for the bill type and word in boxes 0
    // and 3 (both empty when it fails).
    void ProposeBillNumber(const QString& billType, const QString& word);

protected:
    CardBillDialog(BillParam& record, QWidget* parent);
    ~CardBillDialog() override;

    QString Box(int index) const;
    virtual void SetBox(int index, const QString& text);
    // The period a new bill starts in: the current one, or −1 when no bill may start (an
    // earlier year being closed, a Null flag counting as open; no current period, as in a set
    // not yet started; the record on another period).
    qint64 NewBillPeriod() const;
    // The drawer button 钱箱 as the setting FDoorRule says: hidden with 不启用, shown with 启用,
    // left as it is otherwise.
    void ApplyDrawerRule();

    // The paging buttons of a window that opens its bills by direction and serial (OpenBillBy):
    // 首张单, 上一张 and 末张单 open the first, the previous and the last bill; 下一张 the next
    // one, or a new bill after the last unless the operator kept the bill being entered
    // (abandonRefused_). False for any other key.
    bool PageBills(const QString& key);
    virtual bool OpenBillBy(const QString& /*direction*/, qint32& /*serial*/) { return false; }
    // 设置: the options dialog on its member-card page.
    void OpenCardSettings();

    // Closing asks about the bill being entered only while the window is in sight.
    bool QueryUnload() override;
    // Gives the account set back and drops the period menu.
    void FormUnload() override;

    virtual bool Entering() const = 0;
    // The bill saved by 确定 is browsed from now on.
    virtual void EndEntering() = 0;
    virtual bool StartNewBill() = 0;
    virtual bool SaveBill() = 0;
    virtual bool ConfirmAbandon() = 0;
    // Shows the mode in the caption (and whatever goes with it) after a button.
    virtual void ShowMode() = 0;
    virtual QString PrintSetupText() const { return QString(); }
    virtual void PrintBill() {}
    // The record's period becomes the account set's current one (as a number; a set without
    // one keeps the record's).
    virtual void TakeCurrentPeriod();
    virtual void OtherButton(int /*index*/) {}

    BillParam& record_;
    VbForm form_{this};
    AisLease lease_;
    std::unique_ptr<QMenu> periodMenu_;
    std::vector<QAction*> tools_;
    bool saving_ = false;
    bool abandonRefused_ = false;   // the last OpenBill stopped at the abandon question
};
