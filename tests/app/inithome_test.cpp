// A new home holds members' data: what set-up creates is readable by its user alone, whatever
// the umask, while a folder that was there before keeps the permissions its owner gave it.
#include "app/inithome.h"
#include "common/testing.h"
#include "schema/workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace testing_support;

namespace inithome_t {

mode_t modeOf(const QString& file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

class InitHomeTest : public TempDirTest {
protected:
    mode_t saved = 0;
    void SetUp() override { saved = ::umask(022); }
    void TearDown() override { ::umask(saved); }
};

TEST_F(InitHomeTest, CreatesPrivateFoldersAndFilesUnderAnOpenUmask)
{
    // A shared parent, set up by an administrator for a group.
    const QString shared = path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0770), 0);

    const QString home = shared + QStringLiteral("/shop/home");
    ASSERT_EQ(InitHome(home), QString());

    EXPECT_EQ(modeOf(shared), mode_t(0770)) << "an existing folder keeps its permissions";
    for (const QString& made : {shared + QStringLiteral("/shop"), home})
        EXPECT_EQ(modeOf(made), mode_t(0700)) << made.toStdString();
    const QStringList files = QDir(home).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(files.contains(PosConfigFileName)) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(InitialAccountSetName)) << files.join(u' ').toStdString();
    for (const QString& f : files)
        EXPECT_EQ(modeOf(home + u'/' + f), mode_t(0600)) << f.toStdString();
    // The mask is the caller's again afterwards.
    EXPECT_EQ(::umask(022), mode_t(022));
}

TEST_F(InitHomeTest, ExistingHomeFolderKeepsItsPermissions)
{
    const QString home = path(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0750), 0);
    ASSERT_EQ(InitHome(home), QString());
    EXPECT_EQ(modeOf(home), mode_t(0750));
    EXPECT_EQ(modeOf(home + u'/' + InitialAccountSetName), mode_t(0600));
    EXPECT_EQ(modeOf(home + u'/' + PosConfigFileName), mode_t(0600));
}

} // namespace inithome_t
