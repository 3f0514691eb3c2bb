// The fields the report designer offers per query table code: display name, column of the
// code's source, ADO type code (141: date with time), display length, and an expression where
// the field is computed. The display names are those the designer's value lists key on (期间,
// 单字, 仓库, 商品码, 客户, 卡号, 制单人, 储值, …).
#include "schema/reporttables.h"

#include <map>

namespace {

// The lines of every stock bill (purchases, production receipts).
const char* const StockBillLines = R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
仓码|FStorageNo|202|4|
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
单价|FInprc|6|10|
数量|FQty|5|8|
金额|FIamt|6|10|
备注|FNote|202|20|)";

// The flags of a card and its type, in the lists of cards and card bills ("{卡标志}" stands for
// them in a list).
const char* const CardFlagLines = R"(储值|储值|11|4|IIF([FAddFlag],'★','')
积分|积分|11|4|IIF([FSumMarkFlag],'★','')
折扣|折扣|11|4|IIF([FRebateFlag],'★','')
计次|计次|11|4|IIF([FCountFlag],'★','')
消费储值|消费储值|11|4|IIF([FConsumeAddFlag],'★','')
)";

// The other-income and expense bills.
const char* const CashBillLines = R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
客户编号|FClientNo|202|10|
客户|FClientName|202|12|
类别|FType|202|8|
金额|FAmount|6|10|
收款金额|FGathering|6|10|
部门编号|FDeptNo|202|4|
部门|FDeptName|202|12|
经办人|F经办人|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)";

