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

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

// The editor's parameter record. By name (the window registry): Mode (1), Kind (2), Top (3),
// Left (4), UsedFlag (5) and Value0 .. Value34 (6 .. 40, Value k for field k).
struct SetDlgParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode READ getMode WRITE setMode)
    Q_PROPERTY(QString Kind READ getKind WRITE setKind)
    Q_PROPERTY(QString Top READ getTop WRITE setTop)
    Q_PROPERTY(QString Left READ getLeft WRITE setLeft)
    Q_PROPERTY(QString UsedFlag READ getUsedFlag WRITE setUsedFlag)
    Q_PROPERTY(QString Value0 READ getValue0 WRITE setValue0)
    Q_PROPERTY(QString Value1 READ getValue1 WRITE setValue1)
    Q_PROPERTY(QString Value2 READ getValue2 WRITE setValue2)
    Q_PROPERTY(QString Value3 READ getValue3 WRITE setValue3)
    Q_PROPERTY(QString Value4 READ getValue4 WRITE setValue4)
    Q_PROPERTY(QString Value5 READ getValue5 WRITE setValue5)
    Q_PROPERTY(QString Value6 READ getValue6 WRITE setValue6)
    Q_PROPERTY(QString Value7 READ getValue7 WRITE setValue7)
    Q_PROPERTY(QString Value8 READ getValue8 WRITE setValue8)
    Q_PROPERTY(QString Value9 READ getValue9 WRITE setValue9)
    Q_PROPERTY(QString Value10 READ getValue10 WRITE setValue10)
    Q_PROPERTY(QString Value11 READ getValue11 WRITE setValue11)
    Q_PROPERTY(QString Value12 READ getValue12 WRITE setValue12)
    Q_PROPERTY(QString Value13 READ getValue13 WRITE setValue13)
    Q_PROPERTY(QString Value14 READ getValue14 WRITE setValue14)
    Q_PROPERTY(QString Value15 READ getValue15 WRITE setValue15)
    Q_PROPERTY(QString Value16 READ getValue16 WRITE setValue16)
    Q_PROPERTY(QString Value17 READ getValue17 WRITE setValue17)
    Q_PROPERTY(QString Value18 READ getValue18 WRITE setValue18)
    Q_PROPERTY(QString Value19 READ getValue19 WRITE setValue19)
    Q_PROPERTY(QString Value20 READ getValue20 WRITE setValue20)
    Q_PROPERTY(QString Value21 READ getValue21 WRITE setValue21)
    Q_PROPERTY(QString Value22 READ getValue22 WRITE setValue22)
    Q_PROPERTY(QString Value23 READ getValue23 WRITE setValue23)
    Q_PROPERTY(QString Value24 READ getValue24 WRITE setValue24)
    Q_PROPERTY(QString Value25 READ getValue25 WRITE setValue25)
    Q_PROPERTY(QString Value26 READ getValue26 WRITE setValue26)
    Q_PROPERTY(QString Value27 READ getValue27 WRITE setValue27)
    Q_PROPERTY(QString Value28 READ getValue28 WRITE setValue28)
    Q_PROPERTY(QString Value29 READ getValue29 WRITE setValue29)
    Q_PROPERTY(QString Value30 READ getValue30 WRITE setValue30)
    Q_PROPERTY(QString Value31 READ getValue31 WRITE setValue31)
    Q_PROPERTY(QString Value32 READ getValue32 WRITE setValue32)
    Q_PROPERTY(QString Value33 READ getValue33 WRITE setValue33)
    Q_PROPERTY(QString Value34 READ getValue34 WRITE setValue34)
