/*
 * Implements the card-list dialog, a grid over the Card table with a toolbar of find, sort, filter
 * and card commands. load() checks the shared lease, the operator right and a private connection,
 * then RequeryCards() builds the SQL from the filter and sort fields and binds the recordset to
 * the grid. Each toolbar click goes to ToolBar_ButtonClick or ToolBar_ButtonMenuClick, which
 * change filter or sort state and requery, or run a command. Commands write through a short-lived
 * AisLease and then call ReloadCards(), which re-runs the same query on the private connection.
 * The global CardParam carries "ERROR" back to the window registry when loading is refused.
 */
#include "cards/ui/frmcard.h"

#include "cards/cardbalance.h"
#include "cards/cardfile.h"
#include "core/aissettings.h"
#include "core/globals.h"
#include "core/optiontext.h"
#include "core/ui/uiservices.h"
#include "platform/db/datatype.h"
#include "platform/db/recordset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/recordsetmodel.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"
#include "core/ui/dbconnbox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

// Registered as the window's record in registerCardFileWindow; load() writes "ERROR" to Table on
// each refusal so the caller skips showing the dialog.
CardParamRecord CardParam;

namespace {

const QString CardListTitle = QStringLiteral("会员卡资料查询");
const QString CardFindTitle = QStringLiteral("查找指定会员卡信息");
const QString CardNotFound = QStringLiteral("指定的会员卡不存在。");
// Initial and minimum dialog size, passed through Twips in the constructor.
constexpr int CardFileWidth = 11760;
constexpr int CardFileHeight = 7200;

struct CardMenuEntry {
    const char16_t* text;
    const char16_t* key;
};

// Flag columns render null or empty as a blank cell rather than "否", so a missing value is not
// shown as false.
QString CardGridYesNo(const vb::Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    return vb::CBool(v) ? QStringLiteral("是") : QStringLiteral("否");
}

QString CardGridDate(const vb::Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    return vb::Format(v, QStringLiteral("yyyy-MM-dd"));
}

// Column order here must match CardColumnWidths: RequeryCards sets width i on column i, and both
// lists hold 20 entries. Flag columns use CardGridYesNo and the end date uses CardGridDate.
std::vector<RecordsetModel::Column> CardColumns()
{
    const auto text = [](const char16_t* field, const char16_t* caption, Qt::Alignment a = Qt::AlignLeft) {
        return RecordsetModel::Column{QString::fromUtf16(field), QString::fromUtf16(caption), a | Qt::AlignVCenter, {}};
    };
    const auto flag = [](const char16_t* field, const char16_t* caption) {
        return RecordsetModel::Column{QString::fromUtf16(field), QString::fromUtf16(caption),
                                      Qt::AlignHCenter | Qt::AlignVCenter, CardGridYesNo};
    };
    const Qt::Alignment right = Qt::AlignRight;
    return {
        text(u"FCardNo", u"会员卡号"),
        text(u"FClientName", u"会员姓名"),
        text(u"FCardType", u"卡类型"),
        text(u"FCardState", u"状态", Qt::AlignHCenter),
        {QStringLiteral("FEndDate"), QStringLiteral("有效期至"), Qt::AlignHCenter | Qt::AlignVCenter, CardGridDate},
        text(u"FMoney", u"储值金额", right),
        text(u"FSumMark", u"积分", right),
        text(u"FCntRemain", u"总次数", right),
        text(u"FSumAddMoney", u"累计储值金额", right),
        flag(u"FAddFlag", u"储值"),
        flag(u"FSumMarkFlag", u"积分"),
        flag(u"FRebateFlag", u"折扣"),
        flag(u"FCountFlag", u"计次"),
        flag(u"FConsumeAddFlag", u"消费储值"),
        text(u"FCardNote", u"备注"),
        text(u"FMember", u"客户概况"),
        text(u"FTel", u"电话"),
        text(u"FIntroducerNo", u"介绍人"),
        {QStringLiteral("FTotalCount"), QStringLiteral("累计消费次数"), Qt::AlignRight | Qt::AlignVCenter,
         [](const vb::Variant& v) {
             return v.isNull() || v.isEmpty() ? QString() : vb::Format(v, QStringLiteral("0"));
         }},
        {QStringLiteral("FTotalConsume"), QStringLiteral("累计消费金额"), Qt::AlignRight | Qt::AlignVCenter,
         [](const vb::Variant& v) {
             // For example, 12345.6 is shown as "￥12,345.60", and a null total is shown as an
             // empty cell.
             return v.isNull() || v.isEmpty() ? QString()
                                              : QStringLiteral("￥") + vb::Format(v, QStringLiteral("#,##0.00"));
         }},
    };
}

// Widths by column position, passed to SetColWidth. The 4th value, 465, belongs to FCardState.
constexpr int CardColumnWidths[] = {960, 915, 1035, 465, 1020, 900, 915, 1005, 1200, 480,
                                    465, 450, 420, 780, 1395, 1800, 1305, 1005, 1200, 1185};

// Maps a find kind to the column that LocateCard scans. Any other kind yields "", and LocateCard
// then returns false without scanning.
QString FindField(const QString& kind)
{
    if (kind == u"会员卡")
        return QStringLiteral("FCardNo");
    if (kind == u"持有人")
        return QStringLiteral("FClientName");
    if (kind == u"电话号码")
        return QStringLiteral("FTel");
    if (kind == u"手机号码")
        return QStringLiteral("FMt");
    return QString();
}

} // namespace