// Lines of "display name|column|type|length|expression".
const std::map<QString, const char*>& catalogueTexts()
{
    // Keys are the exact table codes, compared case-sensitively by std::map, so a lookup with
    // "mmgoods" finds nothing. Each value is UTF-8 text of lines "display
    // name|column|type|length|expression", with the expression field empty for a plain column.
    // Several codes share one text (StockBillLines for JINHUODETAIL, RUKUDETAIL and JRJCDETAIL).
    // Entries whose value is nullptr get their text from FieldCatalogueRows' own branches and are
    // present only so that FieldCatalogueCodes lists them. A line holding only "{卡标志}" is a
    // placeholder for CardFlagLines, expanded before parsing.
    static const std::map<QString, const char*> texts = {
        {QStringLiteral("MMGOODS"), R"(商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
助记码|FZjCode|202|10|
条码|FBarCode|202|13|
供应商|FCustNo|202|6|
产地|FFactory|202|20|
商品属性|FGoodsProperty|202|8|
进价|FInprc|6|10|
零售价|FSnprc|6|10|
会员价|FSnprcCard|6|10|
最低售价|FSnprcLow|6|10|
成本价|FAvgInprc|6|10|
提成|FTCMoney|6|8|
库存数量|FQty|5|10|
库存金额|FIamt|6|12|
最低库存|FQtyLow|5|10|
时价|FEditSnprcFlag|11|4|
积分公式|FMarkFlag|202|20|
折扣公式|FRebateExp|202|20|
备注|FGoodsNote|202|30|)"},
        {QStringLiteral("GOODS_MARK"), R"(商品码|FIncode|202|8|
品名|FName|202|30|
大类|FClass1|202|12|
小类|FClass2|202|12|
零售价|FSnprc|6|10|
积分级别|FMarkLevel|202|8|
折扣级别|FRebateLevel|202|8|
积分公式|FGoodsMarkExp|202|20|
折扣公式|FGoodsRebateExp|202|20|
最低折扣|FGoodsRebateLow|5|8|)"},
        {QStringLiteral("MMSERVICES"), R"(商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
助记码|FZjCode|202|10|
零售价|FSnprc|6|10|
会员价|FSnprcCard|6|10|
最低售价|FSnprcLow|6|10|
成本价|FAvgInprc|6|10|
提成|FTCMoney|6|8|
时价|FEditSnprcFlag|11|4|
备注|FGoodsNote|202|30|)"},
        {QStringLiteral("MMTIMESERGOODS"), R"(商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
零售价|FSnprc|6|10|
会员价|FSnprcCard|6|10|
钟长度|FBellMinutes|5|6|
备注|FGoodsNote|202|30|)"},
        {QStringLiteral("JINHUO"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
供应商编号|FCustNo|202|6|
供应商|FCustName|202|12|
金额|FIamt|6|10|
付款金额|FPayment|6|10|
业务员|F业务员|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("JINHUODETAIL"), StockBillLines},
        {QStringLiteral("RUKU"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
部门编号|FDeptNo|202|4|
部门|FDeptName|202|12|
金额|FIamt|6|10|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("RUKUDETAIL"), StockBillLines},
        {QStringLiteral("LING"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
部门编号|FDeptNo|202|4|
部门|FDeptName|202|12|
金额|FInIamt|6|10|
业务员|FEmployee|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("CAGATHERING"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
客户编号|FClientNo|202|10|
客户|FClientName|202|12|
卡号|FCardNo|202|12|
金额|FAmount|6|10|
业务员|FEmployee|202|8|
制单人|F制单人|202|8|
班次ID|班次ID|202|10|
备注|FNote|202|20|)"},
        {QStringLiteral("CAPAYMENT"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
供应商编号|FCustNo|202|6|
供应商|FCustName|202|12|
金额|FAmount|6|10|
制单人|F制单人|202|8|
班次ID|班次ID|202|10|
备注|FNote|202|20|)"},
        {QStringLiteral("STOCK"), R"(期间|FPeriod|3|6|
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
数量|FQty|5|10|
金额|FIamt|6|12|
成本价|FAvgInprc|6|10|
进价|FInprc|6|10|
期初数量|FQty0|5|10|
期初金额|FIamt0|6|12|)"},
        {QStringLiteral("STORAGE"), R"(期间|FPeriod|3|6|
仓码|FStorageNo|202|4|
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
数量|FQty|5|10|
金额|FIamt|6|12|
成本价|FAvgInprc|6|10|
期初数量|FQty0|5|10|
期初金额|FIamt0|6|12|
条码|FBarCode|202|13|)"},
        {QStringLiteral("MMSTORAGE"), R"(仓码|FStorageNo|202|4|
仓库|FName|202|20|)"},
        {QStringLiteral("SALES"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
客户|FClientName|202|12|
卡号|FCardNo|202|12|
业务员|F业务员|202|8|
制单人|F制单人|202|8|
收银机|FPosNo|202|4|
班次ID|班次ID|202|10|
金额|FIamt|6|10|
成本|FInIamt|6|10|
现金|FCashGathering|6|10|
储值卡|FCardGathering|6|10|
信用卡|FXYGathering|6|10|
支票|FZPGathering|6|10|
找零|FGiveChange|6|8|
抹零|抹零|6|8|
实收金额|实收金额|6|10|
本次积分|FAddMark|5|8|
备注|FNote|202|20|)"},
        {QStringLiteral("SALESDETAIL"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
原价|FSnprcOriginal|6|10|
售价|FSnprc|6|10|
数量|FQty|5|8|
金额|FIamt|6|10|
成本价|FInprc|6|10|
积分|FMark|5|8|
折扣率|FRebateRate|5|6|
班次ID|班次ID|202|10|
备注|FNote|202|20|)"},
        {QStringLiteral("MMCLIENT"), R"(客户编号|FClientNo|202|10|
客户|FClientName|202|12|
会员级别|FLevelName|202|8|
卡号|FCardNo|202|12|
性别|FSex|202|2|
电话|FTel|202|14|
手机|FMt|202|14|
生日|FBirthday|7|10|
地址|FAddress|202|30|
累计次数|FTotalCount|3|6|
累计消费|FTotalConsume|6|10|
备注|FNote|202|20|)"},
        {QStringLiteral("MMCUST"), R"(供应商编号|FNo|202|6|
供应商|FName|202|20|
电话|FTel|202|14|
手机|FMt|202|14|
传真|FFax|202|14|
联系人|FManager|202|8|
地址|FAddress|202|30|
备注|FNote|202|20|)"},
        {QStringLiteral("MMCLASS1"), R"(大类编号|FClass1No|202|6|
大类|FClass1|202|12|
积分公式|FMarkExp|202|20|
折扣公式|FRebateExp|202|20|
最低折扣|FRebateLowSet|5|8|)"},
        {QStringLiteral("MMCLASS2"), R"(小类编号|FClass2No|202|6|
小类|FClass2|202|12|
大类|FClass1|202|12|
积分公式|FMarkExp|202|20|
折扣公式|FRebateExp|202|20|
最低折扣|FRebateLowSet|5|8|)"},
        {QStringLiteral("MMDEPT"), R"(部门编号|FNo|202|4|
部门|FName|202|20|)"},
        {QStringLiteral("MMEMPLOYEE"), R"(员工编号|FNo|202|8|
业务员|FName|202|10|
别名|别名|202|10|
电话|联系电话|202|14|
聘用日期|聘用日期|7|10|
工作|工作|202|8|
状态|状态|202|6|
备注|备注|202|20|)"},
        {QStringLiteral("POS"), R"(收银机|FPosNo|202|4|
名称|FName|202|20|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|)"},
        {QStringLiteral("MMCARD"), R"(卡号|FCardNo|202|12|
卡类型|FCardType|202|10|
卡状态|FCardState|202|4|
客户|FClientName|202|12|
会员级别|FLevelName|202|8|
电话|FTel|202|14|
手机|FMt|202|14|
卡余额|FMoney|6|10|
积分余额|FSumMark|5|8|
剩余次数|FCntRemain|5|6|
发卡日期|FBeginDate|7|10|
有效日期|FEndDate|7|10|
累计消费|FTotalConsume|6|10|
{卡标志}
备注|FCardNote|202|20|)"},
        {QStringLiteral("MMCARDTYPE"), R"(卡类型编号|FCardTypeNo|202|4|
卡类型|FCardType|202|10|
售价|FSnprc|6|10|
初始金额|FInitMoney|6|10|
积分门槛|FValveMark|5|8|
卡性质|FCardProperty|202|8|)"},
        {QStringLiteral("ICCARDADD"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FAddDate|141|16|
卡号|FCardNo|202|12|
客户|FClientName|202|12|
卡类型|FCardType|202|10|
充值金额|FMoney|6|10|
赠送金额|FAddMoney|6|10|
收款金额|FGatheringMoney|6|10|
收款方式|FGathering|202|8|
制单人|FUserName|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("ICCARDMARK"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
卡号|FCardNo|202|12|
客户|FClientName|202|12|
卡类型|FCardType|202|10|
消费金额|FConsume|6|10|
积分|FMark|5|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("CARDCNT"), R"(卡号|FCardNo|202|12|
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
剩余次数|FQty|5|6|
计次单价|FCntSnprc|6|10|)"},
        {QStringLiteral("CARDCNTADD"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
卡号|FCardNo|202|12|
客户|FClientName|202|12|
商品码|FIncode|202|8|
品名|FName|202|30|
次数|FQty|5|6|
单价|FSnprc|6|10|
收款金额|FGatheringMoney|6|10|
收款方式|FGathering|202|8|
制单人|FUserName|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("ICCARDSEND"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FAddDate|141|16|
卡号|FCardNo|202|12|
终止卡号|FEndCardNo|202|12|
张数|FCount|3|6|
卡类型|FCardType|202|10|
客户|FClientName|202|12|
电话|FTel|202|14|
手机|FMt|202|14|
售价|FSnprc|6|10|
储值金额|FMoney|6|10|
赠送金额|FSumAddMoney|6|10|
收款金额|FGathering|6|10|
有效日期|FEndDate|7|10|
{卡标志}
制单人|FUserName|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("ICCARDINIT"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
起始卡号|FBeginCardNo|202|12|
终止卡号|FEndCardNo|202|12|
张数|FCount|3|6|
卡类型|FCardType|202|10|
售价|FSnprc|6|10|
初始金额|FInitMoney|6|10|
初始次数|FCntRemain|5|6|
有效日期|FEndDate|7|10|
{卡标志}
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("GLINGATHER"), CashBillLines},
        {QStringLiteral("GLPAYOUT"), nullptr},
        {QStringLiteral("TIAOJIA"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
金额|FIamt|6|10|
审核人|F审核人|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("TIAOJIADETAIL"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
商品码|FIncode|202|8|
品名|FName|202|30|
单位|FUnit|202|4|
大类|FClass1|202|12|
小类|FClass2|202|12|
数量|FQty|5|8|
原成本价|FAvgInprc0|6|10|
新成本价|FAvgInprc|6|10|
金额|FIamt|6|10|
备注|FNote|202|20|)"},
        {QStringLiteral("JRJC"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
往来单位|FCACorp|202|20|
金额|FIamt|6|10|
业务员|FEmployee|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("JRJCDETAIL"), StockBillLines},
        {QStringLiteral("DIAOBO"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
到仓码|FStorageNo2|202|4|
到仓库|FStorageName2|202|12|
金额|FInIamt|6|10|
业务员|FEmployee|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("DIAOBODETAIL"), nullptr},
        {QStringLiteral("PANDIAN"), R"(期间|FPeriod|3|6|
单字|FGroup|202|4|
单号|FNum|202|12|
单字号|单字号|202|16|[FGroup] & '-' & [FNum]
日期|FDate|141|16|
仓码|FStorageNo|202|4|
仓库|FStorageName|202|12|
金额|FInIamt|6|10|
业务员|FEmployee|202|8|
审核人|F审核人|202|8|
制单人|F制单人|202|8|
备注|FNote|202|20|)"},
        {QStringLiteral("PANDIANDETAIL"), nullptr},
        {QStringLiteral("LINGDETAIL"), nullptr},
        {QStringLiteral("IC班次"), R"(班次ID|班次ID|202|10|
收银机|FPosNo|202|4|
收银员编号|FEmpNo|202|6|
收银员|FEmpName|202|8|
开始时间|FBeginDate|141|16|
结束时间|FEndDate|141|16|
备用金|备用金|6|10|
应收金额|FYS_JE|6|10|
现金|FCashGathering|6|10|
储值卡|FCardGathering|6|10|
信用卡|FXYGathering|6|10|
支票|FZPGathering|6|10|
签单|FQDGathering|6|10|
现金券|FJQGathering|6|10|
其它|FQTGathering|6|10|
挂帐|FJZGathering|6|10|
计次金额|FCntJE|6|10|
抹零|抹零|6|10|
折扣金额|折扣金额|6|10|
库存商品汇总金额|库存商品汇总金额|6|12|
服务项目汇总金额|服务项目汇总金额|6|12|
交现金额|FCashJS_JE|6|10|)"},
    };
    // The map is a function-local static built on the first call and kept until exit, so callers
    // may hold the reference and the text pointers in it.
    return texts;
}

} // namespace

// Lists codes in the order of ReportTableSources, not in the map's sorted order, keeping only
// those that have a map entry, nullptr entries included. A catalogue code missing from
// ReportTableSources is never listed.
QStringList FieldCatalogueCodes()
{
    QStringList codes;
    // The lookup is exact, so a source code must match its catalogue key letter for letter to be
    // listed.
    for (const ReportTableSource& source : ReportTableSources())
        if (catalogueTexts().count(source.Code))
            codes << source.Code;
    return codes;
}

// Gets the text for a code, expands the card-flag placeholder and parses it. GLPAYOUT takes
// CashBillLines with only the display name changed: "收款金额|FGathering|6|10|" becomes
// "付款金额|FGathering|6|10|", and the column stays FGathering.
std::vector<FieldCatalogueRow> FieldCatalogueRows(const QString& code)
{
    // Kept as a QString so the replacements below edit a copy while the shared char texts stay
    // untouched.
    QString text;
    // These three codes reuse StockBillLines with the amount column swapped: "金额|FIamt|6|10|"
    // becomes "金额|FInIamt|6|10|", and the pipes around the name keep the swap to that whole field.
    // For DIAOBODETAIL the 到仓码 line is inserted by matching the full text of the 仓码 line and its
    // newline. If that line in StockBillLines is edited, the match fails and the 到仓码 line is left
    // out without notice.
    if (code == QStringLiteral("LINGDETAIL") || code == QStringLiteral("PANDIANDETAIL") ||
        code == QStringLiteral("DIAOBODETAIL")) {
        // requisition, count and transfer lines carry their amount at cost
        text = QString::fromUtf8(StockBillLines).replace(QStringLiteral("|FIamt|"), QStringLiteral("|FInIamt|"));
        // a transfer line also names the warehouse it goes to
        if (code == QStringLiteral("DIAOBODETAIL"))
            text.replace(QStringLiteral("仓码|FStorageNo|202|4|\n"),
                         QStringLiteral("仓码|FStorageNo|202|4|\n到仓码|FStorageNo2|202|4|\n"));
    } else if (code == QStringLiteral("GLPAYOUT")) {
        // an expense bill pays out what an income bill takes in
        text = QString::fromUtf8(CashBillLines).replace(QStringLiteral("收款金额|"), QStringLiteral("付款金额|"));
    } else {
        // Every other code goes through the map, so its nullptr entries are never reached, because
        // those codes took a branch above.
        const auto found = catalogueTexts().find(code);
        // A code with no entry yields no rows, the same result as a text without a single
        // five-field line.
        if (found == catalogueTexts().end())
            return {};
        // fromUtf8 expects the literal to be UTF-8, like the texts read in the branches above.
        text = QString::fromUtf8(found->second);
    }
    // Runs for every code, but only texts holding a "{卡标志}" line followed by a newline change.
    // CardFlagLines ends in its own newline, so the line after the placeholder (备注 in MMCARD)
    // stays on a line of its own. The five flag fields then appear where the placeholder stood.
    text.replace(QStringLiteral("{卡标志}\n"), QString::fromUtf8(CardFlagLines));
    // Every row is tagged with the code that was asked for, so codes sharing StockBillLines still
    // get rows of their own code.
    return ParseFieldCatalogue(code, text);
}

// Takes one row per line that has exactly five "|"-separated parts. A line ending in "|" still has
// five, its last part empty: "期间|FPeriod|3|6|" gives display 期间, column FPeriod, type 3, length 6
// and no expression. Other lines are dropped without notice, such as the empty line after
// CardFlagLines' final newline, an unexpanded "{卡标志}", or an expression holding "|".
std::vector<FieldCatalogueRow> ParseFieldCatalogue(const QString& code, const QString& text)
{
    std::vector<FieldCatalogueRow> rows;
    // Splits on LF only. Text with CR LF line ends keeps the CR at the end of each line's last
    // field, the expression.
    for (const QString& line : text.split(u'\n')) {
        const QStringList parts = line.split(u'|');
        if (parts.size() != 5)
            continue;
        // The row takes the expression (parts[4]) before the length (parts[3]).
        // "单字号|单字号|202|16|[FGroup] & '-' & [FNum]" gives type 202, expression "[FGroup] & '-' &
        // [FNum]" and length 16. A type or length that is not a whole number becomes 0 through
        // toInt.
        rows.push_back(FieldCatalogueRow{code, parts[0], parts[1], parts[2].toInt(), parts[4], parts[3].toInt()});
    }
    // Rows keep the order of the text's lines, which is the order the designer receives them.
    return rows;
}
