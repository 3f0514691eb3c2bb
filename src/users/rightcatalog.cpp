/*
 * Builds the right-code catalogue from two static tables. kEntries says where each code stands:
 * its page, the operator area or hidden, and what kind of control it has. kWriteOrder gives the
 * order in which granted codes are written. entriesByCode turns each row into a RightCodeEntry
 * keyed by its upper-cased code, counting positions page by page. RightCodeCatalogue then looks
 * those entries up in write order. The other functions all read that one catalogue, which is built
 * once on first use, so the pointers and indexes they hand out stay valid.
 */
#include "users/rightcatalog.h"

#include <QHash>
#include <algorithm>

namespace {

// Page number of the rows that belong to the operator area; makeEntry turns it into
// RightPlace::OperatorArea with Page 0.
constexpr int kArea = 0;     // the operator area above the pages
// Page number of rows with no control; makeEntry gives them RightPlace::Hidden and leaves
// PageOrder at its default of -1.
constexpr int kHidden = -1;  // no control

// How a row is shown. makeEntry maps Box, Cinema and Report to a check box and Choice to a choice
// control; Cinema also sets InCinemaFrame.
enum Kind {
    Box,     // check box
    Cinema,  // check box in the cinema frame of "销货管理"
    Report,  // check box of a report right, captioned with the report's title at load
    Choice,  // 允许 / 不允许
    None,    // hidden
};

// One editor page: its tab caption, and whether it is only shown for the series "POS".
struct PageRow {
    const char* caption;
    bool posOnly;
};

// Row n - 1 describes page n, so a row's page number, from 1 to RightPageCount, indexes this table
// after subtracting one.
const PageRow kPages[RightPageCount] = {
    {"基础资料", false},
    {"会员管理", false},
    {"销货管理", false},
    {"进货管理", false},
    {"仓库管理", false},
    {"财务管理", false},
    {"报表中心", false},
    {"系统维护", false},
    {"前台收银", true},
};

// One right code: its page (1 to RightPageCount, kArea or kHidden), the code, the caption, and the
// kind of control.
struct EntryRow {
    int page;
    const char* code;
    const char* caption;
    Kind kind;
};

// Every entry, page by page in the order it stands on its page, then the operator area and
// the hidden entries. The gaps in "部  门", "员  工", "仓  库", "恢    复" and "备    份" are
// ordinary spaces.
const EntryRow kEntries[] = {
    {1, "SP", "商品资料查询", Box},
    {1, "DL", "大类设置", Box},
    {1, "XL", "小类设置", Box},
    {1, "BM", "部  门", Box},
    {1, "SKJ", "工作端", Box},
    {1, "SRLX", "收入类型设置", Box},
    {1, "SP-SET", "商品维护", Box},
    {1, "YG", "员  工", Box},
    {1, "PXZK", "折扣设置", Box},
    {1, "生产厂商设置", "生产厂商设置", Box},
    {1, "ZCLX", "支出类型设置", Box},
    {1, "CK", "仓  库", Box},

    {2, "HYCZYECX", "会员储值余额查询", Box},
    {2, "KLXSZ", "卡片类型设置", Box},
    {2, "KXGMM", "会员修改密码", Box},
    {2, "KCZ", "储值卡充值", Box},
    {2, "HYZL", "会员资料", Box},
    {2, "KXS", "会员卡销售", Box},
    {2, "KZL", "会员卡资料", Box},
    {2, "KCSH", "会员卡初始化", Box},
    {2, "KJF", "积分增减单", Box},
    {2, "KCC", "计次卡充次", Box},
    {2, "JFDH", "积分兑换单", Box},
    {2, "KXF", "会员卡续费", Box},
    {2, "RP160", "", Report},
    {2, "RP161", "", Report},
    {2, "RP162", "", Report},
    {2, "RP163", "", Report},
    {2, "RP164", "", Report},
    {2, "RP165", "", Report},
    {2, "RP166", "", Report},
    {2, "RP167", "", Report},
    {2, "RP168", "", Report},

    {3, "XSD", "销售开单", Box},
    {3, "XSTH", "销售退货", Box},
    {3, "KH", "客户资料", Box},
    {3, "退票单", "退票单", Cinema},
    {3, "售票单", "售票单", Cinema},
    {3, "片次设置", "片次设置", Cinema},
    {3, "放映厅设置", "放映厅设置", Cinema},
    {3, "RP120", "", Report},
    {3, "RP121", "", Report},
    {3, "RP122", "", Report},
    {3, "RP123", "", Report},
    {3, "RP124", "", Report},
    {3, "RP125", "", Report},
    {3, "RP126", "", Report},
    {3, "RP127", "", Report},
    {3, "RP128", "", Report},
    {3, "RP339", "", Report},

    {4, "GYS", "供应商", Box},
    {4, "JH", "进货开单", Box},
    {4, "TH", "进货退货", Box},
    {4, "RP110", "", Report},
    {4, "RP111", "", Report},
    {4, "RP112", "", Report},
    {4, "RP113", "", Report},
    {4, "RP114", "", Report},
    {4, "RP115", "", Report},
    {4, "RP116", "", Report},
    {4, "RP117", "", Report},
    {4, "RP118", "", Report},

    {5, "KCCX", "库存查询", Box},
    {5, "LL", "领料", Box},
    {5, "TL", "退料", Box},
    {5, "CKDB", "仓库调拨", Box},
    {5, "CHTJ", "存货调价", Box},
    {5, "CKPD", "库存盘点", Box},
    {5, "JXCHZ", "进销存汇总表", Box},
    {5, "RK", "商品入库", Box},
    {5, "RP180", "", Report},
    {5, "RP181", "", Report},
    {5, "RP182", "", Report},
    {5, "RP183", "", Report},
    {5, "RP184", "", Report},
    {5, "RP185", "", Report},
    {5, "RP186", "", Report},
    {5, "RP187", "", Report},
    {5, "RP188", "", Report},
    {5, "RP314", "", Report},

    {6, "YFZK", "应付帐款单", Box},
    {6, "XJFK", "付款单", Box},
    {6, "YSZK", "应收帐款单", Box},
    {6, "XJSK", "现金收款单", Box},
    {6, "CZKSK", "储值卡收款单", Box},
    {6, "FYZC", "费用支出", Box},
    {6, "QTSR", "其他收入", Box},
    {6, "RP130", "", Report},
    {6, "RP131", "", Report},
    {6, "RP132", "", Report},
    {6, "RP133", "", Report},
    {6, "RP134", "", Report},
    {6, "RP135", "", Report},
    {6, "RP136", "", Report},
    {6, "RP137", "", Report},
    {6, "RP138", "", Report},

    {7, "RP400", "", Report},
    {7, "RP401", "", Report},
    {7, "RP402", "", Report},
    {7, "RP403", "", Report},
    {7, "RP404", "", Report},
    {7, "RP405", "", Report},
    {7, "RP406", "", Report},
    {7, "RP407", "", Report},
    {7, "RP409", "", Report},
    {7, "RP410", "", Report},
    {7, "RP411", "", Report},
    {7, "RP412", "", Report},
    {7, "RP413", "", Report},
    {7, "RP414", "", Report},
    {7, "RP415", "", Report},
    {7, "RP416", "", Report},
    {7, "RP417", "", Report},

    {8, "SRTX", "生日提醒", Box},
    {8, "JJKCTX", "警戒库存提醒", Box},
    {8, "QDQX", "拥有免单权限", Box},
    {8, "RYML", "允许任意抹零", Box},
    {8, "HF", "恢    复", Box},
    {8, "BF", "备    份", Box},
    {8, "QXSZ", "权限设置", Box},
    {8, "ZTSX", "帐套属性", Box},
    {8, "XTSZ", "系统设置", Box},
    {8, "SJBB", "设计报表", Box},
    {8, "QMJZ", "期末结帐", Box},
    {8, "QYZT", "启用帐套", Box},
    {8, "ZT-INIT", "帐务数据初始化", Box},
    {8, "重复打印结帐单", "重复打印结帐单", Box},
    {8, "SJYSZ", "连接数据库设置", Box},
    {8, "YMSZ", "页面设置", Box},
    {8, "ZKQX", "拥有折扣权限", Box},

    {9, "POS-HY", "会员管理", Box},
    {9, "POS-JB", "前台交班", Box},
    {9, "POS-TH", "前台销售退货", Box},
    {9, "POS-XH", "前台销售", Box},
    {9, "RP330", "", Report},
    {9, "RP331", "", Report},

    {kArea, "SERVER", "系统登陆：", Choice},
    {kArea, "POS", "前台登陆：", Choice},
    {kArea, "ALL", "完全权限", Box},

    {kHidden, "TD", "", None},
    {kHidden, "ZD", "", None},
    {kHidden, "JS", "", None},
    {kHidden, "JSZT", "", None},
    {kHidden, "JSJS", "", None},
    {kHidden, "XFZD", "", None},
    {kHidden, "JSPXHZ", "", None},
    {kHidden, "OPEN-ZT", "", None},
    {kHidden, "KCBD", "", None},
    {kHidden, "RP408", "", None},
    {kHidden, "RP140", "", None},
    {kHidden, "RP141", "", None},
    {kHidden, "RP142", "", None},
    {kHidden, "RP143", "", None},
    {kHidden, "RP144", "", None},
    {kHidden, "RP145", "", None},
    {kHidden, "RP146", "", None},
    {kHidden, "RP147", "", None},
    {kHidden, "RP148", "", None},
    {kHidden, "RP341", "", None},
    {kHidden, "RP342", "", None},
    {kHidden, "RP345", "", None},
    {kHidden, "RP346", "", None},
};

// The order in which granted codes are written into a rights text.
const char* const kWriteOrder[] = {
    "SP", "POS", "SERVER", "DL", "XL", "GYS", "BM", "SKJ", "SRLX", "SP-SET",
    "YG", "PXZK", "TD", "HYCZYECX", "RP331", "RP330", "POS-HY", "SRTX", "JJKCTX", "POS-JB",
    "POS-TH", "POS-XH", "ZD", "JS", "JSZT", "JSJS", "XFZD", "RP162", "RP161", "RP160",
    "KLXSZ", "KXGMM", "KCZ", "HYZL", "KXS", "KZL", "KCSH", "RP163", "RP164", "RP165",
    "RP166", "RP167", "RP168", "RP118", "RP117", "RP116", "RP115", "RP114", "RP113", "JH",
    "TH", "KCCX", "RP110", "RP111", "RP112", "RP188", "RP187", "RP186", "RP185", "RP184",
    "RP183", "RP180", "RP181", "RP182", "LL", "TL", "CKDB", "CHTJ", "RP314", "CKPD",
    "JXCHZ", "RP132", "RP131", "RP130", "RP133", "RP134", "RP135", "RP136", "RP137", "RP138",
    "RP142", "RP141", "YFZK", "XJFK", "KJF", "YSZK", "XJSK", "CZKSK", "RP140", "RP143", "RP144",
    "RP145", "RP146", "RP147", "RP148", "RP345", "退票单", "售票单", "RP342", "RP341", "FYZC",
    "QTSR", "RP346", "RP411", "RP410", "RP409", "RP402", "RP401", "RP400", "RP412", "RP413",
    "RP414", "RP415", "RP416", "RP417", "RP405", "RP404", "RP403", "生产厂商设置", "RP408", "QDQX",
    "RYML", "HF", "BF", "QXSZ", "OPEN-ZT", "ZTSX", "XTSZ", "SJBB", "QMJZ", "RP128",
    "RP122", "RP121", "RP120", "RP127", "RP126", "XSD", "RP123", "RP124", "RP125", "XSTH",
    "ZCLX", "JSPXHZ", "QYZT", "片次设置", "ZT-INIT", "重复打印结帐单", "KH", "KCC", "CK", "RP339",
    "RP406", "RP407", "SJYSZ", "放映厅设置", "ALL", "YMSZ", "RK", "KCBD", "ZKQX", "JFDH",
    "KXF",
};

// Each code in the write order must have its entry, so the two tables must stay the same length;
// adding a code means adding it to both.
static_assert(std::size(kEntries) == std::size(kWriteOrder));

// Converts one table row into a catalogue entry. pageOrder is the row's position among the rows of
// its page, or -1 for hidden rows.
RightCodeEntry makeEntry(const EntryRow& row, int pageOrder)
{
    RightCodeEntry e;
    e.Code = QString::fromUtf8(row.code);
    e.Caption = QString::fromUtf8(row.caption);
    // Hidden rows keep the defaults Page 0 and PageOrder -1, so RightPageEntries can only tell
    // them apart from the operator area by Place.
    if (row.page == kHidden) {
        e.Place = RightPlace::Hidden;
        e.Control = RightControl::None;
        return e;
    }
    // Every row that is not hidden is either in the operator area or on a page; a page number
    // outside 1 to RightPageCount would index past kPages.
    e.Place = row.page == kArea ? RightPlace::OperatorArea : RightPlace::Page;
    // Report and Cinema rows are check boxes too; only Choice rows get the 允许 / 不允许 control.
    e.Control = row.kind == Choice ? RightControl::Choice : RightControl::CheckBox;
    e.Page = row.page == kArea ? 0 : row.page;
    e.PageOrder = pageOrder;
    e.InCinemaFrame = row.kind == Cinema;
    // An entry is POS-only when its page is marked posOnly, which here is page 9 (前台收银), or when
    // its code is "POS". Operator-area rows are never looked up in kPages, because page 0 has no
    // row there.
    e.PosOnly = (row.page != kArea && kPages[row.page - 1].posOnly) || e.Code == QLatin1String("POS");
    return e;
}

// The entries keyed by code (upper case), each with its place on its page.
QHash<QString, RightCodeEntry> entriesByCode()
{
    // Upper-cased keys let the write-order lookup ignore case; a repeated code would replace the
    // earlier entry.
    QHash<QString, RightCodeEntry> byCode;
    // One counter per page number, with the operator area under 0. Each counter starts at 0 on
    // first use.
    QHash<int, int> nextOrder;
    for (const EntryRow& row : kEntries) {
        // Positions follow the order of kEntries within a page. For example, page 1 gives SP 0, DL
        // 1 and so on up to CK 11, and the operator area gives SERVER 0, POS 1 and ALL 2.
        const int order = row.page == kHidden ? -1 : nextOrder[row.page]++;
        RightCodeEntry e = makeEntry(row, order);
        byCode.insert(e.Code.toUpper(), e);
    }
    return byCode;
}

} // namespace

