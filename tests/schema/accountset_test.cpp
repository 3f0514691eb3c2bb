// A new account set: its tables, seed rows, writable views, keys, and creation as one piece.
#include "schema/accountset_fixture.h"

#include "common/moneysums.h"
#include "core/billno.h"
#include "core/password.h"
#include "platform/db/accesssql.h"
#include "schema/aissettingscatalog.h"
#include "schema/billwords.h"
#include "schema/cashtables.h"
#include "schema/stockbilltables.h"
#include "schema/tickettables.h"
#include "schema/cardsendview.h"
#include "schema/cardbilltables.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <sqlite3.h>
#include <QSet>
#include <cmath>

using testing_support::AccountSetTest;
using testing_support::TempDirTest;

namespace {

class NewAccountSet : public AccountSetTest {};

// The ADO type a recordset reports for a declared type of the catalogue.
int adoTypeOf(const QString& declaredType)
{
    if (declaredType.startsWith(u"TEXT")) return 202;
    if (declaredType == u"MEMO") return 203;
    if (declaredType == u"LONG") return 3;
    if (declaredType == u"DOUBLE") return 5;
    if (declaredType == u"CURRENCY") return 6;
    if (declaredType == u"DATETIME") return 7;
    if (declaredType == u"YESNO") return 11;
    return -1;
}

TEST_F(NewAccountSet, SettingsRowHasEveryCatalogueColumnWithItsTypeAndSeed)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("MMAisSet"), conn()));
    ASSERT_EQ(rs.RecordCount(), 1);
    const auto& catalogue = AisSettingsCatalogue();
    ASSERT_EQ(rs.FieldCount(), int(catalogue.size()));
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const AisSetting& s = catalogue[std::size_t(i)];
        db::Field f = rs.Fields(i);
        SCOPED_TRACE(s.Column.toStdString());
        EXPECT_EQ(f.Name(), s.Column);
        EXPECT_EQ(f.Type(), adoTypeOf(s.DeclaredType));
        if (s.SetAtCreation)
            continue;
        EXPECT_EQ(show(f.Value()), show(s.Seed));
        if (s.Kind == AisSettingKind::Choice) {
            EXPECT_TRUE(s.Items.contains(f.Value().toString())) << f.Value().toString().toStdString();
        }
    }
}

TEST_F(NewAccountSet, SettingsRowNamesTheAccountSetItWasCreatedAs)
{
    EXPECT_EQ(value("SELECT FPrjName, FType, FFileName, FProgramVersion, FInitFlag, FDBVersion FROM MMAisSet"),
              QStringLiteral("商业POS帐套|商业POS帐套|test.ais|4.0.0|False|2.203"));
    EXPECT_NE(value("SELECT FCtDate FROM MMAisSet"), QStringLiteral("Null"));

    const QString other = path(QStringLiteral("jxc.ais"));
    const QDateTime created(QDate(2024, 3, 5), QTime(9, 30, 0));
    ASSERT_EQ(CreateAccountSet(other, AccountSetInfo{QStringLiteral("JXC"), QStringLiteral("4.1.2"), created}), QString());
    db::Connection c;
    ASSERT_TRUE(c.Open(other));
    db::Recordset rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FType, FProgramVersion, FCtDate FROM MMAisSet"), c));
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("进销存帐套"));
    EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("4.1.2"));
    EXPECT_EQ(rs.Fields(2).Value().toDate(), created);
}

TEST_F(NewAccountSet, EveryBillTypeHasWordsStartingAtOneWithOneStartWord)
{
    for (const BillTypeEntry& type : BillTypeCatalogue()) {
        SCOPED_TRACE(type.BillType.toStdString());
        const QStringList words = rows(QStringLiteral("SELECT FGroup, FStartup, FOrder, FSerialNumNext, FNumNext, FFlag "
                                                      "FROM MMBillGroup WHERE FBillType=? ORDER BY FOrder"),
                                       {type.BillType});
        ASSERT_FALSE(words.isEmpty());
        for (int i = 0; i < words.size(); ++i) {
            const QStringList cols = words[i].split(u'|');
            EXPECT_EQ(cols[1], i == 0 ? QStringLiteral("True") : QStringLiteral("False"));
            EXPECT_EQ(cols[2], QString::number(i + 1));
            EXPECT_EQ(cols.mid(3), QStringList({"1", "1", ""}));
        }
    }
    EXPECT_EQ(rows("SELECT FGroup FROM MMBillGroup WHERE FBillType='进货单' ORDER BY FOrder"),
              QStringList({"进", "退进"}));
    EXPECT_EQ(rows("SELECT FGroup FROM MMBillGroup WHERE FBillType='付款单' ORDER BY FOrder"),
              QStringList({"应付", "付"}));
    EXPECT_EQ(rows("SELECT FGroup FROM MMBillGroup WHERE FBillType='收款单' ORDER BY FOrder"),
              QStringList({"应收", "现金", "储值卡", "免单", "现金券", "信用卡", "支票", "其它"}));
    EXPECT_EQ(rows("SELECT FGroup FROM MMBillGroup WHERE FBillType='卡积分单' ORDER BY FOrder"),
              QStringList({"增", "减"}));
    EXPECT_EQ(rows("SELECT FGroup FROM MMBillGroup WHERE FBillType='计次充减单' ORDER BY FOrder"),
              QStringList({"充", "减"}));
}

TEST_F(NewAccountSet, AdministratorHasEveryRightAndTheEmptyPassword)
{
    EXPECT_EQ(rows("SELECT FUserName, FUserLevel, FAttrib, FPOWER FROM DBUser"), QStringList({"ADMIN|A|1|ALL=T"}));
    const QString stored = value("SELECT FUserPassword FROM DBUser WHERE FUserName='ADMIN'");
    EXPECT_EQ(stored, EmptyPasswordMark);
    EXPECT_TRUE(PasswordMatches(QString(), stored));
}

TEST_F(NewAccountSet, RecordsItsStructureVersion)
{
    EXPECT_EQ(AccountSetVersion(conn()), AccountSetStructureVersion);
    EXPECT_GE(AccountSetStructureVersion, 1);
}

