// The films and showings list as an operator uses it: keys and clicks, the record editor's
// answers, the exact boxes, and the rows of ICFILMLIST afterwards.
#include "app/windows.h"
#include "core/ui/classtree.h"
#include "platform/ui/twips.h"
#include "shell/ui/functable.h"
#include "common/layoutcheck.h"
#include "core/globals.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "schema/accountset_fixture.h"
#include "tickets/filmtext.h"
#include "tickets/ui/dlgfilmlist.h"
#include "platform/ui/windowregistry.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>

using namespace testing_support;

namespace filmlist_window {

// The list separator as a one-character string. Film texts join the name and each price with it,
// as FilmA shows.
const QString C = QString(QChar(ListSepMarkChar));
// Many expected box texts end with this pair.
const QString CrLf = QStringLiteral("\r\n");

// Tests run with the right 片次设置 and the loaded account settings. w owns the window under test and
// is destroyed in TearDown before the base fixture's TearDown.
class FilmListWindow : public AccountSetTest {
protected:
    std::unique_ptr<dlgFilmList> w;

    void SetUp() override
    {
        AccountSetTest::SetUp();
        G().OperatorRights = QStringLiteral("片次设置=T");
        // Every test after this line needs the account settings, so a failed load stops the test
        // here.
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        w.reset();
        AccountSetTest::TearDown();
    }

    // Opens the window as both openers do; false when it refused to open.
    bool open()
    {
        // The global record is reset and given the table before load. load signals refusal by
        // setting Mode to "ERROR", and the window is then closed unshown.
        FilmListParam = FilmListParamRecord();
        FilmListParam.Table = QStringLiteral("ICFilmList");
        w = std::make_unique<dlgFilmList>();
        w->load();
        if (FilmListParam.Mode == u"ERROR") {
            w->close();
            return false;
        }
        showActive(w.get());
        // Key tests send their keys to the tree, so it gets the focus.
        w->tvwCls->setFocus();
        return true;
    }
    void closeByEsc()
    {
        pressEsc(w->tvwCls);
        EXPECT_FALSE(w->isVisible());
    }

    // The next editor is answered with `values` in its fields and F2.
    static void answer(const QStringList& values)
    {
        // values fill txtField in order before F2. An empty value leaves that field empty, so
        // "A","20","" yields a film text with one price.
        Modals().expect<dlgSet_Dlg>([values](dlgSet_Dlg& e) {
            for (int i = 0; i < values.size(); ++i)
                e.txtField[i]->setText(values[i]);
            pressF(&e, 2);
        });
    }
    static void cancelEditor()
    {
        // Esc on the editor ends a keypad add loop or an edit walk.
        Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& e) { pressEsc(&e); });
    }

    void select(const QString& text)
    {
        // The text must match exactly one item anywhere in the tree. The click lands at its centre
        // and must make it current.
        const auto found = w->tvwCls->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        click(w->tvwCls->viewport(), w->tvwCls->visualItemRect(found[0]).center());
        ASSERT_EQ(w->tvwCls->currentItem(), found[0]);
    }

    QStringList tree() const
    {
        QStringList out;
        for (int i = 0; i < w->tvwCls->topLevelItemCount(); ++i) {
            QTreeWidgetItem* film = w->tvwCls->topLevelItem(i);
            // Each line is the item's key role, a space and its text, with children indented two
            // spaces, e.g. "K10 " + FilmA, then "  K12 19:30…".
            out << film->data(0, TreeNodeKeyRole).toString() + QLatin1Char(' ') + film->text(0);
            for (int j = 0; j < film->childCount(); ++j)
                out << QStringLiteral("  ") + film->child(j)->data(0, TreeNodeKeyRole).toString() + QLatin1Char(' ')
                           + film->child(j)->text(0);
        }
        return out;
    }

    // Each row reads key|text|parent|order, e.g. "11|《A》" + C + "￥:20.00|0|2".
    QStringList list() { return rows("SELECT FClsKey, FClsName, FParentClsKey, FOrder FROM ICFILMLIST ORDER BY FClsKey"); }

    // A film with three showings, and a second film.
    void seed()
    {
        // Film 10 holds showings 11 to 13 in orders 1 to 3, and film 14 follows. Film 10's text
        // equals FilmA, and film 14 has an empty second price.
        exec("INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder, FFlag) VALUES "
             "(10, ?, 0, 1, ''), (11, ?, 10, 1, ''), (12, ?, 10, 2, ''), (13, ?, 10, 3, ''), (14, ?, 0, 2, '')",
             {FilmNodeText("A", "30", "15"), ShowingNodeText("10:00", "1"), ShowingNodeText("19:30", "2"),
              ShowingNodeText("21:00", "2"), FilmNodeText("B", "40", "")});
    }
};

