// The height of a line of a print font, as the page layouts reckon it: a line holds the
// Chinese and the Latin text printed in it, whichever face of the machine draws the glyphs.
#include "platform/print/pageprinter.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

TEST(LineHeightTest, ALineHoldsTheTallestGlyphsOfEitherScript)
{
    const char* faces[] = {"宋体", "黑体", "DejaVu Sans"};
    for (double size : {9.0, 12.0, 20.0}) {
        // 黑体 stands for a face of this machine with Chinese glyphs of its own
        const double chinese = QFontMetricsF(print::TwipsFont(QStringLiteral("黑体"), size)).height();
        for (const char* face : faces) {
            const QString name = QString::fromUtf8(face);
            const double own = QFontMetricsF(print::TwipsFont(name, size)).height();
            const double line = print::TwipsTextHeight(name, size);
            // measured at the printer's resolution, converted to twips: within a printer dot
            EXPECT_GE(line, own - 2.4) << face << " " << size;
            // a Latin face takes its Chinese characters from another face: its line holds them
            EXPECT_GE(line, chinese - 2.4) << face << " " << size;
            EXPECT_LT(line, 1.6 * size * 20) << face << " " << size;
        }
    }
}

} // namespace
