// The day view's pure layout: lines, the lines an event covers and its time
// strip, the columns shown, and the level/overlap layout.
#include "KaDayViewLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TDateTime At(int hour, int minute = 0, int dayOffset = 0)
{
    return EncodeDate(2024, 6, 3) + dayOffset + EncodeTime(hour, minute, 0, 0);
}

struct LinesCase {
    TKaGranularity granularity;
    int count;
    int probe;
    int hour;
    int minute;
};

class LineArrayCases : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineArrayCases, GivesEveryLineItsTime)
{
    const LinesCase& c = GetParam();
    const TKaLineArray lines = BuildLineArray(c.granularity);
    EXPECT_EQ(LineCountOf(c.granularity), c.count);
    ASSERT_EQ(static_cast<int>(lines.size()), c.count + 1);
    const TKaLineRec& line = lines[static_cast<size_t>(c.probe)];
    EXPECT_EQ(line.Hour, c.hour);
    EXPECT_EQ(line.Minute, c.minute);
    EXPECT_NEAR(line.Time, (c.hour * 60 + c.minute) / 1440.0, 1e-12);
    EXPECT_EQ(line.Rec, Rect(-1, -1, -1, -1));
    // The extra last entry stays zero.
    EXPECT_EQ(lines.back().Hour, 0);
    EXPECT_EQ(lines.back().Minute, 0);
    EXPECT_EQ(lines.back().Time, 0.0);
}

INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, LineArrayCases, ::testing::Values(
    LinesCase{gr05Min, 288, 13, 1, 5},
    LinesCase{gr06Min, 240, 11, 1, 6},
    LinesCase{gr10Min, 144, 59, 9, 50},
    LinesCase{gr15Min, 96, 95, 23, 45},
    LinesCase{gr20Min, 72, 29, 9, 40},
    LinesCase{gr30Min, 48, 19, 9, 30},
    LinesCase{gr60Min, 24, 23, 23, 0}));

struct SpanCase {
    const char* name;
    TDateTime start, end;
    TKaGranularity granularity;
    int first, last;
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class LineSpanCases : public ::testing::TestWithParam<SpanCase> {};

TEST_P(LineSpanCases, CoversOnlyTheLinesInside)
{
    const SpanCase& c = GetParam();
    const TKaDvLineSpan span = EventLineSpan(c.start, c.end, c.granularity);
    EXPECT_EQ(span.First, c.first);
    EXPECT_EQ(span.Last, c.last);
}

INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, LineSpanCases, ::testing::Values(
    SpanCase{"inside_two_lines", At(9, 10), At(9, 50), gr30Min, 18, 19},
    SpanCase{"on_boundaries", At(9), At(10), gr30Min, 18, 19},
    SpanCase{"ends_at_midnight", At(22), At(0, 0, 1), gr30Min, 44, 47},
    SpanCase{"first_slot", At(0), At(0, 30), gr30Min, 0, 0},
    SpanCase{"hour_slots", At(9, 10), At(11, 5), gr60Min, 9, 11},
    SpanCase{"five_minutes", At(9, 4), At(9, 16), gr05Min, 109, 111}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KaDayViewLayout, StripShowsTheExactStartAndEnd)
{
    // 9:10-9:50 at 30 minutes, 30 pixels a line: the box covers 9:00-10:00
    // and the strip runs 10 pixels in at each end.
    TKaDvStripInsets in = StripInsets({At(9, 10), At(9, 50), gr30Min, 30, true, true});
    EXPECT_EQ(in.Top, 10);
    EXPECT_EQ(in.Bottom, 10);
    // Pixels are truncated: 10 minutes of a 25-pixel half hour is 8.33.
    in = StripInsets({At(9, 10), At(9, 50), gr30Min, 25, true, true});
    EXPECT_EQ(in.Top, 8);
    EXPECT_EQ(in.Bottom, 8);
    // Whole lines need no inset; neither do ends off the drawn lines.
    in = StripInsets({At(9), At(10), gr30Min, 30, true, true});
    EXPECT_EQ(in.Top, 0);
    EXPECT_EQ(in.Bottom, 0);
    in = StripInsets({At(9, 10), At(9, 50), gr30Min, 30, false, false});
    EXPECT_EQ(in.Top, 0);
    EXPECT_EQ(in.Bottom, 0);
    // Ending at midnight the strip reaches the bottom.
    in = StripInsets({At(23, 10), At(0, 0, 1), gr30Min, 30, true, true});
    EXPECT_EQ(in.Top, 10);
    EXPECT_EQ(in.Bottom, 0);
}

TEST(KaDayViewLayout, WeekendsAreSkippedFromASaturday)
{
    const TDateTime saturday = EncodeDate(2024, 6, 1);
    const std::vector<TDateTime> dates = ColumnDates(saturday + 0.4, 3, false);
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates[0], EncodeDate(2024, 6, 3));  // Monday
    EXPECT_EQ(dates[1], EncodeDate(2024, 6, 4));
    EXPECT_EQ(dates[2], EncodeDate(2024, 6, 5));
    EXPECT_EQ(DaysToSpan(saturday, 3, false), 5);

