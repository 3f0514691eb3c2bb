/*
 * Lists and saves the per-item points or discount settings held in ICGOODS_STOCK.
 * MarkRebateColumns fixes the column order for a mode, and MarkRebateSelectList turns that order
 * into a SELECT list. SaveItemSettings walks the same order, so values[i] must follow it.
 * MakeItemFilter yields a WHERE clause and its values, which SaveBatchChange appends after its own
 * parameters. Both saves go through RunCounted, which runs one UPDATE in its own transaction and
 * treats zero changed rows as a failure.
 */
#include "loyalty/markrebate.h"

#include "core/dbconn.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"

namespace {

// The mode's word is spliced into the no-row failure texts of both saves.
QString KindWord(bool discount)
{
    return discount ? QStringLiteral("折扣") : QStringLiteral("积分");
}

// Runs one update in its own transaction; at least one row must change. Empty on success,
// else the error box's text: the step and the error, or `noRow` when nothing changed.
QString RunCounted(db::Connection& conn, const QString& sql, const db::Params& params, const QString& step,
                   const QString& noRow)
{
    db::Transaction trans(conn, &TransState);
    if (!trans.Ok())
        return step + QStringLiteral("\r\n") + trans.LastError().Description;
    qint64 changed = 0;
    if (!conn.Execute(sql, &changed, params))
        return step + QStringLiteral("\r\n") + conn.LastError().Description;
    // Returns before Commit, so a statement that matched no row is reported and never committed.
    // For a batch, this includes a filter that matches no item.
    if (changed < 1)
        return noRow + QStringLiteral("\r\n");
    if (!trans.Commit())
        return step + QStringLiteral("\r\n") + trans.LastError().Description;
    return QString();
}

} // namespace

std::vector<MarkRebateColumn> MarkRebateColumns(bool discount)
{
    // The first four columns are shown only; their NOUPDATE type makes SaveItemSettings skip them.
    const QString no = QStringLiteral("NOUPDATE");
    std::vector<MarkRebateColumn> c{
        {QStringLiteral("标志"), QStringLiteral("FFlag"), no},
        {QStringLiteral("商品编号"), QStringLiteral("FIncode"), no},
        {QStringLiteral("商品名称"), QStringLiteral("FName"), no},
        {QStringLiteral("单位"), QStringLiteral("FUnit"), no},
    };
    // Order matters: index 4 is the status, 5 the level, 6 the formula and, for discounts, 7 the
    // lowest discount. SaveItemSettings reads them by these positions.
    if (discount) {
        c.push_back({QStringLiteral("状态"), QStringLiteral("FRebateFlag"), QString()});
        c.push_back({QStringLiteral("折扣启用级别"), QStringLiteral("FRebateLevel"), QString()});
        c.push_back({QStringLiteral("折扣公式（％）"), QStringLiteral("FRebateExp"), QString()});
        c.push_back({QStringLiteral("最低折扣"), QStringLiteral("FRebateLowSet"), QStringLiteral("N")});
    } else {
        c.push_back({QStringLiteral("状态"), QStringLiteral("FMarkFlag"), QString()});
        c.push_back({QStringLiteral("积分启用级别"), QStringLiteral("FMarkLevel"), QString()});
        c.push_back({QStringLiteral("积分公式"), QStringLiteral("FMarkExp"), QString()});
    }
    return c;
}

QString MarkRebateFormat(bool discount)
{
    return discount ? QStringLiteral("标志|<商品编号  |<商品名称                |^单位  |^状态||折扣公式               |>最低折扣")
                    : QStringLiteral("标志|<商品编号  |<商品名称                |^单位  |^状态||");
}

QString MarkRebateSelectList(const std::vector<MarkRebateColumn>& columns)
{
    QStringList names;
    for (const MarkRebateColumn& c : columns)
        names << c.FieldName;
    return names.join(QLatin1Char(','));
}

