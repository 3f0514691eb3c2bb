#pragma once
// Option texts made of key=value items, the two splitters and the rights test.
//
// Two forms are in use: lines separated by CR LF (print settings, the account-set option
// text) and items joined by a separator the caller names ("," for rights and payment kinds,
// DefaultListSep for texts passed between windows).
//
// Finding a key: the first occurrence of separator + key + "=" anywhere in the text, compared
// without regard to case; failing that, key + "=" at the very first character; otherwise the
// key is absent. A key therefore never matches the tail of a longer key, and a key that
// stands both at the start and after a separator is read and written at the later place.
// The value runs from after the "=" to the next separator or the end of the text and is
// returned exactly as stored. None of these routines shows a message or keeps any state.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// Value of `key` in a CR LF separated text; `defaultValue` only when the key is absent (an
// empty value is returned as the empty text).
QString GetLineValue(const QString& text, const QString& key, const QString& defaultValue);

// The text (trimmed of leading and trailing spaces) with the key's value replaced, or with
// key=value added as a new last line. Neither key nor value is checked or trimmed.
QString SetLineValue(const QString& text, const QString& key, const QString& value);

// As GetLineValue and SetLineValue, with `separator` in the place of CR LF.
QString GetParamValue(const QString& text, const QString& key, const QString& defaultValue,
                      const QString& separator);
QString SetParamValue(const QString& text, const QString& key, const QString& value,
                      const QString& separator);

// GetParamValue with DefaultListSep when `separator` is empty.
QString GetParaValue(const QString& text, const QString& key, const QString& defaultValue,
                     const QString& separator = QString());

// Splits at every occurrence of `separator` (exact, left to right). Returns the number of
// items n; `items` receives n + 1 entries: items[1] to items[n] in text order, items[0]
// unused and empty. Items are not trimmed. A text that is empty or holds only spaces gives 0.
int SplitToArray(const QString& text, const QString& separator, QStringList& items);

// One row of SplitKeyValues: column 0 the key in upper case, columns 1 and 2 by mode.
using KeyValueRow = std::array<QString, 3>;

// Splits as SplitToArray and turns each item into a row; rows 1 to n, row 0 unused.
// The item's first "=" divides key and rest; an item without "=" leaves its row empty.
// Mode "类型,值" (items key=t,value): column 1 the type letter after "=", column 2 the text
// from the third character after "=". Mode "值" (items key=value): column 1 the whole rest.
int SplitKeyValues(const QString& text, const QString& separator, const QString& mode,
                   std::vector<KeyValueRow>& table);

// True when the rights text grants `code`: its item, or the item ALL, has the value "T"
// exactly (upper case). Codes compare without regard to case.
bool HasRight(const QString& code, const QString& rightsText);
