// A member-card bill begun before another workstation closed its period: the save is refused
// and writes nothing; a bill begun afterwards goes into the new period. The stored-value, points
// and count bills share their window and their save.
#include "cardbillwindow_fixture.h"

#include "common/periodclose.h"

using namespace cardbillwindow_t;

namespace card_period_closed {

class CardBillPeriodTest : public CardBillWindowTest {
protected:
    void SetUp() override
    {
        CardBillWindowTest::SetUp();
        settings(QStringLiteral("允许键盘输入"), QStringLiteral("不启用"),
                 QStringLiteral(", FMarkExp = '[应收金额]/10', FAddMarkExp = '取整', FDecimalQty = 0, FDecimalJE = 2, "
                                "FDecimalAvgPrc = 2"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FSnprc, FGoodsPropertyNo) VALUES "
                            "('A01', '游泳', 12.5, 1)"));
    }

    static void enter(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        typeText(box, text);
        pressEnter(box);
    }
};

TEST_F(CardBillPeriodTest, ACardBillBegunBeforeThePeriodWasClosedElsewhereIsRefused)
{
    struct Case {
        const QString& window;
        const char* billName;
        const char* table;
        int box;              // the box of the amount, points' consumption or count
        const char* entered;
    };
    const Case cases[] = {
        {CardAddWindow, "充值单", "ICCardAdd", 6, "100"},
        {CardMarkWindow, "增分单", "ICCardMark", 6, "95"},
        {CardCntAddWindow, "充次单", "ICCardCntAdd", 7, "2"},
    };
    qint64 period = 202603;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.billName);
        StartAccountSetAt(conn(), period);
        const QString table = QString::fromUtf8(c.table);
        const auto fill = [&](CardBillWindow& w) {
            enter(w.txtField[5], QStringLiteral("1"));
            if (c.box == 7)
                enter(w.txtField[6], QStringLiteral("A01"));
            enter(w.txtField[static_cast<std::size_t>(c.box)], QString::fromUtf8(c.entered));
        };
        qint64 next = 0;
        run(c.window, QString::fromUtf8(c.billName), [&](CardBillWindow& w) {
            fill(w);
            const QString numbers = w.txtField[0]->text() + u'|' + w.txtField[3]->text();
            next = ClosePeriodElsewhere(conn(), period);
            ExpectClosedPeriodRefusal(conn(), QStringLiteral("提示"), next, [&] { click(w.Cmd[1]); });
            // the bill stays as it was typed, its numbers as they were
            EXPECT_EQ(w.State().ModeWord, CardBillModeAdd);
            EXPECT_EQ(w.txtField[1]->text(), QString::number(period));
            EXPECT_EQ(w.txtField[5]->text(), QStringLiteral("000001"));
            EXPECT_EQ(w.txtField[0]->text() + u'|' + w.txtField[3]->text(), numbers);
            Boxes().expect(Question, vbYes);
        });

        // A bill begun now takes the new period and is saved.
        run(c.window, QString::fromUtf8(c.billName), [&](CardBillWindow& w) {
            EXPECT_EQ(w.txtField[1]->text(), QString::number(next));
            fill(w);
            click(w.Cmd[1]);
            EXPECT_EQ(w.txtField[5]->text(), QString());   // saved: the next bill begins
        });
        EXPECT_EQ(rows(QStringLiteral("SELECT FPeriod FROM ") + table), QStringList({QString::number(next)}));
        period = next;
    }
}

} // namespace card_period_closed
