// What the README tells a newcomer of the first sales holds for the program: driven from a home
// set up as the first start sets it up, through the buttons, pages and boxes the README names,
// the windows show the boxes the README quotes, in the README's order, and save what the README
// says they save.
#include "app/endtoend_fixture.h"
#include "goods/ui/dlggoods.h"
#include "goods/ui/dlggoodsdlg.h"
#include "periods/ui/dlgaisbegin.h"
#include "users/ui/dlgoptions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <memory>

using namespace testing_support;

namespace readmesale_t {

// The README's paragraph (a list item or a run of lines between blank lines) that holds `words`,
// its lines joined by blanks.
QString readmeParagraph(const QString& words)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/" SHOPDESK_README));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << file.fileName().toStdString();
        return QString();
    }
    const QString readme = QString::fromUtf8(file.readAll());
    for (const QString& block : readme.split(QRegularExpression(QStringLiteral("\\n\\s*\\n|\\n(?=- |\\d+\\. )")))) {
        const QString paragraph = block.simplified();
        if (paragraph.contains(words))
            return paragraph;
    }
    ADD_FAILURE() << "the README does not say: " << words.toStdString();
    return QString();
}

// The texts of a paragraph in double quotes, in order.
QStringList quoted(const QString& paragraph)
{
    QStringList texts;
    for (auto m = QRegularExpression(QStringLiteral("\"([^\"]+)\"")).globalMatch(paragraph); m.hasNext();)
        texts << m.next().captured(1);
    return texts;
}

// Checks that the paragraph names `words` in their order, each after the one before.
void expectInOrder(const QString& paragraph, const QStringList& words)
{
    qsizetype at = 0;
    for (const QString& word : words) {
        const qsizetype found = paragraph.indexOf(word, at);
        EXPECT_GE(found, 0) << "not after the words before it: " << word.toStdString() << "\n"
                            << paragraph.toStdString();
        if (found >= 0)
            at = found + word.size();
    }
}

// A caption as the README names it: without its access key and its closing colon.
QString plain(QString caption)
{
    caption.remove(QRegularExpression(QStringLiteral("\\(&\\w\\)")));
    if (caption.endsWith(u'：'))
        caption.chop(1);
    return caption;
}

// The caption `word` as a label shown in `window`, "" when it shows none.
QString shownCaption(QWidget* window, const QString& word)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && plain(label->text()) == word)
            return word;
    ADD_FAILURE() << "no label " << word.toStdString();
    return QString();
}

// The box of the goods editor beside the caption `word`.
QLineEdit* goodsBox(dlgGoods_Dlg& d, const QString& word)
{
    for (std::size_t i = 0; i < d.Label.size(); ++i)
        if (d.Label[i] && d.Label[i]->isVisible() && plain(d.Label[i]->text()) == word)
            return d.txtField[i];
    ADD_FAILURE() << "no box " << word.toStdString();
    return nullptr;
}

// The codes the sale window's bill shows in its lines, in the column 编码.
QStringList billCodes(FrmSales& w)
{
    QAbstractItemModel* grid = w.FG->model();
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->headerData(column, Qt::Horizontal).toString() != QStringLiteral("编码"))
            continue;
        QStringList codes;
        for (int row = 0; row < grid->rowCount(); ++row)
            if (const QString code = grid->index(row, column).data().toString(); !code.isEmpty())
                codes << code;
        return codes;
    }
    ADD_FAILURE() << "no column 编码";
    return QStringList();
}

// A way of putting a line into the bill: from 编码(F3), Enter `enters` times (to 数量, 备注, ＋),
// then the key or click that puts it in.
struct Plus {
    enum Then { EnterOnIt, Click, Keypad };
    int enters;
    Then then;
};

