// Loading saved sales into the sale window and paging through them; a loaded sale turned into
// a new return.
#include "sale/ui/frmsales.h"

#include "core/dbconn.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"
#include "sale/saleload.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

bool FrmSales::OpenBill(const QString& operation, const QString& period, const QString& word, const QString& number,
                        qint32 serial)
{
    if (!ConfirmAbandon())
        return false;

    // Browse state, kept also when nothing is found.
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 浏览"));
    SalesParam.Mode = SaleModeBrowse;
    CmdPeriod->setEnabled(true);
    QAction* save = Buttons[QStringLiteral("保存")];
    save->setText(QStringLiteral("开单"));
    save->setToolTip(SalesParam.BillName + QStringLiteral("开单"));
    LockHeader(true);
    Timer1->stop();
    Timer1->setInterval(0);

    SavedSaleQuery query;
    query.Operation = operation;
    query.Period = period;
    query.Word = word;
    query.Number = number;
    query.Serial = serial;
    SaleLoadSettings settings;
    settings.Direction = st.BillDirection;
    settings.MarkDirection = st.MarkSign;
    settings.AmountDecimals = st.AmountDecimals;
    settings.HeaderTable = st.HeaderTable;
    settings.DetailView = st.DetailView;
    SaleLoadResult loaded = LoadSale(AisConnection(), query, settings);
    if (loaded.outcome == SaleLoadResult::Outcome::Failed) {
        // The header of a sale whose lines could not be read stays on screen.
        if (loaded.HeaderRead) {
            Sale = std::move(loaded.Bill);
            ShowLoadedSale();
        }
        MsgBox(loaded.StepMessage + QStringLiteral("\r\n") + loaded.Detail, vbCritical, windowTitle());
        return false;
    }
    if (!loaded.ok())
        return false;
    Sale = std::move(loaded.Bill);
    ShowLoadedSale();
    return true;
}

