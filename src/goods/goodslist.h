#pragma once
// The lists of the goods window, as data: which kinds the window opens and who may open them,
// and for every list kind its columns, captions, SQL, title, report number and buttons. The
// window (dlggoods.h) gathers the inputs, calls these and shows the results; nothing here
// touches a widget or the database.
//
// Typed texts (search key, class, subclass, warehouse) never stand in the SQL text: they go
// as bound parameters, in the order of the "?" marks.
#include "platform/db/connection.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// One column of a goods list. The column index is the grid column, the position in the select
// list and, in the add and edit commands, element index + 5 of the editors' records.
struct GoodsListColumn {
    QString Caption;        // grid row 0
    QString FieldName;      // the source column; in the editable kinds also the ICGoods_Stock column
    QString ValueType;      // "" text, "N" number, "L" yes/no, "NOUPDATE" never written
    QString WidthTemplate;  // optional "<", "^" or ">" alignment mark, then the text whose width is the column's
    QString SelectExpr;     // stands in the select list in place of FieldName when not empty
};

enum class GoodsButton { Off, On, Unchanged };

// What DefineGoodsList needs to know of the window.
struct GoodsListRequest {
    QString Kind;               // the list kind (a tab's tag)
    QString Title;              // the tab's caption
    QString Options;            // "," separated key=value items; the key 显示加权价
    QString SeriesCode;         // "POS", "JXC", "HYK"
    bool Picker = false;        // GoodsParam.Mode is "获取编码"
    bool ButtonsEnabled = false;// the button bar is enabled (update mode)
    QString SearchText;         // the search box, as typed
};

struct GoodsListDefinition {
    QString Kind;
    QString ListTitle;
    QString Caption;            // the window caption
    int PrintReportId = 0;
    std::vector<GoodsListColumn> Columns;
    QString ListFields;         // the select list
    int BarCodeColumn = 0;
    int MnemonicColumn = 0;
    GoodsButton Add = GoodsButton::Off;
    GoodsButton Edit = GoodsButton::Off;
    GoodsButton Del = GoodsButton::Off;
    QString Source;             // the view selected from
    QString BaseCondition;      // "" except for the low-stock list
    bool ShowStorageFilter = false;   // the warehouse box is shown (stock query)
    bool ItemEditor = false;          // the record editor, placed beside the window, edits its rows
    // The first loading: "SELECT <fields> FROM <source> WHERE <condition> Order by FIncode".
    QString Sql;
    db::Params Params;
};

inline const QString UnknownGoodsKindMessage = QStringLiteral("未指定选项");

// The definition of list `Kind`; nullopt for a kind the window does not know ("未指定选项").
std::optional<GoodsListDefinition> DefineGoodsList(const GoodsListRequest& request);

// The select list: each column's SelectExpr when it has one, else its FieldName, joined by ",".
QString GoodsListFields(const std::vector<GoodsListColumn>& columns);

// A width template split into its alignment mark ("<" left, "^" centre, ">" right; 0 none)
// and the text whose drawn width is the column's.
struct GoodsWidth {
    QChar Align;
    QString Text;
};
GoodsWidth SplitWidthTemplate(const QString& widthTemplate);

// ---- the filter reload -------------------------------------------------------------------

inline const QString AllClassesItem = QStringLiteral("<全部>");
inline const QString NoClassItem = QStringLiteral("< 无 >");

struct GoodsFilterRequest {
    QString Kind;               // GoodsParam.Kind: the tag of the list on show
    QString ListFields;
    bool ByStorage = false;     // the warehouse box is shown and not on its first item
    QString StorageNo;
    QString Class1;             // the class box's text ("<全部>", "< 无 >", "" or a class)
    QString Class2;
    QString SearchText;
};

struct GoodsSql {
    QString Sql;
    db::Params Params;
};

// The statement of the filter reload: the source (per warehouse from the view Storage), the
// class and subclass, the search key, ordered by code.
GoodsSql GoodsFilterSql(const GoodsFilterRequest& request);

// ---- the kinds of the window ---------------------------------------------------------------

struct GoodsTab {
    QString Caption;
    QString Tag;
};

struct GoodsWindowSetup {
    QString Refusal;            // not empty: the message to show; the window is not opened
    std::vector<GoodsTab> Tabs;
    bool Browse = true;         // "浏览"; otherwise "更新"
    bool ButtonBar = false;     // the button bar is shown and enabled
};

// The window's kind word (trimmed and upper-cased) with the operator's rights text and the
// goods properties (number, name in FGoodsPropertyNo order; the GOODS tabs take the names
// of properties 1 and 2).
GoodsWindowSetup SetupGoodsWindow(const QString& kind, const QString& rights,
                                  const std::vector<std::pair<int, QString>>& properties);

// ---- values of the editors' records as SQL values ---------------------------------------

// The value of one element for the column's ValueType: text as typed ("" → text), the leading
// number ("N"; 0 when there is none), True for "YES", "TRUE", "使用", "是" ("L").
vb::Variant GoodsColumnValue(const QString& valueType, const QString& text);

// The five stock columns of the stocked-goods list, which an edit writes apart.
bool IsGoodsStockColumn(const QString& fieldName);

// The code the operator typed, for an editor that raises the trailing digits when it opens:
// the trailing number lowered by one, keeping its width ("A010" → "A009"). A code whose
// trailing number cannot be lowered (none, or only zeros) is handed back unchanged, and
// `lowered` is false: the caller then opens the editor without its raise.
QString LowerTrailingNumber(const QString& code, bool* lowered = nullptr);
// The editor's proposal for the next code: the trailing digits raised by one, left-padded with
// "0" to their count ("A009" → "A010", "999" → "1000", "AB" stays).
QString RaiseTrailingNumber(const QString& code);