class ReadmeSaleTest : public EndToEndTest {
protected:
    // A good to sell, written straight into the account set.
    void insertGoods()
    {
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo, "
                            "FBarCode) VALUES ('A01', '可乐', '瓶', 3, 3, 1, '6901234567892')"));
        exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '6901234567892')"));
    }

    // The main window's button 商品资料, its page 商品 and 增加...: 可乐 as code A01 at 3 through
    // the window 商品--增加, first with nothing filled in, then with the code alone. Appends the
    // captions the user went by, in order, to `captions` and the boxes shown to `boxes`.
    void addGoodsItem(QStringList& captions, QStringList& boxes)
    {
        frmMain* main = TheMainForm();
        QAction* button = nullptr;
        for (QAction* a : main->tbToolBar->actions())
            if (a->text() == QStringLiteral("商品资料"))
                button = a;
        ASSERT_NE(button, nullptr);
        captions << button->text();
        Modals().expect<dlgGoods>([&captions](dlgGoods& w) {
            // It opens on 全部商品资料, where nothing is added.
            ASSERT_EQ(w.tbsOptions->currentIndex(), 0);
            captions << w.tbsOptions->tabText(0) << w.cmdAdd->text();
            EXPECT_FALSE(w.cmdAdd->isEnabled());
            int goodsPage = -1;
            for (int i = 0; i < w.tbsOptions->count(); ++i)
                if (w.tbsOptions->tabText(i) == QStringLiteral("商品"))
                    goodsPage = i;
            ASSERT_GE(goodsPage, 0);
            click(w.tbsOptions, w.tbsOptions->tabRect(goodsPage).center());
            ASSERT_EQ(w.tbsOptions->currentIndex(), goodsPage);
            EXPECT_TRUE(w.cmdAdd->isEnabled());
            captions << w.tbsOptions->tabText(goodsPage) << w.cmdAdd->text();

            auto title = std::make_shared<QString>();
            Modals().expect<dlgGoods_Dlg>([&captions, title](dlgGoods_Dlg& d) {
                *title = d.windowTitle();
                captions << *title;
                QLineEdit* code = goodsBox(d, QStringLiteral("商品编号"));
                QLineEdit* name = goodsBox(d, QStringLiteral("商品名称"));
                QLineEdit* price = goodsBox(d, QStringLiteral("售价"));
                QLineEdit* memberPrice = goodsBox(d, QStringLiteral("会员价"));
                QLineEdit* lowest = goodsBox(d, QStringLiteral("最低售价"));
                ASSERT_TRUE(code && name && price && memberPrice && lowest);
                EXPECT_EQ(focused(&d), code);
                click(d.Cmd[0]);   // refused: no code
                EXPECT_EQ(focused(&d), code);
                typeText(&d, QStringLiteral("A01"));
                click(d.Cmd[0]);   // refused: no name
                EXPECT_EQ(focused(&d), name);
                typeText(&d, QStringLiteral("可乐"));
                click(price);
                typeText(&d, QStringLiteral("3"));
                pressEnter(&d);
                EXPECT_EQ(price->text(), QStringLiteral("3.00"));
                EXPECT_EQ(memberPrice->text(), price->text());
                EXPECT_EQ(lowest->text(), price->text());
                captions << QStringLiteral("商品编号") << QStringLiteral("商品名称") << QStringLiteral("售价")
                         << QStringLiteral("会员价") << QStringLiteral("最低售价") << d.Cmd[0]->text();
                click(d.Cmd[0]);
            });
            // Again, for the next item; closed.
            Modals().expect<dlgGoods_Dlg>([&captions, title](dlgGoods_Dlg& d) {
                EXPECT_EQ(d.windowTitle(), *title);
                EXPECT_NE(d.txtField[0]->text(), QStringLiteral("A01"));
                captions << d.Cmd[1]->text();
                click(d.Cmd[1]);
            });
            click(w.cmdAdd);
            EXPECT_GT(w.FindGridRow(QStringLiteral("A01"), 1), 0);   // listed
            click(w.cmdClose);
        });
        Boxes().allowUnexpected();
        const std::size_t before = Boxes().boxes().size();
        click(main->tbToolBar->widgetForAction(button));
        boxes << Boxes().texts().mid(qsizetype(before));
        Boxes().allowUnexpected(false);
        EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FName, FSnprc, FSnprcCard, FSnprcLow FROM ICGoods_Stock")),
                  QStringList{QStringLiteral("A01|可乐|3|3|3")});
    }

    // The button 启用帐套 on the main window's page 基础资料: the wizard's 下一步, 下一步, 完成
    // start the account set, and the sale and purchase buttons come alive.
    void startAccountSet()
    {
        const QStringList billButtons{QStringLiteral("销售开单"), QStringLiteral("进货开单")};
        for (const QString& name : billButtons)
            EXPECT_FALSE(TheMainForm()->toolButton(name)->isEnabled()) << name.toStdString();
        // The main window as it opens on the desktop, maximised.
        TheMainForm()->showMaximized();
        QCoreApplication::processEvents();
        QLabel* start = nullptr;
        for (QLabel* label : TheMainForm()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("启用帐套") && label->isVisible())
                start = label;
        ASSERT_NE(start, nullptr);
        Modals().expect<dlgAisBegin>([](dlgAisBegin& w) {
            for (int step = 0; step < 3; ++step)
                click(w.Cmd[1]);
        });
        click(start);
        for (const QString& name : billButtons)
            EXPECT_TRUE(TheMainForm()->toolButton(name)->isEnabled()) << name.toStdString();
    }

    // 工具 → 系统设置 on the main window's menu bar, by the mouse, page 常规: ticks 仓库自动选择
    // and confirms. Returns the menu's way as the user went it, "工具 → 系统设置".
    QString tickWarehouseChoice()
    {
        Modals().expect<dlgOptions>([](dlgOptions& w) {
            for (int i = 0; i < w.tbsOptions->count(); ++i)
                if (w.tbsOptions->tabText(i) == QStringLiteral("常规"))
                    click(w.tbsOptions, w.tbsOptions->tabRect(i).center());
            QCheckBox* choice = nullptr;
            for (QCheckBox* box : w.ChkField)
                if (box && box->text() == QStringLiteral("仓库自动选择"))
                    choice = box;
            ASSERT_NE(choice, nullptr);
            ASSERT_TRUE(choice->isVisible());
            EXPECT_FALSE(choice->isChecked());   // not in a new account set
            click(choice, QPoint(4, choice->height() / 2));
            EXPECT_TRUE(choice->isChecked());
            click(w.Cmd[0]);
        });
        QMenuBar* bar = TheMainForm()->menuBar();
        QAction* tools = nullptr;
        for (QAction* a : bar->actions())
            if (a->isVisible() && plain(a->text()) == QStringLiteral("工具"))
                tools = a;
        if (!tools) {
            ADD_FAILURE() << "no menu 工具";
            return QString();
        }
        click(bar, bar->actionGeometry(tools).center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "the menu 工具 did not open";
            return QString();
        }
        QAction* settings = nullptr;
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && plain(a->text()) == QStringLiteral("系统设置"))
                settings = a;
        if (!settings) {
            ADD_FAILURE() << "no item 系统设置";
            QTest::keyClick(menu, Qt::Key_Escape);
            return QString();
        }
        click(menu, menu->actionGeometry(settings).center());
        return plain(tools->text()) + QStringLiteral(" → ") + plain(settings->text());
    }

    // From 编码(F3): the code A01, and the line put into the bill the way given; before that the
    // bill shows nothing of it. The focus is back in 编码(F3) for the next line.
    static void ringUpA01(FrmSales& w, Plus way)
    {
        ASSERT_EQ(focused(&w), w.txtDetail[0]);
        const QStringList before = billCodes(w);
        typeText(&w, QStringLiteral("A01"));
        const QWidget* walk[] = {w.txtDetail[2], w.txtDetail[3], w.Cmd[1]};   // 数量, 备注, ＋
        for (int i = 0; i < way.enters; ++i) {
            pressEnter(&w);
            EXPECT_EQ(focused(&w), walk[i]) << "after Enter " << i + 1;
            EXPECT_EQ(billCodes(w), before);
        }
        switch (way.then) {
        case Plus::EnterOnIt:
            pressEnter(&w);
            break;
        case Plus::Click:
            click(w.Cmd[1]);
            break;
        case Plus::Keypad:
            pressKeypadPlus(&w);
            break;
        }
        EXPECT_EQ(billCodes(w), before + QStringList{QStringLiteral("A01")});
        EXPECT_EQ(w.Lines.Count(), before.size() + 1);
        EXPECT_EQ(focused(&w), w.txtDetail[0]);
    }

    // A new bill starts in 卡号(F8); Enter, with no card, goes on to 编码(F3).
    static void toGoodsCode(FrmSales& w)
    {
        EXPECT_EQ(w.Lines.Count(), 0);
        ASSERT_EQ(focused(&w), w.txtField[14]);
        pressEnter(&w);
        ASSERT_EQ(focused(&w), w.txtDetail[0]);
    }

    // In the sale window: one bottle of 可乐 by its bar code, paid in cash, and F2. Returns the
    // bill's number as the window showed it.
    static QString sellOne(FrmSales& w)
    {
        const QString number = w.txtField[3]->text();
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("6901234567892"));
        pressEnter(&w);
        pressKeypadPlus(&w);
        pay(w, "现金", "3");
        pressF(&w, 2);
        return number;
    }

    // The cashier picks the first warehouse from the list the box drops down.
    static void pickWarehouse(FrmSales& w)
    {
        click(w.Combo[4]);
        QAbstractItemView* list = w.Combo[4]->view();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("01"));
    }
};

