// The month calendar's rendering: colours, lay out (LayoutCalendar, a pure
// function), then draw from that layout only: background, title, day
// names, the line under them, the days, the current day's button face.

#include "KaCalendar.h"
#include "KaCanvasUtils.h"
#include "KaMisc.h"

#include <QImage>
#include <QLocale>

namespace {

// The colours of one rendering. RenderToCanvas sets Scheme, Background and Text in both modes, but
// Highlight and Shadow only for print, so on screen those two keep the defaults given here.
struct TKaCalPaintColors {
    std::array<TColor, KaCalColorCount> Scheme{};
    TColor Background = clWindow;
    TColor Text = clWindowText;
    TColor Highlight = clBtnHighlight;
    TColor Shadow = clBtnShadow;
};

// A grey between the black of ordinary printed days and the silver of inactive ones, so
// highlighted weekends stay distinct without colour.
constexpr TColor KaPrintWeekend = 0x5F5F5F;

// Any format other than dfLong gets the abbreviated month, which is also what the renderer falls
// back to when the long title is too wide.
QString TitleFormat(TKaDateFormat Format, bool ShowYear)
{
    if (Format == dfLong)
        return ShowYear ? QStringLiteral("mmmm yyyy") : QStringLiteral("mmmm");
    return ShowYear ? QStringLiteral("mmm yyyy") : QStringLiteral("mmm");
}

// Qt counts Monday as 1 up to Sunday as 7, so only Sunday needs translating.
int QtDayOf(TKaDayType Day) { return Day == dtSunday ? 7 : static_cast<int>(Day); }

}  // namespace

// Gathers the control's settings and the canvas's font measurements into the input of
// LayoutCalendar. It needs a canvas because the row heights depend on the text height of the
// control's font on that particular device.
TKaCalendarLayout TKaCustomCalendar::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, TDateTime Day,
                                               bool PrintMode) const
{
    TCanvasSaver saved(Canvas);
    Canvas.SetFont(*FFont);
    int year = 0, month = 0, day = 0;
    // A Day of 0 stands for the control's own date. If the result still decodes to year 0, the
    // current month is laid out, so the table is never built for a year 0.
    DecodeDate(Day == 0 ? FDate : Day, year, month, day);
    if (year == 0)
        DecodeDate(Today(), year, month, day);
    TKaCalLayoutInput input;
    // For quarter turns the viewport functions swap width with height and left with top; the
    // layout itself knows nothing of rotation.
    input.Area = QRect(QPoint(ViewportLeft(Rotation, Area), ViewportTop(Rotation, Area)),
                       QSize(ViewportWidth(Rotation, Area), ViewportHeight(Rotation, Area)));
    input.Year = year;
    input.Month = month;
    input.WeekStarts = FWeekStarts;
    input.TextHeight = Canvas.TextHeight(QStringLiteral("Yy"));
    input.GlyphWidth = GlyphWidth();
    // One of the two bottom buttons is enough to reserve the row. Print reserves none, which
    // leaves the weeks a sixth of the height instead of a seventh.
    input.ButtonRow = !PrintMode && (FOptions & (cdoShowRevert | cdoShowToday));
    if (!PrintMode)
        input.Shown = {bool(FOptions & cdoShowNavBtns), bool(FOptions & cdoShowRevert), bool(FOptions & cdoShowToday)};
    else
        input.Shown = {false, false, false};
    return LayoutCalendar(input);
}

