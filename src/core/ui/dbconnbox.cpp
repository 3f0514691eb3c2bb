/*
 * The three wrappers share shownWithTitle. A non-empty error is shown in a critical box titled for
 * its routine and then returned unchanged; an empty error passes through without any box.
 */
#include "core/ui/dbconnbox.h"

#include "platform/ui/msgbox.h"

namespace {
QString shownWithTitle(const QString& error, const QString& title)
{
    if (!error.isEmpty())
        MsgBox(error, vbCritical, title);
    return error;
}
} // namespace

QString ShownOpenDatabase(const QString& error)
{
    return shownWithTitle(error, QStringLiteral("打开数据库"));
}

QString ShownOpenAisDB(const QString& error)
{
    return shownWithTitle(error, QStringLiteral("打开帐套数据库"));
}

QString ShownCloseDatabase(const QString& error)
{
    return shownWithTitle(error, QStringLiteral("关闭数据库"));
}
