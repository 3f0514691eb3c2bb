#pragma once
// The registry of the program: text values under a root key and a sub key, kept in one INI
// file in the user's config folder (QSettings, INI format).
//
//   Registry::WriteText(RegRoot::LocalMachine, "Software\\Quennard\\HYK7400", "MainLeft", "1000");
//   std::optional<QString> v = Registry::ReadText(RegRoot::LocalMachine, key, "MainLeft");
//
// Layout of the file: one section per root key and sub key, the sub key's "\" written as "/"
// ("[HKEY_LOCAL_MACHINE/Software/Quennard/HYK7400]"), one entry per value. Key and value
// names compare without regard to case, as the registry's do; a name keeps the spelling of
// its first write. A value that reads back as one plain text is a text value (REG_SZ); any
// other entry (a list, a byte array, another stored type) is a value of another type. A key's
// unnamed default value has no place in the file: reading it gives nothing, writing it fails.
//
// Each call opens the file, does its work and closes it again. One GUI thread; no locks.
// Tests point the registry at a temporary folder with SetFolder.
#include <QString>
#include <QStringList>
#include <optional>

namespace device {

// The predefined root keys.
enum class RegRoot {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
};

class Registry {
public:
    // The text of a text value; nullopt when the value does not exist or is of another type.
    // The text ends before its first zero character, when it holds one.
    static std::optional<QString> ReadText(RegRoot root, const QString& subKey,
                                           const QString& name);
    // Writes a text value, creating the key when it does not exist. True when the file was
    // written.
    static bool WriteText(RegRoot root, const QString& subKey, const QString& name,
                          const QString& text);
    // The names of the values under a key, sorted; empty when the
    // key does not exist.
    static QStringList ValueNames(RegRoot root, const QString& subKey);

    // The folder that holds the registry file: the user's config folder followed by
    // "shopdesk" unless SetFolder named another one (an empty text restores the default).
    static QString Folder();
    static void SetFolder(const QString& folder);
    // The registry file itself: Folder() + "/registry.ini".
    static QString FilePath();
};

} // namespace device
