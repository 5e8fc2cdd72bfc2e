/*
 * Checks on which days an event falls, first for a bare rule and then for a whole schedule. The
 * table and the two tests after it call FallsOn and RecursOn directly with hand-picked dates. The
 * fixture then builds a schedule from a fixed clock and one resource, fills it through Add, and
 * asks for lists and counts by day. The last test takes FallsOn as its yardstick and compares the
 * schedule's queries with a plain loop over all events, so a wrong rule shows up in the table and
 * a wrong lookup shows up there.
 */
#include "KaData.h"

#include "KaException.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>

namespace {

TDateTime Date(int y, int m, int d) { return EncodeDate(y, m, d); }

// A TDateTime counts days, with the time of day as a fraction, so the two parts simply add: 09:00
// adds 0.375 to the date.
TDateTime At(int y, int m, int d, int h, int n) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0); }

std::string Show(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn", t).toStdString(); }

struct TDayCase {
    TDateTime day;
    bool falls;
};

// One rule and the days to try it on. The braces fill the rule in member order: start with its
// time, end of the range, repeat code, custom interval.
struct TRuleCase {
    const char* name;
    TKaRecurrence rule;
    std::vector<TDayCase> days;
};

// FallsOn: the start day, or a day the rule matches.
TEST(RecurrenceTest, RulesTable)
{
    // Some rows rest on arithmetic. Monthly by day expects the same weekday and the same
    // whole-number result of day / 7: 7 / 7 and 13 / 7 both give 1, while 18 / 7 gives 2, so the
    // 18th is refused. Yearly by day goes by the day's number in the year: 1 March 2023 is 31 + 28
    // + 1 = 60, and day 60 of the leap year 2024 is 29 February. The last day of a range counts in
    // full, up to 23:59 in the daily row.
    const TRuleCase cases[] = {
        {"daily 1 Mar 09:00 to 5 Mar",
         {At(2024, 3, 1, 9, 0), Date(2024, 3, 5), rcDaily, 0},
         {{Date(2024, 2, 29), false},
          {Date(2024, 3, 1), true},
          {Date(2024, 3, 2), true},
          {Date(2024, 3, 3), true},
          {Date(2024, 3, 4), true},
          {Date(2024, 3, 5), true},
          {At(2024, 3, 5, 23, 59), true},
          {Date(2024, 3, 6), false}}},
        {"weekly from Tuesday 5 Mar to 2 Apr",
         {At(2024, 3, 5, 14, 0), Date(2024, 4, 2), rcWeekly, 0},
         {{Date(2024, 3, 5), true},
          {Date(2024, 3, 12), true},
          {Date(2024, 3, 19), true},
          {Date(2024, 3, 26), true},
          {Date(2024, 4, 2), true},
          {Date(2024, 4, 9), false},
          {Date(2024, 3, 13), false},
          {Date(2024, 3, 11), false},
          {Date(2024, 2, 27), false}}},
        {"range end never set: start day only",
         {At(2024, 3, 5, 14, 0), 0, rcDaily, 0},
         {{Date(2024, 3, 5), true}, {Date(2024, 3, 6), false}}},
        {"monthly by day from Monday 7 Aug 2023",
         {At(2023, 8, 7, 9, 0), Date(2024, 12, 31), rcMonthlyByDay, 0},
         {{Date(2023, 9, 11), true},  // Monday, day 11: week 1
          {Date(2023, 9, 4), false},  // Monday, day 4: week 0
          {Date(2023, 9, 18), false},
          {Date(2023, 10, 9), true},
          {Date(2023, 10, 2), false},
          {Date(2023, 9, 12), false},  // Tuesday
          {Date(2024, 4, 8), true},
          {Date(2024, 1, 8), true}}},
        {"monthly by day: day 13 and day 7 share week 1",
         {At(2024, 3, 13, 9, 0), Date(2024, 12, 31), rcMonthlyByDay, 0},  // Wednesday 13
         {{Date(2024, 8, 7), true},                                       // Wednesday 7
          {Date(2024, 4, 10), true},
          {Date(2024, 4, 17), false}}},
        {"monthly by date on the 31st",
         {At(2024, 1, 31, 9, 0), Date(2024, 12, 31), rcMonthlyByDate, 0},
         {{Date(2024, 2, 29), false},
          {Date(2024, 3, 31), true},
          {Date(2024, 4, 30), false},
          {Date(2024, 5, 31), true}}},
        {"yearly by day on 31 January",
         {At(2024, 1, 31, 9, 0), Date(2030, 1, 1), rcYearlyByDay, 0},
         {{Date(2025, 1, 31), true}, {Date(2024, 2, 1), false}, {Date(2024, 2, 29), false}, {Date(2026, 1, 31), true}}},
        {"yearly by day on 1 March 2023 (day 60) meets 29 February 2024",
         {At(2023, 3, 1, 9, 0), Date(2030, 1, 1), rcYearlyByDay, 0},
         {{Date(2024, 2, 29), true}, {Date(2024, 3, 1), false}, {Date(2025, 3, 1), true}}},
        {"yearly by date on 29 February",
         {At(2024, 2, 29, 9, 0), Date(2040, 1, 1), rcYearlyByDate, 0},
         {{Date(2025, 2, 28), false}, {Date(2025, 3, 1), false}, {Date(2028, 2, 29), true}}},
        {"custom every 3 days from the 1st",
         {At(2024, 3, 1, 9, 0), Date(2024, 3, 31), rcCustom, 3},
         {{Date(2024, 3, 4), true},
          {Date(2024, 3, 7), true},
          {Date(2024, 3, 10), true},
          {Date(2024, 3, 5), false},
          {Date(2024, 3, 6), false}}},
        {"custom with interval 0 never repeats",
         {At(2024, 3, 1, 9, 0), Date(2024, 3, 31), rcCustom, 0},
         {{Date(2024, 3, 1), true}, {Date(2024, 3, 2), false}, {Date(2024, 3, 4), false}}},
        {"custom with a negative interval never repeats",
         {At(2024, 3, 1, 9, 0), Date(2024, 3, 31), rcCustom, -3},
         {{Date(2024, 3, 4), false}, {Date(2024, 3, 2), false}}},
        {"code above 7 never repeats",
         {At(2024, 3, 1, 9, 0), Date(2024, 3, 31), 8, 0},
         {{Date(2024, 3, 1), true}, {Date(2024, 3, 2), false}}},
        {"no recurrence",
         {At(2024, 3, 1, 23, 0), Date(2024, 3, 31), rcNone, 0},
         {{At(2024, 3, 1, 0, 0), true}, {At(2024, 3, 2, 0, 30), false}}},
    };
    for (const TRuleCase& c : cases) {
        for (const TDayCase& d : c.days) {
            // The trace names the row and the day in a failure. EXPECT_EQ does not stop the loop,
            // so one run reports every wrong day.
            SCOPED_TRACE(std::string(c.name) + " on " + Show(d.day));
            EXPECT_EQ(FallsOn(c.rule, d.day), d.falls);
        }
    }
}

// RecursOn leaves out the start day when asked at midnight, and FallsOn is what adds it: the
// table's first row has the same rule and expects true for 1 March.
TEST(RecurrenceTest, RuleAloneNeverMatchesTheStartDayAtMidnight)
{
    const TKaRecurrence daily{At(2024, 3, 1, 9, 0), Date(2024, 3, 5), rcDaily, 0};
    EXPECT_FALSE(RecursOn(daily, Date(2024, 3, 1)));
    // The bounds compare with the day as given: a time of day is already after the start day.
    EXPECT_TRUE(RecursOn(daily, At(2024, 3, 1, 12, 0)));
    EXPECT_TRUE(RecursOn(daily, Date(2024, 3, 2)));
}

TEST(RecurrenceTest, YearlyByDayPassesTheYearErrorOn)
{
    const TKaRecurrence early{Date(50, 3, 1), Date(60, 1, 1), rcYearlyByDay, 0};
    try {
        RecursOn(early, Date(51, 3, 1));
        // FAIL leaves the test at once, so the by-date check below runs only if the exception
        // came.
        FAIL() << "no exception";
    } catch (const EKaDateException& e) {
        // The text is compared up to the first digit of the year, which fits both years in play,
        // 50 and 51.
        EXPECT_TRUE(e.Message().startsWith("Error: Invalid Year. \"5")) << e.Message().toStdString();
    }
    // By date needs no day count.
    const TKaRecurrence byDate{Date(50, 3, 1), Date(60, 1, 1), rcYearlyByDate, 0};
    EXPECT_TRUE(RecursOn(byDate, Date(51, 3, 1)));
}

// ---- The schedule's day queries

class ScheduleQueryTest : public ::testing::Test {
protected:
    // The order of these three members matters: Resources takes the address of Clock, and Schedule
    // is fetched from Resources. Members are destroyed in reverse, so the clock outlives the
    // resources that point to it.
    TFixedClock Clock{Date(2024, 3, 1)};
    TKaResources Resources{nullptr, &Clock};
    TKaSchedule* Schedule = Resources.AddResource(1)->Schedule();

    // With the defaults the event has no recurrence and no range end, so it falls on its start day
    // alone. The code is an int so that a test can also pass values outside the named ones, such
    // as 8.
    TKaEvent* Add(const QString& description, TDateTime start, TDateTime end, int code = rcNone, TDateTime rangeEnd = 0,
                  int interval = 0)
    {
        TKaEvent* event = Schedule->AddEvent(0, start, end);
        event->SetLoading(true);
        event->SetDescription(description);
        event->SetRepeatCode(static_cast<std::uint8_t>(code));
        event->SetRepeatRangeEnd(rangeEnd);
        event->SetCustomInterval(interval);
        event->SetLoading(false);
        return event;
    }
    // Comparing descriptions checks content and order in one go. Each entry is dereferenced, so
    // the list must hold no null.
    static QStringList Names(const TKaEventList& list)
    {
        QStringList names;
        for (const TKaEvent* event : list)
            names << event->Description();
        return names;
    }
};

TEST_F(ScheduleQueryTest, EventsByDateInScheduleOrder)
{
    // The events are added out of order on purpose of the check: the expected list follows the
    // full start time, not the order of adding or the hour. So weekly, begun on 26 February at
    // 12:00, comes before early on 4 March at 07:00. It is listed because 26 February plus 7 days
    // is 4 March.
    Add("daily", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0), rcDaily, Date(2024, 3, 10));
    Add("late", At(2024, 3, 4, 18, 0), At(2024, 3, 4, 19, 0));
    Add("early", At(2024, 3, 4, 7, 0), At(2024, 3, 4, 8, 0));
    Add("weekly", At(2024, 2, 26, 12, 0), At(2024, 2, 26, 13, 0), rcWeekly, Date(2024, 12, 31));
    Add("next day", At(2024, 3, 5, 7, 0), At(2024, 3, 5, 8, 0));

    TKaEventList list;
    Schedule->EventsByDate(Date(2024, 3, 4), list);
    EXPECT_EQ(Names(list), (QStringList{"weekly", "daily", "early", "late"}));
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 4)), 4);

    // Without clearing, the next day adds to what the list holds.
    Schedule->EventsByDate(Date(2024, 3, 5), list);
    // Daily appears twice, since entries are appended without a look at what is there already.
    EXPECT_EQ(Names(list), (QStringList{"weekly", "daily", "early", "late", "daily", "next day"}));

    // A day without events empties the list.
    Schedule->EventsByDate(Date(2025, 1, 1), list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Schedule->EventCountByDay(Date(2025, 1, 1)), 0);
}

