#pragma once
// dlgDBMan: the database tool dialog ("数据库工具"). In mode "连接数据库设置" the operator sets
// where the account-set database lies (folder and file name, kept in MMPosSet of the
// workstation file), saves it with 保存连接 and tries it with 测试连接. In the modes "备份" and
// "恢复" the operator names a backup file; 开始备份 copies the account-set file named by the
// workstation file into it, 开始恢复 puts its content in the account set's place (the account set
// stays closed afterwards: the next login opens it), and the target typed is remembered.
//
// Opening: DBManParam.Mode = the mode; construct; load(); unless DBManParam.Mode is "ERROR"
// show it with ShowModal. The opener reads nothing back; the outcome is in the workstation
// file.
#include "dbadmin/dbman.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QDialog>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class dlgDBMan : public VbDialog {
    Q_OBJECT
public:
    explicit dlgDBMan(QWidget* parent = nullptr);
    ~dlgDBMan() override;

    QLabel* LabBT = nullptr;
    QWidget* picOptions = nullptr;
    std::vector<QFrame*> Frame;            // 0: server (never shown), 2: backup, 4: folder
    std::vector<QLineEdit*> txtField;      // 0 … 5
    std::vector<QLabel*> Lab;              // 6, 9 and 11 are used
    QPushButton* CmdBrowse = nullptr;
    std::vector<QPushButton*> Cmd;         // 0 … 3
    QWidget* FmHelp = nullptr;
    QLabel* LabHelp = nullptr;
    QWidget* PicState = nullptr;
    QLabel* LabState = nullptr;
    QProgressBar* ProgressBar = nullptr;

    // The walk of the movement keys, as the window uses it.
    QWidget* SetFocusByCode(int code) { return form_.SetFocusByCode(code); }

protected:
    void FormLoad() override;   // load(): the mode from DBManParam, the settings into the boxes

private:
    void setUpMode();
    void CmdClick(int index);
    void CmdBrowseClick();
    void saveConnection();
    void testConnection();
    void backupOrRestore(bool restore);
    void exitCleanUp();

    VbForm form_{this};
    QString mode_;
    QString StepText;
    enum class BrowseRole { DatabaseFile, BackupTarget, RestoreFile } browseRole_ = BrowseRole::DatabaseFile;
};

// Registers dlgDBMan (record DBManParam: Mode, DbName) in the window registry.
void registerDbAdminWindows();
