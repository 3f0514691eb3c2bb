/*
 * Describes each master-data list window by kind and turns a description into its query and
 * headers. FindListDefinition upper-cases the kind and hands it to build. build fills the caption
 * word, right and refusal text, sizes, columns, header format and FROM part, or returns nullopt.
 * BuildListSql joins SelectWord, the column expressions and FromPart, and the definition's Params
 * bind FromPart's "?" in order. BuildFormatString and SplitFormatString give the grid headers, and
 * ListReportId gives a kind's report.
 */
#include "masterdata/listdefinition.h"

namespace {

using Columns = std::vector<ListColumn>;

// Texts are given as UTF-8. An empty type is a plain text column, an empty segment gives no header
// of its own, and an empty display expression selects the field itself.
ListColumn col(const char* caption, const char* field, const char* type = "", const char* segment = "",
               const char* display = "")
{
    return ListColumn{QString::fromUtf8(caption), QString::fromUtf8(field), QString::fromUtf8(type),
                      QString::fromUtf8(segment), QString::fromUtf8(display)};
}

// The two refusal forms differ only in their brackets. The full-width ［…］ form below is used only
// for the factory and film-room lists.
QString refusal(const char* name) { return QStringLiteral("您无“") + QString::fromUtf8(name) + QStringLiteral("”权限！"); }
QString bracketRefusal(const char* name) { return QStringLiteral("您无［") + QString::fromUtf8(name) + QStringLiteral("］权限！"); }

// Each optional part is set even when nullopt, so a later call overwrites an earlier one entirely.
void sizes(ListDefinition& d, int winW, int winH, std::optional<QSize> grid, std::optional<int> panelLeft,
           std::optional<int> visibleRows)
{
    d.WindowSize = QSize(winW, winH);
    d.GridSize = grid;
    d.PanelLeft = panelLeft;
    d.VisibleRows = visibleRows;
}

// Used by the view-only lists: cards, card count items, the receivable and payable groups, and the
// borrow summaries.
void disableAll(ListDefinition& d)
{
    d.Add.state = d.Edit.state = d.Del.state = d.Print.state = ListButton::Disabled;
}

// The member list and the birthday list: the client joined with its cards and its level.
Columns memberColumns(bool birthday)
{
    // Both lists share these 22 columns and differ only at index 12, so column indexes hold for
    // both. Columns from the joined card and level tables are NOUPDATE. 备注 and 会员等级编号 read a
    // qualified field but carry a type code naming the column BuildColumnValues writes.
    return {
        col("标志", "MMClient.FFlag", "NOUPDATE"),
        col("会员卡号", "MMCard.FCardNo", "NOUPDATE"),
        col("会员姓名", "FName"),
        col("会员编号", "FNo"),
        col("电话", "FTel"),
        col("手机", "FMt"),
        col("传真", "FFax"),
        col("联系人", "FManager"),
        col("用户类型", "FType"),
        col("性别", "FSex"),
        col("出生日期", "FBirthday", "D"),
        col("会员等级", "FLevelName", "NOUPDATE"),
        birthday ? col("生日日期", "FBirth_CurrYearYLDate", "D") : col("开户日期", "FOpenDate", "D"),
        col("地址", "FAddress"),
        col("概况", "FMember"),
        col("消费次数", "MMCard.FTotalCount", "NOUPDATE"),
        col("消费金额", "MMCard.FTotalConsume", "NOUPDATE"),
        col("备注", "MMClient.FNote", "FNote"),
        col("身份证", "FSFZ"),
        col("会员等级编号", "MMClient.FLevel", "FLevel"),
        col("阴历日期", "FBirth_YLDate", "N"),
        col("其他资料", "FDATAS"),
    };
}

// The staff table's columns and the kinds that list each of them.
Columns staffColumns(const QString& kind)
{
    // The three staff kinds read one table with different column sets. 别名 appears only for
    // MMEMPLOYEE and GY_QT. 折扣 and 登录密码 appear only for GY_SYSTEM. 工作 has a header only for
    // MMEMPLOYEE. Column indexes after 姓名 therefore differ by kind.
    const bool all = kind == u"MMEMPLOYEE", ops = kind == u"GY_SYSTEM", others = kind == u"GY_QT";
    Columns c;
    c.push_back(col("标志", "FFlag", "", "标志"));
    c.push_back(col("编号", "FNo", "", "编号  "));
    c.push_back(col("姓名", "FName", "", "姓名    "));
    if (all || others)
        c.push_back(col("别名", "别名", "", "别名    "));
    c.push_back(col("分机号码", "分机号码", "", "分机号码"));
    c.push_back(col("住址", "住址", "", "住址        "));
    c.push_back(col("联系电话", "联系电话", "", "联系电话    "));
    c.push_back(col("聘用日期", "聘用日期", "D", "聘用日期  "));
    c.push_back(col("出生日期", "出生日期", "D", "出生日期  "));
    c.push_back(col("身份证号", "身份证号", "", "身份证号          "));
    c.push_back(col("工作", "工作", "", all ? "工作      " : ""));
    if (ops)
        c.push_back(col("折扣", "折扣", "N", "折扣"));
    c.push_back(col("状态", "状态", "", "状态  "));
    c.push_back(col("备注", "备注", "", "备注          "));
    if (ops) {
        // The stored password form stays in the table: the list shows an empty text in its
        // place, the editor returns a new stored form only when a password was set, and an
        // empty value keeps the stored one.
        ListColumn password = col("登录密码", "登录密码", "", "", "''");
        password.KeepWhenEmpty = true;
        c.push_back(password);
    }
    return c;
}

// Kinds are compared exactly here, and FindListDefinition upper-cases them first. Every kind in
// ListKinds has a branch, and any other kind falls through to nullopt.
std::optional<ListDefinition> build(const QString& kind, const ListContext& ctx)
{
    ListDefinition d;
    d.Kind = kind;
    // For most kinds the kind itself is the table or view read.
    const QString from = QStringLiteral(" From ") + kind;

    if (kind == u"MMFACTORY" || kind == u"ICFILMROOM") {
        const bool factory = kind == u"MMFACTORY";
        d.CaptionWord = factory ? QStringLiteral("生产厂商") : QStringLiteral("放映厅设置");
        d.Right = factory ? QStringLiteral("生产厂商设置") : QStringLiteral("放映厅设置");
        d.Refusal = bracketRefusal(factory ? "生产厂商设置" : "放映厅设置");
        // Both share the grid and 12 visible rows with no panel position. The window is 7000 ×
        // 5870 for factories and 5810 × 4440 for rooms.
        sizes(d, factory ? 7000 : 5810, factory ? 5870 : 4440, QSize(3220, 3165), std::nullopt, 12);
        d.Columns = {col("标志", "FFlag"), factory ? col("厂商名称", "FFactory") : col("放映厅", "FRoom"),
                     col("排列顺序", "FOrder")};
        d.FormatString = factory ? QStringLiteral("标志|<厂商名称                                  |^排列顺序")
                                 : QStringLiteral("标志|<放映厅                      |^排列顺序");
        d.FromPart = from + QStringLiteral(" ORDER BY FOrder");
    } else if (kind == u"MMVIP" || kind == u"生日提醒查询") {
        // Any kind reaching here other than MMVIP is the birthday list. It has no right or
        // refusal, and its edit button reads 查看.
        const bool birthday = kind != u"MMVIP";
        if (birthday) {
            d.CaptionWord = QStringLiteral("会员生日提醒");
            d.Edit = {ListButton::Enabled, QStringLiteral("查看...")};
        } else {
            d.CaptionWord = QStringLiteral("会员");
            d.Right = QStringLiteral("HYZL");
            d.Refusal = refusal("会员资料维护");
            // Only the member list sets a select word; BuildListSql puts it before the column
            // list.
            d.SelectWord = QStringLiteral("Select ALL ");
        }
        d.Add.state = d.Del.state = ListButton::Disabled;
        sizes(d, birthday ? 10565 : 11800, birthday ? 6235 : 8200, QSize(8600, 4990), 9005, 16);
        d.EditorTopOffset = 600;
        d.EditorLeftOffset = 800;
        d.Columns = memberColumns(birthday);
        d.FormatString = birthday
            ? QStringLiteral("标志|<会员卡号  |<会员名称   ||<电话        |<手机        ||||^性别|>出生日期  |会员等级|生日日期  "
                             "|地址         |概况          |>消费次数  |>消费金额  |<备注        |<身份证         |||")
            : QStringLiteral("标志|<会员卡号  |<会员名称    ||<电话        |<手机        ||||^性别|>出生日期  |会员等级|开户日期  "
                             "|地址         |概况          |>消费次数  |>消费金额  |<备注        |<身份证         |||");
        if (birthday) {
            // The left join keeps every client, with or without a card. The two "?" bind today as
            // yyyy-MM-dd and ctx.BirthdayDays. With 7 days, the list holds clients whose
            // FBirth_CurrYearYLDate lies from today up to 7 days ahead.
            d.FromPart = QStringLiteral(
                " From (MMClient Left Join  MMCard ON MMClient.FNO=MMCard.FClientNo) LEFT JOIN MMVipLevel ON "
                "MMClient.FLevel=MMVipLevel.FLevel WHERE DateDiff('d',CDate(?),FBirth_CurrYearYLDate) BETWEEN 0 and ? "
                "ORDER BY MMCard.FCardNo");
            d.Params = {vb::Variant(ctx.Today.toString(QStringLiteral("yyyy-MM-dd"))), vb::Variant(ctx.BirthdayDays)};
        } else {
            // The right join keeps every card, with or without a client, and only cards in state
            // 使用 are listed.
            d.FromPart = QStringLiteral(
                " From (MMClient Right Join  MMCard ON MMClient.FNO=MMCard.FClientNo) LEFT JOIN MMVipLevel ON "
                "MMClient.FLevel=MMVipLevel.FLevel WHERE MMCard.FCardState='使用' ORDER BY MMCard.FCardNo");
        }
    } else if (kind == u"MMCUST") {
        d.CaptionWord = QStringLiteral("供应商");
        d.Right = QStringLiteral("GYS");
        d.Refusal = refusal("供应商维护");
        // Suppliers share the member list's window, grid, panel and 16 rows, but open the editor
        // 1000 twips down instead of 600.
        sizes(d, 10565, 6235, QSize(8600, 4990), 9005, 16);
        d.EditorTopOffset = 1000;
        d.EditorLeftOffset = 800;
        d.Columns = {col("标志", "FFlag"),   col("编号", "FNo"),        col("名称", "FName"),
                     col("电话", "FTel"),    col("手机", "FMt"),        col("传真", "FFax"),
                     col("联系人", "FManager"), col("银行帐号", "FAccounts"), col("税号", "FTaxNo"),
                     col("地址", "FAddress"), col("备注", "FNote")};
        d.FormatString = QStringLiteral("标志|<编号  |<名称               |<电话        |<手机        |<传真        "
                                        "|<联系人   |<银行帐号      |<税号           |<地址          |<备注        ");
        d.FromPart = from;
    } else if (kind == u"MMCLIENT") {
        d.CaptionWord = QStringLiteral("客户");
        d.Right = QStringLiteral("KH");
        d.Refusal = refusal("客户资料维护");
        sizes(d, 10565, 6235, QSize(8600, 4990), 9005, 16);
        d.EditorTopOffset = 600;
        d.EditorLeftOffset = 800;
        // No FormatString is set, so BuildFormatString joins these segments, and the last two add
        // empty header parts. 允许挂帐 is selected as 'Yes' or '', which BuildColumnValues reads back
        // as yes or no.
        d.Columns = {
            col("标志", "FFlag", "NOUPDATE", "标志"),
            col("编号", "FNO", "", "编号    "),
            col("名称", "FName", "", "名称               "),
            col("电话", "FTel", "", "电话        "),
            col("手机", "FMt", "", "手机        "),
            col("传真", "FFax", "", "传真        "),
            col("联系人", "FManager", "", "联系人   "),
            col("用户类型", "FType", "", "用户类型"),
            col("性别", "FSex", "", "^性别"),
            col("出生日期", "FBirthday", "D", "出生日期  "),
            col("用户级别", "FLevel", "", "用户级别"),
            col("开户日期", "FOpenDate", "D", "开户日期  "),
            col("地址", "FAddress", "", "地址         "),
            col("概况", "FMember", "", "概况          "),
            col("消费次数", "FTotalCount", "NOUPDATE", ">消费次数  "),
            col("消费金额", "FTotalConsume", "NOUPDATE", ">消费金额  "),
            col("允许挂帐", "FJZFlag", "L", "允许挂帐", "IIF(FJZFlag,'Yes','')"),
            col("备注", "FNote", "", "备注        "),
            col("身份证", "FSFZ", "", "身份证         "),
            col("阴历日期", "FBirth_YLDate", "N", ""),
            col("其他资料", "FDATAS", "", ""),
        };
        d.FromPart = QStringLiteral(" From MMClient ORDER BY FNO");
        // OrderKey is set only for this kind and MMCARDTYPE.
        d.OrderKey = QStringLiteral("FNO");
    } else if (kind == u"POS" || kind == u"MMDEPT" || kind == u"MMSTORAGE" || kind == u"MMINGATHERTYPE"
               || kind == u"MMPAYOUTTYPE") {
        // The five small lists share one window size and set no grid, panel or rows. The income
        // and payout types get no right or refusal text.
        d.WindowSize = QSize(5810, 3870);
        d.FromPart = from;
        if (kind == u"POS") {
            d.CaptionWord = QStringLiteral("工作端");
            d.Right = QStringLiteral("SKJ");
            d.Refusal = refusal("工作端维护");
            // The store name comes from another table and is not written; the store number is. POS
            // rows are read from POS but written to MMPos by WriteTable.
            d.Columns = {col("标志", "FFlag"), col("编号", "FPosNo"), col("名称", "FName"),
                         col("所属仓", "FStorageName", "NOUPDATE"), col("仓编号", "FStorageNo")};
            d.FormatString = QStringLiteral("标志|<编号    ||<所属仓                      |");
        } else if (kind == u"MMDEPT" || kind == u"MMSTORAGE") {
            const bool dept = kind == u"MMDEPT";
            d.CaptionWord = dept ? QStringLiteral("部门") : QStringLiteral("仓库");
            d.Right = dept ? QStringLiteral("BM") : QStringLiteral("CK");
            d.Refusal = refusal(dept ? "部门维护" : "仓库维护");
            d.Columns = {col("标志", "FFlag"), col("编号", dept ? "FNo" : "FStorageNo"), col("名称", "FName")};
            d.FormatString = QStringLiteral("标志|<编号    |<名称                        |");
        } else {
            d.CaptionWord = kind == u"MMINGATHERTYPE" ? QStringLiteral("收入类型") : QStringLiteral("支出类型");
            d.Columns = {col("标志", "FFlag"), col("名称", "FName")};
            d.FormatString = QStringLiteral("标志|<名称                                 ");
        }
    } else if (kind == u"MMEMPLOYEE" || kind == u"GY_SYSTEM" || kind == u"GY_QT") {
        // The staff window's caption word and sizes stay as the window set them.
        if (ctx.Mode != u"获取编码") {
            if (kind == u"MMEMPLOYEE") {
                d.Add.state = d.Del.state = ListButton::Disabled;
                d.Edit = {ListButton::Enabled, QStringLiteral("查看...")};
            } else {
                d.Add.state = d.Del.state = ListButton::Enabled;
                d.Edit = {ListButton::Enabled, QStringLiteral("修改...")};
            }
        }
        d.Columns = staffColumns(kind);
        d.FromPart = from;
    } else if (kind == u"MMCLASS1" || kind == u"MMCLASS2") {
        const bool big = kind == u"MMCLASS1";
        d.CaptionWord = big ? QStringLiteral("商品大类") : QStringLiteral("商品小类");
        d.Right = big ? QStringLiteral("DL") : QStringLiteral("XL");
        d.Refusal = refusal(big ? "商品大类维护" : "商品小类维护");
        // The minor class list is one visible row taller, with 250 twips more window and grid
        // height.
        if (big) {
            sizes(d, 5810, 4440, QSize(3220, 3165), std::nullopt, 12);
            d.Columns = {col("标志", "FFlag"), col("编码", "FClass1No"), col("名称", "FClass1")};
            d.FormatString = QStringLiteral("标志|编码  |<名称                          ");
            d.FromPart = from + QStringLiteral(" ORDER BY FClass1No");
        } else {
            sizes(d, 5810, 4690, QSize(3220, 3415), std::nullopt, 13);
            d.Columns = {col("标志", "FFlag"), col("编码", "FClass2No"), col("名称", "FClass2"),
                         col("所属大类", "FCLass1")};
            d.FormatString = QStringLiteral("标志|编码  |<名称        |<所属大类         ");
            d.FromPart = from + QStringLiteral(" ORDER BY FClass2No");
        }
    } else if (kind == u"CARD") {
        d.CaptionWord = QStringLiteral("会员卡");
        sizes(d, 8565, 5235, QSize(6600, 3990), 7005, 13);
        d.EditorTopOffset = 600;
        d.EditorLeftOffset = 800;
        disableAll(d);
        d.Columns = {col("标志", "FFlag"),        col("会员卡号", "FCardNo"),    col("客户编号", "FClientNo"),
                     col("名称", "FClientName"),  col("金额", "FMoney"),         col("积分", "FSumMark"),
                     col("电话", "FTel"),         col("手机", "FMt"),            col("性别", "FSex"),
                     col("年龄", "FOld"),         col("地址", "FAddress"),       col("概况", "FMember"),
                     col("消费次数", "FCount"),   col("消费金额", "FConsume"),   col("累计次数", "FTotalCount"),
                     col("累计金额", "FTotalConsume"), col("备注", "FNote"),     col("其他资料", "FDATAS")};
        d.FormatString = QStringLiteral(
            "标志|<会员卡号  |<客户编号|<客户名称  |>卡金额    |^积分值    |<电话        |<手机        |^性别|>年龄"
            "|地址         |概况      |>本年消费次数|>本年消费金额|>消费总次数|>消费总金额|<备注        |");
        // Only cards with a client number are listed.
        d.FromPart = QStringLiteral(" From Card WHERE FClientNo <> '' ");
    } else if (kind == u"CARDCNT") {
        // The card number stands in the caption and is bound to the FCardNo "?" through Params.
        d.CaptionWord = QStringLiteral("计次卡‘") + ctx.CardNo + QStringLiteral("’计次品项明细表");
        sizes(d, 7250, 5235, QSize(5650, 3990), 5800, 15);
        disableAll(d);
        d.Columns = {col("标记", "FFlag"),     col("卡号", "FCardNo"), col("商品编码", "FIncode"),
                     col("品名", "FName"),     col("单位", "FUnit"),   col("计次数量", "FQty")};
        d.FormatString = QStringLiteral("标志||商品编码  |品名                      |^单位|>计次数量  ");
        d.FromPart = from + QStringLiteral(" WHERE FCardNo=? ORDER BY FCardNo, FIncode");
        d.Params = {vb::Variant(ctx.CardNo)};
    } else if (kind == u"GATHERINGGROUP" || kind == u"PAYMENTGROUP") {
        const bool gathering = kind == u"GATHERINGGROUP";
        d.CaptionWord = gathering ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款");
        sizes(d, 7000, 5000, QSize(5200, 3800), 5500, 14);
        disableAll(d);
        if (gathering) {
            // The number is listed twice, so that column 0, in the mark's place, and column 1, the
            // usual key column, both hold it.
            d.Columns = {col("客户编号", "FClientNo"), col("客户编号", "FClientNo"), col("客户名称", "FClientName"),
                         col("金额", "FAmount")};
            d.FormatString = QStringLiteral("标志|<客户编号  |<客户名称                 |>金额         ");
            d.FromPart = from + QStringLiteral(" ORDER BY FClientNo");
        } else {
            d.Columns = {col("供应商编号", "FCustNo"), col("供应商编号", "FCustNo"), col("供应商名称", "FCustName"),
                         col("金额", "FAmount")};
            d.FormatString = QStringLiteral("标志|<供应商编号|<供应商名称               |>金额         ");
            d.FromPart = from + QStringLiteral(" ORDER BY FCustNo");
        }
    } else if (kind == u"MMCARDTYPE") {
        d.CaptionWord = QStringLiteral("卡片类型");
        d.Right = QStringLiteral("KLXSZ");
        d.Refusal = refusal("卡类型设置维护");
        sizes(d, 9800, 5270, QSize(8100, 3130), 8505, 10);
        // The L columns are selected as 'Yes' or '', and the N columns write the number their text
        // starts with.
        d.Columns = {col("标志", "FFlag"),
                     col("类型编码", "FCardTypeNo"),
                     col("类型名称", "FCardType"),
                     col("售价", "FSnprc", "N"),
                     col("面额", "FInitMoney", "N"),
                     col("储值", "FAddFlag", "L", "", "IIF(FAddFlag,'Yes','')"),
                     col("积分", "FSumMarkFlag", "L", "", "IIF(FSumMarkFlag,'Yes','')"),
                     col("折扣", "FRebateFlag", "L", "", "IIF(FRebateFlag,'Yes','')"),
                     col("计次", "FCountFlag", "L", "", "IIF(FCountFlag,'Yes','')"),
                     col("消费储值", "FConsumeAddFlag", "L", "", "IIF(FConsumeAddFlag,'Yes','')"),
                     col("积分阀值", "FValveMark", "N")};
        d.FormatString = QStringLiteral("标志|^类型编号|<类型名称       |>售价       |>面值       |^储值 |^积分 |^折扣 |")
                         + QStringLiteral("^计次") + QStringLiteral("|") + QStringLiteral("^消费储值")
                         + QStringLiteral("|") + QStringLiteral(">积分阀值");
        d.FromPart = from + QStringLiteral(" ORDER BY FCardTypeNo");
        d.OrderKey = QStringLiteral("FCardTypeNo");
    } else if (kind == u"JRGROUP" || kind == u"JCGROUP") {
        d.CaptionWord = kind == u"JRGROUP" ? QStringLiteral("借入还出汇总表") : QStringLiteral("借出还入汇总表");
        sizes(d, 10400, 5235, QSize(8400, 3990), 8800, 13);
        disableAll(d);
        d.Columns = {col("往来单位", "FCACorp"), col("往来单位", "FCACorp"), col("商品编码", "FIncode"),
                     col("品名", "FName"),       col("单位", "FUnit"),       col("数量", "FQty"),
                     col("金额", "FIamt")};
        d.FormatString = QStringLiteral(
            "标志|往来单位                   |商品编码|品名               |^单位|>数量      |>金额           ");
        d.FromPart = from;
    } else {
        return std::nullopt;
    }
    return d;
}

} // namespace

