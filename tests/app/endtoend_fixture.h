#pragma once
// The program from its start, for the end-to-end tests: a home folder made as the program's
// first start makes it, every window registered, the start-up shell installed, printers of the
// test's own with the direct file printer "小票", and the first account set read and written
// through connections of the test's own.
#include "app/inithome.h"
#include "app/startupshell.h"
#include "app/windows.h"
#include "common/testing.h"
#include "core/aissettings.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/print/pageprinter.h"
#include "platform/vbrt/vbrt.h"
#include "printing/printrig.h"
#include "shell/permittedmenu.h"

#include <QApplication>
#include <QDir>

#include <memory>

namespace testing_support {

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
