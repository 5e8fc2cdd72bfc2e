// The week view's rendering as named stages: collect the week from the
// store (each day asked once), measure the fonts, lay out (LayoutWeekView,
// a pure function), then draw from that layout only: background, header
// band, the day boxes with their headers, all-day bands and event lines,
// the divider and the frame.

#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "KaWeekView.h"

#include <cmath>

// ---- Before drawing: collect, measure, lay out

TKaWvContent TKaWeekView::Collect(TDateTime WeekStart) const
{
    TKaWvContent content;
    content.WeekStart = WeekStart;
    // Without a store or a current resource the seven days still get their dates but no events, so
    // the view draws empty boxes with headers.
    TKaResource* resource = DataStore() ? DataStore()->Resource() : nullptr;
    content.HasResource = resource != nullptr;
    TKaEventList events;
    for (int i = 0; i < KaWvDays; ++i) {
        TKaWvDayContent& day = content.Days[static_cast<size_t>(i)];
        day.Date = WeekStart + i;
        if (!resource)
            continue;
        // One query per day; the all-day events come from the same list, so
        // a repeating one shows on every day it falls on.
        events.clear();
        resource->Schedule()->EventsByDate(day.Date, events);
        // Sorting comes before the split, so the all-day and the timed list both end up in time
        // order.
        SortByTimeOfDay(events);
        for (TKaEvent* e : events)
            (e->AllDayEvent() ? day.AllDay : day.Timed).push_back(e);
    }
    return content;
}

TKaWvMetrics TKaWeekView::Measure(TCanvas& Canvas) const
{
    const QString sample = QStringLiteral("Kamitra");
    // One fixed sample per font keeps the row heights independent of the events' texts. Each call
    // leaves its font set on the canvas, so a caller that needs the old font must keep it, as
    // LayoutFor does with its saver.
    const auto height = [&](const TFont& Font) {
        Canvas.SetFont(Font);
        return Canvas.TextHeight(sample);
    };
    TKaWvMetrics metrics;
    metrics.HeaderTextHeight = height(*FHeadAttributes->Font());
    metrics.DayHeadTextHeight = height(*FDayHeadAttributes->Font());
    metrics.EventTextHeight = height(*FEventFont);
    metrics.AllDayTextHeight = height(*FAllDayEventAttributes->Font());
    return metrics;
}

TKaWeekViewLayout TKaWeekView::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day) const
{
    TCanvasSaver saved(Canvas);
    // Because 0 stands for the view's own week, it cannot be used to ask for the week of that
    // date. Any other Day may carry a time of day, which WeekStartOf drops.
    const TDateTime weekStart = Day == 0 ? FWeekStart : WeekStartOf(Day, FWeekStartsOn);
    // C++ does not fix which of the two calls runs first; that does not matter as long as neither
    // depends on the other. Nothing is stored in the view here, so a layout can be asked for
    // without disturbing the hit tests.
    return LayoutWeekView(Collect(weekStart), Measure(Canvas), {Area, Rotation, FDrawingStyle});
}

// ---- Drawing from the layout

namespace {

struct TKaWvColors {
    TColor Background, Line, Head, DayHead;
    TColor AllDayBand, AllDayEvent, AllDayBorder;
};

// Draws one rendering and is then done. It keeps references to the view and the layout rather than
// copies, so both must outlive it; Render uses it as a temporary within a single statement.
class TKaWvPainter : TKaViewPainter {
public:
    TKaWvPainter(const TKaWeekView& View, TCanvas& Canvas, const TKaWeekViewLayout& Layout, const QRect& Viewport,
                 TKaRotationAngle Rotation, bool PrintMode)
        : TKaViewPainter(Canvas, Viewport, Rotation), V(View), L(Layout), PrintMode(PrintMode)
    {}

    void Run();

private:
    void ChooseColors();
    void DrawHeader();
    void DrawDay(const TKaWvDayPlace& Day);
    void DrawFrame();

    QString LineText(const TKaEvent* Event) const;

