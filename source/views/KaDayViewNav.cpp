// The day view's navigation: the lifecycle with the store and the control
// link, dates and lines, hit tests against the layout of the last screen
// rendering, the keyboard, the scroll bar and the built-in menu.

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaDayView.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Moves the view through dates and time-slot lines and keeps an active cell and a selected event.
// Moves by keys, scroll bar, menu or control link end in a few setters, mainly SetDate, SetTopLine
// and SetActiveRow, which refuse or clamp the value and ask for a repaint. Hit tests look points
// up in the stored screen layout, so they answer for what was last laid out, not for a date or
// line set since. That layout holds bare event pointers, so an event found there is checked
// against the schedule before it is selected.
constexpr int EditDelayMs = 500;

}  // namespace

bool IsRepresentableDateTime(TDateTime Value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    return std::isfinite(Value) && year != 0;
}

// ---- Moving by months and years (the Change Date menu)

TDateTime SameDayMonthsAfter(TDateTime Date, int Months)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    if (year == 0)
        return Date;
    // Counts months from year 0 so that a step across a year end needs no special case: January
    // 2024 less one month is 24287, which divides into year 2023 and remainder 11, December.
    const int index = year * 12 + (month - 1) + Months;
    const int toYear = index / 12, toMonth = index % 12 + 1;
    if (index < 0 || toYear < 1 || toYear > 9999)
        return Date;
    // The day is cut to the length of the target month: 31 January 2024 plus one month gives 29
    // February.
    return EncodeDate(toYear, toMonth, std::min(day, MonthDays(toYear, toMonth))) + TimeOf(Date);
}

// Keeps the month but goes to its first day, unlike the month step: 17 May 2024 plus one year is 1
// May 2025. A year outside 1 to 9999 returns the date unchanged, which SetDate then ignores.
TDateTime FirstOfMonthYearsAfter(TDateTime Date, int Years)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    if (year == 0 || year + Years < 1 || year + Years > 9999)
        return Date;
    return EncodeDate(year + Years, month, 1) + TimeOf(Date);
}

// ---- Parts made with the view

void TKaDayView::CreateEditParts()
{
    FClock = &SystemClock();
    FEditTimer = new QTimer(this);
    // Single shot, so one click leads to at most one EditTimerFired, 500 ms later.
    // SelectEventAtPoint starts the timer; SetActiveRow, SetActiveRowAtPoint and F2 stop it before
    // it fires.
    FEditTimer->setSingleShot(true);
    FEditTimer->setInterval(EditDelayMs);
    connect(FEditTimer, &QTimer::timeout, this, [this] { EditTimerFired(); });

    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setObjectName(QStringLiteral("VScrollBar"));
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->hide();
    // Qt sends actionTriggered after it has moved the slider position but before the value
    // follows, which lets ScrollBarAction decide where the view really goes.
    connect(FScrollBar, &QScrollBar::actionTriggered, this, [this](int Action) { ScrollBarAction(Action); });

    FBuiltInMenu = new QMenu(this);
    FBuiltInMenu->setObjectName(QStringLiteral("DayViewMenu"));
    setAcceptDrops(true);
}

// Null brings back the system clock. Only the address is kept, so the clock passed must outlive
// its use here.
void TKaDayView::SetClock(const TClock* AClock) { FClock = AClock ? AClock : &SystemClock(); }

TDateTime TKaDayView::Today() const { return DateOf(FClock->Now()); }

// ---- Lifecycle and the control link

void TKaDayView::Loaded()
{
    TKaLinkableControl::Loaded();
    SetTopHour(FDefaultTopHour);
    FLoaded = true;
    if (DataStore())
        DataStore()->SetDate(FDate);
}

// SetDate sends no notification while FInLinkHandler is set, which keeps a date received through
// the link from being sent out again.
void TKaDayView::LinkHandler(TObject*, int NotificationType, const QVariant& Value)
{
    TakeLinkNotification(*this, NotificationType, Value, FInLinkHandler, [this](TDateTime Date) { SetDate(Date); });
}

// ---- Navigation