// True only for "RP" followed by at least one character, where every character after "RP" is a
// digit: "RP160" passes, while "RP", "RP12A" and "rp160" do not.
bool RightCodeEntry::IsReportRight() const
{
    // The prefix test is case-sensitive, even though FindRightCode ignores case.
    if (Code.size() < 3 || !Code.startsWith(QLatin1String("RP")))
        return false;
    for (qsizetype i = 2; i < Code.size(); ++i)
        if (Code[i] < QLatin1Char('0') || Code[i] > QLatin1Char('9'))
            return false;
    return true;
}

// Returns the number after "RP", so "RP339" gives 339. Any code that is not a report right gives
// 0, and so does a run of digits too long for int, since QString::toInt returns 0 when it fails.
int RightCodeEntry::ReportId() const
{
    return IsReportRight() ? Code.mid(2).toInt() : 0;
}

// Built on the first call and shared by every later call. Entry i is the i-th code of kWriteOrder,
// so catalogue indexes follow the write order, with SP at 0, POS at 1 and SERVER at 2.
const std::vector<RightCodeEntry>& RightCodeCatalogue()
{
    static const std::vector<RightCodeEntry> catalogue = [] {
        const QHash<QString, RightCodeEntry> byCode = entriesByCode();
        std::vector<RightCodeEntry> list;
        list.reserve(std::size(kWriteOrder));
        for (const char* code : kWriteOrder)
            list.push_back(byCode.value(QString::fromUtf8(code).toUpper()));
        return list;
    }();
    return catalogue;
}

