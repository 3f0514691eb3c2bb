// The list definitions of the 23 kinds: what each kind shows (caption, label, buttons,
// columns) and the rows its SQL gives on a small account set, and the rules of the builder.
#include "masterdata/listdefinition.h"
#include "masterdata_fixture.h"

#include <QSet>

using testing_support::MasterDataTest;

namespace {

// Encodes a button as its state word followed by its caption. The word is "=" for Unchanged, "on"
// for Enabled and "off" for any other state. So an enabled button captioned 查看... reads "on查看...",
// and an unchanged button without a caption reads "=".
QString buttonText(const ListButton& b)
{
    QString s = b.state == ListButton::Unchanged ? QStringLiteral("=")
                : b.state == ListButton::Enabled ? QStringLiteral("on")
                                                 : QStringLiteral("off");
    return s + b.Caption;
}

// Joins the four buttons in the order Add, Edit, Del, Print with single spaces. So "off on查看...
// off =" means Add off, Edit enabled as 查看..., Del off and Print unchanged.
QString buttons(const ListDefinition& d)
{
    return QStringList({buttonText(d.Add), buttonText(d.Edit), buttonText(d.Del), buttonText(d.Print)})
        .join(u' ');
}

// One expected row of the kind table. The same kind may appear more than once under different
// modes, as GY_SYSTEM does with and without 获取编码.
struct KindCase {
    const char* kind;             // as an opener may spell it
    const char* mode;
    const char* caption;          // window caption ("管理" alone: the staff window keeps its word)
    const char* label;
    const char* buttons;          // CmdAdd cmdEdit CmdDel cmdPrint
    // The expected size of the definition's Columns, which must also equal the field count of the
    // rows its SQL gives.
    int columns;
    std::vector<const char*> rows;  // grid columns 0-4 of each row
};

class ListDefinitions : public MasterDataTest {
protected:
    // Every case shares this context and only the mode varies. The fixture's birthdays depend on
    // today being 2026-03-01: C003 falls today, C001 four days ahead and C002 eight days ahead.
    ListContext context(const char* mode)
    {
        ListContext c;
        c.Mode = QString::fromUtf8(mode);
        c.CardNo = QStringLiteral("0001");
        c.Today = QDate(2026, 3, 1);
        c.BirthdayDays = 7;
        return c;
    }

    // Columns 0 to 4 of every row the definition's SQL gives; the field count in `fields`.
    QStringList listRows(const ListDefinition& d, int& fields)
    {
        // The definition's Params go in as bound values. A failed open returns a single "ERROR:
        // ..." row, so the row comparison shows the database's message instead of stopping the
        // test.
        db::Recordset rs;
        if (!rs.Open(BuildListSql(d), conn(), d.Params))
            return {QStringLiteral("ERROR: ") + rs.LastError().Description};
        // This is set only after a successful open, so on failure the caller's starting value
        // stays and the field-count check fails as well.
        fields = rs.FieldCount();
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            // Takes at most five columns, so a kind with fewer fields gives fewer parts. For
            // example, MMDEPT's three fields give "N|D1|厨房".
            for (int i = 0; i < std::min(5, rs.FieldCount()); ++i) {
                const vb::Variant v = rs.Fields(i).Value();
                // A null value becomes an empty part, so a null flag looks the same as an empty
                // one, as in "|0002|||".
                values << (v.isNull() ? QString() : show(v));
            }
            out << values.join(u'|');
        }
        return out;
    }
};

