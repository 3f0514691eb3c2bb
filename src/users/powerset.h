#pragma once
// The rights editor's work without widgets: the parameter record, the rights of one operator
// as the editor holds them (one value per right code of the catalogue, plus the items of codes
// the catalogue does not know), the rights text written back, the operator list, the report
// titles that caption the report rights, and the lookup and update of one operator's row.
//
// An operator's row is addressed by its number FNO, never by its name: two employees may
// share a name, and each keeps rights of their own.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

// The parameter record of dlgPowerSet.
struct PowerSetParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
public:
    QString Mode;      // 1: not read
    QString Status;    // 2: out: "" when the dialog loaded, "ERROR" when it cannot be used
    QString StartTab;  // 3: in: the number of the page shown first; "" selects page 1

    void Clear() { *this = PowerSetParamRecord(); }
};
extern PowerSetParamRecord PowerSetParam;

// Texts of the dialog.
inline const QString PowerSetTitle = QStringLiteral("权限设置");
inline const QString FindOperatorTitle = QStringLiteral("查找用户");
inline const QString UnusedReportCaption = QStringLiteral("<未使用>");
inline const QString GrantedChoice = QStringLiteral("允许");
inline const QString NotGrantedChoice = QStringLiteral("不允许");

// The statements of the operator list and of the report titles.
inline const QString PowerSetOperatorSql = QStringLiteral("Select * From GY_SYSTEM ORDER BY FNO");
inline const QString PowerSetReportSql = QStringLiteral(
    "SELECT * FROM OUTINI where ID >= 100 and ID <= 417 and node = '方案' Order by ID");

// The rights of one operator as the editor holds them.
//
// Each catalogue entry has the value its code has in the rights text (read as GetParamValue
// reads it with the separator ","), "F" when the code is absent. An entry counts as granted
// when its value is "T" exactly, as the rights test does.
//
// Items whose code the catalogue does not know (report rights beyond the catalogue, codes of
// later versions) are kept, each code once with the value it is read with, in the order of
// their first appearance, and are written back after the catalogue's codes.
class RightsSelection {
public:
    RightsSelection();  // nothing granted, nothing kept
    explicit RightsSelection(const QString& rightsText);

    // `index` is an index into RightCodeCatalogue().
    const QString& Value(int index) const { return values_[std::size_t(index)]; }
    bool Granted(int index) const;
    void SetGranted(int index, bool granted);

    // Grants or revokes every check box standing directly on page `page` (1-based): the
    // framed cinema group of "销货管理" and the operator area are left as they are.
    void SetPageGranted(int page, bool granted);

    // "code=value" items of the codes the catalogue does not know.
    const QStringList& KeptItems() const { return kept_; }

    // The text to store: "<code>=T" for each granted entry in the catalogue's write order,
    // then the kept items; joined by ",". Empty when nothing is granted or kept.
    QString RightsText() const;

private:
    std::vector<QString> values_;
    QStringList kept_;
};

// The page shown first for a StartTab text: its number when it is a whole number from 1 to
// `pageCount` (spaces around it allowed), else page 1.
int StartPageNumber(const QString& startTab, int pageCount);

// The caption of the check box of report right RP<reportId>: the report's title, or
// "<未使用>" when the report catalogue has no head row for that number.
QString ReportRightCaption(const QHash<int, QString>& titles, int reportId);

// ---- layout ------------------------------------------------------------------------------
// Places in twips. The check boxes of a page stand in columns, in the page's order, row by
// row; on "销货管理" the framed cinema group follows the page's own boxes and the report
// rights follow the frame. A box inside the frame is placed relative to the frame.

struct TwipsRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

inline constexpr int PowerSetColumns = 3;        // columns of check boxes on a page
inline constexpr int PowerSetFrameColumns = 4;   // columns inside the cinema frame
inline constexpr int PowerSetPageWidth = 10200;  // the client area of a page
inline constexpr int PowerSetPageHeight = 3900;

struct RightBoxPlace {
    int Index = -1;       // into RightCodeCatalogue()
    bool InFrame = false;  // inside the cinema frame (place relative to the frame)
    TwipsRect Place;
};

struct RightPageLayout {
    std::vector<RightBoxPlace> Boxes;  // in the page's order
    TwipsRect Frame;                   // the cinema frame; zero size on the other pages
    TwipsRect SelectAll;               // the page's "全选" button
    TwipsRect SelectNone;              // the page's "取消" button
};

// The layout of page `page` (1 to RightPageCount).
RightPageLayout PowerSetPageLayout(int page);

// ---- database work -------------------------------------------------------------------------
// Each returns "" on success, otherwise the database error's description.

struct OperatorListEntry {
    QString No;    // FNO
    QString Name;  // FName (Null read as empty)
};

// The operators of GY_SYSTEM in FNO order.
QString ReadOperatorList(db::Connection& conn, std::vector<OperatorListEntry>& operators);

// The titles of the reports 100 to 417 from their head rows, keyed by report number (a Null
// title reads as empty; of two head rows with one number the first counts).
QString ReadReportTitles(db::Connection& conn, QHash<int, QString>& titles);

// The result of looking up the chosen operator.
struct OperatorLookup {
    enum class Outcome {
        None,     // no operator chosen: name and rights empty
        Found,    // Name and Rights from the row
        Missing,  // no such row: "用户不存在！" + CR LF, title "查找用户"
        Failed,   // a database error: CR LF + Description, title "查找用户"
    };
    Outcome outcome = Outcome::None;
    QString No;
    QString Name;
    QString Rights;
    QString Description;

    // The text of the box that Missing and Failed show; "" otherwise.
    QString Message() const;
};
// Reads the name and rights text of the employee numbered `operatorNo`.
OperatorLookup LookupOperatorRights(db::Connection& conn, const QString& operatorNo);

// Writes `rightsText` into 权限 of the employee numbered `operatorNo`. Exactly one row must
// change. Returns "" on success, otherwise the failure box's text: "更新用户权限失败！", CR
// and the database error's description (nothing after the CR when no row changed).
QString StoreOperatorRights(db::Connection& conn, const QString& operatorNo,
                            const QString& rightsText);