ItemFilter MakeItemFilter(const QString& bigClass, const QString& smallClass)
{
    ItemFilter f;
    const QString big = vb::Trim(bigClass);
    const QString small = vb::Trim(smallClass);
    // A small class without a big class is ignored. For example, big " 食品 " and small "<全部>" give
    // " WHERE FClass1 = ?" with the value "食品". The leading space lets the clause be appended
    // straight after a SET list.
    if (big.isEmpty() || big == AllClassesText)
        return f;
    f.Where = QStringLiteral(" WHERE FClass1 = ?");
    f.Values << big;
    if (!small.isEmpty() && small != AllClassesText) {
        f.Where += QStringLiteral(" AND FClass2 = ?");
        f.Values << small;
    }
    return f;
}

double SettingNumber(const QString& text)
{
    return vb::Val(text);
}

QString SaveItemSettings(db::Connection& conn, bool discount, const QString& stepCaption, const QString& code,
                         const QStringList& values)
{
    const std::vector<MarkRebateColumn> columns = MarkRebateColumns(discount);
    QStringList set;
    db::Params params;
    // Columns 0 to 3 are never written. In discount mode this sets FRebateFlag, FRebateLevel,
    // FRebateExp and FRebateLowSet from values[4], the level word, values[6] and the number of
    // values[7].
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const MarkRebateColumn& c = columns[i];
        if (c.ValueType == QStringLiteral("NOUPDATE"))
            continue;
        // A short list leaves the remaining columns as empty text, which an N column stores as 0.
        const QString value = int(i) < values.size() ? values[int(i)] : QString();
        set << c.FieldName + QStringLiteral(" = ?");
        if (c.ValueType == QStringLiteral("N"))
            params << SettingNumber(value);
        else if (i == 5)
            params << ItemLevelWord;   // an item's own setting is always in force at item level
        else
            params << value;
    }
    // The item code binds the WHERE placeholder, after all SET values.
    params << code;
    return RunCounted(conn,
                      QStringLiteral("UPDATE ICGOODS_STOCK SET ") + set.join(QStringLiteral(", "))
                          + QStringLiteral(" WHERE FIncode = ?"),
                      params, QStringLiteral("更新") + stepCaption + QStringLiteral("信息字段失败！"),
                      QStringLiteral("更新品项") + KindWord(discount) + QStringLiteral("详细设置失败！"));
}

QString SaveBatchChange(db::Connection& conn, bool discount, const QString& stepCaption, BatchChange change,
                        const QString& value, const ItemFilter& filter)
{
    QString set;
    // The level word goes first because every SET list below starts with the level column.
    db::Params params{ItemLevelWord};
    switch (change) {
    case BatchChange::Status:
        set = discount ? QStringLiteral("FRebateLevel = ?, FRebateFlag = ?") : QStringLiteral("FMarkLevel = ?, FMarkFlag = ?");
        params << value;
        break;
    case BatchChange::Formula:
        set = discount ? QStringLiteral("FRebateLevel = ?, FRebateExp = ?") : QStringLiteral("FMarkLevel = ?, FMarkExp = ?");
        params << value;
        break;
    case BatchChange::LowSet:
        // Points mode has no lowest discount, so this returns success without touching the table.
        if (!discount)
            return QString();
        set = QStringLiteral("FRebateLevel = ?, FRebateLowSet = ?");
        params << SettingNumber(value);
        break;
    }
    // The filter's values follow the SET values, matching the order of the placeholders. With an
    // empty filter, every row of ICGOODS_STOCK is updated.
    params << filter.Values;
    return RunCounted(conn, QStringLiteral("UPDATE ICGOODS_STOCK SET ") + set + filter.Where, params,
                      QStringLiteral("更新") + stepCaption + QStringLiteral("信息字段失败！"),
                      QStringLiteral("批量更新品项") + KindWord(discount) + QStringLiteral("详细设置失败！"));
}
