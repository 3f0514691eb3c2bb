#include "platform/ui/msgbox.h"

#include "platform/ui/fitwindow.h"
#include "platform/ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <utility>

namespace {

MsgBoxHandler& msgBoxHandler()
{
    static MsgBoxHandler handler;
    return handler;
}

InputBoxHandler& inputBoxHandler()
{
    static InputBoxHandler handler;
    return handler;
}

// Qt shows a lone CR as a visible glyph in some fonts; VB's CR LF is one line break.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString buttonText(VbMsgBoxResult r)
{
    switch (r) {
    case vbOK: return QStringLiteral("确定");
    case vbCancel: return QStringLiteral("取消");
    case vbAbort: return QStringLiteral("中止");
    case vbRetry: return QStringLiteral("重试");
    case vbIgnore: return QStringLiteral("忽略");
    case vbYes: return QStringLiteral("是");
    case vbNo: return QStringLiteral("否");
    }
    return QString();
}

QMessageBox::ButtonRole buttonRole(VbMsgBoxResult r)
{
    switch (r) {
    case vbOK: return QMessageBox::AcceptRole;
    case vbYes: return QMessageBox::YesRole;
    case vbNo: return QMessageBox::NoRole;
    case vbCancel: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

} // namespace

namespace {

// A box has a title and a close button, never a minimise or maximise button: a window manager
// that draws those takes their room from the title.
void boxButtonsOnly(QDialog& box)
{
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// A box is wide enough to show its whole title: the boxes size themselves by their layouts,
// so the layout gets an empty row as wide as the title needs.
void widenForTitle(QDialog& box, const QString& title)
{
    QLayout* layout = box.layout();
    if (!layout)
        return;
    const QMargins m = layout->contentsMargins();
    auto* row = new QSpacerItem(TitleFitWidth(title, &box) - m.left() - m.right(), 0, QSizePolicy::Minimum,
                                QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(row, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(row);
}

} // namespace

int TitleFitWidth(const QString& title, const QWidget* window)
{
    return QFontMetrics(TitleBarFont(window)).horizontalAdvance(title) + TitleBarButtonRoom * TitleBarHeight(window);
}

QString MsgBoxDefaultTitle() { return QStringLiteral("行业管理软件"); }

std::vector<VbMsgBoxResult> MsgBoxRequest::results() const
{
    switch (buttons()) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

VbMsgBoxResult MsgBoxRequest::defaultResult() const
{
    const auto all = results();
    const std::size_t i = static_cast<std::size_t>(defaultButton() >> 8);
    return i < all.size() ? all[i] : all.front();
}

VbMsgBoxResult ShowMessageBox(const MsgBoxRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    boxButtonsOnly(box);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);   // the prompt may carry operator text; never markup
    box.setText(displayText(request.prompt));
    switch (request.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const auto results = request.results();
    std::vector<QPushButton*> buttons;
    for (VbMsgBoxResult r : results)
        buttons.push_back(box.addButton(buttonText(r), buttonRole(r)));
    widenForTitle(box, request.title);
    const VbMsgBoxResult def = request.defaultResult();
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i] == def)
            box.setDefaultButton(buttons[i]);
        // Esc and the close button give Cancel where there is one, else OK for a lone button.
        if (results[i] == vbCancel || results.size() == 1)
            box.setEscapeButton(buttons[i]);
    }
    box.exec();
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return results[i];
    }
    // Closed without a button (only possible where Qt found an escape button of its own).
    return results.size() == 1 ? vbOK : (request.buttons() == vbYesNo ? vbNo : vbCancel);
}

QString ShowInputBox(const InputBoxRequest& request)
{
    QInputDialog dlg(QApplication::activeWindow());
    boxButtonsOnly(dlg);
    dlg.setWindowTitle(request.title);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setLabelText(displayText(request.prompt));
    dlg.setTextValue(request.defaultText);
    dlg.setOkButtonText(QStringLiteral("确定"));
    dlg.setCancelButtonText(QStringLiteral("取消"));
    for (QLabel* label : dlg.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    widenForTitle(dlg, request.title);
    if (request.x || request.y) {
        // A missing coordinate is VB's default: centred across, a third of the way down.
        dlg.adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int x = request.x ? screen.left() + Twips(*request.x) : screen.center().x() - dlg.width() / 2;
        const int y = request.y ? screen.top() + Twips(*request.y) : screen.top() + screen.height() / 3;
        dlg.move(x, y);
    }
    if (dlg.exec() != QDialog::Accepted)
        return QString();
    return dlg.textValue();
}

VbMsgBoxResult MsgBox(const QString& prompt, int buttons, const QString& title)
{
    MsgBoxRequest request{prompt, buttons, title.isEmpty() ? MsgBoxDefaultTitle() : title};
    // A copy: the handler may replace itself while it runs.
    if (const MsgBoxHandler handler = msgBoxHandler())
        return handler(request);
    return ShowMessageBox(request);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                 std::optional<int> x, std::optional<int> y)
{
    InputBoxRequest request{prompt, title.isEmpty() ? MsgBoxDefaultTitle() : title, defaultText, x, y};
    if (const InputBoxHandler handler = inputBoxHandler())
        return handler(request);
    return ShowInputBox(request);
}

MsgBoxHandler SetMsgBoxHandler(MsgBoxHandler handler)
{
    return std::exchange(msgBoxHandler(), std::move(handler));
}

InputBoxHandler SetInputBoxHandler(InputBoxHandler handler)
{
    return std::exchange(inputBoxHandler(), std::move(handler));
}
