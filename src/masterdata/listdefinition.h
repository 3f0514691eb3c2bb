#pragma once
// What the list window dlgSet shows for each kind of master data: the caption word, the sizes
// of window and grid, the right that guards the list, the columns, the grid's format string,
// the buttons and the SQL that fills the grid. Behaviour as data: the window applies a
// ListDefinition (dlgset.h); nothing here touches a widget or the database.
//
// Twenty-three kind keys are known (ListKinds); any other key is "指定数据表不存在！".
#include "platform/db/connection.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The message for a kind key that no definition has.
inline const QString UnknownListKindMessage = QStringLiteral("指定数据表不存在！");

// One column of a list (grid column = index in ListDefinition::Columns).
struct ListColumn {
    QString ColumnCaption;      // the title in the grid's header row
    QString FieldExpression;    // the (qualified) column selected and written back
    // How adding and editing write the value: "" text, "N" number, "D" date, "L" yes/no,
    // "NOUPDATE" never; any other text names the table column to write as text.
    QString TypeCode;
    QString HeaderSegment;      // the column's part of a built format string
    QString DisplayExpression;  // selected instead of FieldExpression when not empty
    bool KeepWhenEmpty = false; // an empty value leaves the stored one as it is (never selected)
};

// A button as a kind leaves it: untouched, or enabled/disabled with an optional caption.
struct ListButton {
    enum State { Unchanged, Enabled, Disabled };
    State state = Unchanged;
    QString Caption;            // empty: the caption stays
};

struct ListDefinition {
    QString Kind;                            // the upper-cased kind key
    QString CaptionWord;                     // empty: the window keeps its word
    QString Right;                           // the right code tested; empty: none
    QString Refusal;                         // the message when the right is missing
    std::optional<QSize> WindowSize;         // twips; absent: unchanged
    std::optional<QSize> GridSize;           // twips; absent: unchanged
    std::optional<int> PanelLeft;            // Frame1's left; absent: unchanged
    std::optional<int> VisibleRows;          // absent: unchanged
    int EditorTopOffset = 1100;
    int EditorLeftOffset = 1100;
    std::vector<ListColumn> Columns;
    QString FormatString;                    // the kind's literal; empty: built from the columns
    ListButton Add, Edit, Del, Print;        // CmdAdd, cmdEdit, CmdDel, cmdPrint
    QString SelectWord = QStringLiteral("Select ");
    QString FromPart;                        // " From …", with "?" for Params
    db::Params Params;
    // A column of the list that orders it ascending and holds no value twice (the list is read
    // and searched through its index); empty: none.
    QString OrderKey;
};

// What a definition depends on beyond the kind.
struct ListContext {
    QString Mode;            // the window's mode: "", "浏览" or "获取编码"
    QString CardNo;          // CARDCNT: the count card (SetParam.Col1)
    QDate Today;             // 生日提醒查询: today
    double BirthdayDays = 0; // 生日提醒查询: the days ahead (the setting line 生日提醒天数)
};

// The 23 kind keys, upper-cased.
const QStringList& ListKinds();

// The definition of `kind` (any case); nullopt for an unknown key.
std::optional<ListDefinition> FindListDefinition(const QString& kind, const ListContext& context);

// The number of the stored report that 打印 opens for a kind's list (any case); 0 for a kind
// that has none, whose 打印 does nothing.
int ListReportId(const QString& kind);

// The columns selected, in order: each column's DisplayExpression, else its FieldExpression,
// joined by ",".
QString BuildSelectList(const ListDefinition& def);
// The kind's format string, or the columns' header segments joined by "|".
QString BuildFormatString(const ListDefinition& def);
// The list's SQL: SelectWord, the select list and the FROM part (bind def.Params).
QString BuildListSql(const ListDefinition& def);

// The window caption and the label above the grid for a kind and the caption word in force
// (the staff kinds keep the staff window's word, so theirs is empty).
QString ListWindowCaption(const QString& kind, const QString& captionWord);
QString ListLabelText(const QString& kind, const QString& captionWord);

// One segment of a format string: its alignment mark ('<', '>', '^' or 0) and its text.
struct FormatSegment {
    QChar Align;
    QString Text;
};
std::vector<FormatSegment> SplitFormatString(const QString& format);
