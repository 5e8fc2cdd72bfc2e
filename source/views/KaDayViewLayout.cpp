/*
 * Computes where everything in a day, or a row of days, goes before anything is painted: lines,
 * columns, all-day boxes, event boxes, icons, text regions and hit rectangles. The free functions
 * do the arithmetic on times and pixels and keep no state. LayoutDayView runs them through
 * TLayoutBuilder, whose steps share one result and must run in order, since later steps read edges
 * and counts set by earlier ones. A day's events first get levels, then overlap counts, then a
 * width divisor, which together with the level decides each box's place across the column.
 */
#include "KaDayViewLayout.h"

#include "KaCanvasUtils.h"
#include "KaMisc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SecondsPerDay = 86400;

// Times of day in whole seconds, so that slot arithmetic is exact.
int SecondsOfDay(TDateTime Time)
{
    // Day fractions are binary and seldom hit a second exactly, so the product is rounded rather
    // than truncated. The clamp catches 23:59:59.7, which rounds to 86400 and would otherwise fall
    // outside the day.
    const double frac = Time - std::floor(Time);
    return std::clamp(static_cast<int>(std::lround(frac * SecondsPerDay)), 0, SecondsPerDay - 1);
}

// An end at midnight closes the day.
int EndSecondsOfDay(TDateTime Time)
{
    // Without this, an event from 23:00 to midnight would end at second 0, before it starts. The
    // last second is used instead of 86400 so that line indexes worked out from an end stay within
    // the day.
    const int s = SecondsOfDay(Time);
    return s == 0 ? SecondsPerDay - 1 : s;
}

}  // namespace

int LineCountOf(TKaGranularity Granularity) { return 24 * SlotsPerHour(Granularity); }

TKaLineArray BuildLineArray(TKaGranularity Granularity)
{
    const int m = SlotMinutes(Granularity);
    const int k = 60 / m;
    const int count = LineCountOf(Granularity);
    // One record more than the day has lines, left at its defaults. An event starting in the last
    // minute of the day gets a first line equal to the count, and this record keeps that index
    // inside the array.
    TKaLineArray lines(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        TKaLineRec& line = lines[static_cast<size_t>(i)];
        line.Hour = static_cast<std::uint8_t>(i / k);
        line.Minute = (i % k) * m;
        line.Time = line.Hour / 24.0 + (i % k) * m / 1440.0;
    }
    return lines;
}

// Gives the first and last line an event touches, both inclusive. The minute added to the start
// and taken from the end keeps an event from claiming a line it barely reaches. With 30-minute
// lines, 9:00 to 10:00 gives 32460 / 1800 = 18 and 35940 / 1800 = 19, so the 10:00 line stays
// free.
TKaDvLineSpan EventLineSpan(TDateTime StartTime, TDateTime EndTime, TKaGranularity Granularity)
{
    const int step = SlotMinutes(Granularity) * 60;
    return {(SecondsOfDay(StartTime) + 60) / step, (EndSecondsOfDay(EndTime) - 60) / step};
}

TKaDvStripInsets StripInsets(const TKaDvStripInput& In)
{
    TKaDvStripInsets insets;
    const int step = SlotMinutes(In.Granularity) * 60;
    const TKaDvLineSpan span = EventLineSpan(In.StartTime, In.EndTime, In.Granularity);
    const int start = SecondsOfDay(In.StartTime);
    const int end = EndSecondsOfDay(In.EndTime);
    const int covered = step * (span.Last - span.First + 1);
    // An event at least as long as its lines fills them, so there is nothing to cut off.
    if (In.LineHeight <= 0 || covered <= end - start)
        return insets;
    // Pixels = seconds × line height / step, truncated.
    const int firstTime = span.First * step;
    // The start may lie up to a minute before its first line, because EventLineSpan rounds 9:29 up
    // to the 9:30 line. The comparison keeps the inset from going negative then.
    if (In.FirstLineDrawn && start > firstTime)
        insets.Top = (start - firstTime) * In.LineHeight / step;
    const int afterTime = (span.Last + 1) * step;
    // The line after the day's last has time 0: an end never lies before it.
    if (In.LineAfterLastShown && afterTime < SecondsPerDay && end < afterTime)
        insets.Bottom = (afterTime - end) * In.LineHeight / step;
    return insets;
}

