#pragma once
// An account set with goods in two warehouses, and the snapshot of every table that the start
// and the close write.
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "schema/accountset_fixture.h"

#include <sqlite3.h>

#include <QScrollBar>

namespace testing_support {

// Moves a number box's spinner to where it shows `number` (the position runs opposite to the
// number).
inline void spinTo(QScrollBar* s, int number) { s->setValue(s->maximum() + s->minimum() - number); }

class PeriodsTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        G().OperatorRights = QStringLiteral("ALL=T");
        G().AisKindText = QStringLiteral("商业POS帐套");
    }

    // Two stocked items and a service; A01 lies in both warehouses.
    QString arrangement() const override { return QStringLiteral("periods"); }
    void arrangeRows() override
    {
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                            "VALUES ('A01', '可乐', '瓶', 1, 10, 100.5, 1, 2, 'Y'), ('A02', '雪碧', '瓶', 1, 5, 25.25, 0, 0, ''), "
                            "('S01', '洗车', '次', 2, 3, 30, 0, 0, '')"));
        exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                            "VALUES ('A01', '01', 6, 60.3, 0, 0, 'Y'), ('A01', '02', 4, 40.2, 1, 2, 'Y'), "
                            "('A02', '01', 5, 25.25, 0, 0, 'N')"));
    }

    // Marks the account set started in `year`, `period` with `count` periods a year and
    // reloads the settings cache.
    void started(int year, qint64 period, int count = 12)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FStartYear = ?, FStartPeriod = ?, FCurrYear = ?, "
                            "FCurrPeriod = ?, FPeriodsPerYear = ?"),
             {year, period, year, period, count});
        ASSERT_TRUE(LoadAisSettings());
    }

    // Runs SQL on the test's connection as SQLite takes it (triggers that force a failure).
    void native(const char* sql)
    {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(conn().Handle(), sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    }

    // Every row the start and the close may change.
    QStringList snapshot()
    {
        QStringList all;
        all << rows(QStringLiteral("SELECT FInitFlag, FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, "
                                   "FAcctYearBeginDate, FCurrBeginDate, FCurrEndDate FROM MMAisSet"));
        all << rows(QStringLiteral("SELECT FIncode, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICGoods_Stock ORDER BY FIncode"));
        all << rows(QStringLiteral("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage "
                                   "ORDER BY FIncode, FStorageNo"));
        all << rows(QStringLiteral("SELECT * FROM ICStock_Period ORDER BY FPeriod, FIncode"));
        all << rows(QStringLiteral("SELECT * FROM ICStorage_Period ORDER BY FPeriod, FIncode, FStorageNo"));
        return all;
    }
};

} // namespace testing_support
