// The task list's rendering: collect the listed tasks (sorted and filtered
// once), measure, lay out (LayoutTaskList, a pure function), then draw from
// that layout only: background, head, row lines, rows, border.

#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "KaTaskList.h"

#include <QScrollBar>

namespace {

// The colours one rendering uses, so that screen and print share the same drawing code. On screen
// the entries from Highlight down keep these defaults; the ones above are replaced by the
// control's settings.
struct TKaTlColors {
    TColor Background = clWindow;
    TColor Lines = clGray;
    TColor CheckBG = clWindow;
    TColor Check = cl3DDkShadow;
    TColor Overdue = clRed;
    TColor Normal = clBlack;
    TColor Completed = clGray;
    TColor Head = clSilver;
    TColor Highlight = clHighlight;
    TColor HighlightText = clHighlightText;
    TColor Shadow = clBtnShadow;
    TColor BevelHighlight = clBtnHighlight;
    TColor DkShadow = cl3DDkShadow;
    TColor Face = clBtnFace;
};

// Black on white apart from the silver head, whatever colours the control is set to. Overdue and
// completed rows lose their colours here, so on paper only the strike-out and the check mark tell
// a completed task.
TKaTlColors PrintColors()
{
    TKaTlColors c;
    c.Background = clWhite;
    c.Lines = clBlack;
    c.CheckBG = clWhite;
    c.Check = clBlack;
    c.Overdue = clBlack;
    c.Normal = clBlack;
    c.Completed = clBlack;
    c.Head = clSilver;
    c.Highlight = clBlack;
    c.HighlightText = clWhite;
    c.Shadow = clBlack;
    c.BevelHighlight = clBlack;
    c.DkShadow = clBlack;
    c.Face = clBlack;
    return c;
}

// The check box's fixed edge colours.
constexpr TColor KaTlBoxOutline = RGBColor(192, 204, 216);
constexpr TColor KaTlBoxDark = RGBColor(80, 100, 128);
constexpr TColor KaTlBoxLight = RGBColor(128, 152, 176);

// Takes the layout's logical coordinates and sends them through the rotation helpers with the
// unrotated Area. It refers to the canvas without owning it and leaves pen and brush changed, so
// the caller has to save the canvas state.
class TKaTlPainter {
public:
    TKaTlPainter(TCanvas& Canvas, TKaRotationAngle Rotation, const QRect& Area)
        : C(Canvas), FRotation(Rotation), FArea(Area)
    {}

    void Fill(const QRect& R, TColor Color)
    {
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Color);
        RotFillRect(&C, FRotation, FArea, R);
    }
    void Line(int X1, int Y1, int X2, int Y2, TColor Color)
    {
        C.Pen().SetColor(Color);
        RotMoveTo(&C, FRotation, FArea, X1, Y1);
        RotLineTo(&C, FRotation, FArea, X2, Y2);
    }
    void Polyline(std::initializer_list<QPoint> Points, TColor Color)
    {
        C.Pen().SetColor(Color);
        RotPolyline(&C, FRotation, FArea, QPolygon(Points));
    }
    // A bevel frame drawn through the rotation; edges at the exclusive values.
    void Bevel(const QRect& R, TColor TopLeft, TColor BottomRight)
    {
        const int l = R.left(), t = R.top(), r = RectRight(R), b = RectBottom(R);
        Polyline({QPoint(l, b), QPoint(l, t), QPoint(r, t)}, TopLeft);
        Polyline({QPoint(r, t), QPoint(r, b), QPoint(l, b)}, BottomRight);
    }
    void Text(QPoint At, const QString& Value) { RotTextOut(&C, FRotation, FArea, At.x(), At.y(), Value); }