const QStringList& ListKinds()
{
    // The 23 kinds are built once on first call. 生日提醒查询 is the only one not in ASCII, and toUpper
    // leaves it as it is.
    static const QStringList kinds = {
        QStringLiteral("MMFACTORY"),      QStringLiteral("ICFILMROOM"),   QStringLiteral("MMVIP"),
        QStringLiteral("生日提醒查询"),   QStringLiteral("MMCUST"),       QStringLiteral("MMCLIENT"),
        QStringLiteral("POS"),            QStringLiteral("MMDEPT"),       QStringLiteral("MMEMPLOYEE"),
        QStringLiteral("GY_SYSTEM"),      QStringLiteral("GY_QT"),        QStringLiteral("MMSTORAGE"),
        QStringLiteral("MMCLASS1"),       QStringLiteral("MMCLASS2"),     QStringLiteral("MMINGATHERTYPE"),
        QStringLiteral("MMPAYOUTTYPE"),   QStringLiteral("CARD"),         QStringLiteral("GATHERINGGROUP"),
        QStringLiteral("PAYMENTGROUP"),   QStringLiteral("MMCARDTYPE"),   QStringLiteral("JRGROUP"),
        QStringLiteral("JCGROUP"),        QStringLiteral("CARDCNT"),
    };
    return kinds;
}

