#pragma once
// The bill kinds of the sale window, chosen by the bill name of the opening record, and the
// window's settings that follow from the account set: payment kinds offered, customer display.
#include "bills/billkinds.h"
#include "platform/vbrt/variant.h"

#include <QString>
#include <array>
#include <optional>

// The sale window's kinds are the catalogue's kinds whose window is FrmSales.
using SaleBillKind = BillKind;

// The kind of `billName`, or nothing for a name the window does not open.
std::optional<SaleBillKind> FindSaleBillKind(const QString& billName);

// Whether the window may open: "" or its refusal ("制定单据名称错误！", "您无“X”权限！").
QString SaleKindRefusal(const QString& billName, const QString& rights);

// Whether the word is one of the return words of the sale.
bool IsReturnWord(const QString& word);

// One payment kind of the panel.
struct GatherKind {
    QString Name;
    int CheckIndex = 0;     // index in ChkGatherOpt
    int BoxIndex = 0;       // index in txtField
    QString Column;         // the ICSales column of its amount
    bool Offered = false;   // on a new bill (FGatheringOpt)
    bool Used = false;      // in the bill being browsed
};
using GatherKindTable = std::array<GatherKind, 8>;

// Rows of the table: 现金 0, 储值卡 1, 信用卡 2, 支票 3, 现金券 4, 免单 5, 其它 6, 挂帐 7.
enum GatherRow { GatherRowCash = 0, GatherRowCard, GatherRowCredit, GatherRowCheque, GatherRowVoucher,
                 GatherRowFree, GatherRowOther, GatherRowAccount };

// The eight kinds, each offered when `gatheringOpt` gives its name the value "T".
GatherKindTable MakeGatherKinds(const QString& gatheringOpt);

// The decimals of the receivable: the FPARAS key 应收小数位 (default 2), rounded to a whole number.
int ReceivableDecimalsOf(const QString& paras);

// The customer display as the settings describe it.
struct DisplaySetup {
    bool On = false;          // FClientLED_Rule is 启用
    bool InvalidPort = false; // on, but the port number is not 1 to 4
    int Port = 0;
    QString Settings;         // "<speed>,N,8,1"; empty: nothing is sent
    int Digits = 0;
};
DisplaySetup MakeDisplaySetup(const QString& rule, const QString& port, const QString& baud, const vb::Variant& digits);
