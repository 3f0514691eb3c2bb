/*
 * Builds the dispatcher's table of function entries from small factory helpers and answers lookups
 * and consistency checks over it. buildTable appends entries in a fixed order: master-data lists,
 * goods windows, bill windows (the catalogue's kinds first, then fixed ones), other windows, and
 * actions without a window. FunctionTable keeps a single static copy and rebuilds it when the
 * bill-kind catalogue's generation changes. FindFunction, FunctionsWithoutWindow and
 * FunctionElementMismatches all walk that copy; the last two compare it with the window registry.
 */
#include "shell/ui/functable.h"

#include "bills/billkinds.h"
#include "platform/vbrt/vbrt.h"

namespace {

// Every element and function name here is written as a UTF-8 literal, and much of it is Chinese,
// so each one goes through fromUtf8.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A fixed-text write. With the default value the element is written empty before loading, so
// text("Code") clears Code rather than leaving what the record held before.
ElementWrite text(const char* element, const char* value = "")
{
    return ElementWrite{u8(element), ElementSource::Text, u8(value)};
}

// The text stays empty here; the dispatcher fills it at call time from `source`, for example the
// current period.
ElementWrite from(const char* element, ElementSource source)
{
    return ElementWrite{u8(element), source, QString()};
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << u8(n);
    return out;
}

// A master-data list: dlgSet with Kind and Mode; the result collects several words.
FuncTableEntry masterList(const char* name, const char* kind, const char* mode = "")
{
    FuncTableEntry e;
    e.Names = names({name});
    e.Window = QStringLiteral("dlgSet");
    e.Writes = {text("Kind", kind), text("Mode", mode)};
    e.StatusElement = QStringLiteral("Result");
    // The outcome is read from Result with ContainsError rather than the default IsError, because
    // Result can collect several words.
    e.Test = StatusTest::ContainsError;
    return e;
}

// The goods window with Mode and Kind; Code and StorageNo emptied.
FuncTableEntry goods(const char* name, const char* mode, const char* kind)
{
    FuncTableEntry e;
    e.Names = names({name});
    e.Window = QStringLiteral("dlgGoods");
    e.Writes = {text("Mode", mode), text("Kind", kind), text("Code"), text("StorageNo")};
    // The status is read back from Mode under the default IsError test.
    e.StatusElement = QStringLiteral("Mode");
    return e;
}

// The bill elements an entry clears. GroupNumSerial includes GroupNum: it writes Group, then Num,
// then SerialNum.
enum class Emptied { None, GroupNum, GroupNumSerial };

// A bill window opened for a new bill of the current period.
FuncTableEntry bill(QStringList entryNames, const char* window, const char* billName,
                    Emptied emptied = Emptied::None)
{
    FuncTableEntry e;
    e.Names = std::move(entryNames);
    e.Window = u8(window);
    // Period is taken when the entry is dispatched, not when the table is built, so each opening
    // uses the period that is current at that moment.
    e.Writes = {text("Mode", "开单"), from("Period", ElementSource::CurrentPeriod),
                text("BillName", billName)};
    if (emptied != Emptied::None) {
        e.Writes.push_back(text("Group"));
        e.Writes.push_back(text("Num"));
    }
    if (emptied == Emptied::GroupNumSerial)
        e.Writes.push_back(text("SerialNum"));
    e.StatusElement = QStringLiteral("Mode");
    return e;
}

// The general window entry: by default it tests IsError and opens modally.
FuncTableEntry window(QStringList entryNames, const char* cls, std::vector<ElementWrite> writes,
                      const char* status, StatusTest test = StatusTest::IsError,
                      ShowAs show = ShowAs::Modal)
{
    FuncTableEntry e;
    e.Names = std::move(entryNames);
    e.Window = u8(cls);
    e.Writes = std::move(writes);
    e.StatusElement = u8(status);
    e.Test = test;
    e.Show = show;
    return e;
}

FuncTableEntry action(QStringList entryNames, FuncAction what)
{
    // Window stays empty, so the two registry checks below skip this entry, and Test None means no
    // status is read.
    FuncTableEntry e;
    e.Names = std::move(entryNames);
    e.Action = what;
    e.Test = StatusTest::None;
    return e;
}

FuncTableEntry database(QStringList entryNames, FuncAction what, const char* mode, const char* right,
                        const char* refusal)
{
    // The dispatcher tests Right before opening dlgDBMan and shows Refusal when the right is
    // missing.
    FuncTableEntry e = window(std::move(entryNames), "dlgDBMan", {text("Mode", mode)}, "Mode");
    e.Action = what;
    e.Right = u8(right);
    e.Refusal = u8(refusal);
    return e;
}

// An entry that opens while no account set is open too.
FuncTableEntry withoutAccountSet(FuncTableEntry e)
{
    // Only these entries pass the dispatcher while no account set is open.
    e.WithoutAccountSet = true;
    return e;
}

std::vector<FuncTableEntry> buildTable()
{
    std::vector<FuncTableEntry> t;

    // Master-data lists.
    t.push_back(masterList("大类设置", "MMClass1"));
    t.push_back(masterList("小类设置", "MMClass2"));
    t.push_back(masterList("仓　库", "MMStorage"));
    t.push_back(masterList("工作端", "Pos"));
    t.push_back(masterList("部　门", "MMDept"));
    t.push_back(masterList("员　工", "EMPLOYEE"));
    t.push_back(masterList("生产厂商", "MMFactory"));
    t.push_back(masterList("供应商", "MMCust"));
    t.push_back(masterList("客　户", "MMClient"));
    t.push_back(masterList("放映厅设置", "ICFilmRoom"));
    t.push_back(masterList("卡片类型设置", "MMCARDTYPE"));
    t.push_back(masterList("会员资料", "MMVIP", "浏览"));
    t.push_back(masterList("生日提醒查询", "生日提醒查询", "浏览"));

    // Goods windows.
    t.push_back(goods("商　　品", "", "GOODS"));
    t.push_back(goods("库存查询", "", "Stock"));
    t.push_back(goods("警戒库存查询", "获取编码", "GET_QTYLOW"));

    // Bill windows: the kinds of the catalogue that the dispatcher opens, then the others.
    for (const BillKind& k : BillKinds::All())
        if (!k.Entries.isEmpty() && !k.Window.isEmpty())
            t.push_back(bill(k.Entries, k.Window.toUtf8().constData(), k.BillName.toUtf8().constData()));
    // The loop above skips catalogue kinds that have no entry names or no window. Several fixed
    // bills share FrmGatherBill and differ only in BillName. "付款单" and "现金付款单" both open the 现金付款单
    // bill. FindFunction returns the first match in table order, so a catalogue kind that reused
    // one of these names would win over the fixed entry.
    t.push_back(bill(names({"仓库调拨"}), "FrmDiaoBo", "调拨单", Emptied::GroupNum));
    t.push_back(bill(names({"库存盘点"}), "FrmPanDian", "盘点单"));
    t.push_back(bill(names({"存货调价"}), "FrmTiaoJia", "调价单"));
    t.push_back(bill(names({"库存变动"}), "FrmJrJc", "库存变动单", Emptied::GroupNum));
    t.push_back(bill(names({"应收帐款单"}), "FrmGatherBill", "应收帐款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"挂帐结算单"}), "FrmGatherBill", "挂帐结算单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"现金收款单"}), "FrmGatherBill", "现金收款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"储值卡收款单"}), "FrmGatherBill", "储值卡收款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"应付帐款单"}), "FrmGatherBill", "应付帐款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"付款单"}), "FrmGatherBill", "现金付款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"现金付款单"}), "FrmGatherBill", "现金付款单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"其他收入"}), "FrmPaymentBill", "其他收入单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"费用支出"}), "FrmPaymentBill", "费用支出单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"会员卡初始化"}), "FrmCardInit", "初始化单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"会员卡销售"}), "FrmCardSend", "销售单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"会员卡续费"}), "FrmCardSend", "续费单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"储值卡充值"}), "FrmCardAdd", "充减单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"计次卡充次"}), "FrmCardCntAdd", "充次单", Emptied::GroupNumSerial));
    t.push_back(bill(names({"积分增减单"}), "FrmCardMark", "增减单", Emptied::GroupNumSerial));

    // Other windows.
    t.push_back(window(names({"帐务数据初始化"}), "dlgAisInit",
                       {text("Status", "增加"), text("Reopen", "TRUE")}, "Status"));
    {
        FuncTableEntry e = window(names({"启用帐套"}), "dlgAisBegin", {}, "Status");
        // The window is dlgAisBegin; the action adds the reload and the reopening that follow
        // "OK".
        e.Action = FuncAction::StartAccountSet;
        t.push_back(e);
    }
    // NotWaited: the dispatcher does not wait for this window before going on.
    t.push_back(window(names({"帐套属性"}), "dlgAisInfo", {text("Status")}, "Status",
                       StatusTest::IsError, ShowAs::NotWaited));
    // Its loading refuses with its own message while no account set is open.
    t.push_back(withoutAccountSet(window(names({"期末结帐"}), "dlgEndPeriod", {text("Status")}, "Status")));
    t.push_back(window(names({"进销存汇总表"}), "frmJXC", {text("Status")}, "Status"));
    // One entry carries two names. The next entry opens the same window directly on tab "3".
    t.push_back(window(names({"系统设置", "选项"}), "dlgOptions", {text("StartTab")}, "Status"));
    t.push_back(window(names({"会员卡设置"}), "dlgOptions", {text("StartTab", "3")}, "Status"));
    t.push_back(window(names({"权限设置"}), "dlgPowerSet", {text("StartTab")}, "Status"));
    t.push_back(window(names({"更改登录密码", "操作员密码"}), "frmPassWord",
                       {text("Mode", "修改操作员密码"), from("Heading", ElementSource::PasswordHeading)},
                       "Mode", StatusTest::IsError, ShowAs::ModalOwned));
    t.push_back(window(names({"折扣设置"}), "frmMarkRebateSet", {text("Kind", "折扣")}, "Status"));
    t.push_back(window(names({"会员卡资料"}), "FrmCard", {text("Table", "MMCard")}, "Table"));
    t.push_back(window(names({"会员修改密码"}), "frmCardPassWord", {text("Mode", "修改密码")}, "Mode",
                       StatusTest::ContainsError));
    t.push_back(window(names({"会员余额查询"}), "frmCardMoneySQL", {}, "Status", StatusTest::ContainsError));
    t.push_back(window(names({"片次设置"}), "dlgFilmList",
                       {text("Mode"), text("Table", "ICFilmList"), text("Selection")}, "Mode",
                       StatusTest::ContainsError));
    t.push_back(database(names({"备份", "备    份"}), FuncAction::Backup, "备份", "BF",
                         "您无［帐套数据备份］权限！"));
    t.push_back(database(names({"恢复", "恢    复"}), FuncAction::Restore, "恢复", "HF",
                         "您无［帐套数据恢复］权限！"));
    t.push_back(withoutAccountSet(database(names({"连接数据库设置"}), FuncAction::ConnectionSettings,
                                           "连接数据库设置", "SJYSZ", "您无“连接数据库设置”权限！")));
    {
        // ReportId comes from the parameter text through ReportNumberText, for example "12abc"
        // gives "12". Test ErrorOrCancel also treats cancelling as a failure.
        FuncTableEntry e = window(names({"报表中心"}), "FrmReport",
                                  {text("Mode", "BROWSER"), from("ReportId", ElementSource::ReportNumber),
                                   text("Table1"), text("Table2"), text("ExtraWhere"), text("Special"),
                                   text("SpecialArg")},
                                  "Mode", StatusTest::ErrorOrCancel, ShowAs::Child);
        e.Action = FuncAction::ReportCentre;
        t.push_back(e);
    }
    {
        // With an empty status element and Test None, FunctionElementMismatches checks no status
        // here.
        FuncTableEntry e = window(names({"业务导航"}), "FrmMainFace", {}, "", StatusTest::None, ShowAs::Child);
        e.Action = FuncAction::Navigation;
        t.push_back(withoutAccountSet(e));
    }
    t.push_back(withoutAccountSet(window(names({"关于"}), "frmAbout", {}, "", StatusTest::None, ShowAs::ModalOwned)));

    // Actions without a window.
    t.push_back(withoutAccountSet(action(names({"退出系统"}), FuncAction::Exit)));
    t.push_back(action(names({"层叠"}), FuncAction::Cascade));
    t.push_back(action(names({"横向平铺"}), FuncAction::TileHorizontal));
    t.push_back(action(names({"纵向平铺"}), FuncAction::TileVertical));
    t.push_back(action(names({"排列图标"}), FuncAction::ArrangeIcons));
    t.push_back(action(names({"工具条"}), FuncAction::ToggleToolbar));
    t.push_back(action(names({"状态条"}), FuncAction::ToggleStatusBar));
    t.push_back(withoutAccountSet(action(names({"操作手册"}), FuncAction::Manual)));
    return t;
}

} // namespace

