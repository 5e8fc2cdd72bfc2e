// The day view's rendering as named stages: collect what the store shows,
// measure the fonts, lay out (LayoutDayView, a pure function), then draw
// from that layout only: colours, all-day band, corner cell, hour column,
// per column the header, the cells and the events, and finally the frame.

#include "KaCanvasUtils.h"
#include "KaDayView.h"
#include "KaMisc.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// Turns a day and a target canvas into one finished rendering, on screen or in print.
// RenderToCanvas has BuildLayout gather the events with Collect and the font sizes with Measure,
// and hands the resulting layout to a TKaDvPainter made for that one run. The painter thinks in
// logical coordinates and leaves rotation to the Rot helpers, to which it passes the angle and the
// viewport. A screen rendering then replaces FScreenLayout, from which hit tests, navigation
// buttons and scroll bar take their places; a printout leaves it as it was. LayoutFor goes the
// same way but stops before drawing.
int SecondsOfDay(TDateTime Time)
{
    return std::clamp(static_cast<int>(std::lround((Time - std::floor(Time)) * 86400.0)), 0, 86399);
}

// Heights that depend on the screen: measured at the screen's resolution
// whatever the target; the layout multiplies them by Scale.
int ScreenTextHeight(const TFont& Font, const QString& Text)
{
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.SetFont(Font);
    return canvas.TextHeight(Text);
}

}  // namespace

// ---- Before drawing: collect, measure, lay out

TKaDvSettings TKaDayView::LayoutSettings() const
{
    // Filled by position: the order here must match the order of the fields in TKaDvSettings.
    return {FNumDays, FGranularity, FShowResourceName, FWrapStyle, FDrawingStyle, FGutterWidth};
}

// Starts the built-in icons from the event's state and the view's icon settings, then hides those
// without a usable bitmap. The custom icon stays hidden unless OnDrawIcons fills it. The handler
// runs last and during collection, before the layout, so the text is placed beside the icons it
// settled on.
TKaDVIcons TKaDayView::ChooseIcons(TKaEvent* Event)
{
    const TKaDayViewIconAttributes& attrs = *FIconAttributes;
    TKaDVIcons icons;
    icons[diAlarm] = {Event->AlarmSet() && attrs.ShowAlarmBitmap(), attrs.AlarmBitmap()};
    icons[diRecurring] = {Event->RepeatCode() != 0 && attrs.ShowRecurringBitmap(), attrs.RecurringBitmap()};
    TKaCategoryInfo* category = DataStore() ? DataStore()->CategoryColorMap()->Category(Event->Category()) : nullptr;
    icons[diCategory] = {category && attrs.ShowCategoryBitmap(), category ? category->Bitmap() : nullptr};
    for (TKaDVIcon& icon : icons)
        icon.Show = icon.Show && icon.Bitmap && !icon.Bitmap->Empty();
    if (OnDrawIcons)
        OnDrawIcons(this, Event, icons);
    return icons;
}

