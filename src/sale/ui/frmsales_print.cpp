// Printing the sale shown: a page or a receipt, by the style of its print settings.
#include "sale/ui/frmsales.h"

#include "core/optiontext.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"
#include "printing/ui/printjobs.h"
#include "sale/salesparam.h"

#include <QLineEdit>

void FrmSales::PrintBill()
{
    // The key is found in any case; its value is compared exactly.
    const QString style = GetLineValue(st.SalesPrintSetup, QStringLiteral("DR"), QStringLiteral("58mm"));
    const QString serial = txtField[0]->text();
    if (style == QStringLiteral("普通")) {
        PrintBillPage(SalesParam.BillName, qint32(vb::Val(serial)), st.SalesPrintSetup);
    } else if (style == QStringLiteral("58mm") || style == QStringLiteral("75mm") || style == QStringLiteral("120mm")
               || style == QStringLiteral("58mm(单品多行打印)")) {
        PrintSalesSlip(SalesParam.BillName, serial, st.SalesPrintSetup, vb::Variant::null(),
                       GetLineValue(st.SalesPrintSetup, QStringLiteral("PL"), QStringLiteral("L")), style);
    } else {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
    }
}
