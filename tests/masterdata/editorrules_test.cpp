// The record editor's rules without widgets: next codes, field placement, showing times and
// card states.
#include "masterdata/editorrules.h"

#include "common/testing.h"

namespace {

TEST(NextCode, TrailingDigitsCountUpKeepingTheirWidth)
{
    // Trailing digits keep their width while the carry fits: A009 becomes A010. They grow by one
    // digit when all of them are 9: C99 becomes C100. Only the trailing run counts, so A1B2
    // changes only its final 2. A code without trailing digits (ABC, X-) or an empty one is
    // returned as given. The twenty-digit code keeps all of its leading zeros.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"A009", "A010"}, {"0099", "0100"}, {"K12", "K13"},   {"A1B2", "A1B3"}, {"999", "1000"},
        {"A999", "A1000"}, {"ABC", "ABC"},  {"7", "8"},       {"C99", "C100"},  {"12", "13"},
        {"", ""},         {"X-", "X-"},     {"00000000000000000009", "00000000000000000010"},
    };
    for (const auto& [code, next] : cases)
        EXPECT_EQ(ProposeNextCode(QString::fromUtf8(code)), QString::fromUtf8(next)) << code;
}

TEST(FieldPlacement, TenFieldsFillTwoColumnsOfSeven)
{
    QStringList places;
    for (int i = 0; i < 10; ++i) {
        const EditorFieldPlace p = PlaceEditorField(i);
        // Each entry is "index:textLeft,textTop labelLeft,labelTop".
        places << QStringLiteral("%1:%2,%3 %4,%5").arg(i).arg(p.TextLeft).arg(p.TextTop).arg(p.LabelLeft).arg(p.LabelTop);
    }
    // Rows step by 515 twips. Each label sits 90 twips lower than its text (195 to 285) and 990
    // twips to its left (1290 to 300, 4990 to 4000). Index 7 starts the second column.
    EXPECT_EQ(places, QStringList({"0:1290,195 300,285", "1:1290,710 300,800", "2:1290,1225 300,1315",
                                   "3:1290,1740 300,1830", "4:1290,2255 300,2345", "5:1290,2770 300,2860",
                                   "6:1290,3285 300,3375", "7:4990,195 4000,285", "8:4990,710 4000,800",
                                   "9:4990,1225 4000,1315"}));
    // Beyond two columns the second column goes on downwards.
    const EditorFieldPlace far = PlaceEditorField(20, 9, 150, 3700);
    EXPECT_EQ(far.Column, 1);
    EXPECT_EQ(far.TextTop, 195 + 11 * (315 + 150));
}

TEST(ShowingTime, TypedTimesBecomeHoursAndMinutes)
{
    const QDate today(2026, 12, 13);
    // One or two digits are whole hours, and four digits read as hhmm. The separators -, : and
    // space are accepted. Three digits (930) and hour 25 are refused. Six digits keep only the
    // first four.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"9", "09:00"}, {"12", "12:00"}, {"0930", "09:30"}, {"12-30", "12:30"}, {"9:5", "09:05"},
        {"930", ""}, {"25:00", ""},  {"14 45", "14:45"}, {"123456", "12:34"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        const auto t = NormaliseShowingTime(QString::fromUtf8(typed), today);
        // value_or maps a refusal to an empty string, so an empty expected value means the input
        // was refused.
        EXPECT_EQ(t.value_or(QString()), QString::fromUtf8(expected));
    }
}

TEST(CardStates, ForSaleIsNeitherLeftNorReturnedTo)
{
    const QStringList states = {"待售", "使用", "停用", "挂失", "收回"};
    QStringList table;
    for (const QString& from : states)
        for (const QString& to : states) {
            const CardStateChange c = CheckCardStateChange(from, to);
            // Each entry is from>to=kept, followed by the message when there is one.
            table << from + u'>' + to + u'=' + c.Kept + (c.Message.isEmpty() ? QString() : u' ' + c.Message);
        }
    // Nothing leaves 待售, and nothing else may become 待售. Every other change is taken, with Kept
    // equal to the target.
    EXPECT_EQ(table, QStringList({
        "待售>待售=待售", "待售>使用=待售 待售卡不能修改状态！", "待售>停用=待售 待售卡不能修改状态！",
        "待售>挂失=待售 待售卡不能修改状态！", "待售>收回=待售 待售卡不能修改状态！",
        "使用>待售=使用 使用卡不能修改为待售卡！", "使用>使用=使用", "使用>停用=停用", "使用>挂失=挂失", "使用>收回=收回",
        "停用>待售=停用 停用卡不能修改为待售！", "停用>使用=使用", "停用>停用=停用", "停用>挂失=挂失", "停用>收回=收回",
        "挂失>待售=挂失 挂失卡不能修改为待售！", "挂失>使用=使用", "挂失>停用=停用", "挂失>挂失=挂失", "挂失>收回=收回",
        "收回>待售=收回 收回卡不能修改为待售！", "收回>使用=使用", "收回>停用=停用", "收回>挂失=挂失", "收回>收回=收回",
    }));
}

} // namespace
