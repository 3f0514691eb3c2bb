// The file dialog of every window and the pictures the operator names with it: what the dialog
// offers and returns, and that neither reading a folder nor loading a picture takes the locks of
// a database this process has open.
#include "common/testing.h"
#include "platform/db/connection.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/picturefile.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QPixmap>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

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
        {"a save dialog: a file there already is taken without a question",
         {QStringLiteral("另存为"), QStringLiteral("EXCEL文件 (*.XLSX)"), path(QStringLiteral("报表")), FileDialogMode::SaveFile, {}},
         path(QStringLiteral("notes.txt")),
         {QStringLiteral("另存为"), {QStringLiteral("EXCEL文件 (*.XLSX)")}, folder, QStringLiteral("报表"), false, true},
         path(QStringLiteral("notes.txt"))},
        {"a save dialog: a name not there yet",
         {QStringLiteral("另存为"), QStringLiteral("EXCEL文件 (*.XLSX)"), folder, FileDialogMode::SaveFile, {}},
         path(QStringLiteral("新报表.xlsx")),
         {QStringLiteral("另存为"), {QStringLiteral("EXCEL文件 (*.XLSX)")}, folder, QString(), false, true},
         path(QStringLiteral("新报表.xlsx"))},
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
        EXPECT_EQ(shown.Saves, c.offered.Saves);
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
        // The entries may come in more than one batch: waits for both (or gives up).
        for (int waited = 0; model->rowCount(root) < 2 && waited < 5000; waited += 20)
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

// The dialog's list on a host whose language is English: what the operator sees in it.
class FileDialogListTest : public FileDialogTest {
protected:
    QLocale host;

    void SetUp() override
    {
        FileDialogTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override { QLocale::setDefault(host); }

    static QTreeView* details(QFileDialog& d)
    {
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(view, nullptr);
        return view;
    }

    // The dialog's 打开 or 保存.
    static QPushButton* acceptButton(QFileDialog& d)
    {
        auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!buttons)
            return nullptr;
        return buttons->button(d.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    }

    // Types `typed` over the name box's text, then Enter there or a click on 打开/保存, which
    // must be enabled.
    static void typeNameAndAccept(QFileDialog& d, QLineEdit* name, const QString& typed, bool button)
    {
        name->setFocus();
        name->selectAll();
        typeText(name, typed);
        if (!button) {
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        QPushButton* accept = acceptButton(d);
        ASSERT_NE(accept, nullptr);
        EXPECT_TRUE(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
    }

    // Waits until the list shows `entries` entries of its folder, each with its details, and
    // the columns have widened to them. False when they are not there within five seconds.
    static bool readWhole(QFileDialog& d, int entries)
    {
        const QTreeView* view = details(d);
        if (!view)
            return false;
        const auto read = [&] {
            const QAbstractItemModel* model = view->model();
            int shown = 0;
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                shown += !model->index(r, 3, view->rootIndex()).data().toString().isEmpty();
            return shown == entries;
        };
        const bool whole = QTest::qWaitFor(read);
        QCoreApplication::processEvents();
        return whole;
    }

    // The names listed in the folder the dialog shows, sorted.
    static QStringList listed(QFileDialog& d)
    {
        QStringList names;
        const QTreeView* view = details(d);
        if (!view)
            return names;
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            names << view->model()->index(r, 0, view->rootIndex()).data().toString();
        names.sort(Qt::CaseInsensitive);
        return names;
    }
};

// Each column of the list as wide as its heading and as every text it shows, as the list
// stands once the folder is read: a long Chinese name, a size in KB, a Chinese date, a type.
// The view elides a text whose width with the margins of its cell (and the icon beside a
// name) exceeds its column's width.
TEST_F(FileDialogListTest, ColumnsShowTheirTextsWhole)
{
    const QString report = path(QStringLiteral("二〇二六年十二月全部门店销售日报表汇总备份.bk"));
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(16600, 'x'));
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("备份"))));

    for (const FileDialogMode mode : {FileDialogMode::ExistingFile, FileDialogMode::SaveFile}) {
        SCOPED_TRACE(mode == FileDialogMode::SaveFile ? "save" : "open");
        QStringList cut;
        QStringList shown;
        Modals().expect<QFileDialog>([&](QFileDialog& d) {
            QTreeView* view = details(d);
            ASSERT_NE(view, nullptr);
            const QAbstractItemModel* model = view->model();
            const auto text = [&](int r, int c) { return model->index(r, c, view->rootIndex()).data().toString(); };
            // The folder is read in the background, each entry's details after its name.
            const auto read = [&] {
                int files = 0;
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                    files += !text(r, 3).isEmpty();
                return files == 6;
            };
            EXPECT_TRUE(QTest::qWaitFor(read)) << listed(d).join(u' ').toStdString();
            QCoreApplication::processEvents();

            const QStyle* style = view->style();
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                        : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
            const QFontMetrics metrics(view->font());
            QHeaderView* header = view->header();
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                const int width = header->sectionSize(c);
                if (width < header->sectionSizeHint(c))
                    cut << QStringLiteral("heading %1").arg(model->headerData(c, Qt::Horizontal).toString());
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex cell = model->index(r, c, view->rootIndex());
                    const bool decorated = !cell.data(Qt::DecorationRole).value<QIcon>().isNull();
                    const int needed = metrics.horizontalAdvance(text(r, c)) + 2 * margin + (decorated ? icon + 2 * margin : 0);
                    if (width < needed)
                        cut << QStringLiteral("%1 (%2 < %3)").arg(text(r, c)).arg(width).arg(needed);
                    shown << text(r, c);
                }
            }
            // The dialog grows until every column is in sight (the screen has room for it).
            EXPECT_TRUE(QTest::qWaitFor([&] { return header->length() <= view->viewport()->width(); }))
                << header->length() << " > " << view->viewport()->width();
            d.reject();
        });
        GetFileName({QStringLiteral("选择文件"), QStringLiteral("所有文件 (*)"), folder, mode, {}});
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
        // The texts measured are those the list shows in Chinese.
        EXPECT_TRUE(shown.contains(QStringLiteral("16.21 KB"))) << shown.join(u'|').toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("2026/12/28 23:58")));
        EXPECT_TRUE(shown.contains(QStringLiteral("文件夹")));
    }
}

