// The ticket area: the ticket bill table's keys, its storage rules and the report view over it.
#include "schema/accountset_fixture.h"

using testing_support::AccountSetTest;

namespace {

class TicketTables : public AccountSetTest {};

TEST_F(TicketTables, ColumnsStandInTheOrderTheSaveWritesThem)
{
    const QStringList expected = QString::fromUtf8(
        "FSerialNum FPeriod FGroup FNum FDate FStorageNo FClientNo FIamt FInIamt FCashGathering FNote "
        "FEmployeeNo F业务员 F发货人 F收货人 F制单人 FFlag FPosNo FCardNo FCardMoney FSamt FRebateRate "
        "FCardGathering FGiveChange FAddMark FSumMark FRebateOption FCntJE 抹零 班次ID FQDGathering FJZGathering "
        "FJQGathering FXYGathering FZPGathering FQTGathering FFilmName FFilmSnprc FFilmTime FFilmRoom FFilmQty "
        "FCardCntRemain").split(QLatin1Char(' '));
    ASSERT_EQ(expected.size(), 42);
    EXPECT_EQ(rows("SELECT name FROM pragma_table_info('ICFilmSales') ORDER BY cid"), expected);
    // the view adds the two names after every column of the table
    QStringList view = expected;
    view << QStringLiteral("FClientName") << QStringLiteral("FStorageName");
    EXPECT_EQ(rows("SELECT name FROM pragma_table_info('FilmSales') ORDER BY cid"), view);
}

TEST_F(TicketTables, SerialAndWordWithNumberAreEachTakenOnce)
{
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '销', '0001')");
    const char* refused[] = {
        "INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202603, '销', '0002')",
        "INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (2, 202603, '销', '0001')",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(conn().Execute(QString::fromUtf8(sql)));
        EXPECT_TRUE(conn().LastError().IsDuplicateKey()) << conn().LastError().Description.toStdString();
    }
    // the same number under another word is another bill
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (2, 202603, '退销', '0001')");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ICFilmSales"), "2");
}

TEST_F(TicketTables, ViewShowsEveryBillWithTheOwnersAndTheWarehousesNames)
{
    exec("INSERT INTO MMClient (FNO, FName) VALUES ('C01', '王五')");
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, FIamt, "
         "FCardNo, FFilmName, FFilmSnprc, FFilmTime, FFilmRoom, FFilmQty) VALUES "
         "(1, 202603, '销', '0001', '2026-3-5 19:00', '01', 'C01', 70.123456, '0001', '长津湖', 35, '19:30', '2', 2), "
         "(2, 202603, '退销', '0001', '2026-03-06 10:00:00', '09', 'C99', -35, '0001', '长津湖', 35, '19:30', '2', -1), "
         "(3, 202603, '销', '0002', '2026-03-06 11:00:00', NULL, NULL, 30, '', '《它》', 30, '', '', 1)");
    // amounts kept to four places, dates in the one stored form; a missing owner or warehouse
    // leaves its name Null and keeps the bill
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FDate & '', FIamt, FFilmName, FFilmQty, FClientName, FStorageName "
                   "FROM FilmSales ORDER BY FSerialNum"),
              QStringList({"1|销|0001|2026-03-05 19:00:00|70.1235|长津湖|2|王五|总仓",
                           "2|退销|0001|2026-03-06 10:00:00|-35|长津湖|-1|Null|Null",
                           "3|销|0002|2026-03-06 11:00:00|30|《它》|1|Null|Null"}));
    EXPECT_EQ(rows("SELECT FRebateRate, FRebateOption, FCashGathering FROM ICFilmSales WHERE FSerialNum = 3"),
              QStringList({"-1|0|0"}));
}

} // namespace
