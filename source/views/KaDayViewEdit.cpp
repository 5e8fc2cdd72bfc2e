// The day view's behaviour: navigation between dates and lines, hit tests
// against the layout of the last screen rendering, the mouse, the keyboard,
// the scroll bar, the built-in menu, editing through the dialog, the owner's
// handler or in place, and moving events by drag and drop. Every change of
// data goes through the current resource's schedule and ends with the
// store's PostEvents.

#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "KaDayView.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int EditDelayMs = 500;
// Lines the wheel scrolls per notch.
constexpr int WheelLines = 3;

// The representable dates: years 1 to 9999.
bool IsRepresentable(TDateTime Value)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Value, year, month, day);
    return std::isfinite(Value) && year != 0;
}

}  // namespace

// ---- Moving by months and years (the Change Date menu)

TDateTime SameDayMonthsAfter(TDateTime Date, int Months)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    if (year == 0)
        return Date;
    const int index = year * 12 + (month - 1) + Months;
    const int toYear = index / 12, toMonth = index % 12 + 1;
    if (index < 0 || toYear < 1 || toYear > 9999)
        return Date;
    return EncodeDate(toYear, toMonth, std::min(day, MonthDays(toYear, toMonth))) + TimeOf(Date);
}

TDateTime FirstOfMonthYearsAfter(TDateTime Date, int Years)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    if (year == 0 || year + Years < 1 || year + Years > 9999)
        return Date;
    return EncodeDate(year + Years, month, 1) + TimeOf(Date);
}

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
        // Like any loss of focus, this applies the text typed.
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

void TKaDvInPlaceEdit::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    if (FOnExit)
        FOnExit();
}

// ---- Parts made with the view

void TKaDayView::CreateEditParts()
{
    FClock = &SystemClock();
    FEditTimer = new QTimer(this);
    FEditTimer->setSingleShot(true);
    FEditTimer->setInterval(EditDelayMs);
    connect(FEditTimer, &QTimer::timeout, this, [this] { EditTimerFired(); });

    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setObjectName(QStringLiteral("VScrollBar"));
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::actionTriggered, this, [this](int Action) { ScrollBarAction(Action); });

    FBuiltInMenu = new QMenu(this);
    FBuiltInMenu->setObjectName(QStringLiteral("DayViewMenu"));
    setAcceptDrops(true);
}

void TKaDayView::SetClock(const TClock* AClock) { FClock = AClock ? AClock : &SystemClock(); }

TDateTime TKaDayView::Today() const { return DateOf(FClock->Now()); }

void TKaDayView::Guarded(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exception& e) {
        KaServices().Dialogs().Error(e.Message(), {}, this);
    }
}

// ---- Lifecycle and the control link

void TKaDayView::Loaded()
{
    TKaLinkableControl::Loaded();
    SetTopHour(FDefaultTopHour);
    FLoaded = true;
    if (DataStore())
        DataStore()->SetDate(FDate);
}

void TKaDayView::LinkHandler(TObject*, int NotificationType, const QVariant& Value)
{
    switch (NotificationType) {
    case KA_NOTIFY_DATE_CHANGED: {
        const bool outer = FInLinkHandler;
        FInLinkHandler = true;
        try {
            SetDate(Value.toDouble());
        } catch (...) {
            FInLinkHandler = outer;
            throw;
        }
        FInLinkHandler = outer;
        break;
    }
    case KA_NOTIFY_REPAINT_VIEWS:
    case KA_NOTIFY_REPAINT_ALL: Invalidate(); break;
    default: break;
    }
}

// ---- Navigation

void TKaDayView::SetDate(TDateTime Value)
{
    if (Value == FDate || !IsRepresentable(Value))
        return;
    EndEdit();
    FDate = Value;
    if (FLoaded && DataStore())
        DataStore()->SetDate(Value);
    Invalidate();
    if (!FInLinkHandler && ControlLink())
        ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, QVariant(Value));
}

