// The month view's rendering as named stages: collect the 42 days from the
// store (each day asked once), measure the fonts, lay out (LayoutMonthView,
// a pure function), then draw from that layout only: background, label
// band, day names, the cells with their numbers, the event lines and the
// frame.

#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "KaMonthView.h"
#include "KaWeekViewLayout.h"

#include <cmath>

// ---- Before drawing: collect, measure, lay out

TKaMvContent TKaMonthView::Collect(TDateTime Day) const
{
    TKaMvContent content;
    int year = 0, month = 0, day = 0;
    DecodeDate(Day, year, month, day);
    content.Year = year;
    content.Month = month;
    content.First = MonthGridStart(year, month, FWeekStartsOn);
    content.ShowEvents = FShowEvents;
    TKaResource* resource = DataStore() ? DataStore()->Resource() : nullptr;
    content.HasResource = resource != nullptr;
    // The days are asked only when something shows what they hold.
    if (!resource || resource->Schedule()->EventCount() == 0 || (!FShowEvents && FEventDayStyle == TFontStyles()))
        return content;
    // This also runs with FShowEvents off when an event-day style is set, because that style needs
    // to know which days hold events.
    for (int i = 0; i < KaMvCells; ++i) {
        std::vector<TKaEvent*>& events = content.Events[static_cast<size_t>(i)];
        resource->Schedule()->EventsByDate(content.First + i, events);
        // The order decides which events get a line when a cell has room for just some of them.
        SortByTimeOfDay(events);
    }
    return content;
}

TKaMvMetrics TKaMonthView::Measure(TCanvas& Canvas) const
{
    TKaMvMetrics metrics;
    Canvas.SetFont(*FDayHeadAttributes->Font());
    metrics.DayHeadTextHeight = Canvas.TextHeight(QStringLiteral("Kamitra"));
    Canvas.SetFont(*FDayNumberFont);
    metrics.DayNumberHeight = Canvas.TextHeight(QStringLiteral("00"));
    // The height is taken in the font as it is set; the width is taken in bold italic, the style
    // MeasureNumbers uses too, so the room kept beside a number matches the width it is placed by.
    Canvas.Font().SetStyle(TFontStyles(fsBold) | fsItalic);
    metrics.DayNumberWidth = Canvas.TextWidth(QStringLiteral("00"));
    Canvas.SetFont(*FEventFont);
    metrics.EventTextHeight = Canvas.TextHeight(QStringLiteral("Kamitra"));
    return metrics;
}

TKaMonthViewLayout TKaMonthView::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day) const
{
    // Measure leaves its last font on the canvas; the saver puts the caller's state back on
    // return.
    TCanvasSaver saved(Canvas);
    // A Day of 0 stands for the view's own date. Collect does not use the canvas, so it makes no
    // difference which of the two arguments is evaluated first.
    return LayoutMonthView(Collect(Day == 0 ? FDate : Day), Measure(Canvas), {Area, Rotation, FDrawingStyle});
}

// ---- Drawing from the layout

namespace {

// The print colours in ChooseColors fill these by position, so a change of field order must be
// made there too.
struct TKaMvColors {
    TColor Background, DayHead, Grid, OffDay, Selected, Number;
};

// Draws one rendering of a finished layout. It keeps references to the view and the layout, so
// both must outlive it. NumberFontSet, NumberStyle and NumberColor remember the font DrawCell last
// put on the canvas; whatever else changes the canvas font before the next DrawCell has to clear
// NumberFontSet.
class TKaMvPainter : TKaViewPainter {
public:
    TKaMvPainter(TKaMonthView& View, TCanvas& Canvas, const TKaMonthViewLayout& Layout, const QRect& Viewport,
                 TKaRotationAngle Rotation, TDateTime Shown, bool PrintMode)
        : TKaViewPainter(Canvas, Viewport, Rotation), V(View), L(Layout), Shown(Shown), PrintMode(PrintMode)
    {}

    void Run();

private:
    void ChooseColors();
    void DrawBand();
    void DrawDayNames();
    void MeasureNumbers();
    void DrawCell(const TKaMvCell& Cell, int NumberWidth);
    static int DayOf(TDateTime Date);
    void DrawEvents(const TKaMvCell& Cell);
    void DrawFrame();

