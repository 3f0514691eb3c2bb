#pragma once
// FrmCard: the card file "会员卡资料". One grid over the view Card, read on a connection of
// its own (so that a requery shows what other workstations committed), with find, sort and
// filter entries, and the card commands of the toolbar: delete, create, sell, top up, edit,
// change state, swap number, card types and settings. The commands write through the shared
// connection (cards/cardfile.h) and reload the grid.
//
// Opening: CardParam.Table "MMCard"; construct; load(); ShowModal unless Table then reads
// "ERROR". The window registry does exactly that for "FrmCard".
#include "cards/cardfile.h"
#include "core/dbconn.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/vbform.h"

#include <QDialog>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class QToolBar;
class QToolButton;
class RecordsetView;

struct CardParamRecord {
    Q_GADGET
    Q_PROPERTY(QString Table MEMBER Table)
    Q_PROPERTY(QString Spare2 MEMBER Spare2)
    Q_PROPERTY(QString Spare3 MEMBER Spare3)
    Q_PROPERTY(QString Spare4 MEMBER Spare4)
public:
    QString Table;    // in: "MMCard" (not read); out: "ERROR" when the window refused to load
    QString Spare2;   // not used
    QString Spare3;
    QString Spare4;

    void Clear() { *this = CardParamRecord(); }
};
extern CardParamRecord CardParam;

class FrmCard : public QDialog {
    Q_OBJECT
public:
    explicit FrmCard(QWidget* parent = nullptr);
    ~FrmCard() override;

    void load();

    // Reads the list again with the window's filter and sort; the first row becomes current.
    void RequeryCards();
    void RefreshCaption();
    // Makes the first row whose column named by `kind` ("会员卡", "持有人", "电话号码",
    // "手机号码") equals `value` current; false (the current row kept) when none does.
    bool LocateCard(const QString& value, const QString& kind);

    // A toolbar button by its key (查找, 排序, 筛选, 初始化, 修改, 删除, 销售, 充值, 状态, 换卡,
    // 卡类型, 设置, 打印, 关闭) and a drop-down entry by its key (SEEK_会员卡, SORT_NAME, 停用,
    // DEL_ONE, ...), as a click on them does.
    void ToolBar_ButtonClick(const QString& key);
    void ToolBar_ButtonMenuClick(const QString& key);

    RecordsetView* DataGrid1 = nullptr;
    QToolBar* ToolBar = nullptr;
    QMap<QString, QToolButton*> Buttons;

    const QString& FilterText() const { return filterText_; }
    const QString& SortText() const { return sortText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The current row's column through NullToEmpty, as text; "" without a current row.
    QString Cell(const QString& field) const;
    bool HasCurrentRow() const;
    void ReloadCards();
    void ShowFailure(const QString& failure);
    // Runs one card update on the shared connection; a failure shows its box, success reloads
    // the list on the card.
    void UpdateCard(const QString& cardNo, const std::function<CardWriteResult(db::Connection&)>& write);
    void Find(const QString& kind);
    void DeleteOne();
    void DeleteMany(const QString& key);
    void OpenBill(const QString& window, const QString& billName);
    void EditCard();
    void ChangeState();
    void SwapCard();
    void OpenCardTypes();
    void OpenSettings();

    VbForm form_{this};
    AisLease ais_;
    db::Connection conn_;
    db::Recordset rs_;
    QString filterText_;
    QString filterPattern_;   // the bound holder pattern of the filter 按持有人; "" for none
    QString filterCaption_ = QStringLiteral("全部");
    QString sortText_ = QStringLiteral("FCardNo");
    QString sortCaption_ = QStringLiteral("会员卡号");
};

void registerCardFileWindow();
