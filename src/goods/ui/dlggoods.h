#pragma once
// dlgGoods ("商品管理"): the goods manager, the stock queries and the goods picker, one window
// chosen by GoodsParam (goodsparam.h). It shows one list at a time (goodslist.h) under a tab
// strip, with class, subclass and warehouse filters, a fuzzy search box (F3) and 查找.
//
// Opening: fill GoodsParam; construct; load(); ShowModal unless GoodsParam.Mode reads
// "ERROR"; delete. Every closing (Enter or a double click in picker use, Esc, 关闭, the close
// box) writes the code and name of the current row into GoodsParam.Code and Name. The window
// registry does the same for the class name "dlgGoods" (registerGoodsWindows).
//
// The grid has two fixed rows in the program's numbering: row 0 the captions, row 1 the field
// names (kept with the header, never shown); data rows follow, then empty filler rows up to a
// page. The list is counted when it opens and read a page at a time as it is painted, so a
// catalogue of a million items shows its first rows at once; 查找 finds a code, bar code or
// mnemonic by index.
#include "core/dbconn.h"
#include "goods/goodslist.h"
#include "platform/db/pagedquery.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;
class GoodsGridModel;

class dlgGoods : public VbDialog {
    Q_OBJECT
public:
    explicit dlgGoods(QWidget* parent = nullptr);
    ~dlgGoods() override;

    // ---- the grid in the program's numbering ---------------------------------------------
    int FixedRows() const { return 2; }
    int Rows() const;
    int Cols() const;
    int Row() const;                 // the current row; 0 when none
    void SetRow(int row);            // makes `row` current, the whole row selected, scrolled to the top
                                     // as far as the rows below it fill the page
    QString TextMatrix(int row, int column) const;
    int DataRowCount() const;
    int PageRows() const { return pageRows_; }
    bool IsDataRow(int row) const { return row >= FixedRows() && row < FixedRows() + DataRowCount(); }

    // The first data row whose cell in `column` equals the trimmed text exactly; 0 when none.
    int FindGridRow(const QString& text, int column) const;

    // What is in force.
    const GoodsListDefinition* Definition() const { return def_ ? &*def_ : nullptr; }
    const QString& WindowMode() const { return windowMode_; }
    bool OneCodeManyGoods() const { return oneCodeManyGoods_; }
    const QString& LastSql() const { return lastSql_; }

    // Handlers that the commands and the tests call.
    void cmdGO_Click();              // the filter reload
    void Cbo_Click(int index);       // a filter box changed
    void CmdAdd_Click();
    void cmdEdit_Click();
    void CmdDel_Click();
    void cmdPrint_Click();
    void CmdFind_Click();

    QTabBar* tbsOptions = nullptr;
    std::vector<QFrame*> Pic;              // 0 class filters, 1 grid panel, 2 buttons, 3 warehouse
    std::vector<QComboBox*> Cbo;           // 0 class, 1 subclass, 2 warehouse
    std::vector<QPushButton*> Cmd;         // 2 "大类设置", 3 "小类设置" (0 and 1 unused)
    QPushButton* cmdGO = nullptr;          // hidden: the filter reload
    QLineEdit* txtSearchKey = nullptr;
    QTableView* HFG = nullptr;
    QPushButton* CmdFind = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void FormLoad() override;
    void FormUnload() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GoodsCommands;
    VbForm::Key PreviewKey(QKeyEvent* event);
    void TabClicked(int index);
    void LoadList(const QString& tag, const QString& title);
    bool OpenList(const QString& sql, const db::Params& params);
    void FormatGoodsGrid();
    void ListFailed(const QString& description);
    void FillClassBox();
    void FillSubclassBox();
    void ClassListButton(int index);
    void GridDoubleClicked();
    void LayoutWindow();
    QString StorageNoOfBox() const;
    void ClassRefresh();

    // The commands (goodscommands.cpp).
    enum class SaveOutcome { Saved, Refused, Duplicate, Failed, Reopen };
    bool CheckMaintainRight();
    bool OpenItemEditor(const QString& mode, const QString& usedFlag, bool keepCode, bool& classUpdate);
    SaveOutcome SaveItem(bool add, int row);

    // Grid changes the commands make in place.
    void AppendGridRow(const QStringList& texts);
    void SetGridRow(int row, const QStringList& texts);
    void RemoveGridRow(int row);
    // Before a command changes goods rows: the list's rows stay where they are, so that the
    // grid's own note of the changed rows keeps to them.
    void HoldListRows();

    VbForm form_{this};
    AisLease ais_;
    std::optional<GoodsListDefinition> def_;
    db::PagedQuery list_;
    GoodsGridModel* grid_ = nullptr;
    QString loadedTag_;
    QString stepMessage_;
    QString windowMode_;
    QString lastSql_;
    bool oneCodeManyGoods_ = false;
    int pageRows_ = 10;
    int activatedTop_ = 0;
    int activatedLeft_ = 0;
    bool loading_ = false;
    bool storageLocked_ = false;
};

// Registers dlgGoods with the window registry (record GoodsParam, status element Mode).
void registerGoodsWindows();