bool IsWeekend(TDateTime Day)
{
    const int dow = DayOfWeek(Day);  // 1 Sunday .. 7 Saturday
    return dow == 1 || dow == 7;
}

// Returns how many calendar days to walk from Day until NumDays of them are shown. Three days from
// a Friday without weekends gives 5: Friday, Saturday, Sunday, Monday, Tuesday. The walk stops
// right after the last day shown.
int DaysToSpan(TDateTime Day, int NumDays, bool IncludeWeekends)
{
    if (IncludeWeekends)
        return NumDays;
    int days = 0;
    for (int shown = 0; shown < NumDays; ++days)
        if (!IsWeekend(Day + days))
            ++shown;
    return days;
}

std::vector<TDateTime> ColumnDates(TDateTime Day, int NumDays, bool IncludeWeekends)
{
    std::vector<TDateTime> dates;
    // The time of day is dropped so that the dates are whole days. DaysToSpan starts from the same
    // date, so the loop below yields exactly NumDays entries when NumDays is positive.
    const TDateTime first = std::floor(Day);
    const int span = DaysToSpan(first, NumDays, IncludeWeekends);
    for (int i = 0; i < span; ++i)
        if (IncludeWeekends || !IsWeekend(first + i))
            dates.push_back(first + i);
    return dates;
}

// Splits the width left of the row head and scroll margin into equal columns and reports the
// pixels left over. A room of 733 pixels for 7 days gives columns of 104 and a remainder of 5,
// which MeasureColumns adds to the last column.
TKaDvColumns ColumnLayout(int ViewportWidth, int RowHeadWidth, int ScrollMargin, int NumDays)
{
    const int room = ViewportWidth - RowHeadWidth - ScrollMargin - 1;
    if (NumDays <= 0)
        return {};
    // div and mod of the old platform truncate towards zero, as C++ does.
    return {room / NumDays, room % NumDays};
}

int VisibleLineCount(const TKaDvVisibleInput& In)
{
    // The header height is scaled already: scaling it again left a printed
    // day (scale = printer over screen resolution) with a fraction of its lines.
    const int v = static_cast<int>(std::lround(In.Available - In.ColHeadHeight - 2));
    // The division drops a partly visible line, and the 2 added cover that line and one to spare.
    // With 358 pixels and rows of 20 this is 17 + 2 = 19, before the limits below.
    int lines = (In.RowHeight > 0 ? v / In.RowHeight : 0) + 2;
    lines = std::min(lines, In.LineCount);
    if (In.LastLine > 0 && In.FirstLine < In.LastLine && In.LastLine - In.FirstLine < lines)
        lines = In.LastLine - In.FirstLine + 2;
    return lines;
}

// Events that merely touch do not overlap, as the comparisons in the first two tests are strict.
// For an event without length the order of arguments matters: with A from 9:00 to 10:00 and B at
// 10:00 to 10:00 the result is false, but swapped it is true through covers.
bool DvEventsOverlap(const TKaDvEventRec& A, const TKaDvEventRec& B)
{
    const bool startInside = B.StartTime > A.StartTime && B.StartTime < A.EndTime;
    const bool endInside = B.EndTime > A.StartTime && B.EndTime < A.EndTime;
    const bool covers = B.StartTime <= A.StartTime && B.EndTime >= A.EndTime;
    return startInside || endInside || covers;
}

// Stacks events into levels greedily. Each pass takes, in the order given, the events that start
// no earlier than the last one taken ended, and leaves the rest for the next level. 9:00-10:30,
// 10:00-11:00 and 10:30-11:30 get levels 0, 1 and 0. The result is grouped by level, so positions
// differ from the input. Events beyond KaDvMaxEvents are dropped first.
TKaDvEventArray AssignLevels(std::vector<TKaDvEventRec> Events)
{
    if (Events.size() > static_cast<size_t>(KaDvMaxEvents))
        Events.resize(KaDvMaxEvents);
    TKaDvEventArray taken;
    taken.reserve(Events.size());
    for (int level = 0; !Events.empty(); ++level) {
        // Starting at 0 means the first event left is taken in any pass, as no start is negative.
        // So each pass shrinks the list and the loop ends.
        int runningEnd = 0;
        std::vector<TKaDvEventRec> rest;
        for (TKaDvEventRec& e : Events) {
            if (SecondsOfDay(e.StartTime) >= runningEnd) {
                e.Level = level;
                runningEnd = EndSecondsOfDay(e.EndTime);
                taken.push_back(e);
            } else {
                rest.push_back(e);
            }
        }
        Events = std::move(rest);
    }
    return taken;
}

