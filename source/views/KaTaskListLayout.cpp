/*
 * Decides which tasks the list shows, what a row says and where each part of a rendering goes,
 * working from its arguments alone and drawing nothing. Dates are cut to whole days before they
 * are compared, so times of day don't count. The caller passes the size of ListTasks's result as
 * ListedCount, and the layout answers with indexes into that same vector, which must therefore
 * stay unchanged until the rows are drawn. Right and bottom edges are worked out as exclusive
 * values.
 */
#include "KaTaskListLayout.h"

#include "KaCanvasUtils.h"
#include "KaData.h"

#include <algorithm>
#include <cmath>

namespace {
// Whole days, as the records compare them.
double DayOf(TDateTime Value) { return std::trunc(Value); }
}  // namespace

bool TaskListed(const TKaTlFilter& Filter, bool Complete, TDateTime CompletedOn, TDateTime Today)
{
    if (Filter.ShowAll || !Complete)
        return true;
    // Days are compared, not elapsed hours: a task completed at 45000.9 is no longer listed when
    // Today is 45001.1.
    return Filter.ShowCompletedTasks && DayOf(CompletedOn) == DayOf(Today);
}

bool TaskOverdue(bool Complete, TDateTime DueDate, TDateTime Today)
{
    // A task due at 45000.25 is not overdue at 45000.75; it becomes so at 45001.
    return !Complete && DayOf(DueDate) != 0 && DayOf(DueDate) < DayOf(Today);
}

QString TaskRowText(const QString& Description, TDateTime DueDate, bool ShowDueDate, const QString& DueDateFormat,
                    const QLocale& Locale)
{
    if (!ShowDueDate || DayOf(DueDate) == 0)
        return Description;
    return FormatDateTime(DueDateFormat, DueDate, Locale) + QStringLiteral(" - ") + Description;
}

std::vector<TKaTask*> ListTasks(const TKaTasks& Tasks, const TKaTlFilter& Filter, TDateTime Today)
{
    std::vector<TKaTask*> listed;
    listed.reserve(static_cast<size_t>(Tasks.Count()));
    for (int i = 0; i < Tasks.Count(); ++i) {
        TKaTask* task = Tasks.GetTask(i);
        if (TaskListed(Filter, task->Complete(), task->CompletedOn(), Today))
            listed.push_back(task);
    }
    return listed;
}

TKaTaskListLayout LayoutTaskList(const TKaTlLayoutInput& Input)
{
    TKaTaskListLayout layout;
    const QRect area = NormalizeRect(Input.Area);
    layout.Left = area.left();
    layout.Top = area.top();
    layout.Right = RectRight(area);
    layout.Bottom = RectBottom(area);
    const int width = layout.Right - layout.Left;
    // Five units above and below the text. Zero or less skips the row line loop, which would never
    // end.
    layout.RowHeight = Input.Metrics.RowTextHeight + 10;

    // Head
    const int headBottom = layout.Top + Input.Metrics.HeadTextHeight + 10;
    layout.HeadFill = Rect(layout.Left + 2, layout.Top + 2, layout.Right - 2, headBottom);
    layout.HeadFrame =
        Input.DrawingStyle == dsFlat ? layout.HeadFill.adjusted(-1, -1, 0, 0) : layout.HeadFill.adjusted(0, 0, -1, 0);
    int titleLeft = layout.HeadFrame.left();
    if (Input.Metrics.IconSize.height() > 0) {
        layout.Icon = QRect(QPoint(titleLeft + 5, layout.HeadFrame.top() + 5), Input.Metrics.IconSize);
        titleLeft += Input.Metrics.IconSize.width() + 5;
    }
    layout.TitlePos = QPoint(titleLeft + 5, layout.HeadFrame.top() + 5);

    // Lines between rows, down to the bottom whether or not rows fill them.
    if (layout.RowHeight > 0)
        for (int y = headBottom + layout.RowHeight; y < layout.Bottom; y += layout.RowHeight)
            layout.RowLines.push_back(y);

    layout.FirstRow = Rect(layout.Left + 2, headBottom, layout.Left + width - 2, headBottom + layout.RowHeight);
    layout.FirstLine = std::max(0, Input.FirstLine);
    // Also the way out when the filter leaves no tasks; both counts stay 0.
    if (!Input.ShowRows || layout.FirstLine >= Input.ListedCount) {
        // Nothing (more) to draw: a printout of this list is complete.
        layout.LastPrintLine = -2;
        return layout;
    }

    // Rows: one is drawn when at least its upper half fits and the drawn-row
    // table has room; the first that is not is where printing goes on.
    const int h = layout.RowHeight;
    QRect line = layout.FirstRow;
    for (int i = layout.FirstLine; i < Input.ListedCount; ++i) {
        // With h 23 the half is 11, so a row whose top is 90 is drawn when Bottom is 101 or more.
        const bool fits = line.top() + static_cast<int>(std::trunc(h * 0.5)) <= layout.Bottom;
        if (!fits || layout.VisibleCount >= Input.MaxRows) {
            layout.LastPrintLine = i;
            break;
        }
        TKaTlRowPlace row;
        row.ListIndex = i;
        row.Line = line;
        const int l = line.left(), t = line.top(), r = RectRight(line), b = RectBottom(line);
        // With h 23 the box is 13 square and the mark's area inside it 7 square.
        row.CheckBox = Rect(l + 5, t + 5, l + h - 5, t + h - 5);
        row.CheckRect = Rect(l + 8, t + 8, l + h - 8, t + h - 8);
        const int checkRight = RectRight(row.CheckRect);
        row.TextRect = Rect(checkRight + 5, t, r, b);
        row.TextPos = QPoint(checkRight + 10, t + 5);
        // The room right of the text's start; the row may sit anywhere on a page.
        row.TextWidth = std::max(0, r - row.TextPos.x());
        layout.Rows.push_back(row);
        ++layout.VisibleCount;
        line.translate(0, h);
    }
    // Counts only the tasks below the last drawn row: 40 listed, FirstLine 10 and 12 drawn leave
    // 18.
    layout.RemainingCount = Input.ListedCount - layout.FirstLine - layout.VisibleCount;
    return layout;
}