public:
    std::array<QString, 41> Element;   // 1 to 40; element 0 is not used
    QString& operator[](int i) { return Element[std::size_t(i)]; }
    QString getMode() const { return Element[1]; }
    void setMode(const QString& v) { Element[1] = v; }
    QString getKind() const { return Element[2]; }
    void setKind(const QString& v) { Element[2] = v; }
    QString getTop() const { return Element[3]; }
    void setTop(const QString& v) { Element[3] = v; }
    QString getLeft() const { return Element[4]; }
    void setLeft(const QString& v) { Element[4] = v; }
    QString getUsedFlag() const { return Element[5]; }
    void setUsedFlag(const QString& v) { Element[5] = v; }
    QString getValue0() const { return Element[6]; }
    void setValue0(const QString& v) { Element[6] = v; }
    QString getValue1() const { return Element[7]; }
    void setValue1(const QString& v) { Element[7] = v; }
    QString getValue2() const { return Element[8]; }
    void setValue2(const QString& v) { Element[8] = v; }
    QString getValue3() const { return Element[9]; }
    void setValue3(const QString& v) { Element[9] = v; }
    QString getValue4() const { return Element[10]; }
    void setValue4(const QString& v) { Element[10] = v; }
    QString getValue5() const { return Element[11]; }
    void setValue5(const QString& v) { Element[11] = v; }
    QString getValue6() const { return Element[12]; }
    void setValue6(const QString& v) { Element[12] = v; }
    QString getValue7() const { return Element[13]; }
    void setValue7(const QString& v) { Element[13] = v; }
    QString getValue8() const { return Element[14]; }
    void setValue8(const QString& v) { Element[14] = v; }
    QString getValue9() const { return Element[15]; }
    void setValue9(const QString& v) { Element[15] = v; }
    QString getValue10() const { return Element[16]; }
    void setValue10(const QString& v) { Element[16] = v; }
    QString getValue11() const { return Element[17]; }
    void setValue11(const QString& v) { Element[17] = v; }
    QString getValue12() const { return Element[18]; }
    void setValue12(const QString& v) { Element[18] = v; }
    QString getValue13() const { return Element[19]; }
    void setValue13(const QString& v) { Element[19] = v; }
    QString getValue14() const { return Element[20]; }
    void setValue14(const QString& v) { Element[20] = v; }
    QString getValue15() const { return Element[21]; }
    void setValue15(const QString& v) { Element[21] = v; }
    QString getValue16() const { return Element[22]; }
    void setValue16(const QString& v) { Element[22] = v; }
    QString getValue17() const { return Element[23]; }
    void setValue17(const QString& v) { Element[23] = v; }
    QString getValue18() const { return Element[24]; }
    void setValue18(const QString& v) { Element[24] = v; }
    QString getValue19() const { return Element[25]; }
    void setValue19(const QString& v) { Element[25] = v; }
    QString getValue20() const { return Element[26]; }
    void setValue20(const QString& v) { Element[26] = v; }
    QString getValue21() const { return Element[27]; }
    void setValue21(const QString& v) { Element[27] = v; }
    QString getValue22() const { return Element[28]; }
    void setValue22(const QString& v) { Element[28] = v; }
    QString getValue23() const { return Element[29]; }
    void setValue23(const QString& v) { Element[29] = v; }
    QString getValue24() const { return Element[30]; }
    void setValue24(const QString& v) { Element[30] = v; }
    QString getValue25() const { return Element[31]; }
    void setValue25(const QString& v) { Element[31] = v; }
    QString getValue26() const { return Element[32]; }
    void setValue26(const QString& v) { Element[32] = v; }
    QString getValue27() const { return Element[33]; }
    void setValue27(const QString& v) { Element[33] = v; }
    QString getValue28() const { return Element[34]; }
    void setValue28(const QString& v) { Element[34] = v; }
    QString getValue29() const { return Element[35]; }
    void setValue29(const QString& v) { Element[35] = v; }
    QString getValue30() const { return Element[36]; }
    void setValue30(const QString& v) { Element[36] = v; }
    QString getValue31() const { return Element[37]; }
    void setValue31(const QString& v) { Element[37] = v; }
    QString getValue32() const { return Element[38]; }
    void setValue32(const QString& v) { Element[38] = v; }
    QString getValue33() const { return Element[39]; }
    void setValue33(const QString& v) { Element[39] = v; }
    QString getValue34() const { return Element[40]; }
    void setValue34(const QString& v) { Element[40] = v; }
};
extern SetDlgParamRecord SetDlgParam;

