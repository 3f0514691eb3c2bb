/*
 * Turns the editor's returned row and the grid's texts into what the list window writes.
 * BuildColumnValues maps elements to bound values by type code. The per-kind functions pick the
 * table, the grid key and the WHERE clause. DeleteStatements joins RowWhere and WriteTable into
 * ordered statements that all share one parameter list. Kinds are compared exactly.
 */
#include "masterdata/listcommands.h"

#include "platform/vbrt/vbrt.h"

#include <QDateTime>

namespace {

bool isYes(const QString& text)
{
    const QString t = text.toUpper();
    return t == u"YES" || t == u"TRUE" || t == u"使用" || t == u"是";
}

} // namespace

std::optional<std::vector<ColumnValue>> BuildColumnValues(const std::vector<ListColumn>& columns, int firstColumn,
                                                          RowElements& elements)
{
    std::vector<ColumnValue> values;
    // Column k reads element k + 5, so column 2 reads element 7. The loop stops at whichever ends
    // first, the columns or the 41 elements.
    for (std::size_t k = std::size_t(firstColumn); k < columns.size() && k + 5 < elements.size(); ++k) {
        const ListColumn& c = columns[k];
        QString& text = elements[k + 5];
        // A NOUPDATE column is never written. A KeepWhenEmpty column with empty text is skipped so
        // the stored value stays.
        if (c.TypeCode == u"NOUPDATE" || (c.KeepWhenEmpty && text.isEmpty()))
            continue;
        // For "", N, D and L the column written is the FieldExpression. Any other type code is
        // itself the column name, e.g. type "FNote" for the field "MMClient.FNote".
        const bool known = c.TypeCode.isEmpty() || c.TypeCode == u"N" || c.TypeCode == u"D" || c.TypeCode == u"L";
        ColumnValue v;
        v.Column = known ? c.FieldExpression : c.TypeCode;
        if (c.TypeCode == u"N") {
            v.Value = vb::Variant(vb::Val(text));
        } else if (c.TypeCode == u"D") {
            if (text.isEmpty()) {
                v.Value = vb::Variant::null();
            } else {
                // One element that is not a date drops the whole row. Date elements before it may
                // already have been rewritten.
                if (!vb::IsDate(vb::Variant(text)))
                    return std::nullopt;
                const QDate date = vb::CDate(vb::Variant(text)).date();
                // The element is rewritten in place so the caller sees the normalised date, and
                // the value is bound as midnight.
                text = date.toString(QStringLiteral("yyyy-MM-dd"));
                v.Value = vb::Variant(QDateTime(date, QTime(0, 0)));
            }
        } else if (c.TypeCode == u"L") {
            v.Value = vb::Variant(isYes(text));
        } else {
            v.Value = vb::Variant(text);
        }
        values.push_back(v);
    }
    return values;
}

QString WriteTable(const QString& kind)
{
    if (kind == u"POS")
        return QStringLiteral("MMPos");
    if (kind == u"MMVIP")
        return QStringLiteral("MMClient");
    if (kind == u"GY_SYSTEM" || kind == u"GY_QT")
        return QStringLiteral("MMEmployee");
    return kind;
}

GridKey GridKeyOf(const QString& kind)
{
    if (kind == u"MMCLASS1")
        return {2, -1};
    if (kind == u"MMCLASS2")
        return {2, 3};
    return {1, -1};
}

// This matches GridKeyOf, since element 7 is list column 2 and element 8 is column 3. For MMCLASS2
// the two are concatenated.
QString NewGridKey(const QString& kind, const RowElements& elements)
{
    if (kind == u"MMCLASS1")
        return elements[7];
    if (kind == u"MMCLASS2")
        return elements[7] + elements[8];
    return elements[6];
}

QString RowWhere(const QString& kind, const QStringList& cells, QList<vb::Variant>& params)
{
    // cells.value returns an empty string for a missing column, so a short list binds "".
    auto cell = [&cells](int c) { return vb::Variant(cells.value(c)); };
    QString column = QStringLiteral("FNO");
    int at = 1;
    // The key column is FNO at grid column 1 unless a kind names another. MMVIP keeps FNO but
    // reads grid column 3, its 会员编号.
    if (kind == u"MMFACTORY")
        column = QStringLiteral("FFactory");
    else if (kind == u"ICFILMROOM")
        column = QStringLiteral("FRoom");
    else if (kind == u"POS")
        column = QStringLiteral("FPosNo");
    else if (kind == u"MMSTORAGE")
        column = QStringLiteral("FStorageNo");
    else if (kind == u"MMINGATHERTYPE" || kind == u"MMPAYOUTTYPE")
        column = QStringLiteral("FName");
    else if (kind == u"MMCARDTYPE")
        column = QStringLiteral("FCardTypeNo");
    else if (kind == u"MMVIP")
        at = 3;
    if (kind == u"MMCLASS1") {
        params << cell(2);
        return QStringLiteral(" Where FClass1=?");
    }
    if (kind == u"MMCLASS2") {
        params << cell(2) << cell(3);
        return QStringLiteral(" Where FClass2=? and FClass1=?");
    }
    params << cell(at);
    return QStringLiteral(" Where ") + column + QStringLiteral("=?");
}

bool DeleteNeedsUnusedRow(const QString& kind)
{
    return kind != u"MMCLASS1" && kind != u"MMCLASS2" && kind != u"ICFILMROOM" && kind != u"MMFACTORY";
}

std::vector<Statement> DeleteStatements(const QString& kind, const QStringList& cells)
{
    std::vector<Statement> s;
    QList<vb::Variant> params;
    const QString where = RowWhere(kind, cells, params);
    // The WHERE on FClass1 is applied to all three tables, deleting the minor classes under the
    // major class and blanking the goods' classes. The row itself goes first.
    if (kind == u"MMCLASS1") {
        s.push_back({QStringLiteral("Delete from MMCLASS1 ") + where, params});
        s.push_back({QStringLiteral("Delete from MMCLASS2 ") + where, params});
        s.push_back({QStringLiteral("UPDATE ICGoods_Stock SET FClass1='', FClass2='' ") + where, params});
        return s;
    }
    if (kind == u"MMCLASS2") {
        s.push_back({QStringLiteral("Delete from MMClass2 ") + where, params});
        s.push_back({QStringLiteral("UPDATE ICGoods_Stock SET FClass2='' ") + where, params});
        return s;
    }
    QString sql = QStringLiteral("Delete from ") + WriteTable(kind) + where;
    if (DeleteNeedsUnusedRow(kind))
        sql += QStringLiteral(" AND (FFlag IS NULL OR FFlag<>'Y')");
    s.push_back({sql, params});
    return s;
}
