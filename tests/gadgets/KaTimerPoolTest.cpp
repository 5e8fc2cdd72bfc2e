// The timer pool: its resolution rule, the order timers fire in, the due
// rule, and timers removed or added from a handler, all driven by a fixed
// clock and direct ticks.
#include "KaTimerPool.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr TDateTime Ms = 1.0 / 86400000.0;

struct ResolutionCase {
    std::vector<int> intervals;
    int resolution;
};

class PoolResolutionRule : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(PoolResolutionRule, TimersAddedTogether)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    for (int interval : GetParam().intervals)
        pool.AddTimer(interval, {});
    EXPECT_EQ(pool.Resolution(), GetParam().resolution);
    EXPECT_TRUE(pool.Running());
}

INSTANTIATE_TEST_SUITE_P(Cases, PoolResolutionRule,
                         ::testing::Values(ResolutionCase{{500, 1200}, 100}, ResolutionCase{{30}, 55},
                                           ResolutionCase{{500}, 500}, ResolutionCase{{1000, 1500}, 500},
                                           ResolutionCase{{60, 100}, 55}, ResolutionCase{{70}, 70},
                                           ResolutionCase{{997, 1000}, 55}));

TEST(PoolResolution, OverdueAndWrappedTimersGiveTheFloor)
{
    EXPECT_EQ(PoolResolution({}), 0);
    // Fired 450 ms ago: next due in 50 ms, raised to the floor.
    EXPECT_EQ(PoolResolution({{500, 450}}), 55);
    // The counter wrapped since: due now.
    EXPECT_EQ(PoolResolution({{1000, -1}}), 55);
    // Fired 200 ms ago: due in 300 ms, and 500 is not a multiple of 300.
    EXPECT_EQ(PoolResolution({{500, 200}}), 100);
}

TEST(TimerPool, HandlesOrderAndRemoval)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    const int a = pool.AddTimer(1200, {});
    const int b = pool.AddTimer(500, {});
    const int c = pool.AddTimer(500, {});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(pool.Intervals(), (std::vector<int>{500, 500, 1200}));
    pool.RemoveTimer(b);
    pool.RemoveTimer(42);  // not in the pool: ignored
    EXPECT_EQ(pool.TimerCount(), 2);
    EXPECT_EQ(pool.AddTimer(100, {}), 3);  // one past the largest handle
    pool.RemoveTimer(a);
    pool.RemoveTimer(c);
    pool.RemoveTimer(3);
    EXPECT_EQ(pool.Resolution(), 0);
    EXPECT_FALSE(pool.Running());
}

TEST(TimerPool, FiresDueTimersInIntervalOrderWithTheirElapsedTime)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    std::vector<std::pair<int, int>> fired;  // handle, elapsed
    const auto record = [&](TKaTimerPool*, int Handle, int, int Elapsed) { fired.emplace_back(Handle, Elapsed); };
    const int slow = pool.AddTimer(1200, record);
    const int fast = pool.AddTimer(500, record);
    std::vector<int> triggered;
    pool.OnTrigger = [&](TKaTimerPool*, int Handle, int, int) { triggered.push_back(Handle); };

    clock.Advance(472 * Ms);  // 28 ms short of 500: not yet due
    pool.Tick();
    EXPECT_TRUE(fired.empty());
    clock.Advance(1 * Ms);  // 27 ms short: due
    pool.Tick();
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{fast, 473}}));
    clock.Advance(727 * Ms);  // 1200 since the start, 727 since the fast one fired
    pool.Tick();
    EXPECT_EQ(fired, (std::vector<std::pair<int, int>>{{fast, 473}, {fast, 1200}, {slow, 1200}}));
    EXPECT_EQ(triggered, (std::vector<int>{fast, fast, slow}));
}

TEST(TimerPool, RemovalDuringATickIsSafe)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    std::vector<int> fired;
    int second = -1;
    int third = -1;
    const int first = pool.AddTimer(100, [&](TKaTimerPool* Pool, int Handle, int, int) {
        fired.push_back(Handle);
        Pool->RemoveTimer(Handle);  // itself
        Pool->RemoveTimer(second);  // one not yet reached in this tick
        Pool->AddTimer(100, [&](TKaTimerPool*, int H, int, int) { fired.push_back(H); });
    });
    second = pool.AddTimer(200, [&](TKaTimerPool*, int Handle, int, int) { fired.push_back(Handle); });
    third = pool.AddTimer(300, [&](TKaTimerPool*, int Handle, int, int) { fired.push_back(Handle); });
    clock.Advance(300 * Ms);
    pool.Tick();
    // The new timer waits for the next tick; the removed one never fires.
    EXPECT_EQ(fired, (std::vector<int>{first, third}));
    EXPECT_EQ(pool.TimerCount(), 2);
    clock.Advance(100 * Ms);
    pool.Tick();
    EXPECT_EQ(fired.size(), 3u);
}

TEST(TimerPool, OneShotTimerIsRemovedAfterFiring)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    int calls = 0;
    const int handle = pool.AddTimer(200, [&](TKaTimerPool*, int, int, int) { ++calls; });
    pool.SetRecurring(handle, false);
    clock.Advance(200 * Ms);
    pool.Tick();
    clock.Advance(200 * Ms);
    pool.Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(pool.HasTimer(handle));
    EXPECT_FALSE(pool.Running());
}

TEST(TimerPool, AnErrorEndsTheTickAndLaterTicksGoOn)
{
    TFixedClock clock(46000.5);
    TKaTimerPool pool(nullptr, &clock);
    int failing = 0;
    int other = 0;
    pool.AddTimer(100, [&](TKaTimerPool*, int, int, int) {
        ++failing;
        throw std::runtime_error("boom");
    });
    pool.AddTimer(200, [&](TKaTimerPool*, int, int, int) { ++other; });
    QStringList errors;
    pool.OnError = [&](TKaTimerPool*, const std::exception& Error) { errors << QString::fromLatin1(Error.what()); };
    clock.Advance(200 * Ms);
    pool.Tick();
    EXPECT_EQ(failing, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral("boom")});
    clock.Advance(100 * Ms);
    pool.Tick();
    EXPECT_EQ(failing, 2);
}

TEST(TimerPool, ElapsedTimeSurvivesTheCounterWrap)
{
    // A clock whose millisecond count sits just below 2^32.
    const double wrapAt = 4294967296.0 * Ms;
    TFixedClock clock(wrapAt - 100 * Ms);
    TKaTimerPool pool(nullptr, &clock);
    int elapsed = 0;
    pool.AddTimer(300, [&](TKaTimerPool*, int, int, int Elapsed) { elapsed = Elapsed; });
    clock.Advance(300 * Ms);
    pool.Tick();
    EXPECT_EQ(elapsed, 300);
}

TEST(TimerPool, FreedFromItsOwnHandler)
{
    TFixedClock clock(46000.5);
    auto* pool = new TKaTimerPool(nullptr, &clock);
    int later = 0;
    pool->AddTimer(100, [&](TKaTimerPool* Sender, int, int, int) { delete Sender; });
    pool->AddTimer(200, [&](TKaTimerPool*, int, int, int) { ++later; });
    clock.Advance(200 * Ms);
    pool->Tick();
    EXPECT_EQ(later, 0);
}

}  // namespace
