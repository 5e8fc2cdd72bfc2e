// The week view's pure layout: the week a date falls in, the day boxes, the
// arrow-key moves between them, and a rendering's layout value with its
// all-day band, event lines and the marker for what does not fit.
#include "KaWeekViewLayout.h"

#include "KaCanvasUtils.h"
#include "KaData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One week-start case: a moment, the weekday weeks start on, and the midnight the week must begin
// at. The expected value carries no time of day, so a date with a fraction, such as 16 June + 0.6,
// also checks that the fraction is dropped.
struct WeekStartCase {
    TDateTime date;
    TKaDayType startsOn;
    TDateTime expected;
};

class WeekStartCases : public ::testing::TestWithParam<WeekStartCase> {};

TEST_P(WeekStartCases, IsTheLastFirstWeekdayOnOrBefore)
{
    const WeekStartCase& c = GetParam();
    EXPECT_EQ(WeekStartOf(c.date, c.startsOn), c.expected);
}

// 10 June 2024 is a Monday, 16 June a Sunday.
INSTANTIATE_TEST_SUITE_P(
    Weeks, WeekStartCases,
    ::testing::Values(WeekStartCase{EncodeDate(2024, 6, 16) + 0.6, dtMonday, EncodeDate(2024, 6, 10)},
                      WeekStartCase{EncodeDate(2024, 6, 10), dtMonday, EncodeDate(2024, 6, 10)},
                      WeekStartCase{EncodeDate(2024, 6, 12) + 0.25, dtMonday, EncodeDate(2024, 6, 10)},
                      WeekStartCase{EncodeDate(2024, 6, 16), dtSunday, EncodeDate(2024, 6, 16)},
                      WeekStartCase{EncodeDate(2024, 6, 15) + 0.9, dtSunday, EncodeDate(2024, 6, 9)},
                      WeekStartCase{EncodeDate(2024, 1, 1), dtSunday, EncodeDate(2023, 12, 31)},
                      WeekStartCase{EncodeDate(2024, 6, 12), dtSaturday, EncodeDate(2024, 6, 8)}));

TEST(WeekViewLayout, TheWeekIsSevenDaysWithItsEndExcluded)
{
    // TDateTime counts days, so 1.0 / 1440 is one minute. The checks sit one minute inside and one
    // minute outside each end of the half-open range from monday to monday + 7.
    const TDateTime monday = EncodeDate(2024, 6, 10);
    EXPECT_TRUE(InWeek(monday, monday));
    EXPECT_TRUE(InWeek(monday + 7 - 1.0 / 1440, monday));
    // Midnight after Sunday, as the month view hands it over, starts the next week.
    EXPECT_FALSE(InWeek(monday + 7, monday));
    EXPECT_FALSE(InWeek(monday - 1.0 / 1440, monday));
}

TEST(WeekViewLayout, BoxesFillTwoColumnsWithTheLastTwoHalfHigh)
{
    // Viewport 600 x 400, header 25: a day is (400 - 25) div 3 = 125 high.
    const auto boxes = WeekDayBoxes(0, 0, 600, 400, 25, ds3d);
    // The first three boxes fill the left column and end at 25 + 125, 25 + 250 and 25 + 375. The
    // first starts at 28, a little below the header, so it is 122 high and not 125.
    EXPECT_EQ(boxes[0], Rect(1, 28, 301, 150));
    EXPECT_EQ(boxes[1], Rect(1, 150, 301, 275));
    EXPECT_EQ(boxes[2], Rect(1, 275, 301, 400));
    EXPECT_EQ(boxes[3], Rect(300, 28, 598, 150));
    EXPECT_EQ(boxes[4], Rect(300, 150, 598, 275));
    // The last two days share the third row of the right column. Half of 125 is 62 in whole
    // numbers, so they run 275 to 337 and 337 to 399, one pixel short of the viewport's 400.
    EXPECT_EQ(boxes[5], Rect(300, 275, 598, 337));
    EXPECT_EQ(boxes[6], Rect(300, 337, 598, 399));
    EXPECT_EQ(boxes[5].height(), 125 / 2);
    EXPECT_EQ(boxes[6].height(), 125 / 2);

    // The flat style gives up less room to the frame: the first box starts one pixel higher than
    // in 3D, at 27 instead of 28, and the right column ends at 599 instead of 598.
    const auto flat = WeekDayBoxes(0, 0, 600, 400, 25, dsFlat);
    EXPECT_EQ(flat[0].top(), 27);
    EXPECT_EQ(RectRight(flat[3]), 599);
}

