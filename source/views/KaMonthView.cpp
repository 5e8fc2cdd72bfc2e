/*
 * Holds the month view's current date and selected event, and turns keys, menu entries, the
 * up-down and clicks into date changes. They all end in SetDate, which stores the whole day,
 * passes it to the data store, repaints and notifies the control link. Mouse positions are looked
 * up in FScreenLayout, so Click recomputes that layout when the date moves, before it checks
 * whether the clicked event is still shown.
 */
#include "KaMonthView.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "KaServices.h"

#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

TKaMvDayHeadAttr::TKaMvDayHeadAttr(QWidget* AOwner) : TKaViewAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 10)) {}

QString MonthDayName(TKaMVDayNameStyle Style, TKaDayType Day)
{
    static const char* const longNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    static const char* const shortNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const letters[7] = {"S", "M", "T", "W", "T", "F", "S"};
    // Keeps the index inside the seven-entry tables: -1 reads as Sunday, 9 as Saturday.
    const int i = std::clamp(static_cast<int>(Day), 0, 6);
    switch (Style) {
    case dsLong: return QString::fromLatin1(longNames[i]);
    case dsLetter: return QString::fromLatin1(letters[i]);
    case dsShort: break;
    }
    return QString::fromLatin1(shortNames[i]);
}

TKaMonthView::TKaMonthView(TComponent* AOwner, QWidget* Parent)
    : TKaWeekMonthView(AOwner, Parent, itMonthView, std::floor(Now()), "MonthViewMenu"),
      FDayHeadAttributes(std::make_unique<TKaMvDayHeadAttr>(this)),
      FDayNumberFont(MakeFont(this, "Tahoma", 8))
{
    FDateLabelFormat = QStringLiteral("mmmm yyyy");
    resize(500, 400);
    FUpDown = MakeUpDown(this, [this](int Step) { ChangeMonth(Step); });
    RebuildMenu();
}

void TKaMonthView::SetWeekStartsOn(TKaDayType Value)
{
    // A value outside the week is ignored, not clamped, and the old setting stays.
    if (Value < dtSunday || Value > dtSaturday)
        return;
    SetAndRepaint(FWeekStartsOn, Value);
}

void TKaMonthView::SetDate(TDateTime Value)
{
    // The time of day is dropped first, so moving from 9:00 to 17:00 on the current day changes
    // nothing and notifies nobody.
    const TDateTime day = std::floor(Value);
    if (day == FDate)
        return;
    int oldYear = 0, oldMonth = 0, year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(FDate, oldYear, oldMonth, dayOfMonth);
    DecodeDate(day, year, month, dayOfMonth);
    // Another month reloads the store's events: the selection may be gone.
    if (year != oldYear || month != oldMonth) {
        FSelectedEvent = nullptr;
        FSelectedEventRec = Rect(-1, -1, -1, -1);
    }
    FDate = day;
    // FDate is already set here, so code reached from the store or the link reads the new date.
    if (DataStore())
        DataStore()->SetDate(FDate);
    Invalidate();
    // A date that arrived through the link is not sent back, which would bounce it between the
    // linked controls.
    if (!FInLinkHandler && ControlLink())
        ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, FDate);
}

void TKaMonthView::ChangeMonth(int Months) { SetDate(MonthShiftDate(FDate, Months)); }

void TKaMonthView::RefreshScreenLayout()
{
    // The canvas needs a surface to measure on, and one pixel will do because the layout's area
    // comes from rect().
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    FScreenLayout = LayoutFor(canvas, rect(), ra0, FDate);
}

// ---- Menu

void TKaMonthView::RebuildMenu()
{
    // Emptied first so that a second call replaces the entries instead of doubling them.
    FBuiltInMenu->clear();
    const auto add = [this](const QString& Caption, std::function<void()> Action) {
        AddMenuItem(this, FBuiltInMenu, Caption, std::move(Action));
    };
    add(MenuCaptions.Today, [this] { SetDate(Today()); });
    add(MenuCaptions.NextMonth, [this] { ChangeMonth(1); });
    add(MenuCaptions.PreviousMonth, [this] { ChangeMonth(-1); });
    // FDate is read when the entry is chosen, not when the menu is built.
    add(MenuCaptions.NextYear, [this] { SetDate(YearShiftDate(FDate, 1)); });
    add(MenuCaptions.PreviousYear, [this] { SetDate(YearShiftDate(FDate, -1)); });
}

