/*
 * Builds the schema steps for the account set's first system tables and seeds their rows. Each
 * helper appends to one shared SchemaSteps vector, so the order of calls in SystemTablesSteps is
 * the order in which the statements run. Within a helper each CREATE TABLE comes before that
 * table's inserts, and each view comes after the table it reads. Only settingsTable reads the
 * context: it takes the series code, the file name, the program version and the creation date from
 * it.
 */
#include "schema/systemtables.h"

#include "core/password.h"
#include "schema/aissettingscatalog.h"
#include "schema/billwords.h"

#include <QStringList>

namespace {

// MMAisSet with one column per catalogue entry (but those a later area adds), and its row: the catalogue's seeds, with the
// values the creator writes (kind, file, program version, creation date).
void settingsTable(const AccountSetContext& context, SchemaSteps& steps)
{
    // The three lists and values grow in step, so the n-th column, the n-th name, the n-th "?" and
    // the n-th value always line up. An entry with AddedLater set is dropped from all four
    // together.
    QStringList columns, names, marks;
    db::Params values;
    const QString kind = AisTypeText(context.Info.SeriesCode);
    for (const AisSetting& s : AisSettingsCatalogue()) {
        if (s.AddedLater)
            continue;
        columns << s.Column + u' ' + s.DeclaredType;
        names << s.Column;
        marks << QStringLiteral("?");
        // The catalogue seed is the default value; four columns replace it with what this creator
        // knows. FPrjName and FType both get the same kind text.
        vb::Variant v = s.Seed;
        if (s.Column == u"FPrjName" || s.Column == u"FType")
            v = kind;
        else if (s.Column == u"FFileName")
            v = context.FileName;
        else if (s.Column == u"FProgramVersion")
            v = context.Info.ProgramVersion;
        else if (s.Column == u"FCtDate")
            v = context.Info.CreatedAt;
        values << v;
    }
    // Each column is declared as "name type", and the declarations are joined by ", ".
    steps.push_back(SqlStep(QStringLiteral("CREATE TABLE MMAisSet (") + columns.join(QStringLiteral(", ")) + u')'));
    // This is a single-row insert with one bound value per "?"; the settings table never gets a
    // second row here.
    steps.push_back(SqlStep(QStringLiteral("INSERT INTO MMAisSet (") + names.join(u',') + QStringLiteral(") VALUES (")
                                + marks.join(u',') + u')',
                            values));
}

void billWords(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMBillGroup (FBillType TEXT(20) NOT NULL, FGroup TEXT(20) NOT NULL, FCode TEXT(10), "
        "FStartup YESNO DEFAULT 0, FOrder LONG DEFAULT 0, FSerialNumNext LONG DEFAULT 1, FNumNext LONG DEFAULT 1, "
        "FFlag TEXT(1), FPrnSetup MEMO, FAttrib TEXT(50), PRIMARY KEY (FBillType, FGroup))")));
    // Every word starts with both counters at 1 and with empty FFlag, FPrnSetup and FAttrib; only
    // the first five values are bound.
    const QString insert = QStringLiteral(
        "INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FStartup, FOrder, FSerialNumNext, FNumNext, FFlag, "
        "FPrnSetup, FAttrib) VALUES (?, ?, ?, ?, ?, 1, 1, '', '', '')");
    // lastType starts empty, so the first seed always opens a new run.
    QString lastType;
    int order = 0;
    for (const BillWordSeed& w : BillWordSeeds()) {
        // order counts the words within a run of one bill type and restarts at 1 when the type
        // changes. For seeds A, A, B the orders are 1, 2, 1. A type whose seeds are not adjacent
        // would start a second run at 1.
        order = w.BillType == lastType ? order + 1 : 1;
        lastType = w.BillType;
        // FStartup is true only for the first word of each run, that is, where order is 1.
        steps.push_back(SqlStep(insert, db::Params{w.BillType, w.Word, w.Code, order == 1, order}));
    }
}