// A new account set, as the README leads a newcomer through it: started, a goods item added
// through the goods window, rung up by its code, and F2 finds no warehouse until 仓库自动选择 is
// ticked; then the bill, and the next new one, take the workstation's own and are saved, the
// whole amount in cash.
TEST_F(ReadmeSaleTest, TheFirstSaleNeedsTheWarehouseChoiceTicked)
{
    startAsAdmin();
    if (HasFatalFailure())
        return;
    startAccountSet();
    QStringList goodsCaptions;
    QStringList goodsBoxes;
    addGoodsItem(goodsCaptions, goodsBoxes);
    if (HasFatalFailure())
        return;

    QStringList saleCaptions{QStringLiteral("销售开单")};
    QStringList refused;
    Boxes().reset();
    ringUpSale([&](FrmSales& w) {
        for (const char* word : {"卡号(F8)", "编码(F3)", "编码(F3)", "数量", "备注"})
            saleCaptions << shownCaption(&w, QString::fromUtf8(word));
        saleCaptions << w.Cmd[1]->text() << w.Cmd[1]->text();
        for (const char* word : {"编码(F3)", "数量", "备注"})
            saleCaptions << shownCaption(&w, QString::fromUtf8(word));
        EXPECT_EQ(w.txtField[20]->text(), QString());
        toGoodsCode(w);
        // the keypad + in each box of the line
        for (int enters : {0, 1, 2})
            ringUpA01(w, Plus{enters, Plus::Keypad});
        EXPECT_EQ(Boxes().texts(), QStringList());   // nothing on the way to the bill
        pressF(&w, 2);
        refused = Boxes().texts();
    });
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")).toString(), QStringLiteral("0"));

    const QString menuWay = tickWarehouseChoice();
    Boxes().reset();
    QStringList numbers;
    ringUpSale([&](FrmSales& w) {
        // Enter on ＋ in the first bill, a click on it in the next
        for (Plus way : {Plus{3, Plus::EnterOnIt}, Plus{0, Plus::Click}}) {
            // every new bill with the workstation's own warehouse
            EXPECT_EQ(w.txtField[20]->text(), QStringLiteral("01"));
            EXPECT_TRUE(w.Combo[4]->currentText().endsWith(QStringLiteral("|总仓")))
                << w.Combo[4]->currentText().toStdString();
            numbers << w.txtField[3]->text();
            toGoodsCode(w);
            ringUpA01(w, way);
            pressF(&w, 2);
            EXPECT_NE(w.txtField[3]->text(), numbers.last());   // the next bill
        }
    });
    EXPECT_EQ(Boxes().texts(), QStringList(2, QStringLiteral("［销售单］保存成功！")));
    EXPECT_EQ(rows(QStringLiteral("SELECT h.FNum, h.FStorageNo, s.FName, h.FIamt, h.FCashGathering FROM ICSales h JOIN "
                                  "MMStorage s ON s.FStorageNo = h.FStorageNo JOIN MMPos p ON p.FStorageNo = h.FStorageNo "
                                  "AND p.FPosNo = h.FPosNo ORDER BY h.FNum")),
              QStringList({numbers[0] + QStringLiteral("|01|总仓|3|3"), numbers[1] + QStringLiteral("|01|总仓|3|3")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FIncode, FQty FROM ICSalesDetail")),
              QStringList(2, QStringLiteral("A01|1")));

    const QString start = readmeParagraph(QStringLiteral("启用帐套"));
    expectInOrder(start, {QStringLiteral("销售开单"), QStringLiteral("进货开单"), QStringLiteral("启用帐套"),
                          QStringLiteral("基础资料"), QStringLiteral("下一步, 下一步, 完成")});
    const QString goods = readmeParagraph(QStringLiteral("商品资料"));
    expectInOrder(goods, goodsCaptions);
    EXPECT_EQ(quoted(goods), goodsBoxes) << goods.toStdString();
    const QString sale = readmeParagraph(QStringLiteral("编码(F3)"));
    expectInOrder(sale, saleCaptions);
    EXPECT_EQ(quoted(sale), QStringList()) << sale.toStdString();
    const QString readme = readmeParagraph(QStringLiteral("仓库自动选择"));
    EXPECT_EQ(quoted(readme), refused) << readme.toStdString();
    expectInOrder(readme, {QStringLiteral("总仓 (number `01`)"), menuWay, QStringLiteral("常规"),
                           QStringLiteral("仓库自动选择")});
}

// A workstation number the account set does not know: warned at the start and on the bill, no
// warehouse to fill in even with 仓库自动选择, the first sale saved under the bill word's own
// number once the cashier picks a warehouse, and the next refused.
TEST_F(ReadmeSaleTest, AnUnregisteredWorkstationSellsOnceThenIsRefused)
{
    insertGoods();
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = '仓库自动选择=T'"));
    exec(QStringLiteral("DELETE FROM MMPos"));
    // The warnings come unasked; they are checked against the README below.
    Boxes().allowUnexpected();
    startAsAdmin();
    if (HasFatalFailure())
        return;
    startAccountSet();
    QStringList numbers;
    QStringList seen;   // the boxes up to each window's last F2
    ringUpSale([&](FrmSales& w) {
        EXPECT_EQ(w.txtField[20]->text(), QString());
        numbers << sellOne(w);   // refused: no warehouse
        pickWarehouse(w);
        pressF(&w, 2);
        seen << Boxes().texts();
    });
    Boxes().allowUnexpected();
    ringUpSale([&](FrmSales& w) {
        EXPECT_EQ(w.txtField[20]->text(), QString());
        pickWarehouse(w);
        numbers << sellOne(w);
        seen << Boxes().texts().mid(seen.size());
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FNum, FStorageNo FROM ICSales")), QStringList{QStringLiteral("1|01")});
    EXPECT_EQ(numbers, QStringList({QStringLiteral("1"), QStringLiteral("1")}));

    // Every box the README names, in its order, and no other but the sale's success: each text
    // as it first came up.
    const QString readme = readmeParagraph(QStringLiteral("本机的POS设置不正确"));
    QStringList shown;
    for (const QString& box : seen)
        for (const QString& line : box.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            if (!shown.contains(line) && line != QStringLiteral("［销售单］保存成功！"))
                shown << line;
    EXPECT_EQ(quoted(readme), shown) << readme.toStdString();
    EXPECT_TRUE(readme.contains(QStringLiteral("(`1` in a new account set)"))) << readme.toStdString();
}

} // namespace readmesale_t
