/*
 * Builds one table of every bill kind on first use and serves lookups, replacements, additions and
 * removals on it. The rows come from constant tables for the stock, sale, ticket, member-card and
 * cash windows. Each row type becomes a BillKind through its own loop or helper, which fills only
 * the fields that kind's window reads and leaves the rest at their defaults. The table and a
 * change counter are shared file state. Add and Remove change the table and raise the counter, so
 * a caller holding kinds can compare Generation to know when to look them up again.
 */
#include "bills/billkinds.h"

namespace {

// Turns the tables' literals into QStrings. An empty literal gives an empty string, which the
// kinds treat as not set (no entry, no word, no right).
QString u8(const char* s) { return QString::fromUtf8(s); }

// One row per stock kind: bill name, entry (empty for none), window, the bill type it is numbered
// under, header view, direction (−1 for the returns), page title and the page's person caption.
struct Stock {
    const char* name;
    const char* entry;
    const char* window;
    const char* type;
    const char* header;
    int direction;
    const char* title;
    const char* person;
};

// The stock and purchase kinds as far as the bill page and the dispatcher know them.
// A kind that a stock-bill window opens has its window's marks below (StockFrame).
const Stock StockKinds[] = {
    {"进货单", "进货开单", "FrmJinHuo", "进货单", "Jinhuo", 1, "进货单", "采购员："},
    {"进货退货单", "进货退货", "FrmJinHuo", "进货单", "Jinhuo", -1, "进货退货单", "采购员："},
    {"调拨单", "", "FrmDiaoBo", "调拨单", "Diaobo", 1, "仓库调拨单", "经办人："},
    {"调拨退调单", "", "FrmDiaoBo", "调拨单", "Diaobo", -1, "仓库调拨退调单", "经办人："},
    {"库存变动单", "", "FrmJrJc", "库存变动单", "Jrjc", 1, "库存变动单", "经办人："},
    {"领料单", "领料", "FrmLingliao", "领料单", "Ling", 1, "领 料 单", "领料人："},
    {"退料单", "退料", "FrmLingliao", "领料单", "Ling", -1, "退 料 单", "退料人："},
    {"盘点单", "", "FrmPanDian", "盘点单", "Pandian", 1, "库存盘点单", "盘点人："},
    {"入库单", "商品入库", "FrmRuku", "入库单", "Ruku", 1, "产品入库单", "经办人："},
    {"入库退入单", "", "FrmRuku", "入库单", "Ruku", -1, "入库退入单", "经办人："},
    {"调价单", "", "FrmTiaoJia", "调价单", "Tiaojia", 1, "库存货品调价单", ""},
};

// Joined to a Stock row by bill name in builtIn. header names the header table, whose line table
// is that name plus Detail, and source is the query that lists counterparts.
struct StockFrame {
    const char* name;
    const char* word;
    const char* right;
    const char* refusal;
    const char* label;
    bool red;
    const char* cash;
    const char* storage;
    const char* header;
    const char* counterpart;
    const char* source;
};

// The marks of the stock-bill windows' kinds: word, right and the name its refusal gives, the
// bill-name label and its colour, the cash and warehouse captions, the tables and the
// counterpart.
const StockFrame StockFrames[] = {
    {"进货单", "进", "JH", "进货", "进 货 单", false, "现金付款(F4)", "进货仓：", "ICJinhuo", "MMCust",
     "Select * From MMCust"},
    {"进货退货单", "退进", "TH", "退货", "进货退货单", true, "现金收款(F4)", "退货仓：", "ICJinhuo", "MMCust",
     "Select * From MMCust"},
    {"入库单", "入", "RK", "产品入库", "产品入库单", false, "", "", "ICRuku", "", "Select * From MMDept"},
    {"入库退入单", "退入", "RKTR", "产品入库退入", "入库退入单", true, "", "", "ICRuku", "", "Select * From MMDept"},
    {"领料单", "领", "LL", "领料", "领 料 单", false, "", "领料仓：", "ICLing", "", "Select * From MMDept"},
    {"退料单", "退领", "TL", "退料", "退 料 单", true, "", "退进仓：", "ICLing", "", "Select * From MMDept"},
    {"调拨单", "调", "CKDB", "仓库调拨", "仓库调拨单", false, "", "调出仓：", "ICDiaobo", "", ""},
    {"调拨退调单", "退调", "CKDB", "仓库调拨", "仓库调拨退调单", true, "", "调出仓：", "ICDiaobo", "", ""},
    {"盘点单", "盘点", "CKPD", "仓库盘点", "库存盘点单", false, "", "盘点仓：", "ICPandian", "", ""},
    {"调价单", "调价", "CHTJ", "存货调价", "库存货品调价单", false, "", "", "ICTiaojia", "", ""},
    // No right: the borrow/lend window opens for every operator; its word list switches the word.
    {"库存变动单", "借入", "", "库存变动", "库存变动单", false, "", "进仓：", "ICJrjc", "", ""},
};

// Builds a sale-window kind. The sign of direction picks the word 销 or 退销 and turns on Red and the
// import button only for returns. The refusal and slip names repeat the bill name, and the print
// key is the bill type 销货单. For 销售退货单 (−1) this gives Word 退销 with Red and ImportButton both true.
BillKind sale(const char* name, const char* entry, int direction, const char* right, const char* title,
              const char* slipEnglish)
{
    BillKind k;
    k.BillName = u8(name);
    if (*entry)
        k.Entries = QStringList{u8(entry)};
    k.Window = QStringLiteral("FrmSales");
    k.BillType = QStringLiteral("销货单");
    k.Word = direction < 0 ? QStringLiteral("退销") : QStringLiteral("销");
    k.Direction = direction;
    k.Right = u8(right);
    k.RefusalName = k.BillName;
    k.PageTitle = u8(title);
    k.HeaderView = QStringLiteral("Sales");
    k.LineView = QStringLiteral("SalesDetail");
    k.PrintKey = k.BillType;
    k.SlipName = k.BillName;
    k.SlipEnglish = u8(slipEnglish);
    k.Red = direction < 0;
    k.ImportButton = direction < 0;
    return k;
}

// The member-card bill windows: stored value, points and counts. Each window opens a kind with
// a fixed word and one whose word is chosen per bill (Word empty); the count window's kind
// 充减单 keeps whatever word its opener passed.
struct CardKind {
    const char* window;
    const char* name;
    const char* type;
    const char* word;
    int direction;
    const char* right;
    const char* refusal;
    const char* title;
    const char* view;
    bool openerWord;
};

// 充减单 appears twice, under FrmCardAdd and under FrmCardCntAdd. A lookup by name alone finds only
// the first of the two; the two-argument Find tells them apart.
const CardKind CardKinds[] = {
    {"FrmCardAdd", "充值单", "卡充减单", "充", 1, "KCZ", "储值卡充值", "储值卡充值单", "CardAdd", false},
    {"FrmCardAdd", "减值单", "卡充减单", "减", -1, "KCZ", "储值卡充值", "储值卡减值单", "CardAdd", false},
    {"FrmCardAdd", "充减单", "卡充减单", "", 1, "KCZ", "储值卡充值", "储值卡充减单", "CardAdd", false},
    {"FrmCardMark", "增分单", "卡积分单", "增", 1, "KJF", "积分单调整", "积分卡增分单", "CardMark", false},
    {"FrmCardMark", "减分单", "卡积分单", "减", -1, "KJF", "积分单调整", "积分卡减分单", "CardMark", false},
    {"FrmCardMark", "增减单", "卡积分单", "", 1, "KJF", "积分单调整", "积分卡增减单", "CardMark", false},
    {"FrmCardCntAdd", "充次单", "计次充减单", "充", 1, "KCC", "计次卡充次", "计次卡充次单", "CardCntAdd", false},
    {"FrmCardCntAdd", "减次单", "计次充减单", "减", -1, "KCC", "计次卡充次", "计次卡减次单", "CardCntAdd", false},
    {"FrmCardCntAdd", "充减单", "计次充减单", "", 1, "KCC", "计次卡充次", "计次卡充减单", "CardCntAdd", true},
};

// Appends one kind per row, in row order. Card kinds fill Title and View instead of the page and
// header views, and leave Entries empty.
void addCardKinds(std::vector<BillKind>& t)
{
    for (const CardKind& c : CardKinds) {
        BillKind k;
        k.BillName = u8(c.name);
        k.Window = u8(c.window);
        k.BillType = u8(c.type);
        k.Word = u8(c.word);
        k.Direction = c.direction;
        k.Right = u8(c.right);
        k.RefusalName = u8(c.refusal);
        k.PrintKey = k.BillType;
        k.Title = u8(c.title);
        k.View = u8(c.view);
        k.OpenerWord = c.openerWord;
        t.push_back(k);
    }
}

// The current-account cash bills of FrmGatherBill: one header row each in the client account
// (收款单) or the supplier account (付款单). The settlement kinds take their word per bill, the
// payment method (Word empty). "会员挂帐结算单" is another name of "挂帐结算单".
struct CashKind {
    const char* name;
    const char* type;
    const char* word;
    int direction;
    const char* right;
    const char* refusal;
    const char* title;
    const char* table;
    const char* counterpart;
    const char* view;
};
const CashKind CashKinds[] = {
    {"应收帐款单", "收款单", "应收", 1, "YSZK", "应收帐款单", "应收帐款单", "CAGathering", "MMClient", "Gathering"},
    {"挂帐结算单", "收款单", "", -1, "XJSK", "收款单", "收款单", "CAGathering", "MMClient", "Gathering"},
    {"会员挂帐结算单", "收款单", "", -1, "XJSK", "收款单", "收款单", "CAGathering", "MMClient", "Gathering"},
    {"现金收款单", "收款单", "现金", -1, "XJSK", "现金收款单", "现金收款单", "CAGathering", "MMClient", "Gathering"},
    {"储值卡收款单", "收款单", "储值卡", -1, "CZKSK", "储值卡收款单", "会员挂帐结算单", "CAGathering", "MMClient",
     "Gathering"},
    {"应付帐款单", "付款单", "应付", -1, "YFZK", "应付帐款单", "应付帐款单", "CAPayment", "MMCust", "Payment"},
    {"现金付款单", "付款单", "付", 1, "XJFK", "现金付款单", "现金付款单", "CAPayment", "MMCust", "Payment"},
};

// The other-income and expense bills of FrmPaymentBill: one header row each, its word fixed.
const CashKind LedgerKinds[] = {
    {"其他收入单", "收入单", "收", 1, "QTSR", "其它收入", "其他收入单", "GLIngather", "MMClient", ""},
    {"费用支出单", "支出单", "支", 1, "FYZC", "费用支出", "费用支出单", "GLPayout", "MMCust", ""},
};

// Appends one kind per row in [first, last), all under the one window given.
void addCashKinds(std::vector<BillKind>& t, const CashKind* first, const CashKind* last, const char* window)
{
    for (const CashKind* c = first; c != last; ++c) {
        BillKind k;
        k.BillName = u8(c->name);
        k.Window = u8(window);
        k.BillType = u8(c->type);
        k.Word = u8(c->word);
        k.Direction = c->direction;
        k.Right = u8(c->right);
        k.RefusalName = u8(c->refusal);
        k.Title = u8(c->title);
        k.HeaderTable = u8(c->table);
        k.CounterpartTable = u8(c->counterpart);
        k.HeaderView = u8(c->view);
        k.PrintKey = k.BillType;
        t.push_back(k);
    }
}

// Table order decides what Find by name returns: stock kinds come first, then sale, ticket, card,
// cash and ledger kinds, each in row order.
std::vector<BillKind> builtIn()
{
    std::vector<BillKind> t;
    for (const Stock& s : StockKinds) {
        BillKind k;
        k.BillName = u8(s.name);
        if (*s.entry)
            k.Entries = QStringList{u8(s.entry)};
        k.Window = u8(s.window);
        k.BillType = u8(s.type);
        k.Direction = s.direction;
        k.RefusalName = k.BillName;
        k.PageTitle = u8(s.title);
        k.HeaderView = u8(s.header);
        // The header view plus Detail: Jinhuo gives JinhuoDetail for both 进货单 and 进货退货单.
        k.LineView = k.HeaderView + QStringLiteral("Detail");
        k.PagePerson = u8(s.person);
        k.PrintKey = k.BillType;
        // Each frame row whose name equals the kind's overrides these fields, and the loop does
        // not stop at a match. A kind with no frame row keeps an empty word and right, and its
        // bill name as refusal name.
        for (const StockFrame& f : StockFrames) {
            if (k.BillName != u8(f.name))
                continue;
            k.Word = u8(f.word);
            k.Right = u8(f.right);
            k.RefusalName = u8(f.refusal);
            k.Label = u8(f.label);
            k.Red = f.red;
            k.CashCaption = u8(f.cash);
            k.StorageCaption = u8(f.storage);
            k.HeaderTable = u8(f.header);
            k.LineTable = k.HeaderTable + QStringLiteral("Detail");
            k.CounterpartTable = u8(f.counterpart);
            k.CounterpartSource = u8(f.source);
        }
        t.push_back(k);
    }

    // The sale window's kinds. The names with a leading "-" open the same window from the
    // goods-sale menu, with their own refusal names and no receipt or page of their own.
    t.push_back(sale("销售单", "销售开单", 1, "XSD", "销售单", "Bill of settle accounts"));
    t.push_back(sale("会员结帐单", "", 1, "XSD", "销售单", "Bill of settle accounts"));
    t.push_back(sale("销售退货单", "销售退货", -1, "XSTH", "销售退货单", "Bill of Back Goods"));
    t.push_back(sale("会员消费退单", "", -1, "XSTH", "销售退货单", "Bill of Back Goods"));
    // Takes its own word 兑 and a MarkSign of −1. Its direction stays 1, so it is neither red nor
    // given the import button.
    BillKind exchange = sale("积分兑换单", "积分兑换单", 1, "JFDH", "积分兑换单", "Bill of Marks Change");
    exchange.Word = QStringLiteral("兑");
    exchange.MarkSign = -1;
    exchange.Exchange = true;
    t.push_back(exchange);
    // The empty title leaves PageTitle empty already, but SlipName would still carry the "-" name,
    // hence the clears.
    BillKind goodsSale = sale("-销售单", "", 1, "XSD", "", "");
    goodsSale.RefusalName = QStringLiteral("商品销售");
    goodsSale.PageTitle.clear();
    goodsSale.SlipName.clear();
    t.push_back(goodsSale);
    BillKind goodsReturn = sale("-销售退货单", "", -1, "XSTH", "", "");
    goodsReturn.RefusalName = QStringLiteral("商品退货");
    // sale() turns the import button on for every return; this kind turns it off.
    goodsReturn.ImportButton = false;
    goodsReturn.PageTitle.clear();
    goodsReturn.SlipName.clear();
    t.push_back(goodsReturn);

    // The ticket window's kinds: both number as 售票单, the return with its own word and right.
    for (int direction : {1, -1}) {
        // Each ticket kind lists its own bill name among its entries beside the 开单 entry, and uses
        // that name as its right.
        BillKind k;
        k.BillName = direction > 0 ? QStringLiteral("售票单") : QStringLiteral("退票单");
        k.Entries = QStringList{k.BillName, direction > 0 ? QStringLiteral("售票开单") : QStringLiteral("退票开单")};
        k.Window = QStringLiteral("FrmSalesFilm");
        k.BillType = QStringLiteral("售票单");
        k.Word = direction > 0 ? QStringLiteral("销") : QStringLiteral("退销");
        k.Direction = direction;
        k.Right = k.BillName;
        k.RefusalName = k.BillName;
        k.HeaderView = QStringLiteral("FilmSales");
        k.PrintKey = QStringLiteral("售票单");
        t.push_back(k);
    }
    addCardKinds(t);
    addCashKinds(t, std::begin(CashKinds), std::end(CashKinds), "FrmGatherBill");
    addCashKinds(t, std::begin(LedgerKinds), std::end(LedgerKinds), "FrmPaymentBill");
    return t;
}

// Starts at 0 and rises by one on each Add and each successful Remove, so two equal readings mean
// no change in between.
int generation = 0;

std::vector<BillKind>& table()
{
    // A function-local static, built on the first call from any member. Later changes live only in
    // this vector.
    static std::vector<BillKind> t = builtIn();
    return t;
}

} // namespace