// A dialog that grows to show its columns stays on the screen: one standing against the
// screen's right edge moves left as it grows.
TEST_F(FileDialogListTest, AGrownDialogStaysOnTheScreen)
{
    touch(path(QStringLiteral("二〇二六年十二月全部门店销售日报表汇总备份二〇二六年十二月全部门店销售日报表汇总备份.bk")));
    Modals().expect<QFileDialog>([&](QFileDialog& d) {
        const QRect screen = d.screen()->availableGeometry();
        const int width = d.frameGeometry().width();
        d.move(screen.right() + 1 - width, d.pos().y());
        ASSERT_TRUE(readWhole(d, 5));
        QTreeView* view = details(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->header()->length() <= view->viewport()->width(); }));
        EXPECT_GT(d.frameGeometry().width(), width);
        EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.frameGeometry().x() << "+" << d.frameGeometry().width();
        d.reject();
    });
    GetFileName({QStringLiteral("选择文件"), QStringLiteral("所有文件 (*)"), folder, FileDialogMode::ExistingFile, {}});
}

// A name typed with a wildcard and Enter, or the accept button (打开 or 保存), is a filter: the
// list shows the files it matches and the dialog stays open, in an open and in a save dialog
// alike. In an open dialog whose file must exist Qt greys 打开 out for a name of no file; a
// wildcard keeps it pressable. Nothing is returned, so the export never writes a file named
// "*.xlsx".
TEST_F(FileDialogListTest, ATypedWildcardListsTheFilesItMatches)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
    touch(path(QStringLiteral("sub/old.bk")));
    touch(path(QStringLiteral("sub/old.xlsx")));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    enum How { Enter, AcceptButton };
    struct Case {
        const char* what;
        FileDialogMode mode;
        const char* typed;
        How how;
        QString folder;        // shown afterwards
        QStringList listed;    // afterwards, sorted without regard to case
    };
    const QString sub = path(QStringLiteral("sub"));
    const QStringList all{QStringLiteral("back.JPG"), QStringLiteral("day.bk"), QStringLiteral("DAY2.BK"),
                          QStringLiteral("notes.txt"), QStringLiteral("sub")};
    const QStringList backups{QStringLiteral("day.bk"), QStringLiteral("DAY2.BK"), QStringLiteral("sub")};
    const Case cases[] = {
        {"open: every file", FileDialogMode::ExistingFile, "*", Enter, folder, all},
        {"open: the backups, of either case", FileDialogMode::ExistingFile, "*.bk", Enter, folder, backups},
        {"open: one character", FileDialogMode::ExistingFile, "day?.bk", Enter, folder, {QStringLiteral("DAY2.BK"), QStringLiteral("sub")}},
        {"open: the open button", FileDialogMode::ExistingFile, "*", AcceptButton, folder, all},
        {"open: the open button, in a folder", FileDialogMode::ExistingFile, "sub/*.BK", AcceptButton, sub, {QStringLiteral("old.bk")}},
        {"any file: the open button", FileDialogMode::AnyFile, "*.bk", AcceptButton, folder, backups},
        {"save: every file", FileDialogMode::SaveFile, "*", Enter, folder, all},
        {"save: the backups", FileDialogMode::SaveFile, "*.bk", Enter, folder, backups},
        {"save: the save button", FileDialogMode::SaveFile, "*.BK", AcceptButton, folder, backups},
        {"save: in a folder", FileDialogMode::SaveFile, "sub/*.bk", Enter, sub, {QStringLiteral("old.bk")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList shown;
        QStringList said;
        QString shownFolder;
        bool stayedOpen = false;
        Modals().expect<QFileDialog>([&](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // At first the type list's filter lists the folder only.
            EXPECT_TRUE(QTest::qWaitFor([&] { return listed(d) == QStringList{QStringLiteral("sub")}; }))
                << listed(d).join(u' ').toStdString();
            // A box the dialog brings up ("file not found") is noted and closed.
            QTimer boxes;
            QObject::connect(&boxes, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    said << box->text();
                    box->reject();
                }
            });
            boxes.start(20);
            typeNameAndAccept(d, name, QString::fromUtf8(c.typed), c.how == AcceptButton);
            (void)QTest::qWaitFor([&] { return listed(d) == c.listed; });   // judged below
            shown = listed(d);
            shownFolder = d.directory().absolutePath();
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            d.reject();
        });
        EXPECT_EQ(GetFileName({QStringLiteral("导出"), QStringLiteral("EXCEL文件 (*.XLSX)"), folder, c.mode, QStringLiteral("xlsx")}),
                  QString());
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(said, QStringList());
        EXPECT_EQ(shown, c.listed);
        EXPECT_EQ(shownFolder, c.folder);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// A wildcard in a folder that is not there is answered as Qt's dialog answers a file that is not
// there: a warning titled as the dialog, naming the folder. The dialog stays open on the folder
// it showed, with the name as typed for the operator to mend.
TEST_F(FileDialogListTest, AWildcardInAFolderThatIsNotThereSaysSo)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
    struct Case {
        const char* what;
        FileDialogMode mode;
        const char* typed;
        bool button;   // the accept button; else Enter
        const char* said;
    };
    const Case cases[] = {
        {"open, Enter", FileDialogMode::ExistingFile, "nosuch/*.bk", false, "nosuch\r\n目录未找到。\r\n请检查指定的目录名是否正确。"},
        {"open, 打开", FileDialogMode::ExistingFile, "nosuch/*.bk", true, "nosuch\r\n目录未找到。\r\n请检查指定的目录名是否正确。"},
        {"save, 保存, below a folder that is there", FileDialogMode::SaveFile, "sub/缺少/*", true,
         "缺少\r\n目录未找到。\r\n请检查指定的目录名是否正确。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString typed = QString::fromUtf8(c.typed);
        QString nameAfter;
        QString shownFolder;
        bool stayedOpen = false;
        Boxes().expect(QString::fromUtf8(c.said));
        Modals().expect<QFileDialog>([&](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return listed(d) == QStringList{QStringLiteral("sub")}; }));
            typeNameAndAccept(d, name, typed, c.button);
            QCoreApplication::processEvents();
            nameAfter = name->text();
            shownFolder = d.directory().absolutePath();
            stayedOpen = d.isVisible() && d.result() != QDialog::Accepted;
            d.reject();
        });
        EXPECT_EQ(GetFileName({QStringLiteral("导出"), QStringLiteral("EXCEL文件 (*.XLSX)"), folder, c.mode, QStringLiteral("xlsx")}),
                  QString());
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(nameAfter, typed);
        EXPECT_EQ(shownFolder, folder);
        EXPECT_EQ(Boxes().boxes().size(), 1u);
        if (!Boxes().boxes().empty()) {
            EXPECT_EQ(Boxes().last().title, QStringLiteral("导出"));
            EXPECT_EQ(Boxes().last().icon, vbExclamation);
            EXPECT_EQ(Boxes().last().buttons, vbOKOnly);
        }
        Boxes().reset();
    }
}