void TKaDayView::SetDate(TDateTime Value)
{
    if (Value == FDate || !IsRepresentableDateTime(Value))
        return;
    // The edit is closed while FDate still names the day it was begun on.
    EndEdit();
    FDate = Value;
    if (FLoaded && DataStore())
        DataStore()->SetDate(Value);
    Invalidate();
    if (!FInLinkHandler && ControlLink())
        ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, QVariant(Value));
}

// FTopHour keeps the hour asked for even when SetTopLine has to stop at an earlier line, so the
// two can differ near the end of the day.
void TKaDayView::SetTopHour(TKaHours Value)
{
    // Compared with where the view stands, not with the hour last set: after
    // scrolling away, setting that hour again brings it back.
    const int line = HourToLine(Value, FGranularity);
    if (Value == FTopHour && line == FTopLine)
        return;
    FTopHour = Value;
    SetTopLine(line);
}

void TKaDayView::SetTopLine(int Value)
{
    const int highest = std::max(0, FLineCount - VisibleLines() + 1);
    SetAndRepaint(FTopLine, std::clamp(Value, 0, highest));
    UpdateScrollBar();
}

void TKaDayView::ScrollBy(int Lines) { SetTopLine(FTopLine + Lines); }

void TKaDayView::SetActiveRow(int Value)
{
    FEditTimer->stop();
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    const int row = std::clamp(Value, 0, FLineCount - 1);
    // Lines that fit whole: the row is scrolled until all of it shows, not
    // only the part the extra lines drawn below would leave.
    int whole = VisibleLines();
    if (RowHeight() > 0 && !ColRects().empty())
        whole = std::max(1, ColRects().front().Rec.height() / RowHeight());
    if (row < FTopLine)
        SetTopLine(row);
    else if (whole > 0 && row >= FTopLine + whole)
        SetTopLine(row - whole + 1);
    SetAndRepaint(FActiveRow, row);
}

void TKaDayView::SetActiveCol(int Value) { SetAndRepaint(FActiveCol, std::clamp(Value, 0, FNumDays - 1)); }

// ---- Hit tests

void TKaDayView::SetActiveColAtPoint(QPoint P)
{
    const TKaColRectArray& cols = ColRects();
    for (size_t j = 0; j < cols.size(); ++j)
        if (cols[j].Rec.contains(P)) {
            SetActiveCol(static_cast<int>(j));
            return;
        }
}

// Looks through the lines of the active column, so for a click SetActiveColAtPoint has to run
// first. RowOnly ignores the horizontal position. A point that hits no line leaves the active row
// alone.
void TKaDayView::SetActiveRowAtPoint(QPoint P, bool RowOnly)
{
    FEditTimer->stop();
    const TKaLineMatrix& matrix = LineMatrix();
    if (FActiveCol < 0 || FActiveCol >= static_cast<int>(matrix.size()))
        return;
    const TKaLineArray& lines = matrix[static_cast<size_t>(FActiveCol)];
    const int count = std::min(static_cast<int>(lines.size()), ScreenLayout().LineCount);
    for (int i = 0; i < count; ++i) {
        const QRect& r = lines[static_cast<size_t>(i)].Rec;
        if (r.top() < 0)
            continue;
        // The top edge is left out and the bottom edge counts, so a point exactly on a line's top
        // does not pick that line.
        if (r.top() < P.y() && P.y() <= RectBottom(r) && (RowOnly || (r.left() < P.x() && P.x() < RectRight(r)))) {
            SetActiveRow(i);
            return;
        }
    }
}

// Walks the hits in drawing order and takes the first that contains the point. A read-only view
// returns at once and keeps its selection; otherwise a miss clears it. A hit also starts the timer
// that leads to in-place editing.
bool TKaDayView::SelectEventAtPoint(QPoint P)
{
    if (ReadOnly())
        return false;
    for (const TKaEventRec& hit : EventArray()) {
        if (!hit.Event)
            break;
        if (hit.Rec.contains(P) && EventInSchedule(hit.Event)) {
            FActiveEventRec = hit.Rec;
            FActiveIconRec = hit.IconRect;
            SetActiveEvent(hit.Event);
            FEditTimer->start();
            return true;
        }
    }
    ClearSelection();
    return false;
}

