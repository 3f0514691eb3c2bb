/*
 * One dialog serves every stock bill kind, laid out and wired from a StockBillSpec. buildControls
 * creates arrays of boxes, lists and buttons, and wireChain gives them form codes (txtField from
 * 0, txtDetail 100, party 200, txtGoods 400, Combo 500, DBCombo 600, Cmd 700); chain links, focus
 * codes and save refusals address controls by these codes. FormLoad checks rights and the kind,
 * fills the lists, and either begins a new bill or opens one to browse. New bills are entered line
 * by line into Lines and saved through SaveStockBill. Param.Mode and st.RowMode are the shared
 * state most handlers branch on.
 */
#include "stock/ui/stockbillwindow.h"

#include "bills/billkinds.h"
#include "core/aissettings.h"
#include "core/billno.h"
#include "core/ui/boundfields.h"
#include "core/ui/dbconnbox.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/periodmenu.h"
#include "platform/db/recordset.h"
#include "platform/ui/billtoolbar.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "platform/vbrt/vberror.h"
#include "printing/billpage.h"
#include "core/ui/workresultbox.h"
#include "core/ui/uiservices.h"
#include "platform/ui/windowregistry.h"
#include "stock/stocksave.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

using stock::Decimal;

namespace {

// Joins a step message and a description in message boxes, and the two lines of the number prompt.
const QString CrLf = QStringLiteral("\r\n");
// Param.Mode values. "浏览" also serves as st.RowMode while no line is being edited.
const QString ModeNew = QStringLiteral("开单");
const QString ModeBrowse = QStringLiteral("浏览");

// The grid's columns: those of the window's format string shown, the rest (the first of them
// the goods' used mark) hidden.
std::vector<BillColumn> gridColumns(const stock::StockBillSpec& spec)
{
    // Column 0 is the line number. The width is the heading's character count times 80 plus 60, so
    // a 10-character column gets 860.
    std::vector<BillColumn> cols;
    const std::vector<stock::GridHeading> headings = stock::ParseGridFormat(spec.GridFormat);
    for (int c = 0; c < int(headings.size()); ++c) {
        BillColumn col;
        const stock::GridHeading& h = headings[size_t(c)];
        col.caption = h.Caption;
        col.width = h.Characters * 80 + 60;
        col.kind = c == 0 ? BillColumn::Kind::LineNumber : BillColumn::Kind::Text;
        switch (h.Alignment) {
        case stock::GridHeading::Align::Centre: col.alignment = Qt::AlignCenter; break;
        case stock::GridHeading::Align::Left: col.alignment = Qt::AlignLeft | Qt::AlignVCenter; break;
        // Columns from 4 up to the amount column align right by default; all other columns align
        // left.
        case stock::GridHeading::Align::Default:
            // The grid's default: numbers right, text left. Columns 4 to the amount hold numbers.
            col.alignment = (c >= 4 && c <= spec.AmountCell ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            break;
        }
        cols.push_back(col);
    }
    const int shown = int(cols.size());
    // At least one hidden column is added even when GridColumns is no larger than the shown count.
    // With 9 shown and GridColumns 10, one hidden column is added at index 9; with GridColumns 5,
    // index 9 is still added.
    for (int c = shown; c < std::max(shown + 1, spec.GridColumns); ++c) {
        BillColumn hidden;
        hidden.width = 0;
        cols.push_back(hidden);
    }
    return cols;
}

// F1 to F12 become 112 to 123, so F2 gives 113, and the keypad plus gives 107. Any other key below
// 0x80 passes through as its own Qt code, and every other key gives 0.
int ansiKey(const QKeyEvent* e)
{
    // The Windows key codes the window keeps as its last key code.
    const int key = e->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    if (key == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier))
        return 107;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Escape: return 27;
    default: return key < 0x80 ? key : 0;
    }
}

} // namespace

// Lines is built from the grid columns before any control exists. buildControls must run before
// wireChain, which registers the arrays it fills.
StockBillWindow::StockBillWindow(const stock::StockBillSpec& spec, BillParam& param, QWidget* parent)
    : VbWindow<QDialog>(parent), Spec(spec), Param(param), Lines(gridColumns(spec))
{
    setWindowTitle(QStringLiteral("Korvex软件"));
    st.VisibleRows = Spec.VisibleLines;
    buildControls();
    wireChain();
}

StockBillWindow::~StockBillWindow()
{
    Release();
}

// ---- layout ---------------------------------------------------------------------------------

