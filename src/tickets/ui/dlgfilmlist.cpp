/*
 * Keeps the list of films and their showings in the ICFILMLIST table as a two-level tree: films at
 * the top, showings as their children. Adding, editing, deleting and reordering all go through the
 * shared setup editor, talking to it through the SetDlgParam slots: slot 1 holds the action, slot
 * 2 the kind going in and the answer coming out, and slots 6–8 hold the values. Each change is
 * written through the film-list helpers on the account-set connection opened in load(), and the
 * tree is updated to match. Results go back through FilmListParam: Mode collects what changed, and
 * Selection holds the path of the current node at close.
 */
#include "tickets/ui/dlgfilmlist.h"
#include "tickets/ui/frmsalesfilm.h"

#include "core/dbconn.h"
#include "core/ui/classtree.h"
#include "core/ui/dbconnbox.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "masterdata/ui/dlgsetdlg.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "tickets/filmlist.h"
#include "tickets/filmtext.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

// The record shared with the caller. Table comes in; Mode goes out as "ERROR" or as the
// accumulated change words; Selection is written on close.
FilmListParamRecord FilmListParam;

namespace {

const QString CrLf = QStringLiteral("\r\n");
// These kind names also go to the editor as slot 2 and appear in the prompts.
const QString FilmKind = QStringLiteral("影片设置");
const QString ShowingKind = QStringLiteral("场次设置");

// A node's key is stored as text with one leading character, as "K12" written by the add path,
// which gives 12; text that does not parse gives 0.
qint32 keyOf(const QTreeWidgetItem* node) { return node->data(0, TreeNodeKeyRole).toString().mid(1).toInt(); }
// The tree has only two levels, so depth alone decides the kind: a node with a parent is a
// showing.
QString kindOf(const QTreeWidgetItem* node) { return node->parent() ? ShowingKind : FilmKind; }

// The text the editor's answers make for a node of `kind`.
QString answeredText(const QString& kind)
{
    // A film's text is built from slots 6–8 and a showing's from slots 6–7, the same slots the
    // edit path fills from the split node text.
    return kind == FilmKind ? FilmNodeText(SetDlgParam[6], SetDlgParam[7], SetDlgParam[8])
                            : ShowingNodeText(SetDlgParam[6], SetDlgParam[7]);
}

// Looks at the node's neighbour `step` places away, among the same parent's children or among the
// top-level items. Stepping past either end gives nullptr, so for the first item a step of -1
// gives -1, and moving it up does nothing.
QTreeWidgetItem* sibling(QTreeWidgetItem* node, int step)
{
    QTreeWidget* tree = node->treeWidget();
    QTreeWidgetItem* parent = node->parent();
    const int index = parent ? parent->indexOfChild(node) : tree->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    const int other = index + step;
    if (other < 0 || other >= count)
        return nullptr;
    return parent ? parent->child(other) : tree->topLevelItem(other);
}

} // namespace

