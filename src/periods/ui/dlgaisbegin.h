#pragma once
// dlgAisBegin "启用帐务": the wizard that starts the account set. Page 0 introduces, page 1
// takes the period scheme (natural months or a fixed count per year), the first year and period
// and the start date, page 2 confirms; 完成 starts the account set (periods/periodwrites.h) and
// reloads the settings cache. Needs the right QYZT; an account set that has been started is
// not started again. Result in AisBeginParam.Status.
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class dlgAisBegin : public VbDialog {
    Q_OBJECT
public:
    explicit dlgAisBegin(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;            // the picture at the left
    std::vector<QFrame*> Frame;          // the pages 0, 1, 2
    std::vector<QRadioButton*> Opt2;     // 0 自然月份, 1 任意期间数 (never enabled), 2 固定期间数
    std::vector<QLineEdit*> txtCnt;      // 0 count, 1 period, 2 year, 3 (none), 4 start date
    std::vector<QScrollBar*> VScroll1;   // the spinners of the count, the period and the year
    std::vector<QPushButton*> Cmd;       // 0 上一步, 1 下一步 / 完成, 2 取消

    int Page() const { return page_; }

    // The step in progress, named in a failure's message.
    QString StepText;

protected:
    void FormLoad() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Cmd_Click(int index);
    void Opt2_Click(int index);
    void VScroll1_Change(int index);
    void txtCnt_Change(int index);
    void showPage(int page);
    void start();

    int page_ = 0;
};