void StockBillWindow::buildControls()
{
    // A fixed-size dialog. All geometry below is given in twips and converted by Twips.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips(10170), Twips(Spec.HeightTwips));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFD, 0xFF, 0xEE));
    setPalette(pal);
    setAutoFillBackground(true);

    ToolBar = new QToolBar(this);
    ToolBar->setGeometry(0, 0, Twips(10170), Twips(600));
    // Narrow faces, so that the whole bar, the borrow/lend one included, fits the window.
    ToolBar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));
    ToolBar->layout()->setSpacing(0);
    ToolBar->setContentsMargins(0, 0, 0, 0);
    // The buttons left to right, by key and caption; an empty key is a separator.
    using Spares = stock::StockBillSpec::Spares;
    // Only a spec with Spares::Shown gets the borrow/lend bar: no leading separator and visible 取消
    // and 设置.
    const bool borrowLend = Spec.SpareButtons == Spares::Shown;
    std::vector<std::pair<QString, QString>> design;
    const auto button = [&design](const char* key, const QString& caption) { design.emplace_back(QString::fromUtf8(key), caption); };
    const auto separator = [&design] { design.emplace_back(QString(), QString()); };
    if (!borrowLend)
        separator();
    button("上一张", QStringLiteral(" 上一张 "));
    button("下一张", QStringLiteral("下一张"));
    button("定位", QStringLiteral("定位单据"));
    separator();
    button("保存", QStringLiteral("保存(F2)"));
    button("打印", QStringLiteral(" 打印 "));
    button("调阅", QStringLiteral("调阅"));
    separator();
    button("增加", Spec.AddCaption);
    button("修改", QStringLiteral("修改(F8)"));
    button("删除", QStringLiteral("删除(DEL)"));
    if (Spec.SpareButtons != Spares::None)
        button("取消", QStringLiteral("取消"));
    separator();
    if (!Spec.Words.empty())
        button("往来帐", QStringLiteral("往来帐"));
    if (Spec.SpareButtons != Spares::None)
        button("设置", QStringLiteral("系统设置"));
    button("关闭", QStringLiteral("关闭"));
    // An empty key adds a separator. Every other key becomes an action stored in Buttons under
    // that key, whose trigger calls ToolBar_ButtonClick with the key captured by value.
    for (const auto& [key, caption] : design) {
        if (key.isEmpty()) {
            ToolBar->addSeparator();
            continue;
        }
        QAction* a = ToolBar->addAction(caption);
        a->setObjectName(key);
        Buttons[key] = a;
        connect(a, &QAction::triggered, this, [this, k = key] { ToolBar_ButtonClick(k); });
    }
    // F11 presses 调阅, which is never shown; the spare buttons show only in the borrow/lend bar.
    Buttons[QStringLiteral("调阅")]->setVisible(false);
    // The spare buttons exist whenever the spec has any spares, but only the borrow/lend bar shows
    // them.
    for (const char* spare : {"取消", "设置"})
        if (const auto it = Buttons.find(QString::fromUtf8(spare)); it != Buttons.end())
            it->second->setVisible(borrowLend);
    if (Buttons.count(QStringLiteral("往来帐")))
        Buttons[QStringLiteral("往来帐")]->setToolTip(QStringLiteral("调阅库存变动往来帐务"));
    Buttons[QStringLiteral("关闭")]->setToolTip(QStringLiteral("关闭"));
    // 设置 exists here, because Shown is one of the values that add the spare buttons.
    if (borrowLend)
        Buttons[QStringLiteral("设置")]->setToolTip(QStringLiteral("系统设置"));
    // 增加 and 修改 are a pair: pressing one releases the other; 增加 is pressed at first.
    auto* rowButtons = new QActionGroup(this);
    for (const char* key : {"增加", "修改"}) {
        QAction* a = Buttons[QString::fromUtf8(key)];
        a->setCheckable(true);
        rowButtons->addAction(a);
    }
    // The two actions share an exclusive QActionGroup, so checking one unchecks the other.
    Buttons[QStringLiteral("增加")]->setChecked(true);
    // The drop-down entries of 定位 and 打印; a click on the face acts as one of them.
    const struct {
        const char* button;
        std::vector<std::pair<const char*, const char*>> entries;
    } menus[] = {
        {"定位", {{"首张单", "首张单"}, {"末张单", "末张单"}, {"指定单号", "指定单号"}}},
        {"打印", {{"打印", "单据打印"}, {"页面", "页面设置"}}},
    };
    // Each drop-down entry is kept in MenuEntries and calls ToolBar_ButtonMenuClick with its key.
    // The split popup mode lets the face be clicked apart from its arrow, and ToolBar_ButtonClick
    // maps such a click to 指定单号 or 打印.
    for (const auto& m : menus) {
        auto* menu = new QMenu(this);
        for (const auto& [key, caption] : m.entries) {
            QAction* entry = menu->addAction(QString::fromUtf8(caption));
            const QString k = QString::fromUtf8(key);
            MenuEntries[k] = entry;
            connect(entry, &QAction::triggered, this, [this, k] { ToolBar_ButtonMenuClick(k); });
        }
        QAction* face = Buttons[QString::fromUtf8(m.button)];
        face->setMenu(menu);
        if (auto* tool = qobject_cast<QToolButton*>(ToolBar->widgetForAction(face)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    }

    // An invisible 1×1 frame used as the parent of boxes and lists that must exist, because
    // arrays, data fields and codes address them by index, but must never show.
    Hidden = new QFrame(this);
    Hidden->setGeometry(0, 0, 1, 1);
    Hidden->hide();

    // Every line edit is 300 twips high. Only its position and width vary.
    auto edit = [](QWidget* parent, int x, int y, int w) {
        auto* e = new QLineEdit(parent);
        e->setGeometry(Twips(x), Twips(y), Twips(w), Twips(300));
        return e;
    };
    auto label = [this](const QString& text, int x, int y) { return TwipsLabel(text, this, x, y); };

    // The title rows.
    label(QStringLiteral("期间："), 120, 720);
    // The header boxes by index: 0 serial, 1 period, 2 word, 3 number, 4 date, 5 counterpart
    // number, 6 total, 7 cash, 8 note, 9 employee or approver, 10 shipper or maker, 11 receiver,
    // 12 maker, 13 warehouse number, as the data fields below bind them.
    txtField.resize(14);
    txtField[1] = edit(this, 720, 690, 900);
    CmdPeriod = new QPushButton(QStringLiteral(".."), this);
    CmdPeriod->setGeometry(Twips(1640), Twips(690), Twips(300), Twips(300));
    label(QStringLiteral("流水号："), 120, 1080);
    txtField[0] = edit(this, 900, 1050, 1040);
    LblBillName = new QLabel(this);
    LblBillName->setGeometry(Twips(3300), Twips(720), Twips(2600), Twips(500));
    LblBillName->setAlignment(Qt::AlignCenter);
    QFont big = LblBillName->font();
    big.setPointSize(18);
    big.setBold(true);
    LblBillName->setFont(big);
    label(QStringLiteral("单据字："), 6600, 690);
    txtField[2] = edit(this, 7400, 660, 700);
    const bool transfer = Spec.Party == stock::Counterpart::Warehouse;
    // Combo 0 lists employees, 1 words, 2 periods and 3 warehouses. A transfer adds index 4, which
    // storageList returns as the bill's own warehouse, leaving index 3 for the counterpart
    // warehouse.
    Combo.resize(transfer ? 5 : 4);
    Combo[1] = new QComboBox(this);
    Combo[1]->setGeometry(Twips(7400), Twips(660), Twips(700), Twips(300));
    if (!Spec.Words.empty())
        Combo[1]->setGeometry(Twips(7350), Twips(660), Twips(820), Twips(300));   // words of two characters
    Combo[1]->hide();
    label(QStringLiteral("单据号："), 8200, 690);
    txtField[3] = edit(this, 8950, 660, 900);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(Twips(9860), Twips(660), Twips(200), Twips(300));
    // The scroll bar is reset to 0 after each move, so VScroll1_Change sees each click as a step
    // of plus or minus one from the middle.
    VScroll1->setRange(-32767, 32767);
    VScroll1->setValue(0);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(CmdPeriod, &QPushButton::clicked, this, [this] { CmdPeriod_MouseUp(); });
    label(QStringLiteral("日  期："), 8200, 1050);
    txtField[4] = edit(this, 8950, 1020, 1100);

    // The counterpart row.
    lblStorage = label(QStringLiteral("仓库："), 120, 1440);
    Combo[3] = new QComboBox(this);
    Combo[3]->setGeometry(Twips(900), Twips(1410), Twips(1700), Twips(300));
    // The new list takes over Combo[3]'s first position and the warehouse label, while Combo[3]
    // moves beside it under the party caption.
    if (transfer) {
        // The out-warehouse list takes the warehouse's place; the in-warehouse list stands beside it.
        Combo[4] = new QComboBox(this);
        Combo[4]->setGeometry(Combo[3]->geometry());
        label(Spec.PartyNameCaption, 2750, 1440);
        Combo[3]->setGeometry(Twips(3550), Twips(1410), Twips(1700), Twips(300));
    }
    // The single editable counterpart name list. A pick from it is checked at once, through the
    // activated connection at the end of this method.
    DBCombo.resize(1);
    DBCombo[0] = new QComboBox(this);
    DBCombo[0]->setEditable(true);
    txtField[5] = edit(this, 3900, 1410, 1100);
    // Cmd 0 is Esc, 1 is ＋ and 2 is the goods picker. Supplier windows add index 3, the supplier
    // picker.
    Cmd.resize(Spec.Party == stock::Counterpart::Supplier ? 4 : 3);
    if (Spec.Party == stock::Counterpart::Supplier) {
        label(QStringLiteral("供应商编码："), 2750, 1440);
        label(QStringLiteral("供应商："), 5100, 1440);
        DBCombo[0]->setGeometry(Twips(5850), Twips(1410), Twips(3600), Twips(300));
        Cmd[3] = new QPushButton(QStringLiteral("..."), this);
        Cmd[3]->setGeometry(Twips(9500), Twips(1410), Twips(400), Twips(300));
        Cmd[3]->setToolTip(QStringLiteral("供应商资料"));
    } else if (!Spec.PartyNoCaption.isEmpty()) {
        label(Spec.PartyNoCaption, 2750, 1440);
        label(Spec.PartyNameCaption, 5100, 1440);
        txtField[5]->setGeometry(Twips(3550), Twips(1410), Twips(1100), Twips(300));
        DBCombo[0]->setGeometry(Twips(6050), Twips(1410), Twips(3000), Twips(300));
    } else if (Spec.Party == stock::Counterpart::FreeText) {
        label(QStringLiteral("往来单位："), 2750, 1440);
        txtField[5]->setGeometry(Twips(3750), Twips(1410), Twips(3000), Twips(300));
        DBCombo[0]->hide();
    } else {
        txtField[5]->hide();
        DBCombo[0]->hide();
    }
    if (!Spec.HasStorage) {
        lblStorage->hide();
        Combo[3]->hide();
    }

    // The lines.
    FG = new BillGrid(this);
    FG->setGeometry(Twips(120), Twips(1800), Twips(9900), Twips(2200));
    FG->SetFillerRows(st.VisibleRows);
    FG->SetAppendsLines(false);
    FG->SetLines(&Lines);
    FG->SetTotalsCaption(2, QStringLiteral("合    计"));
    txtField[6] = edit(this, 6500, 4020, 1300);
    QFont bold = txtField[6]->font();
    bold.setPointSize(12);
    bold.setBold(true);
    txtField[6]->setFont(bold);
    QPalette yellow = txtField[6]->palette();
    yellow.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x80));
    txtField[6]->setPalette(yellow);
    txtField[6]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // A price change needs a fifth detail box, index 4, for the new price.
    txtDetail.resize(Spec.Revalue ? 5 : 4);
    txtGoods.resize(3);
    label(QStringLiteral("编码(F3)"), 120, 4440);
    txtDetail[0] = edit(this, 900, 4410, 1300);
    txtDetail[0]->setToolTip(QStringLiteral("F3 商品编码查询"));
    Cmd[2] = new QPushButton(QStringLiteral(".."), this);
    Cmd[2]->setGeometry(Twips(2220), Twips(4410), Twips(300), Twips(300));
    Cmd[2]->setToolTip(QStringLiteral("商品资料"));
    Cmd[2]->setEnabled(false);
    if (Spec.Revalue) {
        // The goods' stock quantity and average cost shown, then the new price typed.
        txtGoods[0] = edit(this, 2560, 4410, 1700);
        txtDetail[1] = edit(this, 4300, 4410, 800);
        txtDetail[2] = edit(this, 5150, 4410, 900);
        lblPrice = label(Spec.PriceCaption, 6100, 4440);
        txtDetail[4] = edit(this, 6550, 4410, 900);
        label(QStringLiteral("备注"), 7500, 4440);
        txtDetail[3] = edit(this, 7950, 4410, 1450);
    } else {
        txtGoods[0] = edit(this, 2560, 4410, 2000);
        lblPrice = label(Spec.PriceCaption, 4600, 4440);
        // A longer quantity caption ("盈亏数量") narrows the price box to make room.
        const bool longQty = Spec.QtyCaption.size() > 2;
        // With a longer quantity caption, the price box shrinks from 900 to 700 twips and the
        // quantity label and box shift to fit.
        txtDetail[1] = edit(this, 5200, 4410, longQty ? 700 : 900);
        label(Spec.QtyCaption, longQty ? 5950 : 6150, 4440);
        txtDetail[2] = edit(this, longQty ? 6700 : 6600, 4410, longQty ? 700 : 800);
        label(QStringLiteral("备注"), 7450, 4440);
        txtDetail[3] = edit(this, 7900, 4410, 1500);
    }
    txtGoods[0]->setFrame(false);
    txtGoods[0]->setReadOnly(true);
    Cmd[1] = new QPushButton(QStringLiteral("＋"), this);
    Cmd[1]->setGeometry(Twips(9450), Twips(4410), Twips(400), Twips(300));
    Cmd[1]->setToolTip(QStringLiteral("更新明细"));

    lblCash = label(QStringLiteral("现金付款(F4)"), 120, 4860);
    txtField[7] = edit(this, 1400, 4830, 1300);
    lblKeep = label(QStringLiteral("记帐："), 2900, 4860);
    txtKeep = edit(this, 3500, 4830, 1300);
    txtKeep->setReadOnly(true);
    lblKeep->hide();
    txtKeep->hide();
    if (Spec.HasCash) {
        VbForm::SetTag(txtField[7], QStringLiteral("6"));
    } else {
        lblCash->hide();
        // Without cash, box 7 moves out of sight but stays in the array, so indices and codes do
        // not shift.
        txtField[7]->setParent(Hidden);
    }

    // The footer row.
    Combo[0] = new QComboBox(this);
    if (Spec.Revalue) {
        // The approver typed, the maker shown; no employee, shipper or receiver.
        lblEmployee = label(QStringLiteral("审核："), 120, 5280);
        txtField[9] = edit(this, 700, 5250, 1200);
        label(QStringLiteral("制单："), 2000, 5280);
        txtField[10] = edit(this, 2550, 5250, 1000);
        // In a price change, box 10 is the maker (its data field below is F制单人); boxes 11 and 12
        // exist only to keep the array whole.
        txtField[11] = edit(Hidden, 0, 0, 100);
        txtField[12] = edit(Hidden, 0, 0, 100);
        Combo[0]->setParent(Hidden);
    } else {
        lblEmployee = label(Spec.EmployeeCaption, 120, 5280);
        // A longer caption ("经办人：", or the kind's own) moves the employee list right.
        const bool wide = Spec.EmployeeCaption.isEmpty() || Spec.EmployeeCaption.size() > 3;
        // With the wide caption, the employee box and list start at 900 twips and are 1050 wide;
        // otherwise they start at 700 and are 1200 wide.
        txtField[9] = edit(this, wide ? 900 : 700, 5250, wide ? 1050 : 1200);
        Combo[0]->setGeometry(Twips(wide ? 900 : 700), Twips(5250), Twips(wide ? 1050 : 1200), Twips(300));
        QLabel* shipper = label(QStringLiteral("发货："), 2000, 5280);
        txtField[10] = edit(this, 2550, 5250, 1000);
        if (Spec.ShipperColumn.isEmpty()) {
            shipper->hide();
            txtField[10]->setParent(Hidden);
        }
        label(Spec.ReceiverCaption, 3650, 5280);
        txtField[11] = edit(this, 4200, 5250, 1000);
        label(QStringLiteral("制单："), 5300, 5280);
        txtField[12] = edit(this, 5850, 5250, 1000);
    }
    label(QStringLiteral("备注："), 6950, 5280);
    txtField[8] = edit(this, 7500, 5250, 2500);
    Cmd[0] = new QPushButton(QStringLiteral("Esc"), this);
    Cmd[0]->setGeometry(Twips(9300), Twips(5650), Twips(700), Twips(300));

    // Out of sight.
    txtGoods[1] = edit(Hidden, 0, 0, 100);
    txtGoods[2] = edit(Hidden, 0, 0, 100);
    Combo[2] = new QComboBox(Hidden);
    // The period list is created hidden. Only a spec with PeriodList brings it onto the window, in
    // place of box 1 and its button.
    if (Spec.PeriodList) {
        // The period list stands where the period box and its button would.
        Combo[2]->setParent(this);
        Combo[2]->setGeometry(Twips(720), Twips(690), Twips(1220), Twips(300));
        txtField[1]->setParent(Hidden);
        CmdPeriod->hide();
    }
    txtField[13] = edit(Hidden, 0, 0, 100);
    txtParty = {edit(Hidden, 0, 0, 100), edit(Hidden, 0, 0, 100)};

    // Columns of the header and line tables.
    const char* const fields[] = {"FSerialNum", "FPeriod", "FGroup", "FNum", "FDate", "FCustNo", "FIamt",
                                  "", "FNote", "F业务员", "F发货人", "F收货人", "F制单人", "FStorageNo"};
    const char* const revalued[] = {"FSerialNum", "FPeriod", "FGroup", "FNum", "FDate", "", "FIamt",
                                    "", "FNote", "F审核人", "F制单人", "", "", ""};
    // Box i takes the column at position i of its array. An empty name leaves the box bound to no
    // column, such as the cash box, whose payment column is read separately when a bill is opened.
    for (int i = 0; i < 14; ++i)
        SetDataField(txtField[i], QString::fromUtf8(Spec.Revalue ? revalued[i] : fields[i]));
    // The spec's own columns replace the defaults for the employee, total, receiver, shipper and
    // party boxes.
    if (!Spec.EmployeeColumn.isEmpty())
        SetDataField(txtField[9], Spec.EmployeeColumn);
    if (!Spec.Revalue) {
        SetDataField(txtField[6], Spec.AmountColumn);
        SetDataField(txtField[11], Spec.ReceiverColumn);
        SetDataField(txtField[10], Spec.ShipperColumn);
    }
    if (!Spec.PartyColumn.isEmpty())
        SetDataField(txtField[5], Spec.PartyColumn);
    const char* const details[] = {"FIncode", "FInprc", "FQty", "FNote"};
    const char* const revaluedDetails[] = {"FIncode", "FQty", "FAvgInprc0", "FNote", "FAvgInprc"};
    for (int i = 0; i < int(txtDetail.size()); ++i)
        SetDataField(txtDetail[i], QString::fromUtf8(Spec.Revalue ? revaluedDetails[i] : details[i]));

    // Design marks: every box read-only; TabStop off on the boxes the operator never types in.
    for (QLineEdit* e : txtField)
        VbForm::SetLocked(e, true);
    for (QLineEdit* e : txtDetail)
        VbForm::SetLocked(e, true);
    // Serial, period, word, boxes 12 and 13, and the maker box are out of the tab order.
    // LockHeader later unlocks only tab-stop boxes, so these stay read-only.
    for (int i : {0, 1, 2, 12, 13, Spec.MakerBox})
        VbForm::SetTabStop(txtField[i], false);
    // The total is the sum of the lines: nobody types it, and the header's unlocking leaves it
    // read-only.
    VbForm::SetTabStop(txtField[6], false);
    for (QLineEdit* e : txtParty)
        VbForm::SetTabStop(e, false);
    for (QLineEdit* e : txtGoods)
        VbForm::SetTabStop(e, false);
    if (!Spec.PriceEditable)
        VbForm::SetTabStop(txtDetail[1], false);
    if (Spec.Revalue)
        // The stock quantity and the old price are the goods' own: shown, never typed.
        for (QLineEdit* e : {txtDetail[1], txtDetail[2]}) {
            VbForm::SetTabStop(e, false);
            e->setReadOnly(true);
        }
    if (Spec.WordList) {
        // The word list stands where the word box would: the box is kept out of sight.
        Combo[1]->show();
        txtField[2]->setParent(Hidden);
    } else {
        // Without a word list, Combo[1] stays locked; LockHeader unlocks it only for supplier
        // windows.
        VbForm::SetLocked(Combo[1], true);
    }
    if (!Spec.PriceEditable)
        txtDetail[1]->setReadOnly(true);
    for (QComboBox* c : Combo)
        VbForm::SetKeptKeys(c, VbForm::OwnKeys::None);
    VbForm::SetKeptKeys(DBCombo[0], VbForm::OwnKeys::None);
    VbForm::SetKeptKeys(FG, VbForm::OwnKeys::None);

    // Only the line edits of the header and line editor get the key filter and focus colours;
    // txtParty and txtGoods do not.
    for (QLineEdit* e : txtField) {
        InstallKeyFilter(e);
        InstallFocusColors(e);
    }
    for (QLineEdit* e : txtDetail) {
        InstallKeyFilter(e);
        InstallFocusColors(e);
    }
    InstallFocusColors(DBCombo[0]);

    // Buttons and lists report their array index, and Cmd_Click and Combo_Click branch on it.
    for (int i = 0; i < int(Cmd.size()); ++i)
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    for (int i = 0; i < int(Combo.size()); ++i)
        connect(Combo[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo_Click(i); });
    // While SetCurrentRow or a removal sets loadingRow_, a cell change reloads nothing, so moving
    // the grid from code does not overwrite the editor.
    connect(FG, &BillGrid::CurrentCellChanged, this, [this](int line, int) {
        // The editor follows the grid while a new bill is entered.
        if (!loadingRow_ && BillMode() != ModeBrowse && line >= 0)
            LoadRowToEditor(line + 1);
    });
    // A click on an item of the counterpart name list checks it at once.
    connect(DBCombo[0], &QComboBox::activated, this, [this] {
        // The pick is flagged as changed first, because ValidateControl passes any control whose
        // flag is clear.
        VbForm::SetDataChanged(DBCombo[0], true);
        ValidateControl(DBCombo[0]);
    });
}

