#pragma once
// Rules of the record editor dlgSet_Dlg that need no widgets: the next-code proposal, the
// placement of the fields, the showing-time normalisation and the card-state rules.
#include <QDate>
#include <QString>
#include <optional>

// The code proposed for a new row after `code`: its trailing digits counted up by one, with
// at least as many digits (A009 → A010, 999 → 1000); a code that does not end in a digit
// stays as it is.
QString ProposeNextCode(const QString& code);

// Where field i stands, in twips. The prototype label stands at (300, 285) and the prototype
// box at (1290, 195), 315 high; fields 0 to rowsPerColumn − 1 fill the first column, the
// others continue in the second (there is no third).
struct EditorFieldPlace {
    int Row = 0;
    int Column = 0;
    int LabelTop = 0, LabelLeft = 0;
    int TextTop = 0, TextLeft = 0;
};
EditorFieldPlace PlaceEditorField(int index, int rowsPerColumn = 7, int rowGap = 200, int columnOffset = 3700);

// A showing time as typed, written as hh:mm; nullopt when it is no time of day. `today` is
// the date the time is read on.
std::optional<QString> NormaliseShowingTime(const QString& text, const QDate& today);

// Changing a card's state from `from` to `to`: a card for sale keeps its state, and no card
// goes back to 待售. `Message` is empty when the change is allowed; `Kept` is the state the
// list shows afterwards.
struct CardStateChange {
    QString Message;
    QString Kept;
};
CardStateChange CheckCardStateChange(const QString& from, const QString& to);

// A film's ticket prices after price 1 was typed: price 1 as the number it starts with,
// written with `decimals` places, and price 2 half of price 1 raised to a whole multiple of
// ten (35 → 20, 30 → 15, 30.5 → 15); price 2 is empty when that half is 0.
struct TicketPrices {
    QString Price1;
    QString Price2;
};
TicketPrices ComputeTicketPrices(const QString& price1, int decimals);

// A text cut or padded with blanks to exactly `width` characters (list items of codes).
QString FixedWidth(const QString& text, int width);
