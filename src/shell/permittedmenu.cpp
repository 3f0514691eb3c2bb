/*
 * Filters the function catalogue against the operator's rights. FuncEntryAllowed checks "ALL"
 * first and then each comma item of an entry's right codes through itemAllows, which turns an RP
 * range into single report rights. BuildPermittedMenu walks FuncCatalog with it to fill the
 * permitted copies and their groups. ResetPermittedMenu puts the globals back to their starting
 * state.
 */
#include "shell/permittedmenu.h"

#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/vbrt/vbrt.h"

#include <QStringList>
#include <algorithm>

std::vector<FuncEntry> PermittedFuncs;
qint32 PermittedFuncCount = 0;
std::vector<FuncGroup> PermittedGroups;
qint32 PermittedGroupCount = 0;
// Starts with the empty element 0 that readers skip, the same state that ResetPermittedMenu
// restores.
std::vector<ReportEntry> ReportList{ReportEntry{}};

namespace {

// One item of an entry's right codes: a plain code, or "RP=<first>-<last>" (the key in any
// letter case) for the report rights of that range.
bool itemAllows(const QString& item, const QString& rights)
{
    const QString comma = QStringLiteral(",");
    // An item without an RP key gives an empty range and is checked as a plain right code.
    const QString range = GetParamValue(item, QStringLiteral("RP"), QString(), comma);
    if (range.isEmpty())
        return HasRight(item, rights);

    QStringList parts;
    // The split items are read from index 1, as every loop here reads them; a single number such
    // as "RP=405" gives n 1 and a range of that one report.
    const int n = SplitToArray(range, QStringLiteral("-"), parts);
    if (n < 1)
        return false;
    const double first = vb::Val(parts[1]);
    const double last = n >= 2 ? vb::Val(parts[2]) : first;
    // A For loop over a whole counter: its limit is rounded as VB rounds (half to even).
    const double span = vb::Round(last - first);
    // For "RP=400-402" span is 2 and k runs from 0 to 2, checking RP400, RP401 and RP402; a last
    // below the first gives a negative span, no check and no grant.
    for (double k = 0; k <= span; ++k)
        if (HasRight(ReportRight(qint32(first + k)), rights))
            return true;
    return false;
}

} // namespace

QString ReportRight(qint32 reportId)
{
    return QStringLiteral("RP") + QString::number(reportId);
}

bool FuncEntryAllowed(const FuncEntry& entry)
{
    const QString& rights = G().OperatorRights;
    // ALL grants the entry before its codes are read, so an entry with empty right codes still
    // opens for such an operator.
    if (HasRight(QStringLiteral("ALL"), rights))
        return true;
    QStringList items;
    const int n = SplitToArray(entry.RightCodes, QStringLiteral(","), items);
    for (int i = 1; i <= n; ++i)
        if (itemAllows(items[i], rights))
            return true;
    return false;
}

qint16 BuildPermittedMenu(std::vector<FuncGroup>& groups, std::vector<FuncEntry>& funcs)
{
    groups.clear();
    funcs.clear();
    for (const FuncEntry& entry : FuncCatalog) {
        if (entry.Group.isEmpty() || !FuncEntryAllowed(entry))
            continue;
        funcs.push_back(entry);
        // Groups are matched by exact name, so each appears once, at the place of its first
        // permitted entry.
        const bool seen = std::any_of(groups.begin(), groups.end(), [&](const FuncGroup& g) {
            return g.GroupName == entry.Group;
        });
        if (!seen)
            groups.push_back(FuncGroup{entry.Group, FindGroupReportBase(entry.Group)});
    }
    // Only the function count is stored here; the group count goes back to the caller.
    PermittedFuncCount = qint32(funcs.size());
    return qint16(groups.size());
}

qint16 FindGroupReportBase(const QString& groupName)
{
    // Searches the whole FuncGroups table, not the permitted groups, so the base does not depend
    // on the operator.
    for (const FuncGroup& g : FuncGroups)
        if (g.GroupName == groupName)
            return g.ReportBase;
    return -1;
}

void ResetPermittedMenu()
{
    PermittedFuncs.clear();
    PermittedFuncCount = 0;
    PermittedGroups.clear();
    PermittedGroupCount = 0;
    ReportList.assign(1, ReportEntry{});
}