namespace {

// For each event, the others it overlaps. Built once per layout: the three
// passes below then walk lists instead of testing every pair again.
using TNeighbours = std::vector<std::vector<int>>;

// Tests both orders of a pair, because DvEventsOverlap can answer differently when an event has no
// length or ends before it starts.
TNeighbours AllPairs(const TKaDvEventArray& Events)
{
    TNeighbours result(Events.size());
    for (size_t i = 0; i < Events.size(); ++i)
        for (size_t j = 0; j < Events.size(); ++j)
            if (j != i && DvEventsOverlap(Events[i], Events[j]))
                result[i].push_back(static_cast<int>(j));
    return result;
}

TNeighbours Neighbours(const TKaDvEventArray& Events)
{
    // For events that end after they start the rule is plain interval
    // intersection (B starts before A ends and ends after A starts), which a
    // sweep by start time finds without testing every pair.
    const bool regular =
        std::all_of(Events.begin(), Events.end(), [](const TKaDvEventRec& e) { return e.EndTime > e.StartTime; });
    if (!regular)
        return AllPairs(Events);
    std::vector<int> order(Events.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&Events](int a, int b) {
        return Events[static_cast<size_t>(a)].StartTime < Events[static_cast<size_t>(b)].StartTime;
    });
    TNeighbours result(Events.size());
    std::vector<int> open;  // started and not yet ended
    for (int i : order) {
        const TKaDvEventRec& e = Events[static_cast<size_t>(i)];
        // An event ending exactly when this one starts is closed here, which matches the strict
        // comparisons of DvEventsOverlap. What stays open started no later and ends later, so it
        // overlaps without a further test.
        std::erase_if(open, [&](int j) { return Events[static_cast<size_t>(j)].EndTime <= e.StartTime; });
        for (int j : open) {
            result[static_cast<size_t>(i)].push_back(j);
            // Both directions are recorded, since the passes look at an event's own list alone.
            // The order within a list does not matter to them: they take maxima and count distinct
            // levels.
            result[static_cast<size_t>(j)].push_back(i);
        }
        open.push_back(i);
    }
    return result;
}

// Sets OLLevels to the number of levels in use around an event, its own included. Neighbours
// sharing a level count once: an event on level 1 overlapping two successive events on level 0
// gets 2, not 3. Levels must have been assigned before.
void CountOverlaps(TKaDvEventArray& Events, const TNeighbours& Near)
{
    int maxLevel = 0;
    for (const TKaDvEventRec& e : Events)
        maxLevel = std::max(maxLevel, e.Level);
    // seen[level] == i + 1 marks a level already counted for event i.
    std::vector<size_t> seen(static_cast<size_t>(maxLevel) + 1, 0);
    for (size_t i = 0; i < Events.size(); ++i) {
        int distinct = 0;
        for (int j : Near[i]) {
            size_t& mark = seen[static_cast<size_t>(Events[static_cast<size_t>(j)].Level)];
            if (mark != i + 1) {
                mark = i + 1;
                ++distinct;
            }
        }
        Events[i].OLLevels = 1 + distinct;
    }
}

// Takes the largest OLLevels among an event and its neighbours as its width divisor. If a long
// event shares the morning with two others and noon with one, its count is 3, so the noon event is
// also drawn a third wide and lines up with it.
void GetMaxOverlapLevels(TKaDvEventArray& Events, const TNeighbours& Near)
{
    std::vector<int> divisors(Events.size());
    for (size_t i = 0; i < Events.size(); ++i) {
        int most = std::max(1, Events[i].OLLevels);
        for (int j : Near[i])
            most = std::max(most, Events[static_cast<size_t>(j)].OLLevels);
        divisors[i] = most;
    }
    for (size_t i = 0; i < Events.size(); ++i)
        Events[i].WidthDivisor = divisors[i];
}

void SpreadWidthDivisors(TKaDvEventArray& Events, const TNeighbours& Near)
{
    // In place on purpose: earlier events already carry their new value.
    for (size_t i = 0; i < Events.size(); ++i) {
        // Starts from 1 and not from the event's own divisor, so an event without neighbours gets
        // the full width. Since the lists hold both directions, some neighbour's divisor is at
        // least as large as the event's own after GetMaxOverlapLevels.
        int most = 1;
        for (int j : Near[i])
            most = std::max(most, Events[static_cast<size_t>(j)].WidthDivisor);
        Events[i].WidthDivisor = most;
    }
}

}  // namespace

