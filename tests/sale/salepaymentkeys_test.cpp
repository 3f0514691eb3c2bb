// Ticking a payment kind or the rounding-off box as a cashier does, by mouse or by Space: the
// amount box it opens takes the focus with its whole amount selected, so that the digits typed
// next replace it, and the save posts exactly what was typed.
#include "platform/ui/vbform.h"
#include "sale/salefixture.h"
#include "sale/ui/frmsales.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <vector>

using namespace testing_support;

namespace salepaymentkeys_t {

enum class Tick { Mouse, SpaceOnTheTick, SpaceInTheBox };
const char* name(Tick how)
{
    switch (how) {
    case Tick::Mouse: return "a click on the tick box";
    case Tick::SpaceOnTheTick: return "Space on the tick box";
    case Tick::SpaceInTheBox: return "Space in the amount box";
    }
    return "";
}

class SalePaymentKeysTest : public SaleWindowTest {
protected:
    void SetUp() override
    {
        SaleWindowTest::SetUp();
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '前台库')"));
        settings(QStringLiteral("FPARAS = '仓库自动选择=T'"));
    }

    // Reads card 0001 (client C1, stored value and credit) and rings up two 可乐: 20 to pay.
    static void ringUp(FrmSales& w)
    {
        w.form.SetFocusByCode(14);
        typeText(&w, QStringLiteral("0001"));
        pressEnter(&w);
        w.form.SetFocusByCode(100);
        typeText(&w, QStringLiteral("A01"));
        pressEnter(&w);
        ASSERT_EQ(focused(&w), w.txtDetail[2]);
        typeText(&w, QStringLiteral("2"));
        pressKeypadPlus(&w);
        ASSERT_EQ(w.Lines.Count(), 1);
        ASSERT_EQ(w.txtField[24]->text(), QStringLiteral("20.00"));
    }

    // Ticks `check` the way `how` says; `box` is its amount box.
    static void tick(FrmSales& w, QCheckBox* check, QLineEdit* box, Tick how)
    {
        switch (how) {
        case Tick::Mouse:
            click(check, QPoint(4, check->height() / 2));
            break;
        case Tick::SpaceOnTheTick:
            check->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(focused(&w), check);
            pressKey(&w, Qt::Key_Space);
            break;
        case Tick::SpaceInTheBox:
            ASSERT_EQ(w.form.SetFocusByCode(w.form.codeOf(box)), nullptr);
            pressKey(&w, Qt::Key_Space);
            break;
        }
    }

    // The box has the focus with its text, less surrounding blanks, selected from the start.
    static void expectReadyToType(FrmSales& w, QLineEdit* box)
    {
        EXPECT_EQ(focused(&w), box);
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_EQ(box->selectionStart(), 0);
        EXPECT_EQ(box->selectedText(), box->text().trimmed());
    }
};

// Each kind in turn, offered beside cash (which the new sale ticks and which holds the whole
// amount), and cash alone: ticked three ways, an amount typed over the one offered, the rest
// typed over the cash.
TEST_F(SalePaymentKeysTest, TheAmountOfATickedKindIsTypedOver)
{
    struct Case {
        int row;
        const char* offered;    // "0.00" beside cash, which holds the whole 20 already
        const char* typed;
        const char* cash;       // then typed over the cash
    };
    const Case cases[] = {
        {GatherRowCash, "20.00", "20", nullptr},
        {GatherRowCard, "0.00", "12", "8"},
        {GatherRowCredit, "0.00", "12", "8"},
        {GatherRowCheque, "0.00", "12", "8"},
        {GatherRowVoucher, "0.00", "3.5", "16.5"},
        {GatherRowFree, "0.00", "12", "8"},
        {GatherRowOther, "0.00", "12", "8"},
        {GatherRowAccount, "0.00", "12", "8"},
    };
    for (const Case& c : cases) {
        const GatherKind k = MakeGatherKinds(QString())[std::size_t(c.row)];
        SCOPED_TRACE(k.Name.toStdString());
        const bool cashAlone = c.row == GatherRowCash;
        exec(QStringLiteral("DELETE FROM ICSales"));
        settings(cashAlone ? QStringLiteral("FGatheringOpt = '现金=T', FDefauleSK_Opt = ''")
                           : QStringLiteral("FGatheringOpt = '现金=T,%1=T', FDefauleSK_Opt = '现金'").arg(k.Name));
        open("销售单", [&](FrmSales& w) {
            w.AskApproval = [] { return Approval{true, QStringLiteral("李四"), QStringLiteral("QDQX=T")}; };
            int saved = 0;
            for (Tick how : {Tick::Mouse, Tick::SpaceOnTheTick, Tick::SpaceInTheBox}) {
                SCOPED_TRACE(name(how));
                ringUp(w);
                if (HasFatalFailure())
                    return;
                QCheckBox* check = kind(w, c.row);
                QLineEdit* box = amount(w, c.row);
                ASSERT_TRUE(check->isVisible());
                ASSERT_FALSE(check->isChecked());
                tick(w, check, box, how);
                ASSERT_TRUE(check->isChecked());
                EXPECT_EQ(box->text(), QString::fromUtf8(c.offered));
                expectReadyToType(w, box);
                typeText(&w, QString::fromUtf8(c.typed));
                EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
                if (c.cash) {
                    // Up to the cash box, which still holds the whole 20: the rest typed over it.
                    pressUp(&w);
                    QLineEdit* cash = amount(w, GatherRowCash);
                    expectReadyToType(w, cash);
                    typeText(&w, QString::fromUtf8(c.cash));
                    EXPECT_EQ(cash->text(), QString::fromUtf8(c.cash));
                }
                pressEnter(&w);
                Boxes().expect(QStringLiteral("［销售单］保存成功！"));
                pressF(&w, 2);
                ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QString::number(++saved));
                EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM ICSales ORDER BY FSerialNum DESC LIMIT 1")
                                    .arg(k.Column)),
                          QString::fromUtf8(c.typed));
                if (c.cash) {
                    EXPECT_EQ(value(QStringLiteral("SELECT FCashGathering FROM ICSales ORDER BY FSerialNum DESC LIMIT 1")),
                              QString::fromUtf8(c.cash));
                }
            }
        });
    }
}

