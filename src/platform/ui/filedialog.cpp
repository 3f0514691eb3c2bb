#include "platform/ui/filedialog.h"

#include "platform/ui/modal.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPointer>

namespace {

// Icons and type names from the file's name. Qt's own provider asks the MIME database, which
// reads the first bytes of any file whose name it does not know (an account set's ".KX"), and
// the descriptor it closes afterwards takes SQLite's locks on that file with it.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        const QIcon generic = QFileIconProvider::icon(File);
        if (mime.isDefault())
            return generic;
        return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), generic));
    }

    // The type column in Chinese whatever the host's language: a MIME type's comment comes in
    // the language of the process's locale, and Qt's own words lack a Chinese translation.
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("文件") : QStringLiteral("%1 文件").arg(suffix);
    }

private:
    QMimeDatabase mimes_;
};

NameOnlyIconProvider& nameOnlyIcons()
{
    static NameOnlyIconProvider provider;
    return provider;
}

// The size and date columns in Chinese: Qt's folder model writes them in the host's locale
// ("15 Dec 2024", "3 bytes").
class ChineseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == DateColumn)
            return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
        return files->isDir(source) ? QString() : chinese.formattedDataSize(files->size(source));
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

} // namespace

QFileDialog* NewFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    // The provider is in place before the dialog is shown: its model reads a folder's entries
    // (and asks the provider about each) only once the view asks for them.
    auto* dialog = new QFileDialog(parent, request.Title, QString(), QString());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&nameOnlyIcons());
    dialog->setProxyModel(new ChineseColumns(dialog));
    if (request.Mode == FileDialogMode::SaveFile) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog->setFileMode(request.Mode == FileDialogMode::ExistingFile ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.Filter.isEmpty())
        dialog->setNameFilter(request.Filter);
    if (!request.DefaultSuffix.isEmpty())
        dialog->setDefaultSuffix(request.DefaultSuffix);
    if (!request.Initial.isEmpty()) {
        const QFileInfo initial(request.Initial);
        if (initial.isDir()) {
            dialog->setDirectory(initial.absoluteFilePath());
        } else {
            dialog->setDirectory(initial.absolutePath());
            dialog->selectFile(initial.fileName());
        }
    }
    return dialog;
}

QString GetFileName(const FileDialogRequest& request, QWidget* parent)
{
    QPointer<QFileDialog> dialog = NewFileDialog(request, parent);
    const int result = ShowModal(dialog);
    QString chosen;
    if (dialog) {
        if (result == QDialog::Accepted)
            chosen = dialog->selectedFiles().value(0);
        delete dialog.data();
    }
    return chosen;
}