// Always the same vector, but Add may reallocate it and Remove shifts its elements. References or
// pointers to kinds taken earlier need fetching again after either call.
const std::vector<BillKind>& BillKinds::All()
{
    return table();
}

// Returns the first kind of that name in table order, or null when there is none. For 充减单 this is
// always FrmCardAdd's kind.
const BillKind* BillKinds::Find(const QString& billName)
{
    for (const BillKind& k : table())
        if (k.BillName == billName)
            return &k;
    return nullptr;
}

// Both window and name must match: Find("FrmCardCntAdd", "充减单") gives the kind with OpenerWord
// set.
const BillKind* BillKinds::Find(const QString& window, const QString& billName)
{
    for (const BillKind& k : table())
        if (k.Window == window && k.BillName == billName)
            return &k;
    return nullptr;
}

// Window plus bill name is the key. A kind with both equal is overwritten in place; otherwise the
// new kind is appended after every built-in kind.
void BillKinds::Add(const BillKind& kind)
{
    for (BillKind& k : table())
        if (k.Window == kind.Window && k.BillName == kind.BillName) {
            k = kind;
            ++generation;
            return;
        }
    table().push_back(kind);
    ++generation;
}

// Matches by bill name alone and erases only the first such kind, so Remove("充减单") leaves
// FrmCardCntAdd's kind. Returns false, changing nothing, when no kind has that name.
bool BillKinds::Remove(const QString& billName)
{
    std::vector<BillKind>& t = table();
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it->BillName == billName) {
            t.erase(it);
            ++generation;
            return true;
        }
    return false;
}

int BillKinds::Generation()
{
    return generation;
}
