#pragma once
// The file dialog of every window: the operator picks a file by name.
//
// It is Qt's own dialog, not the desktop's, so that a filter matches without regard to case
// ("*.BK" also lists the ".bk" files a backup writes), as the windows expect.
//
// It never opens a file it lists: icons and types are decided from the name alone. The folder
// shown may hold an account set that this process has open through SQLite, and closing any
// other descriptor of that file would drop every POSIX lock the process holds on it; another
// connection would then take itself for the last user and remove the WAL that this one still
// writes to.
//
// It speaks Chinese whatever the host's language: its captions come from Qt's translations,
// which the program installs, and its list writes types, sizes and dates in Chinese itself.
// Each column of the list is as wide as its heading and its texts, as the folder's entries
// come in: fitted afresh in every dialog, whatever widths the last one had. A column the
// operator widens keeps its width while the dialog is open.
//
// A name typed with a wildcard ("*", "*.bk", "day?.bk") and Enter, or the accept button, lists
// the files it matches and leaves the dialog open: no file named "*.xlsx" is ever returned. A
// wildcard in a folder that is not there ("nosuch/*.bk") is answered with a warning naming the
// folder, as Qt's dialog answers a file that is not there.
//
// The dialog is a QFileDialog shown through ShowModal, so tests drive it with the modal hook
// as any other window: type a name into "fileNameEdit" and accept(), or reject().
#include <QString>

class QFileDialog;
class QWidget;

enum class FileDialogMode {
    AnyFile,        // a name to be written or read: the file need not exist
    ExistingFile,   // only a file that exists is accepted
    SaveFile,       // a save dialog: its accept button reads 保存; the file need not exist, and
                    // one that does is taken without a question (the caller replaces it)
};

struct FileDialogRequest {
    QString Title;
    QString Filter;          // "数据库文件 (*.KX)", several separated by ";;"
    QString Initial;         // a file (its folder is shown and its name stands in the name
                             // box), a folder, or "" for the current folder
    FileDialogMode Mode = FileDialogMode::ExistingFile;
    QString DefaultSuffix;   // added to a name typed without one
};

// Shows the dialog over `parent` (the active window when null) and returns the chosen file,
// "" when the operator cancelled.
QString GetFileName(const FileDialogRequest& request, QWidget* parent = nullptr);

// The dialog GetFileName shows, built and not yet shown (for windows and tests that need the
// dialog itself). The caller owns it.
QFileDialog* NewFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);
