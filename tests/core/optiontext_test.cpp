/*
 * Tests reading and writing KEY=value items, either in CR LF lines (GetLineValue, SetLineValue) or
 * in a list with a given separator (GetParamValue, SetParamValue, GetParaValue). It also covers
 * the rights check HasRight and the splitters SplitToArray and SplitKeyValues, which fill tables
 * numbered from 1. Most tests are case tables passed through T(), so a text, key or separator can
 * hold a line break written as ⏎. GetParaValue's default separator comes from the shared globals,
 * which are reset first.
 */
#include "core/globals.h"
#include "core/optiontext.h"

#include "common/testing.h"

namespace {

// ⏎ in the cases below stands for CR LF.
QString T(const char* s)
{
    // Applied to keys and separators as well as to texts.
    return QString::fromUtf8(s).replace(QStringLiteral("⏎"), QStringLiteral("\r\n"));
}

struct GetCase {
    const char* text;
    const char* key;
    const char* separator;  // nullptr: the CR LF lines
    const char* expected;
};

TEST(OptionText, GetFindsKeysOnlyAtTheStartOrAfterASeparator)
{
    // Keys compare without case and must stand whole, at the start or right after a separator.
    // With CR LF lines the last match wins, with a separator the first one does, and an empty key
    // gives the default.
    const GetCase cases[] = {
        {"A=1⏎B=2", "b", nullptr, "2"},             // keys compare without case
        {"A=1", "B", nullptr, "x"},                 // missing key: the default
        {"A=⏎B=2", "A", nullptr, ""},               // an empty value is not the default
        {"A=1⏎A=2", "A", nullptr, "2"},             // the later line wins
        {"A=B=C", "A", nullptr, "B=C"},             // a value may hold "="
        {"XA=1⏎B=2", "A", nullptr, "x"},            // not the tail of a longer key
        {"B=1⏎XA=2⏎A=3", "A", nullptr, "3"},
        {"A=1,B=2", "A", nullptr, "1,B=2"},         // only CR LF ends a line
        {"a=Mixed Case ", "A", nullptr, "Mixed Case "},  // values as stored, not trimmed
        {"FNO=7,X=1", "NO", ",", "x"},
        {"XA=1", "A", ",", "x"},
        {"X=1,a=5", "A", ",", "5"},
        {"X=1,A=5,A=6", "A", ",", "5"},             // after separators the first one
        {"A=1;B=2", "B", ";", "2"},
        {"A=1, B=2", "B", ",", "x"},                // the space belongs to the key
        {"A=1, B=2", " B", ",", "2"},
        {"A=1", "", ",", "x"},
    };
    for (const GetCase& c : cases) {
        // A null separator selects the line routines, which take no separator argument.
        const QString result =
            c.separator ? GetParamValue(T(c.text), T(c.key), QStringLiteral("x"), T(c.separator))
                        : GetLineValue(T(c.text), T(c.key), QStringLiteral("x"));
        EXPECT_EQ(result, T(c.expected)) << c.text << " key " << c.key;
    }
}

TEST(OptionText, DefaultIsReturnedUnchanged)
{
    // The default comes back untouched, whether it holds spaces or is a null string.
    EXPECT_EQ(GetLineValue(QString(), QStringLiteral("A"), QStringLiteral("  d ")),
              QStringLiteral("  d "));
    EXPECT_TRUE(GetParamValue(QStringLiteral("B=1"), QStringLiteral("A"), QString(),
                              QStringLiteral(","))
                    .isNull());
}

struct SetCase {
    const char* text;
    const char* key;
    const char* value;
    const char* separator;  // nullptr: the CR LF lines
    const char* expected;
};

TEST(OptionText, SetReplacesTheFoundValueOrAppends)
{
    // Set writes where Get reads (for lines, the last match) or appends the item after the
    // separator. The text is first trimmed of spaces only, so a trailing CR LF stays and leaves an
    // empty line before the new item.
    const SetCase cases[] = {
        {"", "A", "1", nullptr, "A=1"},
        {"   ", "A", "1", nullptr, "A=1"},
        {"A=1", "B", "2", nullptr, "A=1⏎B=2"},
        {"  a=1  ", "A", "9", nullptr, "a=9"},           // key kept as stored, spaces trimmed
        {"A=1⏎A=2", "A", "7", nullptr, "A=1⏎A=7"},       // only the line that is read
        {"A=1⏎B=2⏎C=3", "b", "", nullptr, "A=1⏎B=⏎C=3"},
        {"A=1⏎", "B", "2", nullptr, "A=1⏎⏎B=2"},         // only spaces are trimmed
        {"XA=1", "A", "2", nullptr, "XA=1⏎A=2"},
        {"X=1,Y=2", "y", "5", ",", "X=1,Y=5"},
        {"X=1", "Z", "3", ";", "X=1;Z=3"},
        {"X=1,Y=2,Z=3", "Y", "a,b", ",", "X=1,Y=a,b,Z=3"},  // the value is not checked
    };
    for (const SetCase& c : cases) {
        const QString result =
            c.separator ? SetParamValue(T(c.text), T(c.key), T(c.value), T(c.separator))
                        : SetLineValue(T(c.text), T(c.key), T(c.value));
        EXPECT_EQ(result, T(c.expected)) << c.text << " key " << c.key;
    }
    // A value holding the separator reads back only up to it.
    EXPECT_EQ(GetParamValue(QStringLiteral("X=1,Y=a,b,Z=3"), QStringLiteral("Y"), QString(),
                            QStringLiteral(",")),
              QStringLiteral("a"));
}

TEST(OptionText, GetParaValueUsesTheDefaultListSeparatorWhenNoneIsGiven)
{
    // Makes DefaultListSep the default mark.
    ResetGlobals();
    const QString sep = G().DefaultListSep;
    const QString text = QStringLiteral("A=1,5") + sep + QStringLiteral("B=2");
    // With no separator or a null one the default mark splits, so the comma in 1,5 belongs to A's
    // value and 5 is no key. An explicit comma splits there instead.
    EXPECT_EQ(GetParaValue(text, QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("1,5"));
    EXPECT_EQ(GetParaValue(text, QStringLiteral("b"), QStringLiteral("x"), QString()),
              QStringLiteral("2"));
    EXPECT_EQ(GetParaValue(text, QStringLiteral("5"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(GetParaValue(text, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral(",")),
              QStringLiteral("1"));
}

TEST(OptionText, HasRight)
{
    struct Case {
        const char* code;
        const char* rights;
        bool granted;
    };
    // A right is granted when the item for the code (compared whole and without case) is exactly
    // T, or when ALL is T. Items split at a bare comma, so " BF" is another key, and the later of
    // two items wins.
    const Case cases[] = {
        {"BF", "", false},
        {"SERVER", "ALL=T", true},
        {"BF", "ALL=F,BF=T", true},
        {"BF", "BF=t", false},
        {"BF", "BF=True", false},
        {"BF", "BF=F", false},
        {"qxsz", "QXSZ=T", true},
        {"BF", "A=T, BF=T", false},
        {"RP12", "RP120=T", false},        // a key inside a longer key
        {"P120", "RP120=T", false},
        {"RP120", "SERVER=T,QXSZ=T,RP120=T", true},
        {"ALL", "ALL=T", true},
        {"BF", "XALL=T", false},
        {"BF", "BF=F,BF=T", true},        // the later item is the one read
        {"BF", "BF=T,X=1,BF=F", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasRight(QString::fromUtf8(c.code), QString::fromUtf8(c.rights)), c.granted)
            << c.code << " in " << c.rights;
}

TEST(OptionText, SplitToArrayNumbersItemsFromOne)
{
    struct Case {
        const char* text;
        const char* separator;
        QStringList items;
    };
    // Returns the item count n and leaves n+1 entries, with entry 0 empty, so items run from 1.
    // Spaces-only text gives no items, a lone separator gives two empty ones, and separators match
    // exactly, left to right.
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {" a , b ", ",", {" a ", " b "}},
        {"   ", ",", {}},
        {"", ",", {}},
        {"a", ",", {"a"}},
        {"a,", ",", {"a", ""}},
        {",", ",", {"", ""}},
        {"aXbxc", "X", {"a", "bxc"}},     // exact, case-sensitive
        {"a::b:::c", "::", {"a", "b", ":c"}},
    };
    for (const Case& c : cases) {
        // Starts non-empty to show the list is replaced, not appended to.
        QStringList items{QStringLiteral("stale")};
        const int n = SplitToArray(QString::fromUtf8(c.text), QString::fromUtf8(c.separator), items);
        ASSERT_EQ(n, c.items.size()) << c.text;
        ASSERT_EQ(items.size(), n + 1) << c.text;
        EXPECT_TRUE(items.at(0).isEmpty());
        EXPECT_EQ(items.mid(1), c.items) << c.text;
    }
}

TEST(OptionText, SplitKeyValues)
{
    std::vector<KeyValueRow> table;
    // Items without "=" still count but leave an empty row, and keys are upper-cased. With a
    // single name in the third argument the whole value goes to the row's second field.
    ASSERT_EQ(SplitKeyValues(QStringLiteral("k1=a;bad;K2=x"), QStringLiteral(";"),
                             QStringLiteral("值"), table),
              3);
    // Row 0 is unused, as with SplitToArray.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1], (KeyValueRow{"K1", "a", ""}));
    EXPECT_EQ(table[2], (KeyValueRow{}));
    EXPECT_EQ(table[3], (KeyValueRow{"K2", "x", ""}));

    // A separator may be several characters. Here the second item starts with "=", so its key is
    // empty and its value runs to the end.
    ASSERT_EQ(SplitKeyValues(QStringLiteral("qty=N,2,name=C,可乐=1,a =x"), QStringLiteral(",name"),
                             QStringLiteral("值"), table),
              2);
    EXPECT_EQ(table[1], (KeyValueRow{"QTY", "N,2", ""}));
    EXPECT_EQ(table[2], (KeyValueRow{"", "C,可乐=1,a =x", ""}));  // key before the first "="

    ASSERT_EQ(SplitKeyValues(QStringLiteral("qty=N,2;name=C,可乐;d=D;e=;f =T:x=y"),
                             QStringLiteral(";"), QStringLiteral("类型,值"), table),
              5);
    // With two names the value is split: N,2 gives N and 2, and T:x=y gives T and x=y after
    // skipping one character. Spaces in a key are kept when it is upper-cased.
    EXPECT_EQ(table[1], (KeyValueRow{"QTY", "N", "2"}));
    EXPECT_EQ(table[2], (KeyValueRow{"NAME", "C", "可乐"}));
    EXPECT_EQ(table[3], (KeyValueRow{"D", "D", ""}));
    EXPECT_EQ(table[4], (KeyValueRow{"E", "", ""}));
    EXPECT_EQ(table[5], (KeyValueRow{"F ", "T", "x=y"}));  // the character after the type is skipped

    // Blank text gives no items and a table holding only row 0.
    EXPECT_EQ(SplitKeyValues(QStringLiteral("  "), QStringLiteral(";"), QStringLiteral("值"), table),
              0);
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
