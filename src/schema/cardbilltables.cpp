#include "schema/cardbilltables.h"

namespace {

// A bill table is keyed by its serial number and by its word and number.
void billKeys(SchemaSteps& steps, const QString& table)
{
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX %1_FGroup_FNum ON %1 (FGroup, FNum)").arg(table)));
}

// The view CardMark, the points bills with their card's owner, type, dates and points balance;
// the maker column F制单人 is offered under the name `makerAs`.
SchemaStep cardMarkView(const QString& makerAs)
{
    return SqlStep(QStringLiteral(
        "CREATE VIEW CardMark AS SELECT b.FSerialNum AS FSerialNum, b.FPeriod AS FPeriod, b.FGroup AS FGroup, "
        "b.FNum AS FNum, b.FDate AS FDate, b.FCardNo AS FCardNo, b.FCardNo AS FBeginCardNo, "
        "b.FConsume AS FConsume, b.FMark AS FMark, b.F制单人 AS %1, b.FNote AS FNote, b.FFlag AS FFlag, "
        "c.FSumMark AS FsumMark, c.FClientNo AS FClientNo, c.FClientName AS FClientName, "
        "c.FCardType AS FCardType, c.FBeginDate AS FBeginDate, c.FEndDate AS FEndDate, "
        "c.FTotalCount AS FTotalCount, c.FTotalConsume AS FTotalConsume "
        "FROM ICCardMark b LEFT JOIN Card c ON b.FCardNo = c.FCardNo").arg(makerAs));
}

} // namespace

SchemaSteps CardBillTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;

    // The client account ledger: one receivable (word 应收) or one receipt (the payment kind's
    // word) per row, pointing back to the bill that wrote it.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE CAGathering (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FSerialNum0 LONG DEFAULT 0, FPeriod0 LONG, FGroup0 TEXT(20), FNum0 TEXT(40), "
        "FDate DATETIME, FClientNo TEXT(10), FAmount CURRENCY DEFAULT 0, FNote TEXT(60), F制单人 TEXT(20), "
        "FFlag TEXT(1), FCardNo TEXT(20), FEmployee TEXT(20), 班次ID TEXT(20))")));
    billKeys(steps, QStringLiteral("CAGathering"));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX CAGathering_FClientNo ON CAGathering (FClientNo)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX CAGathering_FCardNo ON CAGathering (FCardNo)")));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX CAGathering_Source ON CAGathering (FPeriod0, FGroup0, FNum0)")));

    // One row per change of a card's stored value: word 充 adds, 减 deducts.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardAdd (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FCardNo TEXT(20), FMaxMoney CURRENCY, FMoney CURRENCY, FAddMoney CURRENCY DEFAULT 0, "
        "FGatheringMoney CURRENCY, FGathering TEXT(20), FAddDate DATETIME, FUserName TEXT(20), FNote TEXT(60), "
        "FFlag TEXT(1))")));
    billKeys(steps, QStringLiteral("ICCardAdd"));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICCardAdd_FCardNo ON ICCardAdd (FCardNo)")));

    // One row per change of a card's points: word 增 adds, 减 deducts.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardMark (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FCardNo TEXT(20), FConsume CURRENCY, FCardMarkLevel DOUBLE, FMark DOUBLE DEFAULT 0, "
        "FDate DATETIME, F制单人 TEXT(20), FNote TEXT(60), FFlag TEXT(1))")));
    billKeys(steps, QStringLiteral("ICCardMark"));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICCardMark_FCardNo ON ICCardMark (FCardNo)")));

    // One row per card sale or renewal bill; the amounts are per card of the range.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICCardSend (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
        "FNum TEXT(20), FAddDate DATETIME, FCardNo TEXT(20), FEndCardNo TEXT(20), FClientNo TEXT(10), "
        "FMoney CURRENCY DEFAULT 0, FSnprc CURRENCY DEFAULT 0, FGathering CURRENCY DEFAULT 0, FUserName TEXT(20), "
        "FIntroducerNo TEXT(10), FCount LONG, FFlag TEXT(1), FSumAddMoney CURRENCY DEFAULT 0, "
        "FBeginDate DATETIME, FEndDate DATETIME, FCardTypeNo TEXT(3))")));
    billKeys(steps, QStringLiteral("ICCardSend"));
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX ICCardSend_FCardNo ON ICCardSend (FCardNo)")));

    // The count-card bill rows came keyed by serial alone.
    billKeys(steps, QStringLiteral("ICCardCntAdd"));

    return steps;
}

