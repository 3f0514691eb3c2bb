#pragma once
// The purchase window's opening record (FrmJinHuo). It holds what every bill window's record
// holds and nothing more, so it is a BillParam.
#include "bills/billparam.h"

extern BillParam JinHuoParam;
// The production receipt window's opening record (FrmRuku).
extern BillParam RukuParam;
// The requisition window's opening record (FrmLingliao).
extern BillParam LingliaoParam;
// The price-change window's opening record (FrmTiaoJia).
extern BillParam TiaoJiaParam;
// The borrow/lend window's opening record (FrmJrJc).
extern BillParam JrJcParam;
// The warehouse transfer window's opening record (FrmDiaoBo).
extern BillParam DiaoBoParam;
// The stock count window's opening record (FrmPanDian).
extern BillParam PanDianParam;