dlgFilmList::dlgFilmList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFilmList"));
    setWindowTitle(QStringLiteral("片次设置"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(Twips(8445), Twips(6825));

    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setExpanding(false);
    tbsOptions->setDrawBase(true);
    tbsOptions->addTab(QStringLiteral("无"));
    fraPage = new QFrame(this);
    fraPage->setFrameShape(QFrame::StyledPanel);
    tbsOptions->setGeometry(Twips(120), Twips(120), Twips(8445 - 240), tbsOptions->sizeHint().height());

    // The design top in twips; Layout raises it by 1.3 times when the strip is taller than 5000
    // twips.
    treeDesignTop_ = 840;
    Lab0 = new QLabel(QStringLiteral("项目列表："), this);
    tvwCls = new QTreeWidget(this);
    tvwCls->setObjectName(QStringLiteral("tvwCls"));
    tvwCls->setHeaderHidden(true);
    tvwCls->setColumnCount(1);
    tvwCls->setExpandsOnDoubleClick(false);   // a double click edits, then expands the node
    tvwCls->setGeometry(Twips(240), Twips(treeDesignTop_), Twips(6300), Twips(5600));

    fmButton = new QFrame(this);
    fmButton->setFrameShape(QFrame::NoFrame);
    fmButton->setGeometry(Twips(6840), Twips(treeDesignTop_), Twips(1500), Twips(4200));
    // Each entry points at the member that receives its button, so one loop creates and places
    // them all; the tops are twips inside fmButton.
    struct Button {
        QPushButton** slot;
        const char* caption;
        const char* tip;
        int top;
    } buttons[] = {
        {&CmdAdd[0], "新建影片(＋)", "新建影片/票价", 60},  {&CmdAdd[1], "新建场次(＊)", "新建场次()", 565},
        {&cmdEdit, "修改设置(SP)", "修改当前选定项", 1070}, {&CmdDel, "删除设置(－)", "删除当前选定项", 1575},
        {&cmdSort[0], "上移(Ctrl+↑)", "上移", 2415},        {&cmdSort[1], "下移(Ctrl+↓)", "下移", 2925},
        {&cmdClose, "关闭", "关闭片次设置", 3675},
    };
    for (const Button& b : buttons) {
        *b.slot = new QPushButton(QString::fromUtf8(b.caption), fmButton);
        (*b.slot)->setToolTip(QString::fromUtf8(b.tip));
        (*b.slot)->setGeometry(0, Twips(b.top), Twips(1400), Twips(400));
        (*b.slot)->setAutoDefault(false);
    }
    connect(CmdAdd[0], &QPushButton::clicked, this, [this] { CmdAdd_Click(0); });
    connect(CmdAdd[1], &QPushButton::clicked, this, [this] { CmdAdd_Click(1); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(CmdDel, &QPushButton::clicked, this, [this] { CmdDel_Click(); });
    connect(cmdSort[0], &QPushButton::clicked, this, [this] { cmdSort_Click(0); });
    connect(cmdSort[1], &QPushButton::clicked, this, [this] { cmdSort_Click(1); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    // The key is read before the edit, and the node is found again by that key so it can be
    // expanded afterwards.
    connect(tvwCls, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) {
        const QString key = node->data(0, TreeNodeKeyRole).toString();
        cmdEdit_Click();
        if (QTreeWidgetItem* again = FindTreeNode(tvwCls, key))
            again->setExpanded(true);
    });
    // Reloads only for a real change of table. load() sets loading_ while it fills the tab so that
    // LoadTabTree runs once, from load itself.
    connect(tbsOptions, &QTabBar::currentChanged, this, [this](int index) {
        const QString table = tbsOptions->tabData(index).toString();
        if (!loading_ && !table.isEmpty() && table != loadedTab_)
            LoadTabTree(table);
    });

    form_.setNavigationKeys(false);
    form_.setKeyPreview([this](QKeyEvent* e) { return PreviewKey(e); });
    Layout();
}

dlgFilmList::~dlgFilmList() = default;

void dlgFilmList::load()
{
    // Take returns the error text of opening the account set; empty means the connection is open.
    // On failure Mode becomes "ERROR" and no tree is loaded.
    const QString error = ais_.Take();
    if (!error.isEmpty()) {
        MsgBox(QStringLiteral("打开帐套数据库失败！") + CrLf + error + CrLf, vbCritical, windowTitle());
        FilmListParam.Mode = QStringLiteral("ERROR");
        return;
    }
    FilmListParam.Mode.clear();
    // The name is upper-cased so the caller may pass any case to the ICFILMLIST check.
    FilmListParam.Table = FilmListParam.Table.toUpper();
    table_ = FilmListParam.Table;
    loading_ = true;
    tbsOptions->setTabData(0, table_);
    tbsOptions->setCurrentIndex(0);
    loading_ = false;
    if (!LoadTabTree(table_))
        FilmListParam.Mode = QStringLiteral("ERROR");
}

// Accepts only ICFILMLIST, and only for an operator with the 片次设置 right. Either failure shows a
// message, closes the window if it is shown and returns false. On success it records the loaded
// table, sets the title, renames the placeholder tab 无 once and rebuilds the tree.
bool dlgFilmList::LoadTabTree(const QString& table)
{
    QString failure;
    if (table != u"ICFILMLIST")
        failure = QStringLiteral("指定数据表不存在！");
    else if (!HasRight(QStringLiteral("片次设置"), G().OperatorRights))
        failure = QStringLiteral("您无［片次设置］权限！");
    if (!failure.isEmpty()) {
        MsgBox(failure + CrLf, vbCritical, windowTitle());
        if (isVisible())
            close();
        return false;
    }
    loadedTab_ = table;
    title_ = QStringLiteral("片次设置");
    setWindowTitle(title_ + QStringLiteral("管理"));
    if (tbsOptions->tabText(0) == u"无")
        tbsOptions->setTabText(0, title_);
    tvwCls->clear();
    LoadClassTree(tvwCls, table, QString());
    return true;
}

// The editor's load reports a failure by writing "ERROR" into slot 2; it is then deleted without
// being shown. Otherwise it runs modally and deletes itself on close. In both cases the answer is
// whatever slot 2 holds at the end.
QString dlgFilmList::RunEditor()
{
    auto* editor = new dlgSet_Dlg(this);
    editor->load();
    if (SetDlgParam[2] == u"ERROR") {
        editor->close();
        delete editor;
        return SetDlgParam[2];
    }
    editor->setAttribute(Qt::WA_DeleteOnClose);
    ShowModal(editor);
    return SetDlgParam[2];
}

// Each word is added once, in first-seen order: two adds and then an edit give "UPDATEADDEDIT".
void dlgFilmList::AddResult(const QString& word)
{
    if (!FilmListParam.Mode.contains(word))
        FilmListParam.Mode += word;
}

// Index 0 adds a film and index 1 adds a showing under the current film, which is the current node
// or its parent. The editor keeps reopening after each save until it answers CANCEL or ERROR, so
// several entries can be added in one go.
void dlgFilmList::CmdAdd_Click(int index)
{
    qint32 parent = 0;
    QString kind = FilmKind;
    QTreeWidgetItem* film = nullptr;
    if (index == 1) {
        QTreeWidgetItem* node = tvwCls->currentItem();
        if (!node) {
            tvwCls->setFocus();
            MsgBox(QStringLiteral("请选择影片名称！") + CrLf, vbCritical, windowTitle());
            return;
        }
        film = node->parent() ? node->parent() : node;
        parent = keyOf(film);
        kind = ShowingKind;
    }
    // Cleared once, before the loop, so a duplicate or a later round reopens the editor with the
    // last answers still filled in.
    for (int i = 6; i <= 8; ++i)
        SetDlgParam[i].clear();
    for (;;) {
        SetDlgParam[1] = QStringLiteral("增加");
        SetDlgParam[2] = kind;
        SetDlgParam[5] = QStringLiteral("N");
        const QString answer = RunEditor();
        if (answer == u"CANCEL" || answer == u"ERROR")
            return;
        const QString text = answeredText(kind);
        const FilmListChange c = AddFilmNode(AisConnection(), table_, parent, text, kind, title_);
        switch (c.outcome) {
        // A duplicate text or key only warns and asks again; a failed write ends the adding.
        case FilmListChange::TextExists:
            MsgBox(QStringLiteral("新定义的") + kind + QStringLiteral("重复！"), vbInformation, G().AppTitle);
            continue;
        case FilmListChange::KeyExists:
            MsgBox(QStringLiteral("编码已经存在!") + CrLf + c.Step + CrLf + c.Description, vbInformation, G().AppTitle);
            continue;
        case FilmListChange::Failed:
            MsgBox(c.Step + CrLf + c.Description, vbCritical, windowTitle());
            return;
        case FilmListChange::Done:
            break;
        }
        AddResult(QStringLiteral("UPDATE"));
        AddResult(QStringLiteral("ADD"));
        auto* node = new QTreeWidgetItem(QStringList{text});
        node->setData(0, TreeNodeKeyRole, QStringLiteral("K%1").arg(c.Key));
        if (film) {
            film->addChild(node);
        } else {
            tvwCls->addTopLevelItem(node);
            // A new film opens expanded so the showings added under it stay in view.
            node->setExpanded(true);
        }
    }
}

// Edits forward from the current node in tree order, one editor per node, until the editor answers
// CANCEL or ERROR or the nodes run out. A duplicate text reopens the same node, while a key clash
// or a failed write ends the walk.
void dlgFilmList::cmdEdit_Click()
{
    QTreeWidgetItem* node = tvwCls->currentItem();
    if (!node) {
        tvwCls->setFocus();
        MsgBox(QStringLiteral("请选择行") + CrLf, vbCritical, title_ + QStringLiteral("修改"));
        return;
    }
    while (node) {
        const QString kind = kindOf(node);
        const qint32 key = keyOf(node);
        const QString oldText = node->text(0);
        const qint32 parent = node->parent() ? keyOf(node->parent()) : 0;
        for (;;) {
            SetDlgParam[1] = QStringLiteral("修改");
            SetDlgParam[2] = kind;
            SetDlgParam[5].clear();
            for (int i = 6; i <= 8; ++i)
                SetDlgParam[i].clear();
            if (kind == FilmKind) {
                // The editor is filled by splitting the node's own text back into its fields.
                const FilmNodeValues v = SplitFilmNodeText(oldText);
                SetDlgParam[6] = v.Name;
                SetDlgParam[7] = v.Price1;
                SetDlgParam[8] = v.Price2;
            } else {
                const ShowingNodeValues v = SplitShowingNodeText(oldText);
                SetDlgParam[6] = v.Time;
                SetDlgParam[7] = v.Room;
            }
            const QString answer = RunEditor();
            if (answer == u"CANCEL" || answer == u"ERROR")
                return;
            const QString text = answeredText(kind);
            // An unchanged answer writes nothing and moves on to the next node.
            if (text == oldText)
                break;
            const FilmListChange c = EditFilmNode(AisConnection(), table_, key, parent, text, kind, title_);
            if (c.outcome == FilmListChange::TextExists) {
                MsgBox(QStringLiteral("新定义的") + kind + QStringLiteral("已经重复！"), vbInformation, G().AppTitle);
                continue;
            }
            if (c.outcome == FilmListChange::KeyExists) {
                MsgBox(QStringLiteral("编码已经存在!") + CrLf + c.Step + CrLf + c.Description, vbInformation,
                       G().AppTitle);
                return;
            }
            if (c.outcome == FilmListChange::Failed) {
                MsgBox(c.Step + CrLf + c.Description, vbCritical, title_ + QStringLiteral("修改"));
                return;
            }
            AddResult(QStringLiteral("UPDATE"));
            AddResult(QStringLiteral("EDIT"));
            node->setText(0, text);
            break;
        }
        // On in tree order: the first child, else the next sibling, else the parent's next sibling.
        QTreeWidgetItem* next = node->childCount() > 0 ? node->child(0) : sibling(node, 1);
        if (!next && node->parent())
            next = sibling(node->parent(), 1);
        if (next)
            tvwCls->setCurrentItem(next);
        node = next;
    }
}

// The prompt counts the showings under a film, because deleting the film removes them too. The
// item is deleted from the tree, with its children, only after the database delete reports Done.
void dlgFilmList::CmdDel_Click()
{
    QTreeWidgetItem* node = tvwCls->currentItem();
    if (!node) {
        tvwCls->setFocus();
        MsgBox(QStringLiteral("请选择行！") + CrLf, vbCritical, title_ + QStringLiteral("删除"));
        return;
    }
    const QString kind = kindOf(node);
    const QString prompt =
        node->childCount() == 0
            ? QStringLiteral("您要删除『") + title_ + QStringLiteral("』中“") + node->text(0) + QStringLiteral("”") + kind
                  + QStringLiteral(" 吗？    ")
            : QStringLiteral("『") + title_ + QStringLiteral("』中“") + node->text(0) + QStringLiteral("”") + kind
                  + QStringLiteral("下有") + QString::number(node->childCount()) + QStringLiteral("个场次设置") + CrLf
                  + QStringLiteral(" 本操作将同时删除其下面所有场次，继续吗？");
    if (MsgBox(prompt, vbYesNo + vbQuestion, QStringLiteral("询问")) != vbYes)
        return;
    const FilmListChange c = DeleteFilmNode(AisConnection(), table_, keyOf(node));
    if (c.outcome != FilmListChange::Done) {
        MsgBox(QStringLiteral("删除失败！") + CrLf + c.Description, vbCritical, title_ + QStringLiteral("删除"));
        return;
    }
    AddResult(QStringLiteral("UPDATE"));
    AddResult(QStringLiteral("DEL"));
    delete node;
}

// Index 0 moves the current node up and index 1 moves it down, swapping it with its neighbour on
// the same level; with no neighbour nothing happens. The tree is moved first, and a failed
// database swap only shows a message while the tree stays moved.
void dlgFilmList::cmdSort_Click(int index)
{
    QTreeWidgetItem* node = tvwCls->currentItem();
    if (!node) {
        MsgBox(QStringLiteral("请选择行！") + CrLf, vbCritical, windowTitle());
        return;
    }
    QTreeWidgetItem* other = sibling(node, index == 0 ? -1 : 1);
    if (!other)
        return;

    // The tree first: the entry moves to the other's place, with its showings and its state.
    QTreeWidgetItem* parent = node->parent();
    const bool expanded = node->isExpanded();
    // The target index is read before the take. Moving down from 3 with the other node at 4: after
    // the take the other is at 3, and inserting at 4 puts the node after it. Moving up inserts at
    // 2, before the other.
    const int target = parent ? parent->indexOfChild(other) : tvwCls->indexOfTopLevelItem(other);
    if (parent) {
        parent->takeChild(parent->indexOfChild(node));
        parent->insertChild(target, node);
    } else {
        tvwCls->takeTopLevelItem(tvwCls->indexOfTopLevelItem(node));
        tvwCls->insertTopLevelItem(target, node);
    }
    // Taking and reinserting the item does not keep its expanded state or the selection, so both
    // are set again here.
    node->setExpanded(expanded);
    tvwCls->setCurrentItem(node);

    const FilmListChange c = SwapFilmOrder(AisConnection(), table_, keyOf(node), keyOf(other), kindOf(node), title_);
    if (c.outcome != FilmListChange::Done)
        MsgBox(c.Step + CrLf + c.Description, vbCritical, windowTitle());
}

// Esc closes. Keypad +, * and - add a film, add a showing or delete, and are consumed even when
// that button is disabled. Space, Delete and Ctrl+Up/Down act only while the tree has the focus
// and a current node; the keypad flag is masked out so keypad keys count too.
VbForm::Key dlgFilmList::PreviewKey(QKeyEvent* e)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape) {
        close();
        return VbForm::Key::Used;
    }
    if (keypad && (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Asterisk || e->key() == Qt::Key_Minus)) {
        if (e->key() == Qt::Key_Plus && CmdAdd[0]->isEnabled())
            CmdAdd_Click(0);
        else if (e->key() == Qt::Key_Asterisk && CmdAdd[1]->isEnabled())
            CmdAdd_Click(1);
        else if (e->key() == Qt::Key_Minus && CmdDel->isEnabled())
            CmdDel_Click();
        return VbForm::Key::Used;
    }
    if (focusWidget() == tvwCls && tvwCls->currentItem()) {
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (e->key() == Qt::Key_Space && mods == Qt::NoModifier) {
            cmdEdit_Click();
            return VbForm::Key::Used;
        }
        if (e->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            CmdDel_Click();
            return VbForm::Key::Used;
        }
        if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && mods == Qt::ControlModifier) {
            cmdSort_Click(e->key() == Qt::Key_Up ? 0 : 1);
            return VbForm::Key::Used;
        }
    }
    return VbForm::Key::Default;
}

void dlgFilmList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size at the first show becomes the minimum; minimum_ stays invalid until then.
    if (!minimum_.isValid()) {
        minimum_ = size();
        setMinimumSize(minimum_);
    }
}

