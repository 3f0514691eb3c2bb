// The sale window's function keys, toolbar, buttons and pickers.
#include "sale/ui/frmsales.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/reportrequest.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/ui/printjobs.h"
#include "sale/salemoney.h"
#include "sale/salesparam.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Reads a setting through GetAisSet with the 处理NULL=T option and turns the result into text with
// CStr.
QString toolbarSetting(const char* name)
{
    return vb::CStr(GetAisSet(QString::fromUtf8(name), QStringLiteral("处理NULL=T")));
}

// The Windows key code of a key, as the window keeps the last one; 0 for keys it does not name.
int WindowsKeyCode(const QKeyEvent* e)
{
    const int key = e->key();
    const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
    // Keypad plus is tested first, so it gives 107 whatever the key value says.
    if (VbForm::isKeypadPlus(e))
        return 107;
    // F1 to F24 map to 112 upward; for example F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    // Keypad digits are tested before plain digits, because both carry the same Qt key. Keypad 3
    // gives 99.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    // Qt's values for 0-9 and A-Z equal the codes kept, so 'A' stays 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Only the keypad asterisk has a code; the main-keyboard one gives 0.
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    // Plus and equal share one code, 187.
    case Qt::Key_Plus: case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    // Minus, period and slash each take a keypad code or a main-keyboard code.
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    default: return 0;
    }
}

// The help of F1: the keys of the window, two columns a line.
QString SaleKeysHelp(const QString& billName)
{
    // Each line pairs a key from F1-F8 with one from the F9-Esc column. The F11 text names the
    // current bill.
    const QStringList lines = {
        QStringLiteral("[Ｆ１　　]　　帮助　　　　　　　　[Ｆ９　　]　　备用　　　　　　　　　　　"),
        QStringLiteral("[Ｆ２　　]　　存盘／开单　　　　　[Ｆ１０　]　　查单"),
        QStringLiteral("[Ｆ３　　]　　商品资料　　　　　　[Ｆ１１　]　　调阅［") + billName + QStringLiteral("］记录"),
        QStringLiteral("[Ｆ４　　]　　编码／表格栏　　　　[Ｆ１２　]　　开钱箱"),
        QStringLiteral("[Ｆ５　　]　　计次品项　　　　　　[ＥＳＣ　]　　退出"),
        QStringLiteral("[Ｆ６　　]　　折扣　　　　　　　　"),
        QStringLiteral("[Ｆ７　　]　　客户　　　　　　　　"),
        QStringLiteral("[Ｆ８　　]　　会员卡　　　　　　　"),
    };
    // The lines are joined with "\n\r" in that order.
    return lines.join(QStringLiteral("\n\r"));
}

bool ShownAndEnabled(const QWidget* w)
{
    // Visibility is judged relative to the control's own window, so a hidden parent inside that
    // window makes the control count as not shown.
    return w->isEnabled() && w->isVisibleTo(w->window());
}

QString WithoutLineBreaks(const QString& text)
{
    // Strips the CRs and LFs from a copy; the text passed in is not changed.
    QString t = text;
    return t.remove(u'\r').remove(u'\n');
}

// Opens the modal report window to browse saved sales and pick one; false when it did not
// open (it refused to load, or no report window is installed).
bool OpenSalesReport(QWidget* owner, const QString& reportId, const QString& table, const QString& extraWhere,
                     const QString& specialArg, const std::function<void(QWidget&)>& place)
{
    // The report window is titled 选择单据. specialArg is passed through unchanged.
    const OpenRequest request = ReportWindowRequest(reportId, table, extraWhere, QStringLiteral("选择单据"), specialArg);
    // Only the Shown outcome counts as opened; every other outcome gives false.
    return OpenWindow(request, owner, place).outcome == OpenOutcome::Shown;
}

// The sale picked in the report window: period, word and number from its answer.
struct PickedSale {
    QString Period, Word, Number;
};