// The end time plays no part, even when it lies past midnight.
TEST_F(ScheduleQueryTest, AnEventCountsOnItsStartDayOnly)
{
    Add("overnight", At(2024, 3, 4, 22, 0), At(2024, 3, 5, 2, 0));
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 4)), 1);
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 5)), 0);
}

TEST_F(ScheduleQueryTest, AllDayEventsOnTheirStartDayOnly)
{
    TKaEvent* holiday = Add("holiday", At(2024, 3, 4, 9, 0), At(2024, 3, 4, 10, 0), rcWeekly, Date(2024, 12, 31));
    holiday->SetAllDayEvent(true);
    TKaEvent* trip = Add("trip", At(2024, 3, 4, 11, 0), At(2024, 3, 4, 12, 0));
    trip->SetAllDayEvent(true);
    Add("meeting", At(2024, 3, 4, 13, 0), At(2024, 3, 4, 14, 0));
    Add("other day", At(2024, 3, 11, 13, 0), At(2024, 3, 11, 14, 0));

    // The list starts with three stale entries to show that this query replaces the content, where
    // EventsByDate would add to it. The query time of 15:00 must not matter either.
    TKaEventList list{holiday, holiday, holiday};
    Schedule->AllDayEventsByDate(At(2024, 3, 4, 15, 0), list);
    EXPECT_EQ(Names(list), (QStringList{"holiday", "trip"}));
    // The repeating all-day event falls on 11 March, but is listed on its start day only.
    Schedule->AllDayEventsByDate(Date(2024, 3, 11), list);
    EXPECT_TRUE(list.empty());
    // The two are holiday, repeating a week after 4 March, and the event that starts on the 11th.
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 11)), 2);
}

