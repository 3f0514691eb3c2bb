/*
 * Stock bills are saved in two stages. CheckStockBill refuses an incomplete bill with a message
 * and a focus code. SaveStockBill then finds the bill kind and gives the bill to StockBillWriter,
 * whose run opens one AisTransaction and calls header, accountRows, usedMarks and lines in that
 * order, stopping at the first one that returns false. Every failure goes through fail, which
 * fills the single StockSaveResult r_ with the current step_ message, the reason and the database
 * error number. header must run first: its numbering sets r_.Serial and r_.Number, and the account
 * rows and line rows reuse them as keys.
 */
#include "stock/stocksave.h"

#include "bills/billkinds.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/billperiod.h"
#include "core/dbconn.h"
#include "goods/stockposting.h"
#include "platform/db/transaction.h"
#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vberror.h"
#include "stock/stockchecks.h"

#include <algorithm>

namespace stock {

namespace {

using vb::Currency;

// The bill type each supplier account row is numbered under by InsertNumberedBill, in place of the
// stock bill's own type.
const QString PaymentBillType = QStringLiteral("付款单");

// Applies a direction to an amount by negating its raw value when the sign is negative. A raw
// 12500 with sign -1 becomes -12500; a zero or positive sign returns the amount unchanged.
Currency signedBy(Currency c, int sign) { return sign < 0 ? Currency::fromRaw(-c.raw) : c; }

// A bill date in the one stored form; the checks let only a date through.
vb::Variant dateValue(const QString& text)
{
    const QDateTime d = vb::ParseDateText(text);
    // When the text does not parse as a date, the text itself is bound, so the database gets
    // exactly what the box held.
    return d.isValid() ? vb::Variant(d) : vb::Variant(text);
}

// StockBillWriter holds references to the bill, spec, kind and settings, so they must outlive it.
// SaveStockBill builds it as a temporary and calls run on it at once.
class StockBillWriter {
public:
    // The connection is taken from AisConnection when the writer is built. Every statement and the
    // numbering inside run go through that one connection, inside the transaction run opens.
    StockBillWriter(const StockBill& bill, const StockBillSpec& spec, const BillKind& kind,
                    const StockSaveSettings& settings)
        : in_(bill), spec_(spec), kind_(kind), s_(settings), conn_(AisConnection())
    {
    }

    // The only entry point. It writes the whole bill and returns r_, which the private steps below
    // fill as they go.
    StockSaveResult run();

private:
    const StockBill& in_;
    const StockBillSpec& spec_;
    const BillKind& kind_;
    const StockSaveSettings& s_;
    db::Connection& conn_;
    // r_ collects the result of the whole run. Failures write their step and reason into it, and
    // numbering writes the serial and number into it, even when a later step fails.
    StockSaveResult r_;
    // step_ is the message of the write now in progress. Each step sets it before its statements
    // so that fail can copy it into r_.Message.
    QString step_;
    // The sum of the line amounts, set at the start of run. The header amount and the payable row
    // use it, not the bill's Amount, which comes from the total box.
    Currency total_;

    // The bill's direction, whose sign turns the stored amounts and quantities through signedBy
    // and the Decimal products below.
    int d() const { return in_.Direction; }

    // Returns false in every case, so a step can end with `return fail(...)`. With an empty
    // detail, ErrorNumber stays 0; otherwise the connection's last error number is recorded next
    // to the detail.
    bool fail(const QString& detail)
    {
        r_.outcome = StockSaveResult::Outcome::Failed;
        r_.Message = step_;
        r_.Detail = detail;
        r_.ErrorNumber = detail.isEmpty() ? 0 : conn_.LastError().Number;
        return false;
    }
    bool failDb() { return fail(conn_.LastError().Description); }
    // A line row refused: a duplicate key names the bill, any other error describes itself.
    bool lineRowFailed()
    {
        return fail(conn_.LastError().IsDuplicateKey() ? DuplicateBillText(in_.Word, r_.Number)
                                                       : conn_.LastError().Description);
    }

