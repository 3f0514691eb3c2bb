#pragma once
// An account set with the views of the single-row bills as plain tables of their columns (the
// bills' own subsystems bring the real views), printers of the test's own, a fixed clock and
// the shared connection held open as the bill windows hold it.
#include "printrig.h"

#include "schema/accountset_fixture.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"

#include <memory>

namespace testing_support {

class BillPrintTest : public AccountSetTest {
protected:
    std::unique_ptr<PrinterRig> rig;
    std::unique_ptr<vb::ScopedClock> clock;
    QString receiptFile;   // the direct printer "小票"

    void SetUp() override
    {
        AccountSetTest::SetUp();
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        receiptFile = rig->addFilePrinter(QStringLiteral("小票"));
        clock = std::make_unique<vb::ScopedClock>(
            vb::MakeDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        ASSERT_EQ(OpenAisDB(), QString());
        ASSERT_TRUE(LoadAisSettings());
    }

    QString arrangement() const override { return QStringLiteral("bill print"); }
    void arrangeRows() override
    {
        // The bill views stand here as plain tables whose rows each test writes as it needs.
        exec(QStringLiteral("DROP VIEW CardAdd"));
        exec(QStringLiteral("DROP VIEW CardCntAdd"));
        exec(QStringLiteral("DROP VIEW Gathering"));
        exec(QStringLiteral("DROP VIEW Payment"));
        exec(QStringLiteral("DROP VIEW CardSend"));
        exec(QStringLiteral(
            "CREATE TABLE CardAdd (FSerialNum LONG, FGroup TEXT(10), FNum TEXT(20), FAddDate DATETIME, "
            "FUserName TEXT(20), FClientName TEXT(50), FCardNo TEXT(20), FCardType TEXT(20), FMoney CURRENCY, "
            "FAddMoney CURRENCY, FGatheringMoney CURRENCY, FGathering CURRENCY)"));
        exec(QStringLiteral(
            "CREATE TABLE CardSend (FSerialNum LONG, FGroup TEXT(10), FNum TEXT(20), FAddDate DATETIME, "
            "FUserName TEXT(20), FCardNo TEXT(20), FCardType TEXT(20), FMoney CURRENCY, FSnprc CURRENCY, "
            "FGathering CURRENCY)"));
        exec(QStringLiteral(
            "CREATE TABLE CardCntAdd (FSerialNum LONG, FGroup TEXT(10), FNum TEXT(20), FUserName TEXT(20), "
            "FDate DATETIME, FCardNo TEXT(20), FIncode TEXT(20), FName TEXT(50), FQty DOUBLE, "
            "FGatheringMoney CURRENCY, FGathering CURRENCY)"));
        exec(QStringLiteral(
            "CREATE TABLE Gathering (FSerialNum LONG, FGroup TEXT(10), FNum TEXT(20), FDate DATETIME, "
            "F制单人 TEXT(20), FCardNo TEXT(20), FClientNo TEXT(20), FClientName TEXT(100), FAmount CURRENCY, "
            "FNote MEMO)"));
        exec(QStringLiteral(
            "CREATE TABLE Payment (FSerialNum LONG, FGroup TEXT(10), FNum TEXT(20), FDate DATETIME, "
            "F制单人 TEXT(20), FCustNo TEXT(20), FCustName TEXT(100), FAmount CURRENCY, FNote MEMO)"));
    }

    void TearDown() override
    {
        clock.reset();
        rig.reset();
        AccountSetTest::TearDown();
    }

    void setCorpAndFootNote(const QString& corp, const QString& footNote)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FSalesPrintCorp = ?, FSalesPrintFootNote = ?"), {corp, footNote});
        ASSERT_TRUE(LoadAisSettings());
    }

    // What the receipt printer holds, as text, line by line (CR LF ends a line; the text
    // after the last line end, when any, is the last item).
    QStringList receiptLines() const
    {
        const QString text = vb::StrConvToUnicode(PrinterRig::readFile(receiptFile));
        return text.split(QStringLiteral("\r\n"));
    }
    QByteArray receiptBytes() const { return PrinterRig::readFile(receiptFile); }
    void clearReceipt() const { QFile::remove(receiptFile); }
};

} // namespace testing_support
