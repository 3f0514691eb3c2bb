#pragma once
// The data initialisation of an account set, in one transaction on the account-set connection:
//   重新建立帐务  rebuild: every table of the object catalogue is emptied except the reference
//                 tables and the master data kept (their used marks cleared, goods stock and
//                 card balances zeroed; kept goods keep their second bar codes and item marks),
//                 the bill numbering restarts and the settings row
//                 goes back to not started;
//   清理帐务数据  clearing: the business tables lose their rows up to a period; the receivable,
//                 payable and card tables first condense those rows into one balance row per
//                 client, supplier, card or card item, with period 0.
// A failure at any step leaves every table as it was. The balance work tables are TEMP
// tables of the connection.
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

inline const QString AisInitTitle = QStringLiteral("帐务数据初始化");
inline const QString AisRebuildOperation = QStringLiteral("重新建立帐务");
inline const QString AisClearOperation = QStringLiteral("清理帐务数据");

struct AisInitChoice {
    QString Operation;
    QStringList KeptMaster;     // among ICGoods_Stock, MMClass1, MMClass2, MMEmployee, MMStorage,
                                // MMPos, MMCust, MMDept, MMIngatherType, MMPayoutType, MMClient, MMCard
    QStringList KeptBusiness;   // among CAGathering, CAPayment, ICCardInit, ICCardAdd, ICCardMark, ICCardSend
    int Year = 0;
    int Period = 0;
};

// Who runs it and what the settings row is rewritten with.
struct AisInitContext {
    QString OperatorName;
    QString SeriesCode;
    QString ProgramVersion;   // "4.0.0"
    QString AisDbName;        // written into an existing settings row
    QString SqlDatabase;      // written into a settings row inserted anew
    QDateTime Now;
};

struct AisInitOutcome {
    bool Ok = false;
    QString StepMessage;
    QString Description;
    // The text of the failure box: the step message, CR LF and the error's description.
    QString boxText() const { return StepMessage + QStringLiteral("\r\n") + Description; }
};

// Runs the operation on `ais`, walking the catalogue MMCreateObject of `workstation`.
AisInitOutcome RunAisInitOn(db::Connection& workstation, db::Connection& ais, const AisInitChoice& choice,
                            const AisInitContext& context);

// The whole run as the wizard starts it: reads the workstation file of the program folder
// (its MMPosSet row into the program's workstation values, its catalogue brought up to this
// program's account set), takes the shared account-set connection and runs the operation on
// it with the logged-in operator.
AisInitOutcome RunAisInit(const AisInitChoice& choice);
