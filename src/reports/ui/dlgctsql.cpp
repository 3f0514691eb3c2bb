/*
 * Implements the report query designer dialog, which edits a report definition as three grids:
 * basic conditions, general conditions and the output table structure. The constructor builds
 * fixed widgets. FormLoad reads the caller's request from the global CtSQLParam into `state_`,
 * loads the definition and paints the grids from it. Clicks on grid cells open an editor laid over
 * the cell through `overlay_`. When the editor closes, its text is written into `state_` and the
 * grid is repainted, so `state_` always holds the truth and the grids only show it. OK or Save
 * writes `state_` back through reports::SaveDefinition, and the outcome is left in
 * CtSQLParam.Result for the caller.
 */
#include "reports/ui/dlgctsql.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/ui/boundfields.h"
#include "core/ui/dbconnbox.h"
#include "core/ui/periodmenu.h"
#include "platform/db/recordset.h"
#include "platform/ui/vbform.h"
#include "reports/designeredit.h"
#include "reports/reportquery.h"
#include "core/optiontext.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "shell/permittedmenu.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmmainface.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

// Shared with the caller: FormLoad reads OpenMode, SourceId, WorkId, OpenedId and Table1 from it,
// and the dialog leaves ERROR, CANCEL or OK in Result. FormUnload clears OpenMode, so the next
// opening is a design opening unless the caller sets it again.
CtSQLParamRecord CtSQLParam;