class dlgSet_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit dlgSet_Dlg(QWidget* parent = nullptr);
    ~dlgSet_Dlg() override;

    // The set-up: buttons by mode, the next-code proposal, geometry, the fields cloned from
    // field 0 and placed, the chain, the kind's layout with its lists and check boxes. Writes
    // "ERROR" into element 2 after reporting a failure.
    void load();
    // Shows element 6 as it is in mode "增加" instead of proposing the code after it (the
    // list window hands a refused code back unchanged). Call before load().
    void KeepGivenCode() { keepCode_ = true; }

    int FieldCount() const { return fieldCount_; }
    const QString& Kind() const { return kind_; }
    const QString& Mode() const { return mode_; }

    // Trims every field, then tests the kind's required fields; shows the first missing one's
    // message and answers false.
    bool CheckRequiredFields();
    void FocusEditorField(int index);

    // A choice in a list or a click on a check box, as the operator makes it; the layouts
    // call them too while loading.
    void CboField_Click(int index);
    void CboField2_Click(int index);
    void ChkField_Click(int index);

    std::vector<QLabel*> LblField;       // 0 .. FieldCount − 1, then the layout's extra labels
    std::vector<QLineEdit*> txtField;
    std::vector<QComboBox*> CboField;    // lists chosen into a field (text not typed)
    std::vector<QComboBox*> CboField2;   // drop-down lists
    std::vector<QCheckBox*> ChkField;
    std::vector<QLineEdit*> txtPassword;
    std::vector<QLineEdit*> txtF;        // the 33 eye-data boxes of the client kinds
    QTabBar* tbsOptions = nullptr;       // the client kinds' pages 基本资料 and 眼睛资料
    std::vector<QWidget*> PicOptions;
    QLabel* LabH = nullptr;              // "可引用字段：" and the names a formula may use
    QComboBox* CboH = nullptr;

    // The client kinds' fields of the birth date, the lunar birthday, the member level's code
    // and the eye-data text; −1 in other kinds.
    int BirthDateIndex() const { return birthDateIndex_; }
    int LunarDateIndex() const { return lunarDateIndex_; }
    int LevelNoIndex() const { return levelNoIndex_; }
    int EyeDataIndex() const { return eyeDataIndex_; }
    // The key under which eye-data box k is stored in the eye-data text (stored data: the
    // keys stand exactly as they always have).
    static const QStringList& EyeDataKeys();
    std::vector<QPushButton*> Cmd;       // 0 确定/增加, 1 取消/关闭, 2 查询[F3] (never shown)
    QFrame* FrameButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VbForm::Key PreviewKey(QKeyEvent* event);
    bool ValidateEditorControl(QWidget* control);
    bool CheckField(int index);
    void Confirm();
    void Cancel();
    void Fail(const QString& description);

    // Companion controls, placed over field `field` with its tab position; Tag names the field.
    QComboBox* AddCombo(bool second, int field, double width, int next);
    QCheckBox* AddCheck(int field, int next);
    QLineEdit* AddPassword(int field, int next);
    QLabel* AddLabelAfter(QWidget* box, const QString& text);
    int TagOf(const QWidget* control) const;
    void WriteField(int index, const QString& text);
    QString FieldText(int index) const;
    bool ComboKey(QComboBox* combo, bool second, QKeyEvent* event);

    // The kinds whose layout goes beyond labels and limits. Each throws std::runtime_error
    // with the description when a list cannot be read.
    void LayoutKind();
    void LayoutPos();
    void LayoutClass2();
    void LayoutReportSetting();
    void LayoutCardFlags(int firstField);
    void LayoutCardEdit();
    void LayoutCardState();
    void LayoutFilm();
    void LayoutShowing();
    void LayoutStaff();
    void LayoutClient();
    void LayoutLoyalty();
    void LayoutServices();
    void LayoutWordLists();
    void LoadSmallClasses();
    void LayoutFormulaBox(int field, double width);
    QComboBox* AddStateList(int field, int next);
    void ShowPage(int tab);

    VbForm form_{this};
    QString kind_;
    QString mode_;
    int fieldCount_ = 0;
    std::vector<bool> passwordTyped_;   // per txtPassword: the operator changed it
    bool loading_ = false;
    bool keepCode_ = false;
    bool activated_ = false;
    int birthDateIndex_ = -1;
    int lunarDateIndex_ = -1;
    int levelNoIndex_ = -1;
    int eyeDataIndex_ = -1;
};

// Registers dlgSet_Dlg with the window registry (record SetDlgParam by element name).
void registerRecordEditorWindow();
