/*
 * The editor for one goods item, opened with its thirty field texts in GoodsDlgParam and handing
 * them back there. FormLoad copies the texts into the thirty text boxes, fills the class,
 * subclass, property and cost-method lists from the database, and loads two grids: the stock per
 * warehouse and the further bar codes. Hidden boxes mirror the combo boxes and the check box, so
 * every value travels as one of the thirty texts. Leaving a field runs ValidateControl, which
 * formats numbers and recomputes the stock figures. Each grid is edited through one floating line
 * edit that is committed on focus loss or a navigation key. Save writes the texts and the grid
 * rows back and sets the status to "OK"; any other way of closing leaves "CANCEL".
 */
#include "goods/ui/dlggoodsdlg.h"

#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "goods/goodslist.h"
#include "goods/goodsparam.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

// The record shared with the opener. Element 1 is the mode, 2 the outcome, 5 the used flag, and 6
// to 35 the field texts in Field order; Rows and KeepCode travel beside them. The opener fills it
// before FormLoad and reads it after the window closes.
GoodsDlgParamRecord GoodsDlgParam;

namespace {

// Each value indexes txtField and, offset by 6, GoodsDlgParam. It is also the box's form code
// (txtField is registered from 0), which the validator's range of 0 to 29 depends on.
enum Field {
    fCode = 0, fName = 1, fUnit = 2, fClass1 = 3, fClass2 = 4, fInprc = 5, fSnprc = 6, fSnprcCard = 7,
    fSnprcLow = 8, fUseDate = 9, fCustNo = 10, fAddress = 11, fInprcTax = 12, fTaxRate = 13, fQty = 14,
    fIamt = 15, fAvg = 16, fQty0 = 17, fIamt0 = 18, fProperty = 19, fTCMoney = 20, fEditSnprc = 21,
    fBarCode = 22, fNote = 23, fZjCode = 24, fCostOpt = 25, fCostRebate = 26, fCustName = 27, fFactory = 28,
    fQtyLow = 29,
};

// Describes one text box. A field with an empty label goes into the hidden frame and only carries
// a value; fCustName is the one exception. The tag is stored on the box, and ValidateControl
// range-checks the boxes tagged "6".
struct FieldLayout {
    int index;
    const char* label;   // "" for a hidden field
    int maxLength;       // 0: none
    const char* tag;     // the type code for FilterKeyAscii
};

// Every index from 0 to 29 must appear here. The constructor creates boxes only for these entries,
// and later code dereferences every element of txtField.
const FieldLayout kFields[] = {
    {fCode, "商品编号：", 8, "202"},     {fName, "商品名称：", 30, "202"},   {fUnit, "计量单位：", 10, "202"},
    {fClass1, "", 12, "202"},           {fClass2, "", 12, "202"},          {fInprc, "进价：", 0, "6"},
    {fSnprc, "售价：", 0, "6"},          {fSnprcCard, "会员价：", 0, "6"},  {fSnprcLow, "最低售价：", 0, "6"},
    {fUseDate, "", 0, "-3"},            {fCustNo, "供商码：", 6, "202"},    {fAddress, "", 50, "202"},
    {fInprcTax, "", 0, "6"},            {fTaxRate, "", 0, "-3"},           {fQty, "库存数量：", 0, "6"},
    {fIamt, "库存金额：", 0, "6"},       {fAvg, "加权平均价：", 0, "6"},     {fQty0, "", 0, "6"},
    {fIamt0, "", 0, "6"},               {fProperty, "", 0, "3"},           {fTCMoney, "", 0, "6"},
    {fEditSnprc, "", 0, "202"},         {fBarCode, "条形码：", 20, "202"},  {fNote, "", 30, "202"},
    {fZjCode, "助记码：", 20, "202"},    {fCostOpt, "", 0, "3"},            {fCostRebate, "扣点率：", 10, "%"},
    {fCustName, "", 0, "202"},          {fFactory, "生产厂商：", 20, "202"}, {fQtyLow, "警戒库存数量：", 0, "6"},
};

// Where each shown field stands on the first tab: column (0 left, 1 right) and line.
struct Place {
    int index;
    int column;
    int line;
};
const Place kPlaces[] = {
    {fCode, 0, 0},     {fName, 0, 1},      {fZjCode, 0, 2},  {fUnit, 0, 3},     {fCostRebate, 0, 7},
    {fCustNo, 0, 8},   {fFactory, 0, 9},   {fBarCode, 0, 10},
    {fSnprc, 1, 0},    {fSnprcCard, 1, 1}, {fSnprcLow, 1, 2}, {fInprc, 1, 3},    {fAvg, 1, 4},
    {fQty, 1, 5},      {fIamt, 1, 6},      {fQtyLow, 1, 7},
};

// The cost method is stored in fCostOpt as this very text and compared as text in CostMethodClick
// and CheckGoodsInput, so a stored value must match it exactly to be recognised.
const QString kMovingAverage = QStringLiteral("移动加权法");
const QString kRebateMethod = QStringLiteral("售价扣点法");

int lineTop(int line) { return 150 + line * 400; }

} // namespace

