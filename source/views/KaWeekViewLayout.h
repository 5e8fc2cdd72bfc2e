#pragma once

// The week view's geometry as plain functions on plain values: the week a
// date falls in, the seven day boxes of a paper week planner (three days
// down the left column, two in the top two thirds of the right one and the
// last two sharing its bottom third), the moves of the arrow keys between
// the boxes, and the whole rendering's layout as one value that the painter
// draws from and the view keeps for hit tests.

#include "KaBase.h"
#include "KaDayViewLayout.h"
#include "KaMisc.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <vector>

class TKaEvent;

inline constexpr int KaWvDays = 7;

// The first day of the week holding Date: the last WeekStartsOn weekday on
// or before it, as a whole day.
TDateTime WeekStartOf(TDateTime Date, TKaDayType WeekStartsOn);
// Whether Date falls in the seven days from WeekStart (the end excluded,
// so midnight after the last day belongs to the next week).
bool InWeek(TDateTime Date, TDateTime WeekStart);

// A day's events by their time of day, the schedule's order kept among
// equal times: a repeating event then stands at its time on that day, not
// at the place its first start gives it in the schedule.
void SortByTimeOfDay(std::vector<TKaEvent*>& Events);

// The day boxes for the logical viewport edges, in day order from the first
// day of the week.
std::array<QRect, KaWvDays> WeekDayBoxes(int Left, int Top, int Right, int Bottom, int HeaderHeight,
                                         TKaDrawingStyle DrawingStyle);

enum TKaWvMove : int { wmLeftRight, wmUp, wmDown };
// How many days an arrow key moves from the box at Index (0..6, the day's
// place in the week): across to the other column, or up and down a column
// wrapping at its ends. The result stays inside the week.
int WeekMoveOffset(TKaWvMove Move, int Index);

// The marks of lines that do not fit: three squares whose left edges lie
// these distances left of the box's right edge, their top KaWvMarkRaise
// above its bottom.
inline constexpr std::array<int, 3> KaWvMarkOffsets{20, 13, 6};
inline constexpr int KaWvMarkSize = 3;
inline constexpr int KaWvMarkRaise = 7;
std::array<QRect, 3> MoreMarks(const QRect& Box);

// Text measures taken from the fonts before layout.
struct TKaWvMetrics {
    int HeaderTextHeight = 0;   // "Kamitra" in the header font
    int DayHeadTextHeight = 0;  // "Kamitra" in the day-head font
    int EventTextHeight = 0;    // "Kamitra" in the event font
    int AllDayTextHeight = 0;   // "Kamitra" in the all-day font
};

// One day as collected from the store: its all-day and timed events in the
// schedule's order.
struct TKaWvDayContent {
    TDateTime Date = 0;
    std::vector<TKaEvent*> AllDay;
    std::vector<TKaEvent*> Timed;
};

struct TKaWvContent {
    bool HasResource = false;
    TDateTime WeekStart = 0;
    std::array<TKaWvDayContent, KaWvDays> Days{};
};

struct TKaWvFrame {
    QRect Area;
    TKaRotationAngle Rotation = ra0;
    TKaDrawingStyle DrawingStyle = ds3d;
};

struct TKaWvAllDayPlace {
    TKaEvent* Event = nullptr;
    QRect Box;
    QPoint Text;
    bool operator==(const TKaWvAllDayPlace&) const = default;
};

struct TKaWvLine {
    TKaEvent* Event = nullptr;
    QRect Rec;
    bool operator==(const TKaWvLine&) const = default;
};

struct TKaWvDayPlace {
    TDateTime Date = 0;
    QRect Box;
    QRect Head;
    QRect AllDayBand;  // empty without all-day events
    std::vector<TKaWvAllDayPlace> AllDay;
    std::vector<TKaWvLine> Lines;
    bool More = false;  // events left out for want of room
    std::array<QRect, 3> Marks{};
    QRect Focus;  // where the focus mark goes when this is the current day
    bool operator==(const TKaWvDayPlace&) const = default;
};

// Everything a rendering draws, in logical coordinates of the viewport.
struct TKaWeekViewLayout {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int HeaderHeight = 0;
    int DayHeadHeight = 0;
    int LineHeight = 0;
    int DayHeight = 0;
    int Middle = 0;
    TDateTime WeekStart = 0;
    QRect HeaderBand;
    QRect UpDown;  // the up-down control, on screen
    std::array<TKaWvDayPlace, KaWvDays> Days{};
    QRect Divider;
    // What was drawn, in drawing order, at most KaDvMaxEvents.
    TKaEventArray Hits;
    bool operator==(const TKaWeekViewLayout&) const = default;
};

TKaWeekViewLayout LayoutWeekView(const TKaWvContent& Content, const TKaWvMetrics& Metrics, const TKaWvFrame& Frame);

// The first day box holding Point (edges included); -1 for none.
int WeekDayAt(const TKaWeekViewLayout& Layout, QPoint Point);
