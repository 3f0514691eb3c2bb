/*
 * Produces a serial number and a within-word number for each new bill, and keeps the MMBillGroup
 * counters ahead of the numbers used. GetBillNo either reads the word's counter row (fromCounters)
 * or takes the maxima of the bill's own table, found through BillTypeCatalogue (fromBillTable).
 * InsertNumberedBill runs pass 1 on the counters and calls the caller's insert callback. After a
 * duplicate key it retries once with the table maxima, and after a successful insert it calls
 * UpdateBillNo to raise the counters past the numbers used. Every query runs on AisConnection,
 * which the caller already holds. Failures of the numbering queries come back as text rather than
 * as thrown VbErrors.
 */
#include "core/billno.h"

#include "core/dbconn.h"
#include "core/optiontext.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"

namespace {


bool asked(const QString& options, const QString& key)
{
    // The default "T" makes an item missing from the options count as asked, so "" asks for both
    // numbers. Only an explicit other value, such as "FNUM=F", turns a number off.
    return GetParamValue(options, key, QStringLiteral("T"), QStringLiteral(",")) == u"T";
}

// A counter or maximum read from a field as a whole number (Null counts as 0).
qint32 wholeNumber(const db::Field& field, double add = 0)
{
    // Val reads the leading number of the field's text, and `add` is applied before CLng converts.
    // For example, a stored maximum of 41 with add 1 gives 42. CLng raises overflow beyond 32
    // bits, and the callers catch it.
    return vb::CLng(vb::Val(NullToEmpty(field)) + add);
}

QString fromCounters(const QString& billType, const QString& word, qint32& serial, qint32& number,
                     QString& options)
{
    const QString step = QStringLiteral("打开单据信息表失败！");
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("Select * From MMBillGroup Where FBillType=? and FGroup=?"), AisConnection(),
                 db::Params{billType, word}))
        return step + vb::vbCrLf + rs.LastError().Description;
    // When the type and word have no row, the result is CR LF alone rather than "", so the caller
    // sees a failure with no step text.
    if (rs.Eof())
        return vb::vbCrLf;
    try {
        // Only the numbers that were asked for are overwritten; the others keep what the caller
        // passed in.
        if (asked(options, QStringLiteral("FSN")))
            serial = wholeNumber(rs.Fields(QStringLiteral("FSerialNumNext")));
        if (asked(options, QStringLiteral("FNUM")))
            number = wholeNumber(rs.Fields(QStringLiteral("FNumNext")));
    } catch (const vb::VbError& e) {
        return step + vb::vbCrLf + e.description();
    }
    // `options` doubles as an out value: on success it carries the word's FCode, with Null read as
    // empty.
    options = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FCode"))));
    return QString();
}

QString fromBillTable(const QString& billType, const QString& word, qint32& serial, qint32& number,
                      QString& options)
{
    const QString table = BillTableOf(billType);
    // A type outside the catalogue fails before any query, because the table name is needed to
    // build the SQL.
    if (table.isEmpty())
        return QStringLiteral("单据类型不存在！") + vb::vbCrLf;
    QString step;
    try {
        if (asked(options, QStringLiteral("FSN"))) {
            step = QStringLiteral("获取单据帐最大流水号失败！");
            db::Recordset rs;
            if (!rs.Open(QStringLiteral("SELECT MAX(FSerialNum) AS Max_FSN FROM ") + table, AisConnection()))
                return step + vb::vbCrLf + rs.LastError().Description;
            // MAX over an empty table gives one row holding Null, which wholeNumber reads as 0
            // before adding 1. So the first serial is 1 either way.
            serial = rs.Eof() ? 1 : wholeNumber(rs.Fields(QStringLiteral("Max_FSN")), 1);
        }
        if (asked(options, QStringLiteral("FNUM"))) {
            step = QStringLiteral("获取单据帐最大单号失败！");
            db::Recordset rs;
            // VAL(FNum) compares the numbers as numbers, so stored "9" and "10" give 10 rather
            // than the text maximum "9". Only rows of the same word count.
            if (!rs.Open(QStringLiteral("SELECT MAX(VAL(FNum)) AS Max_Num FROM ") + table
                             + QStringLiteral(" WHERE FGroup=?"),
                         AisConnection(), db::Params{word}))
                return step + vb::vbCrLf + rs.LastError().Description;
            number = rs.Eof() ? 1 : wholeNumber(rs.Fields(QStringLiteral("Max_Num")), 1);
        }
    } catch (const vb::VbError& e) {
        return step + vb::vbCrLf + e.description();
    }
    // Emptied so that table mode returns no word code.
    options.clear();
    return QString();
}

} // namespace

