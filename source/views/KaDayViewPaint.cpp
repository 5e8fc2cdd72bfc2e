// The day view's rendering, as named stages over one render state: colours,
// measures, all-day band, corner cell, hour column, then per column the
// header, the cells and the events, and finally the frame.

#include "KaCanvasUtils.h"
#include "KaDayView.h"
#include "KaMisc.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

int Round(double Value)
{
    return static_cast<int>(std::lround(Value));
}

int SecondsOfDay(TDateTime Time)
{
    return std::clamp(Round((Time - std::floor(Time)) * 86400.0), 0, 86399);
}

// Heights that depend on the screen: measured at the screen's resolution
// whatever the target, then multiplied by Scale.
int ScreenTextHeight(const TFont& Font, const QString& Text)
{
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.SetFont(Font);
    return canvas.TextHeight(Text);
}

}  // namespace

struct TKaDvColors {
    TColor Shadow, Highlight, DkShadow, Face;
    TColor Head, RowHead, Grid;
    TColor AllDayBand, AllDayEvent, AllDayBorder;
    TColor Window, Cells, Selected, SelectedText;
};

struct TKaDvRender {
    TKaDvRender(TKaDayView& View, TCanvas* Canvas, const QRect& Viewport, TKaRotationAngle Rotation, double AScale,
                TDateTime ADay, int AFirstLine, int ALastLine, TKaGranularity ALabelGranularity, bool APrintMode)
        : V(View), C(Canvas), Area(Viewport), Rot(Rotation), Scale(AScale), Day(ADay), FirstLine(AFirstLine),
          LastLine(ALastLine), LabelGranularity(ALabelGranularity), PrintMode(APrintMode)
    {
    }

    TKaDayView& V;
    TCanvas* C;
    QRect Area;
    TKaRotationAngle Rot;
    double Scale;
    TDateTime Day;
    int FirstLine;
    int LastLine;
    TKaGranularity LabelGranularity;
    bool PrintMode;

    TKaDvColors Colors{};
    int VL = 0, VT = 0, VR = 0, VB = 0, VW = 0;
    int GridTop = 0;
    int GutterPixels = 0;  // GutterWidth × Scale
    TKaDvColumns Columns;
    std::vector<TDateTime> Dates;
    TKaResource* Resource = nullptr;  // current resource, when the store has one
    int HitCount = 0;

    void Run();

private:
    // Stages
    void ChooseColors();
    void ComputeMeasures();
    void DrawAllDayEvents();
    void DrawCornerCell();
    void DrawHourColumn();
    void DrawRowHeader(const QRect& R);
    void DrawColumns();
    void DrawColHeader(int Col, TDateTime Date, const QRect& R);
    void RecordLines(int Col, const QRect& R);
    void DrawCells(int Col, TDateTime Date, const QRect& R);
    void DrawEvents(int Col, TDateTime Date, const QRect& Cells);
    void DrawEvent(int Col, const TKaDvEventRec& Item, const QRect& DayRect);
    void DrawFrame();

    // Drawing in logical coordinates
    void Fill(const QRect& R, TColor Color);
    void HLine(int X1, int X2, int Y, TColor Color);
    void VLine(int X, int Y1, int Y2, TColor Color);
    void Bevel(const QRect& R, TColor TopLeft, TColor BottomRight);
    void Outline(const QRect& R, TColor Color);
    void Text(int X, int Y, const QString& S) { RotTextOut(C, Rot, Area, X, Y, S); }
    void RightText(int Right, int Y, const QString& S) { Text(Right - C->TextWidth(S), Y, S); }

    TColor CellColor(int Col, TDateTime Date, const TKaLineRec& Line, int LineIndex) const;
    TKaDVIcons ChooseIcons(TKaEvent* Event) const;
    QString EventText(const TKaEvent* Event) const;
    TKaCategoryInfo* Category(const TKaEvent* Event) const;
};

void TKaDayView::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                                int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode)
{
    if (!Canvas)
        return;
    const int first = std::clamp(FirstLine < 0 ? FTopLine : FirstLine, 0, FLineCount - 1);
    TKaDvRender render(*this, Canvas, Area, Rotation, Scale, Day, first, LastLine, LabelGranularity, PrintMode);
    render.Run();
    if (!PrintMode)
        LayoutNavButtons();
}

