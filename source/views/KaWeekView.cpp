/*
 * Runs the date, selection, menu and editing of a view that shows seven days from FWeekStart. A
 * left press ends a running edit, picks the day, looks up the event in FScreenLayout and starts a
 * timer that opens a text editor over that event; a double click goes to the full edit or adds an
 * event. FActiveEvent points at an event of the store's schedule, which a post or a date change
 * may reload, so the editing methods test it with Alive before they use it. Edits are made on the
 * event itself, marked with SetChanged and handed over by PostEvents.
 */
#include "KaWeekView.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "KaServices.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

// ---- Attribute objects

TKaWvHeadAttributes::TKaWvHeadAttributes(QWidget* AOwner)
    : TKaViewAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 10))
{
    FFont->SetStyle(fsBold);
}

TKaWvDayHeadAttr::TKaWvDayHeadAttr(QWidget* AOwner) : TKaViewAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 10)) {}

TKaWvAllDayEventAttributes::TKaWvAllDayEventAttributes(QWidget* AOwner)
    : TKaViewAttributes(AOwner), FFont(MakeFont(this, "Tahoma", 8))
{}

// ---- The in-place editor

TKaWvInPlaceEdit::TKaWvInPlaceEdit(QWidget* Parent) : QPlainTextEdit(Parent)
{
    setObjectName(QStringLiteral("WeekViewInPlaceEdit"));
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    // Tab leaves the editor instead of typing a tab, and the loss of focus then ends the edit.
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TKaWvInPlaceEdit::Exit()
{
    if (OnExit) {
        // The handler frees the editor.
        const auto exit = std::move(OnExit);
        // A moved-from std::function may still hold something, so it is emptied explicitly. Exit
        // can be entered again when the handler hides the editor and focus is lost; it then finds
        // no handler. The local copy keeps the running handler alive meanwhile.
        OnExit = nullptr;
        exit();
    }
}

void TKaWvInPlaceEdit::Begin(const QString& Text)
{
    // Kept for Escape, which ends the edit by the same path as Enter and relies on the text being
    // equal again.
    FStartText = Text;
    setPlainText(Text);
    selectAll();
}

void TKaWvInPlaceEdit::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Escape:
        // Back to the text as it was, so that the edit ends with no change.
        setPlainText(FStartText);
        Event->accept();
        Exit();
        return;
    // Modifiers are not looked at, so Shift+Enter ends the edit too and no line break can be
    // typed. Up and Down do the same instead of moving the cursor.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        Event->accept();
        Exit();
        return;
    default: QPlainTextEdit::keyPressEvent(Event);
    }
}

// Losing the focus keeps the typed text, just as Enter does. This also covers switching to another
// window.
void TKaWvInPlaceEdit::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    // A menu of the editor's own keeps it open.
    if (Event->reason() != Qt::PopupFocusReason)
        Exit();
}

// ---- The view

TKaWeekView::TKaWeekView(TComponent* AOwner, QWidget* Parent)
    : TKaWeekMonthView(AOwner, Parent, itWeekView, Now(), "WeekViewMenu"),
      FHeadAttributes(std::make_unique<TKaWvHeadAttributes>(this)),
      FDayHeadAttributes(std::make_unique<TKaWvDayHeadAttr>(this)),
      FAllDayEventAttributes(std::make_unique<TKaWvAllDayEventAttributes>(this))
{
    FDateLabelFormat = QStringLiteral("dddd, mmmm dd, yyyy");
    FShowEventTime = true;
    FAllDayEventAttributes->SetBackgroundColor(FColor);
    FAllDayEventAttributes->SetEventBorderColor(FLineColor);
    FWeekStart = WeekStartOf(FDate, FWeekStartsOn);
    // The half second leaves room for a second click: mouseDoubleClickEvent stops the timer, so
    // the in-place editor does not open before the full edit.
    FEditTimer.setSingleShot(true);
    FEditTimer.setInterval(500);
    connect(&FEditTimer, &QTimer::timeout, this, [this] {
        FEditTimer.stop();
        Guarded([this] { StartEdit(); });
    });
    resize(600, 400);
    // Step is -1 or 1, so the date moves seven days and stays on the same weekday and time.
    FUpDown = MakeUpDown(this, [this](int Step) { SetDate(FDate + 7 * Step); });
    RebuildMenu();
}

