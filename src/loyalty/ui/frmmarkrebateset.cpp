/*
 * Builds and drives the dialog that lists each goods item's points or discount settings from
 * ICGOODS_STOCK. FormLoad opens the connection, checks the kind and the operator's right, fills
 * the big-class box and loads the whole list. The class boxes then narrow the list through
 * cmdGOClick, which keeps its filter in filter_ so the batch buttons change the same items. Edits
 * hand their values to the record editor through the global SetDlgParam and are stored by
 * SaveItemSettings or SaveBatchChange.
 */
#include "loyalty/ui/frmmarkrebateset.h"
#include "loyalty/ui/classfilterkeys.h"

#include "core/globals.h"
#include "core/ui/reportrequest.h"
#include "loyalty/ui/frmmarkset.h"
#include "core/optiontext.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

// Shared with the window registry through GadgetRecord: the caller fills Kind and StartTab before
// load and reads Status afterwards.
MarkRebateSetParamRecord MarkRebateSetParam;

namespace {

const QString WindowCaption = QStringLiteral("品项折扣设置");
const QString DiscountTab = QStringLiteral("品项折扣详细设置");
const QString PointsTab = QStringLiteral("品项积分详细设置");
const QString GoodsTable = QStringLiteral("ICGOODS_STOCK");
// The grid is padded to at least this many data rows, and its minimum row height is set so that
// this many plus two fit its height.
constexpr int PageRows = 18;

QString CellText(db::Recordset& rs, int field)
{
    // Fields are read by position, so the select list's order decides the grid columns; Null
    // becomes empty text.
    return vb::CStr(NullToEmpty(rs.Fields(field)));
}

} // namespace

// The buttons' width: "批量修改最低折扣率" needs 1800 twips in the application's font.
constexpr int ButtonWidth = 1800;