// Both places are indexes counted from the week's first day, not weekdays. The function under test
// returns an offset, which the test adds to `from` before it compares with `to`.
struct MoveCase {
    TKaWvMove move;
    int from;
    int to;
};

class WeekMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(WeekMoves, StayInsideTheWeek)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(c.from + WeekMoveOffset(c.move, c.from), c.to);
}

// Places in a week starting on Monday: 0 Monday ... 6 Sunday.
INSTANTIATE_TEST_SUITE_P(Keys, WeekMoves,
                         ::testing::Values(MoveCase{wmUp, 0, 2},         // Monday to Wednesday
                                           MoveCase{wmDown, 2, 0},       // Wednesday to Monday
                                           MoveCase{wmLeftRight, 6, 2},  // Sunday to Wednesday
                                           MoveCase{wmLeftRight, 0, 3}, MoveCase{wmLeftRight, 2, 5},
                                           MoveCase{wmLeftRight, 4, 1}, MoveCase{wmUp, 3, 6}, MoveCase{wmUp, 6, 5},
                                           MoveCase{wmUp, 1, 0}, MoveCase{wmDown, 6, 3}, MoveCase{wmDown, 5, 6},
                                           MoveCase{wmDown, 0, 1}));

// Goes through all 21 pairs of move and place. No move may stay where it is or leave the week, so
// the date a view reaches with a plain arrow remains in the week it shows.
TEST(WeekViewLayout, EveryMoveLandsInTheWeek)
{
    for (TKaWvMove move : {wmLeftRight, wmUp, wmDown})
        for (int i = 0; i < KaWvDays; ++i) {
            const int to = i + WeekMoveOffset(move, i);
            EXPECT_GE(to, 0);
            EXPECT_LT(to, KaWvDays);
            EXPECT_NE(to, i);
        }
    // A place outside 0 to 6 gives no offset at all, so a caller with a bad index stays put.
    EXPECT_EQ(WeekMoveOffset(wmUp, 7), 0);
}

class WeekLayoutTest : public ::testing::Test {
protected:
    // Builds the week of 10 June 2024 with the given numbers of timed and all-day events, all on
    // one day. The lists hold plain pointers into Events, so a content must not be used after the
    // fixture is gone.
    TKaWvContent Content(int Timed, int AllDay = 0, int Day = 0)
    {
        TKaWvContent content;
        content.HasResource = true;
        content.WeekStart = EncodeDate(2024, 6, 10);
        for (int i = 0; i < Timed; ++i)
            content.Days[static_cast<size_t>(Day)].Timed.push_back(NewEvent());
        for (int i = 0; i < AllDay; ++i)
            content.Days[static_cast<size_t>(Day)].AllDay.push_back(NewEvent());
        return content;
    }
    // The fixture owns each event. Growing the vector moves the unique_ptrs but not the events
    // they point to, so pointers handed out earlier stay valid.
    TKaEvent* NewEvent() { return Events.emplace_back(std::make_unique<TKaEvent>()).get(); }

    // Header 25, day heads 20, event lines 15, all-day rows 20 high.
    TKaWvMetrics Metrics{15, 13, 13, 13};
    // The same viewport as in the box test, so the box numbers worked out there hold for the
    // layouts here too.
    TKaWvFrame Frame{QRect(0, 0, 600, 400), ra0, ds3d};
    std::vector<std::unique_ptr<TKaEvent>> Events;
};

TEST_F(WeekLayoutTest, MeasuresFollowTheFonts)
{
    const TKaWeekViewLayout layout = LayoutWeekView(Content(0), Metrics, Frame);
    EXPECT_EQ(layout.HeaderHeight, 25);
    EXPECT_EQ(layout.DayHeadHeight, 20);
    EXPECT_EQ(layout.LineHeight, 15);
    EXPECT_EQ(layout.DayHeight, 125);
    EXPECT_EQ(layout.Middle, 300);
    EXPECT_EQ(layout.HeaderBand, Rect(2, 2, 597, 25));
    // The up-down control: h = trunc(25 * 0.8) = 20 high, twice as wide.
    EXPECT_EQ(layout.UpDown, Rect(5, 4, 45, 24));
    // The line between the columns is one pixel wide, from Middle to Middle + 1.
    EXPECT_EQ(layout.Divider, Rect(300, 27, 301, 399));
    for (int i = 0; i < KaWvDays; ++i)
        EXPECT_EQ(layout.Days[static_cast<size_t>(i)].Date, EncodeDate(2024, 6, 10) + i);
    EXPECT_EQ(layout.Days[0].Head, Rect(1, 28, 301, 48));
}

