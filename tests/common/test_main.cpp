// Shared main of every test executable: a QApplication on the offscreen platform, so that
// windows are real widgets without a display, the seams that replace message boxes, modal
// windows and the end of the program (testing.h), then GoogleTest.
//
// Password hashes are made at the lowest cost Argon2id allows (one pass over 8 KiB) instead of
// the program's 64 MiB and two passes: the tests hash many passwords, and what they check
// (salting, the stored form, matching) does not depend on the cost. The password tests check
// the program's own cost on their own.
//
// The printers are the tests' own: no CUPS queue of the machine shows (the list of queues is set
// empty), and the registry that names the direct printers lies in a folder of the run's own, not
// in the user's config folder. A test that prints sets up the printers it uses.
#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "core/password.h"
#include "platform/print/rawprinter.h"
#include "platform/ui/focusframe.h"
#include "testing.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// The offscreen platform says for every window that it cannot raise it or pass size hints;
// that says nothing about the test and buries the messages that do.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (msg.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (qtDefaultHandler)
        qtDefaultHandler(type, context, msg);
}

} // namespace

int main(int argc, char** argv)
{
    qtDefaultHandler = qInstallMessageHandler(quietHandler);
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        platform = "offscreen";
    // The offscreen screen is 1024 × 768 at 96 dots per inch: the smallest screen the windows
    // are laid out for, so that a window that fits there fits every operator's screen.
    QTemporaryFile screens;
    if (platform == "offscreen" && screens.open()) {
        screens.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                      R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        platform += ":configfile=" + screens.fileName().toLocal8Bit();
    }
    qputenv("QT_QPA_PLATFORM", platform);
    if (qgetenv("TZ").isEmpty())
        qputenv("TZ", "Asia/Shanghai");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    print::PrinterCatalog::SetQueueList(print::QueueList{});
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 9));
    ShowButtonFocus();   // as the program shows its buttons
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::installSeams();
    SetPasswordHashCost(PasswordHashCost{1, 8 * 1024});
    return RUN_ALL_TESTS();
}
