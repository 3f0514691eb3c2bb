// The sale's rules without windows or database: bill kinds, payment kinds, sale numbers, money
// texts, settlement arithmetic, the payment panel's layout and guards, price-type controls and
// the customer display's commands.
#include "common/testing.h"
#include "sale/billnumber.h"
#include "sale/customerdisplay.h"
#include "sale/paymentpanel.h"
#include "sale/pricecontrols.h"
#include "sale/salekinds.h"
#include "sale/salemoney.h"
#include "sale/settlement.h"

namespace {

// Same as the load test's M: a money text read through AmountOf.
vb::Currency money(const char* text)
{
    return AmountOf(QString::fromUtf8(text));
}

// A case pairs a bill name and a rights text with the refusal expected ("" means allowed), plus
// the word, direction and mark sign expected; a nullptr word marks an unknown name. A
// dash-prefixed name keeps its word but is refused under a different right than the plain name.
TEST(SaleBillKinds, NamesAndRightsDecideWordDirectionAndRefusal)
{
    struct Case {
        const char* name;
        const char* rights;
        const char* refusal;
        const char* word;
        int direction;
        int markSign;
    } cases[] = {
        {"销售单", "XSD=T", "", "销", 1, 1},
        {"会员结帐单", "ALL=T", "", "销", 1, 1},
        {"-销售单", "XSD=T", "", "销", 1, 1},
        {"销售退货单", "XSTH=T", "", "退销", -1, 1},
        {"会员消费退单", "XSTH=T", "", "退销", -1, 1},
        {"积分兑换单", "JFDH=T", "", "兑", 1, -1},
        {"销售退货单", "XSD=T", "您无“销售退货单”权限！", "退销", -1, 1},
        {"-销售退货单", "XSD=T", "您无“商品退货”权限！", "退销", -1, 1},
        {"-销售单", "XSTH=T", "您无“商品销售”权限！", "销", 1, 1},
        {"积分兑换单", "XSD=T,XSTH=T", "您无“积分兑换单”权限！", "兑", 1, -1},
        {"宾客消费退单", "ALL=T", "制定单据名称错误！", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaleKindRefusal(name, QString::fromUtf8(c.rights)), QString::fromUtf8(c.refusal));
        const auto kind = FindSaleBillKind(name);
        // An unknown name yields no kind, and the loop skips the field checks for it.
        ASSERT_EQ(kind.has_value(), c.word != nullptr);
        if (!kind)
            continue;
        EXPECT_EQ(kind->Word, QString::fromUtf8(c.word));
        EXPECT_EQ(kind->Direction, c.direction);
        EXPECT_EQ(kind->MarkSign, c.markSign);
    }
    // Only the plain return kind offers the import button, not its dash-prefixed form.
    EXPECT_TRUE(FindSaleBillKind(QStringLiteral("销售退货单"))->ImportButton);
    EXPECT_FALSE(FindSaleBillKind(QStringLiteral("-销售退货单"))->ImportButton);
}

TEST(SaleSettings, PaymentKindsOfferedAndDisplaySettings)
{
    const GatherKindTable kinds = MakeGatherKinds(QStringLiteral("现金=T,储值卡=F,信用卡=T,挂帐=t"));
    QStringList offered;
    for (const GatherKind& k : kinds)
        if (k.Offered)
            offered << k.Name;
    // A kind without an entry, or with another value than T, is not offered.
    EXPECT_EQ(offered, QStringList({QStringLiteral("现金"), QStringLiteral("信用卡")}));
    // The row indexes are checked as fixed values of the table.
    EXPECT_EQ(kinds[GatherRowAccount].BoxIndex, 22);
    EXPECT_EQ(kinds[GatherRowCard].CheckIndex, 0);

    // Empty settings give two places and an explicit 0 followed by CRLF gives 0, while a
    // non-integer 1.6 falls back to two.
    EXPECT_EQ(ReceivableDecimalsOf(QString()), 2);
    EXPECT_EQ(ReceivableDecimalsOf(QStringLiteral("应收小数位=0\r\n")), 0);
    EXPECT_EQ(ReceivableDecimalsOf(QStringLiteral("应收小数位=1.6")), 2);

    // With the display enabled, COM2 gives port 2 and settings built from baud 9600 and 8 data
    // bits. COM5 is flagged invalid yet keeps port 5, with no settings. COMx gives port 0. A
    // disabled display ignores the port text entirely.
    struct Case {
        const char* rule;
        const char* port;
        bool invalid;
        int portNo;
        const char* settings;
    } cases[] = {
        {"启用", "COM2", false, 2, "9600,N,8,1"},
        {"启用", "COM5", true, 5, ""},
        {"启用", "COMx", true, 0, ""},
        {"不启用", "COM2", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const DisplaySetup d = MakeDisplaySetup(QString::fromUtf8(c.rule), QString::fromUtf8(c.port),
                                                QStringLiteral("9600"), vb::Variant(8));
        EXPECT_EQ(d.InvalidPort, c.invalid);
        EXPECT_EQ(d.Port, c.portNo);
        EXPECT_EQ(d.Settings, QString::fromUtf8(c.settings));
    }
}

TEST(PosBillNumber, DailySequenceContinuesFromTheLastNumber)
{
    // A fixed day keeps the expected sequences independent of the clock.
    const QString today = QStringLiteral("20260314");
    struct Case {
        const char* last;
        const char* next;
    } cases[] = {
        {"", "202603140001"},
        {"XS-01-202603130007", "202603140001"},          // yesterday
        {"XS-01-202603140009", "202603140010"},          // leading zeros kept
        {"TX-01-202603140041", "202603140042"},          // another word: the workstation's count goes on
        {"-01-202603140001", "202603140002"},            // a word without a code
        {"XS-01-202603149999", "2026031410000"},         // past 9999: five digits, the date untouched
        {"XS-01-2026031410000", "2026031410001"},        // and on from there, the same day
        {"XS-01-2026031310000", "202603140001"},         // a five-digit number of yesterday
        {"XS-1201-202603140003 ", "202603140004"},       // digits of the workstation stay out of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        // Only the date and count after the last dash matter: a new day restarts at 0001, and the
        // same day adds one, growing to five digits past 9999.
        EXPECT_EQ(NextPosSequence(QString::fromUtf8(c.last), today), QString::fromUtf8(c.next));
    }
    // The word code, the workstation and the sequence are joined with dashes.
    EXPECT_EQ(PosBillNumber(QStringLiteral("XS"), QStringLiteral("01"), QStringLiteral("202603140001")),
              QStringLiteral("XS-01-202603140001"));
}

TEST(SaleMoney, NumbersAndTexts)
{
    struct Case {
        const char* text;
        int decimals;
        const char* rounded;
        const char* plain;
    } cases[] = {
        {"1.005", 2, "1.01", "1.005"},
        {"-1.005", 2, "-1.01", "-1.005"},
        {"2.675", 2, "2.68", "2.675"},
        {"12.50", 2, "12.50", "12.5"},
        {"100", 0, "100", "100"},
        {"3.1416", 2, "3.14", "3.1416"},
        {"0.5", 0, "1", "0.5"},
        {"-0.004", 2, "0.00", "-0.004"},
        {"", 2, "0.00", "0"},
        {"abc", 2, "0.00", "0"},
        {"12.3元", 1, "12.3", "12.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RoundedText(QString::fromUtf8(c.text), c.decimals), QString::fromUtf8(c.rounded));
        EXPECT_EQ(PlainText(money(c.text)), QString::fromUtf8(c.plain));
    }
}

// An amount box read back through whatever the currency format put around its number.
TEST(SaleMoney, ShownAmounts)
{
    // Parentheses make the amount negative, and grouping commas, the currency sign and a trailing
    // unit are dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"￥12.50", "12.5"},    {"1,234.00", "1234"}, {"(￥12.50)", "-12.5"}, {"-￥3.00", "-3"},
        {"(-3.00)", "-3"},      {"￥0.00", "0"},      {"", "0"},              {"12.3元", "12.3"},
    };
    for (const auto& [shown, amount] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(PlainText(ShownAmountOf(QString::fromUtf8(shown))), QString::fromUtf8(amount));
    }
}

// A bill of `iamt` after discount with automatic rounding-off by `unit`.
SettlementState bill(const char* iamt, const char* unit = nullptr, const char* rule = "自动抹零")
{
    // With unit left as nullptr, RoundOffUnit stays unset, and the cases below show that this
    // means no rounding off.
    SettlementState s;
    s.Iamt = QString::fromUtf8(iamt);
    s.RoundOffRule = QString::fromUtf8(rule);
    if (unit)
        s.RoundOffUnit = money(unit);
    return s;
}

TEST(Settlement, RoundingOffAndReceivable)
{
    struct Case {
        const char* iamt;
        const char* cnt;
        const char* unit;
        const char* rule;
        const char* roundOff;
        const char* receivable;
    } cases[] = {
        {"123.45", "", "1", "自动抹零", "0.45", "123.00"},
        {"123.45", "", "0.5", "自动抹零", "0.45", "123.00"},
        {"123.75", "", "0.5", "自动抹零", "0.25", "123.50"},
        {"123.45", "", "10", "自动抹零", "3.45", "120.00"},
        {"123.45", "", "0", "自动抹零", "0.00", "123.45"},
        {"-123.45", "", "1", "自动抹零", "0.55", "-124.00"},
        {"130.45", "7", "1", "自动抹零", "0.45", "123.00"},
        {"123.45", "", "1", "不抹零", "0", "123.45"},
        {"123.45", "", nullptr, "自动抹零", "0", "123.45"},
        {"-123.75", "", "0.5", "自动抹零", "0.25", "-124.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iamt) + " unit " + (c.unit ? c.unit : "missing"));
        SettlementState s = bill(c.iamt, c.unit, c.rule);
        s.CntJE = QString::fromUtf8(c.cnt);
        CalcRoundOff(s);
        EXPECT_EQ(s.RoundOff, QString::fromUtf8(c.roundOff));
        EXPECT_EQ(s.Receivable, QString::fromUtf8(c.receivable));
    }

    // Typed by hand: the rounding-off stays and only the receivable follows it.
    SettlementState s = bill("123.45", "1");
    // With RoundOff typed as 5, the receivable becomes 123.45 - 5 = 118.45.
    s.RoundOffByHand = true;
    s.RoundOff = QStringLiteral("5");
    CalcRoundOff(s);
    EXPECT_EQ(s.RoundOff, QStringLiteral("5"));
    EXPECT_EQ(s.Receivable, QStringLiteral("118.45"));

    // The receivable's own decimals.
    s = bill("123.456", nullptr, "不抹零");
    // One place: 123.456 becomes 123.5.
    s.ReceivableDecimals = 1;
    CalcReceivable(s);
    EXPECT_EQ(s.Receivable, QStringLiteral("123.5"));
}

// Receivable is 123.00 in every case. Ticked cash takes 123 - 20 = 103. 150 in cash leaves 27.
// Cash 50 plus card 80 makes 130 but gives no change. Cash 23 leaves 100 unpaid. Cash 100 plus
// cheque 30 leaves 7. Account 123 alone leaves cash empty.
TEST(Settlement, CashChangeAndUnpaid)
{
    struct Case {
        bool cashTicked;
        std::array<const char*, 8> payments;   // 现金 储值卡 信用卡 支票 现金券 免单 其它 挂帐
        const char* cash;
        const char* change;
        const char* unpaid;
    } cases[] = {
        // Cash takes what the coupon leaves; no change, since only cash and cheque count.
        {true, {"", "", "", "", "20", "", "", ""}, "103.00", "", "0.00"},
        {false, {"150", "", "", "", "", "", "", ""}, "150", "27.00", "0.00"},
        {false, {"50", "80", "", "", "", "", "", ""}, "50", "", "0.00"},
        {false, {"23", "", "", "", "", "", "", ""}, "23", "", "100.00"},
        {false, {"100", "", "", "30", "", "", "", ""}, "100", "7.00", "0.00"},
        {false, {"", "", "", "", "", "", "", "123"}, "", "", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("cash ") + c.cash);
        SettlementState s = bill("123.00", "1");
        s.CashTicked = c.cashTicked;
        for (int i = 0; i < 8; ++i)
            s.Payments[i] = QString::fromUtf8(c.payments[i]);
        // The round-off runs first, so the receivable exists before cash and change are worked out
        // from it.
        CalcRoundOff(s);
        CalcCashGathering(s);
        EXPECT_EQ(s.Payments[GatherRowCash], QString::fromUtf8(c.cash));
        EXPECT_EQ(s.Change, QString::fromUtf8(c.change));
        EXPECT_EQ(RoundedText(GetUnpaidAmount(s), 2), QString::fromUtf8(c.unpaid));
    }
}

// The same width for all eight rows.
std::array<int, 8> widths(int w)
{
    std::array<int, 8> a;
    a.fill(w);
    return a;
}

// In each case only the offered kinds are shown, and the chain follows table order whatever the
// text order, as "挂帐=T,现金=T" still gives rows 0 then 7; an empty text shows nothing and chains
// nothing.
TEST(PaymentPanel, OfferedKindsPlacedAndChainedInTableOrder)
{
    struct Case {
        const char* offered;
        std::vector<int> shownRows;
        std::vector<std::pair<int, int>> next;   // code → next
    } cases[] = {
        {"现金=T,信用卡=T,储值卡=F", {0, 2}, {{24, 7}, {7, 29}, {29, 500}}},
        {"挂帐=T,现金=T", {0, 7}, {{24, 7}, {7, 22}, {22, 500}}},
        {"其它=T", {6}, {{24, 31}, {31, 500}}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        // Browsing is false; 100, 200 and 80 come back as the check top, the first check left and
        // the box top, and the widths as 700 for checks and 600 for boxes.
        const GatherLayout l = LayoutGathering(MakeGatherKinds(QString::fromUtf8(c.offered)), false, 100, 200, 80,
                                               widths(700), widths(600));
        std::vector<int> shown;
        for (int row = 0; row < 8; ++row)
            if (l.Rows[row].Visible)
                shown.push_back(row);
        EXPECT_EQ(shown, c.shownRows);
        EXPECT_EQ(l.Next, (std::map<int, int>(c.next.begin(), c.next.end())));
        // The first shown kind stands where the cash box was designed; each next one 120 after
        // the previous amount box.
        int x = 200;
        for (int row : c.shownRows) {
            EXPECT_EQ(l.Rows[row].CheckLeft, x);
            EXPECT_EQ(l.Rows[row].BoxLeft, x + 700);
            EXPECT_EQ(l.Rows[row].CheckTop, 100);
            EXPECT_EQ(l.Rows[row].BoxTop, 80);
            // Step 700 + 600 + 120 = 1420, so the second shown kind's check sits at 1620.
            x += 700 + 600 + 120;
        }
    }
    // Browsing lays out the kinds the bill used.
    GatherKindTable used = MakeGatherKinds(QStringLiteral("现金=T"));
    used[GatherRowFree].Used = true;
    const GatherLayout l = LayoutGathering(used, true, 0, 0, 0, widths(1), widths(1));
    EXPECT_TRUE(l.Rows[GatherRowFree].Visible);
    EXPECT_FALSE(l.Rows[GatherRowCash].Visible);
    EXPECT_EQ(l.Previous.at(23), 24);
}

TEST(PaymentPanel, GuardedKindsAndApprovals)
{
    // The default Approval is a cancelled one; the boss approval carries rights that the clerk's
    // lacks.
    const Approval cancelled{};
    const Approval boss{true, QStringLiteral("李四"), QStringLiteral("QDQX=T,RYML=T")};
    const Approval clerk{true, QStringLiteral("王五"), QStringLiteral("XSD=T")};
    struct Case {
        int row;
        TickContext context;
        std::optional<Approval> approval;   // asked exactly when set
        bool keep;
        const char* message;
        const char* approver;
    } cases[] = {
        {GatherRowCard, {"", "True", "", ""}, {}, false, "没有指定会员卡或者不是储值卡！", ""},
        {GatherRowCard, {"0001", "False", "", ""}, {}, false, "没有指定会员卡或者不是储值卡！", ""},
        {GatherRowCard, {"0001", "true", "", ""}, {}, true, "", ""},
        {GatherRowAccount, {"", "", "C01", "False"}, {}, false, "指定客户没有挂帐权限！", ""},
        {GatherRowAccount, {"", "", " ", "True"}, {}, false, "没有指定客户，所以不能挂帐！", ""},
        {GatherRowAccount, {"", "", "C01", "TRUE"}, {}, true, "", ""},
        {GatherRowFree, {}, cancelled, false, "", ""},
        {GatherRowFree, {}, clerk, false, "操作员“王五”没有免单权限！", ""},
        {GatherRowFree, {}, boss, true, "", "李四"},
        {GatherRowCash, {}, {}, true, "", ""},
    };
    // The counter proves the approval callback runs only for the free row. Card and account flags
    // are read without regard to case ("true", "TRUE"), and a blank customer of one space counts
    // as none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        int asked = 0;
        const TickCheck t = CheckGatherTick(c.row, c.context, [&]() {
            ++asked;
            return c.approval.value_or(Approval{});
        });
        // Checks that the approval was asked exactly once when the case sets one and never
        // otherwise.
        EXPECT_EQ(asked, c.approval ? 1 : 0);
        EXPECT_EQ(t.Keep, c.keep);
        EXPECT_EQ(t.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(t.Approver, QString::fromUtf8(c.approver));
    }

    // ask wraps an Approval in a callback that bumps one shared counter, so the checks can tell
    // whether approval was sought.
    int asked = 0;
    auto ask = [&](Approval a) {
        return [&asked, a]() {
            ++asked;
            return a;
        };
    };
    EXPECT_TRUE(CheckRoundOffTick(QStringLiteral("ALL=T"), ask(cancelled)).Keep);
    EXPECT_TRUE(CheckRoundOffTick(QStringLiteral("RYML=T"), ask(cancelled)).Keep);
    // ALL=T or RYML=T keeps the round-off without asking anyone.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(CheckRoundOffTick(QStringLiteral("XSD=T"), ask(cancelled)).Keep);
    EXPECT_EQ(CheckRoundOffTick(QStringLiteral("XSD=T"), ask(clerk)).Message, QStringLiteral("操作员“王五”没有抹零权限！"));
    EXPECT_TRUE(CheckRoundOffTick(QStringLiteral("XSD=T"), ask(boss)).Keep);
}

// An unknown type (打折) is not recognised and leaves the bill discount untouched. 变价 clears the
// discount text and rule. On a return word, an automatic rule turns into manual, editable with
// ZKQX.
TEST(PriceControls, PriceTypeRuleRightAndWord)
{
    struct Case {
        const char* type;
        const char* rule;
        const char* word;
        const char* rights;
        bool recognised;
        bool editable;
        bool locked;
        const char* billDiscount;   // nullptr: untouched
        const char* discountRule;
        bool discountEditable;
    } cases[] = {
        {"折扣", "手工输入", "销", "ZKQX=T", true, false, true, "100", "手工输入", true},
        {"折扣", "手工输入", "销", "XSD=T", true, false, true, "100", "手工输入", false},
        {"折扣", "自动计算", "销", "ALL=T", true, false, true, "100", "自动计算", false},
        {"折扣", "自动计算", "退销", "ZKQX=T", true, false, true, "100", "手工输入", true},
        {"变价+折扣", "不折扣", "销", "ZKQX=T", true, true, false, "100", "不折扣", false},
        {"变价", "手工输入", "销", "ZKQX=T", true, true, false, "", "", false},
        {"打折", "手工输入", "销", "ZKQX=T", false, false, false, nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.rule + "/" + c.word + "/" + c.rights);
        const PriceTypeSetup s = SetupPriceType(QString::fromUtf8(c.type), QString::fromUtf8(c.rule),
                                                QString::fromUtf8(c.word), QString::fromUtf8(c.rights));
        EXPECT_EQ(s.Recognised, c.recognised);
        EXPECT_EQ(s.PriceEditable, c.editable);
        EXPECT_EQ(s.PriceLockedAlways, c.locked);
        EXPECT_EQ(s.BillDiscountText.has_value(), c.billDiscount != nullptr);
        if (c.billDiscount) {
            EXPECT_EQ(*s.BillDiscountText, QString::fromUtf8(c.billDiscount));
        }
        EXPECT_EQ(s.DiscountRule, QString::fromUtf8(c.discountRule));
        EXPECT_EQ(s.DiscountBoxesEditable, c.discountEditable);
    }
}

// The note column's 2100 is split with a points column as 1050 and 1050. A per-line discount shows
// the line discount column instead of the note box and locks the bill discount. Only a return bill
// shows line points and adds 111 to the chains.
TEST(PriceControls, DiscountColumnsAndChain)
{
    struct Case {
        bool discounting;
        const char* scope;
        bool points;
        bool returnBill;
        int note, discount, pointsWidth;
        bool lineDiscount, linePoints;
        std::vector<std::pair<int, int>> next;
        std::vector<std::pair<int, int>> previous;
    } cases[] = {
        {false, "整单折扣", false, false, 2100, 0, 0, false, false, {{102, 103}, {103, 15}}, {{15, 103}, {111, 103}}},
        {false, "整单折扣", true, false, 1050, 0, 1050, false, false, {{102, 103}, {103, 15}}, {{15, 103}, {111, 103}}},
        {false, "整单折扣", true, true, 1050, 0, 1050, false, true, {{102, 103}, {103, 111}}, {{15, 111}, {111, 103}}},
        {true, "单品折扣", false, false, 0, 1000, 0, true, false, {{102, 112}, {112, 15}}, {{15, 112}}},
        {true, "单品折扣", true, true, 0, 1050, 1050, true, true, {{102, 112}, {112, 111}}, {{15, 111}, {111, 112}}},
        // Per-line scope without discounting lays out the whole bill.
        {false, "单品折扣", false, false, 2100, 0, 0, false, false, {{102, 103}, {103, 15}}, {{15, 103}, {111, 103}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scope) + (c.discounting ? " on" : " off") + (c.points ? " points" : "")
                     + (c.returnBill ? " return" : ""));
        const DiscountLayout l = LayoutDiscount(c.discounting, QString::fromUtf8(c.scope), c.points, c.returnBill);
        EXPECT_EQ(l.NoteColumnWidth, c.note);
        EXPECT_EQ(l.DiscountColumnWidth, c.discount);
        EXPECT_EQ(l.PointsColumnWidth, c.pointsWidth);
        EXPECT_EQ(l.LineDiscountVisible, c.lineDiscount);
        EXPECT_EQ(l.NoteBoxVisible, !c.lineDiscount);
        EXPECT_EQ(l.BillDiscountLocked, c.lineDiscount);
        EXPECT_EQ(l.LinePointsVisible, c.linePoints);
        EXPECT_EQ(l.PointsBoxVisible, c.points);
        EXPECT_EQ(l.Next, (std::map<int, int>(c.next.begin(), c.next.end())));
        EXPECT_EQ(l.Previous, (std::map<int, int>(c.previous.begin(), c.previous.end())));
    }
}

// Each command set is three writes. The second carries the amount in plain form, 12.50 written as
// 12.5, and the lamp character follows the caption. An empty caption, or one with a trailing
// space, gives '0'.
TEST(CustomerDisplay, LampsAndCommandBytes)
{
    struct Case {
        const char* caption;
        const char* amount;
        QByteArray second;
        char lamp;
    } cases[] = {
        {"单价", "8.00", QByteArray("\x1bQA8\r"), '1'},
        {"合计", "12.50", QByteArray("\x1bQA12.5\r"), '2'},
        {"实收金额", "100", QByteArray("\x1bQA100\r"), '3'},
        {"找零", "3.1416", QByteArray("\x1bQA3.1416\r"), '4'},
        {"", "0", QByteArray("\x1bQA0\r"), '0'},
        {"单价 ", "-0.5", QByteArray("\x1bQA-0.5\r"), '0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QList<QByteArray> writes = DisplayCommands(money(c.amount), DisplayLamp(QString::fromUtf8(c.caption)));
        ASSERT_EQ(writes.size(), 3);
        EXPECT_EQ(writes[0], QByteArray("\x18"));
        EXPECT_EQ(writes[1], c.second);
        EXPECT_EQ(writes[2], QByteArray("\x1bs") + c.lamp);
    }
}

} // namespace
