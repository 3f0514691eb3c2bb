#pragma once
// frmMarkSet ("设置积分标准" / "设置折扣标准"): the points or discount standards by level, one
// tab per level: the general rules and the goods-level formula (account-set settings), the goods
// properties, the big and small classes and the single items. A row is edited in the record
// editor (dlgSet_Dlg, through the window registry) and stored at once.
//
// Opening: MarkSetParam.Kind ("积分" or "折扣") and StartTab set; construct; load(); ShowModal
// unless Status then reads "ERROR". Status reads "OK" after 关闭, Esc or Enter on a data row.
#include "core/dbconn.h"
#include "loyalty/markstandards.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QObject>
#include <QString>
#include <vector>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

struct MarkSetParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
public:
    QString Kind;       // in: "积分" or "折扣"
    QString Status;     // out: "ERROR", "" or "OK"
    QString StartTab;   // in and out: 1 to 6, corrected to "1"

    void Clear() { *this = MarkSetParamRecord(); }
};
extern MarkSetParamRecord MarkSetParam;

class frmMarkSet : public VbDialog {
    Q_OBJECT
public:
    explicit frmMarkSet(QWidget* parent = nullptr);

    QTabWidget* tbsOptions = nullptr;
    FlexGrid* HFG = nullptr;
    std::vector<QComboBox*> Cbo;   // 0 big class, 1 small class
    std::vector<QLabel*> lbl;      // 0 list title, 1 "大类：", 2 "小类："
    QFrame* FilterBar = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* CmdMR = nullptr;
    QPushButton* cmdPrint = nullptr;

    int CurrentTabNumber() const { return tab_; }
    int DataRows() const { return dataRows_; }
    bool OnDataRow() const;

    void cmdEditClick();
    void cmdGOClick();

protected:
    void FormLoad() override;
    void FormUnload() override;

private:
    bool LoadStandardList(int tab);
    void FormatStandardGrid();
    bool FillFromQuery(const QString& sql, const db::Params& params);
    void FillSettingRows(const std::vector<SettingRow>& rows);
    void BigClassClick();
    void PrintClick();
    VbForm::Key PreviewKey(QKeyEvent* event);
    void CloseOk();

    VbForm form_{this};
    AisLease lease_;
    bool discount_ = false;
    bool loading_ = false;
    int tab_ = 1;
    StandardTab standard_;
    int dataRows_ = 0;
};

// Registers frmMarkSet (record MarkSetParam: Kind, Status, StartTab).
void registerMarkSetWindow();
