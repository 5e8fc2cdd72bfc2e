/*
 * Shows a resource's tasks as a scrolling list that can be ticked, edited in place or in a dialog,
 * added to and deleted from by mouse, keyboard and menu. Clicks and the in-place editor find a
 * task's place through FTaskArray, the table of the last rendering. The selection is a task
 * pointer checked against its record identifier and index, because posting or a reload can free
 * tasks; SyncActiveTask has to run before the pointer is used again after either. Ticks and
 * in-place edits mark the task changed and the resource dirty, then post to the store and repaint.
 */
#include "KaTaskList.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaViewParts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
// Milliseconds between a click on a row and the opening of its editor. A double click in that time
// stops the timer and opens the dialog instead.
constexpr int KaTlEditDelay = 500;
constexpr int KaTlDefaultRows = 250;
// The built-in menu's tags: 1 needs a selected task.
constexpr int KaTlTagAlways = 0;
constexpr int KaTlTagNeedsTask = 1;
}  // namespace

// ---- Display options and head attributes

TKaTaskDisplayOptions::TKaTaskDisplayOptions(TKaTaskList* AOwner)
    : FOwner(AOwner), FDueDateFormat(ShortDateFormat(QLocale()))
{}

void TKaTaskDisplayOptions::Changed()
{
    if (FOwner)
        FOwner->Invalidate();
}

bool TKaTaskDisplayOptions::Assign(const TPersistent& Source)
{
    const auto* other = dynamic_cast<const TKaTaskDisplayOptions*>(&Source);
    if (!other)
        return TPersistent::Assign(Source);
    // The fields are copied directly and Changed runs once, so the list is asked to repaint a
    // single time. FOwner is not copied: the options keep reporting to their own list.
    FCheckBGColor = other->FCheckBGColor;
    FCheckColor = other->FCheckColor;
    FCheckStyle = other->FCheckStyle;
    FDueDateFormat = other->FDueDateFormat;
    FShowCompletedTasks = other->FShowCompletedTasks;
    FShowAll = other->FShowAll;
    FShowDueDate = other->FShowDueDate;
    FOverdueColor = other->FOverdueColor;
    FNormalColor = other->FNormalColor;
    FCompletedColor = other->FCompletedColor;
    Changed();
    return true;
}

TKaTaskHeadAttr::TKaTaskHeadAttr(TKaTaskList* AOwner) : FOwner(AOwner), FFont(std::make_unique<TKaFont>(this))
{
    FFont->Assign(*AOwner->Font());
}

void TKaTaskHeadAttr::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Invalidate();
}

void TKaTaskHeadAttr::Invalidate()
{
    if (FOwner)
        FOwner->Invalidate();
}

// ---- The in-place editor

TKaTLInPlaceEdit::TKaTLInPlaceEdit(TKaTaskList* AOwner) : QLineEdit(AOwner), FOwner(AOwner)
{
    setObjectName(QStringLiteral("TaskInPlaceEdit"));
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
}

void TKaTLInPlaceEdit::keyPressEvent(QKeyEvent* Event)
{
    if (!FOwner) {
        QLineEdit::keyPressEvent(Event);
        return;
    }
    // A local copy, because the call ends the edit and clears FOwner while this handler is still
    // running.
    TKaTaskList* owner = FOwner;
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: Guarded([owner] { owner->EndEdit(); }); return;
    // Moving ends the edit first. From index 0 this passes -1, which clears the selection; unlike
    // the list's own Up key it does not wrap to the last task.
    case Qt::Key_Up: Guarded([owner] { owner->SetActiveTaskIndex(owner->ActiveTaskIndex() - 1); }); return;
    // Past the last task the new index is ignored: the edit ends and the selection stays.
    case Qt::Key_Down: Guarded([owner] { owner->SetActiveTaskIndex(owner->ActiveTaskIndex() + 1); }); return;
    default: QLineEdit::keyPressEvent(Event);
    }
}

void TKaTLInPlaceEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // Leaving the editor ends the edit; a menu or dialog of the editor's own
    // taking the focus for a moment does not.
    if (FOwner && Event->reason() != Qt::PopupFocusReason) {
        TKaTaskList* owner = FOwner;
        Guarded([owner] { owner->EndEdit(); });
    }
}

// ---- The control

