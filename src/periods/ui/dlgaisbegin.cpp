/*
 * Runs a three-page wizard that starts an account set. The constructor builds every page, spinner
 * and button up front. FormLoad checks the QYZT right and whether the set has already been
 * started, seeds the spinners from today's date and shows page 0. Spinner moves are written into
 * read-only number boxes, and a change to the year or period box refills the date box. Cmd_Click
 * moves between pages and checks the start date before leaving page 1; on page 2 it calls start,
 * which leases the account database, writes the periods through StartAccountSet and reloads the
 * settings. The outcome is left in the shared AisBeginParam.Status as OK, ERROR or CANCEL.
 */
#include "periods/ui/dlgaisbegin.h"

#include "core/aissettings.h"
#include "core/ui/boundfields.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "periods/periodmodel.h"
#include "periods/periodwrites.h"
#include "periods/ui/reversedspinner.h"
#include "periods/ui/wizardpicture.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/vbrt/vbrt.h"
#include "platform/ui/vbform.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/workresultbox.h"

#include <QDate>
#include <algorithm>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

// Global record that the opener reads after the dialog closes; this file writes only its Status.
AisBeginParamRecord AisBeginParam;

namespace {

const QString AisBeginWizardTitle = QStringLiteral("启用新帐套导向");
const QString AisBeginRightName = QStringLiteral("启用帐套");
const QString AisBeginEmptyDateText = QStringLiteral("帐套启用起始日期不能为空！");
const QString AisBeginBadDateText = QStringLiteral("帐套启用起始日期无效！");
const QString AisBeginNextCaption = QStringLiteral("下一步(&N)");
const QString AisBeginFinishCaption = QStringLiteral("完成(&S)");

// Indexes into txtCnt. DateBox skips 3, so slot 3 of the five slots is never filled by the
// constructor.
enum { CountBox = 0, PeriodBox = 1, YearBox = 2, DateBox = 4 };
// Indexes into VScroll1. They differ from the box indexes for the period and the year, so a box
// and its spinner must each be looked up with its own enum.
enum { CountSpin = 0, PeriodSpin = 1, YearSpin = 2 };

// Creates a label sized to its text and places it at a position given in twips.
QLabel* beginLabel(const QString& text, QWidget* parent, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->adjustSize();
    l->move(Twips(left), Twips(top));
    return l;
}

} // namespace

