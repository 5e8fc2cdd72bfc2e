#include "PlannerMain.h"

#include "Guard.h"
#include "KaBase.h"
#include "KaPrtFmt.h"
#include "QuitAfterFirstPaint.h"
#include "Services.h"
#include "Style.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>

namespace {

void Print(std::FILE* To, const QString& Text)
{
    const QByteArray bytes = Text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), To);
    if (!bytes.endsWith('\n'))
        std::fputc('\n', To);
    std::fflush(To);
}

// Prints what a command line that does not run asks for; its exit status.
int Answer(const TPlannerCommandLine& Line)
{
    if (Line.Action == TPlannerCommandLine::caError) {
        Print(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + Line.Text);
        return 1;
    }
    Print(stdout, Line.Text);
    return 0;
}

}  // namespace

int RunPlanner(int argc, char* argv[], const TPlannerProgram& Program)
{
    TStartupTuning tuning;
    QCoreApplication::setOrganizationName(QStringLiteral("Kamitra"));
    QCoreApplication::setApplicationName(Program.Name);
    // "v1.03" -> "1.03".
    QCoreApplication::setApplicationVersion(QString::fromLatin1(KaVersion).mid(1));

    // Read before the application object exists, so that --help, --version
    // and a wrong option are answered without a display. Qt takes its own
    // options (all with one dash: -platform …) out only when it makes the
    // application; while one may be there, a parse that fails is left to
    // the second reading.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool qtOptionsMayRemain = std::any_of(
        arguments.begin() + std::min<qsizetype>(1, arguments.size()), arguments.end(), [](const QString& A) {
            return A.size() > 1 && A.startsWith(QLatin1Char('-')) && !A.startsWith(QLatin1String("--"));
        });
    const TPlannerCommandLine early = ParsePlannerCommandLine(arguments, Program.Description);
    if (early.Action == TPlannerCommandLine::caHelp || early.Action == TPlannerCommandLine::caVersion ||
        (early.Action == TPlannerCommandLine::caError && !qtOptionsMayRemain)) {
        // Help names the program as it was started.
        QCoreApplication names(argc, argv);
        return Answer(ParsePlannerCommandLine(QCoreApplication::arguments(), Program.Description));
    }

    TGuardedApplication app(argc, argv);
    const TPlannerCommandLine line = ParsePlannerCommandLine(QCoreApplication::arguments(), Program.Description);
    if (line.Action != TPlannerCommandLine::caRun) {
        tuning.Finish();
        return Answer(line);
    }
    // Dovetale's first paint 0.95 of the time without it (20 paired runs
    // on X); the same pictures, and Qt's style for everything else.
    if (StartupTrickOn(TStartupTrick::stStyleIcons))
        QApplication::setStyle(new TAppStyle);

    TKaLibraryServices services;
    TScopedService<TKaServices> servicesScope{services};
    std::unique_ptr<QWidget> window = Program.Open(line.Options);
    if (!window) {
        tuning.Finish();
        return 1;
    }
    TQuitAfterFirstPaint quitAfterPaint;
    if (Program.QuitAfterFirstPaint && qEnvironmentVariableIsSet(Program.QuitAfterFirstPaint))
        window->installEventFilter(&quitAfterPaint);
    window->show();
    const int status = QApplication::exec();
    tuning.Finish();
    return status;
}
