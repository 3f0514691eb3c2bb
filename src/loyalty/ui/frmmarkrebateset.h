#pragma once
// frmMarkRebateSet ("品项折扣设置"): the points or the discount settings of every goods item,
// by MarkRebateSetParam.Kind ("积分" or "折扣"). One item is changed in the record editor
// (dlgSet_Dlg, opened through the window registry); the batch buttons change the status, the
// formula or the lowest discount rate of every item of the chosen class at once.
//
// Opening: MarkRebateSetParam.Kind set; construct; load(); ShowModal unless Status then reads
// "ERROR". Status reads "OK" after 关闭, Esc or Enter on an item row.
#include "core/dbconn.h"
#include "loyalty/markrebate.h"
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

struct MarkRebateSetParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
public:
    QString Kind;       // in: "积分" or "折扣"
    QString Status;     // out: "ERROR", "" or "OK"
    QString StartTab;   // in and out: corrected to "1"

    void Clear() { *this = MarkRebateSetParamRecord(); }
};
extern MarkRebateSetParamRecord MarkRebateSetParam;

// How the window opens the record editor: its registry name and the status element that reads
// "OK", "CANCEL" or "ERROR". The values travel in SetDlgParam.
inline const QString RecordEditorClass = QStringLiteral("dlgSet_Dlg");
inline const QString RecordEditorStatusElement = QStringLiteral("Kind");

class frmMarkRebateSet : public VbDialog {
    Q_OBJECT
public:
    explicit frmMarkRebateSet(QWidget* parent = nullptr);

    QTabWidget* tbsOptions = nullptr;
    FlexGrid* HFG = nullptr;
    std::vector<QComboBox*> Cbo;        // 0 big class, 1 small class
    std::vector<QLabel*> lbl;           // 1 "大类：", 2 "小类："
    std::vector<QFrame*> pic;           // 1 button column, 2 filter bar
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdEdit = nullptr;
    std::vector<QPushButton*> CmdBat;   // 0 status, 1 formula, 2 lowest rate
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdGO = nullptr;

    bool Discount() const { return discount_; }
    int ItemRows() const { return itemRows_; }
    // The current grid row is one of the loaded items (not a heading or filler row).
    bool OnItemRow() const;

    void cmdEditClick();
    void CmdBatClick(int index);
    void cmdGOClick();

protected:
    void FormLoad() override;
    void FormActivate() override;
    void FormUnload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool LoadItemList();
    void FormatItemGrid();
    bool FillGrid(const QString& sql, const db::Params& params);
    void BigClassClick();
    bool OpenRecordEditor();
    VbForm::Key PreviewKey(QKeyEvent* event);
    void CloseOk();
    void PlaceControls();

    VbForm form_{this};
    AisLease lease_;
    bool discount_ = false;
    QString tabCaption_;
    std::vector<MarkRebateColumn> columns_;
    ItemFilter filter_;
    int itemRows_ = 0;
    QSize minimum_;
};

// Registers the loyalty windows: frmMarkRebateSet (record MarkRebateSetParam: Kind, Status,
// StartTab) and frmMarkSet (record MarkSetParam: Kind, Status, StartTab).
void registerLoyaltyWindows();
