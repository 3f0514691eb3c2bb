#include "stock/ui/frmjinhuo.h"

#include "platform/ui/windowregistry.h"
#include "stock/jinhuoparam.h"

FrmJinHuo::FrmJinHuo(QWidget* parent)
    : StockBillWindow(stock::JinHuoSpec(), JinHuoParam, parent)
{
}

void registerStockWindows()
{
    RegisterWindow(QStringLiteral("FrmJinHuo"), WindowClass{
        .create = CreateWindow<FrmJinHuo>,
        .load = {},
        .record = GadgetRecord(JinHuoParam),
    });
}
