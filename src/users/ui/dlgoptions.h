#pragma once
// dlgOptions: the modal "选项" dialog in which an operator edits the options of the open
// account set (the one row of MMAisSet) and the number of this workstation (MMPosSet of the
// workstation file). It needs the right XTSZ; in an account set of a closed year its text
// boxes and lists are read-only.
//
// Every stored value is edited through a column box of txtField; the lists and check boxes
// write their choice into a column box, and the save walks the column boxes alone. The tables
// that tie the controls to columns and keys, the checks and the save live in users/options.h.
//
// Opening (every opener): OptionsParam.StartTab = the tab; construct; load(); unless
// OptionsParam.Status is "ERROR" show it with ShowModal; then close and delete it.
// OpenOptionsWindow does exactly that; the window registry does the same for "dlgOptions".
#include "core/dbconn.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"
#include "users/options.h"

#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

class dlgOptions : public VbDialog {
    Q_OBJECT
public:
    explicit dlgOptions(QWidget* parent = nullptr);
    ~dlgOptions() override;


    // txtField(0..55): QLineEdit, but txtField[18] (打印单据脚注, several lines) a QPlainTextEdit.
    std::vector<QWidget*> txtField;
    std::vector<QComboBox*> CboField;     // 0..31
    std::vector<QCheckBox*> ChkField;     // 0..14
    QLineEdit* txtDay = nullptr;          // days of the birthday reminder (FPARAS 生日提醒天数)
    QLineEdit* txtPicBack = nullptr;      // background picture (FPARAS 背景图片)
    QTabBar* tbsOptions = nullptr;
    std::vector<QWidget*> PicOptions;     // the panels of the tabs, 0..6
    std::vector<QPushButton*> Cmd;        // 0: 确定, 1: 取消, 2: 应用
    QPushButton* CmdMark = nullptr;       // 积分详细设置
    QPushButton* CmdRebate = nullptr;     // 折扣详细设置
    std::vector<QPushButton*> CmdPic;     // 0: 浏览选择图片

    // Caption labels (and the label after a box, such as "％"); null where there is none.
    std::vector<QLabel*> lblField;        // by txtField index
    std::vector<QLabel*> lblNote;         // by txtField index
    std::vector<QLabel*> lblCbo;          // by CboField index

    // The text of a box of txtField, as the save takes it (line breaks as CR LF).
    QString BoxText(int index) const;
    void SetBoxText(int index, const QString& text);

protected:
    // The load steps (load()): takes the shared connection, checks the right, fills the boxes,
    // lists and check boxes from MMAisSet, shows the start tab. On a failure shows its box and
    // sets OptionsParam.Status to "ERROR".
    void FormLoad() override;
    void FormActivate() override;   // the focus to the first field of the start tab
    void FormUnload() override;     // gives the shared connection back

private:
    void buildPanels();
    void selectTab(int index);
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool ValidateControl(QWidget* control);
    void ResetDataChanged();
    void ShowPointsFields();
    void ShowDiscountFields();
    void LockFields(bool lock);
    void listClick(int index);
    void checkClick(int index);
    void selectListItem(int index);
    void detailsClick(const QString& kind);
    void pictureClick();
    void cmdClick(int index);
    bool Save();
    void failureBox(const QString& description = QString());
    void loadFailed(const QString& description = QString());

    VbForm form_{this};
    QString StepText;
    AisLease ais_;
    bool saving_ = false;
};

// Opens the options dialog on the tab `startTab` ("" for the first) over `owner`, as every
// opener does.
void OpenOptionsWindow(const QString& startTab, QWidget* owner = nullptr);

// Registers dlgOptions (record OptionsParam: Mode, Status, StartTab) in the window registry.
void registerOptionsWindow();

// The class name and record elements by which the detail buttons open the per-item points
// and discount window: Kind "积分" or "折扣" is written, Status "ERROR" refuses.
inline const QString MarkRebateSetClass = QStringLiteral("frmMarkRebateSet");
inline const QString MarkRebateSetKindElement = QStringLiteral("Kind");
inline const QString MarkRebateSetStatusElement = QStringLiteral("Status");
