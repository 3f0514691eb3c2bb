#pragma once
// Another workstation closes the period while this one has a bill on screen: the helpers of the
// tests that save a bill begun before the close. The close is the real one, run on a connection
// of its own (the test's), while the window works on the shared one.
//
// Link the test executable with pos_periods.
#include "common/testing.h"
#include "core/aissettings.h"
#include "periods/periodmodel.h"
#include "periods/periodwrites.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace testing_support {

// The refusal of a bill whose period was closed since it was begun.
inline const QString PeriodClosedRefusal = QStringLiteral("会计期间已经结转，请重新开单。");

// The account set started with `period` (12 periods a year) as its current period, written on
// `conn`, and this workstation's settings cache loaded with it.
inline void StartAccountSetAt(db::Connection& conn, qint64 period)
{
    const qint64 year = period / 100;
    EXPECT_TRUE(conn.Execute(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FPeriodsPerYear = 12, FStartYear = ?, "
                                            "FStartPeriod = ?, FCurrYear = ?, FCurrPeriod = ?"),
                             nullptr, db::Params{year, period, year, period}))
        << conn.LastError().Description.toStdString();
    ResetAisSettingsCache();
    EXPECT_TRUE(LoadAisSettings().Ok);
}

// Closes the current `period` on `other` as another workstation's period close does, and gives
// the period that is current afterwards. This workstation's settings cache still names `period`.
inline qint64 ClosePeriodElsewhere(db::Connection& other, qint64 period)
{
    const std::optional<YearPeriod> next = NextPeriodProposal(12, int(period / 100), period);
    if (!next) {
        ADD_FAILURE() << "no period after " << period;
        return period;
    }
    const qint64 code = PeriodCode(next->Year, next->Period);
    const PeriodWriteResult closed = ClosePeriod(other, period, next->Year, code);
    EXPECT_TRUE(closed.ok()) << closed.Message.toStdString() << " " << closed.Description.toStdString();
    return code;
}

// Every row of every table of the account set, the bill words' counters and the workstations'
// bill numbers included: equal before and after a save that must write nothing.
inline QStringList WholeAccountSet(db::Connection& conn)
{
    QStringList out;
    db::Recordset tables;
    if (!tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                    "ORDER BY name"),
                     conn))
        return {QStringLiteral("ERROR: ") + tables.LastError().Description};
    for (; !tables.Eof(); tables.MoveNext()) {
        const QString table = tables.Fields(0).Value().toString();
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT * FROM \"") + table + u'"', conn)) {
            out << table + QStringLiteral(": ERROR ") + rs.LastError().Description;
            continue;
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList values;
            for (int i = 0; i < rs.FieldCount(); ++i) {
                const vb::Variant v = rs.Fields(i).Value();
                values << (v.isNull() ? QStringLiteral("Null") : v.toString());
            }
            out << table + u':' + values.join(u'|');
        }
    }
    return out;
}

// The save of a bill whose period was closed elsewhere, run by `save`: refused with
// PeriodClosedRefusal in an information box titled `title`, the account set as it was (no row
// written, no number taken), and this workstation's settings cache on the period `now` current.
inline void ExpectClosedPeriodRefusal(db::Connection& conn, const QString& title, qint64 now,
                                      const std::function<void()>& save)
{
    const QStringList before = WholeAccountSet(conn);
    Boxes().expect(PeriodClosedRefusal);
    save();
    EXPECT_EQ(Boxes().last().icon, vbInformation);
    EXPECT_EQ(Boxes().last().title, title);
    EXPECT_EQ(WholeAccountSet(conn), before);
    EXPECT_EQ(GetAisSet(QStringLiteral("FCurrPeriod")).toLongLong(), now);
}

} // namespace testing_support
