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
// SetUp puts the program-wide values back to their start, creates the account set
// "test.ais" (series POS) in the test's own folder and points DataPath and AisDbName at it.
// The shared connection is closed and the settings cache emptied before and after each test.
// The test's own connection `conn` (opened on first use) is separate from AisConnection().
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

#include <QDir>
#include <QStringList>
#include <memory>

namespace testing_support {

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
        const QString error = CreateAccountSet(aisFile, AccountSetInfo{QStringLiteral("POS"), {}, {}});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        G().DataPath = QDir::cleanPath(tmp.path());
        G().AisDbName = aisName;
    }

    void TearDown() override
    {
        own_.reset();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetGlobals();
    }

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
