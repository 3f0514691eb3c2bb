/*
 * Describes the options window as static tables and saves what its boxes hold into the one-row
 * settings table. Each table function builds its vector once, on first call, from this file's
 * literal rows and the settings catalogue (FindAisSetting, AisGatheringKeys), and keeps it for the
 * program's life. OptionsLimitMessage, OptionsPointsFields and OptionsDiscountFields answer the
 * window's per-field questions. SaveOptionsRow gathers the boxes into one parameterised UPDATE of
 * MMAisSet, while UpdateWorkstationNumber writes the workstation number to MMPosSet on its own.
 */
#include "users/options.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"
#include "schema/aissettingscatalog.h"

#include <QCoreApplication>
#include <map>

OptionsParamRecord OptionsParam;

QString OptionsNoRightText()
{
    // The right name goes between the quotes of "您无“…”权限！".
    return QStringLiteral("您无“") + OptionsRightName + QStringLiteral("”权限！");
}

QString WorkstationFilePath()
{
    // The workstation file is WorkstationFileName inside ProgramFolder, joined with a forward
    // slash.
    return ProgramFolder() + u'/' + WorkstationFileName;
}

// ---- tabs -------------------------------------------------------------------------------------

const std::vector<OptionsTab>& OptionsTabs()
{
    // Panel numbers follow the list order, 0 to 6, and the last two tabs have an empty second
    // text.
    static const std::vector<OptionsTab> tabs = {
        {QStringLiteral("常规"), QStringLiteral("选项--常规选项"), 0},
        {QStringLiteral("销售"), QStringLiteral("选项-销售设置"), 1},
        {QStringLiteral("会员卡"), QStringLiteral("选项-会员卡设置"), 2},
        {QStringLiteral("折扣"), QStringLiteral("选项--折扣设置"), 3},
        {QStringLiteral("积分"), QStringLiteral("选项--积分设置"), 4},
        {QStringLiteral("外设"), QString(), 5},
        {QStringLiteral("其他设置"), QString(), 6},
    };
    return tabs;
}

int OptionsPanelOf(const QString& caption)
{
    // Matches on the exact caption; an unknown caption gives -1.
    for (const OptionsTab& t : OptionsTabs())
        if (t.Caption == caption)
            return t.Panel;
    return -1;
}

int OptionsStartTab(const QString& startTab)
{
    // Val reads the leading number, so "3" gives 3 and "2.7" gives 2 after the cast. "", "0",
    // "abc" and anything above the tab count give tab 1.
    const double n = vb::Val(vb::Trim(startTab));
    const int count = static_cast<int>(OptionsTabs().size());
    if (n < 1 || n > count)
        return 1;
    return static_cast<int>(n);
}

// ---- control layout ---------------------------------------------------------------------------