dlgAisBegin::dlgAisBegin(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgAisBegin"));
    setWindowTitle(QStringLiteral("启用帐务"));
    setFixedSize(Twips(7200), Twips(4500));

    Image1 = NewWizardPictureBox(this, QRect(Twips(120), Twips(120), Twips(1800), Twips(3480)));

    // The three page frames share one rectangle, so showPage must keep exactly one of them
    // visible.
    for (int i = 0; i < 3; ++i) {
        auto* f = new QFrame(this);
        f->setGeometry(Twips(2040), Twips(120), Twips(5040), Twips(3480));
        Frame.push_back(f);
    }

    auto* intro = beginLabel(QStringLiteral("如果你已经完成了对新建帐套的初始化工作，现在就可以启用此帐套进行管理工作了。"), Frame[0], 0, 240);
    intro->setWordWrap(true);
    intro->setFixedWidth(Twips(4800));
    // Sizes the label again after the width is fixed, so that its height fits the wrapped lines.
    intro->adjustSize();
    beginLabel(QStringLiteral("按继续按钮开始准备启用新帐套。"), Frame[0], 0, 1440);

    QFrame* p1 = Frame[1];
    beginLabel(QStringLiteral("请定义会计期间的界定方式"), p1, 0, 120);
    const char* options[] = {"自然月份", "任意期间数", "固定期间数"};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(options[i]), p1);
        o->move(Twips(240), Twips(480 + i * 360));
        o->adjustSize();
        Opt2.push_back(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { Opt2_Click(i); });
    }
    // Natural months is the starting scheme, which matches the count of 12 that FormLoad sets.
    // Option 1 is disabled, and Opt2_Click also returns early for it.
    Opt2[0]->setChecked(true);
    Opt2[1]->setEnabled(false);

    // The slots are sized first because numberBox writes by index, and the boxes are created out
    // of index order (count, then year, then period).
    txtCnt.assign(5, nullptr);
    VScroll1.assign(3, nullptr);
    auto numberBox = [this, p1](int box, int spin, int left, int top) {
        auto* t = new QLineEdit(p1);
        t->setGeometry(Twips(left), Twips(top), Twips(600), Twips(300));
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        txtCnt[std::size_t(box)] = t;
        auto* s = new QScrollBar(Qt::Vertical, p1);
        s->setGeometry(Twips(left + 600), Twips(top), Twips(240), Twips(300));
        VScroll1[std::size_t(spin)] = s;
        // The spinner drives its box. The boxes are read-only, so their text changes only through
        // VScroll1_Change or through code.
        connect(s, &QScrollBar::valueChanged, this, [this, spin] { VScroll1_Change(spin); });
        // Every box change reaches txtCnt_Change, which acts only for the year and period boxes.
        connect(t, &QLineEdit::textChanged, this, [this, box] { txtCnt_Change(box); });
    };
    beginLabel(QStringLiteral("会计年度期间个数："), p1, 480, 1620);
    numberBox(CountBox, CountSpin, 2280, 1590);
    beginLabel(QStringLiteral("帐套启用会计期间："), p1, 0, 2160);
    numberBox(YearBox, YearSpin, 1800, 2130);
    beginLabel(QStringLiteral("年"), p1, 2700, 2160);
    numberBox(PeriodBox, PeriodSpin, 3000, 2130);
    beginLabel(QStringLiteral("期"), p1, 3900, 2160);
    beginLabel(QStringLiteral("帐套启用起始日期："), p1, 0, 2700);
    txtCnt[DateBox] = new QLineEdit(p1);
    txtCnt[DateBox]->setGeometry(Twips(1800), Twips(2670), Twips(1500), Twips(300));
    // Unlike the number boxes, the date box stays editable, so the operator can type a date when
    // none is derived.
    txtCnt[DateBox]->setMaxLength(10);

    auto* done = beginLabel(QStringLiteral("您已经回答了启用帐套的有关问题，单击“完成”将启用新帐套。"), Frame[2], 0, 240);
    done->setWordWrap(true);
    done->setFixedWidth(Twips(4800));
    done->adjustSize();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(Twips(120), Twips(3720), Twips(6960), Twips(30));
    const char* captions[] = {"上一步(&P)", "下一步(&N)", "取消"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setGeometry(Twips(3000 + i * 1380), Twips(3900), Twips(1260), Twips(400));
        b->setAutoDefault(false);
        Cmd.push_back(b);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    // All three buttons have auto-default off, so Enter keeps pressing the next/finish button
    // whichever button has focus.
    Cmd[1]->setDefault(true);
}

