/*
 * Works out the month view's geometry and the date jumps behind its Home, End, month and year
 * moves, without drawing. LayoutMonthView first derives column width, row height and line height
 * from the frame and the text measures, then places the label band and the day names, then walks
 * the 42 cells from Content.First. LayOutLines fills one cell at a time and appends to the
 * layout's shared Hits, so Hits follows cell order. MonthCellAt reads the finished cells to turn a
 * point back into an index.
 */
#include "KaMonthViewLayout.h"

#include "KaCanvasUtils.h"
#include "KaWeekViewLayout.h"

#include <algorithm>
#include <cmath>

TDateTime MonthGridStart(int Year, int Month, TKaDayType WeekStartsOn)
{
    return GetStartOfWeek(EncodeDate(Year, Month, 1), WeekStartsOn);
}

// The sum wraps past the last weekday: with a start value of 1, column 6 gives 7 % 7 = 0.
TKaDayType MonthColumnDay(int Col, TKaDayType WeekStartsOn)
{
    return static_cast<TKaDayType>((static_cast<int>(WeekStartsOn) + Col) % 7);
}

TDateTime MonthHomeDate(TDateTime Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    // On the 1st, shifting by a whole month keeps day 1, so it lands on the 1st of the month
    // before. Both branches drop the time of day.
    return day == 1 ? MonthShiftDate(Date, -1) : EncodeDate(year, month, 1);
}

TDateTime MonthEndDate(TDateTime Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    const int last = DaysInMonth(year, month);
    if (day != last)
        return EncodeDate(year, month, last);
    // Stepping from the 1st keeps the day from being cut to a shorter month: 31 January goes to 1
    // February, whose own length then gives 28 or 29.
    const TDateTime next = IncDateByMonths(EncodeDate(year, month, 1), 1);
    DecodeDate(next, year, month, day);
    return EncodeDate(year, month, DaysInMonth(year, month));
}

TDateTime MonthShiftDate(TDateTime Date, int Months) { return IncDateByMonths(std::floor(Date), Months); }

TDateTime YearShiftDate(TDateTime Date, int Years)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    // Going to day 1 means 29 February needs no special case in a year without it.
    return EncodeDate(year + Years, month, 1);
}

namespace {

void LayOutLines(TKaMonthViewLayout& Layout, TKaMvCell& Cell, const std::vector<TKaEvent*>& Events,
                 const TKaMvMetrics& Metrics)
{
    const int left = Cell.Rec.left();
    const int right = left + Layout.ColWidth;
    const int bottom = RectBottom(Cell.Rec);
    // Lines beside the day number end short of it.
    const int numberRoom = std::max(Metrics.DayNumberHeight, Metrics.DayNumberWidth) + 5;
    int top = Cell.Rec.top();
    for (TKaEvent* event : Events) {
        const bool besideNumber = top < Cell.Rec.top() + Metrics.DayNumberHeight + 2;
        const QRect line = Rect(left, top, besideNumber ? right - numberRoom : right, top + Layout.LineHeight);
        // Only whole lines are drawn.
        if (RectBottom(line) > bottom) {
            Cell.More = true;
            Cell.Marks = MoreMarks(Rect(left, Cell.Rec.top(), right, bottom));
            return;
        }
        Cell.Lines.push_back({event, line});
        if (static_cast<int>(Layout.Hits.size()) < KaDvMaxEvents)
            Layout.Hits.push_back({line, Rect(-1, -1, -1, -1), event});
        top = RectBottom(line) + 1;
    }
}

}  // namespace