TKaTaskList::TKaTaskList(TComponent* AOwner, QWidget* Parent, const TClock* AClock)
    : TKaLinkableControl(AOwner, Parent),
      FClock(AClock),
      FFont(std::make_unique<TKaFont>(this)),
      FTaskArray(KaTlDefaultRows)
{
    FFont->SetName(QStringLiteral("MS Sans Serif"));
    FFont->SetSize(8);
    FFont->SetColor(clWindowText);
    // The head copies the list's font in its constructor, so this has to follow the font settings
    // above.
    FHeadAttributes = std::make_unique<TKaTaskHeadAttr>(this);
    FCheckPad = LoadBaseBitmap(QStringLiteral("KACHECKPAD"));
    if (FCheckPad && FCheckPad->Height() > 0)
        FCheckPad->SetTransparent(true);
    else
        FCheckPad.reset();
    FDisplayOptions = std::make_unique<TKaTaskDisplayOptions>(this);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background before painting with this set, so the painting has to cover
    // the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right clicks come here, never to a parent's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);

    FEditTimer = new QTimer(this);
    FEditTimer->setObjectName(QStringLiteral("TaskEditTimer"));
    FEditTimer->setSingleShot(true);
    FEditTimer->setInterval(KaTlEditDelay);
    connect(FEditTimer, &QTimer::timeout, this, [this] { Guarded([this] { EditTimerFired(); }); });

    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setObjectName(QStringLiteral("TaskListScrollBar"));
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->setRange(0, 0);
    FScrollBar->setEnabled(false);
    // Connected to actionTriggered, not valueChanged: it comes before the bar takes its new value,
    // which lets Scroll correct the position.
    connect(FScrollBar, &QScrollBar::actionTriggered, this,
            [this](int Action) { Guarded([this, Action] { Scroll(Action); }); });

    FBuiltInMenu = new QMenu(this);
    FBuiltInMenu->setObjectName(QStringLiteral("TaskListMenu"));
    InitializeDefaultPopup();
    resize(169, 225);
}

TKaTaskList::~TKaTaskList()
{
    // The editor may still be a child; it must not call back into a list
    // that is going away.
    if (FEditor)
        FEditor->FOwner = nullptr;
    FEditor = nullptr;
}

TDateTime TKaTaskList::Now() const
{
    // A clock given to the constructor comes first, then the store's, then the system's. EditTask
    // dates new tasks by the result.
    if (FClock)
        return FClock->Now();
    return DataStore() ? DataStore()->Clock().Now() : SystemClock().Now();
}

void TKaTaskList::SetMaxVisibleTasks(int Value)
{
    Value = std::clamp(Value, 1, 65535);
    if (Value == MaxVisibleTasks())
        return;
    FTaskArray.assign(static_cast<size_t>(Value), TKaTaskRec{});
    Invalidate();
}

void TKaTaskList::LinkHandler(TObject*, int NotificationType, const QVariant&)
{
    if (NotificationType == KA_NOTIFY_REPAINT_VIEWS || NotificationType == KA_NOTIFY_REPAINT_ALL)
        Invalidate();
}

TKaResource* TKaTaskList::CurrentResource() const { return DataStore() ? DataStore()->Resource() : nullptr; }

int TKaTaskList::PositionOf(const TKaTask* Task, int RecordID, int Hint) const
{
    TKaResource* resource = CurrentResource();
    if (!resource || !Task)
        return -1;
    // Addresses are compared first, so a task freed by a reload is never
    // touched; the record's identifier then tells a new task that took a
    // freed one's address from the task that was meant.
    const TKaTasks* tasks = resource->Tasks();
    // Hint is just a shortcut: if the task moved from 3 to 5, the test at 3 fails and the scan
    // finds 5.
    int position = tasks->ItemOrNull(Hint) == Task ? Hint : -1;
    for (int i = 0; position < 0 && i < tasks->Count(); ++i)
        if (tasks->GetTask(i) == Task)
            position = i;
    return position >= 0 && tasks->GetTask(position)->RecordID() == RecordID ? position : -1;
}

bool TKaTaskList::HoldsTask(const TKaTask* Task, int RecordID) const { return PositionOf(Task, RecordID, -1) >= 0; }