FrmCard::FrmCard(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("FrmCard"));
    setWindowTitle(QStringLiteral("会员卡信息查询"));
    resize(Twips(CardFileWidth), Twips(CardFileHeight));
    setMinimumSize(Twips(CardFileWidth), Twips(CardFileHeight));

    // Each button's key is both its object name and its key in Buttons, and RefreshCaption looks
    // buttons up by that key.
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addButton = [this](const QString& caption, const QString& key,
                                  std::initializer_list<CardMenuEntry> entries = {}) {
        auto* button = new QToolButton(ToolBar);
        button->setText(caption);
        button->setObjectName(key);
        // A button with entries uses MenuButtonPopup: the arrow opens the menu, whose actions send
        // their own key to ToolBar_ButtonMenuClick, while the button body still sends the button
        // key to ToolBar_ButtonClick.
        if (entries.size() > 0) {
            auto* menu = new QMenu(button);
            for (const CardMenuEntry& e : entries) {
                const QString entryKey = QString::fromUtf16(e.key);
                QAction* action = menu->addAction(QString::fromUtf16(e.text));
                action->setData(entryKey);
                connect(action, &QAction::triggered, this, [this, entryKey] { ToolBar_ButtonMenuClick(entryKey); });
            }
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(button, &QToolButton::clicked, this, [this, key] { ToolBar_ButtonClick(key); });
        ToolBar->addWidget(button);
        Buttons.insert(key, button);
    };
    addButton(QStringLiteral(" 查找 "), QStringLiteral("查找"),
              {{u"按持有人查找", u"SEEK_持有人"}, {u"按会员卡号查找", u"SEEK_会员卡"},
               {u"按电话号码查找", u"SEEK_电话号码"}, {u"按手机号码查找", u"SEEK_手机号码"}});
    addButton(QStringLiteral("排序"), QStringLiteral("排序"), {{u"按会员卡号", u"SORT_NO"}, {u"按持有人姓名", u"SORT_NAME"}});
    addButton(QStringLiteral("筛选"), QStringLiteral("筛选"),
              {{u"全部", u"ALL"}, {u"待售卡查询", u"待售"}, {u"使用卡查询", u"使用"}, {u"停用卡查询", u"停用"},
               {u"收回卡查询", u"收回"}, {u"挂失卡查询", u"挂失"}, {u"按持有人", u"持有人"}});
    addButton(QStringLiteral("初始化"), QStringLiteral("初始化"));
    addButton(QStringLiteral("修改"), QStringLiteral("修改"));
    addButton(QStringLiteral("删除"), QStringLiteral("删除"),
              {{u"删除一条", u"DEL_ONE"}, {u"删除全部待售卡", u"DEL_待售"}, {u"删除选择的待售卡", u"DEL_选择待售"},
               {u"删除全部收回卡", u"DEL_收回"}});
    // For these buttons the caption and the key are the same text.
    for (const char16_t* key : {u"销售", u"充值", u"状态", u"换卡", u"卡类型", u"设置", u"打印", u"关闭"})
        addButton(QString::fromUtf16(key), QString::fromUtf16(key));

    DataGrid1 = new RecordsetView(this);
    DataGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont gridFont = DataGrid1->font();
    // 宋体 is tried first, and the grid's current family stays as the fallback.
    gridFont.setFamilies({QStringLiteral("宋体"), gridFont.family()});
    gridFont.setPointSize(9);
    DataGrid1->setFont(gridFont);
    DataGrid1->horizontalHeader()->setFont(gridFont);

    form_.setNavigationKeys(false);
    // Escape without modifiers closes the dialog. Every other key keeps its default handling.
    form_.setKeyPreview([this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return VbForm::Key::Used;
        }
        return VbForm::Key::Default;
    });
}

FrmCard::~FrmCard()
{
    // The grid is detached before rs_ closes, so it never holds a closed recordset. The private
    // connection closes after the recordset that uses it. The member lease is released only when
    // load() actually took it.
    DataGrid1->SetRecordset(nullptr);
    rs_.Close();
    CloseDatabase(&conn_);
    if (ais_.Held())
        ShownCloseDatabase(ais_.Release());
}

