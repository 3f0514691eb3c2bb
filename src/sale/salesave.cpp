// Saving a sale: the checks, then header, receipts, cards, points, stock and count cards in
// one transaction (salewrite.cpp). Every question is asked before the transaction begins.
#include "sale/frmsales.h"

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

QString saveSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

// Clears the running mark however the save ends.
struct SaveRunningMark {
    // The mark is set on construction and cleared in the destructor, so every return from SaveBill
    // clears SaveRunning.
    bool& mark;
    explicit SaveRunningMark(bool& m) : mark(m) { mark = true; }
    ~SaveRunningMark() { mark = false; }
};

} // namespace

SaleInput FrmSales::GatherSaleInput() const
{
    // Box i is read as text; box 28 is never gathered.
    const auto f = [this](int i) { return txtField[std::size_t(i)]->text(); };
    SaleInput in;
    in.Serial = f(0).trimmed();
    in.Period = f(1);
    in.Word = f(2);
    in.Number = f(3);
    in.Date = f(4);
    in.ClientNo = f(5);
    in.Iamt = f(6);
    in.Cash = f(7);
    in.Note = f(8);
    in.EmployeeNo = f(9);
    in.Issuer = f(10);
    in.Receiver = f(11);
    in.Maker = f(12);
    in.InIamt = f(13);
    in.CardNo = f(14);
    in.RebateRate = f(15);
    in.CardPay = f(16);
    in.Change = f(17);
    in.Samt = f(18);
    in.PosNo = f(19);
    in.StorageNo = f(20);
    in.AddMark = f(21);
    in.OnAccount = f(22);
    in.Free = f(23);
    in.Receivable = f(24);
    in.CntJE = f(25);
    in.RoundOff = f(26);
    in.Voucher = f(27);
    in.CreditCard = f(29);
    in.Cheque = f(30);
    in.Other = f(31);
    in.Salesperson = Combo[0]->currentText();
    // The free-bill approver comes from the tag of box 23, not from its text.
    in.FreeApprover = VbForm::Tag(txtField[23]);
    in.CardMoney = txtCard[1]->text();
    in.CardSumMark = txtCard[2]->text();
    in.CardMaxMoney = txtCard[4]->text();
    in.CardConsumeAddFlag = txtCard[11]->text();
    in.CardTypeNo = txtCard[12]->text();
    in.CardValveMark = txtCard[17]->text();
    in.IntroducerNo = txtClient[1]->text().trimmed();
    in.BillDirection = st.BillDirection;
    in.MarkDirection = st.MarkSign;
    in.PerLineDiscount = st.RebateMode == u"单品折扣";
    in.ShiftId = G().ShiftId;
    for (int i = 0; i < Lines.Count(); ++i) {
        const auto c = [&](int column) { return Lines.Text(i, column); };
        // Grid columns 0, 1, 2, 4, 5, 7, 8, 9, 13, 14, 15 and 17 fill the line in field order, and
        // only column 17 is trimmed.
        in.Lines.push_back(SaleLine{c(0), c(1), c(2), c(4), c(5), c(7), c(8), c(9), c(13), c(14), c(15),
                                    c(17).trimmed()});
    }
    return in;
}

