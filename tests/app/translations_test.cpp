// Qt's own dialogs in Chinese.
#include "app/translations.h"
#include "common/testing.h"
#include "platform/ui/filedialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <memory>
#include <tuple>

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
    // Its accept button reads 打开, and 保存 in a save dialog.
    for (const auto& [mode, button, caption] : {std::tuple(FileDialogMode::ExistingFile, QDialogButtonBox::Open, "打开"),
                                                std::tuple(FileDialogMode::SaveFile, QDialogButtonBox::Save, "保存")}) {
        const std::unique_ptr<QFileDialog> d(NewFileDialog({QStringLiteral("另存为"), QString(), QString(), mode, {}}));
        const auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(box, nullptr);
        const QPushButton* accept = box->button(button);
        ASSERT_NE(accept, nullptr) << caption;
        EXPECT_TRUE(accept->text().startsWith(QString::fromUtf8(caption))) << accept->text().toStdString();
    }
}