void FrmCard::load()
{
    // Take returns an empty string on success and error text otherwise. The member lease stays
    // held until the destructor.
    const QString open = ais_.Take();
    if (!open.isEmpty()) {
        MsgBox(QStringLiteral("打开帐套数据库失败！\r\n") + open + QStringLiteral("\r\n"), vbCritical, CardListTitle);
        CardParam.Table = QStringLiteral("ERROR");
        return;
    }
    if (!HasRight(QStringLiteral("KZL"), G().OperatorRights)) {
        MsgBox(QStringLiteral("您无“会员卡资料维护”权限！\r\n"), vbCritical, CardListTitle);
        CardParam.Table = QStringLiteral("ERROR");
        return;
    }
    // The list reads on a connection of its own.
    if (!OpenDatabase(QStringLiteral("ACCESS"), conn_, AisDbPath()).isEmpty()) {
        CardParam.Table = QStringLiteral("ERROR");
        return;
    }
    if (QWidget* owner = parentWidget()) {
        // Centres the dialog in the owner, raised by half of Twips(500), and clamps it to 0 so a
        // dialog larger than its owner is not placed at a negative offset.
        const int top = std::max(0, (owner->height() - height() - Twips(500)) / 2);
        const int left = std::max(0, (owner->width() - width() - Twips(500)) / 2);
        move(owner->mapToGlobal(QPoint(left, top)));
    }
    // Starts from no filter and card-number order, whatever the previous session of the window
    // left.
    filterText_.clear();
    filterPattern_.clear();
    filterCaption_ = QStringLiteral("全部");
    sortText_ = QStringLiteral("FCardNo");
    sortCaption_ = QStringLiteral("会员卡号");
    RequeryCards();
}

void FrmCard::RequeryCards()
{
    QString sql = QStringLiteral("SELECT * FROM Card");
    db::Params params;
    if (!filterText_.isEmpty()) {
        // The holder filter is the only one with a placeholder. Its pattern is bound as a
        // parameter, while state filters carry their value in the SQL text itself.
        sql += QStringLiteral(" WHERE ") + filterText_;
        if (!filterPattern_.isEmpty())
            params.append(filterPattern_);
    }
    // An empty sort leaves the statement without ORDER BY.
    sql += sortText_.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  ORDER BY ") + sortText_;
    // Detaching before Close keeps the grid from reading a recordset that is being closed. On an
    // open failure the grid stays detached, and HasCurrentRow then makes every row command return
    // at once.
    DataGrid1->SetRecordset(nullptr);
    rs_.Close();
    if (!rs_.Open(sql, conn_, params)) {
        MsgBox(QStringLiteral("程序打开会员卡资料失败！\r\n") + rs_.LastError().Description, vbCritical, CardListTitle);
        return;
    }
    if (!rs_.Eof())
        rs_.MoveFirst();
    // Columns and widths are rebuilt on each requery because SetRecordset receives the column set
    // again.
    DataGrid1->SetRecordset(&rs_, CardColumns());
    for (int i = 0; i < int(std::size(CardColumnWidths)); ++i)
        DataGrid1->SetColWidth(i, CardColumnWidths[i]);
    RefreshCaption();
}

// Re-runs the statement last opened by RequeryCards, keeping filter, sort and columns, and leaves
// the first row current with the selection cleared. The caption is not updated here.
void FrmCard::ReloadCards()
{
    // rs_ must already be open from RequeryCards.
    if (!rs_.Requery()) {
        ShowFailure(QStringLiteral("程序打开会员卡资料失败！\r\n") + rs_.LastError().Description);
        return;
    }
    if (!rs_.Eof())
        rs_.MoveFirst();
    DataGrid1->Refresh();
    DataGrid1->clearSelection();
    if (DataGrid1->Model()->rowCount() > 0)
        DataGrid1->SetCurrentRow(0);
}

void FrmCard::RefreshCaption()
{
    // All four keys are registered in the constructor, so value() finds a button for each.
    for (const char16_t* key : {u"查找", u"排序", u"筛选", u"打印"})
        Buttons.value(QString::fromUtf16(key))->setEnabled(true);
    DataGrid1->setEnabled(true);
    setWindowTitle(QStringLiteral("会员卡资料 — 记录数：") + QString::number(DataGrid1->Model()->rowCount())
                   + QStringLiteral(" | 筛选：") + filterCaption_ + QStringLiteral(" | 排序：") + sortCaption_);
}

