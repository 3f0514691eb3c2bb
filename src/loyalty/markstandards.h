#pragma once
// The points and discount standards by level, without widgets: the six tabs of the standards
// window (general rules, goods level, goods property, big class, small class, single item) with
// their sources and columns, the rows built from the settings, and the saves of an edited row.
#include "loyalty/markrebate.h"

#include <QString>
#include <utility>
#include <vector>

inline constexpr int StandardTabCount = 6;

struct StandardTab {
    QString Caption;     // "常规设置" … "单品级标准"
    QString Source;      // the table (or, for the single items, the list query) the rows come from
    std::vector<MarkRebateColumn> Columns;
    QString Format;
};

// Tab 1 to 6 of the mode.
StandardTab StandardTabOf(int tab, bool discount);

// One row of the settings tabs: the item name and the setting's value as text.
using SettingRow = std::pair<QString, QString>;
// Tab 1: the rule settings that apply under the rule, option and level in force.
std::vector<SettingRow> GeneralSettingRows(bool discount);
// Tab 2: the goods-level formula ("积分商品级标准" / "折扣商品级标准") and, for discounts, 折扣最低.
std::vector<SettingRow> GoodsLevelRows(bool discount);

// Stores an edited settings row (tabs 1 and 2) in one transaction: the item's setting and, after
// a change of the option to the whole bill, the level 商品级. Empty on success, else the error
// box's text. `written`, when given, tells whether a setting was written (an item without a
// column writes nothing): the caller then reads the settings again (LoadAisSettings).
QString SaveSettingRow(db::Connection& conn, bool discount, int tab, const QString& item, const QString& value,
                       bool* written = nullptr);

// Stores an edited row of tabs 3 to 6: `cells[i]` is the new text of column i, `key` the row's
// key cells as shown (column 1, and column 2 for small classes). A single item without its own
// standards row gets one. Empty on success, else the error box's text.
QString SaveStandardRow(db::Connection& conn, bool discount, int tab, const QStringList& key,
                        const QStringList& cells);