dlgGoods_Dlg::dlgGoods_Dlg(QWidget* parent) : VbDialog(parent)
{
    setObjectName(QStringLiteral("dlgGoods_Dlg"));
    setWindowTitle(QStringLiteral("商品"));
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowMinimizeButtonHint
                   & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    // The tab frames are tall enough for the warehouse grid below the last line, so that three
    // warehouses show whole; the buttons stand below the frames.
    constexpr int frameHeight = 5250;
    // 420 + 5250 + 130 = 5800 twips. The fixed height then comes to 5800 + 400 + 150 = 6350 twips.
    constexpr int buttonTop = 420 + frameHeight + 130;
    setFixedSize(Twips(9400), Twips(buttonTop + 400 + 150));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->addTab(QStringLiteral("基本资料(F1)"));
    tbsOptions->addTab(QStringLiteral("条码设置(F2)"));
    tbsOptions->setGeometry(Twips(105), Twips(60), Twips(9190), Twips(360));
    // Both tab frames share one rectangle; ShowTab keeps exactly one of them visible.
    PicTab = {new QFrame(this), new QFrame(this)};
    for (QFrame* p : PicTab)
        p->setGeometry(Twips(105), Twips(420), Twips(9190), Twips(frameHeight));
    // Parent of the boxes without a label. They are never shown, but Save and FormLoad still read
    // and write their texts.
    auto* hidden = new QFrame(PicTab[0]);
    hidden->setObjectName(QStringLiteral("禁用控件"));
    hidden->hide();

    txtField.resize(30);
    Label.resize(30);
    for (const FieldLayout& f : kFields) {
        // fCustName has no label but is still shown, because it displays the supplier name found
        // for 供商码.
        const bool shown = *f.label != '\0' || f.index == fCustName;
        auto* box = new QLineEdit(shown ? static_cast<QWidget*>(PicTab[0]) : hidden);
        box->setObjectName(QStringLiteral("txtField%1").arg(f.index));
        if (f.maxLength > 0)
            box->setMaxLength(f.maxLength);
        VbForm::SetTag(box, QString::fromLatin1(f.tag));
        txtField[std::size_t(f.index)] = box;
        if (*f.label) {
            auto* label = new QLabel(QString::fromUtf8(f.label), PicTab[0]);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Label[std::size_t(f.index)] = label;
        }
    }
    for (const Place& p : kPlaces) {
        // The right column starts at 4500, and each box sits 1350 twips right of its label. For
        // example, 售价 has its label at 4500 and its box at 5850, 2300 wide.
        const int left = p.column == 0 ? 0 : 4500;
        if (QLabel* l = Label[std::size_t(p.index)])
            l->setGeometry(Twips(left), Twips(lineTop(p.line)), Twips(1300), Twips(300));
        txtField[std::size_t(p.index)]->setGeometry(Twips(left + 1350), Twips(lineTop(p.line)), Twips(2300), Twips(300));
    }
    txtField[fCustNo]->resize(Twips(800), Twips(300));
    txtField[fCustName]->setGeometry(Twips(2200), Twips(lineTop(8)), Twips(1450), Twips(300));
    txtField[fCustName]->setFrame(false);
    // The name is never typed in: only ValidateControl writes it, from the result of LookupCust.
    VbForm::SetLocked(txtField[fCustName], true);
    txtField[fCustName]->setFocusPolicy(Qt::NoFocus);
    QFont big = txtField[fCode]->font();
    big.setPointSizeF(10.5);
    txtField[fCode]->setFont(big);

    auto comboLine = [this](const char* label, int line, QComboBox* box) {
        auto* l = new QLabel(QString::fromUtf8(label), PicTab[0]);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setGeometry(0, Twips(lineTop(line)), Twips(1300), Twips(300));
        box->setGeometry(Twips(1350), Twips(lineTop(line)), Twips(1900), Twips(300));
    };
    // 0 is the class, 1 the subclass, 2 the property and 3 the cost method. They are registered
    // below with form codes 100 to 103.
    CboField = {new QComboBox(PicTab[0]), new QComboBox(PicTab[0]), new QComboBox(PicTab[0]), new QComboBox(PicTab[0])};
    for (int i = 0; i < 4; ++i)
        CboField[std::size_t(i)]->setObjectName(QStringLiteral("CboField%1").arg(i));
    // The class and subclass boxes are editable only so that they have a line edit. With it set
    // read-only, eventFilter can catch Backspace and Delete and refuse typing, while a value can
    // still only come from the list.
    for (int i = 0; i < 2; ++i) {
        CboField[std::size_t(i)]->setEditable(true);
        CboField[std::size_t(i)]->setInsertPolicy(QComboBox::NoInsert);
        CboField[std::size_t(i)]->lineEdit()->setReadOnly(true);
    }
    comboLine("大类：", 4, CboField[0]);
    comboLine("小类：", 5, CboField[1]);
    comboLine("商品属性：", 6, CboField[2]);
    comboLine("成本核算方法：", 7, CboField[3]);
    // 扣点率 stands beside the cost method, whose list gives up a little of its width so that
    // the caption shows whole in the application's font.
    CboField[3]->resize(Twips(1800), CboField[3]->height());
    Label[fCostRebate]->setGeometry(Twips(3150), Twips(lineTop(7)), Twips(800), Twips(300));
    txtField[fCostRebate]->setGeometry(Twips(3950), Twips(lineTop(7)), Twips(500), Twips(300));
    // The property list is locked, so its value comes only from FormLoad.
    VbForm::SetLocked(CboField[2], true);
    CboField[3]->addItem(kMovingAverage);
    CboField[3]->addItem(kRebateMethod);
    // Starts with no choice. FormLoad selects from the stored fCostOpt, or in add mode falls back
    // to the first method.
    CboField[3]->setCurrentIndex(-1);

    // The check box mirrors fEditSnprc, writing "Yes" when checked and an empty text otherwise.
    ChkField = {new QCheckBox(QStringLiteral("时价："), PicTab[0])};
    ChkField[0]->setObjectName(QStringLiteral("ChkField0"));
    ChkField[0]->setGeometry(Twips(4500), Twips(lineTop(8)), Twips(1300), Twips(300));

    // 0 is save, 1 is cancel, and 2 to 4 are the list pickers. They get form codes 200 to 204.
    Cmd.resize(5);
    Cmd[0] = new QPushButton(QStringLiteral("保存(＋)"), this);
    Cmd[1] = new QPushButton(QStringLiteral("取消"), this);
    Cmd[0]->setGeometry(Twips(6600), Twips(buttonTop), Twips(1200), Twips(400));
    Cmd[1]->setGeometry(Twips(7950), Twips(buttonTop), Twips(1200), Twips(400));
    const char* tips[] = {"大类设置", "小类设置", "生产厂商设置"};
    const int pickerLines[] = {4, 5, 9};
    for (int i = 2; i <= 4; ++i) {
        Cmd[std::size_t(i)] = new QPushButton(QStringLiteral("..."), PicTab[0]);
        Cmd[std::size_t(i)]->setToolTip(QString::fromUtf8(tips[i - 2]));
        Cmd[std::size_t(i)]->setGeometry(Twips(3700), Twips(lineTop(pickerLines[i - 2])), Twips(330), Twips(300));
    }
    for (int i = 0; i < 5; ++i) {
        Cmd[std::size_t(i)]->setObjectName(QStringLiteral("Cmd%1").arg(i));
        // No button becomes the dialog's default, so Enter in a field stays with the form's key
        // chain.
        Cmd[std::size_t(i)]->setAutoDefault(false);
    }

    auto* lblStorage = new QLabel(QStringLiteral("分仓库存数量："), PicTab[0]);
    lblStorage->setObjectName(QStringLiteral("lblStorage"));
    lblStorage->setGeometry(Twips(4500), Twips(lineTop(9)), Twips(1500), Twips(300));
    StorageGrid = new FlexGrid(PicTab[0]);
    StorageGrid->setObjectName(QStringLiteral("FlexGrid0"));
    // The grid's top is 3750 + 320 = 4070 and its bottom 5170, inside the 5250-twip frame.
    StorageGrid->setGeometry(Twips(4500), Twips(lineTop(9) + 320), Twips(4100), Twips(1100));
    StorageGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cell editor is a child of the viewport, so the rectangles from visualRect place it
    // directly over a cell.
    txtValue = new QLineEdit(StorageGrid->viewport());
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setAlignment(Qt::AlignRight);
    txtValue->setMaxLength(8);
    VbForm::SetTag(txtValue, QStringLiteral("6"));
    txtValue->hide();

    // The bar-code grid lives on the second tab's frame.
    HFG_BC = new FlexGrid(PicTab[1]);
    HFG_BC->setObjectName(QStringLiteral("HFG_BC"));
    HFG_BC->setGeometry(Twips(120), Twips(120), Twips(6000), Twips(4200));
    HFG_BC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtValue_BC = new QLineEdit(HFG_BC->viewport());
    txtValue_BC->setObjectName(QStringLiteral("txtValue_BC"));
    txtValue_BC->setMaxLength(20);
    txtValue_BC->hide();
    // Scrolling the list moves the focus here, so that an open cell editor gives its code to
    // its row before the row moves away from under it.
    cmdTmpFocus = new QPushButton(QStringLiteral("转移焦点"), PicTab[1]);
    cmdTmpFocus->setObjectName(QStringLiteral("cmdTmpFocus"));
    // Kept outside the frame and out of the Tab order. It only receives focus from the scroll
    // handler below.
    cmdTmpFocus->setGeometry(-Twips(2000), -Twips(2000), Twips(1000), Twips(300));
    cmdTmpFocus->setFocusPolicy(Qt::NoFocus);
    cmdTmpFocus->setAutoDefault(false);
    // Moving the focus raises FocusOut on txtValue_BC, and eventFilter then commits the cell
    // before the scroll moves its row.
    connect(HFG_BC->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (txtValue_BC->isVisible())
            cmdTmpFocus->setFocus();
    });
    // The window opens on the first tab; ShowTab(0) in FormLoad confirms this.
    PicTab[1]->hide();

    for (QLineEdit* box : txtField) {
        // Every visible field box gets the key filter and focus colours, except the supplier name,
        // which never takes focus.
        if (box->parentWidget() == PicTab[0] && box != txtField[fCustName]) {
            InstallKeyFilter(box);
            InstallFocusColors(box);
        }
    }
    InstallKeyFilter(txtValue);
    InstallFocusColors(txtValue);
    InstallFocusColors(txtValue_BC);

    // Form codes: text boxes 0 to 29, combo boxes 100 to 103, buttons 200 to 204, the stock grid
    // 300, and the check box 400.
    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("CboField"), 100, CboField);
    form_.addArray(QStringLiteral("Cmd"), 200, Cmd);
    form_.addArray(QStringLiteral("FlexGrid"), 300, std::vector<FlexGrid*>{StorageGrid});
    form_.addArray(QStringLiteral("ChkField"), 400, ChkField);
    // Each entry is {code, next, previous}, and -1 means none. Enter on 售价 jumps straight to 进价,
    // while Up from 进价 goes back through 最低售价 and 会员价. 库存金额 leads to the stock grid, the grid to
    // the save button, and save back to 商品编号; PreviewKey intercepts 库存金额 first.
    form_.setChain({
        {fCode, fName, -1},          {fName, fZjCode, fCode},        {fZjCode, fUnit, fName},
        {fUnit, 100, fZjCode},       {100, 101, fUnit},              {101, 102, 100},
        {102, 103, 101},             {103, fCostRebate, 102},        {fCostRebate, fCustNo, 103},
        {fCustNo, fFactory, fCostRebate}, {fFactory, fBarCode, fCustNo}, {fBarCode, fSnprc, fFactory},
        {fSnprc, fInprc, fBarCode},  {fSnprcCard, fSnprcLow, fSnprc}, {fSnprcLow, fInprc, fSnprcCard},
        {fInprc, fAvg, fSnprcLow},   {fAvg, fQty, fInprc},           {fQty, fIamt, fAvg},
        {fIamt, 300, fQty},          {fQtyLow, fIamt, fAvg},         {200, fCode, 300},
        {201, -1, 200},              {202, fSnprc, fIamt},           {203, fSnprc, fIamt},
        {204, fSnprc, fIamt},        {300, 200, fIamt},              {400, 421, 421},
    });
    // The stock grid keeps the arrows and Enter for itself, so the form's chain does not move the
    // focus away from it.
    VbForm::SetKeptKeys(StorageGrid, VbForm::OwnKeys::ArrowsAndEnter);
    // Only the text boxes, codes 0 to 29, are validated. Leaving a combo box, button, grid or the
    // check box always passes.
    form_.setValidator([this](QWidget* control, VbForm::Leave) {
        const int code = form_.codeOf(control);
        if (code < 0 || code > 29)
            return true;
        return ValidateControl(code);
    });
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    form_.setCancelButton(Cmd[1]);

    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int i) { ShowTab(i); });
    connect(Cmd[0], &QPushButton::clicked, this, [this] { Save(); });
    connect(Cmd[1], &QPushButton::clicked, this, [this] { Cancel(); });
    for (int i = 2; i <= 4; ++i)
        connect(Cmd[std::size_t(i)], &QPushButton::clicked, this, [this, i] { ClassPicker(i); });
    // activated fires only on a user's choice, not on setCurrentIndex from code, which is why
    // FormLoad and ClassPicker call BigClassClick themselves.
    connect(CboField[0], &QComboBox::activated, this, [this] { BigClassClick(); });
    connect(CboField[1], &QComboBox::activated, this, [this] { txtField[fClass2]->setText(CboField[1]->currentText()); });
    // currentIndexChanged also fires for changes made from code, so fProperty follows FormLoad's
    // selection. It receives the item's data, the property number as text, not the caption.
    connect(CboField[2], &QComboBox::currentIndexChanged, this, [this](int i) {
        txtField[fProperty]->setText(i < 0 ? QString() : CboField[2]->itemData(i).toString());
    });
    // CostMethodClick runs on changes made from code too. FormLoad still calls it once more,
    // because selecting the index that is already current emits no signal.
    connect(CboField[3], &QComboBox::currentIndexChanged, this, [this] { CostMethodClick(); });
    connect(ChkField[0], &QCheckBox::toggled, this,
            [this](bool on) { txtField[fEditSnprc]->setText(on ? QStringLiteral("Yes") : QString()); });
    // A cell editor opens on a row change only while the grid has focus. Calls to SetRow from
    // code, as in the loaders and the Edit functions, therefore open no editor.
    connect(StorageGrid, &FlexGrid::RowColChange, this, [this] {
        if (StorageGrid->hasFocus())
            EditStorageCell(StorageGrid->Row());
    });
    connect(HFG_BC, &FlexGrid::RowColChange, this, [this] {
        if (HFG_BC->hasFocus())
            EditBarCodeCell(HFG_BC->Row());
    });
    // textEdited fires only on typing, not on setText, so a cell counts as changed only after the
    // user edits it.
    for (QLineEdit* cellEditor : {txtValue, txtValue_BC})
        connect(cellEditor, &QLineEdit::textEdited, this, [cellEditor] { VbForm::SetDataChanged(cellEditor, true); });
    StorageGrid->installEventFilter(this);
    HFG_BC->installEventFilter(this);
    txtValue->installEventFilter(this);
    txtValue_BC->installEventFilter(this);
    // The class and subclass line edits are filtered so that eventFilter can clear them and refuse
    // typing.
    for (int i : {0, 1})
        CboField[std::size_t(i)]->lineEdit()->installEventFilter(this);
}

