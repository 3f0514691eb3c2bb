/*
 * Runs the data initialisation of an account set. RunAisInit opens the workstation file, fills the
 * global values and the catalogue, opens the account-set connection and hands a context to
 * RunAisInitOn. RunAisInitOn reads the object catalogue MMCreateObject from the workstation and
 * walks it inside one transaction on the account-set connection, passing each row to Run::rebuild
 * or Run::clear by the chosen operation. Run::step records the message of the step about to be
 * tried, and Run::exec copies the connection's error into the outcome when a statement fails. The
 * first row that fails ends the walk without a commit, and only a successful commit sets Ok.
 */
#include "periods/aisinit.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/workstation.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vberror.h"
#include "schema/aissettingscatalog.h"
#include "schema/objectcatalog.h"

namespace {

// An identifier of the catalogue as SQL takes it.
QString ident(const QString& name)
{
    QString quoted = name;
    // Closing brackets are doubled inside the brackets, so "a]b" becomes "[a]]b]".
    quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + quoted + QLatin1Char(']');
}

// A table whose balance is carried forward by the clearing.
struct CarriedTable {
    const char* Table;
    // Written into FGroup of every balance row the table gets.
    const char* Word;
    // The columns a balance is kept per, copied into each balance row.
    QStringList GroupBy;
    // The column that is summed; the date column gets the run's time and the operator column gets
    // the operator's name.
    const char* Sum;
    const char* Date;
    const char* Operator;
    const char* Step;
};

const std::vector<CarriedTable>& carriedTables()
{
    // Built once on first use; clear matches a catalogue name against Table without regard to
    // case.
    static const std::vector<CarriedTable> tables = {
        {"CAGathering", "应收", {"FClientNo"}, "FAmount", "FDate", "F制单人", "生成结转余额［收款单明细表］失败！"},
        {"CAPayment", "应付", {"FCustNo"}, "FAmount", "FDate", "F制单人", "生成结转余额［付款单明细表］失败！"},
        {"ICCardAdd", "充", {"FCardNo"}, "FAddMoney", "FAddDate", "FUserName", "生成结转余额［储值卡充减明细表］失败！"},
        {"ICCardMark", "增", {"FCardNo"}, "FMark", "FDate", "F制单人", "生成结转余额［会员卡积分增减明细表］失败！"},
        {"ICCardCntAdd", "充", {"FCardNo", "FIncode"}, "FQty", "FDate", "FUserName", "生成结转余额［计次卡充减明细表］失败！"},
    };
    return tables;
}

// Holds references to the connection, choice and context, so it must not outlive the arguments it
// was built from.
class Run {
public:
    Run(db::Connection& ais, const AisInitChoice& choice, const AisInitContext& context)
        : ais_(ais), choice_(choice), context_(context)
    {
    }

    // StepMessage and Description stay as the failing step left them and are returned to the
    // caller as they stand.
    AisInitOutcome outcome;

    bool step(const QString& message)
    {
        // Always true, so a row that only needs a message can return this call as its result.
        outcome.StepMessage = message;
        return true;
    }
    bool exec(const QString& sql, const db::Params& params = {})
    {
        // On failure, StepMessage still names the last step set and Description takes the
        // connection's error.
        if (ais_.Execute(sql, nullptr, params))
            return true;
        outcome.Description = ais_.LastError().Description;
        return false;
    }
    bool kept(const QString& name) const { return choice_.KeptMaster.contains(name, Qt::CaseInsensitive); }
    // For example 2007 and period 5 give 200705. A later year always gives a larger code, so
    // FPeriod <= cutOff takes every period of earlier years as well.
    qint64 cutOff() const { return qint64(choice_.Year) * 100 + choice_.Period; }