namespace {

// One shown text box. A non-empty key makes the box one named line inside its column's text rather
// than the whole column, as with index 55 inside FPARAS.
struct BoxRow {
    int index;
    const char* column;
    const char* key;
    const char* typeCode;
    int maxLength;
    const char* page;
    const char* caption;
    const char* note;
};

// The shown boxes; every other index up to 55 is the hidden column box of a list.
const BoxRow kBoxes[] = {
    {0, "FDecimalInprc", "", "-3", 0, "常规", "进价：", ""},
    {1, "FDecimalSnprc", "", "-3", 0, "常规", "售价：", ""},
    {2, "FDecimalQty", "", "-3", 0, "常规", "数量：", ""},
    {3, "FDecimalAvgPrc", "", "-3", 0, "常规", "加权价：", ""},
    {4, "FDecimalJE", "", "-3", 0, "常规", "金额：", ""},
    {7, "FRebateLowSet", "", "-3", 0, "折扣", "折扣最低：", "％"},
    {10, "FCardMarkLevel", "", "", 0, "", "积分标准：", "（满多少元积1分）"},
    {18, "FSalesPrintFootNote", "", "", 0, "销售", "打印单据脚注：", ""},
    {19, "FSalesPrintCorp", "", "202", 0, "销售", "打印企业名称：", ""},
    {21, "FCardLen", "", "-3", 0, "会员卡", "卡号长度：", ""},
    {23, "FSalesPrintNum", "", "-3", 0, "销售", "每单打印单品数：", "(0-不定长)"},
    {24, "FCurrencyFormat", "", "", 0, "常规", "货币格式：", "例如：'￥0.00'"},
    {26, "FRebateExp", "", "202", 0, "折扣", "折扣表达式：", ""},
    {27, "FMarkExp", "", "202", 0, "积分", "积分表达式：", ""},
    {33, "FIntroducerAddRate", "", "6", 0, "会员卡", "介绍人充值比例：", ""},
    {35, "FConsumeAddRate", "", "6", 0, "会员卡", "会员消费储值比例：", ""},
    {39, "FDoorPath", "", "", 0, "外设", "驱动程序：", ""},
    {45, "FClientLED_Bit", "", "-3", 0, "外设", "数字位数：", ""},
    {48, "抹零", "", "6", 0, "其他设置", "抹零金额：", "（即抹去多少元以下零头）"},
    {49, "", "", "", 4, "常规", "本机工作端编号：", ""},
    {52, "FGatheringOpt", "", "", 0, "", "", ""},
    {53, "FCntIncode", "", "", 0, "其他设置", "计次商品编码：",
     "（如果本项不设置则代表一张计次卡可以同时对多个商品进行计次，如果设置一个商品编码，则代表仅对此商品进行计次）"},
    {54, "FPARAS", "", "", 0, "", "", ""},
    {55, "FPARAS", "应收小数位", "-3", 0, "常规", "应收金额：", ""},
};

// The hidden column boxes of the lists, list 0 to 31 in order.
const int kListBoxes[OptionsListCount] = {5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 20, 22, 25, 28, 29,
                                          30, 31, 32, 34, 36, 37, 38, 40, 41, 42, 43, 44, 46, 47, 50, 51};

// The settings column and caption of one list, in CboField order.
struct ListRow {
    const char* column;
    const char* caption;
};

// CboField(0..31). Page and items come from the settings catalogue.
const ListRow kLists[OptionsListCount] = {
    {"FSnprcType", "售价类型："},
    {"FChangeFlag", "变价设置："},
    {"FSnprcCardFlag", "会员价设置："},
    {"FCardFlag", "会员卡状态："},
    {"FSalesPrintFlag", "保存后打印："},
    {"FRebateRule", "折扣规则："},
    {"FSalesEmployeeRule", "业务员规则："},
    {"FSalesEmployeeOption", "业务员方式："},
    {"FPosFlag", "前台收款界面样式："},
    {"FInputClientRule", "输入客户规则："},
    {"FInputCustRule", "输入供应商规则："},
    {"FInputDeptRule", "输入部门规则："},
    {"FCard4Flag", "卡号设置："},
    {"FInputEmployeeRule", "输入经办人规则："},
    {"FMarkRule", "积分规则："},
    {"FMarkLevel", "积分标准："},
    {"FRebateLevel", "折扣标准："},
    {"FRebateOption", "折扣方式："},
    {"FMarkOption", "积分方式："},
    {"FConsumeAddRule", "会员消费储值规则："},
    {"FIntroducerAddRule", "介绍人储值规则："},
    {"FDefauleSK_Opt", "默认收款方式："},
    {"FDoorIO", "接口类型："},
    {"FSalesAddDetailOpt", "添加明细方式："},
    {"FClientLED_Rule", "客显规则："},
    {"FClientLED_Port", "串型端口："},
    {"FDoorRule", "钱箱规则："},
    {"FClientLED_Baud", "波特率："},
    {"FCardPwdRule", "密码规则："},
    {"抹零规则", "抹零规则："},
    {"读卡规则", "读卡规则："},
    {"FAddMarkExp", "积分累加方式："},
};

// A check box for one flag line of FPARAS: its caption, the key of its line, and whether it is
// shown.
struct CheckRow {
    const char* caption;
    const char* key;
    bool shown;
};

// ChkField(8..14): flags of FPARAS.
const CheckRow kFlagChecks[] = {
    {"警戒库存提醒", "警戒库存提醒", true},
    {"会员生日提醒/提前天数：", "生日提醒", true},
    {"一品多码", "一品多码", false},
    {"一码多品", "一码多品", true},
    {"不允许负库存", "不允许负库存", false},
    {"仓库自动选择", "仓库自动选择", true},
    {"农历生日", "农历生日", true},
};

// The tables hold UTF-8 literals, so each text passes through fromUtf8 on its way into a QString.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

const std::vector<OptionsBox>& OptionsBoxes()
{
    // A function-local static, so the lambda runs only on the first call; C++ makes that first
    // initialisation happen once even across threads.
    static const std::vector<OptionsBox> boxes = [] {
        std::vector<OptionsBox> list(OptionsTextBoxCount);
        // Every index from 0 to OptionsTextBoxCount-1 gets its Index, so the hidden boxes exist
        // with empty texts until they are filled below.
        for (int i = 0; i < OptionsTextBoxCount; ++i)
            list[static_cast<std::size_t>(i)].Index = i;
        for (const BoxRow& r : kBoxes) {
            OptionsBox& b = list[static_cast<std::size_t>(r.index)];
            b.Column = u(r.column);
            b.Key = u(r.key);
            b.TypeCode = u(r.typeCode);
            b.MaxLength = r.maxLength;
            b.Page = u(r.page);
            b.Caption = u(r.caption);
            b.Note = u(r.note);
        }
        // Each list's hidden box takes the list's column; for example, list 0 puts FSnprcType into
        // box 5.
        for (int l = 0; l < OptionsListCount; ++l)
            list[static_cast<std::size_t>(kListBoxes[l])].Column = u(kLists[l].column);
        return list;
    }();
    return boxes;
}

const std::vector<OptionsList>& OptionsLists()
{
    static const std::vector<OptionsList> lists = [] {
        std::vector<OptionsList> list;
        for (int l = 0; l < OptionsListCount; ++l) {
            OptionsList o;
            o.Index = l;
            o.Column = u(kLists[l].column);
            o.Box = kListBoxes[l];
            o.Caption = u(kLists[l].caption);
            // A column missing from the catalogue leaves the list with an empty Page and no Items.
            if (const AisSetting* s = FindAisSetting(o.Column)) {
                o.Page = s->Page;
                o.Items = s->Items;
            }
            list.push_back(o);
        }
        return list;
    }();
    return lists;
}

const std::vector<OptionsCheck>& OptionsChecks()
{
    static const std::vector<OptionsCheck> checks = [] {
        std::vector<OptionsCheck> list;
        // Gathering keys come first, numbered from 0, each caption doubling as its key and all in
        // box OptionsBoxGathering. The FPARAS flags follow, so with eight gathering keys the flags
        // are checks 8 to 14.
        const QStringList& kinds = AisGatheringKeys();
        for (int i = 0; i < kinds.size(); ++i)
            list.push_back({i, kinds[i], QString::number(OptionsBoxGathering), kinds[i], true});
        int i = static_cast<int>(list.size());
        for (const CheckRow& r : kFlagChecks)
            list.push_back({i++, u(r.caption), QString::number(OptionsBoxParas), u(r.key), r.shown});
        return list;
    }();
    return checks;
}

const std::vector<OptionsChainLink>& OptionsInputChain()
{
    static const std::vector<OptionsChainLink> chain = [] {
        std::vector<OptionsChainLink> c = {
            // 常规
            {0, 1, -1}, {1, 3, 0}, {3, 2, 1}, {2, 4, 3}, {4, 109, 2}, {55, 2, 1},
            {109, 110, 4}, {110, 111, 109}, {111, 113, 110}, {113, 24, 111}, {24, 200, 113},
            {49, 4, 3},
            // 销售
            {100, 101, 4}, {101, 102, 100}, {102, 108, 101}, {108, 104, 102}, {104, 23, 108},
            {23, 106, 104}, {106, 107, 23}, {107, 19, 106}, {121, 19, 106}, {123, 19, 106},
            {19, 18, 107}, {18, 200, 19},
            // 会员卡
            {103, 21, -1}, {21, 112, 103}, {112, 200, 21}, {128, 200, 21}, {130, 200, 21},
            {120, 21, -1}, {33, 112, 103}, {119, 21, -1}, {35, 112, 103},
            // 折扣
            {105, 117, -1}, {117, 116, 105}, {116, 26, 117}, {26, 7, 116}, {7, 200, 26},
            // 积分
            {114, 118, -1}, {118, 115, 114}, {115, 27, 118}, {27, 200, 115}, {131, 27, 118},
            // 外设
            {126, 110, 4}, {122, 110, 4}, {124, 110, 4}, {125, 110, 4}, {127, 110, 4},
            {39, 102, 101}, {45, 102, 101},
            // 其他设置
            {129, 110, 4}, {48, 102, 101}, {53, 102, 101},
            // buttons
            {200, 201, 24}, {201, 202, 200}, {202, 0, 201},
        };
        // Each check gets a link numbered 300 plus its index, with zeros in the other two places.
        for (int i = 0; i < OptionsCheckCount; ++i)
            c.push_back({300 + i, 0, 0});
        return c;
    }();
    return chain;
}

// ---- checks -----------------------------------------------------------------------------------

QString OptionsLimitMessage(int boxIndex, const QString& text)
{
    // A box out of range, without a column, or holding a keyed line gets no limit check, and
    // neither does a column whose catalogue entry sets no Limit.
    if (boxIndex < 0 || boxIndex >= OptionsTextBoxCount)
        return QString();
    const OptionsBox& box = OptionsBoxes()[static_cast<std::size_t>(boxIndex)];
    if (box.Column.isEmpty() || !box.Key.isEmpty())
        return QString();
    const AisSetting* s = FindAisSetting(box.Column);
    if (!s || !s->Limit)
        return QString();
    // For example, with a Max of 100 the text "120" gives the Limit's message, while "100" and
    // "abc" (Val 0) pass.
    if (vb::Val(text) > s->Limit->Max)
        return s->Limit->Message;
    return QString();
}

QString OptionsSetBirthdayDays(const QString& paras, const QString& daysText)
{
    // Val then CStr normalise the typed days, so "7天" stores "7" and "" stores "0".
    return SetLineValue(paras, QStringLiteral("生日提醒天数"), vb::CStr(vb::Val(daysText)));
}

QString OptionsSetBackgroundPicture(const QString& paras, const QString& path)
{
    return SetLineValue(paras, QStringLiteral("背景图片"), vb::Trim(path));
}

QString OptionsPictureFilter()
{
    return QStringLiteral("JPEG files (*.jpg *.jpeg);;Bitmap files (*.bmp);;All files (*)");
}

// ---- points and discount fields ---------------------------------------------------------------

namespace {

const QString kGoodsLevel = QStringLiteral("商品级");

// The level list as the rule 自动计算 rebuilds it.
void rebuildLevel(LoyaltyFieldsState& s, const QString& levelColumn, bool perItem, const QString& level)
{
    // A per-item option takes the level column's own catalogue items (none if the column is
    // missing) and keeps the level. Any other option uses the short list and falls back to 商品级
    // when the level is not in it. The expression is shown only at 商品级.
    s.Level = level;
    if (perItem) {
        const AisSetting* setting = FindAisSetting(levelColumn);
        s.LevelItems = setting ? setting->Items : QStringList();
    } else {
        s.LevelItems = AisShortLevelItems();
        if (!s.LevelItems->contains(level))
            s.Level = kGoodsLevel;
    }
    s.ExpressionShown = s.Level == kGoodsLevel;
}

} // namespace

std::optional<LoyaltyFieldsState> OptionsPointsFields(const QString& rule, const QString& option,
                                                      const QString& level)
{
    LoyaltyFieldsState s;
    s.Level = level;
    // Both rules leave every flag at its default and the level unchanged; any rule other than the
    // three gives nullopt.
    if (rule == QStringLiteral("不积分") || rule == QStringLiteral("手工输入"))
        return s;
    if (rule != QStringLiteral("自动计算"))
        return std::nullopt;
    s.DetailsEnabled = true;
    s.OptionShown = true;
    s.LevelShown = true;
    rebuildLevel(s, QStringLiteral("FMarkLevel"), option == QStringLiteral("单品积分"), level);
    s.ExtraShown = true;
    return s;
}

std::optional<LoyaltyFieldsState> OptionsDiscountFields(const QString& rule, const QString& option,
                                                        const QString& level)
{
    LoyaltyFieldsState s;
    s.Level = level;
    if (rule == QStringLiteral("不折扣"))
        return s;
    // Unlike points, a manual discount shows the option and extra fields but keeps the details
    // disabled and the level untouched.
    if (rule == QStringLiteral("手工输入")) {
        s.OptionShown = true;
        s.ExtraShown = true;
        return s;
    }
    if (rule != QStringLiteral("自动计算"))
        return std::nullopt;
    s.DetailsEnabled = true;
    s.OptionShown = true;
    s.LevelShown = true;
    rebuildLevel(s, QStringLiteral("FRebateLevel"), option == QStringLiteral("单品折扣"), level);
    s.ExtraShown = true;
    return s;
}

// ---- save -------------------------------------------------------------------------------------

namespace {

// ADO type numbers of the fields the save converts.
bool isNumberType(int t) { return t >= 2 && t <= 6; }
constexpr int adDate = 7;
constexpr int adBoolean = 11;

// The value a box writes into a field of ADO type `type`. Throws vb::VbError for a number out
// of the column's range or a text that is no date.
vb::Variant fieldValue(int type, const QString& text)
{
    if (isNumberType(type)) {
        const double n = vb::Val(text);
        // ADO numbers: 2 is a small integer via CInt, 3 an integer via CLng, 6 currency via CCur,
        // and 4 and 5 keep the double. A CInt or CLng out of range throws.
        switch (type) {
        case 2: return vb::Variant::integer(vb::CInt(n));
        case 3: return vb::Variant(vb::CLng(n));
        case 6: return vb::Variant(vb::CCur(vb::Variant(n)));
        default: return vb::Variant(n);
        }
    }
    if (type == adDate) {
        // An empty text writes Null; any other text must convert with CDate, or the call throws.
        if (text.isEmpty())
            return vb::Variant::null();
        return vb::Variant(vb::CDate(vb::Variant(text)));
    }
    if (type == adBoolean)
        return vb::Variant(text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    // Every other type gets the trimmed text unchanged.
    return vb::Variant(text);
}

} // namespace

OptionsSaveResult SaveOptionsRow(db::Connection& conn, const std::vector<OptionsBoxValue>& boxes)
{
    OptionsSaveResult result;
    db::Recordset rs;
    if (!rs.Open(OptionsSettingsSql, conn)) {
        result.Description = rs.LastError().Description;
        return result;
    }
    // An empty table counts as a failure: Ok stays false and nothing is written.
    if (rs.Eof()) {
        rs.Fields(0).Value();   // the layer's "no current record" error
        result.Description = rs.LastError().Description;
        return result;
    }

    // The row's new values, by field index, in the order the boxes first name them.
    std::map<int, vb::Variant> values;
    // Keeps the first-seen order, so the SET clause and the parameter list line up.
    std::vector<int> order;
    try {
        for (const OptionsBoxValue& box : boxes) {
            // A column the settings table lacks (an older account set) is not saved.
            const int index = rs.FieldIndex(box.Column);
            // The first unknown column ends the whole save with this text, before anything is
            // written.
            if (index < 0) {
                result.Description = QStringLiteral("在对应所需名称或序数的集合中，未找到项目。（%1）").arg(box.Column);
                return result;
            }
            db::Field field = rs.Fields(index);
            // The first box to name a field seeds it with the row's current value, so several
            // keyed boxes in one column each change their own line. For example, box 54 (FPARAS,
            // no key) followed by box 55 (key 应收小数位) replaces the whole text and then sets that
            // line inside it.
            if (!values.count(index)) {
                values[index] = field.Value();
                order.push_back(index);
            }
            if (!box.Key.isEmpty()) {
                const vb::Variant& current = values[index];
                // Null reads as empty text before the line is set.
                const QString text = current.isNull() ? QString() : current.toString();
                values[index] = vb::Variant(SetLineValue(text, box.Key, box.Text));
            } else {
                // An unkeyed box replaces the value with its trimmed, converted text; a later box
                // naming the same column overwrites it.
                values[index] = fieldValue(field.Type(), vb::Trim(box.Text));
            }
        }
    } catch (const vb::VbError& e) {
        result.Description = e.description();
        return result;
    }
    // With no boxes the save succeeds without touching the database.
    if (order.empty()) {
        result.Ok = true;
        return result;
    }

    QString sql = QStringLiteral("UPDATE MMAisSet SET ");
    db::Params params;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        // Names come from the recordset and are bracketed. For example, fields FCardLen and FPARAS
        // give "UPDATE MMAisSet SET [FCardLen] = ?, [FPARAS] = ?", with their two values in that
        // order.
        sql += QLatin1Char('[') + rs.Fields(order[i]).Name() + QStringLiteral("] = ?");
        params.append(values[order[i]]);
    }
    rs.Close();

    // The settings table holds one row: a statement that changed none has not saved anything.
    if (!db::ExecuteOneRow(conn, sql, params)) {
        result.Description = conn.LastError().Description;
        return result;
    }
    result.Ok = true;
    return result;
}

OptionsSaveResult UpdateWorkstationNumber(db::Connection& conn, const QString& posNo)
{
    OptionsSaveResult result;
    // The workstation file holds one row; an update that found none has stored nothing.
    if (!db::ExecuteOneRow(conn, QStringLiteral("Update MMPosSet SET FPosNo=?"), {vb::Variant(posNo)})) {
        result.Description = conn.LastError().Description;
        return result;
    }
    result.Ok = true;
    return result;
}