dlgGoods_Dlg::~dlgGoods_Dlg()
{
    Release();
}

// ---- loading ------------------------------------------------------------------------------

void dlgGoods_Dlg::FormLoad()
{
    loading_ = true;
    decimals_ = LoadGoodsDecimals();
    // "增加" selects add mode; any other text is treated as editing. Save's no-change shortcut
    // checks for "修改" exactly.
    mode_ = GoodsDlgParam[1];
    // When the used flag is "Y", the code and the stock amount are locked, the warehouse
    // quantities cannot be edited, and Save does not ask for the stock rows to be rewritten.
    used_ = GoodsDlgParam[5] == u"Y";
    barCodesChanged_ = false;
    classUpdated_ = false;
    // The status is preset to "CANCEL", so every way of closing except Save reports a cancel.
    GoodsDlgParam[2] = QStringLiteral("CANCEL");
    GoodsDlgParam.Rows = GoodsEditorRows{};

    for (QLineEdit* box : txtField)
        box->clear();
    CboField[0]->clear();
    {
        db::Recordset rs;
        // If the class query fails, the list simply stays empty.
        if (rs.Open(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY FClass1No"), AisConnection()))
            for (; !rs.Eof(); rs.MoveNext())
                CboField[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
    }
    for (int i = 0; i < 30; ++i)
        txtField[std::size_t(i)]->setText(GoodsDlgParam[6 + i]);
    // A stored class that is not in the list leaves the index at -1, but setEditText still shows
    // its text.
    CboField[0]->setCurrentIndex(CboField[0]->findText(txtField[fClass1]->text()));
    CboField[0]->setEditText(txtField[fClass1]->text());
    // BigClassClick replaces fClass2 with the match it finds, or an empty text. The stored
    // subclass is kept here and written back afterwards, so it survives even when the class's list
    // lacks it.
    const QString class2 = txtField[fClass2]->text();
    BigClassClick();
    CboField[1]->setEditText(class2);
    txtField[fClass2]->setText(class2);

    // A stored method that matches neither text leaves the list with no selection.
    if (!txtField[fCostOpt]->text().trimmed().isEmpty())
        CboField[3]->setCurrentIndex(CboField[3]->findText(txtField[fCostOpt]->text()));
    // Any value other than "Yes" is normalised to an empty text, so the mirror holds only those
    // two values.
    if (txtField[fEditSnprc]->text() == u"Yes")
        ChkField[0]->setChecked(true);
    else
        txtField[fEditSnprc]->clear();

    CboField[2]->clear();
    {
        db::Recordset rs;
        if (rs.Open(QStringLiteral("SELECT * FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"), AisConnection()))
            for (; !rs.Eof(); rs.MoveNext()) {
                const int no = int(vb::Val(NullToEmpty(rs.Fields(QStringLiteral("FGoodsPropertyNo")))));
                // Property number 3 is left out, so an item stored with it finds no match and
                // loses its property.
                if (no == 3)
                    continue;
                CboField[2]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGoodsProperty")))), QString::number(no));
            }
    }
    // An empty property defaults to "1". Otherwise the stored text goes through GoodsNumber and
    // int, so "2.0" looks for data "2". With no match, fProperty ends up empty and CheckGoodsInput
    // refuses to save.
    const QString property = txtField[fProperty]->text().trimmed().isEmpty() ? QStringLiteral("1")
                                                                             : QString::number(int(GoodsNumber(txtField[fProperty]->text())));
    CboField[2]->setCurrentIndex(CboField[2]->findData(property));
    txtField[fProperty]->setText(CboField[2]->currentIndex() < 0 ? QString() : CboField[2]->currentData().toString());

    if (mode_ == u"增加") {
        setWindowTitle(QStringLiteral("商品--增加"));
        Cmd[0]->setText(QStringLiteral("增加"));
        // Unless the opener set KeepCode, the code it passed in is replaced by
        // RaiseTrailingNumber's result.
        if (!GoodsDlgParam.KeepCode)
            txtField[fCode]->setText(RaiseTrailingNumber(txtField[fCode]->text()));
        // A new item with no stored method gets the first one, 移动加权法.
        if (CboField[3]->currentIndex() < 0)
            CboField[3]->setCurrentIndex(0);
    } else {
        setWindowTitle(QStringLiteral("商品--修改"));
        Cmd[0]->setText(QStringLiteral("更新"));
        if (used_) {
            VbForm::SetLocked(txtField[fCode], true);
            VbForm::SetLocked(txtField[fIamt], true);
        }
        // The average price can be typed only while the stock quantity is zero.
        VbForm::SetLocked(txtField[fAvg], GoodsNumber(txtField[fQty]->text()) != 0);
    }
    Cmd[1]->setText(QStringLiteral("关闭"));
    // The quantity is always locked. It changes only through the warehouse grid, via
    // CommitStorageCell.
    VbForm::SetLocked(txtField[fQty], true);
    // KeepCode applies to one opening only, so it is cleared here.
    GoodsDlgParam.KeepCode = false;
    CostMethodClick();

    // The change marks are cleared after filling, so that loaded values do not count as edits on
    // the first validation.
    form_.ResetDataChanged();
    // Both grids are read using the code now in the box, after RaiseTrailingNumber in add mode.
    LoadStorageGrid();
    LoadBarCodeGrid();
    UpdateFieldColors();
    tbsOptions->setCurrentIndex(0);
    ShowTab(0);
    loading_ = false;
}

void dlgGoods_Dlg::FormActivate()
{
    txtField[fCode]->setFocus();
    txtField[fCode]->selectAll();
}

// Locked boxes get grey text. This runs once in FormLoad, so boxes locked or unlocked later, for
// example by CostMethodClick, keep the colour they had.
void dlgGoods_Dlg::UpdateFieldColors()
{
    for (QLineEdit* box : txtField) {
        QPalette p = box->palette();
        p.setColor(QPalette::Text, VbForm::Locked(box) ? QColor(0x80, 0x80, 0x80) : palette().color(QPalette::WindowText));
        box->setPalette(p);
    }
}

// Reloads the subclass list for the class now shown. The previous subclass is kept only if it
// appears in the new list; otherwise both the box and fClass2 become empty, for example after
// switching to a class that lacks it.
void dlgGoods_Dlg::BigClassClick()
{
    const QString class2 = txtField[fClass2]->text();
    CboField[1]->clear();
    QString shown;
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass2 WHERE FClass1=? ORDER BY FClass2No"), AisConnection(),
                db::Params{CboField[0]->currentText()}))
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass2"))));
            CboField[1]->addItem(name);
            if (name == class2)
                shown = name;
        }
    CboField[1]->setCurrentIndex(CboField[1]->findText(shown));
    CboField[1]->setEditText(shown);
    txtField[fClass1]->setText(CboField[0]->currentText());
    txtField[fClass2]->setText(shown);
}