    // One numbered row through the shared numbering; `stepMessage` is the insert's step.
    bool numbered(NumberedBill& bill, const QString& stepMessage, const NumberedInsert& insert)
    {
        // The step message is set before the insert, so that a failure inside the callback, or in
        // the numbering, reports this insert's step.
        step_ = stepMessage;
        const NumberedInsertResult done = InsertNumberedBill(bill, insert);
        if (done.Ok)
            return true;
        if (!done.NumberingText.isEmpty()) {
            // The numbering's own text is the step message and its reason; a word without a
            // counter row gives no words at all, so the insert's step names what failed.
            const qsizetype cut = done.NumberingText.indexOf(vb::vbCrLf);
            const QString words = cut < 0 ? done.NumberingText : done.NumberingText.left(cut);
            if (!words.trimmed().isEmpty())
                step_ = words;
            // The text after the first CRLF (cut + 2 skips its two characters) becomes the detail.
            // For example, "A\r\nB" gives the step "A" and the detail "B". A text without CRLF
            // leaves the detail empty, so ErrorNumber stays 0.
            return fail(cut < 0 ? QString() : done.NumberingText.mid(cut + 2));
        }
        // A failure that the numbering did not describe reports the insert's own detail under the
        // step already set.
        return fail(done.Detail);
    }

