// The file dialog of every window: what it offers, what it returns, and that looking at a folder
// leaves the locks of a database open in it alone.
#include "common/testing.h"
#include "platform/db/connection.h"
#include "platform/ui/filedialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTest>

using namespace testing_support;

namespace {

class FileDialogTest : public TempDirTest {
protected:
    QString folder;

    void SetUp() override
    {
        folder = QDir::cleanPath(tmp.path());
        for (const char* name : {"day.bk", "DAY2.BK", "notes.txt", "back.JPG"})
            touch(path(QString::fromLatin1(name)));
    }

    static void touch(const QString& file)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

TEST_F(FileDialogTest, OffersTheFolderNameAndFiltersAndReturnsTheChoice)
{
    const QString sub = path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    struct Case {
        const char* what;
        FileDialogRequest request;
        QString answer;   // typed into the name box; "" cancels
        FileDialogShown offered;
        QString returned;
    };
    const QString kx = QStringLiteral("数据库文件 (*.KX)");
    const QString pictures = QStringLiteral("JPEG files (*.jpg *.jpeg);;Bitmap files (*.bmp);;All files (*)");
    const QStringList pictureList{QStringLiteral("JPEG files (*.jpg *.jpeg)"), QStringLiteral("Bitmap files (*.bmp)"),
                                  QStringLiteral("All files (*)")};
    const Case cases[] = {
        {"a file not there yet: its folder and its name",
         {QStringLiteral("指定帐务数据库文件"), kx, path(QStringLiteral("a.KX")), FileDialogMode::AnyFile, {}},
         path(QStringLiteral("new.KX")),
         {QStringLiteral("指定帐务数据库文件"), {kx}, folder, QStringLiteral("a.KX"), false},
         path(QStringLiteral("new.KX"))},
        {"a folder: shown with an empty name box",
         {QStringLiteral("指定目标备份文件"), QStringLiteral("数据库备份文件 (*.BK)"), sub, FileDialogMode::AnyFile, {}},
         QString(),
         {QStringLiteral("指定目标备份文件"), {QStringLiteral("数据库备份文件 (*.BK)")}, sub, QString(), false},
         QString()},
        {"an existing file only, with a suffix added to a bare name",
         {QStringLiteral("打开"), pictures, path(QStringLiteral("notes.txt")), FileDialogMode::ExistingFile,
          QStringLiteral("JPG")},
         path(QStringLiteral("back")),
         {QStringLiteral("打开"), pictureList, folder, QStringLiteral("notes.txt"), true},
         path(QStringLiteral("back.JPG"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogShown shown;
        expectFileDialog(c.answer, &shown);
        EXPECT_EQ(GetFileName(c.request), c.returned);
        EXPECT_EQ(shown.Title, c.offered.Title);
        EXPECT_EQ(shown.Filters, c.offered.Filters);
        EXPECT_EQ(shown.Folder, c.offered.Folder);
        EXPECT_EQ(shown.Name, c.offered.Name);
        EXPECT_EQ(shown.ExistingOnly, c.offered.ExistingOnly);
    }
}

// The operator sees the ".bk" files a backup writes under the filter "*.BK", and only those.
TEST_F(FileDialogTest, FiltersMatchWithoutRegardToCase)
{
    QStringList listed;
    Modals().expect<QFileDialog>([&](QFileDialog& d) {
        auto* model = d.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex root = model->index(folder);
        for (int waited = 0; model->rowCount(root) == 0 && waited < 5000; waited += 20)
            QTest::qWait(20);
        for (int i = 0; i < model->rowCount(root); ++i)
            listed << model->fileName(model->index(i, 0, root));
        d.reject();
    });
    EXPECT_EQ(GetFileName({QStringLiteral("选择恢复文件"), QStringLiteral("数据库备份文件 (*.BK)"), path("day.bk"),
                           FileDialogMode::AnyFile, {}}),
              QString());
    listed.sort();
    EXPECT_EQ(listed, QStringList({QStringLiteral("DAY2.BK"), QStringLiteral("day.bk")}));
}

// A database open in WAL in the folder, listed by the filter or hidden by it: the real dialog
// lists the folder and is cancelled, and the process holds the same locks on the file after as
// before. Closing any other descriptor of the file would have dropped them all.
TEST_F(FileDialogTest, ListingAFolderLeavesTheLocksOfADatabaseInIt)
{
    const QString database = path(QStringLiteral("x.KX"));
    db::Connection c;
    ASSERT_TRUE(c.Create(database)) << c.LastError().Description.toStdString();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE t (a LONG)")));
    ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)")));
    const QStringList before = processLocks(database);
    ASSERT_FALSE(before.isEmpty()) << "the open database holds no lock to lose";

    for (const char* filter : {"数据库文件 (*.KX)", "数据库备份文件 (*.BK)", "All files (*)"}) {
        SCOPED_TRACE(filter);
        const QString listed = cancelRealFileDialog([&] {
            EXPECT_EQ(GetFileName({QStringLiteral("打开"), QString::fromUtf8(filter), database, FileDialogMode::AnyFile, {}}),
                      QString());
        });
        EXPECT_EQ(listed, folder);
        EXPECT_EQ(processLocks(database), before);
    }
    c.Close();
}

} // namespace