const QString FilmA = QStringLiteral("《A》") + C + QStringLiteral("￥:30.00") + C + QStringLiteral("￥:15.00");

TEST_F(FilmListWindow, AddsFilmsAndShowingsWithKeysFromTenAndAsksAgainForATextTwice)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("片次设置管理"));
    EXPECT_TRUE(tree().isEmpty());

    // a showing needs a film
    Boxes().expect(QStringLiteral("请选择影片名称！") + CrLf);
    // On an empty tree, keypad * finds no film and shows the box queued above it.
    pressKey(w->tvwCls, Qt::Key_Asterisk, Qt::KeypadModifier);

    // keypad +: films until the editor is cancelled; the same text again is refused
    answer({"A", "30", "15"});
    answer({"A", "30", "15"});
    Boxes().expect(QStringLiteral("新定义的影片设置重复！"));
    answer({"A", "20", ""});   // same name, other prices: another film
    cancelEditor();
    pressKey(w->tvwCls, Qt::Key_Plus, Qt::KeypadModifier);
    // The duplicate box carries the application title.
    EXPECT_EQ(Boxes().last().title, G().AppTitle);
    EXPECT_EQ(list(), QStringList({"10|" + FilmA + "|0|1", "11|《A》" + C + "￥:20.00|0|2"}));

    // keypad *: showings of the selected film (a showing selected counts for its film)
    select(FilmA);
    answer({"19:30", "2"});
    cancelEditor();
    pressKey(w->tvwCls, Qt::Key_Asterisk, Qt::KeypadModifier);
    select(QStringLiteral("19:30") + ShowingSep() + QStringLiteral("（2）"));
    answer({"21:00", "2"});
    answer({"19:30", "2"});
    Boxes().expect(QStringLiteral("新定义的场次设置重复！"));
    cancelEditor();
    pressKey(w->tvwCls, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(list(), QStringList({"10|" + FilmA + "|0|1", "11|《A》" + C + "￥:20.00|0|2",
                                   "12|19:30" + ShowingSep() + "（2）|10|1", "13|21:00" + ShowingSep() + "（2）|10|2"}));
    EXPECT_EQ(tree(), QStringList({"K10 " + FilmA, "  K12 19:30" + ShowingSep() + "（2）",
                                   "  K13 21:00" + ShowingSep() + "（2）", "K11 《A》" + C + "￥:20.00"}));

    closeByEsc();
    // Adding leaves Mode UPDATEADD. Selection describes the current showing and its film as
    // key=value pairs joined with DefaultListSep.
    EXPECT_EQ(FilmListParam.Mode, QStringLiteral("UPDATEADD"));
    EXPECT_EQ(FilmListParam.Selection, QStringList({"片名=A", "单价1=30.00", "单价2=15.00", "时间=19:30", "放映厅=2"})
                                           .join(G().DefaultListSep));
}