PickedSale PickedFromReport()
{
    // An absent answer reads as empty, so every value falls back to its default: period "0", word
    // 销 and an empty number.
    const QString arg = ReadParam(QStringLiteral("FrmReportClone"), QStringLiteral("SpecialArg")).value_or(QString());
    return {GetLineValue(arg, QStringLiteral("FPeriod"), QStringLiteral("0")),
            GetLineValue(arg, QStringLiteral("FGroup"), QStringLiteral("销")),
            GetLineValue(arg, QStringLiteral("FNum"), QString())};
}

// The report window centred on the main window (on the screen when there is none), 12000 by
// 8300 twips.
void CentreSalesReport(QWidget& report)
{
    const QWidget* main = G().MainForm;
    // Sizes are worked in twips. For example, a main window 15000 twips wide puts the report at x
    // = (15000 − 12000) / 2 = 1500 twips. A window narrower than 12000 gives a negative offset.
    const int width = main ? ToTwips(main->width()) : ScreenWidth();
    const int height = main ? ToTwips(main->height()) : ScreenHeight();
    report.setGeometry(Twips((width - 12000) / 2), Twips((height - 8300) / 2), Twips(12000), Twips(8300));
}

// Opens a picker class as a modal owned window, after writing the given elements to it. The named
// status element and the test decide the outcome returned.
OpenOutcome OpenPicker(QWidget* owner, const QString& className, std::vector<std::pair<QString, QString>> writes,
                       const QString& statusElement, StatusTest test)
{
    OpenRequest request;
    request.className = className;
    request.writes = std::move(writes);
    request.statusElement = statusElement;
    request.test = test;
    request.show = ShowAs::ModalOwned;
    return OpenWindow(request, owner).outcome;
}

QString PickerElement(const QString& className, const QString& element, const QString& otherwise)
{
    // Reads an element the picker left after it closed; the fallback is returned when the element
    // is absent.
    return ReadParam(className, element).value_or(otherwise);
}

} // namespace

// ---- the toolbar and the buttons -----------------------------------------------------------

