/*
 * Stores registry-style text values in an INI file through QSettings: a root key and a sub key
 * become a chain of nested groups, and value names are entries in the last group. Each public call
 * builds its own QSettings on FilePath(), so nothing is held between calls. enterKey walks the
 * groups, and findNoCase reuses whatever spelling a group or entry already has, which makes names
 * compare without regard to case. The folder comes from a function-local static that SetFolder
 * overwrites and Folder reads.
 */
#include "platform/device/registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace device {

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString rootName(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RegRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegRoot::Users: return QStringLiteral("HKEY_USERS");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

// The root key followed by the parts of the sub key ("\" separates them; empty parts, from a
// leading, trailing or doubled "\", name nothing).
QStringList keyParts(RegRoot root, const QString& subKey)
{
    QStringList parts{rootName(root)};
    QString key = subKey;
    // '/' is taken as a separator too, so both spellings of a sub key give the same parts.
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& p : key.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << p;
    return parts;
}

QString findNoCase(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

// Enters the key's section, following the spelling the file already uses for each part.
// With `create` false, returns false (and enters nothing) when a part does not exist.
bool enterKey(QSettings& s, const QStringList& parts, bool create)
{
    int depth = 0;
    for (const QString& part : parts) {
        QString existing = findNoCase(s.childGroups(), part);
        if (existing.isEmpty()) {
            if (!create) {
                // Groups already entered are left again, so `s` is back at the top when false is
                // returned.
                for (; depth > 0; --depth)
                    s.endGroup();
                return false;
            }
            // With `create`, a missing part keeps the caller's spelling, which then becomes the
            // stored one.
            existing = part;
        }
        s.beginGroup(existing);
        ++depth;
    }
    return true;
}

} // namespace

QString Registry::Folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/shopdesk");
}

void Registry::SetFolder(const QString& folder) { folderOverride() = folder; }

QString Registry::FilePath() { return Folder() + QStringLiteral("/registry.ini"); }

std::optional<QString> Registry::ReadText(RegRoot root, const QString& subKey, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    QSettings s(FilePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return std::nullopt;
    if (!enterKey(s, keyParts(root, subKey), false))
        return std::nullopt;
    const QString key = findNoCase(s.childKeys(), name);
    if (key.isEmpty())
        return std::nullopt;
    const QVariant v = s.value(key);
    // Only an entry that reads back as a single string is a text value; a list or other stored
    // type gives nothing.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    QString text = v.toString();
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

bool Registry::WriteText(RegRoot root, const QString& subKey, const QString& name,
                         const QString& text)
{
    // The file has no place for a key's unnamed default value.
    if (name.isEmpty())
        return false;
    if (!QDir().mkpath(Folder()))
        return false;
    QSettings s(FilePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError || !s.isWritable())
        return false;
    // With `create` true enterKey always returns true, so its result is not checked.
    enterKey(s, keyParts(root, subKey), true);
    QString key = findNoCase(s.childKeys(), name);
    if (key.isEmpty())
        key = name;
    s.setValue(key, text);
    // sync writes the file now, so the status after it tells whether the write went through.
    s.sync();
    return s.status() == QSettings::NoError;
}

QStringList Registry::ValueNames(RegRoot root, const QString& subKey)
{
    QSettings s(FilePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError || !enterKey(s, keyParts(root, subKey), false))
        return {};
    // Gives the entry names of the key's own group; sub keys are not included.
    return s.childKeys();
}

} // namespace device
