#pragma once
// frmAbout ("关于"): the product title and series number, the logo and the maker's name and
// information from the workstation file's branding row. The dispatcher opens it modally over
// the main window (function "关于"); 确定, Enter and Esc close it.
#include "platform/ui/vbwindow.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The texts shown until the workstation file gives the maker's own.
inline const QString AboutDefaultCorpName = QStringLiteral("shopdesk 开发组");
inline const QString AboutDefaultCorpInfo = QStringLiteral("本软件用于商店的前台销售、会员卡、进销存单据、收付款和报表管理。");

class frmAbout : public VbDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* ImgBT = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabCorpName = nullptr;
    QPlainTextEdit* txtCorpInfo = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    // load(): fills the window from the program values and MMOemSet; failures are reported in
    // a box and the window still shows.
    void FormLoad() override;
};

// Registers frmAbout (no parameter record) in the window registry.
void registerAboutWindow();