void FrmSales::buildToolbar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Tool {
        // An empty key means the entry gets no place in Buttons.
        const char* key;       // "" for a separator without a key
        const char* caption;
        QStyle::StandardPixmap image;
        const char* tip;
        bool separator;
    };
    // The list order is the toolbar order. "Sep调阅" is a separator that still has a key, so it is
    // registered in Buttons but never connected.
    const Tool tools[] = {
        {"", "", QStyle::SP_CustomBase, "", true},
        {"上一张", "上一张", QStyle::SP_ArrowBack, "", false},
        {"下一张", "下一张", QStyle::SP_ArrowForward, "", false},
        {"定位", "定位单据", QStyle::SP_FileDialogContentsView, "", false},
        {"", "", QStyle::SP_CustomBase, "", true},
        {"保存", "保存(F2)", QStyle::SP_DialogSaveButton, "", false},
        {"打印", "打印", QStyle::SP_FileDialogDetailedView, "", false},
        {"钱箱", "钱箱", QStyle::SP_DialogOpenButton, "钱箱开启[F12]", false},
        {"", "", QStyle::SP_CustomBase, "", true},
        {"增加", "增加", QStyle::SP_FileIcon, "", false},
        {"修改", "修改", QStyle::SP_FileDialogListView, "", false},
        {"删除", "删除(DEL)", QStyle::SP_TrashIcon, "", false},
        {"取消", "取消", QStyle::SP_DialogCancelButton, "", false},
        {"", "", QStyle::SP_CustomBase, "", true},
        {"调阅", "调阅", QStyle::SP_FileDialogContentsView, "调阅会员消费记录[F11]", false},
        {"Sep调阅", "", QStyle::SP_CustomBase, "", true},
        {"积分显示", "积分显", QStyle::SP_FileDialogInfoView, "积分显示", false},
        {"设置", "系统设置", QStyle::SP_FileDialogNewFolder, "系统设置", false},
        {"关闭", "关闭", QStyle::SP_DialogCloseButton, "关闭", false},
    };
    for (const Tool& t : tools) {
        const QString key = QString::fromUtf8(t.key);
        QAction* a = t.separator ? ToolBar->addSeparator()
                                 : ToolBar->addAction(style()->standardIcon(t.image), QString::fromUtf8(t.caption));
        // Entries without a key are added to the toolbar but are neither registered nor connected.
        if (key.isEmpty())
            continue;
        a->setToolTip(QString::fromUtf8(t.tip));
        Buttons[key] = a;
        if (t.separator)
            continue;
        // The key of a button can change with the bill kind (调阅 becomes 引入单据): look it up
        // when the button is pressed.
        connect(a, &QAction::triggered, this, [this, a]() {
            // The key is found by searching Buttons for this action at press time, so a key
            // changed after building still reaches ToolBar_ButtonClick.
            for (const auto& [k, action] : Buttons)
                if (action == a) {
                    ToolBar_ButtonClick(k);
                    return;
                }
        });
    }
    // 积分显示 is a toggle; its click re-lays out the discount columns.
    Buttons[QStringLiteral("积分显示")]->setCheckable(true);
    // 增加 and 修改 are one group: pressing one releases the other.
    auto* rowGroup = new QActionGroup(this);
    for (const char* key : {"增加", "修改"}) {
        QAction* a = Buttons[QString::fromUtf8(key)];
        a->setCheckable(true);
        rowGroup->addAction(a);
    }
    // With ExclusiveOptional, at most one of the two is checked, but both may be unchecked.
    rowGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    // The drop-downs; a click on the button itself runs one of its items.
    const auto dropDown = [this](const QString& buttonKey, std::initializer_list<std::pair<const char*, const char*>> items) {
        auto* menu = new QMenu(this);
        for (const auto& [text, key] : items) {
            if (QString::fromUtf8(text) == u"-") {
                menu->addSeparator();
                continue;
            }
            QAction* item = menu->addAction(QString::fromUtf8(text));
            const QString itemKey = QString::fromUtf8(key);
            MenuItems[itemKey] = item;
            connect(item, &QAction::triggered, this, [this, itemKey]() { ToolBar_ButtonMenuClick(itemKey); });
        }
        QAction* button = Buttons[buttonKey];
        button->setMenu(menu);
        // In MenuButtonPopup mode, the main part of the button still fires the action, through
        // ToolBar_ButtonClick, while the arrow opens the menu.
        if (auto* tool = qobject_cast<QToolButton*>(ToolBar->widgetForAction(button)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    };
    dropDown(QStringLiteral("定位"),
             {{"首张单", "首张单"}, {"末张单", "末张单"}, {"-", ""}, {"指定单号", "指定单号"}, {"帐单浏览", "帐单浏览"}});
    dropDown(QStringLiteral("打印"), {{"单据打印", "打印"}, {"页面设置", "页面"}});
}

void FrmSales::wireCommands()
{
    Cmd[1]->setText(QStringLiteral("＋"));
    // Cmd(0), the window's Esc button, closes it as designed.
    for (int i = 1; i < static_cast<int>(Cmd.size()); ++i) {
        Cmd[i]->setAutoDefault(false);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i]() { Cmd_Click(i); });
    }
    // Every key goes to Form_KeyDown before the focused control sees it.
    form.setKeyPreview([this](QKeyEvent* e) { return Form_KeyDown(e); });
}

// ---- keys -------------------------------------------------------------------------------------