bool FrmSales::SaveBill()
{
    // A call made while a save is already running returns false at once.
    if (SaveRunning)
        return false;
    const SaveRunningMark running(SaveRunning);

    // Every box from 1 upward is trimmed, and a box is rewritten only when trimming changes it;
    // box 0 is trimmed later, in GatherSaleInput.
    for (std::size_t i = 1; i < txtField.size(); ++i) {
        const QString trimmed = txtField[i]->text().trimmed();
        if (trimmed != txtField[i]->text())
            txtField[i]->setText(trimmed);
    }
    // The helper shows the message, moves focus to the given code when that code is 0 or more, and
    // always returns false.
    const auto refused = [this](const QString& message, int focus) {
        MsgBox(message, vbInformation, QStringLiteral("提示"));
        if (focus >= 0)
            form.SetFocusByCode(focus);
        return false;
    };
    const auto empty = [this](int i) { return txtField[std::size_t(i)]->text().trimmed().isEmpty(); };
    const int lines = Lines.Count();
    // The exchange checks come before the general line check, so an exchange with no lines gets
    // its own message.
    const bool exchange = txtField[2]->text() == u"兑";
    if (exchange && empty(14))
        return refused(QStringLiteral("没有指定会员卡号！"), 14);
    if (exchange && lines < 1)
        return refused(QStringLiteral("没有兑换明细！"), 100);
    if (lines < 1)
        return refused(QStringLiteral("没有销售明细！"), 100);
    if (empty(0))
        return refused(QStringLiteral("单据流水号未指定！"), -1);
    if (empty(1))
        return refused(QStringLiteral("单据期间未指定！"), -1);
    if (empty(2))
        return refused(QStringLiteral("单据字未指定！"), -1);
    if (empty(3))
        return refused(QStringLiteral("单据号未指定！"), 3);
    if (empty(4))
        return refused(QStringLiteral("单据日期未指定！"), -1);
    if (saveSetting("FInputClientRule") == u"必须输入" && empty(5))
        return refused(QStringLiteral("单据客户未指定！"), -1);
    if (saveSetting("FSalesEmployeeRule") == u"必须输入" && empty(9))
        return refused(QStringLiteral("业务员未指定！"), -1);
    bool stockLines = false;
    for (int i = 0; i < lines; ++i)
        stockLines = stockLines || Lines.Text(i, 13).trimmed().compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
    if (stockLines && empty(20))
        return refused(QStringLiteral("仓库未指定！"), -1);
    const auto box = [this](int i) { return AmountOf(txtField[std::size_t(i)]->text()); };
    const vb::Currency cardPay = box(16);
    // What a member spends on a sale is never below nothing (a return keeps its own rule).
    if (st.BillDirection > 0 && cardPay < vb::Currency{})
        return refused(QStringLiteral("金额不能小于零！"), 16);
    if (st.BillDirection > 0 && st.MarkSign < 0 && box(21) < vb::Currency{})
        return refused(QStringLiteral("积分不能小于零！"), 21);
    // On a return the card payment is negated, so only a positive signed spend is checked against
    // the balance in card box 1.
    const vb::Currency signedCardPay = st.BillDirection < 0 ? vb::Currency::fromRaw(-cardPay.raw) : cardPay;
    if (!empty(14) && signedCardPay > vb::Currency{} && AmountOf(txtCard[1]->text()) < signedCardPay)
        return refused(QStringLiteral("超出会员卡金额！"), -1);
    // Example: a receivable of 98.50, cash of 100 and change of 1.50 give paid = 98.50, which
    // passes; any other total is refused as too low or too high.
    const vb::Currency paid = cardPay + box(7) + box(27) + box(22) + box(23) + box(29) + box(30) + box(31) - box(17);
    const vb::Currency receivable = box(24);
    if (paid < receivable)
        return refused(QStringLiteral("收款金额［") + PlainText(paid) + QStringLiteral("］不能小于应收金额［")
                           + PlainText(receivable) + QStringLiteral("］"),
                       -1);
    if (paid > receivable)
        return refused(QStringLiteral("收款金额［") + PlainText(paid) + QStringLiteral("］不能大于应收金额［")
                           + PlainText(receivable) + QStringLiteral("］"),
                       -1);

    // The change appears on the customer display only after every check has passed.
    ClientLED_Show(QStringLiteral("找零"), box(17));

    SaleInput input = GatherSaleInput();

    // The card-level exchange is decided here, before the transaction; the save checks the
    // chosen card again inside it.
    const CardLevelOffer offer = FindCardLevel(AisConnection(), input);
    if (!offer.Error.isEmpty()) {
        MsgBox(offer.Error, vbCritical, G().AppTitle);
        return false;
    }
    if (offer.Found
        && MsgBox(QStringLiteral("本会员卡积分值已经达到［") + offer.TypeName + QStringLiteral("］级别，\r\n是否进行更换卡片操作？"),
                  vbYesNo + vbQuestion, QStringLiteral("提示"))
               == vbYes) {
        // The loop ends on an empty entry (the exchange is skipped), on a blank card (which is
        // taken), or on an error (the save stops); any other state shows its message and asks
        // again.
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
                input.NewCardNo = number;
                input.NewCardTypeNo = offer.TypeNo;
                break;
            }
            MsgBox(check.Message, vbInformation, QStringLiteral("提示"));
        }
    }

    const SaleWriteResult r = WriteSale(input, SaleWriteSettings::Read());
    // The serial box gets back the trimmed serial the save used, whatever the outcome.
    txtField[0]->setText(input.Serial);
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
    // The new card number replaces the card box only after a successful save.
    if (!input.NewCardNo.isEmpty())
        txtField[14]->setText(input.NewCardNo);
    MsgBox(QStringLiteral("［") + SalesParam.BillName + QStringLiteral("］保存成功！"), vbInformation,
           QStringLiteral("提示"));
    return true;
}
