#pragma once
// The cash-bill windows' test fixture: an account set with two clients, a supplier, three member
// cards (in use with 200 stored, lost, and one that may not hold stored value), operators who may
// approve a free bill, two places for amounts and typed card numbers; the windows opened through
// the registry as the dispatcher opens them, with a callback run while they are shown.
#include "bills/billkinds.h"
#include "cash/ui/cashbillwindow.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "users/ui/frmlogin.h"
#include "cards/ui/frmcardpassword.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace testing_support {

inline QString u8(const char* s) { return QString::fromUtf8(s); }

// The state a window keeps for the kind `billName`, as its opening takes it from the catalogue.
inline cash::CashBillState KindState(const char* window, const char* billName)
{
    const BillKind* kind = BillKinds::Find(QString::fromUtf8(window), u8(billName));
    EXPECT_TRUE(kind) << billName;
    cash::CashBillState st;
    if (!kind)
        return st;
    st.BillName = kind->BillName;
    st.BillTable = kind->HeaderTable;
    st.BillType = kind->BillType;
    st.CounterpartTable = kind->CounterpartTable;
    st.BillDirection = kind->Direction;
    st.KindWord = kind->Word;
    st.Receipt = kind->HeaderTable == u"CAGathering" || kind->HeaderTable == u"GLIngather";
    return st;
}

class CashWindowTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        GatherBillParam.Clear();
        LoginParam.Clear();
        registerCashWindows();
        registerLoginWindows();
        registerCardWindows();
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("ALL=T");
        G().ShiftId = QString();
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C1', '王五'), ('C2', '赵六')"));
        exec(QStringLiteral("INSERT INTO MMCust (FNO, FName) VALUES ('S1', '供货商甲')"));
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡'), ('2', '折扣卡')"));
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FCardState, FPassWord, FMaxMoney, "
                            "FMoney, FAddFlag) VALUES ('000001', '1', 'C1', '使用', ?, 500, 200, -1), "
                            "('000002', '1', 'C2', '挂失', ?, 0, 50, -1), ('000003', '2', 'C2', '使用', ?, 0, 0, 0)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark, EmptyPasswordMark});
        settings(QStringLiteral("FCurrPeriod = 202603, FCurrYear = 2026, FStartYear = 2026, FStartPeriod = 202601, "
                                "FDecimalJE = 2, 读卡规则 = '允许键盘输入', FCardPwdRule = '不启用', FDoorRule = '启用', "
                                "FInputClientRule = '必须输入', FInputCustRule = '必须输入', FClosingFlag = 0"));
    }

    void TearDown() override
    {
        GatherBillParam.Clear();
        LoginParam.Clear();
        AccountSetTest::TearDown();
    }

    void settings(const QString& assignments)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    void addApprover(const QString& no, const QString& name, const QString& rights)
    {
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES (?, ?, '系统操作员', ?, ?)"),
             {no, name, EmptyPasswordMark, rights});
    }

    // Opens `window` (of class W) as the dispatcher does (or as a report's drill-down, in
    // "浏览") and runs `drive` while it is shown; when the drive leaves the window open, `drop`
    // empties the bill under entry and the window is closed.
    template <class W>
    OpenOutcome openAs(const QString& window, const QString& billName, std::function<void(W&)> drive,
                       std::function<void(W&)> drop, const QString& mode, const QString& group, const QString& num,
                       const QString& period)
    {
        Modals().expect<W>([drive, drop](W& w) {
            if (drive)
                drive(w);
            if (w.isVisible()) {
                drop(w);
                w.close();
            }
        });
        OpenRequest request{window,
                            {{QStringLiteral("Mode"), mode},
                             {QStringLiteral("Group"), group},
                             {QStringLiteral("Num"), num},
                             {QStringLiteral("Period"), period},
                             {QStringLiteral("SerialNum"), QString()},
                             {QStringLiteral("BillName"), billName}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }

    // FrmGatherBill.
    OpenOutcome open(const QString& billName, std::function<void(CashBillWindow&)> drive = {},
                     const QString& mode = QStringLiteral("开单"), const QString& group = QString(),
                     const QString& num = QString(), const QString& period = QStringLiteral("202603"))
    {
        return openAs<CashBillWindow>(
            QStringLiteral("FrmGatherBill"), billName, std::move(drive),
            [](CashBillWindow& w) { w.txtField[6]->clear(); }, mode, group, num, period);
    }

    static QString focusName(CashBillWindow& w)
    {
        QWidget* f = w.form.activeControl();
        return f ? f->objectName() : QString();
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

} // namespace testing_support