bool FrmCard::LocateCard(const QString& value, const QString& kind)
{
    // The kind is trimmed before lookup. The scan covers only rows loaded under the current
    // filter, so a card that the filter hides is reported as not found.
    const QString field = FindField(vb::Trim(kind));
    RecordsetModel* model = DataGrid1->Model();
    if (field.isEmpty() || model->rowCount() == 0)
        return false;
    for (int row = 0; row < model->rowCount(); ++row) {
        const vb::Variant v = model->Value(row, field);
        // The comparison is exact text equality on the cell converted by CStr. Null cells never
        // match, even against an empty value.
        if (!v.isNull() && vb::CStr(v) == value) {
            DataGrid1->SetCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool FrmCard::HasCurrentRow() const
{
    // Both a bound recordset and a current row are needed. After a failed requery the grid is
    // detached and this returns false.
    return DataGrid1->Model()->Recordset() && DataGrid1->CurrentRow() >= 0;
}

QString FrmCard::Cell(const QString& field) const
{
    if (!HasCurrentRow())
        return QString();
    const vb::Variant v = DataGrid1->Model()->Value(DataGrid1->CurrentRow(), field);
    // A null cell reads as "". A missing current row reads as "" too, through the guard above.
    return v.isNull() ? QString() : vb::CStr(v);
}

void FrmCard::ShowFailure(const QString& failure)
{
    MsgBox(failure, vbCritical, CardFileFailTitle);
    SetStatusText(QStringLiteral("就绪"), nullptr, vbDefault);
}

void FrmCard::ToolBar_ButtonClick(const QString& key)
{
    // The body of a drop-down button runs its default entry: 查找 searches by card number, 排序 sorts
    // by number, 筛选 shows all, 删除 deletes the current card.
    if (key == u"查找")
        ToolBar_ButtonMenuClick(QStringLiteral("SEEK_会员卡"));
    else if (key == u"排序")
        ToolBar_ButtonMenuClick(QStringLiteral("SORT_NO"));
    else if (key == u"筛选")
        ToolBar_ButtonMenuClick(QStringLiteral("ALL"));
    else if (key == u"删除")
        ToolBar_ButtonMenuClick(QStringLiteral("DEL_ONE"));
    else if (key == u"初始化") {
        // Declining the question still refreshes the caption, the same as the fall-through path.
        if (MsgBox(QStringLiteral("要进行添加卡的信息吗？"), vbOKCancel, QStringLiteral("询问")) != vbOK) {
            RefreshCaption();
            return;
        }
        // Commands that return here skip the final RefreshCaption. Keys with no branch of their
        // own reach only RefreshCaption.
        OpenBill(QStringLiteral("FrmCardInit"), QStringLiteral("初始化单"));
        return;
    } else if (key == u"销售") {
        OpenBill(QStringLiteral("FrmCardSend"), QStringLiteral("销售单"));
        return;
    } else if (key == u"充值") {
        OpenBill(QStringLiteral("FrmCardAdd"), QStringLiteral("充减单"));
        return;
    } else if (key == u"修改") {
        EditCard();
        return;
    } else if (key == u"状态") {
        ChangeState();
        return;
    } else if (key == u"换卡") {
        SwapCard();
        return;
    } else if (key == u"卡类型")
        OpenCardTypes();
    else if (key == u"设置")
        OpenSettings();
    else if (key == u"关闭") {
        close();
        return;
    }
    RefreshCaption();
}

void FrmCard::ToolBar_ButtonMenuClick(const QString& key)
{
    if (key.startsWith(QStringLiteral("SEEK_"))) {
        // Strips the five-character prefix: "SEEK_电话号码" passes "电话号码" to Find.
        Find(key.mid(5));
        return;
    }
    if (key.startsWith(QStringLiteral("DEL_"))) {
        if (key == u"DEL_ONE")
            DeleteOne();
        else
            DeleteMany(key);
        return;
    }
    // Sort and filter entries only change state here. The single RequeryCards at the end applies
    // them.
    if (key == u"SORT_NO") {
        sortText_ = QStringLiteral("FCardNo");
        sortCaption_ = QStringLiteral("会员卡号");
    } else if (key == u"SORT_NAME") {
        sortText_ = QStringLiteral("FClientName, FCardNo");
        sortCaption_ = QStringLiteral("持有人,会员卡号");
    } else if (key == u"ALL") {
        filterText_.clear();
        filterPattern_.clear();
        filterCaption_ = QStringLiteral("全部");
    } else if (key == u"持有人") {
        const QString prompt = QStringLiteral("\r\n 请在下面的输入框中输入持有人姓名。\r\n\n（注意：可以使用通配符'*','?'）");
        const QString answer = vb::Trim(InputBox(prompt, QStringLiteral("指定筛选姓名"), QString(),
                                                 int(ScreenWidth() / 3), int(ScreenHeight() / 3)));
        // An empty answer keeps the previous filter, but the list is still requeried.
        if (!answer.isEmpty()) {
            QString pattern = answer;
            // Maps the user's wildcards to LIKE wildcards: "张*" becomes the bound pattern "张%",
            // and "李?" becomes "李_".
            pattern.replace(QLatin1Char('*'), QLatin1Char('%')).replace(QLatin1Char('?'), QLatin1Char('_'));
            pattern = vb::Trim(pattern);
            filterText_ = QStringLiteral("FClientName LIKE ?");
            filterPattern_ = pattern;
            filterCaption_ = QStringLiteral("持有人='") + pattern + QStringLiteral("'");
        }
    } else {
        static const QMap<QString, QString> captions = {
            {QStringLiteral("待售"), QStringLiteral("待销售卡浏览")}, {QStringLiteral("使用"), QStringLiteral("正使用卡浏览")},
            {QStringLiteral("停用"), QStringLiteral("已停用卡浏览")}, {QStringLiteral("收回"), QStringLiteral("已收回卡浏览")},
            {QStringLiteral("挂失"), QStringLiteral("已挂失卡浏览")}};
        // Only the five state keys in this map go on to form the SQL filter text. Any other key
        // returns without requerying.
        if (!captions.contains(key))
            return;
        filterText_ = QStringLiteral("FCardState = '") + key + QStringLiteral("'");
        filterPattern_.clear();
        filterCaption_ = captions.value(key);
    }
    RequeryCards();
}

void FrmCard::Find(const QString& kind)
{
    static const QMap<QString, QPair<QString, QString>> lines = {
        {QStringLiteral("持有人"), {QStringLiteral(" 请在下面的输入框中输入持有人姓名。"), QStringLiteral("（注意：持有人姓名不得超过5个汉字）")}},
        {QStringLiteral("会员卡"), {QStringLiteral(" 请在下面的输入框中输会员卡号。"), QString()}},
        {QStringLiteral("电话号码"), {QStringLiteral(" 请在下面的输入框中输入持有人电话。"), QStringLiteral("（注意：电话号码不得超过20个数字）")}},
        {QStringLiteral("手机号码"), {QStringLiteral(" 请在下面的输入框中输入持有人手机。"), QStringLiteral("（注意：手机号码不得超过15个数字）")}}};
    // Unknown kinds return without a prompt.
    if (!lines.contains(kind))
        return;
    QString note = lines.value(kind).second;
    // The card-number note states the length taken from the FCardLen setting, and replaces the
    // empty note in the table.
    if (kind == u"会员卡")
        note = QStringLiteral("（注意：会员卡号为") + vb::CStr(GetAisSet(QStringLiteral("FCardLen"), QStringLiteral("处理NULL=T")))
               + QStringLiteral("位长度的字符）");
    const QString prompt = QStringLiteral("\r\n") + lines.value(kind).first + QStringLiteral("\r\n\n") + note;
    const QString answer =
        vb::Trim(InputBox(prompt, CardFindTitle, QString(), int(ScreenWidth() / 3), int(ScreenHeight() / 3)));
    // An empty or all-blank answer cancels silently.
    if (answer.isEmpty())
        return;
    if (!LocateCard(answer, kind))
        MsgBox(CardNotFound, vbInformation);
}

void FrmCard::DeleteOne()
{
    // Without a current row the method does nothing.
    if (!HasCurrentRow())
        return;
    const QString cardNo = Cell(QStringLiteral("FCardNo"));
    // CardDeleteRefusal returns the reason text when the card, judged by its grid state and
    // holder, may not be deleted, and "" when it may.
    const QString refusal = CardDeleteRefusal(cardNo, Cell(QStringLiteral("FCardState")), Cell(QStringLiteral("FClientNo")));
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbInformation, CardFileTitle);
        return;
    }
    if (MsgBox(QStringLiteral("删除会员卡'") + cardNo + QStringLiteral("'吗？"), vbYesNo + vbQuestion,
               QStringLiteral("删除确认")) != vbYes)
        return;
    // A separate short-lived lease is used for the write, and it is released before any result box
    // is shown.
    AisLease ais;
    const QString open = ais.Take();
    if (!open.isEmpty()) {
        ShowFailure(CardDeleteFailed + QStringLiteral("\r\n") + open);
        return;
    }
    const CardWriteResult r = DeleteCard(AisConnection(), cardNo);
    ShownCloseDatabase(ais.Release());
    if (!r.Ok()) {
        ShowFailure(r.Failure);
        return;
    }
    // Zero rows means the delete matched nothing. The list is reloaded, and the refusal is
    // re-judged on the fresh row so the user sees why.
    if (r.Rows == 0) {
        // Changed since the list was read: refused as it now stands.
        ReloadCards();
        if (LocateCard(cardNo, QStringLiteral("会员卡"))) {
            const QString now = CardDeleteRefusal(cardNo, Cell(QStringLiteral("FCardState")), Cell(QStringLiteral("FClientNo")));
            if (!now.isEmpty())
                MsgBox(now, vbInformation, CardFileTitle);
        }
        return;
    }
    ReloadCards();
}

void FrmCard::DeleteMany(const QString& key)
{
    RecordsetModel* model = DataGrid1->Model();
    QString question;
    // DEL_待售 and DEL_选择待售 both keep the for-sale state. Only DEL_收回 switches the required state to
    // 收回.
    QString state = CardStateForSale;
    std::vector<int> rows;
    if (key == u"DEL_待售" || key == u"DEL_收回") {
        question = key == u"DEL_待售" ? QStringLiteral("删除所有待售的会员卡吗？") : QStringLiteral("删除所有收回的会员卡吗？");
        if (key == u"DEL_收回")
            state = QStringLiteral("收回");
        // The two delete-all entries take every loaded row, so the current filter limits what they
        // can delete.
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back(row);
    } else if (key == u"DEL_选择待售") {
        question = QStringLiteral("删除所有选择的待售会员卡吗？");
        for (const QModelIndex& index : DataGrid1->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Selected rows are sorted so cards are deleted in grid order.
        std::sort(rows.begin(), rows.end());
    } else {
        return;
    }
    // An empty list ends the method before the question is asked.
    if (model->rowCount() == 0)
        return;
    if (MsgBox(question, vbYesNo + vbQuestion, QStringLiteral("删除确认")) != vbYes)
        return;
    QStringList numbers;
    // Each chosen row is re-checked for the required state and by CardDeletable. Rows that fail
    // are skipped without a message, and all card numbers are collected before the lease is taken.
    for (int row : rows) {
        const vb::Variant st = model->Value(row, QStringLiteral("FCardState"));
        const vb::Variant holder = model->Value(row, QStringLiteral("FClientNo"));
        const QString holderText = holder.isNull() ? QString() : vb::CStr(holder);
        if (!st.isNull() && vb::CStr(st) == state && CardDeletable(state, holderText))
            numbers << vb::CStr(model->Value(row, QStringLiteral("FCardNo")));
    }
    AisLease ais;
    const QString open = ais.Take();
    if (!open.isEmpty()) {
        ShowFailure(CardDeleteFailed + QStringLiteral("\r\n") + open);
        return;
    }
    for (const QString& cardNo : numbers) {
        SetStatusText(QStringLiteral("正在删除会员卡'") + cardNo + QStringLiteral("'操作，请等候....."), nullptr, vbHourglass);
        const CardWriteResult r = DeleteCard(AisConnection(), cardNo);
        // The loop stops at the first failure. Cards already deleted are not restored here, and
        // the list is reloaded to show them gone before the box appears.
        if (!r.Ok()) {
            ShownCloseDatabase(ais.Release());
            ReloadCards();
            ShowFailure(r.Failure);
            return;
        }
    }
    ShownCloseDatabase(ais.Release());
    ReloadCards();
    SetStatusText(QStringLiteral("就绪"), nullptr, vbDefault);
}

void FrmCard::OpenBill(const QString& window, const QString& billName)
{
    OpenRequest request;
    request.className = window;
    // The bill window opens in 开单 mode for the current period read from FCurrPeriod. Group, number
    // and serial number are left blank.
    request.writes = {{QStringLiteral("Mode"), QStringLiteral("开单")},
                      {QStringLiteral("Group"), QString()},
                      {QStringLiteral("Num"), QString()},
                      {QStringLiteral("Period"), vb::CStr(GetAisSet(QStringLiteral("FCurrPeriod"), QStringLiteral("处理NULL=T")))},
                      {QStringLiteral("SerialNum"), QString()},
                      {QStringLiteral("BillName"), billName}};
    request.statusElement = QStringLiteral("Mode");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    // A bill window that was not shown leaves the list untouched. After a shown bill the list is
    // fully requeried, because the bill may have added or changed cards.
    if (OpenWindow(request, this).outcome != OpenOutcome::Shown) {
        RefreshCaption();
        return;
    }
    RequeryCards();
    RefreshCaption();
}

namespace {

// Opens the record editor with the given elements; its result element (Kind) afterwards, or
// "ERROR" when it could not be shown.
QString RunCardEditor(QWidget* owner, const std::vector<std::pair<QString, QString>>& values)
{
    OpenRequest request;
    request.className = QStringLiteral("dlgSet_Dlg");
    request.writes = values;
    request.statusElement = QStringLiteral("Kind");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    if (OpenWindow(request, owner).outcome != OpenOutcome::Shown)
        return QStringLiteral("ERROR");
    // The editor's Kind is read back as its result. A missing value reads as "ERROR", the same as
    // a window that never opened.
    return ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Kind")).value_or(QStringLiteral("ERROR"));
}

QString EditorValue(int k)
{
    // Reads back Value<k>, so k=3 reads "Value3". A missing element reads as "".
    return ReadParam(QStringLiteral("dlgSet_Dlg"), QStringLiteral("Value") + QString::number(k)).value_or(QString());
}

} // namespace

void FrmCard::EditCard()
{
    if (!HasCurrentRow())
        return;
    // Only the card number is taken from the grid. Every other value comes from the fresh read
    // below.
    const QString cardNo = Cell(QStringLiteral("FCardNo"));
    // The card as it stands now: another workstation may have changed or removed it since the
    // list was read.
    const QString readFailed = QStringLiteral("读取会员卡信息失败！");
    AisLease ais;
    if (const QString open = ais.Take(); !open.isEmpty()) {
        ShowFailure(readFailed + QStringLiteral("\r\n") + open);
        return;
    }
    db::Recordset card;
    // The card number is bound as a parameter on the shared connection.
    if (!card.Open(QStringLiteral("SELECT * FROM Card WHERE FCardNo = ?"), AisConnection(), {vb::Variant(cardNo)})) {
        const QString description = card.LastError().Description;
        ShownCloseDatabase(ais.Release());
        ShowFailure(readFailed + QStringLiteral("\r\n") + description);
        return;
    }
    // No row means the card no longer exists. The box then carries no description.
    if (card.Eof()) {
        ShownCloseDatabase(ais.Release());
        ShowFailure(readFailed + QStringLiteral("\r\n"));
        return;
    }
    const auto text = [&card](const char16_t* field) {
        const vb::Variant v = card.Fields(QString::fromUtf16(field)).Value();
        return v.isNull() ? QString() : vb::CStr(v);
    };
    const auto flagText = [&card](const char16_t* field) {
        // A flag is sent to the editor as "Yes" or "", and a null flag becomes false through
        // NullToEmpty with adBoolean.
        return vb::CBool(NullToEmpty(card.Fields(QString::fromUtf16(field)).Value(), db::adBoolean)) ? QStringLiteral("Yes")
                                                                                                    : QString();
    };
    std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("Mode"), QStringLiteral("修改")},
        {QStringLiteral("Kind"), QStringLiteral("MMCARD_EDIT")},
        {QStringLiteral("Top"), QString::number((ScreenHeight() - 2000) / 2)},
        {QStringLiteral("Left"), QString::number((ScreenWidth() - 5000) / 2)},
        {QStringLiteral("UsedFlag"), text(u"FFlag")},
        {QStringLiteral("Value0"), cardNo},
        {QStringLiteral("Value1"), text(u"FCardTypeNo")},
        {QStringLiteral("Value2"), text(u"FCardState")},
        {QStringLiteral("Value3"), text(u"FSnprc")},
        {QStringLiteral("Value4"), text(u"FInitMoney")},
        {QStringLiteral("Value5"), text(u"FCardNote")},
        {QStringLiteral("Value6"), flagText(u"FAddFlag")},
        {QStringLiteral("Value7"), flagText(u"FSumMarkFlag")},
        {QStringLiteral("Value8"), flagText(u"FRebateFlag")},
        {QStringLiteral("Value9"), flagText(u"FCountFlag")},
        {QStringLiteral("Value10"), flagText(u"FConsumeAddFlag")},
    };
    // The recordset and the lease are both released before the modal editor opens, so nothing is
    // held while the user edits.
    card.Close();
    ShownCloseDatabase(ais.Release());
    const QString result = RunCardEditor(this, values);
    if (result == u"CANCEL" || result == u"ERROR")
        return;
    CardEditValues edit;
    // Value0 and Value2, the number and the state, are sent but not read back, so this path
    // changes neither.
    edit.CardTypeNo = EditorValue(1);
    edit.Snprc = EditorValue(3);
    edit.InitMoney = EditorValue(4);
    edit.Note = EditorValue(5);
    // Value6 to Value10 fill Flags[0] to Flags[4] in the same order they were sent: add, mark,
    // rebate, count, consume-add.
    for (int i = 0; i < 5; ++i)
        edit.Flags[std::size_t(i)] = EditorValue(6 + i) == u"Yes";
    UpdateCard(cardNo, [&](db::Connection& conn) { return UpdateCardAttributes(conn, cardNo, edit); });
}