// Brings FActiveTaskIndex up to date and forgets a task that is gone. Call it before using
// FActiveTask whenever posting, a dialog or a timer may have changed the tasks.
void TKaTaskList::SyncActiveTask()
{
    if (!FActiveTask)
        return;
    FActiveTaskIndex = PositionOf(FActiveTask, FActiveTaskID, FActiveTaskIndex);
    if (FActiveTaskIndex < 0)
        FActiveTask = nullptr;
}

void TKaTaskList::StopEditTimer() { FEditTimer->stop(); }

bool TKaTaskList::EditTimerActive() const { return FEditTimer->isActive(); }

void TKaTaskList::EditTimerFired()
{
    StopEditTimer();
    StartEdit();
}

void TKaTaskList::PostAndRepaint()
{
    if (DataStore())
        DataStore()->PostTasks();
    Invalidate();
}

void TKaTaskList::ToggleComplete(TKaTask* Task)
{
    // Posted at once, by mouse or key alike: a tick the user saw must not
    // wait for a later post that quitting never makes.
    Task->SetComplete(!Task->Complete());
    // Both marks have to be set before PostAndRepaint posts; the callers do not use Task again
    // after that.
    Task->SetChanged(true);
    if (TKaResource* resource = CurrentResource())
        resource->SetTasksDirty(true);
    PostAndRepaint();
}

// ---- Selection

void TKaTaskList::SetActiveTaskIndex(int Index)
{
    // The open edit belongs to the task still selected, so its text is stored before the selection
    // moves. Storing posts, which is why the count is read afterwards.
    EndEdit();
    TKaResource* resource = CurrentResource();
    if (!resource || Index >= resource->Tasks()->Count())
        return;
    // Finds where the selected task is now; otherwise the comparison below could take a stale
    // index for the wanted one and skip the change.
    SyncActiveTask();
    // Any negative index means no selection, while one past the end was refused above and changes
    // nothing.
    Index = std::max(Index, -1);
    if (Index == FActiveTaskIndex)
        return;
    FActiveTaskIndex = Index;
    FActiveTask = Index < 0 ? nullptr : resource->Tasks()->GetTask(Index);
    FActiveTaskID = FActiveTask ? FActiveTask->RecordID() : 0;
    Invalidate();
}

void TKaTaskList::SelectTaskAtPoint(QPoint Point)
{
    TKaResource* resource = CurrentResource();
    if (!resource)
        return;
    if (!ReadOnly())
        StopEditTimer();
    // Clears the selection first, so a click beside the rows leaves nothing selected. It also ends
    // an open edit, whose post may replace tasks; hence the HoldsTask check on the rows below.
    SetActiveTaskIndex(-1);
    for (const TKaTaskRec& entry : FTaskArray) {
        // The table is the last screen rendering's; a task gone since ends it.
        if (!entry.Task || !HoldsTask(entry.Task, entry.RecordID))
            return;
        if (PointInRect(Point, entry.CheckRect)) {
            // ItemIndex is the place in the resource's whole list, which differs from the row
            // number when the view is scrolled or leaves tasks out.
            SetActiveTaskIndex(entry.Task->ItemIndex());
            if (!ReadOnly())
                ToggleComplete(entry.Task);
            return;
        }
        if (PointInRect(Point, entry.LineRect)) {
            SetActiveTaskIndex(entry.Task->ItemIndex());
            // Started after the selection is set, since StartEdit edits whatever is selected when
            // the timer fires.
            if (!ReadOnly())
                FEditTimer->start();
            return;
        }
    }
}

// ---- Editing in place

void TKaTaskList::StartEdit()
{
    SyncActiveTask();
    if (!FActiveTask || FActiveTask->Complete() || FEditor)
        return;
    // The editor is placed on a row of the last rendering, so a selected task without a row there
    // is not edited in place.
    const auto entry = std::find_if(FTaskArray.begin(), FTaskArray.end(),
                                    [this](const TKaTaskRec& Rec) { return Rec.Task == FActiveTask; });
    if (entry == FTaskArray.end())
        return;
    bool allowIt = true;
    if (BeforeEdit)
        BeforeEdit(this, FActiveTask, allowIt);
    if (!allowIt)
        return;
    FEditor = new TKaTLInPlaceEdit(this);
    FEditor->setGeometry(entry->LineRect.adjusted(4, 5, 0, 0));
    QFont font(FFont->Name());
    // Qt wants a point size above 0: -8 becomes 8, and 0 becomes 1.
    font.setPointSize(std::max(1, std::abs(FFont->Size())));
    font.setBold(FFont->Style() & fsBold);
    font.setItalic(FFont->Style() & fsItalic);
    FEditor->setFont(font);
    FEditor->setText(FActiveTask->Description());
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
    FEditor->selectAll();
    Invalidate();
}