std::optional<ListDefinition> FindListDefinition(const QString& kind, const ListContext& context)
{
    return build(kind.toUpper(), context);
}

int ListReportId(const QString& kind)
{
    // MMCLIENT and MMVIP share report 302, and a kind without an entry gets 0. The kind is
    // upper-cased as FindListDefinition does.
    static const struct {
        const char* kind;
        int report;
    } reports[] = {
        {"MMCUST", 301},     {"MMCLIENT", 302}, {"MMVIP", 302},      {"MMDEPT", 303},     {"MMSTORAGE", 304},
        {"MMCLASS1", 305},   {"MMCLASS2", 306}, {"MMEMPLOYEE", 307}, {"MMCARDTYPE", 308}, {"GY_SYSTEM", 318},
        {"POS", 336},
    };
    const QString key = kind.toUpper();
    for (const auto& r : reports)
        if (key == QLatin1StringView(r.kind))
            return r.report;
    return 0;
}

QString BuildSelectList(const ListDefinition& def)
{
    QStringList parts;
    for (const ListColumn& c : def.Columns)
        parts << (c.DisplayExpression.isEmpty() ? c.FieldExpression : c.DisplayExpression);
    return parts.join(u',');
}

QString BuildFormatString(const ListDefinition& def)
{
    // A preset format string wins over the columns' segments.
    if (!def.FormatString.isEmpty())
        return def.FormatString;
    QStringList parts;
    for (const ListColumn& c : def.Columns)
        parts << c.HeaderSegment;
    return parts.join(u'|');
}

