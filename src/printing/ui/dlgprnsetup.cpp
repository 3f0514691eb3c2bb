/*
 * Edits the print setup text through a four-tab dialog (printer, paper, page, font) built in code.
 * Every setup key has a slot in values_ and at most one text box in txtField or one list in
 * CboField. Value and setValue read and write through the box when there is one. load must run
 * after construction, as the window registry does. It checks the right, then layers defaults, the
 * printer's paper and the setup text into the controls. Changes are flagged and checked in
 * validateControl. OK and Apply merge every value back into PrnSetupParam.SetupText, and Apply
 * also saves to the target when one is named.
 */
#include "printing/ui/dlgprnsetup.h"

#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/chinesemoney.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/print/pageprinter.h"
#include "platform/print/rawprinter.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printsetup.h"
#include "printing/prnsetpaper.h"
#include "core/ui/workresultbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <cmath>

namespace {

// The list and button codes are offsets, so each control in form_ gets a distinct code apart from
// the text boxes, which use the bare key number.
constexpr int kListCode = 100;
constexpr int kButtonCode = 200;

// The five switch lists are keyed KeyBGX onward in this order.
const QStringList& switchKeysCaptions()
{
    static const QStringList c{QStringLiteral("表格线："), QStringLiteral("编制单位："), QStringLiteral("页码："),
                               QStringLiteral("操作员："), QStringLiteral("打印时间：")};
    return c;
}

QString numberText(double v)
{
    return vb::CStr(v);
}

} // namespace

// The three per-key vectors are sized before build(), because its field and list helpers store
// into them by key. Keys with no control keep nullptr.
dlgPrnSetup::dlgPrnSetup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印参数设置"));
    setAttribute(Qt::WA_DeleteOnClose);
    values_.assign(PrnSetupKeyCount, QString());
    txtField.assign(PrnSetupKeyCount, nullptr);
    CboField.assign(PrnSetupKeyCount, nullptr);
    build();
}

dlgPrnSetup::~dlgPrnSetup() = default;