TEST_F(FilmListWindow, DeletingAFilmTakesItsShowingsAndTheResultWordsRunTogether)
{
    seed();
    ASSERT_TRUE(open());
    // The queued editors are played by CmdAdd[0], adding film C as key 15 with order 3.
    answer({"C", "10", ""});
    cancelEditor();
    click(w->CmdAdd[0]);

    // without a selection
    w->tvwCls->setCurrentItem(nullptr);
    Boxes().expect(QStringLiteral("请选择行！") + CrLf);
    click(w->CmdDel);
    // With nothing selected, delete shows its box under the title 片次设置删除.
    EXPECT_EQ(Boxes().last().title, QStringLiteral("片次设置删除"));

    select(FilmA);
    const QString prompt = QStringLiteral("『片次设置』中“") + FilmA + QStringLiteral("”影片设置下有3个场次设置") + CrLf
                         + QStringLiteral(" 本操作将同时删除其下面所有场次，继续吗？");
    // The prompt counts film 10's three showings. vbNo leaves all six rows. vbYes with keypad
    // minus removes 10 to 13, leaving 14 and 15.
    Boxes().expect(prompt, vbNo);
    pressKey(w->tvwCls, Qt::Key_Delete);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICFILMLIST"), "6");
    Boxes().expect(prompt, vbYes);
    pressKey(w->tvwCls, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("询问"));
    EXPECT_EQ(list(), QStringList({"14|《B》" + C + "￥:40.00|0|2", "15|《C》" + C + "￥:10.00|0|3"}));

    // a node without children is asked about by its own prompt
    select(QStringLiteral("《C》") + C + QStringLiteral("￥:10.00"));
    // A childless node gets a prompt of its own, including its trailing spaces.
    Boxes().expect(QStringLiteral("您要删除『片次设置』中“《C》") + C + QStringLiteral("￥:10.00”影片设置 吗？    "), vbYes);
    pressKey(w->tvwCls, Qt::Key_Delete);
    EXPECT_EQ(tree(), QStringList({"K14 《B》" + C + "￥:40.00"}));
    w->tvwCls->setCurrentItem(nullptr);
    closeByEsc();
    // Mode strings together the words of the operations done, in order. Selection is empty when
    // nothing is current at Esc.
    EXPECT_EQ(FilmListParam.Mode, QStringLiteral("UPDATEADDDEL"));
    EXPECT_EQ(FilmListParam.Selection, QString());
}