// The same walk as SelectEventAtPoint, but a miss keeps the selection, read-only is not asked
// about and no edit timer starts.
void TKaDayView::FindEventAtPoint(QPoint P)
{
    for (const TKaEventRec& hit : EventArray()) {
        if (!hit.Event)
            break;
        if (hit.Rec.contains(P) && EventInSchedule(hit.Event)) {
            FActiveEventRec = hit.Rec;
            FActiveIconRec = hit.IconRect;
            SetActiveEvent(hit.Event);
            return;
        }
    }
}

// Drops the selection if its event has left the schedule, so the result is null or an event still
// there. Ask here, not FActiveEvent, before acting on the event.
TKaEvent* TKaDayView::CurrentEvent()
{
    if (FActiveEvent && !EventInSchedule(FActiveEvent))
        ClearSelection();
    return FActiveEvent;
}

void TKaDayView::ClearSelection()
{
    FActiveEventRec = Rect(-1, -1, -1, -1);
    FActiveIconRec = Rect(-1, -1, -1, -1);
    SetActiveEvent(nullptr);
}

// Returns -1 in all four edges both for an active cell outside the matrix and for a line scrolled
// out of sight; callers test top() against 0.
QRect TKaDayView::ActiveCellRect() const
{
    const TKaLineMatrix& matrix = LineMatrix();
    if (FActiveCol < 0 || FActiveCol >= static_cast<int>(matrix.size()) || FActiveRow < 0 ||
        FActiveRow >= static_cast<int>(matrix[static_cast<size_t>(FActiveCol)].size()))
        return Rect(-1, -1, -1, -1);
    return matrix[static_cast<size_t>(FActiveCol)][static_cast<size_t>(FActiveRow)].Rec;
}

bool TKaDayView::ActiveCellTime(TDateTime& Result) const
{
    // From the view's own date, not the last rendering's: a key that moved
    // the date may come before the repaint, and an event added then must
    // land on the day now shown.
    const std::vector<TDateTime> days = ColumnDates(FDate, FNumDays, FIncludeWeekends);
    if (FActiveCol < 0 || FActiveCol >= static_cast<int>(days.size()))
        return false;
    const int row = std::clamp(FActiveRow < 0 ? FTopLine : FActiveRow, 0, FLineCount - 1);
    const TDateTime day = days[static_cast<size_t>(FActiveCol)];
    // A fraction of a day: 06:00 is 0.25, so day 2 gives 2.25 and day -2 gives -2.25.
    const TDateTime time = LineToStartTime(row, FGranularity);
    // Before 30 December 1899 the time counts away from zero.
    Result = day < 0 ? day - time : day + time;
    return true;
}

void TKaDayView::RefreshScreenLayout()
{
    if (width() <= 0 || height() <= 0)
        return;
    // Gives the layout a canvas to measure fonts on; nothing is painted.
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    FScreenLayout = LayoutFor(canvas, rect(), ra0, 1.0, FDate, FTopLine, -1, false);
    LayoutNavButtons(FScreenLayout);
    LayoutScrollBar(FScreenLayout);
}

// ---- Keyboard

void TKaDayView::keyPressEvent(QKeyEvent* Event)
{
    bool handled = false;
    Guarded([&] { handled = HandleKey(Event->key(), Event->modifiers()); });
    if (handled)
        Event->accept();
    else
        TKaLinkableControl::keyPressEvent(Event);
}

