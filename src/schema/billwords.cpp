/*
 * Keeps the seed words as a constant array of UTF-8 text triples and turns it once, on the first
 * call, into the BillWordSeed list every caller shares. Rows of a bill type sit together, so a
 * type's words come out consecutive.
 */
#include "schema/billwords.h"

namespace {

// Plain pointers keep the table a constant array, with no QString built before the first call.
struct Row {
    const char* billType;
    const char* word;
    const char* code;
};

// Neither words nor codes are unique on their own: 销 and XS each appear under more than one bill
// type, and TJ serves both 退进 and 调价.
const Row kRows[] = {
    {"销货单", "销", "XS"},
    {"销货单", "退销", "TX"},
    {"销货单", "兑", "DH"},
    {"进货单", "进", "JH"},
    {"进货单", "退进", "TJ"},
    {"入库单", "入", "RK"},
    {"入库单", "退入", "TR"},
    {"领料单", "领", "LL"},
    {"领料单", "退领", "TL"},
    {"调拨单", "调", "DB"},
    {"调拨单", "退调", "TD"},
    {"盘点单", "盘点", "PD"},
    {"调价单", "调价", "TJ"},
    {"库存变动单", "借入", "JR"},
    {"库存变动单", "还入", "HR"},
    {"库存变动单", "借出", "JC"},
    {"库存变动单", "还出", "HC"},
    // Receivables and the receipts of every payment kind.
    {"收款单", "应收", "YS"},
    {"收款单", "现金", "XJ"},
    {"收款单", "储值卡", "CZK"},
    {"收款单", "免单", "MD"},
    {"收款单", "现金券", "XJQ"},
    {"收款单", "信用卡", "XYK"},
    {"收款单", "支票", "ZP"},
    {"收款单", "其它", "QT"},
    {"付款单", "应付", "YF"},
    {"付款单", "付", "FK"},
    {"收入单", "收", "SR"},
    {"支出单", "支", "ZC"},
    {"卡初始单", "初始", "CS"},
    {"卡销售单", "销", "XS"},
    {"卡销售单", "退", "TK"},
    {"卡销售单", "续费", "XF"},
    {"卡充减单", "充", "CZ"},
    {"卡充减单", "减", "JZ"},
    {"卡积分单", "增", "ZF"},
    {"卡积分单", "减", "JF"},
    {"计次充减单", "充", "CC"},
    {"计次充减单", "减", "JC"},
    {"售票单", "销", "SP"},
    {"售票单", "退销", "TP"},
};

} // namespace

const std::vector<BillWordSeed>& BillWordSeeds()
{
    static const std::vector<BillWordSeed> seeds = [] {
        std::vector<BillWordSeed> list;
        for (const Row& r : kRows)
            list.push_back({QString::fromUtf8(r.billType), QString::fromUtf8(r.word), QString::fromUtf8(r.code)});
        return list;
    }();
    return seeds;
}
