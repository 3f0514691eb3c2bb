#pragma once
// A fresh account set per test, for every test that works in one (windows included):
//
//   class MyWindowTest : public AccountSetTest {};
//   TEST_F(MyWindowTest, Saves) {
//       ASSERT_TRUE(LoadAisSettings());           // when the code under test reads settings
//       exec("INSERT INTO MMPos (FPosNo, FName) VALUES ('01', '前台')");
//       ...
//       EXPECT_EQ(rows("SELECT FGroup, FNumNext FROM MMBillGroup WHERE FBillType='进货单'"),
//                 QStringList({"进|1", "退进|1"}));
//   }
//
// SetUp puts the program-wide values back to their start, gives the test a fresh account set
// "test.ais" (series POS) in its own folder and points DataPath and AisDbName at it. The account
// set is made once per test program and copied for each test (TemplateAccountSet).
// The shared connection is closed and the settings cache emptied before and after each test.
// The test's own connection `conn` (opened on first use) is separate from AisConnection().
//
// A fixture whose tests all start from the same rows names them (arrangement) and writes them
// (arrangeRows, on `conn`): the first test of the program writes them and keeps a copy of the
// result, every later one starts from that copy. A fixture built on another one adds its rows to
// those of its base, under a name of its own:
//
//   QString arrangement() const override { return QStringLiteral("sale print"); }
//   void arrangeRows() override { SaleWindowTest::arrangeRows(); exec("INSERT …"); }
//
// Link the test executable with pos_schema (and pos_core, which pos_schema brings).
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "schema/accountset.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>

namespace testing_support {

// A new account set of series POS named `fileName` (the name is written into the file), made
// once per test program in a folder of its own; "" when it could not be made (the reason goes to
// the test's failure). Making one runs every table's steps, which took most of the time of a
// test that works in one. The file is closed when this returns and no connection ever opens it,
// so a plain copy of it is a whole account set.
inline QTemporaryDir& TemplateFolder()
{
    static QTemporaryDir folder;
    return folder;
}

inline QString TemplateAccountSet(const QString& fileName)
{
    static std::map<QString, QString> made;
    const auto found = made.find(fileName);
    if (found != made.end())
        return found->second;
    const QString file = TemplateFolder().filePath(fileName);
    const QString error = CreateAccountSet(file, AccountSetInfo{QStringLiteral("POS"), {}, {}});
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // A journal beside it would mean that the file alone is not the whole account set.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    if (!error.isEmpty())
        return QString();
    made.emplace(fileName, file);
    return file;
}

class AccountSetTest : public TempDirTest {
protected:
    // The account set's file name and full path.
    QString aisName = QStringLiteral("test.ais");
    QString aisFile;

    void SetUp() override
    {
        ResetGlobals();
        ResetAisConnection();
        ResetAisSettingsCache();
        G().SeriesCode = QStringLiteral("POS");
        aisFile = path(aisName);
        const QString source = TemplateAccountSet(aisName);
        ASSERT_FALSE(source.isEmpty());
        ASSERT_TRUE(QFile::copy(source, aisFile)) << aisFile.toStdString();
        G().DataPath = QDir::cleanPath(tmp.path());
        G().AisDbName = aisName;
        const QString key = arrangement();
        if (!key.isEmpty())
            arrangeOnce(key, [this] { arrangeRows(); });
    }

    // The name of the rows every test of the fixture starts from; none by default. The rows go
    // in only as arrangeRows writes them: program-wide values, the settings cache and files
    // beside the account set belong in SetUp, since the later tests do not run arrangeRows.
    virtual QString arrangement() const { return QString(); }
    virtual void arrangeRows() {}

    void TearDown() override
    {
        own_.reset();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetGlobals();
    }

private:
    // Gives the test the account set as `arrange` leaves it. The first test of the program that
    // asks for `key` runs `arrange` and keeps a copy of the result, taken with SQLite's online
    // backup; every later one starts from a copy of that instead (nothing has opened the
    // account set yet).
    void arrangeOnce(const QString& key, const std::function<void()>& arrange)
    {
        static std::map<QString, QString> arranged;
        const auto found = arranged.find(key);
        if (found != arranged.end()) {
            ASSERT_FALSE(own_) << "arrangeOnce after the account set was opened";
            ResetAisConnection();
            ASSERT_TRUE(QFile::remove(aisFile));
            ASSERT_TRUE(QFile::copy(found->second, aisFile)) << aisFile.toStdString();
            return;
        }
        arrange();
        if (HasFailure())
            return;
        const QString folder = TemplateFolder().filePath(QString::number(arranged.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString copy = folder + u'/' + aisName;
        sqlite3* target = nullptr;
        int rc = sqlite3_open_v2(copy.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(target, "main", conn().Handle(), "main");
            rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
            if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE)
                rc = sqlite3_errcode(target);
        }
        sqlite3_close(target);
        ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errstr(rc);
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")));
        arranged.emplace(key, copy);
    }

protected:

    // Closes the test's own connection (the next use opens aisFile again).
    void closeOwn() { own_.reset(); }

    // A connection of the test's own to the account set, for arranging and checking rows.
    db::Connection& conn()
    {
        if (!own_) {
            own_ = std::make_unique<db::Connection>();
            EXPECT_TRUE(own_->Open(aisFile)) << own_->LastError().Description.toStdString();
        }
        return *own_;
    }

    // Runs a statement on the test's connection; fails the test when it fails.
    void exec(const QString& sql, const db::Params& params = {})
    {
        EXPECT_TRUE(conn().Execute(sql, nullptr, params))
            << sql.toStdString() << "\n" << conn().LastError().Description.toStdString();
    }

    // Every row of a query, its values joined by "|" (Null as "Null", dates in the stored
    // form, numbers as CStr writes them); "ERROR: …" when the query fails.
    QStringList rows(const QString& sql, const db::Params& params = {})
    {
        db::Recordset rs;
        if (!rs.Open(sql, conn(), params))
            return {QStringLiteral("ERROR: ") + rs.LastError().Description};
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << show(rs.Fields(i).Value());
            out << values.join(u'|');
        }
        return out;
    }

    // One value of a query's first row (Null as "Null"); "ERROR: …" or "NO ROW" otherwise.
    QString value(const QString& sql, const db::Params& params = {})
    {
        const QStringList r = rows(sql, params);
        if (r.isEmpty())
            return QStringLiteral("NO ROW");
        return r.first();
    }

    static QString show(const vb::Variant& v)
    {
        if (v.isNull())
            return QStringLiteral("Null");
        if (v.isDate())
            return vb::DateToStorageText(v.toDate());
        return vb::CStr(v);
    }

private:
    std::unique_ptr<db::Connection> own_;
};

} // namespace testing_support
