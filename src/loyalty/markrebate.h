#pragma once
// The per-item points and discount settings of the goods table, without widgets: the list's
// columns by mode, the class filter, and the one-item and batch updates, each one statement in
// its own transaction whose rows are counted.
//
// Points mode works on FMarkFlag, FMarkLevel and FMarkExp of ICGoods_Stock, discount mode on
// FRebateFlag, FRebateLevel, FRebateExp and FRebateLowSet. Every change stores the level
// "单品级" (the item's own setting is in force).
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <vector>


inline const QString ItemLevelWord = QStringLiteral("单品级");
inline const QString AllClassesText = QStringLiteral("<全部>");

// One column of the item list: heading, column of ICGoods_Stock and how an edit writes it
// ("" text, "N" the leading number of the text, "NOUPDATE" never).
struct MarkRebateColumn {
    QString Caption;
    QString FieldName;
    QString ValueType;
};

// The list's columns: 标志, 商品编号, 商品名称, 单位, 状态, level, formula and, for discounts, 最低折扣.
std::vector<MarkRebateColumn> MarkRebateColumns(bool discount);
// The grid's format string of the mode (the used mark, level and points formula hidden).
QString MarkRebateFormat(bool discount);
// The SELECT list: the columns' names joined by ",".
QString MarkRebateSelectList(const std::vector<MarkRebateColumn>& columns);

// The class filter: a WHERE clause with its bound values; empty for all items.
struct ItemFilter {
    QString Where;
    db::Params Values;
};
// No filter when the big class is empty or "<全部>"; the small class narrows it unless it is
// empty or "<全部>". Texts are trimmed.
ItemFilter MakeItemFilter(const QString& bigClass, const QString& smallClass);

// The leading number of a text as the settings store it (0 for none).
double SettingNumber(const QString& text);

// Stores the settings of the item `code`: `values[i]` is the new value of column i (only the
// columns that are written are read). Empty result on success; otherwise the error box's text.
// No row changed is a failure: "更新品项" + kind + "详细设置失败！".
QString SaveItemSettings(db::Connection& conn, bool discount, const QString& stepCaption, const QString& code,
                         const QStringList& values);

// The batch changes of the buttons: 0 the status, 1 the formula, 2 the lowest discount rate.
enum class BatchChange { Status = 0, Formula = 1, LowSet = 2 };
// Applies `value` to every item of the filter (all items without one). Empty result on
// success; otherwise the error box's text ("批量更新品项" + kind + "详细设置失败！" when no row
// changed).
QString SaveBatchChange(db::Connection& conn, bool discount, const QString& stepCaption, BatchChange change,
                        const QString& value, const ItemFilter& filter);
