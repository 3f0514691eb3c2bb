/*
 * Holds the fixed settings of each stock bill window as StockBillSpec values and parses their grid
 * heading formats. Each makeX function starts from a default StockBillSpec and sets only the
 * fields its window needs; every field it leaves alone keeps the type's default. The public
 * getters build their spec once and hand out the same const object afterwards. ParseGridFormat
 * turns a spec's GridFormat string into headings with an alignment, a width and a caption.
 */
#include "stock/stockbillspec.h"

#include "platform/vbrt/vbrt.h"

namespace stock {

// Splits on '|' into one heading per segment, empty segments included, so an empty format gives
// one heading. A leading '^' means centred and a leading '<' means left; any other first character
// leaves the default alignment and stays part of the text.
std::vector<GridHeading> ParseGridFormat(const QString& format)
{
    std::vector<GridHeading> out;
    for (QString segment : format.split(u'|')) {
        GridHeading h;
        if (segment.startsWith(u'^')) {
            h.Alignment = GridHeading::Align::Centre;
            segment.remove(0, 1);
        } else if (segment.startsWith(u'<')) {
            h.Alignment = GridHeading::Align::Left;
            segment.remove(0, 1);
        }
        // The width is measured with vb::AnsiLenB before trimming, so padding spaces in a segment
        // widen the column; only the caption is trimmed. For "^NO." the heading is centred, with
        // caption "NO." and the width of "NO.".
        h.Characters = vb::AnsiLenB(segment);
        h.Caption = segment.trimmed();
        out.push_back(h);
    }
    return out;
}

namespace {

// Turns the UTF-8 literals of the specs into QStrings.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The F1 box of every stock bill: the keys of the line entry.
QStringList lineKeyHelp()
{
    // Three help lines shared by the specs that set HelpLines.
    return {u8("Ｆ１　　　帮助　　　　　　Ｆ７　　　新增明细　　　　　　"), u8("Ｆ２　　　保存／开单　　　Ｆ８　　　修改明细"),
            u8("Ｆ３　　　商品资料　　　　ＤＥＬ　　删除明细")};
}

// The purchase bill: a supplier counterpart, a cash box and an editable price.
StockBillSpec makeJinHuo()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmJinHuo");
    // Two kinds; the stock count, price change and borrow/lend specs each list only one.
    s.Kinds = {u8("进货单"), u8("进货退货单")};
    s.Party = Counterpart::Supplier;
    s.PartyArray = QStringLiteral("txtCust");
    s.HasCash = true;
    s.PriceEditable = true;
    // Window height in twips: 6150 here and for the price change, 5985 for the receipt, 6030 for
    // the requisition, transfer and count.
    s.HeightTwips = 6150;
    s.EmployeeCaption = u8("采购：");
    s.PriceCaption = u8("单价");
    s.GridFormat = u8("^NO.|<商品编码|<商品名称                   |^计量单位|单价       |数量       |"
                      "金额         |<备注                  ");
    s.PriceRangeMessage = u8("进货单价超出范围。");
    s.QtyRangeMessage = u8("进货数量超出范围。");
    s.AmountRangeMessage = u8("进货金额超出范围。");
    s.CommitTitle = u8("提示");
    // Only the purchase spec appends a fourth help line.
    s.HelpLines = lineKeyHelp() << u8("Ｆ４　　　结算　　　　　　");
    s.F4Code = 7;
    s.EscEditCode = 7;
    // The triples read as code, next, previous: {1, 501, -1} is followed by {501, 2, 1}, whose
    // previous points back to 1, and -1 marks either end. The run here is 1, 501, 2, 3, 4, 0, 503,
    // 5, 600, 100, 101, 102, 103, 7, 9, 500, 10, 11, 8.
    s.Chain = {
        {1, 501, -1},   {501, 2, 1},    {2, 3, 501},    {3, 4, 2},      {4, 0, 3},
        {0, 503, 4},    {503, 5, 0},    {5, 600, 503},  {600, 100, 503}, {100, 101, 5},
        {101, 102, 100}, {102, 103, 101}, {103, 7, 102}, {701, 7, 103},  {7, 9, 103},
        {9, 500, 7},    {500, 10, 9},   {10, 11, 500},  {11, 8, 10},    {8, -1, 11},
        // Outside the chain: no link of the chain leads to these.
        {702, 101, 100}, {400, 401, 100}, {401, 101, 400}, {502, 501, -1},
    };
    s.PartyNotFoundMessage = u8("没有此供应商！");
    s.DefaultPriceColumn = QStringLiteral("FInprc");
    s.GoodsPickerKind = QStringLiteral("MMGoods");
    s.PickerFocus = 101;
    s.NoLinesMessage = u8("没有进货明细！");
    s.PartyRuleSetting = QStringLiteral("FInputCustRule");
    s.PartyMissingMessage = u8("单据供应商未指定！");
    s.EmployeeMissingMessage = u8("业务员未指定！");
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行进退货操作。");
    s.PartyColumn = QStringLiteral("FCustNo");
    s.EmployeeColumn = u8("F业务员");
    s.PartyTable = QStringLiteral("MMCust");
    s.PartyMarkStep = u8("更新供应商信息表失败！");
    s.DetailStep = u8("存储进货单明细表失败！");
    s.SupplierAccount = true;
    s.AppTitleBoxes = true;
    // PeriodMenuAnyWord is set only by the purchase and receipt specs.
    s.PeriodMenuAnyWord = true;
    s.BrowseErrorDetail = true;
    s.PriceFormatted = true;
    return s;
}

// The production receipt: a department counterpart, no cash and a price that cannot be edited.
StockBillSpec makeRuku()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmRuku");
    s.Kinds = {u8("入库单"), u8("入库退入单")};
    s.Party = Counterpart::Department;
    s.PartyArray = QStringLiteral("txtDept");
    s.HasCash = false;
    s.PriceEditable = false;
    s.WordList = true;
    s.HeightTwips = 5985;
    s.EmployeeCaption = u8("经办人：");
    s.PriceCaption = u8("成本价");
    s.GridFormat = u8("^NO.|<商品编码|<商品名称                   |^计量单位|综合成本价 |数量       |"
                      "金额         |<备注                  ");
    s.PriceRangeMessage = u8("入库单价超出范围。");
    s.QtyRangeMessage = u8("入库数量超出范围。");
    s.AmountRangeMessage = u8("入库金额超出范围。");
    s.HelpLines = lineKeyHelp();
    s.F4Code = 7;
    // Escape from line editing goes to 500 here, not to 7 as in the purchase spec.
    s.EscEditCode = 500;
    // Unlike the purchase chain, 503 leads straight to 100 and 103 to 500, so moving forward
    // passes over 5, 600, 7 and 9.
    s.Chain = {
        {1, 501, -1},   {501, 2, 1},    {2, 3, 501},     {3, 4, 2},      {4, 0, 3},
        {0, 503, 4},    {503, 100, 0},  {5, 600, 503},   {600, 100, 503}, {100, 101, 5},
        {101, 102, 100}, {102, 103, 101}, {103, 500, 102}, {701, 7, 103},  {7, 9, 103},
        {9, 500, 103},  {500, 10, 9},   {10, 11, 500},   {11, 8, 10},    {8, -1, 11},
        {702, 101, 100}, {400, 401, 100}, {401, 101, 400}, {502, 501, -1},
    };
    s.PartyNotFoundMessage = u8("没有此部门！");
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.EmployeeNotFoundTitle = u8("提示");
    s.GoodsPickerKind = QStringLiteral("Stock");
    s.PickerFocus = 102;
    s.NoLinesMessage = u8("没有入库明细！");
    s.EmployeeMissingMessage = u8("经办人未指定！");
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行进入库操作。");
    s.PartyColumn = QStringLiteral("FDeptNo");
    s.EmployeeColumn = QStringLiteral("FEmployee");
    s.PartyTable = QStringLiteral("MMDept");
    s.PartyMarkStep = u8("更新部门信息表失败！");
    s.DetailStep = u8("存储入库单明细表失败！");
    s.SupplierAccount = false;
    s.AppTitleBoxes = true;
    s.NotFoundAsInformation = true;
    s.PeriodMenuAnyWord = true;
    s.KeysHandedBack = false;
    return s;
}