TEST_F(NewAccountSet, StaffViewsSplitOperatorsFromOtherStaffAndTakeWrites)
{
    qint64 n = 0;
    ASSERT_TRUE(conn().Execute("INSERT INTO GY_SYSTEM (FNo, FName, 工作, 登录密码, 权限) "
                               "VALUES ('0001', '张三', '系统操作员', ?, 'SERVER=T')",
                               &n, {EmptyPasswordMark}));
    EXPECT_EQ(n, 1);
    exec("INSERT INTO GY_QT (FNo, FName, 别名, 工作) VALUES ('0002', '李四', '小李', '其他人员')");
    exec("INSERT INTO MMEmployee (FNo, FName) VALUES ('0003', '王五')");   // no job yet

    EXPECT_EQ(rows("SELECT FNO, Fname, 权限 FROM GY_SYSTEM ORDER BY FNO"), QStringList({"0001|张三|SERVER=T"}));
    EXPECT_EQ(rows("SELECT FNo, 别名 FROM GY_QT ORDER BY FNo"), QStringList({"0002|小李", "0003|Null"}));

    ASSERT_TRUE(conn().Execute("UPDATE GY_SYSTEM SET 权限='ALL=T' WHERE FNO='0001'", &n));
    EXPECT_EQ(n, 1);
    ASSERT_TRUE(conn().Execute("UPDATE GY_SYSTEM SET 权限='ALL=T' WHERE FNO='0002'", &n));
    EXPECT_EQ(n, 0) << "other staff are not operators";
    ASSERT_TRUE(conn().Execute("DELETE FROM GY_QT WHERE FNo='0003'", &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(rows("SELECT FNo, 权限 FROM MMEmployee ORDER BY FNo"), QStringList({"0001|ALL=T", "0002|Null"}));
}

TEST_F(NewAccountSet, WorkstationViewTakesWrites)
{
    exec("INSERT INTO POS (FPosNo, FName, FStorageNo) VALUES ('01', '前台一', '001')");
    exec("UPDATE POS SET FName='收银台' WHERE FPosNo='01'");
    EXPECT_EQ(rows("SELECT FPosNo, FName, FStorageNo, FStorageName FROM POS"), QStringList({"01|收银台|001|Null"}));
    exec("UPDATE MMPos SET FBillNo='XS0120240101-0001', 班次ID='7' WHERE FPosNo='01'");
    exec("DELETE FROM MMPos WHERE FPosNo='01'");
    EXPECT_EQ(rows("SELECT * FROM POS"), QStringList());
}

TEST_F(NewAccountSet, KeysRefuseDuplicatesAsDuplicateKeys)
{
    exec("INSERT INTO MMEmployee (FNo, FName) VALUES ('0001', '张三')");
    exec("INSERT INTO ICFILMLIST (FClsKey, FClsName, FParentClsKey, FOrder) VALUES (10, '《影片》', 0, 1)");
    exec("INSERT INTO MMPos (FPosNo) VALUES ('01')");
    const char* duplicates[] = {
        "INSERT INTO MMEmployee (FNo, FName) VALUES ('0001', '李四')",
        "INSERT INTO GY_SYSTEM (FNo, FName, 工作) VALUES ('0001', '李四', '系统操作员')",
        "INSERT INTO MMBillGroup (FBillType, FGroup) VALUES ('进货单', '进')",
        "INSERT INTO DBUser (FUserName) VALUES ('admin')",
        "INSERT INTO ICFILMLIST (FClsKey, FClsName) VALUES (10, '《另一部》')",
        "INSERT INTO POS (FPosNo) VALUES ('01')",
    };
    for (const char* sql : duplicates) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(conn().Execute(QString::fromUtf8(sql)));
        EXPECT_TRUE(conn().LastError().IsDuplicateKey()) << conn().LastError().Description.toStdString();
    }
    // Names are not keys: two employees may share one.
    exec("INSERT INTO MMEmployee (FNo, FName) VALUES ('0002', '张三')");
}

TEST_F(NewAccountSet, ReportCatalogueTakesTheRowsOfItsWriters)
{
    // the stored reports the account set brings make way for the rows written here
    exec("DELETE FROM OUTINI");
    exec("INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (400, '方案', '销售日报', 300)");
    exec("Insert into OUTINI (ID,Node,Example) Values (400, '打印', 'DR=普通报表')");
    exec("INSERT INTO OUTINI (ID, Node, HZField_Name, Symbol, Logic, Order_No, Sum, FGroupRule, FSerialNum) "
         "VALUES (400, '输出', '金额', '求和', 'Yes', '降序', '合计', '> 0', 1)");
    EXPECT_EQ(rows("SELECT ID, Example FROM OUTINI where ID >= 400 and ID <= 426 and node = '方案' Order by ID"),
              QStringList({"400|销售日报"}));
    EXPECT_EQ(value("SELECT Sum FROM OUTINI WHERE Node='输出'"), QStringLiteral("合计"));
    exec("DELETE FROM OUTINI WHERE ID = 400");
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTINI"), QStringLiteral("0"));
}

// What the README says of other SQLite tools holds for a new account set: read through
// connections of SQLite's own, with none of the program's functions or collations, the views
// that cannot be read are the ones the README names, each for the reason it gives and in the
// queries it says, and its counts are the account set's.
TEST_F(NewAccountSet, TheReadmeNamesTheViewsThatNeedTheProgram)
{
    // The errors of `queries` run one after another on a new bare connection, "" for each that
    // prepares.
    const auto errorsOf = [this](const QStringList& queries) {
        QStringList errors;
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(aisFile).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(h);
            sqlite3_close(h);
            return errors;
        }
        for (const QString& sql : queries) {
            sqlite3_stmt* st = nullptr;
            const int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
            sqlite3_finalize(st);
            errors << (rc == SQLITE_OK ? QString() : QString::fromUtf8(sqlite3_errmsg(h)));
        }
        sqlite3_close(h);
        return errors;
    };
    QStringList views;
    QMap<QString, QString> definitions;
    {
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name"),
                            conn()));
        for (; !rs.Eof(); rs.MoveNext()) {
            views << rs.Fields(0).Value().toString();
            definitions[views.last()] = rs.Fields(1).Value().toString();
        }
    }
    // The columns of each view, and of those its date columns: the ones declared DATETIME, which
    // every table collates ACCDATE.
    QMap<QString, QStringList> columns;
    QMap<QString, QSet<QString>> dateColumns;
    for (const QString& view : views) {
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), conn(), db::Params{view}));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString column = rs.Fields(0).Value().toString();
            columns[view] << column;
            if (rs.Fields(1).Value().toString() == u"DATETIME")
                dateColumns[view].insert(column);
        }
        ASSERT_FALSE(columns[view].isEmpty()) << view.toStdString();
    }
    // The views that fail, and of those the ones that fail on a function rather than the
    // collation, with the function the error names.
    QStringList needProgram;
    QStringList onFunctions;
    QSet<QString> named;
    const QString noFunction = QStringLiteral("no such function: ");
    const QString noCollation = QStringLiteral("no such collation sequence: ACCDATE");
    for (const QString& view : views) {
        // The first query, one that shows no column, then one that shows them all, then the
        // first again; then, column by column, a query that names the column without showing
        // it, in what it counts and in its condition; and last the first once more.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(view);
        QStringList queries{count, QStringLiteral("SELECT * FROM \"%1\"").arg(view), count};
        for (const QString& column : columns[view])
            queries << QStringLiteral("SELECT COUNT(\"%1\") FROM \"%2\"").arg(column, view)
                    << QStringLiteral("SELECT COUNT(*) FROM \"%2\" WHERE \"%1\" IS NULL").arg(column, view);
        queries << count;
        const QStringList errors = errorsOf(queries);
        ASSERT_EQ(errors.size(), queries.size());
        const QString error = errors[0];
        if (error.isEmpty()) {
            EXPECT_EQ(errors, QStringList(queries.size(), QString())) << view.toStdString();
            continue;
        }
        needProgram << view;
        if (error.startsWith(noFunction)) {
            onFunctions << view;
            named.insert(error.mid(noFunction.size()));
            EXPECT_EQ(errors, QStringList(queries.size(), error)) << view.toStdString();   // in every query
        } else {
            // In the first query and in every later one that names a date column or shows them
            // all; in no other.
            QStringList expected{noCollation, noCollation, QString()};
            for (const QString& column : columns[view]) {
                const QString failure = dateColumns[view].contains(column) ? noCollation : QString();
                expected << failure << failure;
            }
            expected << QString();
            EXPECT_EQ(errors, expected) << view.toStdString();
            EXPECT_FALSE(dateColumns[view].isEmpty()) << view.toStdString();
        }
    }
    EXPECT_EQ(errorsOf({QStringLiteral("SELECT FNum COLLATE BINARY FROM Sales")}), QStringList{noCollation});
    // The README's examples of the later queries, one after another on a connection whose first
    // query has failed.
    const QString countsDates = QStringLiteral("SELECT COUNT(FDate) FROM Sales");
    const QString asksDates = QStringLiteral("SELECT FNum FROM Sales WHERE FDate IS NULL");
    const QString namesNone = QStringLiteral("SELECT FNum FROM Sales");
    EXPECT_EQ(errorsOf({namesNone, countsDates, asksDates, namesNone}),
              QStringList({noCollation, noCollation, noCollation, QString()}));
    EXPECT_EQ(errorsOf({QStringLiteral("SELECT COUNT(*) FROM ICSales WHERE FDate COLLATE BINARY >= '2026-03-01 00:00:00'"),
                        QStringLiteral("SELECT MAX(FDate COLLATE BINARY) FROM ICSales")}),
              QStringList({"", ""}));

    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/" SHOPDESK_README));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString readme = QString::fromUtf8(file.readAll()).simplified();
    const QString lead = QStringLiteral("so of the %1 views of a new account set the %2 that show a date column need the "
                                        "program: ")
                             .arg(views.size())
                             .arg(needProgram.size());
    const qsizetype from = readme.indexOf(lead);
    ASSERT_GE(from, 0) << lead.toStdString();
    const QString rest = readme.mid(from + lead.size());
    const QString list = rest.left(rest.indexOf(QStringLiteral(". The other ")));
    QStringList listed;
    for (QString name : list.split(QStringLiteral(", ")))
        listed << name.remove(u'`');
    EXPECT_EQ(listed, needProgram);
    EXPECT_TRUE(rest.contains(QStringLiteral(". The other %1 read anywhere").arg(views.size() - needProgram.size())));

    // The reasons: one function, which one view calls with another and the rest read through that
    // view; the collation for the others.
    const auto quotedList = [](QStringList names) {
        for (QString& n : names)
            n = u'`' + n + u'`';
        const QString last = names.takeLast();
        return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    };
    ASSERT_EQ(named.size(), 1);
    const QString function = *named.begin();
    const QRegularExpression call(QStringLiteral("\\b(acc_[a-z_]+)\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QStringList callers;
    QSet<QString> alsoCalled;
    for (const QString& view : onFunctions) {
        for (auto m = call.globalMatch(definitions[view]); m.hasNext();) {
            const QString f = m.next().captured(1).toLower();
            if (!callers.contains(view))
                callers << view;
            if (f != function)
                alsoCalled.insert(f);
        }
    }
    ASSERT_EQ(callers.size(), 1);
    ASSERT_EQ(alsoCalled.size(), 1);
    const QString caller = callers[0];
    for (const QString& view : onFunctions) {
        if (view != caller) {
            EXPECT_TRUE(definitions[view].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(caller))))
                << view.toStdString();
        }
    }
    const QStringList counts{"one", "two", "three", "four", "five", "six"};
    ASSERT_GE(onFunctions.size(), 2);
    ASSERT_LE(onFunctions.size() - 1, counts.size());
    const QString reasons =
        QStringLiteral("Of the %1, %2 fail on the program's function `%3` (`%4` calls `%5` too, and the other %6 read "
                       "`%4`) in every query. The other %7 fail on the collation `ACCDATE` in the first query a "
                       "connection runs on them, whatever it says (`SELECT FNum COLLATE BINARY FROM Sales` fails "
                       "too), and after it in every query that names one of their date columns, even one that does "
                       "not show it (`%8`, `%9`), and in `SELECT *`; a later query that names none of them works "
                       "(`%10`).")
            .arg(needProgram.size())
            .arg(quotedList(onFunctions), function, caller, *alsoCalled.begin(), counts[onFunctions.size() - 2])
            .arg(needProgram.size() - onFunctions.size())
            .arg(countsDates, asksDates, namesNone);
    EXPECT_TRUE(rest.contains(reasons)) << reasons.toStdString();
}

