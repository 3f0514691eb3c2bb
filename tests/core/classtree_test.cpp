// The film tree: order, depth, rows that are never reached, and the duplicate-key errors.
#include "common/testing.h"
#include "core/ui/classtree.h"
#include "schema/accountset_fixture.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace testing_support;

namespace {

class ClassTreeTest : public AccountSetTest {
protected:
    // A member, so each test loads into its own fresh widget, which shape then reads back.
    QTreeWidget tree;

    void SetUp() override
    {
        AccountSetTest::SetUp();
        // LoadClassTree reads through the shared account-set connection opened here; TearDown
        // gives it back.
        ASSERT_EQ(OpenAisDB(), "");
    }
    void TearDown() override
    {
        CloseAisDB();
        AccountSetTest::TearDown();
    }

    void row(int key, const QString& name, int parent, int order)
    {
        // A null name is stored as a Null variant, which lets a test put a Null FClsName in the
        // table.
        exec("INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder) VALUES (?, ?, ?, ?)",
             {key, name.isNull() ? vb::Variant::null() : vb::Variant(name), parent, order});
    }

    // The tree as indented lines "key text", "+" after an expanded node.
    QStringList shape()
    {
        QStringList out;
        // Walks the items in pre-order and indents each by the number of parents it has. Keys are
        // shown as TreeNodeKeyRole holds them, such as "K2".
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(2 * depth, ' ') + (*it)->data(0, TreeNodeKeyRole).toString() + " " +
                       (*it)->text(0) + ((*it)->isExpanded() ? "+" : "");
        }
        return out;
    }
};

} // namespace

TEST_F(ClassTreeTest, FilmsAndShowingsInTheirOrder)
{
    row(1, "长津湖", 0, 2);
    row(2, "满江红", 0, 1);
    row(3, "无名", 0, 3);          // a film without showings
    row(10, "19:30", 1, 2);
    row(11, "14:00", 1, 1);
    row(20, "10:00", 2, 1);
    row(21, "3号厅", 20, 1);       // deeper levels load too
    row(22, QString(), 20, 2);     // Null text
    row(30, "孤儿", 99, 1);        // its parent does not exist
    EXPECT_TRUE(LoadClassTree(&tree, "ICFilmList", ""));
    // Siblings follow FOrder, not the key, and each top node is expanded, even K3, which has no
    // children. Row 30 names parent 99, which matches no row, so it is never loaded and
    // FindTreeNode cannot find it.
    EXPECT_EQ(shape(), QStringList({"K2 满江红+", "  K20 10:00", "    K21 3号厅", "    K22 ",
                                    "K1 长津湖+", "  K11 14:00", "  K10 19:30", "K3 无名+"}));
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(FindTreeNode(&tree, "K21")->parent(), FindTreeNode(&tree, "K20"));
    EXPECT_EQ(FindTreeNode(&tree, "K30"), nullptr);
}

TEST_F(ClassTreeTest, ATopRowWithKeyZeroStopsOnlyItsOwnBranch)
{
    // Key 0 is also the parent value of the top rows, so this row's children look like the top
    // rows again. One duplicate-key box appears, yet the call returns true and K5 loads with its
    // child.
    row(0, "零", 0, 1);
    row(5, "五", 0, 2);
    row(50, "五一", 5, 1);
    Boxes().allowUnexpected();
    EXPECT_TRUE(LoadClassTree(&tree, "ICFILMLIST", ""));
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    EXPECT_EQ(Boxes().last().text, "打开『分类』表失败！\r\n集合中的关键字不唯一");
    EXPECT_EQ(Boxes().last().title, "调入分类");
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(shape(), QStringList({"K0 零+", "K5 五+", "  K50 五一"}));
}

TEST_F(ClassTreeTest, LoadingTwiceWithoutClearingFails)
{
    row(1, "长津湖", 0, 1);
    ASSERT_TRUE(LoadClassTree(&tree, "ICFILMLIST", ""));
    // A second load into a tree that already holds the keys returns false with another duplicate
    // text; after clear the same load succeeds.
    Boxes().expect("打开［片次设置］表失败！\r\n集合中的关键字不唯一");
    EXPECT_FALSE(LoadClassTree(&tree, "ICFILMLIST", ""));
    EXPECT_EQ(Boxes().last().title, "调入分类");
    tree.clear();
    EXPECT_TRUE(LoadClassTree(&tree, "ICFILMLIST", ""));
    EXPECT_EQ(shape(), QStringList({"K1 长津湖+"}));
}

TEST_F(ClassTreeTest, EmptyTableOtherTablesAndNoTree)
{
    EXPECT_TRUE(LoadClassTree(&tree, "ICFILMLIST", ""));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    row(1, "长津湖", 0, 1);
    // Any table other than the film table loads nothing and still returns true. A null tree
    // returns false, and neither shows a box.
    EXPECT_TRUE(LoadClassTree(&tree, "MMGoodsClass", ""));   // only the film table is read
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_FALSE(LoadClassTree(nullptr, "ICFILMLIST", ""));
    EXPECT_TRUE(Boxes().boxes().empty());

    // A parent key that is no number never reaches the query.
    Boxes().expect("打开『分类』表失败！\r\n类型不匹配");
    // The parent key is checked as a number, so "0 OR 1=1" ends in a type-mismatch box and adds
    // nothing.
    LoadClassChildren(&tree, "ICFILMLIST", "0 OR 1=1");
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}
