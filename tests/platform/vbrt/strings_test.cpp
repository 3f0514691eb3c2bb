// Text routines and code page 936.
#include "vbrt_test_support.h"

using namespace vb;
using vbtest::ErrorOf;

// Only the ASCII space is trimmed; tabs and the ideographic space U+3000 stay.
TEST(Trim, SpacesOnly)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(LTrim("  a  "), "a  ");
    EXPECT_EQ(RTrim("  a  "), "  a");
    EXPECT_EQ(Trim(QStringLiteral("\u3000中\u3000")), QStringLiteral("\u3000中\u3000"));
    EXPECT_EQ(Trim("   "), "");
}

TEST(Case, UpperAndLower)
{
    EXPECT_EQ(UCase("abc中x"), QStringLiteral("ABC中X"));
    EXPECT_EQ(LCase("ABC"), "abc");
}

TEST(Pieces, MidLeftRightLen)
{
    // Positions and lengths count UTF-16 units, so each Chinese character here counts as one.
    const QString s = QStringLiteral("中文ABC");
    EXPECT_EQ(Len(s), 5);
    EXPECT_EQ(Mid(s, 2, 2), QStringLiteral("文A"));
    EXPECT_EQ(Mid(s, 3), "ABC");
    EXPECT_EQ(Mid(s, 6), "");
    // A length past the end is clipped, while a start of 0 or a negative length raises invalid
    // call.
    EXPECT_EQ(Mid(s, 4, 100), "BC");
    EXPECT_EQ(Mid(s, 1, 0), "");
    EXPECT_EQ(Left(s, 1), QStringLiteral("中"));
    EXPECT_EQ(Left(s, 9), s);
    EXPECT_EQ(Right(s, 2), "BC");
    EXPECT_EQ(Right(s, 9), s);
    EXPECT_EQ(Right(s, 0), "");
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Mid("abc", 1, -1); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Left("abc", -1); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Right("abc", -1); }), vbErrInvalidCall);
}

TEST(InStr, PositionsAreOneBased)
{
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(InStr(7, "abcabc", "c"), 0);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr("abc", ""), 1);
    // An empty search string matches at the start position while that position lies within the
    // text. Past the end, or in an empty text, it gives 0.
    EXPECT_EQ(InStr(3, "abc", ""), 3);
    EXPECT_EQ(InStr(4, "abc", ""), 0);
    EXPECT_EQ(InStr("", ""), 0);
    EXPECT_EQ(InStr("", "a"), 0);
    // Binary comparison is the default and is case-sensitive; vbTextCompare ignores case.
    EXPECT_EQ(InStr("ABC", "b"), 0);
    EXPECT_EQ(InStr("ABC", "b", vbTextCompare), 2);
    EXPECT_EQ(InStr(QStringLiteral("帐套名称"), QStringLiteral("名")), 3);
    EXPECT_EQ(ErrorOf([] { InStr(0, "abc", "a"); }), vbErrInvalidCall);
}

TEST(InStrRev, FromTheEnd)
{
    EXPECT_EQ(InStrRev("abcabc", "c"), 6);
    EXPECT_EQ(InStrRev("abcabc", "c", 5), 3);
    // The start is the last position a match may end at, so "bc" is not found from 2 but is found
    // from 3. -1 means the end of the text, and a start past the length gives 0.
    EXPECT_EQ(InStrRev("abcabc", "bc", 2), 0);
    EXPECT_EQ(InStrRev("abcabc", "bc", 3), 2);
    EXPECT_EQ(InStrRev("abcabc", "x"), 0);
    EXPECT_EQ(InStrRev("abc", "", -1), 3);
    EXPECT_EQ(InStrRev("abc", "a", 4), 0);
    EXPECT_EQ(InStrRev("a\\b\\c", "\\"), 4);
    EXPECT_EQ(InStrRev("ABC", "b", -1, vbTextCompare), 2);
}