class CreatingAccountSet : public TempDirTest {};

TEST_F(CreatingAccountSet, RefusesAnExistingFileAndLeavesItAlone)
{
    const QString file = path(QStringLiteral("a.ais"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    const QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
    EXPECT_EQ(error, QStringLiteral("创建帐套数据库失败！\r\n文件“") + file + QStringLiteral("”已经存在。"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST_F(CreatingAccountSet, AFailingStepLeavesNoFileBehind)
{
    const QString file = path(QStringLiteral("b.ais"));
    std::vector<NamedSteps> areas = {
        {QStringLiteral("甲"), {SqlStep(QStringLiteral("CREATE TABLE T1 (A LONG)"))}},
        {QStringLiteral("乙"), {SqlStep(QStringLiteral("INSERT INTO T1 (A) VALUES (1)")),
                               SqlStep(QStringLiteral("INSERT INTO NoSuchTable (A) VALUES (1)"))}},
    };
    const QString error = CreateDatabaseFile(file, areas, 3);
    EXPECT_TRUE(error.startsWith(QStringLiteral("乙：INSERT INTO NoSuchTable (A) VALUES (1)\r\n"))) << error.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList());

    areas[1].Steps.pop_back();
    ASSERT_EQ(CreateDatabaseFile(file, areas, 3), QString());
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"b.ais"}));
    db::Connection c;
    ASSERT_TRUE(c.Open(file));
    EXPECT_EQ(DatabaseStructureVersion(c), 3);
}

TEST_F(CreatingAccountSet, FailsWithTheReasonInAFolderThatDoesNotExist)
{
    const QString file = path(QStringLiteral("missing/c.ais"));
    const QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
    EXPECT_TRUE(error.startsWith(QStringLiteral("创建帐套数据库失败！\r\n"))) << error.toStdString();
    EXPECT_GT(error.size(), QStringLiteral("创建帐套数据库失败！\r\n").size());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(BillWordSeeds, NameOnlyBillTypesThatNumberingKnowsAndNoWordTwice)
{
    QSet<QString> seen;
    for (const BillWordSeed& w : BillWordSeeds()) {
        EXPECT_FALSE(BillTableOf(w.BillType).isEmpty()) << w.BillType.toStdString();
        EXPECT_FALSE(seen.contains(w.BillType + u'|' + w.Word)) << w.Word.toStdString();
        seen.insert(w.BillType + u'|' + w.Word);
    }
}

} // namespace

namespace {

class AccountSetUpgrade : public AccountSetTest {
protected:
    // The structure of a file: every schema entry, and every column of every table.
    static QStringList structure(const QString& file)
    {
        db::Connection c;
        EXPECT_TRUE(c.Open(file)) << c.LastError().Description.toStdString();
        QStringList out;
        for (const char* sql : {"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name",
                                "SELECT m.name, p.cid, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk FROM sqlite_master m, "
                                "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY m.name, p.cid"}) {
            sqlite3_stmt* st = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(c.Handle(), sql, -1, &st, nullptr), SQLITE_OK);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                out << row.join(u'|');
            }
            sqlite3_finalize(st);
        }
        return out;
    }

    // Opens the account set `name` of the program's folder as the program opens one (which
    // upgrades it) and closes it again.
    void openAsTheProgramDoes(const QString& name)
    {
        RegisterAccountSetUpgrade(&UpgradeAccountSet);
        G().AisDbName = name;
        EXPECT_EQ(OpenAisDB(), QString());
        EXPECT_EQ(AccountSetVersion(AisConnection()), AccountSetStructureVersion);
        EXPECT_EQ(CloseAisDB(), QString());
        RegisterAccountSetUpgrade(nullptr);
    }

    // An account set as the program of the version before `area` made it, in the program's
    // folder under `name`; "" (and a failure) when it cannot be made.
    QString fileBefore(SchemaSteps (*area)(const AccountSetContext&), const QString& name)
    {
        int before = 0;
        for (const AccountSetArea& a : AccountSetAreas())
            if (a.Steps == area)
                before = a.Version - 1;
        const QString file = path(name);
        if (before <= 0 || CreateAccountSetAtVersion(file, AccountSetInfo{QStringLiteral("POS"), {}, {}}, before) != QString()) {
            ADD_FAILURE() << "no file before the area for " << name.toStdString();
            return {};
        }
        return file;
    }

    // Opens the older file `old` as the program does, checks that it now has the structure of a
    // new account set, and makes it the account set the test reads.
    void upgradeAndUse(const QString& old)
    {
        openAsTheProgramDoes(QFileInfo(old).fileName());
        EXPECT_EQ(structure(old), structure(aisFile));
        G().AisDbName = aisName;
        closeOwn();
        aisFile = old;
    }

    // The party of the shared money-sum case `i`: the rows of the case's amounts are written under it.
    static QString party(size_t i) { return QStringLiteral("K%1").arg(i); }

    // Runs `write` on a connection to `file` for every amount of every money-sum case, in order,
    // with the case's party.
    static void forEachCaseAmount(const QString& file,
                                  const std::function<void(db::Connection&, const QString&, double)>& write)
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(file));
        const auto& cases = testing_support::MoneySumCases();
        for (size_t i = 0; i < cases.size(); ++i)
            for (double amount : cases[i].Amounts)
                write(c, party(i), amount);
    }

    // Writes every money-sum case into the client and the supplier accounts of `file`, one row per
    // amount, the case's party as client and as supplier.
    static void writeAccountRows(const QString& file)
    {
        int serial = 0;
        forEachCaseAmount(file, [&serial](db::Connection& c, const QString& party, double amount) {
            ++serial;
            for (const char* table : {"CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount)",
                                      "CAPayment (FSerialNum, FPeriod, FGroup, FNum, FCustNo, FAmount)"})
                ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO %1 VALUES (?, 202603, '应', ?, ?, ?)")
                                          .arg(QString::fromUtf8(table)),
                                      nullptr, {serial, QString::number(serial), party, amount}))
                    << c.LastError().Description.toStdString();
        });
    }

    // Writes every money-sum case into the borrow and lend bills of `file`: per amount a bill
    // borrowed in from the case's party and one lent out to it, of goods G1.
    static void writeLendRows(const QString& file)
    {
        int serial = 0;
        forEachCaseAmount(file, [&serial](db::Connection& c, const QString& party, double amount) {
            // Borrowed in counts as stored; lent out is stored with the outgoing sign.
            for (const auto& [word, sign] : {std::pair{"借入", 1.0}, std::pair{"借出", -1.0}}) {
                ++serial;
                const db::Params bill{serial, QString::fromUtf8(word), QString::number(serial), party};
                ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FCACorp) "
                                                     "VALUES (?, 202603, ?, ?, ?)"),
                                      nullptr, bill))
                    << c.LastError().Description.toStdString();
                ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, "
                                                     "FIncode, FQty, FIamt) VALUES (1, 202603, ?, ?, 'G1', ?, ?)"),
                                      nullptr, {QString::fromUtf8(word), QString::number(serial), sign, sign * amount}))
                    << c.LastError().Description.toStdString();
            }
        });
    }

    // Party and exact sum of every case, "K0|0" and the like; with `settledToo` false the cases
    // whose amounts cancel are left out.
    static QStringList expectedBalances(bool settledToo)
    {
        const auto& cases = testing_support::MoneySumCases();
        QStringList expected;
        for (size_t i = 0; i < cases.size(); ++i)
            if (settledToo || cases[i].Sum != 0)
                expected << party(i) + u'|' + testing_support::ExactNumber(cases[i].Sum);
        return expected;
    }
};