// How many timed events go on which day, how many lines must be drawn, and whether the marker for
// left-out events must show.
struct FitCase {
    int timed;
    int day;
    int lines;
    bool more;
};

// Takes its parameter through WithParamInterface because the fixture it builds on already derives
// from ::testing::Test; TestWithParam would bring in a second one.
class WeekLayoutFits : public WeekLayoutTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WeekLayoutFits, DrawsWholeLinesAndMarksTheRest)
{
    const FitCase& c = GetParam();
    const TKaWeekViewLayout layout = LayoutWeekView(Content(c.timed, 0, c.day), Metrics, Frame);
    const TKaWvDayPlace& day = layout.Days[static_cast<size_t>(c.day)];
    EXPECT_EQ(static_cast<int>(day.Lines.size()), c.lines);
    EXPECT_EQ(day.More, c.more);
    // RectBottom gives the edge just past the last row, matching how Rect takes its arguments,
    // whereas QRect::bottom() would be one less. A line may therefore end exactly on the box's
    // edge.
    for (const TKaWvLine& line : day.Lines)
        EXPECT_LE(RectBottom(line.Rec), RectBottom(day.Box));
    if (c.more) {
        // The last mark is a 3 by 3 square near the lower right corner. For Monday's box, which
        // ends at 301 and 150, it is Rect(295, 143, 298, 146).
        EXPECT_EQ(day.Marks[2], Rect(RectRight(day.Box) - 6, RectBottom(day.Box) - 7, RectRight(day.Box) - 3,
                                     RectBottom(day.Box) - 4));
    }
    // An event that found no room has no hit either, so it can't be picked with the mouse.
    EXPECT_EQ(static_cast<int>(layout.Hits.size()), c.lines);
}

// Monday's box is 122 high: six lines of 15 below its 20-pixel head; a
// seventh would end 3 pixels below it and is left out. Saturday's holds two.
INSTANTIATE_TEST_SUITE_P(Boxes, WeekLayoutFits,
                         ::testing::Values(FitCase{6, 0, 6, false}, FitCase{7, 0, 6, true}, FitCase{30, 0, 6, true},
                                           FitCase{2, 5, 2, false}, FitCase{3, 5, 2, true}, FitCase{3, 6, 2, true}));

TEST_F(WeekLayoutTest, AllDayEventsComeFirstInTheirBand)
{
    const TKaWeekViewLayout layout = LayoutWeekView(Content(2, 2), Metrics, Frame);
    const TKaWvDayPlace& day = layout.Days[0];
    // Two rows of 20 and 10 pixels of spacing make the band 50 high, from the end of the head at
    // 48 to 98. The timed lines start right there.
    EXPECT_EQ(day.AllDayBand, Rect(1, 48, 301, 98));
    ASSERT_EQ(day.AllDay.size(), 2u);
    EXPECT_EQ(day.AllDay[0].Box, Rect(8, 55, 296, 75));
    EXPECT_EQ(day.AllDay[0].Text, QPoint(15, 58));
    EXPECT_EQ(day.AllDay[1].Box, Rect(8, 75, 296, 95));
    ASSERT_EQ(day.Lines.size(), 2u);
    EXPECT_EQ(day.Lines[0].Rec, Rect(1, 98, 301, 113));
    // Hits in drawing order: the all-day events, then the lines.
    ASSERT_EQ(layout.Hits.size(), 4u);
    // The hit area of an all-day event is smaller than its box: it starts at the height of the
    // text, 58, and is one line of 15 high.
    EXPECT_EQ(layout.Hits[0].Rec, Rect(8, 58, 296, 73));
    EXPECT_EQ(layout.Hits[0].Event, day.AllDay[0].Event);
    EXPECT_EQ(layout.Hits[2].Event, day.Lines[0].Event);
}

TEST_F(WeekLayoutTest, NothingIsLaidOutWithoutAResourceOrRoom)
{
    // The content holds three events, so the empty result comes from the missing resource and not
    // from an empty week.
    TKaWvContent content = Content(3);
    content.HasResource = false;
    EXPECT_TRUE(LayoutWeekView(content, Metrics, Frame).Hits.empty());
    // In a view 150 high Saturday's box is 20 high, too low for a head of
    // 20 plus 10.
    TKaWvFrame low = Frame;
    // The day height is (150 - 25) div 3 = 41, and half of that is 20.
    low.Area = QRect(0, 0, 600, 150);
    EXPECT_TRUE(LayoutWeekView(Content(3, 0, 5), Metrics, low).Days[5].Lines.empty());
}