TEST(Builders, SpaceStringReplace)
{
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(0), "");
    EXPECT_EQ(String(3, "xyz"), "xxx");
    EXPECT_EQ(String(2, 65), "AA");
    // A numeric character argument is a code-page code, and negative codes are allowed.
    EXPECT_EQ(String(2, -10544), QStringLiteral("中中"));
    EXPECT_EQ(Replace("abcabc", "b", "XY"), "aXYcaXYc");
    // With a start position, the result begins there: from 3, "cabc" becomes "cxbc", and a start
    // past the end gives "".
    EXPECT_EQ(Replace("abcabc", "a", "x", 3), "cxbc");
    EXPECT_EQ(Replace("abcabc", "a", "x", 1, 1), "xbcabc");
    EXPECT_EQ(Replace("aAa", "a", "-", 1, -1, vbTextCompare), "---");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abc", "b", ""), "ac");
    EXPECT_EQ(Replace("O'Brien", "'", "''"), "O''Brien");
    EXPECT_EQ(Replace("abc", "a", "x", 4), "");
    EXPECT_EQ(ErrorOf([] { Space(-1); }), vbErrInvalidCall);
    // Binary comparison orders by code, and 'a' (97) is after 'B' (66); text comparison reverses
    // the result.
    EXPECT_EQ(StrComp("a", "B"), 1);
    EXPECT_EQ(StrComp("a", "B", vbTextCompare), -1);
    EXPECT_EQ(StrReverse("abc"), "cba");
}

TEST(CodePage936, AscAndChr)
{
    struct Case { const char* ch; int code; };
    const Case cases[] = {
        {"中", -10544}, {"文", -12604}, {"A", 65}, {"a", 97}, {" ", 32}, {"€", 128},
        {"啊", -20319}, {"，", -23636}, {"·", -24156},
    };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.ch);
        EXPECT_EQ(Asc(s), c.code) << c.ch;
        EXPECT_EQ(Chr(c.code), s) << c.ch;
    }
    // Only the first character is read.
    EXPECT_EQ(Asc(QStringLiteral("中文")), -10544);
    EXPECT_EQ(Chr(54992), QStringLiteral("中"));   // the same code read unsigned
    // Characters outside the code page, including a surrogate pair, become '?' (63).
    EXPECT_EQ(Asc(QStringLiteral("한")), 63);  // not in the code page: "?"
    EXPECT_EQ(Asc(QStringLiteral("😀")), 63);
    EXPECT_EQ(ErrorOf([] { Asc(""); }), vbErrInvalidCall);
    EXPECT_EQ(ErrorOf([] { Chr(70000); }), vbErrInvalidCall);
    EXPECT_EQ(AscW(QStringLiteral("中")), 20013);
    EXPECT_EQ(ChrW(20013), QStringLiteral("中"));
}

TEST(CodePage936, ByteLengthsAndConversion)
{
    struct Case { const char* text; int bytes; };
    const Case cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 4}, {"中a文b", 6}, {"￥12", 4}, {"한", 1}, {"😀x", 2},
    };
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.text);
        EXPECT_EQ(AnsiLenB(s), c.bytes) << c.text;
        EXPECT_EQ(LenB(StrConvFromUnicode(s)), c.bytes) << c.text;
    }
    EXPECT_EQ(StrConvFromUnicode(QStringLiteral("中A")), QByteArray("\xd6\xd0" "A"));
    EXPECT_EQ(StrConvToUnicode(QByteArray("\xd6\xd0" "A\xce\xc4")), QStringLiteral("中A文"));
    // A lead byte with no second byte decodes as '?'.
    EXPECT_EQ(StrConvToUnicode(QByteArray("A\xd6")), QStringLiteral("A?"));   // cut in two
}

TEST(CodePage936, LeftAnsiBytesNeverSplitsACharacter)
{
    struct Case { const char* text; int n; const char* expected; };
    // Only whole characters whose bytes fit are kept. With 3 bytes only 中 fits, because 文 would
    // need bytes 3 and 4. An emoji is one '?' byte, so 1 keeps it whole, and a negative count
    // gives "".
    const Case cases[] = {
        {"中文ABC", 4, "中文"}, {"中文ABC", 3, "中"}, {"中文ABC", 5, "中文A"}, {"中文ABC", 1, ""},
        {"中文ABC", 0, ""},     {"中文ABC", 99, "中文ABC"}, {"A中", 2, "A"}, {"😀ab", 1, "😀"},
        {"ab", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeftAnsiBytes(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.expected))
            << c.text << " " << c.n;
}
