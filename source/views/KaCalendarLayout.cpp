/*
 * Computes the geometry of a month view from plain numbers, drawing nothing and keeping no state
 * between calls. LayoutCalendar ties the steps together: the day table and the grid are built
 * first, then the title and button rectangles are derived from the grid, so the grid has to exist
 * before them. Rectangles are in logical, unrotated coordinates. PositionAt and CellOfPosition
 * convert between points, positions and cells on a finished grid.
 */
#include "KaCalendarLayout.h"

#include <cmath>

TKaCalDayTable BuildDayTable(int Year, int Month, TKaDayType WeekStarts)
{
    TKaCalDayTable table;
    table.Year = Year;
    table.Month = Month;
    const int weekday = DayOfWeek(EncodeDate(Year, Month, 1));  // 1 = Sunday
    // The added 7 keeps a negative difference in range, so FirstPos is 1..7. With Monday (1) in
    // the first column, a 1st on Wednesday gives (4 - 1 - 1) % 7 + 1 = 3, and a 1st on Sunday goes
    // from -1 to 6 and ends as 7.
    table.FirstPos = ((weekday - 1 - static_cast<int>(WeekStarts)) % 7 + 7) % 7 + 1;
    const int length = MonthDays(Year, Month);
    table.LastPos = table.FirstPos + length - 1;
    // December has 31 days, which spares January a lookup of month 0.
    const int prevLength = Month == 1 ? 31 : MonthDays(Year, Month - 1);
    // With FirstPos 3 after a month of 31 days, positions 1 and 2 get 30 and 31.
    for (int p = 1; p < table.FirstPos; ++p)
        table.Days[p] = prevLength - (table.FirstPos - p) + 1;
    for (int d = 1; d <= length; ++d)
        table.Days[table.FirstPos + d - 1] = d;
    for (int p = table.LastPos + 1, d = 1; p <= KaCalPositions; ++p, ++d)
        table.Days[p] = d;
    return table;
}

TDateTime DateAtPosition(const TKaCalDayTable& Table, int Position)
{
    // Whole days are added to the 1st, so positions outside the month roll into the neighbouring
    // month or year without a special case.
    return EncodeDate(Table.Year, Table.Month, 1) + (Position - Table.FirstPos);
}

TKaDayType DayOfColumn(int Col, TKaDayType WeekStarts)
{
    return static_cast<TKaDayType>((static_cast<int>(WeekStarts) + Col) % 7);
}

TKaCalGrid LayoutCalendarGrid(QPoint Origin, int Width, int Height, int TextHeight, bool ButtonRow)
{
    TKaCalGrid grid;
    const int usable = std::max(0, Width - 8);
    // The spare pixels go to the first columns, one more than the remainder.
    const int wider = std::min(KaCalCols, usable % 7 + 1);
    // A Width of 150 leaves 142 usable: 142 / 7 is 20 with 2 over, so three columns get 21 pixels
    // and four get 20.
    for (int c = 0; c < KaCalCols; ++c)
        grid.ColWidths[c] = usable / 7 + (c < wider ? 1 : 0);

    const int title = static_cast<int>(std::lround(1.4 * TextHeight));
    const int names = static_cast<int>(std::lround(1.5 * TextHeight));
    const int weekRows = ButtonRow ? 7 : 6;  // the button row is as high as a week
    const int week = std::max(0, (Height - title - names - 8) / weekRows);
    grid.RowHeights[0] = title;
    grid.RowHeights[1] = names;
    // Without a button row, row 8 keeps its initial height of 0.
    for (int r = 2; r < 2 + weekRows; ++r)
        grid.RowHeights[r] = week;
    // What the division leaves goes to the top two rows, the odd pixel to the title. Height 200
    // and TextHeight 10 with a button row give weeks of 23 and a remainder of 2, so 14 and 15
    // become 15 and 16. In an area too low for its text the remainder is negative and shrinks both
    // rows.
    const int remainder = Height - (title + names + weekRows * week) - 8;
    grid.RowHeights[0] += remainder - remainder / 2;
    grid.RowHeights[1] += remainder / 2;

    int top = Origin.y() + 4;
    for (int r = 0; r < KaCalRows; ++r) {
        int left = Origin.x() + 4;
        for (int c = 0; c < KaCalCols; ++c) {
            grid.Cells[r][c] = QRect(QPoint(left, top), QSize(grid.ColWidths[c], grid.RowHeights[r]));
            left += grid.ColWidths[c];
        }
        top += grid.RowHeights[r];
    }
    return grid;
}

