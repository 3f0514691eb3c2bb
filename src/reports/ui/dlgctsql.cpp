#include "reports/ui/dlgctsql.h"

#include "core/dbconn.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "shell/permittedmenu.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmmainface.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CtSQLParamRecord CtSQLParam;

namespace reports {

namespace {

const QString DesignCrLf = QStringLiteral("\r\n");
const QString DesignBoxTitle = QStringLiteral("查询导向");
const QString ConditionFormat =
    QStringLiteral("^   |<条件项        |^比较关系|<条件值                                             |逻辑  |");
const QStringList DesignOperators = {QStringLiteral("NOT LIKE"), QStringLiteral("LIKE"), QStringLiteral("="),
                               QStringLiteral(">"),        QStringLiteral(">="),   QStringLiteral("<"),
                               QStringLiteral("<="),       QStringLiteral("<>"),   QStringLiteral("范围")};

void designPlace(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

QPushButton* designButton(QWidget* parent, const QString& text, const QString& tip, int left, int top, int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    designPlace(b, left, top, width, height);
    return b;
}

QComboBox* designPicker(QWidget* parent, const QString& tip)
{
    auto* c = new QComboBox(parent);
    c->setToolTip(tip);
    c->hide();
    return c;
}

} // namespace

dlgCtSQL::dlgCtSQL(QWidget* parent) : VbDialog(parent)
{
    setWindowTitle(DesignBoxTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    build();
}

dlgCtSQL::~dlgCtSQL() = default;

void dlgCtSQL::build()
{
    setFixedSize(Twips(9435 - 90), Twips(5670 - 420));

    Picture1 = new QWidget(this);
    designPlace(Picture1, 0, 0, 9270, 2850);
    lblTitle = TwipsLabel(QStringLiteral("标题："), Picture1, 120, 150);
    txtSqlName = new QLineEdit(Picture1);
    designPlace(txtSqlName, 720, 100, 2640, 300);
    Label4 = TwipsLabel(QStringLiteral("查询表："), Picture1, 3480, 150);
    CboTable = new QComboBox(Picture1);
    designPlace(CboTable, 4320, 100, 1740, 300);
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

    for (int g = 0; g < 2; ++g) {
        auto* grid = new FlexGrid(Picture1);
        grid->setToolTip(g == 0 ? QStringLiteral("基本条件区域") : QStringLiteral("一般条件区域"));
        grid->SetRowHeightMin(300);
        if (g == 0)
            designPlace(grid, 100, 510, 8160, 1245);
        else
            designPlace(grid, 100, 1785, 8160, 945);
        FlexGrid1.push_back(grid);
    }
    const QString area[2] = {QStringLiteral("基本条件"), QStringLiteral("条件")};
    CmdDel.push_back(designButton(Picture1, QStringLiteral("删除"), area[0] + QStringLiteral(" - 删除本行条件"), 8355, 645, 735, 285));
    CmdInsert.push_back(designButton(Picture1, QStringLiteral("插入"), area[0] + QStringLiteral(" - 插入一行条件"), 8355, 1050, 735, 285));
    CmdAll = designButton(Picture1, QStringLiteral("显示"), QStringLiteral("显示‘基本条件’框"), 8355, 1545, 735, 285);
    CmdAll->hide();
    CmdDel.push_back(designButton(Picture1, QStringLiteral("删除"), area[1] + QStringLiteral(" - 删除本行条件"), 8355, 1965, 735, 285));
    CmdInsert.push_back(designButton(Picture1, QStringLiteral("插入"), area[1] + QStringLiteral(" - 插入一行条件"), 8355, 2370, 735, 285));

    CboFilter = {designPicker(Picture1, QStringLiteral("选择条件字段")), designPicker(Picture1, QStringLiteral("指定比较关系")),
                 designPicker(Picture1, QStringLiteral("选择条件连接方式"))};
    CboFilter[2]->addItems({QStringLiteral("AND"), QStringLiteral("OR")});

    Label1 = TwipsLabel(QStringLiteral("定义查询输出表结构："), this, 120, 2940);
    const QString outTips[4] = {QStringLiteral("调整字段排在第一个"), QStringLiteral("调整字段排在前一个"),
                                QStringLiteral("调整字段排在下一个"), QStringLiteral("调整字段排在最后")};
    const QString outTexts[4] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    for (int i = 0; i < 4; ++i)
        CmdOut.push_back(designButton(this, outTexts[i], outTips[i], 2400 + i * 360, 2910, 345, 260));
    LabSet = TwipsLabel(QStringLiteral("其它设置："), this, 6900, 2940);
    CmdSet = designButton(this, QStringLiteral("设置"), QString(), 7950, 2895, 735, 285);
    connect(CmdSet, &QPushButton::clicked, this, [this] { CmdSet_Click(); });
    FlexGrid2 = new FlexGrid(this);
    FlexGrid2->SetRowHeightMin(300);
    designPlace(FlexGrid2, 100, 3240, 9150, 1950);
    // the widths that the operator drags with the mouse are kept
    FlexGrid2->horizontalHeader()->viewport()->installEventFilter(this);
    connect(FlexGrid2->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (draggingHeader_ && section > 0 && section < state_.Output.Cols)
            state_.Output.ColWidths[size_t(section)] = ToTwips(size);
    });
    CboFld = {designPicker(this, QString()), designPicker(this, QString()), designPicker(this, QString())};
    CboFld[1]->addItems({QStringLiteral("(无)"), QStringLiteral("GROUP"), QStringLiteral("计数"), QStringLiteral("求和"),
                         QStringLiteral("最小值"), QStringLiteral("最大值"), QStringLiteral("平均数")});
    CboFld[2]->addItems({QStringLiteral("(无)"), QStringLiteral("升序"), QStringLiteral("降序")});
    for (int i = 0; i < 4; ++i) {
        auto* t = new QLineEdit(this);
        t->setAlignment(Qt::AlignCenter);
        t->hide();
        txtInput.push_back(t);
    }
    connect(txtSqlName, &QLineEdit::textEdited, this, [this](const QString& text) { state_.Title = text; });
}

// ---- load and unload ----------------------------------------------------------------------

void dlgCtSQL::loadFailed(const QString& message)
{
    if (!message.isEmpty())
        MsgBox(message, vbInformation, DesignBoxTitle);
    CtSQLParam.Result = QStringLiteral("ERROR");
    move(Twips(ScreenWidth()), y());
}

void dlgCtSQL::FormLoad()
{
    const QString error = OpenAisDB();
    if (!error.isEmpty()) {
        loadFailed(QStringLiteral("打开帐套数据库失败！") + DesignCrLf + error);
        return;
    }
    holdsConnection_ = true;
    const bool conditionMode = CtSQLParam.OpenMode.trimmed().toUpper() == QStringLiteral("CONDITION");
    state_ = NewDesignState(CtSQLParam.SourceId.toInt(), CtSQLParam.WorkId.toInt(), CtSQLParam.OpenedId.toInt(),
                            CtSQLParam.Table1, conditionMode);
    CtSQLParam.Result = QStringLiteral("CANCEL");
    CboFilter[1]->clear();
    CboFilter[1]->addItems(DesignOperators);
    CboTable->clear();
    CboTable->addItems(QueryTableNames());
    tableTag_.clear();
    if (!LoadDefinition(state_.SourceId)) {
        CtSQLParam.Result = QStringLiteral("ERROR");
        return;
    }
    if (conditionMode) {
        layoutConditionMode();
        return;
    }
    if (!HasRight(QStringLiteral("SJBB"), G().OperatorRights))
        loadFailed(QStringLiteral("您无“设计报表”权限！"));
}

void dlgCtSQL::layoutConditionMode()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CmdDR, Label4, CboTable, Label1, LabSet, CmdSave})
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{CmdOut[0], CmdOut[1], CmdOut[2], CmdOut[3], CmdSet, FlexGrid2}) {
        w->setEnabled(false);
        w->hide();
    }
    setFixedHeight(Twips(2850 + 70 + 450));
    FlexGrid1[0]->hide();
    CmdDel[0]->hide();
    CmdInsert[0]->hide();
    FlexGrid1[1]->setGeometry(FlexGrid1[0]->x(), FlexGrid1[0]->y(), FlexGrid1[1]->width(),
                              FlexGrid1[0]->height() + FlexGrid1[1]->height() - Twips(50));
    Picture1->resize(Picture1->width(), Picture1->height() + Twips(70));
    CmdDel[1]->move(CmdDel[1]->x(), CmdDel[0]->y());
    CmdInsert[1]->move(CmdInsert[1]->x(), CmdInsert[0]->y());
    CmdAll->show();
}

