// The day view's pure layout: lines, the lines an event covers and its time
// strip, the columns shown, the level/overlap layout, an event's icons and
// text, and the whole view's layout value, all without a canvas.
#include "KaDayViewLayout.h"

#include "KaCanvasUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The base day is Monday, 3 June 2024. A dayOffset of 1 moves to the next day, so At(0, 0, 1) is
// the midnight that closes the base day, which is how the cases write an end at 24:00.
TDateTime At(int hour, int minute = 0, int dayOffset = 0)
{
    return EncodeDate(2024, 6, 3) + dayOffset + EncodeTime(hour, minute, 0, 0);
}

// For one granularity: the number of lines in a day, the index of one line to look at, and the
// time expected there.
struct LinesCase {
    TKaGranularity granularity;
    int count;
    int probe;
    int hour;
    int minute;
};

class LineArrayCases : public ::testing::TestWithParam<LinesCase> {};

// The array holds one entry more than the day has lines, so a loop over the day must stop at
// LineCountOf and not at size().
TEST_P(LineArrayCases, GivesEveryLineItsTime)
{
    const LinesCase& c = GetParam();
    const TKaLineArray lines = BuildLineArray(c.granularity);
    EXPECT_EQ(LineCountOf(c.granularity), c.count);
    // Stops the test on a wrong size, because the probe below indexes the array without a check.
    ASSERT_EQ(static_cast<int>(lines.size()), c.count + 1);
    const TKaLineRec& line = lines[static_cast<size_t>(c.probe)];
    EXPECT_EQ(line.Hour, c.hour);
    EXPECT_EQ(line.Minute, c.minute);
    EXPECT_NEAR(line.Time, (c.hour * 60 + c.minute) / 1440.0, 1e-12);
    // A line starts out with this marker rectangle. LayoutDayView leaves it on lines above the
    // first one shown, so it means "not placed" there too.
    EXPECT_EQ(line.Rec, Rect(-1, -1, -1, -1));
    // The extra last entry stays zero.
    EXPECT_EQ(lines.back().Hour, 0);
    EXPECT_EQ(lines.back().Minute, 0);
    EXPECT_EQ(lines.back().Time, 0.0);
}

INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, LineArrayCases,
                         ::testing::Values(LinesCase{gr05Min, 288, 13, 1, 5}, LinesCase{gr06Min, 240, 11, 1, 6},
                                           LinesCase{gr10Min, 144, 59, 9, 50}, LinesCase{gr15Min, 96, 95, 23, 45},
                                           LinesCase{gr20Min, 72, 29, 9, 40}, LinesCase{gr30Min, 48, 19, 9, 30},
                                           LinesCase{gr60Min, 24, 23, 23, 0}));

struct SpanCase {
    const char* name;
    TDateTime start, end;
    TKaGranularity granularity;
    // Both ends are inclusive, so an event on one line has first equal to last.
    int first, last;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpanCase. A failure then shows the case's name instead of its raw bytes.
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class LineSpanCases : public ::testing::TestWithParam<SpanCase> {};

TEST_P(LineSpanCases, CoversOnlyTheLinesInside)
{
    const SpanCase& c = GetParam();
    const TKaDvLineSpan span = EventLineSpan(c.start, c.end, c.granularity);
    EXPECT_EQ(span.First, c.first);
    EXPECT_EQ(span.Last, c.last);
}

// In ends_at_midnight the end lies on the next day, yet the last line must stay 47, the day's last
// at 30 minutes. The name generator puts each case's name in the test name, so names must be
// unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(KaDayViewLayout, LineSpanCases,
                         ::testing::Values(SpanCase{"inside_two_lines", At(9, 10), At(9, 50), gr30Min, 18, 19},
                                           SpanCase{"on_boundaries", At(9), At(10), gr30Min, 18, 19},
                                           SpanCase{"ends_at_midnight", At(22), At(0, 0, 1), gr30Min, 44, 47},
                                           SpanCase{"first_slot", At(0), At(0, 30), gr30Min, 0, 0},
                                           SpanCase{"hour_slots", At(9, 10), At(11, 5), gr60Min, 9, 11},
                                           SpanCase{"five_minutes", At(9, 4), At(9, 16), gr05Min, 109, 111}),
                         [](const auto& info) { return std::string(info.param.name); });

// An inset is the part of a line between the box edge and the event's real time, turned into
// pixels: 10 of 30 minutes on a 30-pixel line is 10. With both flags false the insets are zero
// even though 9:10 and 9:50 fall inside their lines.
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
    // The end is 0:00 of the following day, which must count as the bottom of the 23:30 line and
    // not as the top of a line.
    EXPECT_EQ(in.Bottom, 0);
}

