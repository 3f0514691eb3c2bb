#pragma once
// The text scrambler for the branding texts of the workstation file (product title, series,
// company texts, picture settings). These texts are not secrets; passwords never go through
// here (see password.h).
//
// Scrambling takes each character's code in code page 936 (a byte value 0-255, or a
// double-byte character as lead × 256 + trail read as a signed 16-bit number), raises it to
// the exponent by PowerMod, joins the decimal results with "+" and writes that number text in
// Base64 without "=" padding. Unscrambling reverses each step with the other exponent of the
// same key (G().ScrambleKey).
#include "core/globals.h"

#include <QString>
#include <QtGlobal>

// base^exponent, reduced by the modulus (truncating remainder, sign of the dividend) after
// each product. 1 for an exponent of 0 or less; 0 for a zero modulus or when a product leaves
// the signed 32-bit range.
qint32 PowerMod(qint32 base, qint32 exponent, qint32 modulus);

// The Base64Alphabet character of a 6-bit value; "" outside 0 to 63.
QString Base64Char(int value);
// Position of the text's first character in Base64Alphabet (case matters); -1 for "" or a
// character not in the alphabet (such as "=").
int Base64Index(const QString& character);

// Base64 of the text's character codes (number texts, all ASCII), with no "=" appended.
QString Base64Encode(const QString& text);
// Decodes groups of four; characters outside the alphabet ("=" included) count as absent.
// One character (code 0-255) per decoded byte.
QString Base64Decode(const QString& text);

// "" for "".
QString ScrambleText(const QString& text, qint32 exponent, qint32 modulus);
// "" for "". A text not scrambled with the same key gives meaningless characters; when a
// number comes out as no character code at all (outside -32768 to 65535) it throws
// vb::VbError 5 (invalid argument), when a number of the text does not fit in 32 bits
// vb::VbError 6 (overflow).
QString UnscrambleText(const QString& text, qint32 exponent, qint32 modulus);

// The same with the key's scrambling or unscrambling exponent and its modulus.
QString ScrambleText(const QString& text, const ScrambleKeyNumbers& key);
QString UnscrambleText(const QString& text, const ScrambleKeyNumbers& key);
