// The about box over the workstation file of the test's folder.
#include "common/testing.h"
#include "core/dbconn.h"
#include "core/globals.h"
#include "core/scrambler.h"
#include "platform/db/connection.h"
#include "schema/workstation.h"
#include "shell/ui/frmabout.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Each test gets a fresh workstation file in the temporary folder, which is made the program
// folder so that the about box finds POS_CONFIG.KX there; the title, series number and the maker's
// name and details are set before the file is written.
class AboutTest : public TempDirTest {
protected:
    std::unique_ptr<frmAbout> w;

    void SetUp() override
    {
        ResetGlobals();
        DbSettings().ProgramFolder = QDir::cleanPath(tmp.path());
        G().AppTitle = QStringLiteral("会员管理软件");
        G().SeriesNo = QStringLiteral("7400");
        WorkstationBranding b;
        b.CorpName = QStringLiteral("某某软件公司");
        // The details are stored with CR LF; the first test expects the text box to show them with
        // a single line feed.
        b.CorpInfo = QStringLiteral("电话：123\r\n地址：某地");
        ASSERT_EQ(CreateWorkstationFile(path(QStringLiteral("POS_CONFIG.KX")), {}, b), QString());
    }

    void TearDown() override
    {
        // The window goes first, before the program folder and the globals it was built from are
        // cleared.
        w.reset();
        DbSettings().ProgramFolder.clear();
        ResetGlobals();
    }

    // Opens its own connection for one statement and closes it again before the box loads.
    void exec(const QString& sql, const db::Params& params = {})
    {
        db::Connection c;
        ASSERT_TRUE(c.Open(path(QStringLiteral("POS_CONFIG.KX"))));
        ASSERT_TRUE(c.Execute(sql, nullptr, params)) << c.LastError().Description.toStdString();
        c.Close();
    }

    void load()
    {
        w = std::make_unique<frmAbout>();
        w->load();
    }

    // A 20 × 10 solid red image encoded as PNG, used wherever a picture that decodes is needed.
    static QByteArray png()
    {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The mode text is scrambled like the other branding texts and bound through the connection's
    // Params; the picture is bound with sqlite3_bind_blob on the raw handle so that it is stored
    // as a blob, and SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
    void setLogo(const QString& mode, const QByteArray& picture)
    {
        exec(QStringLiteral("UPDATE MMOemSet SET FLogoPicSet = ?"), {vb::Variant(ScrambleText(mode, G().ScrambleKey))});
        db::Connection c;
        ASSERT_TRUE(c.Open(path(QStringLiteral("POS_CONFIG.KX"))));
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(c.Handle(), "UPDATE MMOemSet SET FLogoPic = ?", -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_blob(st, 1, picture.constData(), static_cast<int>(picture.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        c.Close();
    }
};

TEST_F(AboutTest, ShowsTitleVersionAndTheMakersTexts)
{
    load();
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(w->lblTitle->text(), QStringLiteral("会员管理软件"));
    // The version label puts V before the series number 7400 set in SetUp.
    EXPECT_EQ(w->lblVersion->text(), QStringLiteral("版本： V7400"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("软件开发商:"));
    EXPECT_EQ(w->LabCorpName->text(), QStringLiteral("某某软件公司"));
    EXPECT_EQ(w->txtCorpInfo->toPlainText(), QStringLiteral("电话：123\n地址：某地"));
    // The branding row written in SetUp holds no logo, so no pixmap is set.
    EXPECT_TRUE(w->ImgBT->pixmap().isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("关于"));

    // 确定 closes it; Esc too.
    showActive(w.get());
    click(w->cmdOK);
    EXPECT_FALSE(w->isVisible());
    showActive(w.get());
    pressEsc(w->cmdOK);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AboutTest, LogoOnlyForAStoredPictureInCustomMode)
{
    struct Case {
        const char* mode;
        bool picture;   // a real picture, otherwise 8 bytes
        bool shown;
    };
    // Only the custom-picture mode with bytes that decode gives a logo; the default mode, an empty
    // mode and eight bytes that are no picture all leave the image empty, and none of the four
    // raises a message.
    const Case cases[] = {
        {"方式=自定义图片", true, true},
        {"方式=默认", true, false},
        {"", true, false},
        {"方式=自定义图片", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setLogo(QString::fromUtf8(c.mode), c.picture ? png() : QByteArray(8, 'x'));
        load();
        EXPECT_TRUE(Boxes().boxes().empty());
        EXPECT_EQ(!w->ImgBT->pixmap().isNull(), c.shown);
    }
}

TEST_F(AboutTest, NullTextsEmptyTheirControls)
{
    exec(QStringLiteral("UPDATE MMOemSet SET FCorpName = Null, FCorpInfo = Null"));
    load();
    EXPECT_EQ(w->LabCorpName->text(), QString());
    EXPECT_EQ(w->txtCorpInfo->toPlainText(), QString());
}

TEST_F(AboutTest, EmptyBrandingTableKeepsTheDefaults)
{
    exec(QStringLiteral("DELETE FROM MMOemSet"));
    load();
    EXPECT_TRUE(Boxes().boxes().empty());
    EXPECT_EQ(w->LabCorpName->text(), AboutDefaultCorpName);
    EXPECT_EQ(w->txtCorpInfo->toPlainText(), AboutDefaultCorpInfo);
}

TEST_F(AboutTest, Failures)
{
    // A missing workstation file: the reason, then the step on the next line.
    QFile::rename(path(QStringLiteral("POS_CONFIG.KX")), path(QStringLiteral("x.KX")));
    // The answer is queued before load because the failure box comes up while the form loads.
    Boxes().answer(vbOK);
    load();
    ASSERT_EQ(Boxes().boxes().size(), 1u);
    // The box puts the reason first, which must be non-empty, then CR LF and the step that failed.
    EXPECT_TRUE(Boxes().last().text.endsWith(QStringLiteral("\r\n读取工作端设置数据库失败。")));
    EXPECT_GT(Boxes().last().text.size(), QStringLiteral("\r\n读取工作端设置数据库失败。").size());
    EXPECT_EQ(Boxes().last().title, QStringLiteral("会员管理软件"));
    EXPECT_EQ(Boxes().last().icon, vbCritical);
    EXPECT_EQ(w->LabCorpName->text(), AboutDefaultCorpName);
    QFile::rename(path(QStringLiteral("x.KX")), path(QStringLiteral("POS_CONFIG.KX")));

    // A column missing while the texts are read.
    exec(QStringLiteral("ALTER TABLE MMOemSet DROP COLUMN FCorpInfo"));
    // With FCorpInfo dropped the reading fails after the company name has been read, so exactly
    // the expected message comes up.
    Boxes().reset();
    Boxes().expect(QStringLiteral("读取工作端设置数据库失败。"));
    load();
    EXPECT_EQ(w->LabCorpName->text(), QStringLiteral("某某软件公司"));   // filled before the error
}

} // namespace
