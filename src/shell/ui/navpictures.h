#pragma once
// The navigation page's pictures, drawn rather than shipped as image files: the function
// icons, the page background and the report areas' backgrounds.
#include <QImage>
#include <QSize>

// The icon of function picture `number` (picture 42 is 44 by 54 pixels, every other one 55 by
// 55): a coloured rounded tile with a white glyph.
QImage NavFunctionIcon(int number);

// A page background: a banner across the top, the dark group column on the left and a light
// working area.
QImage NavPageBackground(QSize size, int bannerHeight, int columnWidth);

// A report area background: a dark tab on the left for its title, a light panel for the slots.
QImage NavReportBackground(QSize size);