    const TDateTime friday = EncodeDate(2024, 5, 31);
    EXPECT_EQ(ColumnDates(friday, 2, false).back(), EncodeDate(2024, 6, 3));
    EXPECT_EQ(ColumnDates(saturday, 2, true).back(), EncodeDate(2024, 6, 2));
    EXPECT_EQ(DaysToSpan(saturday, 2, true), 2);
}

TEST(KaDayViewLayout, LastColumnTakesTheRemainder)
{
    const TKaDvColumns c = ColumnLayout(700, 60, 14, 3);  // 625 pixels to share
    EXPECT_EQ(c.Width, 208);
    EXPECT_EQ(c.Remainder, 1);
    EXPECT_EQ(ColumnLayout(700, 60, 2, 1).Width, 637);
}

TEST(KaDayViewLayout, VisibleLinesFollowTheRoomOrTheRequestedRange)
{
    // (500 - 40 - 2) div 25 + 2
    EXPECT_EQ(VisibleLineCount({500, 40, 1.0, 25, 48, 0, -1}), 20);
    EXPECT_EQ(VisibleLineCount({5000, 40, 1.0, 25, 48, 0, -1}), 48);
    // Lines 14 to 36 asked for: 36 - 14 + 2.
    EXPECT_EQ(VisibleLineCount({5000, 40, 1.0, 25, 48, 14, 36}), 24);
    // A range larger than the room is not forced in.
    EXPECT_EQ(VisibleLineCount({500, 40, 1.0, 25, 48, 0, 40}), 20);
}

struct HourCase {
    int hour;
    bool first;
    TKaTimeFormat format;
    const char* text;
    const char* suffix;
};

class HourLabelCases : public ::testing::TestWithParam<HourCase> {};

TEST_P(HourLabelCases, LabelsInTwelveAndTwentyFourHourForm)
{
    const HourCase& c = GetParam();
    const TKaDvHourLabel label = HourLabel(c.hour, c.first, c.format);
    EXPECT_EQ(label.Hour, QString::fromLatin1(c.text));
    EXPECT_EQ(label.Suffix, QString::fromLatin1(c.suffix));
}

INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, HourLabelCases, ::testing::Values(
    HourCase{7, true, tf12Hour, "7", "am"},
    HourCase{14, true, tf12Hour, "2", "pm"},
    HourCase{0, true, tf12Hour, "12", "am"},
    HourCase{8, false, tf12Hour, "8", "00"},
    HourCase{12, false, tf12Hour, "12", "pm"},
    HourCase{13, false, tf12Hour, "1", "00"},
    HourCase{13, true, tf24Hour, "13", "00"},
    HourCase{0, false, tf24Hour, "0", "00"}));

// ---- Levels and overlaps

struct Ev {
    const char* name;
    int startHour, startMinute, endHour, endMinute;
};

