#include "shell/ui/shellwindows.h"

#include "platform/ui/windowregistry.h"

void registerShellWindows()
{
    // The shell's windows that the dispatcher opens through the registry register here.
}
