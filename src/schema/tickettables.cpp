/*
 * Gives the ticket area its two step lists. TicketTablesSteps creates the bill table ICFilmSales
 * with its indexes and the report view FilmSales. TicketReportsSteps seeds two things through code
 * steps that run on the open connection: the FILMSALES field catalogue, parsed from a
 * pipe-separated text table, and the three stored reports. Neither list reads the context.
 */
#include "schema/tickettables.h"

#include "schema/reporttables.h"

SchemaSteps TicketTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;

    // The columns in the order the ticket save writes them. The film's name, time and room are
    // copied from the showing's node texts as they were when the bill was made.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICFilmSales (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(40), FDate DATETIME, FStorageNo TEXT(10), FClientNo TEXT(10), FIamt CURRENCY DEFAULT 0, "
        "FInIamt CURRENCY DEFAULT 0, FCashGathering CURRENCY DEFAULT 0, FNote TEXT(50), FEmployeeNo TEXT(10), "
        "F业务员 TEXT(20), F发货人 TEXT(20), F收货人 TEXT(20), F制单人 TEXT(20), FFlag TEXT(1), "
        "FPosNo TEXT(10), FCardNo TEXT(20), FCardMoney CURRENCY DEFAULT 0, FSamt CURRENCY DEFAULT 0, "
        "FRebateRate DOUBLE DEFAULT -1, FCardGathering CURRENCY DEFAULT 0, FGiveChange CURRENCY DEFAULT 0, "
        "FAddMark DOUBLE DEFAULT 0, FSumMark DOUBLE DEFAULT 0, FRebateOption SHORT DEFAULT 0, "
        "FCntJE CURRENCY DEFAULT 0, 抹零 CURRENCY DEFAULT 0, 班次ID TEXT(20), FQDGathering CURRENCY DEFAULT 0, "
        "FJZGathering CURRENCY DEFAULT 0, FJQGathering CURRENCY DEFAULT 0, FXYGathering CURRENCY DEFAULT 0, "
        "FZPGathering CURRENCY DEFAULT 0, FQTGathering CURRENCY DEFAULT 0, FFilmName TEXT(30), "
        "FFilmSnprc CURRENCY DEFAULT 0, FFilmTime TEXT(5), FFilmRoom TEXT(20), FFilmQty DOUBLE DEFAULT 0, "
        "FCardCntRemain DOUBLE DEFAULT 0)")));
    // A bill's word and number identify it. A second bill with the same FGroup and FNum fails on
    // insert.
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX ICFilmSales_FGroup_FNum ON ICFilmSales (FGroup, FNum)")));
    // This index serves reads by period, then by word within the period.
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICFilmSales_FPeriod ON ICFilmSales (FPeriod, FGroup)")));
    // Non-unique, because one card can carry many ticket bills.
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICFilmSales_FCardNo ON ICFilmSales (FCardNo)")));

    // The ticket reports' source: every column, with the names of the card's owner and of the
    // warehouse.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW FilmSales AS SELECT f.*, c.FName AS FClientName, st.FName AS FStorageName "
        "FROM (ICFilmSales f LEFT JOIN MMClient c ON c.FNO = f.FClientNo) "
        "LEFT JOIN MMStorage st ON st.FStorageNo = f.FStorageNo")));
    return steps;
}

namespace {

// Each line lists, separated by '|', a caption, a source column, two numbers and an optional
// expression, in the form ParseFieldCatalogue reads. 单字号 has no stored column. Its expression
// joins the word and the number with a dash, so FGroup "A" with FNum "12" gives "A-12".
const char* const FilmSalesFields = R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
流水号|FSerialNum|3|8|
日期|FDate|141|16|
卡号|FCardNo|202|12|
客户|FClientName|202|12|
仓库|FStorageName|202|10|
影片|FFilmName|202|20|
票价|FFilmSnprc|6|10|
场次|FFilmTime|202|6|
放映厅|FFilmRoom|202|10|
张数|FFilmQty|5|6|
金额|FSamt|6|10|
折扣|FRebateRate|5|6|
折后金额|FIamt|6|10|
抹零|抹零|6|8|
储值卡|FCardGathering|6|10|
计次卡|FCntJE|6|10|
卡余额|FCardMoney|6|10|
剩余次数|FCardCntRemain|5|6|
收银机|FPosNo|202|4|
业务员|F业务员|202|8|
制单人|F制单人|202|8|
班次ID|班次ID|202|12|
备注|FNote|202|20|)";

// The vector is built once, on the first call, and the returned reference stays valid for the run.
// Every caption that the three layout strings name, such as 单字号, 折后金额 or 卡余额, is a caption in
// FilmSalesFields.
const std::vector<StoredReportSeed>& ticketReports()
{
    static const std::vector<StoredReportSeed> reports = {
        {380, "会员售票记录", "FILMSALES", "",
         "单字号;日期;影片;场次;放映厅;张数|||合计;折后金额|||合计;储值卡|||合计;计次卡|||合计;卡余额"},
        {381, "选择退票的售票单", "FILMSALES", "", "期间;单字;单号||降序;日期;卡号;客户;影片;场次;放映厅;张数;折后金额"},
        {382, "售票单据浏览", "FILMSALES", "",
         "期间;单字;单号||降序;日期;卡号;客户;影片;场次;张数|||合计;折后金额|||合计"},
    };
    return reports;
}

} // namespace

// The catalogue step is queued before the report step, so the FILMSALES fields are seeded first.
SchemaSteps TicketReportsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    steps.push_back(CodeStep(QStringLiteral("售票报表字段目录"), [](db::Connection& conn) {
        // The same code names the catalogue rows and the source of the reports below.
        const QString code = QStringLiteral("FILMSALES");
        // The text table is parsed only when the step runs, not when the steps are built.
        return SeedCatalogueRows(conn, code, ParseFieldCatalogue(code, QString::fromUtf8(FilmSalesFields)));
    }));
    steps.push_back(CodeStep(QStringLiteral("售票报表"), [](db::Connection& conn) {
        return SeedReports(conn, ticketReports());
    }));
    return steps;
}