namespace reports {

namespace {

// The general conditions' grid and its two buttons, where they stand below the basic grid.
constexpr int GeneralGridTop = 1785;
// Design units, passed through Twips like every other position in this file; CmdAll_Click uses
// them to put the general grid and its buttons back after the basic grid is shown again.
constexpr int GeneralGridHeight = 945;
constexpr int GeneralDelTop = 1965;
constexpr int GeneralInsertTop = 2370;
// The output grid as designed; it grows downwards, and the window with it, to show its rows.
constexpr int OutputGridTop = 3240;
constexpr int OutputGridHeight = 1950;
// That is 5250 units; fitOutputGrid adds to it whatever the output grid grows beyond
// OutputGridHeight.
constexpr int WindowHeight = 5670 - 420;
// showConditionGrid applies this format only when the grid's current one differs, so repainting
// after every edit does not reapply it.
const QString ConditionFormat =
    QStringLiteral("^   |<条件项        |^比较关系|<条件值                                             |逻辑  |");
// Reloaded into the operator picker on each FormLoad; the same texts are what the operator column
// of a condition row holds.
const QStringList DesignOperators = {QStringLiteral("NOT LIKE"), QStringLiteral("LIKE"), QStringLiteral("="),
                               QStringLiteral(">"),        QStringLiteral(">="),   QStringLiteral("<"),
                               QStringLiteral("<="),       QStringLiteral("<>"),   QStringLiteral("范围")};

// Twips turns design units into the pixel values that setGeometry takes.
void designPlace(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

QPushButton* designButton(QWidget* parent, const QString& text, const QString& tip, int left, int top, int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    // No button except CmdOK takes Enter as its default, so Enter in any editor goes to CmdOK.
    b->setAutoDefault(false);
    designPlace(b, left, top, width, height);
    return b;
}

QComboBox* designPicker(QWidget* parent, const QString& tip)
{
    auto* c = new QComboBox(parent);
    c->setToolTip(tip);
    // as high as a grid row: a picker laid over a cell keeps its own height, and a taller one
    // would cover the row below, so that a click there reached the picker, not the grid
    c->resize(c->width(), Twips(300));
    // Pickers stay hidden until the cell overlay places one over a cell.
    c->hide();
    return c;
}

} // namespace

dlgCtSQL::dlgCtSQL(QWidget* parent) : VbDialog(parent)
{
    setWindowTitle(ReportQueryBoxTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
}

dlgCtSQL::~dlgCtSQL() = default;

void dlgCtSQL::build()
{
    // 9435 - 90 by 5250 design units; layoutConditionMode and fitOutputGrid change only the height
    // afterwards.
    setFixedSize(Twips(9435 - 90), Twips(WindowHeight));

    // Holds the title row, both condition grids and their buttons, and is also the parent of the
    // condition value editors.
    Picture1 = new QWidget(this);
    designPlace(Picture1, 0, 0, 9270, 2850);
    lblTitle = TwipsLabel(QStringLiteral("标题："), Picture1, 120, 150);
    txtSqlName = new QLineEdit(Picture1);
    designPlace(txtSqlName, 720, 100, 2640, 300);
    Label4 = TwipsLabel(QStringLiteral("查询表："), Picture1, 3480, 150);
    CboTable = new QComboBox(Picture1);
    designPlace(CboTable, 4320, 100, 1740, 300);
    // The filter swallows typed characters, so a table changes only by choosing it from the list.
    CboTable->installEventFilter(this);
    connect(CboTable, &QComboBox::activated, this, [this] { CboTable_Click(); });
    CmdDR = designButton(Picture1, QStringLiteral("导入"), QStringLiteral("导入报表设置"), 6150, 100, 735, 300);
    CmdSave = designButton(Picture1, QStringLiteral("保存"), QStringLiteral("保存报表设置"), 6930, 100, 735, 300);
    CmdOK = designButton(Picture1, QStringLiteral("确定"), QStringLiteral("完成报表设置并退出"), 7710, 100, 735, 300);
    CmdCancel = designButton(Picture1, QStringLiteral("取消"), QStringLiteral("取消报表设置并退出"), 8490, 100, 735, 300);
    CmdOK->setDefault(true);
    connect(CmdDR, &QPushButton::clicked, this, [this] { CmdDR_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });

    // Index 0 is the basic condition grid and index 1 the general one; CmdDel, CmdInsert,
    // `state_`.Cond and the signal wiring all use the same index.
    for (int g = 0; g < 2; ++g) {
        auto* grid = new FlexGrid(Picture1);
        grid->setToolTip(g == 0 ? QStringLiteral("基本条件区域") : QStringLiteral("一般条件区域"));
        grid->SetRowHeightMin(300);
        if (g == 0)
            designPlace(grid, 100, 510, 8160, 1245);
        else
            designPlace(grid, 100, GeneralGridTop, 8160, GeneralGridHeight);
        FlexGrid1.push_back(grid);
    }
    const QString area[2] = {QStringLiteral("基本条件"), QStringLiteral("条件")};
    CmdDel.push_back(designButton(Picture1, QStringLiteral("删除"), area[0] + QStringLiteral(" - 删除本行条件"), 8355, 645, 735, 285));
    CmdInsert.push_back(designButton(Picture1, QStringLiteral("插入"), area[0] + QStringLiteral(" - 插入一行条件"), 8355, 1050, 735, 285));
    // Shown only in condition mode, where it toggles the basic grid; its text, 显示 or 隐藏, is also
    // the state that CmdAll_Click and showConditionGrid test.
    CmdAll = designButton(Picture1, QStringLiteral("显示"), QStringLiteral("显示‘基本条件’框"), 8355, 1545, 735, 285);
    CmdAll->hide();
    CmdDel.push_back(designButton(Picture1, QStringLiteral("删除"), area[1] + QStringLiteral(" - 删除本行条件"), 8355, GeneralDelTop, 735, 285));
    CmdInsert.push_back(designButton(Picture1, QStringLiteral("插入"), area[1] + QStringLiteral(" - 插入一行条件"), 8355, GeneralInsertTop, 735, 285));

    CboFilter = {designPicker(Picture1, QStringLiteral("选择条件字段")), designPicker(Picture1, QStringLiteral("指定比较关系")),
                 designPicker(Picture1, QStringLiteral("选择条件连接方式"))};
    // Only the link picker has fixed entries here; the field picker is filled from the table's
    // fields and the operator picker on FormLoad.
    CboFilter[2]->addItems({QStringLiteral("AND"), QStringLiteral("OR")});

    Label1 = TwipsLabel(QStringLiteral("定义查询输出表结构："), this, 120, 2940);
    const QString outTips[4] = {QStringLiteral("调整字段排在第一个"), QStringLiteral("调整字段排在前一个"),
                                QStringLiteral("调整字段排在下一个"), QStringLiteral("调整字段排在最后")};
    const QString outTexts[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    // Left edges of 2400, 2760, 3120 and 3480; the index i is what OutputOrderTarget receives.
    for (int i = 0; i < 4; ++i)
        CmdOut.push_back(designButton(this, outTexts[i], outTips[i], 2400 + i * 360, 2910, 345, 260));
    LabSet = TwipsLabel(QStringLiteral("其它设置："), this, 6900, 2940);
    CmdSet = designButton(this, QStringLiteral("设置"), QString(), 7950, 2895, 735, 285);
    connect(CmdSet, &QPushButton::clicked, this, [this] { CmdSet_Click(); });
    FlexGrid2 = new FlexGrid(this);
    FlexGrid2->SetRowHeightMin(300);
    designPlace(FlexGrid2, 100, OutputGridTop, 9150, OutputGridHeight);
    // the widths and heights that the operator drags with the mouse are kept: column widths at
    // the edges of the column headings, row heights at the edges of the row headers
    QHeaderView* rowHeaders = FlexGrid2->verticalHeader();
    // The row headers are shown only so that their edges can be dragged, 150 units wide.
    rowHeaders->show();
    rowHeaders->setSectionResizeMode(QHeaderView::Interactive);
    rowHeaders->setFixedWidth(Twips(150));
    for (QHeaderView* header : {FlexGrid2->horizontalHeader(), rowHeaders})
        header->viewport()->installEventFilter(this);
    // Column 0 is the headings column and is not kept. Resizes made while painting are not kept
    // either, because draggingHeader_ is true only between a mouse press and release on a header.
    connect(FlexGrid2->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (draggingHeader_ && section > 0 && section < state_.Output.Cols)
            state_.Output.ColWidths[size_t(section)] = ToTwips(size);
    });
    connect(rowHeaders, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int row = section + 1;   // the column headings stand for row 0
        if (draggingHeader_ && row < state_.Output.Rows())
            state_.Output.RowHeights[size_t(row)] = ToTwips(size);
    });
    CboFld = {designPicker(this, QString()), designPicker(this, QString()), designPicker(this, QString())};
    // These entries must match what the output grid's aggregate and sort rows hold, because
    // showPickerText selects an entry by its text.
    CboFld[1]->addItems({QStringLiteral("(无)"), QStringLiteral("GROUP"), QStringLiteral("计数"), QStringLiteral("求和"),
                         QStringLiteral("最小值"), QStringLiteral("最大值"), QStringLiteral("平均数")});
    CboFld[2]->addItems({QStringLiteral("(无)"), QStringLiteral("升序"), QStringLiteral("降序")});
    // One line edit per text row of the output grid; enterOutputCell picks index 0 for the title
    // row and row - OutShown + 1 for the rows from OutShown onward.
    for (int i = 0; i < 4; ++i) {
        auto* t = new QLineEdit(this);
        t->setAlignment(Qt::AlignCenter);
        t->hide();
        txtInput.push_back(t);
    }
    // textEdited fires only on the operator's typing, so ShowState's setText does not write back
    // into the state.
    connect(txtSqlName, &QLineEdit::textEdited, this, [this](const QString& text) { state_.Title = text; });
    buildEditors();
}

// ---- load and unload ----------------------------------------------------------------------

void dlgCtSQL::loadFailed(const QString& message)
{
    // An empty message fails quietly, as LoadDefinition does after showing its own message.
    if (!message.isEmpty())
        MsgBox(message, vbInformation, ReportQueryBoxTitle);
    CtSQLParam.Result = QStringLiteral("ERROR");
    // The window is moved to the screen's right edge, keeping its vertical position.
    move(Twips(ScreenWidth()), y());
}

void dlgCtSQL::FormLoad()
{
    // An empty text from ais_.Take means the company database opened; any other text is its error.
    const QString error = ais_.Take();
    if (!error.isEmpty()) {
        loadFailed(QStringLiteral("打开帐套数据库失败！") + vb::vbCrLf + error);
        return;
    }
    // Any OpenMode other than CONDITION, after trimming and upper-casing, including an empty one,
    // opens the full designer.
    const bool conditionMode = CtSQLParam.OpenMode.trimmed().toUpper() == QStringLiteral("CONDITION");
    // toInt gives 0 for an ID that is not a number.
    state_ = NewDesignState(CtSQLParam.SourceId.toInt(), CtSQLParam.WorkId.toInt(), CtSQLParam.OpenedId.toInt(),
                            CtSQLParam.Table1, conditionMode);
    // Set before loading, so a window closed any way other than OK reports CANCEL unless a later
    // failure replaces it with ERROR.
    CtSQLParam.Result = QStringLiteral("CANCEL");
    CboFilter[1]->clear();
    CboFilter[1]->addItems(DesignOperators);
    CboTable->clear();
    CboTable->addItems(QueryTableNames());
    // Cleared so that LoadDefinition sets it from the loaded table rather than from an earlier
    // opening.
    tableTag_.clear();
    if (!LoadDefinition(state_.SourceId)) {
        CtSQLParam.Result = QStringLiteral("ERROR");
        return;
    }
    // Condition mode skips the design right check below; only the full designer needs SJBB.
    if (conditionMode) {
        layoutConditionMode();
        return;
    }
    if (!HasRight(QStringLiteral("SJBB"), G().OperatorRights))
        loadFailed(QStringLiteral("您无“设计报表”权限！"));
}

void dlgCtSQL::layoutConditionMode()
{
    // Hides everything for the table and output structure, leaving only the general condition
    // grid, its buttons and OK/Cancel.
    for (QWidget* w : std::initializer_list<QWidget*>{CmdDR, Label4, CboTable, Label1, LabSet, CmdSave})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{CmdOut[0], CmdOut[1], CmdOut[2], CmdOut[3], CmdSet, FlexGrid2}) {
        w->setEnabled(false);
        w->hide();
    }
    // 2850 + 70 + 450 = 3370 units, just the condition area plus the extra 70 given to Picture1
    // below.
    setFixedHeight(Twips(2850 + 70 + 450));
    FlexGrid1[0]->hide();
    CmdDel[0]->hide();
    CmdInsert[0]->hide();
    // The general grid takes the basic grid's place and both heights, less 50: 1245 + 945 - 50 =
    // 2140 units. Its buttons move up to the basic grid's button positions.
    FlexGrid1[1]->setGeometry(FlexGrid1[0]->x(), FlexGrid1[0]->y(), FlexGrid1[1]->width(),
                              FlexGrid1[0]->height() + FlexGrid1[1]->height() - Twips(50));
    Picture1->resize(Picture1->width(), Picture1->height() + Twips(70));
    CmdDel[1]->move(CmdDel[1]->x(), CmdDel[0]->y());
    CmdInsert[1]->move(CmdInsert[1]->x(), CmdInsert[0]->y());
    CmdAll->show();
}

void dlgCtSQL::FormUnload()
{
    // Releases the database connection taken on load.
    ShownCloseDatabase(ais_.Release());
    CtSQLParam.OpenMode.clear();
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, 0, 0, false);
}

bool dlgCtSQL::LoadDefinition(qint32 id)
{
    // The loaded table becomes tableTag_, the last accepted table that CboTable_Click compares
    // against.
    const DesignLoad load = reports::LoadDefinition(state_, AisConnection(), id);
    tableTag_ = state_.TableName;
    // Painted even when loading fails, so the grids show whatever the loader left in the state.
    ShowState();
    if (!load.Ok) {
        MsgBox(OutiniError + vb::vbCrLf + load.Error, vbInformation, ReportQueryBoxTitle);
        return false;
    }
    showFieldsError(load.FieldsError);
    return true;
}