// The requisition: a department draws goods from a warehouse at their cost, the return kind
// brings them back. The cost box proposes the average cost and takes any price typed over it.
StockBillSpec makeLingliao()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmLingliao");
    s.Kinds = {u8("领料单"), u8("退料单")};
    s.Party = Counterpart::Department;
    s.PartyArray = QStringLiteral("txtDept");
    s.PartyNoCaption = u8("部门码：");
    s.PartyNameCaption = u8("部门名称：");
    s.HeightTwips = 6030;
    s.VisibleLines = 7;
    s.GridColumns = 14;
    s.PriceCaption = u8("成本价");
    s.PriceRule = false;
    s.GridFormat = u8("^NO.|<编码    |<名称                       |^计量单位|成本单价   |数量       |"
                      "金额         |<备注                  ");
    s.QtyRangeMessage = u8("领料数量超出范围。");
    s.AmountRangeMessage = u8("领料金额超出范围。");
    s.CommitCodeMessage = u8("没有指定领料项！");
    s.SpareButtons = StockBillSpec::Spares::Hidden;
    s.TrimBillName = true;
    s.HelpLines = lineKeyHelp();
    s.F4Code = 7;
    s.EscEditCode = -1;   // back in the grid
    // Listed by code rather than in chain order; entries such as {6, 0, 0} and {12, 0, 0} hold
    // zero in both links.
    s.Chain = {
        {0, 503, 4},    {1, 501, -1},   {2, 3, 501},     {3, 4, 2},       {4, 0, 3},     {5, 600, 503},
        {6, 0, 0},      {7, 16, 15},    {8, -1, 11},     {9, 500, 16},    {10, 11, 500}, {11, 8, 10},
        {12, 0, 0},     {100, 101, 5},  {101, 102, 100}, {102, 103, 101}, {103, 500, 102},
        {400, 401, 100}, {401, 101, 400}, {500, 10, 103}, {501, 2, 1},    {502, 501, -1}, {503, 5, 0},
        {701, 7, 103},  {702, 101, 100},
    };
    s.PartyNotFoundMessage = u8("没有此部门！");
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.GoodsPickerKind = QStringLiteral("Stock");
    s.PickerFocus = 102;
    s.GoodsNotFoundMessage = u8("此商品编码不存在！");
    s.GoodsNotFoundTitle = u8("查找商品");
    s.AbandonPrefix = u8("放弃正在编辑");
    s.NoLinesMessage = u8("没有领料明细！");
    s.NoLinesFocus = 100;
    s.SerialMissingMessage = u8("单据流水号未指定！");
    s.PartyRuleSetting = QStringLiteral("FInputDeptRule");
    s.PartyMissingMessage = u8("单据部门未指定！");
    s.PartyMissingFocus = 5;
    s.EmployeeMissingMessage = u8("领料人未指定！");
    s.EmployeeBeforeStorage = true;
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行领料操作。");
    s.PartyColumn = QStringLiteral("FDeptNo");
    s.EmployeeColumn = QStringLiteral("FEmployee");
    s.ReceiverColumn = u8("F审核人");
    s.ReceiverCaption = u8("审核：");
    s.AmountColumn = QStringLiteral("FInIamt");
    s.PartyTable = QStringLiteral("MMDept");
    s.PartyMarkWhenN = true;
    s.PartyMarkStep = u8("更新部门信息表失败！");
    s.DetailStep = u8("更新领料明细表失败！");
    // Posting rule Issue here; the transfer and count specs set Transfer and Count, and the other
    // specs keep the default.
    s.Rule = Posting::Issue;
    return s;
}

