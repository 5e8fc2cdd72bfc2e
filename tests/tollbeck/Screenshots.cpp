// Writes a picture of Tollbeck's window in each of its four states, and with
// no service manager to ask, into the folder given on the command line,
// with stand-ins for the service manager.
#include "uPrincipal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

// Takes one form through a table of staged situations and saves a picture after each refresh. The
// form's service calls are lambdas over three local flags and its program folder is a temporary
// one, so the table decides what is shown, not the services of this machine. The exit code is 2
// for a wrong argument count, 1 at the first picture that cannot be saved, and 0 otherwise.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir folder;
    // The lambdas keep references to these flags, so they are declared before the form and outlive
    // it.
    bool reachable = true;
    bool installed = false;
    bool running = false;
    auto form = CreateForm<TfrmPrincipal>();
    form->SetServiceCalls(TServiceCalls{
        [&](const std::u16string&, const std::u16string&) { return installed; },
        [&](const std::u16string&, const std::u16string&) { return running; },
        [](const std::u16string&, const std::u16string&) { return false; },
        [](const std::u16string&, const std::u16string&) { return false; },
        [&](const std::u16string&, std::u16string& reason) {
            reason =
                u"barramento de sess\u00e3o inacess\u00edvel (Failed to connect to socket "
                u"/run/user/1000/bus: No such file or directory)";
            return reachable;
        },
    });
    form->SetProgramFolder(folder.path());
    form->show();

    struct TShot {
        const char* File;
        bool Program;
        bool Reachable;
        bool Installed;
        bool Running;
    };
    // The missing-program shot has to stay first: once created, the program file remains in the
    // folder for the later shots.
    const TShot shots[] = {
        {"tollbeck-program-missing.png", false, true, false, false},
        {"tollbeck-not-installed.png", true, true, false, false},
        {"tollbeck-stopped.png", true, true, true, false},
        {"tollbeck-running.png", true, true, true, true},
        {"tollbeck-manager-unavailable.png", true, false, false, false},
    };
    for (const TShot& shot : shots) {
        if (shot.Program) {
            // Opening for writing creates an empty file, closed at the end of this block, before
            // the refresh.
            QFile program(QDir(folder.path()).filePath(QStringLiteral("Sablewick")));
            program.open(QIODevice::WriteOnly);
        }
        reachable = shot.Reachable;
        installed = shot.Installed;
        running = shot.Running;
        form->RefreshState();
        const QString file = target.filePath(QLatin1String(shot.File));
        if (!form->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
