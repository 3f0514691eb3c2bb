// The node texts of the film list and the selection text the ticket window reads back.
#include "common/testing.h"
#include "core/globals.h"
#include "tickets/filmtext.h"

namespace film_text {

// Built from the mark character alone, so each expected separator below follows whatever value
// ListSepMarkChar has.
const QString C = QString(QChar(ListSepMarkChar));

// Builds an expected selection text by joining the "key=value" parts with the global default list
// separator; items({"片名=A", "单价1=30.00"}) gives "片名=A", the separator, then "单价1=30.00".
QString items(std::initializer_list<const char*> parts)
{
    QStringList l;
    for (const char* p : parts)
        l << QString::fromUtf8(p);
    return l.join(G().DefaultListSep);
}

TEST(FilmText, SeparatorsAreMadeOfTheMarkCharacter)
{
    // The price separator is one mark, the showing separator is mark, space, mark, space, mark,
    // and the film path separator is mark, backslash, mark.
    EXPECT_EQ(PriceSep(), C);
    EXPECT_EQ(ShowingSep(), C + " " + C + " " + C);
    EXPECT_EQ(FilmPathSep(), C + "\\" + C);
}

TEST(FilmText, NodeTextsTrimTheNamesAndWriteThePricesWithTwoDecimals)
{
    // The cases show the name trimmed and wrapped in 《》 and each price rounded to two decimals
    // with its non-numeric tail dropped: "12.345元" becomes 30-style "12.35". An empty second price
    // is left out, while a second price of spaces still gives ￥:0.00.
    struct Case {
        const char* name;
        const char* price1;
        const char* price2;
        QString text;
    } cases[] = {
        {"A", "30", "15", "《A》" + C + "￥:30.00" + C + "￥:15.00"},
        {"  A  ", "30", "", "《A》" + C + "￥:30.00"},
        {"A", "12.345元", "0", "《A》" + C + "￥:12.35" + C + "￥:0.00"},
        {"A", "", "  ", "《A》" + C + "￥:0.00" + C + "￥:0.00"},
        {"Tom's", "35", "", "《Tom's》" + C + "￥:35.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilmNodeText(QString::fromUtf8(c.name), QString::fromUtf8(c.price1), QString::fromUtf8(c.price2)),
                  c.text);
    }
    // Time and room are both trimmed, and the room follows the showing separator inside full-width
    // parentheses.
    EXPECT_EQ(ShowingNodeText(" 19:30 ", " 2 "), "19:30" + ShowingSep() + "（2）");
}

TEST(FilmText, SelectionTextNamesTheFilmItsPricesAndTheShowing)
{
    // Only the prices present in the film text appear in the selection text, so the one-price film
    // yields no 单价2 item.
    const QString twoPrices = FilmNodeText("A", "30", "15");
    const QString onePrice = FilmNodeText("A", "30", "");
    const QString showing = ShowingNodeText("19:30", "2");
    struct Case {
        const char* what;
        QString path;
        QString text;
    } cases[] = {
        {"showing of a film with two prices", FilmNodePath(twoPrices, showing),
         items({"片名=A", "单价1=30.00", "单价2=15.00", "时间=19:30", "放映厅=2"})},
        {"showing of a film with one price", FilmNodePath(onePrice, showing),
         items({"片名=A", "单价1=30.00", "时间=19:30", "放映厅=2"})},
        {"film node", FilmNodePath(twoPrices), items({"片名=A", "单价1=30.00", "单价2=15.00"})},
        {"apostrophe and a room with a name", FilmNodePath(FilmNodeText("Tom's", "35", ""), ShowingNodeText("9:05", "2号厅")),
         items({"片名=Tom's", "单价1=35.00", "时间=9:05", "放映厅=2号厅"})},
        {"nothing selected", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FilmSelectionText(c.path), c.text);
    }
}

// The ticket window fills its film, price, time and room from the chosen node by key.
TEST(FilmText, ShowingTextAnswersByKey)
{
    // Values are looked up by key; a key the path does not carry, such as 单价3 here, answers an
    // empty string.
    const ShowingText showing =
        ShowingText::FromPath(FilmNodePath(FilmNodeText("Film", "35", "45"), ShowingNodeText("19:30", "2号厅")));
    EXPECT_EQ(QStringList({showing.Value("片名"), showing.Value("单价1"), showing.Value("单价2"), showing.Value("单价3"),
                           showing.Value("时间"), showing.Value("放映厅")}),
              QStringList({"Film", "35.00", "45.00", "", "19:30", "2号厅"}));
    // a film taken by itself has no time and no room
    const ShowingText film = ShowingText::FromPath(FilmNodePath(FilmNodeText("Film", "35", "")));
    EXPECT_EQ(QStringList({film.Value("片名"), film.Value("单价2"), film.Value("时间"), film.Value("放映厅")}),
              QStringList({"Film", "", "", ""}));
    // An empty path gives a ShowingText marked Empty whose lookups all answer empty.
    EXPECT_TRUE(ShowingText::FromPath(QString()).Empty);
    EXPECT_EQ(ShowingText::FromPath(QString()).Value("片名"), QString());
}

// The edit walk hands a node's text back to the editor as the values that made it.
TEST(FilmText, NodeTextsSplitBackIntoTheEditorsValues)
{
    // Splitting returns the prices as the node text stores them, so "30" typed comes back as
    // "30.00".
    const FilmNodeValues two = SplitFilmNodeText(FilmNodeText("A", "30", "15"));
    EXPECT_EQ(QStringList({two.Name, two.Price1, two.Price2}), QStringList({"A", "30.00", "15.00"}));
    const FilmNodeValues one = SplitFilmNodeText(FilmNodeText("Tom's", "35", ""));
    EXPECT_EQ(QStringList({one.Name, one.Price1, one.Price2}), QStringList({"Tom's", "35.00", ""}));

    const ShowingNodeValues s = SplitShowingNodeText(ShowingNodeText("19:30", "2号厅"));
    EXPECT_EQ(QStringList({s.Time, s.Room}), QStringList({"19:30", "2号厅"}));
    // a text without the separator is all time
    const ShowingNodeValues bare = SplitShowingNodeText("19:30");
    EXPECT_EQ(QStringList({bare.Time, bare.Room}), QStringList({"19:30", ""}));
}

} // namespace
