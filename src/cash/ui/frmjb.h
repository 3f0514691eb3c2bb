#pragma once
// frmJB "操作员交班": the hand-over record of one cashier shift (a row of IC班次), opened by the
// report windows' drill-down in browse mode. It shows the stored row, prints the hand-over slip,
// edits the slip's print settings and lists the shift's sale bills (F5) or goods sales (F6) in
// the modal report window. It writes nothing to the database; typing into the three unlocked
// boxes goes nowhere.
//
// Opening: JBParam (Mode "浏览", ShiftId); construct; load(); shown modally unless ShiftId then
// reads "ERROR". The window registry does exactly that for "frmJB".
//
// Control codes: 0–99 txtField, 200–299 cmd; 300 and above no such kind of control.
#include "cash/shifthandover.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/vbform.h"
#include "platform/ui/vbwindow.h"

#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmJB : public VbDialog {
    Q_OBJECT
public:
    explicit frmJB(QWidget* parent = nullptr);
    ~frmJB() override;

    std::vector<QLineEdit*> txtField;   // by index (0–27); gaps are null
    std::vector<QLabel*> Captions;      // the caption of each box, by the index of the box
    std::vector<QPushButton*> cmd;      // 0 交班(F2) hidden, 1 关闭, 2 打印, 3 打印设置, 4 F5, 5 F6
    std::vector<QFrame*> Line;          // under the top three, above and below the bottom pair

    // The window's print settings of the slip (read at load, replaced by 打印设置).
    QString PrintSetup;
    // The shift id in use once the row was found.
    QString ShiftId;

    // The caption of a box (the slip prints the goods and services totals' captions).
    QString Caption(int boxIndex) const;
    VbForm& Form() { return form_; }

protected:
    void FormLoad() override;
    void FormUnload() override;

private:
    void cmdClick(int index);
    void printSlip();
    void printSettings();
    void openReport(bool goods);
    void buttonFailure(const QString& message);
    VbForm::Key previewKey(QKeyEvent* event);

    VbForm form_{this};
    db::Connection conn_;
    db::Recordset rs_;
    QString mode_;
};

// Registers frmJB (record JBParam: Mode, ShiftId).
void registerShiftWindow();
