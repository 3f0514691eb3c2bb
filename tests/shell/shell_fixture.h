#pragma once
// A fresh account set, a logged-in operator, the catalogue and menus built as the start-up
// builds them, a registry in the test's folder, and stand-in windows registered under the
// class names that the dispatcher opens. A stand-in records the elements of its record when
// it loads (Opened()), can write a status while loading and can refuse to close.
#include "shell/ui/frmmain.h"
#include "shell/ui/functable.h"
#include "shell/permittedmenu.h"

#include "core/ui/uiservices.h"
#include "platform/device/registry.h"
#include "platform/ui/windowregistry.h"
#include "schema/accountset_fixture.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <map>
#include <memory>
#include <optional>

namespace testing_support {

// A stand-in window of a class the dispatcher opens.
class StandInWindow : public QDialog {
public:
    StandInWindow(const QString& className, QWidget* owner) : QDialog(owner)
    {
        setObjectName(className);
        setWindowTitle(className);
    }
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuseClose)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }
};

class ShellTest : public AccountSetTest {
protected:
    // The classes replaced by stand-ins, with their record elements.
    static const std::vector<std::pair<QString, QStringList>>& standIns()
    {
        static const std::vector<std::pair<QString, QStringList>> list = {
            {"dlgSet", {"Kind", "Result", "Mode", "Col1", "Col2", "Col3", "Col4"}},
            {"dlgGoods", {"Mode", "Kind", "Code", "StorageNo"}},
            {"FrmSales", {"Mode", "Period", "BillName", "Group", "Num", "SerialNum"}},
            {"FrmGatherBill", {"Mode", "Period", "BillName", "Group", "Num", "SerialNum"}},
            {"dlgOptions", {"Mode", "Status", "StartTab"}},
            {"frmPassWord", {"Mode", "Heading", "Extra"}},
            {"dlgDBMan", {"Mode"}},
            {"dlgAisBegin", {"Status"}},
            {"FrmReport", {"Mode", "ReportId", "Table1", "Table2", "ExtraWhere", "Special", "SpecialArg"}},
            {"FrmMainFace", {}},
            {"frmAbout", {}},
        };
        return list;
    }

    void SetUp() override
    {
        AccountSetTest::SetUp();
        device::Registry::SetFolder(path(QStringLiteral("registry")));
        G().SeriesCode = QStringLiteral("POS");
        G().UpdateSeriesValues();
        G().PosNo = QStringLiteral("01");
        G().OperatorName = QStringLiteral("张三");
        G().AisKindText = QStringLiteral("商业POS帐套");
        // The tests write the reports the menus list; the stored reports of a new account set
        // make way for them.
        exec("DELETE FROM OUTINI");
        ResetPermittedMenu();
        BuildFunctionCatalog();
        records().clear();
        opened().clear();
        onLoad().clear();
        for (const auto& [cls, elements] : standIns()) {
            if (const WindowClass* existing = FindWindowClass(cls))
                saved_[cls] = *existing;
            registerStandIn(cls, elements);
        }
    }

    void TearDown() override
    {
        main_.reset();
        for (const auto& [cls, elements] : standIns()) {
            const auto it = saved_.find(cls);
            if (it != saved_.end())
                RegisterWindow(cls, it->second);
            else
                UnregisterWindow(cls);
        }
        ResetPermittedMenu();
        BuildFunctionCatalog();
        device::Registry::SetFolder(QString());
        AccountSetTest::TearDown();
    }

    // Sets the operator's rights and builds the permitted menu and the report list.
    void login(const QString& rights)
    {
        G().OperatorRights = rights;
        PermittedGroupCount = BuildPermittedMenu(PermittedGroups, PermittedFuncs);
        ASSERT_EQ(LoadReportList(), QString());
    }