// Each dialog fits its columns to the folder it shows. Qt hands the list's column widths from one
// dialog to the next, so a name column widened for one folder's long name would stay that wide
// in every later dialog.
TEST_F(FileDialogListTest, EachDialogFitsItsColumnsToItsOwnFolder)
{
    const QString reports = path(QStringLiteral("报表"));
    ASSERT_TRUE(QDir().mkpath(reports));
    touch(reports + QStringLiteral("/二〇二六年十二月全部门店销售日报表汇总备份二〇二六年十二月全部门店销售日报表汇总备份.bk"));
    int longName = 0;
    Modals().expect<QFileDialog>([&](QFileDialog& d) {
        ASSERT_TRUE(readWhole(d, 1));
        longName = details(d)->columnWidth(0);
        d.reject();
    });
    GetFileName({QStringLiteral("选择文件"), QStringLiteral("所有文件 (*)"), reports, FileDialogMode::ExistingFile, {}});

    Modals().expect<QFileDialog>([&](QFileDialog& d) {
        ASSERT_TRUE(readWhole(d, 5));
        QTreeView* view = details(d);
        EXPECT_LT(view->columnWidth(0), longName);
        // Each column but the last (stretched to the end of the list) as wide as its heading or
        // its widest text: the width the view gives it when told to fit it to its contents.
        const int columns = view->model()->columnCount(view->rootIndex());
        QList<int> shown;
        for (int c = 0; c < columns; ++c)
            shown << view->columnWidth(c);
        for (int c = 0; c + 1 < columns; ++c) {
            view->resizeColumnToContents(c);
            EXPECT_EQ(shown[c], view->columnWidth(c)) << "column " << c;
        }
        d.reject();
    });
    GetFileName({QStringLiteral("选择文件"), QStringLiteral("所有文件 (*)"), folder, FileDialogMode::ExistingFile, {}});
}