// The transfer: goods leave the out-warehouse (Combo(4), preselected by the start-up mark) for
// the in-warehouse (Combo(3)) at their average cost; paging runs through every word.
StockBillSpec makeDiaoBo()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmDiaoBo");
    s.Kinds = {u8("调拨单"), u8("调拨退调单")};
    s.Party = Counterpart::Warehouse;
    s.PartyNameCaption = u8("调入仓：");
    s.HeightTwips = 6030;
    s.VisibleLines = 7;
    s.GridColumns = 14;
    s.EmployeeCaption = u8("经办人：");
    s.PriceCaption = u8("成本价");
    s.PriceRule = false;
    s.GridFormat = u8("^NO.|<编码    |<名称                       |^计量单位|成本单价   |数量       |"
                      "金额         |<备注                  ");
    s.QtyRangeMessage = u8("调拨数量超出范围。");
    s.CommitTitle = u8("提示");
    s.SpareButtons = StockBillSpec::Spares::Hidden;
    s.TrimBillName = true;
    s.HelpLines = lineKeyHelp();
    s.F4Code = 7;
    s.EscEditCode = -1;
    // 504 is inserted between 0 and 503 through {0, 504, 4}, {504, 503, 0} and {503, 100, 504},
    // and StorageMissingFocus points to it.
    s.Chain = {
        {0, 504, 4},    {1, 501, -1},   {2, 3, 501},     {3, 4, 2},       {4, 0, 3},      {5, 0, 0},
        {6, 0, 0},      {7, 0, 0},      {8, -1, 11},     {9, 500, 103},   {10, 11, 500},  {11, 8, 10},
        {12, 0, 0},     {100, 101, 5},  {101, 102, 100}, {102, 103, 101}, {103, 500, 102},
        {400, 401, 100}, {401, 101, 400}, {500, 10, 9},  {501, 2, 1},     {503, 100, 504}, {504, 503, 0},
        {701, 7, 103},  {702, 101, 100},
    };
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.GoodsPickerKind = QStringLiteral("STOCK");
    s.PickerFocus = 102;
    s.NoLinesMessage = u8("没有调拨明细！");
    s.NoLinesFocus = 100;
    s.StorageMissingFocus = 504;
    s.PartyMissingMessage = u8("到仓库未指定！");
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行调拨操作。");
    s.PartyColumn = QStringLiteral("FStorageNo2");
    s.EmployeeColumn = QStringLiteral("FEmployee");
    s.AmountColumn = QStringLiteral("FInIamt");
    s.DetailStep = u8("更新库存调拨明细表失败！");
    s.WindowRight = QStringLiteral("CKDB");
    s.WindowRefusal = u8("仓库调拨");
    s.PriceFormatted = true;
    s.PagingAcrossWords = true;
    s.Rule = Posting::Transfer;
    return s;
}

