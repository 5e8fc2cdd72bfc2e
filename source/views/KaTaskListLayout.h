#pragma once

// The task list's rules and geometry as plain functions on plain values:
// which tasks are listed, which are overdue, the text of a row, and the
// whole rendering's layout (head, row lines, the rows that fit with their
// check boxes and text) as one value that the painter draws from and the
// control keeps for hit tests.

#include "KaBase.h"

#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class TKaTask;
class TKaTasks;

// ---- Which tasks, how they look

struct TKaTlFilter {
    bool ShowAll = false;
    bool ShowCompletedTasks = false;
};

// Open tasks are listed; a completed one only when ShowCompletedTasks is set
// and it was completed on Today's day; with ShowAll every task.
bool TaskListed(const TKaTlFilter& Filter, bool Complete, TDateTime CompletedOn, TDateTime Today);
// An open task whose due day is set (not day 0) and lies before Today's day.
bool TaskOverdue(bool Complete, TDateTime DueDate, TDateTime Today);
// "due date - description" when ShowDueDate and a due day is set, else the
// description alone.
QString TaskRowText(const QString& Description, TDateTime DueDate, bool ShowDueDate, const QString& DueDateFormat,
                    const QLocale& Locale = QLocale());

// The tasks that pass the filter, in the list's order (Tasks must be sorted).
std::vector<TKaTask*> ListTasks(const TKaTasks& Tasks, const TKaTlFilter& Filter, TDateTime Today);

// ---- A rendering's geometry

// Text measures taken on the target before layout.
struct TKaTlMetrics {
    int RowTextHeight = 0;   // "Kamitra" in the list's font
    int HeadTextHeight = 0;  // "YyGg0" in the head font
    QSize IconSize;          // the head's check-pad picture; empty when not shown
};

struct TKaTlLayoutInput {
    QRect Area;  // logical (the viewport's edges for the rotation)
    TKaDrawingStyle DrawingStyle = ds3d;
    int ListedCount = 0;    // tasks that pass the filter
    bool ShowRows = false;  // a current resource with at least one task
    int FirstLine = 0;      // negative means 0
    int MaxRows = 250;      // entries of the drawn-row table
    TKaTlMetrics Metrics;
};

struct TKaTlRowPlace {
    int ListIndex = 0;  // into the listed tasks
    QRect Line;         // the whole row (the highlight)
    QRect CheckBox;     // the drawn box's outer square
    QRect CheckRect;    // inside the box: the mark, and the click target
    QRect TextRect;     // right of the box to the row's end: the click target of the text
    QPoint TextPos;     // where the text starts
    int TextWidth = 0;  // what the text may take
    bool operator==(const TKaTlRowPlace&) const = default;
};

struct TKaTaskListLayout {
    // The viewport's logical edges.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int RowHeight = 0;
    QRect HeadFill;   // filled with the head colour
    QRect HeadFrame;  // framed: out by one at the left and top (flat), in by one at the right (3D)
    QRect Icon;       // empty without the picture
    QPoint TitlePos;
    std::vector<int> RowLines;  // y of each line between rows
    QRect FirstRow;             // the first row's area (highlighted when empty and focused)
    std::vector<TKaTlRowPlace> Rows;
    int FirstLine = 0;
    int VisibleCount = 0;
    int RemainingCount = 0;
    // The first listed task that did not fit, or -2 when every task from
    // FirstLine on was drawn.
    int LastPrintLine = -2;
    bool operator==(const TKaTaskListLayout&) const = default;
};

// The rendering's layout: a pure function of its input.
TKaTaskListLayout LayoutTaskList(const TKaTlLayoutInput& Input);
