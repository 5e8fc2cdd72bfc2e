#pragma once

// The day view's geometry as plain functions on plain values, apart from
// any widget or canvas: time-slot lines, the columns shown, the level and
// overlap layout of a day's events, where an event's box, time strip, icons
// and text fall, and the whole view's layout as one value (LayoutDayView),
// which the painter draws from and the widget keeps for hit tests.

#include "KaBase.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TKaEvent;

enum TKaDVWrapStyle : int { wsNone, wsIconFlow, wsNoFlow };

// One icon an event may show; the bitmap is borrowed.
struct TKaDVIcon {
    bool Show = false;
    TBitmap* Bitmap = nullptr;
};
enum TKaDVIconKind : int { diAlarm, diRecurring, diCategory, diCustom };
using TKaDVIcons = std::array<TKaDVIcon, 4>;

// At most this many timed events of one day are laid out, and this many
// drawn events are kept for hit tests.
inline constexpr int KaDvMaxEvents = 1024;

// One time-slot line of a column; Rec is where a layout puts it, -1 in all
// four edges when the line is not shown.
struct TKaLineRec {
    std::uint8_t Hour = 0;
    int Minute = 0;
    TDateTime Time = 0;  // time of day, as a fraction of a day
    QRect Rec = Rect(-1, -1, -1, -1);
    bool operator==(const TKaLineRec&) const = default;
};
using TKaLineArray = std::vector<TKaLineRec>;
using TKaLineMatrix = std::vector<TKaLineArray>;

struct TKaColRec {
    QRect Rec = Rect(-1, -1, -1, -1);
    TDateTime Date = 0;
    bool operator==(const TKaColRec&) const = default;
};
using TKaColRectArray = std::vector<TKaColRec>;

