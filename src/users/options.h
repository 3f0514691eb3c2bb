#pragma once
// The account-set options of dlgOptions, without widgets: the parameter record, the tabs, the
// layout tables that tie each text box, list and check box to its MMAisSet column or option
// key, the field checks, the rules that show and hide the points and discount fields, and the
// save of the settings row and of the workstation number.
//
// Every stored value is edited through a column box (a text box of txtField bound to a column
// of MMAisSet, optionally to one key of the column's option text); lists and check boxes only
// write their choice into a column box, and the save walks the column boxes alone.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The parameter record of dlgOptions.
struct OptionsParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(QString StartTab MEMBER StartTab)
public:
    QString Mode;      // 1: not used by the dialog or its openers
    QString Status;    // 2: out: "ERROR" when the dialog cannot open, "" after a good load
    QString StartTab;  // 3: in: the tab shown first, "1" to "7"

    void Clear() { *this = OptionsParamRecord(); }
};
extern OptionsParamRecord OptionsParam;

inline const QString OptionsCaption = QStringLiteral("选项");
inline const QString OptionsReadOnlyMark = QStringLiteral("（只读）");
inline const QString OptionsFailureTitle = QStringLiteral("选项设置");
inline const QString OptionsRight = QStringLiteral("XTSZ");
inline const QString OptionsRightName = QStringLiteral("系统设置");
inline const QString OptionsInvalidText = QStringLiteral("<无效>");

// Step texts of the load and the save.
inline const QString OptionsStepOpenDb = QStringLiteral("程序在初始化数据库时发生错误。");
inline const QString OptionsStepOpenTable = QStringLiteral("程序打开帐套设置表失败。");
inline const QString OptionsStepSave = QStringLiteral("程序存储帐套设置表失败。");
inline const QString OptionsStepOpenPosFile = QStringLiteral("读取工作端设置数据库失败。");
inline const QString OptionsStepUpdatePos = QStringLiteral("更新POS设置表失败！");
// "您无“系统设置”权限！"
QString OptionsNoRightText();

inline const QString OptionsSettingsSql = QStringLiteral("SELECT * FROM MMAisSet");
inline const QString WorkstationFileName = QStringLiteral("POS_CONFIG.KX");
// The workstation file in the program folder (the folder the database settings name, else
// the folder of the running program).
QString WorkstationFilePath();

// ---- tabs -----------------------------------------------------------------------------------

struct OptionsTab {
    QString Caption;
    QString ToolTip;
    int Panel = 0;     // the panel PicOptions(Panel) that the tab shows
};
// The seven tabs in order (tab n is element n − 1).
const std::vector<OptionsTab>& OptionsTabs();
// The panel that a tab caption shows, or −1 for a caption outside the tabs.
int OptionsPanelOf(const QString& caption);
// StartTab as the dialog takes it: trimmed; a value below 1 or above the number of tabs (an
// empty or non-numeric text counts as 0) becomes 1.
int OptionsStartTab(const QString& startTab);

// ---- control layout -------------------------------------------------------------------------

inline constexpr int OptionsTextBoxCount = 56;    // txtField(0..55)
inline constexpr int OptionsListCount = 32;       // CboField(0..31)
inline constexpr int OptionsCheckCount = 15;      // ChkField(0..14)

// Text boxes with a special role.
inline constexpr int OptionsBoxRebateLowSet = 7;
inline constexpr int OptionsBoxCardMarkLevel = 10;
inline constexpr int OptionsBoxFootNote = 18;
inline constexpr int OptionsBoxCardLen = 21;
inline constexpr int OptionsBoxRebateExp = 26;
inline constexpr int OptionsBoxMarkExp = 27;
inline constexpr int OptionsBoxPosNo = 49;        // the workstation number: no column
inline constexpr int OptionsBoxGathering = 52;    // the whole FGatheringOpt text
inline constexpr int OptionsBoxParas = 54;        // the whole FPARAS text
inline constexpr int OptionsBoxDueDecimals = 55;  // FPARAS key 应收小数位

// Lists with a special role.
inline constexpr int OptionsListRebateRule = 5;
inline constexpr int OptionsListPosFlag = 8;
inline constexpr int OptionsListMarkRule = 14;
inline constexpr int OptionsListMarkLevel = 15;
inline constexpr int OptionsListRebateLevel = 16;
inline constexpr int OptionsListRebateOption = 17;
inline constexpr int OptionsListMarkOption = 18;
inline constexpr int OptionsListAddMark = 31;

// Check boxes 0-7 are the payment kinds (keys of FGatheringOpt), 8-14 flags of FPARAS.
inline constexpr int OptionsFirstFlagCheck = 8;

