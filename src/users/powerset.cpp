/*
 * Turns an operator's rights text into a RightsSelection and back, lays out a rights page's check
 * boxes in twips, and does the rights editor's database reads and writes. A RightsSelection holds
 * one "T"/"F" value per entry of RightCodeCatalogue(), in catalogue order, plus the items of codes
 * the catalogue lacks; RightsText rebuilds the text from both. PowerSetPageLayout places the
 * entries of RightPageEntries(page) in three groups: the page's own boxes, the cinema frame, then
 * the boxes after the frame. The rights that LookupOperatorRights reads, and that
 * StoreOperatorRights writes, are texts of that same form. The database functions return error
 * descriptions and do not throw.
 */
#include "users/powerset.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"
#include "users/rightcatalog.h"

#include <QSet>

PowerSetParamRecord PowerSetParam;

namespace {

const QString RightsSep = QStringLiteral(",");
const QString GrantedValue = QStringLiteral("T");
const QString NotGrantedValue = QStringLiteral("F");

// A column's value as text; Null reads as the empty text.
QString TextOf(db::Recordset& rs, const QString& name)
{
    return NullToEmpty(rs.Fields(name)).toString();
}

} // namespace

// ---- RightsSelection ---------------------------------------------------------------------------

RightsSelection::RightsSelection()
    : values_(RightCodeCatalogue().size(), NotGrantedValue)
{
}

// values_[i] always belongs to catalogue entry i, because Granted, SetGranted, SetPageGranted and
// RightsText all index values_ by catalogue position.
RightsSelection::RightsSelection(const QString& rightsText)
{
    const auto& catalogue = RightCodeCatalogue();
    values_.reserve(catalogue.size());
    for (const RightCodeEntry& e : catalogue)
        values_.push_back(GetParamValue(rightsText, e.Code, NotGrantedValue, RightsSep));

    // The items of codes the catalogue does not know, each code once.
    QSet<QString> seen;
    // A code is compared upper-cased, so for "zz=1,ZZ=2" only the first spelling is kept, with the
    // value GetParamValue reads for it.
    for (const QString& item : rightsText.split(RightsSep)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // eq == 0 also drops items such as "=T", whose code would be empty.
        if (eq <= 0)
            continue;  // no "code=value" item: nothing a rights test could find
        const QString code = item.left(eq);
        // Codes the catalogue knows are left out here because their values are already in values_.
        if (FindRightCode(code) >= 0 || seen.contains(code.toUpper()))
            continue;
        seen.insert(code.toUpper());
        kept_.append(code + QLatin1Char('=') + GetParamValue(rightsText, code, QString(), RightsSep));
    }
}

bool RightsSelection::Granted(int index) const
{
    // Only an exact "T" counts: a value such as "t" or "Y" reads as not granted, and RightsText
    // then drops it.
    return Value(index) == GrantedValue;
}

void RightsSelection::SetGranted(int index, bool granted)
{
    // index must be a catalogue index, since values_ has exactly one slot per entry.
    values_[std::size_t(index)] = granted ? GrantedValue : NotGrantedValue;
}

void RightsSelection::SetPageGranted(int page, bool granted)
{
    // Pages are 1-based, so 0 or a negative page changes nothing.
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
    // "F" entries are not written, so a code left out reads back as "F"; the kept items go last,
    // in the order they first appeared.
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
    // With pageCount 7, " 3 " gives 3, while "0", "9", "" and "x" all give 1.
    const int page = vb::Trim(startTab).toInt(&ok);
    return ok && page >= 1 && page <= pageCount ? page : 1;
}

QString ReportRightCaption(const QHash<int, QString>& titles, int reportId)
{
    const auto it = titles.constFind(reportId);
    // A report number that has no head row gets UnusedReportCaption.
    return it == titles.constEnd() ? UnusedReportCaption : it.value();
}

// ---- layout ------------------------------------------------------------------------------------

