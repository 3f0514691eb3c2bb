#pragma once
// The payment panel of the sale window as plain functions: where the offered payment kinds go
// and how they chain into the Enter order, and whether a kind may be ticked.
#include "sale/salekinds.h"

#include <QString>
#include <array>
#include <functional>
#include <map>

// Control codes of the chain: the receivable box and the salesperson list.
inline constexpr int ReceivableCode = 24;
inline constexpr int SalespersonListCode = 500;
inline constexpr int GatherGapTwips = 120;

struct GatherPlacement {
    bool Visible = false;
    int CheckLeft = 0, CheckTop = 0;
    int BoxLeft = 0, BoxTop = 0;
};

struct GatherLayout {
    std::array<GatherPlacement, 8> Rows;   // by row of the kind table
    std::map<int, int> Next;               // control code → its new next link
    std::map<int, int> Previous;           // control code → its new previous link
};

// Lays out the kinds whose flag is set (Offered for a new bill, Used for a browsed one) from
// left to right: the first at `checkLeft`, each next one `gap` twips after the previous amount
// box; the amount boxes chain from the receivable box to the salesperson list.
GatherLayout LayoutGathering(const GatherKindTable& kinds, bool browse, int checkTop, int checkLeft, int boxTop,
                             const std::array<int, 8>& checkWidths, const std::array<int, 8>& boxWidths,
                             int gap = GatherGapTwips);

// A supervisor's approval through the login window in mode "获取权限".
struct Approval {
    bool Given = false;    // the login window answered "OK"
    QString Name;
    QString Rights;
};
using ApprovalAsk = std::function<Approval()>;

// Whether a kind just ticked may stay ticked.
struct TickCheck {
    bool Keep = true;
    QString Message;       // shown (information, "提示") when not empty
    QString Approver;      // 免单: the approving operator
};
struct TickContext {
    QString CardNo;           // txtField(14)
    QString DeductionFlag;    // txtCard(9)
    QString ClientNo;         // txtField(5)
    QString CreditFlag;       // txtClient(2)
};
TickCheck CheckGatherTick(int row, const TickContext& context, const ApprovalAsk& ask);

// Whether the rounding-off box may be ticked: the operator's own right RYML, or an approving
// operator's.
TickCheck CheckRoundOffTick(const QString& operatorRights, const ApprovalAsk& ask);