// A text box of txtField.
struct OptionsBox {
    int Index = 0;
    QString Column;     // DataField; empty for the workstation number box
    QString Key;        // the key inside the column's option text, or empty
    QString TypeCode;   // a type code fixed by the design ("-3", "6", "202"), or empty
    int MaxLength = 0;  // a length limit fixed by the design (0: from the column)
    QString Page;       // the page it stands on; empty for a hidden box
    QString Caption;    // its caption label; empty for a hidden box
    QString Note;       // a label after the box ("％", a hint), or empty
};
// All 56 boxes, by index.
const std::vector<OptionsBox>& OptionsBoxes();

// A list of CboField: its column, its column box and its items (from the settings catalogue).
struct OptionsList {
    int Index = 0;
    QString Column;
    int Box = 0;        // the hidden column box with the same column name
    QString Page;
    QString Caption;
    QStringList Items;  // the items in the dialog's order (the level lists: all of them)
};
// All 32 lists, by index.
const std::vector<OptionsList>& OptionsLists();

// A check box of ChkField: the column box whose text it edits (as the design links it, a
// text) and its key there.
struct OptionsCheck {
    int Index = 0;
    QString Caption;
    QString BoxLink;    // "52" (FGatheringOpt) or "54" (FPARAS)
    QString Key;
    bool Shown = true;  // 一品多码 and 不允许负库存 are loaded and kept, never shown
};
// All 15 check boxes, by index.
const std::vector<OptionsCheck>& OptionsChecks();

// The next and previous field codes of a control: 0-99 txtField, 100-199 CboField, 200-299 Cmd,
// 300-399 ChkField; −1 none.
struct OptionsChainLink {
    int Code;
    int Next;
    int Previous;
};
const std::vector<OptionsChainLink>& OptionsInputChain();
// The links of the controls outside the arrays.
inline constexpr OptionsChainLink OptionsDaysLink{-1, 1, -1};
inline constexpr OptionsChainLink OptionsPictureLink{-1, 1, -1};
inline constexpr OptionsChainLink OptionsPictureButtonLink{-1, 0, 0};

// ---- checks ---------------------------------------------------------------------------------

// The limit check of a text box: the message when the numeric value of `text` is above the
// limit of the box's column (decimal places, card number length, lowest discount), else "".
QString OptionsLimitMessage(int boxIndex, const QString& text);

// The FPARAS text with 生日提醒天数 set to the numeric value of the days box, written as a
// number (an empty box gives 0).
QString OptionsSetBirthdayDays(const QString& paras, const QString& daysText);
// The FPARAS text with 背景图片 set to the trimmed picture path.
QString OptionsSetBackgroundPicture(const QString& paras, const QString& path);

// The file filter of the picture button, in the form of a Qt file dialog.
QString OptionsPictureFilter();

// ---- points and discount fields ---------------------------------------------------------------

// What the points (积分) or discount (折扣) fields look like under their rule.
struct LoyaltyFieldsState {
    bool DetailsEnabled = false;   // "积分详细设置" / "折扣详细设置"
    bool OptionShown = false;      // 积分方式 / 折扣方式
    bool LevelShown = false;       // 积分标准 / 折扣标准
    bool ExpressionShown = false;  // 积分表达式 / 折扣表达式
    bool ExtraShown = false;       // 积分累加方式 / 折扣最低 with its "％"
    // Set when the level list is rebuilt: its items and the level box's value (a value that
    // the short list does not offer becomes 商品级).
    std::optional<QStringList> LevelItems;
    QString Level;
};
// By the texts of the rule, option and level boxes; nullopt when the rule is none of the
// list's items (nothing changes).
std::optional<LoyaltyFieldsState> OptionsPointsFields(const QString& rule, const QString& option,
                                                      const QString& level);
std::optional<LoyaltyFieldsState> OptionsDiscountFields(const QString& rule, const QString& option,
                                                        const QString& level);

// ---- save -----------------------------------------------------------------------------------

// One column box as the save takes it.
struct OptionsBoxValue {
    QString Column;
    QString Key;     // empty: the box writes the whole column
    QString Text;
};

// Writes the column boxes into the one row of MMAisSet, in the given order: a box with a key
// sets that key inside the column's current text (what a box before it wrote included); any
// other box writes its trimmed text by the column's type: numbers the number the text begins
// with (0 when none), dates the date it denotes (empty: Null), yes/no true exactly for "TRUE"
// in any case, everything else the text. The row is written by one statement with bound
// values; it must change the row. Fails with the description of the error, or with an empty
// description when the statement changed no row.
struct OptionsSaveResult {
    bool Ok = false;
    QString Description;
};
OptionsSaveResult SaveOptionsRow(db::Connection& conn, const std::vector<OptionsBoxValue>& boxes);

// Writes the workstation number into MMPosSet of the workstation file on `conn` (every row;
// the file holds one). Fails with the error's description, or with none when no row changed.
OptionsSaveResult UpdateWorkstationNumber(db::Connection& conn, const QString& posNo);
