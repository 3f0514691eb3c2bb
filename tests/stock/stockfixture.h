#pragma once
// The purchase window's test fixture: an account set with the purchase tables, two employees,
// two warehouses and a supplier, two places for prices and amounts and none for quantities,
// and the window opened through the registry with a callback run while it is shown.
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"
#include "stock/jinhuoparam.h"
#include "stock/ui/frmjinhuo.h"

#include <QLineEdit>

#include <functional>

namespace testing_support {

class StockWindowTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        registerStockWindows();
        JinHuoParam.Clear();
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = QStringLiteral("JH=T,TH=T");
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E2', '李四'), ('E1', '王五')"));
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('002', '二库'), ('001', '总库')"));
        exec(QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S1', '供货商甲')"));
        // Goods known by code alone: no name, unit, mark or price for the look-up to propose.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FFlag, FInprc) VALUES "
                            "('A01', NULL, NULL, NULL, NULL), ('B02', NULL, NULL, NULL, NULL), "
                            "('C03', NULL, NULL, NULL, NULL), ('Z9', NULL, NULL, NULL, NULL)"));
        settings(QStringLiteral("FCurrPeriod = 202603, FDecimalInprc = 2, FDecimalQty = 0, FDecimalJE = 2"));
    }

    void TearDown() override
    {
        JinHuoParam.Clear();
        AccountSetTest::TearDown();
    }

    void settings(const QString& assignments)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        ResetAisSettingsCache();
        ASSERT_TRUE(LoadAisSettings());
    }

    // Opens the window as the dispatcher does and runs `drive` while it is shown; a bill
    // with lines is abandoned when the drive leaves the window open.
    OpenOutcome open(const char* billName, std::function<void(FrmJinHuo&)> drive = {}, const char* mode = "开单")
    {
        return openWindow<FrmJinHuo>(QStringLiteral("FrmJinHuo"),
                                     {{QStringLiteral("Mode"), QString::fromUtf8(mode)},
                                      {QStringLiteral("Period"), QStringLiteral("202603")},
                                      {QStringLiteral("BillName"), QString::fromUtf8(billName)}},
                                     std::move(drive));
    }

    // Opens the stock-bill window `window` with the record fields `writes`, as `open` does.
    template <class W>
    OpenOutcome openWindow(const QString& window, std::vector<std::pair<QString, QString>> writes,
                           std::function<void(W&)> drive = {})
    {
        Modals().expect<W>([drive](W& w) {
            if (drive)
                drive(w);
            if (w.isVisible()) {
                if (w.BillMode() == u"开单" && w.st.LineCount > 0)
                    Boxes().answer(vbYes);
                w.close();
            }
        });
        OpenRequest request{window, std::move(writes), QStringLiteral("Mode"),
                            StatusTest::IsError,
                            ShowAs::Modal};
        const OpenOutcome outcome = OpenWindow(request, nullptr).outcome;
        if (outcome != OpenOutcome::Shown)
            Modals().reset();
        return outcome;
    }

    // Types one purchase line into the editor as the operator does: code, Enter, price, Enter,
    // quantity, then the keypad "+".
    static void typeLine(FrmJinHuo& w, const char* code, const char* price, const char* qty)
    {
        ASSERT_EQ(w.st.RowMode, QStringLiteral("增加"));
        w.SetFocusByCode(100);
        typeText(&w, QString::fromUtf8(code));
        pressEnter(&w);
        typeText(&w, QString::fromUtf8(price));
        pressEnter(&w);
        typeText(&w, QString::fromUtf8(qty));
        pressKeypadPlus(&w);
    }

    // The control of a code in the window.
    static QWidget* at(StockBillWindow& w, int code) { return w.form.control(code); }
    static int focusCode(StockBillWindow& w)
    {
        QWidget* f = w.form.activeControl();
        return f ? w.form.codeOf(f) : -2;
    }
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

} // namespace testing_support
