#pragma once

// Everything the planners do only to start faster, behind one seam, and the
// command line they share. Each trick is on unless the environment turns
// it off: KAMITRA_NO_STARTUP_TUNING=1 turns all of them off, a list of
// names ("heap,rows") only those.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

enum class TStartupTrick {
    // The heap start-up fills grown and touched on a worker (THeapWarmUp).
    stHeapWarmUp,
    // Rows read straight from SQLite's handle instead of Qt's query
    // (FetchSqliteRows).
    stDirectRows,
    // The menu bar's extension icons read as PNG (TAppStyle).
    stStyleIcons,
};

// The name the switch uses for Trick ("heap", "rows", "style").
QString StartupTrickName(TStartupTrick Trick);
// Whether Trick is on under Setting, the switch's value: empty or "0" for
// all on, "1" or "all" for all off, else a comma-separated list of the
// names turned off.
bool StartupTrickOn(TStartupTrick Trick, const QByteArray& Setting);
// The same under the process's own KAMITRA_NO_STARTUP_TUNING.
bool StartupTrickOn(TStartupTrick Trick);

// What the planners' command lines say. A later option adds a field here
// and a line in ParsePlannerCommandLine.
struct TPlannerOptions {
    // --data DIR or --data=DIR: where the program keeps its tables.
    bool DataGiven = false;
    QString DataFolder;
};

struct TPlannerCommandLine {
    enum TAction { caRun, caHelp, caVersion, caError };
    TAction Action = caRun;
    TPlannerOptions Options;
    // For caHelp, caVersion and caError: what to print.
    QString Text;
};

// Parses Arguments (the program's name first) after the application's name
// and version are set. Unknown options and a --data without its value are
// errors; Qt's own options (-platform …) must have been taken out first.
TPlannerCommandLine ParsePlannerCommandLine(const QStringList& Arguments, const QString& Description);

// The tricks a program runs from its first line to its window shown. Make
// one first thing in main(), before the application object.
class TStartupTuning {
public:
    TStartupTuning();
    ~TStartupTuning();
    TStartupTuning(const TStartupTuning&) = delete;
    TStartupTuning& operator=(const TStartupTuning&) = delete;

    // Before the application object goes: waits for the workers.
    void Finish();

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> FPrivate;
};
