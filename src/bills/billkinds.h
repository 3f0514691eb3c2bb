#pragma once
// BillKinds: the one catalogue of bill kinds. A bill name (what an opener writes into
// BillParam::BillName) gives everything the program knows of the kind: its bill type and word
// in the numbering, its direction, the right that opens it, the window, the printed page's title
// and views, the slip's names and the print-settings key. The dispatcher, the bill windows, the
// bill pages and the slips read it; a new kind is one more row.
#include <QString>
#include <QStringList>
#include <vector>

struct BillKind {
    QString BillName;
    QStringList Entries;     // the dispatcher's function names that open a new bill of the kind
    QString Window;          // the window that opens it ("FrmSales")
    QString BillType;        // the numbering's bill type (MMBillGroup.FBillType), "销货单"
    QString Word;            // the bill word, "销"
    int Direction = 1;       // −1 for the return kinds
    QString Right;           // the right that opens it ("XSD"); empty: none needed
    QString RefusalName;     // the name in "您无“…”权限！"
    QString PageTitle;       // the printed bill page's title; empty: the page does not print it
    QString HeaderView;      // the page's header view ("Sales")
    QString LineView;        // the page's line view ("SalesDetail")
    QString PagePerson;      // the page's person caption ("经办人：")
    QString PrintKey;        // the print-settings key (MMBillGroup's bill type of FPrnSetup)
    QString SlipName;        // the receipt's Chinese and English titles; empty: no receipt
    QString SlipEnglish;

    // What the stock-bill windows show and keep of a kind.
    QString Label;              // the bill-name label ("进 货 单"); Red colours it
    QString CashCaption;        // the cash box's label; empty: the window has no cash box
    QString StorageCaption;     // the warehouse label; empty: the window's own design
    QString HeaderTable;        // the header and line tables of the saved bills ("ICJinhuo")
    QString LineTable;
    QString CounterpartTable;   // the counterpart the save marks used ("MMCust"); empty: none
    QString CounterpartSource;  // the SQL of the counterpart name list

    // The sale window's own marks of a kind.
    int MarkSign = 1;            // −1 for the points-exchange bill
    bool Red = false;            // bill name, cash and stored-value amounts in red
    bool ImportButton = false;   // the 调阅 button becomes 引入 (import of a sale to return)
    bool Exchange = false;       // the points-exchange layout

    // The card bill windows' marks of a kind.
    QString Title;               // the window's large title ("储值卡充值单")
    QString View;                // the view its boxes bind to and browsing reads ("CardAdd")
    bool OpenerWord = false;     // the opener's word stays (no word of its own, none emptied)
};

class BillKinds {
public:
    // Every kind, in catalogue order.
    static const std::vector<BillKind>& All();
    // The kind of `billName`; nullptr for a name the catalogue does not hold. A name that
    // several windows take (the card windows' "充减单", the card sale's "销售单") is found
    // here as the first row of that name; windows look their kinds up with their own name.
    static const BillKind* Find(const QString& billName);
    // The kind of `billName` that the window `window` opens; nullptr when it has none. A
    // kind is keyed by window and name together.
    static const BillKind* Find(const QString& window, const QString& billName);
    // Adds a kind, or replaces the kind of the same window and name.
    static void Add(const BillKind& kind);
    // Removes a kind added by Add; true when there was one.
    static bool Remove(const QString& billName);
    // Changes with every Add and Remove: what is built from the catalogue is built again.
    static int Generation();
};
