#include "masterdata/editorlayout.h"

#include <map>

namespace {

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
    EditorField f = field("排列顺序：", 0, 6);
    f.TypeCode = QStringLiteral("-3");
    f.RightAligned = true;
    return f;
}

std::map<QString, EditorLayout> buildLayouts()
{
    std::map<QString, EditorLayout> m;

    EditorLayout cust;
    cust.Caption = QStringLiteral("供应商资料设置");
    cust.WindowSize = QSize(8200, 4700);
    cust.ButtonFrame = QPoint(6435, 2610);
    cust.Fields = {field("编号：", 6, 7, true), field("名称：", 20, 20),    field("电话：", 20, 20),
                   field("手机：", 20, 20),       field("传真：", 20, 20),    field("联系人：", 15, 20),
                   field("银行帐号：", 30, 25),   field("税号：", 30, 25),    field("地址：", 50, 25),
                   field("备注：", 50, 25)};
    m[QStringLiteral("MMCUST")] = cust;

    EditorLayout storage;
    storage.Caption = QStringLiteral("仓库设置");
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
    return m;
}

} // namespace

const EditorLayout* FindEditorLayout(const QString& kind)
{
    static const std::map<QString, EditorLayout> layouts = buildLayouts();
    const auto it = layouts.find(kind);
    return it == layouts.end() ? nullptr : &it->second;
}
