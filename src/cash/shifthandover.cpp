/*
 * Loads one cashier shift's hand-over record for the window and builds its reports. LoadShift
 * opens the connection on the account-set file and reads the slip's print settings from
 * MMBillGroup. It then reads the IC班次 row and turns each box of ShiftBoxes into text: headings as
 * stored, amounts through ShiftAmountText. ReadShiftRow reads the same row again for printing, on
 * the connection LoadShift opened. Failures come back as text (step, CR LF, description) and are
 * never shown here.
 */
#include "cash/shifthandover.h"

#include "core/dbconn.h"
#include "platform/db/dberror.h"
#include "platform/vbrt/vbrt.h"

#include <algorithm>

// The global record through which the opener passes the mode and shift id, and reads back the
// outcome.
JBParamRecord JBParam;

namespace cash {

namespace {

// Used both when the query fails and when reading a field throws.
const QString RowStep = QStringLiteral("程序班次信息表失败");
const QString NoRow = QStringLiteral("指定‘班次标识’不正确！");

QString failure(const QString& step, const QString& description)
{
    // An empty step makes the text start with CR LF; an empty description makes it end with one.
    return step + vb::vbCrLf + description;
}

// The shift's row, read with the id bound.
bool openShiftRow(db::Connection& conn, const QString& shiftId, db::Recordset& row)
{
    return row.Open(QStringLiteral("Select * From IC班次 WHERE 班次ID = ?"), conn, {shiftId});
}

} // namespace

const std::vector<ShiftBox>& ShiftBoxes()
{
    using K = ShiftBoxKind;
    // The vector's order is the screen order, not the order of Index: box 8 (credit card) comes
    // after box 4 (cash). LoadShift fills Texts in this order.
    static const std::vector<ShiftBox> boxes = {
        {0, QStringLiteral("交班人："), QStringLiteral("FEmpName"), K::Heading, true, false},
        {1, QStringLiteral("登录时间："), QStringLiteral("FBeginDate"), K::Heading, true, false},
        {2, QStringLiteral("交班时间："), QStringLiteral("FEndDate"), K::Heading, false, false},
        {3, QStringLiteral("应收款金额："), QStringLiteral("FYS_JE"), K::Amount, true, false},
        {4, QStringLiteral("其中  现金："), QStringLiteral("FCashGathering"), K::Amount, true, false},
        {8, QStringLiteral("信用卡："), QStringLiteral("FXYGathering"), K::Amount, true, false},
        {25, QStringLiteral("支票："), QStringLiteral("FZPGathering"), K::Amount, true, false},
        {6, QStringLiteral("本店："), QStringLiteral("FQDGathering"), K::Amount, true, false},
        {5, QStringLiteral("储值卡："), QStringLiteral("FCardGathering"), K::Amount, true, false},
        {11, QStringLiteral("现金券："), QStringLiteral("FJQGathering"), K::Amount, true, false},
        {27, QStringLiteral("其它："), QStringLiteral("FQTGathering"), K::Amount, true, true},
        {7, QStringLiteral("挂帐："), QStringLiteral("FJZGathering"), K::Amount, true, true},
        {23, QStringLiteral("抹零："), QStringLiteral("抹零"), K::Amount, true, true},
        {9, QStringLiteral("折扣金额："), QStringLiteral("折扣金额"), K::Amount, true, true},
        {26, QStringLiteral("计次金额："), QStringLiteral("FCntJE"), K::Amount, true, true},
        {21, QStringLiteral("商品汇总额："), QStringLiteral("库存商品汇总金额"), K::Amount, true, true},
        {24, QStringLiteral("项目汇总额："), QStringLiteral("服务项目汇总金额"), K::Amount, true, true},
        {10, QStringLiteral("备用金："), QStringLiteral("备用金"), K::Total, false, false},
        {12, QStringLiteral("现金结算金额："), QStringLiteral("FCashJS_JE"), K::Total, false, false},
    };
    return boxes;
}

const std::vector<ShiftLink>& ShiftChain()
{
    // Each entry is {code, next, previous}. For example, box 4 goes on to 8 and back to 3, and
    // button 200 goes on to box 0, which closes the loop from the first button back to the first
    // box.
    static const std::vector<ShiftLink> chain = {
        {0, 1, -1},    {1, 2, 0},     {2, 200, 1},   {3, 4, -1},    {4, 8, 3},     {5, 200, 1},
        {6, 7, 25},    {7, 23, 6},    {8, 25, 4},    {9, 21, 23},   {10, 12, 24},  {11, 200, 1},
        {12, 200, 10}, {21, 24, 9},   {23, 9, 7},    {24, 10, 21},  {25, 6, 8},    {26, 21, 9},
        {27, 23, 6},   {200, 0, 2},   {201, 0, 0},   {202, 0, 2},   {203, 0, 2},   {204, 0, 2},
        {205, 0, 2},
    };
    return chain;
}

QString ShiftAmountText(const QString& text, int decimals)
{
    // Negative decimals count as 0. Decimals 2 gives "0.00##", so "12.3" shows as "12.30" and
    // "1.23456" as "1.2346".
    const int places = std::max(decimals, 0);
    const QString pattern = QStringLiteral("0.") + QString(places, u'0') + QStringLiteral("##");
    // vb::Val reads only the leading number, so text that does not start with one formats as zero.
    return vb::Format(vb::Variant(vb::Val(text)), pattern);
}

ShiftLoad LoadShift(db::Connection& conn, const QString& file, const QString& shiftId, int decimals)
{
    ShiftLoad load;
    const QString id = shiftId.trimmed();
    // A failure to open returns at once, before fail is defined, so the connection is not closed
    // in that case.
    const QString opened = OpenDatabase(QStringLiteral("ACCESS"), conn, file);
    if (!opened.isEmpty()) {
        load.Failure = failure(QStringLiteral("打开默认帐套数据库失败。"), opened);
        return load;
    }
    // Every later failure empties Texts and closes the connection, so the caller sees either all
    // boxes or none.
    const auto fail = [&](const QString& text) {
        load.Failure = text;
        load.Texts.clear();
        CloseDatabase(&conn);
        return load;
    };
    {
        db::Recordset rs;
        // A failed read here has an empty step, so the message starts with CR LF.
        if (!rs.Open(QStringLiteral("Select FPrnSetup From MMBillGroup Where FBillType = ?"), conn, {ShiftBillType}))
            return fail(failure(QString(), rs.LastError().Description));
        // When the bill type has no MMBillGroup row, PrintSetup stays empty.
        if (!rs.Eof())
            load.PrintSetup = vb::CStr(NullToEmpty(rs.Fields(0)));
    }
    // The id is checked only after the print settings have been read, and an empty id still closes
    // the connection.
    if (id.isEmpty())
        return fail(failure(QStringLiteral("班次标识不能为空！"), QString()));
    db::Recordset row;
    if (!openShiftRow(conn, id, row))
        return fail(failure(RowStep, row.LastError().Description));
    if (row.Eof())
        return fail(failure(NoRow, QString()));
    // A field read can throw, for example when a box's column is not in IC班次, and that ends the
    // load.
    try {
        for (const ShiftBox& box : ShiftBoxes()) {
            const QString text = vb::CStr(NullToEmpty(row.Fields(box.Column)));
            load.Texts.emplace_back(box.Index, box.Kind == ShiftBoxKind::Heading ? text : ShiftAmountText(text, decimals));
        }
    } catch (const db::Exception& e) {
        return fail(failure(RowStep, e.error.Description));
    }
    return load;
}

QString ReadShiftRow(db::Connection& conn, const QString& shiftId, db::Recordset& row)
{
    // The recordset is closed first so the same object can be opened again for each print.
    row.Close();
    if (!openShiftRow(conn, shiftId, row))
        return failure(RowStep, row.LastError().Description);
    if (row.Eof())
        return failure(NoRow, QString());
    return QString();
}

ShiftReportQuery ShiftReportOf(const QString& shiftId, bool goods)
{
    // The shift id is quoted into the condition with SqlQuote because the condition travels as
    // text, not as a bound parameter.
    return {goods ? QStringLiteral("329") : QStringLiteral("328"), goods ? QStringLiteral("SALESD") : QStringLiteral("SALES"),
            QStringLiteral("班次ID='") + SqlQuote(shiftId) + u'\''};
}

} // namespace cash
