/*
 * Runs many logical timers from a single QTimer, whose step is worked out from the enabled timers'
 * intervals and the time since each last fired. Changes to the set of enabled timers go through
 * Recompute, which measures those times, asks PoolResolution for a step and restarts the platform
 * timer. Each timeout runs Tick, which fires the due records and drops the one-shot ones. Since a
 * handler may change the list or destroy the pool in mid-tick, Tick works from handles and looks
 * each record up again.
 */
#include "KaTimerPool.h"

#include "Guard.h"
#include "KaServices.h"

#include "Dialogs.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double MsPerDay = 86400000.0;

}  // namespace

// Starts from the shortest interval or remaining time and shrinks it by remainders. For fresh
// timers of 300 and 1000 ms, r goes 300, 200 (1000 % 300 is 100), 100 (300 % 200 is 100), and 100
// divides both.
int PoolResolution(const std::vector<TKaPoolTimerState>& Timers)
{
    if (Timers.empty())
        return 0;
    std::int64_t r = INT_MAX;
    for (const TKaPoolTimerState& t : Timers) {
        // A wrapped counter counts as the longest time, so that timer is due now.
        const std::int64_t since = t.SinceFired < 0 ? INT_MAX : t.SinceFired;
        // An overdue timer makes the remaining time zero or negative, which ends as the 55 ms
        // floor and so a quick next tick.
        r = std::min({r, std::int64_t{t.Interval}, t.Interval - since});
    }
    r = std::max<std::int64_t>(r, TKaTimerPool::MinInterval);
    // Lower r until it divides every interval. Each pass lowers r by a
    // positive remainder, so the search ends.
    bool lowered = true;
    while (r > TKaTimerPool::MinInterval && lowered) {
        lowered = false;
        for (const TKaPoolTimerState& t : Timers) {
            const std::int64_t rest = t.Interval % r;
            if (rest != 0) {
                r -= rest;
                lowered = true;
                break;
            }
        }
    }
    // The search can drop below the floor: 100 and 130 ms go 100, 70, 40 and return 55, which
    // divides neither.
    return static_cast<int>(std::max<std::int64_t>(r, TKaTimerPool::MinInterval));
}

TKaTimerPool::TKaTimerPool(TComponent* AOwner, const TClock* AClock)
    : TKaComponent(AOwner), FClock(AClock), FTimer(std::make_unique<QTimer>())
{
    // Qt's default coarse type may be off by 5 percent: 50 ms on a 1000 ms step, more than
    // DueSlack allows.
    FTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(FTimer.get(), &QTimer::timeout, Guard([this] { Tick(); }));
}

// Tick holds its own copy of the FAlive pointer, so the flag cleared here can still be read after
// a handler has deleted the pool.
TKaTimerPool::~TKaTimerPool()
{
    *FAlive = false;
    FTimer->stop();
}

std::uint32_t TKaTimerPool::TickCount() const
{
    const TClock& clock = FClock ? *FClock : SystemClock();
    // Goes through 64 bits because converting a double too large for 32 bits is undefined, while
    // narrowing an integer wraps modulo 2^32.
    const auto ms = static_cast<std::int64_t>(std::llround(clock.Now() * MsPerDay));
    return static_cast<std::uint32_t>(ms);
}

TKaTimerPool::TTimerRec* TKaTimerPool::Find(int Handle) const
{
    for (const auto& t : FTimers)
        if (t->Handle == Handle)
            return t.get();
    return nullptr;
}

int TKaTimerPool::AddTimer(int Interval, TKaTimerEvent Handler)
{
    auto rec = std::make_unique<TTimerRec>();
    int handle = 0;
    // One above the highest handle present, or 0 in an empty pool. After the highest timer is
    // removed, its handle is given out again.
    for (const auto& t : FTimers)
        handle = std::max(handle, t->Handle + 1);
    rec->Handle = handle;
    rec->Interval = std::max(Interval, MinInterval);
    rec->LastFired = TickCount();
    rec->Handler = std::move(Handler);
    FTimers.push_back(std::move(rec));
    // Stable: equal intervals keep their order of adding.
    std::stable_sort(FTimers.begin(), FTimers.end(),
                     [](const auto& a, const auto& b) { return a->Interval < b->Interval; });
    Recompute();
    return handle;
}

