#pragma once
// dlgSet: the one list window of every kind of master data. Opened with a kind and a mode in
// SetParam, it lists the kind's rows (ListDefinition, listdefinition.h) in the grid HFG, and,
// in pick mode ("获取编码"), hands the current row's columns 1 to 4 back in Col1 to Col4.
//
// Opening: SetParam.Kind, Mode (and in pick mode Col1, the code to preselect); construct;
// load(); ShowModal unless SetParam.Result contains "ERROR"; delete. Result collects the
// words "CANCEL" (pick mode), "OK" (closed through 关闭/确定, Esc, Enter or a double-click on a
// data row), "UPDATE", "ADD", "ERROR", each at most once; openers search it for a word.
// The window registry does the same for the class name "dlgSet" (registerMasterDataWindows).
//
// The grid has two fixed rows in the program's numbering: row 0 the column captions (the
// header), row 1 the field expressions (kept with the header, never shown); data rows follow,
// then empty filler rows up to the visible height. Column 0 (the used mark) is never seen.
// The window holds the shared account-set connection from load() until it closes.
#include "core/dbconn.h"
#include "masterdata/listcommands.h"
#include "masterdata/listdefinition.h"
#include "platform/db/pagedquery.h"
#include "platform/ui/vbform.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

class FlexGrid;
class QAbstractItemModel;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class ListGridModel;

struct SetParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Kind MEMBER Kind)
    Q_PROPERTY(QString Result MEMBER Result)
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Col1 MEMBER Col1)
    Q_PROPERTY(QString Col2 MEMBER Col2)
    Q_PROPERTY(QString Col3 MEMBER Col3)
    Q_PROPERTY(QString Col4 MEMBER Col4)
public:
    QString Kind;
    QString Result;
    QString Mode;
    QString Col1;
    QString Col2;
    QString Col3;
    QString Col4;
};
extern SetParamRecord SetParam;

class dlgSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgSet(QWidget* parent = nullptr);
    ~dlgSet() override;

    // The window's Form_Load: takes the connection, sets up the tabs for the kind, lists the
    // first tab's kind and, in pick mode, preselects SetParam.Col1. Appends "ERROR" to
    // SetParam.Result after reporting why it cannot be set up.
    void load();

    // Applies the definition of `kind` and lists its rows (the tab handler calls it).
    void LoadListDefinition(const QString& kind);
    // The first data row whose column text equals `text` (with `column2` >= 0: the texts of
    // both columns joined); 0 when none does.
    int FindListRow(const QString& text, int column, int column2 = -1) const;
    void RefreshList();

    // The commands of the buttons 增加..., 修改.../查看... and 删除 on the current kind: each
    // row written in its own transaction, the grid read again afterwards.
    void AddRecords();
    void EditRecord();
    void DeleteRecord();
    // 打印: the modal report window on the kind's stored report (ListReportId); nothing for a
    // kind without one.
    void PrintList();
    void ShowGroupCounts();
    void FormatListGrid();

    // The grid in the program's numbering (fixed rows included).
    int FixedRows() const { return 2; }
    int Rows() const;          // fixed rows + data rows + filler rows
    int Cols() const;
    int Row() const;           // the current row; 0 when no row is current
    void SetRow(int row);
    QString TextMatrix(int row, int column) const;
    int RowCount() const { return rowCount_; }       // data rows
    int VisibleRows() const { return visibleRows_; }
    bool IsDataRow(int row) const { return row >= FixedRows() && row < FixedRows() + rowCount_; }

    // What is in force.
    const ListDefinition* Definition() const { return def_ ? &*def_ : nullptr; }
    const QString& CaptionWord() const { return captionWord_; }
    const QString& GroupCountSql() const { return groupCountSql_; }
    int EditorTopOffset() const { return editorTop_; }
    int EditorLeftOffset() const { return editorLeft_; }
    int BaseTop() const { return baseTop_; }
    int BaseLeft() const { return baseLeft_; }

    QTabBar* tbsOptions = nullptr;
    QLabel* Lab0 = nullptr;             // "项目列表："
    QTableView* HFG = nullptr;          // the list
    FlexGrid* HFG_TJ = nullptr;         // the statistics grid (staff list)
    QFrame* Frame1 = nullptr;           // the button panel
    QPushButton* cmdClose = nullptr;    // "关闭"; "确定" in pick mode
    QPushButton* CmdAdd = nullptr;      // "增加..."
    QPushButton* cmdEdit = nullptr;     // "修改..."
    QPushButton* CmdDel = nullptr;      // "删除"
    QPushButton* cmdPrint = nullptr;    // "打印"
    QPushButton* CmdRefresh = nullptr;  // "刷新"

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    void TabClicked(int index);
    void cmdCloseClick();
    void GridDoubleClicked();
    void Fail(const QString& description);
    void Refuse(const QString& description);
    bool BindList();
    void ApplyDefinition(const ListDefinition& d);
    void ApplyColumnWidths();
    void SetRowHeight();
    void LayoutWindow();
    void ReleaseConnection();
    QString RunEditor(const QString& mode, bool keepCode);
    bool PrepareBirthdays();
    bool WriteRow(const std::vector<Statement>& statements, bool firstChangesOneRow, db::Error& error);
    QStringList RowCells(int row) const;
    void ShowRowByKey(const QString& key);

    VbForm form_{this};
    std::optional<ListDefinition> def_;
    db::PagedQuery list_;
    ListGridModel* grid_ = nullptr;
    std::vector<QString> tabKeys_;
    QString loadedTabKey_;
    QString listMode_;
    QString captionWord_;
    QString stepMessage_;
    QString groupCountSql_;
    int rowCount_ = 0;
    int visibleRows_ = 9;
    int editorTop_ = 1100;
    int editorLeft_ = 1100;
    int gridDesignTop_ = 510;
    int baseTop_ = 0, baseLeft_ = 0;
    bool firstActivation_ = true;
    AisLease ais_;
    bool loading_ = false;
};

// Registers dlgSet with the window registry (record elements Kind, Result, Mode, Col1-Col4).
void registerMasterDataWindows();