const std::vector<FuncTableEntry>& FunctionTable()
{
    // Built again when the catalogue of bill kinds changes.
    static std::vector<FuncTableEntry> table;
    // The table is rebuilt whenever the catalogue's generation differs from the one it was built
    // at. A rebuild replaces every element, so entry pointers from FindFunction must not be kept
    // across a catalogue change.
    static int built = -1;
    if (built != BillKinds::Generation()) {
        table = buildTable();
        built = BillKinds::Generation();
    }
    return table;
}

const FuncTableEntry* FindFunction(const QString& name)
{
    // A linear search in which the first entry in table order wins. The comparison is exact, so a
    // caption must first go through CutFunctionName.
    for (const FuncTableEntry& e : FunctionTable())
        if (e.Names.contains(name))
            return &e;
    return nullptr;
}

QString CutFunctionName(const QString& caption)
{
    // Only the ASCII "(" cuts: "备份(&B)" gives "备份", while a full-width "（" stays part of the name.
    const qsizetype p = caption.indexOf(QLatin1Char('('));
    return p < 0 ? caption : caption.left(p);
}

QString ReportNumberText(const QString& psPara)
{
    // Val reads the leading number and CStr turns it back into text, so "12abc" becomes "12" and
    // any trailing text is dropped.
    return vb::CStr(vb::Val(psPara));
}

QStringList FunctionsWithoutWindow()
{
    QStringList out;
    for (const FuncTableEntry& e : FunctionTable())
        if (!e.Window.isEmpty() && !IsWindowRegistered(e.Window))
            out << e.Names.join(QLatin1Char('/')) + QStringLiteral(" → ") + e.Window;
    return out;
}

QStringList FunctionElementMismatches()
{
    QStringList out;
    for (const FuncTableEntry& e : FunctionTable()) {
        // Unregistered windows are skipped here because FunctionsWithoutWindow already reports
        // them.
        if (e.Window.isEmpty() || !IsWindowRegistered(e.Window))
            continue;
        QStringList elements;
        for (const ElementWrite& w : e.Writes)
            elements << w.Element;
        // The status element is checked only when the entry actually tests it.
        if (e.Test != StatusTest::None && !e.StatusElement.isEmpty())
            elements << e.StatusElement;
        for (const QString& element : elements)
            if (!ReadParam(e.Window, element))
                out << e.Names.first() + QStringLiteral(": ") + e.Window + QLatin1Char('.') + element;
    }
    return out;
}
