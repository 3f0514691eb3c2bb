/*
 * Reads one member card by its trimmed number from the view Card into a CardBalance: state, type,
 * stored value, points, remaining uses and the count flag. A failed query fills only Error; no
 * matching row leaves Found false.
 */
#include "cards/cardbalance.h"

#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

CardBalance ReadCardBalance(db::Connection& conn, const QString& cardNo)
{
    CardBalance card;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FCardState, FCardType, FMoney, FSumMark, FCntRemain, FCountFlag "
                                "FROM Card WHERE FCardNo = ?"),
                 conn, {vb::Trim(cardNo)})) {
        card.Error = rs.LastError().Description;
        return card;
    }
    if (rs.Eof())
        return card;
    card.Found = true;
    // Null columns come back as empty text through NullToEmpty before they are converted.
    const auto text = [&rs](int i) { return vb::CStr(NullToEmpty(rs.Fields(i))); };
    card.State = text(0);
    card.CardType = text(1);
    card.Money = text(2);
    card.SumMark = text(3);
    card.CntRemain = text(4);
    card.CountFlag = vb::CBool(NullToEmpty(rs.Fields(5)));
    rs.Close();
    return card;
}