TEST_F(AccountSetUpgrade, AreasAreAppendedWithRisingVersions)
{
    int last = 0;
    for (const AccountSetArea& area : AccountSetAreas()) {
        EXPECT_GE(area.Version, last) << area.Name.toStdString();
        last = area.Version;
    }
    EXPECT_EQ(last, AccountSetStructureVersion);
}

TEST_F(AccountSetUpgrade, FileOfTheFirstVersionOpensAsANewOne)
{
    const QString old = path(QStringLiteral("old.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 1), QString());
    {
        // as the first version wrote them: storage rules that call a function of the program
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), 1);
        ASSERT_EQ(sqlite3_exec(c.Handle(),
                               "DROP TRIGGER acc_rules_MMAisSet_upd;"
                               "CREATE TRIGGER acc_rules_MMAisSet_upd AFTER UPDATE OF FCtDate ON MMAisSet "
                               "WHEN NEW.FCtDate IS NOT acc_datenorm(NEW.FCtDate) BEGIN "
                               "UPDATE MMAisSet SET FCtDate = acc_datenorm(FCtDate) WHERE rowid = NEW.rowid; END;"
                               "INSERT INTO MMPos (FPosNo, FName, FStorageNo) VALUES ('1', '本机', '01');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ASSERT_NE(structure(old), structure(aisFile));

    // opened as the program opens an account set
    openAsTheProgramDoes(QStringLiteral("old.ais"));
    EXPECT_EQ(structure(old), structure(aisFile));

    // another tool now writes the date column in its stored form
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(old.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(plain, "UPDATE MMAisSet SET FCtDate = '2024-5-1 8:00'", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(plain);
    sqlite3_close_v2(plain);
    G().AisDbName = aisName;
    closeOwn();
    aisFile = old;
    EXPECT_EQ(value(QStringLiteral("SELECT FCtDate & '' FROM MMAisSet")), QStringLiteral("2024-05-01 08:00:00"));

    // the later areas brought their seed rows along, and the first version's workstation rows
    // show through the view that the master-data area replaced
    EXPECT_EQ(value(QStringLiteral("SELECT FName FROM MMStorage WHERE FStorageNo = '01'")), QStringLiteral("总仓"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMVipLevel")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMGoodsProperty")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT FStorageName FROM POS WHERE FPosNo = '1'")), QStringLiteral("总仓"));
}

// A file of the goods version with goods, a service and a count card: the sale and period areas
// classify the rows already there, and the replaced views show them.
TEST_F(AccountSetUpgrade, RowsOfTheGoodsVersionPassThroughTheSaleAndPeriodAreas)
{
    const QString old = path(QStringLiteral("goods.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 4), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), 4);
        for (const char* sql : {"INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES "
                                "('A01', '可乐', '瓶', 1), ('S01', '洗车', '次', 2)",
                                "INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'S01', 5)"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    EXPECT_EQ(rows("SELECT FIncode FROM Goods_Stock WHERE FStockFlag <> 0 ORDER BY FIncode"), QStringList({"A01"}));
    EXPECT_EQ(rows("SELECT FIncode FROM Goods_Stock WHERE FStockFlag = 0 ORDER BY FIncode"), QStringList({"S01"}));
    EXPECT_EQ(rows("SELECT FCardNo, FIncode, FName, FUnit, FQty FROM CardCnt"), QStringList({"0001|S01|洗车|次|5"}));
    // a service added after the upgrade starts unstocked too
    exec("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES ('S02', '打蜡', 2)");
    EXPECT_EQ(value("SELECT FStockFlag = 0 FROM ICGoods_Stock WHERE FIncode = 'S02'"), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM MMAisSet WHERE FAcctYearBeginDate IS NULL"), QStringLiteral("1"));
}

// A file of the period version holding count-card bill rows: the card-bill area keeps them, adds
// the word-and-number key to them, and its new ledgers take rows keyed the same way.
TEST_F(AccountSetUpgrade, CountCardBillsOfThePeriodVersionPassThroughTheCardBillArea)
{
    const QString old = path(QStringLiteral("period.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 6), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), 6);
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM CAGathering")));
        ASSERT_TRUE(c.Execute(QStringLiteral(
            "INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty) VALUES "
            "(1, 202603, '充', 'CC-01', '0001', 'S01', 5), (2, 202603, '充', 'CC-02', '0001', 'S01', -1)")))
            << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FQty FROM ICCardCntAdd ORDER BY FSerialNum"),
              QStringList({"1|充|CC-01|5", "2|充|CC-02|-1"}));
    // the word and number now key the count-card bills and each new ledger
    db::Connection c;
    ASSERT_TRUE(c.Open(old));
    EXPECT_FALSE(c.Execute(QStringLiteral(
        "INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum) VALUES (3, 202603, '充', 'CC-02')")));
    for (const char* table : {"CAGathering", "ICCardAdd", "ICCardMark", "ICCardSend"}) {
        SCOPED_TRACE(table);
        const QString insert = QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum) VALUES (?, 202603, '现金', 'XS-1')")
                                   .arg(QString::fromLatin1(table));
        EXPECT_TRUE(c.Execute(insert, {1})) << c.LastError().Description.toStdString();
        EXPECT_FALSE(c.Execute(insert, {2}));
    }
}

// The goods lists show one property's items by code: after the upgrade of a file of the card-bill
// version the list reads them in that order through an index instead of sorting every row.
TEST_F(AccountSetUpgrade, GoodsListsOfTheCardBillVersionReadInCodeOrderAfterTheUpgrade)
{
    const QString old = path(QStringLiteral("cardbill.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 7), QString());
    const QString list = QStringLiteral("SELECT FIncode, FName FROM MMGOODS WHERE 1=1 Order by FIncode");
    const auto plan = [&list](db::Connection& c) {
        QStringList steps;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + db::TranslateAccessSql(list)).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(c.Handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return steps.join(u';');
    };
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES "
                                             "('b02', '乙', 1), ('A01', '甲', 1), ('S01', '洗车', 2), ('C03', '丙', 1)")));
        EXPECT_TRUE(plan(c).contains(QStringLiteral("TEMP B-TREE"))) << plan(c).toStdString();
    }
    openAsTheProgramDoes(QStringLiteral("cardbill.ais"));
    G().AisDbName = aisName;
    closeOwn();
    aisFile = old;
    db::Connection c;
    ASSERT_TRUE(c.Open(old));
    EXPECT_FALSE(plan(c).contains(QStringLiteral("TEMP B-TREE"))) << plan(c).toStdString();
    EXPECT_TRUE(plan(c).contains(QStringLiteral("ICGoods_Stock_PropertyCode"))) << plan(c).toStdString();
    EXPECT_EQ(rows("SELECT FIncode FROM MMGOODS Order by FIncode"), QStringList({"A01", "b02", "C03"}));
}

// A file of the goods-order version with sales: the ticket area comes in beside them and the
// upgraded file has the structure of a new one.
TEST_F(AccountSetUpgrade, FileOfTheGoodsOrderVersionGainsTheTicketArea)
{
    const QString old = path(QStringLiteral("cards.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 8), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), 8);
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICFilmSales")));
        ASSERT_TRUE(c.Execute(QStringLiteral(
            "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FIamt) VALUES (1, 202603, '销', 'XS-1', 12.5)")))
            << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIamt FROM ICSales"), QStringList({"1|销|XS-1|12.5"}));
    exec("INSERT INTO ICFilmSales (FSerialNum, FPeriod, FGroup, FNum, FFilmName) VALUES (1, 202603, '销', 'XS-1', '影片')");
    EXPECT_EQ(rows("SELECT FSerialNum, FFilmName FROM FilmSales"), QStringList({"1|影片"}));
}

// A file of the ticket version holding card bills: the card-bill views come in over the rows
// already there, each with its card's owner beside it.
TEST_F(AccountSetUpgrade, CardBillsOfTheTicketVersionShowThroughTheCardBillViews)
{
    const QString old = path(QStringLiteral("tickets.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, 9), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), 9);
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM CardAdd")));
        for (const char* sql :
             {"INSERT INTO MMClient (FNO, FName) VALUES ('C01', '张三')",
              "INSERT INTO MMCard (FCardNo, FClientNo, FCardState) VALUES ('0001', 'C01', '使用')",
              "INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo) VALUES ('S01', '洗车', 2)",
              "INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMoney) VALUES (1, 202603, '充', 'CZ-1', '0001', 100)",
              "INSERT INTO ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMark) VALUES (1, 202603, '增', 'JF-1', '0001', 20)",
              "INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty) VALUES (1, 202603, '充', 'CC-1', '0001', 'S01', 5)",
              "INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMoney) VALUES (2, 202603, '充', 'CZ-2', '0009', 50)"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql << ": " << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    // a bill whose card row is gone is still listed, without an owner
    EXPECT_EQ(rows("SELECT FNum, FBeginCardNo, FClientName, FMoney FROM CardAdd ORDER BY FSerialNum"),
              QStringList({"CZ-1|0001|张三|100", "CZ-2|0009|Null|50"}));
    EXPECT_EQ(rows("SELECT FNum, FClientName, FMark FROM CardMark"), QStringList({"JF-1|张三|20"}));
    EXPECT_EQ(rows("SELECT FNum, FClientName, FIncode, FName, FQty FROM CardCntAdd"), QStringList({"CC-1|张三|S01|洗车|5"}));
}

// A file of the version before the stock-receipt area, holding goods and a supplier: the
// purchase, receipt and supplier-account tables and their views come in beside them.
TEST_F(AccountSetUpgrade, FileBeforeTheStockReceiptAreaGainsItsTablesAndViews)
{
    const QString old = fileBefore(&StockBillTablesSteps, QStringLiteral("receipts.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICJinhuo")));
        for (const char* sql : {"INSERT INTO MMCust (FNo, FName) VALUES ('S1', '供货商甲')",
                                "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit) VALUES ('G1', '可乐', '瓶')"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql << ": " << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    exec("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FCustNo, FIamt) "
         "VALUES (1, 202603, '进', '1', '001', 'S1', 20)");
    exec("INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt) "
         "VALUES (1, 202603, '进', '1', 'G1', 10, 2, 20)");
    exec("INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FCustNo, FAmount) VALUES (1, 202603, '应付', '1', 'S1', -20)");
    EXPECT_EQ(rows("SELECT FNum, FCustName, FIamt FROM Jinhuo"), QStringList({"1|供货商甲|20"}));
    EXPECT_EQ(rows("SELECT FName, FQty, FStorageNo FROM JinhuoDetail"), QStringList({"可乐|2|001"}));
    EXPECT_EQ(rows("SELECT FCustNo, FAmount FROM CAPayment"), QStringList({"S1|-20"}));
}

// A file of the version before the requisition area, holding a department: the requisition
// tables and their views come in beside it.
TEST_F(AccountSetUpgrade, FileBeforeTheRequisitionAreaGainsItsTablesAndViews)
{
    const QString old = fileBefore(&RequisitionTablesSteps, QStringLiteral("requisitions.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICLing")));
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '车间')")));
    }
    upgradeAndUse(old);
    exec("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FDeptNo, FInIamt) "
         "VALUES (1, 202603, '领', '1', '001', 'D1', 20)");
    EXPECT_EQ(rows("SELECT FNum, FDeptName, FInIamt FROM Ling"), QStringList({"1|车间|20"}));
}

// A file of the version before the cash-bill area holding account rows: the area brings its bill
// tables, and the account views show the rows already there with their counterparts' names and
// each counterpart's open balance.
TEST_F(AccountSetUpgrade, AccountRowsOfTheVersionBeforeShowThroughTheCashViews)
{
    int before = 0;
    for (const AccountSetArea& area : AccountSetAreas())
        if (area.Steps == &CashTablesSteps)
            before = area.Version - 1;
    ASSERT_GT(before, 0);
    const QString old = path(QStringLiteral("accounts.ais"));
    ASSERT_EQ(CreateAccountSetAtVersion(old, AccountSetInfo{QStringLiteral("POS"), {}, {}}, before), QString());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_EQ(AccountSetVersion(c), before);
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM GLIngather")));
        for (const char* sql :
             {"INSERT INTO MMClient (FNO, FName) VALUES ('C01', '张三'), ('C02', '李四')",
              "INSERT INTO MMCust (FNO, FName) VALUES ('S01', '供货商甲')",
              "INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES "
              "(1, 202603, '应收', '1', 'C01', 300), (2, 202603, '现金', '1', 'C01', -120.5), "
              "(3, 202603, '应收', '2', 'C02', 50), (4, 202603, '现金', '2', 'C02', -50), "
              "(5, 202603, '现金', '3', 'C99', -10)",
              "INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FCustNo, FAmount) VALUES "
              "(1, 202603, '应付', '1', 'S01', -800), (2, 202603, '付', '1', 'S01', 300)"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql << ": " << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);

    // every row, a counterpart that is gone without a name
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FClientNo, FClientName, FAmount FROM Gathering ORDER BY FSerialNum"),
              QStringList({"1|应收|C01|张三|300", "2|现金|C01|张三|-120.5", "3|应收|C02|李四|50", "4|现金|C02|李四|-50",
                           "5|现金|C99|Null|-10"}));
    EXPECT_EQ(rows("SELECT FSerialNum, FCustName, FAmount FROM Payment ORDER BY FSerialNum"),
              QStringList({"1|供货商甲|-800", "2|供货商甲|300"}));
    // the open balances: a settled client is not listed
    EXPECT_EQ(rows("SELECT FClientNo, FClientName, FAmount FROM GatheringGroup ORDER BY FClientNo"),
              QStringList({"C01|张三|179.5", "C99|Null|-10"}));
    EXPECT_EQ(rows("SELECT FCustNo, FCustName, FAmount FROM PaymentGroup"), QStringList({"S01|供货商甲|-500"}));
    // the income and expense bills are keyed by serial and by word and number
    exec("INSERT INTO GLIngather (FSerialNum, FPeriod, FGroup, FNum, FAmount) VALUES (1, 202603, '收', '1', 500)");
    db::Connection& c = conn();
    EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO GLIngather (FSerialNum, FGroup, FNum) VALUES (2, '收', '1')")));
    EXPECT_TRUE(c.LastError().IsDuplicateKey());
    EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO GLPayout (FSerialNum, FGroup, FNum) VALUES (1, '支', '1'), "
                                          "(1, '支', '2')")));
    EXPECT_TRUE(c.LastError().IsDuplicateKey());
}

// A file whose open balances were summed as stored, with amounts that cancel in each of the
// ways binary fractions do not add up: after the upgrade a settled client or supplier is not
// listed, and an open balance is what its amounts add up to, to the last bit.
TEST_F(AccountSetUpgrade, OpenBalancesOfAnOlderFileAreSummedToTheStoredDecimals)
{
    const QString old = fileBefore(&ExactBalanceViewsSteps, QStringLiteral("balances.ais"));
    ASSERT_FALSE(old.isEmpty());
    writeAccountRows(old);
    upgradeAndUse(old);

    for (const char* view : {"GatheringGroup", "PaymentGroup"}) {
        SCOPED_TRACE(view);
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromUtf8(view)), conn()));
        QStringList listed;
        for (; !rs.Eof(); rs.MoveNext())
            listed << rs.Fields(0).Value().toString() + u'|' + testing_support::ExactNumber(rs.Fields(2).Value());
        EXPECT_EQ(listed, expectedBalances(false));
    }
}

// Borrowed and lent goods whose amounts cancel or miss their total in binary: after the upgrade
// the balances per counterparty show what the amounts add up to, to the last bit.
TEST_F(AccountSetUpgrade, LendBalancesOfAnOlderFileAreSummedToTheStoredDecimals)
{
    const QString old = fileBefore(&ExactLendBalanceViewsSteps, QStringLiteral("lendbalances.ais"));
    ASSERT_FALSE(old.isEmpty());
    writeLendRows(old);
    upgradeAndUse(old);

    for (const char* view : {"JrGroup", "JcGroup"}) {
        SCOPED_TRACE(view);
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FCACorp, FIamt FROM %1 ORDER BY 1").arg(QString::fromUtf8(view)), conn()));
        QStringList listed;
        for (; !rs.Eof(); rs.MoveNext())
            listed << rs.Fields(0).Value().toString() + u'|' + testing_support::ExactNumber(rs.Fields(1).Value());
        EXPECT_EQ(listed, expectedBalances(true));
    }
}

// The open balances as another SQLite tool reads them: through a connection of SQLite's own, on
// which none of the program's functions or collations is registered, in a new account set and
// in one of the version before, upgraded. A settled client or supplier is not listed, a settled
// lend balance is a plain 0, and every other balance is what its amounts add up to, to the last
// bit.
TEST_F(AccountSetUpgrade, OpenBalanceViewsReadInAnySqliteTool)
{
    const QString old = fileBefore(&RoundedBalanceViewsSteps, QStringLiteral("before.ais"));
    ASSERT_FALSE(old.isEmpty());
    closeOwn();
    for (const QString& file : {aisFile, old}) {
        writeAccountRows(file);
        writeLendRows(file);
    }
    openAsTheProgramDoes(QFileInfo(old).fileName());
    EXPECT_EQ(structure(old), structure(aisFile));

    const struct {
        const char* sql;
        bool settledToo;
    } views[] = {
        {"SELECT FClientNo, FAmount FROM GatheringGroup ORDER BY 1", false},
        {"SELECT FCustNo, FAmount FROM PaymentGroup ORDER BY 1", false},
        {"SELECT FCACorp, FIamt FROM JrGroup ORDER BY 1", true},
        {"SELECT FCACorp, FIamt FROM JcGroup ORDER BY 1", true},
    };
    // To the last bit, and a negative zero (which other tools show as -0) told from 0.
    const auto figure = [](double d) {
        return d == 0 && std::signbit(d) ? QStringLiteral("-0") : testing_support::ExactNumber(d);
    };
    for (const QString& file : {aisFile, old}) {
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        for (const auto& view : views) {
            SCOPED_TRACE(view.sql);
            QStringList listed;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, view.sql, -1, &st, nullptr) != SQLITE_OK)
                listed << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(h));
            while (st && sqlite3_step(st) == SQLITE_ROW)
                listed << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + u'|'
                              + figure(sqlite3_column_double(st, 1));
            sqlite3_finalize(st);
            EXPECT_EQ(listed, expectedBalances(view.settledToo));
        }
        sqlite3_close(h);
    }
}

// A file of the version before the card sale view, holding a card sale bill: the view comes in
// and shows the bill with its member, its card's note and flags and the card type's name.
TEST_F(AccountSetUpgrade, FileBeforeTheCardSaleViewShowsItsBillsThroughIt)
{
    const QString old = fileBefore(&CardSendViewSteps, QStringLiteral("cardsend.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM CardSend")));
        for (const char* sql :
             {"INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('A', '金卡')",
              "INSERT INTO MMClient (FNO, FName, FTel) VALUES ('M1', '张三', '555')",
              "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FNote, FSumMarkFlag) VALUES ('0001', 'M1', '使用', '前台', -1)",
              "INSERT INTO ICCardSend (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FEndCardNo, FClientNo, FCardTypeNo, "
              "FSnprc, FCount) VALUES (1, 202603, '销', '1', '0001', '0001', 'M1', 'A', 50, 1)"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql << ": " << c.LastError().Description.toStdString();
    }
    upgradeAndUse(old);
    EXPECT_EQ(rows("SELECT FNum, FCardType, FClientName, FTel, FNote, FSumMarkFlag, FAddFlag, FSnprc FROM CardSend"),
              QStringList({"1|金卡|张三|555|前台|True|False|50"}));
}

// A file of the version before the price-change area: its tables and views come in.
TEST_F(AccountSetUpgrade, FileBeforeThePriceChangeAreaGainsItsTablesAndViews)
{
    const QString old = fileBefore(&PriceChangeTablesSteps, QStringLiteral("pricechange.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICTiaojia")));
    }
    upgradeAndUse(old);
    exec("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FIamt) VALUES (1, 202603, '调价', '1', 5)");
    EXPECT_EQ(rows("SELECT FNum, FIamt FROM Tiaojia"), QStringList({"1|5"}));
}

// A file of the version before the borrow/lend area: its tables come in and the balances,
// empty stand-ins until then, read the bills.
TEST_F(AccountSetUpgrade, FileBeforeTheBorrowLendAreaGainsItsTablesAndRealBalances)
{
    const QString old = fileBefore(&BorrowLendTablesSteps, QStringLiteral("borrowlend.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICJrjc")));
    }
    upgradeAndUse(old);
    exec("INSERT INTO ICJrjc (FSerialNum, FPeriod, FGroup, FNum, FCACorp, FIamt) VALUES (1, 202603, '借出', '1', '邻店', -5)");
    exec("INSERT INTO ICJrjcDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FIamt) VALUES "
         "(1, 202603, '借出', '1', 'G1', -1, -5)");
    EXPECT_EQ(rows("SELECT FCACorp, FIncode, FQty, FIamt FROM JcGroup"), QStringList({"邻店|G1|1|5"}));
}