    bool header();
    bool accountRows();
    bool usedMarks();
    bool lines();
    bool post(const StockLine& line, const goods::StockPlaces& places);
    bool revaluedLines();
};

// Builds the column list and, inside the callback, the parameter list in the same order; the two
// must match one to one. With storage, a party, cash, no price change and a shipper, there are 15
// columns: 14 bound values and the FFlag literal.
bool StockBillWriter::header()
{
    NumberedBill bill;
    bill.BillType = kind_.BillType;
    bill.Word = in_.Word;
    QStringList columns = {QStringLiteral("FSerialNum"), QStringLiteral("FPeriod"), QStringLiteral("FGroup"),
                           QStringLiteral("FNum"), QStringLiteral("FDate")};
    if (spec_.HasStorage)
        columns << QStringLiteral("FStorageNo");
    if (!spec_.PartyColumn.isEmpty())
        columns << spec_.PartyColumn;
    columns << spec_.AmountColumn;
    if (spec_.HasCash)
        columns << QStringLiteral("FPayment");
    columns << QStringLiteral("FNote");
    if (spec_.Revalue)
        columns << QStringLiteral("F审核人");
    else
    {
        columns << spec_.EmployeeColumn;
        if (!spec_.ShipperColumn.isEmpty())
            columns << spec_.ShipperColumn;
        columns << spec_.ReceiverColumn;
    }
    columns << QStringLiteral("F制单人") << QStringLiteral("FFlag");
    // FFlag is written as the literal '' rather than bound, so there is one placeholder fewer than
    // columns.
    const QString sql = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(kind_.HeaderTable, columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size() - 1, QStringLiteral("?")).join(QStringLiteral(", "))
                                     + QStringLiteral(", ''"));
    // A spec without its own header step gets one built from the bill kind's type.
    const QString step = spec_.HeaderStep.isEmpty() ? QStringLiteral("存入主") + kind_.BillType + QStringLiteral("表失败！")
                                                    : spec_.HeaderStep;
    // The callback gets the serial and number the numbering drew. It stores them in r_ before
    // executing, so a failed insert still reports the numbers it tried.
    return numbered(bill, step,
                    [&](const NumberedBill& b) {
        r_.Serial = b.Serial;
        r_.Number = QString::number(b.Number);
        db::Params p = {b.Serial, in_.Period, in_.Word, r_.Number, dateValue(in_.Date)};
        if (spec_.HasStorage)
            p.push_back(in_.StorageNo);
        if (!spec_.PartyColumn.isEmpty())
            p.push_back(in_.Counterpart);
        // The header amount is the line total signed by the direction: a total of 100.00 under
        // direction -1 is stored as -100.00.
        p.push_back(signedBy(total_, d()));
        if (spec_.HasCash)
            p.push_back(signedBy(in_.Cash, d()));
        p.push_back(in_.Note);
        // A price change stores the approver in place of the people. Otherwise employee, shipper
        // and receiver are pushed in that order, the shipper only when the spec has its column,
        // matching the column list built above.
        if (spec_.Revalue)
            p.push_back(in_.Approver);
        else
            for (const QString* t : {&in_.Employee, &in_.Shipper, &in_.Receiver})
                if (t != &in_.Shipper || !spec_.ShipperColumn.isEmpty())
                    p.push_back(*t);
        p.push_back(in_.Operator);
        conn_.Execute(sql, p);
        // The callback returns the connection's last error, and InsertNumberedBill judges success
        // from it.
        return conn_.LastError();
    });
}

// The supplier's account: the payable on every save, the payment when cash changed hands.
bool StockBillWriter::accountRows()
{
    if (!spec_.SupplierAccount)
        return true;
    const QString note = AccountRowNote(in_);
    // The payable row carries the total signed against the bill's direction, and the payment row
    // carries the cash signed with it. For direction +1, total 500 and cash 200, this gives -500
    // and +200. A zero cash writes no payment row.
    const struct {
        QString word;
        Currency amount;
        bool written;
    } rows[] = {
        {QStringLiteral("应付"), signedBy(total_, -d()), true},
        {QStringLiteral("付"), signedBy(in_.Cash, d()), in_.Cash.raw != 0},
    };
    for (const auto& row : rows) {
        if (!row.written)
            continue;
        NumberedBill bill;
        bill.BillType = PaymentBillType;
        bill.Word = row.word;
        // Each row is numbered under its own word. FSerialNum0 to FNum0 point back to the stock
        // bill through the header's serial and number, so header must have run.
        const bool ok = numbered(bill, QStringLiteral("保存［付款单］表失败！"), [&](const NumberedBill& b) {
            conn_.Execute(QStringLiteral("Insert Into CAPayment (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, "
                                         "FPeriod0, FGroup0, FNum0, FDate, FCustNo, FAmount, FNote, F制单人, FFlag) "
                                         "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                          {b.Serial, in_.Period, row.word, QString::number(b.Number), r_.Serial, in_.Period, in_.Word,
                           r_.Number, dateValue(in_.Date), in_.Counterpart, row.amount, note, in_.Operator});
            return conn_.LastError();
        });
        // The first failed row ends the step; the transaction in run then holds everything
        // uncommitted.
        if (!ok)
            return false;
    }
    return true;
}

// The counterpart and the warehouse are marked used whenever their mark is not "Y" yet.
bool StockBillWriter::usedMarks()
{
    // A department is marked only when the look-up read its mark as "N"; a supplier whenever
    // the bill names one.
    const bool markParty = spec_.PartyMarkWhenN ? in_.PartyUsedMark == u"N" : !in_.Counterpart.trimmed().isEmpty();
    // The update skips rows already marked 'Y', so saving the same party again changes no row.
    if (!spec_.PartyTable.isEmpty() && markParty) {
        step_ = spec_.PartyMarkStep;
        if (!conn_.Execute(QStringLiteral("Update %1 SET FFlag = 'Y' WHERE FNO = ? AND (FFlag IS NULL OR FFlag <> 'Y')")
                               .arg(spec_.PartyTable),
                           {in_.Counterpart.trimmed()}))
            return failDb();
    }
    if (!spec_.HasStorage)
        return true;
    // A transfer marks both of its warehouses in the one update.
    const bool two = spec_.Party == Counterpart::Warehouse;
    step_ = QStringLiteral("更新仓库信息表失败！");
    // For a transfer, a second OR branch and a second bound value mark the counterpart warehouse
    // together with the bill's own.
    if (!conn_.Execute(QStringLiteral("Update MMStorage SET FFlag = 'Y' WHERE (FStorageNo = ?%1) "
                                      "AND (FFlag IS NULL OR FFlag <> 'Y')")
                           .arg(two ? QStringLiteral(" OR FStorageNo = ?") : QString()),
                       two ? db::Params{in_.StorageNo.trimmed(), in_.Counterpart.trimmed()}
                           : db::Params{in_.StorageNo.trimmed()}))
        return failDb();
    return true;
}

// A price change: per line the goods item revalued to the new price, then the line with the
// quantity, the old and new averages and the amount as they were entered.
bool StockBillWriter::revaluedLines()
{
    // The quantity, amount and average-price places come from the settings read once for this
    // save.
    const goods::StockPlaces places{s_.QtyPlaces, s_.AmountPlaces, s_.AvgPricePlaces};
    const QString sql = QStringLiteral("Insert Into %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FAvgInprc0, "
                                       "FAvgInprc, FIamt, FNote, FFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                            .arg(kind_.LineTable);
    // Each line is revalued first and then its row is inserted. A revaluation failure takes its
    // step and description from the posting failure, and the row is not written.
    for (std::size_t i = 0; i < in_.Lines.size(); ++i) {
        const StockLine& l = in_.Lines[i];
        if (const std::optional<goods::PostingFailure> f =
                goods::RevalueStockLine(conn_, l.Code, l.Price, l.UsedMark, places)) {
            step_ = f->Step;
            return fail(f->Description);
        }
        step_ = spec_.DetailStep;
        // The line's number in the bill, i + 1, goes into FSerialNum, so stored lines are numbered
        // from 1 in grid order.
        if (!conn_.Execute(sql, {qint32(i + 1), in_.Period, in_.Word, r_.Number, l.Code.trimmed(), l.Qty.toDouble(),
                                 l.OldPrice, l.Price, l.Amount, l.Note.trimmed()}))
            return lineRowFailed();
    }
    return true;
}

// Chooses the posting by the spec's rule. Count, transfer and plain stock postings get the Decimal
// quantity and the amount; the issue posting gets the quantity as a double and is limited to
// stocked goods through StockedOnly.
bool StockBillWriter::post(const StockLine& l, const goods::StockPlaces& places)
{
    std::optional<goods::PostingFailure> f;
    if (spec_.Rule == Posting::Count) {
        f = goods::PostCountLine(conn_, {l.Code, in_.StorageNo.trimmed(), d(), l.Qty, l.Amount, l.Price, l.UsedMark},
                                 places);
    } else if (spec_.Rule == Posting::Transfer) {
        f = goods::PostTransferLine(conn_, {l.Code, in_.StorageNo.trimmed(), in_.Counterpart.trimmed(), d(), l.Qty,
                                            l.UsedMark},
                                    places);
    } else if (spec_.Rule == Posting::Issue) {
        goods::IssueMovement movement{l.Code.trimmed(), in_.StorageNo.trimmed(), d(), l.Qty.toDouble(), l.Price,
                                      l.UsedMark};
        movement.StockedOnly = true;
        f = goods::PostIssueLine(conn_, movement, places);
    } else {
        f = goods::PostStockLine(conn_, {l.Code.trimmed(), in_.StorageNo, d(), l.Qty, l.Amount, l.Price, l.UsedMark},
                                 places);
    }
    // An empty optional means the posting succeeded; a failure brings its own step and
    // description.
    if (!f)
        return true;
    step_ = f->Step;
    return fail(f->Description);
}

// A price change has its own line writer. For the other kinds, each line is posted before its
// detail row, and a failed posting ends the loop before that row.
bool StockBillWriter::lines()
{
    if (spec_.Revalue)
        return revaluedLines();
    const goods::StockPlaces places{s_.QtyPlaces, s_.AmountPlaces, s_.AvgPricePlaces};
    const QString sql = QStringLiteral("Insert Into %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, "
                                       "%2, FNote, FFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, '')")
                            .arg(kind_.LineTable, spec_.AmountColumn);
    for (std::size_t i = 0; i < in_.Lines.size(); ++i) {
        const StockLine& l = in_.Lines[i];
        if (!post(l, places))
            return false;
        step_ = spec_.DetailStep;
        // The quantity is stored signed by the direction: 3 under direction -1 is written as -3,
        // and the amount is signed the same way.
        const bills::Decimal qty = l.Qty * bills::Decimal::fromInt(d());
        if (!conn_.Execute(sql, {qint32(i + 1), in_.Period, in_.Word, r_.Number, l.Code.trimmed(), l.Price,
                                 qty.toDouble(), signedBy(l.Amount, d()), l.Note.trimmed()}))
            return lineRowFailed();
    }
    return true;
}

StockSaveResult StockBillWriter::run()
{
    // The total is computed before anything is written, because the header and the payable row
    // both need it.
    total_ = LinesTotal(in_);
    // The bill's own serial and number are reported until the numbering replaces them, so a
    // failure before the header still shows the numbers on screen.
    r_.Serial = in_.Serial;
    r_.Number = in_.Number;
    step_.clear();
    // Leaving run without a commit lets the transaction guard roll back everything written so far.
    AisTransaction trans;
    if (!trans.Ok()) {
        fail(trans.LastError().Description);
        return r_;
    }
    // A period that is no longer current is refused outright when it is closed, which the window
    // shows as a notice. Any other period problem is a failure carrying the check's own message
    // and description.
    if (const BillPeriodCheck period = CheckBillPeriod(conn_, in_.Period); !period.current()) {
        if (period.closed()) {
            r_.outcome = StockSaveResult::Outcome::Refused;
            r_.Message = PeriodClosedText;
            return r_;
        }
        step_ = period.Message;
        fail(period.Description);
        return r_;
    }
    // A run-time VbError raised in any step is reported as a failure with the step message set at
    // that moment.
    try {
        if (!header() || !accountRows() || !usedMarks() || !lines())
            return r_;   // the guard rolls everything back
    } catch (const vb::VbError& e) {
        fail(e.description());
        return r_;
    }
    // The step is cleared, so a failed commit reports only the database's description.
    step_.clear();
    if (!trans.Commit()) {
        fail(trans.LastError().Description);
        return r_;
    }
    // Only after a commit does the result become Saved, with a message built from the bill name.
    r_.outcome = StockSaveResult::Outcome::Saved;
    r_.Message = QStringLiteral("［") + in_.BillName + QStringLiteral("］保存成功！");
    r_.Detail.clear();
    return r_;
}

// A refusal carries only its message and the focus code; serial and number stay empty.
StockSaveResult refused(const QString& message, int focus)
{
    StockSaveResult r;
    r.outcome = StockSaveResult::Outcome::Refused;
    r.Message = message;
    r.Focus = focus;
    return r;
}

} // namespace

// PartyRule is left empty when the spec names no setting, and an empty rule never equals "必须输入",
// so such windows require no counterpart.
StockSaveSettings StockSaveSettings::Read(const StockBillSpec& spec)
{
    const QString nullOpt = QStringLiteral("处理NULL=T");
    StockSaveSettings s;
    if (!spec.PartyRuleSetting.isEmpty())
        s.PartyRule = vb::CStr(GetAisSet(spec.PartyRuleSetting, nullOpt));
    s.EmployeeRule = vb::CStr(GetAisSet(QStringLiteral("FInputEmployeeRule"), nullOpt));
    const vb::Variant closing = GetAisSet(QStringLiteral("FClosingFlag"), QString());
    // A closed year needs the flag to be present, non-empty and convertible to true; a Null or
    // missing flag leaves ClosedYear false.
    s.ClosedYear = !closing.isNull() && !closing.isEmpty() && vb::CBool(closing);
    s.QtyPlaces = Places(QStringLiteral("FDecimalQty"));
    s.AmountPlaces = Places(QStringLiteral("FDecimalJE"));
    s.AvgPricePlaces = Places(QStringLiteral("FDecimalAvgPrc"));
    return s;
}

// The Currency sum of the line amounts; a bill without lines totals zero.
Currency LinesTotal(const StockBill& bill)
{
    Currency total;
    for (const StockLine& l : bill.Lines)
        total = total + l.Amount;
    return total;
}

// With word "A", first line "Bolt", two lines and note "n", the note is "(A：Bolt等...)  n". The
// whole text is then cut to its first 30 characters.
QString AccountRowNote(const StockBill& bill)
{
    const QString first = bill.Lines.empty() ? QString() : bill.Lines.front().Name;
    const QString note = u'(' + bill.Word + QStringLiteral("：") + first
                         + (bill.Lines.size() > 1 ? QStringLiteral("等...") : QString()) + QStringLiteral(")  ")
                         + bill.Note;
    return note.left(30);
}

// The checks run in a fixed order and the first failure wins, so the focus goes to that box. Focus
// codes follow the window's control codes: 0 to 13 for the header boxes, 500 onwards for the
// lists, and -1 to leave the focus alone.
StockSaveResult CheckStockBill(const StockBill& bill, const StockBillSpec& spec, const StockSaveSettings& settings)
{
    const auto empty = [](const QString& t) { return t.trimmed().isEmpty(); };
    if (settings.ClosedYear)
        return refused(spec.ClosedYearMessage, -1);
    if (bill.Lines.empty())
        return refused(spec.NoLinesMessage, spec.NoLinesFocus);
    if (bill.Serial <= 0)
        return refused(spec.SerialMissingMessage, 0);
    // The window passes -1 when the period box is empty, which this check refuses.
    if (bill.Period < 0)
        return refused(QStringLiteral("单据期间未指定！"), -1);
    if (empty(bill.Word))
        return refused(QStringLiteral("单据字未指定！"), 2);
    if (empty(bill.Number))
        return refused(QStringLiteral("单据号未指定！"), 3);
    if (empty(bill.Date))
        return refused(QStringLiteral("单据日期未指定！"), 4);
    // The date and the cash once more, as the boxes may have changed since they were checked.
    if (!DateText(bill.Date))
        return refused(QStringLiteral("输入单据日期无效。"), 4);
    // Code 503 is the transfer's in-warehouse list, Combo index 3.
    if (spec.Party == Counterpart::Warehouse) {
        // A transfer needs both warehouses, and two different ones.
        if (empty(bill.StorageNo))
            return refused(QStringLiteral("仓库未指定！"), spec.StorageMissingFocus);
        if (empty(bill.Counterpart))
            return refused(spec.PartyMissingMessage, 503);
        if (bill.StorageNo.trimmed() == bill.Counterpart.trimmed())
            return refused(QStringLiteral("不能在同一个仓库中调拨商品！"), 503);
    }
    if (settings.PartyRule == u"必须输入" && empty(bill.Counterpart))
        return refused(spec.PartyMissingMessage, spec.PartyMissingFocus);
    // The employee rule applies only when the spec gives a message. EmployeeBeforeStorage decides
    // whether a missing employee is reported before or after a missing warehouse when both are
    // missing.
    const bool employeeMissing = !spec.EmployeeMissingMessage.isEmpty() && settings.EmployeeRule == u"必须输入"
                                 && empty(bill.Employee);
    if (spec.EmployeeBeforeStorage && employeeMissing)
        return refused(spec.EmployeeMissingMessage, 500);
    if (spec.HasStorage && empty(bill.StorageNo))
        return refused(QStringLiteral("仓库未指定！"), spec.StorageMissingFocus);
    if (employeeMissing)
        return refused(spec.EmployeeMissingMessage, 500);
    // The cash direction is compared with the total of the lines, not with the total box.
    if (spec.HasCash
        && !CashSignAllowed(bills::Decimal::fromMoney(bill.Cash), bills::Decimal::fromMoney(LinesTotal(bill))))
        return refused(QStringLiteral("结算金额方向与合计金额不符，请重新输入。"), 7);
    // Saved here means only that the checks passed; nothing has been written. SaveStockBill reads
    // it as the signal to go on.
    StockSaveResult passed;
    passed.outcome = StockSaveResult::Outcome::Saved;
    return passed;
}

StockSaveResult SaveStockBill(const StockBill& bill, const StockBillSpec& spec, const StockSaveSettings& settings)
{
    StockSaveResult checked = CheckStockBill(bill, spec, settings);
    if (checked.outcome != StockSaveResult::Outcome::Saved)
        return checked;
    // The kind is looked up by the window and the bill name. An unknown pair is refused without
    // opening a transaction.
    const BillKind* kind = BillKinds::Find(spec.Window, bill.BillName);
    if (!kind)
        return refused(QStringLiteral("制定单据名称错误！"), -1);
    return StockBillWriter(bill, spec, *kind, settings).run();
}

} // namespace stock
