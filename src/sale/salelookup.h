#pragma once
// The look-ups of the sale window's line editor, salesperson and workstation boxes, as plain
// functions over the account set: the window shows their messages and fills its boxes.
#include <QString>
#include <array>

namespace db { class Connection; }

// The settings and card values an item look-up depends on.
struct GoodsLookupContext {
    QString SnprcType;       // FSnprcType
    QString RebateRule;      // FRebateRule
    QString MarkRule;        // FMarkRule
    QString SnprcCardFlag;   // FSnprcCardFlag
    int DecimalSnprc = 2;    // FDecimalSnprc
    bool CardEntered = false;      // the card box holds a number
    QString CardPointsFlag;        // txtCard(6)
    QString CardRebateFlag;        // txtCard(7)
    bool PriceEditable = true;     // the price type lets prices change
    // Fills the context from the account-set settings (the card values stay).
    void ReadSettings();
};

// The view the item look-up reads: Goods_Mark while discounts or computed points are in force.
QString GoodsLookupView(const GoodsLookupContext& c);

struct GoodsLookupResult {
    enum class Status { Found, Empty, NotFound, Error };
    Status status = Status::NotFound;
    std::array<QString, 5> Goods;     // txtGoods(0..4)
    std::array<QString, 17> Detail;   // txtDetail(0..16); quantity, note, points and discount untouched
    bool PriceLocked = false;
    QString Error;                    // Status::Error: the description
};

// Finds a sale item (mark "") by its code, then mnemonic, then bar code; or a count item
// (mark "计次") of the card `cardNo` by its code. Codes go to the database as bound values.
GoodsLookupResult LookupGoods(db::Connection& conn, const QString& code, const QString& mark,
                              const QString& cardNo, const GoodsLookupContext& context);

// One row of a workstation or employee look-up.
struct MasterLookup {
    bool Found = false;
    QString No;
    QString Name;
    QString Error;   // the database error's description, when the look-up failed
};
// field "FPosNo"; value trimmed.
MasterLookup LookupPos(db::Connection& conn, const QString& field, const QString& value);
// field "FNO" or "FNAME"; value trimmed.
MasterLookup LookupEmployeeRow(db::Connection& conn, const QString& field, const QString& value);