QString BuildListSql(const ListDefinition& def)
{
    // Nothing is inserted between the parts, since FromPart starts with " From" and MMVIP's select
    // word ends with a blank. MMDEPT gives SelectWord + "FFlag,FNo,FName From MMDEPT".
    return def.SelectWord + BuildSelectList(def) + def.FromPart;
}

QString ListWindowCaption(const QString& kind, const QString& captionWord)
{
    // A card's count items are titled by the card.
    if (kind == u"CARDCNT")
        return captionWord;
    return captionWord + QStringLiteral("管理");
}

QString ListLabelText(const QString& kind, const QString& captionWord)
{
    if (kind == u"CARDCNT")
        return captionWord;
    return captionWord + QStringLiteral("列表：");
}

std::vector<FormatSegment> SplitFormatString(const QString& format)
{
    std::vector<FormatSegment> out;
    // Every part between '|' becomes a segment, empty ones included, so "标志||名称" gives three. A
    // leading '<', '>' or '^' moves into Align and leaves the text: "<编号" gives Align '<' and Text
    // "编号".
    for (const QString& part : format.split(u'|')) {
        FormatSegment s;
        if (!part.isEmpty() && (part[0] == u'<' || part[0] == u'>' || part[0] == u'^')) {
            s.Align = part[0];
            s.Text = part.mid(1);
        } else {
            s.Text = part;
        }
        out.push_back(s);
    }
    return out;
}