// The loaded sale in the boxes and the grid: amounts in the currency format, the payment kinds
// it was paid in ticked, the salesperson, warehouse, client, workstation and card looked up.
void FrmSales::ShowLoadedSale()
{
    const SaleBill& b = Sale;
    const QString& currency = st.CurrencyFormat;
    const auto shownMoney = [&](vb::Currency amount) { return vb::Format(vb::Variant(amount), currency); };
    txtField[0]->setText(QString::number(b.Serial));
    txtField[1]->setText(QString::number(b.Period));
    txtField[2]->setText(b.Word);
    txtField[3]->setText(b.Number);
    txtField[4]->setText(b.Date);
    txtField[5]->setText(b.Counterpart);
    txtField[6]->setText(shownMoney(b.Amount));
    txtField[8]->setText(b.Note);
    txtField[9]->setText(b.EmployeeNo);
    txtField[10]->setText(b.Issuer);
    txtField[11]->setText(b.Receiver);
    txtField[12]->setText(b.Operator);
    txtField[13]->setText(vb::CStr(b.Cost));
    txtField[14]->setText(b.CardNo);
    txtField[15]->setText(b.RebateRate);
    txtField[18]->setText(shownMoney(b.AmountBefore));
    txtField[19]->setText(b.PosNo);
    txtField[20]->setText(b.StorageNo);
    const bills::Decimal points = b.Points.withPlaces(2);
    txtField[21]->setText(points.isZero() ? QString() : points.text());

    // The payment split: the receivable is what was paid in the eight kinds less the change,
    // each as shown.
    vb::Currency receivable;
    const auto showPayment = [&](vb::Currency amount, int box) {
        if (amount == vb::Currency{}) {
            txtField[box]->clear();
            return vb::Currency{};
        }
        txtField[box]->setText(shownMoney(amount));
        return ShownAmountOf(txtField[box]->text());
    };
    for (int row : {GatherRowCash, GatherRowCard, GatherRowAccount, GatherRowFree, GatherRowVoucher, GatherRowCredit,
                    GatherRowCheque, GatherRowOther})
        receivable = receivable + showPayment(b.Payments[std::size_t(row)], st.GatherKinds[row].BoxIndex);
    receivable = receivable - showPayment(b.Change.value_or(vb::Currency{}), 17);
    showPayment(b.CountAmount, 25);
    showPayment(b.RoundOff, 26);
    txtField[24]->setText(shownMoney(receivable));

    st.RebateMode = b.PerLineDiscount ? QStringLiteral("单品折扣") : QStringLiteral("整单折扣");
    txtCard[1]->setText(shownMoney(b.Card.Money.value_or(vb::Currency{})));
    txtCard[2]->setText(b.Card.SumMark.plainText());

    // Salesperson, warehouse, client, workstation and card.
    if (!LookupEmployee(QStringLiteral("FNO"), txtField[9]->text()))
        LookupEmployee(QStringLiteral("FNAME"), b.Salesperson);
    int storage = -1;
    for (int i = 0; i < Combo[4]->count(); ++i)
        if (Combo[4]->itemText(i).left(3).trimmed() == txtField[20]->text()) {
            storage = i;
            break;
        }
    Combo[4]->setCurrentIndex(storage);
    LoadClient(QStringLiteral("FClientNo"), txtField[5]->text());
    LoadPos(QStringLiteral("FPosNo"), txtField[19]->text());
    LoadCard(txtField[14]->text());

    // Only the kinds the sale was paid in are shown, ticked.
    ChkYSOpt[0]->setChecked(b.RoundOffByHand);
    LayoutGatheringOptions(QStringLiteral("清除"));
    for (int row : {GatherRowCard, GatherRowCash, GatherRowVoucher, GatherRowAccount, GatherRowFree, GatherRowCredit,
                    GatherRowCheque, GatherRowOther}) {
        GatherKind& k = st.GatherKinds[row];
        k.Used = ShownAmountOf(txtField[k.BoxIndex]->text()) != vb::Currency{};
        ChkGatherOpt[k.CheckIndex]->setChecked(k.Used);
    }
    LayoutGatheringOptions(QStringLiteral("浏览"));

    // The discount box, settled before the lines: a sale saved without a whole-bill rate (−1)
    // leaves the rate empty and the unit price a tab stop.
    QPalette pricePalette = txtDetail[1]->palette();
    if (!b.RebateRate.isEmpty()) {
        pricePalette.setColor(QPalette::Base, QColor(0xFD, 0xFF, 0xEE));
        VbForm::SetTabStop(txtDetail[1], false);
        txtField[15]->setEnabled(true);
        VbForm::SetTabStop(txtField[15], true);
    } else {
        pricePalette.setColor(QPalette::Base, Qt::white);
        VbForm::SetTabStop(txtDetail[1], true);
        txtField[15]->clear();
        txtField[15]->setEnabled(false);
        VbForm::SetTabStop(txtField[15], false);
    }
    txtDetail[1]->setPalette(pricePalette);

    // The lines in the order they were saved, at their list prices.
    txtField[33]->setText(QStringLiteral("0"));
    for (QLineEdit* box : txtDetail)
        box->clear();
    InitGrid(QStringLiteral("INIT"));
    const QString amountFormat = QStringLiteral("0.") + QString(std::clamp(st.AmountDecimals, 0, 4), u'0');
    for (const SaleLine& l : b.Lines) {
        const int line = Lines.AddLine();
        st.LineCount = Lines.Count();
        Lines.SetText(line, 0, l.Mark);
        Lines.SetText(line, 1, l.Code);
        Lines.SetText(line, 2, l.Name);
        Lines.SetText(line, 3, l.Unit);
        Lines.SetText(line, 4, vb::CStr(l.Price));
        Lines.SetText(line, 5, l.Qty.plainText());
        Lines.SetText(line, 6, vb::Format(vb::Variant(l.Amount), amountFormat));
        Lines.SetText(line, 7, l.Note);
        Lines.SetText(line, 8, l.UsedMark);
        Lines.SetText(line, 9, vb::CStr(l.Cost));
        Lines.SetText(line, 10, vb::CStr(l.ListPrice));
        Lines.SetText(line, 13, l.Stocked ? QStringLiteral("True") : QStringLiteral("False"));
        Lines.SetText(line, 14, l.RebateRate ? l.RebateRate->plainText() + u'%' : QString());
        Lines.SetText(line, 15, vb::CStr(l.NetPrice.money()));
        Lines.SetText(line, 17, l.Points.plainText());
    }
    // A quantity, not money: as the repricing of a new bill shows it.
    txtField[33]->setText(RoundedText(b.TotalQty.money(), st.AmountDecimals));
}

void FrmSales::StartReturnFromLoadedSale()
{
    EndRowEdit();
    // The return works with the amounts as amount texts, as a new bill keeps them; the
    // currency format of the browse display would read as nothing.
    for (int box : {6, 7, 16, 17, 18, 22, 23, 25, 26, 27, 29, 30, 31})
        if (!txtField[box]->text().isEmpty())
            txtField[box]->setText(RoundedText(ShownAmountOf(txtField[box]->text()), st.AmountDecimals));
    if (!txtField[24]->text().isEmpty())
        txtField[24]->setText(RoundedText(ShownAmountOf(txtField[24]->text()), st.ReceivableDecimals));
    for (QLineEdit* box : {txtField[33], txtCard[1]})
        if (!box->text().isEmpty())
            box->setText(PlainText(ShownAmountOf(box->text())));
    SalesParam.Group = QStringLiteral("退销");
    StartNewBill();
    EndRowEdit();
}
