#pragma once
// The toolbar of a bill window: its buttons by key, and their tool tips that name the bill.
#include <QString>

#include <map>

class QAction;

// Sets the tool tips of the buttons 上一张, 下一张, 定位, 打印, 增加, 修改 and 删除, each with the
// bill's name in it (e.g. "指向上一张" + name, "增加" + name + "明细"). The toolbar has every one
// of these keys.
void SetBillToolTips(const std::map<QString, QAction*>& buttons, const QString& billName);
