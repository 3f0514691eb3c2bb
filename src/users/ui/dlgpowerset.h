#pragma once
// dlgPowerSet: the rights editor. An operator holding QXSZ picks an operator and grants or
// revokes each right of the right-code catalogue with check boxes on tabbed pages (the page
// "前台收银" and the choice "前台登陆：" only for the series "POS"), in viewing or editing mode.
// Saving writes the operator's rights text into their MMEmployee row, addressed by FNO; the
// rights of the logged-in operator held for this run do not change. What the dialog computes
// and writes lives in users/powerset.h.
//
// Opening: PowerSetParam.StartTab set; construct; load(); ShowModal unless
// PowerSetParam.Status is "ERROR"; delete. The window registry does the same for the class
// name "dlgPowerSet" (registerPowerSetWindow). The dialog holds the shared account-set connection
// from load() until it closes (or is destroyed unseen).
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "users/powerset.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;

class dlgPowerSet : public VbDialog {
    Q_OBJECT
public:
    explicit dlgPowerSet(QWidget* parent = nullptr);
    ~dlgPowerSet() override;

    // Sets every entry and control from a rights text.
    void ShowRights(const QString& rightsText);
    // Looks the operator numbered `operatorNo` up; true when found. Otherwise shows why (not
    // for an empty number) and leaves `name` and `rights` empty.
    bool FindOperator(const QString& operatorNo, QString& name, QString& rights);
    // Viewing mode (true) or editing mode (false).
    void LockRights(bool locked);
    // Applies a control's state to its entry; always true.
    bool ValidateControl(QWidget* control);

    // The dialog's state, as the operator sees it.
    bool Editing() const { return editing_; }
    const QString& OperatorNo() const { return operatorNo_; }      // "" when none is chosen
    const QString& OperatorName() const { return operatorName_; }
    const QString& HeldRights() const { return heldRights_; }      // as last read or saved
    const RightsSelection& Rights() const { return rights_; }
    int PageShown() const;  // the number (1 to 9) of the page shown

    // The operator area.
    QGroupBox* Frame1 = nullptr;             // "操作员信息"
    QLabel* lblUser = nullptr;               // "用户："
    QComboBox* cboUser = nullptr;            // the operators' names; item data: FNO
    QLabel* lblRun = nullptr;                // "运行权限设置："
    QLabel* lblServer = nullptr;             // "系统登陆："
    QComboBox* cboServer = nullptr;          // SERVER: 允许 / 不允许
    QLabel* lblPos = nullptr;                // "前台登陆："
    QComboBox* cboPos = nullptr;             // POS: 允许 / 不允许
    QCheckBox* chkAll = nullptr;             // "完全权限": ALL

    // The pages: Page[n], cmdSelAll[n] and cmdSelNone[n] for page n (1 to 9); 0 unused.
    QTabWidget* tabPages = nullptr;
    std::vector<QWidget*> Page;
    std::vector<QPushButton*> cmdSelAll;     // "全选"
    std::vector<QPushButton*> cmdSelNone;    // "取消"
    QGroupBox* fraCinema = nullptr;          // the cinema group inside "销货管理"
    // The check box of each catalogue entry (chkAll included), by index into
    // RightCodeCatalogue(); null for the choices and the hidden entries.
    std::vector<QCheckBox*> chkRight;

    QPushButton* cmdEdit = nullptr;          // "修改" / "保存"
    QPushButton* cmdCancel = nullptr;        // "取消": leave editing
    QPushButton* cmdClose = nullptr;         // "关闭"

protected:
    // load(): takes the shared connection, checks QXSZ, fills the operator list and the
    // report captions, removes what the series does not use and selects the first page. Sets
    // PowerSetParam.Status to "" or, after its message, "ERROR".
    void FormLoad() override;
    void FormUnload() override;   // gives the shared connection back

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    void ChooseOperator(int index);
    void ChoiceChanged(QComboBox* choice);
    void BoxToggled(QCheckBox* box);
    void SelectPage(int page, bool granted);
    void RefreshControls();
    void cmdEditClick();
    void cmdCancelClick();
    void Fail(const QString& step, const QString& description);

    VbForm form_{this};
    RightsSelection rights_;
    QString operatorNo_;
    QString operatorName_;
    QString heldRights_;
    std::vector<int> tabPage_;   // the page number of each tab
    bool editing_ = false;
    bool refreshing_ = false;    // controls are being set from the entries
    bool filling_ = false;       // the operator list is being filled
    bool saving_ = false;
    AisLease ais_;
};

// Registers dlgPowerSet with the window registry (record elements Mode, Status, StartTab).
void registerPowerSetWindow();