void TKaWeekView::SetWeekStartsOn(TKaDayType Value)
{
    // A value outside Sunday to Saturday is ignored. FDate stays as it is; only the first day
    // shown moves. With a Sunday as the date, going from a Sunday to a Monday start moves the
    // week's start back six days.
    if (Value < dtSunday || Value > dtSaturday || Value == FWeekStartsOn)
        return;
    FWeekStartsOn = Value;
    FWeekStart = WeekStartOf(FDate, FWeekStartsOn);
    Invalidate();
}

void TKaWeekView::SetDate(TDateTime Value)
{
    if (Value == FDate)
        return;
    // Ends the edit while its event is still there: the store may reload its events once it gets
    // the new date.
    EndEdit();
    int oldYear = 0, oldMonth = 0, year = 0, month = 0, day = 0;
    DecodeDate(FDate, oldYear, oldMonth, day);
    DecodeDate(Value, year, month, day);
    // Set before the store and the link are told, so a call that comes back with the same date
    // stops at the first test.
    FDate = Value;
    // The week shown is the seven days from WeekStart, its end excluded: a
    // date at midnight after the last day shows the next week.
    const bool newWeek = !InWeek(FDate, FWeekStart);
    if (newWeek)
        FWeekStart = WeekStartOf(FDate, FWeekStartsOn);
    // Another week, or another month (which reloads the store's events),
    // leaves nothing of the last rendering to select.
    if (newWeek || year != oldYear || month != oldMonth) {
        FEditTimer.stop();
        ClearSelection();
    }
    // Before Loaded has run, the date is kept in the view only; Loaded passes it on.
    if (FLoaded && DataStore())
        DataStore()->SetDate(FDate);
    Invalidate();
    // The link comes last, when the view and the store already hold the new date.
    if (!FInLinkHandler && ControlLink())
        ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, FDate);
}

void TKaWeekView::ChangeMonth(int Months)
{
    // The fraction of a TDateTime is the time of day, so 45000.75 gives 0.75, or 18:00. It is
    // added back after the move, which relies on IncDateByMonths returning a whole day.
    const TDateTime time = FDate - std::floor(FDate);
    SetDate(IncDateByMonths(FDate, Months) + time);
}

void TKaWeekView::ChangeYear(int Years)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(FDate, year, month, day);
    // Goes to the first of the month, a day found in every year: from 29 February 2024 one year on
    // is 1 February 2025. Unlike ChangeMonth, this drops the time of day.
    SetDate(EncodeDate(year + Years, month, 1));
}

void TKaWeekView::RefreshScreenLayout()
{
    // Laying out needs a canvas to measure text with, and outside a paint event there is none for
    // the widget; one pixel is enough, as nothing is drawn.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&scratch);
    FScreenLayout = LayoutFor(canvas, rect(), ra0, FWeekStart);
}

// ---- Menu

void TKaWeekView::RebuildMenu()
{
    // Clearing the menu deletes the actions it owns, so the pointers kept in FEventActions must go
    // with them. Captions are read while building, so changed ones show only after another call.
    FBuiltInMenu->clear();
    FEventActions.clear();
    const auto add = [this](QMenu* Menu, const QString& Caption, std::function<void()> Action) {
        return AddMenuItem(this, Menu, Caption, std::move(Action));
    };
    add(FBuiltInMenu, MenuCaptions.AddEvent, [this] { AddEventOnDate(); });
    // An empty caption gives a null action, which must not get into FEventActions, as
    // ShowBuiltInMenu uses its entries without a test. The handler tests again for itself, because
    // an action can be triggered without the menu having been shown.
    if (QAction* a = add(FBuiltInMenu, MenuCaptions.EditEvent, [this] {
            if (!ReadOnly() && FActiveEvent)
                EditEvent(false);
        }))
        FEventActions.push_back(a);
    if (QAction* a = add(FBuiltInMenu, MenuCaptions.DeleteEvent, [this] {
            if (!ReadOnly() && FActiveEvent)
                DeleteActiveEvent(true);
        }))
        FEventActions.push_back(a);
    // Without a caption for the submenu, all the date moves are left out, whatever their own
    // captions.
    if (MenuCaptions.ChangeDate.isEmpty())
        return;
    QMenu* dates = FBuiltInMenu->addMenu(MenuCaptions.ChangeDate);
    dates->setObjectName(QStringLiteral("ChangeDateMenu"));
    add(dates, MenuCaptions.Today, [this] { SetDate(Today()); });
    add(dates, MenuCaptions.NextWeek, [this] { SetDate(FDate + 7); });
    add(dates, MenuCaptions.PreviousWeek, [this] { SetDate(FDate - 7); });
    add(dates, MenuCaptions.NextMonth, [this] { ChangeMonth(1); });
    add(dates, MenuCaptions.PreviousMonth, [this] { ChangeMonth(-1); });
    add(dates, MenuCaptions.NextYear, [this] { ChangeYear(1); });
    add(dates, MenuCaptions.PreviousYear, [this] { ChangeYear(-1); });
}

