// A new workstation file: its two tables, the one workstation row and the scrambled branding.
#include "common/testing.h"
#include "core/globals.h"
#include "core/scrambler.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vbrt/vbrt.h"
#include "schema/workstation.h"

#include <QFile>

using namespace testing_support;

namespace {

// Each test starts and ends with ResetGlobals, so values kept in G(), such as the scramble key the
// branding is read back with, begin the same in every test and do not carry over to the next.
class WorkstationFileTest : public TempDirTest {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    QString first(db::Connection& c, const QString& sql)
    {
        db::Recordset rs;
        EXPECT_TRUE(rs.Open(sql, c)) << rs.LastError().Description.toStdString();
        if (rs.Eof())
            return QStringLiteral("<none>");
        QStringList v;
        for (int i = 0; i < rs.FieldCount(); ++i)
            v << (rs.Fields(i).Value().isNull() ? QStringLiteral("Null") : vb::CStr(rs.Fields(i).Value()));
        return v.join(u'|');
    }
};

TEST_F(WorkstationFileTest, CreatesOneRowEachWithScrambledBranding)
{
    const QString file = path(PosConfigFileName);
    WorkstationBranding b;
    b.ProductName = QStringLiteral("商业POS系统");
    ASSERT_EQ(CreateWorkstationFile(file, {QStringLiteral("3"), QStringLiteral("x.ais"), QStringLiteral("/data")}, b),
              QString());

    db::Connection c;
    ASSERT_TRUE(c.Open(file));
    EXPECT_EQ(first(c, QStringLiteral("SELECT COUNT(*) FROM MMPosSet")), QStringLiteral("1"));
    EXPECT_EQ(first(c, QStringLiteral("SELECT COUNT(*) FROM MMOemSet")), QStringLiteral("1"));
    // The backup path and password are not given in the row passed in and come back empty, which
    // gives the two trailing bars.
    EXPECT_EQ(first(c, QStringLiteral("SELECT FPosNo, FSQL_Database, FDataPath, FBackupPath, FSQL_Password FROM MMPosSet")),
              QStringLiteral("3|x.ais|/data||"));

    // Branding texts are stored scrambled with G().ScrambleKey: the stored text must differ from
    // the name and unscramble back to it, and the ZConSet left at its default must round-trip the
    // same way.
    const QString stored = first(c, QStringLiteral("SELECT FProductName FROM MMOemSet"));
    EXPECT_NE(stored, b.ProductName);   // not in the clear
    EXPECT_EQ(UnscrambleText(stored, G().ScrambleKey), b.ProductName);
    EXPECT_EQ(UnscrambleText(first(c, QStringLiteral("SELECT FZConSet FROM MMOemSet")), G().ScrambleKey), b.ZConSet);
    EXPECT_EQ(first(c, QStringLiteral("SELECT FStartPic, FLogoPic FROM MMOemSet")), QStringLiteral("Null|Null"));
}

TEST_F(WorkstationFileTest, RefusesAnExistingFile)
{
    const QString file = path(PosConfigFileName);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // An existing file is refused with a non-empty error text and left as it was: its four bytes
    // are still all it holds.
    EXPECT_NE(CreateWorkstationFile(file, {}), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
}

} // namespace