// These three versions build the neighbour lists for a single pass. The results build on each
// other, so the passes run in the order given here, after AssignLevels.
void CountOverlaps(TKaDvEventArray& Events) { CountOverlaps(Events, Neighbours(Events)); }

void GetMaxOverlapLevels(TKaDvEventArray& Events) { GetMaxOverlapLevels(Events, Neighbours(Events)); }

void SpreadWidthDivisors(TKaDvEventArray& Events) { SpreadWidthDivisors(Events, Neighbours(Events)); }

TKaDvEventArray LayoutDayEvents(std::vector<TKaDvEventRec> Events)
{
    TKaDvEventArray laid = AssignLevels(std::move(Events));
    // The lists hold positions in laid, so they are built after AssignLevels has reordered the
    // events. They stay valid through the passes, which change neither times nor order.
    const TNeighbours near = Neighbours(laid);
    CountOverlaps(laid, near);
    GetMaxOverlapLevels(laid, near);
    SpreadWidthDivisors(laid, near);
    return laid;
}

// Level 0 starts one pixel left of the day's edge, the others at their share. For a day at 100,
// 200 wide, with divisor 3 and gutter 5, a share is 66 pixels: level 0 spans 99 to 160, level 1
// spans 166 to 227.
TKaDvBoxSpan EventBoxSpan(int DayLeft, int DayWidth, int Level, int WidthDivisor, int GutterWidth)
{
    const int divisor = std::max(1, WidthDivisor);
    const int part = DayWidth / divisor;
    int left = Level == 0 ? DayLeft - 1 : DayLeft + Level * part;
    // More levels than pixels: each level still gets its own place across
    // the day, as near its share as whole pixels allow.
    if (part == 0 && Level > 0)
        left = DayLeft + static_cast<int>(static_cast<long long>(Level) * std::max(DayWidth, 0) / divisor);
    // Once the share is no wider than the gutter the formula leaves nothing
    // to see or click: every box keeps at least one pixel.
    return {left, std::max(left + 1, left + part - GutterWidth)};
}

// In 12-hour format the first hour drawn and noon carry am or pm in place of the minutes. A column
// starting at 9 reads 9 am, 10 00, 11 00, 12 pm, 1 00. Hour 0 shows as 12.
TKaDvHourLabel HourLabel(int Hour, bool FirstDrawn, TKaTimeFormat TimeFormat)
{
    const bool twelve = TimeFormat == tf12Hour;
    QString suffix = QStringLiteral("00");
    if (twelve && FirstDrawn)
        suffix = Hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
    else if (twelve && Hour == 12)
        suffix = QStringLiteral("pm");
    const int shown = twelve ? (Hour > 12 ? Hour - 12 : (Hour == 0 ? 12 : Hour)) : Hour;
    return {QString::number(shown), suffix};
}

// ---- An event's contents

TKaDvIconLayout LayoutEventIcons(const QRect& Box, int Left, const std::array<QSize, 4>& Sizes)
{
    TKaDvIconLayout out;
    const int top = Box.top();
    const int fit = std::max(Box.height() - 2 * KaDvIconInset, 0);
    int x = Left + KaDvIconInset, tallest = 0, total = 0;
    for (TKaDVIconKind kind : {diCustom, diCategory, diAlarm, diRecurring}) {
        const QSize size = Sizes[static_cast<size_t>(kind)];
        if (size.isEmpty())
            continue;
        int w = size.width(), h = size.height();
        if (h > fit) {
            // Stretched when drawn.
            w = w * fit / h;
            h = fit;
        }
        const QRect rec = Rect(x, top + KaDvIconInset, x + w, top + KaDvIconInset + h);
        // Scaled to nothing, an icon takes no room and is not drawn.
        if (!rec.isEmpty())
            out.Places[static_cast<size_t>(out.Count++)] = {kind, rec, nullptr};
        x += w;
        total += w;
        tallest = std::max(tallest, h);
    }
    // Without icons the area has no width, which EventTextPlace takes as the sign that the text
    // has the box to itself.
    out.IconRect = total > 0 ? Rect(Left, top, std::min(Left + total + KaDvIconPadding, RectRight(Box)),
                                    top + std::min(tallest, Box.height()))
                             : Rect(Left, top, Left, top);
    return out;
}