namespace {

constexpr int BoxLeft = 240;       // first column
constexpr int BoxTop = 180;        // first row
constexpr int ColumnWidth = 3240;
constexpr int RowHeight = 345;
constexpr int BoxHeight = 285;
constexpr int FrameLeft = 120;
// 3 × 3240 + 2 × 120 = 9960; the frame column width is then (9960 − 240) / 4 = 2430.
constexpr int FrameWidth = PowerSetColumns * ColumnWidth + 2 * (BoxLeft - FrameLeft);
constexpr int FrameColumnWidth = (FrameWidth - 2 * (BoxLeft - FrameLeft)) / PowerSetFrameColumns;
constexpr int FrameBoxTop = 300;   // first row inside the frame, below its border
constexpr int ButtonWidth = 1000;
constexpr int ButtonHeight = 350;

// Cell n of a grid of `columns` columns `columnWidth` apart, starting at (left, top).
TwipsRect Cell(int left, int top, int columns, int columnWidth, int n)
{
    // For n = 4 in 3 columns this is column 1, row 1, at (left + 3240, top + 345); the width, 120
    // less than the column width, leaves a gap between boxes.
    return TwipsRect{left + (n % columns) * columnWidth, top + (n / columns) * RowHeight,
                     columnWidth - 120, BoxHeight};
}

int RowsFor(int count, int columns)
{
    // Ceiling division: 7 boxes in 3 columns take 3 rows, and 0 boxes take 0 rows.
    return (count + columns - 1) / columns;
}

} // namespace

RightPageLayout PowerSetPageLayout(int page)
{
    RightPageLayout layout;
    const auto& catalogue = RightCodeCatalogue();
    const auto entries = RightPageEntries(page);
    // Pointer difference: RightPageEntries must return pointers into this same catalogue vector,
    // or the index is meaningless.
    auto indexOf = [&](const RightCodeEntry* e) { return int(e - catalogue.data()); };

    // The page's own boxes before the frame, the framed group, then the report rights.
    std::vector<const RightCodeEntry*> before, framed, after;
    // An unframed entry goes to `after` once any framed entry has been seen; a framed entry always
    // joins the frame, wherever it stands.
    for (const RightCodeEntry* e : entries) {
        if (e->InCinemaFrame)
            framed.push_back(e);
        else if (!framed.empty())
            after.push_back(e);
        else
            before.push_back(e);
    }

    int top = BoxTop;
    for (std::size_t n = 0; n < before.size(); ++n)
        layout.Boxes.push_back({indexOf(before[n]), false, Cell(BoxLeft, top, PowerSetColumns, ColumnWidth, int(n))});
    top += RowsFor(int(before.size()), PowerSetColumns) * RowHeight;

    if (!framed.empty()) {
        // 300 leaves room for the border and 60 is the bottom margin; 5 framed boxes make 2 rows,
        // so the height is 300 + 690 + 60 = 1050.
        const int frameHeight = FrameBoxTop + RowsFor(int(framed.size()), PowerSetFrameColumns) * RowHeight + 60;
        layout.Frame = TwipsRect{FrameLeft, top, FrameWidth, frameHeight};
        for (std::size_t n = 0; n < framed.size(); ++n)
            layout.Boxes.push_back({indexOf(framed[n]), true,
                                    Cell(BoxLeft - FrameLeft, FrameBoxTop, PowerSetFrameColumns, FrameColumnWidth, int(n))});
        // The extra RowHeight − BoxHeight (60) keeps the normal gap between rows below the frame.
        top += frameHeight + RowHeight - BoxHeight;
    }

    for (std::size_t n = 0; n < after.size(); ++n)
        layout.Boxes.push_back({indexOf(after[n]), false, Cell(BoxLeft, top, PowerSetColumns, ColumnWidth, int(n))});

    // buttonTop = 3900 − 350 − 120 = 3430; SelectNone's left = 10200 − 240 − 1000 = 8960, and
    // SelectAll's left = 8960 − 120 − 1000 = 7840.
    const int buttonTop = PowerSetPageHeight - ButtonHeight - 120;
    layout.SelectNone = TwipsRect{PowerSetPageWidth - 240 - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight};
    layout.SelectAll = TwipsRect{layout.SelectNone.Left - 120 - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight};
    return layout;
}

// ---- database work -----------------------------------------------------------------------------

QString ReadOperatorList(db::Connection& conn, std::vector<OperatorListEntry>& operators)
{
    // Cleared first, so a failed open leaves an empty list rather than stale rows.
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
        // Rows arrive in ID order, so a repeated ID keeps the title of the first row with that ID.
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
    // An empty number runs no query and yields Outcome::None.
    if (operatorNo.isEmpty())
        return result;

    const QString sql = QStringLiteral("Select FName, 权限  From MMEmployee")
        + QStringLiteral(" WHERE FNO='") + SqlQuote(operatorNo) + QStringLiteral("'");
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
    // No row (the operator was removed meanwhile) means nothing was stored.
    if (!db::ExecuteOneRow(conn, QStringLiteral("Update MMEmployee SET 权限=? WHERE FNO=?"),
                           {vb::Variant(rightsText), vb::Variant(operatorNo)}))
        return step + QLatin1Char('\r') + conn.LastError().Description;
    return QString();
}
