/*
 * Shows a finished operator shift for viewing, printing and reports. The constructor builds a
 * fixed-size dialog: a column of six buttons, plus a text box and caption for each entry of
 * cash::ShiftBoxes, placed by that entry's kind and column. FormLoad reads the shift named by
 * JBParam.ShiftId into the boxes, the print setup and ShiftId. It then hides the first button and
 * turns the cancel button into a close button. Buttons and function keys print the slip from a
 * fresh read of the shift row into rs_, edit PrintSetup, or open the two shift reports. FormUnload
 * closes rs_ and conn_.
 */
#include "cash/ui/frmjb.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/workresultbox.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "core/ui/reportrequest.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "printing/shiftslip.h"

#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace {

// Sizes txtField and Captions; each box.Index from cash::ShiftBoxes is used directly as an index
// into both, so it must stay below this count.
constexpr int FieldCount = 28;
constexpr int WindowWidth = 8760;
constexpr int WindowHeight = 6990;
constexpr int ButtonWidth = 1320;
constexpr int ButtonHeight = 510;
constexpr int ClosedButtonTop = 4305;   // where 关闭 goes when 交班 is hidden

// Rows of the boxes, in twips.
constexpr int HeadingTop = 180;
constexpr int HeadingStep = 420;
constexpr int AmountTop = 1620;
constexpr int AmountStep = 390;
constexpr int TotalTop = 4620;
constexpr int LeftBox = 1560;
constexpr int RightBox = 4600;
constexpr int AmountWidth = 1680;

// Starts from the given font so that attributes other than family, size and weight are kept.
QFont boxFont(const QFont& base, double points)
{
    QFont f = base;
    f.setFamily(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QFrame* rule(QWidget* parent, int top, int width)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(Twips(120), Twips(top), Twips(width), Twips(30));
    return line;
}

} // namespace