// Only 售价扣点法 unlocks 扣点率. Any other method, or none, locks the rate and greys its caption.
void dlgGoods_Dlg::CostMethodClick()
{
    txtField[fCostOpt]->setText(CboField[3]->currentText());
    const bool rebate = CboField[3]->currentText() == kRebateMethod;
    VbForm::SetLocked(txtField[fCostRebate], !rebate);
    Label[fCostRebate]->setEnabled(rebate);
}

void dlgGoods_Dlg::ShowTab(int index)
{
    for (int i = 0; i < int(PicTab.size()); ++i)
        PicTab[std::size_t(i)]->setVisible(i == index);
}

// ---- the fields ---------------------------------------------------------------------------

void dlgGoods_Dlg::ApplyStockFields(const GoodsStockFields& f)
{
    // Writes back the stock figures computed by GoodsQtyChanged or GoodsAmountChanged, including
    // the hidden Qty0 and Amount0.
    txtField[fQty]->setText(f.Qty);
    txtField[fQty0]->setText(f.Qty0);
    txtField[fIamt]->setText(f.Amount);
    txtField[fIamt0]->setText(f.Amount0);
    txtField[fAvg]->setText(f.AvgPrice);
}

// Runs when the user leaves a text box, and does nothing unless its text was changed by typing.
// Returning false keeps the focus in the box; each refusal clears the box and the change marks.
bool dlgGoods_Dlg::ValidateControl(int index)
{
    QLineEdit* box = txtField[std::size_t(index)];
    if (!VbForm::DataChanged(box))
        return true;
    box->setText(box->text().trimmed());
    // Only the boxes tagged "6" are range-checked.
    if (VbForm::Tag(box) == u"6" && GoodsNumberOutOfRange(box->text())) {
        box->clear();
        MsgBox(QStringLiteral("数值超出本程序范围。"), vbInformation);
        form_.ResetDataChanged();
        return false;
    }
    const GoodsDecimals& d = decimals_;
    auto fixed = [box](int decimals) { box->setText(GoodsFixed(GoodsNumber(box->text()), decimals)); };
    switch (index) {
    case fInprc:
        fixed(d.Inprc);
        // While there is no stock, the average price follows the new purchase price.
        if (GoodsNumber(txtField[fQty]->text()) == 0)
            txtField[fAvg]->setText(box->text());
        break;
    case fSnprc:
        fixed(d.Snprc);
        // A new sale price overwrites the member price and the lowest price, which the user can
        // then adjust.
        txtField[fSnprcCard]->setText(box->text());
        txtField[fSnprcLow]->setText(box->text());
        break;
    case fSnprcCard:
    case fSnprcLow:
        fixed(d.Snprc);
        break;
    case fCustNo: {
        QString code = box->text();
        QString name;
        // LookupCust is given the typed code and an empty name, so an empty code clears both
        // fields and passes.
        if (!LookupCust(code, name)) {
            box->clear();
            txtField[fCustName]->clear();
            MsgBox(QStringLiteral("供应商不存在！"), vbInformation);
            form_.ResetDataChanged();
            return false;
        }
        box->setText(code);
        txtField[fCustName]->setText(name);
        break;
    }
    case fInprcTax:
        fixed(d.Inprc);
        break;
    case fQty:
        // A changed quantity or amount recomputes the amount, quantity and average through the
        // goods helpers, which use the current purchase price and average.
        ApplyStockFields(GoodsQtyChanged(box->text(), txtField[fInprc]->text(), txtField[fAvg]->text(), d));
        break;
    case fIamt:
        ApplyStockFields(GoodsAmountChanged(txtField[fQty]->text(), box->text(), txtField[fAvg]->text(), d));
        break;
    case fAvg:
        fixed(d.AvgPrice);
        break;
    default:
        break;
    }
    form_.ResetDataChanged();
    return true;
}