// A file of the version before the transfer area: its tables and views come in, and the line
// view names both warehouses of its bill.
TEST_F(AccountSetUpgrade, FileBeforeTheTransferAreaGainsItsTablesAndViews)
{
    const QString old = fileBefore(&TransferTablesSteps, QStringLiteral("transfer.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICDiaobo")));
        // the program of that version brought no word for a transfer's reversal
        ASSERT_TRUE(c.Execute(QStringLiteral("DELETE FROM MMBillGroup WHERE FGroup = '退调'")));
    }
    upgradeAndUse(old);
    // the reversal's word comes in after the transfer's, numbering from 1, as in a new set
    EXPECT_EQ(rows("SELECT FGroup, FCode, FStartup, FOrder, FSerialNumNext, FNumNext FROM MMBillGroup "
                   "WHERE FBillType = '调拨单' ORDER BY FOrder"),
              QStringList({QString::fromUtf8("调|DB|True|1|1|1"), QString::fromUtf8("退调|TD|False|2|1|1")}));
    exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('101', '东库'), ('102', '西库')");
    exec("INSERT INTO ICDiaobo (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt) "
         "VALUES (1, 202603, '调', '1', '101', '102', 30)");
    exec("INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
         "VALUES (1, 202603, '调', '1', 'A1', 10, 3, 30)");
    EXPECT_EQ(rows("SELECT FNum, FStorageName, FStorageName2, FInIamt FROM Diaobo"), QStringList({QString::fromUtf8("1|东库|西库|30")}));
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FStorageNo2, FQty, FInIamt FROM DiaoboDetail"),
              QStringList({"A1|101|102|3|30"}));
    // a second bill of the same word and number is refused as a duplicate
    EXPECT_FALSE(conn().Execute(QStringLiteral("INSERT INTO ICDiaobo (FSerialNum, FGroup, FNum) VALUES (2, '调', '1')")));
    EXPECT_TRUE(conn().LastError().IsDuplicateKey());
}

