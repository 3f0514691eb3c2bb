/*
 * Builds and parses the film list's node texts. A film text is the trimmed name in 《》 followed by
 * one or two ￥:-prefixed prices, each after PriceSep. A showing text is the time, ShowingSep and
 * the room in brackets, and a full path joins the two with FilmPathSep. ShowingText::FromPath cuts
 * a path back into name, prices, time and rooms, and showingItems turns that into key=value items,
 * which Value searches and Text joins. SplitFilmNodeText and SplitShowingNodeText undo
 * FilmNodeText and ShowingNodeText; all three separators are built from one mark character, so a
 * mark inside a name, time or room splits it.
 */
#include "tickets/filmtext.h"

#include "bills/decimal.h"
#include "core/globals.h"

#include <QStringList>

namespace {

QString mark() { return QString(QChar(ListSepMarkChar)); }

// Reformats a price through Decimal with two places, so the stored piece reads like "30.00".
QString price(const QString& text) { return bills::Decimal::fromText(text).withPlaces(2).text(); }

// The pieces between the occurrences of `sep`; a separator at the very end gives no empty
// last piece, an empty text no piece at all.
QStringList cut(const QString& text, const QString& sep)
{
    // An empty text gives no piece, not the single empty piece that split would return.
    if (text.isEmpty())
        return {};
    QStringList pieces = text.split(sep);
    // Only a trailing empty piece is dropped, so text ending in the separator gives no empty last
    // piece, while empty pieces in the middle stay; a lone separator gives one empty piece.
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

// The text without its first and last character (the brackets); empty when it has fewer than two.
QString inner(const QString& piece) { return piece.size() < 2 ? QString() : piece.mid(1, piece.size() - 2); }

} // namespace

QString PriceSep() { return mark(); }
QString ShowingSep() { return mark() + QLatin1Char(' ') + mark() + QLatin1Char(' ') + mark(); }
QString FilmPathSep() { return mark() + QLatin1Char('\\') + mark(); }

QString FilmNodeText(const QString& name, const QString& price1, const QString& price2)
{
    // Each price piece starts with the two characters ￥:, which FromPath and SplitFilmNodeText
    // skip with mid(2).
    QString text = QStringLiteral("《") + name.trimmed() + QStringLiteral("》") + PriceSep() + QStringLiteral("￥:")
                 + price(price1);
    // With an empty second price the film has one price piece, so FromPath yields only 单价1.
    if (!price2.isEmpty())
        text += PriceSep() + QStringLiteral("￥:") + price(price2);
    return text;
}

QString ShowingNodeText(const QString& time, const QString& room)
{
    return time.trimmed() + ShowingSep() + QStringLiteral("（") + room.trimmed() + QStringLiteral("）");
}

QString FilmNodePath(const QString& filmText, const QString& showingText)
{
    return showingText.isEmpty() ? filmText : filmText + FilmPathSep() + showingText;
}

ShowingText ShowingText::FromPath(const QString& fullPath)
{
    ShowingText t;
    // parts[0] is the film text and parts[1], when present, the showing text; any further parts
    // are ignored.
    const QStringList parts = cut(fullPath, FilmPathSep());
    if (parts.isEmpty())
        return t;
    // Any non-empty path counts as chosen, even if its pieces parse to nothing.
    t.Empty = false;
    const QStringList film = cut(parts[0], PriceSep());
    for (int k = 0; k < film.size(); ++k) {
        // Piece 0 is the bracketed name and each later piece a price without its ￥:, e.g. 《A》,
        // PriceSep, ￥:30.00 gives name A and one price 30.00.
        if (k == 0)
            t.FilmName = inner(film[0]);
        else
            t.Prices << film[k].mid(2);
    }
    if (parts.size() > 1) {
        // A showing's first piece is its time and each later piece a room with its brackets
        // removed, so one ShowingSep gives one room.
        const QStringList showing = cut(parts[1], ShowingSep());
        if (!showing.isEmpty()) {
            t.IsShowing = true;
            t.Time = showing[0];
        }
        for (int k = 1; k < showing.size(); ++k)
            t.Rooms << inner(showing[k]);
    }
    return t;
}

namespace {

// Items come in a fixed order: 片名, 单价 numbered from 1, 时间 only for a showing, then one 放映厅 per
// room; an empty text gives none.
QStringList showingItems(const ShowingText& t)
{
    QStringList items;
    if (t.Empty)
        return items;
    items << QStringLiteral("片名=") + t.FilmName;
    for (int k = 0; k < t.Prices.size(); ++k)
        items << QStringLiteral("单价%1=").arg(k + 1) + t.Prices[k];
    if (t.IsShowing)
        items << QStringLiteral("时间=") + t.Time;
    for (const QString& room : t.Rooms)
        items << QStringLiteral("放映厅=") + room;
    return items;
}

} // namespace

QString ShowingText::Value(const QString& key) const
{
    for (const QString& item : showingItems(*this)) {
        // The first '=' splits key from value; keys are compared without case and the first match
        // wins.
        const int eq = item.indexOf(QLatin1Char('='));
        if (item.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1);
    }
    return QString();
}

QString ShowingText::Text() const { return showingItems(*this).join(G().DefaultListSep); }

QString FilmSelectionText(const QString& fullPath) { return ShowingText::FromPath(fullPath).Text(); }

FilmNodeValues SplitFilmNodeText(const QString& text)
{
    // Unlike FromPath this keeps empty pieces and reads prices by position, so a text without
    // PriceSep yields the name alone.
    const QStringList pieces = text.split(PriceSep());
    FilmNodeValues v;
    v.Name = inner(pieces.value(0));
    if (pieces.size() > 1)
        v.Price1 = pieces[1].mid(2);
    if (pieces.size() > 2)
        v.Price2 = pieces[2].mid(2);
    return v;
}

ShowingNodeValues SplitShowingNodeText(const QString& text)
{
    ShowingNodeValues v;
    const int p = text.indexOf(ShowingSep());
    if (p <= 0) {
        // no separator, or one at the very start: the whole text is the time
        v.Time = text;
        return v;
    }
    v.Time = text.left(p);
    // the rest starts one character after the separator, past the "（"
    const QString rest = text.mid(p + ShowingSep().size() + 1);
    // Drops the last character, the closing bracket: time 19:30 with room （1号厅） gives time 19:30
    // and room 1号厅.
    v.Room = rest.isEmpty() ? QString() : rest.left(rest.size() - 1);
    return v;
}