bool dlgGoods_Dlg::LookupCust(QString& code, QString& name)
{
    // Both texts blank counts as found, with no supplier set.
    if (code.trimmed().isEmpty() && name.trimmed().isEmpty()) {
        code.clear();
        name.clear();
        return true;
    }
    db::Recordset rs;
    bool found = rs.Open(QStringLiteral("Select * From MMCust Where FNo= ?"), AisConnection(), db::Params{code.trimmed()})
                 && !rs.Eof();
    // The search falls back to the name only when the code query opened and returned no row. If
    // the first open failed, the lookup fails.
    if (!found && rs.State() == db::adStateOpen) {
        rs.Close();
        found = rs.Open(QStringLiteral("Select * From MMCust Where FName= ?"), AisConnection(), db::Params{name.trimmed()})
                && !rs.Eof();
    }
    if (!found) {
        code.clear();
        name.clear();
        return false;
    }
    // On success, both texts are replaced by the stored code and name.
    code = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FNo"))));
    name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
    return true;
}

bool dlgGoods_Dlg::CheckGoodsInput()
{
    // Every box is trimmed in place, so Save's copy back to GoodsDlgParam also holds the trimmed
    // texts.
    for (QLineEdit* box : txtField)
        box->setText(box->text().trimmed());
    // Shows the message and returns false. When there is a box to fix, it switches to the first
    // tab and focuses that box first.
    auto refuse = [this](const char* text, QWidget* focus) {
        MsgBox(QString::fromUtf8(text), vbInformation);
        if (focus) {
            tbsOptions->setCurrentIndex(0);
            focus->setFocus();
        }
        return false;
    };
    if (txtField[fCode]->text().isEmpty())
        return refuse("商品编号不能为空。", txtField[fCode]);
    if (txtField[fName]->text().isEmpty())
        return refuse("商品名称不能为空。", txtField[fName]);
    if (txtField[fProperty]->text().isEmpty())
        return refuse("商品属性没有指定。", nullptr);
    if (txtField[fCostOpt]->text().isEmpty())
        return refuse("成本核算方法没有指定。", nullptr);
    // Only when adding an item under the "POS" series with the rebate method is a supplier
    // required.
    if (mode_ == u"增加" && G().SeriesCode == u"POS" && txtField[fCustNo]->text().isEmpty()
        && txtField[fCostOpt]->text() == kRebateMethod)
        return refuse("供应商没有指定！", txtField[fCustNo]);
    return true;
}