void dlgCtSQL::LoadTableFields(const QString& tableName)
{
    // Only the pickers are refilled here; callers repaint the grids themselves.
    const QString error = reports::LoadTableFields(state_, AisConnection(), tableName);
    fillFieldPickers();
    showFieldsError(error);
}

void dlgCtSQL::showFieldsError(const QString& error)
{
    if (!error.isEmpty())
        MsgBox(QStringLiteral("程序在打开MMFieldInfo表时出错。") + vb::vbCrLf + error, vbInformation, ReportQueryBoxTitle);
}

// ---- showing the state ----------------------------------------------------------------------

void dlgCtSQL::ShowState()
{
    // Repaints every part of the window from `state_`; it writes nothing back.
    txtSqlName->setText(state_.Title);
    CboTable->setCurrentIndex(CboTable->findText(state_.TableName));
    // A table name that is not in the list leaves the combo with empty text rather than showing a
    // stale entry.
    if (CboTable->currentIndex() < 0)
        CboTable->setCurrentText(QString());
    showCaption();
    showConditionGrid(0);
    showConditionGrid(1);
    showOutputGrid();
    fillFieldPickers();
}

void dlgCtSQL::showCaption()
{
    // A title T in design mode for source 120 reads "T - 报表设置 | 报表ID：120".
    setWindowTitle(state_.Title + QStringLiteral(" - ")
                   + (state_.ConditionMode ? QStringLiteral("条件设置") : QStringLiteral("报表设置"))
                   + QStringLiteral(" | 报表ID：") + QString::number(state_.SourceId));
}

void dlgCtSQL::showConditionGrid(int g)
{
    // The grid is resized to the model and every cell is rewritten. rendering_ stays true
    // throughout, so the cell-change signals this raises open no editor. Its earlier value is
    // restored, so a caller already painting stays guarded.
    const DesignGrid& model = state_.Cond[size_t(g)];
    FlexGrid* grid = FlexGrid1[size_t(g)];
    const bool wasRendering = rendering_;
    rendering_ = true;
    grid->SetRedraw(false);
    grid->SetCols(model.Cols);
    grid->SetRows(model.Rows());
    grid->SetFixedRows(model.FixedRows);
    grid->SetFixedCols(model.FixedCols);
    if (grid->FormatString() != ConditionFormat)
        grid->SetFormatString(ConditionFormat);
    for (int r = 0; r < model.Rows(); ++r)
        for (int c = 0; c < model.Cols; ++c)
            grid->SetTextMatrix(r, c, model.Text(r, c));
    for (int c = 0; c < model.Cols; ++c)
        if (model.ColWidths[size_t(c)] >= 0)
            grid->SetColWidth(c, model.ColWidths[size_t(c)]);
    // the basic grid's headers stand for both grids, except when the general grid stands alone
    if (g == 1 && !state_.ConditionMode && CmdAll->text() != QStringLiteral("显示"))
        grid->SetRowHeight(0, 0);
    grid->SetRedraw(true);
    rendering_ = wasRendering;
}

void dlgCtSQL::showOutputGrid()
{
    const DesignGrid& model = state_.Output;
    FlexGrid* grid = FlexGrid2;
    const bool wasRendering = rendering_;
    rendering_ = true;
    grid->SetRedraw(false);
    grid->SetCols(model.Cols);
    grid->SetRows(model.Rows());
    grid->SetFixedRows(model.FixedRows);
    grid->SetFixedCols(model.FixedCols);
    // the row headers only offer their edges to the mouse
    grid->setVerticalHeaderLabels(QStringList(grid->rowCount(), QString()));
    // Model row r is painted to grid row r with SetTextMatrix, while the tint below indexes items
    // by r - 1, because model row 0 holds the column headings.
    for (int r = 0; r < model.Rows(); ++r) {
        for (int c = 0; c < model.Cols; ++c)
            grid->SetTextMatrix(r, c, model.Text(r, c));
        if (model.RowHeights[size_t(r)] >= 0)
            grid->SetRowHeight(r, model.RowHeights[size_t(r)]);
    }
    for (int c = 1; c < model.Cols; ++c) {
        grid->SetColAlignment(c, flexAlignCenterCenter);
        if (model.ColWidths[size_t(c)] >= 0)
            grid->SetColWidth(c, model.ColWidths[size_t(c)]);
    }
    // odd rows tinted across the output columns
    const QColor tint(0xDB, 0xDF, 0xFD);
    for (int r = 1; r < model.Rows(); ++r)
        for (int c = 1; c < model.Cols; ++c)
            if (QTableWidgetItem* item = grid->item(r - 1, c))
                item->setBackground(r % 2 == 1 ? tint : QColor(Qt::white));
    grid->SetRedraw(true);
    rendering_ = wasRendering;
    // Refitting after each repaint keeps the grid and window heights following the row count and
    // the dragged row heights.
    fitOutputGrid();
}

void dlgCtSQL::fitOutputGrid()
{
    // In condition mode the output grid is hidden and the window keeps the height set by
    // layoutConditionMode.
    if (state_.ConditionMode)
        return;
    // every row at its full height between the column headings and the scroll bar: the grid
    // grows downwards to hold them, and the window below it
    FlexGrid* grid = FlexGrid2;
    const QHeaderView* headings = grid->horizontalHeader();
    const int headingHeight = headings->isHidden() ? 0 : std::max(headings->minimumHeight(), headings->sizeHint().height());
    // The needed pixel height is the frame on both sides, the heading row, all row headers
    // together and a horizontal scroll bar's height.
    const int rows = 2 * grid->frameWidth() + headingHeight + grid->verticalHeader()->length()
                     + grid->horizontalScrollBar()->sizeHint().height();
    // A grid whose rows need less than Twips(1950) keeps its designed height. Rows needing
    // Twips(1950) + 40 pixels make the grid 40 pixels taller, and the window's fixed height grows
    // by the same 40.
    const int height = std::max(rows, Twips(OutputGridHeight));
    grid->resize(grid->width(), height);
    setFixedHeight(Twips(WindowHeight) + height - Twips(OutputGridHeight));
}

void dlgCtSQL::fillFieldPickers()
{
    // Entry 0 of both pickers is (无), the choice that clears a cell. The output field picker also
    // offers Exp: at entry 1 for an expression. Fields follow from DesignFields, and the output
    // picker carries each field's type as item data.
    CboFilter[0]->clear();
    CboFilter[0]->addItem(QStringLiteral("(无)"));
    CboFld[0]->clear();
    CboFld[0]->addItem(QStringLiteral("(无)"));
    CboFld[0]->addItem(QStringLiteral("Exp:"));
    for (const CatalogueField& f : DesignFields(state_)) {
        CboFilter[0]->addItem(f.HZ_XX);
        CboFld[0]->addItem(f.HZ_XX, f.Field_Type);
    }
}


// ---- the grids' editors -------------------------------------------------------------------------

namespace {

const QString GivenEntry = QStringLiteral("<指定>");

QLabel* rangeLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("至"), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setAutoFillBackground(true);
    return label;
}

QString modeOf(const QComboBox* combo)
{
    return combo->property("mode").toString();
}

} // namespace