    // One catalogue row of the rebuild.
    bool rebuild(const QString& name, const QString& type)
    {
        const auto is = [&name](const char* other) { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; };
        // In the POS series with kept goods, MMCust is left untouched: its marks are not cleared
        // and it is not emptied, because this test comes before the kept check.
        if (context_.SeriesCode == QStringLiteral("POS") && kept(QStringLiteral("ICGoods_Stock")) && is("MMCust"))
            return true;
        if (kept(QStringLiteral("MMCard")) && is("MMCardType"))
            return true;
        const QString table = ident(name);
        // Second bar codes and item marks belong to their goods: they stay with kept goods, their
        // used marks cleared as the goods' are.
        if (kept(QStringLiteral("ICGoods_Stock")) && (is("ICGoods_BarCode") || is("ICGOODS_MARK"))) {
            step(QStringLiteral("处理保留基础资料［") + name + QStringLiteral("］失败！"));
            // ICGoods_BarCode short-circuits to true with no statement, and only ICGOODS_MARK gets
            // its FFlag cleared.
            return is("ICGoods_BarCode") || exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FFlag=''"));
        }
        if (kept(name)) {
            step(QStringLiteral("处理保留基础资料［") + name + QStringLiteral("］失败！"));
            // Every kept table first loses its used marks, and the cases below then add work for
            // particular tables.
            if (!exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FFlag=''")))
                return false;
            if (is("ICGoods_Stock"))
                return exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FAvgInprc=0, FQty=0, FIamt=0, FQty0=0, FIamt0=0"))
                       && exec(QStringLiteral("UPDATE ICStorage  SET FQty=0, FIamt=0, FQty0=0, FIamt0=0"));
            if (is("MMClass2") && !kept(QStringLiteral("MMClass1")))
                return exec(QStringLiteral("DELETE FROM ") + table);
            if (is("MMPos"))
                return exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET FBillNo='', 班次ID=''"))
                       && (kept(QStringLiteral("MMStorage")) || exec(QStringLiteral("DELETE FROM ") + table));
            if (is("MMCard"))
                return kept(QStringLiteral("MMClient"))
                           ? exec(QStringLiteral("UPDATE ") + table
                                  + QStringLiteral(" SET Fmoney=0, FSumAddMoney=0,FSumMark=0,FCntRemain=0"))
                           : exec(QStringLiteral("DELETE FROM ") + table);
            return true;
        }
        step(QStringLiteral("处理特殊表［") + name + QStringLiteral("］失败！"));
        // These reference tables keep their rows whether or not they were chosen.
        for (const char* reference : {"DBUser", "MMFieldInfo", "OUTINI", "MMGoodsProperty", "MMVipLevel"})
            if (is(reference))
                return true;
        if (is("MMAisSet"))
            return settingsRow();
        if (is("MMBillGroup"))
            return exec(QStringLiteral("UPDATE MMBillGroup SET FNumNext=1, FSerialNumNext=1, FFlag=''"));
        // Catalogue objects that are not of type 表 are left alone.
        if (type != QStringLiteral("表"))
            return true;
        step(QStringLiteral("初始化表对象［") + name + QStringLiteral("］失败！"));
        return exec(QStringLiteral("DELETE FROM ") + table);
    }

    // The settings row, back to not started.
    bool settingsRow()
    {
        // The type text comes from AisTypeText of the series code and is written into both
        // FPrjName and FType.
        const QString type = AisTypeText(context_.SeriesCode);
        step(QStringLiteral("打开系统设置表MMAisSet失败。"));
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM MMAisSet"), ais_)) {
            outcome.Description = rs.LastError().Description;
            return false;
        }
        step(QStringLiteral("处理帐套设置表［MMAisSet］失败！"));
        const QString today = context_.Now.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        if (rs.Eof()) {
            rs.Close();
            // With no settings row, one is inserted with a fixed database version text, FFileName
            // taken from SqlDatabase, and both flags set to 0.
            return exec(QStringLiteral("DELETE FROM MMAisSet"))
                   && exec(QStringLiteral("INSERT INTO MMAisSet (FPrjName, FFileName, FAisNo, FDBVersion, FProgramVersion, "
                                          "FType, FDesigner, FCtDate, FClosingFlag, FInitFlag) "
                                          "VALUES (?, ?, 1, '2.203', ?, ?, 'ADMIN', ?, 0, 0)"),
                           {type, context_.SqlDatabase, context_.ProgramVersion, type, today});
        }
        // The existing FDBVersion is read before the recordset closes and written back, with a
        // null value becoming an empty string. The period fields are set to NULL and FFileName
        // takes AisDbName.
        const vb::Variant dbVersion = rs.Fields(QStringLiteral("FDBVersion")).Value();
        rs.Close();
        return exec(QStringLiteral("UPDATE MMAisSet SET  FPrjName=?,FFileName=?,FAisNo = 1,FDBVersion=?,FProgramVersion=?,"
                                   "FType=?,FStartYear = NULL,FStartPeriod = NULL,FCurrYear = NULL,FCurrPeriod = NULL,"
                                   "FPeriodsPerYear = NULL,FAcctYearBeginDate = NULL,FDesigner = ?,FCtDate = ?,"
                                   "FClosingFlag = 0,FInitFlag = 0"),
                    {type, context_.AisDbName, dbVersion.isNull() ? QString() : dbVersion.toString(),
                     context_.ProgramVersion, type, context_.OperatorName, today});
    }