void FrmCard::UpdateCard(const QString& cardNo, const std::function<CardWriteResult(db::Connection&)>& write)
{
    AisLease ais;
    const QString open = ais.Take();
    if (!open.isEmpty()) {
        ShowFailure(CardUpdateFailed + QStringLiteral("\r\n") + open);
        return;
    }
    const CardWriteResult r = write(AisConnection());
    // The lease is released before any box is shown. After a success the list is reloaded and the
    // edited card is made current again.
    ShownCloseDatabase(ais.Release());
    if (!r.Ok()) {
        ShowFailure(r.Failure);
        return;
    }
    ReloadCards();
    LocateCard(cardNo, QStringLiteral("会员卡"));
}

void FrmCard::ChangeState()
{
    if (!HasCurrentRow())
        return;
    const QString cardNo = Cell(QStringLiteral("FCardNo"));
    const QString state = Cell(QStringLiteral("FCardState"));
    // The state check uses the grid row as last read, not a fresh read.
    if (state == CardStateForSale) {
        MsgBox(QStringLiteral("会员卡'") + cardNo + QStringLiteral("'处于待售状态，不能修改！"), vbInformation, CardFileTitle);
        return;
    }
    const QString holder = Cell(QStringLiteral("FClientNo"));
    const QString holderName = Cell(QStringLiteral("FClientName"));
    const QString result = RunCardEditor(this, {{QStringLiteral("Mode"), QStringLiteral("修改")},
                                                {QStringLiteral("Kind"), QStringLiteral("修改卡状态")},
                                                {QStringLiteral("Top"), QString::number((ScreenHeight() - 2000) / 2)},
                                                {QStringLiteral("Left"), QString::number((ScreenWidth() - 5000) / 2)},
                                                {QStringLiteral("UsedFlag"), Cell(QStringLiteral("FFlag"))},
                                                {QStringLiteral("Value0"), state},
                                                {QStringLiteral("Value1"), state}});
    if (result == u"CANCEL" || result == u"ERROR")
        return;
    const QString newState = EditorValue(1);
    // Choosing the same state again writes nothing.
    if (newState == state)
        return;
    // A recovered card that is still linked to a holder may not return to for-sale. With no
    // holder, the change goes through.
    if (newState == CardStateForSale && state == u"收回" && !holder.isEmpty()) {
        MsgBox(QStringLiteral("会员卡'") + cardNo + QStringLiteral("'处于'收回'状态并且正和会员“") + holderName
                   + QStringLiteral("”连接，不能修改！\r\n您可以在本年度结帐后再对该卡进行修改操作。"),
               vbInformation, CardFileTitle);
        return;
    }
    UpdateCard(cardNo, [&](db::Connection& conn) { return ChangeCardState(conn, cardNo, newState); });
}