TEST_F(FilmListWindow, MovesSwapTheOrdersOfTwoSiblingsAndChangeNoResultWord)
{
    seed();
    ASSERT_TRUE(open());
    select(FilmA);
    // the first film cannot go up: nothing happens, nothing is said
    pressKey(w->tvwCls, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(value("SELECT FOrder FROM ICFILMLIST WHERE FClsKey = 10"), "1");

    // Ctrl+Down swaps the FOrder values of films 10 and 14. The showings move in the tree with
    // their film, which stays current.
    pressKey(w->tvwCls, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(rows("SELECT FClsKey, FOrder FROM ICFILMLIST WHERE FParentClsKey = 0 ORDER BY FClsKey"),
              QStringList({"10|2", "14|1"}));
    // the film moved with its showings and stays selected
    EXPECT_EQ(tree().first(), "K14 《B》" + C + "￥:40.00");
    EXPECT_EQ(w->tvwCls->currentItem()->text(0), FilmA);
    EXPECT_EQ(w->tvwCls->currentItem()->childCount(), 3);

    select(QStringLiteral("21:00") + ShowingSep() + QStringLiteral("（2）"));
    // cmdSort[0] on showing 13 (order 3) swaps it with 12, giving 13 order 2 and 12 order 3.
    click(w->cmdSort[0]);
    EXPECT_EQ(rows("SELECT FClsKey, FOrder FROM ICFILMLIST WHERE FParentClsKey = 10 ORDER BY FOrder"),
              QStringList({"11|1", "13|2", "12|3"}));
    closeByEsc();
    // Moves add no word to Mode, which stays empty. Selection follows the showing left current.
    EXPECT_EQ(FilmListParam.Mode, QString());
    EXPECT_EQ(FilmListParam.Selection, QStringList({"片名=A", "单价1=30.00", "单价2=15.00", "时间=21:00", "放映厅=2"})
                                           .join(G().DefaultListSep));
}

TEST_F(FilmListWindow, EditWalkGoesThroughTheTreeAndWritesOnlyWhatChanged)
{
    seed();
    ASSERT_TRUE(open());
    w->tvwCls->setCurrentItem(nullptr);
    // The no-selection edit box lacks the ！ of the add box and is titled 片次设置修改.
    Boxes().expect(QStringLiteral("请选择行") + CrLf);
    click(w->cmdEdit);
    EXPECT_EQ(Boxes().last().title, QStringLiteral("片次设置修改"));

    select(FilmA);
    // the film comes with its values; unchanged, it is not written and the walk goes on
    Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& e) {
        EXPECT_EQ(e.Mode(), QStringLiteral("修改"));
        EXPECT_EQ(QStringList({e.txtField[0]->text(), e.txtField[1]->text(), e.txtField[2]->text()}),
                  QStringList({"A", "30.00", "15.00"}));
        pressF(&e, 2);
    });
    // its first showing: a text its sibling holds is refused and the editor asks again
    Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& e) {
        EXPECT_EQ(QStringList({e.txtField[0]->text(), e.txtField[1]->text()}), QStringList({"10:00", "1"}));
        e.txtField[0]->setText(QStringLiteral("19:30"));
        e.txtField[1]->setText(QStringLiteral("2"));
        pressF(&e, 2);
    });
    // Giving showing 11 its sibling's text is refused, and the editor opens again. 11:00/1 is then
    // written, and cancelling at showing 12 ends the walk there.
    Boxes().expect(QStringLiteral("新定义的场次设置已经重复！"));
    answer({"11:00", "1"});
    cancelEditor();   // the second showing
    pressKey(w->tvwCls, Qt::Key_Space);

    EXPECT_EQ(list(), QStringList({"10|" + FilmA + "|0|1", "11|11:00" + ShowingSep() + "（1）|10|1",
                                   "12|19:30" + ShowingSep() + "（2）|10|2", "13|21:00" + ShowingSep() + "（2）|10|3",
                                   "14|《B》" + C + "￥:40.00|0|2"}));
    EXPECT_EQ(w->tvwCls->currentItem()->text(0), QStringLiteral("19:30") + ShowingSep() + QStringLiteral("（2）"));

    // from the last showing of a film the walk goes on to the next film, and ends after the last
    select(QStringLiteral("21:00") + ShowingSep() + QStringLiteral("（2）"));
    answer({"21:00", "2"});
    answer({"B", "45", ""});
    pressKey(w->tvwCls, Qt::Key_Space);
    EXPECT_EQ(value("SELECT FClsName FROM ICFILMLIST WHERE FClsKey = 14"), "《B》" + C + "￥:45.00");

    // a double click edits the node, and then opens it
    QTreeWidgetItem* a = w->tvwCls->topLevelItem(0);
    // Film A is collapsed first so the double click can be seen to expand it after its editor
    // closes.
    a->setExpanded(false);
    Modals().expect<dlgSet_Dlg>([](dlgSet_Dlg& e) {
        EXPECT_EQ(e.txtField[0]->text(), QStringLiteral("A"));
        pressEsc(&e);
    });
    doubleClick(w->tvwCls->viewport(), w->tvwCls->visualItemRect(a).center());
    EXPECT_TRUE(a->isExpanded());
    closeByEsc();
    EXPECT_EQ(FilmListParam.Mode, QStringLiteral("UPDATEEDIT"));
}

TEST_F(FilmListWindow, AnUnchangedEditWritesNothing)
{
    seed();
    // The trigger aborts any UPDATE, so an unchanged answer passes only if no UPDATE is issued.
    // Mode stays empty.
    exec("CREATE TRIGGER no_write BEFORE UPDATE ON ICFILMLIST BEGIN SELECT RAISE(ABORT, 'written'); END");
    ASSERT_TRUE(open());
    select(QStringLiteral("《B》") + C + QStringLiteral("￥:40.00"));
    answer({"B", "40", ""});
    pressKey(w->tvwCls, Qt::Key_Space);
    closeByEsc();
    EXPECT_EQ(FilmListParam.Mode, QString());
}

