// Qt's own dialogs in Chinese.
#include "app/translations.h"
#include "common/testing.h"
#include "platform/ui/filedialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <memory>

TEST(PlatformTranslations, FileDialogsShowChineseLabels)
{
    const auto translations = LoadPlatformTranslations();
    ASSERT_NE(translations, nullptr) << "Qt's translations are missing: scripts/setup installs them";
    // The dialog every window shows.
    const std::unique_ptr<QFileDialog> shown(NewFileDialog({QStringLiteral("打开"), QString(), QString(), FileDialogMode::ExistingFile, {}}));
    QFileDialog& dialog = *shown;
    const QRegularExpression chinese(QStringLiteral("\\p{Han}"));
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(label->text().contains(chinese)) << name << ": " << label->text().toStdString();
    }
}
