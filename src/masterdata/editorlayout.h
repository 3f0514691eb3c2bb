#pragma once
// The record editor's layouts by kind: caption, window, button frame, the field grid and each
// field's label, limits and rules. Behaviour as data: dlgSet_Dlg applies the layout of the kind
// in SetDlgParam element 2 after the generic creation of its fields (dlgsetdlg.h).
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One editor field (txtField(k)).
struct EditorField {
    QString Label;
    int MaxLength = 0;           // bytes of code page 936; 0: no limit
    double Width = 8;            // in WidthUnits (103.125 twips)
    QString TypeCode = QStringLiteral("202");
    bool LockedWhenUsed = false; // read-only when element 5 is "Y"
    bool AlwaysLocked = false;   // read-only in every mode
    bool RightAligned = false;
    bool Centred = false;
    int MoveLeft = 0;            // twips the label's box stands left of its grid place
    bool NextToLabel = false;    // the box starts one WidthUnit right of its label's right end
    bool Hidden = false;         // the box is hidden (a companion control or nothing stands in)
    bool LabelHidden = false;
    int Next = -2;               // the successor's control code; −2: the next field (200 after the last)
    QStringList Words;           // not empty: the box is hidden and a list of these words stands over it
};

struct EditorLayout {
    QString Caption;
    std::optional<QSize> WindowSize;     // twips; default 5000 × 2220
    std::optional<QPoint> ButtonFrame;   // twips (left, top); default (3400, 150)
    int RowsPerColumn = 7;
    int RowGap = 200;
    int ColumnOffset = 3700;
    bool ButtonsSideBySide = false;      // 取消 beside 确定 instead of below it
    int ButtonGap = 300;                 // twips between them when side by side
    bool NothingRequired = false;        // no field must be filled to confirm
    std::vector<EditorField> Fields;     // FieldCount = Fields.size()
};

// The width of one WidthUnit in twips: an eighth of the prototype box that holds "12345678".
inline constexpr double WidthUnit = 825.0 / 8;

// The layout of `kind` (compared exactly), or nullptr for a kind without one.
const EditorLayout* FindEditorLayout(const QString& kind);
