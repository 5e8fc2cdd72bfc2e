// Fills the folder behind the alias "Dovetale" of the session in the
// user's configuration folder (set XDG_CONFIG_HOME to keep it private)
// for the start-up benchmark.
#include "SeedData.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dovetale_seed FOLDER\n");
        return 2;
    }
    try {
        SeedDovetale(QString::fromLocal8Bit(argv[1]), Now());
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
