// What an engine routine reports, as the window shows it: every message in order, each with
// its own text, title and icon, whether the work was done or not.
#include "common/testing.h"
#include "core/ui/workresultbox.h"

namespace {

using testing_support::Boxes;

TEST(WorkResultBox, ShowsEveryMessageInOrderWithItsIconAndTitle)
{
    WorkResult result;
    result.Add(QStringLiteral("关闭失败"), QStringLiteral("关闭数据库"));
    result.Fail(QStringLiteral("系统未安装打印机！"), QStringLiteral("设置打印机"), NoticeIcon::Information);
    result.Add(QStringLiteral("移动方式不存在！"), QString(), NoticeIcon::None);
    EXPECT_FALSE(result.Ok);

    Boxes().expect(QStringLiteral("关闭失败"));
    Boxes().expect(QStringLiteral("系统未安装打印机！"));
    Boxes().expect(QStringLiteral("移动方式不存在！"));
    EXPECT_FALSE(ShowWorkResult(result));

    const auto& shown = Boxes().boxes();
    ASSERT_EQ(shown.size(), 3u);
    const struct {
        int icon;
        const char* title;
    } expected[] = {
        {vbCritical, "关闭数据库"},
        {vbInformation, "设置打印机"},
        {0, "行业管理软件"},   // no title: the program's default
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].icon, expected[i].icon);
        EXPECT_EQ(shown[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(shown[i].buttons, vbOKOnly);
    }
}

TEST(WorkResultBox, AMessageAfterDoneWorkLeavesItDone)
{
    WorkResult done;
    EXPECT_TRUE(ShowWorkResult(done));
    EXPECT_TRUE(Boxes().boxes().empty());

    done.Add(QStringLiteral("关闭失败"), QStringLiteral("关闭数据库"));
    Boxes().expect(QStringLiteral("关闭失败"));
    EXPECT_TRUE(ShowWorkResult(done));
}

} // namespace