void TKaTimerPool::RemoveTimer(int Handle)
{
    const auto it =
        std::find_if(FTimers.begin(), FTimers.end(), [Handle](const auto& t) { return t->Handle == Handle; });
    if (it == FTimers.end())
        return;
    FTimers.erase(it);
    Recompute();
}

void TKaTimerPool::SetRecurring(int Handle, bool Value)
{
    if (TTimerRec* t = Find(Handle))
        t->Recurring = Value;
}

void TKaTimerPool::SetEnabled(int Handle, bool Value)
{
    TTimerRec* t = Find(Handle);
    if (!t || t->Enabled == Value)
        return;
    t->Enabled = Value;
    // Time spent disabled does not count; with the old value the timer could be due at once.
    if (Value)
        t->LastFired = TickCount();
    Recompute();
}

int TKaTimerPool::EnabledCount() const
{
    return static_cast<int>(std::count_if(FTimers.begin(), FTimers.end(), [](const auto& t) { return t->Enabled; }));
}

std::vector<int> TKaTimerPool::Intervals() const
{
    std::vector<int> result;
    for (const auto& t : FTimers)
        result.push_back(t->Interval);
    return result;
}

int TKaTimerPool::ElapsedTime(int Handle) const
{
    const TTimerRec* t = Find(Handle);
    return t ? t->ElapsedTime : 0;
}

bool TKaTimerPool::Running() const { return FTimer->isActive(); }

// Restarting discards the time the platform timer has already run, so the time each logical timer
// has waited must go into the new step.
void TKaTimerPool::Recompute()
{
    const std::uint32_t now = TickCount();
    std::vector<TKaPoolTimerState> states;
    for (const auto& t : FTimers) {
        if (!t->Enabled)
            continue;
        // The counter wrapped when "now" lies before the last firing.
        const std::int64_t since = now >= t->LastFired ? std::int64_t{now - t->LastFired} : -1;
        states.push_back({t->Interval, since});
    }
    FResolution = PoolResolution(states);
    Restart();
}

void TKaTimerPool::Restart()
{
    FTimer->stop();
    // A QTimer started with 0 fires on every pass of the event loop, so 0 has to leave it stopped.
    if (FResolution != 0 && EnabledCount() > 0)
        FTimer->start(FResolution);
}

void TKaTimerPool::Tick()
{
    const std::uint32_t now = TickCount();
    // Handlers may add and remove timers: walk the handles as they were and
    // look each one up again before firing it.
    std::vector<int> handles;
    for (const auto& t : FTimers)
        handles.push_back(t->Handle);
    const std::shared_ptr<bool> alive = FAlive;
    for (int handle : handles) {
        TTimerRec* t = Find(handle);
        if (!t || !t->Enabled)
            continue;
        const std::uint32_t elapsed = now - t->LastFired;  // unsigned: survives the wrap
        if (std::int64_t{elapsed} < std::int64_t{t->Interval} - DueSlack)
            continue;
        // Set before the handler runs, so a nested Tick does not fire this timer again. Missed
        // intervals are not made up: 3100 ms on a 1000 ms timer fires once and adds 3100 to the
        // total.
        t->LastFired = now;
        t->ElapsedTime = static_cast<int>(std::min<std::int64_t>(std::int64_t{t->ElapsedTime} + elapsed, INT_MAX));
        const int interval = t->Interval;
        const int total = t->ElapsedTime;
        // A copy, because a handler that removes its own timer destroys the record holding the
        // function being run.
        const TKaTimerEvent handler = t->Handler;
        try {
            if (handler)
                handler(this, handle, interval, total);
            if (!*alive)
                return;
            if (OnTrigger)
                OnTrigger(this, handle, interval, total);
        } catch (const std::exception& error) {
            if (*alive)
                ReportError(error);
            return;
        }
        if (!*alive)
            return;
        // Recurring is read after the handlers, so they can still decide whether the timer stays.
        TTimerRec* fired = Find(handle);
        if (fired && !fired->Recurring)
            RemoveTimer(handle);
    }
}

void TKaTimerPool::ReportError(const std::exception& Error)
{
    if (OnError) {
        OnError(this, Error);
        return;
    }
    // Through the one guard's box: a handler failing on every tick while the
    // box is open does not stack boxes.
    ::ReportError(ErrorText(std::current_exception()));
}
