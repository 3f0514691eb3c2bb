/*
 * Builds the fixture for the sale window tests on top of the account-set fixture. SetUp registers
 * the sale and card windows, clears SalesParam, sets the operator globals and reloads the cached
 * settings, while arrangeRows writes the rows every test starts from. open() queues a handler for
 * the modal FrmSales, so the caller's drive function runs while the window is shown, and then
 * opens the window through OpenWindow as a modal request. A test that changes settings goes
 * through settings(), which rewrites MMAisSet and reloads the cache. TearDown detaches serial
 * ports 1 to 4 and clears SalesParam again, so no state reaches the next test.
 */
#pragma once
// The sale window's test fixture: an account set with a workstation, an item, a card type, a
// client with two cards (0001 in use with 50 stored, 0002 lost), the payment kinds 现金, 储值卡,
// 免单, 挂帐, and the window opened through the registry with a callback run while it is shown.
#include "cards/ui/frmcardpassword.h"
#include "common/displayport.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "core/password.h"
#include "platform/device/serialport.h"
#include "platform/ui/windowregistry.h"
#include "sale/ui/frmsales.h"
#include "sale/salesparam.h"
#include "schema/accountset_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>


namespace testing_support {

class SaleWindowTest : public AccountSetTest {
protected:
    // The base SetUp runs first. SalesParam is cleared so no mode from an earlier test remains,
    // and the operator's rights include XSD, XSTH and JFDH.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        registerSaleWindows();
        registerCardWindows();
        SalesParam.Clear();
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("XSD=T,XSTH=T,JFDH=T");
        G().OperatorLevel = QStringLiteral("B");
        G().PosNo = QStringLiteral("01");
        G().StorageNo = QStringLiteral("001");
        // The cache is reset before loading, so the settings read are those of this account set.
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    QString arrangement() const override { return QStringLiteral("sale window"); }
    void arrangeRows() override
    {
        // Workstation 01 starts with an empty FBillNo.
        exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', '前台', '')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FSnprcCard, FGoodsPropertyNo) "
                            "VALUES ('A01', '可乐', '瓶', 10, 8, 1)"));
        exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('1', '金卡')"));
        exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FJZFlag) VALUES ('C1', '张三', -1)"));
        // The two placeholders are bound in order: 0001 gets the stored form of "abc", and 0002
        // gets EmptyPasswordMark.
        exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FDecFlag, FEndDate, "
                            "FPassWord) VALUES ('0001', 'C1', '1', '使用', 50, -1, Null, ?), "
                            "('0002', 'C1', '1', '挂失', 0, 0, Null, ?)"),
             {MakeStoredPassword(QStringLiteral("abc")), EmptyPasswordMark});
        // Enables the four payment kinds and keyboard card entry, and makes 现金 the payment
        // selected at the start.
        exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = 202603, FGatheringOpt = '现金=T,储值卡=T,免单=T,挂帐=T', "
                            "读卡规则 = '允许键盘输入', FDefauleSK_Opt = '现金'"));
    }

    void TearDown() override
    {
        // Detaches the device from ports 1 to 4, so a device set by one test does not reach the
        // next.
        for (int port = 1; port <= 4; ++port)
            device::SetSerialDevice(port, QString());
        SalesParam.Clear();
        AccountSetTest::TearDown();
    }

    // Resets and reloads the cache after the update, so the window opened next reads the new
    // values.
    void settings(const QString& assignments)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    // Opens the window as the dispatcher does and runs `drive` while it is shown.
    OpenOutcome open(const char* billName, std::function<void(FrmSales&)> drive = {}, const char* mode = "开单")
    {
        // With no drive function, nothing is queued and the window opens with no handler.
        if (drive)
            Modals().expect<FrmSales>([drive](FrmSales& w) {
                drive(w);
                // The window is closed if drive left it open, so the modal open returns.
                if (w.isVisible())
                    w.close();
            });
        // The form name, its Mode, Period and BillName parameters, the key Mode, the IsError
        // status test and modal display, as the dispatcher passes them.
        OpenRequest request{QStringLiteral("FrmSales"),
                            {{QStringLiteral("Mode"), QString::fromUtf8(mode)},
                             {QStringLiteral("Period"), QStringLiteral("202603")},
                             {QStringLiteral("BillName"), QString::fromUtf8(billName)}},
                            QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        return OpenWindow(request, nullptr).outcome;
    }

    // Today's date from vb::Date as yyyyMMdd.
    static QString today() { return vb::Date().toString(QStringLiteral("yyyyMMdd")); }
    // A payment row's CheckIndex and BoxIndex in st.GatherKinds select its check box in
    // ChkGatherOpt and its amount box in txtField.
    static QCheckBox* kind(FrmSales& w, int row) { return w.ChkGatherOpt[w.st.GatherKinds[row].CheckIndex]; }
    static QLineEdit* amount(FrmSales& w, int row) { return w.txtField[w.st.GatherKinds[row].BoxIndex]; }
};

} // namespace testing_support
