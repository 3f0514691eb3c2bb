// The registry file: text values by root key, sub key and name.
#include "common/testing.h"
#include "platform/device/registry.h"

#include <QFile>
#include <QSettings>

using device::Registry;
using device::RegRoot;
using testing_support::TempDirTest;

namespace {

// The sub key used by most tests; the case-folding test writes another spelling of it.
const QString Key = QStringLiteral("Software\\Quennard\\HYK7400");

class RegistryTest : public TempDirTest {
protected:
    // Each test gets a config folder inside its own temporary directory, so the registry file
    // starts absent.
    void SetUp() override { Registry::SetFolder(path("config")); }
    void TearDown() override { Registry::SetFolder(QString()); }
};

} // namespace

TEST_F(RegistryTest, TextsComeBackExactly)
{
    // Each text must come back unchanged: digits, Chinese text, a null QString, characters that
    // INI syntax treats specially, a CR LF line break, and leading and trailing spaces.
    const QString texts[] = {
        QStringLiteral("1000"),
        QStringLiteral("行业管理软件 中文"),
        QString(),
        QStringLiteral("a,b;c=d \"q\" 'x' @y #z"),
        QStringLiteral("line1\r\nline2"),
        QStringLiteral("  padded  "),
    };
    // The counter gives each text its own value name, Value0 to Value5.
    int n = 0;
    for (const QString& text : texts) {
        const QString name = QStringLiteral("Value%1").arg(n++);
        ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, Key, name, text)) << name.toStdString();
        EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, name), std::optional<QString>(text))
            << name.toStdString();
    }
    // A second write replaces the value.
    ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, Key, "Value0", "2000"));
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "Value0"), std::optional<QString>("2000"));
    // The values live in registry.ini under the folder set in SetUp.
    EXPECT_TRUE(QFile::exists(path("config/registry.ini")));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, Key, "MainLeft", "1"));
    // Same key in other case and with a trailing backslash, and the name in upper case: this write
    // replaces the value of MainLeft.
    ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, "software\\QUENNARD\\hyk7400\\", "MAINLEFT", "2"));
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "mainleft"), std::optional<QString>("2"));

    QSettings raw(Registry::FilePath(), QSettings::IniFormat);
    // The raw file holds one key, with the root as HKEY_LOCAL_MACHINE, backslashes turned into
    // slashes, and the first spelling of both path and name.
    EXPECT_EQ(raw.allKeys(), QStringList{"HKEY_LOCAL_MACHINE/Software/Quennard/HYK7400/MainLeft"});
}

TEST_F(RegistryTest, MissingValuesKeysAndOtherTypesReadAsNothing)
{
    ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, Key, "MainLeft", "1000"));
    {
        // A value of another type, as another writer may leave it.
        QSettings raw(Registry::FilePath(), QSettings::IniFormat);
        // QSettings stores byte arrays and string lists in its own encodings; ReadText reads them
        // as nothing rather than as text.
        raw.setValue("HKEY_LOCAL_MACHINE/Software/Quennard/HYK7400/MainTop", QByteArray("\x01\x02", 2));
        raw.setValue("HKEY_LOCAL_MACHINE/Software/Quennard/HYK7400/MainWidth", QStringList{"1", "2"});
    }
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "MainTop"), std::nullopt);
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "MainWidth"), std::nullopt);
    // A name never written, then a sub key never written.
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "MainHeight"), std::nullopt);
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, "Software\\Other", "MainLeft"), std::nullopt);
    // Each root key is a tree of its own.
    EXPECT_EQ(Registry::ReadText(RegRoot::CurrentUser, Key, "MainLeft"), std::nullopt);
    // An empty name reads nothing even though the key holds values.
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, ""), std::nullopt);
}

TEST_F(RegistryTest, TextEndsAtItsFirstZeroCharacter)
{
    ASSERT_TRUE(Registry::WriteText(RegRoot::LocalMachine, Key, "Path", QString("abc") + QChar(0) + "def"));
    // Only the part before the zero character is read back.
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "Path"), std::optional<QString>("abc"));
}

TEST_F(RegistryTest, WriteFailsWhereTheFileCannotBeWritten)
{
    // The config folder's place is taken by a plain file.
    QFile blocker(path("blocked"));
    // A plain file named blocked means the folder blocked/config cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Registry::SetFolder(path("blocked/config"));
    EXPECT_FALSE(Registry::WriteText(RegRoot::LocalMachine, Key, "MainLeft", "1000"));
    // A failed write leaves nothing that reads back.
    EXPECT_EQ(Registry::ReadText(RegRoot::LocalMachine, Key, "MainLeft"), std::nullopt);
    // An empty value name is refused as well.
    EXPECT_FALSE(Registry::WriteText(RegRoot::LocalMachine, Key, "", "x"));
}