// One element per row of kPages, in the same order, so tab n matches page n.
const std::vector<RightPage>& RightPages()
{
    static const std::vector<RightPage> pages = [] {
        std::vector<RightPage> list;
        for (const PageRow& p : kPages)
            list.push_back(RightPage{QString::fromUtf8(p.caption), p.posOnly});
        return list;
    }();
    return pages;
}

// Returns the entries of one page in display order. The pointers point into the static catalogue
// and stay valid for the life of the program. A page number that matches nothing gives an empty
// vector.
std::vector<const RightCodeEntry*> RightPageEntries(int page)
{
    // Hidden entries also carry Page 0, so page 0 has to be matched by Place, OperatorArea, to
    // keep them out.
    const RightPlace place = page == 0 ? RightPlace::OperatorArea : RightPlace::Page;
    std::vector<const RightCodeEntry*> entries;
    for (const RightCodeEntry& e : RightCodeCatalogue())
        if (e.Place == place && e.Page == page)
            entries.push_back(&e);
    // PageOrder values are unique within a page, so an unstable sort still gives one fixed order.
    std::sort(entries.begin(), entries.end(),
              [](const RightCodeEntry* a, const RightCodeEntry* b) { return a->PageOrder < b->PageOrder; });
    return entries;
}

// Returns the index of a code in RightCodeCatalogue(), ignoring case, so "sp" finds SP at 0; an
// unknown code gives -1.
int FindRightCode(const QString& code)
{
    // The index is built once from the catalogue's upper-cased codes and then shared by every
    // later call.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> map;
        const auto& list = RightCodeCatalogue();
        for (int i = 0; i < int(list.size()); ++i)
            map.insert(list[i].Code.toUpper(), i);
        return map;
    }();
    return index.value(code.toUpper(), -1);
}
