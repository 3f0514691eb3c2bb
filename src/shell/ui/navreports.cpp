/*
 * Builds and serves the navigation page's list of stored reports. LoadNavReportList refills the
 * shared NavReportList from OUTINI through a leased shared connection, keeping only the reports
 * that the operator's rights allow. ReportSlots turns any such list into the slots for a range of
 * numbers. ReportMenuItems and DeleteStoredReport back the report menu.
 */
#include "shell/ui/navreports.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <set>

// Element 0 is a placeholder that every reader skips.
std::vector<ReportEntry> NavReportList{ReportEntry{}};

QString LoadNavReportList()
{
    // The lease is taken before opening and handed to ShownCloseDatabase on every path after a
    // successful open.
    AisLease ais;
    const QString openError = ShownOpenAisDB(ais.Take());
    if (!openError.isEmpty())
        return openError;

    // The list is reset to the placeholder before the query, so a failed query leaves no stale
    // entries.
    NavReportList.assign(1, ReportEntry{});
    const QString& rights = G().OperatorRights;
    const bool allRights = HasRight(QStringLiteral("ALL"), rights);
    QString error;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM OUTINI where ID >= 100 and ID < 300 and node = '方案' Order by ID"),
                AisConnection())) {
        for (; !rs.Eof(); rs.MoveNext()) {
            const vb::Variant id = rs.Value(QStringLiteral("ID"));
            // Rows with a null ID are skipped rather than converted.
            if (id.isNull())
                continue;
            const qint32 number = vb::CLng(id);
            if (allRights || HasRight(ReportRight(number), rights)) {
                const vb::Variant title = rs.Value(QStringLiteral("Example"));
                // A null Example column gives an empty title.
                NavReportList.push_back(ReportEntry{number, title.isNull() ? QString() : vb::CStr(title)});
            }
        }
        rs.Close();
    } else {
        error = rs.LastError().Description;
    }
    ShownCloseDatabase(ais.Release());
    return error;
}

void ResetNavReportList()
{
    NavReportList.assign(1, ReportEntry{});
}

std::vector<ReportSlot> ReportSlots(const std::vector<ReportEntry>& list, qint32 base, int count,
                                    const QString& rights)
{
    std::vector<ReportSlot> reportSlots;
    std::set<qint32> marked;
    // The range is inclusive: base 100 with count 9 covers 100 to 108, and a count of 0 or less
    // covers nothing.
    const qint32 last = base + count - 1;
    // Starts at 1 to skip the placeholder. Entries from the list keep their list order and are not
    // checked against `rights` here.
    for (std::size_t i = 1; i < list.size(); ++i) {
        const ReportEntry& e = list[i];
        if (e.ReportId >= base && e.ReportId <= last) {
            marked.insert(e.ReportId);
            reportSlots.push_back(ReportSlot{e.Title, e.ReportId});
        }
    }
    const bool allRights = HasRight(QStringLiteral("ALL"), rights);
    // A number the list did not take gets a blank slot only if `rights` grants it. With list
    // entries 101 and 104, base 100, count 9 and all rights, the result is 101, 104, then 100,
    // 102, 103 and 105 to 108.
    for (qint32 n = base; n <= last; ++n)
        if (!marked.contains(n) && (allRights || HasRight(ReportRight(n), rights)))
            reportSlots.push_back(ReportSlot{QString(), n});
    return reportSlots;
}

QStringList ReportMenuItems(const QString& rights)
{
    // Every operator gets Open; the design right adds Design and Delete, each preceded by a
    // separator.
    QStringList items{ReportMenuOpen};
    if (HasRight(ReportDesignRight, rights))
        items << QStringLiteral("-") << ReportMenuDesign << QStringLiteral("-") << ReportMenuDelete;
    return items;
}

ReportDeletion DeleteStoredReport(qint32 number)
{
    const Globals& g = G();
    // The right is checked before the question, so an operator who lacks it never sees the
    // question.
    if (!HasRight(ReportRight(number), g.OperatorRights)) {
        MsgBox(QStringLiteral("您无［删除本报表］权限！"), vbCritical, QStringLiteral("权限检测"));
        return ReportDeletion::Refused;
    }
    if (MsgBox(QStringLiteral("删除此报表吗？"), vbYesNo + vbQuestion, g.AppTitle) != vbYes)
        return ReportDeletion::NotConfirmed;
    AisLease ais;
    if (!ShownOpenAisDB(ais.Take()).isEmpty())
        return ReportDeletion::NotOpened;

    db::Connection& conn = AisConnection();
    db::Error error;
    bool done = false;
    {
        AisTransaction trans;
        // The && chain runs Execute only on a transaction that started and Commit only after
        // Execute succeeds.
        done = trans.Ok() && conn.Execute(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {vb::Variant(number)})
               && trans.Commit();
        if (!done)
            error = trans.Ok() ? conn.LastError() : trans.LastError();
    }
    // The connection is closed after the transaction's scope ends and before any error box is
    // shown.
    ShownCloseDatabase(ais.Release());
    if (!done) {
        ShowErrMsg(QString(), error, g.AppTitle);
        return ReportDeletion::Failed;
    }
    return ReportDeletion::Deleted;
}
