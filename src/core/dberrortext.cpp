/*
 * Turns a SQLite result code and its English text into one Chinese description, naming the
 * database file when one is given. Codes are matched by their low byte, so extended codes fall
 * under their primary code, and code 0 passes the text through unchanged. Table and column names
 * are taken out of SQLite's "no such" messages so that they can be named in Chinese.
 */
#include "core/dberrortext.h"

#include "platform/db/dberror.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// "文件“x”…" with the file, "文件…" without it.
QString aboutFile(const char* withFile, const char* withoutFile, const QString& file)
{
    return file.isEmpty() ? QString::fromUtf8(withoutFile) : QString::fromUtf8(withFile).arg(file);
}

// The name after SQLite's "no such table: " or "no such column: ", or empty.
QString missingName(const QString& text, const char* what)
{
    // The name is the run of non-whitespace after the prefix, and the first match counts: "no such
    // table: goods" gives "goods".
    const QRegularExpression re(QStringLiteral("no such %1: ([^\\s]+)").arg(QLatin1String(what)));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QString DbErrorDescription(int sqliteCode, const QString& text, const QString& file)
{
    if (sqliteCode == 0)
        return text;
    // An extended code keeps its primary code in the low byte, so SQLITE_CANTOPEN_ISDIR falls
    // under SQLITE_CANTOPEN here.
    switch (sqliteCode & 0xff) {
    case SQLITE_NOTADB:
        return aboutFile("文件“%1”不是数据库。", "文件不是数据库。", file);
    case SQLITE_CANTOPEN:
        // Checking whether the file exists at the time of the message tells a missing file from
        // one that exists but cannot be opened.
        if (!file.isEmpty() && !QFileInfo::exists(file))
            return aboutFile("找不到文件“%1”。", "找不到文件。", file);
        return aboutFile("无法打开文件“%1”。", "无法打开数据库文件。", file);
    case SQLITE_CORRUPT:
        return aboutFile("文件“%1”已损坏。", "数据库文件已损坏。", file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return db::BusyDescription;
    case SQLITE_READONLY:
        return aboutFile("文件“%1”是只读的，不能写入。", "数据库文件是只读的，不能写入。", file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return aboutFile("没有访问文件“%1”的权限。", "没有访问数据库文件的权限。", file);
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，不能写入数据库。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足。");
    case SQLITE_IOERR:
        return aboutFile("读写文件“%1”时出错。", "读写数据库文件时出错。", file);
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据不符合表的约束：") + text;
    case SQLITE_ERROR: {
        // A SQLite error message that names neither a missing table nor a missing column is passed
        // on after a generic prefix.
        if (const QString table = missingName(text, "table"); !table.isEmpty())
            return QStringLiteral("找不到表“%1”。").arg(table);
        if (const QString column = missingName(text, "column"); !column.isEmpty())
            return QStringLiteral("找不到字段“%1”。").arg(column);
        return QStringLiteral("数据库语句错误：") + text;
    }
    default:
        return QStringLiteral("数据库错误：") + text;
    }
}
