#pragma once
// dlgSet_Dlg: the record editor. It shows one row of a master-data kind in the kind's layout
// (editorlayout.h), lets the operator add, change or only view it, and hands the values back in
// SetDlgParam; it never writes the row itself.
//
// Opening: fill SetDlgParam (1 mode "增加"/"修改"/"浏览", 2 the kind, 3 top and 4 left in
// twips, 5 the used flag, 6 onwards the values, element 6 + k for field k); construct; load();
// ShowModal unless element 2 reads "ERROR"; delete. Afterwards element 2 reads "OK" (elements
// 6 .. 5 + FieldCount hold the fields' trimmed texts), "CANCEL" or "ERROR".
//
// Keys: F2 confirms (when 确定 is shown), Esc cancels, Enter and Down go to the next control of
// the input chain, Up to the previous one; the chain passes over hidden and disabled controls.
#include "masterdata/editorlayout.h"
#include "platform/ui/vbform.h"

#include <QDialog>
#include <array>
#include <vector>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

struct SetDlgParamRecord {
    std::array<QString, 41> Element;   // 1 to 40; element 0 is not used
    QString& operator[](int i) { return Element[std::size_t(i)]; }
};
extern SetDlgParamRecord SetDlgParam;

class dlgSet_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit dlgSet_Dlg(QWidget* parent = nullptr);
    ~dlgSet_Dlg() override;

    // The set-up: buttons by mode, the next-code proposal, geometry, the fields cloned from
    // field 0 and placed, the chain, the kind's layout. Writes "ERROR" into element 2 after
    // reporting a failure.
    void load();

    int FieldCount() const { return fieldCount_; }
    const QString& Kind() const { return kind_; }
    const QString& Mode() const { return mode_; }

    // Trims every field, then tests the kind's required fields; shows the first missing one's
    // message and answers false.
    bool CheckRequiredFields();
    void FocusEditorField(int index);

    std::vector<QLabel*> LblField;
    std::vector<QLineEdit*> txtField;
    std::vector<QPushButton*> Cmd;     // 0 确定/增加, 1 取消/关闭, 2 查询[F3] (never shown)
    QFrame* FrameButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool ValidateEditorControl(QWidget* control);
    void Confirm();
    void Cancel();
    void Fail(const QString& description);

    VbForm form_{this};
    QString kind_;
    QString mode_;
    int fieldCount_ = 0;
};
