/*
 * Seven stock-bill windows, each a StockBillWindow built from its own spec and its own opening
 * parameter object, so every difference in layout, checks and saving comes from the spec.
 * registerStockWindows adds each class to the window registry under its class name with a creating
 * function, no load hook, and a record built from the same parameter object its constructor is
 * given.
 */
#include "stock/ui/frmjinhuo.h"

#include "platform/ui/windowregistry.h"
#include "stock/jinhuoparam.h"

// The parameter object given here is the one the window reads and writes while opening, including
// the Mode it sets to "ERROR" on failure.
FrmJinHuo::FrmJinHuo(QWidget* parent)
    : StockBillWindow(stock::JinHuoSpec(), JinHuoParam, parent)
{
}

FrmRuku::FrmRuku(QWidget* parent)
    : StockBillWindow(stock::RukuSpec(), RukuParam, parent)
{
}

FrmLingliao::FrmLingliao(QWidget* parent)
    : StockBillWindow(stock::LingliaoSpec(), LingliaoParam, parent)
{
}

FrmTiaoJia::FrmTiaoJia(QWidget* parent)
    : StockBillWindow(stock::TiaoJiaSpec(), TiaoJiaParam, parent)
{
}

FrmJrJc::FrmJrJc(QWidget* parent)
    : StockBillWindow(stock::JrJcSpec(), JrJcParam, parent)
{
}

FrmDiaoBo::FrmDiaoBo(QWidget* parent)
    : StockBillWindow(stock::DiaoBoSpec(), DiaoBoParam, parent)
{
}

FrmPanDian::FrmPanDian(QWidget* parent)
    : StockBillWindow(stock::PanDianSpec(), PanDianParam, parent)
{
}

void registerStockWindows()
{
    // Each registration pairs the window's factory with GadgetRecord over the same parameter
    // object the constructor receives, so the record and the open window share one set of opening
    // values.
    RegisterWindow(QStringLiteral("FrmPanDian"), WindowClass{
        .create = CreateWindow<FrmPanDian>,
        .load = {},
        .record = GadgetRecord(PanDianParam),
    });
    RegisterWindow(QStringLiteral("FrmDiaoBo"), WindowClass{
        .create = CreateWindow<FrmDiaoBo>,
        .load = {},
        .record = GadgetRecord(DiaoBoParam),
    });
    RegisterWindow(QStringLiteral("FrmLingliao"), WindowClass{
        .create = CreateWindow<FrmLingliao>,
        .load = {},
        .record = GadgetRecord(LingliaoParam),
    });
    RegisterWindow(QStringLiteral("FrmJrJc"), WindowClass{
        .create = CreateWindow<FrmJrJc>,
        .load = {},
        .record = GadgetRecord(JrJcParam),
    });
    RegisterWindow(QStringLiteral("FrmTiaoJia"), WindowClass{
        .create = CreateWindow<FrmTiaoJia>,
        .load = {},
        .record = GadgetRecord(TiaoJiaParam),
    });
    RegisterWindow(QStringLiteral("FrmRuku"), WindowClass{
        .create = CreateWindow<FrmRuku>,
        .load = {},
        .record = GadgetRecord(RukuParam),
    });
    RegisterWindow(QStringLiteral("FrmJinHuo"), WindowClass{
        .create = CreateWindow<FrmJinHuo>,
        .load = {},
        .record = GadgetRecord(JinHuoParam),
    });
}
