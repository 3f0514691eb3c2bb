#pragma once
// dlgGoods_Dlg: the goods editor, in which one stocked goods item is added or edited: its
// fields (tab 基本资料), its further bar codes (tab 条码设置) and, while no bill uses it, its
// stock per warehouse. It writes nothing itself: on 增加/更新 it checks the input and hands the
// values, the warehouse quantities and the bar codes back in GoodsDlgParam; the goods window's
// add or edit command then writes all of it in one transaction (goods.h commands).
//
// Opening: fill GoodsDlgParam (1 mode "增加"/"修改", 2 the list kind, 5 the used mark, 6 to 35
// the values); construct; load(); ShowModal unless element 2 contains "ERROR"; delete.
// Afterwards element 2 reads "OK" or "CANCEL", followed by "CLASSUPDATE" when a class list was
// changed through its picker.
#include "goods/goodssave.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QDialog>
#include <array>
#include <vector>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

struct GoodsDlgParamRecord {
    std::array<QString, 41> Element;   // 1 to 40; element 0 is not used
    QString& operator[](int i) { return Element[std::size_t(i)]; }
    // In: the code in element 6 is shown as it is (an add reopened after a refusal), not raised.
    bool KeepCode = false;
    // Out, after "OK": what the save writes beside the goods row.
    GoodsEditorRows Rows;
};
extern GoodsDlgParamRecord GoodsDlgParam;

class dlgGoods_Dlg : public VbDialog {
    Q_OBJECT
public:
    explicit dlgGoods_Dlg(QWidget* parent = nullptr);
    ~dlgGoods_Dlg() override;

    bool BarCodesChanged() const { return barCodesChanged_; }
    int BarCodeCount() const { return barCodeCount_; }

    std::vector<QLabel*> Label;
    std::vector<QLineEdit*> txtField;        // 0 .. 29, element 6 + i
    std::vector<QComboBox*> CboField;        // 0 大类, 1 小类, 2 商品属性, 3 成本核算方法
    std::vector<QCheckBox*> ChkField;        // 0 时价
    std::vector<QPushButton*> Cmd;           // 0 增加/更新, 1 关闭, 2 大类设置, 3 小类设置, 4 生产厂商设置
    QTabBar* tbsOptions = nullptr;
    std::vector<QFrame*> PicTab;
    FlexGrid* StorageGrid = nullptr;         // FlexGrid(0): the stock per warehouse
    QLineEdit* txtValue = nullptr;           // its cell editor
    FlexGrid* HFG_BC = nullptr;              // the further bar codes
    QLineEdit* txtValue_BC = nullptr;        // its cell editor
    QPushButton* cmdTmpFocus = nullptr;      // "转移焦点": out of sight; takes the focus when the list scrolls

    // The cell editors, as entering a cell opens them.
    void EditStorageCell(int row);
    void EditBarCodeCell(int row);

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool ValidateControl(int index);
    bool CheckGoodsInput();
    bool LookupCust(QString& code, QString& name);
    void LoadStorageGrid();
    void LoadBarCodeGrid();
    void CommitStorageCell();
    void CommitBarCodeCell();
    void BigClassClick();
    void CostMethodClick();
    void Save();
    void Cancel();
    void ClassPicker(int index);
    void ShowTab(int index);
    void ApplyStockFields(const GoodsStockFields& f);
    void UpdateFieldColors();

    VbForm form_{this};
    GoodsDecimals decimals_;
    QString mode_;
    bool used_ = false;
    bool classUpdated_ = false;
    bool barCodesChanged_ = false;
    int barCodeCount_ = 0;
    int storageRow_ = -1;
    int barCodeRow_ = -1;
    bool loading_ = false;
};