void TKaWeekView::ShowBuiltInMenu(QPoint Global)
{
    // Covers the submenu's entry too, so a read-only view offers no date moves here. The second
    // loop must follow, as it narrows the event items further: they also need a selected event.
    for (QAction* action : FBuiltInMenu->actions())
        action->setEnabled(!ReadOnly());
    for (QAction* action : FEventActions)
        action->setEnabled(!ReadOnly() && FActiveEvent);
    TKaWeekMonthView::ShowBuiltInMenu(Global);
}

// ---- Selection

void TKaWeekView::ClearSelection()
{
    FActiveEvent = nullptr;
    // An empty place outside the view, for when no drawn event is selected. Nothing is repainted
    // here; that is left to the callers.
    FActiveEventRec = Rect(-1, -1, -1, -1);
}

bool TKaWeekView::SelectEventAtPoint(QPoint Point)
{
    // The entries hold event pointers from the last layout, so this must run after
    // SelectDayAtPoint, which renews the layout when the date changes.
    const TKaEventRec* hit = EventRecAt(FScreenLayout.Hits, Point);
    if (!hit) {
        ClearSelection();
        return false;
    }
    FActiveEvent = hit->Event;
    // StartEdit puts the editor on this rectangle.
    FActiveEventRec = hit->Rec;
    FActivePoint = Point;
    Invalidate();
    return true;
}

void TKaWeekView::SelectDayAtPoint(QPoint Point)
{
    // A point on no day gives a negative index and leaves the date alone.
    const int index = WeekDayAt(FScreenLayout, Point);
    if (index < 0)
        return;
    const TDateTime old = FDate;
    SetDate(FScreenLayout.Days[static_cast<size_t>(index)].Date);
    // Setting the store's date may have reloaded the events the last
    // rendering showed: lay the week out again before hit-testing them.
    if (FDate != old)
        RefreshScreenLayout();
    Invalidate();
}

// ---- Editing

void TKaWeekView::AddEventOnDate()
{
    if (ReadOnly() || !DataStore() || !CheckResource() || !DataStore()->Resource())
        return;
    const TDateTime day = std::floor(FDate);
    const int id = DataStore()->GetNextID(QStringLiteral("Events"));
    // Half a day past midnight is noon, and 30 of the day's 1440 minutes make the event end at
    // 12:30. The time of day in FDate plays no part.
    FActiveEvent = DataStore()->Resource()->Schedule()->AddEvent(id, day + 0.5, day + 0.5 + 30.0 / 1440.0);
    FActiveEventRec = Rect(-1, -1, -1, -1);
    Invalidate();
    // The event is already in the schedule at this point; passing true makes EditEvent take it out
    // again when the edit is refused.
    EditEvent(true);
}

