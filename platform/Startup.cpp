#include "Startup.h"

#include "HeapWarmUp.h"
#include "SqliteRows.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <optional>

QString StartupTrickName(TStartupTrick Trick)
{
    switch (Trick) {
    case TStartupTrick::stHeapWarmUp: return QStringLiteral("heap");
    case TStartupTrick::stDirectRows: return QStringLiteral("rows");
    case TStartupTrick::stStyleIcons: return QStringLiteral("style");
    }
    return {};
}

bool StartupTrickOn(TStartupTrick Trick, const QByteArray& Setting)
{
    const QByteArray setting = Setting.trimmed();
    if (setting.isEmpty() || setting == "0")
        return true;
    if (setting == "1" || setting.compare("all", Qt::CaseInsensitive) == 0)
        return false;
    const QString name = StartupTrickName(Trick);
    for (const QByteArray& off : setting.split(','))
        if (QString::fromLatin1(off.trimmed()).compare(name, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool StartupTrickOn(TStartupTrick Trick) { return StartupTrickOn(Trick, qgetenv("KAMITRA_NO_STARTUP_TUNING")); }

TPlannerCommandLine ParsePlannerCommandLine(const QStringList& Arguments, const QString& Description)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QCoreApplication::translate("Startup", "Keep the tables in <folder>."),
                                  QCoreApplication::translate("Startup", "folder"));
    parser.addOption(data);

    TPlannerCommandLine result;
    if (!parser.parse(Arguments)) {
        result.Action = TPlannerCommandLine::caError;
        result.Text = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.Action = TPlannerCommandLine::caHelp;
        result.Text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.Action = TPlannerCommandLine::caVersion;
        result.Text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.Action = TPlannerCommandLine::caError;
        result.Text = QCoreApplication::translate("Startup", "Unexpected argument '%1'.")
                          .arg(parser.positionalArguments().constFirst());
        return result;
    }
    result.Options.DataGiven = parser.isSet(data);
    if (result.Options.DataGiven) {
        // The last one given wins, as with any repeated option.
        result.Options.DataFolder = parser.values(data).constLast();
        if (result.Options.DataFolder.trimmed().isEmpty()) {
            result.Action = TPlannerCommandLine::caError;
            result.Text = QCoreApplication::translate("Startup", "The --data option needs a folder.");
        }
    }
    return result;
}

struct TStartupTuning::TPrivate {
    std::optional<THeapWarmUp> Heap;
};

TStartupTuning::TStartupTuning() : FPrivate(std::make_unique<TPrivate>())
{
    // First paint 0.90 to 0.95 of the time without it (Nimbrel and
    // Dovetale over 10,000 events on X, three sets of 10 to 20 paired runs),
    // for about 3 MB more memory at the peak. Start-up fills about 8 MB.
    if (StartupTrickOn(TStartupTrick::stHeapWarmUp))
        FPrivate->Heap.emplace(8 << 20);
    // Loading the events window: 0.66 of the time through Qt's query (the
    // db benchmark, 849 rows); at start-up, about a millisecond of a first
    // paint, within the noise of whole-process runs (0.90 to 1.04).
    SetSqliteDirectRows(StartupTrickOn(TStartupTrick::stDirectRows));
}

TStartupTuning::~TStartupTuning() { Finish(); }

void TStartupTuning::Finish() { FPrivate->Heap.reset(); }