TKaCalButtonRects LayoutCalendarButtons(const TKaCalGrid& Grid, QPoint Origin, int Width, int Height, int GlyphWidth,
                                        TKaCalButtonsShown Shown)
{
    TKaCalButtonRects rects{};
    const auto& cols = Grid.ColWidths;
    const auto titleWidth = [&](int Col) { return std::max(cols[Col] - 4, GlyphWidth + 3); };
    if (Shown.Nav) {
        const int height = Grid.RowHeights[0] - 4;
        const int top = Origin.y() + 4;
        const int right = Origin.x() + Width - 4;
        rects[cbPrevYear] = QRect(Origin.x() + 4, top, titleWidth(5), height);
        rects[cbPrevMonth] = QRect(rects[cbPrevYear].x() + rects[cbPrevYear].width(), top, titleWidth(0), height);
        rects[cbNextYear] = QRect(right - titleWidth(1), top, titleWidth(1), height);
        rects[cbNextMonth] = QRect(rects[cbNextYear].x() - titleWidth(6), top, titleWidth(6), height);
    }
    const int height = Grid.RowHeights[2];
    const int width = cols[5] + cols[6] - 4;
    const int bottom = Origin.y() + Height - 3;
    const QRect today(Origin.x() + Width - 4 - width, bottom - height, width, height);
    if (Shown.Today)
        rects[cbToday] = today;
    // Revert is placed from Today's rectangle even when Today is hidden, so it keeps its place.
    if (Shown.Revert)
        rects[cbRevert] = today.translated(-width - 4, 0);
    return rects;
}

TKaCalendarLayout LayoutCalendar(const TKaCalLayoutInput& Input)
{
    TKaCalendarLayout layout;
    layout.Area = Input.Area;
    layout.Table = BuildDayTable(Input.Year, Input.Month, Input.WeekStarts);
    const QPoint origin = Input.Area.topLeft();
    layout.Grid =
        LayoutCalendarGrid(origin, Input.Area.width(), Input.Area.height(), Input.TextHeight, Input.ButtonRow);
    const QRect& first = layout.Grid.Cells[0][1];
    layout.TitleRect =
        QRect(QPoint(first.left(), first.top()), QSize(layout.Grid.Cells[0][6].left() - first.left(), first.height()));
    layout.Buttons = LayoutCalendarButtons(layout.Grid, origin, Input.Area.width(), Input.Area.height(),
                                           Input.GlyphWidth, Input.Shown);
    return layout;
}

// Point must be logical, like the cells. Row 3, column 2 gives (3 - 2) * 7 + 2 + 1 = 10; the
// margins, title and day names give 0.
int PositionAt(const TKaCalGrid& Grid, QPoint Point)
{
    for (int r = 2; r < 8; ++r)
        for (int c = 0; c < KaCalCols; ++c)
            if (Grid.Cells[r][c].contains(Point))
                return (r - 2) * 7 + c + 1;
    return 0;
}

QRect CellOfPosition(const TKaCalGrid& Grid, int Position)
{
    // PositionAt's 0 for a miss ends here as an empty rectangle, as do the table's undisplayed
    // positions 43..49.
    if (Position < 1 || Position > KaCalShownPositions)
        return {};
    return Grid.Cells[RowOfPosition(Position)][ColOfPosition(Position)];
}