VbForm::Key FrmSales::Form_KeyDown(QKeyEvent* event)
{
    // The code is recorded for every key, including keys consumed below.
    st.LastKeyCode = WindowsKeyCode(event);
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // An open client list takes Esc for itself.
    if (key == Qt::Key_Escape && plain && clientList_ && clientList_->isVisible()) {
        hideClientList();
        return VbForm::Key::Used;
    }

    // F1 to F5 and the keypad plus act whatever modifier is held.
    if (VbForm::isKeypadPlus(event)) {
        QWidget* active = form.activeControl();
        // The active control is validated first. processEvents lets the effects of validation
        // settle before Cmd[1] is checked and pressed. A failed validation still consumes the key.
        if (!active || ValidateControl(active)) {
            QApplication::processEvents();
            if (ShownAndEnabled(Cmd[1]))
                Cmd_Click(1);
        }
        return VbForm::Key::Used;
    }
    switch (key) {
    case Qt::Key_F1:
        MsgBox(SaleKeysHelp(LblBillName->text()), vbInformation, QStringLiteral("帮助"));
        return VbForm::Key::Used;
    case Qt::Key_F2:
        ToolBar_ButtonClick(QStringLiteral("保存"));
        return VbForm::Key::Used;
    case Qt::Key_F3:
        if (ShownAndEnabled(Cmd[2]))
            Cmd_Click(2);
        return VbForm::Key::Used;
    case Qt::Key_F4:
        // F4 toggles focus: from the grid it goes to the row editor (code 100), and from anywhere
        // else to the grid.
        if (FG->hasFocus() || FG->isAncestorOf(QApplication::focusWidget())) {
            form.SetFocusByCode(100);
        } else {
            // The whole first row selected, the current cell at its start.
            FG->setFocus();
            // On an empty model these indexes are invalid, and the selection calls receive them as
            // they are.
            const QModelIndex first = FG->model()->index(0, 0);
            const QModelIndex last = FG->model()->index(0, FG->model()->columnCount() - 1);
            FG->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
            FG->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
        }
        return VbForm::Key::Used;
    case Qt::Key_F5:
        if (ShownAndEnabled(Cmd[3]))
            Cmd_Click(3);
        return VbForm::Key::Used;
    default:
        break;
    }
    // Enter, Down and Up go on to the form's chain handling, which moves by MoveFocus.
    if (!plain)
        return VbForm::Key::Default;
    switch (key) {
    case Qt::Key_F6:
        // For a 兑 bill, F6 goes to code 21 (the points box); otherwise it goes to code 15, the
        // discount rate.
        form.SetFocusByCode(txtField[2]->text() == u"兑" ? 21 : 15);
        return VbForm::Key::Used;
    case Qt::Key_F7:
        form.SetFocusByCode(5);
        return VbForm::Key::Used;
    case Qt::Key_F8:
        form.SetFocusByCode(14);
        return VbForm::Key::Used;
    case Qt::Key_F11:
        // The button in the place of 调阅: in the return kinds it imports the sale to return.
        ToolBar_ButtonClick(Buttons.count(QStringLiteral("调阅")) ? QStringLiteral("调阅") : QStringLiteral("引入单据"));
        return VbForm::Key::Used;
    case Qt::Key_F12:
        ToolBar_ButtonClick(QStringLiteral("钱箱"));
        return VbForm::Key::Used;
    default:
        return VbForm::Key::Default;
    }
}

// ---- toolbar buttons ----------------------------------------------------------------------------

