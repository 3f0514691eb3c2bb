// shopdesk: the program's entry point.
#include "app/windows.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("shopdesk 4.0.0\n");
            return 0;
        }
    }
    registerAllWindows();
    std::printf("shopdesk 4.0.0\n");
    return 0;
}
