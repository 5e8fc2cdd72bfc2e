// The month view's pure layout: the grid's dates, the key moves of the
// date, the cells with their lines and numbers, the event lines and the
// marker for what does not fit.
#include "KaMonthViewLayout.h"

#include "KaCanvasUtils.h"
#include "KaData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the month view's layout functions with fixed dates and pixel sizes, so no widget or
// painting is involved. The date functions are run from tables of cases; the cell tests share a
// fixture that builds a June 2024 content, passes it to LayoutMonthView with set metrics and a 704
// by 600 frame, and compares the rectangles that come back. Those expected rectangles follow from
// the fixture's metrics and frame, so changing either means working the numbers out again.
struct GridCase {
    int year, month;
    TKaDayType startsOn;
    TDateTime first;
};

class MonthGridCases : public ::testing::TestWithParam<GridCase> {};

// The grid goes back from the 1st to the chosen weekday and stays put when the 1st already falls
// on it. 1 June 2024 is a Saturday: a Sunday start goes back six days to 26 May, a Saturday start
// none.
TEST_P(MonthGridCases, StartOnTheLastFirstWeekdayOnOrBeforeThe1st)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(MonthGridStart(c.year, c.month, c.startsOn), c.first);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthGridCases,
    ::testing::Values(
        // September 2024 begins on a Sunday.
        GridCase{2024, 9, dtSunday, EncodeDate(2024, 9, 1)}, GridCase{2024, 9, dtMonday, EncodeDate(2024, 8, 26)},
        // January 2024 begins on a Monday, June 2024 on a Saturday.
        GridCase{2024, 1, dtMonday, EncodeDate(2024, 1, 1)}, GridCase{2024, 1, dtSunday, EncodeDate(2023, 12, 31)},
        GridCase{2024, 6, dtSunday, EncodeDate(2024, 5, 26)}, GridCase{2024, 6, dtSaturday, EncodeDate(2024, 6, 1)},
        GridCase{2024, 6, dtMonday, EncodeDate(2024, 5, 27)}));

TEST(MonthViewLayout, ColumnsRunFromTheFirstWeekday)
{
    // Columns count on from the first weekday and wrap round the week, so with a Monday start
    // column 6 is Sunday.
    EXPECT_EQ(MonthColumnDay(0, dtMonday), dtMonday);
    EXPECT_EQ(MonthColumnDay(6, dtMonday), dtSunday);
    EXPECT_EQ(MonthColumnDay(1, dtSaturday), dtSunday);
}

// The move is a plain function pointer from date to date, so a shift that also takes a step count
// needs a one-argument wrapper. The name is printed on failure, because the parameter alone would
// not tell which move went wrong.
struct MoveCase {
    const char* name;
    TDateTime (*move)(TDateTime);
    TDateTime from;
    TDateTime to;
};

class MonthMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MonthMoves, GiveTheDay)
{
    const MoveCase& c = GetParam();
    EXPECT_EQ(c.move(c.from), c.to) << c.name;
}

TDateTime Home(TDateTime D) { return MonthHomeDate(D); }
TDateTime End(TDateTime D) { return MonthEndDate(D); }
TDateTime NextMonth(TDateTime D) { return MonthShiftDate(D, 1); }
TDateTime PrevMonth(TDateTime D) { return MonthShiftDate(D, -1); }
TDateTime PrevYear(TDateTime D) { return YearShiftDate(D, -1); }
TDateTime NextYear(TDateTime D) { return YearShiftDate(D, 1); }

// Home and End go to the edge of the month and, when already there, to the same edge of the month
// beyond. A month shift keeps the day but cuts it to the month's length, 31 January 2003 giving 28
// February. A year shift lands on the 1st of the same month, so 29 February 2024 gives 1 February
// 2025 and needs no cutting.
INSTANTIATE_TEST_SUITE_P(
    Dates, MonthMoves,
    ::testing::Values(MoveCase{"Home", Home, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 1)},
                      MoveCase{"Home on the 1st", Home, EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)},
                      MoveCase{"Home in January", Home, EncodeDate(2024, 1, 1), EncodeDate(2023, 12, 1)},
                      MoveCase{"End", End, EncodeDate(2024, 2, 10), EncodeDate(2024, 2, 29)},
                      MoveCase{"End on the last", End, EncodeDate(2024, 1, 31), EncodeDate(2024, 2, 29)},
                      MoveCase{"End in December", End, EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 31)},
                      MoveCase{"Next month", NextMonth, EncodeDate(2003, 1, 31), EncodeDate(2003, 2, 28)},
                      MoveCase{"Previous month", PrevMonth, EncodeDate(2024, 3, 31), EncodeDate(2024, 2, 29)},
                      MoveCase{"Previous year", PrevYear, EncodeDate(2004, 3, 15), EncodeDate(2003, 3, 1)},
                      MoveCase{"Next year", NextYear, EncodeDate(2024, 2, 29), EncodeDate(2025, 2, 1)}));