void TKaDayView::SetTopHour(TKaHours Value)
{
    if (Value == FTopHour)
        return;
    FTopHour = Value;
    SetTopLine(HourToLine(Value, FGranularity));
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
        if (r.top() < P.y() && P.y() <= RectBottom(r) && (RowOnly || (r.left() < P.x() && P.x() < RectRight(r)))) {
            SetActiveRow(i);
            return;
        }
    }
}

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

bool TKaDayView::EventInSchedule(const TKaEvent* Event) const
{
    TKaResource* resource = DataStore() ? DataStore()->Resource() : nullptr;
    if (!Event || !resource)
        return false;
    const TKaSchedule* schedule = resource->Schedule();
    for (int i = 0; i < schedule->EventCount(); ++i)
        if (schedule->GetEvent(i) == Event)
            return true;
    return false;
}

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
    // The column's day as last laid out; before any rendering, the days the
    // view would show.
    std::vector<TDateTime> days;
    if (ColRects().size() == static_cast<size_t>(FNumDays))
        for (const TKaColRec& col : ColRects())
            days.push_back(col.Date);
    else
        days = ColumnDates(FDate, FNumDays, FIncludeWeekends);
    if (FActiveCol < 0 || FActiveCol >= static_cast<int>(days.size()))
        return false;
    const int row = std::clamp(FActiveRow < 0 ? FTopLine : FActiveRow, 0, FLineCount - 1);
    Result = std::floor(days[static_cast<size_t>(FActiveCol)]) + LineToStartTime(row, FGranularity);
    return true;
}

void TKaDayView::RefreshScreenLayout()
{
    if (width() <= 0 || height() <= 0)
        return;
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    FScreenLayout = LayoutFor(canvas, rect(), ra0, 1.0, FDate, FTopLine, -1, false);
    LayoutNavButtons(FScreenLayout);
    LayoutScrollBar(FScreenLayout);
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
    EndEdit();
    if (!FEditor)
        ScrollBy(-notches * WheelLines);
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
    const QSignalBlocker quiet(FScrollBar);
    FScrollBar->setRange(0, highest);
    FScrollBar->setPageStep(page);
    FScrollBar->setSingleStep(1);
    FScrollBar->setSliderPosition(std::min(shown, highest));
    FScrollBar->setValue(std::min(shown, highest));
}

void TKaDayView::ScrollBarAction(int Action)
{
    const int wanted = FScrollBar->sliderPosition();
    EndEdit();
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
    const auto add = [this](QMenu* Menu, const QString& Caption, int Tag, std::function<void()> Action) {
        if (Caption.isEmpty())
            return;
        QAction* action = Menu->addAction(Caption);
        action->setData(Tag);
        connect(action, &QAction::triggered, this, [this, Action] { Guarded(Action); });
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
    for (QAction* action : FBuiltInMenu->actions())
        action->setEnabled(!ReadOnly() && (selected || action->data().toInt() != 1));
    FBuiltInMenu->popup(Global);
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
    if (OnOwnerEditEvent)
        OnOwnerEditEvent(this, event, store->Resource(), allowIt);
    else
        allowIt = KaServices().EditEvent(store, event, FTimeFormat);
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
    FEditor = new TKaDvInPlaceEdit(this, [this] { EndEdit(); });
    FEditor->setGeometry(left, top, right - left, bottom - top);
    FEditor->setPlainText(event->Description());
    SetEditingEvent(event);
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    FEditor->selectAll();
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
    Guarded([&] { DropEvent(*dragged); });
    Event->acceptProposedAction();
}

void TKaDayView::DropEvent(const TKaEventDragObject& Dragged)
{
    TKaEvent* event = Dragged.Event();
    TDateTime start = 0;
    // The event may have gone while it was dragged (a post or a reload).
    if (ReadOnly() || !EventInSchedule(event) || !ActiveCellTime(start))
        return;
    const TDateTime duration = event->EndTime() - event->StartTime();
    // A series moves by the distance dragged, from wherever it starts.
    if (event->RepeatCode() != 0)
        start = start - Dragged.DragStartTime() + event->StartTime();
    const TDateTime end = start + duration;
    // Never store an end before the start or a date that cannot be shown.
    if (!(duration >= 0) || !IsRepresentable(start) || !IsRepresentable(end))
        return;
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
}