frmMarkRebateSet::frmMarkRebateSet(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frmMarkRebateSet"));
    setWindowTitle(WindowCaption);
    resize(Twips(9705), Twips(6270));

    tbsOptions = new QTabWidget(this);
    auto* page = new QWidget;
    tbsOptions->addTab(page, DiscountTab);

    // Sized so the indices match the header's numbering; pic[0] and lbl[0] stay null in this
    // window.
    pic.assign(3, nullptr);
    lbl.assign(3, nullptr);
    Cbo.assign(2, nullptr);
    pic[2] = new QFrame(page);
    lbl[1] = new QLabel(QStringLiteral("大类："), pic[2]);
    lbl[1]->adjustSize();
    lbl[1]->move(0, Twips(60));
    Cbo[0] = new QComboBox(pic[2]);
    Cbo[0]->setGeometry(Twips(600), 0, Twips(1800), Twips(330));
    lbl[2] = new QLabel(QStringLiteral("小类："), pic[2]);
    lbl[2]->adjustSize();
    lbl[2]->move(Twips(2600), Twips(60));
    Cbo[1] = new QComboBox(pic[2]);
    Cbo[1]->setGeometry(Twips(3200), 0, Twips(1800), Twips(330));
    pic[2]->setGeometry(Twips(120), Twips(100), Twips(5200), Twips(360));

    HFG = new FlexGrid(page);
    HFG->SetSelectionMode(flexSelectionByRow);

    pic[1] = new QFrame(page);
    const auto button = [this](const QString& caption, int top) {
        auto* b = new QPushButton(caption, pic[1]);
        b->setGeometry(0, Twips(top), Twips(ButtonWidth), Twips(400));
        b->setAutoDefault(false);
        return b;
    };
    cmdClose = button(QStringLiteral("关闭"), 0);
    cmdEdit = button(QStringLiteral("修改..."), 500);
    // The order matters: CmdBatClick gets the position as its index and casts it to BatchChange (0
    // status, 1 formula, 2 lowest rate).
    CmdBat = {button(QStringLiteral("批量修改状态"), 1000), button(QStringLiteral("批量修改公式"), 1500),
              button(QStringLiteral("批量修改最低折扣率"), 2000)};
    cmdPrint = button(QStringLiteral("打印"), 2500);
    cmdGO = new QPushButton(QStringLiteral("筛选>"), page);
    cmdGO->hide();

    form_.setNavigationKeys(false);
    form_.setCancelButton(cmdClose);
    // Every key passes PreviewKey first; ClassFilterKey decides whether the form still handles it.
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });

    connect(cmdClose, &QPushButton::clicked, this, [this] { CloseOk(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditClick(); });
    for (int i = 0; i < 3; ++i)
        connect(CmdBat[std::size_t(i)], &QPushButton::clicked, this, [this, i] { CmdBatClick(i); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        OpenWindow(ReportWindowRequest(QStringLiteral("327")), this);
    });
    connect(cmdGO, &QPushButton::clicked, this, [this] { cmdGOClick(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so the box refills in
    // BigClassClick do not trigger these handlers again.
    connect(Cbo[0], &QComboBox::activated, this, [this] { BigClassClick(); });
    connect(Cbo[1], &QComboBox::activated, this, [this] { cmdGOClick(); });
    connect(HFG, &FlexGrid::DblClick, this, [this] { cmdEditClick(); });
    PlaceControls();
}

// ---- loading ------------------------------------------------------------------------------

void frmMarkRebateSet::FormLoad()
{
    // A non-empty result means the connection could not be opened; Status "ERROR" tells the caller
    // not to show the window.
    if (!ShownOpenAisDB(lease_.Take()).isEmpty()) {
        MarkRebateSetParam.Status = QStringLiteral("ERROR");
        return;
    }
    const QString kind = MarkRebateSetParam.Kind;
    QString refusal;
    // Kind picks the mode and the right needed: PXZK for discounts, PXJF for points; any other
    // Kind is refused.
    if (kind == QStringLiteral("折扣")) {
        discount_ = true;
        if (!HasRight(QStringLiteral("PXZK"), G().OperatorRights))
            refusal = QStringLiteral("您无“品项折扣设置”权限！");
    } else if (kind == QStringLiteral("积分")) {
        if (!HasRight(QStringLiteral("PXJF"), G().OperatorRights))
            refusal = QStringLiteral("您无“品项积分设置”权限！");
    } else {
        refusal = QStringLiteral("没有指定（积分/折扣）？");
    }
    if (!refusal.isEmpty()) {
        MsgBox(refusal + QStringLiteral("\r\n"), vbCritical, windowTitle());
        MarkRebateSetParam.Status = QStringLiteral("ERROR");
        return;
    }

    // Cleared only after the checks pass; the failures below set "ERROR" again.
    MarkRebateSetParam.Status.clear();
    const double tab = vb::Val(MarkRebateSetParam.StartTab);
    // With one tab, any StartTab but 1 is corrected: "" or "abc" gives Val 0 and "2" exceeds the
    // count, so both become "1".
    if (tab < 1 || tab > tbsOptions->count())
        MarkRebateSetParam.StartTab = QStringLiteral("1");
    itemRows_ = 0;

    db::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT * FROM MMClass1"), AisConnection())) {
        MsgBox(QStringLiteral("打开大类表失败！\r\n") + rs.LastError().Description, vbCritical, windowTitle());
        MarkRebateSetParam.Status = QStringLiteral("ERROR");
        return;
    }
    Cbo[0]->clear();
    // AllClassesText is always entry 0 of both boxes; BigClassClick relies on this when it keeps
    // the small class.
    Cbo[0]->addItem(AllClassesText);
    for (; !rs.Eof(); rs.MoveNext())
        Cbo[0]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass1")))));
    Cbo[0]->setCurrentIndex(0);
    Cbo[1]->clear();
    Cbo[1]->addItem(AllClassesText);
    Cbo[1]->setCurrentIndex(0);

    tabCaption_ = discount_ ? DiscountTab : PointsTab;
    tbsOptions->setTabText(0, tabCaption_);
    // Points mode keeps only the status batch; CmdBatClick also refuses indexes 1 and 2 in this
    // mode.
    if (!discount_) {
        CmdBat[1]->hide();
        CmdBat[2]->hide();
    }
    if (!LoadItemList())
        MarkRebateSetParam.Status = QStringLiteral("ERROR");
}

void frmMarkRebateSet::FormActivate()
{
    minimum_ = size();
    setMinimumSize(minimum_);
    HFG->setFocus(Qt::OtherFocusReason);
}

void frmMarkRebateSet::FormUnload()
{
    ShownCloseDatabase(lease_.Release());
}

bool frmMarkRebateSet::LoadItemList()
{
    HFG->Clear();
    HFG->SetFixedCols(0);
    HFG->SetFixedRows(1);
    HFG->SetRows(2);
    HFG->SetCols(3);
    pic[2]->hide();
    // columns_ must be set before any fill, since FillGrid, FormatItemGrid and the edits take the
    // column count and captions from it.
    columns_ = MarkRebateColumns(discount_);
    HFG->SetFormatString(MarkRebateFormat(discount_));
    pic[2]->show();
    // The row height floor comes from the grid's height: at 4000 twips it is 4000 / 20 = 200
    // twips.
    HFG->SetRowHeightMin(ToTwips(HFG->height()) / (PageRows + 2));
    // The first load is unfiltered, with no parameters.
    if (!FillGrid(QStringLiteral("SELECT ") + MarkRebateSelectList(columns_) + QStringLiteral(" FROM ") + GoodsTable,
                  {})) {
        // Closes only a window already on screen; on the first load the caller sees Status "ERROR"
        // instead.
        if (isVisible())
            close();
        return false;
    }
    return true;
}

// Reads the list into the grid; on an error shows the step and its description.
bool frmMarkRebateSet::FillGrid(const QString& sql, const db::Params& params)
{
    db::Recordset rs;
    if (!rs.Open(sql, AisConnection(), params)) {
        MsgBox(QStringLiteral("打开") + tabCaption_ + QStringLiteral("表失败！\r\n") + rs.LastError().Description,
               vbCritical, windowTitle());
        return false;
    }
    HFG->SetRedraw(false);
    const int cols = static_cast<int>(columns_.size());
    HFG->SetCols(cols);
    HFG->SetRows(1 + static_cast<int>(rs.RecordCount()));
    int row = 1;
    for (; !rs.Eof(); rs.MoveNext(), ++row)
        for (int c = 0; c < cols; ++c)
            HFG->SetTextMatrix(row, c, CellText(rs, c));
    // OnItemRow and FormatItemGrid rely on this count of records actually read; rows beyond it are
    // filler.
    itemRows_ = row - 1;
    FormatItemGrid();
    HFG->SetRedraw(true);
    return true;
}

void frmMarkRebateSet::FormatItemGrid()
{
    // Padding example: 5 items give 1 + 18 + 1 = 20 rows, with the blank ones below as filler; 30
    // items keep their 31 rows.
    if (itemRows_ < PageRows)
        HFG->SetRows(HFG->FixedRows() + PageRows + 1);
    HFG->SetRow(1);
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        HFG->SetTextMatrix(0, c, columns_[std::size_t(c)].Caption);
    HFG->SetColAlignment(3, flexAlignCenterCenter);
    HFG->SetColAlignment(4, flexAlignCenterCenter);
    // Column 0 is always hidden, and so is any other column 100 wide or less.
    HFG->SetColWidth(0, 0);
    for (int c = 1; c < HFG->Cols(); ++c)
        if (HFG->ColWidth(c) <= 100)
            HFG->SetColWidth(c, 0);
    HFG->SetCol(0);
    HFG->SetColSel(HFG->Cols() - 1);
}

bool frmMarkRebateSet::OnItemRow() const
{
    // With one heading row and 5 items, rows 1 to 5 count; filler row 6 does not.
    return HFG->Row() >= HFG->FixedRows() && HFG->Row() < HFG->FixedRows() + itemRows_;
}

// ---- the class filter ---------------------------------------------------------------------

void frmMarkRebateSet::BigClassClick()
{
    // The small class is remembered so it stays chosen if the new big class still has it.
    const QString small = Cbo[1]->currentText();
    Cbo[1]->clear();
    Cbo[1]->addItem(AllClassesText);
    Cbo[1]->setCurrentIndex(0);
    db::Recordset rs;
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass2 WHERE FClass1 = ?"), AisConnection(),
                {vb::Trim(Cbo[0]->currentText())})) {
        for (; !rs.Eof(); rs.MoveNext())
            Cbo[1]->addItem(vb::CStr(NullToEmpty(rs.Fields(QStringLiteral("FClass2")))));
    }
    const int kept = Cbo[1]->findText(small);
    // findText gives -1 when the name is missing, and entry 0 is AllClassesText, already chosen
    // above, so only a match from 1 on is restored.
    if (kept > 0)
        Cbo[1]->setCurrentIndex(kept);
    // Each change of big class reloads the list.
    cmdGOClick();
}