void FrmSales::ToolBar_ButtonClick(const QString& key)
{
    // The mode is captured on entry. The 设置 branch therefore acts on the mode as it was before the
    // dialog opened.
    const QString mode = SalesParam.Mode;
    // On a new bill, discounting depends on the rebate rule and price-type settings. On any other
    // bill it depends on whether the rate box holds anything.
    const auto discounting = [&]() {
        if (mode == SaleModeNew)
            return toolbarSetting("FRebateRule") != u"不折扣" && toolbarSetting("FSnprcType").contains(u"折扣");
        return !txtField[15]->text().trimmed().isEmpty();
    };
    const auto openSaved = [this](const QString& op, const QString& number, qint32 serial) {
        return OpenBill(op, SalesParam.Period, SalesParam.Group, number, serial);
    };

    // In new mode a successful save may print and then starts a new bill. In browse mode, where
    // this button reads 开单, it only starts a new bill.
    if (key == u"保存") {
        if (mode == SaleModeNew) {
            if (SaveBill()) {
                if (toolbarSetting("FSalesPrintFlag") == u"保存后打印")
                    PrintBill();
                StartNewBill();
            }
        } else if (mode == SaleModeBrowse) {
            StartNewBill();
        }
    } else if (key == u"钱箱") {
        // The receivable is shown on the customer display even when the cash-box button is hidden.
        ClientLED_Show(QStringLiteral("实收金额"), AmountOf(txtField[24]->text()));
        if (Buttons[QStringLiteral("钱箱")]->isVisible())
            OpenCashBox(toolbarSetting("FDoorIO"), st.SalesPrintSetup);
    } else if (key == u"打印") {
        ToolBar_ButtonMenuClick(QStringLiteral("打印"));
        // Returns without UpdateToolbar here, because the menu handler calls it itself.
        return;
    } else if (key == u"增加") {
        if (BeginAddRow())
            form.SetFocusByCode(100);
    } else if (key == u"修改") {
        // The grid's current line is 0-based and the editor takes a 1-based row, hence the +1.
        LoadRowToEditor(FG->CurrentLine() + 1);
        if (BeginEditRow())
            form.SetFocusByCode(100);
    } else if (key == u"删除") {
        DeleteDetailRow();
    } else if (key == u"取消") {
        CancelRowEdit();
        form.SetFocusByCode(15);
    } else if (key == u"调阅") {
        const QString client = txtField[5]->text().trimmed();
        if (client.isEmpty()) {
            MsgBox(QStringLiteral("没有指定客户！"), vbInformation, QStringLiteral("提示"));
            form.SetFocusByCode(5);
            return;
        }
        // Report 313 is filtered to this client, with the number escaped by SqlQuote. The client
        // name from Combo[5] goes as the special argument.
        OpenSalesReport(this, QStringLiteral("313"), QStringLiteral("SALESDETAIL"),
                        QStringLiteral("FClientNo='") + SqlQuote(client) + QStringLiteral("'"), Combo[5]->currentText(),
                        CentreSalesReport);
    } else if (key == u"引入单据") {
        if (OpenSalesReport(this, QStringLiteral("348"), QStringLiteral("SALES"), QStringLiteral("FGroup='销'"),
                            QStringLiteral("浏览结帐单记录"), CentreSalesReport)) {
            // The sale loads with its own signs; the return then starts from its lines.
            st.FollowUpMode = QStringLiteral("引入单据");
            // The direction is flipped so that the sale loads with its own signs. It and
            // FollowUpMode are restored afterwards, whether or not the load succeeded.
            st.BillDirection = -st.BillDirection;
            const PickedSale picked = PickedFromReport();
            const bool loaded = OpenBill(QString(), picked.Period, picked.Word, picked.Number, 0);
            if (loaded)
                StartReturnFromLoadedSale();
            st.BillDirection = -st.BillDirection;
            st.FollowUpMode.clear();
        }
    } else if (key == u"设置") {
        // Opens the options dialog on tab 2. On a new bill, the controls are laid out again and
        // the bill is repriced, whatever the dialog returned.
        OpenPicker(this, QStringLiteral("dlgOptions"),
                   {{QStringLiteral("Status"), QString()}, {QStringLiteral("StartTab"), QStringLiteral("2")}},
                   QStringLiteral("Status"), StatusTest::IsError);
        if (mode == SaleModeNew) {
            SetupPriceTypeControls();
            LayoutDiscountColumns(discounting(), st.RebateMode);
            RecalcBill();
            // A row that was being added is started again after the repricing.
            if (st.RowMode == u"增加")
                BeginAddRow();
        }
    } else if (key == u"积分显示") {
        LayoutDiscountColumns(discounting(), st.RebateMode);
    } else if (key == u"关闭") {
        close();
        return;
    } else if (key == u"定位") {
        ToolBar_ButtonMenuClick(QStringLiteral("指定单号"));
        return;
    } else if (key == u"上一张" || key == u"下一张") {
        const bool hasSerial = !txtField[0]->text().trimmed().isEmpty();
        QString op;
        // Choosing the operation: 上一张 gives PREV when there is a serial, else END. 下一张 gives NEXT
        // in browse mode with a serial, and nothing in any other non-new mode with a serial.
        // Otherwise it gives END; for example, 下一张 on a new bill opens the last saved sale.
        if (key == u"上一张")
            op = hasSerial ? QStringLiteral("PREV") : QStringLiteral("END");
        else if (hasSerial && mode != SaleModeNew)
            op = mode == SaleModeBrowse ? QStringLiteral("NEXT") : QString();
        else
            op = QStringLiteral("END");
        // The current number and serial give the position to step from. The row editing ends only
        // when a sale actually opened.
        if (!op.isEmpty()
            && openSaved(op, txtField[3]->text(), static_cast<qint32>(vb::Val(txtField[0]->text()))))
            EndRowEdit();
    }
    UpdateToolbar();
}

