#pragma once
// The account-set settings catalogue: every column of the one-row settings table MMAisSet,
// in the table's column order, with its declared type, its seed value for a new account set
// that has not been started, and what the options dialog shows of it; and the keys of the two
// option texts kept in columns, FPARAS (key=value lines) and FGatheringOpt (key=value items
// separated by ",").
//
// Option columns store the caption text of the chosen list item; flags inside the option texts
// are "T" or "F".
#include "platform/vbrt/variant.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class AisSettingKind {
    Text,
    Number,
    Date,
    Boolean,
    Choice,         // one of Items, stored as its caption text
    KeyValueLines,  // FPARAS: key=value lines separated by CR LF
    KeyValueList,   // key=value items joined by a separator (FGatheringOpt: ",")
};

// An upper limit the options dialog enforces when the field is edited; readers take stored
// values as they are.
struct AisSettingLimit {
    int Min = 0;
    int Max = 0;
    QString Message;  // shown when the typed value is above Max
};

struct AisSetting {
    QString Column;          // column name; names compare without regard to case
    QString DeclaredType;    // TEXT(n), LONG, DOUBLE, DATETIME, YESNO, MEMO or CURRENCY
    AisSettingKind Kind = AisSettingKind::Text;
    QString Page;            // options dialog page; empty for the identity and period columns
    QString Caption;         // caption on that page; empty when the dialog does not show it
    QStringList Items;       // list items in the dialog's order (Choice columns)
    std::optional<AisSettingLimit> Limit;
    vb::Variant Seed;        // value of a new, not started account set (Null for none)
    bool SetAtCreation = false;  // the creator writes the value (series, file, version, date)
    // The settings table of the first structure version lacks the column: a later area of the
    // account set adds it (ALTER TABLE), after every column that the table was created with.
    bool AddedLater = false;
};

// The 73 columns in column order.
const std::vector<AisSetting>& AisSettingsCatalogue();

// The column of that name (any letter case), or nullptr.
const AisSetting* FindAisSetting(const QString& column);

// FPARAS keys, in the order of the catalogue.
struct AisParamKey {
    QString Key;
    QString Page;           // options dialog page; empty when not shown
    QString Caption;        // caption on that page; empty when not shown
    bool IsFlag = false;    // "T" / "F"
    std::optional<QString> ReaderDefault;  // what readers take when the key is missing
};
const std::vector<AisParamKey>& AisParasKeys();

// FGatheringOpt keys (payment kinds) in the order of the dialog's check boxes; a missing key
// counts as "F". At most AisMaxGatheringKinds may be "T" at a time.
const QStringList& AisGatheringKeys();
inline constexpr int AisMaxGatheringKinds = 5;
QString AisGatheringLimitMessage();

// The discount and points levels the dialog offers unless the option is per item
// (单品折扣 / 单品积分); otherwise it offers every item of FRebateLevel / FMarkLevel.
QStringList AisShortLevelItems();

// The text of FType (and FPrjName at creation) for a series code: "JXC", "HYK" or "POS";
// empty for any other code.
QString AisTypeText(const QString& seriesCode);
