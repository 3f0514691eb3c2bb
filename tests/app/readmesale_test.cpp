// What the README tells a newcomer of the first sales holds for the program: driven from a home
// set up as the first start sets it up, the sale window shows the boxes the README quotes, in
// the README's order, and saves what the README says it saves.
#include "app/endtoend_fixture.h"
#include "periods/ui/dlgaisbegin.h"
#include "users/ui/dlgoptions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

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

class ReadmeSaleTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // A good to sell, as the newcomer enters one under 商品资料.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo, "
                            "FBarCode) VALUES ('A01', '可乐', '瓶', 3, 3, 1, '6901234567892')"));
        exec(QStringLiteral("INSERT INTO ICGoods_BarCode (FIncode, FBarCode) VALUES ('A01', '6901234567892')"));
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

    // 工具 → 系统设置, page 常规: ticks 仓库自动选择 and confirms.
    void tickWarehouseChoice()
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
        TheMainForm()->subGNs(QStringLiteral("选项"));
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

// A new account set: the first sale's F2 finds no warehouse until 仓库自动选择 is ticked, and
// then the bill takes the workstation's own.
TEST_F(ReadmeSaleTest, TheFirstSaleNeedsTheWarehouseChoiceTicked)
{
    startAsAdmin();
    if (HasFatalFailure())
        return;
    startAccountSet();
    QStringList refused;
    ringUpSale([&](FrmSales& w) {
        EXPECT_EQ(w.txtField[20]->text(), QString());
        sellOne(w);
        refused = Boxes().texts();
    });
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")).toString(), QStringLiteral("0"));

    tickWarehouseChoice();
    Boxes().reset();
    ringUpSale([&](FrmSales& w) { sellOne(w); });
    EXPECT_EQ(Boxes().texts(), QStringList{QStringLiteral("［销售单］保存成功！")});
    EXPECT_EQ(rows(QStringLiteral("SELECT h.FStorageNo, s.FName FROM ICSales h JOIN MMStorage s ON s.FStorageNo = "
                                  "h.FStorageNo JOIN MMPos p ON p.FStorageNo = h.FStorageNo AND p.FPosNo = h.FPosNo")),
              QStringList{QStringLiteral("01|总仓")});

    const QString readme = readmeParagraph(QStringLiteral("仓库自动选择"));
    EXPECT_EQ(quoted(readme), refused) << readme.toStdString();
    for (const char* words : {"销售开单", "进货开单", "启用帐套", "基础资料", "下一步, 下一步, 完成", "工具 → 系统设置", "常规",
                              "总仓 (number `01`)"})
        EXPECT_TRUE(readme.contains(QString::fromUtf8(words))) << words;
}

// A workstation number the account set does not know: warned at the start and on the bill, no
// warehouse to fill in even with 仓库自动选择, the first sale saved under the bill word's own
// number once the cashier picks a warehouse, and the next refused.
TEST_F(ReadmeSaleTest, AnUnregisteredWorkstationSellsOnceThenIsRefused)
{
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