void FrmCard::SwapCard()
{
    if (!HasCurrentRow())
        return;
    const QString oldNo = Cell(QStringLiteral("FCardNo"));
    if (Cell(QStringLiteral("FCardState")) == CardStateForSale) {
        MsgBox(QStringLiteral("会员卡［") + oldNo + QStringLiteral("］处于待售状态，不能［换卡］。"), vbInformation, CardFileTitle);
        return;
    }
    const QString prompt = QStringLiteral("\r\n====== 会员卡［") + oldNo
                           + QStringLiteral("］换卡 ======\r\n\n请在下面的输入框中输入新卡号码。\r\n\n（注意：号码为数字格式）");
    AisLease ais;
    QString newNo;
    // Each rejected number asks again. An empty answer cancels at any point.
    for (;;) {
        newNo = vb::Trim(InputBox(prompt, QStringLiteral("输入新卡号码"), QString(), int(ScreenWidth() / 3),
                                  int(ScreenHeight() / 2)));
        if (newNo.isEmpty())
            return;
        // The lease is taken on the first non-empty answer and kept across retries, so one lease
        // serves both the checks and the swap.
        if (!ais.Held()) {
            const QString open = ais.Take();
            if (!open.isEmpty()) {
                ShowFailure(CardSwapCheckFailed + QStringLiteral("\r\n") + open);
                return;
            }
        }
        const CardSwapTarget target = CheckCardSwapTarget(AisConnection(), newNo);
        if (target.kind == CardSwapTarget::Error) {
            ShowFailure(target.Failure);
            return;
        }
        if (target.kind == CardSwapTarget::NotFound) {
            MsgBox(QStringLiteral("指定卡没有初始化。"), vbInformation, QStringLiteral("提示"));
            // NotFound and NotForSale re-prompt. Only a target in neither state, and not an error,
            // leaves the loop.
            continue;
        }
        if (target.kind == CardSwapTarget::NotForSale) {
            MsgBox(QStringLiteral("指定卡现在的状态为［") + target.State + QStringLiteral("］，不能使用！"), vbInformation,
                   QStringLiteral("提示"));
            continue;
        }
        break;
    }
    const CardWriteResult r = SwapCardNumber(AisConnection(), oldNo, newNo);
    ShownCloseDatabase(ais.Release());
    if (!r.Ok()) {
        ShowFailure(r.Failure);
        // The list is reloaded even after a failed swap, so the grid shows whatever the write left
        // behind.
        ReloadCards();
        return;
    }
    ReloadCards();
    // After a swap the new number is made current.
    LocateCard(newNo, QStringLiteral("会员卡"));
}