void frmMarkRebateSet::cmdGOClick()
{
    // Kept in filter_ so a batch change applies to the items this filter selects.
    filter_ = MakeItemFilter(Cbo[0]->currentText(), Cbo[1]->currentText());
    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT ") + MarkRebateSelectList(columns_) + QStringLiteral(" FROM ")
                        + GoodsTable + filter_.Where;
    // A test open that reports failure without the error's description; FillGrid then opens the
    // statement again and reports its own errors.
    if (!rs.Open(sql, AisConnection(), filter_.Values)) {
        MsgBox(QStringLiteral("打开") + tabCaption_ + QStringLiteral("表失败！"), vbCritical, windowTitle());
        return;
    }
    rs.Close();
    FillGrid(sql, filter_.Values);
}

// ---- edits --------------------------------------------------------------------------------

// Shows the record editor over SetDlgParam as filled; false when it was cancelled or refused.
bool frmMarkRebateSet::OpenRecordEditor()
{
    // Elements 3 and 4 place the editor: this window's top and left in twips plus 1750 and 1900.
    SetDlgParam[3] = QString::number(ToTwips(y()) + 1750);
    SetDlgParam[4] = QString::number(ToTwips(x()) + 1900);
    OpenRequest request;
    request.className = RecordEditorClass;
    request.statusElement = RecordEditorStatusElement;
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return false;
    // Element 2 is read back as the editor's status: "CANCEL" or "ERROR" means nothing is stored.
    return SetDlgParam[2] != QStringLiteral("CANCEL") && SetDlgParam[2] != QStringLiteral("ERROR");
}

