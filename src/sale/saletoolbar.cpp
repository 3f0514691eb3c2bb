// The sale window's function keys, toolbar, buttons and pickers.
#include "sale/frmsales.h"

void FrmSales::ToolBar_ButtonClick(const QString&)
{
}

void FrmSales::ToolBar_ButtonMenuClick(const QString&)
{
}

void FrmSales::Cmd_Click(int)
{
}

void FrmSales::UpdateToolbar()
{
}
