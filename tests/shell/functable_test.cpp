// The function table against the names the shell sends, and the list of functions whose
// window does not exist yet.
#include "shell_fixture.h"


using namespace testing_support;

namespace {

class FunctionTableTest : public ShellTest {};

TEST_F(FunctionTableTest, NoTwoEntriesShareAName)
{
    // Flattens every entry's Names; if removeDuplicates shrinks the copy, some name maps to two
    // entries.
    QStringList all;
    for (const FuncTableEntry& e : FunctionTable())
        all << e.Names;
    QStringList unique = all;
    unique.removeDuplicates();
    EXPECT_EQ(all.size(), unique.size());
}

TEST_F(FunctionTableTest, EveryNameTheShellSendsIsKnown)
{
    // The catalogue: every caption but the two report entries.
    for (const FuncEntry& f : FuncCatalog) {
        // Skips unused slots and the two captions without a table entry; the checks after the loop
        // make sure they stay unknown.
        if (f.Group.isEmpty() || f.Caption == u"报表" || f.Caption == u"收银查询")
            continue;
        EXPECT_NE(FindFunction(f.Caption), nullptr) << f.Caption.toStdString();
    }
    EXPECT_EQ(FindFunction(QStringLiteral("报表")), nullptr);
    EXPECT_EQ(FindFunction(QStringLiteral("收银查询")), nullptr);

    // The menus' shown items and the toolbar's keys.
    login(QStringLiteral("ALL=T"));
    frmMain w;
    // Only visible, non-separator items are checked, and each text is looked up after
    // CutFunctionName strips its accelerator part.
    for (const auto* items : {&w.mnuFile, &w.mnuTools, &w.mnuWindow, &w.mnuHelp})
        for (QAction* a : *items)
            if (!a->isSeparator() && a->isVisible()) {
                EXPECT_NE(FindFunction(CutFunctionName(a->text())), nullptr) << a->text().toStdString();
            }
    for (QAction* a : w.tbButtons)
        if (!a->isSeparator()) {
            // Toolbar buttons are looked up by the key in their data, not by their text.
            EXPECT_NE(FindFunction(a->data().toString()), nullptr) << a->data().toString().toStdString();
        }
    // Names sent outside the menus and the toolbar must resolve as well.
    for (const char* name : {"业务导航", "权限设置", "启用帐套", "报表中心", "售票开单", "退票开单"})
        EXPECT_NE(FindFunction(QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(FunctionTableTest, NameCut)
{
    // Cutting at the first ASCII "(" drops it and all that follows, trailing space included;
    // without one the text stays whole, trailing space too.
    EXPECT_EQ(CutFunctionName(QStringLiteral("关于(&A) ")), QStringLiteral("关于"));
    EXPECT_EQ(CutFunctionName(QStringLiteral("备    份(&B)")), QStringLiteral("备    份"));
    EXPECT_EQ(CutFunctionName(QStringLiteral("关于 ")), QStringLiteral("关于 "));
    // Full-width parentheses are never cut, and a leading "(" leaves an empty name.
    EXPECT_EQ(CutFunctionName(QStringLiteral("系统设置（&S）")), QStringLiteral("系统设置（&S）"));
    EXPECT_EQ(CutFunctionName(QStringLiteral("(a)(b)")), QString());
}

} // namespace