void frmMarkRebateSet::cmdEditClick()
{
    if (!OnItemRow())
        return;
    const int row = HFG->Row();
    SetDlgParam = SetDlgParamRecord();
    SetDlgParam[1] = QStringLiteral("修改");
    SetDlgParam[2] = tabCaption_;
    // Column c travels in element c + 5, and the editor returns the edited text in the same
    // elements.
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        SetDlgParam[c + 5] = HFG->TextMatrix(row, c);
    if (!OpenRecordEditor())
        return;

    QStringList values;
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        values << SetDlgParam[c + 5];
    // The item is keyed by column 1 as it was shown before the edit.
    const QString failure =
        SaveItemSettings(AisConnection(), discount_, tabCaption_, HFG->TextMatrix(row, 1), values);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, tabCaption_ + QStringLiteral(" - 修改"));
        return;
    }
    // The row shows what was stored.
    for (int c = 4; c < static_cast<int>(columns_.size()); ++c) {
        QString shown = values[c];
        // Column 5 always shows ItemLevelWord, whatever was entered; numeric columns show the
        // value as SettingNumber reads it, and columns 0 to 3 are left as they were.
        if (c == 5)
            shown = ItemLevelWord;
        else if (columns_[std::size_t(c)].ValueType == QStringLiteral("N"))
            shown = vb::CStr(vb::Variant(SettingNumber(values[c])));
        HFG->SetTextMatrix(row, c, shown);
    }
}