    // One catalogue row of the clearing.
    bool clear(const QString& name)
    {
        // A kept business table keeps all its rows.
        if (choice_.KeptBusiness.contains(name, Qt::CaseInsensitive))
            return step(QStringLiteral("处理保留帐务［") + name + QStringLiteral("］失败！"));
        step(QStringLiteral("处理特殊表［") + name + QStringLiteral("］失败！"));
        for (const CarriedTable& t : carriedTables())
            if (name.compare(QString::fromUtf8(t.Table), Qt::CaseInsensitive) == 0)
                return carryBalanceForward(t);
        step(QStringLiteral("清除数据［") + name + QStringLiteral("］失败！"));
        // Every other business table loses its rows of periods up to the cut-off, for example
        // FPeriod <= 200705.
        return exec(QStringLiteral("DELETE FROM ") + ident(name) + QStringLiteral(" WHERE FPeriod <= ")
                    + QString::number(cutOff()));
    }

    // The rows up to the cut-off condensed into one balance row per group, numbered 1 … n,
    // period 0, in place of the rows.
    bool carryBalanceForward(const CarriedTable& t)
    {
        const QString table = QString::fromUtf8(t.Table);
        const QString work = QStringLiteral("temp._") + table;
        // A leftover work table from an earlier run is dropped, and any error from that drop is
        // cleared and not reported.
        if (!ais_.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + work))
            ais_.ClearError();
        step(QString::fromUtf8(t.Step));
        // For ICCardCntAdd this gives "FCardNo, FIncode".
        const QString groups = t.GroupBy.join(QStringLiteral(", "));
        // FSerialNum is copied back too, so the balance rows take serial numbers 1 to n in the
        // original table.
        const QString columns = QStringLiteral("FSerialNum, FPeriod, FGroup, FNum, %1, %2, %3, FNote, %4")
                                    .arg(QString::fromUtf8(t.Date), groups, QString::fromUtf8(t.Sum), QString::fromUtf8(t.Operator));
        // The work table numbers its rows from 1 as they go in.
        QStringList groupTypes;
        for (const QString& g : t.GroupBy)
            groupTypes << g + QStringLiteral(" TEXT(20)");
        if (!exec(QStringLiteral("CREATE TEMP TABLE _%1 (FSerialNum COUNTER PRIMARY KEY, FPeriod LONG, FGroup TEXT(20), "
                                 "FNum TEXT(40), %2 DATETIME, %3, %4 DOUBLE, FNote TEXT(50), %5 TEXT(20))")
                      .arg(table, QString::fromUtf8(t.Date), groupTypes.join(QStringLiteral(", ")), QString::fromUtf8(t.Sum),
                           QString::fromUtf8(t.Operator))))
            return false;
        const QString when = context_.Now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Every summed column holds at most four decimals: the sum is taken to them, so that
        // rows that cancel leave no binary residue and a settled group gets no row.
        if (!exec(QStringLiteral("INSERT INTO %1 (FPeriod, FGroup, FNum, %2, %3, %4, FNote, %5) "
                                 "SELECT 0, ?, '', ?, %3, CCur(Sum(%4)), '结转余额', ? FROM %6 WHERE FPeriod <= %7 "
                                 "GROUP BY %3 HAVING CCur(Sum(%4)) <> 0 ORDER BY %3")
                      .arg(work, QString::fromUtf8(t.Date), groups, QString::fromUtf8(t.Sum), QString::fromUtf8(t.Operator),
                           ident(table), QString::number(cutOff())),
                  {QString::fromUtf8(t.Word), when, context_.OperatorName}))
            return false;
        // FNum becomes the serial number's text: "1", "2", and so on.
        if (!exec(QStringLiteral("UPDATE %1 SET FNum = CStr(FSerialNum)").arg(work)))
            return false;
        step(QStringLiteral("清除数据［") + table + QStringLiteral("］失败！"));
        // The rows are deleted only after the work table holds their balances.
        if (!exec(QStringLiteral("DELETE FROM ") + ident(table) + QStringLiteral(" WHERE FPeriod <= ") + QString::number(cutOff())))
            return false;
        return exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(ident(table), columns, work))
               && exec(QStringLiteral("DROP TABLE ") + work);
    }