// Asks the store for all columns and returns plain values, so the layout needs no store. A column
// is added for its date even with no resource, which keeps Days in step with the columns.
TKaDvContent TKaDayView::Collect(TDateTime Day, bool PrintMode)
{
    TKaDvContent content;
    TKaResource* resource = DataStore() ? DataStore()->Resource() : nullptr;
    content.HasResource = resource != nullptr;
    // All-day events need a current resource; timed ones a connected store too.
    const bool timed = resource && DataStore()->Connected();
    TKaEventList events;
    const std::vector<TDateTime> dates = ColumnDates(Day, FNumDays, FIncludeWeekends);
    for (TDateTime date : dates) {
        const int column = static_cast<int>(content.Days.size());
        TKaDvDayContent& day = content.Days.emplace_back();
        day.Date = date;
        if (!resource)
            continue;
        resource->Schedule()->AllDayEventsByDate(date, events);
        for (TKaEvent* e : events) {
            auto item = std::find_if(content.AllDay.begin(), content.AllDay.end(),
                                     [e](const TKaDvAllDayItem& Item) { return Item.Event == e; });
            if (item == content.AllDay.end())
                item = content.AllDay.insert(content.AllDay.end(), {e, {}});
            // Listed on its first day, the event also covers the columns of
            // the days up to its last one.
            const double more = std::max(0.0, std::floor(e->EndTime()) - std::floor(e->StartTime()));
            item->Columns.push_back(column);
            // Compares dates, not numbers of columns. An event from Friday to Monday has more = 3,
            // so with weekends left out the column after Friday, Monday, is still covered.
            for (size_t k = static_cast<size_t>(column) + 1;
                 k < dates.size() && std::floor(dates[k]) <= std::floor(date) + more; ++k)
                item->Columns.push_back(static_cast<int>(k));
        }
        if (!timed)
            continue;
        resource->Schedule()->EventsByDate(date, events);
        for (TKaEvent* e : events) {
            if (e->AllDayEvent())
                continue;
            // A repeating event shown on a later day is laid out at its time
            // on this day, so it overlaps what it meets here.
            const TDateTime start = std::floor(date) + (e->StartTime() - std::floor(e->StartTime()));
            // The end is the new start plus the event's own length: 09:00 to 10:30 first held on
            // day 100 is laid out on day 107 at the same times.
            TKaDvEventRec rec{e, start, start + (e->EndTime() - e->StartTime())};
            // Taken before the push, so it equals the record's position, and the icons pushed with
            // it share that number.
            rec.Index = static_cast<int>(day.Events.size());
            day.Events.push_back(rec);
            if (!PrintMode)
                day.Icons.push_back(ChooseIcons(e));
        }
    }
    // A repeating event's days may meet: each column once, left to right.
    for (TKaDvAllDayItem& item : content.AllDay) {
        // std::unique drops only equal neighbours, so the sort has to come first.
        std::sort(item.Columns.begin(), item.Columns.end());
        item.Columns.erase(std::unique(item.Columns.begin(), item.Columns.end()), item.Columns.end());
    }
    return content;
}

// Leaves its last font set on Canvas; both callers of BuildLayout hold a TCanvasSaver for that.
// Without all-day events AllDayTextHeight stays 0 and that font is not touched.
TKaDvMetrics TKaDayView::Measure(TCanvas& Canvas, bool AllDay) const
{
    TKaDvMetrics metrics;
    metrics.HeadTextHeight = ScreenTextHeight(*FHeadAttributes->Font(), QStringLiteral("Wy"));
    metrics.MinuteTextHeight = ScreenTextHeight(*FRowHeadAttributes->MinuteFont(), QStringLiteral("Wy"));
    // Widths are measured on the target, where the labels are drawn.
    Canvas.SetFont(*FRowHeadAttributes->HourFont());
    metrics.HourDigitsWidth = Canvas.TextWidth(QStringLiteral("33"));
    if (AllDay) {
        Canvas.SetFont(*FAllDayEventAttributes->Font());
        metrics.AllDayTextHeight = Canvas.TextHeight(QStringLiteral("Kamitra"));
    }
    return metrics;
}

// A negative line means the view's own top line. The result is a valid line index: of 48 lines, 60
// becomes 47.
int TKaDayView::ResolveFirstLine(int FirstLine) const
{
    return std::clamp(FirstLine < 0 ? FTopLine : FirstLine, 0, FLineCount - 1);
}

// Shared by painting and by LayoutFor, so a layout made without painting follows the same steps as
// a drawn one. Content comes first because Measure needs to know whether there are all-day events.
TKaDayViewLayout TKaDayView::BuildLayout(TCanvas& Canvas, const TKaDvFrame& Frame, TDateTime Day)
{
    const TKaDvContent content = Collect(Day, Frame.PrintMode);
    const TKaDvMetrics metrics = Measure(Canvas, !content.AllDay.empty());
    return LayoutDayView(LayoutSettings(), content, metrics, Frame);
}

TKaDayViewLayout TKaDayView::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, double Scale,
                                       TDateTime Day, int FirstLine, int LastLine, bool PrintMode)
{
    TCanvasSaver saved(Canvas);
    return BuildLayout(Canvas, {Area, Rotation, Scale, ResolveFirstLine(FirstLine), LastLine, PrintMode}, Day);
}