// True means the key is used up, even if it changed nothing, as Return without a selected event.
// Row keys may overshoot, since SetActiveRow clamps.
bool TKaDayView::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool shift = Modifiers & Qt::ShiftModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!ReadOnly() && CurrentEvent())
            EditEvent(false);
        return true;
    case Qt::Key_Up: SetActiveRow(FActiveRow - 1); return true;
    case Qt::Key_Down: SetActiveRow(FActiveRow + 1); return true;
    case Qt::Key_PageUp: SetActiveRow(FActiveRow - VisibleLines()); return true;
    case Qt::Key_PageDown: SetActiveRow(FActiveRow + VisibleLines()); return true;
    case Qt::Key_Home: SetActiveRow(0); return true;
    case Qt::Key_End: SetActiveRow(FLineCount); return true;
    case Qt::Key_Left: SetDate(FDate - 1); return true;
    case Qt::Key_Right: SetDate(FDate + 1); return true;
    case Qt::Key_Insert: AddEventAtActiveCell(); return true;
    case Qt::Key_Delete:
        if (!ReadOnly())
            DeleteActiveEvent(true);
        return true;
    case Qt::Key_F2: {
        if (!CurrentEvent()) {
            // With nothing selected, F2 tries the event under the active cell, at a point one
            // pixel inside it. A cell out of sight is not tried.
            const QRect cell = ActiveCellRect();
            if (cell.top() >= 0)
                FindEventAtPoint(cell.topLeft() + QPoint(1, 1));
        }
        if (FActiveEvent) {
            FEditTimer->stop();
            StartEdit();
        }
        return true;
    }
    case Qt::Key_F10:
        if (!shift)
            return false;
        [[fallthrough]];
    case Qt::Key_Menu: {
        const QPoint global = mapToGlobal(QPoint(10, 10));
        if (FPopupMenu)
            FPopupMenu->popup(global);
        else
            ShowBuiltInMenu(global);
        return true;
    }
    default: return false;
    }
}

bool TKaDayView::event(QEvent* Event)
{
    // The keys of the table belong to the view, before any shortcut of the
    // window around it.
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Shift and the keypad flag do not matter, but with Ctrl or Alt the key stays free for
        // shortcuts. Accepting the override makes Qt send the key as an ordinary key press.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Insert:
        case Qt::Key_Delete:
        case Qt::Key_F2:
            if (mods == Qt::NoModifier) {
                Event->accept();
                return true;
            }
            break;
        default: break;
        }
    }
    return TKaLinkableControl::event(Event);
}

void TKaDayView::focusInEvent(QFocusEvent* Event)
{
    TKaLinkableControl::focusInEvent(Event);
    if (FActiveRow == -1)
        FActiveRow = FTopLine;
    // The selected cell shows only while the view has the focus.
    Invalidate();
}

void TKaDayView::focusOutEvent(QFocusEvent* Event)
{
    TKaLinkableControl::focusOutEvent(Event);
    Invalidate();
}

// ---- Scroll bar

void TKaDayView::UpdateScrollBar()
{
    if (!FScrollBar)
        return;
    const int page = std::max(1, std::min(VisibleLines(), FLineCount));
    // The thumb reaches the end once the last line shows.
    const int highest = std::max(0, FLineCount - page + 1);
    const int shown = FLineCount - VisibleLines() == FTopLine + 1 ? FLineCount : FTopLine;
    // Moving the slider from code can trigger SliderMove, which would come back through
    // ScrollBarAction into this method.
    const QSignalBlocker quiet(FScrollBar);
    FScrollBar->setRange(0, highest);
    FScrollBar->setPageStep(page);
    FScrollBar->setSingleStep(1);
    FScrollBar->setSliderPosition(std::min(shown, highest));
    FScrollBar->setValue(std::min(shown, highest));
}

void TKaDayView::ScrollBarAction(int Action)
{
    // Read first, since UpdateScrollBar overwrites the slider position and closing the edit may
    // lead there.
    const int wanted = FScrollBar->sliderPosition();
    Guarded([this] { EndEdit(); });
    // An editor still open after EndEdit means the edit was not closed; the view then stays put
    // under it.
    if (!FEditor) {
        switch (Action) {
        case QAbstractSlider::SliderSingleStepSub: ScrollBy(-1); break;
        case QAbstractSlider::SliderSingleStepAdd: ScrollBy(1); break;
        case QAbstractSlider::SliderPageStepSub: ScrollBy(-VisibleLines()); break;
        case QAbstractSlider::SliderPageStepAdd: ScrollBy(VisibleLines()); break;
        case QAbstractSlider::SliderMove: SetTopLine(wanted); break;
        default: break;
        }
    }
    // The slider shows where the view went, not where it was asked to go.
    UpdateScrollBar();
}

