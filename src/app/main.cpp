// shopdesk: the program's entry point.
//
//   shopdesk [--home DIR]        starts the program on the home DIR (else SHOPDESK_HOME, else
//                                ~/.local/share/shopdesk)
//   shopdesk --init-home DIR     sets up a new home: workstation file and account set
//   shopdesk --version
#include "app/inithome.h"
#include "app/startupshell.h"
#include "app/translations.h"
#include "app/windows.h"
#include "core/dbconn.h"
#include "core/ui/startup.h"
#include "platform/ui/focusframe.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdio>
#include <cstring>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: shopdesk [--home DIR] | --init-home DIR | --version\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString homeOption;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("shopdesk 4.0.0\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--init-home") == 0) {
            if (i + 1 >= argc)
                return usage();
            const QString error = InitHome(QString::fromLocal8Bit(argv[i + 1]));
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
                return 1;
            }
            std::printf("%s\n", QString::fromLocal8Bit(argv[i + 1]).toLocal8Bit().constData());
            return 0;
        }
        if (std::strcmp(argv[i], "--home") == 0) {
            if (i + 1 >= argc)
                return usage();
            homeOption = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        return usage();
    }

    QApplication app(argc, argv);
    const auto qtChinese = LoadPlatformTranslations();
    if (QFontDatabase::families().contains(QStringLiteral("WenQuanYi Zen Hei")))
        QApplication::setFont(QFont(QStringLiteral("WenQuanYi Zen Hei"), 9));
    ShowButtonFocus();
    DbSettings().ProgramFolder = ResolveHome(homeOption);

    registerAllWindows();
    InstallStartupShell();
    Main();
    // Every way out ends through EndProgram, which closes the database files first; the start
    // and the event loop end there too should they ever return.
    const int status = StartupCompleted() ? app.exec() : 1;
    EndProgram(status);
    return status;
}