TEST_F(ScheduleQueryTest, RepeatsOnIsTheRuleOfTheEvent)
{
    TKaEvent* weekly = Add("weekly", At(2024, 3, 5, 9, 0), At(2024, 3, 5, 10, 0), rcWeekly, Date(2024, 4, 2));
    EXPECT_TRUE(Schedule->RepeatsOn(weekly, Date(2024, 3, 12)));
    // As with RecursOn, the start day at midnight is no repeat; a null event, below, repeats on no
    // day.
    EXPECT_FALSE(Schedule->RepeatsOn(weekly, Date(2024, 3, 5)));
    EXPECT_FALSE(Schedule->RepeatsOn(nullptr, Date(2024, 3, 12)));
    // Editing the rule is seen by the next query.
    weekly->SetRepeatCode(rcDaily);
    // 13 March is a Wednesday, which the weekly rule from Tuesday 5 March would miss, so a count
    // of 1 proves the new code is in use.
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 13)), 1);
    weekly->SetRepeatRangeEnd(Date(2024, 3, 6));
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 13)), 0);
    // The start now lies after the range end of 6 March, yet the event still counts on its start
    // day.
    weekly->SetStartTime(At(2024, 3, 12, 9, 0));
    EXPECT_EQ(Schedule->EventCountByDay(Date(2024, 3, 12)), 1);
}