void TKaTaskList::EndEdit()
{
    if (!FEditor)
        return;
    // Detach first: hiding the editor moves the focus, which ends the edit again.
    TKaTLInPlaceEdit* editor = FEditor;
    FEditor = nullptr;
    editor->FOwner = nullptr;
    const QString text = editor->text();
    // A reload during the edit may have removed the task; the typed text is then dropped.
    SyncActiveTask();
    if (FActiveTask && text != FActiveTask->Description()) {
        FActiveTask->SetDescription(text);
        FActiveTask->SetChanged(true);
        CurrentResource()->SetTasksDirty(true);
        DataStore()->PostTasks();
        // Posting may have replaced the tasks, so AfterEdit is called only if the task is still
        // there.
        SyncActiveTask();
        if (AfterEdit && FActiveTask)
            AfterEdit(this, FActiveTask);
    }
    editor->hide();
    // This can run inside the editor's own key or focus handler, so the editor is deleted later,
    // from the event loop.
    editor->deleteLater();
    // Leaving the editor for another control keeps the focus there.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == editor)
        setFocus(Qt::OtherFocusReason);
    Invalidate();
}

// ---- Adding, editing, deleting

void TKaTaskList::EditTask(bool NewTask)
{
    StopEditTimer();
    if (!CheckResource())
        return;
    TKaResource* resource = CurrentResource();
    if (!resource)
        return;
    SyncActiveTask();
    TKaTask* task = nullptr;
    if (NewTask) {
        // The new task joins the list before the dialog opens, so a refusal has to take it out
        // again below.
        task = resource->Tasks()->AddTask(DataStore()->GetNextID(QStringLiteral("Tasks")));
        const TDateTime now = Now();
        task->SetCreatedOn(now);
        task->SetDueDate(now + 7);
    } else {
        task = FActiveTask;
        if (!task)
            return;
    }
    // Kept for HoldsTask below, where the pointer alone could match another task after the post.
    const int taskID = task->RecordID();
    // A handler has to set allowIt to accept; leaving it alone counts as a cancel.
    bool allowIt = false;
    if (OnOwnerEditTask)
        OnOwnerEditTask(this, task, resource, allowIt);
    else
        allowIt = KaServices().EditTask(DataStore(), task);
    if (!allowIt && NewTask) {
        resource->Tasks()->DeleteTask(task);
        task = nullptr;
    }
    DataStore()->PostTasks();
    // A task the user just added is the one selected.
    if (NewTask && task && HoldsTask(task, taskID))
        SetActiveTaskIndex(task->ItemIndex());
    Invalidate();
}

void TKaTaskList::DeleteActiveTask(bool Verify)
{
    SyncActiveTask();
    if (!FActiveTask)
        return;
    if (Verify) {
        const QString text = QStringLiteral("Delete ") + FActiveTask->Description() +
                             QStringLiteral(" from your task list?\r\n\nThis operation cannot be undone!");
        if (!KaServices().Dialogs().Confirm(text, {}, this))
            return;
        SyncActiveTask();  // timers may have reloaded the tasks meanwhile
        if (!FActiveTask)
            return;
    }
    TKaTask* task = FActiveTask;
    // Posting frees the task: nothing may point at it afterwards.
    FActiveTask = nullptr;
    FActiveTaskIndex = -1;
    task->SetDeleted(true);
    CurrentResource()->SetTasksDirty(true);
    DataStore()->PostTasks();
    DataStore()->RefreshTasks();
    Invalidate();
}

// ---- Keyboard

void TKaTaskList::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    static constexpr int handled[] = {Qt::Key_Return,   Qt::Key_Enter, Qt::Key_Space, Qt::Key_PageUp, Qt::Key_Home,
                                      Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Insert,
                                      Qt::Key_Delete,   Qt::Key_F2,    Qt::Key_F10,   Qt::Key_Menu};
    // F10 counts only with Shift. Keys not listed go to the base class; the listed ones are
    // accepted, so they do not travel on to a parent widget.
    const bool ours = std::find(std::begin(handled), std::end(handled), key) != std::end(handled) &&
                      (key != Qt::Key_F10 || (Event->modifiers() & Qt::ShiftModifier));
    if (!ours) {
        TKaLinkableControl::keyPressEvent(Event);
        return;
    }
    Event->accept();
    Guarded([&] { HandleKey(key); });
}

