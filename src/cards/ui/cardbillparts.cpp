#include "cards/ui/cardbillparts.h"

#include "platform/ui/vbform.h"
#include "platform/vbrt/vbrt.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <cmath>
#include <memory>

QString CardBillWholeText(double v)
{
    return QString::number(static_cast<qint64>(std::llround(v)));
}

QAction* CardBillTool(const std::vector<QAction*>& tools, const QString& key)
{
    for (QAction* a : tools)
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QScrollBar* NewBillNumberSpinner(QWidget* parent, const QRect& geometry, QLineEdit* box)
{
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    bar->setGeometry(geometry);
    bar->setRange(-32767, 32767);
    bar->setValue(0);
    VbForm::SetTag(bar, QStringLiteral("0"));
    bar->setFocusPolicy(Qt::NoFocus);
    // Setting the bar back to 0 moves it again: that move is not a step.
    auto spinning = std::make_shared<bool>(false);
    QObject::connect(bar, &QScrollBar::valueChanged, parent, [bar, box, spinning](int value) {
        if (*spinning)
            return;
        *spinning = true;
        const double next = vb::Val(box->text()) + value - vb::Val(VbForm::Tag(bar));
        box->setText(next < 0 ? QStringLiteral("0") : CardBillWholeText(next));
        VbForm::SetTag(bar, QStringLiteral("0"));
        bar->setValue(0);
        *spinning = false;
    });
    return bar;
}