// The fast lookup must give exactly what testing every event in schedule
// order gives, whatever state the schedule is in.
TEST_F(ScheduleQueryTest, QueriesAgreeWithTestingEveryEvent)
{
    // The seed is fixed, so a failure comes back on the next run with the same standard library.
    std::mt19937 random(20240301);
    const TDateTime base = Date(2024, 1, 1);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto addRandom = [&] {
        // A start falls on a quarter of an hour, as 1 / 96 of a day is 15 minutes.
        const TDateTime start = base + pick(0, 120) + pick(0, 95) / 96.0;
        // About one event in four gets a repeat code. The range takes in 8, which never repeats.
        const int code = pick(0, 3) == 0 ? pick(1, 8) : rcNone;
        // Odd rules are wanted here: the range may end up to 5 days before the start, and the
        // interval may be 0 or -1. Lengths run from 15 minutes to 4 hours, so some events pass
        // midnight.
        TKaEvent* event = Add("e", start, start + pick(1, 16) / 96.0, code, start + pick(-5, 200), pick(-1, 9));
        if (pick(0, 9) == 0)
            event->SetAllDayEvent(true);
    };
    // Compares both ways of answering for the schedule as it stands. A failed ASSERT leaves this
    // lambda only, so the later states are still tried.
    auto expectAgreement = [&](const char* state) {
        SCOPED_TRACE(state);
        for (int d = -2; d < 200; ++d) {
            // Midnight and noon are both asked, because the rule's bounds compare with the time as
            // given and the answers can differ.
            for (TDateTime time : {0.0, 0.5}) {
                const TDateTime day = base + d + time;
                TKaEventList expected;
                // Going by index gives the schedule's current order, so the comparison covers
                // order as well as content.
                for (int i = 0; i < Schedule->EventCount(); ++i)
                    if (FallsOn(Schedule->GetEvent(i)->Recurrence(), day))
                        expected.push_back(Schedule->GetEvent(i));
                TKaEventList actual{nullptr};  // anything already there stays
                Schedule->EventsByDate(day, actual);
                // The null put in beforehand tells the two outcomes apart: a day without events
                // empties the list, null included, while on other days it stays in front of the
                // events found.
                if (expected.empty()) {
                    ASSERT_TRUE(actual.empty()) << Show(day);
                } else {
                    expected.insert(expected.begin(), nullptr);
                    ASSERT_EQ(actual, expected) << Show(day);
                }
                // The null in front is not an event: with three events expected holds four
                // entries, and the count must be 3.
                ASSERT_EQ(Schedule->EventCountByDay(day), int(expected.size()) - (expected.empty() ? 0 : 1));
            }
        }
    };

    for (int i = 0; i < 400; ++i)
        addRandom();
    expectAgreement("sorted");

    // Queries are also made while the batch is open, so they must not rely on work left until it
    // closes.
    Schedule->BatchUpdate(true);
    for (int i = 0; i < 50; ++i)
        addRandom();
    expectAgreement("inside a batch");
    Schedule->BatchUpdate(false);
    expectAgreement("after the batch");

    // The starts are changed on the events themselves, not through the schedule, and each moves to
    // 06:00 on some day. The same event may be picked twice.
    for (int i = 0; i < 40; ++i)
        Schedule->GetEvent(pick(0, Schedule->EventCount() - 1))->SetStartTime(base + pick(0, 120) + 0.25);
    expectAgreement("after start times were edited");

    // The count is read again for each pick, so the index stays in range as events go.
    for (int i = 0; i < 40; ++i)
        Schedule->FreeEvent(Schedule->GetEvent(pick(0, Schedule->EventCount() - 1)));
    expectAgreement("after freeing");
}

}  // namespace