void dlgCtSQL::buildEditors()
{
    // A thin button 15 units high across the window's width, handed to overlay_.WatchScroll with
    // each grid.
    Command1 = new QPushButton(this);
    Command1->setToolTip(QString());
    designPlace(Command1, 0, 2862, 9270, 15);
    Command1->setAutoDefault(false);
    for (int g = 0; g < 2; ++g) {
        overlay_.WatchScroll(FlexGrid1[size_t(g)], Command1);
        // A move to another cell always opens that cell's editor. A click opens one only when no
        // editor is open, so clicking the current cell again reopens it.
        connect(FlexGrid1[size_t(g)], &FlexGrid::RowColChange, this, [this, g] {
            if (!rendering_)
                CellOverlay::EnterCell([this, g] { enterConditionCell(g); });
        });
        connect(FlexGrid1[size_t(g)], &FlexGrid::Click, this, [this, g] {
            if (!rendering_ && !overlay_.IsOpen())
                CellOverlay::EnterCell([this, g] { enterConditionCell(g); });
        });
        connect(CmdInsert[size_t(g)], &QPushButton::clicked, this, [this, g] { CmdInsert_Click(g); });
        connect(CmdDel[size_t(g)], &QPushButton::clicked, this, [this, g] { CmdDel_Click(g); });
    }
    connect(CmdAll, &QPushButton::clicked, this, [this] { CmdAll_Click(); });
    overlay_.WatchScroll(FlexGrid2, Command1);
    connect(FlexGrid2, &FlexGrid::RowColChange, this, [this] {
        if (!rendering_)
            CellOverlay::EnterCell([this] { enterOutputCell(); });
    });
    connect(FlexGrid2, &FlexGrid::Click, this, [this] {
        if (!rendering_ && !overlay_.IsOpen())
            CellOverlay::EnterCell([this] { enterOutputCell(); });
    });
    for (int i = 0; i < 4; ++i)
        connect(CmdOut[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdOut_Click(i); });

    // the pickers take no typed characters; the field picker of the output grid takes an
    // expression after "Exp:"
    for (QComboBox* c : {CboFilter[0], CboFilter[1], CboFilter[2], CboFld[0], CboFld[1], CboFld[2]}) {
        // Editable so that each picker has a line edit for the Exp: text; pickerKey, through the
        // filters installed here on both the combo and its line edit, decides what typing reaches
        // it.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
    }
    for (int i = 0; i < 3; ++i) {
        connect(CboFilter[size_t(i)], &QComboBox::activated, this, [this, i] {
            if (!overlay_.IsOpen())
                return;
            // An open editor not on the general grid is taken to be on the basic grid.
            const int g = overlay_.Grid() == FlexGrid1[1] ? 1 : 0;
            const int row = overlay_.Row();
            // Choosing (无) in the field picker changes nothing here; the cell is cleared when the
            // overlay closes and enterConditionCell's commit sees the (无).
            if (i == 0 && CboFilter[0]->currentText() != QStringLiteral("(无)"))
                ConditionFieldChosen(state_, g, row);
            else if (i == 1)
                ConditionOperatorChosen(state_, g, row);
            showConditionGrid(g);
        });
    }
    connect(CboFld[0], &QComboBox::activated, this, [this](int index) {
        if (overlay_.IsOpen())
            OutputFieldChosen(state_, overlay_.Col(), CboFld[0]->itemText(index), CboFld[0]->itemData(index).toInt());
    });
    connect(CboFld[1], &QComboBox::activated, this, [this](int index) {
        if (overlay_.IsOpen())
            OutputAggregateChosen(state_, overlay_.Col(), CboFld[1]->itemText(index));
    });
    for (QLineEdit* t : txtInput)
        t->installEventFilter(this);

    // value editors
    CboYesNo = designPicker(Picture1, QString());
    CboUser = designPicker(Picture1, QString());
    // Used for value lists read from the database; unlike the other value combos, the operator may
    // type into it.
    DataCombo1 = designPicker(Picture1, QString());
    DataCombo1->setEditable(true);
    DataCombo1->setInsertPolicy(QComboBox::NoInsert);
    DataCombo1->installEventFilter(this);
    for (QComboBox* c : {CboYesNo, CboUser})
        c->installEventFilter(this);

    // a value panel: its mode combo across the whole panel, the inputs laid on top of it
    auto panel = [this](QComboBox*& combo) {
        auto* pic = new QWidget(Picture1);
        designPlace(pic, 0, 0, 4710, 300);
        pic->hide();
        combo = new QComboBox(pic);
        combo->setToolTip(QStringLiteral("指定模式"));
        return pic;
    };
    PicDateTime = panel(cboDate);
    const QString dtTips[4] = {QStringLiteral("指定日期"), QStringLiteral("指定时间"), QStringLiteral("指定到日期"),
                               QStringLiteral("指定到时间")};
    for (int i = 0; i < 4; ++i) {
        auto* dt = new QDateTimeEdit(PicDateTime);
        // Even indexes show dates and odd ones times: DT[0] and DT[1] are the start, DT[2] and
        // DT[3] the end of a range.
        dt->setDisplayFormat(i % 2 == 0 ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm"));
        dt->setToolTip(dtTips[i]);
        dt->hide();
        DT.push_back(dt);
    }
    txtDT = rangeLabel(PicDateTime);
    txtDT->hide();

    PicExample = panel(CboExample);
    for (int i = 0; i < 2; ++i) {
        auto* t = new QLineEdit(PicExample);
        t->hide();
        InstallKeyFilter(t);
        t->installEventFilter(this);
        txtExample.push_back(t);
    }
    TxtExamZH = rangeLabel(PicExample);
    TxtExamZH->hide();

    PicPeriod = panel(CboPeriod);
    for (int i = 0; i < 2; ++i) {
        auto* t = new QLineEdit(PicPeriod);
        VbForm::SetTag(t, QStringLiteral("-3"));
        InstallKeyFilter(t);
        t->hide();
        txtPeriod.push_back(t);
        auto* b = new QPushButton(QStringLiteral("…"), PicPeriod);
        b->setAutoDefault(false);
        b->hide();
        b->installEventFilter(this);
        CmdPeriod.push_back(b);
    }
    txtPeriodZH = rangeLabel(PicPeriod);
    txtPeriodZH->hide();

    for (QComboBox* combo : {cboDate, CboExample, CboPeriod}) {
        combo->installEventFilter(this);
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            // Choosing the <指定> entry seeds the inputs with a starting value built from the
            // panel's mode, today's date and the FCurrPeriod setting. Any other entry is a
            // finished value, so only the combo stays visible.
            if (combo->itemText(index) == GivenEntry) {
                const QString period = GetAisSet(QStringLiteral("FCurrPeriod")).toString().trimmed();
                loadPanel(combo, ValueModeStart(modeOf(combo), QDate::currentDate(), period));
            } else {
                showPanelInputs(combo, false);
            }
        });
    }
}

void dlgCtSQL::showPanelInputs(QComboBox* combo, bool given)
{
    // Every direct child of the panel except the combo is hidden first, so inputs left over from
    // another mode never stay visible.
    QWidget* panel = combo->parentWidget();
    const QString mode = modeOf(combo);
    const int width = panel->width();
    const int height = panel->height();
    combo->setGeometry(0, 0, width, height);
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != combo)
            w->hide();
    if (!given) {
        combo->raise();
        return;
    }
    const bool range = mode.endsWith(QStringLiteral("范围"));
    // The inputs leave the last 310 units of the combo uncovered.
    const int room = width - Twips(310);
    std::vector<QWidget*> shown;
    if (combo == CboExample) {
        if (range) {
            // For the 4710-unit panel, room is 4400 units and each value box 2050, with the
            // 300-unit 至 label between them.
            const int each = (room - Twips(300)) / 2;
            txtExample[0]->setGeometry(0, 0, each, height);
            TxtExamZH->setGeometry(each, 0, Twips(300), height);
            txtExample[1]->setGeometry(each + Twips(300), 0, each, height);
            shown = {txtExample[0], TxtExamZH, txtExample[1]};
        } else if (mode != QStringLiteral("是否")) {
            txtExample[0]->setGeometry(Twips(20), 0, room, height);
            shown = {txtExample[0]};
        }
    } else if (combo == cboDate) {
        const int date = Twips(1300), time = Twips(810), label = Twips(300);
        std::vector<std::pair<QWidget*, int>> chain;
        // Mode 日期 gives a date box, 时间 a time box, and 日期时间 both. Range modes add the label and a
        // second set. For 日期时间范围 the left edges are 0, 1300, 2110, 2410 and 3710 units, and the
        // last box ends at 4520, inside the panel.
        if (mode.startsWith(QStringLiteral("日期")))
            chain.emplace_back(DT[0], date);
        if (mode.startsWith(QStringLiteral("时间")) || mode.startsWith(QStringLiteral("日期时间")))
            chain.emplace_back(DT[1], time);
        if (range) {
            chain.emplace_back(txtDT, label);
            if (mode.startsWith(QStringLiteral("日期")))
                chain.emplace_back(DT[2], date);
            if (mode.startsWith(QStringLiteral("时间")) || mode.startsWith(QStringLiteral("日期时间")))
                chain.emplace_back(DT[3], time);
        }
        int x = 0;
        for (const auto& [w, wide] : chain) {
            w->setGeometry(x, 0, wide, height);
            x += wide;
            shown.push_back(w);
        }
    } else {
        // Period boxes stand at 0 and 1710, their menu buttons at 1110 and 2820, and the range
        // label at 1410; a range ends at 3120 units.
        const int box = Twips(1110), button = Twips(300), label = Twips(300);
        txtPeriod[0]->setGeometry(0, 0, box, height);
        CmdPeriod[0]->setGeometry(box, 0, button, height);
        shown = {txtPeriod[0], CmdPeriod[0]};
        if (range) {
            txtPeriodZH->setGeometry(box + button, 0, label, height);
            txtPeriod[1]->setGeometry(box + button + label, 0, box, height);
            CmdPeriod[1]->setGeometry(2 * box + button + label, 0, button, height);
            shown.insert(shown.end(), {txtPeriodZH, txtPeriod[1], CmdPeriod[1]});
        }
    }
    // Raised after placing so that each input sits above the combo laid across the whole panel.
    for (QWidget* w : shown) {
        w->show();
        w->raise();
    }
}