class MonthLayoutTest : public ::testing::Test {
protected:
    // Puts the given number of blank events into one cell of the June 2024 grid. The content gets
    // plain pointers while Owned keeps the events alive, so a content must not outlive the
    // fixture.
    TKaMvContent Content(int Events = 0, int Cell = 0)
    {
        TKaMvContent content;
        content.HasResource = true;
        content.Year = 2024;
        content.Month = 6;
        content.First = EncodeDate(2024, 5, 26);
        for (int i = 0; i < Events; ++i)
            content.Events[static_cast<size_t>(Cell)].push_back(Owned.emplace_back(std::make_unique<TKaEvent>()).get());
        return content;
    }

    // Day head 20, numbers 13 high and 16 wide in bold italic, lines 15.
    TKaMvMetrics Metrics{13, 13, 16, 13};
    // Columns (704 - 4) div 7 = 100 wide, rows (600 - 40 - 4) div 6 = 92 high.
    TKaMvFrame Frame{QRect(0, 0, 704, 600), ra0, ds3d};
    // Holds the events by pointer, so their addresses stay valid while the vector grows.
    std::vector<std::unique_ptr<TKaEvent>> Owned;
};

TEST_F(MonthLayoutTest, CellsLieOnePixelApartAndStayInsideTheFrame)
{
    const TKaMonthViewLayout layout = LayoutMonthView(Content(), Metrics, Frame);
    EXPECT_EQ(layout.ColWidth, 100);
    EXPECT_EQ(layout.RowHeight, 92);
    EXPECT_EQ(layout.Band, Rect(2, 2, 701, 20));
    EXPECT_EQ(layout.DayNames, Rect(1, 23, 701, 40));
    EXPECT_EQ(layout.UpDown, Rect(5, 4, 37, 20));
    EXPECT_EQ(layout.Cells[0].Rec, Rect(1, 44, 101, 136));
    // Cells repeat every 101 pixels across and 93 down, the size plus a one pixel gap: 1 + 101 =
    // 102 here, and 44 + 93 = 137 for the row below.
    EXPECT_EQ(layout.Cells[1].Rec, Rect(102, 44, 202, 136));
    EXPECT_EQ(layout.Cells[7].Rec, Rect(1, 137, 101, 229));
    // The last column reaches the frame; the last row stops at it.
    EXPECT_EQ(RectRight(layout.Cells[6].Rec), 702);
    // At full size this cell would run to 607 + 100 = 707 and 509 + 92 = 601; it is cut at 702 and
    // 598.
    EXPECT_EQ(layout.Cells[41].Rec, Rect(607, 509, 702, 598));
    for (const TKaMvCell& cell : layout.Cells) {
        EXPECT_LE(RectBottom(cell.Fill), 598);
        EXPECT_LE(RectBottom(cell.RightLine), 598);
    }
    // Grid lines in the gaps.
    EXPECT_EQ(layout.Cells[0].RightLine, Rect(101, 44, 102, 137));
    EXPECT_EQ(layout.Cells[0].BottomLine, Rect(1, 136, 102, 137));
    // The last column has no neighbour, hence no line at its right, and its bottom line stops at
    // the frame.
    EXPECT_TRUE(layout.Cells[6].RightLine.isEmpty());
    EXPECT_EQ(RectRight(layout.Cells[6].BottomLine), 702);
    EXPECT_EQ(layout.Cells[0].NumberRight, 96);
}