TEST_F(ListDefinitions, EveryKindShowsItsCaptionButtonsAndRows)
{
    const std::vector<KindCase> cases = {
        {"MMFactory", "", "生产厂商管理", "生产厂商列表：", "= = = =", 3, {"Y|甲厂|9", "N|乙厂|10"}},
        {"ICFilmRoom", "", "放映厅设置管理", "放映厅设置列表：", "= = = =", 3, {"N|2号厅|1", "N|1号厅|2"}},
        {"MMVIP", "浏览", "会员管理", "会员列表：", "off = off =", 22,
         {"Y|0001|张三|C001|111", "|0002|||"}},
        {"生日提醒查询", "浏览", "会员生日提醒管理", "会员生日提醒列表：", "off on查看... off =", 22,
         {"N||王五|C003|", "Y|0001|张三|C001|111"}},
        {"MMCust", "", "供应商管理", "供应商列表：", "= = = =", 11, {"N|S1|供货商甲|333|137"}},
        {"MMClient", "", "客户管理", "客户列表：", "= = = =", 21,
         {"Y|C001|张三|111|139", "N|C002|李四|222|138", "N|C003|王五||"}},
        {"Pos", "", "工作端管理", "工作端列表：", "= = = =", 5, {"N|01|前台|总仓|01"}},
        {"MMDept", "", "部门管理", "部门列表：", "= = = =", 3, {"N|D1|厨房"}},
        {"MMEMPLOYEE", "", "管理", "列表：", "off on查看... off =", 13,
         {"|E1|赵一||", "|E2|钱二|小钱|", "|E3|孙三||"}},
        {"GY_SYSTEM", "", "管理", "列表：", "on on修改... on =", 14, {"|E1|赵一||"}},
        {"GY_QT", "", "管理", "列表：", "on on修改... on =", 13, {"|E2|钱二|小钱|", "|E3|孙三||"}},
        {"GY_SYSTEM", "获取编码", "管理", "列表：", "= = = =", 14, {"|E1|赵一||"}},
        {"MMStorage", "", "仓库管理", "仓库列表：", "= = = =", 3, {"N|01|总仓", "Y|02|分仓"}},
        {"MMClass1", "", "商品大类管理", "商品大类列表：", "= = = =", 3, {"N|01|食品", "N|02|饮料"}},
        {"MMClass2", "", "商品小类管理", "商品小类列表：", "= = = =", 4, {"N|0101|饼干|食品", "N|0102|面包|食品"}},
        {"MMIngatherType", "", "收入类型管理", "收入类型列表：", "= = = =", 2, {"N|房租"}},
        {"MMPayoutType", "", "支出类型管理", "支出类型列表：", "= = = =", 2, {"N|水费"}},
        {"Card", "获取编码", "会员卡管理", "会员卡列表：", "off off off off", 18,
         {"Y|0001|C001|张三|80", "|0003|C002|李四|0"}},
        {"GatheringGroup", "获取编码", "应收帐款管理", "应收帐款列表：", "off off off off", 4,
         {"C001|C001|张三|30.5"}},
        {"PaymentGroup", "获取编码", "应付帐款管理", "应付帐款列表：", "off off off off", 4, {"S1|S1|供货商甲|12"}},
        {"MMCARDTYPE", "", "卡片类型管理", "卡片类型列表：", "= = = =", 11, {"N|A1|金卡|100|50"}},
        {"JrGroup", "获取编码", "借入还出汇总表管理", "借入还出汇总表列表：", "off off off off", 7,
         {"邻店|邻店|G1|可乐|瓶"}},
        {"JcGroup", "获取编码", "借出还入汇总表管理", "借出还入汇总表列表：", "off off off off", 7,
         {"邻店|邻店|G2|雪碧|瓶"}},
        {"CardCnt", "获取编码", "计次卡‘0001’计次品项明细表", "计次卡‘0001’计次品项明细表", "off off off off", 6,
         {"|0001|G1|洗车|次", "|0001|G2|打蜡|次"}},
    };
    // Collects the Kind of each found definition. Repeated kinds count once, and at the end the
    // set must equal ListKinds, so the table has to reach all 23 kinds.
    QSet<QString> seen;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind + std::string(" ") + c.mode);
        const auto d = FindListDefinition(QString::fromUtf8(c.kind), context(c.mode));
        ASSERT_TRUE(d.has_value());
        seen.insert(d->Kind);
        // Kind is the upper-cased request, so "MMFactory" becomes "MMFACTORY", while 生日提醒查询 has no
        // case and stays as it is.
        EXPECT_EQ(d->Kind, QString::fromUtf8(c.kind).toUpper());
        EXPECT_EQ(ListWindowCaption(d->Kind, d->CaptionWord), QString::fromUtf8(c.caption));
        EXPECT_EQ(ListLabelText(d->Kind, d->CaptionWord), QString::fromUtf8(c.label));
        EXPECT_EQ(buttons(*d), QString::fromUtf8(c.buttons));
        EXPECT_EQ(int(d->Columns.size()), c.columns);
        // Starts at -1 so that a query that fails to open cannot pass the field-count check.
        int fields = -1;
        QStringList expected;
        for (const char* r : c.rows)
            expected << QString::fromUtf8(r);
        EXPECT_EQ(listRows(*d, fields), expected);
        EXPECT_EQ(fields, c.columns);
    }
    EXPECT_EQ(seen, QSet<QString>(ListKinds().begin(), ListKinds().end()));
    EXPECT_EQ(ListKinds().size(), 23);
}

