/*
 * Runs the service when started without arguments, installs or removes it on one exact switch, and
 * otherwise returns 2.
 */
#include "Sablewick.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 1)
        return RunService();
    if (argc == 2 && std::strcmp(argv[1], "/install") == 0)
        return InstallService();
    if (argc == 2 && std::strcmp(argv[1], "/uninstall") == 0)
        return UninstallService();
    std::fprintf(stderr, "usage: %s [/install | /uninstall]\n", argv[0]);
    return 2;
}
