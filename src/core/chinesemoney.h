#pragma once
// Text helpers of the printing code: amounts in Chinese capital numerals, fixed-width number
// columns, widths in bytes of code page 936 (two bytes for a Chinese character, one for a
// Latin letter or digit, as receipt printers count columns) and millimetre/twips conversion.
#include <QString>

// The amount read from the text (as Val reads it; no number reads 0), rounded half up to the
// fen, in capitals: 12.35 → 壹拾贰元叁角伍分, 3 → 叁元整, -3.2 → 负叁元贰角整. The text
// is read exactly, so large amounts keep their fen. Amounts beyond the range of a money value
// (922,337,203,685,477.5807) throw vb::VbError 6 (overflow).
QString MoneyToChinese(const QString& amountText);

// A text of decimal digits in capitals (10 → 壹拾, 10001 → 壹万零壹). Throws vb::VbError 13
// (type mismatch) when the text is not a whole number of digits.
QString IntegerToChinese(const QString& digits);

// The 角 and 分 part of the decimal digits (a missing digit counts as 0): "3" → 叁角整,
// "05" → 伍分, "00" → 整.
QString JiaoFenToChinese(const QString& decimals);

// The number formatted by `format` as VB's Format does ("F" or "f" for "0.00"), right-aligned in exactly `width`
// characters: spaces in front when shorter, cut to its first `width` characters when longer.
QString FormatFixed(double number, int width, const QString& format);

// The longest start of the text that takes at most `byteCount` bytes in code page 936; a
// double-byte character is never split. "" for a count of 0 or less.
QString LeftAnsiBytes(const QString& text, int byteCount);

// The width of the text in bytes of code page 936.
int AnsiByteLen(const QString& text);

// Millimetres to whole twips and back (1440 twips to the inch), computed in single precision
// and rounded half to even: MmToTwips(10) = 567, TwipsToMm(1440) = 25.
int MmToTwips(double millimetres);
int TwipsToMm(double twips);
