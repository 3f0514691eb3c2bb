// The sale's line editor: the grid rows and the boxes under the grid.
#include "sale/frmsales.h"

bool FrmSales::LoadRowToEditor(int)
{
    return false;
}

bool FrmSales::BeginAddRow()
{
    st.RowMode = QStringLiteral("增加");
    return true;
}

bool FrmSales::BeginEditRow()
{
    st.RowMode = QStringLiteral("修改");
    return true;
}

void FrmSales::EndRowEdit()
{
    st.RowMode = QStringLiteral("浏览");
}

void FrmSales::CancelRowEdit()
{
    EndRowEdit();
}

bool FrmSales::DeleteDetailRow()
{
    return false;
}

bool FrmSales::CommitDetailRow(const QString&)
{
    return false;
}