// ---- save and cancel ----------------------------------------------------------------------

void dlgGoods_Dlg::Save()
{
    // An open cell editor gives its value to the grid first.
    if (txtValue->isVisible())
        CommitStorageCell();
    // The grids' open cell editors are committed first, so their values count in the checks and
    // the rows below.
    if (txtValue_BC->isVisible())
        CommitBarCodeCell();
    // The field with focus has not been validated yet, because the focus has not left it. A
    // refusal stops the save.
    if (QWidget* focus = form_.activeControl(); focus && !form_.Validate(focus))
        return;
    if (mode_ == u"修改") {
        bool changed = false;
        for (int i = 0; i < 30; ++i)
            changed = changed || txtField[std::size_t(i)]->text() != GoodsDlgParam[6 + i];
        // Editing a used item with no field or bar-code change closes as a cancel, without running
        // the input checks.
        if (!changed && !barCodesChanged_ && used_) {
            GoodsDlgParam[2] = QStringLiteral("CANCEL");
            close();
            return;
        }
    }
    if (!CheckGoodsInput())
        return;
    txtField[fProperty]->setText(QStringLiteral("1"));
    // The thirty trimmed texts go back into elements 6 to 35.
    for (int i = 0; i < 30; ++i)
        GoodsDlgParam[6 + i] = txtField[std::size_t(i)]->text();

    GoodsEditorRows rows;
    // The warehouse rows are rewritten only for an item that is not used; the rows are sent either
    // way.
    rows.RewriteStorage = !used_;
    // Each warehouse row gives its hidden number in column 0 and its quantity in column 2.
    for (int r = 1; r < StorageGrid->Rows(); ++r)
        rows.Storage.push_back({StorageGrid->TextMatrix(r, 0), StorageGrid->TextMatrix(r, 2)});
    rows.AvgPrice = txtField[fAvg]->text();
    rows.AmountDecimals = decimals_.Amount;
    // The further bar codes as the list holds them: trimmed, the empty cells left out.
    rows.WriteBarCodes = true;
    // Only rows 1 to barCodeCount_ are read, which leaves out the empty entry row. Codes cleared
    // in a cell and repeated codes are dropped; for example "A", "", "A" becomes just "A".
    for (int r = 1; r <= barCodeCount_; ++r) {
        const QString code = HFG_BC->TextMatrix(r, 1).trimmed();
        if (!code.isEmpty() && !rows.BarCodes.contains(code))
            rows.BarCodes << code;
    }
    GoodsDlgParam.Rows = rows;
    // "OK" is set only after the rows are stored. FormUnload may still append "CLASSUPDATE".
    GoodsDlgParam[2] = QStringLiteral("OK");
    close();
}

void dlgGoods_Dlg::Cancel()
{
    GoodsDlgParam[2] = QStringLiteral("CANCEL");
    close();
}

void dlgGoods_Dlg::FormUnload()
{
    // Appended, not assigned, giving for example "OKCLASSUPDATE" or "CANCELCLASSUPDATE". A reader
    // has to test with contains.
    if (classUpdated_)
        GoodsDlgParam[2] += QStringLiteral("CLASSUPDATE");
}

void dlgGoods_Dlg::ClassPicker(int index)
{
    // 2 edits the classes, 3 the subclasses and 4 the factories; only the factory list opens in
    // pick mode.
    const QString kind = index == 2 ? QStringLiteral("MMClass1") : index == 3 ? QStringLiteral("MMClass2") : QStringLiteral("MMFactory");
    OpenRequest request;
    request.className = QStringLiteral("dlgSet");
    request.writes = {{QStringLiteral("Kind"), kind},
                      {QStringLiteral("Mode"), index == 4 ? GoodsModePick : QString()},
                      {QStringLiteral("Result"), QString()}};
    request.statusElement = QStringLiteral("Result");
    request.test = StatusTest::ContainsError;
    request.show = ShowAs::ModalOwned;
    // If dlgSet could not be shown, nothing changes.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
    if (index == 4) {
        // A factory is taken only when the result contains "OK", from dlgSet's Col1.
        if (result.contains(QStringLiteral("OK")))
            txtField[fFactory]->setText(ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString()));
        return;
    }
    // Class and subclass lists count as changed only when the result contains "UPDATE".
    if (!result.contains(QStringLiteral("UPDATE")))
        return;
    classUpdated_ = true;
    // A subclass change only needs the subclass list reloaded for the current class.
    if (index == 3) {
        BigClassClick();
        return;
    }
    const QString mirror = txtField[fClass1]->text();
    CboField[0]->clear();
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT FClass1 FROM MMClass1"), AisConnection()))
        for (; !rs.Eof(); rs.MoveNext())
            CboField[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
    // After the classes are reloaded, the shown class is kept only if it still exists. If it does
    // not, the class is emptied and the subclass text cleared.
    const int at = CboField[0]->findText(mirror);
    CboField[0]->setCurrentIndex(at);
    CboField[0]->setEditText(at < 0 ? QString() : mirror);
    txtField[fClass1]->setText(CboField[0]->currentText());
    if (CboField[0]->currentText().isEmpty())
        CboField[1]->setEditText(QString());
}