// ---- Drawing from the layout

namespace {

// ChooseColors fills the print set by position, so a colour added or moved here must be added or
// moved there as well.
struct TKaDvColors {
    TColor Shadow, Highlight, DkShadow, Face;
    TColor Head, RowHead, Grid;
    TColor AllDayBand, AllDayEvent, AllDayBorder;
    TColor Window, Cells, Selected, SelectedText;
};

// Draws one layout once: NextEvent runs forward and is not reset, so a second Run would draw no
// events. It holds the view, the canvas and the layout by reference or pointer and must not
// outlive them.
class TKaDvPainter {
public:
    TKaDvPainter(TKaDayView& View, TCanvas& Canvas, const TKaDayViewLayout& Layout, const QRect& Viewport,
                 TKaRotationAngle Rotation, TKaGranularity LabelGranularity, bool PrintMode)
        : V(View),
          C(&Canvas),
          L(Layout),
          Area(Viewport),
          Rot(Rotation),
          LabelGranularity(LabelGranularity),
          PrintMode(PrintMode)
    {
        if (V.DataStore())
            Resource = V.DataStore()->Resource();
    }

    void Run();

private:
    // Stages
    void ChooseColors();
    void DrawAllDayEvents();
    void DrawCornerCell();
    void DrawHourColumn();
    void DrawRowHeader(const QRect& R);
    void DrawColumns();
    void DrawColHeader(int Col, TDateTime Date, const QRect& R);
    void DrawCells(int Col, TDateTime Date, const QRect& R);
    void DrawEvent(const TKaDvEventPlace& Place);
    void DrawEventText(const TKaDvEventPlace& Place);
    void DrawFrame();

    // Drawing in logical coordinates
    void Fill(const QRect& R, TColor Color);
    void HLine(int X1, int X2, int Y, TColor Color);
    void VLine(int X, int Y1, int Y2, TColor Color);
    void Bevel(const QRect& R, TColor TopLeft, TColor BottomRight);
    void Outline(const QRect& R, TColor Color);
    void Text(int X, int Y, const QString& S) { RotTextOut(C, Rot, Area, X, Y, S); }
    // Measured in the font now set on the canvas, so SetFont has to come before.
    void RightText(int Right, int Y, const QString& S) { Text(Right - C->TextWidth(S), Y, S); }

    TColor CellColor(int Col, TDateTime Date, const TKaLineRec& Line, int LineIndex) const;
    QString EventText(const TKaEvent* Event) const;
    TKaCategoryInfo* Category(const TKaEvent* Event) const;

