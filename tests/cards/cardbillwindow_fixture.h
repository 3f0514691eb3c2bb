/*
 * A test fixture over an account set for the card bill windows. SetUp clears the four shared
 * window records, registers the windows, seeds two card types, one client and two cards, sets each
 * bill group's next numbers, and turns on the reader-only rule. Tests call run, which queues a
 * handler for the next modal CardBillWindow and then opens the window; the handler drives it and
 * closes it if it is still showing. The fixed clock makes the card reader's timing the same on
 * every run.
 */
#pragma once
// The card bill windows' test fixture: a small account set with two cards, the windows
// registered, and openers that drive a window while it is shown.
#include "cards/cardbill.h"
#include "cards/cardpassword.h"
#include "cards/ui/frmcardpassword.h"
#include "cards/ui/cardbillwindow.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "schema/accountset_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace testing_support;

namespace cardbillwindow_t {

const QString Question = QStringLiteral("放弃本单据的保存吗？");
const QString SwipeRefused = QStringLiteral("请使用读卡器读取会员卡号！");

class CardBillWindowTest : public AccountSetTest {
protected:
    // The clock the card reader's bursts are timed by: seconds of 2026-03-14 10:00:00 + tick.
    int tick = 0;
    // The clock returns a fixed moment plus tick seconds, so setting tick = 6 makes it read
    // 10:00:06.
    vb::ScopedClock clock{vb::ClockFunction([this] {
        return QDateTime(QDate(2026, 3, 14), QTime(10, 0, 0)).addSecs(tick);
    })};

    void SetUp() override
    {
        AccountSetTest::SetUp();
        // These records are shared, so they are cleared here and again in TearDown; otherwise one
        // test's group or period could carry into the next.
        CardAddParam.Clear();
        CardMarkParam.Clear();
        CardCntAddParam.Clear();
        CardPassWordParam.Clear();
        registerCardWindows();
        registerCardBillWindows();
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡'), ('2', '次卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五')"));
        // The ? placeholders bind in order: '000001' is in use with a password stored from "abc",
        // and '000003' is for sale and carries the empty-password mark.
        exec(QStringLiteral(
                 "INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FCardState, FPassWord, FMaxMoney, FMoney, "
                 "FSumMark, FBeginDate, FEndDate, FAddFlag, FSumMarkFlag, FCountFlag) VALUES "
                 "('000001', '1', 'C1', '使用', ?, 500, 120.5, 30, '2026-01-01', '2027-01-01', -1, -1, -1), "
                 "('000003', '1', NULL, '待售', ?, NULL, 0, 0, NULL, NULL, -1, -1, -1)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark});
        // A new bill in group 充 then shows serial/number 7/21, and one in group 减 shows 7/35.
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 7, FNumNext = 21 WHERE FBillType = '卡充减单' "
                            "AND FGroup = '充'"));
        exec(QStringLiteral("UPDATE MMBillGroup SET FSerialNumNext = 7, FNumNext = 35 WHERE FBillType = '卡充减单' "
                            "AND FGroup = '减'"));
        // The card box accepts only the reader here; tests that allow typed numbers call settings
        // again.
        settings(QStringLiteral("只允许刷卡"), QStringLiteral("启用"));
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("KCZ=T,KJF=T,KCC=T");
    }

    void TearDown() override
    {
        CardAddParam.Clear();
        CardMarkParam.Clear();
        CardCntAddParam.Clear();
        CardPassWordParam.Clear();
        AccountSetTest::TearDown();
    }

    // The more text is appended as is to the SET list, so it must begin with a comma, as in ",
    // FCntIncode = 'S01'". A failed ASSERT ends only this helper, not the whole test.
    void settings(const QString& readRule, const QString& passwordRule, const QString& more = QString())
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 6, 读卡规则 = ?, FCardPwdRule = ?, FCurrYear = 2026, "
                            "FCurrPeriod = 202603, FStartYear = 2026, FStartPeriod = 202601")
                 + more,
             {readRule, passwordRule});
        ASSERT_TRUE(LoadAisSettings());
    }

    OpenOutcome open(const QString& window, const QString& billName, const QString& mode = QStringLiteral("开单"),
                     const QString& group = QString())
    {
        // Num and SerialNum are sent empty and the period is fixed at 202603; only the outcome is
        // returned to the caller.
        return OpenWindow(OpenRequest{window,
                                      {{QStringLiteral("Mode"), mode},
                                       {QStringLiteral("Group"), group},
                                       {QStringLiteral("Num"), QString()},
                                       {QStringLiteral("Period"), QStringLiteral("202603")},
                                       {QStringLiteral("SerialNum"), QString()},
                                       {QStringLiteral("BillName"), billName}},
                                      QStringLiteral("Mode"), StatusTest::IsError, ShowAs::Modal},
                          nullptr)
            .outcome;
    }

    // Opens the window and runs `drive` on it while it is shown.
    void run(const QString& window, const QString& billName, std::function<void(CardBillWindow&)> drive)
    {
        // The handler is registered before opening because the modal window runs inside
        // OpenWindow. Closing it when drive leaves it visible lets open return.
        Modals().expect<CardBillWindow>([&](CardBillWindow& w) {
            drive(w);
            if (w.isVisible())
                w.close();
        });
        EXPECT_EQ(open(window, billName), OpenOutcome::Shown);
    }

    static QString focusedName(CardBillWindow& w)
    {
        QWidget* f = focused(&w);
        // This gives an empty name when no widget has the focus.
        return f ? f->objectName() : QString();
    }
};

} // namespace cardbillwindow_t
