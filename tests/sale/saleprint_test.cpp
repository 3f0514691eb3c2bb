// Printing the sale shown: the print style of the window's print settings chooses the page, a
// receipt style, or the refusal.
#include "salefixture.h"

#include "printing/printrig.h"

#include "bills/billkinds.h"
#include "core/dbconn.h"
#include "printing/billpage.h"
#include "printing/ui/printjobs.h"
#include "shell/ui/functable.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"

#include <memory>

using namespace testing_support;

namespace saleprint_t {

class SalePrintTest : public SaleWindowTest {
protected:
    std::unique_ptr<PrinterRig> rig;
    QString receiptFile;
    print::PageRecording rec;

    void SetUp() override
    {
        SaleWindowTest::SetUp();
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
        print::Printer().SetRecorder(&rec);
    }

    QString arrangement() const override { return QStringLiteral("sale print"); }
    void arrangeRows() override
    {
        SaleWindowTest::arrangeRows();
        exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, F制单人, FIamt, "
                            "FCashGathering) VALUES (7, 202603, '销', '0107', '2026-03-05 09:00:00', '张三', 20, 20)"));
        exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, "
                            "FSnprcOriginal, FSnprc, FIamt) VALUES (1, 202603, '销', '0107', 'A01', 2, 10, 10, 20)"));
    }

    void TearDown() override
    {
        print::ResetPrinter();
        rig.reset();
        SaleWindowTest::TearDown();
    }
};

TEST_F(SalePrintTest, TheStyleChoosesThePrint)
{
    struct Case {
        const char* Setup;
        const char* Prints;   // "raw" receipt, "page", or the refusal ""
    };
    const Case cases[] = {
        {"", "raw"},   // no DR: a 58 mm receipt
        {"DR=58mm", "raw"},
        {"DR=75mm", "raw"},
        {"DR=120mm", "raw"},
        {"DR=58mm(单品多行打印)", "raw"},
        {"dr=58mm", "raw"},              // the key in any case
        {"DR=58mm\r\nPL=P", "page"},     // the receipt on the page printer
        {"DR=普通", "page"},
        {"DR=58MM", ""},                 // the value exactly
        {"DR=58mm ", ""},
        {"DR=80mm", ""},
    };
    open("销售单", [&](FrmSales& w) {
        w.txtField[0]->setText(QStringLiteral("7"));
        for (const Case& c : cases) {
            QFile::remove(receiptFile);
            rec.clear();
            print::Printer().SetRecorder(&rec);
            w.st.SalesPrintSetup = QStringLiteral("PRN=小票\r\nMRPRN=T\r\n") + QString::fromUtf8(c.Setup);
            const QString prints = QString::fromUtf8(c.Prints);
            if (prints.isEmpty())
                Boxes().expect(QStringLiteral("指定打印模式不存在！"));
            w.PrintBill();
            const QString receipt = vb::StrConvToUnicode(PrinterRig::readFile(receiptFile));
            if (prints == QStringLiteral("raw")) {
                EXPECT_TRUE(receipt.contains(QStringLiteral("销售单"))) << c.Setup;
                EXPECT_TRUE(receipt.contains(QStringLiteral("0107"))) << c.Setup;
                EXPECT_EQ(rec.documents, 0) << c.Setup;
            } else if (prints == QStringLiteral("page")) {
                EXPECT_TRUE(receipt.isEmpty()) << c.Setup;
                EXPECT_GE(rec.documents, 1) << c.Setup;
                EXPECT_FALSE(rec.pageTexts().filter(QStringLiteral("0107")).isEmpty()) << c.Setup;
            } else {
                EXPECT_EQ(Boxes().last().icon, vbInformation);
                EXPECT_EQ(Boxes().last().title, QStringLiteral("单据打印"));
                EXPECT_TRUE(receipt.isEmpty()) << c.Setup;
                EXPECT_EQ(rec.documents, 0) << c.Setup;
            }
        }
    });
}