void dlgAisBegin::FormLoad()
{
    // The opener does not empty the record: a refusal left in it from an earlier opening
    // would refuse this one too.
    AisBeginParam.Status.clear();
    // Each refusal sets ERROR and returns before the spinners and boxes are set up.
    if (!HasRight(QStringLiteral("QYZT"), G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“") + AisBeginRightName + QStringLiteral("”权限！"), vbInformation, AisBeginWizardTitle);
        AisBeginParam.Status = QStringLiteral("ERROR");
        return;
    }
    // A started account set keeps its periods and its opening stock: starting it again would
    // overwrite both (the data initialisation is the way back to an account set to start).
    if (AccountSetStarted()) {
        MsgBox(AisAlreadyStartedText, vbInformation, AisBeginTitle);
        AisBeginParam.Status = QStringLiteral("ERROR");
        return;
    }

    const QDate today = QDate::currentDate();
    // The count runs 1–99 and starts at 12, the year runs 1980–2100, and the period runs 1–12. The
    // year and period start at today's year and month: in the third month, the period box reads 3.
    SetSpinnerRange(VScroll1[CountSpin], 1, 99, 12);
    SetSpinnerRange(VScroll1[YearSpin], 1980, 2100, today.year());
    SetSpinnerRange(VScroll1[PeriodSpin], 1, 12, today.month());
    VScroll1[CountSpin]->setEnabled(false);
    // Setting the year and period texts fires txtCnt_Change, which fills the date box from them.
    txtCnt[CountBox]->setText(QStringLiteral("12"));
    txtCnt[YearBox]->setText(QString::number(today.year()));
    txtCnt[PeriodBox]->setText(QString::number(today.month()));

    VbForm::SetTag(txtCnt[DateBox], QStringLiteral("7"));
    InstallKeyFilter(txtCnt[DateBox]);

    // showPage hides the frame at page_ before it switches, so page_ must hold a valid index
    // first.
    StepText.clear();
    page_ = 1;
    showPage(0);

    // Centred on the main window, or on the screen when there is none in sight.
    if (const QWidget* main = G().MainForm.data(); main && main->isVisible())
        CentreWindow(this, main->frameGeometry());
    else
        CentreOnScreen(this);
}

// Escape with no modifiers acts as the cancel button, so the Status becomes CANCEL instead of the
// dialog closing through the base handler.
void dlgAisBegin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Cmd[2]->click();
        return;
    }
    VbDialog::keyPressEvent(event);
}

// Copies the moved spinner's value into its box. For the count, the period spinner's maximum
// follows the count and the period is cut down to fit: moving the count to 4 while the period is 7
// gives a range of 1–4 and a period of 4.
void dlgAisBegin::VScroll1_Change(int index)
{
    const int n = SpinnerNumber(VScroll1[std::size_t(index)]);
    switch (index) {
    case CountSpin: {
        txtCnt[CountBox]->setText(QString::number(n));
        const int period = std::min(SpinnerNumber(VScroll1[PeriodSpin]), n);
        SetSpinnerRange(VScroll1[PeriodSpin], 1, n, period);
        txtCnt[PeriodBox]->setText(QString::number(period));
        break;
    }
    case PeriodSpin:
        txtCnt[PeriodBox]->setText(QString::number(n));
        break;
    case YearSpin:
        txtCnt[YearBox]->setText(QString::number(n));
        break;
    }
}

// Natural months (0) forces the count to 12 and locks its spinner, and a fixed count (2) unlocks
// it and keeps its value. Any other index returns without touching the period. In both handled
// cases the period is clamped into 1..count: with a count of 20 and a period of 15, choosing
// natural months gives 12 and 12.
void dlgAisBegin::Opt2_Click(int index)
{
    int count = SpinnerNumber(VScroll1[CountSpin]);
    if (index == 0) {
        VScroll1[CountSpin]->setEnabled(false);
        count = 12;
        SetSpinnerNumber(VScroll1[CountSpin], count);
        txtCnt[CountBox]->setText(QStringLiteral("12"));
    } else if (index == 2) {
        VScroll1[CountSpin]->setEnabled(true);
    } else {
        return;
    }
    const int period = std::clamp(SpinnerNumber(VScroll1[PeriodSpin]), 1, count);
    SetSpinnerRange(VScroll1[PeriodSpin], 1, count, period);
    txtCnt[PeriodBox]->setText(QString::number(period));
}

// The date box is overwritten on every year or period change, which discards a date the operator
// has typed.
void dlgAisBegin::txtCnt_Change(int index)
{
    if (index != PeriodBox && index != YearBox)
        return;
    // A period above 12 has no calendar month: the box is emptied and the operator types the date.
    txtCnt[DateBox]->setText(PeriodStartDateText(txtCnt[YearBox]->text().toInt(), txtCnt[PeriodBox]->text().toInt()));
}

