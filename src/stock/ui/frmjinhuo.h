#pragma once
// FrmJinHuo: the purchase window. Purchase bills (进货单) and purchase returns (进货退货单) of
// goods from a supplier into a warehouse, on the stock-bill frame with the purchase spec.
// Opened through JinHuoParam; registered as "FrmJinHuo".
#include "stock/ui/stockbillwindow.h"

class FrmJinHuo : public StockBillWindow {
public:
    explicit FrmJinHuo(QWidget* parent = nullptr);
};

// FrmRuku: the production receipt window. Receipts (入库单) and receipt returns (入库退入单) of
// products into a warehouse at their average cost, the word list switching the kind. Opened
// through RukuParam; registered as "FrmRuku".
class FrmRuku : public StockBillWindow {
public:
    explicit FrmRuku(QWidget* parent = nullptr);
};

// FrmLingliao: the requisition window. Requisitions (领料单) of goods from a warehouse to a
// department at their cost, and material returns (退料单) back into it. Opened through
// LingliaoParam; registered as "FrmLingliao".
class FrmLingliao : public StockBillWindow {
public:
    explicit FrmLingliao(QWidget* parent = nullptr);
};

// FrmTiaoJia: the price-change window. Lines of goods with their stock quantity and average cost,
// each given a new average cost that the save revalues the stock to. Opened through
// TiaoJiaParam; registered as "FrmTiaoJia".
class FrmTiaoJia : public StockBillWindow {
public:
    explicit FrmTiaoJia(QWidget* parent = nullptr);
};

// FrmJrJc: the borrow/lend window. Goods borrowed in (借入) or lent out (借出) and their returns
// (还出, 还入) for a counterparty named in free text, the word list switching the word and its
// direction. Opened through JrJcParam with the bill name "库存变动单"; registered as "FrmJrJc".
class FrmJrJc : public StockBillWindow {
public:
    explicit FrmJrJc(QWidget* parent = nullptr);
};

// FrmDiaoBo: the warehouse transfer window. Transfers (调拨单) of goods from an out-warehouse to
// an in-warehouse at their average cost. Opened through DiaoBoParam; registered as "FrmDiaoBo".
class FrmDiaoBo : public StockBillWindow {
public:
    explicit FrmDiaoBo(QWidget* parent = nullptr);
};

// FrmPanDian: the stock count window. Count bills (盘点单) of one warehouse, per line the
// surplus or shortage found at the cost entered. Opened through PanDianParam; registered as
// "FrmPanDian".
class FrmPanDian : public StockBillWindow {
public:
    explicit FrmPanDian(QWidget* parent = nullptr);
};

// Registers the stock-bill windows with the window registry.
void registerStockWindows();