// Unwrapped text gets a starting point and a width, wrapped text one or two regions. For a box
// from 100 to 200 and 60 high, icons up to 130 and 20 high, and gutter 5, wsIconFlow gives 130 to
// 200 beside the icons and 105 to 200 below them.
TKaDvTextPlace EventTextPlace(TKaDVWrapStyle WrapStyle, const QRect& Box, const QRect& IconRect, int GutterWidth,
                              int GutterPixels)
{
    TKaDvTextPlace place;
    const int top = Box.top(), right = RectRight(Box), bottom = RectBottom(Box);
    const int iconRight = RectRight(IconRect);
    if (WrapStyle == wsNone) {
        place.Wrapped = false;
        place.Room = right - iconRight - GutterPixels - KaDvTextInset;
        place.Origin = QPoint(GutterWidth + iconRight + KaDvTextInset, top + KaDvTextInset);
    } else if (IconRect.width() == 0 || IconRect.height() >= Box.height()) {
        // No icons, or icons as tall as the box: the text keeps right of them.
        place.Region[0] = Rect(GutterWidth + iconRight, top, right, bottom);
        place.RegionCount = 1;
    } else if (WrapStyle == wsIconFlow) {
        // Beside the icons, then below them across the box.
        place.Region[0] = Rect(iconRight, top, right, RectBottom(IconRect));
        place.Region[1] = Rect(GutterWidth + Box.left(), RectBottom(IconRect), right, bottom);
        place.RegionCount = 2;
    } else {
        place.Region[0] = Rect(iconRight, top, right, bottom);
        place.RegionCount = 1;
    }
    // The marks are measured from the box's right and bottom edges, so their place does not depend
    // on the wrap style or the icons.
    for (size_t i = 0; i < KaDvMarkOffsets.size(); ++i) {
        const int left = right - KaDvMarkOffsets[i];
        place.Marks[i] = Rect(left, bottom - KaDvMarkRaise, left + KaDvMarkSize, bottom - KaDvMarkRaise + KaDvMarkSize);
    }
    return place;
}

std::array<QRect, 2> EditorBands(const QRect& Box, int GutterWidth)
{
    return {Rect(Box.left(), Box.top() - GutterWidth, RectRight(Box), Box.top()),
            Rect(Box.left(), RectBottom(Box), RectRight(Box), RectBottom(Box) + GutterWidth)};
}

// ---- The whole view

namespace {

int Round(double Value) { return static_cast<int>(std::lround(Value)); }

// Builds one layout and is then spent, because Build moves the result out. It holds references to
// its inputs, which must outlive it.
class TLayoutBuilder {
public:
    TLayoutBuilder(const TKaDvSettings& Settings, const TKaDvContent& Content, const TKaDvMetrics& Metrics,
                   const TKaDvFrame& Frame)
        : S(Settings), In(Content), M(Metrics), F(Frame)
    {}

    TKaDayViewLayout Build()
    {
        Measure();
        // Columns come before the all-day band, which spans their edges. The band comes before the
        // hour column because it pushes GridTop down. The hour column sets the number of visible
        // lines that the columns need.
        MeasureColumns();
        PlaceAllDayBand();
        PlaceHourColumn();
        PlaceColumns();
        return std::move(L);
    }

private:
    void Measure();
    void MeasureColumns();
    void PlaceAllDayBand();
    void PlaceHourColumn();
    void PlaceColumns();
    void PlaceLines(int Col, const QRect& Cells);
    void PlaceEvents(int Col, const QRect& Cells);
    void PlaceEvent(int Col, const TKaDvEventRec& Item, const TKaDVIcons* Icons, const QRect& DayRect);
    void AddHit(const QRect& Rec, const QRect& IconRect, TKaEvent* Event)
    {
        // All-day events are added first and so use up the limit first. An event past it keeps its
        // place in the layout but gets no hit record.
        if (static_cast<int>(L.Hits.size()) < KaDvMaxEvents)
            L.Hits.push_back({Rec, IconRect, Event});
    }

