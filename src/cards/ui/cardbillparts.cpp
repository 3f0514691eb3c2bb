/*
 * Shared pieces of the card bill windows: small helpers and the CardBillDialog base class. The
 * helpers round a double to whole-number text, read the account set's current period, find a
 * toolbar action by object name, and build the spinner that steps the bill-number box.
 * CardBillDialog routes the bottom buttons and the paging buttons through virtual hooks that each
 * window supplies (Entering, StartNewBill, SaveBill, ConfirmAbandon, ShowMode, OpenBillBy). It
 * blocks every button while saving_ is set, and decides from FClosingFlag and FCurrPeriod whether
 * a new bill may start. On unload it gives back the account-set lease and releases the period
 * menu.
 */
#include "cards/ui/cardbillparts.h"

#include "core/aissettings.h"
#include "core/billno.h"
#include "core/optiontext.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/periodmenu.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <cmath>
#include <memory>

QString CardBillWholeText(double v)
{
    // std::llround rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3"; the text
    // never has a decimal point.
    return QString::number(static_cast<qint64>(std::llround(v)));
}

qint64 CardBillCurrentPeriod()
{
    const vb::Variant current = GetAisSet(QStringLiteral("FCurrPeriod"));
    // Only a Null setting yields -1; any other value is read as a number through vb::Val and cast
    // to qint64.
    return current.isNull() ? -1 : static_cast<qint64>(vb::Val(vb::CStr(current)));
}

QAction* CardBillTool(const std::vector<QAction*>& tools, const QString& key)
{
    // A linear search, so if two actions share an object name the first one added wins.
    for (QAction* a : tools)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QScrollBar* NewBillNumberSpinner(QWidget* parent, const QRect& geometry, QLineEdit* box)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setGeometry(geometry);
    // The wide symmetric range lets a move go either way from the middle; the handler sets the bar
    // back to 0 after every step.
    bar->setRange(-32767, 32767);
    bar->setValue(0);
    VbForm::SetTag(bar, QStringLiteral("0"));
    bar->setFocusPolicy(Qt::NoFocus);
    // Setting the bar back to 0 moves it again: that move is not a step.
    auto spinning = std::make_shared<bool>(false);
    // The connection's context is `parent`, so it ends when the parent is destroyed; `bar` and
    // `box` are captured as plain pointers and must live as long as the parent.
    QObject::connect(bar, &QScrollBar::valueChanged, parent, [bar, box, spinning](int value) {
        if (*spinning)
            return;
        *spinning = true;
        // The Tag is always "0" between steps, so the new number is the box's number plus the
        // bar's new value: with "7" in the box, a move to 1 gives 8 and a move to -1 gives 6.
        const double next = vb::Val(box->text()) + value - vb::Val(VbForm::Tag(bar));
        // A result below zero is written as "0", so from "0" a move to -1 leaves "0".
        box->setText(next < 0 ? QStringLiteral("0") : CardBillWholeText(next));
        VbForm::SetTag(bar, QStringLiteral("0"));
        bar->setValue(0);
        *spinning = false;
    });
    return bar;
}

