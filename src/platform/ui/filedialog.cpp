#include "platform/ui/filedialog.h"

#include "platform/ui/fitwindow.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <array>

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

// A size as the Chinese desktop writes it: "3 字节", "16.21 KB", "1.18 MB", counted in 1024s.
// Qt's own words for the larger units ("16.21 KiB") have no Chinese form, so they are not used.
QString chineseSize(qint64 bytes)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    static constexpr std::array units{"KB", "MB", "GB", "TB", "PB"};
    double amount = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (amount >= 1024 && unit + 1 < units.size()) {
        amount /= 1024;
        ++unit;
    }
    return chinese.toString(amount, 'f', 2) + u' ' + QLatin1String(units[unit]);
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
        return files->isDir(source) ? QString() : chineseSize(files->size(source));
    }

private:
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

// The dialog grows, as far as the screen allows, until every column of its detail list is in
// sight: the columns widen to their texts as the folder's entries come in (WidenColumnsToText),
// which Qt sizes once for Latin samples ("10/29/81 02:02PM"), too narrow for a Chinese date or
// a size with its unit.
class DialogGrower : public QObject {
public:
    explicit DialogGrower(QTreeView* view) : QObject(view), view_(view)
    {
        connect(view->header(), &QHeaderView::sectionResized, this, [this] { growLater(); });
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == view_->viewport())
            growLater();
        return false;
    }

private:
    void growLater()
    {
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { grow(); });
        }
    }

    // The dialog as much wider as its list's columns need and the screen's free area allows,
    // centred on the same line where it stood, then kept on the screen as every window is.
    // Only a shown dialog: the list's width is settled once the dialog has been laid out.
    void grow()
    {
        pending_ = false;
        QWidget* dialog = view_->window();
        if (!dialog->isVisible())
            return;
        const int missing = view_->header()->length() - view_->viewport()->width();
        if (missing <= 0)
            return;
        const int grow = std::min(missing, dialog->screen()->availableGeometry().width() - dialog->frameGeometry().width());
        if (grow <= 0)
            return;
        dialog->setGeometry(dialog->geometry().adjusted(-grow / 2, 0, grow - grow / 2, 0));
        KeepTitleBarInSight(dialog);
    }

    QTreeView* view_;
    bool pending_ = false;
};

// Qt's dialog with one difference: a name typed with a wildcard ("*", "*.bk", "备份/day?.bk")
// is a filter, as in every file dialog. Enter or the accept button lists the files it matches
// in the folder it names (the folder shown when it names none) and leaves the dialog open; a
// file with a "*" in its name is never returned. A folder that is not there is said as Qt's
// dialog says a file that is not there.
class WildcardFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (!filterByTypedName())
            QFileDialog::accept();
    }

    // Qt greys the accept button out while the name box names no file that exists (an open
    // dialog whose file must exist), a wildcard among them: with a wildcard the button stays
    // pressable, as Enter filters. Called once the accept mode is set (it makes the button).
    void keepAcceptButtonForWildcards()
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QPushButton* button = acceptButton();
        if (!name || !button)
            return;
        // Connected after Qt's own handler, which sets the button first.
        connect(name, &QLineEdit::textChanged, this, [this] { enableForWildcard(); });
        button->installEventFilter(this);
        enableForWildcard();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && watched == acceptButton())
            enableForWildcard();
        return QFileDialog::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter in the name box has reached accept() already; the dialog's default button
        // would take it there a second time.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
            && filterByTypedName()) {
            event->accept();
            return;
        }
        QFileDialog::keyPressEvent(event);
    }

private:
    static bool hasWildcard(const QString& text)
    {
        return text.contains(u'*') || text.contains(u'?');
    }

    QString typedName() const
    {
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        return name ? name->text().trimmed() : QString();
    }

    QPushButton* acceptButton() const
    {
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!buttons)
            return nullptr;
        return buttons->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    }

    void enableForWildcard()
    {
        QPushButton* button = acceptButton();
        if (button && !button->isEnabled() && hasWildcard(typedName()))
            button->setEnabled(true);
    }

    // Whether the name box holds a wildcard; if so, the list is filtered by it.
    bool filterByTypedName()
    {
        const QString typed = typedName();
        if (!hasWildcard(typed))
            return false;
        QString pattern = typed;
        if (const int slash = typed.lastIndexOf(u'/'); slash >= 0) {
            const QString folder = typed.left(slash + 1);
            pattern = typed.mid(slash + 1);
            const QString path = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : directory().absoluteFilePath(folder));
            if (!QFileInfo(path).isDir()) {
                // In the words of Qt's Chinese translation for a folder not found, in the box it
                // uses for a file not found (a warning titled as the dialog). The name stays for
                // the operator to mend.
                MsgBox(QStringLiteral("%1\r\n目录未找到。\r\n请检查指定的目录名是否正确。").arg(QFileInfo(path).fileName()),
                       vbExclamation, windowTitle());
                return true;
            }
            setDirectory(path);
            if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(pattern);
        }
        // The patterns as a filter of the type list gives them: several separated by blanks or
        // ";". Matched without regard to case, as the type list's filters are.
        const QStringList patterns = pattern.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
        if (auto* files = findChild<QFileSystemModel*>())
            files->setNameFilters(patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns);
        return true;
    }
};

} // namespace

QFileDialog* NewFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    if (!parent)
        parent = QApplication::activeWindow();
    // The provider is in place before the dialog is shown: its model reads a folder's entries
    // (and asks the provider about each) only once the view asks for them.
    auto* dialog = new WildcardFileDialog(parent, request.Title, QString(), QString());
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
    dialog->keepAcceptButtonForWildcards();
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Qt gives each dialog the column widths the last one had (kept in its settings): the
        // columns start from their headings, and widen to the texts of this dialog's folder.
        QHeaderView* header = details->header();
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                header->resizeSection(c, header->sectionSizeHint(c));
        WidenColumnsToText(details);
        new DialogGrower(details);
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