void FrmCard::OpenCardTypes()
{
    OpenRequest request;
    request.className = QStringLiteral("dlgSet");
    request.writes = {{QStringLiteral("Kind"), QStringLiteral("MMCARDTYPE")},
                      {QStringLiteral("Result"), QString()},
                      {QStringLiteral("Mode"), QString()}};
    request.statusElement = QStringLiteral("Result");
    // This dialog's Result is tested with ContainsError rather than IsError. The list is not
    // reloaded afterwards.
    request.test = StatusTest::ContainsError;
    request.show = ShowAs::ModalOwned;
    OpenWindow(request, this);
}

void FrmCard::OpenSettings()
{
    OpenRequest request;
    request.className = QStringLiteral("dlgOptions");
    // The options dialog opens on tab 3.
    request.writes = {{QStringLiteral("Status"), QString()}, {QStringLiteral("StartTab"), QStringLiteral("3")}};
    request.statusElement = QStringLiteral("Status");
    request.test = StatusTest::IsError;
    request.show = ShowAs::ModalOwned;
    OpenWindow(request, this);
}

void FrmCard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Layout is skipped while minimized, where the sizes would shrink the grid to nothing.
    if (isMinimized())
        return;
    ToolBar->setGeometry(0, 0, width(), ToolBar->sizeHint().height());
    // The grid is inset Twips(90) on each side below the toolbar. Both sizes are clamped at 0 for
    // windows narrower or shorter than the margins.
    DataGrid1->setGeometry(Twips(90), ToolBar->height() + Twips(60), std::max(0, width() - Twips(180)),
                           std::max(0, height() - ToolBar->height() - Twips(550)));
}

void registerCardFileWindow()
{
    // The registry creates the dialog, calls load(), and exchanges CardParam as the window's
    // record.
    RegisterWindow(QStringLiteral("FrmCard"), WindowClass{
        .create = [](QWidget* owner) -> QWidget* { return new FrmCard(owner); },
        .load = [](QWidget& w) { static_cast<FrmCard&>(w).load(); },
        .record = GadgetRecord(CardParam),
    });
}