void TKaDayView::LayoutScrollBar(const TKaDayViewLayout& Layout)
{
    if (!FScrollBar)
        return;
    // In the room the columns leave at the right, beside the cells.
    int left = Layout.Left + 2 + Layout.RowHeadWidth;
    if (!Layout.Columns.empty())
        left = RectRight(Layout.Columns.back().Rec);
    const int right = Layout.Right - 2;
    const int top = Layout.GridTop + 1;
    const int bottom = Layout.Bottom - 2;
    if (right - left < 4 || bottom - top < 20) {
        FScrollBar->hide();
        return;
    }
    FScrollBar->setGeometry(left, top, right - left, bottom - top);
    FScrollBar->show();
}

void TKaDayView::resizeEvent(QResizeEvent* Event)
{
    TKaLinkableControl::resizeEvent(Event);
    // Measured again for the new height before deciding where to scroll.
    RefreshScreenLayout();
    if (FTopLine + VisibleLines() > FLineCount + 1)
        SetTopLine(FLineCount + 1 - VisibleLines());
    else
        Invalidate();
    UpdateScrollBar();
}

// ---- Built-in menu

void TKaDayView::ShowBuiltInMenu(QPoint Global)
{
    FBuiltInMenu->clear();
    const bool selected = CurrentEvent() != nullptr;
    // Tag 1 marks an item that needs a selected event, 0 one that does not; it is read back as the
    // action's data below.
    const auto add = [this](QMenu* Menu, const QString& Caption, int Tag, std::function<void()> Action) {
        AddMenuItem(this, Menu, Caption, std::move(Action), Tag);
    };
    const TMenuCaptions& c = MenuCaptions;
    add(FBuiltInMenu, c.AddEvent, 0, [this] { AddEventAtActiveCell(); });
    add(FBuiltInMenu, c.EditEvent, 1, [this] {
        if (ReadOnly())
            return;
        Invalidate();
        if (CurrentEvent())
            EditEvent(false);
    });
    add(FBuiltInMenu, c.DeleteEvent, 1, [this] {
        if (ReadOnly())
            return;
        Invalidate();
        if (CurrentEvent())
            DeleteActiveEvent(true);
    });
    if (!c.ChangeDate.isEmpty()) {
        QMenu* sub = FBuiltInMenu->addMenu(c.ChangeDate);
        sub->setObjectName(QStringLiteral("ChangeDateMenu"));
        sub->menuAction()->setData(0);
        add(sub, c.Today, 0, [this] { SetDate(FClock->Now()); });
        add(sub, c.Yesterday, 0, [this] { SetDate(FClock->Now() - 1); });
        add(sub, c.Tomorrow, 0, [this] { SetDate(FClock->Now() + 1); });
        add(sub, c.NextDay, 0, [this] { SetDate(FDate + 1); });
        add(sub, c.PreviousDay, 0, [this] { SetDate(FDate - 1); });
        add(sub, c.NextWeek, 0, [this] { SetDate(FDate + 7); });
        add(sub, c.PreviousWeek, 0, [this] { SetDate(FDate - 7); });
        add(sub, c.NextMonth, 0, [this] { SetDate(SameDayMonthsAfter(FDate, 1)); });
        add(sub, c.PreviousMonth, 0, [this] { SetDate(SameDayMonthsAfter(FDate, -1)); });
        add(sub, c.NextYear, 0, [this] { SetDate(FirstOfMonthYearsAfter(FDate, 1)); });
        add(sub, c.PreviousYear, 0, [this] { SetDate(FirstOfMonthYearsAfter(FDate, -1)); });
    }
    // Only the top level is walked; a disabled Change Date item closes its submenu too. In a
    // read-only view all items are off.
    for (QAction* action : FBuiltInMenu->actions())
        action->setEnabled(!ReadOnly() && (selected || action->data().toInt() != 1));
    FBuiltInMenu->popup(Global);
}