// Loads a cell's text into the panel that enters its value; openValueEditor calls this after
// opening the overlay on the panel.
void dlgCtSQL::loadPanel(QComboBox* combo, const QString& text)
{
    const QString mode = modeOf(combo);
    const int entry = combo->findText(text);
    // Text that is already one of the combo's entries is shown as that entry, without inputs.
    if (entry >= 0 && !text.isEmpty()) {
        combo->setCurrentIndex(entry);
        showPanelInputs(combo, false);
        combo->setFocus();
        return;
    }
    if (mode == QStringLiteral("是否")) {
        // In 是否 mode a text that is no entry leaves no entry selected rather than opening inputs.
        combo->setCurrentIndex(entry);
        showPanelInputs(combo, false);
        combo->setFocus();
        return;
    }
    combo->setCurrentIndex(combo->findText(GivenEntry));
    showPanelInputs(combo, true);
    // SplitRange gives the two ends of a range text. Outside range modes only `first`'s
    // counterpart `text` is used, and `second` fills the second box, which stays hidden.
    const auto [first, second] = SplitRange(text);
    const bool range = mode.endsWith(QStringLiteral("范围"));
    if (combo == CboExample) {
        const bool number = mode.startsWith(QStringLiteral("数字"));
        // In modes beginning 数字 the text goes through NumberValueText first; period boxes always
        // do.
        txtExample[0]->setText(number ? NumberValueText(range ? first : text) : (range ? first : text));
        txtExample[1]->setText(number ? NumberValueText(second) : second);
        txtExample[0]->setFocus();
    } else if (combo == CboPeriod) {
        txtPeriod[0]->setText(NumberValueText(range ? first : text));
        txtPeriod[1]->setText(NumberValueText(second));
        txtPeriod[0]->setFocus();
    } else {
        // Reads a moment written as yyyy-MM-dd HH:mm: the first 10 characters are the date and
        // characters 11 to 15 the time. A time-only value has its time in the first 5 characters.
        // An unreadable part gives an invalid date or time to the box.
        auto setMoment = [this](int dateBox, int timeBox, const QString& value, bool withDate, bool withTime) {
            const QString v = value.trimmed();
            if (withDate)
                DT[size_t(dateBox)]->setDate(QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd")));
            if (withTime)
                DT[size_t(timeBox)]->setTime(QTime::fromString(withDate ? v.mid(11, 5) : v.left(5), QStringLiteral("HH:mm")));
        };
        const bool withDate = mode.startsWith(QStringLiteral("日期"));
        const bool withTime = mode.startsWith(QStringLiteral("时间")) || mode.startsWith(QStringLiteral("日期时间"));
        setMoment(0, 1, range ? first : text, withDate, withTime);
        if (range)
            setMoment(2, 3, second, withDate, withTime);
        (withDate ? DT[0] : DT[1])->setFocus();
    }
}

QString dlgCtSQL::panelText(QComboBox* combo) const
{
    // Any entry other than <指定> is the value itself; only <指定> builds the value from the inputs
    // through ValueModeText.
    if (combo->currentText() != GivenEntry)
        return combo->currentText();
    const QString mode = modeOf(combo);
    if (combo == CboExample)
        return ValueModeText(mode, txtExample[0]->text(), txtExample[1]->text());
    if (combo == CboPeriod)
        return ValueModeText(mode, txtPeriod[0]->text(), txtPeriod[1]->text());
    const bool withDate = mode.startsWith(QStringLiteral("日期"));
    const bool withTime = mode.startsWith(QStringLiteral("时间")) || mode.startsWith(QStringLiteral("日期时间"));
    // Joins the shown parts in the loading format, date and time separated by one space, so
    // loadPanel can read the result back.
    auto moment = [&](int dateBox, int timeBox) {
        QStringList parts;
        if (withDate)
            parts << DT[size_t(dateBox)]->date().toString(QStringLiteral("yyyy-MM-dd"));
        if (withTime)
            parts << DT[size_t(timeBox)]->time().toString(QStringLiteral("HH:mm"));
        return parts.join(u' ');
    };
    return ValueModeText(mode, moment(0, 1), moment(2, 3));
}

void dlgCtSQL::enterConditionCell(int g)
{
    FlexGrid* grid = FlexGrid1[size_t(g)];
    const int row = grid->Row();
    const int col = grid->Col();
    // The row marker is moved in the model, and then only the marker column of rows 1 onward is
    // copied into the grid, with rendering_ raised so the copy opens no editor.
    MarkConditionRow(state_.Cond[size_t(g)], row);
    rendering_ = true;
    for (int r = 1; r < grid->Rows(); ++r)
        grid->SetTextMatrix(r, CondMarker, state_.Cond[size_t(g)].Text(r, CondMarker));
    rendering_ = false;
    // Rows that ConditionRowEditable refuses open nothing, though their marker has moved.
    if (!ConditionRowEditable(state_, g, row))
        return;
    const QString field = state_.Cond[size_t(g)].Text(row, CondField).trimmed();
    if (col == CondValue) {
        openValueEditor(g, row);
        return;
    }
    const int picker = col == CondField ? 0 : col == CondOperator ? 1 : col == CondLink ? 2 : -1;
    if (picker < 0)
        return;
    QComboBox* c = CboFilter[size_t(picker)];
    // The field picker is always enabled. The operator and link pickers only become usable once
    // the row has a field.
    c->setEnabled(col == CondField || !field.isEmpty());
    showPickerText(c, state_.Cond[size_t(g)].Text(row, col));
    // The commit runs when the overlay closes. Choosing (无) in the field column clears the row's
    // field through ClearConditionField and writes an empty cell. Every commit then goes through
    // ApplyOpenRowRule with the text written, and the grid is repainted from the state.
    overlay_.Open(c, grid, row, col, [this, c, g](FlexGrid*, int r, int column) {
        QString text = c->currentText();
        if (column == CondField && text == QStringLiteral("(无)")) {
            ClearConditionField(state_, g, r);
            text.clear();
        }
        state_.Cond[size_t(g)].SetText(r, column, text);
        ApplyOpenRowRule(state_, g, r, text);
        showConditionGrid(g);
    });
}

void dlgCtSQL::openValueEditor(int g, int row)
{
    FlexGrid* grid = FlexGrid1[size_t(g)];
    const QString step = QStringLiteral("调入条件值列表失败！");
    // The editor kind follows the row and the current table; the table list is asked for with
    // 取单字类型.
    const ValueEditorChoice choice =
        ChooseValueEditor(state_, g, row, QueryTableList(CboTable->currentText(), QStringLiteral("取单字类型")));
    const QString cell = state_.Cond[size_t(g)].Text(row, CondValue);
    // The commit shared by the plain combos writes the combo's text unchanged.
    auto writeInto = [this, g](QComboBox* c) {
        return [this, g, c](FlexGrid*, int r, int column) {
            state_.Cond[size_t(g)].SetText(r, column, c->currentText());
            showConditionGrid(g);
        };
    };
    switch (choice.Kind) {
    case ValueEditorKind::None:
        return;
    case ValueEditorKind::List: {
        QStringList values;
        QString error;
        if (!ReadValueList(AisConnection(), choice, values, error)) {
            MsgBox(step + vb::vbCrLf + error, vbInformation, ReportQueryBoxTitle);
            return;
        }
        DataCombo1->clear();
        DataCombo1->addItems(values);
        DataCombo1->setEditText(cell);
        DataCombo1->setToolTip(valueToolTip(g, row, QStringLiteral("指定条件值,注意：<全部>代表所有")));
        overlay_.Open(DataCombo1, grid, row, CondValue, writeInto(DataCombo1));
        return;
    }
    case ValueEditorKind::User:
        // The user list is read once. After the first filling it has at least the two fixed
        // entries, and later openings reuse it without a query.
        if (CboUser->count() <= 1) {
            CboUser->clear();
            CboUser->addItems({QStringLiteral("<全部>"), QStringLiteral("当前操作员")});
            db::Recordset rs;
            if (!rs.Open(QStringLiteral("Select * From DBUser"), AisConnection())) {
                MsgBox(QStringLiteral("打开系统数据库错误。") + vb::vbCrLf + rs.LastError().Description, vbInformation,
                       ReportQueryBoxTitle);
                return;
            }
            for (; !rs.Eof(); rs.MoveNext())
                CboUser->addItem(rs.Fields(QStringLiteral("FUserName")).Value().toString());
        }
        CboUser->setCurrentIndex(CboUser->findText(cell));
        overlay_.Open(CboUser, grid, row, CondValue, writeInto(CboUser));
        return;
    case ValueEditorKind::YesNo:
        // The yes/no entries are refilled on each opening, since they come from this row's choice.
        CboYesNo->clear();
        CboYesNo->addItems(choice.Entries);
        CboYesNo->setCurrentIndex(CboYesNo->findText(cell));
        overlay_.Open(CboYesNo, grid, row, CondValue, writeInto(CboYesNo));
        return;
    default:
        break;
    }
    // Period and DateTime get their own panels; every other kind falls to the example panel.
    QComboBox* combo = choice.Kind == ValueEditorKind::Period ? CboPeriod
                       : choice.Kind == ValueEditorKind::DateTime ? cboDate
                                                                  : CboExample;
    combo->clear();
    combo->addItems(choice.Entries);
    // Stored on the combo, where modeOf, showPanelInputs, loadPanel and panelText read it.
    combo->setProperty("mode", choice.Mode);
    if (combo == CboExample)
        for (QLineEdit* t : txtExample)
            VbForm::SetTag(t, QString::number(choice.TypeCode));
    // The overlay covers the whole panel, and its commit writes the value that panelText builds
    // from the mode and inputs.
    overlay_.Open(combo->parentWidget(), grid, row, CondValue, [this, g, combo](FlexGrid*, int r, int column) {
        state_.Cond[size_t(g)].SetText(r, column, panelText(combo));
        showConditionGrid(g);
    });
    loadPanel(combo, cell);
}

void dlgCtSQL::enterOutputCell()
{
    // Cell changes made by code while the grid lacks the focus open no editor.
    if (!FlexGrid2->hasFocus())
        return;
    const int row = FlexGrid2->Row();
    const int col = FlexGrid2->Col();
    // Column 0 holds the row headings and is never edited.
    if (col < 1)
        return;
    MarkOutputColumn(state_.Output, col);
    rendering_ = true;
    for (int c = 1; c < state_.Output.Cols; ++c)
        FlexGrid2->SetTextMatrix(0, c, state_.Output.Text(0, c));
    rendering_ = false;
    // Only the rows from OutTitle to OutCriterion have editors; the headings row and any rows
    // outside that span only move the column marker.
    if (row < OutTitle || row > OutCriterion)
        return;
    // A locked cell still opens, with its picker disabled or its line edit read-only, so it shows
    // its text without taking changes.
    const bool locked = OutputCellLocked(state_, row, col);
    const QString text = state_.Output.Text(row, col);
    QWidget* editor = nullptr;
    bool picker = false;
    if (row >= OutField && row <= OutSort) {
        // Rows from OutField onward map to CboFld in order: field, aggregate, then sort.
        QComboBox* c = CboFld[size_t(row - OutField)];
        c->setEnabled(!locked);
        showPickerText(c, text);
        editor = c;
        picker = true;
    } else {
        QLineEdit* t = txtInput[size_t(row == OutTitle ? 0 : row - OutShown + 1)];
        t->setReadOnly(locked);
        t->setText(text);
        editor = t;
    }
    overlay_.Open(editor, FlexGrid2, row, col, [this, editor, picker](FlexGrid*, int r, int c) {
        QString value = picker ? static_cast<QComboBox*>(editor)->currentText() : static_cast<QLineEdit*>(editor)->text();
        // Choosing (无) empties the cell. In the field row it also clears the whole output column
        // through ClearOutputColumn.
        if (picker && value == QStringLiteral("(无)")) {
            if (r == OutField)
                ClearOutputColumn(state_, c);
            value.clear();
        }
        state_.Output.SetText(r, c, value);
        showOutputGrid();
    }, picker);
}

void dlgCtSQL::showPickerText(QComboBox* picker, const QString& text)
{
    // the entry of the text becomes current too: an editable combo whose text names another
    // entry than its current one takes that entry as chosen when it loses the focus, as if the
    // operator had picked it, and a picker's choice resets other cells of its row or column
    picker->setCurrentIndex(picker->findText(text));
    picker->setEditText(text);
}

bool dlgCtSQL::editsAfterPrefix(QComboBox* picker, int caretFrom) const
{
    const QLineEdit* line = picker->lineEdit();
    // Only the output field picker holding an Exp: expression lets edits through, and only past
    // the four prefix characters.
    if (picker != CboFld[0] || !line || !picker->currentText().startsWith(QStringLiteral("Exp:")))
        return false;
    // an edit replaces the selection when there is one, else acts at the caret
    return line->hasSelectedText() ? line->selectionStart() >= 4 : line->cursorPosition() >= caretFrom;
}

void dlgCtSQL::pickerKey(QComboBox* picker, QKeyEvent* key, bool& eaten)
{
    eaten = false;
    const int k = key->key();
    // Keys that close or leave the editor go on to the overlay.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab)
        return;
    const bool fieldPicker = picker == CboFld[0];
    const bool expression = fieldPicker && picker->currentText().startsWith(QStringLiteral("Exp:"));
    // Deleting inside an expression is an ordinary edit. Anywhere else it empties the picker. In
    // the condition field picker it also clears the row's field, and in the output field picker
    // the column. An open editor's own commit still runs when it closes.
    if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
        if (editsAfterPrefix(picker, k == Qt::Key_Backspace ? 5 : 4))
            return;
        eaten = true;
        picker->setEditText(QString());
        if (!overlay_.IsOpen())
            return;
        if (picker == CboFilter[0]) {
            const int g = overlay_.Grid() == FlexGrid1[1] ? 1 : 0;
            ClearConditionField(state_, g, overlay_.Row());
            showConditionGrid(g);
        } else if (fieldPicker) {
            ClearOutputColumn(state_, overlay_.Col());
        }
        return;
    }
    // typed characters, and text pasted or cut by key
    if ((!key->text().isEmpty() && key->text().at(0).isPrint()) || key->matches(QKeySequence::Paste)
        || key->matches(QKeySequence::Cut)) {
        eaten = !editsAfterPrefix(picker, 4);
        return;
    }
    // Left and Right move the caret only inside an expression; otherwise they are eaten here.
    if (k == Qt::Key_Left || k == Qt::Key_Right)
        eaten = !expression;
}