TEST_F(ListDefinitions, RightsAndTheirRefusals)
{
    // Each entry pairs a kind with the right it needs and the refusal text shown without that
    // right.
    const std::vector<std::tuple<const char*, const char*, const char*>> guarded = {
        {"MMFACTORY", "生产厂商设置", "您无［生产厂商设置］权限！"},
        {"ICFILMROOM", "放映厅设置", "您无［放映厅设置］权限！"},
        {"MMVIP", "HYZL", "您无“会员资料维护”权限！"},
        {"MMCUST", "GYS", "您无“供应商维护”权限！"},
        {"MMCLIENT", "KH", "您无“客户资料维护”权限！"},
        {"POS", "SKJ", "您无“工作端维护”权限！"},
        {"MMDEPT", "BM", "您无“部门维护”权限！"},
        {"MMSTORAGE", "CK", "您无“仓库维护”权限！"},
        {"MMCLASS1", "DL", "您无“商品大类维护”权限！"},
        {"MMCLASS2", "XL", "您无“商品小类维护”权限！"},
        {"MMCARDTYPE", "KLXSZ", "您无“卡类型设置维护”权限！"},
    };
    for (const auto& [kind, right, message] : guarded) {
        SCOPED_TRACE(kind);
        // The definition is fetched with an empty context, since only Right and Refusal are
        // checked here.
        const auto d = FindListDefinition(QString::fromUtf8(kind), {});
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->Right, QString::fromUtf8(right));
        EXPECT_EQ(d->Refusal, QString::fromUtf8(message));
    }
    // Every listed kind that is not in the guarded table must carry an empty Right. The match
    // compares against the upper-case spellings above, the same form ListKinds holds.
    for (const QString& kind : ListKinds()) {
        const bool isGuarded = std::any_of(guarded.begin(), guarded.end(),
                                           [&](const auto& g) { return kind == QString::fromUtf8(std::get<0>(g)); });
        if (!isGuarded) {
            SCOPED_TRACE(kind.toStdString());
            EXPECT_TRUE(FindListDefinition(kind, {})->Right.isEmpty());
        }
    }
}

TEST_F(ListDefinitions, UnknownKindsHaveNoDefinition)
{
    // Near misses all fail the lookup: a plural, the empty name, and table names that are not list
    // kinds.
    for (const char* kind : {"MMCLIENTS", "", "GOODS", "EMPLOYEE", "ICGOODS_STOCK"}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(FindListDefinition(QString::fromUtf8(kind), {}).has_value());
    }
    EXPECT_EQ(UnknownListKindMessage, QStringLiteral("指定数据表不存在！"));
}

// A card number containing a quote still finds its row, because the number is passed among the
// definition's Params. The fixture holds one count row, G1, for card O'K.
TEST_F(ListDefinitions, CountCardNumberGoesInAsAValue)
{
    ListContext c = context("获取编码");
    c.CardNo = QStringLiteral("O'K");
    auto d = FindListDefinition(QStringLiteral("CARDCNT"), c);
    int fields = 0;
    EXPECT_EQ(listRows(*d, fields), QStringList({"|O'K|G1|洗车|次"}));
    EXPECT_EQ(ListLabelText(d->Kind, d->CaptionWord), QStringLiteral("计次卡‘O'K’计次品项明细表"));
    // An empty card number matches no ICCardCnt row, so the list is empty rather than showing
    // every card.
    c.CardNo.clear();
    d = FindListDefinition(QStringLiteral("CARDCNT"), c);
    EXPECT_EQ(listRows(*d, fields), QStringList());
}

