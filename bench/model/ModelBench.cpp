// Speed of the planner records: adding events one by one, a batched load,
// and the month view's sweep of 42 days, beside libical expanding the
// nearest equivalent RRULEs over the same days.

#include "KaData.h"

#include <benchmark/benchmark.h>

#include <QDate>

#ifdef KAMITRA_HAVE_LIBICAL
#include <libical/ical.h>
#endif

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Also the number of day buckets in the libical sweep, so both sides cover the same days.
constexpr int SweepDays = 42;

TDateTime SweepStart()
{
    // With 42 days the sweep ends on 7 April 2024. A fixed date keeps the plans and the counts
    // independent of the day of the run.
    return EncodeDate(2024, 2, 26);  // the Monday before March 2024: a month view's first cell
}

// One event in neutral form, from which both the schedule and the RRULEs are built. Times are in
// days, so 1/96 is a quarter of an hour. RangeEnd and Interval stay 0 for single events, and
// Interval is set for rcCustom alone.
struct TEventPlan {
    TDateTime Start;
    TDateTime End;
    int Code;
    TDateTime RangeEnd;
    int Interval;
};

// Events in random start order over a year.
std::vector<TEventPlan> RandomSingles(int Count, unsigned Seed)
{
    std::mt19937 random(Seed);
    // 2024 is a leap year, so days 0 to 365 reach 31 December. Slots are quarter hours: 95 is
    // 23:45, and with a length of up to two hours an event may run past midnight.
    std::uniform_int_distribution<int> day(0, 365), slot(0, 95), length(1, 8);
    std::vector<TEventPlan> plans;
    plans.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const TDateTime start = EncodeDate(2024, 1, 1) + day(random) + slot(random) / 96.0;
        plans.push_back({start, start + length(random) / 96.0, rcNone, 0, 0});
    }
    return plans;
}

// What a loaded window holds: mostly single events within three months of
// the sweep, and 15% repeating events of all seven rules that started in
// the year before and run on for up to two years.
std::vector<TEventPlan> RealisticMix(int Count, unsigned Seed)
{
    // BM_MonthSweep and BM_LibicalSweep both pass 10000 and 3 and rely on getting identical plans.
    // Adding or reordering a draw changes the plans that follow it.
    std::mt19937 random(Seed);
    // Slots 28 to 80 are 07:00 to 20:00, and the longest event takes two hours, so each ends by
    // 22:00 on its own day. The libical sweep depends on this: it counts a single event on its
    // start day alone.
    std::uniform_int_distribution<int> near(-90, 90), before(1, 365), after(0, 730), slot(28, 80), length(1, 8);
    std::uniform_int_distribution<int> code(rcDaily, rcCustom), interval(2, 21), percent(0, 99);
    std::vector<TEventPlan> plans;
    plans.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
        // Zeroed, because the single branch never sets Code and BM_LibicalSweep later compares it
        // with rcNone.
        TEventPlan plan{};
        if (percent(random) < 15) {
            plan.Start = SweepStart() - before(random) + slot(random) / 96.0;
            plan.Code = code(random);
            // Not before the first day of the sweep, so no repeating event has run out before the
            // sweep begins.
            plan.RangeEnd = SweepStart() + after(random);
            plan.Interval = plan.Code == rcCustom ? interval(random) : 0;
        } else {
            plan.Start = SweepStart() + near(random) + slot(random) / 96.0;
        }
        plan.End = plan.Start + length(random) / 96.0;
        plans.push_back(plan);
    }
    return plans;
}

// Adds the plans to Schedule, setting the repeat fields between SetLoading(true) and
// SetLoading(false). It opens no batch itself; BM_MonthSweep puts BatchUpdate around the call.
void Fill(TKaSchedule& Schedule, const std::vector<TEventPlan>& Plans)
{
    for (const TEventPlan& plan : Plans) {
        TKaEvent* event = Schedule.AddEvent(0, plan.Start, plan.End);
        event->SetLoading(true);
        event->SetRepeatCode(static_cast<std::uint8_t>(plan.Code));
        event->SetRepeatRangeEnd(plan.RangeEnd);
        event->SetCustomInterval(plan.Interval);
        event->SetLoading(false);
    }
}