void dlgCtSQL::periodMenu(int i)
{
    // A period of zero or less from the popup leaves the box unchanged.
    const qint32 period = PeriodPopupMenu(QStringLiteral("弹出"), periodMenu_, -75, 17, false);
    if (period > 0)
        txtPeriod[size_t(i)]->setText(QString::number(period));
}

void dlgCtSQL::CmdInsert_Click(int g)
{
    // A new condition goes in at the grid's current row, and the marker is set on that row before
    // repainting.
    const int row = FlexGrid1[size_t(g)]->Row();
    InsertCondition(state_, g, row);
    MarkConditionRow(state_.Cond[size_t(g)], row);
    showConditionGrid(g);
}

void dlgCtSQL::CmdDel_Click(int g)
{
    const int row = FlexGrid1[size_t(g)]->Row();
    // Rows that ConditionRowDeletable refuses are left without asking.
    if (!ConditionRowDeletable(state_, g, row))
        return;
    if (MsgBox(QStringLiteral("删除条件吗？"), vbYesNo + vbQuestion, ReportQueryBoxTitle) != vbYes)
        return;
    DeleteCondition(state_, g, row);
    // The grid's own current row is marked after deletion, since the grid has not yet been resized
    // to the shorter model.
    MarkConditionRow(state_.Cond[size_t(g)], FlexGrid1[size_t(g)]->Row());
    showConditionGrid(g);
}

