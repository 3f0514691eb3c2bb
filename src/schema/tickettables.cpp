#include "schema/tickettables.h"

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
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX ICFilmSales_FGroup_FNum ON ICFilmSales (FGroup, FNum)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICFilmSales_FPeriod ON ICFilmSales (FPeriod, FGroup)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICFilmSales_FCardNo ON ICFilmSales (FCardNo)")));

    // The ticket reports' source: every column, with the names of the card's owner and of the
    // warehouse.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW FilmSales AS SELECT f.*, c.FName AS FClientName, st.FName AS FStorageName "
        "FROM (ICFilmSales f LEFT JOIN MMClient c ON c.FNO = f.FClientNo) "
        "LEFT JOIN MMStorage st ON st.FStorageNo = f.FStorageNo")));
    return steps;
}