const std::vector<BillTypeEntry>& BillTypeCatalogue()
{
    static const std::vector<BillTypeEntry> catalogue = {
        {QStringLiteral("调拨单"), QStringLiteral("ICDiaobo")},
        {QStringLiteral("调价单"), QStringLiteral("ICTiaojia")},
        {QStringLiteral("付款单"), QStringLiteral("CAPayment")},
        {QStringLiteral("进货单"), QStringLiteral("ICJinhuo")},
        {QStringLiteral("卡充减单"), QStringLiteral("ICCardAdd")},
        {QStringLiteral("卡初始单"), QStringLiteral("ICCardInit")},
        {QStringLiteral("卡积分单"), QStringLiteral("ICCardMark")},
        {QStringLiteral("卡销售单"), QStringLiteral("ICCardSend")},
        {QStringLiteral("库存变动单"), QStringLiteral("ICJrjc")},
        {QStringLiteral("领料单"), QStringLiteral("ICLing")},
        {QStringLiteral("盘点单"), QStringLiteral("ICPandian")},
        {QStringLiteral("入库单"), QStringLiteral("ICRuku")},
        {QStringLiteral("收款单"), QStringLiteral("CAGathering")},
        {QStringLiteral("收入单"), QStringLiteral("GLIngather")},
        {QStringLiteral("销货单"), QStringLiteral("ICSales")},
        {QStringLiteral("支出单"), QStringLiteral("GLPayout")},
        // The count-card bill and the ticket bill: their saves take the second pass as well.
        {QStringLiteral("计次充减单"), QStringLiteral("ICCardCntAdd")},
        {QStringLiteral("售票单"), QStringLiteral("ICFilmSales")},
    };
    return catalogue;
}

QString BillTableOf(const QString& billType)
{
    for (const BillTypeEntry& entry : BillTypeCatalogue())
        if (entry.BillType == billType)
            return entry.Table;
    return QString();
}

QString GetBillNo(const QString& mode, const QString& billType, const QString& word, qint32& serial,
                  qint32& number, QString& options)
{
    // An empty mode behaves as 单据字. Any other unknown mode is refused without touching the
    // database.
    if (mode.isEmpty() || mode == u"单据字")
        return fromCounters(billType, word, serial, number, options);
    if (mode == u"单据帐")
        return fromBillTable(billType, word, serial, number, options);
    return QStringLiteral("指定方式错误！") + vb::vbCrLf;
}

QString UpdateBillNo(const QString& billType, const QString& word, qint64 nextSerial, qint64 nextNumber)
{
    // IIF keeps a counter that is already higher, so the counters never move back. FSerialNumNext
    // rises on every row of the bill type, while FNumNext rises only on the word's row. For
    // example, counters of 50 and 7 with next values of 48 and 8 become 50 and 8.
    const QString sql = QStringLiteral("UPDATE MMBillGroup SET ")
                        + QStringLiteral(" FSerialNumNext = IIF(FSerialNumNext < ?, ?, FSerialNumNext)")
                        + QStringLiteral(",FNumNext = IIF(FGroup=? AND FNumNext < ?, ?, FNumNext)")
                        + QStringLiteral(",FFlag = 'Y' ") + QStringLiteral(" WHERE FBillType=?");
    const vb::Variant s = double(nextSerial), n = double(nextNumber);
    // Parameters bind in placeholder order: the serial twice, the word, the number twice, then the
    // bill type.
    if (!AisConnection().Execute(sql, db::Params{s, s, word, n, n, billType}))
        return QStringLiteral("更新单据号失败！") + vb::vbCrLf + AisConnection().LastError().Description;
    return QString();
}

QString DuplicateBillText(const QString& word, const QString& number)
{
    return QStringLiteral("［") + word + QStringLiteral(" - ") + number + QStringLiteral("］号单据已经存在！");
}

NumberedInsertResult InsertNumberedBill(NumberedBill& bill, const NumberedInsert& insert)
{
    NumberedInsertResult result;
    for (int pass = 1; pass <= 2; ++pass) {
        // Each pass gets a fresh copy of the caller's options, because GetBillNo overwrites it
        // with the word's code or empties it.
        QString options = bill.Options;
        const QString text = GetBillNo(pass == 1 ? QStringLiteral("单据字") : QStringLiteral("单据帐"),
                                       bill.BillType, bill.Word, bill.Serial, bill.Number, options);
        if (!text.isEmpty()) {
            result.NumberingText = text;
            return result;
        }
        if (pass == 1)
            bill.Code = options;

        const db::Error error = insert(bill);
        if (!error.IsError())
            break;
        if (error.IsDuplicateKey() && pass == 1)
            continue;   // another workstation took these numbers: once more from the table
        // Any error other than a duplicate key, or a duplicate key on pass 2, ends the protocol
        // here. The duplicate text names NumberText when it is set, and otherwise Number in
        // digits.
        result.InsertError = error;
        result.Detail = error.IsDuplicateKey()
                            ? DuplicateBillText(bill.Word, bill.NumberText.isEmpty() ? QString::number(bill.Number)
                                                                                    : bill.NumberText)
                            : error.Description;
        return result;
    }

    // The counters are raised only after a successful insert. For example, Serial 120 and Number
    // 35 give UpdateBillNo(121, 36), or (121, 35) when AdvanceNumber is false.
    const qint64 nextNumber = bill.AdvanceNumber ? qint64(bill.Number) + 1 : qint64(bill.Number);
    const QString text = UpdateBillNo(bill.BillType, bill.Word, qint64(bill.Serial) + 1, nextNumber);
    if (!text.isEmpty()) {
        result.NumberingText = text;
        return result;
    }
    result.Ok = true;
    return result;
}
