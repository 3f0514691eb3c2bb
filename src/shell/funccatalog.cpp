/*
 * Fills the global group and function arrays from two constant tables. BuildFunctionCatalog copies
 * each UTF-8 row, in table order, into the matching slot as QStrings. Slots past the end of a
 * table keep their default, empty names. The static_asserts stop the build if a table outgrows its
 * array.
 */
#include "shell/funccatalog.h"

// These arrays are default-constructed, so every name is empty until BuildFunctionCatalog runs.
std::array<FuncGroup, FuncGroupSlots> FuncGroups;
std::array<FuncEntry, FuncCatalogSlots> FuncCatalog;

namespace {

// reportBase -1 means the group has no stored reports.
struct GroupRow {
    const char* name;
    qint16 reportBase;
};

// "营业管理" has no function and so never shows; its base is that of "销货管理".
const GroupRow kGroups[] = {
    {"基础资料", -1},
    {"进货管理", 110},
    {"销货管理", 120},
    {"营业管理", 120},
    {"财务管理", 130},
    {"售票管理", 150},
    {"会员管理", 160},
    {"仓库管理", 180},
    {"报表中心", 400},
};

// group must match a GroupName in kGroups to appear under that group.
struct EntryRow {
    const char* group;
    const char* rightCodes;
    const char* caption;
    qint16 iconNo;
};

// In menu order. The gaps in "商　　品", "仓　库", "部　门", "员　工" and "客　户" are
// ideographic spaces (U+3000). "期末处理" and "系统维护" are groups without a group slot.
const EntryRow kEntries[] = {
    {"基础资料", "SP,SP-SET", "商　　品", 27},
    {"基础资料", "PXZK", "折扣设置", 47},
    {"基础资料", "DL", "大类设置", 38},
    {"基础资料", "XL", "小类设置", 38},
    {"基础资料", "CK", "仓　库", 56},
    {"基础资料", "SKJ", "工作端", 53},
    {"基础资料", "BM", "部　门", 43},
    {"基础资料", "YG", "员　工", 41},
    {"基础资料", "生产厂商设置", "生产厂商", 38},
    {"销货管理", "XSD", "销售开单", 86},
    {"销货管理", "XSTH", "销售退货", 87},
    {"销货管理", "RP339", "收银查询", 70},
    {"销货管理", "KH", "客　户", 69},
    {"售票管理", "售票单", "售票单", 86},
    {"售票管理", "退票单", "退票单", 87},
    {"售票管理", "片次设置", "片次设置", 91},
    {"售票管理", "放映厅设置", "放映厅设置", 38},
    {"进货管理", "JH", "进货开单", 66},
    {"进货管理", "TH", "进货退货", 65},
    {"进货管理", "XJFK", "付款单", 58},
    {"进货管理", "GYS", "供应商", 3},
    {"仓库管理", "KCCX", "库存查询", 33},
    {"仓库管理", "LL", "领料", 16},
    {"仓库管理", "TL", "退料", 11},
    {"仓库管理", "CKDB", "仓库调拨", 18},
    {"仓库管理", "CKPD", "库存盘点", 35},
    {"仓库管理", "CHTJ", "存货调价", 25},
    {"仓库管理", "JXCHZ", "进销存汇总表", 70},
    {"仓库管理", "RK", "商品入库", 66},
    {"会员管理", "KCSH", "会员卡初始化", 54},
    {"会员管理", "KZL", "会员卡资料", 49},
    {"会员管理", "KXS", "会员卡销售", 55},
    {"会员管理", "HYZL", "会员资料", 69},
    {"会员管理", "KXF", "会员卡续费", 76},
    {"会员管理", "KCZ", "储值卡充值", 50},
    {"会员管理", "KCC", "计次卡充次", 37},
    {"会员管理", "KJF", "积分增减单", 14},
    {"会员管理", "JFDH", "积分兑换单", 14},
    {"会员管理", "HYCZYECX", "会员余额查询", 68},
    {"会员管理", "KXGMM", "会员修改密码", 49},
    {"会员管理", "KLXSZ", "卡片类型设置", 51},
    {"财务管理", "XJSK", "挂帐结算单", 34},
    {"财务管理", "YSZK", "应收帐款单", 15},
    {"财务管理", "XJFK", "付款单", 36},
    {"财务管理", "YFZK", "应付帐款单", 23},
    {"财务管理", "QTSR", "其他收入", 62},
    {"财务管理", "FYZC", "费用支出", 61},
    {"报表中心", "RP=400-426", "报表", 67},
    {"期末处理", "QMJZ", "期末结帐", 8},
    {"系统维护", "XTSZ", "系统设置", 46},
    {"系统维护", "ZTSX", "帐套属性", 47},
    {"系统维护", "BF", "备份", 39},
    {"系统维护", "HF", "恢复", 40},
    {"系统维护", "QXSZ", "权限设置", 4},
    {"系统维护", "", "操作员密码", 5},
};

// Adding a 22nd group or a 102nd entry fails at compile time rather than writing past the array.
static_assert(std::size(kGroups) <= FuncGroupSlots);
static_assert(std::size(kEntries) <= FuncCatalogSlots);

} // namespace

void BuildFunctionCatalog()
{
    // The same counter numbers both tables and is reset to 0 between them.
    int slot = 0;
    for (const GroupRow& g : kGroups)
        FuncGroups[slot++] = FuncGroup{QString::fromUtf8(g.name), g.reportBase};
    slot = 0;
    for (const EntryRow& e : kEntries) {
        FuncCatalog[slot++] = FuncEntry{QString::fromUtf8(e.group), QString::fromUtf8(e.rightCodes),
                                        QString::fromUtf8(e.caption), e.iconNo};
    }
}
