// Loading saved sales into the sale window and paging through them; a loaded sale turned into
// a new return.
#include "sale/ui/frmsales.h"

#include "core/dbconn.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

vb::Currency SignedAmount(vb::Currency amount, int sign)
{
    return vb::Currency::fromRaw(amount.raw * sign);
}

// The number an amount box shows, whatever the currency format put around it ("￥12.50",
// "1,234.00"): its digits, sign and point; a format may write a negative in parentheses
// ("(￥12.50)").
vb::Currency ShownAmountOf(const QString& shown)
{
    QString digits;
    for (QChar c : shown)
        if (c.isDigit() || c == u'.' || c == u'-')
            digits += c;
    const vb::Currency amount = AmountOf(digits);
    const bool bracketed = shown.contains(u'(') && shown.contains(u')');
    return bracketed && amount.raw > 0 ? SignedAmount(amount, -1) : amount;
}

vb::Currency MoneyOf(const vb::Variant& value)
{
    return value.isNull() || value.isEmpty() ? vb::Currency{} : vb::CCur(value);
}

// One saved sale's header, read before its recordset closes.
struct SavedSaleHeader {
    QString Text(const char* column) const { return vb::CStr(values.at(QString::fromUtf8(column))); }
    vb::Currency Money(const char* column) const { return MoneyOf(values.at(QString::fromUtf8(column))); }
    double Number(const char* column) const { return vb::Val(values.at(QString::fromUtf8(column))); }
    std::map<QString, vb::Variant> values;
};