void dlgFilmList::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Layout is skipped while minimized, so the shrunken size never squeezes the controls.
    if (!isMinimized())
        Layout();
}

// The strip spans from the tab bar's top-left corner to the page frame's bottom-right corner.
QRect dlgFilmList::StripRect() const
{
    return QRect(tbsOptions->pos(), fraPage->geometry().bottomRight());
}

void dlgFilmList::Layout()
{
    // The strip keeps its left and top and fills the window but for its left margin on both
    // sides and 100 twips at the bottom.
    const int left = tbsOptions->x();
    const int top = tbsOptions->y();
    const int stripWidth = std::max(0, width() - 2 * left);
    const int stripHeight = std::max(0, height() - top - Twips(100));
    const int tabs = tbsOptions->sizeHint().height();
    tbsOptions->setGeometry(left, top, stripWidth, tabs);
    fraPage->setGeometry(left, top + tabs, stripWidth, std::max(0, stripHeight - tabs));
    const int stripRight = left + stripWidth;
    const int stripBottom = top + stripHeight;

    // 840 design twips become 1092 on a strip taller than 5000 twips.
    const int frameTop = stripHeight > Twips(5000) ? Twips(static_cast<int>(treeDesignTop_ * 1.3)) : Twips(treeDesignTop_);
    // The button frame keeps 100 twips inside the strip's right edge. The tree ends 300 twips
    // short of the button frame and 100 twips above the strip's bottom.
    const int frameLeft = stripRight - fmButton->width() - Twips(100);
    fmButton->move(frameLeft, frameTop);
    tvwCls->setGeometry(tvwCls->x(), frameTop, std::max(0, frameLeft - Twips(300) - tvwCls->x()),
                        std::max(0, stripBottom - Twips(100) - frameTop));
    const QSize label = Lab0->sizeHint();
    // The label sits 30 twips above the tree but never higher than 30 twips below the tabs.
    Lab0->setGeometry(tvwCls->x(), std::max(top + tabs + Twips(30), frameTop - label.height() - Twips(30)),
                      label.width(), label.height());
    // Lowered so the page frame is drawn behind the controls placed over it.
    fraPage->lower();
}

// Records the current node as a path, the film alone or the film then the showing, or empty with
// no node. Only then is the account-set connection released.
void dlgFilmList::closeEvent(QCloseEvent* event)
{
    QTreeWidgetItem* node = tvwCls->currentItem();
    FilmListParam.Selection = node ? FilmSelectionText(node->parent()
                                                           ? FilmNodePath(node->parent()->text(0), node->text(0))
                                                           : FilmNodePath(node->text(0)))
                                   : QString();
    ShownCloseDatabase(ais_.Release());
    QDialog::closeEvent(event);
}

// Registers the dialog under its object name, with its load hook and FilmListParam as its record,
// and then registers the sale window.
void registerTicketWindows()
{
    RegisterWindow(QStringLiteral("dlgFilmList"), WindowClass{
        .create = CreateWindow<dlgFilmList>,
        .load = [](QWidget& w) { static_cast<dlgFilmList&>(w).load(); },
        .record = GadgetRecord(FilmListParam),
    });
    RegisterFrmSalesFilm();
}