// The stock count: one warehouse, per line the counted surplus (or, negative, the shortage) at
// the cost entered; paging runs through every word.
StockBillSpec makePanDian()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmPanDian");
    s.Kinds = {u8("盘点单")};
    s.HeightTwips = 6030;
    s.VisibleLines = 7;
    s.GridColumns = 14;
    s.EmployeeCaption = u8("盘点人：");
    s.PriceCaption = u8("成本价");
    s.QtyCaption = u8("盈亏数量");
    s.PriceRule = false;
    // The only spec that accepts a zero quantity.
    s.ZeroQtyAllowed = true;
    s.GridFormat = u8("^NO.|<编码    |<名称                       |^计量单位|成本单价   |盈亏数量   |"
                      "金额         |<备注                  ");
    s.QtyRangeMessage = u8("盘点数量超出范围。");
    s.SpareButtons = StockBillSpec::Spares::Hidden;
    s.HelpLines = lineKeyHelp();
    s.F4Code = 7;
    s.EscEditCode = -1;
    // Box 11 is the approver here (the design's box 10), box 10 and the shipper are not shown.
    s.Chain = {
        {0, 503, 4},    {1, 501, -1},   {2, 3, 501},     {3, 4, 2},       {4, 0, 3},      {5, 0, 0},
        {6, 0, 0},      {7, 0, 0},      {8, -1, 11},     {9, 500, 103},   {10, 0, 0},     {11, 8, 500},
        {12, 0, 0},     {100, 101, 5},  {101, 102, 100}, {102, 103, 101}, {103, 500, 102},
        {400, 401, 100}, {401, 101, 400}, {500, 11, 9},  {501, 2, 1},     {502, 501, -1}, {503, 100, 0},
        {701, 7, 103},  {702, 101, 100},
    };
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.GoodsPickerKind = QStringLiteral("Stock");
    s.PickerFocus = 102;
    s.NoLinesMessage = u8("没有盘点明细！");
    s.NoLinesFocus = 100;
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行盘点操作。");
    s.EmployeeColumn = QStringLiteral("FEmployee");
    // Left empty, so the stock count names no shipper column.
    s.ShipperColumn.clear();
    s.ReceiverColumn = u8("F审核人");
    s.ReceiverCaption = u8("审核：");
    s.AmountColumn = QStringLiteral("FInIamt");
    s.DetailStep = u8("更新库存盘点明细表失败！");
    s.WindowRight = QStringLiteral("CKPD");
    s.WindowRefusal = u8("仓库盘点");
    s.PagingAcrossWords = true;
    s.Rule = Posting::Count;
    return s;
}