// A drawn event for hit tests. A layout holds only the entries drawn, so
// the walk over them ends at the end of the list.
struct TKaEventRec {
    QRect Rec = Rect(-1, -1, -1, -1);
    QRect IconRect = Rect(-1, -1, -1, -1);
    TKaEvent* Event = nullptr;
    bool operator==(const TKaEventRec&) const = default;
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
    // Position in the day's list as collected, so what was collected with
    // the event (its icons) follows it through the level sweep.
    int Index = 0;
    bool operator==(const TKaDvEventRec&) const = default;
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
// Level 0 starts one pixel left of the day, level k at k shares of
// DayWidth div WidthDivisor; the box ends GutterWidth before its share's end,
// and is never narrower than one pixel.
TKaDvBoxSpan EventBoxSpan(int DayLeft, int DayWidth, int Level, int WidthDivisor, int GutterWidth);

// The hour column's texts for a line of the given hour: the hour in 12- or
// 24-hour form and the suffix ("am"/"pm" on the first line drawn, "pm" at
// noon, "00" otherwise).
struct TKaDvHourLabel {
    QString Hour;
    QString Suffix;
};
TKaDvHourLabel HourLabel(int Hour, bool FirstDrawn, TKaTimeFormat TimeFormat);

// ---- An event's contents: icons, text, marks

// Offsets of what an event's box holds, in pixels.
// The first icon stands this far right of the event's left edge and below
// its top; an icon taller than the box less twice this is scaled down.
inline constexpr int KaDvIconInset = 1;
// Added to the icons' total width for the icon rectangle.
inline constexpr int KaDvIconPadding = 2;
// One-line text (wsNone) starts this far right of the icons and below the
// box's top, and keeps this much room free at the right.
inline constexpr int KaDvTextInset = 5;
// The marks of text that does not fit: three squares of KaDvMarkSize whose
// left edges lie these distances left of the box's right edge, their top
// KaDvMarkRaise above its bottom.
inline constexpr std::array<int, 3> KaDvMarkOffsets{20, 13, 6};
inline constexpr int KaDvMarkSize = 3;
inline constexpr int KaDvMarkRaise = 7;

struct TKaDvIconPlace {
    TKaDVIconKind Kind = diCustom;
    QRect Rec;
    TBitmap* Bitmap = nullptr;  // borrowed; set when the view's icons are laid out
    bool operator==(const TKaDvIconPlace&) const = default;
};

// The icons of one event, drawn left to right in the order custom,
// category, alarm, recurring.
struct TKaDvIconLayout {
    // From the event's top-left, as wide as the icons with padding (at most
    // to the box's right edge) and as tall as the tallest (at most the box);
    // with no icons, empty at the event's top-left.
    QRect IconRect;
    std::array<TKaDvIconPlace, 4> Places{};
    int Count = 0;
    bool operator==(const TKaDvIconLayout&) const = default;
};
// Sizes is indexed by TKaDVIconKind; an empty size is an icon not shown.
// Left is the event's left edge inside Box (past the strip above level 0).
TKaDvIconLayout LayoutEventIcons(const QRect& Box, int Left, const std::array<QSize, 4>& Sizes);

// Where an event's text goes.
struct TKaDvTextPlace {
    // wsNone: one line shortened with "..." to Room, starting at Origin.
    bool Wrapped = true;
    QPoint Origin;
    int Room = 0;
    // Otherwise the text flows into the union of the first RegionCount
    // rectangles.
    std::array<QRect, 2> Region{};
    int RegionCount = 0;
    // Shown when fewer characters fitted than the text holds.
    std::array<QRect, 3> Marks{};
    bool operator==(const TKaDvTextPlace&) const = default;
};
// GutterWidth is the setting, GutterPixels the gutter as drawn (× Scale);
// the old geometry uses each in its own place.
TKaDvTextPlace EventTextPlace(TKaDVWrapStyle WrapStyle, const QRect& Box, const QRect& IconRect, int GutterWidth,
                              int GutterPixels);

// While the in-place editor edits an event, bands GutterWidth high above
// and below its box.
std::array<QRect, 2> EditorBands(const QRect& Box, int GutterWidth);

// ---- The whole view's layout as a value

// Scroll-bar room kept at the right: on screen, and in print mode.
inline constexpr int KaDvScreenScrollMargin = 14;
inline constexpr int KaDvPrintScrollMargin = 2;

// The settings the layout reads.
struct TKaDvSettings {
    int NumDays = 1;
    TKaGranularity Granularity = gr30Min;
    bool ShowResourceName = true;
    TKaDVWrapStyle WrapStyle = wsIconFlow;
    TKaDrawingStyle DrawingStyle = ds3d;
    int GutterWidth = 7;
};

// Text measures taken from the fonts before layout, so that the layout
// needs no canvas. Heights are those of the screen, whatever the target;
// widths those of the target.
struct TKaDvMetrics {
    int HeadTextHeight = 0;    // "Wy" in the day header font
    int MinuteTextHeight = 0;  // "Wy" in the minute font
    int HourDigitsWidth = 0;   // "33" in the hour font
    int AllDayTextHeight = 0;  // "Kamitra" in the all-day font, on the target
};

// One column's day and its timed events as collected from the store, in
// the schedule's order, with times of day on this day.
struct TKaDvDayContent {
    TDateTime Date = 0;
    std::vector<TKaDvEventRec> Events;  // Index = position here
    std::vector<TKaDVIcons> Icons;      // by Index; empty when none are shown
};

// An all-day event and the columns whose days it falls on, left to right.
struct TKaDvAllDayItem {
    TKaEvent* Event = nullptr;
    std::vector<int> Columns;
    bool operator==(const TKaDvAllDayItem&) const = default;
};

// What a rendering shows: everything the store was asked for.
struct TKaDvContent {
    bool HasResource = false;             // the store has a current resource
    std::vector<TKaDvAllDayItem> AllDay;  // the days' all-day events, each once
    std::vector<TKaDvDayContent> Days;    // one per column, left to right
};

// Where and how a rendering draws, FirstLine already resolved.
struct TKaDvFrame {
    QRect Area;
    TKaRotationAngle Rotation = ra0;
    double Scale = 1.0;
    int FirstLine = 0;
    int LastLine = -1;
    bool PrintMode = false;
};

// One box of an all-day event: over a run of adjacent columns, on the
// event's own row of the band.
struct TKaDvAllDayPlace {
    TKaEvent* Event = nullptr;
    QRect Box;
    QPoint Text;
    int Row = 0;
    int FirstColumn = 0, LastColumn = 0;
    bool operator==(const TKaDvAllDayPlace&) const = default;
};

struct TKaDvEventPlace {
    TKaEvent* Event = nullptr;
    int Column = 0;
    int Level = 0;
    QRect Box;        // over the whole lines the event covers
    QRect Strip;      // the time strip, at the exact start and end
    QRect EventRect;  // the box, above level 0 without the strip's width
    TKaDvIconLayout Icons;
    TKaDvTextPlace Text;
    bool operator==(const TKaDvEventPlace&) const = default;
};

// Everything a rendering draws, in logical coordinates of the viewport.
struct TKaDayViewLayout {
    // The viewport's logical edges.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int ColHeadHeight = 0;
    int RowHeight = 0;
    int RowHeadWidth = 0;
    int GutterPixels = 0;  // GutterWidth × Scale
    int LineCount = 0;
    int FirstLine = 0;
    int VisibleLines = 0;
    int GridTop = 0;  // below the headers and the all-day band
    QRect Corner;
    QRect HourColumn;
    QRect AllDayBand;                      // empty without all-day events
    std::vector<TKaDvAllDayPlace> AllDay;  // row by row, left to right
    std::vector<QRect> ColHeads;
    TKaColRectArray Columns;
    TKaLineMatrix Lines;  // per column; Rec -1 for lines not shown
    std::vector<TKaDvEventArray> DayLayouts;
    std::vector<TKaDvEventPlace> Events;  // in drawing order, column by column
    // What was drawn, in drawing order (all-day events first), at most
    // KaDvMaxEvents.
    TKaEventArray Hits;
    bool operator==(const TKaDayViewLayout&) const = default;
};

// The rendering's layout: a pure function of its arguments.
TKaDayViewLayout LayoutDayView(const TKaDvSettings& Settings, const TKaDvContent& Content, const TKaDvMetrics& Metrics,
                               const TKaDvFrame& Frame);