const char* const SavedSaleColumns[] = {
    "FSerialNum", "FPeriod", "FGroup", "FNum", "FDate", "FClientNo", "FIamt", "FNote", "FEmployeeNo", "F业务员",
    "F发货人", "F收货人", "F制单人", "FInIamt", "FCardNo", "FRebateRate", "FSamt", "FPosNo", "FStorageNo",
    "FAddMark", "FCashGathering", "FCardGathering", "FXYGathering", "FZPGathering", "FJQGathering",
    "FQDGathering", "FQTGathering", "FJZGathering", "FGiveChange", "FCntJE", "抹零", "FRebateOption",
    "FCardMoney", "FSumMark"};

} // namespace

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

    QString op = operation.trimmed().toUpper();
    QString group = word.trimmed();
    QString num = number;
    if (op.isEmpty() && group.isEmpty())
        op = QStringLiteral("TOP");
    // The period and the word reach the queries as bound values.
    const bool allPeriods = period.trimmed() == u"*";
    const QString periodCondition = allPeriods ? QStringLiteral(" > -1") : QStringLiteral(" = ?");
    db::Params periodParams;
    if (!allPeriods)
        periodParams << vb::Variant(vb::Val(period));

    db::Connection& conn = AisConnection();
    db::Recordset rs;
    const auto failed = [&](const QString& step) {
        MsgBox(step + QStringLiteral("\r\n") + rs.LastError().Description, vbCritical, windowTitle());
        rs.Close();
        return false;
    };

    if (op == u"TOP" || op == u"END" || op == u"NEXT" || op == u"PREV") {
        const bool lowest = op == u"TOP" || op == u"NEXT";
        QString sql = (lowest ? QStringLiteral("SELECT MIN(FSerialNum)") : QStringLiteral("SELECT MAX(FSerialNum)"))
                      + QStringLiteral(" AS Min_SerialNum FROM ") + st.HeaderTable + QStringLiteral(" WHERE FPeriod")
                      + periodCondition;
        db::Params params = periodParams;
        if (op == u"NEXT" || op == u"PREV") {
            sql += op == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            params << vb::Variant(serial);
        }
        if (!group.isEmpty()) {
            sql += QStringLiteral(" and FGroup = ?");
            params << vb::Variant(group);
        }
        if (!rs.Open(sql, conn, params))
            return failed(QStringLiteral("程序在执行OPTION操作时发生错误。"));
        if (rs.Eof()) {
            rs.Close();
            return false;
        }
        const vb::Variant found = rs.Fields(0).Value();
        serial = found.isNull() ? 0 : vb::CLng(found);
        rs.Close();
    }

    // The header row: by serial number after a step (or for any other operation word), else by
    // word and number.
    SavedSaleHeader h;
    {
        QString sql = QStringLiteral("Select * From ") + st.HeaderTable + QStringLiteral(" Where FPeriod")
                      + periodCondition;
        db::Params params = periodParams;
        if (!op.isEmpty()) {
            sql += QStringLiteral(" and FSerialNum=?");
            params << vb::Variant(serial);
        } else {
            sql += QStringLiteral(" and FGroup=? and FNum=?");
            params << vb::Variant(group) << vb::Variant(num);
        }
        if (!rs.Open(sql, conn, params))
            return failed(QStringLiteral("程序在执行打开指定单号操作时发生错误。"));
        if (rs.Eof()) {
            rs.Close();
            return false;
        }
        for (const char* column : SavedSaleColumns) {
            const QString name = QString::fromUtf8(column);
            h.values[name] = NullToEmpty(rs.Fields(name));
        }
        serial = vb::CLng(rs.Fields(QStringLiteral("FSerialNum")).Value());
        group = vb::CStr(h.values[QStringLiteral("FGroup")]);
        num = vb::CStr(h.values[QStringLiteral("FNum")]);
        rs.Close();
    }

    // Header boxes; amounts and points with the window's direction.
    const int direction = st.BillDirection;
    const QString& currency = st.CurrencyFormat;
    const auto shownMoney = [&](vb::Currency amount) { return vb::Format(vb::Variant(amount), currency); };
    txtField[0]->setText(QString::number(serial));
    txtField[1]->setText(h.Text("FPeriod"));
    txtField[2]->setText(group);
    txtField[3]->setText(num);
    txtField[4]->setText(h.Text("FDate"));
    txtField[5]->setText(h.Text("FClientNo"));
    txtField[6]->setText(shownMoney(SignedAmount(h.Money("FIamt"), direction)));
    txtField[8]->setText(h.Text("FNote"));
    txtField[9]->setText(h.Text("FEmployeeNo"));
    txtField[10]->setText(h.Text("F发货人"));
    txtField[11]->setText(h.Text("F收货人"));
    txtField[12]->setText(h.Text("F制单人"));
    txtField[13]->setText(vb::CStr(SignedAmount(h.Money("FInIamt"), direction)));
    txtField[14]->setText(h.Text("FCardNo"));
    txtField[15]->setText(h.Text("FRebateRate"));
    txtField[18]->setText(shownMoney(SignedAmount(h.Money("FSamt"), direction)));
    txtField[19]->setText(h.Text("FPosNo"));
    txtField[20]->setText(h.Text("FStorageNo"));
    const QString points = vb::Format(vb::Variant(h.Number("FAddMark") * st.MarkSign * direction), QStringLiteral("0.00"));
    txtField[21]->setText(vb::Val(points) == 0 ? QString() : points);

    // The payment split: the receivable is what was paid in the eight kinds less the change,
    // each as shown.
    vb::Currency receivable;
    const auto showPayment = [&](const char* column, int box) {
        const vb::Currency amount = h.Money(column);
        if (amount == vb::Currency{}) {
            txtField[box]->clear();
            return vb::Currency{};
        }
        txtField[box]->setText(shownMoney(SignedAmount(amount, direction)));
        return ShownAmountOf(txtField[box]->text());
    };
    const std::pair<const char*, int> paid[] = {
        {"FCashGathering", 7}, {"FCardGathering", 16}, {"FJZGathering", 22}, {"FQDGathering", 23},
        {"FJQGathering", 27}, {"FXYGathering", 29}, {"FZPGathering", 30}, {"FQTGathering", 31}};
    for (const auto& [column, box] : paid)
        receivable = receivable + showPayment(column, box);
    receivable = receivable - showPayment("FGiveChange", 17);
    showPayment("FCntJE", 25);
    showPayment("抹零", 26);
    txtField[24]->setText(shownMoney(receivable));

    st.RebateMode = h.Number("FRebateOption") == 1 ? QStringLiteral("单品折扣") : QStringLiteral("整单折扣");
    txtCard[1]->setText(shownMoney(h.Money("FCardMoney")));
    txtCard[2]->setText(h.Text("FSumMark"));

    // Salesperson, warehouse, client, workstation and card.
    if (!LookupEmployee(QStringLiteral("FNO"), txtField[9]->text()))
        LookupEmployee(QStringLiteral("FNAME"), h.Text("F业务员"));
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
    ChkYSOpt[0]->setChecked(ShownAmountOf(txtField[26]->text()) != vb::Currency{});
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
    if (vb::Val(txtField[15]->text()) >= 0) {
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

    // The lines, bounded by the period asked for, in the order they were saved.
    txtField[33]->setText(QStringLiteral("0"));
    for (QLineEdit* box : txtDetail)
        box->clear();
    InitGrid(QStringLiteral("INIT"));
    {
        db::Params params = periodParams;
        params << vb::Variant(group) << vb::Variant(num);
        if (!rs.Open(QStringLiteral("Select * From ") + st.DetailView + QStringLiteral("  Where FPeriod")
                         + periodCondition + QStringLiteral(" and FGroup=? and FNum=? ORDER BY FSerialNum2"),
                     conn, params))
            return failed(QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。"));
        const QString amountFormat = QStringLiteral("0.") + QString(std::clamp(st.AmountDecimals, 0, 4), u'0');
        vb::Currency quantityTotal;
        const auto value = [&](const char* column) { return NullToEmpty(rs.Fields(QString::fromUtf8(column))); };
        const auto text = [&](const char* column) { return vb::CStr(value(column)); };
        for (; !rs.Eof(); rs.MoveNext()) {
            const vb::Currency listPrice = MoneyOf(value("FSnprcOriginal"));
            const double quantity = vb::Val(value("FQty")) * direction;
            const double rate = vb::Val(value("FRebateRate"));
            const int line = Lines.AddLine();
            st.LineCount = Lines.Count();
            Lines.SetText(line, 0, text("FBJ"));
            Lines.SetText(line, 1, text("FIncode"));
            Lines.SetText(line, 2, text("FName"));
            Lines.SetText(line, 3, text("FUnit"));
            Lines.SetText(line, 4, vb::CStr(listPrice));
            Lines.SetText(line, 5, vb::CStr(quantity));
            const vb::Currency amount = listPrice.timesRounded(quantity, std::clamp(st.AmountDecimals, 0, 4));
            Lines.SetText(line, 6, vb::Format(vb::Variant(amount), amountFormat));
            Lines.SetText(line, 7, text("FNote"));
            Lines.SetText(line, 8, text("FFlag"));
            Lines.SetText(line, 9, vb::CStr(MoneyOf(value("FInprc"))));
            Lines.SetText(line, 10, vb::CStr(listPrice));
            Lines.SetText(line, 13, text("FStockFlag"));
            Lines.SetText(line, 14, rate == -1 ? QString() : text("FRebateRate") + u'%');
            Lines.SetText(line, 15, vb::CStr(MoneyOf(value("FSnprc"))));
            Lines.SetText(line, 17, vb::CStr(vb::Val(value("FMark")) * direction));
            quantityTotal = quantityTotal + vb::Currency::fromDouble(quantity);
        }
        rs.Close();
        // A quantity, not money: as the repricing of a new bill shows it.
        txtField[33]->setText(RoundedText(quantityTotal, st.AmountDecimals));
    }
    return true;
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
