// A report from the program's start: ADMIN opens 客户资料 from the report centre, previews it
// with the toolbar's 预览 and saves the preview as a PDF file; the preview shows the account
// set's clients under the report's title.
#include "app/endtoend_fixture.h"
#include "printing/ui/reportpreview.h"
#include "reports/ui/frmreport.h"

#include <QTableView>

using namespace testing_support;

namespace reportendtoend_t {

using ReportEndToEndTest = EndToEndTest;

TEST_F(ReportEndToEndTest, AReportPreviewedFromTheStartAndSavedAsPdf)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName) VALUES ('C01', '王五'), ('C02', '赵六')"));
    startAsAdmin();
    TheMainForm()->subGNs(QStringLiteral("报表中心"), QStringLiteral("302"));
    const auto opened = TheMainForm()->findChildren<reports::FrmReport*>();
    ASSERT_EQ(opened.size(), 1);
    reports::FrmReport* w = opened.front();

    const QString pdf = path(QStringLiteral("客户资料.pdf"));
    QStringList texts;
    Modals().expect<ReportPreview>([&](ReportPreview& p) {
        EXPECT_EQ(p.PageCount(), 1);
        for (const PageMark& m : p.Marks(1))
            texts << m.Text;
        EXPECT_TRUE(p.SaveAsPdf(pdf));
        click(p.cmdClose);
    });
    w->Button(QStringLiteral("预览"))->trigger();
    EXPECT_EQ(texts.value(0), QStringLiteral("客户资料"));
    for (const char* text : {"客户编号", "客户", "C01", "王五", "C02", "赵六"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(PrinterRig::readFile(pdf).startsWith("%PDF"));
    pressEsc(w->Grid());
}

} // namespace reportendtoend_t
