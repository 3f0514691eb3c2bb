// A push button shows when it has the keyboard focus: a frame in the highlight colour just
// inside its edge, whichever way the focus came, and only on the button that has it.
#include "common/testing.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace testing_support;

namespace focusframe_t {

TEST(ButtonFocus, TheFocusedButtonAloneShowsTheFrame)
{
    auto dialog = std::make_unique<QDialog>();
    auto* box = new QLineEdit(dialog.get());
    box->setGeometry(10, 10, 120, 24);
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog.get());
    ok->setGeometry(10, 50, 80, 27);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog.get());
    cancel->setGeometry(100, 50, 80, 27);
    cancel->setAutoDefault(false);
    auto* off = new QPushButton(QStringLiteral("删除"), dialog.get());
    off->setGeometry(190, 50, 80, 27);
    off->setEnabled(false);
    dialog->resize(300, 100);
    showActive(dialog.get());
    box->setFocus();
    ASSERT_EQ(focused(dialog.get()), box);

    // Nothing framed while the box has the focus, not even the default button.
    EXPECT_FALSE(ShowsFocusFrame(ok));
    EXPECT_FALSE(ShowsFocusFrame(cancel));
    EXPECT_FALSE(ShowsFocusFrame(off));

    const struct {
        const char* how;
        std::function<void()> move;
        QPushButton* framed;
    } cases[] = {
        {"Tab from the box", [&] { pressTab(box); }, ok},
        {"Tab on to the next button", [&] { pressTab(ok); }, cancel},
        {"a click", [&] { QTest::mousePress(ok, Qt::LeftButton); QTest::mouseRelease(ok, Qt::LeftButton); }, ok},
        {"the program setting it", [&] { cancel->setFocus(); }, cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.move();
        ASSERT_EQ(focused(dialog.get()), c.framed);
        for (QPushButton* b : {ok, cancel})
            EXPECT_EQ(ShowsFocusFrame(b), b == c.framed) << b->text().toStdString();
    }
    box->setFocus();
    EXPECT_FALSE(ShowsFocusFrame(ok));
    EXPECT_FALSE(ShowsFocusFrame(cancel));
}

} // namespace focusframe_t