void TKaWeekView::EditEvent(bool IsNew)
{
    TKaCustomDataStore* store = DataStore();
    if (ReadOnly() || !store || !store->Resource() || !Alive(FActiveEvent))
        return;
    // A copy, since the handler or dialog may change the selection while it runs. Afterwards the
    // pointer is tested with Alive before each use.
    TKaEvent* event = FActiveEvent;
    // Starts as false, so a handler that leaves it untouched counts as a cancel.
    bool allowIt = false;
    if (OnOwnerEditEvent)
        OnOwnerEditEvent(this, event, store->Resource(), allowIt);
    else
        allowIt = KaServices().EditEvent(store, event, FTimeFormat);
    if (allowIt) {
        if (Alive(event)) {
            event->SetChanged(true);
            store->PostEvents();
        }
        // Tested again because PostEvents may have replaced the events.
        if (OnAddEvent && Alive(event))
            OnAddEvent(this, event);
    } else {
        // Only an event made for this edit is removed; an existing one stays when its edit is
        // cancelled. The selection is dropped before the post, so nothing that runs during it
        // finds a pointer to the deleted event.
        if (IsNew && Alive(event))
            store->Resource()->Schedule()->DeleteEvent(event);
        ClearSelection();
        store->PostEvents();
    }
    Invalidate();
}

void TKaWeekView::DeleteActiveEvent(bool Confirm)
{
    // A waiting timer could otherwise open the editor while the question is on screen. Ending the
    // edit first also stores the typed text, so the question shows the current description. That
    // may post, hence the Alive test after it.
    FEditTimer.stop();
    EndEdit();
    TKaCustomDataStore* store = DataStore();
    if (ReadOnly() || !store || !Alive(FActiveEvent))
        return;
    if (Confirm) {
        const QString text = QStringLiteral("Delete \"%1\" from your schedule?\n\nThis operation cannot be undone!")
                                 .arg(FActiveEvent->Description());
        if (!KaServices().Dialogs().Confirm(text, {}, this))
            return;
        // The event may have gone while the question was open.
        if (!Alive(FActiveEvent))
            return;
    }
    store->Resource()->Schedule()->DeleteEvent(FActiveEvent);
    ClearSelection();
    store->PostEvents();
    Invalidate();
}

void TKaWeekView::StartEdit()
{
    // One editor at a time: an open one has to go through EndEdit first.
    if (ReadOnly() || FEditor || !Alive(FActiveEvent))
        return;
    // Starts as true, so without a handler, or with one that leaves it alone, the edit goes ahead.
    bool allowIt = true;
    if (BeforeEdit)
        BeforeEdit(this, FActiveEvent, allowIt);
    if (!allowIt)
        return;
    auto* editor = new TKaWvInPlaceEdit(this);
    const QRect& r = FActiveEventRec;
    // Five pixels stay free at each side: an event from 100 to 200 gets an editor from 105 to 195.
    editor->setGeometry(Rect(r.left() + 5, r.top(), RectRight(r) - 5, RectBottom(r)));
    editor->Begin(FActiveEvent->Description());
    // A failed post is shown, never thrown out of the editor's handlers.
    editor->OnExit = [this] { Guarded([this] { EndEdit(); }); };
    FEditor = editor;
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    Invalidate();
}

void TKaWeekView::EndEdit()
{
    if (!FEditor || FEnding)
        return;
    TKaWvInPlaceEdit* editor = FEditor;
    // Both links are cut before anything else, so the focus lost through hide() does not end the
    // edit a second time, and a SetDate called from AfterEdit finds no editor.
    FEditor = nullptr;
    editor->OnExit = nullptr;
    const QString text = editor->toPlainText();
    {
        // Declared before the guard below and so undone after it: FEnding is still true while the
        // editor is hidden, and it is reset even when posting throws.
        const QScopedValueRollback ending(FEnding, true);
        // Gone also when posting fails; the editor may be ending from
        // inside its own key handler.
        const auto drop = qScopeGuard([editor] {
            editor->hide();
            editor->deleteLater();
        });
        // Equal text posts nothing, which is how Escape cancels. If the event is gone, the typed
        // text is dropped.
        if (Alive(FActiveEvent) && text != FActiveEvent->Description()) {
            FActiveEvent->SetDescription(text);
            FActiveEvent->SetChanged(true);
            if (AfterEdit)
                AfterEdit(this, FActiveEvent);
            DataStore()->PostEvents();
        }
    }
    Invalidate();
    // Leaving the editor for another control keeps the focus there.
    QWidget* focus = QApplication::focusWidget();
    // With the focus nowhere or still on the editor, the view takes it back, so the arrow keys
    // work again.
    if (!focus || focus == editor)
        setFocus(Qt::OtherFocusReason);
}