TEST(KaDayViewLayout, WeekendsAreSkippedFromASaturday)
{
    const TDateTime saturday = EncodeDate(2024, 6, 1);
    // The 0.4 is a time of day on that Saturday. It has to be dropped, since the dates are
    // compared as whole days below.
    const std::vector<TDateTime> dates = ColumnDates(saturday + 0.4, 3, false);
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates[0], EncodeDate(2024, 6, 3));  // Monday
    EXPECT_EQ(dates[1], EncodeDate(2024, 6, 4));
    EXPECT_EQ(dates[2], EncodeDate(2024, 6, 5));
    // The span counts calendar days from the date given, skipped ones included: Saturday the 1st
    // to Wednesday the 5th is 5 days for 3 columns.
    EXPECT_EQ(DaysToSpan(saturday, 3, false), 5);

    const TDateTime friday = EncodeDate(2024, 5, 31);
    // A weekend in the middle is skipped as well: Friday is the first column and Monday the
    // second. With weekends shown, as in the next check, Saturday is followed by Sunday.
    EXPECT_EQ(ColumnDates(friday, 2, false).back(), EncodeDate(2024, 6, 3));
    EXPECT_EQ(ColumnDates(saturday, 2, true).back(), EncodeDate(2024, 6, 2));
    EXPECT_EQ(DaysToSpan(saturday, 2, true), 2);
}

TEST(KaDayViewLayout, LastColumnTakesTheRemainder)
{
    // The room is 700 - 60 - 14 - 1 = 625. Integer division gives 208 for each of 3 columns, 624
    // in all, and the pixel left over is reported apart so that the columns together still fill
    // the room.
    const TKaDvColumns c = ColumnLayout(700, 60, 14, 3);  // 625 pixels to share
    EXPECT_EQ(c.Width, 208);
    EXPECT_EQ(c.Remainder, 1);
    // A single column gets it all: 700 - 60 - 2 - 1 = 637.
    EXPECT_EQ(ColumnLayout(700, 60, 2, 1).Width, 637);
}

// The room rule gives 458 div 25 = 18, plus 2, so 20 lines. The last two numbers of the input are
// the first and last line asked for, and 0 to -1 asks for no range. Asking for 0 to 40 would need
// 42 lines, so the 20 that the room gives stand. On the printed page a header of 400 scaled again
// would be 4000 and leave room for only about four lines.
TEST(KaDayViewLayout, VisibleLinesFollowTheRoomOrTheRequestedRange)
{
    // (500 - 40 - 2) div 25 + 2
    EXPECT_EQ(VisibleLineCount({500, 40, 1.0, 25, 48, 0, -1}), 20);
    // The room alone would give 200 lines, so the count is held to the 48 lines of the day.
    EXPECT_EQ(VisibleLineCount({5000, 40, 1.0, 25, 48, 0, -1}), 48);
    // Lines 14 to 36 asked for: 36 - 14 + 2.
    EXPECT_EQ(VisibleLineCount({5000, 40, 1.0, 25, 48, 14, 36}), 24);
    // A range larger than the room is not forced in.
    EXPECT_EQ(VisibleLineCount({500, 40, 1.0, 25, 48, 0, 40}), 20);
    // A printed page: heights come scaled, and the header is not scaled twice.
    EXPECT_EQ(VisibleLineCount({5000, 400, 10.0, 250, 48, 0, -1}), 20);
}

struct HourCase {
    int hour;
    bool first;
    TKaTimeFormat format;
    const char* text;
    const char* suffix;
};

// In 12-hour form the suffix is am or pm on the first label shown and at noon, and "00" on the
// other labels tried here. Hour 0 reads "12", and 14 reads "2". The 24-hour form keeps the hour as
// it is, with "00" even on the first label.
class HourLabelCases : public ::testing::TestWithParam<HourCase> {};

TEST_P(HourLabelCases, LabelsInTwelveAndTwentyFourHourForm)
{
    const HourCase& c = GetParam();
    const TKaDvHourLabel label = HourLabel(c.hour, c.first, c.format);
    EXPECT_EQ(label.Hour, QString::fromLatin1(c.text));
    EXPECT_EQ(label.Suffix, QString::fromLatin1(c.suffix));
}

INSTANTIATE_TEST_SUITE_P(
    KaDayViewLayout, HourLabelCases,
    ::testing::Values(HourCase{7, true, tf12Hour, "7", "am"}, HourCase{14, true, tf12Hour, "2", "pm"},
                      HourCase{0, true, tf12Hour, "12", "am"}, HourCase{8, false, tf12Hour, "8", "00"},
                      HourCase{12, false, tf12Hour, "12", "pm"}, HourCase{13, false, tf12Hour, "1", "00"},
                      HourCase{13, true, tf24Hour, "13", "00"}, HourCase{0, false, tf24Hour, "0", "00"}));

// ---- Levels and overlaps

struct Ev {
    const char* name;
    // An endHour of 24 means midnight at the end of the day. The test turns it into 0:00 of the
    // next day.
    int startHour, startMinute, endHour, endMinute;
};