void dlgCtSQL::FormUnload()
{
    if (holdsConnection_) {
        holdsConnection_ = false;
        const QString error = CloseAisDB();
        if (!error.isEmpty())
            MsgBox(error, vbCritical, QStringLiteral("关闭数据库"));
    }
    CtSQLParam.OpenMode.clear();
}

bool dlgCtSQL::LoadDefinition(qint32 id)
{
    const DesignLoad load = reports::LoadDefinition(state_, AisConnection(), id);
    tableTag_ = state_.TableName;
    ShowState();
    if (!load.Ok) {
        MsgBox(QStringLiteral("程序在打开OUTINI表时发生错误。") + DesignCrLf + load.Error, vbInformation, DesignBoxTitle);
        return false;
    }
    if (!load.FieldsError.isEmpty())
        MsgBox(QStringLiteral("程序在打开MMFieldInfo表时出错。") + DesignCrLf + load.FieldsError, vbInformation, DesignBoxTitle);
    return true;
}

void dlgCtSQL::ClearDesignGrid(const QString& word)
{
    reports::ClearDesignGrid(state_, word);
    ShowState();
}

void dlgCtSQL::LoadTableFields(const QString& tableName)
{
    const QString error = reports::LoadTableFields(state_, AisConnection(), tableName);
    fillFieldPickers();
    if (!error.isEmpty())
        MsgBox(QStringLiteral("程序在打开MMFieldInfo表时出错。") + DesignCrLf + error, vbInformation, DesignBoxTitle);
}

