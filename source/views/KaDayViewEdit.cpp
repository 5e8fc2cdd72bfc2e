// The day view's editing: the mouse, the event edit dialog or the owner's
// handler, deleting, the in-place editor and moving events by drag and
// drop. Every change of data goes through the current resource's schedule
// and ends with the store's PostEvents.

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaDayView.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Lines the wheel scrolls per notch.
constexpr int WheelLines = 3;

}  // namespace

// ---- The drag object and the in-place editor

TKaEventDragObject::TKaEventDragObject(TKaEvent* Event, TDateTime DragStartTime)
    : FEvent(Event), FDragStartTime(DragStartTime)
{
    // Something for other programs to see; views of this one read the
    // object itself.
    setData(MimeType(), QByteArray::number(Event ? Event->RecordID() : 0));
}

QString TKaEventDragObject::MimeType() { return QStringLiteral("application/x-kamitra-event"); }

TKaDvInPlaceEdit::TKaDvInPlaceEdit(TKaDayView* View, std::function<void()> OnExit)
    : QPlainTextEdit(View), FView(View), FOnExit(std::move(OnExit))
{
    setObjectName(QStringLiteral("InPlaceEdit"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TKaDvInPlaceEdit::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FOnExit)
            FOnExit();
        return;
    case Qt::Key_Escape:
        // Back to the text as it was, so that the edit ends with no change.
        setPlainText(FStartText);
        FView->setFocus(Qt::OtherFocusReason);
        if (FOnExit)
            FOnExit();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        FView->SetActiveRow(FView->ActiveRow() + (Event->key() == Qt::Key_Up ? -1 : 1));
        if (FOnExit)
            FOnExit();
        return;
    default: QPlainTextEdit::keyPressEvent(Event);
    }
}

void TKaDvInPlaceEdit::Begin(const QString& Text)
{
    FStartText = Text;
    setPlainText(Text);
    selectAll();
}

void TKaDvInPlaceEdit::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    // The editor's own context menu takes the focus for a moment only.
    if (Event->reason() == Qt::PopupFocusReason)
        return;
    if (FOnExit)
        FOnExit();
}

// ---- Mouse

void TKaDayView::mousePressEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    Guarded([&] {
        if (Event->button() == Qt::LeftButton) {
            FMouseDownPoint = p;
            FMouseDown = true;
            setFocus(Qt::MouseFocusReason);
            if (p.y() > ColHeadHeight()) {
                SetActiveColAtPoint(p);
                SetActiveRowAtPoint(p, true);
                if (!ReadOnly())
                    SelectEventAtPoint(p);
            }
            if (OnClick)
                OnClick(this);
        } else if (Event->button() == Qt::RightButton) {
            setFocus(Qt::MouseFocusReason);
            if (p.y() > ColHeadHeight()) {
                SetActiveColAtPoint(p);
                SetActiveRowAtPoint(p, true);
            }
            SelectEventAtPoint(p);
            FEditTimer->stop();
            const QPoint global = Event->globalPosition().toPoint();
            if (FPopupMenu)
                FPopupMenu->popup(global);
            else
                ShowBuiltInMenu(global);
        }
    });
    Event->accept();
}

void TKaDayView::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (FMouseDown && FActiveEvent && !ReadOnly() && !FDragging && p != FMouseDownPoint) {
        FDragging = true;
        FEditTimer->stop();
        Guarded([this] { StartDrag(); });
    }
    Event->accept();
}

void TKaDayView::mouseReleaseEvent(QMouseEvent* Event)
{
    FMouseDownPoint = QPoint();
    FMouseDown = false;
    FDragging = false;
    Event->accept();
}

void TKaDayView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    if (Event->button() != Qt::LeftButton || p.y() <= ColHeadHeight()) {
        Event->accept();
        return;
    }
    Guarded([&] {
        FEditTimer->stop();
        setFocus(Qt::MouseFocusReason);
        SetActiveRowAtPoint(p, true);
        if (CurrentEvent() && !ReadOnly())
            EditEvent(false);
        else
            AddEventAtActiveCell();
    });
    Event->accept();
}

void TKaDayView::MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos)
{
    TKaLinkableControl::MouseWheel(Shift, Delta, XPos, YPos);
    // The distance comes as a 16-bit word: a turn towards the user is negative.
    const int notches = static_cast<std::int16_t>(Delta) / 120;
    if (notches == 0)
        return;
    Guarded([&] {
        EndEdit();
        if (!FEditor)
            ScrollBy(-notches * WheelLines);
    });
}