// Hides the old page, shows the new one, then hides every other frame as well. Back is off only on
// page 0. The next button reads as finish only on page 2, where it takes focus; on page 1 focus
// goes to the date box.
void dlgAisBegin::showPage(int page)
{
    Frame[std::size_t(page_)]->hide();
    page_ = page;
    Frame[std::size_t(page_)]->show();
    for (int i = 0; i < 3; ++i)
        if (i != page_)
            Frame[std::size_t(i)]->hide();
    Cmd[0]->setEnabled(page_ != 0);
    if (page_ == 1) {
        Cmd[1]->setText(AisBeginNextCaption);
        txtCnt[DateBox]->setFocus();
    } else if (page_ == 2) {
        Cmd[1]->setText(AisBeginFinishCaption);
        Cmd[1]->setFocus();
    } else {
        Cmd[1]->setText(AisBeginNextCaption);
    }
}

// Back stops at page 0 and next stops at page 2. On page 2, next runs start instead of moving.
// Leaving page 1 needs a date that is non-empty after trimming and that ParseStartDate accepts.
void dlgAisBegin::Cmd_Click(int index)
{
    switch (index) {
    case 0:
        showPage(std::max(page_ - 1, 0));
        break;
    case 1:
        if (page_ == 2) {
            start();
            return;
        }
        if (page_ == 1) {
            const QString date = txtCnt[DateBox]->text().trimmed();
            if (date.isEmpty()) {
                MsgBox(AisBeginEmptyDateText, vbInformation, AisBeginTitle);
                txtCnt[DateBox]->setFocus();
                return;
            }
            if (!ParseStartDate(date)) {
                MsgBox(AisBeginBadDateText, vbInformation, AisBeginTitle);
                txtCnt[DateBox]->setFocus();
                return;
            }
        }
        showPage(std::min(page_ + 1, 2));
        break;
    case 2:
        AisBeginParam.Status = QStringLiteral("CANCEL");
        close();
        break;
    }
}

// Leases the account database, builds the choice from the boxes and writes it with
// StartAccountSet. On success the reloaded settings are shown and the dialog closes after the
// lease is released. On failure the dialog stays open with ERROR.
void dlgAisBegin::start()
{
    AisLease ais;
    const QString reason = ais.Take();
    // If the lease cannot be taken, nothing is written and the dialog stays open on page 2.
    if (!reason.isEmpty()) {
        MsgBox(QStringLiteral("打开帐套数据库失败！") + vb::vbCrLf + reason, vbCritical, AisBeginTitle);
        AisBeginParam.Status = QStringLiteral("ERROR");
        return;
    }

    // The three numbers are read from the box texts, not from the spinners, so text set by code is
    // what gets written. If the date no longer parses, value_or gives an empty QDateTime.
    AisBeginChoice choice;
    choice.PeriodsPerYear = txtCnt[CountBox]->text().toInt();
    choice.Year = txtCnt[YearBox]->text().toInt();
    choice.Period = txtCnt[PeriodBox]->text().toInt();
    // The date box was checked when the wizard left page 1.
    choice.StartDate = ParseStartDate(txtCnt[DateBox]->text()).value_or(QDateTime());

    const PeriodWriteResult result = StartAccountSet(AisConnection(), choice);
    if (result.ok()) {
        ShowWorkResult(LoadAisSettings());
        AisBeginParam.Status = QStringLiteral("OK");
    } else {
        AisBeginParam.Status = QStringLiteral("ERROR");
        // A refusal shows only its message, as information. Any other failure appends the
        // description and shows it as critical.
        if (result.Result == PeriodWriteResult::Outcome::Refused)
            MsgBox(result.Message, vbInformation, AisBeginTitle);
        else
            MsgBox(result.Message + vb::vbCrLf + result.Description, vbCritical, AisBeginTitle);
    }
    // The lease is released on success and on failure alike, before Status decides whether the
    // dialog closes.
    ShownCloseDatabase(ais.Release());
    if (AisBeginParam.Status == QLatin1String("OK"))
        close();
}