// ---- the stock per warehouse --------------------------------------------------------------

void dlgGoods_Dlg::LoadStorageGrid()
{
    StorageGrid->Clear();
    StorageGrid->SetRows(1);
    StorageGrid->SetCols(3);
    StorageGrid->SetFixedCols(0);
    StorageGrid->SetFixedRows(1);
    // Column 0 holds the warehouse number at zero width, and row 0, the captions, has zero height.
    // Only names and quantities show.
    StorageGrid->SetFormatString(QStringLiteral("|<仓库       |>数量      "));
    StorageGrid->SetColWidth(0, 0);
    StorageGrid->SetRowHeight(0, 0);
    db::Recordset rs;
    // The left join yields every warehouse, and one with no stock row for this code shows a
    // quantity of "0".
    if (!rs.Open(QStringLiteral("SELECT MMStorage.FStorageNo, MMStorage.FName, AA.FQty "
                                " FROM MMStorage LEFT JOIN (SELECT * FROM Storage WHERE FIncode=?) as AA "
                                "ON MMStorage.FStorageNo = AA.FStorageNo"),
                 AisConnection(), db::Params{txtField[fCode]->text()})) {
        // On failure, the grid keeps only its caption row.
        MsgBox(QStringLiteral("读取仓库库存失败！\r\n") + rs.LastError().Description, vbCritical, windowTitle());
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const vb::Variant qty = rs.Fields(2).Value();
        StorageGrid->AddItem(vb::CStr(NullToEmpty(rs.Fields(0))) + u'\t' + vb::CStr(NullToEmpty(rs.Fields(1))) + u'\t'
                             + (qty.isNull() ? QStringLiteral("0") : vb::CStr(qty)));
    }
}

void dlgGoods_Dlg::EditStorageCell(int row)
{
    // Quantities of a used item are not edited. Row must be a data row, from 1 to Rows() − 1.
    if (used_ || row < 1 || row >= StorageGrid->Rows())
        return;
    if (StorageGrid->Row() != row) {
        StorageGrid->SetRow(row);
        StorageGrid->SetCol(2);
    }
    storageRow_ = row;
    // row − 1 addresses the model, whose rows start after the fixed caption row.
    const QRect cell = StorageGrid->visualRect(StorageGrid->model()->index(row - 1, 2));
    txtValue->setGeometry(cell.adjusted(0, 0, 0, -1));
    txtValue->setText(StorageGrid->TextMatrix(row, 2));
    txtValue->show();
    txtValue->setFocus();
    txtValue->selectAll();
    // The mark is cleared after setText, so only typing makes the commit write anything back.
    VbForm::SetDataChanged(txtValue, false);
}

void dlgGoods_Dlg::CommitStorageCell()
{
    if (!txtValue->isVisible())
        return;
    // Hiding first makes the FocusOut that hide may cause return early instead of committing
    // twice.
    txtValue->hide();
    if (!VbForm::DataChanged(txtValue) || storageRow_ < 1)
        return;
    StorageGrid->SetTextMatrix(storageRow_, 2, txtValue->text().trimmed());
    QStringList quantities;
    for (int r = 1; r < StorageGrid->Rows(); ++r)
        quantities << StorageGrid->TextMatrix(r, 2);
    // The stock quantity becomes the total of all warehouse quantities. Marking it changed and
    // validating it then recomputes the amount and average as if it had been typed.
    txtField[fQty]->setText(GoodsStorageTotal(quantities));
    VbForm::SetDataChanged(txtField[fQty], true);
    ValidateControl(fQty);
    VbForm::SetDataChanged(txtValue, false);
}

// ---- the further bar codes ------------------------------------------------------------------

void dlgGoods_Dlg::LoadBarCodeGrid()
{
    HFG_BC->Clear();
    HFG_BC->SetRows(1);
    HFG_BC->SetCols(2);
    HFG_BC->SetFixedRows(1);
    HFG_BC->SetFixedCols(1);
    HFG_BC->SetFormatString(QStringLiteral("^序号|<条  形  码                                        "));
    // barCodeCount_ counts the filled rows, and one empty numbered row always follows them for a
    // new code. Two stored codes give rows 1 and 2, plus an empty row 3.
    barCodeCount_ = 0;
    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT FBarCode FROM ICGoods_BarCode WHERE FIncode=?"), AisConnection(),
                 db::Params{txtField[fCode]->text()}))
        MsgBox(QStringLiteral("读取取条码信息失败！\r\n") + rs.LastError().Description, vbCritical, windowTitle());
    else
        for (; !rs.Eof(); rs.MoveNext()) {
            ++barCodeCount_;
            HFG_BC->AddItem(QString::number(barCodeCount_) + u'\t' + vb::CStr(NullToEmpty(rs.Fields(0))));
        }
    HFG_BC->AddItem(QString::number(barCodeCount_ + 1) + u'\t');
    if (HFG_BC->Rows() > 1)
        HFG_BC->SetRow(1);
    HFG_BC->SetCol(1);
}

void dlgGoods_Dlg::EditBarCodeCell(int row)
{
    // Only the filled rows and the single empty row after them can be edited.
    if (row < 1 || row > barCodeCount_ + 1 || row >= HFG_BC->Rows())
        return;
    if (HFG_BC->Row() != row) {
        HFG_BC->SetRow(row);
        HFG_BC->SetCol(1);
    }
    barCodeRow_ = row;
    const QRect cell = HFG_BC->visualRect(HFG_BC->model()->index(row - 1, 1));
    txtValue_BC->setGeometry(cell.adjusted(0, 0, 0, -1));
    txtValue_BC->setText(HFG_BC->TextMatrix(row, 1));
    txtValue_BC->show();
    txtValue_BC->setFocus();
    txtValue_BC->selectAll();
    VbForm::SetDataChanged(txtValue_BC, false);
}