void frmMarkRebateSet::CmdBatClick(int index)
{
    // The guards require an item row and an index from 0 to 2, and in points mode they allow index
    // 0 only.
    if (!OnItemRow() || index < 0 || index > 2 || (!discount_ && index > 0))
        return;
    const QString kind = MarkRebateSetParam.Kind;
    SetDlgParam = SetDlgParamRecord();
    SetDlgParam[1] = QStringLiteral("修改");
    const QString prefix = QStringLiteral("品项") + kind + QStringLiteral("详细设置-");
    // Each batch preselects element 6: status "启用", the formula from the current row's column 6,
    // or a lowest rate of "100".
    switch (index) {
    case 0:
        SetDlgParam[2] = prefix + QStringLiteral("批量修改状态");
        SetDlgParam[6] = QStringLiteral("启用");
        break;
    case 1:
        SetDlgParam[2] = prefix + QStringLiteral("批量修改") + kind + QStringLiteral("公式");
        SetDlgParam[6] = HFG->TextMatrix(HFG->Row(), 6);
        break;
    default:
        SetDlgParam[2] = prefix + QStringLiteral("批量修改最低折扣率");
        SetDlgParam[6] = QStringLiteral("100");
        break;
    }
    if (!OpenRecordEditor())
        return;
    // filter_ is the one the last cmdGOClick built; before any filtering since load it is
    // default-constructed.
    const QString failure = SaveBatchChange(AisConnection(), discount_, tabCaption_, static_cast<BatchChange>(index),
                                            SetDlgParam[6], filter_);
    if (!failure.isEmpty()) {
        MsgBox(failure, vbCritical, tabCaption_ + QStringLiteral(" - 修改"));
        return;
    }
    cmdGOClick();
}

// ---- keys, closing and size ---------------------------------------------------------------

void frmMarkRebateSet::CloseOk()
{
    MarkRebateSetParam.Status = QStringLiteral("OK");
    close();
}

VbForm::Key frmMarkRebateSet::PreviewKey(QKeyEvent* event)
{
    return ClassFilterKey(ClassFilterWindow{this, tbsOptions, Cbo, HFG, [this] { BigClassClick(); },
                                            [this] { cmdGOClick(); }, [this] { return OnItemRow(); },
                                            [this] { CloseOk(); }},
                          event);
}

void frmMarkRebateSet::resizeEvent(QResizeEvent* event)
{
    VbDialog::resizeEvent(event);
    PlaceControls();
}

void frmMarkRebateSet::PlaceControls()
{
    const int margin = Twips(60);
    // The tab widget leaves 60 twips on the left, top and right and 200 twips at the bottom.
    tbsOptions->setGeometry(margin, margin, width() - 2 * margin, height() - margin - Twips(200));
    // The page's size as the tab widget will give it: the tab widget sizes its page only once it
    // is shown, after this window's own resize, so the grid is placed by the page's area as the
    // style lays it out (its rows are measured on that before the window shows).
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(tbsOptions);
    frame.shape = tbsOptions->tabBar()->shape();
    frame.tabBarSize = tbsOptions->tabBar()->sizeHint();
    frame.lineWidth = tbsOptions->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tbsOptions);
    frame.rect = tbsOptions->rect();
    const QRect pageArea = tbsOptions->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &frame, tbsOptions);
    const int pageWidth = pageArea.width();
    const int pageHeight = pageArea.height();
    // The button column sits 100 twips in from the page's right edge, starting 500 twips down.
    pic[1]->setGeometry(pageWidth - Twips(100) - Twips(ButtonWidth), Twips(500), Twips(ButtonWidth), Twips(3000));
    // The grid runs from 120 twips to 200 twips short of the buttons and down to 150 twips above
    // the page's bottom; std::max keeps both sizes from going negative.
    HFG->setGeometry(Twips(120), Twips(500), std::max(0, pic[1]->x() - Twips(200) - Twips(120)),
                     std::max(0, pageHeight - Twips(150) - Twips(500)));
}

void registerLoyaltyWindows()
{
    registerMarkSetWindow();
    RegisterWindow(QStringLiteral("frmMarkRebateSet"), WindowClass{
        .create = CreateWindow<frmMarkRebateSet>,
        .load = {},
        .record = GadgetRecord(MarkRebateSetParam),
    });
}