void TKaDvRender::Run()
{
    TCanvasSaver saved(*C);
    if (V.DataStore() && V.DataStore()->Resource())
        Resource = V.DataStore()->Resource();
    ChooseColors();
    C->SetClipRect(Area);
    for (TKaEventRec& hit : V.FEventArray)
        hit = TKaEventRec();
    ComputeMeasures();
    DrawAllDayEvents();
    DrawCornerCell();
    DrawHourColumn();
    DrawColumns();
    DrawFrame();
}

// ---- Colours and measures

void TKaDvRender::ChooseColors()
{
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

void TKaDvRender::ComputeMeasures()
{
    VL = ViewportLeft(Rot, Area);
    VT = ViewportTop(Rot, Area);
    VR = ViewportRight(Rot, Area);
    VB = ViewportBottom(Rot, Area);
    VW = ViewportWidth(Rot, Area);

    const int headH = ScreenTextHeight(*V.HeadAttributes()->Font(), QStringLiteral("Wy"));
    V.FColHeadHeight = V.ShowResourceName() && Resource ? Round(Scale * (2 * headH + 15)) : Round(Scale * (headH + 10));
    V.FRowHeight = std::max(1, Round(Scale * (ScreenTextHeight(*V.RowHeadAttributes()->MinuteFont(),
                                                               QStringLiteral("Wy")) + 10)));
    // Widths are measured on the target, where the labels are drawn.
    C->SetFont(*V.RowHeadAttributes()->HourFont());
    V.FRowHeadWidth = 2 * C->TextWidth(QStringLiteral("33")) + 10;
    GutterPixels = Round(V.GutterWidth() * Scale);

    const int margin = PrintMode ? 2 : 14;
    Columns = ColumnLayout(VW, V.FRowHeadWidth, margin, V.NumDays());
    Dates = ColumnDates(Day, V.NumDays(), V.IncludeWeekends());
    GridTop = VT + V.FColHeadHeight;
}

// ---- All-day band

void TKaDvRender::DrawAllDayEvents()
{
    if (!Resource)
        return;
    TKaEventList all, ofDay;
    size_t most = 0;
    for (TDateTime date : Dates) {
        Resource->Schedule()->AllDayEventsByDate(date, ofDay);
        most = std::max(most, ofDay.size());
        for (TKaEvent* e : ofDay)
            if (std::find(all.begin(), all.end(), e) == all.end())
                all.push_back(e);
    }
    // Every all-day box spans the band, so the band grows to show each
    // distinct event rather than only the busiest day's count.
    const int n = static_cast<int>(std::max(most, all.size()));
    if (n == 0)
        return;
    C->SetFont(*V.AllDayEventAttributes()->Font());
    const int h = C->TextHeight(QStringLiteral("Kamitra")) + 5;
    const int top = VT + V.FColHeadHeight;
    GridTop = top + n * h + 10;
    const int bandLeft = VL + 3 + V.FRowHeadWidth;
    Fill(Rect(bandLeft, top, VR, GridTop), Colors.AllDayBand);
    for (int k = 0; k < static_cast<int>(all.size()); ++k) {
        const int y = top + k * h + 5;
        C->Pen().SetColor(Colors.AllDayBorder);
        C->Brush().SetColor(Colors.AllDayEvent);
        C->Brush().SetStyle(bsSolid);
        RotRectangle(C, Rot, Area, bandLeft + 7, y + 2, VR - 5, y + h + 2);
        Text(bandLeft + 14, y + 2, all[static_cast<size_t>(k)]->Description());
        if (HitCount < KaDvMaxEvents)
            V.FEventArray[static_cast<size_t>(HitCount++)] =
                TKaEventRec{Rect(bandLeft + 2, y - 2, VR - 5, y + h), Rect(-1, -1, -1, -1), all[static_cast<size_t>(k)]};
    }
}

// ---- Corner cell and hour column

void TKaDvRender::DrawCornerCell()
{
    const QRect r = Rect(VL + 1, VT, VL + 3 + V.FRowHeadWidth, VT + V.FColHeadHeight + 2);
    Fill(r, Colors.Head);
    if (V.DrawingStyle() == ds3d)
        Bevel(r, Colors.Highlight, Colors.DkShadow);
    else
        Bevel(r, Colors.Shadow, Colors.Highlight);
}

void TKaDvRender::DrawHourColumn()
{
    const int left = VL + (V.DrawingStyle() == ds3d ? 1 : 2);
    const QRect r = Rect(left, GridTop + 1, VL + 2 + V.FRowHeadWidth, VB);
    // Before the column is drawn, also when a handler draws it: the cells
    // show as many lines whoever draws the hours.
    V.FVisibleLines = VisibleLineCount(
        {r.height(), V.FColHeadHeight, Scale, V.FRowHeight, V.LineCount(), FirstLine, LastLine});
    bool drawn = false;
    if (V.OwnerDrawRowHeader)
        V.OwnerDrawRowHeader(&V, C, r, V.FRowHeight, drawn);
    if (!drawn)
        DrawRowHeader(r);
}

void TKaDvRender::DrawRowHeader(const QRect& R)
{
    Fill(R, Colors.RowHead);
    const TKaRHAttributes& attrs = *V.RowHeadAttributes();
    C->SetFont(*attrs.MinuteFont());
    const int w = C->TextWidth(QStringLiteral("33")) + 10;
    const int right = RectRight(R);
    const bool everyLine = LabelGranularity == gr60Min;
    const TKaLineArray& lines = V.FLineMatrix.front();
    int hour = 0;
    for (int i = 0; i <= V.FVisibleLines; ++i) {
        const int L = FirstLine + i;
        if (L >= V.LineCount())
            break;
        const TKaLineRec& line = lines[static_cast<size_t>(L)];
        hour = everyLine && i > 0 ? hour + 1 : line.Hour;
        if (hour > 23)
            break;
        const int top = R.top() + i * V.FRowHeight;
        const TKaDvHourLabel label = HourLabel(hour, i == 0, V.TimeFormat());
        const QString& suffix = label.Suffix;
        const QString& hourText = label.Hour;

        if (everyLine) {
            C->SetFont(*attrs.MinuteFont());
            RightText(right - 7, top + 5, hourText + QLatin1Char(':') + suffix);
        } else if (line.Minute == 0) {
            C->SetFont(*attrs.MinuteFont());
            RightText(right - 7, top + 5, suffix);
            C->SetFont(*attrs.HourFont());
            RightText(right - w - 2, top + 3, hourText);
        }
        const bool nextSameHour =
            !everyLine && L + 1 < V.LineCount() && lines[static_cast<size_t>(L + 1)].Hour == line.Hour;
        HLine(nextSameHour ? right - w : R.left() + 6, right - 6, top + V.FRowHeight, Colors.Grid);
    }
    if (V.DrawingStyle() == ds3d)
        Bevel(R, Colors.Highlight, Colors.DkShadow);
    else
        Bevel(R, Colors.Highlight, Colors.Shadow);
}

// ---- Day columns

void TKaDvRender::DrawColumns()
{
    int x = VL + 2 + V.FRowHeadWidth;
    const int count = std::min<int>(static_cast<int>(Dates.size()), V.NumDays());
    for (int j = 0; j < count; ++j) {
        const TDateTime date = Dates[static_cast<size_t>(j)];
        const int width = Columns.Width + (j == count - 1 ? Columns.Remainder : 0);
        const QRect head = Rect(x, VT + 2, x + width - 1, VT + V.FColHeadHeight);
        bool drawn = false;
        if (V.OwnerDrawColHeader)
            V.OwnerDrawColHeader(&V, C, head, drawn);
        if (!drawn)
            DrawColHeader(j, date, head);

        C->SetFont(*V.Font());
        const QRect cells = Rect(x, GridTop + 1, x + width, VB - 2);
        V.FColRects[static_cast<size_t>(j)] = TKaColRec{cells, date};
        RecordLines(j, cells);
        drawn = false;
        if (V.OwnerDrawCells)
            V.OwnerDrawCells(&V, C, cells, V.FRowHeight, drawn);
        if (!drawn)
            DrawCells(j, date, cells);
        DrawEvents(j, date, cells);
        x += width;
    }
}

void TKaDvRender::DrawColHeader(int Col, TDateTime Date, const QRect& R)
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

TColor TKaDvRender::CellColor(int Col, TDateTime Date, const TKaLineRec& Line, int LineIndex) const
{
    if (V.hasFocus() && Col == V.ActiveCol() && LineIndex == V.ActiveRow())
        return Colors.Selected;
    const TKaTimeSlotColor& slotColors = *V.TimeSlotColors();
    if (IsWeekend(Date))
        return slotColors.Weekend();
    const TKaTimeRange& range = *slotColors.ActiveRange();
    if (range.RangeBegin() == range.RangeEnd())
        return slotColors.Weekday();
    const int t = SecondsOfDay(Line.Time);
    const bool active = SecondsOfDay(range.StartTime()) <= t && t <= SecondsOfDay(range.EndTime()) - 60;
    return active ? slotColors.Active() : slotColors.Inactive();
}

// The lines' rectangles are recorded whoever paints the cells, so events
// and hit tests work over owner-drawn cells too.
void TKaDvRender::RecordLines(int Col, const QRect& R)
{
    const int cellsLeft = R.left() + GutterPixels + 1;
    TKaLineArray& lines = V.FLineMatrix[static_cast<size_t>(Col)];
    for (TKaLineRec& line : lines)
        line.Rec = Rect(-1, -1, -1, -1);
    for (int i = 0; i <= V.FVisibleLines && FirstLine + i < V.LineCount(); ++i) {
        const int top = R.top() + i * V.FRowHeight;
        lines[static_cast<size_t>(FirstLine + i)].Rec = Rect(cellsLeft, top, RectRight(R), top + V.FRowHeight);
    }
}

void TKaDvRender::DrawCells(int Col, TDateTime Date, const QRect& R)
{
    const int gutterRight = R.left() + GutterPixels;
    Fill(Rect(R.left(), R.top(), gutterRight, RectBottom(R)), Colors.Cells);
    VLine(gutterRight, R.top(), RectBottom(R), Colors.Shadow);
    const int cellsLeft = gutterRight + 1;
    Fill(Rect(cellsLeft, R.top(), RectRight(R), RectBottom(R)), Colors.Cells);

    const TKaLineArray& lines = V.FLineMatrix[static_cast<size_t>(Col)];
    for (int i = 0; i <= V.FVisibleLines && FirstLine + i < V.LineCount(); ++i) {
        const int L = FirstLine + i;
        const TKaLineRec& line = lines[static_cast<size_t>(L)];
        if (!PrintMode)
            Fill(line.Rec, CellColor(Col, Date, line, L));
        HLine(cellsLeft, RectRight(R), line.Rec.top(), Colors.Grid);
        HLine(cellsLeft, RectRight(R), RectBottom(line.Rec), Colors.Grid);
    }
    VLine(RectRight(R) - 1, R.top(), RectBottom(R), Colors.Shadow);
}

// ---- Events

TKaCategoryInfo* TKaDvRender::Category(const TKaEvent* Event) const
{
    return V.DataStore() ? V.DataStore()->CategoryColorMap()->Category(Event->Category()) : nullptr;
}

void TKaDvRender::DrawEvents(int Col, TDateTime Date, const QRect& Cells)
{
    auto& layout = V.FDayLayouts[static_cast<size_t>(Col)];
    layout.clear();
    if (!Resource || !V.DataStore()->Connected())
        return;
    TKaEventList events;
    Resource->Schedule()->EventsByDate(Date, events);
    std::vector<TKaDvEventRec> timed;
    for (TKaEvent* e : events) {
        if (e->AllDayEvent())
            continue;
        // A repeating event shown on a later day is laid out at its time on
        // this day, so it overlaps what it meets here.
        const TDateTime start = std::floor(Date) + (e->StartTime() - std::floor(e->StartTime()));
        timed.push_back({e, start, start + (e->EndTime() - e->StartTime())});
    }
    layout = LayoutDayEvents(std::move(timed));

    const TKaLineRec& firstLine = V.FLineMatrix[static_cast<size_t>(Col)][static_cast<size_t>(FirstLine)];
    const QRect dayRect = Rect(firstLine.Rec.left(), firstLine.Rec.top(), RectRight(firstLine.Rec), RectBottom(Cells));
    if (RectTop(firstLine.Rec) < 0)
        return;
    for (const TKaDvEventRec& item : layout)
        DrawEvent(Col, item, dayRect);
}

TKaDVIcons TKaDvRender::ChooseIcons(TKaEvent* Event) const
{
    const TKaDayViewIconAttributes& attrs = *V.IconAttributes();
    TKaDVIcons icons;
    icons[diAlarm] = {Event->AlarmSet() && attrs.ShowAlarmBitmap(), attrs.AlarmBitmap()};
    icons[diRecurring] = {Event->RepeatCode() != 0 && attrs.ShowRecurringBitmap(), attrs.RecurringBitmap()};
    TKaCategoryInfo* category = Category(Event);
    icons[diCategory] = {category && attrs.ShowCategoryBitmap(), category ? category->Bitmap() : nullptr};
    for (TKaDVIcon& icon : icons)
        icon.Show = icon.Show && icon.Bitmap && !icon.Bitmap->Empty();
    if (V.OnDrawIcons)
        V.OnDrawIcons(&V, Event, icons);
    return icons;
}

QString TKaDvRender::EventText(const TKaEvent* Event) const
{
    if (!V.ShowEventTimes())
        return Event->Description();
    const QString format = V.TimeFormat() == tf12Hour ? QStringLiteral("h:mmam/pm") : QStringLiteral("h:mm");
    return FormatDateTime(format, Event->StartTime()) + QLatin1Char('-') + FormatDateTime(format, Event->EndTime()) +
           QLatin1Char(' ') + Event->Description();
}

void TKaDvRender::DrawEvent(int Col, const TKaDvEventRec& Item, const QRect& DayRect)
{
    TKaEvent* event = Item.Event;
    const TKaLineArray& lines = V.FLineMatrix[static_cast<size_t>(Col)];
    const TKaDvLineSpan span = EventLineSpan(Item.StartTime, Item.EndTime, V.Granularity());
    if (span.Last < FirstLine || span.First > FirstLine + V.FVisibleLines)
        return;

    // Box over whole lines.
    const QRect firstRec = lines[static_cast<size_t>(span.First)].Rec;
    const QRect lastRec = lines[static_cast<size_t>(span.Last)].Rec;
    const int dayLeft = std::max(firstRec.left(), DayRect.left());
    const int top = std::max(firstRec.top(), DayRect.top());
    const int bottom = RectBottom(lastRec) < DayRect.top() ? RectBottom(DayRect) : RectBottom(lastRec);
    const TKaDvBoxSpan across =
        EventBoxSpan(dayLeft, RectRight(DayRect) - dayLeft, Item.Level, Item.WidthDivisor, V.GutterWidth());
    const QRect box = Rect(across.Left, top, across.Right, bottom);
    TKaCategoryInfo* category = Category(event);
    Fill(box, category ? category->BackgroundColor() : Colors.Window);

    // Time strip: the exact start and end inside the whole-line box.
    const TKaDvStripInsets inset = StripInsets({Item.StartTime, Item.EndTime, V.Granularity(), firstRec.height(),
                                                RectTop(firstRec) >= 0, span.Last <= FirstLine + V.FVisibleLines});
    const int stripLeft = Item.Level == 0 ? box.left() - GutterPixels : box.left();
    Fill(Rect(stripLeft, top + inset.Top, stripLeft + GutterPixels, bottom - inset.Bottom),
         category ? category->Color() : clBlack);

    const int inner = Item.Level > 0 ? V.GutterWidth() : 0;
    const QRect eventRect = Rect(box.left() + inner, top, RectRight(box), bottom);
    TKaDVIcons icons;
    QRect iconRect = Rect(eventRect.left(), top, eventRect.left(), top);
    std::array<QRect, 4> iconBoxes{};
    if (!PrintMode) {
        icons = ChooseIcons(event);
        const int e = box.height() - 2;
        int x = eventRect.left() + 1, tallest = 0, total = 0;
        for (int kind : {diCustom, diCategory, diAlarm, diRecurring}) {
            const TKaDVIcon& icon = icons[static_cast<size_t>(kind)];
            if (!icon.Show || !icon.Bitmap || icon.Bitmap->Empty())
                continue;
            int w = icon.Bitmap->Width(), h = icon.Bitmap->Height();
            if (h > e && h > 0) {
                w = w * std::max(e, 0) / h;
                h = std::max(e, 0);
            }
            iconBoxes[static_cast<size_t>(kind)] = Rect(x, top + 1, x + w, top + 1 + h);
            x += w;
            total += w;
            tallest = std::max(tallest, h);
        }
        if (total > 0)
            iconRect = Rect(eventRect.left(), top, std::min(eventRect.left() + total + 2, RectRight(box)),
                            top + std::min(tallest, box.height()));
    }

    const bool active = event == V.ActiveEvent();
    {
        TCanvasSaver hooks(*C);
        if (V.OnBeforeDrawEvent)
            V.OnBeforeDrawEvent(&V, event, active, C, eventRect, iconRect);
    }
    if (!PrintMode)
        for (int kind : {diCustom, diCategory, diAlarm, diRecurring})
            if (!iconBoxes[static_cast<size_t>(kind)].isEmpty())
                C->StretchDraw(RotateRect(Rot, Area, iconBoxes[static_cast<size_t>(kind)]),
                               *icons[static_cast<size_t>(kind)].Bitmap);

    if (event != V.EditingEvent()) {
        C->SetFont(*V.Font());
        const QString text = EventText(event);
        const int iconRight = RectRight(iconRect);
        if (V.WrapStyle() == wsNone) {
            const int room = RectRight(box) - iconRight - GutterPixels - 5;
            Text(V.GutterWidth() + iconRight + 5, top + 5, GetDisplayString(*C, text, 1, room));
        } else {
            TRegion region;
            const bool plain = iconRect.width() == 0 || iconRect.height() >= box.height();
            if (plain)
                region = TRegion(Rect(V.GutterWidth() + iconRight, top, RectRight(box), bottom));
            else if (V.WrapStyle() == wsIconFlow)
                region = TRegion(Rect(iconRight, top, RectRight(box), RectBottom(iconRect)))
                             .United(TRegion(Rect(V.GutterWidth() + box.left(), RectBottom(iconRect), RectRight(box),
                                                  bottom)));
            else
                region = TRegion(Rect(iconRight, top, RectRight(box), bottom));
            const int placed = RotWrapTextInRegion(C, Rot, Area, text, region);
            if (placed < text.size()) {
                C->Brush().SetStyle(bsSolid);
                for (int dx : {20, 13, 6})
                    Fill(Rect(RectRight(box) - dx, bottom - 7, RectRight(box) - dx + 3, bottom - 4),
                         V.DotDotDotColor());
            }
        }
    }

    Outline(box, Colors.Shadow);
    if (Item.Level > 0)
        VLine(box.left() + GutterPixels, top, bottom, Colors.Shadow);
    {
        TCanvasSaver hooks(*C);
        if (V.OnAfterDrawEvent)
            V.OnAfterDrawEvent(&V, event, active, C, eventRect, iconRect);
    }
    if (event == V.EditingEvent() && category) {
        const int band = V.GutterWidth();
        for (const QRect& r : {Rect(box.left(), top - band, RectRight(box), top),
                               Rect(box.left(), bottom, RectRight(box), bottom + band)}) {
            Fill(r, category->Color());
            Outline(r, clWindowFrame);
        }
    }
    if (HitCount < KaDvMaxEvents)
        V.FEventArray[static_cast<size_t>(HitCount++)] =
            TKaEventRec{Rect(box.left(), top, RectRight(box), bottom + 1), iconRect, event};
}

// ---- Frame

void TKaDvRender::DrawFrame()
{
    const QRect outer = Rect(VL, VT, VR, VB);
    Bevel(outer, Colors.Shadow, Colors.Highlight);
    Bevel(outer.adjusted(1, 1, -1, -1), Colors.DkShadow, Colors.Face);
}

// ---- Logical drawing helpers

void TKaDvRender::Fill(const QRect& R, TColor Color)
{
    C->Brush().SetStyle(bsSolid);
    C->Brush().SetColor(Color);
    RotFillRect(C, Rot, Area, R);
}

void TKaDvRender::HLine(int X1, int X2, int Y, TColor Color)
{
    Fill(Rect(std::min(X1, X2), Y, std::max(X1, X2), Y + 1), Color);
}

void TKaDvRender::VLine(int X, int Y1, int Y2, TColor Color)
{
    Fill(Rect(X, std::min(Y1, Y2), X + 1, std::max(Y1, Y2)), Color);
}

void TKaDvRender::Bevel(const QRect& R, TColor TopLeft, TColor BottomRight)
{
    const int l = R.left(), t = R.top(), r = RectRight(R) - 1, b = RectBottom(R) - 1;
    HLine(l, r, t, TopLeft);
    VLine(l, t, b, TopLeft);
    HLine(l, r + 1, b, BottomRight);
    VLine(r, t, b, BottomRight);
}

void TKaDvRender::Outline(const QRect& R, TColor Color)
{
    Bevel(R, Color, Color);
}