// A saved sale opened for browsing is reprinted as it was stored, with the print settings the
// window loaded for its bill type.
TEST_F(SalePrintTest, ABrowsedSaleIsPrintedAsSaved)
{
    exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '销货单'"),
         {QStringLiteral("PRN=小票\r\nDR=75mm")});
    Modals().expect<FrmSales>([&](FrmSales& w) {
        EXPECT_EQ(w.txtField[0]->text(), QStringLiteral("7"));
        w.PrintBill();
        w.close();
    });
    OpenRequest request{QStringLiteral("FrmSales"),
                        {{QStringLiteral("Mode"), QStringLiteral("浏览")},
                         {QStringLiteral("Num"), QStringLiteral("0107")},
                         {QStringLiteral("Period"), QStringLiteral("202603")},
                         {QStringLiteral("BillName"), QStringLiteral("销售单")}},
                        QStringLiteral("Mode"),
                        StatusTest::IsError,
                        ShowAs::Modal};
    OpenWindow(request, nullptr);
    const QStringList lines = vb::StrConvToUnicode(PrinterRig::readFile(receiptFile)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("单 据 号:0107                           ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("可乐          2     10           20 100%")));
}

// A new sale kind is one row of the catalogue: the dispatcher opens it, the sale window takes it
// with the word and right of its row, and its printed page carries its title.
TEST_F(SalePrintTest, ANewSaleKindIsOneCatalogueRow)
{
    BillKind kind = *BillKinds::Find(QStringLiteral("销售单"));
    kind.BillName = kind.RefusalName = kind.SlipName = QStringLiteral("团购单");
    kind.Entries = QStringList{QStringLiteral("团购开单")};
    kind.PageTitle = QStringLiteral("团购销售单");
    BillKinds::Add(kind);
    struct Removed {
        ~Removed() { BillKinds::Remove(QStringLiteral("团购单")); }
    } removed;

    const FuncTableEntry* entry = FindFunction(QStringLiteral("团购开单"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Window, QStringLiteral("FrmSales"));
    QStringList writes;
    for (const ElementWrite& w : entry->Writes)
        writes << w.Element + u'=' + w.Text;
    EXPECT_TRUE(writes.contains(QStringLiteral("BillName=团购单"))) << writes.join(u' ').toStdString();
    EXPECT_TRUE(writes.contains(QStringLiteral("Mode=开单")));

    EXPECT_EQ(open("团购单", [this](FrmSales& w) {
        EXPECT_EQ(w.txtField[2]->text(), QStringLiteral("销"));
        EXPECT_TRUE(w.LblBillName->text().contains(QStringLiteral("团购单"))) << w.LblBillName->text().toStdString();
        // The saved sale printed as a page of the new kind.
        PrintBillPage(QStringLiteral("团购单"), 7, QString());
        EXPECT_GE(rec.documents, 1);
        EXPECT_FALSE(rec.pageTexts().filter(QStringLiteral("团购销售单")).isEmpty());
        EXPECT_FALSE(rec.pageTexts().filter(QStringLiteral("0107")).isEmpty());
    }), OpenOutcome::Shown);
    EXPECT_EQ(SalesParam.Group, QStringLiteral("销"));
    // Without the right of its row the window refuses with the row's name.
    G().OperatorRights = QStringLiteral("XSTH=T");
    Boxes().expect(QStringLiteral("您无“团购单”权限！\r\n"));
    EXPECT_NE(open("团购单"), OpenOutcome::Shown);

    // Once removed, the dispatcher and the window know it no more.
    BillKinds::Remove(QStringLiteral("团购单"));
    EXPECT_EQ(FindFunction(QStringLiteral("团购开单")), nullptr);
    EXPECT_FALSE(FindSaleBillKind(QStringLiteral("团购单")).has_value());
}

} // namespace saleprint_t
