#pragma once
// The ADO data types a field reports (Field::Type), under ADO's own names and numbers: the
// numbers are kept because forms store them as text in their tags and settings.

namespace db {

enum DataType : int {
    adEmpty = 0,             // an expression column no value has typed yet
    adSmallInt = 2,          // SHORT
    adInteger = 3,           // LONG, COUNTER
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,          // YESNO
    adUnsignedTinyInt = 17,  // BYTE
    adBigInt = 20,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,        // TEXT(n)
    adLongVarWChar = 203,    // MEMO
    adVarBinary = 204,
    adLongVarBinary = 205,   // LONGBINARY, BLOB
};

} // namespace db
