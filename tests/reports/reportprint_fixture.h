#pragma once
// A report of the sale lines that prints over three pages, printed on the recording page
// printer with a printer queue of the test's own: for the tests of report printing, preview
// and export. `Base` is the report test fixture it extends (it has exec, define and path).
#include "../printing/printrig.h"
#include "core/aissettings.h"
#include "platform/print/pageprinter.h"
#include "printing/ui/dlgprnsetup.h"
#include "reports/report_fixture.h"
#include "common/testing.h"

#include <memory>

namespace report_testing {

template <class Base>
class PrintedReportTest : public Base {
protected:
    print::PageRecording rec;
    std::unique_ptr<RecordingPrinter> printer;

    void SetUp() override
    {
        Base::SetUp();
        registerPrintingWindows();
        this->exec("UPDATE MMAisSet SET FSalesPrintCorp = '星光超市'");
        ASSERT_TRUE(LoadAisSettings().Ok);
        printer = std::make_unique<RecordingPrinter>(this->path("rig"), rec);
        // a hundred more goods sold this period: in the account set's 6 mm rows the report
        // runs over three pages
        for (int i = 100; i < 200; ++i) {
            this->exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc) "
                                      "VALUES ('G%1', '货品%1', '个', 1, 1)").arg(i));
            this->exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) "
                                      "VALUES (%1, 4, 202602, '销', 'XS-4', 'G%1', 1, 1, 1)").arg(i));
        }
        this->define(700, QStringLiteral("SALESDETAIL"), QString(),
                     QStringLiteral("品名|GROUP|升序||||品名;数量|求和||合计|||数量;金额|求和||合计|||金额"));
    }
    void TearDown() override
    {
        printer.reset();
        Base::TearDown();
    }
    // 确定 in the print settings dialog.
    static void confirmSettings()
    {
        testing_support::Modals().expect<dlgPrnSetup>([](dlgPrnSetup& d) { testing_support::click(d.Cmd[0]); });
    }
};

} // namespace report_testing
