#pragma once
// What one stock-bill window differs in, as data: the frame (StockBillWindow) is written once
// and each window hands it a StockBillSpec. The kinds themselves are rows of the one bill-kind
// catalogue (BillKinds): word, right, refusal name, direction, label, colour, captions, bill
// type, tables and views; the spec lists which of them the window opens.
#include <QString>
#include <QStringList>
#include <vector>

namespace stock {

// Who the bill is with, besides the warehouse.
enum class Counterpart {
    None,
    Supplier,     // txtCust, looked up in MMCust
    Department,   // txtDept, looked up in MMDept
    Warehouse,    // a second warehouse: the in-warehouse list Combo(3) beside the out-warehouse
                  // list Combo(4)
    FreeText,     // txtField(5), a name typed as it stands (往来单位)
};

// A word of a window whose one kind has several words, each with its own direction.
struct WordRow {
    QString Word;
    int Direction = 1;
    QString StorageCaption;   // the warehouse label ("进仓：")
    QString BalanceList;      // the list the 往来帐 button opens ("JrGroup")
};

// How the lines of a bill move stock in the save.
enum class Posting {
    Receipt,   // into stock at the line's price (purchases, production receipts)
    Issue,     // out of stock at the line's cost price (requisitions)
    Transfer,  // from one warehouse to another at the average cost (transfers)
    Count,     // a counted surplus or shortage at the cost entered, the average kept (stock counts)
};

// One link of the input chain: the control's code, the code Enter and Down go to, the code Up
// goes to (−1 ends the chain).
struct ChainLink {
    int Code;
    int Next;
    int Previous;
};

// One column of the line grid as the window's format string gives it.
struct GridHeading {
    QString Caption;             // trimmed
    enum class Align { Default, Left, Centre } Alignment = Align::Default;
    int Characters = 0;          // the segment's length, trailing blanks included, in bytes of
                                 // code page 936 (a Chinese character counts 2)
};
// Splits a format string ("^NO.|<商品编码|单价       |…") into its columns.
std::vector<GridHeading> ParseGridFormat(const QString& format);

struct StockBillSpec {
    QString Window;               // the registry name ("FrmJinHuo")
    QStringList Kinds;            // the bill names it opens, in the order of its kinds table
    Counterpart Party = Counterpart::None;
    QString PartyArray;           // the hidden counterpart boxes' array ("txtCust")
    bool HasCash = false;         // the cash box txtField(7) with its label
    bool PriceEditable = true;    // the line editor's price box takes input
    bool WordList = false;        // the word list Combo(1) is shown and switches the kind
    int HeightTwips = 6150;

    // Captions that are the window's own.
    QString EmployeeCaption;      // "采购："
    QString PriceCaption;         // the price box's label ("单价")
    QString GridFormat;           // headings, alignments and widths of the shown columns
    int AmountCell = 6;           // the grid column of the line amount, summed into the total box

    // Messages.
    QString PriceRangeMessage;    // "进货单价超出范围。"
    QString QtyRangeMessage;
    QString AmountRangeMessage;
    QString CommitTitle;          // the title of the line commit's refusals; empty: none of its own
    // Boxes that name no title of their own carry the application's title (AppTitle); otherwise
    // the program's fixed title.
    bool AppTitleBoxes = false;

    // The toolbar's spare buttons 取消 and 系统设置 (key 设置), which carry no command: none (the
    // purchase design), hidden (the requisition frame), or shown (the borrow/lend window, whose
    // bar has no separator in front and its 往来帐 before 系统设置).
    enum class Spares { None, Hidden, Shown } SpareButtons = Spares::None;
    QString AddCaption = QStringLiteral(" 增加(F7) ");

    QStringList HelpLines;        // the lines of the F1 box
    int F4Code = 7;               // where F4 sends the focus; −1: F4 is not the window's key
    int EscEditCode = 7;          // where Esc sends it after leaving a changed line

    std::vector<ChainLink> Chain;  // the design's links; controls not listed hold 0 and 0

    // The look-ups and pickers.
    QString PartyNotFoundMessage;  // "没有此供应商！"
    QString DefaultPriceColumn;    // the goods' price a new line proposes ("FInprc")
    QString EmployeeNotFoundTitle; // the title of "此员工不存在！"; empty: none of its own
    QString GoodsPickerKind;       // the goods picker's list ("MMGoods")

