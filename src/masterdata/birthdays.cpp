/*
 * Recomputes each client's birthday in the year being prepared and writes it back to MMClient. All
 * client rows are first read into memory and the recordset closed. Then one UPDATE per client runs
 * inside a single transaction, which is committed only after every row has succeeded. stepMessage
 * is set before each step and cleared only on success, so on any early return it still names the
 * step that failed.
 */
#include "masterdata/birthdays.h"

#include "core/dbconn.h"
#include "core/lunar.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

#include <QDateTime>
#include <vector>

namespace {

// One client as read: the rowid, the trimmed FBirthDay text, and the stored lunar birthday as
// month × 100 + day, which is 0 while it has not yet been worked out.
struct ClientBirthday {
    qint64 rowid = 0;
    QString birthday;
    int lunar = 0;
};

// An invalid date, such as one built from an impossible year, month and day, is written as NULL
// instead of failing the update.
vb::Variant dateValue(const QDate& date)
{
    return date.isValid() ? vb::Variant(QDateTime(date, QTime(0, 0))) : vb::Variant::null();
}

} // namespace

bool RegenerateBirthdays(const QDate& today, bool lunar, QString& stepMessage, QString& description)
{
    stepMessage.clear();
    description.clear();
    int year = today.year();
    // In lunar mode the target year is the lunar year of today, not the solar one.
    if (lunar) {
        const QString code = SolarToLunarCode(today.toString(QStringLiteral("yyyy-MM-dd")));
        if (code.trimmed().isEmpty())
            return false;
        // Characters 6 to 9 of today's lunar code are read as the year. A blank code has already
        // returned before any database work, with both messages still empty.
        year = int(vb::Val(code.mid(5, 4)));
    }

    db::Connection& conn = AisConnection();
    db::Transaction trans(conn, &TransState);
    stepMessage = QStringLiteral("打开客户资料失败。");
    if (!trans.Ok()) {
        description = trans.LastError().Description;
        return false;
    }
    // Reading every row first lets the recordset close before any UPDATE runs on the same
    // connection.
    std::vector<ClientBirthday> clients;
    {
        db::Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT rowid, FBirthDay, FBirth_YLDate FROM MMClient"), conn)) {
            description = rs.LastError().Description;
            return false;
        }
        for (; !rs.Eof(); rs.MoveNext()) {
            ClientBirthday c;
            c.rowid = static_cast<qint64>(vb::Val(vb::CStr(rs.Fields(0).Value())));
            c.birthday = vb::CStr(NullToEmpty(rs.Fields(1))).trimmed();
            c.lunar = int(vb::Val(vb::CStr(NullToEmpty(rs.Fields(2)))));
            clients.push_back(c);
        }
        rs.Close();
    }

    stepMessage = QStringLiteral("更新客户资料失败。");
    for (ClientBirthday& c : clients) {
        QString sql;
        db::Params params;
        // An empty birthday clears all three columns. The 0 written to FBirth_YLDate makes the
        // lunar value be worked out again once a birthday is entered.
        if (c.birthday.isEmpty()) {
            sql = QStringLiteral("UPDATE MMClient SET FBirthday = '', FBirth_YLDate = 0, FBirth_CurrYearYLDate = NULL "
                                 "WHERE rowid = ?");
        } else {
            // One unreadable birthday returns before Commit, so no client row of this run is kept.
            if (!vb::IsDate(vb::Variant(c.birthday))) {
                description = QStringLiteral("类型不匹配");
                return false;
            }
            const QDate born = vb::CDate(vb::Variant(c.birthday)).date();
            if (!lunar) {
                // 29 February falls on 1 March in a common year.
                sql = QStringLiteral("UPDATE MMClient SET FBirth_CurrYearYLDate = ? WHERE rowid = ?");
                // Building the first of the month and adding day − 1 rolls over instead of giving
                // an invalid date: 1 February 2023 + 28 days is 1 March.
                params << dateValue(QDate(year, born.month(), 1).addDays(born.day() - 1));
            } else {
                if (c.lunar == 0) {
                    const QString code = SolarToLunarCode(born.toString(QStringLiteral("yyyy-MM-dd"))).trimmed();
                    // The month comes from the first two characters of the birth date's lunar code
                    // and the day from characters 4 and 5, so month 8, day 15 gives 815. The value
                    // is written back below, so this conversion runs only once per client.
                    c.lunar = int(vb::Val(code.left(2))) * 100 + int(vb::Val(code.mid(3, 2)));
                }
                // The stored value is split back, 815 into month 8 and day 15. The y, m and d read
                // after ConvertLunarDate form the date written for this year.
                int y = year, m = c.lunar / 100, d = c.lunar % 100;
                ConvertLunarDate(y, m, d);
                sql = QStringLiteral("UPDATE MMClient SET FBirth_YLDate = ?, FBirth_CurrYearYLDate = ? WHERE rowid = ?");
                params << vb::Variant(c.lunar) << dateValue(QDate(y, m, d));
            }
        }
        // The rowid goes last because each of the three statements ends with WHERE rowid = ?.
        params << vb::Variant(c.rowid);
        if (!db::ExecuteOneRow(conn, sql, params)) {
            description = conn.LastError().Description;
            return false;
        }
    }
    if (!trans.Commit()) {
        description = trans.LastError().Description;
        return false;
    }
    stepMessage.clear();
    return true;
}
