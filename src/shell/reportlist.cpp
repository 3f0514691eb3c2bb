// LoadReportList: the report centre's reports that the operator may run.
#include "shell/permittedmenu.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

QString LoadReportList(bool* connectionFailed, WorkResult* connection)
{
    AisLease ais;
    const QString openError = ais.Take();
    if (connectionFailed)
        *connectionFailed = !openError.isEmpty();
    if (!openError.isEmpty()) {
        if (connection)
            connection->Fail(openError, QStringLiteral("打开帐套数据库"));
        return openError;
    }

    // ALL is looked up once; without it each row's own RP right decides.
    const bool allRights = HasRight(QStringLiteral("ALL"), G().OperatorRights);
    // The rows collect in a local list that starts with the empty element 0; ReportList takes it
    // only when the query succeeded, so a failed query leaves the old list.
    std::vector<ReportEntry> list{ReportEntry{}};
    QString error;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM OUTINI where ID >= 400 and ID <= 426 and node = '方案' Order by ID"),
                AisConnection())) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 id = vb::CLng(rs.Value(QStringLiteral("ID")));
            if (allRights || HasRight(ReportRight(id), G().OperatorRights)) {
                const vb::Variant title = rs.Value(QStringLiteral("Example"));
                // A Null Example gives an empty title instead of being converted.
                list.push_back(ReportEntry{id, title.isNull() ? QString() : vb::CStr(title)});
            }
        }
        rs.Close();
    } else {
        error = rs.LastError().Description;
    }
    // A close failure reaches the caller only through `connection`; it never changes the returned
    // text.
    if (const QString closeError = ais.Release(); !closeError.isEmpty() && connection)
        connection->Add(closeError, QStringLiteral("关闭数据库"));
    if (error.isEmpty())
        ReportList = std::move(list);
    return error;
}
