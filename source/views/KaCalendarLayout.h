#pragma once

// The month calendar's geometry as plain functions on plain values: the
// day table that maps the month's days to the 49 positions of the grid, the
// grid of columns and rows for an area, where the title and the buttons
// fall, and the whole rendering's layout as one value that the painter
// draws from and the control keeps for hit tests.

#include "KaBase.h"
#include "KaMisc.h"

#include <QPoint>
#include <QRect>

#include <array>

// Positions 1..49: weeks of seven, the 1st of the month somewhere in the
// first seven; only 1..42 (six week rows) are shown.
inline constexpr int KaCalPositions = 49;
inline constexpr int KaCalShownPositions = 42;

struct TKaCalDayTable {
    int Year = 0;
    int Month = 0;
    // Day numbers by position; index 0 is unused.
    std::array<int, KaCalPositions + 1> Days{};
    int FirstPos = 1;  // position of the 1st
    int LastPos = 1;   // position of the month's last day
    bool operator==(const TKaCalDayTable&) const = default;
};

// The table of Year/Month with WeekStarts in the first column.
TKaCalDayTable BuildDayTable(int Year, int Month, TKaDayType WeekStarts);
// The date shown at Position (before the 1st: the previous month's days,
// after the last: the next month's).
TDateTime DateAtPosition(const TKaCalDayTable& Table, int Position);
// The position of a day of the table's month.
inline int PositionOfDay(const TKaCalDayTable& Table, int Day) { return Table.FirstPos + Day - 1; }
inline bool InMonth(const TKaCalDayTable& Table, int Position)
{
    return Position >= Table.FirstPos && Position <= Table.LastPos;
}
// Grid row (2..8) and column (0..6) of a position.
inline int RowOfPosition(int Position) { return 2 + (Position - 1) / 7; }
inline int ColOfPosition(int Position) { return (Position - 1) % 7; }
// The weekday (dtSunday..dtSaturday) shown in a column.
TKaDayType DayOfColumn(int Col, TKaDayType WeekStarts);

// Rows: 0 title, 1 day names, 2..7 weeks, 8 the button row.
inline constexpr int KaCalRows = 9;
inline constexpr int KaCalCols = 7;

struct TKaCalGrid {
    std::array<int, KaCalCols> ColWidths{};
    std::array<int, KaCalRows> RowHeights{};
    std::array<std::array<QRect, KaCalCols>, KaCalRows> Cells{};
    bool operator==(const TKaCalGrid&) const = default;
};

// Width and Height are logical (already swapped for ra90/ra270); Origin is
// the logical top-left of the area; TextHeight is the font's height of "Yy".
// ButtonRow reserves a week row's height for Revert and Today.
TKaCalGrid LayoutCalendarGrid(QPoint Origin, int Width, int Height, int TextHeight, bool ButtonRow);

enum TKaCalButton : int { cbPrevMonth, cbNextMonth, cbPrevYear, cbNextYear, cbRevert, cbToday };
inline constexpr int KaCalButtonCount = 6;
using TKaCalButtonRects = std::array<QRect, KaCalButtonCount>;

// Where the six buttons go (empty rectangles for the hidden ones). GlyphWidth
// is the narrowest a title button may be, less 3.
struct TKaCalButtonsShown {
    bool Nav = true;
    bool Revert = true;
    bool Today = true;
};
TKaCalButtonRects LayoutCalendarButtons(const TKaCalGrid& Grid, QPoint Origin, int Width, int Height, int GlyphWidth,
                                        TKaCalButtonsShown Shown);

// A whole rendering.
struct TKaCalendarLayout {
    QRect Area;  // logical
    TKaCalDayTable Table;
    TKaCalGrid Grid;
    QRect TitleRect;  // column 1's left to column 6's left, the title row
    TKaCalButtonRects Buttons{};
    bool operator==(const TKaCalendarLayout&) const = default;
};

struct TKaCalLayoutInput {
    QRect Area;  // logical
    int Year = 0;
    int Month = 0;
    TKaDayType WeekStarts = dtSunday;
    int TextHeight = 0;
    int GlyphWidth = 0;
    bool ButtonRow = true;     // Revert or Today shown and not printing
    TKaCalButtonsShown Shown;  // all false when printing
};
TKaCalendarLayout LayoutCalendar(const TKaCalLayoutInput& Input);

// The shown position (1..42) whose cell holds Point, or 0.
int PositionAt(const TKaCalGrid& Grid, QPoint Point);
// The cell of a shown position.
QRect CellOfPosition(const TKaCalGrid& Grid, int Position);
