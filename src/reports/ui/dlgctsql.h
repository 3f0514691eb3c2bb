#pragma once
// dlgCtSQL: the report designer, the modal window in which an operator defines one report: its
// title, its query table, its basic and general conditions, its output columns and its other
// settings. Only the report windows open it, through the window registry under "dlgCtSQL", with
// CtSQLParam filled; afterwards Result reads "OK" (确定 saved the definition under WorkId),
// "CANCEL" or "ERROR" (it could not load, or the operator may not design reports).
//
// The window shows a DesignState (reports/designer.h) and writes the operator's edits into it;
// loading, the checks and the save are the engine's.
#include "core/dbconn.h"
#include "platform/ui/vbwindow.h"
#include "reports/designer.h"

#include "platform/ui/celloverlay.h"

#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class FlexGrid;

// The designer's parameter record.
struct CtSQLParamRecord {
    Q_GADGET
    Q_PROPERTY(QString SourceId MEMBER SourceId)
    Q_PROPERTY(QString WorkId MEMBER WorkId)
    Q_PROPERTY(QString OpenedId MEMBER OpenedId)
    Q_PROPERTY(QString Table1 MEMBER Table1)
    Q_PROPERTY(QString Result MEMBER Result)
    Q_PROPERTY(QString Table2 MEMBER Table2)
    Q_PROPERTY(QString OpenMode MEMBER OpenMode)
public:
    QString SourceId;   // the ID whose definition is loaded
    QString WorkId;     // the report window's working ID: 确定 saves there
    QString OpenedId;   // the report's own ID: 保存 saves there
    QString Table1;     // the table code of a definition without one
    QString Result;     // "CANCEL", "ERROR" or "OK"
    QString Table2;     // not read
    QString OpenMode;   // "Condition" (any case, trimmed): condition mode; cleared at unload
};
extern CtSQLParamRecord CtSQLParam;

namespace reports {

class dlgCtSQL : public VbDialog {
    Q_OBJECT
public:
    explicit dlgCtSQL(QWidget* parent = nullptr);
    ~dlgCtSQL() override;

    // The definition the window holds. After changing it, ShowState() shows it.
    DesignState& State() { return state_; }
    void ShowState();

    // Loads definition `id` (the window's own or, for the import, another report's); false after
    // its failure box.
    bool LoadDefinition(qint32 id);
    // The fields of the query table named `tableName`, with the failure box of the field list.
    void LoadTableFields(const QString& tableName);
    // Checks and saves under `id`; false after the box of a failed check or write.
    bool SaveDefinition(qint32 id);

    // ---- controls, named as the window names them -------------------------------------------
    QWidget* Picture1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtSqlName = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* CboTable = nullptr;
    QPushButton* CmdDR = nullptr;
    QPushButton* CmdSave = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    std::vector<FlexGrid*> FlexGrid1;      // 0 basic, 1 general conditions
    std::vector<QPushButton*> CmdInsert;   // per grid
    std::vector<QPushButton*> CmdDel;      // per grid
    QPushButton* CmdAll = nullptr;
    std::vector<QComboBox*> CboFilter;     // 0 field, 1 operator, 2 link
    QLabel* Label1 = nullptr;
    FlexGrid* FlexGrid2 = nullptr;
    std::vector<QPushButton*> CmdOut;      // first, previous, next, last
    std::vector<QComboBox*> CboFld;        // 0 field, 1 aggregate, 2 sort
    std::vector<QLineEdit*> txtInput;      // 0 title, 1 shown, 2 total, 3 criterion
    QLabel* LabSet = nullptr;
    QPushButton* CmdSet = nullptr;
    QPushButton* Command1 = nullptr;       // the focus sink: a thin separator across the window

    // The value editors.
    QComboBox* CboYesNo = nullptr;
    QComboBox* CboUser = nullptr;
    QComboBox* DataCombo1 = nullptr;
    QWidget* PicDateTime = nullptr;
    QComboBox* cboDate = nullptr;
    std::vector<QDateTimeEdit*> DT;        // 0 date, 1 time, 2 to date, 3 to time
    QLabel* txtDT = nullptr;
    QWidget* PicExample = nullptr;
    QComboBox* CboExample = nullptr;
    std::vector<QLineEdit*> txtExample;
    QLabel* TxtExamZH = nullptr;
    QWidget* PicPeriod = nullptr;
    QComboBox* CboPeriod = nullptr;
    std::vector<QLineEdit*> txtPeriod;
    std::vector<QPushButton*> CmdPeriod;
    QLabel* txtPeriodZH = nullptr;

    // The editor laid over a grid cell.
    CellOverlay& Overlay() { return overlay_; }

    // The commands.
    void CboTable_Click();
    void CmdSet_Click();
    void CmdDR_Click();
    void CmdSave_Click();
    void CmdOK_Click();
    void CmdCancel_Click();
    void CmdInsert_Click(int g);
    void CmdDel_Click(int g);
    void CmdAll_Click();
    void CmdOut_Click(int i);

protected:
    void FormLoad() override;
    void FormUnload() override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void layoutConditionMode();
    void showCaption();
    void showConditionGrid(int g);
    void showOutputGrid();
    void fitOutputGrid();
    void fillFieldPickers();
    void refreshReportLists(qint32 id);
    void loadFailed(const QString& message);
    void showFieldsError(const QString& error);
    // The value box's tooltip for condition row `row` of grid `g`: the wildcard hint under a
    // LIKE operator, else `otherwise`.
    QString valueToolTip(int g, int row, const QString& otherwise) const;
    void buildEditors();
    void enterConditionCell(int g);
    void enterOutputCell();
    void openValueEditor(int g, int row);
    void loadPanel(QComboBox* combo, const QString& text);
    QString panelText(QComboBox* combo) const;
    void showPanelInputs(QComboBox* combo, bool given);
    void showPickerText(QComboBox* picker, const QString& text);
    void pickerKey(QComboBox* picker, QKeyEvent* key, bool& eaten);
    // Whether an edit of `picker` keeps the "Exp:" prefix of an expression in the output field
    // picker whole: over a selection that starts after the prefix, else with the caret at
    // `caretFrom` or beyond. The other pickers take no edits.
    bool editsAfterPrefix(QComboBox* picker, int caretFrom) const;
    void periodMenu(int i);

    CellOverlay overlay_;
    bool rendering_ = false;
    std::unique_ptr<QMenu> periodMenu_;

    DesignState state_;
    AisLease ais_;   // the shared connection, held from load to unload
    bool saving_ = false;
    bool draggingHeader_ = false;   // the mouse is down on a header (headings or rows) of the output grid
    QString tableTag_;   // the query table last confirmed
};

// Registers dlgCtSQL with the window registry.
void registerDesignerWindows();

} // namespace reports