void dlgPrnSetup::build()
{
    setFixedSize(Twips(6600), Twips(5400));
    tbsSetup = new QTabBar(this);
    for (const char* caption : {"打印  ", "纸张 ", "页面", "字体"})
        tbsSetup->addTab(QString::fromUtf8(caption));
    tbsSetup->setGeometry(Twips(120), Twips(120), Twips(6360), Twips(360));
    // The four panels share one rectangle; selectTab shows and enables only the current one.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget(this);
        panel->setGeometry(Twips(120), Twips(480), Twips(6360), Twips(4200));
        Panels.push_back(panel);
    }

    auto label = [](QWidget* parent, const QString& text, int x, int y, int w = 1200) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(Twips(x), Twips(y), Twips(w), Twips(300));
        return l;
    };
    // Registers the box under its key, sets its tag and maximum length, and installs the key
    // filter every text box shares.
    auto field = [&](int key, QWidget* parent, int x, int y, int w, const QString& tag, int length) {
        auto* box = new QLineEdit(parent);
        box->setGeometry(Twips(x), Twips(y), Twips(w), Twips(300));
        VbForm::SetTag(box, tag);
        SetMaxLength(box, length);
        InstallKeyFilter(box);
        txtField[std::size_t(key)] = box;
        return box;
    };
    auto list = [&](int key, QWidget* parent, int x, int y, int w) {
        auto* cbo = new QComboBox(parent);
        cbo->setGeometry(Twips(x), Twips(y), Twips(w), Twips(300));
        CboField[std::size_t(key)] = cbo;
        return cbo;
    };

    // 打印
    QWidget* p = Panels[0];
    auto* fraPrinter = new QGroupBox(QStringLiteral(" 打印机 "), p);
    fraPrinter->setGeometry(0, 0, Twips(6300), Twips(1100));
    label(fraPrinter, QStringLiteral("名称(&N)："), 120, 300)->setObjectName(QStringLiteral("lblPrinter"));
    list(KeyPRN, fraPrinter, 1320, 300, 4700);
    chkMrPrn = new QCheckBox(QStringLiteral("使用系统默认打印机设置"), fraPrinter);
    chkMrPrn->setGeometry(Twips(1320), Twips(700), Twips(3000), Twips(300));
    fraRange = new QGroupBox(QStringLiteral(" 打印范围 "), p);
    fraRange->setGeometry(0, Twips(1200), Twips(3600), Twips(1300));
    optAll = new QRadioButton(QStringLiteral("全部(&A)"), fraRange);
    optAll->setGeometry(Twips(120), Twips(300), Twips(1500), Twips(300));
    optPages = new QRadioButton(QStringLiteral("页数(&G)："), fraRange);
    optPages->setGeometry(Twips(120), Twips(750), Twips(1200), Twips(300));
    // Each caption names its box (Alt and the underlined letter go to it); 到 and its box stand
    // 50 twips further right than designed, so that the caption ends before its box.
    label(fraRange, QStringLiteral("从(&F)："), 1350, 750, 600)->setBuddy(field(KeyFROM, fraRange, 1950, 750, 500, QStringLiteral("-3"), 3));
    label(fraRange, QStringLiteral("到(&T)："), 2500, 750, 550)->setBuddy(field(KeyTO, fraRange, 3050, 750, 500, QStringLiteral("-3"), 3));
    fraCopies = new QGroupBox(QStringLiteral(" 份数"), p);
    fraCopies->setGeometry(Twips(3700), Twips(1200), Twips(2600), Twips(1300));
    label(fraCopies, QStringLiteral("份数："), 120, 500, 700);
    field(KeyCOPIES, fraCopies, 820, 500, 800, QStringLiteral("-3"), 2);
    fraOther = new QGroupBox(QStringLiteral(" 其他设置 "), p);
    fraOther->setGeometry(0, Twips(2600), Twips(6300), Twips(800));
    chkSavePrint = new QCheckBox(QStringLiteral("单据保存后打印"), fraOther);
    chkSavePrint->setGeometry(Twips(120), Twips(300), Twips(3000), Twips(300));

    // 纸张
    p = Panels[1];
    auto* fraPage = new QGroupBox(p);
    fraPage->setObjectName(QStringLiteral("fraPage"));
    fraPage->setGeometry(0, 0, Twips(6300), Twips(2600));
    // The mode check boxes belong to the panel, not the frames, so they stay usable while
    // applyPrintingMode disables the frame of the mode not in use.
    chkPage = new QCheckBox(QStringLiteral("页式打印"), p);
    chkPage->setGeometry(Twips(120), 0, Twips(1400), Twips(300));
    label(fraPage, QStringLiteral("方向(&O)："), 120, 400);
    optPortrait = new QRadioButton(QStringLiteral("纵向(&I)"), fraPage);
    optPortrait->setGeometry(Twips(1320), Twips(400), Twips(1200), Twips(300));
    optLandscape = new QRadioButton(QStringLiteral("横向(&C)"), fraPage);
    optLandscape->setGeometry(Twips(2600), Twips(400), Twips(1200), Twips(300));
    label(fraPage, QStringLiteral("纸型(&P)："), 120, 900);
    list(KeyP, fraPage, 1320, 900, 3600);
    label(fraPage, QStringLiteral("宽度(&W)："), 120, 1400);
    field(KeyW, fraPage, 1320, 1400, 1000, QStringLiteral("5"), 8);
    label(fraPage, QStringLiteral("毫米"), 2400, 1400, 500);
    label(fraPage, QStringLiteral("高度(&H)："), 3000, 1400);
    field(KeyH, fraPage, 4200, 1400, 1000, QStringLiteral("5"), 8);
    label(fraPage, QStringLiteral("毫米"), 5280, 1400, 500);
    auto* fraLine = new QGroupBox(p);
    fraLine->setObjectName(QStringLiteral("fraLine"));
    fraLine->setGeometry(0, Twips(2700), Twips(6300), Twips(900));
    chkLine = new QCheckBox(QStringLiteral("行式打印"), p);
    chkLine->setGeometry(Twips(120), Twips(2700), Twips(1400), Twips(300));
    label(fraLine, QStringLiteral("末尾打印空行数："), 120, 400, 1800);
    field(KeyKHS, fraLine, 1920, 400, 1000, QStringLiteral("-3"), 8);

    // 页面
    p = Panels[2];
    label(p, QStringLiteral("打印样式："), 0, 0);
    list(KeyDR, p, 1200, 0, 2400);
    // The margin keys run from KeyT to KeyT+3. i%2 picks the left or right column (0 or 3000
    // twips) and i/2 picks the row, so 上 and 下 share the first row.
    const char* margins[] = {"上(&T)：", "下(&B)：", "左(&L)：", "右(&R)："};
    for (int i = 0; i < 4; ++i) {
        label(p, QString::fromUtf8(margins[i]), (i % 2) * 3000, 500 + (i / 2) * 450, 700);
        field(KeyT + i, p, (i % 2) * 3000 + 800, 500 + (i / 2) * 450, 800, QStringLiteral("-3"), 3);
        label(p, QStringLiteral("毫米"), (i % 2) * 3000 + 1700, 500 + (i / 2) * 450, 500);
    }
    fraSwitches = new QGroupBox(p);
    fraSwitches->setGeometry(0, Twips(1500), Twips(6300), Twips(1700));
    for (int i = 0; i < 5; ++i) {
        label(fraSwitches, switchKeysCaptions()[i], (i % 2) * 3000 + 120, 200 + (i / 2) * 450);
        QComboBox* cbo = list(KeyBGX + i, fraSwitches, (i % 2) * 3000 + 1320, 200 + (i / 2) * 450, 1400);
        cbo->addItems({QStringLiteral("打印"), QStringLiteral("不打印")});
    }
    fraLanguage = new QGroupBox(p);
    fraLanguage->setGeometry(0, Twips(3300), Twips(6300), Twips(700));
    label(fraLanguage, QStringLiteral("语言："), 120, 200);
    list(KeyLanguage, fraLanguage, 1320, 200, 1800)->addItems({QStringLiteral("简体中文"), QStringLiteral("English")});

    // 字体
    p = Panels[3];
    const char* rows[] = {"标题栏", "表头栏", "表体栏"};
    // The rows step three keys apart: spacing at KeyBT1+3r, font name at KeyBT2+3r and size at
    // KeyBT3+3r. fontClick depends on this layout.
    for (int r = 0; r < 3; ++r) {
        const int y = r * 900;
        lblFontRow.push_back(label(p, QString::fromUtf8(rows[r]), 0, y, 1000));
        label(p, r == 0 ? QStringLiteral("行间距：") : QStringLiteral("行高度："), 0, y + 400, 800);
        field(KeyBT1 + r * 3, p, 800, y + 400, 700, QStringLiteral("-3"), 10);
        label(p, QStringLiteral("毫米"), 1550, y + 400, 450);
        label(p, QStringLiteral("字体："), 2100, y + 400, 600);
        field(KeyBT2 + r * 3, p, 2700, y + 400, 1800, QStringLiteral("202"), 0);
        auto* dots = new QPushButton(QStringLiteral("…"), p);
        dots->setGeometry(Twips(4520), Twips(y + 400), Twips(300), Twips(300));
        CmdFont.push_back(dots);
        label(p, QStringLiteral("字号："), 4950, y + 400, 600);
        field(KeyBT3 + r * 3, p, 5550, y + 400, 600, QStringLiteral("-3"), 3);
    }

    // Each button is placed by its index in Cmd, so Cmd[0] is OK, Cmd[1] is Cancel and Cmd[2] is
    // Apply or Save.
    for (const char* caption : {"确定", "取消", "应用"}) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setGeometry(Twips(2400 + int(Cmd.size()) * 1400), Twips(4850), Twips(1200), Twips(400));
        b->setAutoDefault(false);
        Cmd.push_back(b);
    }

    // Codes: fields by key number, lists from 100, buttons from 200; the chain follows the keys.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("CboField"), kListCode, CboField);
    form_.addArray(QStringLiteral("Cmd"), kButtonCode, Cmd);
    // The focus chain follows key order, taking each key's box or else its list and skipping keys
    // with neither. It ends at the OK button and has −1 at both ends.
    std::vector<int> chain;
    for (int k = 0; k < PrnSetupKeyCount; ++k) {
        if (txtField[std::size_t(k)])
            chain.push_back(k);
        else if (CboField[std::size_t(k)])
            chain.push_back(kListCode + k);
    }
    chain.push_back(kButtonCode);
    for (std::size_t i = 0; i < chain.size(); ++i)
        form_.setLinks(form_.control(chain[i]), i + 1 < chain.size() ? chain[i + 1] : -1,
                       i > 0 ? chain[i - 1] : -1);
    // Leaving a control runs validateControl, and every key press is offered to previewKey first.
    form_.setValidator([this](QWidget* c, VbForm::Leave) { return validateControl(c); });
    form_.setKeyPreview([this](QKeyEvent* e) { return previewKey(e); });
    form_.setCancelButton(Cmd[1]);

    // textEdited fires only for user typing, so setValue during load or validation never marks a
    // box as changed.
    for (QLineEdit* box : txtField)
        if (box)
            connect(box, &QLineEdit::textEdited, this, [box] { VbForm::SetDataChanged(box, true); });
    // activated fires only for a user's pick, so filling or reselecting a list in code does not
    // validate it.
    for (int k = 0; k < PrnSetupKeyCount; ++k)
        if (QComboBox* cbo = CboField[std::size_t(k)])
            connect(cbo, &QComboBox::activated, this, [this, k] { listPicked(k); });
    connect(tbsSetup, &QTabBar::currentChanged, this, [this](int i) { selectTab(i); });
    // With the system default printer in use, the printer list and its label are disabled. The
    // stored PRN text is kept.
    connect(chkMrPrn, &QCheckBox::toggled, this, [this](bool on) {
        setValue(KeyMRPRN, on ? QStringLiteral("T") : QStringLiteral("F"));
        CboField[KeyPRN]->setEnabled(!on);
        findChild<QLabel*>(QStringLiteral("lblPrinter"))->setEnabled(!on);
    });
    connect(chkSavePrint, &QCheckBox::toggled, this,
            [this](bool on) { setValue(KeySAVEPRINT, on ? QStringLiteral("T") : QStringLiteral("F")); });
    // Exactly one of the two printing modes is checked; unchecking one checks the other.
    connect(chkPage, &QCheckBox::clicked, this, [this](bool on) { applyPrintingMode(!on); });
    connect(chkLine, &QCheckBox::clicked, this, [this](bool on) { applyPrintingMode(on); });
    connect(optPortrait, &QRadioButton::clicked, this, [this] { setValue(KeyO, QStringLiteral("1")); });
    connect(optLandscape, &QRadioButton::clicked, this, [this] { setValue(KeyO, QStringLiteral("2")); });
    // toggled also fires for the button being cleared, so each handler acts only when its own
    // button turns on.
    connect(optAll, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        setValue(KeySCOPE, QStringLiteral("ALL"));
        txtField[KeyFROM]->setEnabled(false);
        txtField[KeyTO]->setEnabled(false);
    });
    connect(optPages, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        setValue(KeySCOPE, QStringLiteral("PAGE"));
        txtField[KeyFROM]->setEnabled(true);
        txtField[KeyTO]->setEnabled(true);
    });
    for (int r = 0; r < 3; ++r)
        connect(CmdFont[std::size_t(r)], &QPushButton::clicked, this, [this, r] { fontClick(r); });
    connect(Cmd[0], &QPushButton::clicked, this, [this] { okClick(); });
    connect(Cmd[1], &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(Cmd[2], &QPushButton::clicked, this, [this] { saveClick(); });
}