// A file of the version before the count area: its tables and views come in.
TEST_F(AccountSetUpgrade, FileBeforeTheCountAreaGainsItsTablesAndViews)
{
    const QString old = fileBefore(&CountTablesSteps, QStringLiteral("count.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        EXPECT_FALSE(c.Execute(QStringLiteral("SELECT COUNT(*) FROM ICPandian")));
    }
    upgradeAndUse(old);
    exec("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('101', '东库')");
    exec("INSERT INTO ICPandian (FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FInIamt) "
         "VALUES (1, 202603, '盘点', '1', '101', -5)");
    exec("INSERT INTO ICPandianDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
         "VALUES (1, 202603, '盘点', '1', 'A1', 5, -1, -5)");
    EXPECT_EQ(rows("SELECT FNum, FStorageName, FInIamt FROM Pandian"), QStringList({QString::fromUtf8("1|东库|-5")}));
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FInIamt FROM PandianDetail"), QStringList({"A1|101|-1|-5"}));
}

// A file of the version before the ticket reports, where the operator has already made a report
// 380 of his own: the upgrade brings the FILMSALES catalogue and the reports 381 and 382, and
// leaves his 380 as he made it.
TEST_F(AccountSetUpgrade, FileBeforeTheTicketReportsGainsThemAndKeepsAReportOfTheSameNumber)
{
    const QString old = fileBefore(&TicketReportsSteps, QStringLiteral("ticketreports.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (380, '方案', '我的售票'), "
                                             "(380, '表', 'FILMSALES')")));
    }
    upgradeAndUse(old);
    EXPECT_EQ(rows("SELECT Node, Example FROM OUTINI WHERE ID = 380 ORDER BY Node"),
              QStringList({"方案|我的售票", "表|FILMSALES"}));
    EXPECT_EQ(rows("SELECT ID, Example FROM OUTINI WHERE ID IN (381, 382) AND Node = '表' ORDER BY ID"),
              QStringList({"381|FILMSALES", "382|FILMSALES"}));
    // the pickers output the bill's key
    for (const char* id : {"381", "382"})
        EXPECT_EQ(rows(QStringLiteral("SELECT i.Field_Name FROM OUTINI o JOIN MMFieldInfo i ON i.Table_Name = 'FILMSALES' "
                                      "AND i.HZ_XX = o.Example WHERE o.ID = %1 AND o.Node = '输出' AND o.FSerialNum <= 3 "
                                      "ORDER BY o.FSerialNum").arg(QString::fromUtf8(id))),
                  QStringList({"FPeriod", "FGroup", "FNum"}))
            << id;
}

