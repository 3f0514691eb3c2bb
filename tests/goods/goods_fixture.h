#pragma once
// An account set with a few goods for the goods window and its commands:
//   classes 食品 (01; subclasses 饼干, 面包) and 饮料 (02; subclass 面包); warehouses 01 总仓
//   (seeded) and 02 分仓
//   A001 可乐 (饮料, mnemonic KL, bar code 690001, stock 5 under its alert quantity 10, used)
//   A002 饼干 (食品/饼干, mnemonic BG, stock 20, alert 3)
//   B001 O'K糖 (no class, stock 1, alert 0)
//   S001 洗车 (a service item), T001 包厢 (a timed service item)
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "goods/ui/dlggoods.h"
#include "goods/goodsparam.h"
#include "masterdata/ui/dlgset.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace testing_support {

class GoodsTest : public AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadAisSettings());
        registerGoodsWindows();
        registerMasterDataWindows();
        G().OperatorRights = QStringLiteral("ALL=T");
        GoodsParam.Clear();
    }

    QString arrangement() const override { return QStringLiteral("goods"); }
    void arrangeRows() override
    {
        const char* statements[] = {
            "INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('02', '饮料')",
            "INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '食品')",
            "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0102', '面包', '食品')",
            "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0101', '饼干', '食品')",
            "INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0201', '面包', '饮料')",
            "INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('02', '分仓', 'N')",
            "INSERT INTO MMCust (FNo, FName) VALUES ('S1', '供货商甲')",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FZjCode, FBarCode, FQty, FQtyLow, FSnprc, "
            "FFlag, FGoodsPropertyNo) VALUES ('A001', '可乐', '瓶', '饮料', '', 'KL', '690001', 5, 10, 3, 'Y', 1)",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FZjCode, FBarCode, FQty, FQtyLow, FSnprc, "
            "FFlag, FGoodsPropertyNo) VALUES ('A002', '饼干', '包', '食品', '饼干', 'BG', '690002', 20, 3, 2.5, 'N', 1)",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FQty, FQtyLow, FFlag, FGoodsPropertyNo) "
            "VALUES ('B001', 'O''K糖', '个', '', '', 1, 0, '', 1)",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES ('S001', '洗车', '次', 2)",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo, FBellMinutes) VALUES ('T001', '包厢', '小时', 3, 60)",
        };
        for (const char* sql : statements)
            exec(QString::fromUtf8(sql));
    }

    // Opens dlgGoods as every opener does; `drive` works the shown window and closes it.
    OpenOutcome openGoods(const QString& kind, const QString& mode, const QString& code,
                          std::function<void(dlgGoods&)> drive = {}, const QString& storage = QString())
    {
        if (drive)
            Modals().expect<dlgGoods>([drive](dlgGoods& w) { drive(w); });
        OpenRequest request;
        request.className = QStringLiteral("dlgGoods");
        request.writes = {{QStringLiteral("Mode"), mode},
                          {QStringLiteral("Kind"), kind},
                          {QStringLiteral("Code"), code},
                          {QStringLiteral("StorageNo"), storage}};
        request.statusElement = QStringLiteral("Mode");
        return OpenWindow(request, nullptr).outcome;
    }

    // The codes of the data rows, top to bottom.
    static QStringList codes(dlgGoods& w)
    {
        QStringList out;
        for (int r = w.FixedRows(); r < w.FixedRows() + w.DataRowCount(); ++r)
            out << w.TextMatrix(r, 1);
        return out;
    }

    static QPoint cellCentre(dlgGoods& w, int row, int column)
    {
        return w.HFG->visualRect(w.HFG->model()->index(row - w.FixedRows(), column)).center();
    }

    static void chooseItem(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        box->setEditText(text);
    }
};

} // namespace testing_support