void operators(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE DBUser (FUserName TEXT(20) NOT NULL PRIMARY KEY, FUserPassword TEXT(255), "
        "FUserLevel TEXT(1), FAttrib LONG, FPOWER MEMO)")));
    // The administrator starts with the empty password and every right.
    steps.push_back(SqlStep(QStringLiteral("INSERT INTO DBUser (FUserName,FUserPassword,FUserLevel,FAttrib,FPOWER) "
                                           "VALUES ('ADMIN', ?, 'A', 1, 'ALL=T')"),
                            db::Params{EmptyPasswordMark}));

    // Operators and other staff share this one table; the two views below split it by 工作.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMEmployee (FNo TEXT(10) NOT NULL PRIMARY KEY, FName TEXT(20), 别名 TEXT(20), "
        "分机号码 TEXT(20), 住址 TEXT(50), 联系电话 TEXT(30), 聘用日期 DATETIME, 出生日期 DATETIME, "
        "身份证号 TEXT(20), 工作 TEXT(10), 折扣 DOUBLE, 状态 TEXT(10), 备注 TEXT(50), 登录密码 TEXT(255), "
        "权限 MEMO, FFlag TEXT(1))")));
    // Operators are the staff whose job is 系统操作员; every other row is other staff.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW GY_SYSTEM AS SELECT FNo, FName, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, "
        "工作, 折扣, 状态, 备注, 登录密码, 权限, FFlag FROM MMEmployee WHERE 工作 = '系统操作员'")));
    steps.push_back(WritableViewStep(QStringLiteral("GY_SYSTEM"), QStringLiteral("MMEmployee")));
    // The IS NULL test is needed because in SQL `工作 <> '系统操作员'` is not true for NULL. Without it,
    // a person with no job would appear in neither view.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW GY_QT AS SELECT FNo, FName, 别名, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, "
        "工作, 状态, 备注, FFlag FROM MMEmployee WHERE 工作 IS NULL OR 工作 <> '系统操作员'")));
    steps.push_back(WritableViewStep(QStringLiteral("GY_QT"), QStringLiteral("MMEmployee")));
}

void workstations(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE MMPos (FPosNo TEXT(10) NOT NULL PRIMARY KEY, FName TEXT(50), FStorageNo TEXT(10), "
        "FBillNo TEXT(50), 班次ID TEXT(20), FFlag TEXT(1))")));
    // The master-data area replaces this view with one that joins the warehouse's name.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW POS AS SELECT FPosNo, FName, FStorageNo, Null AS FStorageName, FFlag FROM MMPos")));
    steps.push_back(WritableViewStep(QStringLiteral("POS"), QStringLiteral("MMPos")));
}

void reportCatalogue(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE OUTINI (ID LONG, Node TEXT(20), Example MEMO, FWidth LONG, HZField_Name TEXT(255), "
        "Symbol TEXT(20), Logic TEXT(20), Order_No TEXT(20), Sum TEXT(10), FGroupRule TEXT(255), FSerialNum SHORT)")));
    // This index serves lookups that filter on a report ID and then on a Node.
    steps.push_back(SqlStep(QStringLiteral("CREATE INDEX OUTINI_ID_Node ON OUTINI (ID, Node)")));
}

void filmList(SchemaSteps& steps)
{
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE TABLE ICFILMLIST (FClsKey LONG NOT NULL PRIMARY KEY, FClsName TEXT(100), "
        "FParentClsKey LONG DEFAULT 0, FOrder LONG, FFlag TEXT(1))")));
}

} // namespace

// The helpers run in this order, and their steps run in the same order.
SchemaSteps SystemTablesSteps(const AccountSetContext& context)
{
    SchemaSteps steps;
    settingsTable(context, steps);
    billWords(steps);
    operators(steps);
    workstations(steps);
    reportCatalogue(steps);
    filmList(steps);
    return steps;
}
