// Moving through the sale window's boxes and checking what was typed.
#include "sale/frmsales.h"

void FrmSales::MoveFocus(QWidget* control, const QString& how)
{
    form.MoveFocus(control, how == u"UP" ? VbForm::Direction::Previous : VbForm::Direction::Next);
}

bool FrmSales::ValidateControl(QWidget* control)
{
    return validate(control);
}