// The price change: one kind, no warehouse, employee or counterpart; the line editor takes the
// new average price and the lines revalue their goods.
StockBillSpec makeTiaoJia()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmTiaoJia");
    s.Kinds = {u8("调价单")};
    s.Party = Counterpart::None;
    s.HasStorage = false;
    s.Revalue = true;
    s.HeightTwips = 6150;
    s.PriceCaption = u8("新价");
    // Nine headings, where every other spec's format has eight.
    s.GridFormat = u8("^NO.|<编码    |<名称                     |^单位  |数量    |原加权价   |新加权价   |"
                      "调价金额     |<备注              ");
    s.VisibleLines = 7;
    s.GridColumns = 14;
    s.AmountCell = 7;
    s.F4Code = 7;
    // 104 sits between 102 and 103 here, PickerFocus goes to it, and 103 leads on to 15.
    s.Chain = {
        {1, 501, -1},    {501, 2, 1},     {2, 3, 501},     {3, 4, 2},       {4, 0, 3},
        {0, 100, 4},     {100, 101, 5},   {101, 102, 100}, {102, 104, 101}, {104, 103, 100},
        {103, 15, 104},  {701, 7, 103},   {702, 101, 100}, {400, 401, 100}, {401, 101, 400},
        {9, 8, 10},      {8, -1, 11},     {502, 501, -1},
    };
    s.PriceRangeMessage = u8("调价单价超出范围。");
    s.SpareButtons = StockBillSpec::Spares::Hidden;
    s.AddCaption = QStringLiteral("增加(F7)");
    s.HelpLines = lineKeyHelp();
    s.GoodsPickerKind = QStringLiteral("Stock");
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.NoLinesMessage = u8("没有调价明细！");
    s.NoLinesFocus = 100;
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行调价操作。");
    s.DetailStep = u8("存储调价单明细表失败！");
    s.MakerBox = 10;
    s.NewBillFocus = 100;
    s.PickerFocus = 104;
    s.PagingAcrossWords = true;
    s.DescriptionFirst = true;
    s.NotFoundAsInformation = true;
    return s;
}