// ---- Keyboard

bool TKaMonthView::OwnsKey(int Key) const
{
    static const QList<int> own{Qt::Key_Left,     Qt::Key_Right, Qt::Key_Up,  Qt::Key_Down, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End, Qt::Key_Menu, Qt::Key_F10};
    return FKBNavigation && own.contains(Key);
}

bool TKaMonthView::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (!FKBNavigation)
        return false;
    const bool ctrl = Modifiers & Qt::ControlModifier;
    const bool shift = Modifiers & Qt::ShiftModifier;
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = Key == Qt::Key_Left ? -1 : 1;
        if (ctrl)
            ChangeMonth(sign);
        else
            SetDate(FDate + sign);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int sign = Key == Qt::Key_Up ? -1 : 1;
        if (ctrl)
            SetDate(YearShiftDate(FDate, sign));
        else
            SetDate(FDate + 7 * sign);
        return true;
    }
    case Qt::Key_PageUp: ChangeMonth(-1); return true;
    case Qt::Key_PageDown: ChangeMonth(1); return true;
    case Qt::Key_Home: SetDate(MonthHomeDate(FDate)); return true;
    case Qt::Key_End: SetDate(MonthEndDate(FDate)); return true;
    case Qt::Key_F10:
        // Plain F10 is left unhandled; with Shift it acts as the menu key.
        if (!shift)
            return false;
        [[fallthrough]];
    case Qt::Key_Menu:
        // An assigned PopupMenu keeps the built-in menu from opening, yet the key still counts as
        // handled.
        if (!PopupMenu())
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        return true;
    default: return false;
    }
}

// ---- Mouse

void TKaMonthView::SelectDayAtPoint(QPoint Point)
{
    const int index = MonthCellAt(FScreenLayout, Point);
    // A negative index means the point is on no day cell, and the date then stays as it is.
    if (index >= 0)
        SetDate(FScreenLayout.Cells[static_cast<size_t>(index)].Date);
}

void TKaMonthView::Click(QPoint Point, const TKaOnEventClick& Report)
{
    // Clicks on the bands above the cells change neither the date nor the selection.
    if (Point.y() <= FScreenLayout.DayHeadHeight)
        return;
    // The event under the pointer as drawn, taken before the day is chosen:
    // choosing it may change the month and reload the events.
    const TKaEventRec* entry = EventRecAt(FScreenLayout.Hits, Point);
    // Event and rectangle are copied out because RefreshScreenLayout replaces FScreenLayout, and
    // its hits with it.
    TKaEvent* hit = entry ? entry->Event : nullptr;
    const QRect hitRec = entry ? entry->Rec : QRect();
    const TDateTime old = FDate;
    SelectDayAtPoint(Point);
    // Brings the hits up to date now, without waiting for a repaint, so the check below sees the
    // events of the new date.
    if (FDate != old)
        RefreshScreenLayout();
    if (!hit)
        return;
    // Reported only while it is still one of the shown events.
    bool alive = false;
    // Only addresses are compared; the event is not dereferenced, since a change of month may have
    // freed it.
    for (const TKaEventRec& entry : FScreenLayout.Hits)
        alive = alive || entry.Event == hit;
    if (!alive)
        return;
    // Set after SelectDayAtPoint, whose SetDate clears the selection on a change of month, and
    // before Report, so the handler can already read SelectedEvent.
    FSelectedEvent = hit;
    FSelectedEventRec = hitRec;
    if (Report)
        Report(this, hit);
}

void TKaMonthView::mousePressEvent(QMouseEvent* Event)
{
    // Stays empty when right clicks must not move the date; RightClick receives it either way.
    std::function<void(QPoint)> select;
    if (FRightClickChangeDate)
        select = [this](QPoint Point) { SelectDayAtPoint(Point); };
    if (RightClick(Event, select))
        return;
    if (Event->button() != Qt::LeftButton) {
        TKaLinkableControl::mousePressEvent(Event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint point = Event->position().toPoint();
    Guarded([&] { Click(point, OnEventClick); });
}

void TKaMonthView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Qt sends an ordinary press before the double click, so the first click has already been
    // through Click with OnEventClick.
    if (Event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint point = Event->position().toPoint();
    Guarded([&] { Click(point, OnEventDblClick); });
}
