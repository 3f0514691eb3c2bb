#include "schema/cashtables.h"

namespace {

// The other-income and expense bills share one layout.
void incomeOrExpense(SchemaSteps& steps, const QString& table)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE %1 (FSerialNum LONG NOT NULL PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), FNum TEXT(20), "
        "FDate DATETIME, FClientNo TEXT(10), FType TEXT(12), FAmount CURRENCY DEFAULT 0, "
        "FGathering CURRENCY DEFAULT 0, FDeptNo TEXT(10), FNote TEXT(60), F制单人 TEXT(20), F经办人 TEXT(20), "
        "FFlag TEXT(1))").arg(table)));
    steps.push_back(SqlStep(QStringLiteral("CREATE UNIQUE INDEX %1_FGroup_FNum ON %1 (FGroup, FNum)").arg(table)));
}

// The open balance per counterpart: the sum of its signed rows, where it is not 0, taken `how`.
// Taken to the four decimals the amounts are kept to, amounts that cancel (110.40 + 28.80 owed,
// 139.20 paid) leave no binary residue, so a settled counterpart is not listed and a picked
// balance is the amount owed to the cent.
void balanceViews(SchemaSteps& steps, MoneySum how)
{
    const auto sum = [how](const char* column) {
        return MoneySumSql(how, QStringLiteral("SUM(%1)").arg(QLatin1String(column)));
    };
    steps.push_back(MoneySumStep(how, QStringLiteral("DROP VIEW GatheringGroup")));
    steps.push_back(MoneySumStep(how, QStringLiteral(
        "CREATE VIEW GatheringGroup AS SELECT g.FClientNo AS FClientNo, c.FName AS FClientName, "
        "%1 AS FAmount FROM CAGathering g LEFT JOIN MMClient c ON g.FClientNo = c.FNO "
        "GROUP BY g.FClientNo, c.FName HAVING %1 <> 0").arg(sum("g.FAmount"))));
    steps.push_back(MoneySumStep(how, QStringLiteral("DROP VIEW PaymentGroup")));
    steps.push_back(MoneySumStep(how, QStringLiteral(
        "CREATE VIEW PaymentGroup AS SELECT p.FCustNo AS FCustNo, c.FName AS FCustName, "
        "%1 AS FAmount FROM CAPayment p LEFT JOIN MMCust c ON p.FCustNo = c.FNO "
        "GROUP BY p.FCustNo, c.FName HAVING %1 <> 0").arg(sum("p.FAmount"))));
}

} // namespace

SchemaSteps CashTablesSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    incomeOrExpense(steps, QStringLiteral("GLIngather"));
    incomeOrExpense(steps, QStringLiteral("GLPayout"));

    // Every account row with its counterpart's name; a row whose counterpart is gone stays,
    // its name empty.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Gathering AS SELECT g.*, c.FName AS FClientName "
        "FROM CAGathering g LEFT JOIN MMClient c ON g.FClientNo = c.FNO")));
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW Payment AS SELECT p.*, c.FName AS FCustName "
        "FROM CAPayment p LEFT JOIN MMCust c ON p.FCustNo = c.FNO")));

    balanceViews(steps, MoneySum::AsStored);
    return steps;
}

SchemaSteps ExactBalanceViewsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    balanceViews(steps, MoneySum::Currency);
    return steps;
}

SchemaSteps RoundedBalanceViewsSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    balanceViews(steps, MoneySum::Rounded);
    return steps;
}