QString dlgCtSQL::valueToolTip(int g, int row, const QString& otherwise) const
{
    // Matches NOT LIKE as well as LIKE, since both contain LIKE.
    const bool like = state_.Cond[size_t(g)].Text(row, CondOperator).toUpper().contains(QStringLiteral("LIKE"));
    return like ? QStringLiteral("可以使用通配符：'*'任意多字符，'?'任意一个字符）") : otherwise;
}

void dlgCtSQL::CmdAll_Click()
{
    FlexGrid* basic = FlexGrid1[0];
    FlexGrid* general = FlexGrid1[1];
    // The button's text is the toggle's state: 显示 shows the basic grid and 隐藏 hides it.
    if (CmdAll->text() == QStringLiteral("显示")) {
        basic->show();
        CmdDel[0]->show();
        CmdInsert[0]->show();
        // With the basic grid back, the general grid returns to its design place and its heading
        // row gets height 0, leaving the basic grid's headings above both.
        general->setGeometry(general->x(), Twips(GeneralGridTop), general->width(), Twips(GeneralGridHeight));
        CmdDel[1]->move(CmdDel[1]->x(), Twips(GeneralDelTop));
        CmdInsert[1]->move(CmdInsert[1]->x(), Twips(GeneralInsertTop));
        general->SetRowHeight(0, 0);
        CmdAll->setText(QStringLiteral("隐藏"));
        CmdAll->setToolTip(QStringLiteral("隐藏‘基本条件’框"));
    } else if (CmdAll->text() == QStringLiteral("隐藏")) {
        basic->hide();
        CmdDel[0]->hide();
        CmdInsert[0]->hide();
        // Alone, the general grid spans the basic grid's top and height plus its own, and shows
        // its heading row at the basic grid's row-0 height, or 300 when that is 0.
        general->setGeometry(general->x(), basic->y(), general->width(), basic->height() + Twips(GeneralGridHeight));
        CmdDel[1]->move(CmdDel[1]->x(), CmdDel[0]->y());
        CmdInsert[1]->move(CmdInsert[1]->x(), CmdInsert[0]->y());
        general->SetRowHeight(0, basic->RowHeight(0) > 0 ? basic->RowHeight(0) : 300);
        CmdAll->setText(QStringLiteral("显示"));
        CmdAll->setToolTip(QStringLiteral("显示‘基本条件’框"));
    }
}

void dlgCtSQL::CmdOut_Click(int i)
{
    const int col = FlexGrid2->Col();
    // The buttons' index, 0 to 3, is handed to OutputOrderTarget with the current column to find
    // where the column goes.
    const int to = OutputOrderTarget(i, col);
    MoveOutputColumn(state_, col, to);
    MarkOutputColumn(state_.Output, to);
    showOutputGrid();
    // The grid's current column follows the moved column. rendering_ keeps that move from opening
    // an editor, and the column is scrolled into view.
    rendering_ = true;
    FlexGrid2->SetCol(to);
    FlexGrid2->scrollTo(FlexGrid2->model()->index(0, to), QAbstractItemView::PositionAtTop);
    rendering_ = false;
}

// ---- commands -------------------------------------------------------------------------------

bool dlgCtSQL::eventFilter(QObject* watched, QEvent* event)
{
    // A press on either header of the output grid starts a drag and the release ends it; only
    // resizes between the two are kept as model widths and heights.
    if ((watched == FlexGrid2->horizontalHeader()->viewport() || watched == FlexGrid2->verticalHeader()->viewport())
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        draggingHeader_ = event->type() == QEvent::MouseButtonPress;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Pickers' keys go through pickerKey, which may eat them; uneaten keys go on to the checks
        // below and the base filter.
        for (QComboBox* picker : {CboFilter[0], CboFilter[1], CboFilter[2], CboFld[0], CboFld[1], CboFld[2]}) {
            if (watched == picker || watched == picker->lineEdit()) {
                bool eaten = false;
                pickerKey(picker, key, eaten);
                if (eaten)
                    return true;
            }
        }
        // pick-only value combos: Left and Right step through the entries, nothing is typed
        for (QComboBox* combo : {CboYesNo, CboUser, cboDate, CboExample, CboPeriod}) {
            if (watched != combo)
                continue;
            const int k = key->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab)
                return false;
            if ((k == Qt::Key_Left && combo->currentIndex() > 0)
                || (k == Qt::Key_Right && combo->currentIndex() + 1 < combo->count())) {
                combo->setCurrentIndex(combo->currentIndex() + (k == Qt::Key_Left ? -1 : 1));
                emit combo->activated(combo->currentIndex());
            }
            return true;
        }
        // 显示 and 合计 take their values by key
        if ((watched == txtInput[1] || watched == txtInput[2]) && key->key() != Qt::Key_Return
            && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab) {
            auto* box = static_cast<QLineEdit*>(watched);
            if (box->isReadOnly())
                return true;
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
                box->clear();
            else if (!key->text().isEmpty())
                box->setText(watched == txtInput[1] ? ShownByKey(box->text(), key->text().at(0))
                                                    : TotalByKey(box->text(), key->text().at(0)));
            return true;
        }
    }
    // text from an input method is typed text too
    if (event->type() == QEvent::InputMethod) {
        // Composed input-method text reaches a picker only where an expression may be edited.
        for (QComboBox* picker : {CboFilter[0], CboFilter[1], CboFilter[2], CboFld[0], CboFld[1], CboFld[2]})
            if ((watched == picker || watched == picker->lineEdit()) && !editsAfterPrefix(picker, 4))
                return true;
    }
    // A double click on either box turns its value with ShownByDoubleClick or TotalByDoubleClick
    // and is swallowed.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == txtInput[1] || watched == txtInput[2])) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (!box->isReadOnly())
            box->setText(watched == txtInput[1] ? ShownByDoubleClick(box->text()) : TotalByDoubleClick(box->text()));
        return true;
    }
    // The period menu opens on release and the release is swallowed, so the buttons' own click
    // does not also run.
    if (event->type() == QEvent::MouseButtonRelease && (watched == CmdPeriod[0] || watched == CmdPeriod[1])) {
        periodMenu(watched == CmdPeriod[0] ? 0 : 1);
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // the value boxes' tooltips follow the row's operator
        for (QLineEdit* t : txtExample) {
            if (watched == t && overlay_.IsOpen()) {
                const int g = overlay_.Grid() == FlexGrid1[1] ? 1 : 0;
                t->setToolTip(valueToolTip(g, overlay_.Row(), QStringLiteral("指定条件值")));
            }
        }
    }
    if (watched == CboTable && event->type() == QEvent::KeyPress) {
        // a table is chosen from the list; typed characters change nothing
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys without text, such as the arrows, and the closing keys still reach the combo; on a
        // non-editable combo typed characters would otherwise select an entry by its first
        // letters.
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter
            && key->key() != Qt::Key_Escape)
            return true;
    }
    // Every event not swallowed above, including uneaten picker keys, goes to the base class.
    return VbDialog::eventFilter(watched, event);
}

