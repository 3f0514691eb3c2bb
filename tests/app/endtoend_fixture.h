#pragma once
// The program from its start, for the end-to-end tests: a home folder made as the program's
// first start makes it, every window registered, the start-up shell installed, printers of the
// test's own with the direct file printer "小票", and the first account set read and written
// through connections of the test's own.
#include "app/inithome.h"
#include "app/startupshell.h"
#include "app/windows.h"
#include "cards/ui/frmcardsend.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/ui/startup.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printrig.h"
#include "sale/ui/frmsales.h"
#include "shell/permittedmenu.h"
#include "shell/ui/frmmain.h"
#include "users/ui/frmlogin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace testing_support {

// Starts the program and logs in as ADMIN through the login window; the main window is up.
inline void startAsAdmin()
{
    Modals().expect<frmLogin>([](frmLogin& w) {
        QTest::keyClicks(w.txtField[0], QStringLiteral("ADMIN"));
        QTest::mouseClick(w.cmd[0], Qt::LeftButton);
    });
    Main();
    ASSERT_TRUE(StartupCompleted());
    ASSERT_NE(TheMainForm(), nullptr);
}

class EndToEndTest : public TempDirTest {
protected:
    QString home;
    std::unique_ptr<PrinterRig> rig;
    QString slipFile;   // the direct printer "小票"

    void SetUp() override
    {
        ResetGlobals();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetPermittedMenu();
        home = QDir::cleanPath(tmp.path());
        DbSettings().ProgramFolder = home;
        rig = std::make_unique<PrinterRig>(path(QStringLiteral("rig")));
        slipFile = rig->addFilePrinter(QStringLiteral("小票"));
        registerAllWindows();
        InstallStartupShell();
        ASSERT_EQ(InitHome(home), QString());
    }

    void TearDown() override
    {
        delete G().MainForm.data();
        QApplication::closeAllWindows();
        ResetAisConnection();
        ResetAisSettingsCache();
        ResetGlobals();
        print::ResetPrinter();
        rig.reset();
        DbSettings().ProgramFolder.clear();
        QDir::setCurrent(QDir::tempPath());
    }

    // Runs `drive` in the window of type W that the main window's menu entry `entry` opens,
    // then closes it with Esc.
    template <class W>
    static void openFromMenu(const char* entry, std::function<void(W&)> drive)
    {
        Modals().expect<W>([drive](W& w) {
            drive(w);
            pressEsc(focused(&w));
        });
        QAction* item = nullptr;
        for (QAction* a : TheMainForm()->findChildren<QAction*>())
            if (a->text() == QString::fromUtf8(entry) && a->isEnabled())
                item = a;
        ASSERT_NE(item, nullptr) << entry;
        item->trigger();
    }

    // In the card sale window, its card read: types the new member's name and the cash taken,
    // each followed by Enter.
    static void sellCardTo(FrmCardSend& w, const QString& member, const QString& paid)
    {
        w.SetFocusByCode(cardsend::MemberName);
        typeText(&w, member);
        pressEnter(&w);
        w.SetFocusByCode(cardsend::Gathering);
        typeText(&w, paid);
        pressEnter(&w);
    }

    // Runs `drive` in the sale window that the main window's button 销售开单 opens, then closes
    // it; the sale's messages are recorded unasked, for the test to check with its rows.
    static void ringUpSale(std::function<void(FrmSales&)> drive)
    {
        Modals().expect<FrmSales>([drive](FrmSales& w) {
            Boxes().allowUnexpected();
            drive(w);
            w.close();
        });
        QAction* sale = TheMainForm()->toolButton(QStringLiteral("销售开单"));
        EXPECT_TRUE(sale && sale->isEnabled());
        if (sale)
            sale->trigger();
        Boxes().allowUnexpected(false);
    }

    // In the sale window: ticks the payment kind `kindName` with a click on its tick box and
    // types `amount` into its box, selected first, then Enter. A kind whose tick does not stay
    // takes no amount.
    static void pay(FrmSales& w, const char* kindName, const char* amount)
    {
        for (const auto& k : w.st.GatherKinds) {
            if (k.Name != QString::fromUtf8(kindName))
                continue;
            QCheckBox* tick = w.ChkGatherOpt[k.CheckIndex];
            if (!tick->isChecked())
                click(tick, QPoint(4, tick->height() / 2));
            if (!tick->isChecked())
                return;
            click(w.txtField[k.BoxIndex]);
            pressKey(&w, Qt::Key_A, Qt::ControlModifier);
            typeText(&w, QString::fromLatin1(amount));
            pressEnter(&w);
        }
    }

    void exec(const QString& sql, const db::Params& params = {})
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(home + u'/' + InitialAccountSetName)) << c.LastError().Description.toStdString();
        ASSERT_TRUE(c.Execute(sql, params)) << sql.toStdString() << ": " << c.LastError().Description.toStdString();
        c.Close();
    }

    // The first value of a query on the account set; Null as an empty variant.
    vb::Variant value(const QString& sql, const db::Params& params = {})
    {
        db::Connection c;
        EXPECT_TRUE(c.Open(home + u'/' + InitialAccountSetName));
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, c, params)) << sql.toStdString() << ": " << rs.LastError().Description.toStdString();
        vb::Variant v = rs.Eof() ? vb::Variant() : rs.Fields(0).Value();
        rs.Close();
        c.Close();
        return v;
    }

    // The rows of a query, their values joined by "|".
    QStringList rows(const QString& sql)
    {
        db::Connection c;
        EXPECT_TRUE(c.Open(home + u'/' + InitialAccountSetName));
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, c)) << sql.toStdString() << ": " << rs.LastError().Description.toStdString();
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.FieldCount(); ++i)
                cells << vb::CStr(rs.Fields(i).Value());
            out << cells.join(u'|');
        }
        rs.Close();
        c.Close();
        return out;
    }
};

} // namespace testing_support