// ---- Keyboard

bool TKaWeekView::OwnsKey(int Key) const
{
    // Has to name each key HandleKey acts on; one left out would go to a window shortcut using the
    // same key.
    static const QList<int> own{Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,
                                Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Menu, Qt::Key_F10};
    return own.contains(Key);
}

bool TKaWeekView::HandleKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool ctrl = Modifiers & Qt::ControlModifier;
    const bool shift = Modifiers & Qt::ShiftModifier;
    const bool alt = Modifiers & Qt::AltModifier;
    if ((Key == Qt::Key_F10 && shift) || Key == Qt::Key_Menu) {
        if (!PopupMenu())
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        return true;
    }
    const auto arrow = [&](TKaWvMove Move) {
        // The day's place in the week, 0 to 6: a Tuesday in a week from Sunday gives 2. The clamp
        // keeps it a valid index for WeekMoveOffset.
        const int index = std::clamp(static_cast<int>(std::floor(FDate) - FWeekStart), 0, KaWvDays - 1);
        // Inside the week only: the date and a repaint, nothing else.
        FDate += WeekMoveOffset(Move, index);
        Invalidate();
    };
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int sign = Key == Qt::Key_Left ? -1 : 1;
        if (alt)
            return false;
        // The pair is tested first, because Ctrl+Shift would also pass the single tests.
        // Ctrl+Shift moves a year, Ctrl a month and Shift a week. With no modifier, Left and Right
        // ask for the same move, so only the day's index decides where it leads.
        if (ctrl && shift)
            ChangeYear(sign);
        else if (ctrl)
            ChangeMonth(sign);
        else if (shift)
            SetDate(FDate + 7 * sign);
        else
            arrow(wmLeftRight);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Reported as used though nothing moves, so the base class does not get the key.
        if (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
            return true;
        arrow(Key == Qt::Key_Up ? wmUp : wmDown);
        return true;
    case Qt::Key_Insert: AddEventOnDate(); return true;
    case Qt::Key_Delete: DeleteActiveEvent(true); return true;
    default: return false;
    }
}

// ---- Mouse

void TKaWeekView::mousePressEvent(QMouseEvent* Event)
{
    const bool ownMenu = PopupMenu() != nullptr;
    // The same order as for a left click: the day first, as it may renew the layout the event is
    // looked up in.
    if (RightClick(Event, [this](QPoint Point) {
            SelectDayAtPoint(Point);
            SelectEventAtPoint(Point);
        })) {
        // The menu shows for the event under the pointer: no edit starts.
        if (!ownMenu)
            FEditTimer.stop();
        return;
    }
    const QPoint point = Event->position().toPoint();
    if (Event->button() != Qt::LeftButton) {
        TKaLinkableControl::mousePressEvent(Event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    FEditTimer.stop();
    Guarded([&] {
        // Must come before the new selection, because EndEdit writes the text to whatever
        // FActiveEvent points at.
        EndEdit();
        // The header's last row counts as header: with a height of 30, y 30 selects nothing and y
        // 31 does. The click has still ended the edit and taken the focus.
        if (point.y() <= FScreenLayout.HeaderHeight)
            return;
        // The day first: choosing it may reload what was drawn.
        SelectDayAtPoint(point);
        if (SelectEventAtPoint(point) && !ReadOnly())
            FEditTimer.start();
    });
}

void TKaWeekView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The first press of the double click may have started the timer.
    FEditTimer.stop();
    const QPoint point = Event->position().toPoint();
    Guarded([&] {
        if (!DataStore() || !CheckResource())
            return;
        setFocus(Qt::MouseFocusReason);
        if (point.y() <= FScreenLayout.HeaderHeight)
            return;
        // What is under the pointer, whether or not its first click arrived.
        SelectDayAtPoint(point);
        SelectEventAtPoint(point);
        // SelectEventAtPoint clears the selection on a miss, so a set pointer means an event under
        // the mouse. Otherwise the new event goes on the day just selected.
        if (FActiveEvent)
            EditEvent(false);
        else
            AddEventOnDate();
    });
}
