// The wait window: the texts it takes from WaitParam and the record after it has gone.
#include "common/testing.h"
#include "core/ui/frmwait.h"
#include "platform/vbrt/vberror.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

TEST(WaitWindow, ShowsTheMessageAndEmptiesTheRecordWhenUnloaded)
{
    // Starting from an empty record makes the window show its default message.
    WaitParam = WaitParamRecord();
    FrmWait* w = ShowFrmWait();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblBT->text(), "正在进行数据处理，请稍等......");
    EXPECT_TRUE(w->lblBT->font().bold());
    // Fixed size, no frame, centred on the primary screen.
    EXPECT_EQ(w->size(), QSize(458, 85));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());

    // A second one replaces the first.
    QPointer<FrmWait> first = w;
    WaitParam.Message = "  正在生成报表数据，请稍等...  ";
    WaitParam.FontName = " WenQuanYi Zen Hei ";
    WaitParam.FontSize = " 12 ";
    w = ShowFrmWait();
    // The replaced window is deleted later; processing deferred deletes lets the QPointer see it
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(OpenFrmWait(), w);
    // Message, font name and size are trimmed before use and written back into WaitParam.
    EXPECT_EQ(w->lblBT->text(), "正在生成报表数据，请稍等...");
    EXPECT_EQ(w->lblBT->font().pointSizeF(), 12.0);
    EXPECT_EQ(w->lblBT->font().family(), "WenQuanYi Zen Hei");
    EXPECT_EQ(WaitParam.Message, "正在生成报表数据，请稍等...");   // stored back trimmed
    EXPECT_EQ(WaitParam.FontSize, "12");

    QPointer<FrmWait> second = w;
    // Unloading closes the open window and empties all three WaitParam texts.
    UnloadFrmWait();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(OpenFrmWait(), nullptr);
    EXPECT_EQ(WaitParam.Message, "");
    EXPECT_EQ(WaitParam.FontName, "");
    EXPECT_EQ(WaitParam.FontSize, "");
    UnloadFrmWait();   // nothing open: nothing happens
}

TEST(WaitWindow, AFontSizeThatIsNoNumberFailsTheLoad)
{
    WaitParam = WaitParamRecord();
    WaitParam.Message = "x";
    WaitParam.FontSize = "大";
    // A size such as "大" makes the load throw error 13. Afterwards no window is open and FontSize
    // is emptied, as after a normal unload.
    try {
        ShowFrmWait();
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenFrmWait(), nullptr);
    EXPECT_EQ(WaitParam.FontSize, "");
}
