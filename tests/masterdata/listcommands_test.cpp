// Adding, editing and deleting master data from the list window, driven as an operator does it:
// the editor opened by 增加..., 修改... and 删除, its duplicate and failure messages, the typed
// confirmation of a delete, and the rows that end up in the account set.
#include "masterdata/ui/dlgset.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "masterdata/listcommands.h"
#include "masterdata_fixture.h"

#include "platform/ui/windowregistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace testing_support;

namespace {

class ListCommands : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        registerMasterDataWindows();
        G().OperatorRights = QStringLiteral("ALL=T");
        G().AppTitle = QStringLiteral("测试");
        // Both records are reset so that no result word or editor element carries over between
        // tests.
        SetParam = SetParamRecord{};
        SetDlgParam = SetDlgParamRecord{};
    }

    // Opens the list of `kind` and runs `drive` on it; returns the result words.
    QString list(const QString& kind, std::function<void(dlgSet&)> drive)
    {
        openList(kind, std::move(drive));
        // SetParam.Result collects the words the list reports, such as UPDATEADD, UPDATEEDIT and
        // UPDATEDEL.
        return SetParam.Result;
    }

    // The next editor: `drive` works it (and confirms or cancels it).
    static void editor(std::function<void(dlgSet_Dlg&)> drive)
    {
        // Each call queues one expected editor, and editors opening one after another consume them
        // in order. That is how one click of CmdAdd below serves four editors.
        Modals().expect<dlgSet_Dlg>([drive](dlgSet_Dlg& d) {
            drive(d);
            // An editor that drive leaves open is closed here, which ends it unconfirmed.
            if (d.isVisible())
                d.close();
        });
    }
    static void fill(dlgSet_Dlg& d, int field, const QString& text)
    {
        d.txtField[std::size_t(field)]->setText(text);
    }
    static void selectRow(dlgSet& w, int column, const QString& text)
    {
        const int row = w.FindListRow(text, column);
        // FindListRow returns 0 when no row matches, as the delete test relies on.
        ASSERT_NE(row, 0) << text.toStdString();
        w.SetRow(row);
    }
};

