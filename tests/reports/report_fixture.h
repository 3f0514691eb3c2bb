/*
 * Gives the report tests a shared fixture and helpers: the account set is seeded with goods, a
 * client, two cards and four sale bills across two periods, plus catalogue fields of unusual
 * kinds. A test writes a definition with define, builds inputs for that id, and passes the
 * resulting query to run, which executes it into a temporary table and reads the columns back in
 * order. The global run state and working slots are reset through ResetReportRun, and
 * OpenReportClone drives the modal report window as its real openers do. SetUp must load the
 * settings after the base fixture has built the account set.
 */
#pragma once
// An account set with sale bills in two periods and cards, for the report tests, and the
// writing of report definitions in a short form.
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "platform/ui/windowregistry.h"
#include "reports/reportengine.h"
#include "reports/reportquery.h"
#include "reports/reportstore.h"
#include "reports/ui/frmreportclone.h"
#include "schema/accountset_fixture.h"

#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

namespace report_testing {

using namespace reports;
using testing_support::AccountSetTest;

// Temporary table that run fills with a query's result and then reads back through the temp
// schema.
inline const QString RowsTable = QStringLiteral("RP_01000001");

// Reports run by 张三 at workstation 01 with every right; every working slot free and the report
// windows' record empty.
inline void ResetReportRun()
{
    // Clearing every slot first means a slot taken by an earlier test cannot leave later reports
    // without a free one.
    ReportSlots().fill(QString());
    G().PosNo = QStringLiteral("01");
    G().OperatorName = QStringLiteral("张三");
    G().OperatorRights = QStringLiteral("ALL=T");
    // A default-constructed record drops the report windows' parameters from any earlier test.
    ReportParam = ReportParamRecord();
}

// The grid's rows as shown, their cells joined by "|".
inline QStringList GridRows(const QTableView* grid)
{
    QStringList out;
    // Reading through the model compares what the grid shows; a 2×2 model holding a, b, c, d gives
    // "a|b" and "c|d".
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

// Opens the modal report window as its openers do; `drive` works it while it is shown (none for
// a window that must refuse to load).
inline OpenOutcome OpenReportClone(const QString& id, std::function<void(FrmReportClone&)> drive,
                                   const QString& special = {}, const QString& specialArg = {},
                                   const QString& table1 = {}, const QString& table2 = {})
{
    OpenRequest request;
    request.className = QStringLiteral("FrmReportClone");
    // Every key is written, including the empty ones, so no value left from an earlier open
    // carries into this one.
    request.writes = {{QStringLiteral("Mode"), QStringLiteral("BROWSER")},
                      {QStringLiteral("ReportId"), id},
                      {QStringLiteral("Table1"), table1},
                      {QStringLiteral("Table2"), table2},
                      {QStringLiteral("ExtraWhere"), QString()},
                      {QStringLiteral("Special"), special},
                      {QStringLiteral("SpecialArg"), specialArg}};
    request.statusElement = QStringLiteral("Mode");
    request.show = ShowAs::ModalOwned;
    // The expectation must be queued before OpenWindow, because the modal window is shown inside
    // that call and drive runs while it is up.
    if (drive)
        testing_support::Modals().expect<FrmReportClone>(std::move(drive));
    return OpenWindow(request, nullptr).outcome;
}

class ReportQueryTest : public AccountSetTest {
protected:
    QString arrangement() const override { return QStringLiteral("report query"); }
    void arrangeRows() override
    {
        // The current period 202602 matches the inputs' CurrentPeriod, so bill 1 in 202601 falls
        // outside it; bill 3 is a return with negative amounts, and bill 4 comes from workstation
        // 02 with no card or shift.
        for (const char* sql : {
                 "UPDATE MMAisSet SET FCurrYear = 2026, FCurrPeriod = 202602, FDecimalJE = 2, FDecimalSnprc = 2",
                 "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc) VALUES ('A01', '苹果', '斤', 1, 5.25)",
                 "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FSnprc) VALUES ('B02', '香蕉', '斤', 1, 7.5)",
                 "INSERT INTO MMClient (FNO, FName, FBirthday) VALUES ('C01', 'Ann', '2000-05-01 00:00:00')",
                 "INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FAddFlag, FSumMarkFlag) VALUES ('0001', 'C01', '使用', -1, 0)",
                 "INSERT INTO MMCard (FCardNo, FCardState, FAddFlag, FSumMarkFlag) VALUES ('0002', '待售', 0, -1)",
                 "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, FCardNo, F制单人, 班次ID, FPosNo) "
                 "VALUES (1, 202601, '销', 'XS-1', '2026-01-15 10:00:00', 10.5, 10.5, '', '张三', 'B1', '01')",
                 "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FIamt, FCashGathering, FCardNo, F制单人, 班次ID, FPosNo) "
                 "VALUES (2, 202602, '销', 'XS-2', '2026-02-03 09:30:00', 'C01', 20.25, 20.25, '0001', 'O''Brien', 'B2', '01')",
                 "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, FCardNo, F制单人, 班次ID, FPosNo) "
                 "VALUES (3, 202602, '退销', 'XS-3', '2026-02-03 18:45:00', -5, -5, '', '张三', 'B2', '02')",
                 "INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, F制单人, FPosNo) "
                 "VALUES (4, 202602, '销', 'XS-4', '2026-02-04 00:00:00', 100, 100, '李四', '02')",
                 "INSERT INTO ICSalesDetail (FSerialNum2, FSerialNum, FPeriod, FGroup, FNum, FIncode, FSnprc, FQty, FIamt) VALUES "
                 "(1, 1, 202601, '销', 'XS-1', 'A01', 5.25, 2, 10.5), (2, 2, 202602, '销', 'XS-2', 'A01', 5.25, 1, 5.25), "
                 "(3, 2, 202602, '销', 'XS-2', 'B02', 7.5, 2, 15), (4, 3, 202602, '退销', 'XS-3', 'B02', 5, -1, -5), "
                 "(5, 4, 202602, '销', 'XS-4', 'A01', 10, 10, 100)",
                 // fields of the kinds the standard catalogue does not use
                 "INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Field_showLen, FSerial) VALUES "
                 "('SALES', '时刻', 'FDate', 134, 5, 90), ('SALES', '标识', 'FNum', 72, 5, 91), "
                 "('SALES', '坏表达式', 'FBad', 202, 5, 92)",
                 "UPDATE MMFieldInfo SET Expression = '([FNum]' WHERE HZ_XX = '坏表达式'",
             })
            exec(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The settings are read from the account set the base SetUp has just built, so the order
        // of these two calls matters.
        ASSERT_TRUE(LoadAisSettings().Ok);
    }

    // Writes report `id`: "set|field|operator|value|link" conditions and
    // "field|aggregate|sort|合计|criterion|shown|title" outputs, each list joined by ";".
    void define(qint32 id, const QString& code, const QString& conditions, const QString& outputs,
                const QString& settings = QString())
    {
        // The scheme row always comes first, before any table, settings, condition or output rows.
        std::vector<OutiniRow> rows;
        OutiniRow head;
        head.Node = QStringLiteral("方案");
        head.Example = QStringLiteral("测试报表");
        rows.push_back(head);
        // A null code leaves out the table row, while an empty but non-null code still writes it
        // with an empty value.
        if (!code.isNull()) {
            OutiniRow table;
            table.Node = QStringLiteral("表");
            table.Example = code;
            rows.push_back(table);
        }
        if (!settings.isEmpty()) {
            OutiniRow s;
            s.Node = QStringLiteral("设置");
            s.Example = settings;
            rows.push_back(s);
        }
        int serial = 0;
        // Splitting an empty string would yield one empty element, hence the guard; short parts
        // are padded, so "A|FIamt|>|10" gets an empty link and serial 1.
        for (const QString& c : conditions.isEmpty() ? QStringList() : conditions.split(u';')) {
            QStringList p = c.split(u'|');
            while (p.size() < 5)
                p << QString();
            OutiniRow r;
            r.Node = QStringLiteral("条件");
            r.Order_No = p[0];
            r.HZField_Name = p[1];
            r.Symbol = p[2];
            r.Example = p[3];
            r.Logic = p[4];
            r.FSerialNum = ++serial;
            rows.push_back(r);
        }
        // Output serials restart at 1, independent of the condition serials.
        serial = 0;
        for (const QString& o : outputs.isEmpty() ? QStringList() : outputs.split(u';')) {
            QStringList p = o.split(u'|');
            while (p.size() < 7)
                p << QString();
            OutiniRow r;
            r.Node = QStringLiteral("输出");
            r.HZField_Name = p[0];
            r.Symbol = p[1];
            r.Order_No = p[2];
            r.Sum = p[3];
            r.FGroupRule = p[4];
            // A blank shown part defaults to "Yes", so the output "FNum" alone is shown, with no
            // aggregate, sort or title.
            r.Logic = p[5].isEmpty() ? QStringLiteral("Yes") : p[5];
            r.Example = p[6];
            r.FSerialNum = ++serial;
            rows.push_back(r);
        }
        ReportDefinitionStore store(conn());
        // The store's error text is attached so that a failed write explains itself.
        ASSERT_TRUE(store.WriteDefinition(id, rows)) << store.LastError().toStdString();
    }

    // Today, 2026-02-03, is the date of bills 2 and 3; run and print ids both take the same report
    // id.
    ReportQueryInputs inputs(qint32 id) const
    {
        ReportQueryInputs in;
        in.RunId = id;
        in.PrintId = id;
        in.CurrentPeriod = 202602;
        in.OperatorName = QStringLiteral("张三");
        in.Today = QDate(2026, 2, 3);
        return in;
    }

    // The report's rows as the grid reads them; the failure text when the run fails.
    QStringList run(const ReportQuery& q)
    {
        // A non-empty return means failure, and its text becomes the single element of the result,
        // so tests can compare it the same way they compare rows.
        const QString error = RunReportQuery(conn(), q, RowsTable);
        if (!error.isEmpty())
            return {error};
        QStringList columns;
        for (const ReportColumn& c : q.Columns)
            columns << u'[' + c.ColumnName + u']';
        // Ordering by rowid reads the rows back in the order the query inserted them.
        return rows(QStringLiteral("SELECT %1 FROM temp.%2 ORDER BY rowid").arg(columns.join(u','), RowsTable));
    }
};

} // namespace report_testing