// Refusals of the database: a violated key is "编码已经存在!" and the editor asks again; any
// other failure names its step in a critical box; nothing is left half written.
TEST_F(FilmListWindow, DatabaseRefusalsAreReportedByStepAndLeaveTheRowsAsTheyWere)
{
    seed();
    // The unique text index makes 19:30（2） under film B a key violation. The triggers make every
    // update and delete fail with 只读.
    exec("CREATE UNIQUE INDEX one_text ON ICFILMLIST (FClsName)");
    exec("CREATE TRIGGER no_update BEFORE UPDATE ON ICFILMLIST BEGIN SELECT RAISE(ABORT, '只读'); END");
    exec("CREATE TRIGGER no_delete BEFORE DELETE ON ICFILMLIST BEGIN SELECT RAISE(ABORT, '只读'); END");
    const QStringList before = list();
    ASSERT_TRUE(open());

    // the same showing under another film breaks the extra key: reported, and the editor asks again
    select(QStringLiteral("《B》") + C + QStringLiteral("￥:40.00"));
    // The violation box is answered OK and the editor, asked again, is cancelled. The box keeps
    // the information icon and the application title.
    answer({"19:30", "2"});
    Boxes().answer(vbOK);
    cancelEditor();
    pressKey(w->tvwCls, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("编码已经存在!") + CrLf
                                               + QStringLiteral("新增『片次设置』场次设置失败！") + CrLf))
        << Boxes().last().text.toStdString();
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(Boxes().last().title, G().AppTitle);

    struct Case {
        const char* what;
        std::function<void()> act;
        QString message;
        QString title;
    } cases[] = {
        {"edit", [&] { answer({"B", "41", ""}); Boxes().answer(vbOK); pressKey(w->tvwCls, Qt::Key_Space); },
         QStringLiteral("更新『片次设置』影片设置失败！") + CrLf, QStringLiteral("片次设置修改")},
        {"delete", [&] { Boxes().answer(vbYes); Boxes().answer(vbOK); pressKey(w->tvwCls, Qt::Key_Delete); },
         QStringLiteral("删除失败！") + CrLf, QStringLiteral("片次设置删除")},
        {"move", [&] { Boxes().answer(vbOK); pressKey(w->tvwCls, Qt::Key_Up, Qt::ControlModifier); },
         QStringLiteral("排序『片次设置』影片设置失败！") + CrLf, QStringLiteral("片次设置管理")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(QStringLiteral("《B》") + C + QStringLiteral("￥:40.00"));
        c.act();
        EXPECT_TRUE(Boxes().last().text.startsWith(c.message)) << Boxes().last().text.toStdString();
        EXPECT_TRUE(Boxes().last().text.contains(QStringLiteral("只读")));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, c.title);
        // After each refusal, the rows must equal those read before the window opened.
        EXPECT_EQ(list(), before);
    }
    // the tree keeps the order the failed move gave it
    EXPECT_EQ(tree().first(), "K14 《B》" + C + "￥:40.00");
    closeByEsc();
    EXPECT_EQ(FilmListParam.Mode, QString());
}

