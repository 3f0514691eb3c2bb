// Moving through the sale window's boxes and checking what was typed.
#include "sale/frmsales.h"

void FrmSales::MoveFocus(QWidget*, const QString&)
{
}

bool FrmSales::ValidateControl(QWidget* control)
{
    return validate(control);
}