    // Short names: every line of the builder reads them.
    // NOLINTBEGIN(readability-identifier-naming)
    const TKaDvSettings& S;
    const TKaDvContent& In;
    const TKaDvMetrics& M;
    const TKaDvFrame& F;
    TKaDayViewLayout L;
    // NOLINTEND(readability-identifier-naming)
    // Each column's left edge and width.
    std::vector<std::pair<int, int>> FColumnEdges;
};

void TLayoutBuilder::Measure()
{
    const QRect& area = F.Area;
    L.Left = ViewportLeft(F.Rotation, area);
    L.Top = ViewportTop(F.Rotation, area);
    L.Right = ViewportRight(F.Rotation, area);
    L.Bottom = ViewportBottom(F.Rotation, area);
    const bool resourceLine = S.ShowResourceName && In.HasResource;
    L.ColHeadHeight =
        resourceLine ? Round(F.Scale * (2 * M.HeadTextHeight + 15)) : Round(F.Scale * (M.HeadTextHeight + 10));
    // At least one pixel, so that successive lines get different tops and the row height can serve
    // as a divisor.
    L.RowHeight = std::max(1, Round(F.Scale * (M.MinuteTextHeight + 10)));
    L.RowHeadWidth = 2 * M.HourDigitsWidth + 10;
    L.GutterPixels = Round(S.GutterWidth * F.Scale);
    L.LineCount = LineCountOf(S.Granularity);
    // Needs LineCount from the line above. The clamp makes FirstLine a valid index for every later
    // lookup.
    L.FirstLine = std::clamp(F.FirstLine, 0, L.LineCount - 1);
    L.GridTop = L.Top + L.ColHeadHeight;
    L.Corner = Rect(L.Left + 1, L.Top, L.Left + 3 + L.RowHeadWidth, L.Top + L.ColHeadHeight + 2);
}

void TLayoutBuilder::MeasureColumns()
{
    const int margin = F.PrintMode ? KaDvPrintScrollMargin : KaDvScreenScrollMargin;
    const TKaDvColumns columns = ColumnLayout(ViewportWidth(F.Rotation, F.Area), L.RowHeadWidth, margin, S.NumDays);
    // The content may hold fewer days than the settings ask for. The widths still come from
    // NumDays, so the columns present do not grow to fill the gap.
    const int count = std::min(static_cast<int>(In.Days.size()), S.NumDays);
    int x = L.Left + 2 + L.RowHeadWidth;
    for (int j = 0; j < count; ++j) {
        const int width = columns.Width + (j == count - 1 ? columns.Remainder : 0);
        FColumnEdges.emplace_back(x, width);
        x += width;
    }
}

void TLayoutBuilder::PlaceAllDayBand()
{
    // Each event keeps a row of its own, so the band's height does not
    // depend on which days the events fall on.
    const int n = static_cast<int>(In.AllDay.size());
    if (n == 0)
        return;
    const int h = M.AllDayTextHeight + 5;
    const int top = L.Top + L.ColHeadHeight;
    // Overrides the value from Measure, which stands when there are no all-day events. Two events
    // with rows of 20 pixels move the grid down by 2 * 20 + 10 = 50.
    L.GridTop = top + n * h + 10;
    const int bandLeft = L.Left + 3 + L.RowHeadWidth;
    L.AllDayBand = Rect(bandLeft, top, L.Right, L.GridTop);
    const int lastColumn = static_cast<int>(FColumnEdges.size()) - 1;
    for (int k = 0; k < n; ++k) {
        const TKaDvAllDayItem& item = In.AllDay[static_cast<size_t>(k)];
        const int y = top + k * h + 5;
        // One box per run of adjacent columns: a repeating event shown on
        // Monday and Wednesday leaves Tuesday free.
        const std::vector<int>& cols = item.Columns;
        for (size_t i = 0; i < cols.size();) {
            // Column numbers must ascend for neighbours to be joined: 0, 1, 3 gives one box over 0
            // and 1 and another over 3.
            size_t end = i + 1;
            while (end < cols.size() && cols[end] == cols[end - 1] + 1)
                ++end;
            const int first = cols[i];
            const int last = cols[end - 1];
            // Moves on before the check below, as its continue would otherwise meet the same run
            // forever. A run reaching outside the columns is dropped whole, not clipped.
            i = end;
            if (first < 0 || last > lastColumn)
                continue;
            const int left = FColumnEdges[static_cast<size_t>(first)].first + 8;
            const auto [lastX, lastWidth] = FColumnEdges[static_cast<size_t>(last)];
            // In a column too narrow for both margins the box shrinks to no width instead of
            // turning inside out.
            const int right = std::max(left, lastX + lastWidth - 5);
            L.AllDay.push_back(
                {item.Event, Rect(left, y + 2, right, y + h + 2), QPoint(left + 7, y + 2), k, first, last});
            AddHit(Rect(left - 5, y - 2, right, y + h), Rect(-1, -1, -1, -1), item.Event);
        }
    }
}

void TLayoutBuilder::PlaceHourColumn()
{
    const int left = L.Left + (S.DrawingStyle == ds3d ? 1 : 2);
    L.HourColumn = Rect(left, L.GridTop + 1, L.Left + 2 + L.RowHeadWidth, L.Bottom);
    // From the hour column's room whoever draws it, so an owner-drawn hour
    // column leaves the cells as many lines.
    L.VisibleLines = VisibleLineCount(
        {L.HourColumn.height(), L.ColHeadHeight, F.Scale, L.RowHeight, L.LineCount, L.FirstLine, F.LastLine});
}

void TLayoutBuilder::PlaceColumns()
{
    const int count = static_cast<int>(FColumnEdges.size());
    size_t events = 0;
    for (int j = 0; j < count; ++j)
        events += In.Days[static_cast<size_t>(j)].Events.size();
    L.Events.reserve(events);
    L.Hits.reserve(std::min(L.Hits.size() + events, static_cast<size_t>(KaDvMaxEvents)));
    const TKaLineArray times = BuildLineArray(S.Granularity);
    // Every column starts with the whole day's times. PlaceLines then gives rectangles to the
    // lines shown, and PlaceEvents reads them, so the two calls below must stay in this order.
    L.Lines.assign(static_cast<size_t>(count), times);
    L.Columns.resize(static_cast<size_t>(count));
    L.ColHeads.resize(static_cast<size_t>(count));
    L.DayLayouts.resize(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) {
        const auto [x, width] = FColumnEdges[static_cast<size_t>(j)];
        L.ColHeads[static_cast<size_t>(j)] = Rect(x, L.Top + 2, x + width - 1, L.Top + L.ColHeadHeight);
        const QRect cells = Rect(x, L.GridTop + 1, x + width, L.Bottom - 2);
        L.Columns[static_cast<size_t>(j)] = TKaColRec{cells, In.Days[static_cast<size_t>(j)].Date};
        PlaceLines(j, cells);
        PlaceEvents(j, cells);
    }
}

// The lines are laid out whoever paints the cells, so events and hit tests
// work over owner-drawn cells too.
void TLayoutBuilder::PlaceLines(int Col, const QRect& Cells)
{
    const int cellsLeft = Cells.left() + L.GutterPixels + 1;
    TKaLineArray& lines = L.Lines[static_cast<size_t>(Col)];
    // The bound is inclusive, matching lastShown in PlaceEvent, so the last line an event may
    // start on has a rectangle. The second test keeps the extra record at the end of the array
    // without one.
    for (int i = 0; i <= L.VisibleLines && L.FirstLine + i < L.LineCount; ++i) {
        const int top = Cells.top() + i * L.RowHeight;
        lines[static_cast<size_t>(L.FirstLine + i)].Rec = Rect(cellsLeft, top, RectRight(Cells), top + L.RowHeight);
    }
}

void TLayoutBuilder::PlaceEvents(int Col, const QRect& Cells)
{
    const TKaDvDayContent& day = In.Days[static_cast<size_t>(Col)];
    TKaDvEventArray& laid = L.DayLayouts[static_cast<size_t>(Col)];
    // Works on a copy of the day's events. The levels are kept in DayLayouts even if the test
    // below then stops any boxes from being placed.
    laid = LayoutDayEvents(day.Events);
    const TKaLineRec& first = L.Lines[static_cast<size_t>(Col)][static_cast<size_t>(L.FirstLine)];
    if (RectTop(first.Rec) < 0)
        return;
    // From the first line shown down to the cells' bottom.
    const QRect dayRect = Rect(first.Rec.left(), first.Rec.top(), RectRight(first.Rec), RectBottom(Cells));
    for (const TKaDvEventRec& item : laid) {
        // Levelling has reordered the events, so Index leads back to an event's icons. A negative
        // Index becomes a huge unsigned number and fails the range test below.
        const auto index = static_cast<size_t>(item.Index);
        // Print mode shows no icons, whatever was collected.
        const bool icons = !F.PrintMode && index < day.Icons.size();
        PlaceEvent(Col, item, icons ? &day.Icons[index] : nullptr, dayRect);
    }
}

void TLayoutBuilder::PlaceEvent(int Col, const TKaDvEventRec& Item, const TKaDVIcons* Icons, const QRect& DayRect)
{
    const TKaLineArray& lines = L.Lines[static_cast<size_t>(Col)];
    const TKaDvLineSpan span = EventLineSpan(Item.StartTime, Item.EndTime, S.Granularity);
    const int lastShown = L.FirstLine + L.VisibleLines;
    if (span.Last < L.FirstLine || span.First > lastShown)
        return;

    TKaDvEventPlace place;
    place.Event = Item.Event;
    place.Column = Col;
    place.Level = Item.Level;
    // Box over whole lines; a line not shown has -1 edges and gives way to
    // the day's.
    const QRect firstRec = lines[static_cast<size_t>(span.First)].Rec;
    const QRect lastRec = lines[static_cast<size_t>(span.Last)].Rec;
    const int dayLeft = std::max(firstRec.left(), DayRect.left());
    const int top = std::max(firstRec.top(), DayRect.top());
    // An event running past the last line shown has no rectangle for its end, so its box reaches
    // down to the bottom of the cells.
    const int bottom = RectBottom(lastRec) < DayRect.top() ? RectBottom(DayRect) : RectBottom(lastRec);
    const TKaDvBoxSpan across =
        EventBoxSpan(dayLeft, RectRight(DayRect) - dayLeft, Item.Level, Item.WidthDivisor, S.GutterWidth);
    place.Box = Rect(across.Left, top, across.Right, bottom);

    const TKaDvStripInsets inset = StripInsets({Item.StartTime, Item.EndTime, S.Granularity, firstRec.height(),
                                                RectTop(firstRec) >= 0, span.Last <= lastShown});
    // Level 0 keeps its strip in the day's gutter, other levels inside the box.
    const int stripLeft = Item.Level == 0 ? place.Box.left() - L.GutterPixels : place.Box.left();
    const int stripRight =
        Item.Level == 0 ? place.Box.left() : std::min(stripLeft + L.GutterPixels, RectRight(place.Box));
    place.Strip = Rect(stripLeft, top + inset.Top, stripRight, bottom - inset.Bottom);

    // A box narrower than the gutter keeps its event rectangle inside it.
    const int inner = Item.Level > 0 ? std::min(S.GutterWidth, place.Box.width()) : 0;
    place.EventRect = Rect(place.Box.left() + inner, top, RectRight(place.Box), bottom);

    // Sizes left at their default count as empty, so LayoutEventIcons skips icons that are
    // switched off or have no bitmap.
    std::array<QSize, 4> sizes{};
    if (Icons)
        for (size_t k = 0; k < sizes.size(); ++k) {
            const TKaDVIcon& icon = (*Icons)[k];
            if (icon.Show && icon.Bitmap && !icon.Bitmap->Empty())
                sizes[k] = QSize(icon.Bitmap->Width(), icon.Bitmap->Height());
        }
    place.Icons = LayoutEventIcons(place.Box, place.EventRect.left(), sizes);
    for (int k = 0; k < place.Icons.Count; ++k) {
        TKaDvIconPlace& icon = place.Icons.Places[static_cast<size_t>(k)];
        // Icons may be null, but then all sizes were empty, Count is 0 and this line is not
        // reached.
        icon.Bitmap = (*Icons)[static_cast<size_t>(icon.Kind)].Bitmap;
    }
    place.Text = EventTextPlace(S.WrapStyle, place.Box, place.Icons.IconRect, S.GutterWidth, L.GutterPixels);
    // The hit rectangle takes in the box's bottom line.
    AddHit(Rect(place.Box.left(), top, RectRight(place.Box), bottom + 1), place.Icons.IconRect, Item.Event);
    L.Events.push_back(place);
}

}  // namespace

// The builder lives for this one expression, so its references to the arguments stay valid while
// it works.
TKaDayViewLayout LayoutDayView(const TKaDvSettings& Settings, const TKaDvContent& Content, const TKaDvMetrics& Metrics,
                               const TKaDvFrame& Frame)
{
    return TLayoutBuilder(Settings, Content, Metrics, Frame).Build();
}
