#pragma once

// The month view's geometry as plain functions on plain values: the 42
// dates of the grid (six weeks from the last first-day-of-the-week on or
// before the 1st), the label band, the day-name row, the cells with their
// grid lines and day numbers, the event lines each cell holds and the
// marker when more events fall on a day than fit, all as one value that
// the painter draws from and the view keeps for hit tests.

#include "KaBase.h"
#include "KaDayViewLayout.h"
#include "KaMisc.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

class TKaEvent;

inline constexpr int KaMvRows = 6;
inline constexpr int KaMvCols = 7;
inline constexpr int KaMvCells = KaMvRows * KaMvCols;

// The date of the grid's first cell for Year/Month.
TDateTime MonthGridStart(int Year, int Month, TKaDayType WeekStartsOn);
// The weekday shown in a column.
TKaDayType MonthColumnDay(int Col, TKaDayType WeekStartsOn);

// Key moves of the date (whole days).
// Home: the 1st of the month, or the 1st of the month before when already there.
TDateTime MonthHomeDate(TDateTime Date);
// End: the month's last day, or the next month's last day when already there.
TDateTime MonthEndDate(TDateTime Date);
// The same day number Months away, limited to that month's length.
TDateTime MonthShiftDate(TDateTime Date, int Months);
// The 1st of the same month Years away.
TDateTime YearShiftDate(TDateTime Date, int Years);

// Text measures taken from the fonts before layout.
struct TKaMvMetrics {
    int DayHeadTextHeight = 0;  // "Kamitra" in the day-head font
    int DayNumberHeight = 0;    // "00" in the day-number font
    int DayNumberWidth = 0;     // "00" in the day-number font, bold italic
    int EventTextHeight = 0;    // "Kamitra" in the event font
};

struct TKaMvContent {
    bool HasResource = false;
    bool ShowEvents = true;
    int Year = 0;
    int Month = 0;
    TDateTime First = 0;  // the first cell's date
    // Each cell's events in the schedule's order; empty without a resource.
    std::array<std::vector<TKaEvent*>, KaMvCells> Events{};
};

struct TKaMvFrame {
    QRect Area;
    TKaRotationAngle Rotation = ra0;
    TKaDrawingStyle DrawingStyle = ds3d;
};

struct TKaMvLine {
    TKaEvent* Event = nullptr;
    QRect Rec;
    bool operator==(const TKaMvLine&) const = default;
};

struct TKaMvCell {
    QRect Rec;  // the cell as hit tests see it
    TDateTime Date = 0;
    bool OffDay = false;  // a day of another month
    bool HasEvents = false;
    QRect Fill;       // the other-month fill
    QRect RightLine;  // empty in the last column
    QRect BottomLine;
    int NumberRight = 0;  // the day number ends here (less 2 more when italic)
    int NumberTop = 0;
    std::vector<TKaMvLine> Lines;
    bool More = false;
    std::array<QRect, 3> Marks{};
    bool operator==(const TKaMvCell&) const = default;
};

struct TKaMonthViewLayout {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int DayHeadHeight = 0;
    int ColWidth = 0;
    int RowHeight = 0;
    int LineHeight = 0;
    int Year = 0;
    int Month = 0;
    QRect Band;
    QRect UpDown;
    QRect DayNames;
    std::array<QRect, KaMvCols> NameCells{};
    std::array<QRect, KaMvCols - 1> NameSeparators{};
    std::array<TKaMvCell, KaMvCells> Cells{};
    // The event lines drawn, in drawing order, at most KaDvMaxEvents.
    TKaEventArray Hits;
    bool operator==(const TKaMonthViewLayout&) const = default;
};

TKaMonthViewLayout LayoutMonthView(const TKaMvContent& Content, const TKaMvMetrics& Metrics, const TKaMvFrame& Frame);

// The first cell holding Point (edges included); -1 for none.
int MonthCellAt(const TKaMonthViewLayout& Layout, QPoint Point);
