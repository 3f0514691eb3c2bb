#pragma once
// The rules every writer of the goods table and of the stock per warehouse follows: the one
// routine that posts a stock movement to ICStorage, and the uniqueness of an item's code,
// mnemonic and main bar code.
#include "platform/db/connection.h"
#include "platform/vbrt/variant.h"

#include <QString>

// Posts one stock movement to the row of `code` in warehouse `storageNo` of ICStorage: the row
// is looked up; when there is none it is inserted with the movement's quantity and value,
// opening quantity and value 0 and FFlag "N"; otherwise the movement is added to its FQty and
// FIamt (the value as an exact amount). A movement out of stock has a negative quantity and
// value; stock may go below zero. Runs on `conn` inside the caller's transaction.
// "" on success, otherwise the error's description.
QString PostStorageMovement(db::Connection& conn, const QString& code, const QString& storageNo, double qty,
                            vb::Currency amount);

// "一码多品" of the account-set option text FPARAS: on for every value other than "F"; a
// missing key counts as "F".
bool OneCodeManyGoods(const QString& paras);

// What identifies a goods item to the person who types it.
struct GoodsKeys {
    QString Code;       // FIncode
    QString Mnemonic;   // FZjCode
    QString BarCode;    // FBarCode
};

enum class GoodsClash { None, Code, Mnemonic, BarCode };

struct GoodsClashResult {
    GoodsClash Clash = GoodsClash::None;
    QString Error;      // a database error's description; Clash is then None
    GoodsClash Failed = GoodsClash::None;   // with Error: the test whose query failed
};

// Tests an item about to be written against the other rows of ICGoods_Stock, in this order:
// the code must not belong to a row; unless `oneCodeManyGoods`, a mnemonic or bar code that is
// not empty after trimming must not occur on any row. On an edit `before` holds the row's values
// as loaded: a value left as it was is not tested. The code is compared as given, the mnemonic
// and bar code trimmed.
GoodsClashResult FindGoodsClash(db::Connection& conn, const GoodsKeys& keys, bool oneCodeManyGoods,
                                const GoodsKeys* before = nullptr);
