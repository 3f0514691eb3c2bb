#include "platform/ui/filedialog.h"

#include "platform/ui/modal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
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

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        if (!mime.isDefault())
            return mime.comment().isEmpty() ? mime.name() : mime.comment();
        // The words Qt's own dialog shows for a file it has no type for, in its translations.
        const QString suffix = info.suffix();
        if (suffix.isEmpty())
            return QCoreApplication::translate("QAbstractFileIconProvider", "File");
        return QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(suffix);
    }

private:
    QMimeDatabase mimes_;
};

NameOnlyIconProvider& nameOnlyIcons()
{
    static NameOnlyIconProvider provider;
    return provider;
}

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