    void CheckBox(const TKaTlRowPlace& Row, bool Complete, TKaCheckStyle Style, const TKaTlColors& Colors)
    {
        const QRect& box = Row.CheckBox;
        const int l = box.left(), t = box.top(), x2 = RectRight(box), y2 = RectBottom(box);
        C.Pen().SetColor(KaTlBoxOutline);
        C.Brush().SetStyle(bsSolid);
        C.Brush().SetColor(Colors.CheckBG);
        // The filled rectangle has to come first, as the three edge lines below are drawn on top
        // of it.
        RotRectangle(&C, FRotation, FArea, box);
        Polyline({QPoint(l, y2 - 2), QPoint(l, t), QPoint(x2 - 1, t)}, KaTlBoxDark);
        Polyline({QPoint(l + 1, y2 - 3), QPoint(l + 1, t + 1), QPoint(x2 - 2, t + 1)}, Colors.Check);
        Polyline({QPoint(l + 1, y2 - 2), QPoint(x2 - 2, y2 - 2), QPoint(x2 - 2, t)}, KaTlBoxLight);
        if (!Complete)
            return;
        const int cl = Row.CheckRect.left(), ct = Row.CheckRect.top();
        const int cr = RectRight(Row.CheckRect), cb = RectBottom(Row.CheckRect);
        // Each diagonal is drawn three times, shifted by one unit, because the pen is only one
        // wide.
        if (Style == csX) {
            Line(cl, ct, cr, cb, Colors.Check);
            Line(cl, ct + 1, cr - 1, cb, Colors.Check);
            Line(cl + 1, ct, cr, cb - 1, Colors.Check);
            Line(cl, cb - 1, cr, ct - 1, Colors.Check);
            Line(cl, cb - 2, cr - 1, ct - 1, Colors.Check);
            Line(cl + 1, cb - 1, cr, ct, Colors.Check);
            return;
        }
        // The tick is drawn three times, one unit higher each time, to thicken it. For a CheckRect
        // from 0,0 to 12,12 the first pass runs 0,9 to 3,12 to 12,2. Any style other than csX ends
        // up here.
        for (int k = 0; k < 3; ++k)
            Polyline({QPoint(cl, cb - (cb - ct) / 4 - k), QPoint(cl + (cr - cl) / 4, cb - k), QPoint(cr, ct + 2 - k)},
                     Colors.Check);
    }

    TCanvas& C;

private:
    TKaRotationAngle FRotation;
    QRect FArea;
};

}  // namespace

// Sorts the resource's own list in place, so task positions noted earlier may be out of date
// afterwards. Without a resource the result is empty.
std::vector<TKaTask*> TKaTaskList::Collect()
{
    TKaResource* resource = CurrentResource();
    if (!resource)
        return {};
    resource->Tasks()->Sort();
    return ListTasks(*resource->Tasks(), FDisplayOptions->Filter(), Now());
}

// On screen a FirstLine of 9 with 5 listed tasks becomes 4, so the last task still shows. In print
// the 9 is kept, no rows are laid out and LastPrintLine is -2, which ends the printout.
TKaTaskListLayout TKaTaskList::BuildLayout(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine,
                                           bool PrintMode, int ListedCount)
{
    // Measuring puts two fonts into the canvas; the saver keeps that from reaching the caller's
    // drawing.
    TCanvasSaver saved(Canvas);
    TKaTlLayoutInput input;
    input.Area = QRect(QPoint(ViewportLeft(Rotation, Area), ViewportTop(Rotation, Area)),
                       QSize(ViewportWidth(Rotation, Area), ViewportHeight(Rotation, Area)));
    input.DrawingStyle = FDrawingStyle;
    input.ListedCount = ListedCount;
    TKaResource* resource = CurrentResource();
    input.ShowRows = resource && resource->Tasks()->Count() > 0;
    // On screen the first row shown stays within the list as it is now.
    input.FirstLine = PrintMode ? FirstLine : std::clamp(FirstLine, 0, std::max(0, ListedCount - 1));
    // The drawn-row table's size limits a printed page as well as the screen.
    input.MaxRows = MaxVisibleTasks();
    Canvas.SetFont(*FFont);
    input.Metrics.RowTextHeight = Canvas.TextHeight(QStringLiteral("Kamitra"));
    Canvas.SetFont(*FHeadAttributes->Font());
    input.Metrics.HeadTextHeight = Canvas.TextHeight(QStringLiteral("YyGg0"));
    // Without the picture the size stays Qt's default of -1 by -1, which fails LayoutTaskList's
    // test for a height above 0.
    if (FShowIcon && FCheckPad)
        input.Metrics.IconSize = QSize(FCheckPad->Width(), FCheckPad->Height());
    return LayoutTaskList(input);
}

