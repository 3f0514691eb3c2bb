// Saving a sale: the checks, then header, receipts, cards, points, stock and count cards in
// one transaction (salewrite.cpp). Every question is asked before the transaction begins.
#include "sale/ui/frmsales.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"
#include "sale/salewrite.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Clears the running mark however the save ends.
struct SaveRunningMark {
    // Refers to the window's flag; constructing the guard sets it to true.
    bool& mark;
    explicit SaveRunningMark(bool& m) : mark(m) { mark = true; }
    ~SaveRunningMark() { mark = false; }
};

} // namespace

bool FrmSales::SaveBill()
{
    // A call that arrives while a save is still under way returns false at once, without checking
    // or writing anything.
    if (SaveRunning)
        return false;
    // The guard's destructor clears the flag on every return below, whether the save succeeded,
    // was refused or failed.
    const SaveRunningMark running(SaveRunning);

    // Trims every box except box 0. Only boxes whose text actually changes are written back.
    for (std::size_t i = 1; i < txtField.size(); ++i) {
        const QString trimmed = txtField[i]->text().trimmed();
        if (trimmed != txtField[i]->text())
            txtField[i]->setText(trimmed);
    }
    // This must follow the trimming, so the bill and its checks see the trimmed text.
    EditBillFromBoxes();
    const SaleRefusal refusal = CheckSale(Sale, SaleCheckSettings::Read());
    if (!refusal.passed()) {
        MsgBox(refusal.Message, vbInformation, QStringLiteral("提示"));
        // A negative Focus means the refusal names no control to move to.
        if (refusal.Focus >= 0)
            form.SetFocusByCode(refusal.Focus);
        return false;
    }

    // The change is shown on the customer display before any question is asked; a sale with no
    // change shows zero.
    ClientLED_Show(QStringLiteral("找零"), Sale.Change.value_or(vb::Currency{}));

    // The card-level exchange is decided here, before the transaction; the save checks the
    // chosen card again inside it.
    const CardLevelOffer offer = FindCardLevel(AisConnection(), Sale);
    if (!offer.Error.isEmpty()) {
        MsgBox(offer.Error, vbCritical, G().AppTitle);
        return false;
    }
    // The question is asked only when a level was found. Answering No saves the sale with the
    // current card.
    if (offer.Found
        && MsgBox(QStringLiteral("本会员卡积分值已经达到［") + offer.TypeName + QStringLiteral("］级别，\r\n是否进行更换卡片操作？"),
                  vbYesNo + vbQuestion, QStringLiteral("提示"))
               == vbYes) {
        // The loop ends in one of three ways. A blank entry gives up and saves with the old card.
        // An error aborts the save. A blank new card is accepted. Any other status shows its
        // message and asks again.
        for (;;) {
            const QString number = InputBox(QStringLiteral("\r\n 请在下面的输入框中输入新卡号码。\r\n\r\n（注意：号码为数字格式）"),
                                            QStringLiteral("输入新卡号码"), QString(), ScreenWidth() / 3,
                                            ScreenHeight() / 2)
                                       .trimmed();
            if (number.isEmpty())
                break;
            const NewCardCheck check = CheckNewCard(AisConnection(), number);
            if (check.status == NewCardCheck::Status::Error) {
                MsgBox(QStringLiteral("检测指定卡片失败！\r\n") + check.Message, vbCritical, G().AppTitle);
                return false;
            }
            if (check.status == NewCardCheck::Status::Blank) {
                Sale.NewCardNo = number;
                Sale.NewCardTypeNo = offer.TypeNo;
                break;
            }
            MsgBox(check.Message, vbInformation, QStringLiteral("提示"));
        }
    }

    const SaleWriteResult r = WriteSale(Sale, SaleWriteSettings::Read());
    // A nonzero serial is copied to the bill and box 0 even when the write was then refused or
    // failed.
    if (r.Serial != 0) {
        Sale.Serial = r.Serial;
        txtField[0]->setText(QString::number(r.Serial));
    }
    switch (r.outcome) {
    case SaleWriteResult::Outcome::Refused:
        MsgBox(r.StepMessage, vbInformation, QStringLiteral("提示"));
        return false;
    case SaleWriteResult::Outcome::Failed:
        MsgBox(r.StepMessage + QStringLiteral("\r\n") + r.Detail, vbCritical, G().AppTitle);
        return false;
    case SaleWriteResult::Outcome::Saved:
        break;
    }
    // After success, the new card number replaces the old one in the card box.
    if (!Sale.NewCardNo.isEmpty())
        txtField[14]->setText(Sale.NewCardNo);
    MsgBox(QStringLiteral("［") + SalesParam.BillName + QStringLiteral("］保存成功！"), vbInformation,
           QStringLiteral("提示"));
    return true;
}