    // NOLINTBEGIN(readability-identifier-naming)
    const TKaWeekView& V;
    const TKaWeekViewLayout& L;
    bool PrintMode;
    TKaWvColors Colors{};
    // NOLINTEND(readability-identifier-naming)
};

// The order matters, as each stage paints over the ones before. Colors must be chosen before the
// first fill, the divider comes after the days because their boxes overlap at the middle, and the
// frame comes last because the day fills reach its inner line at Left + 1.
void TKaWvPainter::Run()
{
    ChooseColors();
    Begin();
    Fill(Rect(L.Left, L.Top, L.Right, L.Bottom), Colors.Background);
    DrawHeader();
    for (const TKaWvDayPlace& day : L.Days)
        DrawDay(day);
    Fill(L.Divider, Colors.Line);
    DrawFrame();
}

void TKaWvPainter::ChooseColors()
{
    ChooseFrameColors(PrintMode);
    if (PrintMode) {
        // The values go in by position: background, lines, header, day heads, all-day band,
        // all-day event and its border. Reordering the fields of TKaWvColors without this list
        // would swap the printed colors.
        Colors = {clWhite, clBlack, clSilver, clSilver, clWhite, clWhite, clSilver};
        return;
    }
    Colors.Background = V.Color();
    Colors.Line = V.LineColor();
    Colors.Head = V.HeadAttributes()->Color();
    Colors.DayHead = V.DayHeadAttributes()->Color();
    Colors.AllDayBand = V.AllDayEventAttributes()->BackgroundColor();
    Colors.AllDayEvent = V.AllDayEventAttributes()->EventBackgroundColor();
    Colors.AllDayBorder = V.AllDayEventAttributes()->EventBorderColor();
}

void TKaWvPainter::DrawHeader()
{
    const QRect& band = L.HeaderBand;
    Fill(band, Colors.Head);
    if (V.DrawingStyle() == ds3d)
        Bevel(band, Frame.Highlight, Frame.DkShadow);
    else
        Bevel(band, Frame.Highlight, Frame.Shadow);
    C->SetFont(*V.HeadAttributes()->Font());
    // The date comes from the layout, not from the view, so a printout of another week names the
    // week it shows.
    QString label = QStringLiteral("Week of ") + FormatDateTime(V.DateLabelFormat(), L.WeekStart);
    const int width = C->TextWidth(label);
    // On screen the label starts at a fixed distance from the left. In print it is centered, or
    // starts 10 pixels in when it is wider than the viewport: a label of 200 in a viewport from 0
    // to 600 gives x0 = 200.
    int x0 = L.Left + 40;
    if (PrintMode)
        x0 = width >= L.Right - L.Left ? L.Left + 10 : L.Left + (L.Right - L.Left - width) / 2;
    // The text is drawn at x0 + 5, so this is the width from there to the band's right edge.
    const int room = RectRight(band) - x0 - 5;
    if (width > room)
        label = GetDisplayString(*C, label, 1, room);
    Text(x0 + 5, band.top() + 5, label);
}

// With times shown, a line reads like "09:00 - 10:30:  Staff meeting"; otherwise it is the
// description alone.
QString TKaWvPainter::LineText(const TKaEvent* Event) const
{
    if (!V.ShowEventTime())
        return Event->Description();
    const QString format = V.TimeFormat() == tf12Hour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm");
    return FormatDateTime(format, Event->StartTime()) + QStringLiteral(" - ") +
           FormatDateTime(format, Event->EndTime()) + QStringLiteral(":  ") + Event->Description();
}

void TKaWvPainter::DrawDay(const TKaWvDayPlace& Day)
{
    // Header
    const TKaWvDayHeadAttr& head = *V.DayHeadAttributes();
    Fill(Day.Head, Colors.DayHead);
    if (head.Bordered())
        Bevel(Day.Head, Colors.Line, Colors.Line);
    C->SetFont(*head.Font());
    const int headRoom = Day.Head.width() - 5;
    QString date = FormatDateTime(head.DateFormat(), Day.Date);
    if (C->TextWidth(date) > headRoom)
        date = GetDisplayString(*C, date, 1, headRoom);
    // The date is aligned to the right with a margin of 5, and measured again here because
    // shortening it changes its width.
    Text(RectRight(Day.Head) - 5 - C->TextWidth(date), Day.Head.top() + 4, date);

    // All-day band
    if (!Day.AllDayBand.isEmpty()) {
        Fill(Day.AllDayBand, Colors.AllDayBand);
        C->SetFont(*V.AllDayEventAttributes()->Font());
        for (const TKaWvAllDayPlace& place : Day.AllDay) {
            Fill(place.Box, Colors.AllDayEvent);
            Bevel(place.Box, Colors.AllDayBorder, Colors.AllDayBorder);
            // The text starts 7 pixels inside the box and stops 3 short of its right edge: a box
            // from 7 to 195 with text at 14 leaves 178.
            const int room = RectRight(place.Box) - 3 - place.Text.x();
            Text(place.Text.x(), place.Text.y(), GetDisplayString(*C, place.Event->Description(), 1, room));
        }
    }

    // Timed lines
    C->SetFont(*V.EventFont());
    for (const TKaWvLine& line : Day.Lines) {
        QString text = LineText(line.Event);
        // The last line keeps clear of the marker beside it.
        const int markRoom = Day.More && &line == &Day.Lines.back() ? KaWvMarkOffsets[0] + 4 : 10;
        text = V.LineFit().Fit(*C, text, line.Rec.width() - markRoom + 5, line.Rec.width() - markRoom);
        Text(line.Rec.left() + 5, line.Rec.top() + 2, text);
    }
    if (Day.More)
        for (const QRect& mark : Day.Marks)
            Fill(mark, clBlack);

    // Focus mark on the current day
    if (!PrintMode && V.hasFocus() && std::floor(V.Date()) == Day.Date)
        RotDrawFocusRect(C, Rot, Area, Day.Focus);
}

void TKaWvPainter::DrawFrame()
{
    const QRect outer = Rect(L.Left, L.Top, L.Right, L.Bottom);
    // Both branches draw two nested bevels, the second one pixel further in on every side. Print
    // takes the plainer pair even when the view's style is 3D.
    if (V.DrawingStyle() == ds3d && !PrintMode) {
        Bevel(outer, Frame.Shadow, Frame.Highlight);
        Bevel(outer.adjusted(1, 1, -1, -1), Frame.DkShadow, Frame.Face);
    } else {
        Bevel(outer, Frame.Shadow, Frame.Highlight);
        Bevel(outer.adjusted(1, 1, -1, -1), Frame.Shadow, Frame.Highlight);
    }
}

}  // namespace

// ---- The pipeline

QRect TKaWeekView::Render(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day, bool PrintMode)
{
    // The layout stays local until the drawing is done, because the painter refers to it
    // throughout; moving it into the view earlier would empty the lists being drawn.
    TKaWeekViewLayout layout = LayoutFor(Canvas, Area, Rotation, Day);
    TKaWvPainter(*this, Canvas, layout, Area, Rotation, PrintMode).Run();
    // A printout keeps its layout to itself: the screen's stays for hit tests.
    if (!PrintMode)
        FScreenLayout = std::move(layout);
    // Read from the view because the local layout may have been moved away. After a print this is
    // still the control's place from the last screen rendering, or an empty rectangle if there was
    // none.
    return FScreenLayout.UpDown;
}