void StockBillWindow::wireChain()
{
    // Each array's base code plus its index is the code that focus and chain links use. 100 is
    // txtDetail[0], 503 is Combo[3] and 701 is the ＋ button.
    form.addArray(QStringLiteral("txtField"), 0, txtField);
    form.addArray(QStringLiteral("txtDetail"), 100, txtDetail);
    // ValidateControl uses the same default array name, so both must agree on it.
    const QString party = Spec.PartyArray.isEmpty() ? QStringLiteral("txtCust") : Spec.PartyArray;
    form.addArray(party, 200, txtParty);
    // Codes 300–399 address no control; 400–499 the goods boxes.
    form.addArray(QStringLiteral("txtGoods"), 300, 499, 400);
    for (int i = 0; i < int(txtGoods.size()); ++i)
        form.setMember(QStringLiteral("txtGoods"), i, txtGoods[i]);
    form.addArray(QStringLiteral("Combo"), 500, Combo);
    form.addArray(QStringLiteral("DBCombo"), 600, DBCombo);
    form.addArray(QStringLiteral("Cmd"), 700, Cmd);
    // A link whose code names no control is skipped.
    for (const stock::ChainLink& l : Spec.Chain)
        if (QWidget* c = form.control(l.Code))
            form.setLinks(c, l.Next, l.Previous);
    // The grid takes part in the chain keys with the links 0 and 0, as every control the
    // design gives none.
    form.setLinks(FG, 0, 0);

    form.setValidator([this](QWidget* c, VbForm::Leave how) {
        // Tab and clicks check the boxes only while a new bill is entered; the counterpart
        // list and the chain keys check in every mode.
        const QString array = form.arrayOf(c);
        if (how != VbForm::Leave::Move && BillMode() != ModeNew && array != u"DBCombo")
            return true;
        return ValidateControl(c);
    });
    // The key handler walks the chain itself (Form_KeyDown).
    form.setKeyPreview([this](QKeyEvent* e) { return Form_KeyDown(e); });
    // Escape presses Cmd[0], which cancels a line edit or closes the window in Cmd_Click.
    form.setCancelButton(Cmd[0]);
}

// ---- opening and closing ------------------------------------------------------------------

void StockBillWindow::refuse(const QString& description)
{
    // Shows the step message over the description under the bill name. Setting Mode to "ERROR"
    // marks the opening as failed in the shared parameter.
    MsgBox(st.StepMessage + CrLf + description, vbCritical, Param.BillName);
    Param.Mode = QStringLiteral("ERROR");
}

void StockBillWindow::FormLoad()
{
    // A run-time error in a step ends the opening with the failure report: the step message
    // at that moment and the error's description.
    try {
        openingSteps();
    } catch (const vb::VbError& e) {
        refuse(e.description());
    }
}

void StockBillWindow::openingSteps()
{
    st.StepMessage.clear();
    // A spec with its own opening step opens the database only after the bill name and the rights
    // have passed; all other specs open it first.
    const bool nameFirst = !Spec.OpeningStep.isEmpty();
    if (!nameFirst) {
        const QString opened = lease_.Take();
        // Take returns an error text, empty when the database opened.
        if (!opened.isEmpty()) {
            st.StepMessage = QStringLiteral("打开帐套数据库失败！") + CrLf + opened;
            return refuse();
        }
    }
    // The mode is compared with "开单" and "浏览" below, so only case and blanks are normalised here.
    Param.Mode = Param.Mode.trimmed().toUpper();
    for (QString* e : {&Param.Group, &Param.Num, &Param.Period, &Param.SerialNum})
        *e = e->trimmed();
    if (Spec.TrimBillName)
        Param.BillName = Param.BillName.trimmed();

    // A window with a right of its own asks for it before it looks at the bill name.
    if (!Spec.WindowRight.isEmpty() && !HasRight(Spec.WindowRight, G().OperatorRights)) {
        st.StepMessage = QStringLiteral("您无“") + Spec.WindowRefusal + QStringLiteral("”权限！");
        return refuse();
    }

    // The kind.
    st.Direction = 1;
    // A bill name outside the spec's kinds is treated as unknown even if BillKinds knows it.
    const BillKind* kind = Spec.Kinds.contains(Param.BillName) ? BillKinds::Find(Param.BillName) : nullptr;
    if (!kind) {
        st.StepMessage = QStringLiteral("制定单据名称错误！");
        return refuse();
    }
    if (!kind->Right.isEmpty() && !HasRight(kind->Right, G().OperatorRights)) {
        st.StepMessage = QStringLiteral("您无“") + kind->RefusalName + QStringLiteral("”权限！");
        return refuse();
    }
    // A window of several words keeps the word its opener asks for.
    const QString openerWord = Spec.Words.empty() ? QString() : Param.Group;
    // applyKind overwrites Param.Group with the kind's word, which is why the opener's word was
    // taken first.
    applyKind(*kind);
    if (!openerWord.isEmpty())
        applyWord(openerWord);

    // Tool tips of the toolbar, with the bill name.
    const QString n = Param.BillName;
    SetBillToolTips(Buttons, n);
    if (Buttons.count(QStringLiteral("取消")))
        Buttons[QStringLiteral("取消")]->setToolTip(QStringLiteral("取消增加/修改") + n + QStringLiteral("明细"));

    // Boxes and modes.
    txtField[2]->setText(Param.Group);
    // A spec with its own employee column shows the employee list in place of box 9.
    if (!Spec.EmployeeColumn.isEmpty()) {
        // The employee list stands over the employee box.
        txtField[9]->hide();
        Combo[0]->show();
    }
    st.LineCount = 0;
    st.VisibleRows = Spec.VisibleLines;
    st.RowMode = ModeBrowse;

    if (nameFirst) {
        // The bill name has passed: now the connection, which shows its own failure.
        st.StepMessage = Spec.OpeningStep;
        if (!ShownOpenAisDB(lease_.Take()).isEmpty())
            return refuse();
    }
    // loadLists reports its own failure through refuse.
    if (!loadLists())
        return;

    InitGrid();
    fillPeriodList();

    // BindFieldTypes returns a non-empty text on failure, which becomes the step message that
    // refuse shows.
    st.StepMessage = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.HeaderTable, AisConnection(), txtField, false);
    if (!st.StepMessage.isEmpty())
        return refuse();
    VbForm::SetTag(txtField[4], QStringLiteral("7"));
    st.StepMessage = BindFieldTypes(QStringLiteral("SELECT * FROM ") + st.LineTable, AisConnection(), txtDetail, false);
    if (!st.StepMessage.isEmpty())
        return refuse();
    SetMaxLength(txtDetail[0], 20);
    txtDetail[0]->setMaxLength(20);

    const QString mode = Param.Mode;
    if (mode == ModeNew) {
        // An account set whose current period is not set yet gives 0.
        Param.Period = vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")));
        StartNewBill();
    } else if (mode == ModeBrowse) {
        // An empty period means every period ("*"). Any other text is read as a number, so " 03"
        // becomes "3".
        if (Param.Period.isEmpty())
            Param.Period = QStringLiteral("*");
        else if (Param.Period != u"*")
            Param.Period = stock::ReadNumber(Param.Period).plainText();
        if (!Param.Num.isEmpty() && !Param.Group.isEmpty()) {
            // A window that hands the bill's keys back takes the number as the opening reads it
            // ("0007" is number 7), also into its not-found text.
            const QString number = Param.Num;
            if (Spec.KeysHandedBack)
                Param.Num = stock::ReadNumber(number).floor().plainText();
            // The not-found text shows Param.Num, which for windows that hand keys back is already
            // the number as read.
            if (!OpenBill(QString(), Param.Period, Param.Group, number,
                          qint32(stock::ReadNumber(Param.SerialNum).floor().toDouble()))) {
                st.StepMessage = u'\'' + Param.Group + u'-' + Param.Num + QStringLiteral("'号") + Param.BillName
                                 + QStringLiteral("不存在！");
                // NotFoundAsInformation shows an information box without the step message and
                // still marks the opening as failed.
                if (!Spec.NotFoundAsInformation)
                    return refuse();
                MsgBox(st.StepMessage, vbInformation, windowTitle());
                Param.Mode = QStringLiteral("ERROR");
                return;
            }
        } else if (!OpenBill(QStringLiteral("TOP"), Param.Period, Spec.PagingAcrossWords ? QString() : Param.Group,
                             QString(), 0)) {
            ClearBill();
        }
        // Browsing ends with the line editor locked, whether or not a bill was found.
        EndRowEdit();
    }
    st.StepMessage.clear();
}