// Draws the month in layers, later ones over earlier ones: background, title, day names, line,
// days, then the current day's face. Positions stay logical and are turned only when handed to a
// Rot function or an event handler. A null canvas returns at once and leaves the stored screen
// layout as it was.
void TKaCustomCalendar::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double, TDateTime Day,
                                       int, int, TKaGranularity, bool PrintMode)
{
    if (!Canvas)
        return;
    const TDateTime shown = Day == 0 ? FDate : Day;
    const TKaCalendarLayout layout = LayoutFor(*Canvas, Area, Rotation, shown, PrintMode);
    {
        TCanvasSaver saved(*Canvas);
        TCanvas* c = Canvas;
        // The event calls below pass no canvas, so this member holds the one in use while they
        // run; it is cleared once drawing ends.
        FDrawCanvas = Canvas;
        const auto fill = [&](const QRect& R, TColor Color) {
            c->Brush().SetStyle(bsSolid);
            c->Brush().SetColor(Color);
            RotFillRect(c, Rotation, Area, R);
        };
        // Text too wide or too high for R starts at its left or top edge instead of spilling over
        // both sides. A text 11 wide in a cell of 20 starts (20 - 11) / 2 = 4 pixels in.
        const auto centred = [&](const QRect& R, const QString& Text) {
            const int w = c->TextWidth(Text);
            const int h = c->TextHeight(Text);
            const int x = R.left() + (w < R.width() ? (R.width() - w) / 2 : 0);
            const int y = R.top() + (h < R.height() ? (R.height() - h) / 2 : 0);
            RotTextOut(c, Rotation, Area, x, y, Text);
        };

        // Colours
        TKaCalPaintColors colors;
        if (PrintMode) {
            // Everything starts black, then the two entries that must differ are replaced, so
            // event days print black and stand out by bold and underline alone.
            colors.Scheme.fill(clBlack);
            colors.Scheme[ccInactiveDays] = clSilver;
            colors.Scheme[ccWeekend] = KaPrintWeekend;
            colors.Background = clWhite;
            colors.Text = clBlack;
            colors.Highlight = clBlack;
            colors.Shadow = clBlack;
        } else {
            for (int i = 0; i < KaCalColorCount; ++i)
                colors.Scheme[static_cast<size_t>(i)] = FColors->Color(i);
            colors.Background = FColor;
            colors.Text = FFont->Color();
        }

        c->Pen().SetStyle(psSolid);
        c->Pen().SetWidth(1);
        c->SetFont(*FFont);
        fill(layout.Area, colors.Background);

        // Title
        const TDateTime monthDate = EncodeDate(layout.Table.Year, layout.Table.Month, 1);
        const bool showYear = FOptions & cdoShowYear;
        QString title = FormatDateTime(TitleFormat(FDateFormat, showYear), monthDate, locale());
        // The short form is tried only for width; the year stays if it was asked for.
        if (FDateFormat == dfLong && c->TextWidth(title) > layout.TitleRect.width())
            title = FormatDateTime(TitleFormat(dfShort, showYear), monthDate, locale());
        if (OnDrawDate) {
            // A handler replaces the built-in title. It receives the rectangle already turned to
            // device coordinates, and the shown date rather than the 1st of the month.
            OnDrawDate(this, shown, RotateRect(Rotation, Area, layout.TitleRect));
        } else {
            c->Font().SetColor(colors.Scheme[ccMonthAndYear]);
            c->Brush().SetStyle(bsClear);
            centred(layout.TitleRect, title);
        }

        // Day names
        c->Font().SetColor(colors.Scheme[ccDayNames]);
        c->Brush().SetStyle(bsClear);
        const auto format = (FOptions & cdoShortNames) ? QLocale::ShortFormat : QLocale::LongFormat;
        for (int col = 0; col < KaCalCols; ++col) {
            QString name = locale().dayName(QtDayOf(DayOfColumn(col, FWeekStarts)), format);
            // A width of 0 or less leaves the name whole.
            if (FDayNameWidth > 0)
                name = LeftClusters(name, FDayNameWidth);
            centred(layout.Grid.Cells[1][col], name);
        }

        // The line under the day names
        const int namesBottom = RectBottom(layout.Grid.Cells[1][0]);
        const auto hline = [&](int Y, TColor Color) {
            c->Pen().SetColor(Color);
            RotMoveTo(c, Rotation, Area, layout.Area.left(), Y);
            RotLineTo(c, Rotation, Area, RectRight(layout.Area), Y);
        };
        // Two adjoining lines, light over dark, give an engraved look on screen; print and flat
        // style get a single line in the text colour.
        if (FCtl3D && !PrintMode) {
            hline(namesBottom - 3, colors.Highlight);
            hline(namesBottom - 2, colors.Shadow);
        } else {
            hline(namesBottom - 3, colors.Text);
        }

        // Days
        TKaResource* resource = DataStore() ? DataStore()->Resource() : nullptr;
        const auto hasEvents = [&](TDateTime Date) {
            return resource && resource->Schedule()->EventCountByDay(Date) > 0;
        };
        TFont plain;
        plain.Assign(*FFont);
        for (int p = 1; p <= KaCalShownPositions; ++p) {
            const int col = ColOfPosition(p);
            const TKaDayType weekday = DayOfColumn(col, FWeekStarts);
            const bool inMonth = InMonth(layout.Table, p);
            if (!inMonth && !(FOptions & cdoShowInactive))
                continue;
            // Later rules override earlier ones: weekend, then events, then inactive. A day
            // outside the month that has events therefore ends up in the inactive colour but keeps
            // its bold underline.
            TColor color = colors.Scheme[ccDays];
            if ((weekday == dtSaturday && (FOptions & cdoHighlightSat)) ||
                (weekday == dtSunday && (FOptions & cdoHighlightSun)))
                color = colors.Scheme[ccWeekend];
            TFontStyles style;
            const TDateTime date = DateAtPosition(layout.Table, p);
            if (hasEvents(date)) {
                style = TFontStyles(fsBold) | fsUnderline;
                color = colors.Scheme[ccEventDays];
            }
            if (!inMonth)
                color = colors.Scheme[ccInactiveDays];
            // Called after the built-in rules, so the handler is given the colour they settled on.
            if (OnGetHighlight)
                OnGetHighlight(this, date, color);
            const QRect cell = CellOfPosition(layout.Grid, p);
            // A handler takes over the whole cell. The colour event has already run for this date,
            // and the current day's face further down is skipped as well.
            if (OnDrawItem) {
                OnDrawItem(this, date, RotateRect(Rotation, Area, cell));
                continue;
            }
            // The font is reset for every day, or the bold underline of an event day would carry
            // over to the next.
            c->SetFont(plain);
            c->Font().SetStyle(style);
            c->Font().SetColor(color);
            c->Brush().SetStyle(bsClear);
            centred(cell, QString::number(layout.Table.Days[p]));
        }

        // The current day as a button face, pressed while focused
        int year = 0, month = 0, day = 0;
        DecodeDate(shown, year, month, day);
        // When the layout fell back to the current month because the date had no year, the years
        // differ here and no day is marked.
        if (!OnDrawItem && !(FOptions & cdoHideActive) && !PrintMode && year == layout.Table.Year &&
            month == layout.Table.Month) {
            const int p = PositionOfDay(layout.Table, day);
            // The face is turned first and then drawn with plain canvas calls, so its dark and
            // light edges stay at the device's right and bottom under any rotation.
            const QRect face = RotateRect(Rotation, Area, CellOfPosition(layout.Grid, p)).adjusted(1, 1, -1, -1);
            const bool pressed = hasFocus();
            c->Pen().SetColor(pressed ? clBtnShadow : clBtnHighlight);
            c->Brush().SetStyle(bsSolid);
            c->Brush().SetColor(clBtnFace);
            c->RoundRect(face.left(), face.top(), RectRight(face), RectBottom(face), 4, 4);
            c->Pen().SetColor(pressed ? clBtnHighlight : cl3DDkShadow);
            c->MoveTo(RectRight(face) - 2, face.top() + 1);
            c->LineTo(RectRight(face) - 2, RectBottom(face) - 2);
            c->LineTo(face.left(), RectBottom(face) - 2);
            c->SetFont(plain);
            TColor color = colors.Text;
            // The face covers the number drawn in the loop, so it is drawn again, with the event
            // style worked out afresh.
            if (hasEvents(shown)) {
                c->Font().SetStyle(TFontStyles(fsBold) | fsUnderline);
                color = colors.Scheme[ccEventDays];
            }
            c->Font().SetColor(color);
            c->Brush().SetStyle(bsClear);
            // The number shifts by one pixel along with the swapped edge colours, which makes the
            // face look pushed in.
            centred(CellOfPosition(layout.Grid, p).translated(pressed ? 1 : 0, pressed ? 1 : 0), QString::number(day));
        }
    }
    FDrawCanvas = nullptr;
    // A printout keeps its layout to itself: the screen's stays for hit tests.
    if (PrintMode)
        return;
    // Stored only after a screen rendering, so hit tests match what was last drawn there; the
    // buttons are then placed from the same copy.
    FScreenLayout = layout;
    LayoutButtons(FScreenLayout);
}
