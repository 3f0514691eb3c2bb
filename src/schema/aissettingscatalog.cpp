/*
 * Describes every column of the MMAisSet table as a catalogue of settings, built from static rows.
 * Each column row becomes an AisSetting: its seed text becomes a variant of the column's declared
 * type, its list items are split, and three side tables, matched by column name, add limits and
 * the creation-time and added-later marks. Other accessors give the keys stored inside FPARAS, the
 * payment-method keys, the text for each series code, and fixed messages and items. Every
 * catalogue is a function-local static that is built on the first call and returned by reference,
 * so the pointers and references handed out stay valid for the whole run.
 */
#include "schema/aissettingscatalog.h"

#include <QDateTime>

namespace {

using K = AisSettingKind;

// One MMAisSet column. Identity and period columns leave page, caption and items empty.
struct ColumnRow {
    const char* column;
    const char* declaredType;
    AisSettingKind kind;
    const char* page;
    const char* caption;
    const char* items;  // list items separated by "|"
    const char* seed;   // by the declared type; nullptr: Null
};

// The columns of MMAisSet in column order: identity and period state first (written by the
// creation, start and period close of the account set), then the options page by page.
// Seeds describe an account set that has been created but not started.
const ColumnRow kColumns[] = {
    {"FPrjName", "TEXT(50)", K::Text, "", "", "", nullptr},
    {"FFileName", "TEXT(255)", K::Text, "", "", "", nullptr},
    {"FAisNo", "LONG", K::Number, "", "", "", "1"},
    {"FDBVersion", "TEXT(20)", K::Text, "", "", "", "2.203"},
    {"FProgramVersion", "TEXT(20)", K::Text, "", "", "", nullptr},
    {"FType", "TEXT(50)", K::Text, "", "", "", nullptr},
    {"FDesigner", "TEXT(50)", K::Text, "", "", "", "ADMIN"},
    {"FCtDate", "DATETIME", K::Date, "", "", "", nullptr},
    {"FClosingFlag", "YESNO", K::Boolean, "", "", "", "False"},
    {"FInitFlag", "YESNO", K::Boolean, "", "", "", "False"},
    {"FStartYear", "LONG", K::Number, "", "", "", nullptr},
    {"FStartPeriod", "LONG", K::Number, "", "", "", nullptr},
    {"FPeriodsPerYear", "LONG", K::Number, "", "", "", nullptr},
    {"FCurrYear", "LONG", K::Number, "", "", "", nullptr},
    {"FCurrPeriod", "LONG", K::Number, "", "", "", nullptr},
    {"FCurrBeginDate", "DATETIME", K::Date, "", "", "", nullptr},
    {"FCurrEndDate", "DATETIME", K::Date, "", "", "", nullptr},

    {"FDecimalSnprc", "LONG", K::Number, "常规", "售价", "", "2"},
    {"FDecimalQty", "LONG", K::Number, "常规", "数量", "", "2"},
    {"FDecimalJE", "LONG", K::Number, "常规", "金额", "", "2"},
    {"FDecimalInprc", "LONG", K::Number, "常规", "进价", "", "2"},
    {"FDecimalAvgPrc", "LONG", K::Number, "常规", "加权价", "", "2"},
    {"FInputClientRule", "TEXT(20)", K::Choice, "常规", "输入客户规则", "必须输入|允许为空", "允许为空"},
    {"FInputCustRule", "TEXT(20)", K::Choice, "常规", "输入供应商规则", "必须输入|允许为空", "允许为空"},
    {"FInputDeptRule", "TEXT(20)", K::Choice, "常规", "输入部门规则", "必须输入|允许为空", "允许为空"},
    {"FInputEmployeeRule", "TEXT(20)", K::Choice, "常规", "输入经办人规则", "必须输入|允许为空", "允许为空"},
    {"FCurrencyFormat", "TEXT(50)", K::Text, "常规", "货币格式", "", "￥0.00"},

    {"FSnprcType", "TEXT(20)", K::Choice, "销售", "售价类型", "折扣|变价|变价+折扣", "折扣"},
    {"FChangeFlag", "TEXT(20)", K::Choice, "销售", "变价设置", "限价|任意", "限价"},
    {"FSnprcCardFlag", "TEXT(20)", K::Choice, "销售", "会员价设置", "启用|禁用", "启用"},
    {"FPosFlag", "TEXT(20)", K::Choice, "销售", "前台收款界面样式", "结帐单|POS专用", "结帐单"},
    {"FSalesPrintFlag", "TEXT(20)", K::Choice, "销售", "保存后打印", "保存后不打印|保存后打印", "保存后不打印"},
    {"FSalesPrintNum", "LONG", K::Number, "销售", "每单打印单品数", "", "0"},
    {"FSalesEmployeeRule", "TEXT(20)", K::Choice, "销售", "业务员规则", "必须输入|允许为空", "允许为空"},
    {"FSalesEmployeeOption", "TEXT(20)", K::Choice, "销售", "业务员方式", "输入编号|列表选择", "输入编号"},
    {"FDefauleSK_Opt", "TEXT(20)", K::Choice, "销售", "默认收款方式", "自动|现金|会员卡", "现金"},
    {"FSalesAddDetailOpt", "TEXT(20)", K::Choice, "销售", "添加明细方式", "编码自动添加|步骤确认添加", "编码自动添加"},
    {"FSalesPrintCorp", "TEXT(100)", K::Text, "销售", "打印企业名称", "", ""},
    {"FSalesPrintFootNote", "MEMO", K::Text, "销售", "打印单据脚注", "", ""},

    {"FCardFlag", "TEXT(20)", K::Choice, "会员卡", "会员卡状态", "启用|禁用", "启用"},
    {"FCardLen", "LONG", K::Number, "会员卡", "卡号长度", "", "8"},
    {"FCard4Flag", "TEXT(20)", K::Choice, "会员卡", "卡号设置", "不许有4|允许有4", "允许有4"},
    {"FCardPwdRule", "TEXT(20)", K::Choice, "会员卡", "密码规则", "启用|不启用", "不启用"},
    {"读卡规则", "TEXT(20)", K::Choice, "会员卡", "读卡规则", "允许键盘输入|只允许刷卡", "允许键盘输入"},
    {"FIntroducerAddRule", "TEXT(20)", K::Choice, "会员卡", "介绍人储值规则", "启用|禁用", "禁用"},
    {"FIntroducerAddRate", "DOUBLE", K::Number, "会员卡", "介绍人充值比例", "", "0"},
    {"FConsumeAddRule", "TEXT(20)", K::Choice, "会员卡", "会员消费储值规则", "启用|禁用", "禁用"},
    {"FConsumeAddRate", "DOUBLE", K::Number, "会员卡", "会员消费储值比例", "", "0"},

    {"FRebateRule", "TEXT(20)", K::Choice, "折扣", "折扣规则", "不折扣|自动计算|手工输入", "不折扣"},
    {"FRebateOption", "TEXT(20)", K::Choice, "折扣", "折扣方式", "整单折扣|单品折扣", "整单折扣"},
    {"FRebateLevel", "TEXT(20)", K::Choice, "折扣", "折扣标准", "按单品设置|单品级|小类级|大类级|属性级|商品级|会员等级", "商品级"},
    {"FRebateExp", "TEXT(255)", K::Text, "折扣", "折扣表达式", "", ""},
    {"FRebateLowSet", "DOUBLE", K::Number, "折扣", "折扣最低", "", "0"},

    {"FMarkRule", "TEXT(20)", K::Choice, "积分", "积分规则", "不积分|自动计算|手工输入", "不积分"},
    {"FMarkOption", "TEXT(20)", K::Choice, "积分", "积分方式", "整单积分|单品积分", "整单积分"},
    {"FMarkLevel", "TEXT(20)", K::Choice, "积分", "积分标准", "按单品设置|单品级|小类级|大类级|属性级|商品级|会员等级", "商品级"},
    {"FMarkExp", "TEXT(255)", K::Text, "积分", "积分表达式", "", ""},
    {"FAddMarkExp", "TEXT(20)", K::Choice, "积分", "积分累加方式", "取整|不取整", "取整"},
    {"FCardMarkLevel", "TEXT(50)", K::Text, "积分", "", "", ""},

    {"FDoorRule", "TEXT(20)", K::Choice, "外设", "钱箱规则", "不启用|启用", "不启用"},
    {"FDoorIO", "TEXT(20)", K::Choice, "外设", "接口类型", "打印机驱动|钱箱卡驱动", "打印机驱动"},
    {"FDoorPath", "TEXT(255)", K::Text, "外设", "驱动程序", "", ""},
    {"FClientLED_Rule", "TEXT(20)", K::Choice, "外设", "客显规则", "不启用|启用", "不启用"},
    {"FClientLED_Port", "TEXT(20)", K::Choice, "外设", "串型端口", "COM1|COM2|COM3|COM4", "COM1"},
    {"FClientLED_Baud", "TEXT(20)", K::Choice, "外设", "波特率", "9600|4800|2400|1200|600|300", "2400"},
    {"FClientLED_Bit", "LONG", K::Number, "外设", "数字位数", "", "8"},

    {"抹零规则", "TEXT(20)", K::Choice, "其他设置", "抹零规则", "自动抹零|不抹零", "不抹零"},
    {"抹零", "CURRENCY", K::Number, "其他设置", "抹零金额", "", "1"},
    {"FGatheringOpt", "TEXT(255)", K::KeyValueList, "其他设置", "收款方式设置", "",
     "现金=T,信用卡=T,储值卡=T,免单=F,现金券=F,其它=F,支票=F,挂帐=F"},
    {"FCntIncode", "TEXT(50)", K::Text, "其他设置", "计次商品编码", "", ""},
    {"FPARAS", "MEMO", K::KeyValueLines, "其他设置", "", "",
     "农历生日=F\r\n仓库自动选择=F\r\n不允许负库存=F\r\n一码多品=F\r\n一品多码=F\r\n"
     "生日提醒=F\r\n生日提醒天数=0\r\n警戒库存提醒=F\r\n背景图片=\r\n应收小数位=2"},

    // Read by the cash-drawer opener (key 驱动程序, items separated by DefaultListSep);
    // nothing writes it.
    {"FDoorSet", "MEMO", K::KeyValueList, "", "", "", ""},

    // The period area adds it to the table (ALTER TABLE) after every column above.
    {"FAcctYearBeginDate", "DATETIME", K::Date, "", "", "", nullptr},
};

// Upper limits of the options dialog.
struct LimitRow {
    const char* column;
    int min;
    int max;
    const char* message;
};

// A column that is absent from this table gets no Limit; for example, FDecimalQty gets 0 to 4 and
// FCardLen gets 1 to 10.
const LimitRow kLimits[] = {
    {"FDecimalSnprc", 0, 4, "最多可保留4位小数。"},
    {"FDecimalQty", 0, 4, "最多可保留4位小数。"},
    {"FDecimalJE", 0, 4, "最多可保留4位小数。"},
    {"FDecimalInprc", 0, 4, "最多可保留4位小数。"},
    {"FDecimalAvgPrc", 0, 4, "最多可保留4位小数。"},
    {"FCardLen", 1, 10, "会员卡宽度最多为10个字符。"},
    {"FRebateLowSet", 0, 100, "最低折扣率最大值为100%"},
};

// Written by the code that creates the account set: series type, file, program version, date.
const char* const kSetAtCreation[] = {"FPrjName", "FFileName", "FProgramVersion", "FType", "FCtDate"};

// Added to the table by a later area of the account set, not by the table's own creation.
const char* const kAddedLater[] = {"FAcctYearBeginDate"};

// One key of the "key=value" lines that the FPARAS column holds.
struct ParamKeyRow {
    const char* key;
    const char* page;
    const char* caption;
    // True for keys whose seed value is T or F; false for keys holding a number or free text, such
    // as 生日提醒天数 or 背景图片.
    bool isFlag;
    const char* readerDefault;  // nullptr: readers name none
};

// The keys follow the order of the FPARAS seed lines in kColumns. Two of them, 不允许负库存 and 一品多码,
// have no page or caption, and 一品多码 has no reader default.
const ParamKeyRow kParasKeys[] = {
    {"农历生日", "常规", "农历生日", true, "F"},
    {"仓库自动选择", "常规", "仓库自动选择", true, "F"},
    {"不允许负库存", "", "", true, "F"},
    {"一码多品", "常规", "一码多品", true, "F"},
    {"一品多码", "", "", true, nullptr},
    {"生日提醒", "常规", "会员生日提醒", true, "F"},
    {"生日提醒天数", "常规", "提前天数", false, "0"},
    {"警戒库存提醒", "常规", "警戒库存提醒", true, "F"},
    {"背景图片", "其他设置", "图片文件位置", false, ""},
    {"应收小数位", "常规", "应收金额", false, "2"},
};

// These are the same eight keys, in the same order, as the FGatheringOpt seed.
const char* const kGatheringKeys[] = {"现金", "信用卡", "储值卡", "免单", "现金券", "其它", "支票", "挂帐"};

struct SeriesRow {
    const char* series;
    const char* typeText;
};

// AisTypeText compares series codes exactly, so case matters: "jxc" matches no row.
const SeriesRow kSeriesTypes[] = {
    {"JXC", "进销存帐套"},
    {"HYK", "会员管理帐套"},
    {"POS", "商业POS帐套"},
};

// Turns a seed's text into a value of the column's declared type. A nullptr seed gives Null, while
// "" gives an empty string, which is how FSalesPrintCorp differs from FPrjName. LONG "2" becomes
// the integer 2, and a text that is not a number becomes 0. CURRENCY "1" becomes a Currency of 1.
// For YESNO only the exact text "True" gives true. Every DATETIME row seeds nullptr. TEXT and
// MEMO, including FDBVersion's "2.203", stay text.
vb::Variant seedValue(const QString& declaredType, const char* seed)
{
    if (!seed)
        return vb::Variant::null();
    const QString text = QString::fromUtf8(seed);
    if (declaredType == QLatin1String("LONG"))
        return vb::Variant(text.toInt());
    if (declaredType == QLatin1String("DOUBLE"))
        return vb::Variant(text.toDouble());
    if (declaredType == QLatin1String("CURRENCY"))
        return vb::Variant(vb::Currency::fromDouble(text.toDouble()));
    if (declaredType == QLatin1String("YESNO"))
        return vb::Variant(text == QLatin1String("True"));
    if (declaredType == QLatin1String("DATETIME"))
        return vb::Variant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return vb::Variant(text);
}

// "启用|禁用" gives two items. An empty text gives an empty list, not the single empty item that
// QString::split would return.
QStringList items(const char* joined)
{
    const QString text = QString::fromUtf8(joined);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

// Side tables are matched by exact, case-sensitive name. Each column appears at most once in each
// of them, so a column gets no more than one limit.
AisSetting makeSetting(const ColumnRow& row)
{
    AisSetting s;
    s.Column = QString::fromUtf8(row.column);
    s.DeclaredType = QString::fromUtf8(row.declaredType);
    s.Kind = row.kind;
    s.Page = QString::fromUtf8(row.page);
    s.Caption = QString::fromUtf8(row.caption);
    s.Items = items(row.items);
    s.Seed = seedValue(s.DeclaredType, row.seed);
    for (const LimitRow& l : kLimits)
        if (s.Column == QLatin1String(l.column))
            s.Limit = AisSettingLimit{l.min, l.max, QString::fromUtf8(l.message)};
    for (const char* c : kSetAtCreation)
        if (s.Column == QLatin1String(c))
            s.SetAtCreation = true;
    for (const char* c : kAddedLater)
        if (s.Column == QLatin1String(c))
            s.AddedLater = true;
    return s;
}

} // namespace

const std::vector<AisSetting>& AisSettingsCatalogue()
{
    // The lambda runs once, on the first call, and the catalogue keeps the row order of kColumns.
    static const std::vector<AisSetting> catalogue = [] {
        std::vector<AisSetting> list;
        list.reserve(std::size(kColumns));
        for (const ColumnRow& row : kColumns)
            list.push_back(makeSetting(row));
        return list;
    }();
    return catalogue;
}

// This is a linear, case-insensitive search, so "fcardlen" finds FCardLen. The pointer refers into
// the static catalogue, and an unknown column gives nullptr.
const AisSetting* FindAisSetting(const QString& column)
{
    for (const AisSetting& s : AisSettingsCatalogue())
        if (s.Column.compare(column, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const std::vector<AisParamKey>& AisParasKeys()
{
    // Built once, in the order of kParasKeys. A row whose readerDefault is nullptr leaves
    // ReaderDefault as it was default-constructed.
    static const std::vector<AisParamKey> keys = [] {
        std::vector<AisParamKey> list;
        for (const ParamKeyRow& row : kParasKeys) {
            AisParamKey k;
            k.Key = QString::fromUtf8(row.key);
            k.Page = QString::fromUtf8(row.page);
            k.Caption = QString::fromUtf8(row.caption);
            k.IsFlag = row.isFlag;
            if (row.readerDefault)
                k.ReaderDefault = QString::fromUtf8(row.readerDefault);
            list.push_back(k);
        }
        return list;
    }();
    return keys;
}

const QStringList& AisGatheringKeys()
{
    // Built once from kGatheringKeys, keeping their order.
    static const QStringList keys = [] {
        QStringList list;
        for (const char* k : kGatheringKeys)
            list << QString::fromUtf8(k);
        return list;
    }();
    return keys;
}

QString AisGatheringLimitMessage()
{
    return QStringLiteral("最多可同时选择5个收款方式。");
}

// These two items are the last two entries of the FRebateLevel and FMarkLevel lists.
QStringList AisShortLevelItems()
{
    return {QStringLiteral("商品级"), QStringLiteral("会员等级")};
}

// A series code with no row, including an empty one, gives an empty string.
QString AisTypeText(const QString& seriesCode)
{
    for (const SeriesRow& row : kSeriesTypes)
        if (seriesCode == QLatin1String(row.series))
            return QString::fromUtf8(row.typeText);
    return QString();
}