// The expected order is level by level, and by start time within a level, so it can differ from
// the input order.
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
    // Each record gets its position plus one as its event pointer, so that the first is not null.
    // These pointers lead to no object and must not be dereferenced.
    for (const Ev& e : c.events) {
        TKaDvEventRec rec;
        // The position in the input stands in for the event.
        rec.Event = reinterpret_cast<TKaEvent*>(static_cast<uintptr_t>(names.size() + 1));
        rec.StartTime = At(e.startHour, e.startMinute);
        rec.EndTime = e.endHour == 24 ? At(0, 0, 1) : At(e.endHour, e.endMinute);
        input.push_back(rec);
        // The name is added after the pointer was made from names.size(). That order makes pointer
        // n stand for names[n - 1].
        names.emplace_back(e.name);
    }
    const TKaDvEventArray laid = LayoutDayEvents(input);
    ASSERT_EQ(laid.size(), c.laid.size());
    for (size_t i = 0; i < laid.size(); ++i) {
        const auto& [name, level, divisor] = c.laid[i];
        // Turns the pointer back into the input position, which shows where each event went after
        // the layout reordered them.
        const size_t index = reinterpret_cast<uintptr_t>(laid[i].Event) - 1;
        EXPECT_EQ(names[index], name) << "position " << i;
        EXPECT_EQ(laid[i].Level, level) << name;
        EXPECT_EQ(laid[i].WidthDivisor, divisor) << name;
    }
}

