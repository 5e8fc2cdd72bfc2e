#include "KaDayViewLayout.h"

#include "KaMisc.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SecondsPerDay = 86400;

// Times of day in whole seconds, so that slot arithmetic is exact.
int SecondsOfDay(TDateTime Time)
{
    const double frac = Time - std::floor(Time);
    return std::clamp(static_cast<int>(std::lround(frac * SecondsPerDay)), 0, SecondsPerDay - 1);
}

// An end at midnight closes the day.
int EndSecondsOfDay(TDateTime Time)
{
    const int s = SecondsOfDay(Time);
    return s == 0 ? SecondsPerDay - 1 : s;
}

}  // namespace

int LineCountOf(TKaGranularity Granularity)
{
    return 24 * SlotsPerHour(Granularity);
}

TKaLineArray BuildLineArray(TKaGranularity Granularity)
{
    const int m = SlotMinutes(Granularity);
    const int k = 60 / m;
    const int count = LineCountOf(Granularity);
    TKaLineArray lines(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        TKaLineRec& line = lines[static_cast<size_t>(i)];
        line.Hour = static_cast<std::uint8_t>(i / k);
        line.Minute = (i % k) * m;
        line.Time = line.Hour / 24.0 + (i % k) * m / 1440.0;
    }
    return lines;
}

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
    if (In.LineHeight <= 0 || covered <= end - start)
        return insets;
    // Pixels = seconds × line height / step, truncated.
    const int firstTime = span.First * step;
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
    const TDateTime first = std::floor(Day);
    const int span = DaysToSpan(first, NumDays, IncludeWeekends);
    for (int i = 0; i < span; ++i)
        if (IncludeWeekends || !IsWeekend(first + i))
            dates.push_back(first + i);
    return dates;
}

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
    const int v = static_cast<int>(std::lround(In.Available - In.ColHeadHeight * In.Scale - 2));
    int lines = (In.RowHeight > 0 ? v / In.RowHeight : 0) + 2;
    lines = std::min(lines, In.LineCount);
    if (In.LastLine > 0 && In.FirstLine < In.LastLine && In.LastLine - In.FirstLine < lines)
        lines = In.LastLine - In.FirstLine + 2;
    return lines;
}

bool DvEventsOverlap(const TKaDvEventRec& A, const TKaDvEventRec& B)
{
    const bool startInside = B.StartTime > A.StartTime && B.StartTime < A.EndTime;
    const bool endInside = B.EndTime > A.StartTime && B.EndTime < A.EndTime;
    const bool covers = B.StartTime <= A.StartTime && B.EndTime >= A.EndTime;
    return startInside || endInside || covers;
}

TKaDvEventArray AssignLevels(std::vector<TKaDvEventRec> Events)
{
    if (Events.size() > static_cast<size_t>(KaDvMaxEvents))
        Events.resize(KaDvMaxEvents);
    TKaDvEventArray taken;
    taken.reserve(Events.size());
    for (int level = 0; !Events.empty(); ++level) {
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
    const bool regular = std::all_of(Events.begin(), Events.end(),
                                     [](const TKaDvEventRec& e) { return e.EndTime > e.StartTime; });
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
        std::erase_if(open, [&](int j) { return Events[static_cast<size_t>(j)].EndTime <= e.StartTime; });
        for (int j : open) {
            result[static_cast<size_t>(i)].push_back(j);
            result[static_cast<size_t>(j)].push_back(i);
        }
        open.push_back(i);
    }
    return result;
}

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
        int most = 1;
        for (int j : Near[i])
            most = std::max(most, Events[static_cast<size_t>(j)].WidthDivisor);
        Events[i].WidthDivisor = most;
    }
}

}  // namespace

void CountOverlaps(TKaDvEventArray& Events)
{
    CountOverlaps(Events, Neighbours(Events));
}

void GetMaxOverlapLevels(TKaDvEventArray& Events)
{
    GetMaxOverlapLevels(Events, Neighbours(Events));
}

void SpreadWidthDivisors(TKaDvEventArray& Events)
{
    SpreadWidthDivisors(Events, Neighbours(Events));
}

TKaDvEventArray LayoutDayEvents(std::vector<TKaDvEventRec> Events)
{
    TKaDvEventArray laid = AssignLevels(std::move(Events));
    const TNeighbours near = Neighbours(laid);
    CountOverlaps(laid, near);
    GetMaxOverlapLevels(laid, near);
    SpreadWidthDivisors(laid, near);
    return laid;
}

TKaDvBoxSpan EventBoxSpan(int DayLeft, int DayWidth, int Level, int WidthDivisor, int GutterWidth)
{
    const int part = DayWidth / std::max(1, WidthDivisor);
    const int left = Level == 0 ? DayLeft - 1 : DayLeft + Level * part;
    return {left, left + part - GutterWidth};
}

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
