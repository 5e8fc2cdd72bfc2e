/*
 * Turns a week's collected events and the measured font heights into rectangles, without drawing
 * anything. LayoutWeekView fixes the edges and row heights, takes the seven boxes from
 * WeekDayBoxes and passes the boxes that have events and enough room to LayOutDay, which fills
 * them from the top down and stops at the first event that does not fit. The event rectangles of
 * all seven days go into one list, Hits, so the days share its limit. WeekMoveOffset and WeekDayAt
 * use the same box numbers, 0 to 6 from the week's first day.
 */
#include "KaWeekViewLayout.h"

#include "KaCanvasUtils.h"
#include "KaData.h"

#include <algorithm>
#include <cmath>

TDateTime WeekStartOf(TDateTime Date, TKaDayType WeekStartsOn)
{
    return GetStartOfWeek(std::floor(Date), WeekStartsOn);
}

bool InWeek(TDateTime Date, TDateTime WeekStart) { return Date >= WeekStart && Date < WeekStart + KaWvDays; }

void SortByTimeOfDay(std::vector<TKaEvent*>& Events)
{
    if (Events.size() < 2)
        return;
    // Keyed once, in whole seconds so that rounding never reorders equal times.
    std::vector<std::pair<long, TKaEvent*>> keyed;
    keyed.reserve(Events.size());
    for (TKaEvent* e : Events) {
        const TDateTime t = e->StartTime();
        // The whole part of a TDateTime is the day, which the subtraction drops: a start of
        // 45000.75 gives 0.75 * 86400 = 64800, so 18:00 gets the same key on every date.
        keyed.emplace_back(std::lround((t - std::floor(t)) * 86400.0), e);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        Events[i] = keyed[i].second;
}

std::array<QRect, KaWvDays> WeekDayBoxes(int Left, int Top, int Right, int Bottom, int HeaderHeight,
                                         TKaDrawingStyle DrawingStyle)
{
    // Whole-number division can leave one or two pixels unused at the bottom. With Top 0, Bottom
    // 330 and HeaderHeight 30, dayHeight is 100 and the flat style's left boxes run 32-130,
    // 130-230 and 230-330: the gap under the header is taken from the first row alone.
    const int dayHeight = (Bottom - Top - HeaderHeight) / 3;
    const int middle = Left + (Right - Left) / 2;
    const bool flat = DrawingStyle == dsFlat;
    const int firstTop = Top + HeaderHeight + (flat ? 2 : 3);
    const int firstBottom = Top + HeaderHeight + dayHeight;
    std::array<QRect, KaWvDays> boxes{};

    // Left column: three days, each a third of the height.
    const int leftL = Left + 1, leftR = middle + 1;
    boxes[0] = Rect(leftL, firstTop, leftR, firstBottom);
    boxes[1] = Rect(leftL, firstBottom, leftR, firstBottom + dayHeight);
    boxes[2] = Rect(leftL, firstBottom + dayHeight, leftR, firstBottom + 2 * dayHeight);

    // Right column: two full days, then the last two sharing the third.
    const int rightL = middle, rightR = Right - (flat ? 1 : 2);
    // The right boxes start at middle while the left ones end at middle + 1, so the two columns
    // overlap there instead of leaving a gap.
    boxes[3] = Rect(rightL, firstTop, rightR, firstBottom);
    boxes[4] = Rect(rightL, firstBottom, rightR, firstBottom + dayHeight);
    const int half = dayHeight / 2;
    const int fifthTop = firstBottom + dayHeight;
    // Halving rounds down too: a dayHeight of 101 gives two boxes of 50, which end one pixel above
    // the left column's last box.
    boxes[5] = Rect(rightL, fifthTop, rightR, fifthTop + half);
    boxes[6] = Rect(rightL, fifthTop + half, rightR, fifthTop + 2 * half);
    return boxes;
}

int WeekMoveOffset(TKaWvMove Move, int Index)
{
    // By place in the week: 0-2 the left column, 3-6 the right one.
    static constexpr int across[KaWvDays] = {3, 3, 3, -3, -3, -3, -4};
    // Each entry is added to the index it stands at: up from 0 gives 2 and up from 3 gives 6, the
    // bottoms of the two columns. In the table above, 5 and 6 both cross to 2, while 2 crosses to
    // 5, so going across and back from 6 ends at 5.
    static constexpr int up[KaWvDays] = {2, -1, -1, 3, -1, -1, -1};
    static constexpr int down[KaWvDays] = {1, 1, -2, 1, 1, 1, -3};
    if (Index < 0 || Index >= KaWvDays)
        return 0;
    switch (Move) {
    case wmLeftRight: return across[Index];
    case wmUp: return up[Index];
    case wmDown: return down[Index];
    }
    return 0;
}

std::array<QRect, 3> MoreMarks(const QRect& Box)
{
    std::array<QRect, 3> marks{};
    // For a box with right edge 200 and bottom 130, the marks start at x 180, 187 and 194 and
    // cover y 123 to 126.
    const int top = RectBottom(Box) - KaWvMarkRaise;
    for (size_t i = 0; i < marks.size(); ++i) {
        const int left = RectRight(Box) - KaWvMarkOffsets[i];
        marks[i] = Rect(left, top, left + KaWvMarkSize, top + KaWvMarkSize);
    }
    return marks;
}

namespace {

void AddHit(TKaWeekViewLayout& Layout, const QRect& Rec, TKaEvent* Event)
{
    // Once the list is full an event still gets its place in the day and is drawn, but hit tests
    // cannot find it. The later days of the week run out first.
    if (static_cast<int>(Layout.Hits.size()) < KaDvMaxEvents)
        Layout.Hits.push_back({Rec, Rect(-1, -1, -1, -1), Event});
}

void LayOutDay(TKaWeekViewLayout& Layout, TKaWvDayPlace& Day, const TKaWvDayContent& Content,
               const TKaWvMetrics& Metrics)
{
    const QRect& box = Day.Box;
    const int boxBottom = RectBottom(box);
    int y = box.top() + Layout.DayHeadHeight;
    const auto more = [&] {
        Day.More = true;
        Day.Marks = MoreMarks(box);
    };

    const int n = static_cast<int>(Content.AllDay.size());
    if (n > 0) {
        // d is the step from one all-day box to the next. With a text height of 13 it is 20, so
        // two events make a band 50 high with boxes at 7-27 and 27-47 from its top.
        const int d = Metrics.AllDayTextHeight + 7;
        const int bandTop = y;
        const int bandBottom = std::min(boxBottom, bandTop + n * d + 10);
        Day.AllDayBand = Rect(box.left(), bandTop, RectRight(box), bandBottom);
        const int bandLeft = box.left(), bandRight = RectRight(box);
        for (int k = 0; k < n; ++k) {
            const int top = bandTop + k * d + 5;
            // Only whole boxes are drawn.
            if (top + d + 2 > boxBottom) {
                // Leaving here drops the day's timed events as well, since their lines would start
                // below the band.
                more();
                return;
            }
            TKaEvent* event = Content.AllDay[static_cast<size_t>(k)];
            Day.AllDay.push_back(
                {event, Rect(bandLeft + 7, top + 2, bandRight - 5, top + d + 2), QPoint(bandLeft + 14, top + 5)});
            // The hit rectangle is lower at the top and shorter at the bottom than the drawn box,
            // so those of touching boxes stay 5 pixels apart.
            AddHit(Layout, Rect(bandLeft + 7, top + 5, bandRight - 5, top + d), event);
        }
        y = bandBottom;
    }
    for (TKaEvent* event : Content.Timed) {
        const QRect line = Rect(box.left(), y, RectRight(box), y + Layout.LineHeight);
        // Only whole lines are drawn.
        if (RectBottom(line) > boxBottom) {
            more();
            return;
        }
        Day.Lines.push_back({event, line});
        AddHit(Layout, line, event);
        y = RectBottom(line);
    }
}

}  // namespace

TKaWeekViewLayout LayoutWeekView(const TKaWvContent& Content, const TKaWvMetrics& Metrics, const TKaWvFrame& Frame)
{
    TKaWeekViewLayout layout;
    const QRect& area = Frame.Area;
    const TKaRotationAngle rot = Frame.Rotation;
    layout.Left = ViewportLeft(rot, area);
    layout.Top = ViewportTop(rot, area);
    layout.Right = ViewportRight(rot, area);
    layout.Bottom = ViewportBottom(rot, area);
    layout.WeekStart = Content.WeekStart;
    layout.HeaderHeight = Metrics.HeaderTextHeight + 10;
    layout.DayHeadHeight = Metrics.DayHeadTextHeight + 7;
    layout.LineHeight = Metrics.EventTextHeight + 2;
    // DayHeight and Middle repeat the formulas inside WeekDayBoxes; a change to one place must be
    // made in the other, or the divider leaves the seam between the columns.
    layout.DayHeight = (layout.Bottom - layout.Top - layout.HeaderHeight) / 3;
    layout.Middle = layout.Left + (layout.Right - layout.Left) / 2;

    const int l = layout.Left, t = layout.Top, r = layout.Right, hh = layout.HeaderHeight;
    layout.HeaderBand =
        Frame.DrawingStyle == dsFlat ? Rect(l + 1, t + 1, r - 1, t + 1 + hh) : Rect(l + 2, t + 2, r - 3, t + hh);
    // The control is twice as wide as high: a header height of 30 gives h = 24 and a rectangle of
    // 48 by 24, starting 5 pixels in from the left and top edges.
    const int h = static_cast<int>(hh * 0.8);
    layout.UpDown = Rect(l + 5, t + (hh - h) / 2 + 2, l + 5 + 2 * h, t + (hh - h) / 2 + 2 + h);

    const auto boxes = WeekDayBoxes(l, t, r, layout.Bottom, hh, Frame.DrawingStyle);
    for (int i = 0; i < KaWvDays; ++i) {
        TKaWvDayPlace& day = layout.Days[static_cast<size_t>(i)];
        const TKaWvDayContent& content = Content.Days[static_cast<size_t>(i)];
        day.Date = Content.WeekStart + i;
        day.Box = boxes[static_cast<size_t>(i)];
        day.Head = Rect(day.Box.left(), day.Box.top(), RectRight(day.Box), day.Box.top() + layout.DayHeadHeight);
        day.Focus = Rect(day.Box.left() + 2, day.Box.top() + layout.DayHeadHeight + 2, RectRight(day.Box) - 2,
                         RectBottom(day.Box) - 2);
        const bool hasEvents = !content.AllDay.empty() || !content.Timed.empty();
        // A box with less than 10 pixels below its header gets neither events nor the marks for
        // left-out ones.
        if (Content.HasResource && hasEvents && day.Box.height() >= layout.DayHeadHeight + 10)
            LayOutDay(layout, day, content, Metrics);
    }
    layout.Divider = Rect(layout.Middle, t + hh + 2, layout.Middle + 1, layout.Bottom - 1);
    return layout;
}

int WeekDayAt(const TKaWeekViewLayout& Layout, QPoint Point)
{
    // The columns overlap at the middle, so a point there can lie in two boxes; the ascending
    // order gives it to the left one.
    for (int i = 0; i < KaWvDays; ++i)
        if (PointInRect(Point, Layout.Days[static_cast<size_t>(i)].Box))
            return i;
    return -1;
}