// Every event goes in without BatchUpdate, so the time includes whatever the schedule does per
// insertion. The plans are drawn before the loop and cost nothing here.
void BM_AddEvent10k(benchmark::State& state)
{
    const auto plans = RandomSingles(10000, 1);
    for (auto _ : state) {
        TKaResources resources;
        TKaSchedule* schedule = resources.AddResource(1)->Schedule();
        for (const TEventPlan& plan : plans)
            schedule->AddEvent(0, plan.Start, plan.End);
        benchmark::DoNotOptimize(schedule->EventCount());
        // The destructor of resources runs at the end of the loop body, after ResumeTiming. The
        // events must therefore be cleared within the pause, or freeing them would be timed.
        state.PauseTiming();
        resources.ClearResources();  // freeing is not what is measured
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddEvent10k)->Unit(benchmark::kMillisecond);

void BM_BatchLoad100k(benchmark::State& state)
{
    const auto plans = RandomSingles(100000, 2);
    for (auto _ : state) {
        TKaResources resources;
        TKaSchedule* schedule = resources.AddResource(1)->Schedule();
        schedule->BatchUpdate(true);
        for (const TEventPlan& plan : plans)
            schedule->AddEvent(0, plan.Start, plan.End);
        // Closing the batch is inside the timed part, so work put off until then counts towards
        // the load.
        schedule->BatchUpdate(false);
        benchmark::DoNotOptimize(schedule->EventCount());
        state.PauseTiming();
        resources.ClearResources();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchLoad100k)->Unit(benchmark::kMillisecond);

// Set by BM_MonthSweep for the summary in main; stays 0 when a filter leaves that benchmark out.
long long GOurOccurrences = 0;

// The schedule is built once, outside the timing; an iteration is 42 EventsByDate calls. An event
// is counted once for each day it is found on, so a daily one can add 42.
void BM_MonthSweep(benchmark::State& state)
{
    TKaResources resources;
    TKaSchedule* schedule = resources.AddResource(1)->Schedule();
    schedule->BatchUpdate(true);
    Fill(*schedule, RealisticMix(10000, 3));
    schedule->BatchUpdate(false);
    TKaEventList list;
    long long found = 0;
    for (auto _ : state) {
        // Reset per iteration, so the figure reported is that of one sweep and not a running sum.
        found = 0;
        for (int d = 0; d < SweepDays; ++d) {
            list.clear();
            schedule->EventsByDate(SweepStart() + d, list);
            found += static_cast<long long>(list.size());
        }
        benchmark::DoNotOptimize(found);
    }
    GOurOccurrences = found;
    state.counters["events_found"] = double(found);
}
BENCHMARK(BM_MonthSweep)->Unit(benchmark::kMicrosecond);

#ifdef KAMITRA_HAVE_LIBICAL

long long GIcalOccurrences = 0;

// Milliseconds are dropped, as icaltimetype has no field for them. No time zone is set, so events
// and window are compared by their plain calendar fields.
icaltimetype IcalTime(TDateTime Value)
{
    int y, m, d, h, n, s, ms;
    DecodeDate(Value, y, m, d);
    DecodeTime(Value, h, n, s, ms);
    icaltimetype t = icaltime_null_time();
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = h;
    t.minute = n;
    t.second = s;
    return t;
}

// The nearest RRULE to each rule. Monthly-by-day ("same weekday in week
// day div 7") has no exact equivalent; BYDAY=+nXX is the usual reading.
std::string RRule(const TEventPlan& Plan)
{
    int y, m, d;
    DecodeDate(Plan.Start, y, m, d);
    // The empty first entry makes the index match DayOfWeek, which counts from 1 for Sunday.
    static const char* days[] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    int uy, um, ud;
    DecodeDate(Plan.RangeEnd, uy, um, ud);
    char until[64];
    // UNTIL is inclusive, and the end of the day is used so that the last date still counts: a
    // range ending on 10 March 2024 gives UNTIL=20240310T235959, which keeps an occurrence at
    // 20:00 that day.
    std::snprintf(until, sizeof until, ";UNTIL=%04d%02d%02dT235959", uy, um, ud);
    std::string rule;
    switch (Plan.Code) {
    case rcDaily: rule = "FREQ=DAILY"; break;
    case rcWeekly: rule = "FREQ=WEEKLY"; break;
    case rcMonthlyByDay:
        // Wednesday 14 February 2024 gives (14 - 1) / 7 + 1 = 2, hence BYDAY=+2WE. A start on the
        // 29th or later gives 5, and months without a fifth such weekday are skipped.
        rule = "FREQ=MONTHLY;BYDAY=+" + std::to_string((d - 1) / 7 + 1) + days[DayOfWeek(Plan.Start)];
        break;
    case rcMonthlyByDate: rule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d); break;
    // Not the same as by date: 1 March 2023 is day 60, which in 2024 is 29 February.
    case rcYearlyByDay: rule = "FREQ=YEARLY;BYYEARDAY=" + std::to_string(QDate(y, m, d).dayOfYear()); break;
    case rcYearlyByDate: rule = "FREQ=YEARLY;BYMONTH=" + std::to_string(m) + ";BYMONTHDAY=" + std::to_string(d); break;
    case rcCustom: rule = "FREQ=DAILY;INTERVAL=" + std::to_string(Plan.Interval); break;
    default: return {};
    }
    return rule + until;
}

struct TIcalEvent {
    icalrecurrencetype Rule;
    icaltimetype Start;
};

// Sorts the month sweep's plans into day buckets: singles by their start, repeating ones by
// expanding their rule. The total is then comparable with what EventsByDate finds.
void BM_LibicalSweep(benchmark::State& state)
{
    const auto plans = RealisticMix(10000, 3);
    // Parsing is set-up, as building the schedule is for the sweep above.
    std::vector<TIcalEvent> repeating;
    std::vector<TDateTime> singles;
    for (const TEventPlan& plan : plans) {
        if (plan.Code == rcNone) {
            singles.push_back(plan.Start);
        } else {
            repeating.push_back({icalrecurrencetype_from_string(RRule(plan).c_str()), IcalTime(plan.Start)});
        }
    }
    const icaltimetype windowStart = IcalTime(SweepStart());
    // Exclusive: midnight at the start of 8 April 2024.
    const icaltimetype windowEnd = IcalTime(SweepStart() + SweepDays);
    std::array<std::vector<int>, SweepDays> perDay;
    long long found = 0;
    for (auto _ : state) {
        for (auto& day : perDay)
            day.clear();
        for (size_t i = 0; i < singles.size(); ++i) {
            const double offset = singles[i] - SweepStart();
            // The sign is tested before the conversion, because that cuts towards zero: a start at
            // 18:00 on the eve of the sweep has offset -0.25 and would land in day 0.
            if (offset >= 0 && offset < SweepDays)
                perDay[size_t(offset)].push_back(int(i));
        }
        for (size_t i = 0; i < repeating.size(); ++i) {
            icalrecur_iterator* it = icalrecur_iterator_new(repeating[i].Rule, repeating[i].Start);
            if (!it)
                continue;
            // Jumps to the window instead of expanding from the event's own start, which lies up
            // to a year back; a daily rule could otherwise step through hundreds of earlier
            // occurrences.
            icalrecur_iterator_set_start(it, windowStart);
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                // Occurrences come in time order, so the first one at or past the end finishes
                // this event. Without the break a rule would be expanded to its UNTIL, up to two
                // years on.
                if (icaltime_compare(t, windowEnd) >= 0)
                    break;
                // Seconds to whole days: 07:00 on 28 February is 198000 seconds into the window,
                // which gives day 2.
                const int offset = icaldurationtype_as_int(icaltime_subtract(t, windowStart)) / 86400;
                if (offset >= 0 && offset < SweepDays)
                    perDay[size_t(offset)].push_back(int(i));
            }
            // The break above leaves just the inner loop, so the iterator is freed on that path
            // too.
            icalrecur_iterator_free(it);
        }
        found = 0;
        for (const auto& day : perDay)
            found += static_cast<long long>(day.size());
        benchmark::DoNotOptimize(found);
    }
    GIcalOccurrences = found;
    state.counters["events_found"] = double(found);
}
BENCHMARK(BM_LibicalSweep)->Unit(benchmark::kMicrosecond);

