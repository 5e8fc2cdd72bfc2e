// The month calendar's pure layout: the day table for a month and a first
// weekday, the date of every position, the grid for an area, the buttons
// and the cell under a point, all without a widget.
#include "KaCalendarLayout.h"

#include "KaCanvasUtils.h"

#include <gtest/gtest.h>

namespace {

struct DayTableCase {
    int year;
    int month;
    TKaDayType weekStarts;
    int firstPos;
    int lastPos;
    int firstShownDay;  // the day number at position 1
};

class DayTableCases : public ::testing::TestWithParam<DayTableCase> {};

TEST_P(DayTableCases, PutsTheFirstUnderItsWeekdayAndFillsAroundIt)
{
    const DayTableCase& c = GetParam();
    const TKaCalDayTable table = BuildDayTable(c.year, c.month, c.weekStarts);
    EXPECT_EQ(table.FirstPos, c.firstPos);
    EXPECT_EQ(table.LastPos, c.lastPos);
    EXPECT_EQ(table.Days[1], c.firstShownDay);
    EXPECT_EQ(table.Days[static_cast<size_t>(table.FirstPos)], 1);
    EXPECT_EQ(table.Days[static_cast<size_t>(table.LastPos)], MonthDays(c.year, c.month));
    // The 1st stands in the column of its weekday.
    const TDateTime first = EncodeDate(c.year, c.month, 1);
    EXPECT_EQ(static_cast<int>(DayOfColumn(ColOfPosition(table.FirstPos), c.weekStarts)), DayOfWeek(first) - 1);
    // Every position's date agrees with its number and runs on day by day.
    for (int p = 1; p <= KaCalPositions; ++p) {
        const TDateTime date = DateAtPosition(table, p);
        int y = 0, m = 0, d = 0;
        DecodeDate(date, y, m, d);
        EXPECT_EQ(d, table.Days[static_cast<size_t>(p)]) << "position " << p;
        EXPECT_EQ(date - first, p - table.FirstPos);
        EXPECT_EQ(InMonth(table, p), m == c.month) << "position " << p;
    }
    EXPECT_EQ(table.Days[static_cast<size_t>(table.LastPos + 1)], 1);
}

INSTANTIATE_TEST_SUITE_P(Months, DayTableCases,
                         ::testing::Values(
                             // June 2025 begins on a Sunday: the seventh column when weeks start on Monday.
                             DayTableCase{2025, 6, dtMonday, 7, 36, 26}, DayTableCase{2025, 6, dtSunday, 1, 30, 1},
                             DayTableCase{2026, 12, dtSunday, 3, 33, 29}, DayTableCase{2026, 12, dtSaturday, 4, 34, 28},
                             DayTableCase{2026, 2, dtSunday, 1, 28, 1}, DayTableCase{2024, 2, dtMonday, 4, 32, 29},
                             DayTableCase{2024, 1, dtSunday, 2, 32, 31},
                             DayTableCase{2024, 3, dtWednesday, 3, 33, 28}));

TEST(CalendarGrid, MonthStartingSundayWithMondayWeeksFillsTheFirstRowFromTheLeft)
{
    const TKaCalDayTable table = BuildDayTable(2025, 6, dtMonday);
    EXPECT_EQ(RowOfPosition(table.FirstPos), 2);
    EXPECT_EQ(ColOfPosition(table.FirstPos), 6);
    EXPECT_EQ(DayOfColumn(0, dtMonday), dtMonday);
    EXPECT_EQ(DayOfColumn(6, dtMonday), dtSunday);
}

struct GridCase {
    int width;
    int height;
    int textHeight;
    bool buttonRow;
    std::array<int, 7> cols;
    std::array<int, 9> rows;
};

class GridCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCases, SplitsTheAreaIntoColumnsAndRows)
{
    const GridCase& c = GetParam();
    const TKaCalGrid grid = LayoutCalendarGrid(QPoint(0, 0), c.width, c.height, c.textHeight, c.buttonRow);
    EXPECT_EQ(grid.ColWidths, c.cols);
    EXPECT_EQ(grid.RowHeights, c.rows);
    // Cells follow each other from (4, 4) without gaps.
    for (int r = 0; r < KaCalRows; ++r)
        for (int col = 0; col < KaCalCols; ++col) {
            const QRect& cell = grid.Cells[r][col];
            EXPECT_EQ(cell.width(), c.cols[col]);
            EXPECT_EQ(cell.height(), c.rows[r]);
            EXPECT_EQ(cell.left(), col == 0 ? 4 : RectRight(grid.Cells[r][col - 1]));
            EXPECT_EQ(cell.top(), r == 0 ? 4 : RectBottom(grid.Cells[r - 1][col]));
        }
    // The rows used fill the height but for the margins.
    const int used = c.buttonRow ? 8 : 7;
    EXPECT_EQ(RectBottom(grid.Cells[used][0]), c.height - 4);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, GridCases,
    ::testing::Values(
        // 192 / 7 = 27 rest 3: the first four columns one wider.
        GridCase{200, 140, 13, true, {28, 28, 28, 28, 27, 27, 27}, {20, 21, 13, 13, 13, 13, 13, 13, 13}},
        // Without Revert and Today the six week rows take the height.
        GridCase{200, 140, 13, false, {28, 28, 28, 28, 27, 27, 27}, {20, 22, 15, 15, 15, 15, 15, 15, 0}},
        // A remainder of 0 still widens the first column.
        GridCase{78, 100, 10, false, {11, 10, 10, 10, 10, 10, 10}, {16, 16, 10, 10, 10, 10, 10, 10, 0}},
        GridCase{400, 300, 15, true, {57, 56, 56, 56, 56, 56, 56}, {23, 24, 35, 35, 35, 35, 35, 35, 35}}));