void TKaTaskList::HandleKey(int Key)
{
    SyncActiveTask();
    TKaResource* resource = CurrentResource();
    const int taskCount = resource ? resource->Tasks()->Count() : 0;
    const int index = FActiveTaskIndex;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: EditTask(false); break;
    case Qt::Key_Space:
        if (FActiveTask)
            ToggleComplete(FActiveTask);
        break;
    // With 10 rows visible, 25 moves to 15 and 7 goes to 0.
    case Qt::Key_PageUp: SetActiveTaskIndex(FVisibleCount < index ? index - FVisibleCount : 0); break;
    case Qt::Key_Home: SetActiveTaskIndex(0); break;
    case Qt::Key_PageDown:
        // With 50 tasks and 10 rows, 38 moves to 48, while 39 and above go to the last task, 49.
        SetActiveTaskIndex(index < taskCount - FVisibleCount - 1 ? index + FVisibleCount : taskCount - 1);
        break;
    case Qt::Key_End: SetActiveTaskIndex(taskCount - 1); break;
    // Up and Down wrap round. With nothing selected index is -1, so Up takes the last task and
    // Down the first.
    case Qt::Key_Up: SetActiveTaskIndex(index <= 0 ? taskCount - 1 : index - 1); break;
    case Qt::Key_Down: SetActiveTaskIndex(index >= taskCount - 1 ? 0 : index + 1); break;
    case Qt::Key_Insert: EditTask(true); break;
    case Qt::Key_Delete: DeleteActiveTask(true); break;
    case Qt::Key_F2:
        if (resource) {
            StopEditTimer();
            StartEdit();
        }
        break;
    case Qt::Key_F10:  // with Shift
    case Qt::Key_Menu:
        if (!PopupMenu())
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        break;
    default: break;
    }
    KeepActiveInView();
}

// The selection walks the resource's whole task list; the view scrolls by
// the selected task's place among the listed ones, when it is listed.
void TKaTaskList::KeepActiveInView()
{
    SyncActiveTask();
    if (!FActiveTask)
        return;
    // Collected afresh, since the key just handled may have added, ticked or deleted a task.
    const std::vector<TKaTask*> listed = Collect();
    const auto found = std::find(listed.begin(), listed.end(), FActiveTask);
    if (found == listed.end())
        return;
    // With 10 rows from 5, position 20 gives top 20 - 10 + 1 = 11, the smallest scroll that shows
    // it; position 3 gives top 3.
    const int position = static_cast<int>(found - listed.begin());
    int top = FTopIndex;
    if (position < top)
        top = position;
    else if (FVisibleCount > 0 && position >= top + FVisibleCount)
        top = position - FVisibleCount + 1;
    SetAndRepaint(FTopIndex, top);
}

// ---- Mouse

void TKaTaskList::mousePressEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        Guarded([&] { SelectTaskAtPoint(point); });
    } else if (Event->button() == Qt::RightButton) {
        if (PopupMenu()) {
            PopupMenu()->popup(Event->globalPosition().toPoint());
            return;
        }
        setFocus(Qt::MouseFocusReason);
        Guarded([&] {
            SelectTaskAtPoint(point);
            // Selecting a row started the edit timer; without this the editor would open while the
            // menu is up.
            StopEditTimer();
            ShowBuiltInMenu(Event->globalPosition().toPoint());
        });
    }
}

void TKaTaskList::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    StopEditTimer();
    setFocus(Qt::MouseFocusReason);
    const QPoint point = Event->position().toPoint();
    Guarded([&] {
        SelectTaskAtPoint(point);
        // A double click on a task edits it; one beside the rows adds a new task. EditTask also
        // stops the timer that the selection started again.
        if (!ReadOnly())
            EditTask(FActiveTask == nullptr);
    });
}

void TKaTaskList::MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos)
{
    TKaLinkableControl::MouseWheel(Shift, Delta, XPos, YPos);
    // A notch away from the user shows earlier tasks, towards the user later ones.
    const int action = static_cast<std::int16_t>(Delta) > 0 ? QAbstractSlider::SliderSingleStepSub
                                                            : QAbstractSlider::SliderSingleStepAdd;
    Guarded([this, action] { Scroll(action); });
}

