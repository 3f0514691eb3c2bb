// accsql: runs Access-dialect statements on a database file through the database layer.
//
//   accsql [--header] DATABASE [STATEMENT...]
//
// Without statements on the command line, one statement is read per line of standard input
// (empty lines are skipped). A query prints its rows as tab-separated text (Null as "Null");
// any other statement prints "N records affected". The first failure stops the run with the
// error number and description on standard error and exit status 1.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

QString show(const vb::Variant& v)
{
    if (v.isNull()) return QStringLiteral("Null");
    if (v.isDate()) return vb::DateToStorageText(v.toDate());
    QString s = vb::CStr(v);
    s.replace(u'\t', u' ').replace(u'\n', u' ');
    return s;
}

bool run(db::Connection& conn, const QString& sql, bool header, QTextStream& out, QTextStream& err)
{
    static const QRegularExpression query(QStringLiteral(R"(^\s*(SELECT|PRAGMA)\b)"), QRegularExpression::CaseInsensitiveOption);
    const bool isInto = sql.contains(QRegularExpression(QStringLiteral(R"(\bINTO\b)"), QRegularExpression::CaseInsensitiveOption));
    if (query.match(sql).hasMatch() && !isInto) {
        db::Recordset rs;
        if (!rs.Open(sql, conn)) {
            err << QStringLiteral("错误 %1：%2\n").arg(rs.LastError().Number).arg(rs.LastError().Description);
            return false;
        }
        if (header) out << rs.FieldNames().join(u'\t') << '\n';
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList vals;
            for (int i = 0; i < rs.FieldCount(); ++i) vals << show(rs.Fields(i).Value());
            out << vals.join(u'\t') << '\n';
        }
        return true;
    }
    qint64 n = 0;
    if (!conn.Execute(sql, &n)) {
        err << QStringLiteral("错误 %1：%2\n").arg(conn.LastError().Number).arg(conn.LastError().Description);
        return false;
    }
    out << n << " records affected\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    bool header = false;
    if (!args.isEmpty() && args.first() == u"--header") { header = true; args.removeFirst(); }
    if (args.isEmpty()) {
        err << "usage: accsql [--header] DATABASE [STATEMENT...]\n";
        return 2;
    }
    db::Connection conn;
    if (!conn.Open(args.takeFirst())) {
        err << QStringLiteral("错误 %1：%2\n").arg(conn.LastError().Number).arg(conn.LastError().Description);
        return 1;
    }
    QStringList statements = args;
    if (statements.isEmpty()) {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            if (!line.trimmed().isEmpty()) statements << line;
    }
    for (const QString& s : statements) {
        if (!run(conn, s, header, out, err)) { out.flush(); return 1; }
    }
    return 0;
}