TEST_F(MonthLayoutTest, HoldsFortyTwoConsecutiveDatesWithOtherMonthsMarked)
{
    const TKaMonthViewLayout layout = LayoutMonthView(Content(), Metrics, Frame);
    for (int i = 0; i < KaMvCells; ++i)
        EXPECT_EQ(layout.Cells[static_cast<size_t>(i)].Date, EncodeDate(2024, 5, 26) + i);
    EXPECT_TRUE(layout.Cells[5].OffDay);    // 31 May
    EXPECT_FALSE(layout.Cells[6].OffDay);   // 1 June
    EXPECT_FALSE(layout.Cells[35].OffDay);  // 30 June
    EXPECT_TRUE(layout.Cells[36].OffDay);   // 1 July
}

struct LinesCase {
    int events;
    int lines;
    bool more;
};

// Takes the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in that base a second time.
class MonthLayoutLines : public MonthLayoutTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(MonthLayoutLines, DrawWholeLinesAndMarkTheRest)
{
    const LinesCase& c = GetParam();
    // Cell 8 is the second column of the second row, so its corner is (102, 137), clear of the
    // grid's outer edges.
    const TKaMonthViewLayout layout = LayoutMonthView(Content(c.events, 8), Metrics, Frame);
    const TKaMvCell& cell = layout.Cells[8];
    ASSERT_EQ(static_cast<int>(cell.Lines.size()), c.lines);
    EXPECT_EQ(cell.More, c.more);
    EXPECT_EQ(cell.HasEvents, c.events > 0);
    for (const TKaMvLine& line : cell.Lines)
        EXPECT_LE(RectBottom(line.Rec), RectBottom(cell.Rec));
    if (c.lines > 1) {
        // The first line keeps clear of the day number; the next are one
        // pixel apart and full width.
        EXPECT_EQ(cell.Lines[0].Rec, Rect(102, 137, 181, 152));
        EXPECT_EQ(cell.Lines[1].Rec, Rect(102, 153, 202, 168));
    }
    if (c.more) {
        // Five lines end at 216 and the cell at 229; the marker sits in the strip between and
        // costs no line.
        EXPECT_EQ(cell.Marks[0], Rect(182, 222, 185, 225));
    }
}

// A cell 92 high holds five lines of 15, one pixel apart.
INSTANTIATE_TEST_SUITE_P(Cells, MonthLayoutLines,
                         ::testing::Values(LinesCase{0, 0, false}, LinesCase{2, 2, false}, LinesCase{5, 5, false},
                                           LinesCase{6, 5, true}, LinesCase{40, 5, true}));

TEST_F(MonthLayoutTest, EventsNeedAResourceAndShowEvents)
{
    TKaMvContent content = Content(3, 10);
    content.ShowEvents = false;
    TKaMonthViewLayout layout = LayoutMonthView(content, Metrics, Frame);
    EXPECT_TRUE(layout.Cells[10].Lines.empty());
    EXPECT_TRUE(layout.Cells[10].HasEvents);  // the number may still show it
    // The content still holds its three events, so it is the flag that hides them.
    content.HasResource = false;
    layout = LayoutMonthView(content, Metrics, Frame);
    EXPECT_FALSE(layout.Cells[10].HasEvents);
    EXPECT_TRUE(layout.Hits.empty());
}

TEST_F(MonthLayoutTest, CellAtPointIncludesTheEdges)
{
    const TKaMonthViewLayout layout = LayoutMonthView(Content(), Metrics, Frame);
    EXPECT_EQ(MonthCellAt(layout, QPoint(50, 90)), 0);
    EXPECT_EQ(MonthCellAt(layout, QPoint(1, 44)), 0);
    EXPECT_EQ(MonthCellAt(layout, QPoint(700, 590)), 41);
    EXPECT_EQ(MonthCellAt(layout, QPoint(50, 30)), -1);
}

// The layout is worked out upright whatever the angle: the turned frame's height of 704 becomes
// the width, and the cells equal those of the unturned frame. Code that draws has to turn the
// points itself.
TEST_F(MonthLayoutTest, TurnedViewportsLayOutTheSameGrid)
{
    TKaMvFrame turned{QRect(0, 0, 600, 704), ra270, ds3d};
    const TKaMonthViewLayout upright = LayoutMonthView(Content(4, 3), Metrics, Frame);
    const TKaMonthViewLayout layout = LayoutMonthView(Content(4, 3), Metrics, turned);
    EXPECT_EQ(layout.Right - layout.Left, 704);
    EXPECT_EQ(layout.Cells[41].Rec, upright.Cells[41].Rec);
    // One hit area for each of the four event lines shown.
    EXPECT_EQ(layout.Hits.size(), 4u);
}

}  // namespace