TEST(CalendarGrid, ATinyAreaGivesNoNegativeSizes)
{
    const TKaCalGrid grid = LayoutCalendarGrid(QPoint(0, 0), 5, 5, 13, true);
    for (int w : grid.ColWidths)
        EXPECT_GE(w, 0);
    for (int r = 2; r < KaCalRows; ++r)
        EXPECT_GE(grid.RowHeights[r], 0);
}

TEST(CalendarButtons, SitInTheTitleCornersAndTheButtonRow)
{
    const TKaCalGrid grid = LayoutCalendarGrid(QPoint(0, 0), 200, 140, 13, true);
    const TKaCalButtonRects rects = LayoutCalendarButtons(grid, QPoint(0, 0), 200, 140, 10, {});
    EXPECT_EQ(rects[cbPrevYear], QRect(4, 4, 23, 16));
    EXPECT_EQ(rects[cbPrevMonth], QRect(27, 4, 24, 16));
    EXPECT_EQ(rects[cbNextYear], QRect(172, 4, 24, 16));
    EXPECT_EQ(rects[cbNextMonth], QRect(149, 4, 23, 16));
    EXPECT_EQ(rects[cbToday], QRect(146, 124, 50, 13));
    EXPECT_EQ(rects[cbRevert], QRect(92, 124, 50, 13));

    // A glyph wider than the column sets the least width; hidden buttons get none.
    const TKaCalButtonRects narrow = LayoutCalendarButtons(grid, QPoint(0, 0), 200, 140, 30, {true, false, false});
    EXPECT_EQ(narrow[cbPrevYear].width(), 33);
    EXPECT_TRUE(narrow[cbRevert].isEmpty());
    EXPECT_TRUE(narrow[cbToday].isEmpty());
}

TEST(CalendarLayout, TitleRunsFromColumnOneToColumnSixAndKeepsTheAreaOrigin)
{
    TKaCalLayoutInput input;
    input.Area = QRect(100, 50, 200, 140);
    input.Year = 2026;
    input.Month = 12;
    input.TextHeight = 13;
    const TKaCalendarLayout layout = LayoutCalendar(input);
    EXPECT_EQ(layout.TitleRect, QRect(132, 54, 28 * 3 + 27 * 2, 20));
    EXPECT_EQ(layout.Grid.Cells[2][0].topLeft(), QPoint(104, 54 + 20 + 21));
    EXPECT_EQ(layout.Table.FirstPos, 3);
}

struct HitCase {
    QPoint point;
    int position;
};

class HitCases : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitCases, FindsTheWeekCellUnderThePoint)
{
    const TKaCalGrid grid = LayoutCalendarGrid(QPoint(0, 0), 200, 140, 13, true);
    EXPECT_EQ(PositionAt(grid, GetParam().point), GetParam().position);
    if (GetParam().position > 0) {
        EXPECT_TRUE(CellOfPosition(grid, GetParam().position).contains(GetParam().point));
    }
}

INSTANTIATE_TEST_SUITE_P(Points, HitCases,
                         ::testing::Values(HitCase{{4, 45}, 1}, HitCase{{31, 45}, 1}, HitCase{{32, 45}, 2},
                                           HitCase{{195, 57}, 7}, HitCase{{195, 58}, 14}, HitCase{{4, 122}, 36},
                                           HitCase{{195, 122}, 42},
                                           // The title, the day names, the button row and the margin.
                                           HitCase{{50, 10}, 0}, HitCase{{50, 30}, 0}, HitCase{{50, 130}, 0},
                                           HitCase{{2, 60}, 0}));

}  // namespace