SchemaSteps CardBillViewsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // The card bills as their windows show them: one row per bill, with its card's owner,
    // type and dates beside it (a bill whose card row is gone is still listed). The card
    // number is also offered as FBeginCardNo, the column the windows' card box binds to.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardAdd AS SELECT b.FSerialNum AS FSerialNum, b.FPeriod AS FPeriod, b.FGroup AS FGroup, "
        "b.FNum AS FNum, b.FAddDate AS FAddDate, b.FCardNo AS FCardNo, b.FCardNo AS FBeginCardNo, "
        "b.FMaxMoney AS FMaxMoney, b.FMoney AS FMoney, b.FMoney AS FsumMark, b.FAddMoney AS FAddMoney, "
        "b.FGatheringMoney AS FGatheringMoney, b.FGathering AS FGathering, b.FUserName AS FUserName, "
        "b.FNote AS FNote, b.FFlag AS FFlag, c.FClientNo AS FClientNo, c.FClientName AS FClientName, "
        "c.FCardType AS FCardType, c.FBeginDate AS FBeginDate, c.FEndDate AS FEndDate "
        "FROM ICCardAdd b LEFT JOIN Card c ON b.FCardNo = c.FCardNo")));
    steps.push_back(cardMarkView(QStringLiteral("FUserName")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardCntAdd AS SELECT b.FSerialNum AS FSerialNum, b.FPeriod AS FPeriod, b.FGroup AS FGroup, "
        "b.FNum AS FNum, b.FDate AS FDate, b.FCardNo AS FCardNo, b.FCardNo AS FBeginCardNo, "
        "b.FIncode AS FIncode, b.FSnprc AS FSnprc, b.FQty AS FQty, b.FGatheringMoney AS FGatheringMoney, "
        "b.FGathering AS FGathering, b.FUserName AS FUserName, b.FNote AS FNote, b.FFlag AS FFlag, "
        "c.FClientNo AS FClientNo, c.FClientName AS FClientName, c.FCardType AS FCardType, "
        "c.FEndDate AS FEndDate, g.FName AS FName "
        "FROM (ICCardCntAdd b LEFT JOIN Card c ON b.FCardNo = c.FCardNo) "
        "LEFT JOIN Goods_Stock g ON b.FIncode = g.FIncode")));
    return steps;
}

SchemaSteps CardCorrectionsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // Paying with stored value needs the deduction flag; with its old default 0 no card made by
    // the program could ever pay.
    for (const char* table : {"MMCardType", "MMCard", "ICCardInit"}) {
        const QString name = QString::fromLatin1(table);
        steps.push_back(CodeStep(name + QStringLiteral(".FDecFlag"), [name](db::Connection& conn) {
            return db::SetColumnDefault(conn, name, QStringLiteral("FDecFlag"), QStringLiteral("-1"))
                       ? QString()
                       : conn.LastError().Description;
        }));
    }
    steps.push_back(SqlStep(QStringLiteral("UPDATE MMCardType SET FDecFlag = -1")));
    steps.push_back(SqlStep(QStringLiteral("UPDATE MMCard SET FDecFlag = -1")));
    steps.push_back(SqlStep(QStringLiteral("DROP VIEW CardMark")));
    steps.push_back(cardMarkView(QStringLiteral("F制单人")));
    // The report designer's field of the points bills' maker follows the view.
    steps.push_back(SqlStep(QStringLiteral(
        "UPDATE MMFieldInfo SET Field_Name = 'F制单人' WHERE Table_Name = 'ICCARDMARK' AND Field_Name = 'FUserName'")));
    return steps;
}