TEST_F(ListCommands, AddingASupplierTwiceWithTheSameCode)
{
    exec(QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S9', '供货商乙')"));
    QStringList shown;
    // One click on CmdAdd runs the whole sequence, because after each confirmed or refused add the
    // editor opens again until Escape ends it.
    const QString result = list(QStringLiteral("MMCust"), [&](dlgSet& w) {
        editor([&](dlgSet_Dlg& d) {
            shown << d.txtField[0]->text();
            fill(d, 0, QStringLiteral("S2"));
            // The quote inside the name is stored intact, as the row check at the end shows.
            fill(d, 1, QStringLiteral("供货商'丙"));
            fill(d, 2, QStringLiteral("555"));
            pressF(&d, 2);
        });
        // The next code is proposed; taking S2 again is refused from the grid.
        editor([&](dlgSet_Dlg& d) {
            shown << d.txtField[0]->text() << d.txtField[1]->text();
            fill(d, 0, QStringLiteral("S2"));
            fill(d, 1, QStringLiteral("又一家"));
            // S2 is now in the grid, so the duplicate is caught there with the supplier message,
            // before the table is touched.
            Boxes().expect(QStringLiteral("供应商已经存在!"));
            pressF(&d, 2);
        });
        // The refused code comes back unchanged with what was typed.
        editor([&](dlgSet_Dlg& d) {
            shown << d.txtField[0]->text() << d.txtField[1]->text();
            // Another workstation has added S3 in the meantime.
            exec(QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S3', '别家')"));
            fill(d, 0, QStringLiteral("S3"));
            // S3 is in the table but not in the grid, so the refusal comes from the table with a
            // different message.
            Boxes().expect(QStringLiteral("编码已经存在!"));
            pressF(&d, 2);
        });
        // Refused by the account set: the code after it is proposed.
        editor([&](dlgSet_Dlg& d) {
            shown << d.txtField[0]->text();
            pressEsc(&d);
        });
        click(w.CmdAdd);
        // After Escape, the current grid row is S2, the one row the editor added.
        EXPECT_EQ(w.TextMatrix(w.Row(), 1), QStringLiteral("S2"));
    });
    // The trace runs: empty first, S3 proposed after S2, the refused S2 returned with its typed
    // name, then S4 proposed after the table refused S3.
    EXPECT_EQ(shown, QStringList({"", "S3", "", "S2", "又一家", "S4"}));
    // The first box is the grid's duplicate message; it is informational and carries the
    // application title.
    EXPECT_EQ(Boxes().boxes()[0].icon, vbInformation);
    EXPECT_EQ(Boxes().boxes()[0].title, QStringLiteral("测试"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FNo, FName, FTel, FFlag FROM MMCust ORDER BY FNo")),
              QStringList({"S1|供货商甲|333|N", "S2|供货商'丙|555|N", "S3|别家|Null|N", "S9|供货商乙|Null|N"}));
    EXPECT_EQ(result, QStringLiteral("UPDATEADD"));
}

TEST_F(ListCommands, RenamingABigClassRenamesItsGoodsAndSmallClasses)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FClass1, FClass2) VALUES ('G9', '曲奇', '食品', '饼干')"));
    const QString result = list(QStringLiteral("MMClass1"), [&](dlgSet& w) {
        // Column 2 holds the class name and column 1 the number.
        selectRow(w, 2, QStringLiteral("食品"));
        editor([&](dlgSet_Dlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("大类设置 - 修改"));
            fill(d, 1, QStringLiteral("点心"));
            pressF(&d, 2);
        });
        click(w.cmdEdit);
        EXPECT_EQ(w.TextMatrix(w.Row(), 2), QStringLiteral("点心"));
    });
    EXPECT_EQ(result, QStringLiteral("UPDATEEDIT"));
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1No, FClass1 FROM MMClass1 ORDER BY FClass1No")),
              QStringList({"01|点心", "02|饮料"}));
    // Small classes and goods under 食品 follow the rename, while their own FClass2 stays as it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1, FClass2 FROM MMClass2 ORDER BY FClass2No")),
              QStringList({"点心|饼干", "点心|面包"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1, FClass2 FROM ICGoods_Stock WHERE FIncode = 'G9'")),
              QStringList({"点心|饼干"}));

    // Renaming into another row's name is refused from the grid and the editor opens again.
    list(QStringLiteral("MMClass1"), [&](dlgSet& w) {
        selectRow(w, 2, QStringLiteral("点心"));
        editor([&](dlgSet_Dlg& d) {
            fill(d, 1, QStringLiteral("饮料"));
            Boxes().expect(QStringLiteral("商品大类已经存在!"));
            pressF(&d, 2);
        });
        editor([&](dlgSet_Dlg& d) {
            EXPECT_EQ(d.txtField[1]->text(), QStringLiteral("饮料"));
            pressEsc(&d);
        });
        click(w.cmdEdit);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY FClass1No")), QStringList({"点心", "饮料"}));
}

TEST_F(ListCommands, DeletingAWarehouseNeedsAnUnusedOneAndATypedYes)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('03', '三仓', 'N')"));
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('04', '四仓', 'N')"));
    list(QStringLiteral("MMStorage"), [&](dlgSet& w) {
        selectRow(w, 1, QStringLiteral("02"));
        // 02 is used, so the delete is refused. That box takes the list window's title, unlike the
        // prompt below.
        Boxes().expect(QStringLiteral("选择的仓库已经被引用，不能删除！"));
        click(w.CmdDel);
        EXPECT_EQ(Boxes().last().title, w.windowTitle());

        selectRow(w, 1, QStringLiteral("03"));
        // The answers y, 是 and an empty string each leave 03 in place.
        for (const char* answer : {"y", "是", ""}) {
            Boxes().answerInput(QString::fromUtf8(answer));
            click(w.CmdDel);
        }
        EXPECT_EQ(Boxes().last().text, QStringLiteral("\r\n请在下面的输入框中输入“Yes”以确定您要删除此仓库设置。"));
        EXPECT_EQ(Boxes().last().title, QStringLiteral("测试"));
        // A lower-case yes with spaces around it is accepted and deletes 03.
        Boxes().answerInput(QStringLiteral(" yes "));
        click(w.CmdDel);
        EXPECT_EQ(w.FindListRow(QStringLiteral("03"), 1), 0);

        // A warehouse that a bill took since the list was read is still refused.
        exec(QStringLiteral("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = '04'"));
        selectRow(w, 1, QStringLiteral("04"));
        Boxes().answerInput(QStringLiteral("YES"));
        Boxes().expect(QStringLiteral("选择的仓库已经被引用，不能删除！"));
        click(w.CmdDel);
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FStorageNo FROM MMStorage ORDER BY FStorageNo")),
              QStringList({"01", "02", "04"}));
    // A single successful delete is enough to add UPDATEDEL.
    EXPECT_EQ(SetParam.Result, QStringLiteral("UPDATEDEL"));
}

TEST_F(ListCommands, DeletingAClassEmptiesItsGoods)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FClass1, FClass2) VALUES ('G9', '曲奇', '食品', '饼干')"));
    // Every small class is flagged as used, yet the delete below still goes through.
    exec(QStringLiteral("UPDATE MMClass2 SET FFlag = 'Y'"));
    list(QStringLiteral("MMClass2"), [&](dlgSet& w) {
        selectRow(w, 2, QStringLiteral("饼干"));
        Boxes().answerInput(QStringLiteral("Yes"));
        click(w.CmdDel);   // a used class can still go
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass2 FROM MMClass2")), QStringList({"面包"}));
    // Deleting a small class empties FClass2 on its goods and keeps FClass1.
    EXPECT_EQ(rows(QStringLiteral("SELECT FClass1, FClass2 FROM ICGoods_Stock WHERE FIncode = 'G9'")),
              QStringList({"食品|"}));
}

TEST_F(ListCommands, EditingARowThatIsNoLongerThereFails)
{
    list(QStringLiteral("MMDept"), [&](dlgSet& w) {
        selectRow(w, 1, QStringLiteral("D1"));
        // The row disappears after the list was read, so the update finds nothing to change.
        exec(QStringLiteral("DELETE FROM MMDept WHERE FNo = 'D1'"));
        editor([&](dlgSet_Dlg& d) {
            fill(d, 1, QStringLiteral("后厨"));
            Boxes().answer(vbOK);
            pressF(&d, 2);
        });
        click(w.cmdEdit);
        // The failure box is critical and takes the list's title for the edit. The grid keeps the
        // old name, Result gains no EDIT, and no row is recreated.
        EXPECT_TRUE(Boxes().last().text.startsWith(QStringLiteral("更新部门信息字段失败！\r\n")));
        EXPECT_EQ(Boxes().last().icon, vbCritical);
        EXPECT_EQ(Boxes().last().title, QStringLiteral("部门设置-修改"));
        EXPECT_EQ(w.TextMatrix(w.Row(), 2), QStringLiteral("厨房"));   // the grid keeps its texts
    });
    EXPECT_FALSE(SetParam.Result.contains(QStringLiteral("EDIT")));
    EXPECT_EQ(rows(QStringLiteral("SELECT FNo FROM MMDept")), QStringList());
}

TEST_F(ListCommands, AWorkstationIsAddedAndEditedThroughItsTable)
{
    list(QStringLiteral("POS"), [&](dlgSet& w) {
        editor([&](dlgSet_Dlg& d) {
            fill(d, 0, QStringLiteral("02"));
            d.CboField[0]->setCurrentIndex(1);
            // setCurrentIndex alone does not emit activated, so the signal is sent by hand to run
            // the editor's handler for the choice.
            emit d.CboField[0]->activated(1);
            pressF(&d, 2);
        });
        // The add loop started by CmdAdd reopens the editor, and Escape ends it.
        editor([&](dlgSet_Dlg& d) { pressEsc(&d); });
        click(w.CmdAdd);
        selectRow(w, 1, QStringLiteral("01"));
        editor([&](dlgSet_Dlg& d) {
            d.CboField[0]->setCurrentIndex(1);
            emit d.CboField[0]->activated(1);
            pressF(&d, 2);
        });
        click(w.cmdEdit);
    });
    // Combo entry 1 stores storage 02 in both the added row and the edited one. The added row's
    // name stays empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT FPosNo, FName, FStorageNo, FFlag FROM MMPos ORDER BY FPosNo")),
              QStringList({"01|前台|02|N", "02||02|N"}));
}

// The birthday list as it opens on a fixed day: the rows it shows (card number, name, client
// number) and the birthdays of this year it wrote.
class BirthdayList : public ListCommands {
protected:
    // The options are written into MMAisSet and reloaded, and the clock is frozen at 10:00 on
    // `today`. The list is opened by class name, and card number, name and client number are
    // collected from every row below the fixed ones before closing.
    QStringList shown(const QDate& today, const QString& options)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"), {vb::Variant(options)});
        EXPECT_TRUE(LoadAisSettings());
        vb::ScopedClock clock(QDateTime(today, QTime(10, 0)));
        QStringList listed;
        Modals().expect<dlgSet>([&](dlgSet& w) {
            for (int row = w.FixedRows(); row < w.FixedRows() + w.RowCount(); ++row)
                listed << w.TextMatrix(row, 1) + u'|' + w.TextMatrix(row, 2) + u'|' + w.TextMatrix(row, 3);
            w.close();
        });
        OpenRequest request;
        request.className = QStringLiteral("dlgSet");
        request.writes = {{QStringLiteral("Kind"), QStringLiteral("生日提醒查询")}, {QStringLiteral("Mode"), QStringLiteral("浏览")}};
        request.statusElement = QStringLiteral("Result");
        request.test = StatusTest::ContainsError;
        // The open is expected to reach Shown, with Result tested for error words.
        EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
        return listed;
    }
};