// ---- Editing

bool TKaDayView::EditTimerActive() const { return FEditTimer->isActive(); }

void TKaDayView::EditTimerFired()
{
    FEditTimer->stop();
    Guarded([this] { StartEdit(); });
}

void TKaDayView::AddEventAtActiveCell()
{
    if (ReadOnly() || !CheckResource() || !DataStore()->Resource())
        return;
    TDateTime start = 0;
    if (!ActiveCellTime(start))
        return;
    TKaCustomDataStore* store = DataStore();
    TKaEvent* event = store->Resource()->Schedule()->AddEvent(store->GetNextID(QStringLiteral("Events")), start,
                                                              start + FTimeIncrement);
    // A refused event leaves nothing selected and nothing to edit.
    FActiveEventRec = Rect(-1, -1, -1, -1);
    FActiveIconRec = Rect(-1, -1, -1, -1);
    SetActiveEvent(event);
    if (!event)
        return;
    Invalidate();
    EditEvent(true);
}

void TKaDayView::EditEvent(bool IsNew)
{
    TKaCustomDataStore* store = DataStore();
    if (ReadOnly() || !store || !store->Resource())
        return;
    TKaEvent* event = CurrentEvent();
    if (!event)
        return;
    EndEdit();
    bool allowIt = false;
    try {
        if (OnOwnerEditEvent)
            OnOwnerEditEvent(this, event, store->Resource(), allowIt);
        else
            allowIt = KaServices().EditEvent(store, event, FTimeFormat);
    } catch (...) {
        // A new event that was never stored goes again rather than stay on
        // screen with nothing behind it.
        if (IsNew && EventInSchedule(event) && !event->Changed()) {
            ClearSelection();
            store->Resource()->Schedule()->FreeEvent(event);
            RefreshScreenLayout();
        }
        throw;
    }
    // The dialog posts, and may have deleted or reloaded the event.
    if (!EventInSchedule(event)) {
        ClearSelection();
        RefreshScreenLayout();
        Invalidate();
        return;
    }
    if (allowIt) {
        event->SetChanged(true);
        store->PostEvents();
        if (OnAddEvent && EventInSchedule(event))
            OnAddEvent(this, event);
    } else if (IsNew) {
        event->SetDeleted(true);
        ClearSelection();
        store->PostEvents();
    } else {
        store->PostEvents();
    }
    if (!EventInSchedule(FActiveEvent))
        ClearSelection();
    RefreshScreenLayout();
    Invalidate();
}

void TKaDayView::DeleteActiveEvent(bool Confirm)
{
    if (ReadOnly())
        return;
    FEditTimer->stop();
    EndEdit();
    TKaEvent* event = CurrentEvent();
    if (!event || !DataStore())
        return;
    if (Confirm) {
        const QString text = QStringLiteral("Delete \"%1\" from your schedule?\n\nThis operation cannot be undone!")
                                 .arg(event->Description());
        if (!KaServices().Dialogs().Confirm(text, {}, this))
            return;
        // Timers may have reloaded the schedule while the box was open.
        if (CurrentEvent() != event)
            return;
    }
    event->SetDeleted(true);
    DataStore()->PostEvents();
    // The post freed the record: the selection must not outlive it.
    if (!EventInSchedule(event))
        ClearSelection();
    RefreshScreenLayout();
    Invalidate();
}

void TKaDayView::StartEdit()
{
    if (ReadOnly() || FEditor)
        return;
    TKaEvent* event = CurrentEvent();
    if (!event)
        return;
    bool allowIt = true;
    if (BeforeEdit)
        BeforeEdit(this, event, allowIt);
    if (!allowIt || !EventInSchedule(event))
        return;
    // An all-day event has no icon rectangle: its text starts 12 pixels
    // into its hit rectangle, and so does the editor.
    const int left =
        RectRight(FActiveIconRec) >= 0 ? RectRight(FActiveIconRec) + FGutterWidth + 5 : FActiveEventRec.left() + 12;
    const int top = FActiveEventRec.top() + 5;
    const int right = std::max(RectRight(FActiveEventRec), left + 40);
    const int bottom = std::max(RectBottom(FActiveEventRec) - 1, top + fontMetrics().height() + 4);
    // The editor ends the edit from its own key and focus handlers, where a
    // failed post must not escape into the event loop.
    FEditor = new TKaDvInPlaceEdit(this, [this] { Guarded([this] { EndEdit(); }); });
    FEditor->setGeometry(left, top, right - left, bottom - top);
    FEditor->Begin(event->Description());
    SetEditingEvent(event);
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    Invalidate();
}