// ---- drop-down items -----------------------------------------------------------------------------

void FrmSales::ToolBar_ButtonMenuClick(const QString& key)
{
    const QString billName = SalesParam.BillName;
    const auto openSaved = [this](const QString& op, const QString& period, const QString& word, const QString& number) {
        return OpenBill(op, period, word, number, 0);
    };
    const auto print = [this]() { PrintBill(); };
    const QString reprintRight = QStringLiteral("重复打印结帐单");

    if (key == u"打印") {
        // Printing goes ahead only while 保存 is enabled. In new mode it prints only after a
        // successful save.
        if (Buttons[QStringLiteral("保存")]->isEnabled()) {
            if (SalesParam.Mode == SaleModeNew) {
                if (SaveBill()) {
                    print();
                    StartNewBill();
                }
            } else if (SalesParam.Mode == SaleModeBrowse) {
                // A saved sale printed again needs the right, or an operator who holds it.
                if (HasRight(reprintRight, G().OperatorRights)) {
                    print();
                } else if (const Approval a = AskApproval(); a.Given) {
                    if (HasRight(reprintRight, a.Rights))
                        print();
                    else
                        MsgBox(QStringLiteral("您无［") + reprintRight + QStringLiteral("］权限！"), vbInformation,
                               QStringLiteral("提示"));
                }
            }
        }
    } else if (key == u"页面") {
        const OpenOutcome opened = OpenPicker(this, QStringLiteral("dlgPrnSetup"),
                                              {{QStringLiteral("Tag"), QString()},
                                               {QStringLiteral("Result"), QString()},
                                               {QStringLiteral("StartTab"), QString()},
                                               {QStringLiteral("SetupText"), st.SalesPrintSetup},
                                               {QStringLiteral("Target"), QStringLiteral("销货单")}},
                                              QStringLiteral("Result"), StatusTest::IsError);
        // The print setup is read back when the dialog either showed or refused, and the old setup
        // is kept when the element is absent.
        if (opened == OpenOutcome::Shown || opened == OpenOutcome::Refused)
            st.SalesPrintSetup = PickerElement(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText"), st.SalesPrintSetup);
    } else if (key == u"首张单" || key == u"末张单") {
        // TOP and END open the first and last sale of the current period and group.
        if (openSaved(key == u"首张单" ? QStringLiteral("TOP") : QStringLiteral("END"), SalesParam.Period,
                      SalesParam.Group, QString()))
            EndRowEdit();
    } else if (key == u"指定单号") {
        const QString prompt = QStringLiteral("\r\n 请在下面的输入框中输入") + billName + QStringLiteral("号码。\r\n\n（注意：")
                               + billName + QStringLiteral("号码为数字格式）");
        const QString number = InputBox(prompt, QStringLiteral("查找指定") + billName, QString(), ScreenWidth() / 3,
                                        ScreenHeight() / 2)
                                   .trimmed();
        if (!number.isEmpty()) {
            // An empty operation with a number looks that number up directly; a failed look-up
            // gets its own message here.
            if (openSaved(QString(), SalesParam.Period, SalesParam.Group, number))
                EndRowEdit();
            else
                MsgBox(QStringLiteral("指定的") + billName + QStringLiteral("不存在。"), vbInformation);
        }
    } else if (key == u"帐单浏览") {
        const QRect here = geometry();
        // Places the report offset from this window and 1000 twips larger each way than its own
        // size.
        const auto beside = [here](QWidget& report) {
            report.setGeometry(here.x() + Twips(2000), here.y() + Twips(400), report.width() + Twips(1000),
                               report.height() + Twips(1000));
        };
        if (OpenSalesReport(this, QStringLiteral("347"), QStringLiteral("SALES"),
                            QStringLiteral("FGroup='") + SqlQuote(SalesParam.Group) + QStringLiteral("'"),
                            QStringLiteral("浏览") + billName + QStringLiteral("记录"), beside)) {
            // Browsing ends a return the window was opened for.
            st.FollowUpMode.clear();
            const PickedSale picked = PickedFromReport();
            if (openSaved(QString(), picked.Period, picked.Word, picked.Number))
                EndRowEdit();
        }
    }
    UpdateToolbar();
}

// ---- command buttons ----------------------------------------------------------------------------

void FrmSales::Cmd_Click(int index)
{
    switch (index) {
    case 0:
        close();
        return;
    case 1: {
        // Browse mode ignores the row button.
        if (SalesParam.Mode == SaleModeBrowse)
            return;
        const auto commit = [this](const QString& action) {
            return CommitDetailRow(action);
        };
        // Commits according to the row mode. A committed add starts the next row at once; a
        // committed edit only returns focus to the editor.
        if (st.RowMode == u"增加") {
            if (commit(QStringLiteral("增加"))) {
                BeginAddRow();
                form.SetFocusByCode(100);
            }
        } else if (st.RowMode == u"修改") {
            if (commit(QStringLiteral("修改")))
                form.SetFocusByCode(100);
        }
        UpdateToolbar();
        return;
    }
    case 2: {
        // Line breaks are removed from the code box before it is used as the picker's starting
        // code.
        txtDetail[0]->setText(WithoutLineBreaks(txtDetail[0]->text()));
        const QString typed = txtDetail[0]->text().trimmed();
        OpenPicker(this, QStringLiteral("dlgGoods"),
                   {{QStringLiteral("Mode"), QStringLiteral("获取编码")},
                    {QStringLiteral("Kind"), QStringLiteral("GOODS")},
                    {QStringLiteral("Code"), typed},
                    {QStringLiteral("StorageNo"), txtField[20]->text().trimmed()}},
                   QStringLiteral("Mode"), StatusTest::IsError);
        // The code comes back from the picker, or the typed code when none was left.
        LookupGoods(PickerElement(QStringLiteral("dlgGoods"), QStringLiteral("Code"), typed), QString(), QString());
        // Focus goes to code 102 when the price box is locked, else to 101.
        form.SetFocusByCode(VbForm::Locked(txtDetail[1]) ? 102 : 101);
        return;
    }
    case 3: {
        const QString card = txtField[14]->text().trimmed();
        // Needs a card number and a count flag reading TRUE, in any case.
        if (card.isEmpty() || txtCard[10]->text().toUpper() != u"TRUE") {
            MsgBox(QStringLiteral("没有指定会员卡或者不允许“计次”！"), vbInformation, QStringLiteral("提示"));
            return;
        }
        txtDetail[0]->setText(WithoutLineBreaks(txtDetail[0]->text()));
        const QString typed = txtDetail[0]->text().trimmed();
        OpenPicker(this, QStringLiteral("dlgSet"),
                   {{QStringLiteral("Kind"), QStringLiteral("CardCnt")},
                    {QStringLiteral("Result"), QString()},
                    {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                    {QStringLiteral("Col1"), card},
                    {QStringLiteral("Col2"), typed}},
                   QStringLiteral("Result"), StatusTest::ContainsError);
        // The picker's Col2 gives the code and Col1 the card, each falling back to what was sent.
        LookupGoods(PickerElement(QStringLiteral("dlgSet"), QStringLiteral("Col2"), typed), QStringLiteral("计次"),
                    PickerElement(QStringLiteral("dlgSet"), QStringLiteral("Col1"), card));
        form.SetFocusByCode(102);
        return;
    }
    case 4: {
        const OpenOutcome opened = OpenPicker(this, QStringLiteral("dlgSet"),
                                              {{QStringLiteral("Kind"), QStringLiteral("MMClient")},
                                               {QStringLiteral("Result"), QString()},
                                               {QStringLiteral("Mode"), QStringLiteral("获取编码")},
                                               {QStringLiteral("Col1"), txtField[5]->text()}},
                                              QStringLiteral("Result"), StatusTest::ContainsError);
        // Any other outcome ends here without reading the picker's answer.
        if (opened != OpenOutcome::Shown && opened != OpenOutcome::Refused)
            return;
        const QString result = PickerElement(QStringLiteral("dlgSet"), QStringLiteral("Result"), QString());
        // UPDATE and OK are tested separately, so one answer can both reload the names and set the
        // client.
        if (result.contains(u"UPDATE")) {
            // Clients were changed in the picker: the name list is read again, keeping the name shown.
            QComboBox* names = Combo[5];
            const QString shown = names->currentText();
            // The list is locked while it is cleared and refilled.
            VbForm::SetLocked(names, true);
            names->clear();
            db::Recordset rs;
            // StepMessage names each step before it runs, so an error reports the step that
            // failed.
            st.StepMessage = QStringLiteral("打开客户表失败！");
            if (!rs.Open(QStringLiteral("SELECT FName FROM MMClient ORDER BY FNO"), AisConnection())) {
                MsgBox(st.StepMessage + QStringLiteral("\r\n") + rs.LastError().Description, vbCritical, windowTitle());
            } else {
                st.StepMessage = QStringLiteral("读取客户表失败！");
                for (; !rs.Eof(); rs.MoveNext())
                    names->addItem(vb::CStr(NullToEmpty(rs.Fields(0))));
                rs.Close();
            }
            // With no list item selected, the previous name is put back as edit text even if it is
            // no longer in the list.
            names->setCurrentIndex(-1);
            names->setEditText(shown);
            VbForm::SetLocked(names, false);
        }
        if (result.contains(u"OK")) {
            txtField[5]->setText(PickerElement(QStringLiteral("dlgSet"), QStringLiteral("Col1"), txtField[5]->text()));
            // The box is marked changed before validation, so validation treats the new number as
            // an edit.
            VbForm::SetDataChanged(txtField[5], true);
            ValidateControl(txtField[5]);
        }
        return;
    }
    default:
        return;
    }
}

// ---- enabled buttons by bill mode ---------------------------------------------------------------

void FrmSales::UpdateToolbar()
{
    const QString mode = SalesParam.Mode;
    // Modes other than new and browse leave every button as it is.
    if (mode != SaleModeNew && mode != SaleModeBrowse)
        return;
    const bool newBill = mode == SaleModeNew;
    // The picker buttons work only on a new bill whose row mode is not 浏览.
    const bool picking = newBill && st.RowMode != u"浏览";
    Cmd[2]->setEnabled(picking);
    Cmd[3]->setEnabled(picking);
    // In new mode, the enabled state of 保存 is left as it is.
    if (!newBill)
        Buttons[QStringLiteral("保存")]->setEnabled(true);
    Buttons[QStringLiteral("打印")]->setEnabled(true);
    for (const char* key : {"增加", "修改", "删除"})
        Buttons[QString::fromUtf8(key)]->setEnabled(newBill);
}
