/*
 * Builds the two cash-bill window specs as fixed data: each kind's labels, name-list query and
 * flags, plus the window's input chain, F1 help lines and captions. gatherSpec and paymentSpec
 * fill a CashBillSpec through the marks and ledgerMarks helpers. GatherBillSpec and
 * PaymentBillSpec keep the result in a function-local static and hand out references to it. Marks
 * finds a kind by its bill name, and PaymentMethods with IsReceiptWord give the settlement kinds'
 * words.
 */
#include "cash/cashbillspec.h"

namespace cash {

namespace {

// Turns a UTF-8 literal into a QString, because the kind names and captions are written as UTF-8
// source text.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Builds one current-account kind. With the card box, the name list reads the client table
// MMClient; otherwise it reads the supplier table MMCust. Both lists show FName, and the type
// fields stay empty.
CashKindMarks marks(const char* name, bool settlement, bool cardBox, bool drawer, const char* code, const char* label,
                    const char* amount, const char* tip)
{
    CashKindMarks m;
    m.BillName = u8(name);
    m.Settlement = settlement;
    m.CardBox = cardBox;
    m.Drawer = drawer;
    m.CodeCaption = u8(code);
    m.NameCaption = u8(label);
    m.AmountCaption = u8(amount);
    m.PickerTip = u8(tip);
    if (cardBox) {
        m.NameSource = QStringLiteral("Select * From MMClient");
        m.NameColumn = QStringLiteral("FName");
    } else {
        m.NameSource = QStringLiteral("Select * From MMCust");
        m.NameColumn = QStringLiteral("FName");
    }
    return m;
}

CashBillSpec gatherSpec()
{
    CashBillSpec s;
    s.Window = QStringLiteral("FrmGatherBill");
    s.Kinds = {
        marks("应收帐款单", false, true, false, "会员卡号：", "客户名称：", "应收金额：", "客户资料"),
        marks("会员挂帐结算单", true, true, true, "会员卡号：", "客户名称：", "收款金额：", "客户资料"),
        marks("挂帐结算单", true, true, true, "会员卡号：", "客户名称：", "收款金额：", "客户资料"),
        marks("现金收款单", false, true, true, "会员卡号：", "客户名称：", "收款金额：", "客户资料"),
        marks("储值卡收款单", false, true, false, "会员卡号：", "会员名称：", "收款金额：", "会员资料"),
        marks("应付帐款单", false, false, false, "供应商码：", "供应商名：", "应付金额：", "供应商资料"),
        marks("现金付款单", false, false, false, "供应商码：", "供应商名：", "付款金额：", "供应商资料"),
    };
    // The stored-value receipt lists the clients that own a card, each once.
    CashKindMarks& stored = s.Kinds[4];
    // Index 4 is 储值卡收款单 in the list above, so reordering Kinds would move these overrides onto
    // another kind. GROUP BY with COUNT folds a client with several cards into one row, and the
    // list therefore shows FClientName.
    stored.NameSource = QStringLiteral(
        "Select FClientNo,FClientName,COUNT(FClientNo) From Client WHERE FCardNo IS NOT NULL AND FCardNo <> '' "
        "GROUP BY FClientNo,FClientName");
    stored.NameColumn = QStringLiteral("FClientName");
    // This is the only kind in either spec taken out of the tab order and the locking; every other
    // kind keeps NameInTabOrder true.
    stored.NameInTabOrder = false;

    s.Chain = {{0, 2, 0},     {1, 501, -1},  {2, 501, 0},   {501, 3, 2},   {3, 4, 501},   {4, 5, 3},
               {5, 9, 4},     {9, 6, 5},     {600, 702, 9}, {702, 6, 600}, {502, 6, -1},  {6, 7, 9},
               {7, 701, 6},   {8, 701, 7},   {701, 703, 8}, {703, 700, 701}, {700, -1, 703}};
    s.HelpLines = {QStringLiteral("F1       帮助   "), QStringLiteral("F3       存盘"), QStringLiteral("F4       选择窗口"),
                   QStringLiteral("F5       向下"),     QStringLiteral("F6       向上"), QStringLiteral("F12      开钱箱")};
    s.ClosedYearMessage = QStringLiteral("本帐套为往年数据，不能进行收款操作。");
    s.SaveButtonCaption = QStringLiteral(" 保存 ");
    s.SaveCaption = QStringLiteral("保存");
    return s;
}

// Builds one other-income or expense kind. The counterpart table name goes straight into the
// name-list query, so MMClient gives Select * From MMClient. Settlement and Drawer keep their
// default of false.
CashKindMarks ledgerMarks(const char* name, const char* code, const char* label, const char* amount, const char* tip,
                          const char* type, const char* typeTip, const char* typeTable, const char* counterpart)
{
    CashKindMarks m;
    m.BillName = u8(name);
    m.CardBox = false;
    m.CodeCaption = u8(code);
    m.NameCaption = u8(label);
    m.AmountCaption = u8(amount);
    m.PickerTip = u8(tip);
    m.NameSource = QStringLiteral("Select * From ") + u8(counterpart);
    m.NameColumn = QStringLiteral("FName");
    m.TypeCaption = u8(type);
    m.TypeTip = u8(typeTip);
    m.TypeTable = u8(typeTable);
    return m;
}

CashBillSpec paymentSpec()
{
    CashBillSpec s;
    s.Window = QStringLiteral("FrmPaymentBill");
    s.Kinds = {
        ledgerMarks("其他收入单", "客户编号：", "客户名称：", "收入金额：", "客户资料", "收入类型：", "收入类型设置",
                    "MMIngatherType", "MMClient"),
        ledgerMarks("费用支出单", "服务商码：", "服务商名：", "支出金额：", "供应商资料", "支出类型：", "支出类型设置",
                    "MMPayoutType", "MMCust"),
    };
    s.Chain = {{1, 501, -1},  {501, 2, 1},    {2, 3, 501},   {3, 4, 2},     {4, 0, 3},     {0, 5, 4},
               {5, 600, 0},   {600, 502, 5},  {502, 503, 600}, {503, 6, 502}, {6, 11, 503}, {11, 7, 6},
               {7, 9, 11},    {8, 9, 7},      {9, 504, 8},   {504, 701, 8}, {701, 703, 504}, {703, 700, 701},
               {700, -1, 703}, {702, 502, 600}, {704, 0, 0}};
    s.HelpLines = {QStringLiteral("F1        帮助         "), QString(), QStringLiteral("F2        保存         "),
                   QString(), QStringLiteral("F4        资料设置     ")};
    s.ClosedYearMessage = QStringLiteral("本帐套为往年数据，不能进行付款操作。");
    s.SaveButtonCaption = QStringLiteral("保存(F2)");
    s.SaveCaption = QStringLiteral("保存(F2)");
    return s;
}

} // namespace

// Searches Kinds in order and returns the first kind whose BillName matches exactly. An unknown
// name gives nullptr, which callers must test. The pointer refers into the static spec, so it
// stays valid for the rest of the program.
const CashKindMarks* CashBillSpec::Marks(const QString& billName) const
{
    for (const CashKindMarks& m : Kinds)
        if (m.BillName == billName)
            return &m;
    return nullptr;
}

const CashBillSpec& GatherBillSpec()
{
    // The spec is built on the first call only; later calls return the same object.
    static const CashBillSpec spec = gatherSpec();
    return spec;
}

const CashBillSpec& PaymentBillSpec()
{
    static const CashBillSpec spec = paymentSpec();
    return spec;
}

const QStringList& PaymentMethods()
{
    static const QStringList methods = {QStringLiteral("现金"), QStringLiteral("储值卡"), QStringLiteral("现金券"),
                                        QStringLiteral("免单"), QStringLiteral("信用卡"), QStringLiteral("支票"),
                                        QStringLiteral("其它")};
    return methods;
}

bool IsReceiptWord(const QString& word)
{
    // Returns true for 应收 and for each of the seven payment methods. For example, 储值卡 passes and
    // 应付 does not.
    return word == u"应收" || PaymentMethods().contains(word);
}

} // namespace cash