// For a boxed key the box text is the value and values_ may be stale; values_ counts only for keys
// without a box.
QString dlgPrnSetup::Value(int key) const
{
    if (QLineEdit* box = txtField[std::size_t(key)])
        return box->text();
    return values_[std::size_t(key)];
}

void dlgPrnSetup::setValue(int key, const QString& value)
{
    if (QLineEdit* box = txtField[std::size_t(key)])
        box->setText(value);
    values_[std::size_t(key)] = value;
}

void dlgPrnSetup::load()
{
    PrnSetupParamRecord& rec = PrnSetupParam;
    // Without the YMSZ right the dialog reports ERROR and is left unfilled.
    if (!HasRight(QStringLiteral("YMSZ"), G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“页面设置”权限！\r\n"), vbCritical, QStringLiteral("打印设置"));
        rec.Result = QStringLiteral("ERROR");
        return;
    }
    // loading_ keeps listPicked from validating while lists are filled and selected below.
    loading_ = true;
    readOnly_ = GetAisSet(QStringLiteral("FClosingFlag")).toBool();
    if (readOnly_)
        setWindowTitle(QStringLiteral("打印参数设置（只读）"));
    rec.StartTab = vb::Trim(rec.StartTab);
    rec.SetupText = vb::Trim(rec.SetupText);
    rec.Target = vb::Trim(rec.Target);
    const int startTab = PrnSetupStartTab(rec.StartTab);
    // A start tab whose resolved index differs from the number the text begins with is stored as
    // "1".
    if (startTab != int(LeadingNumber(rec.StartTab)))
        rec.StartTab = QStringLiteral("1");
    if (!rec.Target.isEmpty())
        Cmd[2]->setText(QStringLiteral("保存"));

    // Report targets get the page range and the print switches; other targets get copies and the
    // save-then-print option.
    reportMode_ = PrnSetupReportMode(rec.Target);
    fraCopies->setEnabled(!reportMode_);
    fraRange->setEnabled(reportMode_);
    fraSwitches->setVisible(reportMode_);
    fraOther->setVisible(!reportMode_);
    fraLanguage->setVisible(false);
    if (!reportMode_) {
        const char* rows[] = {"单据标题", "单据表头", "单据表体"};
        for (int r = 0; r < 3; ++r)
            lblFontRow[std::size_t(r)]->setText(QString::fromUtf8(rows[r]));
    }
    CboField[KeyDR]->addItems(PrnSetupStyles(rec.Target));

    // Values are layered, with later layers overriding earlier ones: key defaults first, then the
    // first printer's paper size if any printer is installed, then the setup text's lines with the
    // current value as fallback.
    for (int k = 0; k < PrnSetupKeyCount; ++k)
        setValue(k, PrnSetupInitialValue(k));
    const QStringList printers = print::PrinterCatalog::InstalledPrinters();
    const print::PagePrinter& printer = print::Printer();
    if (!printers.isEmpty()) {
        setValue(KeyP, QString::number(printer.PaperSize()));
        // The width and height pass through twips and back, so they land on the twip grid.
        setValue(KeyW, QString::number(TwipsToMm(MmToTwips(printer.PaperWidthMm()))));
        setValue(KeyH, QString::number(TwipsToMm(MmToTwips(printer.PaperHeightMm()))));
    }
    // The default printer entry is always row 0. An installed printer whose name matches PRN
    // ignoring case is selected and takes over that exact spelling. With no match the list stays
    // on row 0 while PRN keeps its text.
    QComboBox* prn = CboField[KeyPRN];
    prn->addItem(DefaultPrinterName);
    prn->setCurrentIndex(0);
    const QStringList& keys = PrnSetupKeys();
    for (int k = 0; k < PrnSetupKeyCount; ++k)
        setValue(k, GetLineValue(rec.SetupText, keys[k], Value(k)));
    for (const QString& name : printers) {
        prn->addItem(name);
        if (name.compare(Value(KeyPRN), Qt::CaseInsensitive) == 0) {
            prn->setCurrentIndex(prn->count() - 1);
            setValue(KeyPRN, name);
        }
    }
    for (int k : {int(KeyDR), int(KeyBGX), int(KeyBZDW), int(KeyYM), int(KeyCZY), int(KeyDYSJ), int(KeyLanguage)}) {
        QComboBox* cbo = CboField[std::size_t(k)];
        // Matching is exact and case-sensitive. A value with no row leaves the list blank at index
        // −1.
        cbo->setCurrentIndex(cbo->findText(Value(k), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    showLanguageGroup();

    // The paper list; the user's own row has the text's size when P is 256.
    if (LeadingNumber(Value(KeyP)) == 256) {
        customWidth_ = LeadingNumber(Value(KeyW));
        customHeight_ = LeadingNumber(Value(KeyH));
    }
    QComboBox* paper = CboField[KeyP];
    for (const PaperEntry& e : PaperList())
        paper->addItem(e.Caption, e.Code);
    // The list starts unselected, and an empty P leaves it so.
    paper->setCurrentIndex(-1);
    const int code = int(LeadingNumber(Value(KeyP)));
    for (int row = 0; row < paper->count(); ++row)
        if (paper->itemData(row).toInt() == code && !Value(KeyP).isEmpty()) {
            selectPaperRow(row);
            break;
        }

    // The value is written again after setChecked because toggled does not fire when the state is
    // unchanged. This turns anything other than "T" into "F".
    chkSavePrint->setChecked(Value(KeySAVEPRINT) == QStringLiteral("T"));
    setValue(KeySAVEPRINT, chkSavePrint->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    chkMrPrn->setChecked(Value(KeyMRPRN) == QStringLiteral("T"));
    setValue(KeyMRPRN, chkMrPrn->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    prn->setEnabled(!chkMrPrn->isChecked());
    // Only "L" gives line mode, and only "2" gives landscape; any other orientation is stored as
    // "1".
    applyPrintingMode(Value(KeyPL) == QStringLiteral("L"));
    if (Value(KeyO) == QStringLiteral("2")) {
        optLandscape->setChecked(true);
    } else {
        optPortrait->setChecked(true);
        setValue(KeyO, QStringLiteral("1"));
    }
    // A scope other than ALL or PAGE leaves both range buttons unchecked.
    if (Value(KeySCOPE) == QStringLiteral("ALL")) {
        optAll->setChecked(true);
        txtField[KeyFROM]->setEnabled(false);
        txtField[KeyTO]->setEnabled(false);
    } else if (Value(KeySCOPE) == QStringLiteral("PAGE")) {
        optPages->setChecked(true);
    }

    // Flags raised while loading are cleared so none of load's own settings are validated on
    // leave.
    form_.ResetDataChanged();
    if (readOnly_) {
        for (QLineEdit* box : txtField)
            if (box)
                VbForm::SetLocked(box, true);
        for (QComboBox* cbo : CboField)
            if (cbo)
                VbForm::SetLocked(cbo, true);
    }
    // selectTab is called directly because setCurrentIndex emits no signal when the index does not
    // change.
    tbsSetup->setCurrentIndex(PrnSetupStartTab(rec.StartTab) - 1);
    selectTab(tbsSetup->currentIndex());
    loading_ = false;
}

void dlgPrnSetup::selectTab(int index)
{
    for (int i = 0; i < int(Panels.size()); ++i) {
        Panels[std::size_t(i)]->setVisible(i == index);
        Panels[std::size_t(i)]->setEnabled(i == index);
    }
}

// Choosing a row rewrites P, W and H together. The custom row (code 256) takes the remembered
// custom size instead of the table's size.
void dlgPrnSetup::selectPaperRow(int row)
{
    QComboBox* paper = CboField[KeyP];
    paper->setCurrentIndex(row);
    const PaperEntry& e = PaperList()[std::size_t(row)];
    setValue(KeyP, QString::number(e.Code));
    const bool custom = e.Code == 256;
    setValue(KeyW, numberText(custom ? customWidth_ : e.WidthMm));
    setValue(KeyH, numberText(custom ? customHeight_ : e.HeightMm));
}

// The mode in force keeps its check box enabled and the other is disabled. Only unchecking the
// active box switches modes, which keeps exactly one mode checked.
void dlgPrnSetup::applyPrintingMode(bool line)
{
    setValue(KeyPL, line ? QStringLiteral("L") : QStringLiteral("P"));
    chkLine->setChecked(line);
    chkPage->setChecked(!line);
    chkLine->setEnabled(line);
    chkPage->setEnabled(!line);
    findChild<QGroupBox*>(QStringLiteral("fraPage"))->setEnabled(!line);
    findChild<QGroupBox*>(QStringLiteral("fraLine"))->setEnabled(line);
}

void dlgPrnSetup::showLanguageGroup()
{
    // The language choice applies only to 销货单 in a non-report setup whose style is not 普通.
    fraLanguage->setVisible(!reportMode_ && PrnSetupParam.Target == QStringLiteral("销货单")
                            && CboField[KeyDR]->currentText() != QStringLiteral("普通"));
}

void dlgPrnSetup::listPicked(int key)
{
    QComboBox* cbo = CboField[std::size_t(key)];
    // Picks are ignored during load and on locked lists. Otherwise the list is validated at once
    // instead of on leave.
    if (loading_ || VbForm::Locked(cbo))
        return;
    VbForm::SetDataChanged(cbo, true);
    validateControl(cbo);
}

bool dlgPrnSetup::validateControl(QWidget* control)
{
    // Unchanged controls always pass.
    if (!VbForm::DataChanged(control))
        return true;
    const QString array = form_.arrayOf(control);
    const int key = form_.indexOf(control);
    bool passed = true;
    if (array == QLatin1String("txtField")) {
        if (key == KeyW || key == KeyH) {
            // The size is made positive and written back. For example, "-60" becomes 60, passes
            // the 50 mm floor and selects the paper row matching 60 by the other side.
            const double v = std::fabs(LeadingNumber(Value(key)));
            setValue(key, numberText(v));
            if (v < 50) {
                MsgBox(QStringLiteral("纸张尺寸不能小于50毫米！"), vbInformation);
                passed = false;
            } else {
                const int row = PaperRowForSize(LeadingNumber(Value(KeyW)), LeadingNumber(Value(KeyH)),
                                                customWidth_, customHeight_);
                selectPaperRow(row);
            }
        } else if (key == KeyTO) {
            // Only a start page above the end page fails, so equal pages pass.
            if (LeadingNumber(Value(KeyFROM)) > LeadingNumber(Value(KeyTO))) {
                MsgBox(QStringLiteral("打印结束页码必须大于打印开始页码！"), vbInformation);
                passed = false;
            }
        } else if (key == KeyCOPIES) {
            // Copies below 1 are reset to 1, but the control still fails so focus stays there.
            if (LeadingNumber(Value(KeyCOPIES)) < 1) {
                MsgBox(QStringLiteral("打印份数不能小于1份！"), vbInformation);
                setValue(KeyCOPIES, QStringLiteral("1"));
                passed = false;
            }
        }
    } else if (array == QLatin1String("CboField")) {
        QComboBox* cbo = CboField[std::size_t(key)];
        if (key == KeyP) {
            if (cbo->currentIndex() >= 0)
                selectPaperRow(cbo->currentIndex());
        } else {
            // Lists without boxes keep their value in values_, so the selected text must be copied
            // there.
            values_[std::size_t(key)] = cbo->currentText();
            if (key == KeyDR)
                showLanguageGroup();
        }
    }
    // Every flag is cleared, then a failing control's flag is raised again so it is checked once
    // more when left.
    form_.ResetDataChanged();
    if (!passed)
        VbForm::SetDataChanged(control, true);
    return passed;
}

void dlgPrnSetup::fontClick(int row)
{
    QLineEdit* name = txtField[std::size_t(KeyBT2 + row * 3)];
    QLineEdit* size = txtField[std::size_t(KeyBT3 + row * 3)];
    // The dialog opens on the row's current name and size. A size under 1 point, or text that
    // reads as no number, starts at 1.
    QFont preset(name->text());
    preset.setPointSizeF(std::max(1.0, LeadingNumber(size->text())));
    auto* dialog = new QFontDialog(preset, this);
    // The dialog is not deleted on close, so selectedFont can still be read after ShowModal; it is
    // deleted below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(QStringLiteral("字体设置"));
    const int result = ShowModal(dialog);
    if (result == QDialog::Accepted) {
        const QFont chosen = dialog->selectedFont();
        name->setText(chosen.family());
        size->setText(vb::CStr(chosen.pointSizeF()));
    }
    delete dialog;
}

void dlgPrnSetup::okClick()
{
    // All keys are merged in, including those on hidden panels. Result OK is what the caller
    // reads.
    PrnSetupParam.SetupText = MergePrintSetupValues(PrnSetupParam.SetupText, [this] {
        std::vector<QString> v;
        for (int k = 0; k < PrnSetupKeyCount; ++k)
            v.push_back(Value(k));
        return v;
    }());
    PrnSetupParam.Result = QStringLiteral("OK");
    close();
}

void dlgPrnSetup::cancelClick()
{
    PrnSetupParam.Result = QStringLiteral("CANCEL");
    close();
}

void dlgPrnSetup::saveClick()
{
    std::vector<QString> v;
    for (int k = 0; k < PrnSetupKeyCount; ++k)
        v.push_back(Value(k));
    PrnSetupParam.SetupText = MergePrintSetupValues(PrnSetupParam.SetupText, v);
    // With no target, Apply only merges into SetupText. Result is not set here, so it keeps
    // whatever it held.
    if (PrnSetupParam.Target.isEmpty())
        return;
    WorkResult connection;
    const QString message = SavePrintSetupToTarget(PrnSetupParam.Target, PrnSetupParam.SetupText, connection);
    ShowWorkResult(connection);
    // A non-empty message from the save is shown as an error and closes the dialog; on success the
    // dialog stays open.
    if (!message.isEmpty()) {
        MsgBox(message, vbCritical, QStringLiteral("打印设置"));
        close();
    }
}

VbForm::Key dlgPrnSetup::previewKey(QKeyEvent* event)
{
    const int key = event->key();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // F5 and F6 move along the focus chain forward and back, and are consumed even with no active
    // control.
    if ((key == Qt::Key_F5 || key == Qt::Key_F6) && mods == Qt::NoModifier) {
        if (QWidget* active = form_.activeControl())
            form_.MoveFocus(active, key == Qt::Key_F5 ? VbForm::Direction::Next : VbForm::Direction::Previous);
        return VbForm::Key::Used;
    }
    if (key == Qt::Key_Tab && mods == Qt::ControlModifier) {
        // Ctrl+Tab cycles the tabs and wraps from the last to the first.
        tbsSetup->setCurrentIndex((tbsSetup->currentIndex() + 1) % tbsSetup->count());
        return VbForm::Key::Used;
    }
    if (auto* cbo = qobject_cast<QComboBox*>(focusWidget()); cbo && form_.arrayOf(cbo) == QLatin1String("CboField")) {
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && mods == Qt::NoModifier) {
            if (!VbForm::Locked(cbo)) {
                // Left and Right step through a list's items without wrapping and mark it changed.
                // Validation happens when the list is left.
                const int next = cbo->currentIndex() + (key == Qt::Key_Right ? 1 : -1);
                if (next >= 0 && next < cbo->count()) {
                    cbo->setCurrentIndex(next);
                    VbForm::SetDataChanged(cbo, true);
                }
            }
            return VbForm::Key::Used;
        }
        // In a list every other key is swallowed, so typing cannot change the selection. Chain
        // keys, Escape, Tab, Backtab, Backspace and Delete keep their default handling.
        if (VbForm::isChainKey(event) || key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab
            || key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return VbForm::Key::Default;
        return VbForm::Key::Used;
    }
    return VbForm::Key::Default;
}

void registerPrintingWindows()
{
    // The registry creates the dialog, calls load, and binds the window to PrnSetupParam as its
    // record.
    RegisterWindow(QStringLiteral("dlgPrnSetup"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgPrnSetup(owner); },
        .load = [](QWidget& w) { static_cast<dlgPrnSetup&>(w).load(); },
        .record = GadgetRecord(PrnSetupParam),
    });
}
