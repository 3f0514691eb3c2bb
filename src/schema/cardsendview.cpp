/*
 * Creates one view, CardSend, over the card sale bills ICCardSend. Each bill row is left-joined to
 * its card in MMCard by FCardNo, to its card type in MMCardType by FCardTypeNo, and to its member
 * in MMClient by FClientNo = FNO. The view's note and flag columns come from the card row, not
 * from the bill or the card type.
 */
#include "schema/cardsendview.h"

// The context is not used, so the step list is the same for every account set.
SchemaSteps CardSendViewSteps(const AccountSetContext&)
{
    SchemaSteps steps;
    // A bill whose card or member row is gone is still listed, with those columns Null.
    steps.push_back(SqlStep(QStringLiteral(
        "CREATE VIEW CardSend AS SELECT b.FSerialNum AS FSerialNum, b.FPeriod AS FPeriod, b.FGroup AS FGroup, "
        "b.FNum AS FNum, b.FAddDate AS FAddDate, b.FCardNo AS FCardNo, b.FEndCardNo AS FEndCardNo, "
        "b.FCount AS FCount, b.FCardTypeNo AS FCardTypeNo, t.FCardType AS FCardType, b.FBeginDate AS FBeginDate, "
        "b.FEndDate AS FEndDate, b.FSnprc AS FSnprc, b.FMoney AS FMoney, b.FSumAddMoney AS FSumAddMoney, "
        "b.FGathering AS FGathering, b.FUserName AS FUserName, b.FIntroducerNo AS FIntroducerNo, "
        "b.FClientNo AS FClientNo, b.FFlag AS FFlag, c.FNote AS FNote, m.FName AS FClientName, m.FSex AS FSex, "
        "m.FTel AS FTel, m.FMt AS FMt, m.FMember AS FMember, m.FBirthday AS FBirthday, m.FSFZ AS FSFZ, "
        "c.FAddFlag AS FAddFlag, c.FSumMarkFlag AS FSumMarkFlag, c.FRebateFlag AS FRebateFlag, "
        "c.FDecFlag AS FDecFlag, c.FCountFlag AS FCountFlag, c.FConsumeAddFlag AS FConsumeAddFlag "
        "FROM ((ICCardSend b LEFT JOIN MMCard c ON b.FCardNo = c.FCardNo) "
        "LEFT JOIN MMCardType t ON b.FCardTypeNo = t.FCardTypeNo) "
        "LEFT JOIN MMClient m ON b.FClientNo = m.FNO")));
    return steps;
}
