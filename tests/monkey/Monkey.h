#pragma once
// A seeded random user. It sends keys, typed text in many scripts, clicks,
// double clicks, wheel turns and focus changes to whatever has the user's
// attention: an open menu or drop-down, else the topmost modal form, else
// the window under test. It drives from zero-time timers, so it goes on
// inside every modal loop that its input opens and closes them all when its
// events are spent. The same seed replays the same input.

#include "Dialogs.h"
#include "Services.h"
#include "Shell.h"
#include "Sound.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

class QEventLoop;
class QWidget;

namespace kamitra::monkey {

// One run: which window, the seed and how many events.
struct TMonkeyRun {
    QString Window;
    std::uint64_t Seed = 0;
    int Events = 0;
};

// KAMITRA_MONKEY_SEED (else a fresh seed) and KAMITRA_MONKEY_EVENTS (else
// 5000) for the test Window of the running executable.
TMonkeyRun RunFromEnvironment(const QString& Window);
// The command line that replays Run.
QString ReplayCommand(const TMonkeyRun& Run);
// One line to stderr at once, so that it stands in the log even when the
// next event brings the process down.
void Say(const QString& Line);

// Message boxes answered at random with one of the buttons they offer;
// while the monkey closes up, the answer that lets a form close.
class TRandomAnswers : public TDialogService {
public:
    explicit TRandomAnswers(std::mt19937_64& Random) : FRandom(Random) {}
    TModalResult Ask(const TMessageRequest& Request, QWidget* Parent) override;
    void SetClosing(bool Value) { FClosing = Value; }
    int Asked() const { return FAsked; }
    int Errors() const { return FErrors; }

private:
    std::mt19937_64& FRandom;
    bool FClosing = false;
    int FAsked = 0;
    int FErrors = 0;
};

// Nothing leaves the process: no document opened, no program started.
class TNoShell : public TShellService {
public:
    bool OpenDocument(const QString&) override { return false; }
    bool StartProgram(const QString&, const QStringList&, const QString& = {}, qint64* = nullptr) override
    {
        return false;
    }
};

class TMonkey {
public:
    // Prints the run and its replay line before any input is sent.
    explicit TMonkey(TMonkeyRun Run);
    ~TMonkey();
    TMonkey(const TMonkey&) = delete;
    TMonkey& operator=(const TMonkey&) = delete;

    // Calls Open until the events are spent; Open shows the window under
    // test modally and returns once it is closed (a dialog's Execute).
    void Drive(const std::function<void()>& Open);
    // Drives Window, a main window, in an event loop of its own; shows it
    // again when the input closes it.
    void DriveWindow(QWidget& Window);

    std::mt19937_64& Random() { return FRandom; }
    int Sent() const { return FSent; }
    // Errors that escaped into the event loop, and anything else that ends
    // the run early; each names the step.
    const QStringList& Failures() const { return FFailures; }
    // What the run did, in one line.
    QString Summary() const;
    const TMonkeyRun& Run() const { return FRun; }

private:
    using TAction = std::function<void()>;

    void Start();
    void Schedule(void (TMonkey::*Step)());
    void ScheduleStep();
    void Step();
    void CloseUp();
    bool Done() const { return FSent >= FRun.Events || !FFailures.isEmpty(); }
    void Fail(const QString& What);

    // Picks the next input for Target and queues it (one event per step).
    void Plan(QWidget* Target);
    void PlanKey();
    void PlanText(int MaxUnits, bool DateLike);
    void PlanClick(QWidget* Target);
    void PlanFocusChange(QWidget* Target);
    void PlanWheel(QWidget* Target);
    void PlanDateBurst(QWidget* Target);
    void PlanPopup(QWidget* Popup);

    int Below(int N) { return static_cast<int>(std::uniform_int_distribution<int>(0, N - 1)(FRandom)); }
    bool Chance(int Percent) { return Below(100) < Percent; }
    QWidget* AnyWidget(QWidget* Target, const std::function<bool(QWidget*)>& Fits);

    void Watch();

    TMonkeyRun FRun;
    std::mt19937_64 FRandom;
    TRandomAnswers FAnswers{FRandom};
    TScopedService<TDialogService> FAnswersScope{FAnswers};
    TNoShell FShell;
    TScopedService<TShellService> FShellScope{FShell};
    TRecordingSoundService FSound;
    TScopedService<TSoundService> FSoundScope{FSound};

    QObject FTimers;  // owns the pending steps: none outlives the run
    QPointer<QWidget> FWindow;
    QEventLoop* FLoop = nullptr;
    std::deque<TAction> FQueue;
    QPointer<QWidget> FQueueTarget;  // the form on top when FQueue was planned
    int FSent = 0;
    int FCloseRounds = 0;
    int FOpened = 0;
    bool FStepPending = false;
    bool FQuitOnLastWindowClosed = true;
    QStringList FFailures;
    QSet<QString> FSeen;

    // The hang watchdog: a step that does not come back for this long ends
    // the process with the replay line.
    std::atomic<std::uint64_t> FHeartbeat{0};
    std::mutex FWatchLock;
    std::condition_variable FWatchWake;
    bool FWatchStop = false;
    std::thread FWatchdog;
};

}  // namespace kamitra::monkey