frmJB::frmJB(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmJB"));
    setWindowTitle(QStringLiteral("操作员交班"));
    txtField.assign(FieldCount, nullptr);
    Captions.assign(FieldCount, nullptr);

    setFixedSize(Twips(WindowWidth), Twips(WindowHeight));

    // The buttons: one column on the right, as wide as the room beside the boxes (at least their
    // designed width), so that the longest caption reads on one line.
    const QStringList captions = {QStringLiteral("交班(F2)"), QStringLiteral("取消(ESC)"), QStringLiteral("打印(F3)"),
                                  QStringLiteral("打印设置"), QStringLiteral("本班帐单明细表(F5)"),
                                  QStringLiteral("本班商品销售汇总(F6)")};
    // With the constants above: panelWidth = 4600 + 1680 + 120 = 6400, buttonLeft = 6520, and
    // buttonWidth = max(1320, 8760 - 6520 - 120) = 2120.
    const int panelWidth = RightBox + AmountWidth + 120;
    const int buttonLeft = panelWidth + 120;
    const int buttonWidth = std::max(ButtonWidth, WindowWidth - buttonLeft - 120);
    // The first two buttons sit at the bottom, at 4305 and 4905. The other four stack from 180 in
    // steps of 600.
    const int tops[] = {ClosedButtonTop, ClosedButtonTop + 600, 180, 780, 1380, 1980};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setAutoDefault(false);
        b->setGeometry(Twips(buttonLeft), Twips(tops[i]), Twips(buttonWidth), Twips(ButtonHeight));
        cmd.push_back(b);
        // Captures the position i, so cmdClick receives the button's index in cmd.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdClick(i); });
    }

    // The boxes, each after its caption.
    int leftRow = 0;
    // Separate row counters let headings, left amounts and right amounts each stack from their own
    // top.
    int rightRow = 0;
    int headingRow = 0;
    for (const cash::ShiftBox& box : cash::ShiftBoxes()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtField_%1").arg(box.Index));
        VbForm::SetLocked(e, box.Locked);
        int left = LeftBox;
        int top = 0;
        int width = AmountWidth;
        int height = 330;
        switch (box.Kind) {
        case cash::ShiftBoxKind::Heading:
            // For example, the third heading gets top 180 + 420 × 2 = 1020.
            top = HeadingTop + HeadingStep * headingRow++;
            width = 3600;
            height = 360;
            e->setFont(boxFont(font(), 10.5));
            break;
        case cash::ShiftBoxKind::Amount:
            left = box.RightColumn ? RightBox : LeftBox;
            // For example, the second right-column amount gets top 1620 + 390 × 1 = 2010, whatever
            // the left column holds.
            top = AmountTop + AmountStep * (box.RightColumn ? rightRow++ : leftRow++);
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case cash::ShiftBoxKind::Total: {
            // Only the total with index 12 goes in the right column; every other total goes on the
            // left.
            const bool right = box.Index == 12;
            left = right ? RightBox : LeftBox;
            top = TotalTop;
            height = 420;
            e->setFont(boxFont(font(), 12));
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QPalette p = e->palette();
            p.setColor(QPalette::Text, QColor(0, 64, 0));
            e->setPalette(p);
            break;
        }
        }
        // Headings and totals take the button colour as their background; amount boxes keep the
        // normal base colour.
        if (box.Kind != cash::ShiftBoxKind::Amount) {
            QPalette p = e->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            e->setPalette(p);
        }
        e->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
        auto* caption = new QLabel(box.Caption, this);
        caption->adjustSize();
        // Puts the caption 45 twips to the left of its box and centres it vertically on the box.
        caption->move(e->x() - caption->width() - Twips(45), e->y() + (e->height() - caption->height()) / 2);
        txtField[size_t(box.Index)] = e;
        Captions[size_t(box.Index)] = caption;
    }
    // Under the three heading rows: 180 + 420 × 3 + 60 = 1500, which is above the first amount row
    // at 1620.
    Line.push_back(rule(this, HeadingTop + HeadingStep * 3 + 60, panelWidth - 120));
    Line.push_back(rule(this, TotalTop - 150, panelWidth - 120));
    Line.push_back(rule(this, TotalTop + 540, panelWidth - 120));

    form_.addArray(QStringLiteral("txtField"), 0, txtField);
    form_.addArray(QStringLiteral("cmd"), 200, cmd);
    // A chain entry whose code names no control is skipped.
    for (const cash::ShiftLink& link : cash::ShiftChain())
        if (QWidget* c = form_.control(link.Code))
            form_.setLinks(c, link.Next, link.Previous);
    // Leaving any txtField box clears the changed flag. Returning true means leaving a control is
    // never refused.
    form_.setValidator([this](QWidget* control, VbForm::Leave) {
        if (form_.arrayOf(control) == u"txtField")
            form_.ResetDataChanged();
        return true;
    });
    form_.setKeyPreview([this](QKeyEvent* event) { return previewKey(event); });
    // Makes cmd[1] the form's cancel button.
    form_.setCancelButton(cmd[1]);
}

frmJB::~frmJB()
{
    Release();
}

// Returns an empty string for an index out of range or a missing label.
QString frmJB::Caption(int boxIndex) const
{
    const QLabel* l = boxIndex >= 0 && boxIndex < int(Captions.size()) ? Captions[size_t(boxIndex)] : nullptr;
    return l ? l->text() : QString();
}

void frmJB::FormLoad()
{
    mode_ = JBParam.Mode.trimmed();
    setWindowTitle(QStringLiteral("操作员交班 - 查询"));
    // The decimal count for the amounts comes from the FDecimalJE setting.
    const int decimals = int(vb::Val(GetAisSet(QStringLiteral("FDecimalJE"))));
    const cash::ShiftLoad load = cash::LoadShift(conn_, AisDbPath(), JBParam.ShiftId, decimals);
    // "ERROR" in JBParam.ShiftId tells the opener that loading failed. The boxes and buttons are
    // left as built.
    if (!load.Failure.isEmpty()) {
        MsgBox(load.Failure, vbCritical, G().AppTitle);
        JBParam.ShiftId = QStringLiteral("ERROR");
        return;
    }
    PrintSetup = load.PrintSetup;
    ShiftId = JBParam.ShiftId.trimmed();
    // Texts are keyed by box index, which selects the txtField entry.
    for (const auto& [index, text] : load.Texts)
        txtField[size_t(index)]->setText(text);
    // Reset after filling, so the loaded texts do not count as edits.
    form_.ResetDataChanged();
    // In this view the first button is hidden and cancel takes its place at ClosedButtonTop as 关闭.
    cmd[0]->hide();
    cmd[1]->move(cmd[1]->x(), Twips(ClosedButtonTop));
    cmd[1]->setText(QStringLiteral("关闭"));
    CentreOnScreen(this);
}

