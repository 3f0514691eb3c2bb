/*
 * Loads a report's parameters, builds and runs its query into a temporary rows table, counts the
 * rows and sums the totalled columns, then serves single cells, pick texts and drill targets row
 * by row. Load must come first: it checks rights, takes a work slot, names the rows table and
 * reads the current period into the shared state. Refresh builds the query from that state, runs
 * it and keeps its SQL, columns and total flags. Requery reruns the kept SQL. Both end in fill,
 * and the row readers use rowid order. Unload releases what Load and the runs took.
 */
#include "reports/reportengine.h"

#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/db/accesssql.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "reports/reportstore.h"

#include <QRandomGenerator>

ReportParamRecord ReportParam;

namespace reports {

namespace {

// Put into StepMessage before each run; fill also returns it when one of its queries fails to
// open.
const QString RefreshError = QStringLiteral("程序在执行刷新过程中发生错误！");

// A value counts only when it is neither Null nor Empty. A SUM over all-Null cells gives Null, so
// that column's total cell stays blank rather than showing 0.
bool isTrue(const vb::Variant& v)
{
    return !v.isNull() && !v.isEmpty();
}

} // namespace

// Maps a rows table code (case ignored) and a row's bill word to the window that opens the bill
// and the bill's name. An unknown code gives a target with only Group set.
DrillTarget DrillTargetOf(const QString& tableCode, const QString& word, const QString& seriesCode)
{
    const QString code = tableCode.toUpper();
    DrillTarget t;
    // Matches the word exactly, and a word not in the list gives an empty name. For example, SALES
    // with 外卖 gives 销售单, but SALES with any unlisted word gives an empty name.
    auto by = [&](std::initializer_list<std::pair<const char*, const char*>> words) {
        for (const auto& [w, name] : words)
            if (word == QString::fromUtf8(w))
                return QString::fromUtf8(name);
        return QString();
    };
    // Only the sales names depend on the series: under HYK, 销 gives 会员结帐单 and 退销 gives 会员消费退单.
    const bool hyk = seriesCode == QStringLiteral("HYK");
    if (code == QStringLiteral("CAGATHERING")) {
        // Any word other than 应收 opens as 挂帐结算单, including an empty word.
        t = {QStringLiteral("FrmGatherBill"), false, {}, {}, {}, 0, true,
             word == QStringLiteral("应收") ? QStringLiteral("应收帐款单") : QStringLiteral("挂帐结算单")};
    } else if (code == QStringLiteral("CAPAYMENT")) {
        t = {QStringLiteral("FrmGatherBill"), false, {}, {}, {}, 0, true,
             word == QStringLiteral("应付") ? QStringLiteral("应付帐款单") : QStringLiteral("现金付款单")};
    } else if (code == QStringLiteral("DIAOBO") || code == QStringLiteral("DIAOBODETAIL")) {
        t = {QStringLiteral("FrmDiaoBo"), false, {}, {}, {}, 0, false, QStringLiteral("调拨单")};
    } else if (code == QStringLiteral("GLINGATHER")) {
        t = {QStringLiteral("FrmPaymentBill"), false, {}, {}, {}, 0, true, QStringLiteral("其他收入单")};
    } else if (code == QStringLiteral("GLPAYOUT")) {
        t = {QStringLiteral("FrmPaymentBill"), false, {}, {}, {}, 0, true, QStringLiteral("费用支出单")};
    } else if (code == QStringLiteral("ICCARDADD")) {
        t = {QStringLiteral("FrmCardAdd"), false, {}, {}, {}, 0, true, by({{"充", "充值单"}, {"减", "减值单"}})};
    } else if (code == QStringLiteral("ICCARDMARK")) {
        t = {QStringLiteral("FrmCardMark"), false, {}, {}, {}, 0, true, by({{"增", "增分单"}, {"减", "减分单"}})};
    } else if (code == QStringLiteral("ICCARDINIT")) {
        t = {QStringLiteral("FrmCardInit"), false, {}, {}, {}, 0, true, QStringLiteral("初始化单")};
    } else if (code == QStringLiteral("ICCARDSEND")) {
        // a renewal opens as what it is
        t = {QStringLiteral("FrmCardSend"), false, {}, {}, {}, 0, true,
             word == QStringLiteral("续费") ? QStringLiteral("续费单") : QStringLiteral("销售单")};
    } else if (code == QStringLiteral("CARDCNTADD")) {
        t = {QStringLiteral("FrmCardCntAdd"), false, {}, {}, {}, 0, true, QStringLiteral("充减单")};
    } else if (code == QStringLiteral("JINHUO") || code == QStringLiteral("JINHUODETAIL")) {
        t = {QStringLiteral("FrmJinHuo"), false, {}, {}, {}, 0, false, by({{"进", "进货单"}, {"退进", "进货退货单"}})};
    } else if (code == QStringLiteral("JRJC") || code == QStringLiteral("JRJCDETAIL")) {
        t = {QStringLiteral("FrmJrJc"), false, {}, {}, {}, 0, false, QStringLiteral("库存变动单")};
    } else if (code == QStringLiteral("LING") || code == QStringLiteral("LINGDETAIL")) {
        t = {QStringLiteral("FrmLingliao"), false, {}, {}, {}, 0, false, by({{"领", "领料单"}, {"退领", "退料单"}})};
    } else if (code == QStringLiteral("PANDIAN") || code == QStringLiteral("PANDIANDETAIL")) {
        t = {QStringLiteral("FrmPanDian"), false, {}, {}, {}, 0, false, QStringLiteral("盘点单")};
    } else if (code == QStringLiteral("RUKU") || code == QStringLiteral("RUKUDETAIL")) {
        t = {QStringLiteral("FrmRuku"), false, {}, {}, {}, 0, false, by({{"入", "入库单"}, {"退入", "入库退入单"}})};
    } else if (code == QStringLiteral("TIAOJIA") || code == QStringLiteral("TIAOJIADETAIL")) {
        t = {QStringLiteral("FrmTiaoJia"), false, {}, {}, {}, 0, false, QStringLiteral("调价单")};
    } else if (code == QStringLiteral("SALES") || code == QStringLiteral("SALESDETAIL")) {
        t = {QStringLiteral("FrmSales"), false, {}, {}, {}, 0, false,
             by({{"兑", "积分兑换单"}, {"销", hyk ? "会员结帐单" : "销售单"}, {"退销", hyk ? "会员消费退单" : "销售退货单"},
                 {"外卖", "销售单"}, {"退卖", "销售退货单"}})};
    } else if (code == QStringLiteral("IC班次")) {
        // A shift row names no bill, so only the window and IsShift are set here; DrillTargetFor
        // adds the shift id.
        t.WindowClass = QStringLiteral("frmJB");
        t.IsShift = true;
    }
    // Group is set for every code, unknown ones included.
    t.Group = word;
    return t;
}

ReportEngine::ReportEngine(db::Connection& conn) : conn_(conn) {}

ReportEngine::~ReportEngine() = default;

// Returns the text for the load's box, which is empty on success. ExtraWhere is moved out of param
// and cleared there, so loading again from the same record without refilling it runs without the
// extra condition.
QString ReportEngine::Load(ReportParamRecord& param, const QString& rights, const QString& posNo, ReportRightRule rule)
{
    param.Mode = param.Mode.trimmed().toUpper();
    param.ReportId = param.ReportId.trimmed();
    state_.Mode = param.Mode;
    state_.ExtraWhere = param.ExtraWhere.trimmed();
    param.ExtraWhere.clear();
    state_.Special = param.Special;
    state_.Table1 = param.Table1;
    state_.Table2 = param.Table2;
    double id = 0;
    try {
        // A ReportId that is not a number loads as report 0. Val reads the leading number, and the
        // result is rounded: "12.6" gives 13.
        id = vb::Val(param.ReportId);
    } catch (...) {
        id = 0;
    }
    state_.SourceReportId = state_.CurrentReportId = qint32(qRound64(id));
    // Under EveryReport every report is tested; otherwise only reports 9999 and 8888 are. The
    // right code is "RP" plus the id, e.g. RP9999.
    const bool tested = rule == ReportRightRule::EveryReport || state_.SourceReportId == 9999 || state_.SourceReportId == 8888;
    // a refusal stays in StepMessage, the text of the load's box
    if (tested && !HasRight(QStringLiteral("RP") + QString::number(state_.SourceReportId), rights))
        return state_.StepMessage = QStringLiteral("您无“使用本报表”权限！");
    // GetReportSlot gives -1 when no slot is free; that refusal is also kept in StepMessage.
    state_.WorkReportId = GetReportSlot();
    if (state_.WorkReportId == -1)
        return state_.StepMessage = QStringLiteral("没有足够的资源再运行报表程序。");
    // The name is RP_, the POS number and a random number from 100000 to 999999.
    state_.ReportViewName = QStringLiteral("RP_") + posNo
                            + QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    const vb::Variant period = GetAisSet(QStringLiteral("FCurrPeriod"));
    try {
        // A Null or unreadable current period becomes 0.
        state_.CurrentPeriod = period.isNull() ? 0 : period.toLong();
    } catch (...) {
        state_.CurrentPeriod = 0;
    }
    state_.PeriodCompare = QStringLiteral("等于");
    state_.ReportTable.clear();
    state_.DataRowCount = 0;
    // SpecialCaption holds SpecialArg only when Special is PickBillWord.
    state_.SpecialCaption = param.Special == PickBillWord ? param.SpecialArg : QString();
    return QString();
}

// Returns false at once, leaving error empty, while another build or rerun is under way.
// StepMessage is preset to the generic error text and is not reset on success.
bool ReportEngine::Refresh(QString& error)
{
    error.clear();
    if (building_)
        return false;
    building_ = true;
    state_.StepMessage = RefreshError;
    ReportQueryInputs in;
    in.RunId = state_.CurrentReportId;
    in.PrintId = state_.SourceReportId;
    in.ExtraWhere = state_.ExtraWhere;
    in.CurrentPeriod = state_.CurrentPeriod;
    in.PeriodCompare = state_.PeriodCompare;
    in.OperatorName = G().OperatorName;
    const ReportQuery q = BuildReportQuery(conn_, in);
    // The print setup is kept even when the build fails.
    state_.ReportPrintSetup = q.PrintSetup;
    if (!q.Ok) {
        // Clearing the SQL makes Requery refuse until a later Refresh succeeds.
        state_.ReportSql.clear();
        error = q.StepMessage;
        building_ = false;
        return false;
    }
    const QString runError = RunReportQuery(conn_, q, state_.ReportViewName);
    if (!runError.isEmpty()) {
        state_.ReportSql.clear();
        error = runError;
        building_ = false;
        return false;
    }
    state_.ReportSql = q.Sql;
    state_.ReportValues = q.Values;
    state_.ReportSettings = q.Settings;
    // The row height changes only when the query carries one; otherwise the earlier height stays.
    if (q.HasRowHeight)
        state_.GridRowHeight = q.GridRowHeight;
    state_.ReportTable = q.TableCode;
    state_.ReportTitle = q.Title;
    state_.ReportColumns = q.Columns;
    // One flag per column in column order; fill indexes the flags by column index, so the flags
    // and ReportColumns must stay the same length.
    state_.TotalFlags.clear();
    for (const ReportColumn& c : q.Columns)
        state_.TotalFlags.push_back(c.Total);
    const bool ok = fill(error);
    building_ = false;
    return ok;
}

// Reruns the last successful SQL with its bound values into the same rows table without rebuilding
// it, so the title, columns and total flags stay. It returns false with an empty error while a
// build runs or when no SQL is kept.
bool ReportEngine::Requery(QString& error)
{
    error.clear();
    if (building_ || state_.ReportSql.isEmpty())
        return false;
    building_ = true;
    state_.StepMessage = RefreshError;
    ReportQuery q;
    q.Ok = true;
    q.Sql = state_.ReportSql;
    q.Values = state_.ReportValues;
    error = RunReportQuery(conn_, q, state_.ReportViewName);
    // fill runs only when the rerun left no error.
    const bool ok = error.isEmpty() && fill(error);
    building_ = false;
    return ok;
}

// Counts the rows and sums the totalled columns over the rows table.
bool ReportEngine::fill(QString& error)
{
    // The rows table lives in the temp schema under its quoted name.
    const QString table = QStringLiteral("temp.") + db::QuoteName(state_.ReportViewName);
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT COUNT(*) FROM ") + table, conn_)) {
        error = RefreshError;
        return false;
    }
    state_.DataRowCount = rs.Fields(0).Value().toLong();
    rs.Close();
    const int columns = int(state_.ReportColumns.size());
    // One empty text per column, so a column without a total shows nothing.
    state_.TotalsShown = QStringList(QList<QString>(columns));
    state_.HasTotalsRow = false;
    QStringList sums;
    // The setting defaults to T when it is absent.
    const bool formatMoney =
        GetLineValue(state_.ReportSettings, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T")) == QStringLiteral("T");
    for (int i = 0; i < columns; ++i) {
        if (!state_.TotalFlags[size_t(i)])
            continue;
        const ReportColumn& c = state_.ReportColumns[size_t(i)];
        const QString column = u'[' + c.ColumnName + u']';
        // a formatted amount is text; an empty one (a Null amount) counts as no value; an amount's
        // total is taken to the four decimals amounts are kept to, so that amounts that cancel
        // total 0 and not a binary residue
        if (c.FieldType != 6)
            sums << QStringLiteral("SUM(%1)").arg(column);
        else if (formatMoney)
            sums << QStringLiteral("CCur(SUM(IIF(LEN(%1 & '') = 0, Null, val(%1))))").arg(column);
        else
            sums << QStringLiteral("CCur(SUM(%1))").arg(column);
    }
    // With no rows or no totalled column, the totals row stays off and the fill still succeeds.
    if (state_.DataRowCount == 0 || sums.isEmpty())
        return true;
    // One query returns every sum, in the order of the flagged columns; the loop below relies on
    // that order through k.
    if (!rs.Open(QStringLiteral("SELECT ") + sums.join(u',') + QStringLiteral(" FROM ") + table, conn_)) {
        error = RefreshError;
        return false;
    }
    state_.HasTotalsRow = true;
    // When the first column has no total of its own, it carries the label 合计. For example, with
    // columns [名称, 金额] and only 金额 totalled, 合计 shows under 名称.
    if (!state_.TotalFlags[0])
        state_.TotalsShown[0] = QStringLiteral("合计");
    // Amount totals (type 6) are formatted with FCurrencyFormat, using an empty format when that
    // setting is Null; other totals show as plain text.
    const vb::Variant formatSetting = GetAisSet(QStringLiteral("FCurrencyFormat"));
    const QString fmt = formatSetting.isNull() ? QString() : formatSetting.toString();
    int k = 0;
    for (int i = 0; i < columns; ++i) {
        if (!state_.TotalFlags[size_t(i)])
            continue;
        // k advances for every flagged column, even when its sum is Null, so fields and columns
        // stay aligned.
        const vb::Variant v = rs.Fields(k++).Value();
        if (!isTrue(v))
            continue;
        state_.TotalsShown[i] = state_.ReportColumns[size_t(i)].FieldType == 6 ? vb::Format(v, fmt) : v.toString();
    }
    return true;
}

QString ReportEngine::Caption() const
{
    // Falls back to 综合查询 when the report has no title, and adds the special caption in full-width
    // brackets: title 日报 with caption A gives 日报（A）.
    QString caption = state_.ReportTitle.isEmpty() ? QStringLiteral("综合查询") : state_.ReportTitle;
    if (!state_.SpecialCaption.isEmpty())
        caption += QStringLiteral("（") + state_.SpecialCaption + QStringLiteral("）");
    return caption;
}

QString ReportEngine::RowsSql() const
{
    QStringList columns;
    for (const ReportColumn& c : state_.ReportColumns)
        columns << u'[' + c.ColumnName + u']';
    // Rows come in rowid order, the order they went into the table. Value uses the same order, so
    // a row number means the same row in both.
    return QStringLiteral("SELECT %1 FROM temp.%2 ORDER BY rowid").arg(columns.join(u','), db::QuoteName(state_.ReportViewName));
}

// Row is 0-based in rowid order, and each call runs its own query. An out-of-range row or column,
// a failed open or a missing row gives Null.
vb::Variant ReportEngine::Value(qint32 row, int column)
{
    if (row < 0 || row >= state_.DataRowCount || column < 0 || column >= int(state_.ReportColumns.size()))
        return vb::Variant::null();
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT [%1] FROM temp.%2 ORDER BY rowid LIMIT 1 OFFSET %3")
                     .arg(state_.ReportColumns[size_t(column)].ColumnName, db::QuoteName(state_.ReportViewName))
                     .arg(row),
                 conn_)
        || rs.Eof())
        return vb::Variant::null();
    return rs.Fields(0).Value();
}

