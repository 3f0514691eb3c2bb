#pragma once
// dlgPrnSetup: the modal "打印参数设置" dialog in which the print settings text of a bill type
// or a report is edited (printing/prnsetup.h holds its rules and its record PrnSetupParam).
//
// Opening: fill PrnSetupParam (Result empty, StartTab, SetupText, Target); construct; load();
// unless Result is "ERROR" show it with ShowModal; then take SetupText back. The window
// registry does the same for "dlgPrnSetup". It needs the right YMSZ; in an account set of a
// closed year its fields and lists are read-only.
//
// One value per key of PrnSetupKeys(): a field of txtField (by key number) holds the typed
// ones, the lists of CboField (by key number) and the check boxes and options hold the rest.
// 确定 merges the values into the text and closes; 保存 (应用 without a target) merges and,
// with a target, writes the text to its store, staying open; 取消 and Esc close.
#include "platform/ui/vbform.h"
#include "printing/prnsetup.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

class dlgPrnSetup : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrnSetup(QWidget* parent = nullptr);
    ~dlgPrnSetup() override;

    void load();

    // By key number (PrnSetupKey); null where the key has no control of that kind.
    std::vector<QLineEdit*> txtField;
    std::vector<QComboBox*> CboField;
    QCheckBox* chkMrPrn = nullptr;        // 使用系统默认打印机设置
    QCheckBox* chkSavePrint = nullptr;    // 单据保存后打印
    QCheckBox* chkPage = nullptr;         // 页式打印
    QCheckBox* chkLine = nullptr;         // 行式打印
    QRadioButton* optPortrait = nullptr;  // 纵向(&I)
    QRadioButton* optLandscape = nullptr; // 横向(&C)
    QRadioButton* optAll = nullptr;       // 全部(&A)
    QRadioButton* optPages = nullptr;     // 页数(&G)：
    std::vector<QPushButton*> CmdFont;    // the "…" of the three font rows
    std::vector<QPushButton*> Cmd;        // 0 确定, 1 取消, 2 应用/保存
    QTabBar* tbsSetup = nullptr;
    std::vector<QWidget*> Panels;         // the pages of the four tabs
    QGroupBox* fraCopies = nullptr;
    QGroupBox* fraRange = nullptr;
    QGroupBox* fraOther = nullptr;
    QGroupBox* fraSwitches = nullptr;
    QGroupBox* fraLanguage = nullptr;
    std::vector<QLabel*> lblFontRow;      // 标题栏 / 表头栏 / 表体栏

    // The value the dialog holds for a key.
    QString Value(int key) const;

private:
    void build();
    void setValue(int key, const QString& value);
    void selectTab(int index);
    void selectPaperRow(int row);
    void applyPrintingMode(bool line);
    void showLanguageGroup();
    bool validateControl(QWidget* control);
    void listPicked(int key);
    void fontClick(int row);
    void okClick();
    void cancelClick();
    void saveClick();
    VbForm::Key previewKey(QKeyEvent* event);

    VbForm form_{this};
    std::vector<QString> values_;
    double customWidth_ = 100;
    double customHeight_ = 100;
    bool reportMode_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
};

// Registers dlgPrnSetup with the window registry (record elements Tag, Result, StartTab,
// SetupText, Target).
void registerPrintingWindows();