    // NOLINTBEGIN(readability-identifier-naming)
    TKaMonthView& V;
    const TKaMonthViewLayout& L;
    TDateTime Shown;
    bool PrintMode;
    TKaMvColors Colors{};
    std::array<int, KaMvCells> NumberWidths{};
    bool NumberFontSet = false;
    TFontStyles NumberStyle;
    TColor NumberColor = clBlack;
    // NOLINTEND(readability-identifier-naming)
};

// The cells take two passes: first fills, grid lines and numbers, then the event lines. Event text
// therefore lies above a neighbour's fill or focus rectangle, and one font serves the whole second
// pass. The frame comes last, over anything that reached the edge.
void TKaMvPainter::Run()
{
    ChooseColors();
    Begin();
    Fill(Rect(L.Left, L.Top, L.Right, L.Bottom), Colors.Background);
    DrawBand();
    DrawDayNames();
    MeasureNumbers();
    for (size_t i = 0; i < L.Cells.size(); ++i) {
        const TKaMvCell& cell = L.Cells[i];
        bool drawn = false;
        if (V.OwnerDrawCells) {
            TCanvasSaver hook(*C);
            // A handler that sets drawn takes over the cell's fill, grid lines and number; the
            // event lines are still drawn in the second pass.
            V.OwnerDrawCells(&V, C, cell.Rec, DayOf(cell.Date), drawn);
            NumberFontSet = false;  // the handler may have changed it
        }
        if (!drawn)
            DrawCell(cell, NumberWidths[i]);
    }
    C->SetFont(*V.EventFont());
    for (const TKaMvCell& cell : L.Cells)
        DrawEvents(cell);
    DrawFrame();
}

int TKaMvPainter::DayOf(TDateTime Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    return day;
}

void TKaMvPainter::MeasureNumbers()
{
    // Measured in bold italic so a number keeps its place whatever its style.
    C->SetFont(*V.DayNumberFont());
    C->Font().SetStyle(TFontStyles(fsBold) | fsItalic);
    for (size_t i = 0; i < L.Cells.size(); ++i)
        NumberWidths[i] = C->TextWidth(QString::number(DayOf(L.Cells[i].Date)));
    // The canvas now holds the bold italic measuring font, so the first cell has to set its own.
    NumberFontSet = false;
}

void TKaMvPainter::ChooseColors()
{
    ChooseFrameColors(PrintMode);
    if (PrintMode) {
        // The current day's number stays black on paper, where white on
        // white would hide it.
        Colors = {clWhite, clSilver, clBlack, clSilver, clBlack, clBlack};
        return;
    }
    Colors.Background = V.Color();
    Colors.DayHead = V.DayHeadAttributes()->Color();
    Colors.Grid = V.LineColor();
    Colors.OffDay = V.OffDayColor();
    Colors.Selected = V.SelectedDayColor();
    Colors.Number = V.DayNumberFont()->Color();
}

void TKaMvPainter::DrawBand()
{
    Fill(L.Band, Colors.DayHead);
    Bevel(L.Band, Frame.Highlight, V.DrawingStyle() == ds3d ? Frame.DkShadow : Frame.Shadow);
    C->SetFont(*V.DayHeadAttributes()->Font());
    QString label = FormatDateTime(V.DateLabelFormat(), Shown);
    const int width = C->TextWidth(label);
    const int viewportWidth = L.Right - L.Left;
    // The label starts 5 pixels past the up-down box: with a box 32 wide from Left + 5, the text
    // begins at Left + 42.
    int x = L.Left + L.UpDown.width() + 10;
    // On paper the label is centred over the full width: 100 in 300 starts at Left + 100. One that
    // is too wide starts at Left + 10 and is shortened below.
    if (PrintMode)
        x = width >= viewportWidth ? L.Left + 10 : L.Left + (viewportWidth - width) / 2;
    const int room = RectRight(L.Band) - 5 - x;
    if (width > room)
        label = GetDisplayString(*C, label, 1, room);
    Text(x, L.Band.top() + 5, label);
}

void TKaMvPainter::DrawDayNames()
{
    Fill(L.DayNames, Colors.DayHead);
    Bevel(L.DayNames, Frame.Highlight, V.DrawingStyle() == ds3d ? Frame.DkShadow : Frame.Shadow);
    for (const QRect& line : L.NameSeparators) {
        Fill(line, Frame.Shadow);
        Fill(line.translated(1, 0), Frame.Highlight);
    }
    C->SetFont(*V.DayHeadAttributes()->Font());
    for (int c = 0; c < KaMvCols; ++c) {
        const QRect& cell = L.NameCells[static_cast<size_t>(c)];
        const int room = L.ColWidth - 10;
        QString name = MonthDayName(V.DayNameStyle(), MonthColumnDay(c, V.WeekStartsOn()));
        if (C->TextWidth(name) > room)
            name = GetDisplayString(*C, name, 1, room);
        // Names are centred over ColWidth, also in the last column, whose cell may end elsewhere;
        // so they line up with the day numbers, which are placed by ColWidth as well.
        RotCenteredTextOut(C, Rot, Area, Rect(cell.left(), cell.top() + 4, cell.left() + L.ColWidth, RectBottom(cell)),
                           name);
    }
}

void TKaMvPainter::DrawCell(const TKaMvCell& Cell, int NumberWidth)
{
    if (Cell.OffDay)
        Fill(Cell.Fill, Colors.OffDay);
    if (!Cell.RightLine.isEmpty())
        Fill(Cell.RightLine, Colors.Grid);
    if (!Cell.BottomLine.isEmpty())
        Fill(Cell.BottomLine, Colors.Grid);

    const TFont& numberFont = *V.DayNumberFont();
    TFontStyles style = numberFont.Style();
    // Cell dates are whole days while the view's date may carry a time, hence the floor. The
    // comparison is with the view's date, not with Shown.
    const bool current = Cell.Date == std::floor(V.Date());
    if (current) {
        style |= fsBold;
        if (!PrintMode && V.hasFocus()) {
            RotDrawFocusRect(C, Rot, Area, Cell.Rec.adjusted(-2, -2, 2, 2));
            RotDrawFocusRect(C, Rot, Area, Cell.Rec.adjusted(2, 2, -2, -2));
        }
    }
    // The event style is added to what is there and takes no style away, so the current day stays
    // bold.
    if (Cell.HasEvents && V.EventDayStyle() != TFontStyles())
        style |= V.EventDayStyle();
    const TColor color = current ? Colors.Selected : Colors.Number;
    // Most cells share a style: the font is made again only when it changes.
    if (!NumberFontSet || style != NumberStyle || color != NumberColor) {
        C->SetFont(numberFont);
        C->Font().SetStyle(style);
        C->Font().SetColor(color);
        NumberFontSet = true;
        NumberStyle = style;
        NumberColor = color;
    }
    // Italic numbers move 2 pixels left: with NumberRight 38 and a width of 14, the text starts at
    // 22 instead of 24.
    const int right = Cell.NumberRight - ((style & fsItalic) ? 2 : 0);
    Text(right - NumberWidth, Cell.NumberTop, QString::number(DayOf(Cell.Date)));
}

void TKaMvPainter::DrawEvents(const TKaMvCell& Cell)
{
    const QString format = V.TimeFormat() == tf12Hour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm");
    for (const TKaMvLine& line : Cell.Lines) {
        QString text = line.Event->Description();
        if (V.ShowEventTime())
            text = FormatDateTime(format, line.Event->StartTime()) + QStringLiteral(" - ") + text;
        // The last line keeps clear of the marker beside it.
        const int markRoom = Cell.More && &line == &Cell.Lines.back() ? KaWvMarkOffsets[0] + 4 : 10;
        text = V.LineFit().Fit(*C, text, line.Rec.width() - markRoom, line.Rec.width() - markRoom);
        Text(line.Rec.left() + 2, line.Rec.top() + 2, text);
    }
    // Marks are drawn even if not one line fitted and Lines is empty.
    if (Cell.More)
        for (const QRect& mark : Cell.Marks)
            Fill(mark, clBlack);
}

void TKaMvPainter::DrawFrame()
{
    const QRect outer = Rect(L.Left, L.Top, L.Right, L.Bottom);
    if (V.DrawingStyle() == ds3d) {
        Bevel(outer, Frame.Shadow, Frame.Highlight);
        Bevel(outer.adjusted(1, 1, -1, -1), Frame.DkShadow, Frame.Face);
    } else {
        Bevel(outer, Frame.Shadow, Frame.Shadow);
    }
}

}  // namespace

// ---- The pipeline

QRect TKaMonthView::Render(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day, bool PrintMode)
{
    const TDateTime shown = Day == 0 ? FDate : Day;
    TKaMonthViewLayout layout = LayoutFor(Canvas, Area, Rotation, shown);
    // The painter is a temporary that ends with this statement, so its reference to layout is gone
    // before the move below.
    TKaMvPainter(*this, Canvas, layout, Area, Rotation, shown, PrintMode).Run();
    // A printout keeps its layout to itself: the screen's stays for hit tests.
    if (!PrintMode)
        FScreenLayout = std::move(layout);
    // For a printout this is the box of the last screen rendering, not of the page just drawn.
    return FScreenLayout.UpDown;
}