TEST_F(ListDefinitions, BirthdayListCoversTodayToTheLastDayAhead)
{
    // The window runs from today through the last day ahead. At 0 days only C003 (today) appears;
    // at 4 days C001 on 03-05 is added; at 8 days C002 on 03-09 is added through card 0003. C003
    // has no card, so its card column is empty.
    const std::vector<std::pair<double, QStringList>> cases = {
        {0, {"N||王五|C003|"}},                                            // no setting line: today only
        {4, {"N||王五|C003|", "Y|0001|张三|C001|111"}},                    // the 4th day ahead included
        {8, {"N||王五|C003|", "Y|0001|张三|C001|111", "N|0003|李四|C002|222"}},  // every card of a client
    };
    for (const auto& [days, expected] : cases) {
        SCOPED_TRACE(days);
        ListContext c = context("浏览");
        c.BirthdayDays = days;
        const auto d = FindListDefinition(QStringLiteral("生日提醒查询"), c);
        int fields = 0;
        EXPECT_EQ(listRows(*d, fields), expected);
    }
}

// The flags are checked in column 16 of the client list. The first client row holds "Yes" and the
// second holds nothing; C001 is the only client inserted with a flag of -1. In the card type row,
// the -1 flag reads Yes while the 0 and unset flags read empty.
TEST_F(ListDefinitions, FlagColumnsReadYesOrNothing)
{
    const auto client = FindListDefinition(QStringLiteral("MMCLIENT"), {});
    EXPECT_EQ(rows(BuildListSql(*client)).first().section(u'|', 16, 16), QStringLiteral("Yes"));
    EXPECT_EQ(rows(BuildListSql(*client)).at(1).section(u'|', 16, 16), QString());
    const auto types = FindListDefinition(QStringLiteral("MMCARDTYPE"), {});
    EXPECT_EQ(rows(BuildListSql(*types)), QStringList({"N|A1|金卡|100|50|Yes|||||500"}));
}

// The empty segments in each case give the indexes of the hidden columns.
TEST_F(ListDefinitions, BuiltFormatStringsHideTheCarriedColumns)
{
    // Columns with an empty segment are carried but not seen.
    const std::vector<std::tuple<const char*, int, std::vector<int>>> cases = {
        {"MMCLIENT", 21, {19, 20}},
        {"MMEMPLOYEE", 13, {}},
        {"GY_QT", 13, {10}},
        {"GY_SYSTEM", 14, {9, 13}},
    };
    for (const auto& [kind, count, hidden] : cases) {
        SCOPED_TRACE(kind);
        const auto d = FindListDefinition(QString::fromUtf8(kind), {});
        // A precondition: these kinds store no format string, so the one tested is the one
        // BuildFormatString makes from Columns.
        ASSERT_TRUE(d->FormatString.isEmpty());
        const auto segments = SplitFormatString(BuildFormatString(*d));
        ASSERT_EQ(int(segments.size()), count);
        std::vector<int> empty;
        // Records the index of every segment whose text is empty, in ascending order.
        for (int i = 0; i < count; ++i)
            if (segments[std::size_t(i)].Text.isEmpty())
                empty.push_back(i);
        EXPECT_EQ(empty, hidden);
    }
    // GY_SYSTEM hides columns 9 and 13. Column 13 carries 登录密码, while column 10, 折扣, stays
    // visible.
    const auto staff = FindListDefinition(QStringLiteral("GY_SYSTEM"), {});
    EXPECT_EQ(staff->Columns[10].ColumnCaption, QStringLiteral("折扣"));
    EXPECT_EQ(staff->Columns[13].FieldExpression, QStringLiteral("登录密码"));
}

TEST_F(ListDefinitions, FormatSegmentsKeepTheirTrailingSpaces)
{
    // A leading <, > or ^ becomes Align and is removed from the text, and a segment without one
    // has a null Align. The trailing '|' yields a fifth, empty segment, so four bars give five
    // segments.
    const auto segments = SplitFormatString(QStringLiteral("标志|<编号  |>金额 |^性别|"));
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0].Align, QChar());
    EXPECT_EQ(segments[1].Align, QChar(u'<'));
    EXPECT_EQ(segments[1].Text, QStringLiteral("编号  "));
    EXPECT_EQ(segments[2].Align, QChar(u'>'));
    EXPECT_EQ(segments[3].Align, QChar(u'^'));
    EXPECT_EQ(segments[4].Text, QString());
    const auto types = FindListDefinition(QStringLiteral("MMCARDTYPE"), {});
    // The stored format string of MMCARDTYPE splits into 11 segments, one for each of its 11
    // columns.
    EXPECT_EQ(SplitFormatString(types->FormatString).size(), 11u);
}

} // namespace
