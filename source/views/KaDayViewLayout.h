#pragma once

// The day view's geometry as plain functions on plain values, apart from
// any widget or canvas: time-slot lines, the columns shown, the level and
// overlap layout of a day's events and where an event's box and time strip
// fall. The view converts these to pixels and paints from them.

#include "KaBase.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class TKaEvent;

// At most this many timed events of one day are laid out, and this many
// drawn events are kept for hit tests.
inline constexpr int KaDvMaxEvents = 1024;

// One time-slot line of a column; Rec is where it was last drawn, -1 in all
// four edges while it is not drawn.
struct TKaLineRec {
    std::uint8_t Hour = 0;
    int Minute = 0;
    TDateTime Time = 0;  // time of day, as a fraction of a day
    QRect Rec = Rect(-1, -1, -1, -1);
};
using TKaLineArray = std::vector<TKaLineRec>;
using TKaLineMatrix = std::vector<TKaLineArray>;

struct TKaColRec {
    QRect Rec = Rect(-1, -1, -1, -1);
    TDateTime Date = 0;
};
using TKaColRectArray = std::vector<TKaColRec>;

// A drawn event for hit tests; an entry without an event ends the list.
struct TKaEventRec {
    QRect Rec = Rect(-1, -1, -1, -1);
    QRect IconRect = Rect(-1, -1, -1, -1);
    TKaEvent* Event = nullptr;
};
using TKaEventArray = std::vector<TKaEventRec>;

// An event of one day in the level layout.
struct TKaDvEventRec {
    TKaEvent* Event = nullptr;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    int Level = 0;
    int OLLevels = 1;
    int WidthDivisor = 1;
};
using TKaDvEventArray = std::vector<TKaDvEventRec>;

// ---- Lines

int LineCountOf(TKaGranularity Granularity);
// LineCount + 1 entries; the extra last one stays zero.
TKaLineArray BuildLineArray(TKaGranularity Granularity);

// Lines an event covers: a minute is added to the start and taken from the
// end, and an end at midnight counts as 23:59:59 of the day.
struct TKaDvLineSpan {
    int First = 0;
    int Last = 0;
};
TKaDvLineSpan EventLineSpan(TDateTime StartTime, TDateTime EndTime, TKaGranularity Granularity);

// How far the time strip stays inside the box (pixels from its top and
// bottom) so it shows the exact start and end while the box covers whole
// lines. LineHeight is the drawn height of one line.
struct TKaDvStripInsets {
    int Top = 0;
    int Bottom = 0;
};
struct TKaDvStripInput {
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    TKaGranularity Granularity = gr30Min;
    int LineHeight = 0;
    bool FirstLineDrawn = true;
    // The line after the last one covered lies within the lines drawn.
    bool LineAfterLastShown = true;
};
TKaDvStripInsets StripInsets(const TKaDvStripInput& Input);

// ---- Columns

// Calendar days needed from Day to show NumDays columns.
int DaysToSpan(TDateTime Day, int NumDays, bool IncludeWeekends);
// The date of each column, weekends skipped unless included.
std::vector<TDateTime> ColumnDates(TDateTime Day, int NumDays, bool IncludeWeekends);
bool IsWeekend(TDateTime Day);

struct TKaDvColumns {
    int Width = 0;      // every column
    int Remainder = 0;  // added to the last one
};
TKaDvColumns ColumnLayout(int ViewportWidth, int RowHeadWidth, int ScrollMargin, int NumDays);

struct TKaDvVisibleInput {
    int Available = 0;  // height of the hour column
    int ColHeadHeight = 0;
    double Scale = 1.0;
    int RowHeight = 1;
    int LineCount = 48;
    int FirstLine = 0;
    int LastLine = -1;
};
int VisibleLineCount(const TKaDvVisibleInput& Input);

// ---- Levels and overlaps

// B overlaps A: B starts or ends strictly inside A, or covers it. An event
// overlaps itself; touching events do not overlap.
bool DvEventsOverlap(const TKaDvEventRec& A, const TKaDvEventRec& B);
// Levels by repeated sweeps in list order; the result is in the order taken.
TKaDvEventArray AssignLevels(std::vector<TKaDvEventRec> Events);
void CountOverlaps(TKaDvEventArray& Events);
void GetMaxOverlapLevels(TKaDvEventArray& Events);
void SpreadWidthDivisors(TKaDvEventArray& Events);
// The whole layout: levels, OLLevels, width divisors, spread.
TKaDvEventArray LayoutDayEvents(std::vector<TKaDvEventRec> Events);

// Where an event's box goes across its day: Left and Right edges.
struct TKaDvBoxSpan {
    int Left = 0;
    int Right = 0;
};
TKaDvBoxSpan EventBoxSpan(int DayLeft, int DayWidth, int Level, int WidthDivisor, int GutterWidth);

// The hour column's texts for a line of the given hour: the hour in 12- or
// 24-hour form and the suffix ("am"/"pm" on the first line drawn, "pm" at
// noon, "00" otherwise).
struct TKaDvHourLabel {
    QString Hour;
    QString Suffix;
};
TKaDvHourLabel HourLabel(int Hour, bool FirstDrawn, TKaTimeFormat TimeFormat);
