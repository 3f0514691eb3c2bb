#include "core/ui/excelexport.h"

#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/device/spreadsheet.h"
#include "platform/ui/msgbox.h"

namespace {

// VB's error for an index past the end of an array.
constexpr qint32 SubscriptOutOfRange = 9;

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

    int row = 2;
    for (; !copy.Eof(); copy.MoveNext(), ++row) {
        for (int i = 0; i < fields; ++i)
            if (!book.SetCell(row, i + 1, copy.Fields(i).Value()))
                return bookFailed();
    }
    if (!book.Save())
        return bookFailed();
    copy.Close();
    return true;
}
