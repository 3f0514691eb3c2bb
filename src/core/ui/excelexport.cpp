#include "core/ui/excelexport.h"

#include "core/globals.h"
#include "platform/db/datatype.h"
#include "platform/db/recordset.h"
#include "platform/device/spreadsheet.h"
#include "platform/ui/msgbox.h"

#include <QRegularExpression>
#include <vector>

namespace {

// VB's error for an index past the end of an array.
constexpr qint32 SubscriptOutOfRange = 9;

// A text in the shape a report statement gives a money column it formats ("14.00" from
// Format(SUM([M]),'0.00'), "-3.5", "0"): its value and its number of decimals. A text with a
// leading zero ("0012"), a sign other than a leading "-", blanks or separators is no such number.
bool formattedNumber(const QString& text, double& value, int& decimals)
{
    static const QRegularExpression shape(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    decimals = int(m.capturedLength(3));
    return ok;
}

bool fail(qint32 number, const QString& description)
{
    MsgBox(description + QString::number(number), vbOKOnly, G().AppTitle);
    return false;
}

} // namespace

bool ExportToExcel(const QString& filePath, db::Recordset& rs, const QStringList& columnList)
{
    // A second cursor over the same rows, so that the caller's stays where it is.
    db::Recordset copy = rs.Clone();
    if (copy.State() != db::adStateOpen)
        return fail(rs.LastError().Number, rs.LastError().Description);

    const int fields = copy.FieldCount();
    // Every field needs its heading.
    if (fields > 0 && qsizetype(5) * (fields - 1) >= columnList.size())
        return fail(SubscriptOutOfRange, QStringLiteral("下标越界"));

    device::Spreadsheet book;
    auto bookFailed = [&book] { return fail(book.LastError().Number, book.LastError().Description); };
    if (!book.Create(filePath))
        return bookFailed();
    for (int i = 0; i < fields; ++i)
        if (!book.SetCell(1, i + 1, columnList.at(5 * i), true))
            return bookFailed();

    // money columns that the statement turned into text stay numbers the spreadsheet can sum
    std::vector<bool> money(size_t(std::max(fields, 0)));
    for (int i = 0; i < fields; ++i)
        money[size_t(i)] = columnList.value(5 * i + 2).trimmed() == QString::number(db::adCurrency);
    int row = 2;
    for (; !copy.Eof(); copy.MoveNext(), ++row) {
        for (int i = 0; i < fields; ++i) {
            const vb::Variant v = copy.Fields(i).Value();
            double number = 0;
            int decimals = 0;
            const bool written = money[size_t(i)] && v.type() == vb::VarType::String
                                         && formattedNumber(v.toString(), number, decimals)
                                     ? book.SetNumber(row, i + 1, number, decimals)
                                     : book.SetCell(row, i + 1, v);
            if (!written)
                return bookFailed();
        }
    }
    if (!book.Save())
        return bookFailed();
    copy.Close();
    return true;
}
