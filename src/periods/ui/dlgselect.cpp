/*
 * Dialog that collects the range of the stock summary and exchanges it through SelectParam.
 * FormLoad opens the shared connection, fills the big classes from MMClass1 and the warehouses
 * from MMStorage, and restores the scope, code, name, warehouse and period from SelectParam.
 * Option1_Click enables the controls of the chosen scope. Combo0_Click reloads the small classes
 * of the typed or chosen big class. CmdGoods_Click takes an item from dlgGoods, and
 * CmdPeriod_MouseUp takes a period from the popup menu. CmdOK_Click writes everything back with
 * Result "OK". FormUnload releases the menu and closes the connection only if FormLoad opened it.
 */
#include "periods/ui/dlgselect.h"

#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/ui/boundfields.h"
#include "core/ui/periodmenu.h"
#include "periods/stocksummary.h"
#include "platform/db/recordset.h"
#include "periods/ui/placedlabel.h"
#include "platform/ui/fitwindow.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"
#include "platform/ui/vbform.h"
#include "platform/ui/windowregistry.h"
#include "platform/vbrt/vbrt.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

// Global record read and written by this dialog: Result is "CANCEL", "ERROR" or "OK", and the
// other fields keep the last confirmed range.
SelectParamRecord SelectParam;

namespace {

// The period button answers a mouse button released over it, whichever button.
class ReleaseFilter : public QObject {
public:
    // Stores the action to run; the filter is parented to the watched button, so it goes away with
    // that button.
    ReleaseFilter(QObject* parent, std::function<void()> act) : QObject(parent), act_(std::move(act)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            act_();
            // Returning true stops the release at the filter, so the button itself never sees it;
            // all other events pass through unchanged.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> act_;
};

} // namespace

dlgSelect::dlgSelect(QWidget* parent)
    : VbDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dlgSelect"));
    setWindowTitle(QStringLiteral("汇总表"));
    setFixedSize(Twips(5400), Twips(4500));

    PlacedLabel(QStringLiteral("定义汇总范围："), this, 240, 150);
    PlacedLabel(QStringLiteral("会计期间："), this, 240, 540);
    txtPeriod = new QLineEdit(this);
    txtPeriod->setGeometry(Twips(1320), Twips(510), Twips(1200), Twips(300));
    txtPeriod->setAlignment(Qt::AlignCenter);
    VbForm::SetTag(txtPeriod, QStringLiteral("-3"));
    InstallKeyFilter(txtPeriod);
    CmdPeriod = new QPushButton(QStringLiteral("▼"), this);
    CmdPeriod->setGeometry(Twips(2520), Twips(510), Twips(300), Twips(300));
    CmdPeriod->setToolTip(QStringLiteral("选择期间"));
    CmdPeriod->setAutoDefault(false);
    CmdPeriod->installEventFilter(new ReleaseFilter(CmdPeriod, [this] { CmdPeriod_MouseUp(); }));

    PlacedLabel(QStringLiteral("选择仓库："), this, 240, 930);
    Combo[2] = new QComboBox(this);
    Combo[2]->setGeometry(Twips(1320), Twips(900), Twips(2400), Twips(300));