void frmJB::FormUnload()
{
    // An empty ShiftId becomes "CANCEL". A shift id, "ERROR" or "CANCEL" set earlier is left
    // unchanged.
    if (JBParam.ShiftId.isEmpty())
        JBParam.ShiftId = QStringLiteral("CANCEL");
    rs_.Close();
    CloseDatabase(&conn_);
}

void frmJB::cmdClick(int index)
{
    switch (index) {
    case 1:
        // Set before close(), so FormUnload sees a non-empty ShiftId and leaves it as is.
        JBParam.ShiftId = QStringLiteral("CANCEL");
        close();
        break;
    case 2: printSlip(); break;
    case 3: printSettings(); break;
    case 4: openReport(false); break;
    case 5: openReport(true); break;
    default: break;
    }
}

void frmJB::buttonFailure(const QString& message)
{
    MsgBox(message, vbCritical, QStringLiteral("交班"));
}

void frmJB::printSlip()
{
    // The shift row is re-read into rs_ on each print. On failure the message is shown and nothing
    // is printed.
    const QString failure = cash::ReadShiftRow(conn_, ShiftId, rs_);
    if (!failure.isEmpty()) {
        buttonFailure(failure);
        return;
    }
    WorkResult notices;
    // Layout values come from PrintSetup, defaulting to "L" for PL and "158mm" for DR. The
    // captions of boxes 21 and 24 go to the slip.
    PrintJB(PrintSetup, GetLineValue(PrintSetup, QStringLiteral("PL"), QStringLiteral("L")),
            GetLineValue(PrintSetup, QStringLiteral("DR"), QStringLiteral("158mm")), rs_, Caption(21), Caption(24), notices);
    ShowWorkResult(notices);
}

void frmJB::printSettings()
{
    OpenModalWindow(QStringLiteral("dlgPrnSetup"),
                    {{QStringLiteral("Tag"), QString()},
                     {QStringLiteral("Result"), QString()},
                     {QStringLiteral("StartTab"), QString()},
                     {QStringLiteral("SetupText"), PrintSetup},
                     {QStringLiteral("Target"), cash::ShiftBillType}},
                    QStringLiteral("Result"), this);
    // PrintSetup changes only when the dialog left a SetupText value.
    if (const auto text = ReadParam(QStringLiteral("dlgPrnSetup"), QStringLiteral("SetupText")))
        PrintSetup = *text;
}

void frmJB::openReport(bool goods)
{
    const cash::ShiftReportQuery report = cash::ShiftReportOf(ShiftId, goods);
    const OpenRequest request = ReportWindowRequest(report.ReportId, report.Table, report.ExtraWhere);
    const QWidget* main = G().MainForm;
    // The report is centred in the main form's area, or in this dialog's when there is no main
    // form.
    const QSize area = main ? main->size() : size();
    OpenWindow(request, this, [area](QWidget& report) {
        const int w = Twips(12000);
        const int h = Twips(8300);
        report.setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    });
}

VbForm::Key frmJB::previewKey(QKeyEvent* event)
{
    // Shift and keypad modifiers are ignored. A key with any other modifier goes on to default
    // handling.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return VbForm::Key::Default;
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F3: printSlip(); return VbForm::Key::Used;
    case Qt::Key_F5: openReport(false); return VbForm::Key::Used;
    case Qt::Key_F6: openReport(true); return VbForm::Key::Used;
    default: return VbForm::Key::Default;
    }
}

void registerShiftWindow()
{
    // frmJB has no load step in the registry; JBParam is its opening record.
    RegisterWindow(QStringLiteral("frmJB"), WindowClass{
                                                .create = CreateWindow<frmJB>,
                                                .load = {},
                                                .record = GadgetRecord(JBParam),
                                            });
}