#endif

// Keeps each benchmark's wall and CPU time per iteration, in milliseconds,
// for the summary. No colours: the output ends up in logs.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    // The -1 stands for a benchmark that did not run. main gets such a figure for a name it cannot
    // find, and the ratio at the end is left out for it.
    struct TFigure {
        double Wall = -1;
        double Cpu = -1;
    };
    TSummaryReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        // Aggregates are passed over, and the iteration check avoids dividing by zero. Accumulated
        // times are in seconds, so 0.7 s over 350 iterations is stored as 2 ms, whatever unit the
        // benchmark prints in. With repetitions, the last one stays.
        for (const Run& run : Runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                Figures[run.benchmark_name()] = {run.real_accumulated_time / double(run.iterations) * 1000.0,
                                                 run.cpu_accumulated_time / double(run.iterations) * 1000.0};
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, TFigure> Figures;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto figure = [&](const char* name) {
        const auto it = reporter.Figures.find(name);
        return it == reporter.Figures.end() ? TSummaryReporter::TFigure{} : it->second;
    };
    // Ends without a newline, so that the sweeps can put their event counts on the same line.
    auto line = [&](const char* text, const char* name) {
        const auto f = figure(name);
        std::printf("  %-38s %9.3f ms wall %9.3f ms CPU", text, f.Wall, f.Cpu);
    };
    std::printf("\nSummary (budgets: add and load well under 1000 ms, sweep at most 2 ms)\n");
    line("10,000 x AddEvent, random order", "BM_AddEvent10k");
    std::printf("\n");
    line("100,000 events in one BatchUpdate", "BM_BatchLoad100k");
    std::printf("\n");
    line("EventsByDate over 42 days, 10k mix", "BM_MonthSweep");
    std::printf("  (%lld events found)\n", GOurOccurrences);
#ifdef KAMITRA_HAVE_LIBICAL
    line("libical expansion, same 42 days", "BM_LibicalSweep");
    // Need not equal the count above, since some RRULEs are only the nearest match; a large gap
    // would mean the two sides did different work.
    std::printf("  (%lld events found)\n", GIcalOccurrences);
    const auto ours = figure("BM_MonthSweep"), ical = figure("BM_LibicalSweep");
    // Above 1 means libical took longer. The check skips the line when either sweep did not run.
    if (ours.Cpu > 0 && ical.Cpu > 0)
        std::printf("  %-38s %9.1f x wall    %9.1f x CPU\n", "libical / EventsByDate", ical.Wall / ours.Wall,
                    ical.Cpu / ours.Cpu);
#else
    std::printf("  libical comparison not built (libical-dev missing)\n");
#endif
    return 0;
}
