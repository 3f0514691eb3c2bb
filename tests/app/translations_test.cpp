// Qt's own dialogs in Chinese.
#include "app/translations.h"
#include "common/testing.h"
#include "platform/ui/filedialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <tuple>

TEST(PlatformTranslations, FileDialogsShowChineseLabels)
{
    // A null result means Qt's translations were not loaded, and the test stops before checking
    // labels that would still read in English.
    const auto translations = LoadPlatformTranslations();
    ASSERT_NE(translations, nullptr) << "Qt's translations are missing: scripts/setup installs them";
    // The dialog every window shows.
    const std::unique_ptr<QFileDialog> shown(NewFileDialog({QStringLiteral("打开"), QString(), QString(), FileDialogMode::ExistingFile, {}}));
    QFileDialog& dialog = *shown;
    // Any Han character passes the check, so these checks do not depend on the exact wording of
    // Qt's translation.
    const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    // These are the object names of the labels in Qt's own widget-based file dialog.
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->text().contains(chinese)) << name << ": " << label->text().toStdString();
    }
    // Its accept button reads 打开, and 保存 in a save dialog.
    for (const auto& [mode, button, caption] : {std::tuple(FileDialogMode::ExistingFile, QDialogButtonBox::Open, "打开"),
                                                std::tuple(FileDialogMode::SaveFile, QDialogButtonBox::Save, "保存")}) {
        // Both modes use the same caption, so only the mode decides which accept button the box
        // carries.
        const std::unique_ptr<QFileDialog> d(NewFileDialog({QStringLiteral("另存为"), QString(), QString(), mode, {}}));
        const auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        const QPushButton* accept = box->button(button);
        ASSERT_NE(accept, nullptr) << caption;
        // The check is a prefix match, so text after the caption, such as a mnemonic, does not
        // fail it.
        EXPECT_TRUE(accept->text().startsWith(QString::fromUtf8(caption))) << accept->text().toStdString();
    }
}

// The list of the open and the save dialog in Chinese on a host of another language: the column
// headings from Qt's translations, a folder's and a file's type, a size and a date.
TEST(PlatformTranslations, FileDialogListsInChineseWhateverTheHostsLanguage)
{
    const auto translations = LoadPlatformTranslations();
    ASSERT_NE(translations, nullptr) << "Qt's translations are missing: scripts/setup installs them";
    // The current default is captured before it is replaced, and the guard below restores it even
    // when an ASSERT leaves the test early.
    const QLocale host;
    // With the default locale set to English, any Chinese in the list can only come from the
    // loaded translations.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restore = qScopeGuard([host] { QLocale::setDefault(host); });

    QTemporaryDir tmp;
    const QString folder = QDir::cleanPath(tmp.path());
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("备份")));
    QFile file(folder + QStringLiteral("/帐套.KX"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three bytes, which the size column is expected to show as "3 字节".
    file.write("abc");
    file.flush();
    // A fixed modification time lets the date column be compared exactly, as "2024/12/15 10:30".
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 12, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();

    const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    for (const FileDialogMode mode : {FileDialogMode::ExistingFile, FileDialogMode::SaveFile}) {
        SCOPED_TRACE(mode == FileDialogMode::SaveFile ? "save" : "open");
        QStringList headings;
        // Each entry is keyed by the name in column 0 and holds columns 1 to 3.
        QMap<QString, QStringList> rows;   // name: size, type, date as listed
        testing_support::Modals().expect<QFileDialog>([&](QFileDialog& d) {
            auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            const QAbstractItemModel* listed = view->model();
            // Returns -1 while the name is not yet listed, because the model fills in the
            // background.
            const auto row = [&](const QString& name) {
                for (int r = 0; r < listed->rowCount(view->rootIndex()); ++r)
                    if (listed->index(r, 0, view->rootIndex()).data().toString() == name)
                        return r;
                return -1;
            };
            // the folder is read in the background, its entries' details after their names
            EXPECT_TRUE(QTest::qWaitFor([&] {
                const int r = row(QStringLiteral("帐套.KX"));
                return r >= 0 && !listed->index(r, 3, view->rootIndex()).data().toString().isEmpty();
            }));
            for (int c = 0; c < 4; ++c)
                headings << listed->headerData(c, Qt::Horizontal).toString();
            for (const QString& name : {QStringLiteral("备份"), QStringLiteral("帐套.KX")})
                if (const int r = row(name); r >= 0)
                    for (int c = 1; c < 4; ++c)
                        rows[name] << listed->index(r, c, view->rootIndex()).data().toString();
            // Rejecting the dialog lets GetFileName return.
            d.reject();
        });
        // The handler registered above runs while this call shows the dialog modally.
        GetFileName({QStringLiteral("选择文件"), QStringLiteral("数据库文件 (*.KX)"), folder, mode, {}});

        // the headings as Qt's translation gives them
        QStringList translated;
        // The model's own translation context gives the expected headings, so the test follows
        // Qt's wording rather than fixed Chinese strings.
        for (const char* heading : {"Name", "Size", "Type", "Date Modified"})
            translated << QCoreApplication::translate("QFileSystemModel", heading);
        EXPECT_EQ(headings, translated);
        for (const QString& h : headings)
            EXPECT_TRUE(h.contains(chinese)) << h.toStdString();
        const QStringList sub = rows.value(QStringLiteral("备份"));
        // A folder that was never listed leaves this list empty, which fails here.
        ASSERT_EQ(sub.size(), 3);
        // A folder shows an empty size and the type 文件夹.
        EXPECT_EQ(sub.mid(0, 2), (QStringList{QString(), QStringLiteral("文件夹")}));
        // The folder's date is the time of the run, so only its shape is checked.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d{1,2}/\\d{1,2} \\d{2}:\\d{2}$")).match(sub[2]).hasMatch())
            << sub[2].toStdString();
        EXPECT_EQ(rows.value(QStringLiteral("帐套.KX")),
                  (QStringList{QStringLiteral("3 字节"), QStringLiteral("KX 文件"), QStringLiteral("2024/12/15 10:30")}));
    }
}
