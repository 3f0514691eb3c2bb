#include "users/powerset.h"

#include "core/optiontext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/rightcatalog.h"

#include <QSet>

PowerSetParamRecord PowerSetParam;

namespace {

const QString RightsSep = QStringLiteral(",");
const QString GrantedValue = QStringLiteral("T");
const QString NotGrantedValue = QStringLiteral("F");

// Single quotes doubled, for a value inside '…' in SQL text.
QString Quote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

// A text column's value; Null reads as the empty text.
QString TextOf(db::Recordset& rs, const QString& name)
{
    const vb::Variant v = rs.Value(name);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// ---- RightsSelection ---------------------------------------------------------------------------

RightsSelection::RightsSelection()
    : values_(RightCodeCatalogue().size(), NotGrantedValue)
{
}

RightsSelection::RightsSelection(const QString& rightsText)
{
    const auto& catalogue = RightCodeCatalogue();
    values_.reserve(catalogue.size());
    for (const RightCodeEntry& e : catalogue)
        values_.push_back(GetParamValue(rightsText, e.Code, NotGrantedValue, RightsSep));

    // The items of codes the catalogue does not know, each code once.
    QSet<QString> seen;
    for (const QString& item : rightsText.split(RightsSep)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;  // no "code=value" item: nothing a rights test could find
        const QString code = item.left(eq);
        if (FindRightCode(code) >= 0 || seen.contains(code.toUpper()))
            continue;
        seen.insert(code.toUpper());
        kept_.append(code + QLatin1Char('=') + GetParamValue(rightsText, code, QString(), RightsSep));
    }
}

bool RightsSelection::Granted(int index) const
{
    return Value(index) == GrantedValue;
}

void RightsSelection::SetGranted(int index, bool granted)
{
    values_[std::size_t(index)] = granted ? GrantedValue : NotGrantedValue;
}

void RightsSelection::SetPageGranted(int page, bool granted)
{
    if (page < 1)
        return;
    const auto& catalogue = RightCodeCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const RightCodeEntry& e = catalogue[i];
        if (e.Place == RightPlace::Page && e.Page == page && !e.InCinemaFrame
            && e.Control == RightControl::CheckBox)
            values_[i] = granted ? GrantedValue : NotGrantedValue;
    }
}

QString RightsSelection::RightsText() const
{
    QStringList items;
    const auto& catalogue = RightCodeCatalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (values_[i] == GrantedValue)
            items.append(catalogue[i].Code + QLatin1Char('=') + GrantedValue);
    items.append(kept_);
    return items.join(RightsSep);
}

// ---- small helpers -----------------------------------------------------------------------------

int StartPageNumber(const QString& startTab, int pageCount)
{
    bool ok = false;
    const int page = startTab.trimmed().toInt(&ok);
    return ok && page >= 1 && page <= pageCount ? page : 1;
}

QString ReportRightCaption(const QHash<int, QString>& titles, int reportId)
{
    const auto it = titles.constFind(reportId);
    return it == titles.constEnd() ? UnusedReportCaption : it.value();
}

// ---- database work -----------------------------------------------------------------------------

QString ReadOperatorList(db::Connection& conn, std::vector<OperatorListEntry>& operators)
{
    operators.clear();
    db::Recordset rs;
    if (!rs.Open(PowerSetOperatorSql, conn))
        return rs.LastError().Description;
    for (; !rs.Eof(); rs.MoveNext())
        operators.push_back({TextOf(rs, QStringLiteral("FNO")), TextOf(rs, QStringLiteral("FName"))});
    return QString();
}

QString ReadReportTitles(db::Connection& conn, QHash<int, QString>& titles)
{
    titles.clear();
    db::Recordset rs;
    if (!rs.Open(PowerSetReportSql, conn))
        return rs.LastError().Description;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int id = rs.Value(QStringLiteral("ID")).toLong();
        if (!titles.contains(id))
            titles.insert(id, TextOf(rs, QStringLiteral("Example")));
    }
    return QString();
}

QString OperatorLookup::Message() const
{
    switch (outcome) {
    case Outcome::Missing:
        return QStringLiteral("用户不存在！\r\n");
    case Outcome::Failed:
        return QStringLiteral("\r\n") + Description;
    case Outcome::None:
    case Outcome::Found:
        break;
    }
    return QString();
}

OperatorLookup LookupOperatorRights(db::Connection& conn, const QString& operatorNo)
{
    OperatorLookup result;
    if (operatorNo.isEmpty())
        return result;

    const QString sql = QStringLiteral("Select FName, 权限  From MMEmployee")
        + QStringLiteral(" WHERE FNO='") + Quote(operatorNo) + QStringLiteral("'");
    db::Recordset rs;
    if (!rs.Open(sql, conn)) {
        result.outcome = OperatorLookup::Outcome::Failed;
        result.Description = rs.LastError().Description;
        return result;
    }
    if (rs.Eof()) {
        result.outcome = OperatorLookup::Outcome::Missing;
        return result;
    }
    result.outcome = OperatorLookup::Outcome::Found;
    result.No = operatorNo;
    result.Name = TextOf(rs, QStringLiteral("FName"));
    result.Rights = TextOf(rs, QStringLiteral("权限"));
    return result;
}

QString StoreOperatorRights(db::Connection& conn, const QString& operatorNo,
                            const QString& rightsText)
{
    const QString step = QStringLiteral("更新用户权限失败！");
    const QString sql = QStringLiteral("Update MMEmployee SET 权限='") + Quote(rightsText)
        + QStringLiteral("' WHERE FNO='") + Quote(operatorNo) + QStringLiteral("'");
    qint64 changed = 0;
    if (!conn.Execute(sql, &changed))
        return step + QLatin1Char('\r') + conn.LastError().Description;
    // No row (the operator was removed meanwhile) means nothing was stored.
    if (changed != 1)
        return step + QLatin1Char('\r');
    return QString();
}