// Goes through the same Collect and BuildLayout as RenderToCanvas, so both agree for the same
// arguments and state. The control's kept screen layout is not touched.
TKaTaskListLayout TKaTaskList::LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine,
                                         bool PrintMode)
{
    const std::vector<TKaTask*> listed = Collect();
    return BuildLayout(Canvas, Area, Rotation, FirstLine, PrintMode, static_cast<int>(listed.size()));
}

// FTopIndex goes in as the first line and comes back corrected, since a screen rendering stores
// the line it really started from.
void TKaTaskList::Paint() { RenderToCanvas(&Canvas(), ClientArea(), ra0, 1.0, Now(), FTopIndex, -1, gr30Min, false); }

// The unnamed parameters are ignored. The steps depend on their order: sorting comes before the
// active task is looked up, layout before drawing, and the control's screen state is replaced only
// after drawing.
void TKaTaskList::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double, TDateTime,
                                 int FirstLine, int, TKaGranularity, bool PrintMode)
{
    // LastPrintLine keeps its earlier value in this case.
    if (!Canvas)
        return;
    // Collect (sorting may move the selected task)
    const std::vector<TKaTask*> listed = Collect();
    SyncActiveTask();
    // Read once, so that all rows are judged overdue against the same moment.
    const TDateTime today = Now();
    // Measure and lay out
    const TKaTaskListLayout layout =
        BuildLayout(*Canvas, Area, Rotation, FirstLine, PrintMode, static_cast<int>(listed.size()));

    // Draw
    {
        TCanvasSaver saved(*Canvas);
        TKaTlPainter p(*Canvas, Rotation, Area);
        TCanvas& c = *Canvas;
        // The lambda runs only for the screen, which keeps the control's colour settings out of a
        // printout.
        const TKaTlColors colors = PrintMode ? PrintColors() : [&] {
            TKaTlColors screen;
            screen.Background = FColor;
            screen.Lines = FLineColor;
            screen.CheckBG = FDisplayOptions->CheckBGColor();
            screen.Check = FDisplayOptions->CheckColor();
            screen.Overdue = FDisplayOptions->OverdueColor();
            screen.Normal = FDisplayOptions->NormalColor();
            screen.Completed = FDisplayOptions->CompletedColor();
            screen.Head = FHeadAttributes->Color();
            return screen;
        }();
        c.Pen().SetStyle(psSolid);
        c.Pen().SetWidth(1);
        c.Brush().SetStyle(bsSolid);
        // A row is drawn when just its upper half fits, so its lower part can pass the bottom of
        // Area; the clip cuts it off there.
        c.IntersectClipRect(Area);

        // Background (the area as it lies on the canvas)
        c.Brush().SetColor(colors.Background);
        c.FillRect(Area);

        // Head
        p.Fill(layout.HeadFill, colors.Head);
        if (FDrawingStyle == dsFlat)
            p.Bevel(layout.HeadFrame, colors.Shadow, colors.Shadow);
        else
            p.Bevel(layout.HeadFrame, colors.BevelHighlight, colors.DkShadow);
        if (!layout.Icon.isEmpty() && FCheckPad) {
            // Only the picture's place is rotated; the bitmap itself is drawn unturned at the
            // rotated rectangle's top left corner.
            const QRect icon = RotateRect(Rotation, Area, layout.Icon);
            c.Draw(icon.left(), icon.top(), *FCheckPad);
        }
        TKaResource* resource = CurrentResource();
        const QString title = FShowResourceName && resource ? QStringLiteral("Task List - ") + resource->Description()
                                                            : QStringLiteral("Task List");
        c.SetFont(*FHeadAttributes->Font());
        p.Text(layout.TitlePos, title);

        // Row lines
        for (int y : layout.RowLines)
            p.Line(layout.Left, y, layout.Right - 2, y, colors.Lines);

        // Rows
        const bool focused = hasFocus() && !PrintMode;
        // Gives a focused control without tasks something to show its focus with. The test is on
        // the whole list, so tasks that are merely filtered out do not bring up this highlight.
        if (focused && (!resource || resource->Tasks()->Count() == 0))
            p.Fill(layout.FirstRow, colors.Highlight);
        for (const TKaTlRowPlace& row : layout.Rows) {
            // ListIndex counts within this very vector; collecting again between layout and
            // drawing could pair a row with another task.
            TKaTask* task = listed[static_cast<size_t>(row.ListIndex)];
            // The highlight is left out while the in-place editor is open.
            const bool highlighted = task == FActiveTask && focused && !FEditor;
            if (highlighted)
                p.Fill(row.Line, colors.Highlight);
            p.CheckBox(row, task->Complete(), FDisplayOptions->CheckStyle(), colors);

            // Set again for each row, because the row before it changed the canvas font's style
            // and colour.
            c.SetFont(*FFont);
            TFontStyles style = FFont->Style();
            TColor color = colors.Normal;
            // Completion is tested before the due date, so a task finished late gets the completed
            // colour, not the overdue one.
            if (task->Complete()) {
                style |= fsStrikeOut;
                color = colors.Completed;
            } else {
                // Removed even when the list's own font has it, so that a struck-out row always
                // means a completed task.
                style.setFlag(fsStrikeOut, false);
                if (TaskOverdue(false, task->DueDate(), today))
                    color = colors.Overdue;
            }
            c.Font().SetStyle(style);
            c.Font().SetColor(highlighted ? colors.HighlightText : color);
            const QString text = TaskRowText(task->Description(), task->DueDate(), FDisplayOptions->ShowDueDate(),
                                             FDisplayOptions->DueDateFormat(), locale());
            // The text is fitted with the canvas as it stands, so the row's font and style have to
            // be set before this.
            p.Text(row.TextPos, GetDisplayString(c, text, 3, row.TextWidth));
        }

        // Border, round the area as it lies on the canvas
        const QRect outer = Rect(Area.left(), Area.top(), RectRight(Area) - 1, RectBottom(Area) - 1);
        // For an Area of 200 by 100 at 0,0 the outer frame runs to 199,99 and this one from 1,1 to
        // 198,98. Coming last, both frames cover the ends of the row lines.
        const QRect inner = Rect(Area.left() + 1, Area.top() + 1, RectRight(Area) - 2, RectBottom(Area) - 2);
        DrawBevelRect(c, outer, colors.Shadow, colors.BevelHighlight);
        if (FDrawingStyle == dsFlat)
            DrawBevelRect(c, inner, colors.BevelHighlight, colors.Shadow);
        else
            DrawBevelRect(c, inner, colors.DkShadow, colors.Face);
    }

    // Set for screen and print alike; a printout continues with this value as its next FirstLine
    // until it is -2.
    SetLastPrintLine(layout.LastPrintLine);
    // A printout keeps its layout to itself: the screen's stays for hit tests.
    if (PrintMode)
        return;
    FScreenLayout = layout;
    FListedTasks = listed;
    // Cleared but never resized here, because the table's size is itself the MaxVisibleTasks
    // setting. Entries past the drawn rows stay null with empty rectangles.
    std::fill(FTaskArray.begin(), FTaskArray.end(), TKaTaskRec{});
    for (size_t i = 0; i < layout.Rows.size() && i < FTaskArray.size(); ++i) {
        const TKaTlRowPlace& row = layout.Rows[i];
        TKaTask* task = listed[static_cast<size_t>(row.ListIndex)];
        // The record ID is kept beside the pointer so that a later check can tell whether it is
        // still the same task.
        FTaskArray[i] = {task, row.TextRect, row.CheckRect, task->RecordID()};
    }
    FVisibleCount = layout.VisibleCount;
    FRemainingCount = layout.RemainingCount;
    // Stores the clamped line: a top index of 30 becomes 9 once only 10 tasks are listed.
    FTopIndex = layout.FirstLine;
    // Comes after the counts and top index, so that they are already those of this rendering.
    UpdateScrollBar();
}
