#include "platform/ui/passwordbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>

namespace {

// The application's style with "*" as the password mark. Without a base style of its own a
// proxy follows the application's style.
class PasswordStyle : public QProxyStyle {
public:
    static PasswordStyle* instance()
    {
        static PasswordStyle* style = [] {
            auto* s = new PasswordStyle;
            s->setParent(qApp);
            return s;
        }();
        return style;
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void SetPasswordBox(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setStyle(PasswordStyle::instance());
    edit->setEchoMode(QLineEdit::Password);
}
