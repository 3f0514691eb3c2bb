#pragma once
// dlgSelect "汇总表": the range of the stock summary: the period, one warehouse or all, and the
// goods (all, one item, or one big class with or without one small class). It remembers
// nothing itself: it shows what SelectParam still holds from the last confirmation.
#include "periods/periodparams.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

class dlgSelect : public VbDialog {
    Q_OBJECT
public:
    explicit dlgSelect(QWidget* parent = nullptr);
    ~dlgSelect() override;

    QLineEdit* txtPeriod = nullptr;
    QPushButton* CmdPeriod = nullptr;
    std::array<QComboBox*, 3> Combo{};      // 0 big class, 1 small class, 2 warehouse
    std::array<QRadioButton*, 3> Option1{};
    QLineEdit* txtIncode = nullptr;
    QPushButton* CmdGoods = nullptr;
    QLineEdit* txtGoods = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;

    QString StepText;

    // The period menu under the period box (also a mouse button released over CmdPeriod).
    void CmdPeriod_MouseUp();

protected:
    void FormLoad() override;
    void FormUnload() override;

private:
    void Option1_Click(int index);
    void Combo0_Click();
    void CmdGoods_Click();
    void CmdOK_Click();

    int scope_ = 0;
    bool connected_ = false;   // holds the shared connection
    std::unique_ptr<QMenu> periodMenu_;
};