// In acd_half_width A takes level 0, C starts with it and goes to level 1, and D starts just as C
// ends, so it reuses level 1: two levels, half width each. X, which only touches A and C at 9:00,
// keeps the full width. In the spreading case D starts after A has ended and shares level 0 with
// it, so D comes before B in the result.
INSTANTIATE_TEST_SUITE_P(
    KaDayViewLayout, LevelLayoutCases,
    ::testing::Values(
        LayoutCase{"touching_full_width", {{"A", 9, 0, 10, 0}, {"B", 10, 0, 11, 0}}, {{"A", 0, 1}, {"B", 0, 1}}},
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

// Touching ends do not count: an event ending at 12:00 and one starting at 12:00 are apart. This
// is what lets back-to-back events share a level and keep their full width.
TEST(KaDayViewLayout, OverlapRule)
{
    auto ev = [](int h1, int m1, int h2, int m2) {
        TKaDvEventRec r;
        r.StartTime = At(h1, m1);
        r.EndTime = At(h2, m2);
        return r;
    };
    const TKaDvEventRec a = ev(9, 0, 12, 0);
    EXPECT_TRUE(DvEventsOverlap(a, a));                  // itself
    EXPECT_FALSE(DvEventsOverlap(a, ev(12, 0, 13, 0)));  // touching after
    EXPECT_FALSE(DvEventsOverlap(a, ev(8, 0, 9, 0)));    // touching before
    EXPECT_TRUE(DvEventsOverlap(a, ev(10, 0, 11, 0)));   // inside
    EXPECT_TRUE(DvEventsOverlap(a, ev(8, 0, 13, 0)));    // covering
    EXPECT_TRUE(DvEventsOverlap(a, ev(11, 0, 13, 0)));   // crossing the end
}

// An event that does not end after it starts is still judged by the full
// rule: covered by a longer one at its start, it overlaps it.
TEST(KaDayViewLayout, ZeroLengthEventStillOverlapsWhatCoversIt)
{
    // The point runs from 10:00 to 10:00 inside 9:00-11:00. It starts before the span ends and the
    // span starts before it ends, so it needs a level of its own and halves both widths.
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

// The starts are one second apart from 8:00. With 1029 events the last starts at 8:17:08, still
// before the common end at 9:00, so all of them overlap. Events past the limit are left out of the
// result without an error.
TEST(KaDayViewLayout, AtMostTheFirst1024EventsAreLaidOut)
{
    std::vector<TKaDvEventRec> many(KaDvMaxEvents + 5);
    for (size_t i = 0; i < many.size(); ++i) {
        many[i].StartTime = At(8) + static_cast<double>(i) / 86400.0;
        many[i].EndTime = At(9);
    }
    EXPECT_EQ(LayoutDayEvents(many).size(), static_cast<size_t>(KaDvMaxEvents));
}

// Each of 2 levels gets 200 / 2 = 100 pixels, less a gutter of 7 on the right. Level 0 runs from
// 99 to 99 + 100 - 7 = 192, and level 1 from 100 + 100 = 200 to 293. Only level 0 is shifted by
// the one pixel. With divisor 1 the box keeps the whole 200 less the gutter.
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

// ---- An event's icons and text

struct IconCase {
    const char* name;
    QRect box;
    // Where the event starts, which may lie to the right of the box's edge when the time strip is
    // inside the box.
    int left;
    std::array<QSize, 4> sizes;  // by TKaDVIconKind: alarm, recurring, category, custom
    QRect iconRect;
    std::vector<std::pair<TKaDVIconKind, QRect>> places;
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

// The order on screen is custom, category, alarm, recurring, which is not the order of the sizes
// array. Absent icons take no place and are not counted.
class EventIconCases : public ::testing::TestWithParam<IconCase> {};

TEST_P(EventIconCases, PlacesIconsLeftToRightFromTheEventsCorner)
{
    const IconCase& c = GetParam();
    const TKaDvIconLayout icons = LayoutEventIcons(c.box, c.left, c.sizes);
    EXPECT_EQ(icons.IconRect, c.iconRect);
    // The count is checked first because the loop reads that many places, and a place beyond Count
    // holds no icon.
    ASSERT_EQ(icons.Count, static_cast<int>(c.places.size()));
    for (size_t i = 0; i < c.places.size(); ++i) {
        EXPECT_EQ(icons.Places[i].Kind, c.places[i].first) << i;
        EXPECT_EQ(icons.Places[i].Rec, c.places[i].second) << i;
    }
}

// Rect takes left, top, right and bottom, with the last two just past the area: this box is 200
// wide and 60 high.
const QRect Box = Rect(100, 200, 300, 260);
// A default QSize is invalid, with both sides -1. It stands for an icon the event does not have.
const QSize None;

// Icons start one pixel in from the corner and follow each other without gaps: widths 10, 11, 12
// and 13 begin at 101, 111, 122 and 134. The icon rectangle adds the padding to their total width
// and takes the tallest icon's height. It is cut at the box's right edge, but the icons are not:
// two of 14 pixels still reach 129 in a box ending at 120. In a box 10 high, a 32 by 16 icon
// shrinks to 16 by 8. A box 2 high leaves no pixels, so no icon is placed.
INSTANTIATE_TEST_SUITE_P(
    KaDayViewLayout, EventIconCases,
    ::testing::Values(IconCase{"no_icons", Box, 100, {None, None, None, None}, Rect(100, 200, 100, 200), {}},
                      IconCase{"one_alarm",
                               Box,
                               100,
                               {QSize(12, 12), None, None, None},
                               Rect(100, 200, 100 + 12 + KaDvIconPadding, 212),
                               {{diAlarm, Rect(101, 201, 113, 213)}}},
                      IconCase{"drawing_order",
                               Box,
                               100,
                               {QSize(12, 10), QSize(13, 10), QSize(11, 10), QSize(10, 10)},
                               Rect(100, 200, 100 + 46 + KaDvIconPadding, 210),
                               {{diCustom, Rect(101, 201, 111, 211)},
                                {diCategory, Rect(111, 201, 122, 211)},
                                {diAlarm, Rect(122, 201, 134, 211)},
                                {diRecurring, Rect(134, 201, 147, 211)}}},
                      IconCase{"tallest_sets_the_height",
                               Box,
                               100,
                               {QSize(8, 8), QSize(8, 14), None, None},
                               Rect(100, 200, 118, 214),
                               {{diAlarm, Rect(101, 201, 109, 209)}, {diRecurring, Rect(109, 201, 117, 215)}}},
                      // 10 high: 8 pixels for an icon, which keeps its proportions.
                      IconCase{"taller_than_the_box_is_scaled",
                               Rect(100, 200, 300, 210),
                               100,
                               {QSize(16, 16), QSize(32, 16), None, None},
                               Rect(100, 200, 126, 208),
                               {{diAlarm, Rect(101, 201, 109, 209)}, {diRecurring, Rect(109, 201, 125, 209)}}},
                      IconCase{"icon_rect_stops_at_the_box",
                               Rect(100, 200, 120, 260),
                               100,
                               {QSize(14, 14), QSize(14, 14), None, None},
                               Rect(100, 200, 120, 214),
                               {{diAlarm, Rect(101, 201, 115, 215)}, {diRecurring, Rect(115, 201, 129, 215)}}},
                      IconCase{"box_too_low_for_any_icon",
                               Rect(100, 200, 300, 202),
                               100,
                               {QSize(12, 12), None, None, None},
                               Rect(100, 200, 100, 200),
                               {}},
                      // Above level 0 the event starts past the strip.
                      IconCase{"past_the_strip",
                               Box,
                               107,
                               {None, None, QSize(12, 12), None},
                               Rect(107, 200, 121, 212),
                               {{diCategory, Rect(108, 201, 120, 213)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-line case uses origin and room, and a wrapped case uses region. The fields of the other
// kind are fillers and are not compared.
struct TextCase {
    const char* name;
    TKaDVWrapStyle style;
    QRect iconRect;
    int gutterPixels;
    bool wrapped;
    QPoint origin;
    int room;
    std::vector<QRect> region;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class EventTextCases : public ::testing::TestWithParam<TextCase> {};

// Box (100, 200)-(300, 260), gutter 7.
TEST_P(EventTextCases, ChoosesTheTextRegion)
{
    const TextCase& c = GetParam();
    // The 7 is the gutter setting and c.gutterPixels the gutter as drawn. They are separate
    // arguments because a scaled view draws it wider.
    const TKaDvTextPlace place = EventTextPlace(c.style, Box, c.iconRect, 7, c.gutterPixels);
    EXPECT_EQ(place.Wrapped, c.wrapped);
    if (!c.wrapped) {
        EXPECT_EQ(place.Origin, c.origin);
        EXPECT_EQ(place.Room, c.room);
        return;
    }
    ASSERT_EQ(place.RegionCount, static_cast<int>(c.region.size()));
    for (size_t i = 0; i < c.region.size(); ++i)
        EXPECT_EQ(place.Region[i], c.region[i]) << i;
}

// The size one 12 by 12 icon gives: 12 pixels and the padding wide, 12 high, in the corner of Box.
const QRect Icons = Rect(100, 200, 114, 212);

// Doubling the drawn gutter to 14 takes 7 from the room and leaves the origin alone. Flowing text
// has a part beside the icons, from 114, and a part below them that goes back to 107, just past
// the gutter. Icons as tall as the box leave nothing below, so there is one part, starting a
// gutter further on at 121. Without icons both wrapped styles give the same single part from 107.
INSTANTIATE_TEST_SUITE_P(
    KaDayViewLayout, EventTextCases,
    ::testing::Values(
        // One line: the gutter setting moves the start, the drawn gutter narrows the room.
        TextCase{"one_line_after_the_icons",
                 wsNone,
                 Icons,
                 7,
                 false,
                 QPoint(7 + 114 + KaDvTextInset, 200 + KaDvTextInset),
                 300 - 114 - 7 - KaDvTextInset,
                 {}},
        TextCase{"one_line_scaled_gutter",
                 wsNone,
                 Icons,
                 14,
                 false,
                 QPoint(7 + 114 + KaDvTextInset, 200 + KaDvTextInset),
                 300 - 114 - 14 - KaDvTextInset,
                 {}},
        TextCase{"flows_beside_then_below_the_icons",
                 wsIconFlow,
                 Icons,
                 7,
                 true,
                 {},
                 0,
                 {Rect(114, 200, 300, 212), Rect(107, 212, 300, 260)}},
        TextCase{"no_flow_keeps_beside_the_icons", wsNoFlow, Icons, 7, true, {}, 0, {Rect(114, 200, 300, 260)}},
        TextCase{"without_icons", wsIconFlow, Rect(100, 200, 100, 200), 7, true, {}, 0, {Rect(107, 200, 300, 260)}},
        TextCase{"icons_as_tall_as_the_box",
                 wsIconFlow,
                 Rect(100, 200, 114, 260),
                 7,
                 true,
                 {},
                 0,
                 {Rect(121, 200, 300, 260)}},
        TextCase{
            "no_flow_without_icons", wsNoFlow, Rect(100, 200, 100, 200), 7, true, {}, 0, {Rect(107, 200, 300, 260)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KaDayViewLayout, MarksOfTextThatDoesNotFitSitInTheBottomRightCorner)
{
    // Three squares of 3 pixels stand 7 apart, at 280, 287 and 294. The last ends at 297, 3 short
    // of the box's right edge, and all end 4 above its bottom.
    const TKaDvTextPlace place = EventTextPlace(wsIconFlow, Box, Icons, 7, 7);
    EXPECT_EQ(place.Marks[0], Rect(280, 253, 283, 256));
    EXPECT_EQ(place.Marks[1], Rect(287, 253, 290, 256));
    EXPECT_EQ(place.Marks[2], Rect(294, 253, 297, 256));
}

TEST(KaDayViewLayout, EditorBandsAboveAndBelowTheBox)
{
    // Both bands are as wide as the box and 7 high. They lie outside it and touch its edges at 200
    // and 260.
    const std::array<QRect, 2> bands = EditorBands(Box, 7);
    EXPECT_EQ(bands[0], Rect(100, 193, 300, 200));
    EXPECT_EQ(bands[1], Rect(100, 260, 300, 267));
}

// ---- The whole view's layout

TKaEvent* Fake(int n)
{
    // The layout only carries events along; it never reads them.
    return reinterpret_cast<TKaEvent*>(static_cast<uintptr_t>(n * 16));
}

// Index is not set here. Days fills it in once the event has its place in a day's list.
TKaDvEventRec Timed(int n, int h1, int m1, int h2, int m2)
{
    TKaDvEventRec rec;
    rec.Event = Fake(n);
    rec.StartTime = At(h1, m1);
    rec.EndTime = At(h2, m2);
    return rec;
}

// Makes one day for each inner list, on consecutive dates from the Monday that At uses, so that
// the events' times fall on the first of them. Later days get their own date, but their events
// keep the Monday's.
TKaDvContent Days(std::vector<std::vector<TKaDvEventRec>> perDay)
{
    TKaDvContent content;
    content.HasResource = true;
    for (size_t d = 0; d < perDay.size(); ++d) {
        // The reference is good only until the next emplace_back, which may move the days, so each
        // day is completed within its own pass.
        TKaDvDayContent& day = content.Days.emplace_back();
        day.Date = EncodeDate(2024, 6, 3) + static_cast<int>(d);
        day.Events = perDay[d];
        for (size_t i = 0; i < day.Events.size(); ++i)
            day.Events[i].Index = static_cast<int>(i);
    }
    return content;
}

// Four different text measures take the place of a canvas. In the expected sums 16 goes into the
// column head, 15 into the row height (15 + 10), 20 into the hour column's width (2 × 20 + 10) and
// 13 into each all-day row (13 + 5).
const TKaDvMetrics Metrics{16, 15, 20, 13};

TKaDvFrame Frame(int firstLine = 18, bool printMode = false, QRect area = Rect(0, 0, 700, 900))
{
    TKaDvFrame frame;
    frame.Area = area;
    frame.FirstLine = firstLine;
    frame.PrintMode = printMode;
    return frame;
}

// The unscaled view shows (900 - 48 - 47 - 2) div 25 + 2 = 34 lines. Scaling applies to heights
// and to the gutter, but not to the width of the hour column.
TEST(KaDayViewLayout, MeasuresFollowTheMetricsAndTheScale)
{
    TKaDvSettings settings;
    TKaDvContent content = Days({{}});
    TKaDayViewLayout l = LayoutDayView(settings, content, Metrics, Frame());
    EXPECT_EQ(l.ColHeadHeight, 2 * 16 + 15);  // a line for the resource
    EXPECT_EQ(l.RowHeight, 15 + 10);
    EXPECT_EQ(l.RowHeadWidth, 2 * 20 + 10);
    EXPECT_EQ(l.GutterPixels, 7);
    EXPECT_EQ(l.LineCount, 48);
    // (900 - 47 - 1 - 47 - 2) div 25 + 2, the hour column's room.
    EXPECT_EQ(l.VisibleLines, (900 - 48 - 47 - 2) / 25 + 2);

    // Without a resource the column head has one line of text and is 16 + 10 = 26 high.
    content.HasResource = false;
    TKaDvFrame scaled = Frame();
    scaled.Scale = 1.5;
    l = LayoutDayView(settings, content, Metrics, scaled);
    EXPECT_EQ(l.ColHeadHeight, 39);  // 1.5 × 26
    EXPECT_EQ(l.RowHeight, 38);      // 1.5 × 25, rounded
    EXPECT_EQ(l.RowHeadWidth, 50);   // widths are the target's already
    EXPECT_EQ(l.GutterPixels, 11);   // 10.5 rounded away from zero
}

TEST(KaDayViewLayout, LinesAndColumnsFromTheFirstLineShown)
{
    TKaDvSettings settings;
    settings.NumDays = 3;
    const TKaDayViewLayout l = LayoutDayView(settings, Days({{}, {}, {}}), Metrics, Frame());
    ASSERT_EQ(l.Columns.size(), 3u);
    ASSERT_EQ(l.Lines.size(), 3u);
    // The columns start at 52, just past the hour column of 50, and share this room.
    const int room = 700 - 50 - KaDvScreenScrollMargin - 1;
    EXPECT_EQ(l.Columns[0].Rec, Rect(52, l.GridTop + 1, 52 + room / 3, 900 - 2));
    // The last column ends exactly at the end of the room, whatever room / 3 leaves over.
    EXPECT_EQ(RectRight(l.Columns[2].Rec), 52 + room);
    EXPECT_EQ(l.Columns[1].Date, EncodeDate(2024, 6, 4));
    EXPECT_EQ(l.ColHeads[0], Rect(52, 2, 52 + room / 3 - 1, l.ColHeadHeight));
    EXPECT_EQ(l.Lines[1][17].Rec, Rect(-1, -1, -1, -1));
    // The cells begin after the gutter of 7 and the one-pixel line that closes it.
    const int cellsLeft = l.Columns[1].Rec.left() + 7 + 1;
    EXPECT_EQ(l.Lines[1][18].Rec, Rect(cellsLeft, l.GridTop + 1, RectRight(l.Columns[1].Rec), l.GridTop + 26));
    // Each row is 25 high and the next starts where it ends, so no pixel falls between two rows.
    EXPECT_EQ(l.Lines[1][19].Rec.top(), l.GridTop + 26);
    EXPECT_EQ(l.Lines[1][18].Hour, 9);
    EXPECT_TRUE(l.Hits.empty());

    // Printing keeps less room for a scroll bar.
    const TKaDayViewLayout printed = LayoutDayView(settings, Days({{}, {}, {}}), Metrics, Frame(18, true));
    EXPECT_EQ(RectRight(printed.Columns[2].Rec), 52 + 700 - 50 - KaDvPrintScrollMargin - 1);
}

TEST(KaDayViewLayout, EventsAreBoxesOverTheirLinesWithHitsInDrawingOrder)
{
    TKaDvSettings settings;
    // Level 0: 9:00-10:00; level 1 beside it: 9:30-11:00; not shown: 2:00-3:00.
    const TKaDayViewLayout l = LayoutDayView(
        settings, Days({{Timed(1, 9, 0, 10, 0), Timed(2, 9, 30, 11, 0), Timed(3, 2, 0, 3, 0)}}), Metrics, Frame());
    // All three events take part in the level layout, but the one at 2:00 lies above the first
    // line shown and gets neither a box nor a hit area.
    ASSERT_EQ(l.DayLayouts[0].size(), 3u);
    ASSERT_EQ(l.Events.size(), 2u);
    ASSERT_EQ(l.Hits.size(), 2u);
    // The width for events is measured from the cells, past the gutter, and not from the column's
    // edge. Two overlapping events split it in halves.
    const int dayLeft = l.Lines[0][18].Rec.left();
    const int dayWidth = RectRight(l.Columns[0].Rec) - dayLeft;
    const int half = dayWidth / 2;

    const TKaDvEventPlace& first = l.Events[0];
    EXPECT_EQ(first.Event, Fake(1));
    EXPECT_EQ(first.Box,
              Rect(dayLeft - 1, l.Lines[0][18].Rec.top(), dayLeft - 1 + half - 7, RectBottom(l.Lines[0][19].Rec)));
    EXPECT_EQ(first.EventRect, first.Box);
    // At level 0 the strip lies to the left of the box, over the gutter, so the event's own area
    // is the whole box.
    EXPECT_EQ(first.Strip, Rect(dayLeft - 1 - 7, first.Box.top(), dayLeft - 1, RectBottom(first.Box)));
    // The hit area reaches one pixel below the box. The outer parentheses keep the macro from
    // splitting the braces at their commas.
    EXPECT_EQ(l.Hits[0], (TKaEventRec{first.Box.adjusted(0, 0, 0, 1), first.Icons.IconRect, Fake(1)}));

    const TKaDvEventPlace& second = l.Events[1];
    EXPECT_EQ(second.Level, 1);
    EXPECT_EQ(second.Box.left(), dayLeft + half);
    // Above level 0 there is no free gutter, so the strip takes the first 7 pixels of the box and
    // the event's content starts after it.
    EXPECT_EQ(second.EventRect.left(), second.Box.left() + 7);
    // The strip is inside the box and starts half a line down, at 9:30.
    EXPECT_EQ(second.Strip.left(), second.Box.left());
    EXPECT_EQ(second.Box.top(), l.Lines[0][19].Rec.top());
    EXPECT_EQ(second.Strip.top(), second.Box.top());
    EXPECT_EQ(l.Hits[1].Event, Fake(2));
}

TEST(KaDayViewLayout, IconsOnlyOnScreen)
{
    // The layout hands back the same bitmap pointer, so the bitmap has to outlive the layout that
    // refers to it.
    TBitmap bell(12, 12);
    TKaDvContent content = Days({{Timed(1, 9, 0, 10, 0)}});
    TKaDVIcons icons;
    icons[diAlarm] = {true, &bell};
    content.Days[0].Icons.push_back(icons);

    const TKaDayViewLayout screen = LayoutDayView(TKaDvSettings(), content, Metrics, Frame());
    ASSERT_EQ(screen.Events.size(), 1u);
    ASSERT_EQ(screen.Events[0].Icons.Count, 1);
    EXPECT_EQ(screen.Events[0].Icons.Places[0].Bitmap, &bell);
    EXPECT_EQ(screen.Hits[0].IconRect.width(), 12 + KaDvIconPadding);
    // The text flows beside the bell, then below it.
    EXPECT_EQ(screen.Events[0].Text.RegionCount, 2);

    // In print the icon rectangle has no width, so the text has nothing to flow round and keeps a
    // single region.
    const TKaDayViewLayout printed = LayoutDayView(TKaDvSettings(), content, Metrics, Frame(18, true));
    EXPECT_EQ(printed.Events[0].Icons.Count, 0);
    EXPECT_EQ(printed.Hits[0].IconRect.width(), 0);
    EXPECT_EQ(printed.Events[0].Text.RegionCount, 1);
}

TEST(KaDayViewLayout, AllDayEventsComeFirstAndPushTheGridDown)
{
    TKaDvContent content = Days({{Timed(1, 9, 0, 10, 0)}, {}});
    // Each entry is an event and the indexes of the day columns it falls on, counted from 0.
    content.AllDay = {{Fake(7), {0, 1}}, {Fake(8), {0, 1}}};
    TKaDvSettings settings;
    settings.NumDays = 2;
    const TKaDayViewLayout l = LayoutDayView(settings, content, Metrics, Frame());
    const int h = 13 + 5;
    // Two rows of 18 and 10 more put the grid at 47 + 46 = 93. The columns begin below that.
    EXPECT_EQ(l.GridTop, l.ColHeadHeight + 2 * h + 10);
    EXPECT_EQ(l.Columns[0].Rec.top(), l.GridTop + 1);
    EXPECT_EQ(l.AllDayBand, Rect(53 + 0, l.ColHeadHeight, 700, l.GridTop));
    ASSERT_EQ(l.Hits.size(), 3u);
    EXPECT_EQ(l.Hits[0].Event, Fake(7));
    // An all-day event has no icons, and its hit area says so with the marker rectangle.
    EXPECT_EQ(l.Hits[0].IconRect, Rect(-1, -1, -1, -1));
    EXPECT_EQ(l.Hits[1].Rec.top(), l.Hits[0].Rec.top() + h);
    // All-day hits come before those of timed events, so an index into Hits is not an index into
    // Events.
    EXPECT_EQ(l.Hits[2].Event, Fake(1));
}

// Each all-day box covers the columns of the days its event falls on, on
// the event's own row.
TEST(KaDayViewLayout, AllDayBoxesSpanTheirDaysColumns)
{
    struct Expected {
        int row, first, last;
    };
    struct Case {
        const char* name;
        bool printMode;
        std::vector<int> columns;
        // One box for each run of neighbouring days. Monday and Wednesday give two boxes on the
        // same row, since Tuesday between them must stay free.
        std::vector<Expected> boxes;
    };
    const std::vector<Case> cases = {
        {"wednesday", false, {2}, {{1, 2, 2}}},
        {"tuesday to thursday", false, {1, 2, 3}, {{1, 1, 3}}},
        {"whole week", false, {0, 1, 2, 3, 4, 5, 6}, {{1, 0, 6}}},
        {"sunday", false, {6}, {{1, 6, 6}}},
        {"monday and wednesday", false, {0, 2}, {{1, 0, 0}, {1, 2, 2}}},
        {"wednesday in print", true, {2}, {{1, 2, 2}}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, which a plain loop would not do. A failed ASSERT
        // still leaves the whole test, so later cases are then not run.
        SCOPED_TRACE(c.name);
        TKaDvContent content = Days({{}, {}, {}, {}, {}, {}, {}});
        // A whole-week event above, so the one tested sits on the second row.
        content.AllDay = {{Fake(7), {0, 1, 2, 3, 4, 5, 6}}, {Fake(8), c.columns}};
        TKaDvSettings settings;
        settings.NumDays = 7;
        const TKaDayViewLayout l = LayoutDayView(settings, content, Metrics, Frame(18, c.printMode));
        const int h = 13 + 5;
        // Two rows whatever the days: the band keeps its height.
        EXPECT_EQ(l.GridTop, l.ColHeadHeight + 2 * h + 10);
        // The whole-week event adds one box in front, which is why the boxes under test start at
        // index 1.
        ASSERT_EQ(l.AllDay.size(), 1 + c.boxes.size());
        ASSERT_EQ(l.Hits.size(), l.AllDay.size());
        for (size_t b = 0; b < c.boxes.size(); ++b) {
            const TKaDvAllDayPlace& place = l.AllDay[1 + b];
            const Expected& want = c.boxes[b];
            EXPECT_EQ(place.Event, Fake(8));
            EXPECT_EQ(place.Row, want.row);
            EXPECT_EQ(place.FirstColumn, want.first);
            EXPECT_EQ(place.LastColumn, want.last);
            const QRect first = l.Columns[static_cast<size_t>(want.first)].Rec;
            const QRect last = l.Columns[static_cast<size_t>(want.last)].Rec;
            // The box starts 8 pixels into its first column and ends 5 before the right edge of
            // its last.
            EXPECT_EQ(place.Box.left(), first.left() + 8);
            EXPECT_EQ(RectRight(place.Box), RectRight(last) - 5);
            // Rows as before: the second row one text line below the first.
            EXPECT_EQ(place.Box.top(), l.AllDay[0].Box.top() + h);
            EXPECT_EQ(place.Box.height(), h);
            EXPECT_EQ(place.Text, QPoint(place.Box.left() + 7, place.Box.top()));
            // Hits run in step with the boxes, so an event drawn as two boxes can be hit on either
            // one.
            const TKaEventRec& hit = l.Hits[1 + b];
            EXPECT_EQ(hit.Event, Fake(8));
            // The hit area is not the box: it starts 5 pixels further left and 4 higher, and ends
            // 2 above the box's bottom, at the same right edge.
            EXPECT_EQ(hit.Rec,
                      Rect(place.Box.left() - 5, place.Box.top() - 4, RectRight(place.Box), place.Box.top() - 2 + h));
            // Nothing of the box over a day the event does not fall on.
            for (int col = 0; col < 7; ++col) {
                if (col >= want.first && col <= want.last)
                    continue;
                const QRect other = l.Columns[static_cast<size_t>(col)].Rec;
                EXPECT_TRUE(RectRight(place.Box) < other.left() || place.Box.left() > RectRight(other)) << col;
            }
        }
        // The whole week's box starts where the band does, and stops short
        // of the scroll-bar room.
        EXPECT_EQ(l.AllDay[0].Box.left(), l.AllDayBand.left() + 7);
        EXPECT_EQ(RectRight(l.AllDay[0].Box), RectRight(l.Columns[6].Rec) - 5);
        EXPECT_LT(RectRight(l.AllDay[0].Box), l.Right - (c.printMode ? KaDvPrintScrollMargin : KaDvScreenScrollMargin));
    }
}

TEST(KaDayViewLayout, TurnedQuarterLaysOutTheLogicalViewport)
{
    // The area is 900 by 700, but a quarter turn swaps the sides before anything is placed, so the
    // column ends where it would in an unturned view 700 wide.
    TKaDvFrame turned = Frame(18, false, Rect(0, 0, 900, 700));
    turned.Rotation = ra90;
    const TKaDayViewLayout l = LayoutDayView(TKaDvSettings(), Days({{}}), Metrics, turned);
    EXPECT_EQ(l.Right - l.Left, 700);
    EXPECT_EQ(l.Bottom - l.Top, 900);
    EXPECT_EQ(RectRight(l.Columns[0].Rec), 52 + 700 - 50 - KaDvScreenScrollMargin - 1);
}

TEST(KaDayViewLayout, TheSameArgumentsGiveTheSameLayout)
{
    TKaDvSettings settings;
    settings.NumDays = 2;
    const TKaDvContent content = Days({{Timed(1, 9, 0, 12, 0), Timed(2, 10, 0, 11, 0)}, {Timed(3, 8, 0, 9, 0)}});
    // Compares two layouts built separately, member by member through their equality operator. It
    // would fail if a call left something behind that changed the next one.
    EXPECT_EQ(LayoutDayView(settings, content, Metrics, Frame()), LayoutDayView(settings, content, Metrics, Frame()));
}

}  // namespace
