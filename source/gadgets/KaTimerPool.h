#pragma once

// Any number of logical timers on one platform timer. The pool ticks at
// its resolution: the largest step of at least 55 ms that every interval
// is a multiple of, so one timer serves them all. It reads its tick count
// from a TClock, so tests drive Tick() with a fixed clock and never wait.

#include "KaBase.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TKaTimerPool;

using TKaTimerEvent = std::function<void(TKaTimerPool* Sender, int Handle, int Interval, int ElapsedTime)>;
using TKaTimerErrorEvent = std::function<void(TKaTimerPool* Sender, const std::exception& Error)>;

class TKaTimerPool : public TKaComponent {
public:
    // The shortest interval and the coarsest resolution the pool runs at.
    static constexpr int MinInterval = 55;
    // A timer this close to its interval counts as due, so a tick that
    // comes a little early does not push it a whole step later.
    static constexpr int DueSlack = 27;

    // Clock: where the tick count comes from; the system clock when null.
    explicit TKaTimerPool(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaTimerPool() override;

    void SetClock(const TClock* AClock) { FClock = AClock; }
    // Milliseconds of the clock, wrapping at 2^32 as the old tick counter did.
    std::uint32_t TickCount() const;

    // Adds a recurring, enabled timer and returns its handle.
    int AddTimer(int Interval, TKaTimerEvent Handler);
    // A handle that is not in the pool is ignored. Safe from a handler,
    // also for the timer that is firing.
    void RemoveTimer(int Handle);
    bool HasTimer(int Handle) const { return Find(Handle) != nullptr; }
    // A timer that is not recurring is removed after it fires once.
    void SetRecurring(int Handle, bool Value);
    void SetEnabled(int Handle, bool Value);

    // The platform timer's interval; 0 while no timer is enabled.
    int Resolution() const { return FResolution; }
    int EnabledCount() const;
    int TimerCount() const { return static_cast<int>(FTimers.size()); }
    // Intervals in the pool's order (ascending, equal ones in order of adding).
    std::vector<int> Intervals() const;
    int ElapsedTime(int Handle) const;
    bool Running() const;

    // Fires every due timer in list order; the platform timer calls it.
    void Tick();

    // Called after each timer's own handler.
    TKaTimerEvent OnTrigger;
    // Told of an exception a handler raised; the tick ends there. Without
    // a handler the error is shown as the desktop shows an error.
    TKaTimerErrorEvent OnError;

private:
    struct TTimerRec {
        int Handle = 0;
        int ElapsedTime = 0;
        int Interval = 0;
        std::uint32_t LastFired = 0;
        TKaTimerEvent Handler;
        bool Enabled = true;
        bool Recurring = true;
    };

    TTimerRec* Find(int Handle) const;
    void Recompute();
    void Restart();
    // Called while Error is being handled: the box words the current error.
    void ReportError(const std::exception& Error);

    const TClock* FClock;
    std::vector<std::unique_ptr<TTimerRec>> FTimers;
    std::unique_ptr<QTimer> FTimer;
    int FResolution = 0;
    // Cleared when the pool goes, so a tick whose handler freed the pool ends.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The pool's resolution for timers with these intervals and times since
// they last fired (ms; a negative time means the tick counter wrapped).
// 0 when the list is empty.
struct TKaPoolTimerState {
    int Interval = 0;
    std::int64_t SinceFired = 0;
};
int PoolResolution(const std::vector<TKaPoolTimerState>& Timers);
