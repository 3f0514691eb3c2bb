#pragma once
// Page prints laid out by columns: a column is the average character width of the font in
// force (a Latin letter takes one, a Chinese character two), column 1 the left edge of the
// printable area.
#include "platform/print/pageprinter.h"

#include <QString>

// A font of the print settings: face name and size in points.
struct PageFont {
    QString Name;
    double Size = 0;
};

// The font of the keys `nameKey` and `sizeKey`, 宋体 and `size` when the text lacks them.
PageFont ReadPageFont(const QString& setupText, const char* nameKey, const char* sizeKey, double size);

class Columns {
public:
    explicit Columns(print::PagePrinter& p) : p_(p) {}

    void font(const PageFont& f)
    {
        p_.FontName = f.Name;
        p_.FontSize = f.Size;
    }

    // The text at column `column` (1-based); a line already past it moves to the next line.
    void at(int column, const QString& text, bool endLine)
    {
        const double x = (column - 1) * p_.AverageCharWidth();
        if (p_.CurrentX > x + 0.5)
            p_.Print(QString());
        p_.CurrentX = x;
        p_.Print(text, endLine);
    }

private:
    print::PagePrinter& p_;
};