void dlgGoods_Dlg::CommitBarCodeCell()
{
    if (!txtValue_BC->isVisible())
        return;
    txtValue_BC->hide();
    const int row = barCodeRow_;
    if (VbForm::DataChanged(txtValue_BC) && row >= 1) {
        const QString text = txtValue_BC->text().trimmed();
        bool repeated = false;
        // A code equal to another filled row is refused and the cell keeps its old text. An empty
        // text never matches, because filled rows are not empty.
        for (int r = 1; r <= barCodeCount_ && !repeated; ++r)
            repeated = r != row && HFG_BC->TextMatrix(r, 1) == text;
        if (repeated) {
            MsgBox(QStringLiteral("条形码已经存在！"), vbInformation, QStringLiteral("提示"));
        } else {
            HFG_BC->SetTextMatrix(row, 1, text);
            barCodesChanged_ = true;
            // A code typed into the empty row becomes row barCodeCount_ + 1 and adds the next
            // empty row. For example, with 2 codes, row 3 filled gives a count of 3 and a new row
            // 4.
            if (row == barCodeCount_ + 1 && !text.isEmpty()) {
                ++barCodeCount_;
                if (HFG_BC->Rows() <= barCodeCount_ + 1)
                    HFG_BC->AddItem(QString::number(barCodeCount_ + 1) + u'\t');
            }
        }
    }
    VbForm::SetDataChanged(txtValue_BC, false);
}

// ---- keys ---------------------------------------------------------------------------------

VbForm::Key dlgGoods_Dlg::PreviewKey(QKeyEvent* event)
{
    // F1 and F2 switch tabs. The tab bar's signal then calls ShowTab.
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_F2) {
        tbsOptions->setCurrentIndex(event->key() == Qt::Key_F1 ? 0 : 1);
        return VbForm::Key::Used;
    }
    // The keypad plus is taken here and goes no further.
    if (VbForm::isKeypadPlus(event))
        return VbForm::Key::Used;
    QWidget* focus = QApplication::focusWidget();
    // Keys in a cell editor are left to eventFilter.
    if (focus == txtValue || focus == txtValue_BC)
        return VbForm::Key::Default;
    // Enter or Down on 库存金额 goes to the first warehouse's quantity.
    if (focus == txtField[fIamt] && VbForm::isChainKey(event) && event->key() != Qt::Key_Up && StorageGrid->Rows() > 1) {
        // The amount is validated first, so a refused value keeps the focus there.
        if (!form_.Validate(txtField[fIamt]))
            return VbForm::Key::Used;
        if (!used_)
            EditStorageCell(1);
        else
            StorageGrid->setFocus();
        return VbForm::Key::Used;
    }
    // Up on a button goes to the last warehouse's quantity.
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier && StorageGrid->Rows() > 1) {
        for (QPushButton* b : Cmd)
            if (focus == b) {
                EditStorageCell(StorageGrid->Rows() - 1);
                return VbForm::Key::Used;
            }
    }
    return VbForm::Key::Default;
}

bool dlgGoods_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a cell editor, by mouse or by Tab, commits its value.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtValue)
            CommitStorageCell();
        else if (watched == txtValue_BC)
            CommitBarCodeCell();
    }
    // Entering a grid opens its editor on the current row, or on row 1 when none is current.
    if (event->type() == QEvent::FocusIn && watched == StorageGrid && !txtValue->isVisible())
        EditStorageCell(std::max(1, StorageGrid->Row()));
    if (event->type() == QEvent::FocusIn && watched == HFG_BC && !txtValue_BC->isVisible())
        EditBarCodeCell(std::max(1, HFG_BC->Row()));
    if (event->type() != QEvent::KeyPress)
        return VbDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (watched == txtValue) {
        const int row = storageRow_;
        const int last = StorageGrid->Rows() - 1;
        // Enter or Down moves to the next warehouse. From the last one, the focus goes to the save
        // button when it is enabled.
        if (enter || k == Qt::Key_Down) {
            if (row < last) {
                CommitStorageCell();
                EditStorageCell(row + 1);
            } else {
                CommitStorageCell();
                if (Cmd[0]->isEnabled())
                    Cmd[0]->setFocus();
            }
            return true;
        }
        if (k == Qt::Key_Up) {
            CommitStorageCell();
            // Up from the first warehouse returns to 库存金额.
            if (row <= 1)
                txtField[fIamt]->setFocus();
            else
                EditStorageCell(row - 1);
            return true;
        }
        if (k == Qt::Key_Escape) {
            // Escape hides the editor without committing; the next commit returns early because
            // the editor is no longer visible.
            txtValue->hide();
            return true;
        }
        return false;
    }
    if (watched == txtValue_BC) {
        const int row = barCodeRow_;
        if (enter || k == Qt::Key_Down) {
            CommitBarCodeCell();
            // Enter or Down on the last row commits and stays put, with no editor open.
            if (row < HFG_BC->Rows() - 1)
                EditBarCodeCell(row + 1);
            return true;
        }
        if (k == Qt::Key_Up) {
            // Up on row 1 does nothing, and the editor stays open without committing.
            if (row > 1) {
                CommitBarCodeCell();
                EditBarCodeCell(row - 1);
            }
            return true;
        }
        if (k == Qt::Key_Escape) {
            txtValue_BC->hide();
            return true;
        }
        return false;
    }
    for (int i : {0, 1}) {
        if (watched != CboField[std::size_t(i)]->lineEdit())
            continue;
        // Backspace and Delete empty the box and its mirror text. Emptying the class also empties
        // the subclass list and its mirror.
        if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
            CboField[std::size_t(i)]->setEditText(QString());
            txtField[std::size_t(i == 0 ? fClass1 : fClass2)]->clear();
            if (i == 0) {
                CboField[1]->clear();
                CboField[1]->setEditText(QString());
                txtField[fClass2]->clear();
            }
            return true;
        }
        // Typing in these boxes is refused; Enter, Escape, Tab and keys without text pass on.
        if (!key->text().isEmpty() && !enter && k != Qt::Key_Escape && k != Qt::Key_Tab)
            return true;   // typing is refused
    }
    return VbDialog::eventFilter(watched, event);
}