    // The save.
    QString NoLinesMessage;        // "没有进货明细！"
    QString PartyRuleSetting;      // the setting that may require a counterpart; empty: never
    QString PartyMissingMessage;   // "单据供应商未指定！"
    QString EmployeeMissingMessage;
    QString ClosedYearMessage;     // a new bill refused in a closed earlier year
    QString PartyColumn;           // the header's counterpart column ("FCustNo")
    QString EmployeeColumn;        // the header's employee column ("F业务员")
    QString PartyTable;            // the counterpart marked used ("MMCust"); empty: none
    QString PartyMarkStep;         // "更新供应商信息表失败！"
    QString DetailStep;            // "存储进货单明细表失败！"
    bool SupplierAccount = false;  // a payable (and a payment for cash) in CAPayment
    bool HasStorage = true;        // the bill names a warehouse
    int NoLinesFocus = 0;          // where "no lines" sends the focus
    int MakerBox = 12;             // the header box of the bill's maker
    int NewBillFocus = -1;         // where a new bill puts the focus; −1: along the chain from
                                   // the serial box
    int PickerFocus = -1;          // where the goods picker leaves the focus; −1: unchanged
    // Paging walks the bills of every word of the period, not only those of the record's word.
    bool PagingAcrossWords = false;
    // The period menu opens the first bill of the period in any word (otherwise in the record's
    // word); the record's word stays the window's all the same.
    bool PeriodMenuAnyWord = false;
    // Opening a bill by the record's word hands the bill's word and number back into the record
    // (otherwise the record keeps what the opener gave, and the word list follows the bill).
    bool KeysHandedBack = true;
    // A bill asked for at the opening that is not there: an information box titled with the
    // window's caption (otherwise the opening's failure report).
    bool NotFoundAsInformation = false;
    // A failed query of a saved bill shows the database's description under its message
    // (otherwise the message stands alone).
    bool BrowseErrorDetail = false;
    // The line price of a saved bill shows in the format "0.00##" (otherwise as stored).
    bool PriceFormatted = false;
    // A failed save's box: the error's description first, then the step message (otherwise the
    // step message first).
    bool DescriptionFirst = false;

    // The opening checks the bill name before it takes the shared connection, and this step
    // message stands for a connection that cannot be taken (which shows its own box first) and
    // for any failure while the lists are filled; empty: the connection is taken first, its
    // failure says "打开帐套数据库失败！" and its reason.
    QString OpeningStep;
    // The save's step message of the header row; empty: "存入主" + bill type + "表失败！".
    QString HeaderStep;

    // One kind with several words (the word list switches the word, not the kind): the words
    // the window knows and the bill label of a word ("库存变动（%1）单"). An opener's word stays.
    std::vector<WordRow> Words;
    QString WordLabel;
    // The period list Combo(2) ("全部", then the periods of the current year up to the current
    // one) stands where the period box and its button would.
    bool PeriodList = false;
    // The bill date lies within the current period (FCurrBeginDate to FCurrEndDate): a new
    // bill's date and a refused date are moved into it.
    bool DateInPeriod = false;
    // The setting that prints a saved bill when it reads "保存后打印"; empty: the print settings'
    // SAVE&PRINT decides.
    QString PrintAfterSaveSetting;
    // A failed save asks Retry or Cancel (titled with the step message); Retry saves again.
    bool RetryFailedSave = false;
    // A price change: the lines revalue their goods to the new price instead of moving stock,
    // and the header names only the approver and the maker.
    bool Revalue = false;
    Posting Rule = Posting::Receipt;

    // What the requisition window differs in besides its posting.
    int VisibleLines = 6;              // line rows the grid shows without scrolling
    int GridColumns = 9;               // columns of the grid; those past the mark are hidden
    QString PartyNoCaption;            // labels of a shown department number and name; empty:
    QString PartyNameCaption;          //   the frame's own (a supplier) or hidden boxes
    bool PriceRule = true;             // the price box is checked and written with its places
    QString CommitCodeMessage = QStringLiteral("没有指定商品！");   // a line without a code
    QString GoodsNotFoundMessage = QStringLiteral("此商品没有入库！");
    QString GoodsNotFoundTitle = QStringLiteral("提示");
    QString AbandonPrefix = QStringLiteral("放弃本");   // + bill name + "的保存吗？"
    QString SerialMissingMessage = QStringLiteral("单据顺序号未指定！");
    QString AmountColumn = QStringLiteral("FIamt");     // the header's total and the lines' amount
    QString ReceiverColumn = QStringLiteral("F收货人");  // box 11's column
    QString ReceiverCaption = QStringLiteral("收货：");
    int PartyMissingFocus = 600;
    bool EmployeeBeforeStorage = false;   // the employee is checked before the warehouse
    bool PartyMarkWhenN = false;          // the department is marked used only when its mark read "N"
    int StorageMissingFocus = 503;        // where "仓库未指定！" sends the focus
    bool TrimBillName = false;            // the opening trims the record's bill name
    QString WindowRight;                  // a right tested before the bill name; empty: the kind's
    QString WindowRefusal;                //   the name its refusal gives
    QString QtyCaption = QStringLiteral("数量");          // the quantity box's label
    QString ShipperColumn = QStringLiteral("F发货人");    // box 10's column; empty: no such box
    bool ZeroQtyAllowed = false;          // a line may have the quantity 0
};

// The purchase window's spec (进货单, 进货退货单).
const StockBillSpec& JinHuoSpec();
// The production receipt window's spec (入库单, 入库退入单).
const StockBillSpec& RukuSpec();
// The requisition window's spec (领料单, 退料单).
const StockBillSpec& LingliaoSpec();
// The warehouse transfer window's spec (调拨单, 调拨退调单).
const StockBillSpec& DiaoBoSpec();
// The stock count window's spec (盘点单).
const StockBillSpec& PanDianSpec();
// The price-change window's spec (调价单).
const StockBillSpec& TiaoJiaSpec();
// The borrow/lend window's spec (库存变动单, words 借入, 还入, 借出, 还出).
const StockBillSpec& JrJcSpec();

} // namespace stock