// ---- The built-in menu

void TKaTaskList::InitializeDefaultPopup()
{
    FBuiltInMenu->clear();
    const auto add = [this](const QString& Caption, int Tag, std::function<void()> Action) {
        AddMenuItem(this, FBuiltInMenu, Caption, std::move(Action), Tag);
    };
    add(MenuCaptions.AddTask, KaTlTagAlways, [this] {
        if (ReadOnly() || !CheckResource())
            return;
        Invalidate();
        EditTask(true);
    });
    add(MenuCaptions.EditTask, KaTlTagNeedsTask, [this] {
        // The menu's popup returns at once and the action runs later, so the task and ReadOnly are
        // checked again here.
        SyncActiveTask();
        if (ReadOnly() || !FActiveTask)
            return;
        Invalidate();
        EditTask(false);
    });
    add(MenuCaptions.DeleteTask, KaTlTagNeedsTask, [this] {
        SyncActiveTask();
        if (ReadOnly() || !FActiveTask)
            return;
        Invalidate();
        DeleteActiveTask(true);
    });
}

void TKaTaskList::ShowBuiltInMenu(QPoint Global)
{
    SyncActiveTask();
    for (QAction* action : FBuiltInMenu->actions())
        action->setEnabled(!ReadOnly() && (FActiveTask || action->data().toInt() != KaTlTagNeedsTask));
    FBuiltInMenu->popup(Global);
}

// ---- Scrolling

QRect TKaTaskList::ClientArea() const
{
    // The bar's strip is left out even while the bar is disabled; a list narrower than the bar
    // gets width 0.
    return Rect(0, 0, std::max(0, width() - FScrollBar->sizeHint().width()), height());
}

void TKaTaskList::resizeEvent(QResizeEvent* Event)
{
    TKaLinkableControl::resizeEvent(Event);
    const int barWidth = FScrollBar->sizeHint().width();
    FScrollBar->setGeometry(std::max(0, width() - barWidth), 0, barWidth, height());
    Invalidate();
}

void TKaTaskList::Scroll(int Action)
{
    // The editor sits on a row's old place, so it has to close before the rows move.
    EndEdit();
    const int listed = static_cast<int>(FListedTasks.size());
    int top = FTopIndex;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (top > 0)
            --top;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (FRemainingCount > 0)
            ++top;
        break;
    // With 10 rows visible, top 25 goes to 15 and top 4 to 0.
    case QAbstractSlider::SliderPageStepSub: top = top < FVisibleCount ? 0 : top - FVisibleCount; break;
    case QAbstractSlider::SliderPageStepAdd:
        // With 34 listed and 10 visible, top 20 has 4 remaining and goes to 24, so the last page
        // stays full.
        top = FRemainingCount < FVisibleCount ? std::max(0, listed - FVisibleCount) : top + FVisibleCount;
        break;
    case QAbstractSlider::SliderMove: top = FScrollBar->sliderPosition(); break;
    default: break;
    }
    FTopIndex = std::max(0, top);
    // Qt takes the slider position over as the value after actionTriggered, so this makes the bar
    // follow the row chosen here rather than its own step.
    FScrollBar->setSliderPosition(FTopIndex);
    Invalidate();
}

void TKaTaskList::UpdateScrollBar()
{
    const QSignalBlocker blocker(FScrollBar);
    if (!CurrentResource()) {
        FScrollBar->setRange(0, 0);
        FScrollBar->setEnabled(false);
        return;
    }
    // Positions are first rows: the last one shows the final page.
    const int listed = static_cast<int>(FListedTasks.size());
    // 34 listed and 10 visible give 24. FTopIndex is included so that the range holds the current
    // first row even if the list has become shorter.
    const int last = std::max({0, listed - FVisibleCount, FTopIndex});
    FScrollBar->setRange(0, last);
    FScrollBar->setPageStep(std::max(1, FVisibleCount));
    FScrollBar->setSingleStep(1);
    // With nothing left below, the slider goes to the end of its range.
    FScrollBar->setValue(FRemainingCount > 0 ? FTopIndex : last);
    FScrollBar->setEnabled(last > 0);
}
