#pragma once
// dlgAisInit "帐务数据初始化 - 导向": the wizard that rebuilds the open account set down to the
// chosen master data, or clears its business records up to a period with balances carried
// forward. Four pages: introduction, operation, the operation's choices, confirmation; 完成
// runs the initialisation and, on success, has the main window reopen the account set.
#include "periods/periodmodel.h"
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

class dlgAisInit : public VbDialog {
    Q_OBJECT
public:
    explicit dlgAisInit(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;   // the picture at the left
    std::array<QFrame*, 4> Frame{};
    std::array<QLabel*, 7> Lab{};
    std::array<QRadioButton*, 3> OptDO{};
    std::array<QWidget*, 2> Pic2{};
    QLineEdit* txtYear = nullptr;
    QScrollBar* VScroll2 = nullptr;
    QLineEdit* txtPeriod = nullptr;
    QScrollBar* VScroll1 = nullptr;
    std::array<QCheckBox*, 6> Chk2{};
    std::array<QCheckBox*, 12> ChkJCZL{};
    std::array<QPushButton*, 3> Cmd{};

    int Page() const { return page_; }
    QString Operation() const { return operation_; }

protected:
    void FormLoad() override;

private:
    void showPage();
    void Cmd_Click(int index);
    void OptDO_Click(int index);
    void VScroll2_Change();
    void finish();

    int page_ = 0;
    QString operation_;
    QString stepText_;
    PeriodSpan span_;
};