// Builds a row's bill key from columns named FPERIOD, FGROUP and FNUM (case ignored) or 单字号; the
// Has flags record which of these exist. 单字号 splits at the first dash, so "XS-0012" gives group XS
// and number 0012, and a text without a dash sets only the number. When two columns give the same
// part, the later column wins. A period such as "3.7" truncates to 3.
ReportEngine::BillKey ReportEngine::billKey(qint32 row)
{
    BillKey key;
    for (int i = 0; i < int(state_.ReportColumns.size()); ++i) {
        const QString name = state_.ReportColumns[size_t(i)].ColumnName.toUpper();
        if (name == QStringLiteral("FPERIOD")) {
            key.HasPeriod = true;
            const vb::Variant v = Value(row, i);
            key.Period = v.isNull() ? 0 : qint32(vb::Val(v.toString()));
        } else if (name == QStringLiteral("FGROUP")) {
            key.HasGroup = true;
            key.Group = Value(row, i).toString();
        } else if (name == QStringLiteral("FNUM")) {
            key.HasNum = true;
            key.Num = Value(row, i).toString();
        } else if (name == QStringLiteral("单字号")) {
            key.HasGroup = key.HasNum = true;
            const QString text = Value(row, i).toString();
            const qsizetype dash = text.indexOf(u'-');
            if (dash >= 0) {
                key.Group = text.left(dash);
                key.Num = text.mid(dash + 1);
            } else {
                key.Num = text;
            }
        }
    }
    return key;
}

