/*
 * Holds the record editor's rules that need no widgets, each a pure function of its arguments with
 * no shared state. Codes are counted up as digit text. Field places come from fixed prototype
 * coordinates. Showing times are parsed by the vb runtime against a given date. Ticket prices are
 * computed in vb::Currency's raw ten-thousandths.
 */
#include "masterdata/editorrules.h"

#include "platform/vbrt/vbrt.h"

#include <algorithm>

QString ProposeNextCode(const QString& code)
{
    // Scans back over the trailing digits. The unicode() < 128 test keeps out non-ASCII digits,
    // which isDigit also accepts. For "A009" start ends at 1 and the run is "009".
    int start = code.size();
    while (start > 0 && code[start - 1].isDigit() && code[start - 1].unicode() < 128)
        --start;
    const QString run = code.mid(start);
    if (run.isEmpty())
        return code;
    // Counted as text, so that a run of any length carries without overflow.
    QString next = run;
    int i = next.size() - 1;
    for (; i >= 0; --i) {
        if (next[i] == u'9') {
            next[i] = u'0';
        } else {
            next[i] = QChar(next[i].unicode() + 1);
            break;
        }
    }
    // A negative i means every digit carried: "999" became "000", and the leading 1 makes "1000".
    if (i < 0)
        next.prepend(u'1');
    return code.left(start) + next;
}

EditorFieldPlace PlaceEditorField(int index, int rowsPerColumn, int rowGap, int columnOffset)
{
    constexpr int labelTop = 285, labelLeft = 300, textTop = 195, textLeft = 1290, textHeight = 315;
    EditorFieldPlace p;
    // Every index from rowsPerColumn on lands in column 1, with its row counted from there. With
    // the defaults, index 8 is column 1, row 1, so the label is at (4000, 800) and the box at
    // (4990, 710), each row adding 315 + 200 = 515.
    p.Column = index < rowsPerColumn ? 0 : 1;
    p.Row = index < rowsPerColumn ? index : index - rowsPerColumn;
    p.LabelTop = labelTop + p.Row * (textHeight + rowGap);
    p.TextTop = textTop + p.Row * (textHeight + rowGap);
    p.LabelLeft = labelLeft + p.Column * columnOffset;
    p.TextLeft = textLeft + p.Column * columnOffset;
    return p;
}

namespace {

bool isTimeOfDay(const QString& text, const QDate& today)
{
    // The text counts as a time only if today's date, a blank and the text together parse as a
    // date.
    return vb::IsDate(vb::Variant(today.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + text));
}

QString hhmm(const QString& text, const QDate& today)
{
    const QDateTime t = vb::CDate(vb::Variant(today.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + text));
    return t.time().toString(QStringLiteral("HH:mm"));
}

} // namespace

std::optional<QString> NormaliseShowingTime(const QString& typed, const QDate& today)
{
    if (!typed.trimmed().isEmpty() && isTimeOfDay(typed, today))
        return hhmm(typed, today);
    QString text = typed;
    text.replace(u'-', u':').replace(u' ', u':');
    // Without a separator the text is split into hours and minutes: "9" gives "09:00", "12" gives
    // "12:00", "123" gives "12:03" and "1230" gives "12:30". Characters after the fourth are
    // dropped.
    if (!text.contains(u':')) {
        if (text.size() == 1)
            text = QStringLiteral("0") + text + QStringLiteral(":00");
        else if (text.size() == 2)
            text += QStringLiteral(":00");
        else if (text.size() == 3)
            text = text.left(2) + QStringLiteral(":0") + text.mid(2, 1);
        else if (text.size() >= 4)
            text = text.left(2) + u':' + text.mid(2, 2);
    }
    if (!isTimeOfDay(text, today))
        return std::nullopt;
    return hhmm(text, today);
}

CardStateChange CheckCardStateChange(const QString& from, const QString& to)
{
    // A refused change keeps `from` and an allowed one returns `to`. Moving to 待售 from a state not
    // named here passes, and so does 待售 to 待售.
    const QString forSale = QStringLiteral("待售");
    if (from == forSale && to != forSale)
        return {QStringLiteral("待售卡不能修改状态！"), from};
    if (to == forSale) {
        if (from == u"使用")
            return {QStringLiteral("使用卡不能修改为待售卡！"), from};
        if (from == u"收回")
            return {QStringLiteral("收回卡不能修改为待售！"), from};
        if (from == u"停用" || from == u"挂失")
            return {from + QStringLiteral("卡不能修改为") + to + QStringLiteral("！"), from};
    }
    return {QString(), to};
}

namespace {

// The amount written with `decimals` places, a leading zero, no grouping.
QString fixedText(vb::Currency amount, int decimals)
{
    // Rounding first makes the cut to `decimals` digits exact, and the sign goes before the whole
    // text. Raw 305000 with 2 places gives "30" and "5000".left(2), so "30.50".
    const vb::Currency r = amount.roundedTo(decimals);
    const bool negative = r.raw < 0;
    const qint64 magnitude = negative ? -r.raw : r.raw;
    QString text = QString::number(magnitude / 10000);
    if (decimals > 0)
        text += u'.' + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0')).left(decimals);
    return negative ? u'-' + text : text;
}

} // namespace

TicketPrices ComputeTicketPrices(const QString& price1, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);
    const vb::Currency c = vb::Currency::fromDouble(vb::Val(price1)).roundedTo(decimals);
    constexpr qint64 ten = 10 * 10000;
    qint64 p = c.raw;
    // A multiple of ten is kept. Otherwise 35 (raw 350000) gives n = 440000, q = 4, p = 400000,
    // and 30.5 gives n = 395000, q = 3, p = 300000.
    if (p % ten != 0) {
        // Int((c + 9) / 10) × 10, Int rounding towards minus infinity.
        const qint64 n = p + 9 * 10000;
        qint64 q = n / ten;
        // C++ division truncates toward zero, so a negative n with a remainder is lowered by one
        // to the floor: −15 gives n = −60000, q = −1.
        if (n % ten != 0 && n < 0)
            --q;
        p = q * ten;
    }
    // The raw value is halved, 400000 / 2 = 200000, written as 20. A price 1 of 0 leaves price 2
    // empty.
    const vb::Currency half = vb::Currency::fromRaw(p / 2);
    return {fixedText(c, decimals), half.raw == 0 ? QString() : fixedText(half, decimals)};
}

QString FixedWidth(const QString& text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}