void StockBillWindow::applyKind(const BillKind& kind)
{
    // The kind's tables go into st, where the queries in OpenBill, loadLists and the field binding
    // read them.
    st.Direction = kind.Direction;
    st.HeaderTable = kind.HeaderTable;
    st.LineTable = kind.LineTable;
    st.LineView = kind.LineView;
    st.CounterpartTable = kind.CounterpartTable;
    st.BillType = kind.BillType;
    LblBillName->setText(kind.Label);
    QPalette pal = LblBillName->palette();
    // Kinds marked Red show their label in red; the others use the window's button text colour.
    pal.setColor(QPalette::WindowText, kind.Red ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    LblBillName->setPalette(pal);
    // Param.Group takes the kind's word, so new bills and paging use it until a word is applied.
    Param.Group = kind.Word;
    kindWord_ = kind.Word;
    kindRight_ = kind.Right;
    kindRefusal_ = kind.RefusalName;
    if (Spec.HasCash)
        lblCash->setText(kind.CashCaption);
    if (!kind.StorageCaption.isEmpty())
        lblStorage->setText(kind.StorageCaption);
    if (Spec.EmployeeCaption.isEmpty())
        lblEmployee->setText(kind.PagePerson);
}

bool StockBillWindow::applyWord(const QString& word)
{
    // The box, Param.Group and the label change even for a word not in the spec. Only a known word
    // changes the direction and the storage caption and returns true.
    txtField[2]->setText(word);
    Param.Group = word;
    LblBillName->setText(Spec.WordLabel.arg(word));
    for (const stock::WordRow& w : Spec.Words)
        if (w.Word == word) {
            st.Direction = w.Direction;
            lblStorage->setText(w.StorageCaption);
            kindWord_ = word;
            return true;
        }
    return false;
}

void StockBillWindow::fillPeriodList()
{
    // Signals are blocked so that filling the list does not reach Combo_Click(2), which would open
    // bills.
    const QSignalBlocker quiet(Combo[2]);
    Combo[2]->clear();
    if (!Spec.PeriodList)
        return;
    // Each setting is read as a whole number, and an empty setting gives 0.
    const auto setting = [](const char* name) {
        return qint32(stock::ReadNumber(vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T"))))
                          .floor()
                          .toDouble());
    };
    // Item 0, "全部", stands for "*": selectPeriod maps "*" to it, and Combo_Click(2) maps index 0
    // back.
    Combo[2]->addItem(QStringLiteral("全部"));
    Combo[2]->addItems(stock::PeriodListItems(setting("FStartYear"), setting("FStartPeriod"), setting("FCurrYear"),
                                              setting("FCurrPeriod")));
    selectPeriod(Param.Period);
}

void StockBillWindow::selectPeriod(const QString& period)
{
    const QSignalBlocker quiet(Combo[2]);
    if (period == u"*") {
        Combo[2]->setCurrentIndex(0);
        return;
    }
    // A period not in the list leaves the list without a selection, since findText then gives -1.
    const qint32 wanted = qint32(stock::ReadNumber(period).floor().toDouble());
    Combo[2]->setCurrentIndex(Combo[2]->findText(QString::number(wanted), Qt::MatchExactly));
}

bool StockBillWindow::loadLists()
{
    db::Connection& conn = AisConnection();
    db::Recordset rs;
    // The step message is set first, so any refuse below shows it over the database's description.
    st.StepMessage = Spec.OpeningStep;
    auto failed = [&]() {
        refuse(rs.LastError().Description);
        return false;
    };

    // Counterpart names.
    if (const QString error = loadPartyNames(); !error.isEmpty()) {
        refuse(error);
        return false;
    }
    // The name list starts with no selection and an empty edit text.
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());

    // Employees, in the table's order.
    {
        const QSignalBlocker quiet(Combo[0]);
        Combo[0]->clear();
        if (!rs.Open(QStringLiteral("SELECT * FROM MMEmployee"), conn))
            return failed();
        for (; !rs.Eof(); rs.MoveNext())
            Combo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
        rs.Close();
        Combo[0]->setCurrentIndex(-1);
    }

    // Words of the bill type; the print settings of the last row stand.
    {
        const QSignalBlocker quiet(Combo[1]);
        Combo[1]->clear();
        // A non-empty tag marks the selections made here as coming from code. Combo_Click then
        // applies the word or kind without asking and without beginning a new bill, and the tag is
        // cleared afterwards.
        VbForm::SetTag(Combo[1], QStringLiteral("N"));
        if (!rs.Open(QStringLiteral("Select * From MMBillGroup Where FBillType= ? ORDER BY FOrder "), conn,
                     {vb::Variant(st.BillType)}))
            return failed();
        for (; !rs.Eof(); rs.MoveNext()) {
            st.PrintSetup = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FPrnSetup"))));
            Combo[1]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FGroup")))));
        }
        rs.Close();
        Combo[1]->setCurrentIndex(-1);
        if (Spec.WordList) {
            // The kind's (or the opener's) word chosen as if from the list, without a new bill.
            const int at = Combo[1]->findText(txtField[2]->text(), Qt::MatchExactly);
            if (at >= 0) {
                Combo[1]->setCurrentIndex(at);
                Combo_Click(1);
            }
        }
        VbForm::SetTag(Combo[1], QString());
    }

    // Warehouses: the last marked one in number order is selected.
    if (!Spec.HasStorage)
        return true;
    // A transfer's in-warehouse list holds the same items and is not preselected.
    int marked = -1;
    // The bill's own warehouse list. On a transfer the counterpart list is filled with the same
    // rows.
    QComboBox* const list = storageList();
    std::vector<QComboBox*> lists = {list};
    if (list != Combo[3])
        lists.push_back(Combo[3]);
    for (QComboBox* c : lists) {
        const QSignalBlocker quiet(c);
        c->clear();
    }
    txtField[13]->clear();
    if (!rs.Open(QStringLiteral("SELECT * FROM MMStorage ORDER BY FStorageNo"), conn))
        return failed();
    // Numbers are padded or cut to three characters before the "|", and Combo_Click and
    // selectStorage read back only those three. With rows 01, 02 (marked) and 03, the list ends on
    // "02 |…".
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString no = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FStorageNo"))));
        for (QComboBox* c : lists) {
            const QSignalBlocker quiet(c);   // the list selects its first item by itself
            c->addItem(no.leftJustified(3, u' ', true) + u'|' + vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
            c->setCurrentIndex(-1);
        }
        // The default warehouse mark; an account set without the column marks none.
        const vb::Variant startup = rs.HasField(QStringLiteral("FStartup")) ? rs.Value(QStringLiteral("FStartup"))
                                                                             : vb::Variant();
        if (!startup.isNull() && !startup.isEmpty() && vb::CBool(startup))
            marked = list->count() - 1;
        const QSignalBlocker quiet(list);
        // Each row re-selects the last marked item, because adding an item resets the selection
        // that was set for the row before.
        list->setCurrentIndex(marked);
    }
    rs.Close();
    // The selection handler puts the marked warehouse's number (or none) into its box.
    Combo_Click(int(lists.size()) > 1 ? 4 : 3);
    return true;
}

QString StockBillWindow::loadPartyNames()
{
    const BillKind* kind = BillKinds::Find(Param.BillName);
    const QSignalBlocker quiet(DBCombo[0]);
    // The text shown before the reload is put back afterwards, so reloading after the supplier
    // picker keeps the bill's name.
    const QString shown = DBCombo[0]->currentText();
    DBCombo[0]->clear();
    // A kind without a source leaves the list empty and reports no error.
    if (!kind || kind->CounterpartSource.isEmpty())
        return QString();
    db::Recordset rs;
    if (!rs.Open(kind->CounterpartSource, AisConnection()))
        return rs.LastError().Description;
    for (; !rs.Eof(); rs.MoveNext())
        DBCombo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(shown);
    return QString();
}

// The total box is placed here, once the grid has its shown geometry.
void StockBillWindow::FormActivate()
{
    // A new bill begun while the window was loading takes the focus now that it is shown.
    placeTotalBox();
    if (BillMode() == ModeNew)
        newBillFocus();
}

// With a focus code of -1, MoveFocus from the serial box checks it and walks on to that box's next
// link.
void StockBillWindow::newBillFocus()
{
    if (Spec.NewBillFocus >= 0)
        SetFocusByCode(Spec.NewBillFocus);
    else
        MoveFocus(txtField[0], QStringLiteral("ENTER"));
}

// Only a shown window in new-bill mode asks. ConfirmAbandon asks only when lines were entered.
bool StockBillWindow::QueryUnload()
{
    if (isVisible() && Param.Mode == ModeNew)
        return ConfirmAbandon();
    return true;
}

// The database lease is handed back and the period popup menu released.
void StockBillWindow::FormUnload()
{
    ShownCloseDatabase(lease_.Release());
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
}

// ---- what the bill services bring -------------------------------------------------------------

bool StockBillWindow::StartNewBill()
{
    // A bill of the other kind shown while browsing: a new one of that kind needs its right,
    // otherwise the window goes back to the kind it was opened with.
    if (Spec.WordList && !kindRight_.isEmpty() && !HasRight(kindRight_, G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“") + kindRefusal_ + QStringLiteral("”权限！"), vbInformation, untitled());
        // The window returns to the kind it was opened with, found by window and bill name, and
        // the word list shows that kind's word again.
        if (const BillKind* opened = BillKinds::Find(Spec.Window, Param.BillName)) {
            applyKind(*opened);
            selectWord(opened->Word);
        }
        return false;
    }
    // A closed earlier year takes no new bill; nothing changes.
    const vb::Variant closing = GetAisSet(QStringLiteral("FClosingFlag"));
    // Only a present, non-empty flag that converts to true blocks a new bill.
    if (!closing.isNull() && !closing.isEmpty() && vb::CBool(closing)) {
        MsgBox(Spec.ClosedYearMessage, vbInformation, untitled());
        return false;
    }
    // A bill begun right after a save keeps the saved bill's date; otherwise today's. Where
    // the date lies in the current period, a shown date within it stays, any other becomes
    // today moved into the period.
    QDate date = QDate::currentDate();
    const std::optional<QString> shown = stock::DateText(txtField[4]->text());
    const QDate shownDate = shown ? QDate::fromString(*shown, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (Spec.DateInPeriod) {
        const auto [begin, end] = currentPeriodDates();
        // A shown date within the current period is kept; otherwise today is moved into the
        // period. An unparseable shown date counts as outside the period.
        date = stock::WithinPeriod(shownDate, begin, end) ? shownDate : stock::MovedIntoPeriod(date, begin, end);
    } else if (BillMode() == ModeNew && shownDate.isValid()) {
        date = shownDate;
    }
    txtField[4]->setText(date.toString(QStringLiteral("yyyy-MM-dd")));

    setWindowTitle(LblBillName->text() + QStringLiteral(" - 开单"));
    Param.Mode = ModeNew;
    // The period button works only while browsing; OpenBill enables it again.
    CmdPeriod->setEnabled(false);
    Buttons[QStringLiteral("保存")]->setText(QStringLiteral("保存(F2)"));
    Buttons[QStringLiteral("保存")]->setToolTip(QStringLiteral("保存") + Param.BillName);
    InitGrid();

    txtField[0]->clear();
    // The period box always shows the account set's current period for a new bill.
    txtField[1]->setText(vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T"))));
    // A window that pages through every word hands each shown bill's word to its record (the
    // number prompt looks under it); a new bill is still one of the window's own kind, in its
    // word and with its direction, never a bill of the other kind's word.
    if (Spec.PagingAcrossWords && !kindWord_.isEmpty())
        txtField[2]->setText(kindWord_);
    else if (!Param.Group.isEmpty())
        txtField[2]->setText(Param.Group);
    if (Spec.WordList)
        selectWord(txtField[2]->text());
    if (Spec.PeriodList)
        selectPeriod(txtField[1]->text());
    // The date (4) and the total (6, reset by InitGrid) are not cleared here, and the maker box is
    // filled below.
    for (int i : {3, 5, 8, 9, 10, 11, 13})
        txtField[i]->clear();
    if (Spec.HasCash)
        txtField[7]->clear();
    txtKeep->clear();
    txtKeep->hide();
    lblKeep->hide();
    for (QLineEdit* e : txtParty)
        e->clear();
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    // The lists are cleared with signals blocked, so their handlers do not empty or fill the
    // number boxes again.
    for (QComboBox* c : {Combo[0], Combo[3], storageList()}) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(-1);
    }
    emptyEditor();
    txtField[Spec.MakerBox]->setText(G().OperatorName);
    // The proposal uses the word now in box 2, set above from the kind's or the opener's word.
    ProposeBillNumber(st.BillType, txtField[2]->text());
    LockHeader(false);
    Buttons[QStringLiteral("增加")]->setChecked(true);
    BeginAddRow();
    // While the window is still loading it is not visible; FormActivate sets the focus then.
    if (isVisible())
        newBillFocus();
    UpdateToolbar();
    return true;
}

void StockBillWindow::ProposeBillNumber(const QString& billType, const QString& word)
{
    qint32 serial = 0;
    qint32 number = 0;
    QString options;
    // GetBillNo returns an empty text on success. On failure both boxes are emptied, and the save
    // then refuses the missing serial.
    if (GetBillNo(QString(), billType, word, serial, number, options).isEmpty()) {
        txtField[0]->setText(QString::number(serial));
        txtField[3]->setText(QString::number(number));
    } else {
        txtField[0]->clear();
        txtField[3]->clear();
    }
}

bool StockBillWindow::SaveBill()
{
    // One save at a time: the key and the button that start it do nothing while it runs.
    if (saving_)
        return false;
    saving_ = true;
    // Every box except the serial is trimmed in place before the bill is read from them.
    for (int i = 1; i < int(txtField.size()); ++i)
        txtField[i]->setText(txtField[i]->text().trimmed());
    stock::StockBill bill = CurrentBill();
    // The settings are read again on every save, so changes made elsewhere since the window opened
    // apply.
    const stock::StockSaveResult r = stock::SaveStockBill(bill, Spec, stock::StockSaveSettings::Read(Spec));
    saving_ = false;
    switch (r.outcome) {
    case stock::StockSaveResult::Outcome::Refused:
        MsgBox(r.Message, vbInformation, QStringLiteral("提示"));
        // A focus code of -1 leaves the focus where it is.
        if (r.Focus >= 0)
            SetFocusByCode(r.Focus);
        return false;
    case stock::StockSaveResult::Outcome::Failed:
        // With retry, the save starts again from the boxes. saving_ is already false, so the
        // recursive call is not blocked.
        if (Spec.RetryFailedSave) {
            // Nothing of the bill was kept; Retry saves it again, Cancel leaves it on screen.
            if (MsgBox(QStringLiteral("错误号：") + QString::number(r.ErrorNumber) + QStringLiteral("   错误信息：") + r.Detail,
                       vbRetryCancel + vbQuestion, r.Message)
                == vbRetry)
                return SaveBill();
            return false;
        }
        // The boxes show the numbers of the last numbering pass, and the serial is kept when the
        // result carries none.
        txtField[0]->setText(r.Serial > 0 ? QString::number(r.Serial) : txtField[0]->text());
        txtField[3]->setText(r.Number);
        MsgBox(Spec.DescriptionFirst ? r.Detail + CrLf + r.Message : r.Message + CrLf + r.Detail, vbCritical,
               G().AppTitle);
        return false;
    case stock::StockSaveResult::Outcome::Saved:
        break;
    }
    txtField[0]->setText(QString::number(r.Serial));
    txtField[3]->setText(r.Number);
    // After a save, the total box shows the Currency sum of the lines at the amount places, the
    // same total the save wrote.
    txtField[6]->setText(stock::NumberText(Decimal::fromMoney(stock::LinesTotal(bill)),
                                           stock::Places(QStringLiteral("FDecimalJE"))));
    MsgBox(r.Message, vbInformation, QStringLiteral("提示"));
    return true;
}

void StockBillWindow::PrintBill()
{
    // Only the plain mode ("普通", also the default when the DR entry is missing) prints here.
    if (GetLineValue(st.PrintSetup, QStringLiteral("DR"), QStringLiteral("普通")) != u"普通") {
        MsgBox(QStringLiteral("指定打印模式不存在！"), vbInformation, QStringLiteral("单据打印"));
        return;
    }
    WorkResult notices;
    PrintBillPage(Param.BillName, qint32(stock::ReadNumber(txtField[0]->text()).floor().toDouble()), st.PrintSetup,
                  notices);
    ShowWorkResult(notices);
}

bool StockBillWindow::ConfirmAbandon()
{
    // A new bill with lines asks first, and No keeps it. Browse mode returns true and leaves the
    // shown bill as it is.
    if (Param.Mode == ModeNew && st.LineCount > 0
        && MsgBox(Spec.AbandonPrefix + Param.BillName + QStringLiteral("的保存吗？"),
                  vbQuestion + vbYesNo, QStringLiteral("提示"))
               == vbNo)
        return false;
    if (Param.Mode == ModeNew)
        ClearBill();
    return true;
}

bool StockBillWindow::OpenBill(const QString& operation, const QString& period, const QString& word,
                               const QString& number, qint32 serial)
{
    if (!ConfirmAbandon())
        return false;
    // Browsing from here on, whatever is found.
    setWindowTitle(LblBillName->text() + QStringLiteral(" - 浏览"));
    Param.Mode = ModeBrowse;
    CmdPeriod->setEnabled(true);
    Buttons[QStringLiteral("保存")]->setText(QStringLiteral("开单"));
    Buttons[QStringLiteral("保存")]->setToolTip(Param.BillName + QStringLiteral("开单"));
    // The header is locked and the window is in browse mode even when no bill is then found.
    LockHeader(true);

    QString nav = operation.trimmed().toUpper();
    QString w = word.trimmed();
    // The number is read as a whole number, so "0007" searches for "7".
    const QString num = stock::ReadNumber(number).floor().plainText();
    if (nav.isEmpty() && w.isEmpty())
        nav = QStringLiteral("TOP");
    // The period and word conditions, their values bound.
    db::Params params;
    // "FPeriod > -1" matches every stored period when the period is "*"; otherwise the period is
    // bound as a whole number.
    QString where = QStringLiteral(" WHERE FPeriod > -1");
    if (period != u"*") {
        where = QStringLiteral(" WHERE FPeriod = ?");
        params.push_back(qint32(stock::ReadNumber(period).floor().toDouble()));
    }
    // The lines query reuses just the period condition; the word and number are bound again there.
    const db::Params periodOnly = params;
    const QString title = Param.BillName + QStringLiteral("查询");
    // The database's description under a failed query's message, where the window shows it.
    const auto detail = [this](const QString& description) {
        return Spec.BrowseErrorDetail ? CrLf + description : QString();
    };
    db::Connection& conn = AisConnection();
    db::Recordset rs;

    qint32 found = serial;
    // TOP and NEXT take the smallest serial and PREV and END the largest. NEXT from serial 15 asks
    // for the smallest serial above 15.
    if (nav == u"TOP" || nav == u"NEXT" || nav == u"PREV" || nav == u"END") {
        QString sql = QStringLiteral("SELECT %1(FSerialNum) AS Min_SerialNum FROM ")
                          .arg(nav == u"TOP" || nav == u"NEXT" ? QStringLiteral("MIN") : QStringLiteral("MAX"))
                      + st.HeaderTable + where;
        db::Params p = params;
        if (nav == u"NEXT" || nav == u"PREV") {
            sql += nav == u"NEXT" ? QStringLiteral(" and FSerialNum > ?") : QStringLiteral(" and FSerialNum < ?");
            p.push_back(serial);
        }
        if (!w.isEmpty() && !Spec.PagingAcrossWords) {
            sql += QStringLiteral(" and FGroup = ?");
            p.push_back(w);
        }
        if (!rs.Open(sql, conn, p)) {
            MsgBox(QStringLiteral("程序在执行OPTION操作时发生错误。"), vbCritical, title);
            return false;
        }
        const vb::Variant v = rs.Fields(0).Value();
        rs.Close();
        // No serial in that direction leaves the shown bill unchanged and returns false.
        if (v.isNull() || v.isEmpty())
            return false;
        found = qint32(vb::CDbl(v));
    }

    // The header row.
    db::Params p = params;
    QString sql = QStringLiteral("Select * From ") + st.HeaderTable + where;
    // Navigation finds the header by serial; a typed number finds it by word and number.
    if (!nav.isEmpty()) {
        sql += QStringLiteral(" and FSerialNum = ?");
        p.push_back(found);
    } else {
        sql += QStringLiteral(" and FGroup = ? and FNum = ?");
        p.push_back(w);
        p.push_back(num);
    }
    if (!rs.Open(sql, conn, p)) {
        MsgBox(QStringLiteral("程序在执行打开指定单号操作时发生错误。") + detail(rs.LastError().Description), vbCritical,
               title);
        return false;
    }
    if (rs.Eof())
        return false;
    const auto text = [&](const char* column) { return vb::CStr(NullToEmpty(rs.Fields(QString::fromUtf8(column)))); };
    const QString foundWord = text("FGroup");
    // The record's word follows the bill found by it; a bill found in any word (the period
    // menu) leaves the window its own word, so that paging and a new bill stay in it.
    if (Spec.KeysHandedBack && !w.isEmpty())
        Param.Group = foundWord;
    // A window of word lists takes the bill's word, and with it its kind or direction, before
    // its figures are shown.
    if (Spec.WordList) {
        VbForm::SetTag(Combo[1], QStringLiteral("N"));
        selectWord(foundWord);
        Combo_Click(1);
        VbForm::SetTag(Combo[1], QString());
        txtField[2]->setText(foundWord);
    }
    // The direction is read after the word list may have changed it, so the signs below follow the
    // found bill's kind.
    const int d = st.Direction;
    // Stored amounts are signed back by the direction and formatted with 2 to 4 decimals. A stored
    // -12.5 under direction -1 shows "12.50".
    const auto signedAmount = [&](const char* column) {
        const vb::Variant v = rs.Fields(QString::fromUtf8(column)).Value();
        const Decimal amount = v.isNull() ? Decimal() : Decimal::fromMoney(v.toCurrency());
        return vb::Format(vb::Variant((amount * Decimal::fromInt(d)).toDouble()), QStringLiteral("0.00##"));
    };
    const QString foundNumber = text("FNum");
    txtField[0]->setText(text("FSerialNum"));
    txtField[1]->setText(text("FPeriod"));
    txtField[2]->setText(foundWord);
    txtField[3]->setText(foundNumber);
    const vb::Variant date = rs.Fields(QStringLiteral("FDate")).Value();
    txtField[4]->setText(date.isNull() ? QString() : vb::Format(date, QStringLiteral("yyyy-mm-dd")));
    // A transfer takes its two warehouse numbers as they are: a Null cannot stand in its box, which
    // keeps what it held, and the bill is reported unreadable when its lines are read.
    bool unreadable = false;
    const auto warehouse = [&](const QString& column, QLineEdit* box) {
        const vb::Variant v = rs.Fields(column).Value();
        if (v.isNull())
            unreadable = true;
        else
            box->setText(vb::CStr(v));
    };
    const bool transfer = Spec.Party == stock::Counterpart::Warehouse;
    if (transfer)
        warehouse(Spec.PartyColumn, txtField[5]);
    else
        txtField[5]->setText(Spec.PartyColumn.isEmpty() ? QString() : text(Spec.PartyColumn.toUtf8().constData()));
    txtField[6]->setText(signedAmount(Spec.AmountColumn.toUtf8().constData()));
    if (Spec.HasCash)
        txtField[7]->setText(signedAmount("FPayment"));
    if (transfer && rs.Fields(QStringLiteral("FStorageNo")).Value().isNull())
        unreadable = true;
    // The note, the people and the warehouse: each box from its own column.
    for (int box = 8; box < int(txtField.size()); ++box) {
        const QString column = DataField(txtField[box]);
        // Boxes 8 to 13 take their bound columns when the row has them, so a price change's box 10
        // reads F制单人.
        txtField[box]->setText(!column.isEmpty() && rs.HasField(column) ? text(column.toUtf8().constData()) : QString());
    }
    rs.Close();

    // The names that belong to the numbers.
    if (!Spec.EmployeeColumn.isEmpty())
        LookupEmployee(QStringLiteral("FNAME"), txtField[9]->text());
    if (!Spec.PartyTable.isEmpty())
        LookupParty(QStringLiteral("FNO"), txtField[5]->text());
    // Finds the item whose first three characters match the number, the same cut loadLists made;
    // no match clears the selection.
    const auto selectStorage = [](QComboBox* c, const QString& no) {
        const QSignalBlocker quiet(c);
        int at = -1;
        for (int i = 0; i < c->count() && at < 0; ++i)
            if (c->itemText(i).left(3).trimmed() == no)
                at = i;
        c->setCurrentIndex(at);
    };
    selectStorage(storageList(), txtField[13]->text());
    if (storageList() != Combo[3])
        selectStorage(Combo[3], txtField[5]->text());
    // The on-account box is recomputed from the total and cash just shown.
    ShowOnAccount();

    // The lines, in the order they were saved.
    p = periodOnly;
    p.push_back(foundWord);
    p.push_back(foundNumber);
    if (!rs.Open(QStringLiteral("Select * From ") + st.LineView + where
                     + QStringLiteral(" and FGroup = ? and FNum = ? ORDER BY FSerialNum2"),
                 conn, p)
        || unreadable) {
        MsgBox(QStringLiteral("程序在执行打开指定单号明细表操作时发生错误。")
                   + detail(unreadable ? vb::VbError(vb::vbErrInvalidUseOfNull).description() : rs.LastError().Description),
               vbCritical, title);
        return false;
    }
    // A header without lines returns false after its boxes were already filled.
    if (rs.Eof())
        return false;
    // InitGrid resets the total box to zero, so the stored total is saved and put back.
    const QString total = txtField[6]->text();
    InitGrid();
    txtField[6]->setText(total);
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = ++st.LineCount;
        Lines.AddLine();
        const vb::Variant qty = rs.Fields(QStringLiteral("FQty")).Value();
        const vb::Variant amount = rs.Fields(Spec.AmountColumn).Value();
        // The quantity goes through text with 15 significant digits, so a stored double such as
        // 2.9999999999999996 is read as 3.
        const Decimal q = qty.isNull() ? Decimal() : Decimal::fromText(QString::number(qty.toDouble(), 'g', 15));
        const Decimal a = amount.isNull() ? Decimal() : Decimal::fromMoney(amount.toCurrency());
        // Price-change lines show their columns unsigned, as stored.
        if (Spec.Revalue) {
            // As stored: the quantity and prices when the line was entered, and its amount.
            const QStringList cells = {QString::number(r),
                                       text("FIncode"),
                                       text("FName"),
                                       text("FUnit"),
                                       text("FQty"),
                                       text("FAvgInprc0"),
                                       text("FAvgInprc"),
                                       amount.isNull() ? QString() : vb::Format(amount, QStringLiteral("0.00##")),
                                       text("FNote"),
                                       text("FFlag")};
            for (int c = 1; c < cells.size(); ++c)
                Lines.SetText(r - 1, c, cells[c]);
            continue;
        }
        const QStringList cells = {
            QString::number(r),
            text("FIncode"),
            text("FName"),
            text("FUnit"),
            Spec.PriceFormatted ? vb::Format(rs.Fields(QStringLiteral("FInprc")).Value().isNull()
                                                 ? vb::Variant(0.0)
                                                 : rs.Fields(QStringLiteral("FInprc")).Value(),
                                             QStringLiteral("0.00##"))
                                : text("FInprc"),
            (q * Decimal::fromInt(d)).plainText(),
            vb::Format(vb::Variant((a * Decimal::fromInt(d)).toDouble()), QStringLiteral("0.00##")),
            text("FNote"),
            text("FFlag"),
        };
        for (int c = 1; c < cells.size(); ++c)
            Lines.SetText(r - 1, c, cells[c]);
    }
    rs.Close();
    // The stored total stands, not a sum of the lines.
    return true;
}

void StockBillWindow::ClearBill()
{
    // Every header box from the number on, the maker's included.
    for (int i = 3; i < int(txtField.size()); ++i)
        txtField[i]->clear();
    txtKeep->clear();
    for (QLineEdit* e : txtParty)
        e->clear();
    DBCombo[0]->setCurrentIndex(-1);
    DBCombo[0]->setEditText(QString());
    emptyEditor();
    InitGrid();
}

bool StockBillWindow::LookupParty(const QString& column, const QString& value)
{
    const QString t = value.trimmed();
    bool found = false;
    QString message;
    // A value is looked up only when it is non-empty and the spec names a party table. An empty
    // value clears the boxes and returns true without a message.
    if (!t.isEmpty() && !Spec.PartyTable.isEmpty()) {
        db::Recordset rs;
        const QString by = column.compare(QStringLiteral("FName"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FName")
                                                                                            : QStringLiteral("FNo");
        if (!rs.Open(QStringLiteral("Select * From %1 Where %2 = ?").arg(Spec.PartyTable, by), AisConnection(), {t})) {
            ShowErrMsg(QString(), rs.LastError(), QStringLiteral("提示"));
            return false;
        }
        found = !rs.Eof();
        if (found) {
            const QString no = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FNo"))));
            const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
            // The boxes change only when the text differs, and the name list gets its edit text
            // rather than a selection.
            if (no != txtField[5]->text())
                txtField[5]->setText(no);
            if (name != DBCombo[0]->currentText())
                DBCombo[0]->setEditText(name);
            txtParty[0]->setText(name);
            txtParty[1]->setText(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FFlag")))));
        } else {
            message = Spec.PartyNotFoundMessage;
        }
    }
    if (!found) {
        DBCombo[0]->setEditText(QString());
        txtField[5]->clear();
        txtParty[0]->clear();
        txtParty[1]->clear();
    }
    // Both change flags are cleared, so leaving the boxes does not trigger the lookup again.
    VbForm::SetDataChanged(txtField[5], false);
    VbForm::SetDataChanged(DBCombo[0], false);
    if (!message.isEmpty())
        ShowErrMsg(message, 0, QString(), QStringLiteral("提示"));
    return message.isEmpty();
}

bool StockBillWindow::LookupEmployee(const QString& column, const QString& value)
{
    const QString t = value.trimmed();
    db::Recordset rs;
    // Any column other than FNAME, in any case, searches by number.
    const QString by = column.compare(QStringLiteral("FNAME"), Qt::CaseInsensitive) == 0 ? QStringLiteral("FName")
                                                                                        : QStringLiteral("FNo");
    if (!rs.Open(QStringLiteral("Select * From MMEmployee WHERE %1 = ?").arg(by), AisConnection(), {t})) {
        ShowErrMsg(QString(), rs.LastError(), QStringLiteral("提示"));
        return false;
    }
    // No employee found clears the box and the list; an empty value does so without a message,
    // still returning false.
    if (rs.Eof()) {
        if (!t.isEmpty())
            MsgBox(QStringLiteral("此员工不存在！"), vbInformation,
                   Spec.EmployeeNotFoundTitle.isEmpty() ? untitled() : Spec.EmployeeNotFoundTitle);
        txtField[9]->clear();
        const QSignalBlocker quiet(Combo[0]);
        Combo[0]->setCurrentIndex(-1);
        return false;
    }
    const QString name = vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName"))));
    if (name != txtField[9]->text())
        txtField[9]->setText(name);
    // The list is re-selected silently, so Combo_Click(0) does not run the lookup again.
    if (name != Combo[0]->currentText()) {
        const int at = Combo[0]->findText(name, Qt::MatchExactly);
        if (at >= 0) {
            const QSignalBlocker quiet(Combo[0]);
            Combo[0]->setCurrentIndex(at);
        }
    }
    return true;
}

bool StockBillWindow::LookupGoods(const QString& code)
{
    const QString t = code.trimmed();
    bool found = false;
    QString message;
    if (!t.isEmpty()) {
        db::Recordset rs;
        // By code, mnemonic, the item's bar code, then any further bar code of the item.
        for (const char* condition :
             {"FIncode = ?", "FZjCode = ?", "FBarCode = ?", "FIncode IN (SELECT FIncode FROM ICGoods_BarCode WHERE FBarCode = ?)"}) {
            // The four searches run in order and the first one that finds a row wins. A code that
            // is also another item's mnemonic finds the item by code.
            if (!rs.Open(QStringLiteral("Select * From MMGoods WHERE ") + QLatin1String(condition), AisConnection(), {t})) {
                ShowErrMsg(QString(), rs.LastError(), QStringLiteral("提示"));
                return false;
            }
            if (!rs.Eof())
                break;
            rs.Close();
        }
        // After an empty last search the set is closed, so a closed set means that no search found
        // the goods.
        found = rs.State() != db::adStateClosed && !rs.Eof();
        if (found) {
            txtDetail[0]->setText(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FIncode")))));
            txtGoods[0]->setText(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FName")))));
            txtGoods[1]->setText(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FUnit")))));
            txtGoods[2]->setText(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FFlag")))));
            // The price as stored, not rounded: the price box's check rounds it.
            const auto number = [&](const QString& column) {
                const vb::Variant v = rs.Value(column);
                return v.isNull() ? QString() : stock::ReadNumber(vb::CStr(v)).plainText();
            };
            if (Spec.Revalue) {
                // The stock and its average cost now; the average is proposed as the new price.
                txtDetail[1]->setText(number(QStringLiteral("FQty")));
                txtDetail[2]->setText(number(QStringLiteral("FAvgInprc")));
                // In a price change, the current average cost is proposed as the new price.
                txtDetail[4]->setText(txtDetail[2]->text());
            } else {
                txtDetail[1]->setText(number(Spec.DefaultPriceColumn));
            }
        } else {
            message = Spec.GoodsNotFoundMessage;
        }
    }
    // Failure clears the code, price and goods boxes, and in a price change the old and new prices
    // as well.
    if (!found) {
        for (QLineEdit* e : {txtDetail[0], txtDetail[1], txtGoods[0], txtGoods[1], txtGoods[2]})
            e->clear();
        if (Spec.Revalue)
            for (QLineEdit* e : {txtDetail[2], txtDetail[4]})
                e->clear();
    }
    // The code and price flags are cleared, so the values just filled are not checked again on
    // leave.
    VbForm::SetDataChanged(txtDetail[0], false);
    VbForm::SetDataChanged(txtDetail[1], false);
    if (!message.isEmpty())
        ShowErrMsg(message, 0, QString(), Spec.GoodsNotFoundTitle);
    return message.isEmpty();
}

// ---- the input chain and the header checks ----------------------------------------------------

QWidget* StockBillWindow::SetFocusByCode(int code)
{
    return form.SetFocusByCode(code);
}

void StockBillWindow::MoveFocus(QWidget* control, const QString& how)
{
    // A box that fails its check keeps the focus, and nothing moves.
    if (!ValidateControl(control))
        return;
    const bool up = how == u"UP";
    if (!up && how != u"ENTER" && how != u"DOWN")
        return;
    // Up follows the box's previous link and Enter or Down its next one. Any other how-text
    // returns before this point.
    int code = up ? form.previousCode(control) : form.nextCode(control);
    // Enter in the line note goes to "＋"; Down keeps the box's own link.
    if (control == txtDetail[3] && how == u"ENTER")
        code = 701;
    form.Walk(code, up ? VbForm::Direction::Previous : VbForm::Direction::Next);
}

bool StockBillWindow::ValidateControl(QWidget* control)
{
    const QString array = form.arrayOf(control);
    const QString party = Spec.PartyArray.isEmpty() ? QStringLiteral("txtCust") : Spec.PartyArray;
    // Only these arrays and the party array are checked; any other control passes.
    static const QStringList checked = {QStringLiteral("Combo"), QStringLiteral("DBCombo"), QStringLiteral("txtField"),
                                        QStringLiteral("txtDetail"), QStringLiteral("txtGoods")};
    if (!control || (!checked.contains(array) && array != party))
        return true;
    // An unchanged control passes without any check.
    if (!VbForm::DataChanged(control))
        return true;

    const int index = form.indexOf(control);
    bool ok = true;
    QString message;
    auto box = [](QWidget* c) { return static_cast<QLineEdit*>(c); };
    if (array == u"DBCombo" && index == 0) {
        ok = LookupParty(QStringLiteral("FName"), DBCombo[0]->currentText().trimmed());
    } else if (array == u"txtField") {
        switch (index) {
        case 4: {
            const std::optional<QString> d = stock::DateText(box(control)->text());
            // The period bounds are read only when the spec ties dates to the period; otherwise
            // they stay empty.
            const auto [begin, end] = Spec.DateInPeriod ? currentPeriodDates() : std::pair<QDate, QDate>{};
            if (!d) {
                message = QStringLiteral("输入单据日期无效。");
            } else if (Spec.DateInPeriod
                       && !stock::WithinPeriod(QDate::fromString(*d, QStringLiteral("yyyy-MM-dd")), begin, end)) {
                message = QStringLiteral("日期范围必须在本会计期间的日期界定范围内。");
            } else {
                box(control)->setText(*d);
                break;
            }
            ok = false;
            MsgBox(message, vbInformation, untitled());
            message.clear();
            // After a refusal, the box holds today moved into the period bounds; with empty
            // bounds, whatever MovedIntoPeriod makes of them.
            box(control)->setText(stock::MovedIntoPeriod(QDate::currentDate(), begin, end)
                                      .toString(QStringLiteral("yyyy-MM-dd")));
            break;
        }
        case 5:
            // A free-text counterpart and specs without a party table take the number as typed.
            if (Spec.Party != stock::Counterpart::FreeText && !Spec.PartyTable.isEmpty())
                ok = LookupParty(QStringLiteral("FNO"), box(control)->text());
            break;
        case 7:
            if (Spec.HasCash) {
                if (stock::CashSignAllowed(stock::ReadNumber(box(control)->text()),
                                           stock::ReadNumber(txtField[6]->text()))) {
                    // An accepted cash amount is rewritten at the amount places and the on-account
                    // box is recomputed. A refused one is cleared.
                    box(control)->setText(stock::CashText(box(control)->text(), stock::Places(QStringLiteral("FDecimalJE"))));
                    ShowOnAccount();
                } else {
                    box(control)->clear();
                    message = QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
                    ok = false;
                }
            }
            break;
        case 9:
            // An emptied employee box clears the list's selection without a lookup.
            if (box(control)->text().isEmpty())
                Combo[0]->setCurrentIndex(-1);
            else
                ok = LookupEmployee(QStringLiteral("FNO"), box(control)->text());
            break;
        default: break;
        }
    } else if (array == u"txtDetail") {
        QLineEdit* e = box(control);
        switch (index) {
        case 0:
            // The code is cleaned before the lookup, and the lookup fills or clears every goods
            // box.
            e->setText(stock::CleanCode(e->text()));
            ok = LookupGoods(e->text());
            break;
        case 1:
            if (!Spec.PriceRule)
                break;
            // A price follows the quantity's rules only when the spec has a price rule; otherwise
            // the typed price is not checked here.
            [[fallthrough]];
        case 2: {
            if (Spec.Revalue)
                break;   // the goods' own quantity and old price: shown, not checked
            const bool price = index == 1;
            // Values within 9E14 are rewritten at the price or quantity places, rounded half away
            // from zero, so "1.005" with 2 places becomes "1.01". Larger values are cleared.
            if (stock::WithinLimit(stock::ReadNumber(e->text()))) {
                e->setText(stock::NumberText(e->text(), stock::Places(price ? QStringLiteral("FDecimalInprc")
                                                                            : QStringLiteral("FDecimalQty"))));
            } else {
                e->clear();
                message = price ? Spec.PriceRangeMessage : Spec.QtyRangeMessage;
                ok = false;
            }
            break;
        }
        // The new price is held to the same limit, but written at the average-price places.
        case 4:
            // The new average price, with the average-price places.
            if (stock::WithinLimit(stock::ReadNumber(e->text()))) {
                e->setText(stock::NumberText(e->text(), stock::Places(QStringLiteral("FDecimalAvgPrc"))));
            } else {
                e->clear();
                message = Spec.PriceRangeMessage;
                ok = false;
            }
            break;
        default: break;
        }
    }
    if (!message.isEmpty())
        MsgBox(message, vbInformation, untitled());
    // Every box's change flag is cleared; a failed control is flagged again, so leaving it checks
    // it once more.
    ResetDataChanged();
    if (!ok)
        VbForm::SetDataChanged(control, true);
    return ok;
}

void StockBillWindow::ResetDataChanged()
{
    for (auto* v : {&txtField, &txtDetail, &txtParty, &txtGoods})
        for (QLineEdit* e : *v)
            VbForm::SetDataChanged(e, false);
}

void StockBillWindow::LockHeader(bool locked)
{
    // Only tab-stop boxes are locked or unlocked, so boxes out of the tab order stay locked as
    // designed.
    for (QLineEdit* e : txtField) {
        if (VbForm::TabStop(e))
            VbForm::SetLocked(e, locked);
        VbForm::SetDataChanged(e, false);
    }
    VbForm::SetLocked(Combo[0], locked);
    VbForm::SetLocked(Combo[3], locked);
    VbForm::SetLocked(storageList(), locked);
    VbForm::SetLocked(DBCombo[0], locked);
    // The word list is locked with the header only in supplier windows.
    if (Spec.Party == stock::Counterpart::Supplier)
        VbForm::SetLocked(Combo[1], locked);
    // The period list works the other way round: it is usable while the header is locked, that is
    // while browsing.
    if (Spec.PeriodList)
        VbForm::SetLocked(Combo[2], !locked);
    VScroll1->setEnabled(!locked);
}

void StockBillWindow::LockDetail(bool locked)
{
    for (QLineEdit* e : txtDetail) {
        if (VbForm::TabStop(e))
            VbForm::SetLocked(e, locked);
        VbForm::SetDataChanged(e, false);
    }
    // The goods picker is enabled exactly when the detail boxes are unlocked.
    Cmd[2]->setEnabled(!locked);
}

// ---- keys, toolbar and buttons --------------------------------------------------------------

QString StockBillWindow::HelpText() const
{
    // The help lines are joined with "\n\r", in that order.
    return Spec.HelpLines.join(QStringLiteral("\n\r"));
}

VbForm::Key StockBillWindow::Form_KeyDown(QKeyEvent* e)
{
    // Every key sets the last key code, including keys the handler then passes on.
    st.LastKeyCode = ansiKey(e);
    const int key = e->key();
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool plain = mods == Qt::NoModifier;
    // A key the handler acts on goes no further; the last key code keeps it all the same.
    auto used = [] { return VbForm::Key::Used; };
    // F2, F3, F7, F8 and F11 act whatever modifiers are held; only F4 needs a plain press.
    switch (key) {
    case Qt::Key_F1:
        MsgBox(HelpText(), vbInformation, QStringLiteral("帮助"));
        return used();
    case Qt::Key_F2:
        ToolBar_ButtonClick(QStringLiteral("保存"));
        return used();
    case Qt::Key_F3:
        if (Cmd[2]->isEnabled())
            Cmd_Click(2);
        return used();
    case Qt::Key_F4:
        // With modifiers, or without a focus code in the spec, F4 goes on to the control.
        if (!plain || Spec.F4Code < 0)
            return VbForm::Key::Default;
        SetFocusByCode(Spec.F4Code);
        return used();
    case Qt::Key_F7:
    case Qt::Key_F8: {
        const QString k = key == Qt::Key_F7 ? QStringLiteral("增加") : QStringLiteral("修改");
        // A disabled row button ignores its key, so browsing keeps the line editor closed.
        if (Buttons[k]->isEnabled()) {
            Buttons[k]->setChecked(true);   // its pair is released
            ToolBar_ButtonClick(k);
        }
        return used();
    }
    case Qt::Key_F11:
        ToolBar_ButtonClick(QStringLiteral("调阅"));
        return used();
    // Outside the grid, DEL reaches the focused control unchanged.
    case Qt::Key_Delete:
        // DEL in the grid deletes the current line.
        if (FG->hasFocus()) {
            DeleteDetailRow();
            return VbForm::Key::Used;
        }
        return VbForm::Key::Default;
    default: break;
    }
    // The active control is checked first. Pending events are processed so the check's effects
    // land before ＋ is pressed, and it is pressed only when enabled and visible.
    if (key == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier)) {
        QWidget* receiver = focusWidget();
        QWidget* active = form.activeControl();
        if (!active || ValidateControl(active)) {
            QApplication::processEvents();
            if (Cmd[1]->isEnabled() && Cmd[1]->isVisibleTo(this))
                Cmd_Click(1);
        }
        // The "+" it types still reaches the box that has the focus: the line editor's boxes
        // drop it (the last key code is the keypad "+"), the others take it through their key
        // filter.
        const QWidget* now = form.activeControl();
        if (now && form.arrayOf(now) == u"txtDetail")
            return used();
        // When the focus has moved since the key arrived, the key is used up rather than typed
        // into the new control.
        return focusWidget() == receiver ? VbForm::Key::ToControl : used();
    }
    // Enter, Down and Up walk the chain from whatever control has the focus, a button
    // included: Enter on "＋" goes on along its links and presses nothing.
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up)) {
        // MoveFocus checks the active control before walking, so a failed check keeps the focus
        // where it is.
        MoveFocus(form.activeControl(), key == Qt::Key_Up     ? QStringLiteral("UP")
                                        : key == Qt::Key_Down ? QStringLiteral("DOWN")
                                                              : QStringLiteral("ENTER"));
        return used();
    }
    return VbForm::Key::Default;
}

void StockBillWindow::ToolBar_ButtonClick(const QString& key)
{
    // Beginning a new row moves the focus to code 100, the goods code box.
    if (key == u"增加") {
        if (BeginAddRow())
            SetFocusByCode(100);
    } else if (key == u"修改") {
        // Editing starts on the grid's current row, loaded into the editor first.
        LoadRowToEditor(CurrentRow());
        BeginEditRow();
    } else if (key == u"删除") {
        DeleteDetailRow();
    } else if (key == u"关闭") {
        close();
        return;
    } else if (key == u"上一张" || (key == u"下一张" && BillMode() == ModeNew)) {
        // In new-bill mode, both paging buttons ask for the previous bill before the proposed
        // serial, so the shown serial decides where paging starts.
        if (OpenBill(QStringLiteral("PREV"), Param.Period, Param.Group, QString(), serialShown()))
            EndRowEdit();
    } else if (key == u"下一张" && BillMode() == ModeBrowse) {
        if (OpenBill(QStringLiteral("NEXT"), Param.Period, Param.Group, QString(), serialShown()))
            EndRowEdit();
    } else if (key == u"定位") {
        ToolBar_ButtonMenuClick(QStringLiteral("指定单号"));
        return;
    } else if (key == u"打印") {
        ToolBar_ButtonMenuClick(QStringLiteral("打印"));
        return;
    } else if (key == u"往来帐") {
        ShowBalanceList();
    } else if (key == u"保存") {
        // A successful save may print, as set in the spec's setting or in the print setup's
        // SAVE&PRINT entry, and then begins the next bill. In browse mode the same button begins a
        // new bill.
        if (BillMode() == ModeNew) {
            if (SaveBill()) {
                const bool print =
                    Spec.PrintAfterSaveSetting.isEmpty()
                        ? GetLineValue(st.PrintSetup, QStringLiteral("SAVE&PRINT"), QStringLiteral("F")) == u"T"
                        : vb::CStr(GetAisSet(Spec.PrintAfterSaveSetting, QStringLiteral("处理NULL=T"))) == u"保存后打印";
                if (print)
                    PrintBill();
                StartNewBill();
            }
        } else if (BillMode() == ModeBrowse) {
            StartNewBill();
        }
    }
    // The toolbar is refreshed after every button except 关闭, 定位 and 打印, whose handling returns
    // early.
    UpdateToolbar();
}

void StockBillWindow::ToolBar_ButtonMenuClick(const QString& key)
{
    if (key == u"打印") {
        // Printing needs the save button enabled. In new-bill mode it saves first and prints only
        // a saved bill.
        if (Buttons[QStringLiteral("保存")]->isEnabled()) {
            if (BillMode() == ModeNew) {
                if (SaveBill()) {
                    PrintBill();
                    StartNewBill();
                }
            } else if (BillMode() == ModeBrowse) {
                PrintBill();
            }
        }
    } else if (key == u"页面") {
        OpenModalWindow(QStringLiteral("dlgPrnSetup"),
                        {{QStringLiteral("Tag"), QString()},
                         {QStringLiteral("Result"), QString()},
                         {QStringLiteral("StartTab"), QString()},
                         {QStringLiteral("SetupText"), st.PrintSetup},
                         {QStringLiteral("Target"), st.BillType}},
                        QStringLiteral("Result"), this);
        // The print setup keeps its old text when the dialog returns none.
        st.PrintSetup = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")).value_or(st.PrintSetup);
    } else if (key == u"指定单号") {
        const QString n = Param.BillName;
        const QString answer = InputBox(CrLf + QStringLiteral(" 请在下面的输入框中输入") + n + QStringLiteral("号码。") + CrLf
                                            + QStringLiteral("\n（注意：") + n + QStringLiteral("号码为数字格式）"),
                                        QStringLiteral("查找指定") + n, QString(), ScreenWidth() / 3, ScreenHeight() / 2)
                                   .trimmed();
        if (!answer.isEmpty()) {
            // The typed number is searched in the window's period and word; OpenBill reads it as a
            // whole number.
            if (OpenBill(QString(), Param.Period, Param.Group, answer, 0))
                EndRowEdit();
            else
                MsgBox(QStringLiteral("指定的") + n + QStringLiteral("不存在。"), vbInformation, untitled());
        }
    } else if (key == u"首张单" || key == u"末张单") {
        if (OpenBill(key == u"首张单" ? QStringLiteral("TOP") : QStringLiteral("END"), Param.Period, Param.Group,
                     QString(), 0))
            EndRowEdit();
    }
    UpdateToolbar();
}

void StockBillWindow::ShowBalanceList()
{
    // The list of what is owed with the bill's counterparty: borrowed or lent, by the word.
    QString kind;
    // The word's balance list is used; a word without one falls back to the dialog's last Kind
    // parameter.
    for (const stock::WordRow& w : Spec.Words)
        if (w.Word == txtField[2]->text())
            kind = w.BalanceList;
    if (kind.isEmpty())
        kind = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Kind")).value_or(QString());
    OpenModalWindow(QStringLiteral("dlgSet"),
                    {{QStringLiteral("Kind"), kind},
                     {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                     {QStringLiteral("Col1"), txtField[5]->text()},
                     {QStringLiteral("Result"), QString()}},
                    QStringLiteral("Result"), this);
}

std::pair<QDate, QDate> StockBillWindow::currentPeriodDates() const
{
    // A missing or empty setting gives an invalid date.
    const auto date = [](const char* name) {
        const vb::Variant v = GetAisSet(QString::fromUtf8(name));
        return v.isNull() || v.isEmpty() ? QDate() : vb::CDate(v).date();
    };
    return {date("FCurrBeginDate"), date("FCurrEndDate")};
}

QString StockBillWindow::untitled() const
{
    // Boxes get the application title only in specs that ask for it, and otherwise an empty title.
    return Spec.AppTitleBoxes ? G().AppTitle : QString();
}

qint32 StockBillWindow::serialShown() const
{
    // The serial box read as a whole number; an empty or unreadable box gives 0.
    return qint32(stock::ReadNumber(txtField[0]->text()).floor().toDouble());
}

void StockBillWindow::UpdateToolbar()
{
    const bool entering = BillMode() == ModeNew;
    // In any other mode, "ERROR" included, the toolbar is left as it is.
    if (!entering && BillMode() != ModeBrowse)
        return;
    if (!entering)
        Buttons[QStringLiteral("保存")]->setEnabled(true);
    // Browsing can print only a bill with lines; a new bill can always be printed, since printing
    // saves it first.
    Buttons[QStringLiteral("打印")]->setEnabled(entering || st.LineCount > 0);
    for (const char* k : {"增加", "修改", "删除"})
        Buttons[QString::fromUtf8(k)]->setEnabled(entering);
    // The goods picker is enabled only while a line is being added or changed in a new bill.
    Cmd[2]->setEnabled(entering && st.RowMode != ModeBrowse);
}

void StockBillWindow::Cmd_Click(int index)
{
    if (index == 2) {
        // The goods picker: the row it stood on when it closed comes into the line editor.
        txtDetail[0]->setText(stock::CleanCode(txtDetail[0]->text()));
        const OpenResult opened = OpenModalWindow(QStringLiteral("dlgGoods"),
                                                  {{QStringLiteral("Mode"), QStringLiteral("获取编码")},
                                                   {QStringLiteral("Kind"), Spec.GoodsPickerKind},
                                                   {QStringLiteral("Code"), txtDetail[0]->text()},
                                                   {QStringLiteral("StorageNo"), txtField[13]->text()}},
                                                  QStringLiteral("Mode"), this);
        // A picker that could not be opened changes nothing. Otherwise the code it returns is
        // looked up, which clears the goods boxes when nothing comes back.
        if (opened.outcome == OpenOutcome::NotRegistered || opened.outcome == OpenOutcome::BadElement)
            return;
        LookupGoods(ReadParam(QStringLiteral("dlgGoods"), QStringLiteral("Code")).value_or(QString()));
        if (Spec.PickerFocus >= 0)
            SetFocusByCode(Spec.PickerFocus);
        return;
    }
    if (index == 3) {
        // The supplier picker, opened on the supplier of the bill.
        const OpenResult opened = OpenModalWindow(QStringLiteral("dlgSet"),
                                                  {{QStringLiteral("Kind"), Spec.PartyTable},
                                                   {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                                                   {QStringLiteral("Col1"), txtField[5]->text()},
                                                   {QStringLiteral("Result"), QString()}},
                                                  QStringLiteral("Result"), this);
        if (opened.outcome == OpenOutcome::NotRegistered || opened.outcome == OpenOutcome::BadElement)
            return;
        const QString result = ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Result")).value_or(QString());
        // Only a result containing OK looks the supplier up and moves the focus to code 5, the
        // number box.
        if (result.contains(u"OK")) {
            LookupParty(QStringLiteral("FNO"), ReadParam(QStringLiteral("dlgSet"), QStringLiteral("Col1")).value_or(QString()));
            SetFocusByCode(5);
        }
        // Suppliers added, changed or deleted in the list: the name list shows them as they are.
        if (result.contains(u"UPDATE")) {
            if (const QString error = loadPartyNames(); !error.isEmpty())
                MsgBox(error, vbCritical, QStringLiteral("提示"));
        }
        return;
    }
    // Esc cancels a line edit when one is in progress, and otherwise closes the window.
    if (index == 0) {
        if (st.RowMode == u"修改") {
            CancelRowEdit();
            SetFocusByCode(Spec.EscEditCode);
        } else {
            close();
        }
        return;
    }
    // ＋ commits the line. In add mode it then starts the next empty row, and in edit mode it stays
    // on the row.
    if (index == 1) {
        if (BillMode() == ModeBrowse)
            return;
        if (st.RowMode == u"增加") {
            if (CommitDetailRow()) {
                BeginAddRow();
                SetFocusByCode(100);
            }
        } else if (st.RowMode == u"修改") {
            if (CommitDetailRow())
                SetFocusByCode(100);
        }
        UpdateToolbar();
    }
}

void StockBillWindow::VScroll1_Change()
{
    // The step is the scroll value, reset to 0 below with signals blocked so that the reset does
    // not run this again.
    const int step = VScroll1->value();
    if (step == 0)
        return;
    // The number is read as a whole number plus the step, and a negative result becomes 0: "7" and
    // -1 give "6", "0" and -1 give "0".
    Decimal number = stock::ReadNumber(txtField[3]->text()).floor() + Decimal::fromInt(step);
    if (number.sign() < 0)
        number = Decimal();
    txtField[3]->setText(number.plainText());
    const QSignalBlocker quiet(VScroll1);
    VScroll1->setValue(0);
}

void StockBillWindow::CmdPeriod_MouseUp()
{
    PeriodChosen(PeriodPopupMenuBeside(CmdPeriod, periodMenu_, true));
}

void StockBillWindow::PeriodChosen(qint32 period)
{
    // -1 means nothing was chosen and 0 means all periods ("全部").
    if (period < 0)
        return;
    txtField[1]->setText(period == 0 ? QStringLiteral("全部") : QString::number(period));
    // Outside browse mode, only the box changes. While browsing, the period's first bill is
    // opened, or the bill is cleared when there is none.
    if (BillMode() == ModeBrowse) {
        Param.Period = period == 0 ? QStringLiteral("*") : txtField[1]->text();
        // The first bill of the period: in any word, or in the window's own.
        const QString word = Spec.PagingAcrossWords || Spec.PeriodMenuAnyWord ? QString() : Param.Group;
        if (OpenBill(QStringLiteral("TOP"), Param.Period, word, QString(), 0))
            EndRowEdit();
        else
            ClearBill();
    }
    UpdateToolbar();
}

void StockBillWindow::Combo_Click(int index)
{
    // An employee picked from the list is looked up by name, which also fills box 9.
    if (index == 0) {
        if (Combo[0]->currentIndex() >= 0)
            LookupEmployee(QStringLiteral("FNAME"), Combo[0]->currentText());
        else
            txtField[9]->clear();
    } else if (index == 1 && !Spec.Words.empty()) {
        // A word list comes before a kind list here, so a spec with both words and WordList takes
        // this branch.
        const QString word = Combo[1]->currentIndex() >= 0 ? Combo[1]->currentText() : QString();
        const bool marked = !VbForm::Tag(Combo[1]).isEmpty();
        // A word picked while a bill with lines is entered: the bill is given up only on Yes;
        // No puts the word back.
        if (!marked && word != kindWord_ && !ConfirmAbandon()) {
            selectWord(kindWord_);
            return;
        }
        // A known word picked by hand begins a new bill in it. A word set from code only changes
        // label and direction.
        if (applyWord(word) && !marked)
            StartNewBill();
    } else if (index == 2 && Spec.PeriodList) {
        if (BillMode() != ModeBrowse)
            return;
        // Index 0 or no selection means every period.
        Param.Period = Combo[2]->currentIndex() <= 0 ? QStringLiteral("*") : Combo[2]->currentText();
        if (OpenBill(QStringLiteral("TOP"), Param.Period, QString(), QString(), 0))
            EndRowEdit();
        else
            ClearBill();
        UpdateToolbar();
    } else if (index == 1 && Spec.WordList) {
        txtField[2]->setText(Combo[1]->currentIndex() >= 0 ? Combo[1]->currentText() : QString());
        // The kind is the last of the spec's kinds whose word matches the box. A word of no kind
        // changes nothing more.
        const BillKind* kind = nullptr;
        for (const QString& name : Spec.Kinds)
            if (const BillKind* k = BillKinds::Find(Spec.Window, name); k && k->Word == txtField[2]->text())
                kind = k;
        if (!kind)
            return;
        const bool marked = !VbForm::Tag(Combo[1]).isEmpty();
        // Entering a bill of the other kind needs that kind's right; browsing does not.
        if (!marked && !HasRight(kind->Right, G().OperatorRights)) {
            MsgBox(QStringLiteral("您无“") + kind->RefusalName + QStringLiteral("”权限！"), vbInformation, untitled());
            selectWord(kindWord_);
            return;
        }
        // The kind is applied before a new bill begins, so that the bill takes its tables,
        // direction and word.
        applyKind(*kind);
        if (!marked)
            StartNewBill();
    } else if (index == 3 || index == 4) {
        // The bill's warehouse, or a transfer's in-warehouse (Combo(3)) and out-warehouse (Combo(4)).
        QComboBox* const c = Combo[index];
        // The bill's own warehouse list fills box 13 and the other list fills box 5, each with the
        // first three characters of the item.
        QLineEdit* const box = c == storageList() ? txtField[13] : txtField[5];
        box->setText(c->currentIndex() >= 0 ? c->currentText().left(3).trimmed() : QString());
    }
}

QComboBox* StockBillWindow::storageList() const
{
    // With five lists, index 4 is the bill's own warehouse, and index 3 otherwise.
    return Combo.size() > 4 ? Combo[4] : Combo[3];
}

void StockBillWindow::selectWord(const QString& word)
{
    // The word is selected silently, so Combo_Click does not apply it again or begin a new bill.
    const QSignalBlocker quiet(Combo[1]);
    Combo[1]->setCurrentIndex(Combo[1]->findText(word, Qt::MatchExactly));
    txtField[2]->setText(word);
}

// ---- the bill as a value --------------------------------------------------------------------

stock::StockBill StockBillWindow::CurrentBill() const
{
    // The bill as the boxes and grid now show it. Amounts go through Money at 4 places and
    // quantities through ReadNumber.
    stock::StockBill b;
    auto whole = [](const QString& text) { return qint32(stock::ReadNumber(text).floor().toDouble()); };
    b.BillName = Param.BillName;
    b.Word = txtField[2]->text();
    b.Number = txtField[3]->text();
    b.Serial = whole(txtField[0]->text());
    // An empty period box gives -1, which CheckStockBill refuses.
    b.Period = txtField[1]->text().trimmed().isEmpty() ? -1 : whole(txtField[1]->text());
    b.Date = txtField[4]->text();
    b.Counterpart = txtField[5]->text();
    b.Operator = txtField[Spec.MakerBox]->text();
    b.Note = txtField[8]->text();
    // The total box is read here, but the save computes its total from the lines.
    b.Amount = stock::Money(txtField[6]->text());
    b.Direction = st.Direction;
    b.StorageNo = txtField[13]->text();
    b.Employee = txtField[9]->text();
    b.Shipper = txtField[10]->text();
    b.Receiver = txtField[11]->text();
    b.Cash = Spec.HasCash ? stock::Money(txtField[7]->text()) : vb::Currency{};
    // The party's used mark from the look-up, which decides whether usedMarks marks a department.
    b.PartyUsedMark = txtParty.size() > 1 ? txtParty[1]->text() : QString();
    if (Spec.Revalue) {
        b.Employee.clear();
        b.Approver = txtField[9]->text();
    }
    // Only rows up to LineCount are read, so the grid's filler rows never become lines.
    for (int line = 0; line < st.LineCount; ++line) {
        stock::StockLine l;
        if (Spec.Revalue) {
            l.Code = Lines.Text(line, 1);
            l.Name = Lines.Text(line, 2);
            l.Unit = Lines.Text(line, 3);
            l.Qty = stock::ReadNumber(Lines.Text(line, 4));
            l.OldPrice = stock::Money(Lines.Text(line, 5));
            l.Price = stock::Money(Lines.Text(line, 6));
            l.Amount = stock::Money(Lines.Text(line, 7));
            l.Note = Lines.Text(line, 8);
            l.UsedMark = Lines.Text(line, 9);
            b.Lines.push_back(l);
            continue;
        }
        l.Code = Lines.Text(line, 1);
        l.Name = Lines.Text(line, 2);
        l.Unit = Lines.Text(line, 3);
        l.Price = stock::Money(Lines.Text(line, 4));
        l.Qty = stock::ReadNumber(Lines.Text(line, 5));
        l.Amount = stock::Money(Lines.Text(line, 6));
        l.Note = Lines.Text(line, 7);
        l.UsedMark = Lines.Text(line, 8);
        b.Lines.push_back(l);
    }
    return b;
}

// ---- the line grid and the line editor ------------------------------------------------------

stock::LinePlaces StockBillWindow::places() const
{
    // Places read anew from the settings on every call, in the order price, quantity, amount.
    return {stock::Places(QStringLiteral("FDecimalInprc")), stock::Places(QStringLiteral("FDecimalQty")),
            stock::Places(QStringLiteral("FDecimalJE"))};
}

int StockBillWindow::CurrentRow() const
{
    // The grid's current line comes first, then the model's current row, both as numbers from 1.
    // Without either, the result is 0.
    const int line = FG->CurrentLine();
    if (line >= 0)
        return line + 1;
    const QModelIndex i = FG->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

void StockBillWindow::SetCurrentRow(int row)
{
    // The previous flag is restored rather than cleared, so a nested call leaves an outer guard in
    // place.
    const bool was = loadingRow_;
    loadingRow_ = true;
    // A row past the lines but inside the grid is selected through the model, since no line cell
    // exists there.
    if (row >= 1 && row <= st.LineCount)
        FG->SetCurrentCell(row - 1, 0);
    else if (row >= 1)
        FG->setCurrentIndex(FG->model()->index(row - 1, 0));
    FG->selectRow(std::max(0, row - 1));
    loadingRow_ = was;
}

int StockBillWindow::GridRows() const
{
    // The heading row plus the larger of visible rows and lines: 6 visible rows and 2 lines give
    // 7.
    return 1 + std::max(st.VisibleRows, st.LineCount);
}

void StockBillWindow::InitGrid()
{
    st.LineCount = 0;
    Lines.Clear();
    FG->SetFillerRows(st.VisibleRows);
    // Columns beyond the format's headings are hidden again after every reset.
    for (int c = int(stock::ParseGridFormat(Spec.GridFormat).size()); c < Lines.ColumnCount(); ++c)
        FG->setColumnHidden(c, true);
    // The heading row and the visible line rows share the grid's height.
    const int rowHeight = std::max(Twips(240), FG->viewport()->height() / (st.VisibleRows + 1));
    FG->verticalHeader()->setMinimumSectionSize(std::min(rowHeight, FG->verticalHeader()->minimumSectionSize()));
    FG->verticalHeader()->setDefaultSectionSize(rowHeight);
    FG->horizontalHeader()->setFixedHeight(rowHeight);
    FG->horizontalHeader()->show();
    placeTotalBox();
    // The total box starts at zero, written with the amount places, and is not marked as changed.
    txtField[6]->setText(stock::NumberText(Decimal(), stock::Places(QStringLiteral("FDecimalJE"))));
    VbForm::SetDataChanged(txtField[6], false);
}

void StockBillWindow::placeTotalBox()
{
    // The total box stands in the totals row, under the amount column.
    const int bar = FG->fontMetrics().height() + 8;
    // The box takes the amount column's x and width and the height of one text line plus 8 pixels,
    // at the grid's bottom edge.
    const int x = FG->x() + FG->frameWidth() + FG->columnViewportPosition(Spec.AmountCell);
    txtField[6]->setGeometry(x, FG->y() + FG->height() - FG->frameWidth() - bar, FG->columnWidth(Spec.AmountCell),
                             bar);
}

void StockBillWindow::emptyEditor()
{
    for (QLineEdit* e : txtDetail)
        e->clear();
    for (QLineEdit* e : txtGoods)
        e->clear();
}

stock::LineEntry StockBillWindow::editorLine() const
{
    return {txtDetail[0]->text(), txtGoods[0]->text(), txtGoods[1]->text(), txtDetail[1]->text(),
            txtDetail[2]->text(),  txtDetail[3]->text(), txtGoods[2]->text()};
}

bool StockBillWindow::BeginAddRow()
{
    st.RowMode = QStringLiteral("增加");
    // The current row becomes the last line, or row 1 when there are none, and the editor is
    // emptied for a new line.
    SetCurrentRow(st.LineCount > 0 ? st.LineCount : 1);
    emptyEditor();
    LockDetail(false);
    UpdateToolbar();
    return true;
}

bool StockBillWindow::BeginEditRow()
{
    st.RowMode = QStringLiteral("修改");
    LockDetail(false);
    SetFocusByCode(100);
    UpdateToolbar();
    return true;
}

void StockBillWindow::EndRowEdit()
{
    st.RowMode = ModeBrowse;
    LockDetail(true);
    UpdateToolbar();
    // The focus goes to the grid, where DEL deletes the current line.
    FG->setFocus();
}

void StockBillWindow::CancelRowEdit()
{
    EndRowEdit();
}

bool StockBillWindow::DeleteDetailRow()
{
    const int r = CurrentRow();
    // Filler rows and an empty grid delete nothing.
    if (r < 1 || r > st.LineCount)
        return false;
    const QString mode = st.RowMode;
    st.RowMode = QStringLiteral("删除");
    CommitDetailRow();
    st.RowMode = mode;
    LoadRowToEditor(r <= st.LineCount ? r : st.LineCount);
    FG->setFocus();
    UpdateToolbar();
    return true;
}

void StockBillWindow::recomputeTotal()
{
    std::vector<QString> amounts;
    for (int line = 0; line < st.LineCount; ++line)
        amounts.push_back(Lines.Text(line, Spec.AmountCell));
    // The total is rebuilt from the amount cells at the amount places, and the on-account box
    // follows it.
    txtField[6]->setText(stock::TotalText(amounts, stock::Places(QStringLiteral("FDecimalJE"))));
    VbForm::SetDataChanged(txtField[6], false);
    ShowOnAccount();
}

void StockBillWindow::ShowOnAccount()
{
    if (!Spec.HasCash)
        return;
    // The on-account box and its label show only while the computed text is non-empty.
    txtKeep->setText(stock::OnAccountText(txtField[2]->text(), txtField[6]->text(), txtField[7]->text(), txtKeep->text()));
    const bool shown = !txtKeep->text().isEmpty();
    txtKeep->setVisible(shown);
    lblKeep->setVisible(shown);
}

bool StockBillWindow::CommitDetailRow()
{
    if (st.RowMode == u"增加" || st.RowMode == u"修改") {
        // The code is cleaned before the checks, so the stored cell holds the cleaned code.
        txtDetail[0]->setText(stock::CleanCode(txtDetail[0]->text()));
        const stock::LineEntry line = editorLine();
        std::optional<stock::LineRefusal> refusal;
        if (Spec.Revalue) {
            std::vector<QString> codes;
            for (int j = 0; j < st.LineCount; ++j)
                codes.push_back(Lines.Text(j, 1));
            // A price change checks its code against the codes already listed. When a row is
            // edited, its own row is excluded so that it does not count as a duplicate.
            refusal = stock::CheckPriceChangeLine(line.Code, codes, st.RowMode == u"修改" ? CurrentRow() : 0);
        } else {
            refusal = stock::CheckLine(line, Spec.AmountRangeMessage, Spec.CommitCodeMessage, Spec.ZeroQtyAllowed);
        }
        // A refusal shows its message and moves the focus only when it gives a code; the line is
        // not stored.
        if (refusal) {
            MsgBox(refusal->Message, vbInformation, Spec.CommitTitle.isEmpty() ? untitled() : Spec.CommitTitle);
            if (refusal->FocusCode >= 0)
                SetFocusByCode(refusal->FocusCode);
            return false;
        }
        int r = 0;
        if (st.RowMode == u"增加") {
            // A bill takes at most 32767 lines; a further add is dropped without a message.
            if (st.LineCount >= 32767)
                return false;
            r = ++st.LineCount;
            Lines.AddLine();
        } else {
            r = CurrentRow();
            if (r < 1 || r > st.LineCount)
                return false;
        }
        QStringList cells =
            Spec.Revalue ? stock::PriceChangeCells(r, {line.Code, line.Name, line.Unit, line.Mark, txtDetail[1]->text(),
                                                       txtDetail[2]->text(), txtDetail[4]->text(), line.Note},
                                                   stock::Places(QStringLiteral("FDecimalJE")))
                         : stock::LineCells(r, line, places());
        // Without a price rule, the price cell keeps the text as typed or proposed instead of the
        // formatted price.
        if (!Spec.Revalue && !Spec.PriceRule)
            cells[4] = line.Price;   // the cost as typed or proposed
        for (int c = 1; c < cells.size(); ++c)
            Lines.SetText(r - 1, c, cells[c]);
        recomputeTotal();
        return true;
    }
    if (st.RowMode == u"删除") {
        const int r = CurrentRow();
        // The guard keeps the cell change caused by the removal from reloading the editor.
        loadingRow_ = true;
        Lines.RemoveLine(r - 1);
        loadingRow_ = false;
        --st.LineCount;
        recomputeTotal();
        return true;
    }
    // Any other row mode stores nothing and only recomputes the total.
    recomputeTotal();
    return true;
}

void StockBillWindow::showEditorLine(const QStringList& cells)
{
    if (Spec.Revalue) {
        // Each box takes the grid column its line was stored in; a missing column gives an empty
        // text.
        const std::pair<QLineEdit*, int> from[] = {{txtDetail[0], 1}, {txtGoods[0], 2}, {txtGoods[1], 3},
                                                   {txtGoods[2], 9},  {txtDetail[1], 4}, {txtDetail[2], 5},
                                                   {txtDetail[4], 6}, {txtDetail[3], 8}};
        for (const auto& [box, column] : from)
            box->setText(cells.value(column));
        return;
    }
    txtDetail[0]->setText(cells.value(1));
    txtDetail[1]->setText(cells.value(4));
    txtDetail[2]->setText(cells.value(5));
    txtDetail[3]->setText(cells.value(7));
    txtGoods[0]->setText(cells.value(2));
    txtGoods[1]->setText(cells.value(3));
    // The borrow/lend editor does not take the line's used mark back; it leaves none, rather
    // than the mark of goods looked up before, so that the save marks the goods used once more.
    txtGoods[2]->setText(Spec.Words.empty() ? cells.value(8) : QString());
}

bool StockBillWindow::LoadRowToEditor(int row)
{
    // Rows from 1 to the grid's last row are accepted. A filler row past the lines loads empty
    // cells and still returns true.
    if (row <= 0 || row > GridRows() - 1) {
        emptyEditor();
        return false;
    }
    SetCurrentRow(row);
    QStringList cells;
    for (int c = 0; c < Lines.ColumnCount(); ++c)
        cells << (row <= st.LineCount ? Lines.Text(row - 1, c) : QString());
    showEditorLine(cells);
    return true;
}