QString ReportEngine::PickText(qint32 row)
{
    const BillKey key = billKey(row);
    // A pick text needs all three parts; otherwise it is empty.
    if (!key.HasPeriod || !key.HasGroup || !key.HasNum)
        return QString();
    QString text;
    text = SetLineValue(text, QStringLiteral("FPeriod"), QString::number(key.Period));
    text = SetLineValue(text, QStringLiteral("FGroup"), key.Group);
    text = SetLineValue(text, QStringLiteral("FNum"), key.Num);
    return text;
}

DrillTarget ReportEngine::DrillTargetFor(qint32 row, const QString& seriesCode)
{
    // A row outside the counted rows gives a default target.
    if (row < 0 || row >= state_.DataRowCount)
        return DrillTarget();
    // A shift table takes its id from the 班次ID column, and a shift table without that column gives
    // a default target.
    if (state_.ReportTable.toUpper() == QStringLiteral("IC班次")) {
        for (int i = 0; i < int(state_.ReportColumns.size()); ++i) {
            if (state_.ReportColumns[size_t(i)].ColumnName == QStringLiteral("班次ID")) {
                DrillTarget t = DrillTargetOf(state_.ReportTable, QString(), seriesCode);
                t.ShiftId = Value(row, i).toString();
                return t;
            }
        }
        return DrillTarget();
    }
    // Other tables use the row's group as the bill word and copy in the number and period.
    const BillKey key = billKey(row);
    DrillTarget t = DrillTargetOf(state_.ReportTable, key.Group, seriesCode);
    t.Num = key.Num;
    t.Period = key.Period;
    return t;
}

void ReportEngine::Unload()
{
    // Acts only when IsWorkReportId accepts the work id. It then frees the slot, drops the rows
    // table and deletes the work definition kept under that id.
    if (!IsWorkReportId(state_.WorkReportId))
        return;
    FreeReportSlot(state_.WorkReportId);
    DropReportRows(conn_, state_.ReportViewName);
    ReportDefinitionStore(conn_).DeleteDefinition(state_.WorkReportId);
    state_.WorkReportId = 0;
}

} // namespace reports