    // Marks the account set started in the given period and reloads the settings.
    void start(int year = 2007, int period = 200705, const QString& paras = QString())
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = -1, FCurrYear = ?, FCurrPeriod = ?, FPARAS = ?"),
             {vb::Variant(year), vb::Variant(period), vb::Variant(paras)});
        ASSERT_TRUE(LoadAisSettings());
    }

    void addWorkstation(const QString& storageNo = QStringLiteral("S1"))
    {
        exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FStorageNo) VALUES ('01', '前台', ?)"),
             {vb::Variant(storageNo)});
    }

    // Creates and loads the main window as the start-up does.
    frmMain& openMain()
    {
        main_.reset(NewMainForm());
        main_->load();
        return *main_;
    }
    frmMain& mainWindow() { return *main_; }

    // ---- stand-ins ---------------------------------------------------------------------------

    static std::map<QString, std::map<QString, QString>>& records()
    {
        static std::map<QString, std::map<QString, QString>> r;
        return r;
    }
    // "<class> <element>=<value> …" per loaded stand-in, in order.
    static QStringList& opened()
    {
        static QStringList o;
        return o;
    }
    using LoadAction = std::function<void(StandInWindow&, std::map<QString, QString>&)>;
    static std::map<QString, LoadAction>& onLoad()
    {
        static std::map<QString, LoadAction> l;
        return l;
    }
    static QString& field(const QString& cls, const QString& element) { return records()[cls][element]; }

    static void registerStandIn(const QString& cls, const QStringList& elements)
    {
        RegisterWindow(cls, WindowClass{
            .create = [cls](QWidget* owner) -> QWidget* { return new StandInWindow(cls, owner); },
            .load =
                [cls, elements](QWidget& w) {
                    QStringList line{cls};
                    for (const QString& e : elements)
                        line << e + QLatin1Char('=') + records()[cls][e];
                    opened() << line.join(QLatin1Char(' '));
                    const auto it = onLoad().find(cls);
                    if (it != onLoad().end())
                        it->second(static_cast<StandInWindow&>(w), records()[cls]);
                },
            .record = ParamRecord{
                .read = [cls, elements](const QString& e) -> std::optional<QString> {
                    if (!elements.contains(e))
                        return std::nullopt;
                    return records()[cls][e];
                },
                .write = [cls, elements](const QString& e, const QString& value) {
                    if (!elements.contains(e))
                        return false;
                    records()[cls][e] = value;
                    return true;
                },
            },
        });
    }

    // The next modal window must be the stand-in `cls`; it is closed at once.
    static void expectModal(const QString& cls, std::function<void(StandInWindow&)> also = {})
    {
        Modals().expect([cls, also](QWidget& w) {
            EXPECT_EQ(w.objectName(), cls);
            if (also)
                also(static_cast<StandInWindow&>(w));
            w.close();
        });
    }

    // ---- reading the window ------------------------------------------------------------------

    static bool shown(QAction* a) { return a && a->isVisible(); }
    bool padShown(int i) { return mainWindow().mnuPad[i]->menuAction()->isVisible(); }
    QString panel(int i) { return mainWindow().sbPanels[i]->text(); }

    // The visible toolbar buttons: their keys, "|" for a separator.
    QStringList visibleButtons()
    {
        QStringList out;
        for (QAction* a : mainWindow().tbButtons)
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("|") : a->data().toString());
        return out;
    }

    // The visible group submenus of the function menu, each "<title>: <item>, <item> …".
    QStringList functionMenu()
    {
        QStringList out;
        frmMain& w = mainWindow();
        for (int n = 0; n < FunctionGroupMenus; ++n) {
            if (!w.mnuLook[n]->menuAction()->isVisible())
                continue;
            QStringList items;
            for (int k : w.functionItemIndexes(n))
                if (w.functionItem(n, k)->isVisible())
                    items << w.functionItem(n, k)->text();
            out << w.mnuLook[n]->title() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        return out;
    }

    QMdiArea* area() { return mainWindow().mdiArea; }
    int childCount()
    {
        int n = 0;
        for (QMdiSubWindow* s : area()->subWindowList())
            if (s->isVisible())
                ++n;
        return n;
    }

private:
    std::unique_ptr<frmMain> main_;
    std::map<QString, WindowClass> saved_;
};

} // namespace testing_support
