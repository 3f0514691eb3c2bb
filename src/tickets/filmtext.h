#pragma once
// The texts of the film list's nodes. A film is stored as 《name》 PriceSep ￥:price1
// [PriceSep ￥:price2], a showing as time ShowingSep （room）; the film list writes them and
// the ticket window reads the name, prices, time and room back out of them. The tree's full
// path of a showing is the film's text, FilmPathSep and the showing's text.
#include <QString>
#include <QStringList>

// The one separator character between a film's name and its prices (the mark character of
// DefaultListSep, which no operator types).
QString PriceSep();
// Between a showing's time and its room: mark, space, mark, space, mark.
QString ShowingSep();
// Between a film's text and a showing's text in a full path: mark, "\", mark.
QString FilmPathSep();

// 《name》￥:price1 [￥:price2], the name trimmed, each price the number its text starts with
// (0 without one) with two decimals; the second price only when its text is not empty.
QString FilmNodeText(const QString& name, const QString& price1, const QString& price2);
// time（room）, both trimmed.
QString ShowingNodeText(const QString& time, const QString& room);

// The full path of a node: the film's text alone, or the film's text, FilmPathSep and the
// showing's text.
QString FilmNodePath(const QString& filmText, const QString& showingText = QString());

// The chosen film or showing as the ticket window keeps it: the film's name and prices, and
// for a showing its time and room, read by key (片名, 单价1, 单价2, 时间, 放映厅; "" for a key
// it does not carry).
struct ShowingText {
    QString FilmName;
    QStringList Prices;   // as the node shows them ("30.00"), one or two
    bool IsShowing = false;
    QString Time;
    QStringList Rooms;    // one for a showing written by the film list
    bool Empty = true;    // nothing was chosen

    // The node of `fullPath` (FilmNodePath); an empty path gives an empty text.
    static ShowingText FromPath(const QString& fullPath);
    QString Value(const QString& key) const;
    // The items in their order, joined by DefaultListSep.
    QString Text() const;
};

// ShowingText::FromPath(fullPath).Text(): 片名, 单价1, 单价2 (when the film has it), and for a
// showing 时间 and 放映厅, joined by DefaultListSep; empty for an empty path.
QString FilmSelectionText(const QString& fullPath);

// A film's text split back into the record editor's three values: name, price 1, price 2
// (absent pieces empty).
struct FilmNodeValues {
    QString Name, Price1, Price2;
};
FilmNodeValues SplitFilmNodeText(const QString& text);
// A showing's text split back into time and room.
struct ShowingNodeValues {
    QString Time, Room;
};
ShowingNodeValues SplitShowingNodeText(const QString& text);
