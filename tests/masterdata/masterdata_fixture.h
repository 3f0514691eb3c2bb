#pragma once
// An account set with a few rows of every kind of master data, for the list definitions and
// the list window:
//   manufacturers 甲厂 (order 9, used) and 乙厂 (order 10); rooms 1号厅 (2) and 2号厅 (1)
//   clients C001 张三 (level 2, credit, birthday this year 2026-03-05), C002 李四
//   (2026-03-09), C003 王五 (today, 2026-03-01, no card)
//   cards 0001 (C001, 使用), 0002 (no client, 使用), 0003 (C002, 待售) of type A1
//   staff E1 operator, E2 other staff, E3 a technician; workstation 01 on warehouse 01
//   the summaries and the count cards with one row each
#include "common/testing.h"
#include "masterdata/ui/dlgset.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"

#include <functional>

namespace testing_support {

class MasterDataTest : public AccountSetTest {
protected:
    QString arrangement() const override { return QStringLiteral("master data"); }
    void arrangeRows() override
    {
        const char* statements[] = {
            "INSERT INTO MMFactory (FFactory, FOrder, FFlag) VALUES ('乙厂', '10', 'N')",
            "INSERT INTO MMFactory (FFactory, FOrder, FFlag) VALUES ('甲厂', '9', 'Y')",
            "INSERT INTO ICFilmRoom (FRoom, FOrder, FFlag) VALUES ('1号厅', '2', 'N')",
            "INSERT INTO ICFilmRoom (FRoom, FOrder, FFlag) VALUES ('2号厅', '1', 'N')",
            "INSERT INTO MMClient (FNO, FName, FTel, FMt, FLevel, FJZFlag, FBirthday, FBirth_CurrYearYLDate, FFlag) "
            "VALUES ('C001', '张三', '111', '139', '2', -1, #1980-03-05#, #2026-03-05#, 'Y')",
            "INSERT INTO MMClient (FNO, FName, FTel, FMt, FBirthday, FBirth_CurrYearYLDate, FFlag) "
            "VALUES ('C002', '李四', '222', '138', #1990-03-09#, #2026-03-09#, 'N')",
            "INSERT INTO MMClient (FNO, FName, FBirthday, FBirth_CurrYearYLDate) "
            "VALUES ('C003', '王五', #2000-03-01#, #2026-03-01#)",
            "INSERT INTO MMCardType (FCardTypeNo, FCardType, FSnprc, FInitMoney, FAddFlag, FSumMarkFlag, FValveMark) "
            "VALUES ('A1', '金卡', 100, 50, -1, 0, 500)",
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FFlag) "
            "VALUES ('0001', 'C001', 'A1', '使用', 80, 12, 'Y')",
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FFlag) "
            "VALUES ('0002', '', 'A1', '使用', 0, '')",
            "INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FFlag) "
            "VALUES ('0003', 'C002', 'A1', '待售', 0, '')",
            "INSERT INTO MMCust (FNo, FName, FTel, FMt) VALUES ('S1', '供货商甲', '333', '137')",
            "INSERT INTO MMDept (FNo, FName) VALUES ('D1', '厨房')",
            "INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('02', '分仓', 'Y')",
            "INSERT INTO MMPos (FPosNo, FName, FStorageNo) VALUES ('01', '前台', '01')",
            "INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('02', '饮料')",
            "INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '食品')",
            "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0102', '面包', '食品')",
            "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0101', '饼干', '食品')",
            "INSERT INTO MMIngatherType (FName) VALUES ('房租')",
            "INSERT INTO MMPayoutType (FName) VALUES ('水费')",
            "INSERT INTO MMEmployee (FNo, FName, 工作, 折扣, 登录密码) VALUES ('E1', '赵一', '系统操作员', 90, 'x')",
            "INSERT INTO MMEmployee (FNo, FName, 别名, 工作) VALUES ('E2', '钱二', '小钱', '其他人员')",
            "INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('E3', '孙三', '技师')",
            // The summaries as the bills will fill them.
            "DROP VIEW GatheringGroup",
            "CREATE VIEW GatheringGroup AS SELECT 'C001' AS FClientNo, '张三' AS FClientName, 30.5 AS FAmount",
            "DROP VIEW PaymentGroup",
            "CREATE VIEW PaymentGroup AS SELECT 'S1' AS FCustNo, '供货商甲' AS FCustName, 12 AS FAmount",
            "DROP VIEW JrGroup",
            "CREATE VIEW JrGroup AS SELECT '邻店' AS FCACorp, 'G1' AS FIncode, '可乐' AS FName, '瓶' AS FUnit, "
            "2 AS FQty, 6 AS FIamt",
            "DROP VIEW JcGroup",
            "CREATE VIEW JcGroup AS SELECT '邻店' AS FCACorp, 'G2' AS FIncode, '雪碧' AS FName, '瓶' AS FUnit, "
            "3 AS FQty, 9 AS FIamt",
            "INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'G2', 5)",
            "INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('0001', 'G1', 3)",
            "INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('O''K', 'G1', 1)",
        };
        // The goods table, in the columns the count cards read, where the goods area has not made
        // it, and the count cards' view with the goods' names as the goods area gives it.
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ICGoods_Stock (FIncode TEXT(20) NOT NULL PRIMARY KEY, "
                            "FName TEXT(50), FUnit TEXT(10))"));
        exec(QStringLiteral("DROP VIEW CardCnt"));
        exec(QStringLiteral("CREATE VIEW CardCnt AS SELECT ICCardCnt.FCardNo AS FCardNo, ICCardCnt.FIncode AS FIncode, "
                            "ICGoods_Stock.FName AS FName, ICGoods_Stock.FUnit AS FUnit, ICCardCnt.FQty AS FQty, "
                            "ICCardCnt.FFlag AS FFlag FROM ICCardCnt LEFT JOIN ICGoods_Stock "
                            "ON ICCardCnt.FIncode = ICGoods_Stock.FIncode"));
        for (const char* sql : statements)
            exec(QString::fromUtf8(sql));
        addGoods(QStringLiteral("G1"), QStringLiteral("洗车"), QStringLiteral("次"));
        addGoods(QStringLiteral("G2"), QStringLiteral("打蜡"), QStringLiteral("次"));
    }

    // Opens the list window of `kind` as the dispatcher does (no mode) and runs `drive` on the
    // shown window, closing it afterwards when `drive` left it open.
    static void openList(const QString& kind, std::function<void(dlgSet&)> drive)
    {
        Modals().expect<dlgSet>([drive](dlgSet& w) {
            drive(w);
            if (w.isVisible())
                w.close();
        });
        OpenRequest request;
        request.className = QStringLiteral("dlgSet");
        request.writes = {{QStringLiteral("Kind"), kind}, {QStringLiteral("Mode"), QString()}};
        request.statusElement = QStringLiteral("Result");
        request.test = StatusTest::ContainsError;
        EXPECT_EQ(OpenWindow(request, nullptr).outcome, OpenOutcome::Shown);
    }

    void addGoods(const QString& code, const QString& name, const QString& unit)
    {
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit) VALUES (?, ?, ?)"),
             {vb::Variant(code), vb::Variant(name), vb::Variant(unit)});
    }
};

} // namespace testing_support