private:
    db::Connection& ais_;
    const AisInitChoice& choice_;
    const AisInitContext& context_;
};

} // namespace

AisInitOutcome RunAisInitOn(db::Connection& workstation, db::Connection& ais, const AisInitChoice& choice,
                            const AisInitContext& context)
{
    Run run(ais, choice, context);
    // Only an exact match of the rebuild text rebuilds; any other operation clears.
    const bool rebuild = choice.Operation == AisRebuildOperation;
    run.step(QStringLiteral("打开系统数据库建立对象表失败。"));
    struct Object {
        QString Name, Type;
    };
    std::vector<Object> objects;
    {
        db::Recordset rs;
        // Rebuild walks the whole catalogue ordered by object type, then by FSN. Clearing takes
        // only the tables whose property is 帐务.
        const QString sql = rebuild ? QStringLiteral("SELECT * FROM MMCreateObject ORDER BY FObjectType,FSN")
                                    : QStringLiteral("SELECT * FROM MMCreateObject WHERE FObjectType='表' AND "
                                                     "FProperty='帐务' ORDER BY FSN");
        if (!rs.Open(sql, workstation)) {
            run.outcome.Description = rs.LastError().Description;
            return run.outcome;
        }
        // All rows are collected, and the recordset closes at the end of the block before the
        // transaction begins.
        for (; !rs.Eof(); rs.MoveNext())
            objects.push_back({rs.Fields(QStringLiteral("FObjectName")).Value().toString(),
                               rs.Fields(QStringLiteral("FObjectType")).Value().toString()});
    }

    db::Transaction trans(ais);
    if (!trans.Ok()) {
        run.outcome.Description = trans.LastError().Description;
        return run.outcome;
    }
    for (const Object& o : objects)
        if (!(rebuild ? run.rebuild(o.Name, o.Type) : run.clear(o.Name)))
            return run.outcome;   // the guard rolls back
    // Cleared so that a commit failure shows only the error's description.
    run.step(QString());
    if (!trans.Commit()) {
        run.outcome.Description = trans.LastError().Description;
        return run.outcome;
    }
    run.outcome.Ok = true;
    return run.outcome;
}

AisInitOutcome RunAisInit(const AisInitChoice& choice)
{
    // One outcome is reused, and its step message is set before each stage so a failure reports
    // the stage it stopped in.
    AisInitOutcome failed;
    failed.StepMessage = QStringLiteral("读取工作端设置数据库失败。");
    db::Connection workstation;
    if (!workstation.Open(PosConfigFile())) {
        failed.Description = workstation.LastError().Description;
        return failed;
    }
    failed.StepMessage = QStringLiteral("读取POS设置表失败。");
    try {
        // ReadPosSetRow reports failure by throwing a vb::VbError, whose description is returned.
        ReadPosSetRow(workstation);
    } catch (const vb::VbError& e) {
        failed.Description = e.description();
        return failed;
    }
    // Falls back to "QUOR_" plus the series code, for example "QUOR_POS", when SqlDatabase is
    // empty.
    G().AisDbName = G().SqlDatabase.isEmpty() ? QStringLiteral("QUOR_") + G().SeriesCode : G().SqlDatabase;
    failed.StepMessage = QStringLiteral("打开系统数据库建立对象表失败。");
    // Returns an empty text on success and an error description otherwise; OpenAisDB's result
    // below is read the same way.
    const QString catalog = RefreshObjectCatalog(workstation);
    if (!catalog.isEmpty()) {
        failed.Description = catalog;
        return failed;
    }
    const QString opened = OpenAisDB();
    if (!opened.isEmpty()) {
        // Here the error text goes into the step message, and Description stays empty.
        failed.StepMessage = QStringLiteral("打开帐套数据库失败！\r\n") + opened;
        return failed;
    }
    AisInitContext context;
    context.OperatorName = G().OperatorName;
    context.SeriesCode = G().SeriesCode;
    context.ProgramVersion = QStringLiteral("%1.%2.%3").arg(G().VersionMajor).arg(G().VersionMinor).arg(G().VersionRevision);
    context.AisDbName = G().AisDbName;
    context.SqlDatabase = G().SqlDatabase;
    context.Now = QDateTime::currentDateTime();
    const AisInitOutcome outcome = RunAisInitOn(workstation, AisConnection(), choice, context);
    // The account-set database is closed after every run, whether it succeeded or not.
    CloseAisDB();
    return outcome;
}