void dlgCtSQL::CboTable_Click()
{
    const QString name = CboTable->currentText();
    // Reselecting the table already in use changes nothing and asks nothing.
    if (name == tableTag_)
        return;
    if (MsgBox(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbYesNo + vbQuestion, ReportQueryBoxTitle) != vbYes) {
        // On refusal the combo returns to the last accepted table, or to empty text when that
        // table is not in the list.
        const int back = CboTable->findText(tableTag_);
        CboTable->setCurrentIndex(back);
        if (back < 0)
            CboTable->setCurrentText(QString());
        return;
    }
    tableTag_ = name;
    state_.TableName = name;
    // A new table empties all three grids before its fields are read, so no condition or output
    // column names a field of the old table.
    reports::ClearDesignGrid(state_, QStringLiteral("基本条件"));
    reports::ClearDesignGrid(state_, QStringLiteral("条件"));
    reports::ClearDesignGrid(state_, QStringLiteral("字段"));
    LoadTableFields(name);
    ShowState();
}

void dlgCtSQL::CmdSet_Click()
{
    // The setting defaults to T when the line is absent, so currency format starts ticked.
    const bool currency = GetLineValue(state_.SettingsText, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T"))
                          == QStringLiteral("T");
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
    // The settings dialog takes its request through these named values, placed 2000 below and 3000
    // right of this window's position converted back with ToTwips.
    request.writes = {{QStringLiteral("Mode"), QStringLiteral("修改")},
                      {QStringLiteral("Kind"), QStringLiteral("报表定义-设置")},
                      {QStringLiteral("UsedFlag"), QString()},
                      {QStringLiteral("Value0"), currency ? QStringLiteral("TRUE") : QStringLiteral("FALSE")},
                      {QStringLiteral("Top"), QString::number(ToTwips(y()) + 2000)},
                      {QStringLiteral("Left"), QString::number(ToTwips(x()) + 3000)}};
    request.statusElement = QStringLiteral("Kind");
    request.show = ShowAs::ModalOwned;
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown)
        return;
    // The settings dialog answers through its Kind value; CANCEL or ERROR there leaves the setting
    // as it was.
    const QString result = ReadParam(request.className, QStringLiteral("Kind")).value_or(QString());
    if (result == QStringLiteral("CANCEL") || result == QStringLiteral("ERROR"))
        return;
    const bool ticked = ReadParam(request.className, QStringLiteral("Value0")).value_or(QString()).toUpper()
                        == QStringLiteral("TRUE");
    // Only the FORMAT-CURRENCY line of the settings text is replaced.
    state_.SettingsText = SetLineValue(state_.SettingsText, QStringLiteral("FORMAT-CURRENCY"),
                                       ticked ? QStringLiteral("T") : QStringLiteral("F"));
}

void dlgCtSQL::CmdDR_Click()
{
    const QString answer =
        InputBox(vb::vbCrLf + QStringLiteral(" 请在下面的输入框中输入要导入的报表ID。") + vb::vbCrLf + QStringLiteral("\n")
                     + QStringLiteral("（注意：报表ID为有效数字）"),
                 QStringLiteral("指定导入报表ID"), QString(), ScreenWidth() / 3, ScreenHeight() / 3)
            .trimmed();
    if (answer.isEmpty())
        return;
    // only a whole number is an ID, and it reaches the look-up as a number
    bool number = false;
    // An answer that is not a whole number, such as 12a or 1.5, is refused.
    const qint32 id = answer.toInt(&number);
    if (!number) {
        MsgBox(QStringLiteral("不是一个有效数字！"), vbInformation);
        return;
    }
    ReportDefinitionStore store(AisConnection());
    std::vector<OutiniRow> head;
    // A failed read with an empty error text is not treated as an error; the check of the node's
    // rows below decides.
    if (!store.ReadNode(id, QStringLiteral("方案"), head) && !store.LastError().isEmpty()) {
        MsgBox(OutiniError + vb::vbCrLf + store.LastError(), vbInformation, ReportQueryBoxTitle);
        return;
    }
    // A report with no 方案 rows does not exist.
    if (head.empty()) {
        MsgBox(QStringLiteral("指定的报表不存在！"), vbInformation);
        return;
    }
    // The import loads the other report's definition into the open state; it is stored only when
    // Save or OK runs.
    if (!LoadDefinition(id))
        MsgBox(QStringLiteral("调入导入的报表失败！"), vbInformation);
}

bool dlgCtSQL::SaveDefinition(qint32 id)
{
    QString message;
    if (!reports::SaveDefinition(state_, AisConnection(), id, message)) {
        MsgBox(message, vbInformation, ReportQueryBoxTitle);
        return false;
    }
    // Lists elsewhere in the program are refreshed only after a successful save.
    refreshReportLists(id);
    return true;
}

void dlgCtSQL::refreshReportLists(qint32 id)
{
    FrmMainFace* nav = TheNavForm();
    // IDs 100 to 299 refresh only the navigation form. IDs 400 to 499 reload the report list,
    // showing any error, and refresh both forms. Any other ID refreshes nothing.
    if (id >= 100 && id <= 299) {
        if (nav) {
            nav->LoadOUTINI_MainFace();
            nav->DefRefresh();
        }
    } else if (id >= 400 && id <= 499) {
        const QString error = LoadReportList();
        if (!error.isEmpty())
            MsgBox(error, vbInformation, ReportQueryBoxTitle);
        if (frmMain* main = TheMainForm())
            main->DefRefresh();
        if (nav)
            nav->DefRefresh();
    }
}

void dlgCtSQL::CmdSave_Click()
{
    // a save runs once at a time
    if (saving_)
        return;
    // Save writes to OpenedId, while OK writes to WorkId.
    saving_ = true;
    SaveDefinition(state_.OpenedId);
    saving_ = false;
}

void dlgCtSQL::CmdOK_Click()
{
    // saving_ also stops OK while a save from either button is still in progress, for example
    // while a message box from it is open.
    if (saving_)
        return;
    // an open editor writes its text back when it loses the focus
    CmdOK->setFocus();
    // Lets the focus change deliver the editor's commit before the overlay is closed and the state
    // saved.
    QCoreApplication::processEvents();
    overlay_.Close();
    saving_ = true;
    const bool saved = SaveDefinition(state_.WorkId);
    saving_ = false;
    // A failed save leaves the dialog open, and Result keeps its earlier value.
    if (!saved)
        return;
    CtSQLParam.Result = QStringLiteral("OK");
    accept();
}

void dlgCtSQL::CmdCancel_Click()
{
    CtSQLParam.Result = QStringLiteral("CANCEL");
    // Calls the base reject directly; calling reject here would call this method again without
    // end.
    VbDialog::reject();
}

void dlgCtSQL::reject()
{
    // Escape and the close button come here, so every way of closing without OK reports CANCEL.
    CmdCancel_Click();
}

void registerDesignerWindows()
{
    // The window registry creates the dialog under its owner by this name, with CtSQLParam as its
    // parameter record.
    RegisterWindow(QStringLiteral("dlgCtSQL"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgCtSQL(owner); },
        .load = {},
        .record = GadgetRecord(CtSQLParam),
    });
}

} // namespace reports