TEST_F(FilmListWindow, RefusesToOpenWithoutTheRightTheTableOrTheAccountSet)
{
    struct Case {
        const char* what;
        const char* rights;
        const char* table;
        const char* file;
        QString message;
    } cases[] = {
        {"no right", "XSD=T", "ICFilmList", "test.ais", QStringLiteral("您无［片次设置］权限！") + CrLf},
        {"another table", "ALL=T", "ICFilmRoom", "test.ais", QStringLiteral("指定数据表不存在！") + CrLf},
        {"no account set", "ALL=T", "ICFilmList", "missing.ais", QStringLiteral("打开帐套数据库失败！") + CrLf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().OperatorRights = QString::fromUtf8(c.rights);
        G().AisDbName = QString::fromUtf8(c.file);
        Boxes().answer(vbOK);
        FilmListParam = FilmListParamRecord();
        FilmListParam.Table = QString::fromUtf8(c.table);
        dlgFilmList d;
        d.load();
        EXPECT_EQ(FilmListParam.Mode, QStringLiteral("ERROR"));
        EXPECT_TRUE(Boxes().last().text.startsWith(c.message)) << Boxes().last().text.toStdString();
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("片次设置"));
        d.close();
    }
    // A failed open must not create the missing account file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing.ais"))));
}

TEST_F(FilmListWindow, KeepsItsFirstSizeAsTheLeastAndLaysOutTheTreeBesideTheButtons)
{
    ASSERT_TRUE(open());
    const QSize first = w->size();
    // Halving the size is refused, so the first size is the window's least size.
    w->resize(first.width() / 2, first.height() / 2);
    EXPECT_EQ(w->size(), first);

    w->resize(first.width() + 300, Twips(9000));
    // processEvents lets the layout follow the resize before the geometry is read.
    QApplication::processEvents();
    const QRect tab = w->StripRect();
    // The strip spans the width minus its left offset twice and ends 100 twips above the window
    // bottom. The buttons end 100 twips inside it, the tree sits 300 twips left of them, and the
    // tree ends 100 twips above the strip bottom.
    EXPECT_EQ(tab.width(), w->width() - 2 * tab.x());
    EXPECT_EQ(tab.bottom() + 1, w->height() - Twips(100));
    EXPECT_EQ(w->fmButton->geometry().right() + 1, tab.right() + 1 - Twips(100));
    // 1092 twips is 840 × 1.3.
    EXPECT_EQ(w->fmButton->y(), Twips(1092));   // the tree's design top × 1.3 once the strip is tall
    EXPECT_EQ(w->tvwCls->y(), w->fmButton->y());
    EXPECT_EQ(w->tvwCls->geometry().right() + 1, w->fmButton->x() - Twips(300));
    EXPECT_EQ(w->tvwCls->geometry().bottom() + 1, tab.bottom() + 1 - Twips(100));
    EXPECT_EQ(LayoutFaults(w.get()), QStringList());
    closeByEsc();
}

TEST_F(FilmListWindow, TheDispatcherOpensItUnderItsFunctionName)
{
    registerAllWindows();
    // Every function entry must match its window's elements before the dispatcher path is tried.
    EXPECT_EQ(FunctionElementMismatches(), QStringList());
    seed();
    const FuncTableEntry* e = FindFunction(QStringLiteral("片次设置"));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Window, QStringLiteral("dlgFilmList"));
    // The request is built from the function entry's writes and status element, as the dispatcher
    // does.
    OpenRequest request;
    request.className = e->Window;
    for (const ElementWrite& write : e->Writes)
        request.writes.emplace_back(write.Element, write.Text);
    request.statusElement = e->StatusElement;
    // The modal shows both seeded films with the first expanded. Film B is made current before
    // Esc.
    Modals().expect<dlgFilmList>([](dlgFilmList& d) {
        EXPECT_EQ(d.tvwCls->topLevelItemCount(), 2);
        EXPECT_TRUE(d.tvwCls->topLevelItem(0)->isExpanded());
        d.tvwCls->setCurrentItem(d.tvwCls->topLevelItem(1));
        pressEsc(d.tvwCls);
    });
    EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    // The entry writes the table name in upper case, unlike open(). Selection has only 片名 and 单价1
    // for film B, which was seeded with an empty second price.
    EXPECT_EQ(FilmListParam.Table, QStringLiteral("ICFILMLIST"));
    EXPECT_EQ(FilmListParam.Mode, QString());
    EXPECT_EQ(FilmListParam.Selection, QStringList({"片名=B", "单价1=40.00"}).join(G().DefaultListSep));
}

} // namespace
