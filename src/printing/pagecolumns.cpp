/*
 * Reads a page font from the settings text, falling back to 宋体 and to `size` for keys the text
 * lacks.
 */
#include "printing/pagecolumns.h"

#include "core/optiontext.h"
#include "printing/printsetup.h"

PageFont ReadPageFont(const QString& setupText, const char* nameKey, const char* sizeKey, double size)
{
    return {GetLineValue(setupText, QString::fromLatin1(nameKey), QStringLiteral("宋体")),
            SetupNumber(setupText, QString::fromLatin1(sizeKey), size)};
}