TKaMonthViewLayout LayoutMonthView(const TKaMvContent& Content, const TKaMvMetrics& Metrics, const TKaMvFrame& Frame)
{
    TKaMonthViewLayout layout;
    const TKaRotationAngle rot = Frame.Rotation;
    layout.Left = ViewportLeft(rot, Frame.Area);
    layout.Top = ViewportTop(rot, Frame.Area);
    layout.Right = ViewportRight(rot, Frame.Area);
    layout.Bottom = ViewportBottom(rot, Frame.Area);
    layout.Year = Content.Year;
    layout.Month = Content.Month;
    const int l = layout.Left, t = layout.Top, r = layout.Right, b = layout.Bottom;
    const int dhh = Metrics.DayHeadTextHeight + 7;
    layout.DayHeadHeight = dhh;
    // In an area 300 wide this is 296 / 7 = 42. Very narrow areas give 0 rather than a negative
    // width.
    layout.ColWidth = std::max(0, (r - l - 4) / KaMvCols);
    layout.RowHeight = std::max(0, (b - t - 2 * dhh - 4) / KaMvRows);
    layout.LineHeight = Metrics.EventTextHeight + 2;
    const bool flat = Frame.DrawingStyle == dsFlat;

    layout.Band = flat ? Rect(l + 1, t + 1, r - 1, t + dhh) : Rect(l + 2, t + 2, r - 3, t + dhh);
    const int h = static_cast<int>(dhh * 0.8);
    const int upTop = t + (dhh - h) / 2 + 2;
    layout.UpDown = Rect(l + 5, upTop, l + 5 + 2 * h, upTop + h);
    layout.DayNames =
        flat ? Rect(l + 1, t + dhh + 2, r - 1, t + 2 * dhh) : Rect(l + 1, t + dhh + 3, r - 3, t + 2 * dhh);

    // Cells one pixel apart, the gap holding the grid line. The last column
    // reaches the frame, and no cell passes inside it at the bottom.
    const int gridLeft = l + 1, gridTop = t + 2 * dhh + 4;
    const int innerRight = r - 2, innerBottom = b - 2;
    const int step = layout.ColWidth + 1;
    for (int c = 0; c < KaMvCols; ++c) {
        const int x = gridLeft + c * step;
        // In an area 300 wide from 0, the last column starts at 1 + 6 * 43 = 259; ending it at 298
        // instead of 301 keeps it inside the frame.
        const int right = c == KaMvCols - 1 ? innerRight : x + layout.ColWidth;
        layout.NameCells[static_cast<size_t>(c)] = Rect(x, layout.DayNames.top(), right, RectBottom(layout.DayNames));
        if (c < KaMvCols - 1)
            layout.NameSeparators[static_cast<size_t>(c)] =
                Rect(x + layout.ColWidth, layout.DayNames.top() + 3, x + layout.ColWidth + 1,
                     RectBottom(layout.DayNames) - 3);
    }
    for (int i = 0; i < KaMvCells; ++i) {
        const int row = i / KaMvCols, col = i % KaMvCols;
        TKaMvCell& cell = layout.Cells[static_cast<size_t>(i)];
        const int x = gridLeft + col * step;
        const int y = gridTop + row * (layout.RowHeight + 1);
        const bool last = col == KaMvCols - 1;
        const int right = last ? innerRight : x + layout.ColWidth;
        // This cuts the last row: in an area 225 high with a day head of 20, rows are 30 high, and
        // row 5 starts at 199 and stops at 223 instead of 229.
        const int bottom = std::min(y + layout.RowHeight, innerBottom);
        cell.Rec = Rect(x, y, right, std::max(y, bottom));
        cell.Date = Content.First + i;
        int year = 0, month = 0, day = 0;
        DecodeDate(cell.Date, year, month, day);
        cell.OffDay = year != Content.Year || month != Content.Month;
        cell.Fill = cell.Rec;
        const int lineBottom = std::min(y + layout.RowHeight, innerBottom);
        if (!last)
            cell.RightLine =
                Rect(x + layout.ColWidth, y, x + layout.ColWidth + 1, std::min(lineBottom + 1, innerBottom));
        // The last row reaches innerBottom and so gets no line of its own.
        if (lineBottom < innerBottom)
            cell.BottomLine = Rect(x, lineBottom, last ? innerRight : x + layout.ColWidth + 1, lineBottom + 1);
        cell.NumberRight = x + layout.ColWidth - 5;
        cell.NumberTop = y + 2;
        const std::vector<TKaEvent*>& events = Content.Events[static_cast<size_t>(i)];
        // Set even when ShowEvents is off, since the day number's style depends on it.
        cell.HasEvents = Content.HasResource && !events.empty();
        if (Content.HasResource && Content.ShowEvents)
            LayOutLines(layout, cell, events, Metrics);
    }
    return layout;
}

int MonthCellAt(const TKaMonthViewLayout& Layout, QPoint Point)
{
    for (int i = 0; i < KaMvCells; ++i)
        if (PointInRect(Point, Layout.Cells[static_cast<size_t>(i)].Rec))
            return i;
    return -1;
}
