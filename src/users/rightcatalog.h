#pragma once
// The right-code catalogue: every right code the rights editor grants, with its caption and
// where it stands (a page of the editor, the operator area above the pages, or hidden).
// The catalogue's order is the order in which granted codes are written into a rights text.
#include <QString>
#include <vector>

enum class RightPlace {
    Page,          // a check box on one of the editor's pages
    OperatorArea,  // the area above the pages: 系统登陆, 前台登陆, 完全权限
    Hidden,        // no control: read with the operator's rights and written back unchanged
};

enum class RightControl {
    None,      // hidden entry
    CheckBox,
    Choice,    // "允许" (granted) / "不允许" (not granted)
};

struct RightCodeEntry {
    QString Code;
    // The check box or choice caption. Empty for report rights: their caption is the title of
    // the report, read when the editor loads.
    QString Caption;
    RightPlace Place = RightPlace::Hidden;
    RightControl Control = RightControl::None;
    int Page = 0;        // 1 to RightPageCount for Place::Page, else 0
    int PageOrder = -1;  // position among the entries of its page (or of the operator area)
    bool InCinemaFrame = false;  // the framed cinema group inside "销货管理": not ticked by 全选/取消
    bool PosOnly = false;        // shown only for the series "POS"; otherwise kept like a hidden entry

    bool IsReportRight() const;  // "RP" followed by digits only
    int ReportId() const;        // the number after "RP"; 0 when not a report right
};

struct RightPage {
    QString Caption;       // tab caption
    bool PosOnly = false;  // the page is left out unless the series is "POS"
};

inline constexpr int RightPageCount = 9;

// All 161 entries, in write order.
const std::vector<RightCodeEntry>& RightCodeCatalogue();

// The editor's pages in tab order; page n is element n - 1.
const std::vector<RightPage>& RightPages();

// The entries of page n (1-based) in their order on the page; with page 0, the entries of the
// operator area. Pointers into RightCodeCatalogue().
std::vector<const RightCodeEntry*> RightPageEntries(int page);

// Index of a code in RightCodeCatalogue(), or -1. Codes compare without regard to case, as
// keys of a rights text do.
int FindRightCode(const QString& code);