struct LayoutCase {
    const char* name;
    std::vector<Ev> events;
    // Expected, in the order taken: event name, level, width divisor.
    std::vector<std::tuple<const char*, int, int>> laid;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LevelLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LevelLayoutCases, PlacesOverlappingEventsSideBySide)
{
    const LayoutCase& c = GetParam();
    std::vector<TKaDvEventRec> input;
    std::vector<std::string> names;
    for (const Ev& e : c.events) {
        TKaDvEventRec rec;
        // The position in the input stands in for the event.
        rec.Event = reinterpret_cast<TKaEvent*>(static_cast<uintptr_t>(names.size() + 1));
        rec.StartTime = At(e.startHour, e.startMinute);
        rec.EndTime = e.endHour == 24 ? At(0, 0, 1) : At(e.endHour, e.endMinute);
        input.push_back(rec);
        names.emplace_back(e.name);
    }
    const TKaDvEventArray laid = LayoutDayEvents(input);
    ASSERT_EQ(laid.size(), c.laid.size());
    for (size_t i = 0; i < laid.size(); ++i) {
        const auto& [name, level, divisor] = c.laid[i];
        const size_t index = reinterpret_cast<uintptr_t>(laid[i].Event) - 1;
        EXPECT_EQ(names[index], name) << "position " << i;
        EXPECT_EQ(laid[i].Level, level) << name;
        EXPECT_EQ(laid[i].WidthDivisor, divisor) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, LevelLayoutCases, ::testing::Values(
    LayoutCase{"touching_full_width",
               {{"A", 9, 0, 10, 0}, {"B", 10, 0, 11, 0}},
               {{"A", 0, 1}, {"B", 0, 1}}},
    LayoutCase{"acd_half_width",
               {{"A", 9, 0, 12, 0}, {"C", 9, 0, 10, 0}, {"D", 10, 0, 11, 0}},
               {{"A", 0, 2}, {"C", 1, 2}, {"D", 1, 2}}},
    LayoutCase{"x_full_acd_half",
               {{"X", 8, 0, 9, 0}, {"A", 9, 0, 12, 0}, {"C", 9, 0, 10, 0}, {"D", 10, 0, 11, 0}},
               {{"X", 0, 1}, {"A", 0, 2}, {"C", 1, 2}, {"D", 1, 2}}},
    LayoutCase{"three_mutual_thirds",
               {{"A", 9, 0, 12, 0}, {"B", 10, 0, 13, 0}, {"C", 11, 0, 14, 0}},
               {{"A", 0, 3}, {"B", 1, 3}, {"C", 2, 3}}},
    // D meets only B, but B sits among three levels: D takes B's third.
    LayoutCase{"divisor_spreads_to_a_neighbour",
               {{"A", 8, 0, 10, 0}, {"B", 9, 0, 11, 0}, {"C", 9, 30, 10, 30}, {"D", 10, 45, 12, 0}},
               {{"A", 0, 3}, {"D", 0, 3}, {"B", 1, 3}, {"C", 2, 3}}},
    // An end at midnight holds its level to the end of the day.
    LayoutCase{"midnight_end_blocks_the_level",
               {{"Late", 22, 0, 24, 0}, {"Later", 23, 0, 23, 30}},
               {{"Late", 0, 2}, {"Later", 1, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KaDayViewLayout, OverlapRule)
{
    auto ev = [](int h1, int m1, int h2, int m2) {
        TKaDvEventRec r;
        r.StartTime = At(h1, m1);
        r.EndTime = At(h2, m2);
        return r;
    };
    const TKaDvEventRec a = ev(9, 0, 12, 0);
    EXPECT_TRUE(DvEventsOverlap(a, a));                    // itself
    EXPECT_FALSE(DvEventsOverlap(a, ev(12, 0, 13, 0)));    // touching after
    EXPECT_FALSE(DvEventsOverlap(a, ev(8, 0, 9, 0)));      // touching before
    EXPECT_TRUE(DvEventsOverlap(a, ev(10, 0, 11, 0)));     // inside
    EXPECT_TRUE(DvEventsOverlap(a, ev(8, 0, 13, 0)));      // covering
    EXPECT_TRUE(DvEventsOverlap(a, ev(11, 0, 13, 0)));     // crossing the end
}

// An event that does not end after it starts is still judged by the full
// rule: covered by a longer one at its start, it overlaps it.
TEST(KaDayViewLayout, ZeroLengthEventStillOverlapsWhatCoversIt)
{
    TKaDvEventRec point, span;
    point.StartTime = point.EndTime = At(10);
    span.StartTime = At(9);
    span.EndTime = At(11);
    const TKaDvEventArray laid = LayoutDayEvents({span, point});
    ASSERT_EQ(laid.size(), 2u);
    EXPECT_EQ(laid[1].Level, 1);
    EXPECT_EQ(laid[0].WidthDivisor, 2);
    EXPECT_EQ(laid[1].WidthDivisor, 2);
}

TEST(KaDayViewLayout, AtMostTheFirst1024EventsAreLaidOut)
{
    std::vector<TKaDvEventRec> many(KaDvMaxEvents + 5);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].StartTime = At(8) + static_cast<double>(i) / 86400.0;
        many[i].EndTime = At(9);
    }
    EXPECT_EQ(LayoutDayEvents(many).size(), static_cast<size_t>(KaDvMaxEvents));
}

TEST(KaDayViewLayout, BoxSpanAcrossTheDay)
{
    // Level 0 starts one pixel left (over the gutter's closing line).
    TKaDvBoxSpan s = EventBoxSpan(100, 200, 0, 2, 7);
    EXPECT_EQ(s.Left, 99);
    EXPECT_EQ(s.Right, 192);
    s = EventBoxSpan(100, 200, 1, 2, 7);
    EXPECT_EQ(s.Left, 200);
    EXPECT_EQ(s.Right, 293);
    s = EventBoxSpan(100, 200, 0, 1, 7);
    EXPECT_EQ(s.Right, 292);
}

}  // namespace