// The custom hint with only a title and a close button leaves no minimise or maximise buttons on
// the dialog.
CardBillDialog::CardBillDialog(BillParam& record, QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      record_(record)
{
}

CardBillDialog::~CardBillDialog() = default;

QAction* CardBillDialog::ToolButton(const QString& key) const
{
    return CardBillTool(tools_, key);
}

QString CardBillDialog::Box(int index) const
{
    // No bounds check is made: `index` must lie within txtField and its slot must already hold a
    // box.
    return txtField[static_cast<std::size_t>(index)]->text();
}

void CardBillDialog::SetBox(int index, const QString& text)
{
    txtField[static_cast<std::size_t>(index)]->setText(text);
}

void CardBillDialog::ProposeBillNumber(const QString& billType, const QString& word)
{
    qint32 serial = 0;
    qint32 number = 0;
    QString options;
    const QString error = GetBillNo(QString(), billType, word, serial, number, options);
    // When GetBillNo returns an error text, both boxes are emptied, so no number from an earlier
    // proposal is left showing.
    SetBox(0, error.isEmpty() ? QString::number(serial) : QString());
    SetBox(3, error.isEmpty() ? QString::number(number) : QString());
}

qint64 CardBillDialog::NewBillPeriod() const
{
    const vb::Variant closing = GetAisSet(QStringLiteral("FClosingFlag"));
    if (!closing.isNull() && closing.toBool())
        return -1;
    const qint64 current = CardBillCurrentPeriod();
    // The record's period is compared as a number, so "05" and "5" both match a current period of
    // 5.
    if (current < 0 || static_cast<qint64>(vb::Val(record_.Period)) != current)
        return -1;
    return current;
}

void CardBillDialog::ApplyDrawerRule()
{
    const vb::Variant door = GetAisSet(QStringLiteral("FDoorRule"));
    const QString doorRule = door.isNull() ? QString() : vb::CStr(door);
    // Only the exact words 不启用 and 启用 change the button; a Null or different setting leaves it as
    // it is.
    if (doorRule == QStringLiteral("不启用"))
        ToolButton(QStringLiteral("钱箱"))->setVisible(false);
    else if (doorRule == QStringLiteral("启用"))
        ToolButton(QStringLiteral("钱箱"))->setVisible(true);
}

bool CardBillDialog::PageBills(const QString& key)
{
    const bool stepping = key == QStringLiteral("上一张") || key == QStringLiteral("下一张");
    QString direction;
    if (key == QStringLiteral("首张单"))
        direction = QStringLiteral("TOP");
    else if (key == QStringLiteral("上一张"))
        direction = QStringLiteral("PREV");
    else if (key == QStringLiteral("下一张"))
        direction = QStringLiteral("NEXT");
    else if (key == QStringLiteral("末张单"))
        direction = QStringLiteral("END");
    else
        return false;
    // Only 上一张 and 下一张 pass the shown serial (rounded); 首张单 and 末张单 pass 0.
    qint32 serial = stepping ? static_cast<qint32>(std::llround(vb::Val(Box(0)))) : 0;
    // The base OpenBillBy always returns false, so a window that does not override it starts a new
    // bill on every 下一张 unless abandonRefused_ is set.
    if (!OpenBillBy(direction, serial) && key == QStringLiteral("下一张") && !abandonRefused_)
        StartNewBill();
    return true;
}

void CardBillDialog::OpenCardSettings()
{
    OpenRequest request;
    request.className = QStringLiteral("dlgOptions");
    // The options dialog is told to open on tab 3 and its Status element is read back after the
    // modal, owned showing.
    request.writes = {{QStringLiteral("StartTab"), QStringLiteral("3")}};
    request.statusElement = QStringLiteral("Status");
    request.show = ShowAs::ModalOwned;
    OpenWindow(request, this);
}

bool CardBillDialog::QueryUnload()
{
    // A hidden window closes without asking about the bill being entered.
    return !isVisible() || ConfirmAbandon();
}

void CardBillDialog::FormUnload()
{
    // The lease is released before the period menu, which PeriodPopupMenu is asked to release with
    // off-screen coordinates.
    ShownCloseDatabase(lease_.Release());
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, -8888, -8888, false);
}

void CardBillDialog::TakeCurrentPeriod()
{
    const qint64 current = CardBillCurrentPeriod();
    // Nothing changes when there is no current period or the record already has it.
    if (current >= 0 && static_cast<qint64>(vb::Val(record_.Period)) != current)
        record_.Period = QString::number(current);
}

void CardBillDialog::CmdClick(int index)
{
    // This guard keeps a second click from entering SaveBill while an earlier save is still
    // running.
    if (saving_)
        return;
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        if (!Entering()) {
            // While browsing, 保存并新增 first moves the record to the current period so that
            // NewBillPeriod lets the new bill start.
            TakeCurrentPeriod();
            StartNewBill();
        } else if (SaveBill()) {
            // The print setup line is looked up as key SAVE&PRINT with "F" as the default, so only
            // an explicit T prints.
            if (GetLineValue(PrintSetupText(), QStringLiteral("SAVE&PRINT"), QStringLiteral("F")) == QStringLiteral("T"))
                PrintBill();
            StartNewBill();
        }
        ShowMode();
        break;
    case 3:
        if (Entering()) {
            // A refused save returns before the window closes, and before EndEntering, so the bill
            // stays in entry.
            if (!SaveBill())
                return;
            EndEntering();
        }
        close();
        break;
    default:
        OtherButton(index);
        break;
    }
}