    // The painter's working set, read on every line.
    // NOLINTBEGIN(readability-identifier-naming)
    TKaDayView& V;
    TCanvas* C;
    const TKaDayViewLayout& L;
    QRect Area;
    TKaRotationAngle Rot;
    TKaGranularity LabelGranularity;
    bool PrintMode;
    TKaResource* Resource = nullptr;  // current resource, when the store has one
    TKaDvColors Colors{};
    size_t NextEvent = 0;  // into L.Events, which run column by column
    // NOLINTEND(readability-identifier-naming)
};

void TKaDvPainter::Run()
{
    ChooseColors();
    C->SetClipRect(Area);
    DrawAllDayEvents();
    DrawCornerCell();
    DrawHourColumn();
    DrawColumns();
    DrawFrame();
}

void TKaDvPainter::ChooseColors()
{
    // Printing replaces the view's own colours by black, white and silver; the categories' colours
    // in DrawEvent are used all the same.
    if (PrintMode) {
        Colors = {clBlack, clBlack, clBlack, clBlack, clSilver, clSilver, clBlack,
                  clWhite, clWhite, clBlack, clWhite, clWhite,  clWhite,  clBlack};
        return;
    }
    Colors.Shadow = clBtnShadow;
    Colors.Highlight = clBtnHighlight;
    Colors.DkShadow = cl3DDkShadow;
    Colors.Face = clBtnFace;
    Colors.Head = V.HeadAttributes()->Color();
    Colors.RowHead = V.RowHeadAttributes()->Color();
    Colors.Grid = V.LineColor();
    Colors.AllDayBand = V.AllDayEventAttributes()->BackgroundColor();
    Colors.AllDayEvent = V.AllDayEventAttributes()->EventBackgroundColor();
    Colors.AllDayBorder = V.AllDayEventAttributes()->EventBorderColor();
    Colors.Window = clWindow;
    Colors.Cells = V.Color();
    Colors.Selected = clHighlight;
    Colors.SelectedText = clHighlightText;
}

// ---- All-day band

void TKaDvPainter::DrawAllDayEvents()
{
    if (L.AllDay.empty())
        return;
    C->SetFont(*V.AllDayEventAttributes()->Font());
    Fill(L.AllDayBand, Colors.AllDayBand);
    for (const TKaDvAllDayPlace& place : L.AllDay) {
        C->Pen().SetColor(Colors.AllDayBorder);
        C->Brush().SetColor(Colors.AllDayEvent);
        C->Brush().SetStyle(bsSolid);
        RotRectangle(C, Rot, Area, place.Box);
        // A box over a few days is narrow: the text stays inside it.
        const int room = RectRight(place.Box) - 3 - place.Text.x();
        Text(place.Text.x(), place.Text.y(), GetDisplayString(*C, place.Event->Description(), 1, room));
    }
}

// ---- Corner cell and hour column

void TKaDvPainter::DrawCornerCell()
{
    Fill(L.Corner, Colors.Head);
    if (V.DrawingStyle() == ds3d)
        Bevel(L.Corner, Colors.Highlight, Colors.DkShadow);
    else
        Bevel(L.Corner, Colors.Shadow, Colors.Highlight);
}

void TKaDvPainter::DrawHourColumn()
{
    // A handler that sets drawn replaces the standard drawing; without a handler, or if it leaves
    // the flag false, DrawRowHeader runs.
    bool drawn = false;
    if (V.OwnerDrawRowHeader)
        V.OwnerDrawRowHeader(&V, C, L.HourColumn, L.RowHeight, drawn);
    if (!drawn)
        DrawRowHeader(L.HourColumn);
}

void TKaDvPainter::DrawRowHeader(const QRect& R)
{
    Fill(R, Colors.RowHead);
    if (L.Lines.empty())
        return;
    const TKaRHAttributes& attrs = *V.RowHeadAttributes();
    C->SetFont(*attrs.MinuteFont());
    const int w = C->TextWidth(QStringLiteral("33")) + 10;
    const int right = RectRight(R);
    const bool everyLine = LabelGranularity == gr60Min;
    const TKaLineArray& lines = L.Lines.front();
    int hour = 0;
    for (int i = 0; i <= L.VisibleLines; ++i) {
        const int line = L.FirstLine + i;
        if (line >= L.LineCount)
            break;
        const TKaLineRec& rec = lines[static_cast<size_t>(line)];
        // With hourly labels only the first line's hour is read, and later lines count up by one,
        // whatever slot they stand for: from 8 come 9, 10 and so on, until 23 has been passed.
        hour = everyLine && i > 0 ? hour + 1 : rec.Hour;
        if (hour > 23)
            break;
        const int top = R.top() + i * L.RowHeight;
        const TKaDvHourLabel label = HourLabel(hour, i == 0, V.TimeFormat());
        if (everyLine) {
            C->SetFont(*attrs.MinuteFont());
            RightText(right - 7, top + 5, label.Hour + QLatin1Char(':') + label.Suffix);
        } else if (rec.Minute == 0) {
            C->SetFont(*attrs.MinuteFont());
            RightText(right - 7, top + 5, label.Suffix);
            C->SetFont(*attrs.HourFont());
            RightText(right - w - 2, top + 3, label.Hour);
        }
        // Tells where the rule below the line starts. Between 8:00 and 8:30 it spans only the
        // minute part; after 8:30, before 9:00, it runs almost the full width and closes the hour.
        const bool nextSameHour =
            !everyLine && line + 1 < L.LineCount && lines[static_cast<size_t>(line + 1)].Hour == rec.Hour;
        HLine(nextSameHour ? right - w : R.left() + 6, right - 6, top + L.RowHeight, Colors.Grid);
    }
    if (V.DrawingStyle() == ds3d)
        Bevel(R, Colors.Highlight, Colors.DkShadow);
    else
        Bevel(R, Colors.Highlight, Colors.Shadow);
}

// ---- Day columns

void TKaDvPainter::DrawColumns()
{
    for (size_t j = 0; j < L.Columns.size(); ++j) {
        const int col = static_cast<int>(j);
        const TDateTime date = L.Columns[j].Date;
        const QRect& head = L.ColHeads[j];
        bool drawn = false;
        if (V.OwnerDrawColHeader)
            V.OwnerDrawColHeader(&V, C, head, drawn);
        if (!drawn)
            DrawColHeader(col, date, head);

        C->SetFont(*V.Font());
        const QRect& cells = L.Columns[j].Rec;
        drawn = false;
        if (V.OwnerDrawCells)
            V.OwnerDrawCells(&V, C, cells, L.RowHeight, drawn);
        if (!drawn)
            DrawCells(col, date, cells);
        // Events are drawn over finished cells. The index carries on from column to column, so
        // this works only while L.Events is sorted by column; an event out of order would hold up
        // those after it.
        for (; NextEvent < L.Events.size() && L.Events[NextEvent].Column == col; ++NextEvent)
            DrawEvent(L.Events[NextEvent]);
    }
}

void TKaDvPainter::DrawColHeader(int Col, TDateTime Date, const QRect& R)
{
    Fill(R, Colors.Head);
    C->SetFont(*V.HeadAttributes()->Font());
    const int room = (RectRight(R) - 3) - (R.left() + 2);
    const QRect textBox = Rect(R.left() + 2, R.top(), RectRight(R) - 3, RectBottom(R));
    const QString label = GetDisplayString(*C, FormatDateTime(V.DateLabelFormat(), Date), 1, room);
    const int labelHeight = C->TextHeight(label);
    auto centred = [&](int y, const QString& s) {
        RotCenteredTextOut(C, Rot, Area, Rect(RectLeft(textBox), y, RectRight(textBox), RectBottom(textBox)), s);
    };
    // With a resource the first text line is kept free in all columns but filled only over the
    // first, so the dates stay level: a label 13 high starts 23 below the top instead of 5.
    if (V.ShowResourceName() && Resource) {
        if (Col == 0)
            centred(R.top() + 5, GetDisplayString(*C, Resource->Description(), 1, room));
        centred(R.top() + 10 + labelHeight, label);
    } else {
        centred(R.top() + 5, label);
    }
    if (V.DrawingStyle() == dsFlat) {
        HLine(R.left(), RectRight(R), RectBottom(R) - 1, Colors.Shadow);
        VLine(RectRight(R) - 1, R.top(), RectBottom(R), Colors.Shadow);
        VLine(R.left(), R.top(), RectBottom(R), Colors.Highlight);
    } else {
        Bevel(R, Colors.Highlight, Colors.DkShadow);
    }
}

TColor TKaDvPainter::CellColor(int Col, TDateTime Date, const TKaLineRec& Line, int LineIndex) const
{
    // The first match decides: the active cell, only while the view has the focus, then the
    // weekend, then the active range on a weekday.
    if (V.hasFocus() && Col == V.ActiveCol() && LineIndex == V.ActiveRow())
        return Colors.Selected;
    const TKaTimeSlotColor& slotColors = *V.TimeSlotColors();
    if (IsWeekend(Date))
        return slotColors.Weekend();
    const TKaTimeRange& range = *slotColors.ActiveRange();
    if (range.RangeBegin() == range.RangeEnd())
        return slotColors.Weekday();
    const int t = SecondsOfDay(Line.Time);
    // Compared in whole seconds, which removes the rounding noise of day fractions. With a range
    // from 9:00 to 17:00 the line at 16:30 is active, 59400 against a limit of 61140, and the one
    // at 17:00, 61200, is not.
    const bool active = SecondsOfDay(range.StartTime()) <= t && t <= SecondsOfDay(range.EndTime()) - 60;
    return active ? slotColors.Active() : slotColors.Inactive();
}

void TKaDvPainter::DrawCells(int Col, TDateTime Date, const QRect& R)
{
    const int gutterRight = R.left() + L.GutterPixels;
    Fill(Rect(R.left(), R.top(), gutterRight, RectBottom(R)), Colors.Cells);
    VLine(gutterRight, R.top(), RectBottom(R), Colors.Shadow);
    const int cellsLeft = gutterRight + 1;
    Fill(Rect(cellsLeft, R.top(), RectRight(R), RectBottom(R)), Colors.Cells);

    const TKaLineArray& lines = L.Lines[static_cast<size_t>(Col)];
    for (int i = 0; i <= L.VisibleLines && L.FirstLine + i < L.LineCount; ++i) {
        const int index = L.FirstLine + i;
        const TKaLineRec& line = lines[static_cast<size_t>(index)];
        if (!PrintMode)
            Fill(line.Rec, CellColor(Col, Date, line, index));
        // Both edges are drawn because the fill of the next line may cover the rule at this one's
        // bottom; drawing its own top restores it.
        HLine(cellsLeft, RectRight(R), line.Rec.top(), Colors.Grid);
        HLine(cellsLeft, RectRight(R), RectBottom(line.Rec), Colors.Grid);
    }
    VLine(RectRight(R) - 1, R.top(), RectBottom(R), Colors.Shadow);
}

// ---- Events

TKaCategoryInfo* TKaDvPainter::Category(const TKaEvent* Event) const
{
    return V.DataStore() ? V.DataStore()->CategoryColorMap()->Category(Event->Category()) : nullptr;
}

// Puts the times before the description when the view shows them, as in 9:00-10:30 Meeting. Only
// the time of day is formatted, so a repeat on a later day reads right although the event holds
// its own dates.
QString TKaDvPainter::EventText(const TKaEvent* Event) const
{
    if (!V.ShowEventTimes())
        return Event->Description();
    const QString format = V.TimeFormat() == tf12Hour ? QStringLiteral("h:mmam/pm") : QStringLiteral("h:mm");
    return FormatDateTime(format, Event->StartTime()) + QLatin1Char('-') + FormatDateTime(format, Event->EndTime()) +
           QLatin1Char(' ') + Event->Description();
}

// Paints from back to front: box and strip, icons, text, then the outline over whatever reached
// the edge. The two handlers run after the fill and after the outline, so what they draw lies
// under the icons and text or on top of the event.
void TKaDvPainter::DrawEvent(const TKaDvEventPlace& Place)
{
    TKaEvent* event = Place.Event;
    const QRect& box = Place.Box;
    TKaCategoryInfo* category = Category(event);
    Fill(box, category ? category->BackgroundColor() : Colors.Window);
    Fill(Place.Strip, category ? category->Color() : clBlack);

    const bool active = event == V.ActiveEvent();
    const QRect& iconRect = Place.Icons.IconRect;
    {
        // Whatever the handler does to the canvas settings is undone before drawing goes on.
        TCanvasSaver hooks(*C);
        if (V.OnBeforeDrawEvent)
            V.OnBeforeDrawEvent(&V, event, active, C, Place.EventRect, iconRect);
    }
    for (int k = 0; k < Place.Icons.Count; ++k) {
        const TKaDvIconPlace& icon = Place.Icons.Places[static_cast<size_t>(k)];
        C->StretchDraw(RotateRect(Rot, Area, icon.Rec), *icon.Bitmap);
    }
    // The in-place editor shows the text while the event is being edited.
    if (event != V.EditingEvent())
        DrawEventText(Place);

    Outline(box, Colors.Shadow);
    if (Place.Level > 0)
        VLine(box.left() + L.GutterPixels, box.top(), RectBottom(box), Colors.Shadow);
    {
        TCanvasSaver hooks(*C);
        if (V.OnAfterDrawEvent)
            V.OnAfterDrawEvent(&V, event, active, C, Place.EventRect, iconRect);
    }
    if (event == V.EditingEvent() && category)
        for (const QRect& band : EditorBands(box, V.GutterWidth())) {
            Fill(band, category->Color());
            Outline(band, clWindowFrame);
        }
}

void TKaDvPainter::DrawEventText(const TKaDvEventPlace& Place)
{
    C->SetFont(*V.Font());
    const QString text = EventText(Place.Event);
    const TKaDvTextPlace& where = Place.Text;
    if (!where.Wrapped) {
        Text(where.Origin.x(), where.Origin.y(), GetDisplayString(*C, text, 1, where.Room));
        return;
    }
    TRegion region(where.Region[0]);
    for (int k = 1; k < where.RegionCount; ++k)
        region = region.United(TRegion(where.Region[static_cast<size_t>(k)]));
    const int placed = RotWrapTextInRegion(C, Rot, Area, text, region);
    // RotWrapTextInRegion returns how many characters found room: 40 placed of 55 brings the
    // marks.
    if (placed < text.size()) {
        C->Brush().SetStyle(bsSolid);
        // A box too narrow for the marks shows none rather than marking its
        // neighbours.
        for (const QRect& mark : where.Marks)
            if (mark.left() >= Place.Box.left())
                Fill(mark, V.DotDotDotColor());
    }
}

// ---- Frame

void TKaDvPainter::DrawFrame()
{
    const QRect outer = Rect(L.Left, L.Top, L.Right, L.Bottom);
    Bevel(outer, Colors.Shadow, Colors.Highlight);
    Bevel(outer.adjusted(1, 1, -1, -1), Colors.DkShadow, Colors.Face);
}

// ---- Logical drawing helpers

void TKaDvPainter::Fill(const QRect& R, TColor Color)
{
    // Both brush settings are made on each call, since other stages may have left different ones.
    // Lines and bevels come through here too, so their rotation is dealt with in one place.
    C->Brush().SetStyle(bsSolid);
    C->Brush().SetColor(Color);
    RotFillRect(C, Rot, Area, R);
}

void TKaDvPainter::HLine(int X1, int X2, int Y, TColor Color)
{
    // The ends may come in either order and the greater one is left out: from 2 to 5 covers pixels
    // 2, 3 and 4.
    Fill(Rect(std::min(X1, X2), Y, std::max(X1, X2), Y + 1), Color);
}

void TKaDvPainter::VLine(int X, int Y1, int Y2, TColor Color)
{
    Fill(Rect(X, std::min(Y1, Y2), X + 1, std::max(Y1, Y2)), Color);
}

void TKaDvPainter::Bevel(const QRect& R, TColor TopLeft, TColor BottomRight)
{
    // r and b are the last pixels inside R. For a box from 0 to 10 the top line covers 0 to 8 and
    // the bottom one 0 to 9, so the upper right and lower left corners take BottomRight.
    const int l = R.left(), t = R.top(), r = RectRight(R) - 1, b = RectBottom(R) - 1;
    HLine(l, r, t, TopLeft);
    VLine(l, t, b, TopLeft);
    HLine(l, r + 1, b, BottomRight);
    VLine(r, t, b, BottomRight);
}

void TKaDvPainter::Outline(const QRect& R, TColor Color) { Bevel(R, Color, Color); }

}  // namespace

// ---- The pipeline

void TKaDayView::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                                int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode)
{
    if (!Canvas)
        return;
    TKaDayViewLayout layout;
    {
        TCanvasSaver saved(*Canvas);
        layout = BuildLayout(*Canvas, {Area, Rotation, Scale, ResolveFirstLine(FirstLine), LastLine, PrintMode}, Day);
        TKaDvPainter(*this, *Canvas, layout, Area, Rotation, LabelGranularity, PrintMode).Run();
    }
    // A printout keeps its layout to itself: the screen's stays for hit tests.
    if (PrintMode)
        return;
    // From here hit tests answer for this rendering. The painter, which referred to the local
    // layout, is gone by now, so the layout can be moved.
    FScreenLayout = std::move(layout);
    LayoutNavButtons(FScreenLayout);
    LayoutScrollBar(FScreenLayout);
}