// A file of the version before the card corrections, whose card type, card and card-creation
// bill were made with the old default of the deduction flag: after the upgrade the card type
// and the card may pay, what is made afterwards may pay by default, a flag written as 0 stays 0,
// and the points bills name their maker F制单人.
TEST_F(AccountSetUpgrade, CardsOfTheVersionBeforeTheCardCorrectionsMayPay)
{
    const QString old = fileBefore(&CardCorrectionsSteps, QStringLiteral("cards.ais"));
    ASSERT_FALSE(old.isEmpty());
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(old));
        for (const char* sql :
             {"INSERT INTO MMCardType (FCardTypeNo, FCardType, FAddFlag) VALUES ('1', '金卡', -1)",
              "INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState, FAddFlag) VALUES ('0001', '1', '使用', -1)",
              "INSERT INTO ICCardInit (FSerialNum, FBeginCardNo, FEndCardNo, FCardTypeNo) VALUES (1, '0001', '0001', '1')",
              "INSERT INTO ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FMark, F制单人) "
              "VALUES (1, 202603, '增', '1', '0001', 20, '张三')",
              // the report designer's maker field as the older program seeded it
              "UPDATE MMFieldInfo SET Field_Name = 'FUserName' WHERE Table_Name = 'ICCARDMARK' AND HZ_XX = '制单人'"})
            ASSERT_TRUE(c.Execute(QString::fromUtf8(sql))) << sql << ": " << c.LastError().Description.toStdString();
        db::Recordset rs;
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT FDecFlag FROM Card"), c));
        EXPECT_EQ(vb::CStr(rs.Fields(0).Value()), QStringLiteral("False"));
    }
    upgradeAndUse(old);

    EXPECT_EQ(rows("PRAGMA integrity_check"), QStringList({"ok"}));
    EXPECT_EQ(rows("SELECT FCardTypeNo, FDecFlag FROM MMCardType"), QStringList({"1|True"}));
    EXPECT_EQ(rows("SELECT FCardNo, FDecFlag, FAddFlag FROM Card"), QStringList({"0001|True|True"}));
    // the bill keeps what its cards were given
    EXPECT_EQ(rows("SELECT FDecFlag FROM ICCardInit"), QStringList({"False"}));
    exec("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('2', '银卡'), ('3', '代币')");
    exec("UPDATE MMCardType SET FDecFlag = 0 WHERE FCardTypeNo = '3'");
    exec("INSERT INTO MMCard (FCardNo, FCardTypeNo, FCardState) VALUES ('0002', '2', '待售')");
    exec("INSERT INTO ICCardInit (FSerialNum, FBeginCardNo, FEndCardNo, FCardTypeNo) VALUES (2, '0002', '0002', '2')");
    EXPECT_EQ(rows("SELECT FCardTypeNo, FDecFlag, FAddFlag FROM MMCardType ORDER BY FCardTypeNo"),
              QStringList({"1|True|True", "2|True|False", "3|False|False"}));
    EXPECT_EQ(rows("SELECT FCardNo, FDecFlag FROM MMCard ORDER BY FCardNo"), QStringList({"0001|True", "0002|True"}));
    EXPECT_EQ(rows("SELECT FSerialNum, FDecFlag FROM ICCardInit ORDER BY FSerialNum"),
              QStringList({"1|False", "2|True"}));
    EXPECT_EQ(rows("SELECT FNum, F制单人, FClientName FROM CardMark"), QStringList({"1|张三|Null"}));
    EXPECT_EQ(conn().Execute(QStringLiteral("SELECT FUserName FROM CardMark")), false);
    // every field the report designer offers on the points bills is a column of their view
    const QStringList fields = rows("SELECT Field_Name FROM MMFieldInfo WHERE Table_Name = 'ICCARDMARK' "
                                    "AND (Expression Is Null OR Expression = '')");
    EXPECT_TRUE(fields.contains(QStringLiteral("F制单人")));
    for (const QString& field : fields)
        EXPECT_TRUE(conn().Execute(QStringLiteral("SELECT [") + field + QStringLiteral("] FROM CardMark")))
            << field.toStdString();
}

TEST_F(AccountSetUpgrade, FileOfANewerProgramIsRefusedUntouched)
{
    ASSERT_EQ(sqlite3_exec(conn().Handle(), "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    closeOwn();
    const QStringList before = structure(aisFile);
    RegisterAccountSetUpgrade(&UpgradeAccountSet);
    const QString error = OpenAisDB();
    RegisterAccountSetUpgrade(nullptr);
    EXPECT_EQ(error, QStringLiteral("帐套数据库的结构版本（99）比本程序支持的版本（%1）新，不能打开。请使用新版本的程序。")
                         .arg(AccountSetStructureVersion));
    EXPECT_EQ(AisConnection().State(), db::adStateClosed);
    EXPECT_EQ(AisOpenCount, 0);
    EXPECT_EQ(structure(aisFile), before);
}

} // namespace
