#pragma once
// The checks of a stock bill's header boxes and of the line being committed, on the texts the
// boxes hold. Each returns what the box must show afterwards, or the refusal with the message
// and where the focus goes; the window shows the message and moves the focus.
#include "stock/stocknumbers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace stock {

// The bill date: the date the text reads as, written "yyyy-MM-dd"; nothing when the text
// reads as no date.
std::optional<QString> DateText(const QString& text);

// The cash paid or received against the bill total: refused when the two have opposite signs
// (0 on either side always passes).
bool CashSignAllowed(const Decimal& cash, const Decimal& total);
// The cash box's text after a passed check: written with the amount places; empty for 0.
QString CashText(const QString& text, int places);

// The line being committed, as the line editor holds it.
struct LineEntry {
    QString Code;    // goods code
    QString Name;    // goods name
    QString Unit;
    QString Price;   // unit price text
    QString Qty;     // quantity text
    QString Note;
    QString Mark;    // the goods item's used mark
};

struct LinePlaces {
    int Price = 2;
    int Qty = 2;
    int Amount = 2;
};

// Why a line cannot be committed, and the code of the control that takes the focus (−1: the
// focus stays where it is).
struct LineRefusal {
    QString Message;
    int FocusCode = -1;
};

// The goods code without carriage returns and line feeds.
QString CleanCode(const QString& code);
// The checks of a line before it is written: a goods code, a quantity other than 0, and an
// amount (price × quantity, from the unrounded texts) within 9E14. `amountMessage` is the
// window's range message (empty: the amount is not bounded), `codeMessage` its refusal of a
// line without a code; `zeroQtyAllowed` lets the quantity 0 pass. Nothing when the line may be
// written.
std::optional<LineRefusal> CheckLine(const LineEntry& line, const QString& amountMessage,
                                     const QString& codeMessage = QStringLiteral("没有指定商品！"),
                                     bool zeroQtyAllowed = false);

// The nine cells of grid line `number`: number, code, name, unit, price, quantity, amount
// (price × quantity from the unrounded texts), note, used mark.
QStringList LineCells(int number, const LineEntry& line, const LinePlaces& places);

// A price-change line as the editor holds it: the goods item looked up, its company-wide stock
// quantity and average cost (the old price) when it was looked up, the new price and the note.
struct PriceChangeEntry {
    QString Code;
    QString Name;
    QString Unit;
    QString Mark;
    QString Qty;
    QString OldPrice;
    QString NewPrice;
    QString Note;
};

// The checks of a price-change line: a goods code ("没有指定商品！"), and a goods item that stands
// on no other line ("商品编码已经存在！"); both send the focus to the code. `codes` holds the codes
// of the bill's lines in order; `ownLine` is the line being changed (1-based), 0 for a new line.
std::optional<LineRefusal> CheckPriceChangeLine(const QString& code, const std::vector<QString>& codes, int ownLine);

// The ten cells of price-change line `number`: number, code, name, unit, quantity, old price,
// new price as the editor shows them, the amount (new − old) × quantity with the amount places,
// note, used mark.
QStringList PriceChangeCells(int number, const PriceChangeEntry& line, int amountPlaces);

// The bill total of the amount cells: summed in order, each running sum kept to 15
// significant digits, then written with the amount places.
QString TotalText(const std::vector<QString>& amounts, int places);

// The on-account amount of a purchase bill: the part of the total not paid in cash, by the
// bill's direction ("进": total − cash, "退进": cash − total) and written "0.00##"; "" when it
// is 0. Another word keeps the text `kept`.
QString OnAccountText(const QString& word, const QString& total, const QString& cash, const QString& kept);

// The periods of the period list: from the first period shown to the current one, each
// year × 100 + period. The first is the account set's start period while the current year is
// its first year, otherwise period 1 of the current year.
QStringList PeriodListItems(qint32 startYear, qint32 startPeriod, qint32 currYear, qint32 currPeriod);

// A date of the accounting period [begin, end] (an invalid bound does not limit).
bool WithinPeriod(const QDate& date, const QDate& begin, const QDate& end);
// `date` moved into the period: the first day when it lies before it, the last when after.
QDate MovedIntoPeriod(const QDate& date, const QDate& begin, const QDate& end);

} // namespace stock
