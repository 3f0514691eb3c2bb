/*
 * Holds the table of editor layouts that dlgSet_Dlg looks up by kind text. Each layout gives a
 * caption, an optional window size and button position in twips, row and column spacing, and one
 * EditorField per field in index order, so field k matches SetDlgParam element 6 + k. Small
 * helpers build preset fields, and buildLayouts fills a map keyed by kind. FindEditorLayout builds
 * that map once and hands out pointers into it. Next codes use the dialog's array bases: 0
 * txtField, 100 CboField, 200 Cmd, 300 ChkField, 400 CboField2, 500 txtPassword.
 */
#include "masterdata/editorlayout.h"

#include <map>

namespace {

// Width is in the dialog's width units, multiplied by WidthUnit there, not twips. lockedWhenUsed
// makes the field read-only when the opener marks the row as used.
EditorField field(const char* label, int maxLength, double width, bool lockedWhenUsed = false)
{
    EditorField f;
    f.Label = QString::fromUtf8(label);
    f.MaxLength = maxLength;
    f.Width = width;
    f.LockedWhenUsed = lockedWhenUsed;
    return f;
}

EditorField orderField()
{
    // Shares the type code "-3" with the 折扣最低 fields further down.
    EditorField f = field("排列顺序：", 0, 6);
    f.TypeCode = QStringLiteral("-3");
    f.RightAligned = true;
    return f;
}

// A field that the operator never sees: passed through and trimmed on confirming.
EditorField hidden()
{
    // Only the two hide flags are set; the slot exists so that its value keeps its index.
    EditorField f;
    f.Hidden = true;
    f.LabelHidden = true;
    return f;
}

EditorField amount(const char* label, double width)
{
    // Type code "6", the same as lowestRate below, right-aligned.
    EditorField f = field(label, 0, width);
    f.TypeCode = QStringLiteral("6");
    f.RightAligned = true;
    return f;
}

// The five yes/no flags of card types and cards, each a check box over its hidden field;
// Enter runs through the boxes to 确定.
std::vector<EditorField> cardFlags()
{
    std::vector<EditorField> flags;
    const char* labels[] = {"储值：", "积分：", "折扣：", "计次：", "消费储值："};
    // Five consecutive fields in the order 储值, 积分, 折扣, 计次, 消费储值. Each host layout appends them
    // after its own fields, so their indices depend on the host.
    for (int j = 0; j < 5; ++j) {
        EditorField f = field(labels[j], 0, 5);
        f.Hidden = true;
        flags.push_back(f);
    }
    return flags;
}

std::map<QString, EditorLayout> buildLayouts()
{
    // Keys are the exact kind text the opener writes into element 2; assigning the same key again
    // would replace the earlier layout.
    std::map<QString, EditorLayout> m;

    EditorLayout cust;
    cust.Caption = QStringLiteral("供应商资料设置");
    cust.WindowSize = QSize(8200, 4700);
    cust.ButtonFrame = QPoint(6435, 2610);
    // Only the code, index 0, is locked once the supplier is in use.
    cust.Fields = {field("编号：", 6, 7, true), field("名称：", 20, 20),    field("电话：", 20, 20),
                   field("手机：", 20, 20),       field("传真：", 20, 20),    field("联系人：", 15, 20),
                   field("银行帐号：", 30, 25),   field("税号：", 30, 25),    field("地址：", 50, 25),
                   field("备注：", 50, 25)};
    m[QStringLiteral("MMCUST")] = cust;

    EditorLayout storage;
    storage.Caption = QStringLiteral("仓库设置");
    // No WindowSize or ButtonFrame, so the dialog keeps its 5000 × 2220 default and the frame at
    // (3400, 150).
    storage.Fields = {field("编号：", 3, 4, true), field("名称：", 20, 20)};
    for (EditorField& f : storage.Fields)
        f.MoveLeft = 309;   // three units left of the grid: at 980.625
    m[QStringLiteral("MMSTORAGE")] = storage;

    EditorLayout dept;
    dept.Caption = QStringLiteral("部门资料设置");
    dept.Fields = {field("编号：", 3, 4, true), field("名称：", 20, 15)};
    m[QStringLiteral("MMDEPT")] = dept;

    EditorLayout class1;
    class1.Caption = QStringLiteral("大类设置");
    class1.Fields = {field("编码：", 6, 6.5), field("名称：", 12, 12)};
    m[QStringLiteral("MMCLASS1")] = class1;

    EditorLayout income;
    income.Caption = QStringLiteral("收入类型设置");
    income.Fields = {field("类型名称：", 12, 12)};
    m[QStringLiteral("MMINGATHERTYPE")] = income;
    // A copy that differs only in caption. Both keys have one field and are exempted in
    // CheckRequiredFields before its field 1 check.
    EditorLayout payout = income;
    payout.Caption = QStringLiteral("支出类型设置");
    m[QStringLiteral("MMPAYOUTTYPE")] = payout;

    EditorLayout factory;
    factory.Caption = QStringLiteral("生产厂商设置");
    factory.WindowSize = QSize(6200, 2220);
    factory.ButtonFrame = QPoint(4600, 150);
    factory.Fields = {field("厂商名称：", 50, 30), orderField()};
    m[QStringLiteral("MMFACTORY")] = factory;

    EditorLayout room;
    room.Caption = QStringLiteral("放映厅设置");
    room.Fields = {field("放 映 厅：", 20, 20), orderField()};
    m[QStringLiteral("ICFILMROOM")] = room;

    // Workstations: the warehouse is chosen in a list over the hidden fields 2 and 3.
    EditorLayout pos;
    pos.Caption = QStringLiteral("工作端设置");
    // Fields 1 and 3 carry no label; field 2 keeps its label but its box is hidden too. Field 2 is
    // the one CheckRequiredFields demands for POS.
    pos.Fields = {field("编号：", 4, 5, true), hidden(), field("所属仓：", 20, 12), hidden()};
    // From the code, the chain goes to CboField (100) and not to the hidden field 1.
    pos.Fields[0].Next = 100;
    pos.Fields[2].Hidden = true;
    m[QStringLiteral("POS")] = pos;

    EditorLayout class2;
    class2.Caption = QStringLiteral("小类设置");
    class2.WindowSize = QSize(5000, 2420);
    class2.Fields = {field("编码：", 6, 6.5), field("名称：", 12, 12), field("所属大类：", 12, 12)};
    // Field 1 leads to CboField. Field 2, hidden, must still be non-empty for MMCLASS2.
    class2.Fields[1].Next = 100;
    class2.Fields[2].Hidden = true;
    m[QStringLiteral("MMCLASS2")] = class2;

    EditorLayout report;
    report.Caption = QStringLiteral("报表定义-设置");
    report.Fields = {field("货币格式化显示：", 10, 6)};
    // The only field is hidden, and the kind is exempt from the required check, so an empty value
    // passes.
    report.Fields[0].Hidden = true;
    m[QStringLiteral("报表定义-设置")] = report;

    // Card kinds.
    EditorLayout cardType;
    cardType.Caption = QStringLiteral("卡片类型");
    cardType.WindowSize = QSize(7700, 4100);
    // The buttons sit under the second column's last row (积分阀值), not on it.
    cardType.ButtonFrame = QPoint(4000, 3600);
    cardType.RowsPerColumn = 4;
    cardType.RowGap = 250;
    cardType.ColumnOffset = 3900;
    cardType.ButtonsSideBySide = true;
    cardType.Fields = {field("类型编码：", 3, 4, true), field("类型名称：", 20, 21), amount("售价：", 12), amount("面额：", 12)};
    for (EditorField f : cardFlags())
        cardType.Fields.push_back(f);
    cardType.Fields.push_back(amount("积分阀值：", 12));
    // Indices are 0–3 for code, name, 售价 and 面额, 4–8 for the card flags, and 9 for 积分阀值. Both 面额
    // (3) and 积分阀值 (9) lead to ChkField (300).
    cardType.Fields[3].Next = 300;
    cardType.Fields[9].Next = 300;
    m[QStringLiteral("MMCARDTYPE")] = cardType;

    EditorLayout cardEdit;
    cardEdit.Caption = QStringLiteral("卡片资料");
    cardEdit.WindowSize = QSize(7200, 4400);
    cardEdit.ButtonFrame = QPoint(3800, 3300);
    cardEdit.RowsPerColumn = 6;
    cardEdit.ColumnOffset = 3900;
    cardEdit.ButtonsSideBySide = true;
    cardEdit.Fields = {field("会员卡号：", 0, 16), field("卡片类型：", 0, 16), field("卡片状态：", 0, 8),
                       amount("售价：", 16), amount("面额：", 16), field("备注：", 0, 16)};
    // Card number, type and state are never editable. 卡片类型 leads to CboField2 (400), 卡片状态 straight
    // to 确定 (200), and 备注 (5) to ChkField (300).
    cardEdit.Fields[0].AlwaysLocked = true;
    cardEdit.Fields[1].AlwaysLocked = true;
    cardEdit.Fields[1].Hidden = true;      // the type list stands over it
    cardEdit.Fields[1].Next = 400;
    cardEdit.Fields[2].AlwaysLocked = true;
    cardEdit.Fields[2].Centred = true;
    cardEdit.Fields[2].Next = 200;
    cardEdit.Fields[5].Next = 300;
    // The flags follow as fields 6 to 10.
    for (EditorField f : cardFlags())
        cardEdit.Fields.push_back(f);
    m[QStringLiteral("MMCARD_EDIT")] = cardEdit;

    EditorLayout cardState;
    cardState.Caption = QStringLiteral("卡片状态");
    // Field 0 is an unseen pass-through value.
    cardState.Fields = {hidden(), field("卡片状态设置为：", 10, 10)};
    cardState.Fields[1].Hidden = true;     // the state list stands over it
    cardState.Fields[1].NextToLabel = true;
    m[QStringLiteral("修改卡状态")] = cardState;

    // Cinema kinds.
    EditorLayout film;
    film.Caption = QStringLiteral("影片设置");
    film.WindowSize = QSize(5500, 2220);
    film.ButtonFrame = QPoint(3900, 150);
    film.Fields = {field("影片名称：", 30, 22), amount("票   价1：", 12), amount("票   价2：", 12)};
    for (EditorField& f : film.Fields)
        f.NextToLabel = true;
    m[QStringLiteral("影片设置")] = film;

    EditorLayout showing;
    showing.Caption = QStringLiteral("场次设置");
    showing.WindowSize = QSize(5500, 2220);
    showing.ButtonFrame = QPoint(3900, 150);
    showing.Fields = {field("时    间：", 5, 6), field("放 映 厅：", 20, 21)};
    // Uses the same type code "7" as the staff and client date fields, and leads on to CboField.
    showing.Fields[0].TypeCode = QStringLiteral("7");
    showing.Fields[0].Next = 100;
    for (EditorField& f : showing.Fields)
        f.NextToLabel = true;
    m[QStringLiteral("场次设置")] = showing;

    // Staff: all staff (viewed only), operators and other staff. Operators have no alias
    // but a discount and a login password.
    for (const char* kind : {"MMEMPLOYEE", "GY_SYSTEM", "GY_QT"}) {
        // One pass per staff kind; only GY_SYSTEM gets the operator differences.
        const bool operators = QLatin1String(kind) == QLatin1String("GY_SYSTEM");
        EditorLayout staff;
        staff.Caption = QLatin1String(kind) == QLatin1String("MMEMPLOYEE") ? QStringLiteral("员工资料")
                        : operators                                          ? QStringLiteral("系统操作员设置")
                                                                             : QStringLiteral("其他工作人员设置");
        staff.WindowSize = QSize(9500, 5000);
        staff.ButtonFrame = QPoint(5000, 4000);
        staff.RowGap = 250;
        staff.ColumnOffset = 4700;
        staff.ButtonsSideBySide = true;
        staff.ButtonGap = 500;
        EditorField hired = field("聘用日期：", 10, 11);
        hired.TypeCode = QStringLiteral("7");
        EditorField born = field("出生日期：", 10, 11);
        born.TypeCode = QStringLiteral("7");
        EditorField id = field("身份证号：", 20, 20);
        id.Next = 100;
        EditorField job = field("工作：", 10, 10);
        job.Hidden = true;
        EditorField state = field("状态：", 10, 10);
        state.Centred = true;
        state.AlwaysLocked = true;
        EditorField note = field("备注：", 50, 30);
        // Operators go on from 备注 to txtPassword (500), while other staff go straight to 确定 (200).
        note.Next = operators ? 500 : 200;
        // Operators get 编号, 姓名, 分机号码, 住址, 联系电话, 聘用日期, 出生日期, 身份证号, 工作, 折扣, 状态, 备注 and 登录密码, 13
        // fields. Other staff have 别名 at index 2 and no 折扣 or 登录密码, 12 fields. 备注 lands at index
        // 11 in both.
        staff.Fields = {field("编号：", 4, 5, true), field("姓名：", 10, 11)};
        if (!operators)
            staff.Fields.push_back(field("别名：", 20, 20));
        for (EditorField f : {field("分机号码：", 20, 20), field("住址：", 50, 30), field("联系电话：", 30, 30), hired, born, id, job})
            staff.Fields.push_back(f);
        if (operators) {
            EditorField discount = amount("折扣：", 10);
            // amount() leaves MaxLength at 0; the operator discount gets 10.
            discount.MaxLength = 10;
            staff.Fields.push_back(discount);
        }
        staff.Fields.push_back(state);
        staff.Fields.push_back(note);
        if (operators) {
            EditorField password = field("登录密码：", 255, 12);
            // The password is the operators' last field, index 12.
            password.Hidden = true;
            staff.Fields.push_back(password);
        }
        m[QString::fromLatin1(kind)] = staff;
    }

    // Clients and members: two pages, the fields and the eye data.
    auto typed = [](EditorField f, const char* type) {
        f.TypeCode = QString::fromLatin1(type);
        return f;
    };
    auto locked = [](EditorField f) {
        f.AlwaysLocked = true;
        return f;
    };
    auto next = [](EditorField f, int code) {
        f.Next = code;
        return f;
    };
    auto under = [](EditorField f) {   // a list or check box stands over it
        f.Hidden = true;
        return f;
    };
    auto unseen = [](EditorField f) {
        f.Hidden = true;
        f.LabelHidden = true;
        return f;
    };
    EditorLayout client;
    client.Caption = QStringLiteral("客户资料设置");
    client.WindowSize = QSize(8200, 5800);
    client.ButtonFrame = QPoint(4400, 4900);
    client.RowsPerColumn = 9;
    client.RowGap = 150;
    client.ButtonsSideBySide = true;
    client.ButtonGap = 500;
    // Twenty fields, 0 to 19, the last two being unseen pass-through values. 联系人 (5) leads to
    // CboField (100) and 消费金额 (14) to ChkField (300).
    client.Fields = {field("编号：", 10, 11, true),
                     field("名称：", 20, 20),
                     field("电话：", 20, 15),
                     field("手机：", 20, 15),
                     field("传真：", 20, 15),
                     next(field("联系人：", 15, 15), 100),
                     under(field("客户类型：", 6, 6)),
                     under(field("性别：", 2, 2)),
                     typed(field("出生日期：", 10, 10), "7"),
                     locked(field("用户级别：", 10, 10)),
                     typed(field("开户日期：", 10, 10), "7"),
                     field("地址：", 50, 25),
                     field("概况：", 50, 25),
                     locked(typed(field("消费次数：", 0, 10), "3")),
                     next(locked(typed(field("消费金额：", 0, 15), "6")), 300),
                     under(field("允许挂帐：", 0, 5)),
                     field("备注：", 50, 25),
                     field("身份证：", 20, 20),
                     unseen(field("阴历日期：", 0, 8)),
                     unseen(field("其他资料：", 0, 8))};
    m[QStringLiteral("MMCLIENT")] = client;

    for (const char* kind : {"MMVIP", "生日提醒查询"}) {
        // Starts from the client layout, so window size, button place, rows per column and gaps
        // carry over; only the caption and fields change.
        EditorLayout member = client;
        member.Caption = QStringLiteral("会员管理");
        const bool birthday = QString::fromUtf8(kind) == u"生日提醒查询";
        // 21 fields, and the two kinds differ only in field 11's label. 联系人 (6) leads to 100, 出生日期
        // (9) to 102 in the CboField range, and 备注 (16) to 确定.
        member.Fields = {locked(field("会员卡号：", 10, 12)),   // wide enough for ten digits
                         field("会员名称：", 20, 20),
                         field("会员编号：", 10, 10, true),
                         field("电话：", 20, 15),
                         field("手机：", 20, 15),
                         field("传真：", 20, 15),
                         next(field("联系人：", 15, 15), 100),
                         under(field("客户类型：", 6, 6)),
                         under(field("性别：", 2, 2)),
                         next(typed(field("出生日期：", 10, 11), "7"), 102),
                         under(field("会员等级：", 10, 14)),
                         typed(field(birthday ? "生日日期：" : "开户日期：", 10, 10), "7"),
                         field("地址：", 50, 25),
                         field("概况：", 50, 25),
                         locked(typed(field("消费次数：", 0, 10), "3")),
                         locked(typed(field("消费金额：", 0, 15), "6")),
                         next(field("备注：", 50, 25), 200),
                         field("身份证：", 20, 20),
                         unseen(field("会员等级编号：", 10, 8)),
                         unseen(field("阴历日期：", 0, 8)),
                         unseen(field("其他资料：", 0, 8))};
        m[QString::fromUtf8(kind)] = member;
    }

    // Service items of the goods catalogue.
    EditorLayout services;
    services.Caption = QStringLiteral("服务项目设置");
    services.WindowSize = QSize(7500, 4800);
    services.ButtonFrame = QPoint(4000, 3800);
    services.RowGap = 150;
    services.ButtonsSideBySide = true;
    services.ButtonGap = 500;
    auto price = [&](const char* label) { return amount(label, 12); };
    // Fourteen fields. 单位 (2) leads to CboField, 商品属性 (6) to txtField 7 (零售价), and 提成 (11) to
    // ChkField.
    services.Fields = {field("编号：", 8, 10, true), field("名称：", 20, 20), next(field("单位：", 10, 10), 100),
                       field("助记码：", 20, 12), under(field("大类：", 12, 13)), under(field("小类：", 12, 16)),
                       next(under(typed(field("商品属性：", 0, 15), "3")), 7), price("零售价："), price("会员价："),
                       price("最低售价："), price("成本价："), next(price("提成："), 300),
                       under(field("时价：", 0, 5)), field("备注：", 30, 20)};
    m[QStringLiteral("MMSERVICES")] = services;

    // Goods items: the service layout with the goods property kept out of sight.
    EditorLayout goodsItems = services;
    goodsItems.Caption = QStringLiteral("商品项目设置");
    // The field still carries Next 7, so the chain from field 6 is unchanged although the field is
    // unseen.
    goodsItems.Fields[6] = unseen(goodsItems.Fields[6]);
    m[QStringLiteral("MMGOODSITEM")] = goodsItems;

    // Timed services: the unit is 小时 or 钟 from a list, followed by the minutes one unit lasts.
    EditorLayout timed = services;
    timed.Caption = QStringLiteral("计时服务项目设置");
    timed.WindowSize = QSize(7500, 5300);
    timed.ButtonFrame = QPoint(4000, 4300);
    timed.RowsPerColumn = 8;
    // Fifteen fields, one more than services. 计量单位 (2) leads to 401 in CboField2, 钟长度 (3) to
    // CboField, and the visible 商品属性 (7) to field 8, 零售价.
    timed.Fields = {field("编号：", 8, 9, true), field("名称：", 20, 20), next(under(field("计量单位：", 10, 10)), 401),
                    next(typed(field("  钟长度：", 0, 6), "3"), 100), field("助记码：", 20, 12),
                    under(field("大类：", 12, 13)), under(field("小类：", 12, 16)),
                    next(typed(field("商品属性：", 0, 15), "3"), 8), price("零售价："), price("会员价："),
                    price("最低售价："), price("成本价："), next(price("提成："), 300), under(field("时价：", 0, 5)),
                    field("备注：", 30, 20)};
    timed.Fields[3].RightAligned = true;
    m[QStringLiteral("MMTIMESERGOODS")] = timed;

    // The ticket window's price formula.
    EditorLayout formula;
    formula.Caption = QStringLiteral("售票单-单价公式");
    formula.WindowSize = QSize(6000, 2220);
    formula.ButtonFrame = QPoint(4400, 150);
    formula.Fields = {field("单价公式：", 255, 28)};
    m[QStringLiteral("售票单-单价公式")] = formula;

    // Per-item points and discount settings, and their batch changes.
    for (const char* kind : {"品项积分详细设置", "品项折扣详细设置"}) {
        const bool discount = QString::fromUtf8(kind) == u"品项折扣详细设置";
        EditorLayout item;
        item.Caption = QString::fromUtf8(kind);
        item.WindowSize = QSize(7600, 3800);
        item.ButtonFrame = QPoint(3700, 2800);
        // The discount version has one more field, 折扣最低 at index 6, and uses four rows per column
        // instead of two.
        item.RowsPerColumn = discount ? 4 : 2;
        item.RowGap = 300;
        item.ColumnOffset = 3400;
        item.ButtonsSideBySide = true;
        item.ButtonGap = 500;
        item.Fields = {locked(field("编号：  ", 8, 9)), locked(field("名称：  ", 20, 20)),
                       next(locked(field("单位：  ", 10, 10)), 100), under(field("状态：  ", 10, 10)),
                       unseen(field("启用标准：  ", 10, 15)),
                       field(discount ? "折扣公式：" : "积分公式：", 255, 24)};
        // The points version keeps the formula slot at index 5 but out of sight.
        if (!discount)
            item.Fields[5] = unseen(item.Fields[5]);
        if (discount) {
            EditorField lowest = next(typed(field("折扣最低：", 8, 10), "-3"), 200);
            lowest.RightAligned = true;
            item.Fields.push_back(lowest);
        }
        // Key and caption are the same. CheckRequiredFields exempts every kind starting with
        // either caption, including the batch kinds below.
        m[item.Caption] = item;

        EditorLayout state;
        state.Caption = item.Caption;
        state.Fields = {under(field("启用标志：", 10, 10))};
        // A one-field batch kind; its caption matches the item editor, so the window title reads
        // the same apart from the mode.
        m[item.Caption + QStringLiteral("-批量修改状态")] = state;
    }
    // This and the next batch kind have their own keys but share the caption 品项折扣详细设置.
    EditorLayout lowest;
    lowest.Caption = QStringLiteral("品项折扣详细设置");
    EditorField lowestField = next(typed(field("折扣最低：", 8, 10), "-3"), 200);
    lowestField.RightAligned = true;
    lowest.Fields = {lowestField};
    m[QStringLiteral("品项折扣详细设置-批量修改最低折扣率")] = lowest;
    EditorLayout batchFormula;
    batchFormula.Caption = QStringLiteral("品项折扣详细设置");
    batchFormula.WindowSize = QSize(5600, 2220);
    batchFormula.ButtonFrame = QPoint(4000, 150);
    batchFormula.Fields = {field("折扣公式：", 255, 24)};
    m[QStringLiteral("品项折扣详细设置-批量修改折扣公式")] = batchFormula;

    // The points and discount standards by level: the key columns of a row shown locked, the
    // standard itself editable. A formula may be left empty, so nothing is required.
    const QStringList levels = {QStringLiteral("按单品设置"), QStringLiteral("单品级"), QStringLiteral("小类级"),
                                QStringLiteral("大类级"),     QStringLiteral("属性级"), QStringLiteral("商品级"),
                                QStringLiteral("会员等级")};
    auto words = [](EditorField f, const QStringList& list) {
        f.Words = list;
        return f;
    };
    auto standard = [](const QString& caption, std::vector<EditorField> fields) {
        EditorLayout l;
        l.Caption = caption;
        // Height grows with the field count. The points 商品属性级 tab's 3 fields give 600 + 3 × 465 +
        // 300 = 2295 twips, and the discount 单品级 tab's 7 fields give 4155.
        l.WindowSize = QSize(6900, 600 + int(fields.size()) * 465 + 300);
        l.ButtonFrame = QPoint(5300, 150);
        // No standards layout has more than seven fields, under ten rows per column.
        l.RowsPerColumn = 10;
        l.RowGap = 150;
        l.NothingRequired = true;
        l.Fields = std::move(fields);
        return l;
    };
    auto lowestRate = [] {
        EditorField f = field("最低折扣：", 8, 10);
        f.TypeCode = QStringLiteral("6");
        f.RightAligned = true;
        return f;
    };
    // Each mode adds four kinds named mode + tab, such as 积分大类级标准 or 折扣单品级标准.
    for (const char* modeText : {"积分", "折扣"}) {
        const QString mode = QString::fromUtf8(modeText);
        const bool discount = mode == u"折扣";
        const EditorField formula = field(discount ? "折扣表达式：" : "积分表达式：", 255, 30);
        // In 折扣 mode every tab gets 最低折扣 as its last field; 积分 tabs end with the expression.
        auto withLowest = [&](std::vector<EditorField> fields) {
            if (discount)
                fields.push_back(lowestRate());
            return fields;
        };
        const struct {
            const char* tab;
            std::vector<EditorField> fields;
        } tabs[] = {
            {"商品属性级标准", withLowest({locked(field("编号：", 0, 6)), locked(field("属性：", 0, 16)), formula})},
            {"大类级标准", withLowest({locked(field("名称：", 0, 16)), formula})},
            {"小类级标准", withLowest({locked(field("所属大类：", 0, 16)), locked(field("小类名称：", 0, 16)), formula})},
            {"单品级标准",
             withLowest({locked(field("商品编号：", 0, 10)), locked(field("商品名称：", 0, 20)), locked(field("单位：", 0, 10)),
                         words(field("启用标志：", 10, 10), {QStringLiteral("启用"), QStringLiteral("禁用")}),
                         words(field("启用级别：", 10, 12), levels), formula})},
        };
        for (const auto& t : tabs) {
            const QString kind = mode + QString::fromUtf8(t.tab);
            m[kind] = standard(kind, t.fields);
        }
    }
    // The general settings and the goods-level standard: one row each, its item name and value.
    const struct {
        const char* kind;
        QStringList words;   // empty: typed (a formula, or a number for 折扣最低)
    } settings[] = {
        {"常规设置-积分规则", {QStringLiteral("不积分"), QStringLiteral("手工输入"), QStringLiteral("自动计算")}},
        {"常规设置-积分方式", {QStringLiteral("单品积分"), QStringLiteral("整单积分")}},
        {"常规设置-积分标准", levels},
        {"常规设置-积分表达式", {}},
        {"常规设置-折扣规则", {QStringLiteral("不折扣"), QStringLiteral("手工输入"), QStringLiteral("自动计算")}},
        {"常规设置-折扣方式", {QStringLiteral("单品折扣"), QStringLiteral("整单折扣")}},
        {"常规设置-折扣标准", levels},
        {"常规设置-折扣表达式", {}},
        {"常规设置-折扣最低", {}},
        {"商品级标准-积分商品级标准", {}},
        {"商品级标准-折扣商品级标准", {}},
        {"商品级标准-折扣最低", {}},
    };
    for (const auto& s : settings) {
        const QString kind = QString::fromUtf8(s.kind);
        EditorField value = field("值：", 255, 30);
        // The value is a word list with MaxLength 10 when words are given. Kinds ending in 最低
        // (常规设置-折扣最低, 商品级标准-折扣最低) get the numeric lowestRate relabelled 值：. The rest keep the
        // 255-character expression field.
        if (!s.words.isEmpty()) {
            value = words(field("值：", 10, 12), s.words);
        } else if (kind.endsWith(QStringLiteral("最低"))) {
            value = lowestRate();
            value.Label = QStringLiteral("值：");
        }
        // Each is a two-field layout, 600 + 2 × 465 + 300 = 1830 twips tall.
        m[kind] = standard(kind, {locked(field("项目：", 0, 16)), value});
    }
    return m;
}

} // namespace

const EditorLayout* FindEditorLayout(const QString& kind)
{
    // The map is built on the first call and never changed afterwards, so returned pointers stay
    // valid for the program's life. C++ initialises the static once, even if first calls are
    // concurrent.
    static const std::map<QString, EditorLayout> layouts = buildLayouts();
    const auto it = layouts.find(kind);
    // An unknown kind gives nullptr, which load() turns into its 控件数组元素 error.
    return it == layouts.end() ? nullptr : &it->second;
}