TEST_F(WeekLayoutTest, TurnedViewportsSwapWidthAndHeight)
{
    TKaWvFrame turned = Frame;
    turned.Area = QRect(0, 0, 400, 600);
    turned.Rotation = ra90;
    // Each Content call makes new events, so the two layouts can't be equal as a whole. The boxes
    // are what they must share: a turned page is laid out in upright coordinates.
    const TKaWeekViewLayout upright = LayoutWeekView(Content(4), Metrics, Frame);
    const TKaWeekViewLayout layout = LayoutWeekView(Content(4), Metrics, turned);
    EXPECT_EQ(layout.Right - layout.Left, 600);
    EXPECT_EQ(layout.Bottom - layout.Top, 400);
    for (int i = 0; i < KaWvDays; ++i)
        EXPECT_EQ(layout.Days[static_cast<size_t>(i)].Box, upright.Days[static_cast<size_t>(i)].Box);
}

TEST_F(WeekLayoutTest, AtMostTheHitArrayIsRecorded)
{
    TKaWvFrame tall = Frame;
    // Each day is (100000 - 25) div 3 = 33325 pixels high, while 600 lines of 15 need 9000.
    // Nothing is left out for lack of room, so the limit on the hits is the one thing that can
    // cut.
    tall.Area = QRect(0, 0, 600, 100000);
    TKaWvContent content = Content(600, 0, 0);
    for (int i = 0; i < 600; ++i)
        content.Days[1].Timed.push_back(NewEvent());
    // Drawing and hit recording have separate limits: all 1200 lines are laid out, but the hits
    // stop at KaDvMaxEvents.
    const TKaWeekViewLayout layout = LayoutWeekView(content, Metrics, tall);
    EXPECT_EQ(layout.Days[0].Lines.size() + layout.Days[1].Lines.size(), 1200u);
    EXPECT_EQ(static_cast<int>(layout.Hits.size()), KaDvMaxEvents);
}

TEST_F(WeekLayoutTest, DayAtPointFindsTheBoxEdgesIncluded)
{
    const TKaWeekViewLayout layout = LayoutWeekView(Content(0), Metrics, Frame);
    EXPECT_EQ(WeekDayAt(layout, QPoint(100, 100)), 0);
    EXPECT_EQ(WeekDayAt(layout, QPoint(450, 390)), 6);
    EXPECT_EQ(WeekDayAt(layout, QPoint(450, 300)), 5);
    // The first box's upper left corner belongs to the day.
    EXPECT_EQ(WeekDayAt(layout, QPoint(1, 28)), 0);
    // A point in the header band lies in no day and gives -1, which callers must check before
    // using it as an index.
    EXPECT_EQ(WeekDayAt(layout, QPoint(100, 10)), -1);
}

}  // namespace

namespace {

TEST(WeekViewLayout, ADaysEventsGoByTheirTimeOfDay)
{
    std::vector<std::unique_ptr<TKaEvent>> owned;
    // Makes an event of one hour, owned by the vector above. None is flagged as all-day; the one
    // called so simply starts at midnight.
    const auto event = [&](TDateTime Start) {
        auto& e = owned.emplace_back(std::make_unique<TKaEvent>());
        e->SetStartTime(Start);
        e->SetEndTime(Start + 1.0 / 24);
        return e.get();
    };
    // A series that began weeks earlier at 16:00 comes after the day's 08:30.
    TKaEvent* series = event(EncodeDate(2024, 5, 1) + 16.0 / 24);
    TKaEvent* early = event(EncodeDate(2024, 6, 12) + 8.5 / 24);
    TKaEvent* allDay = event(EncodeDate(2024, 6, 12));
    TKaEvent* sameTimeFirst = event(EncodeDate(2024, 6, 1) + 10.0 / 24);
    TKaEvent* sameTimeSecond = event(EncodeDate(2024, 6, 12) + 10.0 / 24);
    // The list starts out of order, with the two events at 10:00 apart. After sorting, midnight
    // comes first and 16:00 last whatever the dates, and the two at 10:00 keep the order they were
    // given in.
    std::vector<TKaEvent*> day{series, sameTimeFirst, early, allDay, sameTimeSecond};
    SortByTimeOfDay(day);
    EXPECT_EQ(day, (std::vector<TKaEvent*>{allDay, early, sameTimeFirst, sameTimeSecond, series}));
}

}  // namespace