// The rounding-off box of an operator who may round off: ticked three ways, its 0 typed over
// with 0.5, and cash, reached by Enter, typed over with what is left.
TEST_F(SalePaymentKeysTest, TheRoundingOffIsTypedOver)
{
    G().OperatorRights += QStringLiteral(",RYML=T");
    int saved = 0;
    for (Tick how : {Tick::Mouse, Tick::SpaceOnTheTick, Tick::SpaceInTheBox}) {
        SCOPED_TRACE(name(how));
        open("销售单", [&](FrmSales& w) {
            ringUp(w);
            if (HasFatalFailure())
                return;
            QCheckBox* check = w.ChkYSOpt[0];
            QLineEdit* box = w.txtField[26];
            ASSERT_FALSE(check->isChecked());
            tick(w, check, box, how);
            ASSERT_TRUE(check->isChecked());
            EXPECT_EQ(box->text(), QStringLiteral("0"));
            expectReadyToType(w, box);
            typeText(&w, QStringLiteral("0.5"));
            EXPECT_EQ(box->text(), QStringLiteral("0.5"));
            pressEnter(&w);
            EXPECT_EQ(w.txtField[24]->text(), QStringLiteral("19.50"));
            pressEnter(&w);
            QLineEdit* cash = amount(w, GatherRowCash);
            expectReadyToType(w, cash);
            typeText(&w, QStringLiteral("19.5"));
            EXPECT_EQ(cash->text(), QStringLiteral("19.5"));
            pressEnter(&w);
            Boxes().expect(QStringLiteral("［销售单］保存成功！"));
            pressF(&w, 2);
            ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICSales")), QString::number(++saved));
            EXPECT_EQ(rows(QStringLiteral("SELECT 抹零, FCashGathering FROM ICSales ORDER BY FSerialNum DESC LIMIT 1")),
                      QStringList({QStringLiteral("0.5|19.5")}));
        });
    }
}

// Clicks into the amount boxes from the goods code box, as a cashier takes the mouse: each box
// clicked into has its whole amount selected, so the digits typed replace it. The cash tendered
// over the 20 to pay gives the change; the card, ticked and given 5 first, is clicked into again
// and its 5 typed over with 12, the cash with the 8 left. The save posts what was typed.
TEST_F(SalePaymentKeysTest, AnAmountBoxClickedIntoIsTypedOver)
{
    struct Click {
        int row;
        const char* holds;   // selected by the click
        const char* typed;
    };
    struct Case {
        const char* name;
        const char* kinds;
        bool tickTheCard;   // ticked and given 5 before
        std::vector<Click> clicks;
        const char* change;
        const char* stored;   // cash, card, change
    };
    const Case cases[] = {
        {"cash tendered", "现金=T", false, {{GatherRowCash, "20.00", "50"}}, "30.00", "50|0|30"},
        {"card and cash", "现金=T,储值卡=T", true,
         {{GatherRowCard, "5", "12"}, {GatherRowCash, "20.00", "8"}}, "", "8|12|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM ICSales"));
        settings(QStringLiteral("FGatheringOpt = '%1', FDefauleSK_Opt = '现金'").arg(QString::fromUtf8(c.kinds)));
        open("销售单", [&](FrmSales& w) {
            ringUp(w);
            if (HasFatalFailure())
                return;
            if (c.tickTheCard) {
                tick(w, kind(w, GatherRowCard), amount(w, GatherRowCard), Tick::Mouse);
                typeText(&w, QStringLiteral("5"));
                pressEnter(&w);
            }
            for (const Click& k : c.clicks) {
                QLineEdit* box = amount(w, k.row);
                w.form.SetFocusByCode(100);
                ASSERT_EQ(focused(&w), w.txtDetail[0]);
                ASSERT_EQ(box->text(), QString::fromUtf8(k.holds));
                click(box);
                expectReadyToType(w, box);
                typeText(&w, QString::fromUtf8(k.typed));
                EXPECT_EQ(box->text(), QString::fromUtf8(k.typed));
                pressEnter(&w);
            }
            EXPECT_EQ(w.txtField[17]->text(), QString::fromUtf8(c.change));
            Boxes().expect(QStringLiteral("［销售单］保存成功！"));
            pressF(&w, 2);
        });
        EXPECT_EQ(rows(QStringLiteral("SELECT FCashGathering, FCardGathering, FGiveChange FROM ICSales")),
                  QStringList({QString::fromUtf8(c.stored)}));
    }
}

} // namespace salepaymentkeys_t