void TKaDayView::EndEdit()
{
    if (FEndingEdit || !FEditor)
        return;
    FEndingEdit = true;
    TKaDvInPlaceEdit* editor = FEditor;
    TKaEvent* event = FEditingEvent;
    try {
        const QString text = editor->toPlainText();
        if (event && EventInSchedule(event) && text != event->Description()) {
            event->SetDescription(text);
            event->SetChanged(true);
            DataStore()->PostEvents();
            if (AfterEdit)
                AfterEdit(this, event);
        }
    } catch (...) {
        // The editor goes whatever the post did; the caller shows the error.
        FEditor = nullptr;
        SetEditingEvent(nullptr);
        editor->hide();
        editor->deleteLater();
        FEndingEdit = false;
        throw;
    }
    FEditor = nullptr;
    SetEditingEvent(nullptr);
    // Freed later: this may run inside one of the editor's own handlers.
    editor->hide();
    editor->deleteLater();
    FEndingEdit = false;
    Invalidate();
}

// ---- Drag and drop

void TKaDayView::StartDrag()
{
    FDragStartTime = 0;
    TKaEvent* event = CurrentEvent();
    if (ReadOnly() || !event || !ActiveCellTime(FDragStartTime)) {
        FDragging = false;
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(new TKaEventDragObject(event, FDragStartTime));
    drag->exec(Qt::MoveAction);
    // The drag took the button's release.
    FMouseDown = false;
    FDragging = false;
}

bool TKaDayView::AcceptDragAt(const QMimeData* Data, QPoint P)
{
    if (ReadOnly() || !qobject_cast<const TKaEventDragObject*>(Data) || P.x() <= FGutterWidth ||
        P.y() <= ColHeadHeight())
        return false;
    // Only over a cell: the drop lands on the line under the pointer.
    const TKaColRectArray& cols = ColRects();
    for (size_t j = 0; j < cols.size(); ++j) {
        if (!cols[j].Rec.contains(P))
            continue;
        for (const TKaLineRec& line : LineMatrix()[j])
            if (line.Rec.top() >= 0 && line.Rec.top() < P.y() && P.y() <= RectBottom(line.Rec) &&
                line.Rec.left() < P.x() && P.x() < RectRight(line.Rec)) {
                SetActiveColAtPoint(P);
                SetActiveRowAtPoint(P, false);
                return true;
            }
    }
    return false;
}

void TKaDayView::dragEnterEvent(QDragEnterEvent* Event)
{
    // Entering is allowed anywhere; the moves over the view decide.
    if (!ReadOnly() && qobject_cast<const TKaEventDragObject*>(Event->mimeData()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TKaDayView::dragMoveEvent(QDragMoveEvent* Event)
{
    if (AcceptDragAt(Event->mimeData(), Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TKaDayView::dropEvent(QDropEvent* Event)
{
    const auto* dragged = qobject_cast<const TKaEventDragObject*>(Event->mimeData());
    if (!dragged || !AcceptDragAt(Event->mimeData(), Event->position().toPoint())) {
        Event->ignore();
        return;
    }
    bool moved = false;
    Guarded([&] { moved = DropEvent(*dragged); });
    // A refused drop tells the drag that nothing moved.
    if (moved)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

bool TKaDayView::DropEvent(const TKaEventDragObject& Dragged)
{
    TKaEvent* event = Dragged.Event();
    TDateTime start = 0;
    // The event may have gone while it was dragged (a post or a reload).
    if (ReadOnly() || !EventInSchedule(event) || !ActiveCellTime(start))
        return false;
    const TDateTime duration = event->EndTime() - event->StartTime();
    // A series moves by the distance dragged, from wherever it starts.
    if (event->RepeatCode() != 0)
        start = start - Dragged.DragStartTime() + event->StartTime();
    const TDateTime end = start + duration;
    // Never store an end before the start or a date that cannot be shown.
    if (!(duration >= 0) || !IsRepresentableDateTime(start) || !IsRepresentableDateTime(end))
        return false;
    event->SetStartTime(start);
    event->SetEndTime(end);
    DataStore()->PostEvents();
    RefreshScreenLayout();
    Invalidate();
    for (const TKaEventRec& hit : EventArray()) {
        if (!hit.Event)
            break;
        if (hit.Event == event) {
            FActiveEventRec = hit.Rec;
            FActiveIconRec = hit.IconRect;
            SetActiveEvent(event);
            break;
        }
    }
    return true;
}