// ---- showing the state ----------------------------------------------------------------------

void dlgCtSQL::ShowState()
{
    txtSqlName->setText(state_.Title);
    CboTable->setCurrentIndex(CboTable->findText(state_.TableName));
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
    setWindowTitle(state_.Title + QStringLiteral(" - ")
                   + (state_.ConditionMode ? QStringLiteral("条件设置") : QStringLiteral("报表设置"))
                   + QStringLiteral(" | 报表ID：") + QString::number(state_.SourceId));
}

void dlgCtSQL::showConditionGrid(int g)
{
    const DesignGrid& model = state_.Cond[size_t(g)];
    FlexGrid* grid = FlexGrid1[size_t(g)];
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
    if (g == 1 && !state_.ConditionMode)
        grid->SetRowHeight(0, 0);
    grid->SetRedraw(true);
}

void dlgCtSQL::showOutputGrid()
{
    const DesignGrid& model = state_.Output;
    FlexGrid* grid = FlexGrid2;
    const QSignalBlocker block(grid->horizontalHeader());
    grid->SetRedraw(false);
    grid->SetCols(model.Cols);
    grid->SetRows(model.Rows());
    grid->SetFixedRows(model.FixedRows);
    grid->SetFixedCols(model.FixedCols);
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
}

void dlgCtSQL::fillFieldPickers()
{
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

// ---- commands -------------------------------------------------------------------------------

bool dlgCtSQL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FlexGrid2->horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        draggingHeader_ = event->type() == QEvent::MouseButtonPress;
    if (watched == CboTable && event->type() == QEvent::KeyPress) {
        // a table is chosen from the list; typed characters change nothing
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter
            && key->key() != Qt::Key_Escape)
            return true;
    }
    return VbDialog::eventFilter(watched, event);
}

void dlgCtSQL::CboTable_Click()
{
    const QString name = CboTable->currentText();
    if (name == tableTag_)
        return;
    if (MsgBox(QStringLiteral("改变查询表将清除当前所有查询定义。是否改变？"), vbYesNo + vbQuestion, DesignBoxTitle) != vbYes) {
        const int back = CboTable->findText(tableTag_);
        CboTable->setCurrentIndex(back);
        if (back < 0)
            CboTable->setCurrentText(QString());
        return;
    }
    tableTag_ = name;
    state_.TableName = name;
    reports::ClearDesignGrid(state_, QStringLiteral("基本条件"));
    reports::ClearDesignGrid(state_, QStringLiteral("条件"));
    reports::ClearDesignGrid(state_, QStringLiteral("字段"));
    LoadTableFields(name);
    ShowState();
}