// The borrow/lend bill: one kind whose four words move goods in or out of a warehouse for a
// counterparty named in free text, at the goods' average cost.
StockBillSpec makeJrJc()
{
    StockBillSpec s;
    s.Window = QStringLiteral("FrmJrJc");
    s.Kinds = {u8("库存变动单")};
    s.Party = Counterpart::FreeText;
    s.PartyArray = QStringLiteral("txtDept");
    s.PriceEditable = false;
    s.WordList = true;
    s.EmployeeCaption = u8("经办人：");
    s.PriceCaption = u8("成本价");
    s.GridFormat = u8("^NO.|<商品编码|<商品名称                   |^计量单位|成本价     |数量       |"
                      "金额         |<备注                  ");
    s.PriceRangeMessage = u8("库存变动单价超出范围。");
    s.QtyRangeMessage = u8("库存变动数量超出范围。");
    s.AmountRangeMessage = u8("库存变动金额超出范围。");
    s.SpareButtons = StockBillSpec::Spares::Shown;
    s.HelpLines = lineKeyHelp();
    // -1 here, where every other spec sets 7.
    s.F4Code = -1;
    s.EscEditCode = 500;
    // The chain starts at 502: 501 points back to 502 instead of 1, and there is no entry for 1.
    s.Chain = {
        {502, 501, -1},  {501, 2, 502},   {2, 3, 501},     {3, 4, 2},       {4, 0, 3},
        {0, 503, 4},     {503, 5, 0},     {5, 100, 503},   {100, 101, 5},   {702, 101, 100},
        {101, 102, 100}, {102, 103, 101}, {103, 500, 102}, {701, 7, 103},   {7, 9, 103},
        {9, 500, 103},   {500, 10, 9},    {10, 11, 500},   {11, 8, 10},     {8, -1, 11},
    };
    s.DefaultPriceColumn = QStringLiteral("FAvgInprc");
    s.GoodsPickerKind = QStringLiteral("Stock");
    s.PickerFocus = 102;
    s.NoLinesMessage = u8("没有库存变动明细！");
    s.EmployeeMissingMessage = u8("经办人未指定！");
    s.ClosedYearMessage = u8("本帐套为往年数据，不能进行进库存变动操作。");
    s.PartyColumn = QStringLiteral("FCACorp");
    s.EmployeeColumn = QStringLiteral("FEmployee");
    s.DetailStep = u8("存储库存变动单明细表失败！");
    // Each word carries a sign of 1 or -1, a warehouse caption and a group name; each group name
    // appears once with 1 and once with -1.
    s.Words = {{u8("借入"), 1, u8("进仓："), QStringLiteral("JrGroup")},
               {u8("还入"), 1, u8("进仓："), QStringLiteral("JcGroup")},
               {u8("借出"), -1, u8("出仓："), QStringLiteral("JcGroup")},
               {u8("还出"), -1, u8("出仓："), QStringLiteral("JrGroup")}};
    s.WordLabel = u8("库存变动（%1）单");
    s.PeriodList = true;
    // PeriodList and DateInPeriod are set only by this spec.
    s.DateInPeriod = true;
    s.PrintAfterSaveSetting = QStringLiteral("FSalesPrintFlag");
    // Only this spec retries a failed save and names its own OpeningStep and HeaderStep.
    s.RetryFailedSave = true;
    s.KeysHandedBack = false;
    s.OpeningStep = u8("程序在初始化数据库时发生错误。");
    s.HeaderStep = u8("存入库存变动单表失败！");
    return s;
}

} // namespace

// Each getter builds its spec on its first call. C++ initialises a function-local static once,
// even when first calls run at the same time, and the returned reference stays valid for the rest
// of the program.
const StockBillSpec& LingliaoSpec()
{
    static const StockBillSpec s = makeLingliao();
    return s;
}

const StockBillSpec& JrJcSpec()
{
    static const StockBillSpec s = makeJrJc();
    return s;
}

const StockBillSpec& DiaoBoSpec()
{
    static const StockBillSpec s = makeDiaoBo();
    return s;
}

const StockBillSpec& PanDianSpec()
{
    static const StockBillSpec s = makePanDian();
    return s;
}

const StockBillSpec& TiaoJiaSpec()
{
    static const StockBillSpec s = makeTiaoJia();
    return s;
}

const StockBillSpec& RukuSpec()
{
    static const StockBillSpec s = makeRuku();
    return s;
}

const StockBillSpec& JinHuoSpec()
{
    static const StockBillSpec s = makeJinHuo();
    return s;
}

} // namespace stock