    Option1[0] = new QRadioButton(QStringLiteral("全部商品"), this);
    Option1[0]->setGeometry(Twips(240), Twips(1350), Twips(2400), Twips(300));
    Option1[1] = new QRadioButton(QStringLiteral("指定某种商品"), this);
    Option1[1]->setGeometry(Twips(240), Twips(1710), Twips(2400), Twips(300));
    PlacedLabel(QStringLiteral("商品编码："), this, 480, 2100);
    txtIncode = new QLineEdit(this);
    txtIncode->setGeometry(Twips(1440), Twips(2070), Twips(1200), Twips(300));
    // The item code box accepts at most 7 characters.
    txtIncode->setMaxLength(7);
    CmdGoods = new QPushButton(QStringLiteral("..."), this);
    CmdGoods->setGeometry(Twips(2640), Twips(2070), Twips(300), Twips(300));
    CmdGoods->setToolTip(QStringLiteral("商品编码资料"));
    CmdGoods->setAutoDefault(false);
    PlacedLabel(QStringLiteral("名称："), this, 3060, 2100);
    txtGoods = new QLineEdit(this);
    txtGoods->setGeometry(Twips(3600), Twips(2070), Twips(1560), Twips(300));
    txtGoods->setReadOnly(true);
    Option1[2] = new QRadioButton(QStringLiteral("汇总某类商品"), this);
    Option1[2]->setGeometry(Twips(240), Twips(2460), Twips(2400), Twips(300));
    PlacedLabel(QStringLiteral("商品所属大类："), this, 480, 2850);
    Combo[0] = new QComboBox(this);
    Combo[0]->setEditable(true);
    Combo[0]->setGeometry(Twips(1800), Twips(2820), Twips(1300), Twips(300));
    PlacedLabel(QStringLiteral("小类："), this, 3180, 2850);
    Combo[1] = new QComboBox(this);
    Combo[1]->setEditable(true);
    Combo[1]->setGeometry(Twips(3720), Twips(2820), Twips(1440), Twips(300));
    // Each option is sized to its text. The dialog starts on 全部商品 with the item and class controls
    // disabled until Option1_Click changes them.
    for (QRadioButton* option : Option1)
        option->adjustSize();
    Option1[0]->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(txtIncode), static_cast<QWidget*>(CmdGoods),
                       static_cast<QWidget*>(txtGoods), static_cast<QWidget*>(Combo[0]), static_cast<QWidget*>(Combo[1])})
        w->setEnabled(false);

    CmdOK = new QPushButton(QStringLiteral("确定"), this);
    CmdOK->setGeometry(Twips(2700), Twips(3720), Twips(1140), Twips(400));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("取消"), this);
    CmdCancel->setGeometry(Twips(3960), Twips(3720), Twips(1140), Twips(400));
    CmdCancel->setAutoDefault(false);

    // clicked fires only for user clicks, so FormLoad calls Option1_Click itself after restoring
    // the scope.
    for (int i = 0; i < 3; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    // activated fires only when the user picks an entry, so FormLoad calls Combo0_Click directly
    // when it restores a big class.
    connect(Combo[0], qOverload<int>(&QComboBox::activated), this, [this] { Combo0_Click(); });
    connect(CmdGoods, &QPushButton::clicked, this, [this] { CmdGoods_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

dlgSelect::~dlgSelect() = default;

void dlgSelect::FormLoad()
{
    // Set first so that any way of closing other than 确定 reports a cancel.
    SelectParam.Result = QStringLiteral("CANCEL");
    CentreOnScreen(this);
    // Every failed step shows StepText as it stands and marks the result "ERROR"; the dialog is
    // not closed here.
    const auto fail = [this] {
        MsgBox(StepText, vbCritical, QStringLiteral("商品进销存汇总"));
        SelectParam.Result = QStringLiteral("ERROR");
    };
    if (!OpenAisDB().isEmpty())
        return fail();
    // Set only after a successful open, so FormUnload closes only a connection that this dialog
    // opened.
    connected_ = true;

    db::Recordset rs;
    if (!rs.Open(QStringLiteral("MMClass1"), AisConnection()))
        return fail();
    for (; !rs.Eof(); rs.MoveNext())
        Combo[0]->addItem(rs.Fields(QStringLiteral("FClass1")).Value().toString());

    Combo[2]->clear();
    // The list always starts with the all-warehouses entry, so index 0 is kept when no warehouse
    // was stored or the stored one is not found.
    Combo[2]->addItem(AllWarehousesItem);
    if (!rs.Open(QStringLiteral("SELECT * FROM MMStorage ORDER BY FStorageNo"), AisConnection()))
        return fail();
    // Matching on the warehouse number rather than the whole entry text means a warehouse whose
    // name has changed is still found.
    const QString stored = WarehouseItemNumber(SelectParam.Warehouse);
    int chosen = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const vb::Variant name = rs.Fields(QStringLiteral("FName")).Value();
        // A warehouse without a name ends the whole load as an error, leaving the list partly
        // filled.
        if (name.isNull())
            return fail();
        const QString no = rs.Fields(QStringLiteral("FStorageNo")).Value().toString();
        Combo[2]->addItem(WarehouseItem(no, name.toString()));
        if (!stored.isEmpty() && no == stored)
            chosen = Combo[2]->count() - 1;
    }
    rs.Close();
    Combo[2]->setCurrentIndex(chosen);

    // The stored scope is read with Val and rounded; for example, "2" gives the class scope.
    scope_ = int(vb::Round(vb::Val(SelectParam.Scope)));
    if (scope_ == 1) {
        txtIncode->setText(SelectParam.Code);
        txtGoods->setText(SelectParam.Name);
    } else if (scope_ == 2) {
        Combo[0]->setCurrentText(SelectParam.Code);
        Combo0_Click();
        Combo[1]->setCurrentText(SelectParam.Name);
    }
    // A blank stored period falls back to the current period in the settings; a null setting there
    // is a load failure.
    if (SelectParam.Period.trimmed().isEmpty()) {
        const vb::Variant curr = GetAisSet(QStringLiteral("FCurrPeriod"));
        if (curr.isNull())
            return fail();
        txtPeriod->setText(QString::number(curr.toLongLong()));
    } else {
        txtPeriod->setText(QString::number(qint64(vb::Val(SelectParam.Period))));
    }
    // Any scope other than 0, 1 or 2 becomes 0 before it is used to index Option1.
    if (scope_ < 0 || scope_ > 2)
        scope_ = 0;
    Option1[scope_]->setChecked(true);
    Option1_Click(scope_);
}

void dlgSelect::FormUnload()
{
    // Asks PeriodPopupMenu to release periodMenu_ before the connection closes.
    PeriodPopupMenu(QStringLiteral("释放"), periodMenu_, 0, 0, false);
    if (connected_)
        CloseAisDB();
    connected_ = false;
}

void dlgSelect::Option1_Click(int index)
{
    // scope_ always follows the last chosen option and is what CmdOK_Click stores.
    scope_ = index;
    for (QWidget* w : {static_cast<QWidget*>(txtIncode), static_cast<QWidget*>(CmdGoods), static_cast<QWidget*>(txtGoods)})
        w->setEnabled(index == 1);
    Combo[0]->setEnabled(index == 2);
    Combo[1]->setEnabled(index == 2);
}

void dlgSelect::Combo0_Click()
{
    db::Recordset rs;
    // Cleared first, so a query that fails to open leaves an empty small-class list. The big class
    // may be typed text, which goes through SqlQuote.
    Combo[1]->clear();
    if (rs.Open(QStringLiteral("SELECT * FROM MMClass2 WHERE FClass1='") + SqlQuote(Combo[0]->currentText())
                    + QStringLiteral("'"),
                AisConnection()))
        for (; !rs.Eof(); rs.MoveNext())
            Combo[1]->addItem(rs.Fields(QStringLiteral("FClass2")).Value().toString());
    // Blanks the small-class text so that a class belonging to the previous big class is not kept.
    Combo[1]->setCurrentText(QString());
}

void dlgSelect::CmdGoods_Click()
{
    // dlgGoods is opened in code-fetching mode with the current warehouse's number; it is modal,
    // so the code and name are read only after it closes.
    OpenModalWindow(QStringLiteral("dlgGoods"),
                    {{QStringLiteral("Mode"), QStringLiteral("获取编码")},
                     {QStringLiteral("Kind"), QStringLiteral("MMGoods")},
                     {QStringLiteral("StorageNo"), WarehouseItemNumber(Combo[2]->currentText())}},
                    QStringLiteral("Mode"), this);
    // A value that dlgGoods did not set empties the corresponding box.
    txtIncode->setText(ReadParam(QStringLiteral("dlgGoods"), QStringLiteral("Code")).value_or(QString()));
    txtGoods->setText(ReadParam(QStringLiteral("dlgGoods"), QStringLiteral("Name")).value_or(QString()));
}

void dlgSelect::CmdPeriod_MouseUp()
{
    // The menu's top left corner under the left end of the period box.
    const qint32 chosen = PeriodPopupMenuBeside(CmdPeriod, periodMenu_, false);
    // Only a positive menu result replaces the period; 0 or less leaves the box as it was.
    if (chosen > 0)
        txtPeriod->setText(QString::number(chosen));
}

void dlgSelect::CmdOK_Click()
{
    SelectParam.Period = txtPeriod->text().trimmed();
    SelectParam.Scope = QString::number(scope_);
    SelectParam.Warehouse = Combo[2]->currentText();
    // Code and Name are written only for scopes 1 and 2; with scope 0 the record keeps whatever
    // they held before.
    if (scope_ == 1) {
        SelectParam.Code = txtIncode->text().trimmed();
        SelectParam.Name = txtGoods->text().trimmed();
    } else if (scope_ == 2) {
        SelectParam.Code = Combo[0]->currentText().trimmed();
        SelectParam.Name = Combo[1]->currentText().trimmed();
    }
    SelectParam.Result = QStringLiteral("OK");
    close();
}