void dlgCtSQL::CmdSet_Click()
{
    const bool currency = GetLineValue(state_.SettingsText, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T"))
                          == QStringLiteral("T");
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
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
    const QString result = ReadParam(request.className, QStringLiteral("Kind")).value_or(QString());
    if (result == QStringLiteral("CANCEL") || result == QStringLiteral("ERROR"))
        return;
    const bool ticked = ReadParam(request.className, QStringLiteral("Value0")).value_or(QString()).toUpper()
                        == QStringLiteral("TRUE");
    state_.SettingsText = SetLineValue(state_.SettingsText, QStringLiteral("FORMAT-CURRENCY"),
                                       ticked ? QStringLiteral("T") : QStringLiteral("F"));
}

void dlgCtSQL::CmdDR_Click()
{
    const QString answer =
        InputBox(DesignCrLf + QStringLiteral(" 请在下面的输入框中输入要导入的报表ID。") + DesignCrLf + QStringLiteral("\n")
                     + QStringLiteral("（注意：报表ID为有效数字）"),
                 QStringLiteral("指定导入报表ID"), QString(), ScreenWidth() / 3, ScreenHeight() / 3)
            .trimmed();
    if (answer.isEmpty())
        return;
    // only a whole number is an ID, and it reaches the look-up as a number
    bool number = false;
    const qint32 id = answer.toInt(&number);
    if (!number) {
        MsgBox(QStringLiteral("不是一个有效数字！"), vbInformation);
        return;
    }
    ReportDefinitionStore store(AisConnection());
    std::vector<OutiniRow> head;
    if (!store.ReadNode(id, QStringLiteral("方案"), head) && !store.LastError().isEmpty()) {
        MsgBox(QStringLiteral("程序在打开OUTINI表时发生错误。") + DesignCrLf + store.LastError(), vbInformation, DesignBoxTitle);
        return;
    }
    if (head.empty()) {
        MsgBox(QStringLiteral("指定的报表不存在！"), vbInformation);
        return;
    }
    if (!LoadDefinition(id))
        MsgBox(QStringLiteral("调入导入的报表失败！"), vbInformation);
}

bool dlgCtSQL::SaveDefinition(qint32 id)
{
    QString message;
    if (!reports::SaveDefinition(state_, AisConnection(), id, message)) {
        MsgBox(message, vbInformation, DesignBoxTitle);
        return false;
    }
    refreshReportLists(id);
    return true;
}

void dlgCtSQL::refreshReportLists(qint32 id)
{
    FrmMainFace* nav = TheNavForm();
    if (id >= 100 && id <= 299) {
        if (nav) {
            nav->LoadOUTINI_MainFace();
            nav->DefRefresh();
        }
    } else if (id >= 400 && id <= 499) {
        const QString error = LoadReportList();
        if (!error.isEmpty())
            MsgBox(error, vbInformation, DesignBoxTitle);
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
    saving_ = true;
    SaveDefinition(state_.OpenedId);
    saving_ = false;
}

void dlgCtSQL::CmdOK_Click()
{
    if (saving_)
        return;
    // an open editor writes its text back when it loses the focus
    CmdOK->setFocus();
    QCoreApplication::processEvents();
    saving_ = true;
    const bool saved = SaveDefinition(state_.WorkId);
    saving_ = false;
    if (!saved)
        return;
    CtSQLParam.Result = QStringLiteral("OK");
    accept();
}

void dlgCtSQL::CmdCancel_Click()
{
    CtSQLParam.Result = QStringLiteral("CANCEL");
    VbDialog::reject();
}

void dlgCtSQL::reject()
{
    CmdCancel_Click();
}

void registerDesignerWindows()
{
    RegisterWindow(QStringLiteral("dlgCtSQL"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new dlgCtSQL(owner); },
        .load = {},
        .record = GadgetRecord(CtSQLParam),
    });
}

} // namespace reports