// A column the operator widens by dragging its heading's edge keeps that width while the dialog
// is open, as entries of the folder come in.
TEST_F(FileDialogListTest, AColumnWidenedByHandKeepsItsWidth)
{
    Modals().expect<QFileDialog>([&](QFileDialog& d) {
        ASSERT_TRUE(readWhole(d, 4));
        QHeaderView* header = details(d)->header();
        const int before = header->sectionSize(0);
        const QPoint edge(header->sectionViewportPosition(0) + before - 1, header->height() / 2);
        const QPoint dropped = edge + QPoint(120, 0);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(header->viewport(), dropped);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, dropped);
        const int widened = header->sectionSize(0);
        ASSERT_GE(widened, before + 100);

        touch(path(QStringLiteral("新备份.bk")));
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("备份"))));
        ASSERT_TRUE(readWhole(d, 6));
        EXPECT_EQ(header->sectionSize(0), widened);
        d.reject();
    });
    GetFileName({QStringLiteral("选择文件"), QStringLiteral("所有文件 (*)"), folder, FileDialogMode::ExistingFile, {}});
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

namespace {

// A picture the operator named is read unless it is a database this process has open, under
// any of its names, or the WAL or shared-memory file beside one: those the process reads only
// through SQLite, and the locks it holds on them stay as they were.
TEST_F(FileDialogTest, PictureFilesThatAreOpenDatabasesAreNotRead)
{
    const QString picture = path(QStringLiteral("back.png"));
    {
        QPixmap dot(4, 4);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(picture, "PNG"));
    }
    const QString database = path(QStringLiteral("x.KX"));
    db::Connection c;
    ASSERT_TRUE(c.Create(database)) << c.LastError().Description.toStdString();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE t (a LONG)")));
    ASSERT_TRUE(QFile::link(database, path(QStringLiteral("link.png"))));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(path(QStringLiteral("hard.png"))).constData()), 0);
    const QString closed = path(QStringLiteral("closed.KX"));
    {
        db::Connection other;
        ASSERT_TRUE(other.Create(closed));
    }
    const QStringList locksBefore = processLocks(database);
    ASSERT_FALSE(locksBefore.isEmpty());

    struct Case {
        const char* file;
        bool read;
    };
    const Case cases[] = {
        {"back.png", true},
        {"x.KX", false},
        {"link.png", false},
        {"hard.png", false},
        {"x.KX-wal", false},
        {"x.KX-shm", false},
        {"closed.KX", false},   // read, but no picture
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        EXPECT_EQ(!LoadPictureFile(path(QString::fromLatin1(k.file))).isNull(), k.read);
        EXPECT_EQ(processLocks(database), locksBefore);
    }
    c.Close();
    EXPECT_FALSE(db::IsOpenDatabaseFile(database));
}

} // namespace