TEST_F(BirthdayList, SolarBirthdaysOfThisYearWithinTheDaysAhead)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FBirthday) VALUES ('C004', '闰日', #1992-02-29#)"));
    exec(QStringLiteral("INSERT INTO MMClient (FNO, FName, FBirthday) VALUES ('C005', '无生日', NULL)"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState) VALUES ('0004', 'C001', 'A1', '使用')"));
    const QString days = QStringLiteral("生日提醒天数=4");
    // 2027 is a common year: 29 February falls on 1 March; a member with two cards shows twice.
    EXPECT_EQ(shown(QDate(2027, 3, 1), days),
              QStringList({"|王五|C003", "|闰日|C004", "0001|张三|C001", "0004|张三|C001"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FNO, FBirth_CurrYearYLDate FROM MMClient WHERE FNO IN ('C004', 'C002')")),
              QStringList({"C002|2027-03-09 00:00:00", "C004|2027-03-01 00:00:00"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FBirthday, FBirth_YLDate, FBirth_CurrYearYLDate FROM MMClient WHERE FNO = 'C005'")),
              QStringList({"|0|Null"}));
    // Today only without the setting line.
    EXPECT_EQ(shown(QDate(2027, 3, 9), QString()), QStringList({"0003|李四|C002"}));
}

TEST_F(BirthdayList, LunarBirthdaysFallOnTheirDayOfThisLunarYear)
{
    // The lunar year 2027 begins on 7 February: its 24th day of the first month is 2 March.
    exec(QStringLiteral("UPDATE MMClient SET FBirth_YLDate = 124 WHERE FNO = 'C002'"));
    exec(QStringLiteral("UPDATE MMClient SET FBirthday = #2000-02-05#, FBirth_YLDate = 0 WHERE FNO = 'C003'"));
    const QString options = QStringLiteral("农历生日=T\r\n生日提醒天数=0");
    // With zero days ahead, C002 appears on 2 March and nobody appears on 1 March.
    EXPECT_EQ(shown(QDate(2027, 3, 2), options), QStringList({"0003|李四|C002"}));
    EXPECT_EQ(shown(QDate(2027, 3, 1), options), QStringList());
    // A lunar birthday not yet worked out is taken from the solar one: the new year of 2000.
    EXPECT_EQ(rows(QStringLiteral("SELECT FBirth_YLDate, FBirth_CurrYearYLDate FROM MMClient WHERE FNO = 'C003'")),
              QStringList({"101|2027-02-07 00:00:00"}));
}

TEST(ListValues, TypeCodesDecideTheValuesWritten)
{
    // The third field is a type code: N is a number, D a date and L a yes/no value. NOUPDATE
    // columns are left out of the result, and names lose their table prefix, so MMClient.FNote is
    // written as FNote.
    const std::vector<ListColumn> columns = {
        {"标志", "FFlag", "", "", ""},        {"编号", "FNo", "", "", ""},       {"数", "FNum", "N", "", ""},
        {"日期", "FDate", "D", "", ""},       {"是否", "FYes", "L", "", ""},     {"卡", "MMCard.FCardNo", "NOUPDATE", "", ""},
        {"备注", "MMClient.FNote", "FNote", "", ""},
    };
    struct Case {
        const char* number;
        const char* date;
        const char* yes;
        double numberValue;
        const char* dateShown;   // nullptr: refused
        bool yesValue;
    };
    // A number takes its leading numeric part, so 3abc gives 3 and abc or empty gives 0. 是, yes
    // and True give true, while 否 and empty give false. An invalid month refuses the whole row.
    for (const Case& c : {Case{"12.50", "2007-5-1", "是", 12.5, "2007-05-01", true},
                          Case{"3abc", "", "yes", 3, "", true}, Case{"abc", "", "True", 0, "", true},
                          Case{"", "", "否", 0, "", false}, Case{"1", "2007-13-01", "", 1, nullptr, false}}) {
        SCOPED_TRACE(c.number);
        RowElements e;
        // With 0 as the second argument, column i reads element 5 + i, so FFlag is element 5 and
        // FNote element 11.
        e[5] = QStringLiteral("N");
        e[6] = QStringLiteral("A'1");
        e[7] = QString::fromUtf8(c.number);
        e[8] = QString::fromUtf8(c.date);
        e[9] = QString::fromUtf8(c.yes);
        e[10] = QStringLiteral("x");
        e[11] = QStringLiteral("备注");
        const auto values = BuildColumnValues(columns, 0, e);
        if (!c.dateShown) {
            EXPECT_FALSE(values);
            continue;
        }
        ASSERT_TRUE(values);
        QStringList names;
        for (const ColumnValue& v : *values)
            names << v.Column;
        EXPECT_EQ(names, QStringList({"FFlag", "FNo", "FNum", "FDate", "FYes", "FNote"}));
        // The quote inside A'1 is kept as given.
        EXPECT_EQ((*values)[1].Value.toString(), QStringLiteral("A'1"));
        EXPECT_DOUBLE_EQ((*values)[2].Value.toDouble(), c.numberValue);
        EXPECT_EQ((*values)[3].Value.isNull(), !*c.dateShown);
        // The date element is rewritten in place with the normalised form, for example 2007-5-1
        // becomes 2007-05-01, and an empty date is written as null.
        EXPECT_EQ(e[8], QString::fromUtf8(c.dateShown));
        EXPECT_EQ((*values)[4].Value.toBool(), c.yesValue);
    }
}

} // namespace
