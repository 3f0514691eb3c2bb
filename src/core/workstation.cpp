/*
 * Plain functions over the program folder and the workstation database: path builders, the
 * title-to-kind table, the series check, and readers of MMPosSet and MMOemSet. ReadPosSetRow reads
 * every column through ColumnText, so any missing column throws before G() changes.
 */
#include "core/workstation.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vberror.h"
#include "platform/vbrt/vbrt.h"

QString ProgramHome()
{
    return ProgramFolder();
}

QString PosConfigFile()
{
    return ProgramHome() + QStringLiteral("/POS_CONFIG.KX");
}

QString AisKindTextFor(const QString& appTitle)
{
    // The table is searched in its own order, not by position in the title: "会员进销存" matches "进销存"
    // first and gives "进销存帐务".
    static const std::pair<const char*, const char*> kinds[] = {
        {"进销存", "进销存帐务"}, {"会员", "会员管理帐务"}, {"商业", "商业POS帐务"},
        {"物业", "物业管理帐务"}, {"洗浴", "洗浴管理帐务"}, {"餐饮", "餐饮管理帐务"},
        {"美容美发", "美容美发管理帐务"}, {"维修", "维修服务帐务"},
    };
    for (const auto& [word, kind] : kinds)
        if (appTitle.contains(QString::fromUtf8(word)))
            return QString::fromUtf8(kind);
    return QStringLiteral("管理帐务");
}

bool SeriesCodeAccepted(const QString& seriesCode)
{
    return seriesCode == u"JXC" || seriesCode == u"HYK" || seriesCode == u"POS";
}

QString ColumnText(db::Recordset& rs, const QString& name)
{
    // The column is checked before Value is read, so a missing column always throws number 3265.
    if (rs.FieldIndex(name) < 0)
        throw vb::VbError(3265, QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    const vb::Variant v = rs.Value(name);
    return v.isNull() ? QString() : vb::CStr(v);
}

void ReadPosSetRow(db::Connection& conn)
{
    db::Recordset rs;
    // The table is opened by name, and an open failure is rethrown with the recordset's own number
    // and description.
    if (!rs.Open(QStringLiteral("MMPosSet"), conn))
        throw vb::VbError(rs.LastError().Number, rs.LastError().Description);
    if (rs.Eof())
        throw vb::VbError(3021, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
    // Read everything before anything is set, so that a missing column changes nothing.
    const QString posNo = ColumnText(rs, QStringLiteral("FPosNo"));
    const QString server = vb::Trim(ColumnText(rs, QStringLiteral("FSQL_Server")));
    const QString user = vb::Trim(ColumnText(rs, QStringLiteral("FSQL_User")));
    const QString password = vb::Trim(ColumnText(rs, QStringLiteral("FSQL_Password")));
    const QString database = vb::Trim(ColumnText(rs, QStringLiteral("FSQL_Database")));
    QString dataPath = vb::Trim(ColumnText(rs, QStringLiteral("FDataPath")));
    rs.Close();

    Globals& g = G();
    g.PosNo = posNo;
    g.StorageNo.clear();
    g.SqlServer = server;
    g.SqlUser = user;
    g.SqlPassword = password;
    g.SqlDatabase = database;
    // StorageNo is also cleared here; the login sets it again later.
    g.DataPath = dataPath.isEmpty() ? ProgramHome() : dataPath;
}

std::optional<QByteArray> OemPictureBytes(db::Connection& conn, const QString& column)
{
    // The connection must already be open; a closed one throws and is not opened here.
    if (conn.State() != db::adStateOpen)
        throw vb::VbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    // The column name is one of the program's own, bracketed as a name all the same.
    db::Recordset rs;
    // Every ']' is stripped, so the name cannot end its bracket early.
    if (!rs.Open(QStringLiteral("SELECT TOP 1 [") + QString(column).remove(u']') + QStringLiteral("] FROM MMOemSet"), conn))
        throw vb::VbError(3265, rs.LastError().Description);
    if (rs.Eof())
        return std::nullopt;
    const vb::Variant value = rs.Fields(0).Value();
    if (value.isNull())
        return std::nullopt;
    return value.toBytes();
}
