#pragma once
// A fresh database file per test, and result rows as text for comparisons.
#include "common/testing.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <QStringList>

namespace dbtest {

// A value as the tests compare it: Null as "Null", dates in the stored form, numbers as CStr.
inline QString show(const vb::Variant& v)
{
    if (v.isNull()) return QStringLiteral("Null");
    if (v.isDate()) return vb::DateToStorageText(v.toDate());
    return vb::CStr(v);
}

// Every row of a query, its values joined by "|"; "ERROR: …" when it cannot be opened.
inline QStringList rows(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    db::Recordset rs;
    if (!rs.Open(sql, c, params)) return {QStringLiteral("ERROR: ") + rs.LastError().Description};
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList vals;
        for (int i = 0; i < rs.FieldCount(); ++i) vals << show(rs.Fields(i).Value());
        out << vals.join(u'|');
    }
    return out;
}

class DbTest : public testing_support::TempDirTest {
protected:
    db::Connection conn;
    QString file;

    void SetUp() override
    {
        file = path(QStringLiteral("test.db"));
        ASSERT_TRUE(conn.Create(file)) << conn.LastError().Description.toStdString();
    }

    void exec(const QString& sql, const db::Params& params = {})
    {
        ASSERT_TRUE(conn.Execute(sql, nullptr, params)) << sql.toStdString() << "\n"
                                                        << conn.LastError().Description.toStdString();
    }
};

} // namespace dbtest
