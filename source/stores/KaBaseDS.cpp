/*
 * Keeps the current resource and a window of dates, fires reminders from a timer, and joins visual
 * controls to a store or to one another. Changing the resource or leaving the window refreshes
 * lists and ends in NotifyDependents, which repaints the owner's controls and tells watchers such
 * as the resource combo, which then refills itself. FLoading silences these notices. Stores, links
 * and controls hold plain pointers to each other, so destructors detach, and Notification drops a
 * pointer when its target is removed.
 */
#include "KaBaseDS.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaLocalize.h"
#include "KaMisc.h"
#include "Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

constexpr int kFirstTickMs = 500;

bool FileExists(const QString& name) { return !name.isEmpty() && QFileInfo(name).isFile(); }

// Milliseconds to the start of the next minute, counted in whole seconds.
int MsToNextMinute(TDateTime now)
{
    // Seconds run from 0 to 59, so the wait is 60000 down to 1000 ms and never 0. At 12:00:30.900
    // it is 30000, which lands at 12:01:00.900, just inside the new minute.
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(now, h, n, s, ms);
    return (60 - s) * 1000;
}

bool SameMonth(TDateTime a, TDateTime b)
{
    int ya = 0, ma = 0, da = 0, yb = 0, mb = 0, db = 0;
    DecodeDate(a, ya, ma, da);
    DecodeDate(b, yb, mb, db);
    return ya == yb && ma == mb;
}

}  // namespace

// ---- TKaCustomDataStore

TKaCustomDataStore::TKaCustomDataStore(TComponent* AOwner, const TClock* AClock)
    : TKaComponent(AOwner),
      FClock(AClock ? AClock : &SystemClock()),
      FCategoryColorMap(std::make_unique<TKaCategoryColorMap>()),
      FResources(std::make_unique<TKaResources>(this, FClock)),
      FTimeRange(std::make_unique<TKaTimeRange>(this))
{
    FDate = FClock->Now();
    // The first window is not cut to whole days; SetRange cuts later ones.
    FTimeRange->SetStartTime(FDate - FDayBuffer);
    FTimeRange->SetEndTime(FDate + FDayBuffer);
    if (!IsDesigning() && FEnableEventTimer)
        CreateEventTimer();
}

TKaCustomDataStore::~TKaCustomDataStore()
{
    // The dependents' setters call back into this object, so they are unlinked here, before its
    // members go.
    DeregisterAllWatchers();
    UnlinkDependents();
    FEventTimer.reset();
}

void TKaCustomDataStore::UnlinkDependents()
{
    TComponent* owner = Owner();
    if (!owner)
        return;
    // Reaches only components of the same owner; the others learn of the store's end through their
    // free notification.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        if (auto* link = dynamic_cast<TKaControlLink*>(c); link && link->DataStore() == this)
            link->SetDataStore(nullptr);
        else if (auto* control = dynamic_cast<TKaLinkableControl*>(c); control && control->DataStore() == this)
            control->SetDataStore(nullptr);
        else if (auto* combo = dynamic_cast<TKaResourceCombo*>(c); combo && combo->DataStore() == this)
            combo->SetDataStore(nullptr);
    }
}

void TKaCustomDataStore::SetClock(const TClock* AClock)
{
    // The clock is kept as a plain pointer and must outlive its use here; null brings back the
    // system clock. The resources get the same one, so both tell the same time.
    FClock = AClock ? AClock : &SystemClock();
    FResources->SetClock(FClock);
}

void TKaCustomDataStore::CreateEventTimer()
{
    FEventTimer = std::make_unique<QTimer>();
    FEventTimer->setInterval(kFirstTickMs);
    // A reminder window's failed post, or a store that cannot be read, is
    // shown in a box; the timer goes on ticking.
    QObject::connect(FEventTimer.get(), &QTimer::timeout, Guard([this] { CheckAlarms(); }));
    FEventTimer->start();
}

void TKaCustomDataStore::SetEnableEventTimer(bool Value)
{
    FEnableEventTimer = Value;
    if (IsDesigning())
        return;
    if (Value && !FEventTimer)
        CreateEventTimer();
    // Switching off keeps the timer for later. Switching on goes back to the short first interval,
    // so overdue reminders do not wait for the next minute.
    if (FEventTimer) {
        FEventTimer->setInterval(kFirstTickMs);
        if (Value)
            FEventTimer->start();
        else
            FEventTimer->stop();
    }
}

void TKaCustomDataStore::SetResource(TKaResource* Value)
{
    if (Value == FResource)
        return;
    // Set before RefreshLists, which works on FResource. If loading throws, the new resource stays
    // current with empty lists. Unlike SetResourceID, this path does not call OnResourceChange.
    FResource = Value;
    if (Value) {
        FResourceID = Value->ResourceID();
        RefreshLists();
    } else {
        FResourceID = -1;
    }
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::SetResourceID(int Value)
{
    // Identifier 0 is looked up again every time.
    if (Value == FResourceID && Value != 0)
        return;
    FResource = FResources->GetResource(Value);
    if (!FResource)
        return;
    FResourceID = Value;
    RefreshLists();
    // Comes after the lists are loaded, so the handler can already read the new resource's events.
    if (OnResourceChange)
        OnResourceChange(this, FResource);
    if (!FLoading)
        NotifyDependents();
}

// Needs a non-null FResource, because the failure path empties its lists; both callers see to
// that.
void TKaCustomDataStore::RefreshLists()
{
    try {
        RefreshEvents();
        RefreshContacts();
        RefreshTasks();
    } catch (...) {
        // A refresh that failed leaves no mix of this resource's lists with
        // those loaded for it earlier: all three are emptied.
        FResource->Schedule()->ClearEvents();
        FResource->Contacts()->ClearContacts();
        FResource->Tasks()->ClearTasks();
        throw;
    }
}

void TKaCustomDataStore::SetDate(TDateTime Value)
{
    const TDateTime old = FDate;
    FDate = Value;
    // Another month always reloads, even inside the loaded window.
    if (Value >= FTimeRange->EndTime() || Value <= FTimeRange->StartTime() || !SameMonth(old, Value)) {
        // With a buffer of 10 days and 28 March as the date, the window runs from 18 March up to 8
        // April. Moving to 2 April stays inside it, yet the new month sets a window from 23 March
        // up to 13 April.
        SetRange(Value - FDayBuffer, Value + FDayBuffer);
        RefreshEvents();
    }
    if (OnDateChanged)
        OnDateChanged(this, Value);
}

void TKaCustomDataStore::SetDayBuffer(int Value)
{
    FDayBuffer = Value;
    SetRange(FDate - Value, FDate + Value);
}

void TKaCustomDataStore::SetRange(TDateTime StartDate, TDateTime EndDate)
{
    // An empty or reversed range is ignored and the window stays as it was.
    if (!(EndDate > StartDate))
        return;
    const auto [start, end] = DayRange(StartDate, EndDate);
    FTimeRange->SetStartTime(start);
    FTimeRange->SetEndTime(end);
}

std::pair<TDateTime, TDateTime> TKaCustomDataStore::DayRange(TDateTime StartDate, TDateTime EndDate)
{
    // The end is exclusive: 5 March 14:30 to 7 March 09:00 becomes 5 March 00:00 to 8 March 00:00.
    // An end that is already midnight still gains a full day.
    return {DateOf(StartDate), DateOf(EndDate) + 1};
}

void TKaCustomDataStore::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    FConnected = Value;
    if (!Value) {
        // The current resource comes from this list, so the pointer is dropped with it, before
        // OnDisconnect can look at it.
        FResources->ClearResources();
        FResource = nullptr;
        if (OnDisconnect)
            OnDisconnect(this);
    } else if (OnConnect) {
        OnConnect(this);
    }
    if (!IsDestroying())
        NotifyDependents();
}

void TKaCustomDataStore::Load()
{
    FResources->Sort();
    NotifyDependents();
}

// Nothing is read at this level; the method only tells dependents. The other Refresh methods do
// the same, and each stays silent while FLoading is set, so a bulk load can call them without a
// repaint each time.
void TKaCustomDataStore::RefreshEvents()
{
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::RefreshContacts()
{
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::RefreshTasks()
{
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::RefreshResource()
{
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::PurgeResource(TKaResource*)
{
    if (!FLoading)
        NotifyDependents();
}

// Empties the list in memory. A null resource clears nothing, but dependents are still told;
// contacts and tasks work the same way.
void TKaCustomDataStore::PurgeEvents(TKaResource* Resource)
{
    if (Resource)
        Resource->Schedule()->ClearEvents();
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::PurgeContacts(TKaResource* Resource)
{
    if (Resource)
        Resource->Contacts()->ClearContacts();
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::PurgeTasks(TKaResource* Resource)
{
    if (Resource)
        Resource->Tasks()->ClearTasks();
    if (!FLoading)
        NotifyDependents();
}

void TKaCustomDataStore::NotifyDependents()
{
    if (FLoading)
        return;
    if (TComponent* owner = Owner()) {
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TKaLinkableControl*>(owner->Components(i)))
                if (control->DataStore() == this)
                    control->Invalidate();
    }
    // Watchers hear of changes also when the store was made without an owner.
    NotifyWatchers();
}

// Works in three passes: find the due events, turn their indices into pointers, then trigger those
// still listed. At design time it stops the timer and does nothing else.
void TKaCustomDataStore::CheckAlarms()
{
    if (IsDesigning()) {
        if (FEventTimer)
            FEventTimer->stop();
        return;
    }
    const TDateTime now = FClock->Now();
    if (FResource) {
        // A reminder window may post, reload or delete events while it is
        // open, so collect the due ones first and look each up again.
        std::vector<int> due;
        TKaSchedule* schedule = FResource->Schedule();
        for (int i = 0; i < schedule->EventCount(); ++i) {
            const TKaEvent* e = schedule->GetEvent(i);
            if (!e->AlarmSet())
                continue;
            // Both tests are strict. An event at 10:00 with 15 minutes' notice gives 09:45, so it
            // is not due at 09:45:00 but is at the next tick; one snoozed to 09:50 waits until
            // that has passed too.
            const TDateTime remindAt = e->StartTime() - GetAlarmAdvanceTime(e->AlarmAdvance(), e->AlarmAdvanceType());
            if (now > remindAt && now > e->SnoozeTime())
                due.push_back(i);
        }
        // Indices would shift when a reminder deletes an event, so they are turned into pointers
        // before the first window opens.
        std::vector<TKaEvent*> pending;
        pending.reserve(due.size());
        for (int i : due)
            pending.push_back(schedule->GetEvent(i));
        // The schedule belongs to this resource, so the check in the loop must come before
        // schedule is touched again.
        const TKaResource* resource = FResource;
        for (TKaEvent* e : pending) {
            // Stop when a reminder changed the resource; skip events that are
            // no longer listed (compared by address, never dereferenced).
            if (FResource != resource)
                break;
            bool listed = false;
            for (int i = 0; i < schedule->EventCount() && !listed; ++i)
                listed = schedule->GetEvent(i) == e;
            if (listed)
                TriggerAlarm(e);
        }
    }
    // The clock is read again because reminder windows may have been open for minutes.
    if (FEventTimer)
        FEventTimer->setInterval(MsToNextMinute(FClock->Now()));
}

// OnAlert takes over completely: with a handler set, neither sound nor window follows. An event
// marked AlertDisplayed is not raised again at later ticks.
void TKaCustomDataStore::TriggerAlarm(TKaEvent* Event)
{
    if (!Event || Event->AlertDisplayed())
        return;
    if (OnAlert) {
        OnAlert(this, Event);
        return;
    }
    // The event's own sound comes first, then the default one, and a beep when neither file
    // exists.
    if (FPlayEventSounds) {
        if (FileExists(Event->DingPath()))
            KaServices().Sound().PlayAsync(Event->DingPath());
        else if (FileExists(FDefaultEventSound))
            KaServices().Sound().PlayAsync(FDefaultEventSound);
        else
            KaServices().Sound().Beep();
    }
    // The service may return no window, and then the reminder ends here. A window lives until the
    // end of this block, so it is gone once Execute returns.
    if (std::unique_ptr<TKaReminderWindow> window = KaServices().CreateReminderWindow()) {
        window->SetDataStore(this);
        window->Execute(Event);
    }
}

// ---- TKaLinkableControl

TKaLinkableControl::TKaLinkableControl(TComponent* AOwner, QWidget* Parent) : TKaCustomControl(AOwner, Parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

TKaLinkableControl::~TKaLinkableControl()
{
    // FControlLink is cleared first, so Detach finds no link to this control and only removes the
    // entry.
    if (FControlLink) {
        TKaControlLink* link = FControlLink;
        FControlLink = nullptr;
        link->Detach(this);
    }
}

void TKaLinkableControl::SetDataStore(TKaCustomDataStore* Value)
{
    if (Value == FDataStore && Value)
        return;
    if (FDataStore && FDataStore != Value)
        RemoveFreeNotification(FDataStore);
    FDataStore = Value;
    if (Value)
        FreeNotification(Value);
    Invalidate();
}

void TKaLinkableControl::SetControlLink(TKaControlLink* Value)
{
    if (Value == FControlLink)
        return;
    if (FControlLink) {
        TKaControlLink* old = FControlLink;
        FControlLink = nullptr;
        old->Detach(this);
    }
    if (Value) {
        FControlLink = Value;
        Value->Attach(this);
    }
}

void TKaLinkableControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaCustomControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // The component is on its way out, so only its address is compared. Clearing FControlLink
    // below also keeps the destructor from calling Detach on a dead link.
    if (AComponent == static_cast<TComponent*>(FDataStore))
        FDataStore = nullptr;
    if (AComponent == static_cast<TComponent*>(FControlLink))
        FControlLink = nullptr;
}

void TKaLinkableControl::focusInEvent(QFocusEvent* Event)
{
    TKaCustomControl::focusInEvent(Event);
    Invalidate();
    if (AfterEnter)
        AfterEnter(this);
}

void TKaLinkableControl::focusOutEvent(QFocusEvent* Event)
{
    TKaCustomControl::focusOutEvent(Event);
    Invalidate();
    if (AfterExit)
        AfterExit(this);
}

// True means a resource is selected or the service reports success in adding or selecting one.
// With no resources the user is asked to add one; with some but none current, to select one.
// Without a store it returns false and asks nothing.
bool TKaLinkableControl::CheckResource()
{
    if (!FDataStore)
        return false;
    if (FDataStore->Resource())
        return true;
    if (FDataStore->Resources()->Count() == 0) {
        if (!KaServices().Dialogs().Confirm(
                QStringLiteral("No resources have been defined. Would you like to add one now?"), QString(), this))
            return false;
        return KaServices().AddNewResource(this);
    }
    if (!KaServices().Dialogs().Confirm(
            QStringLiteral("No resource has been selected. Would you like to select one now?"), QString(), this))
        return false;
    return KaServices().SelectResource(this);
}

// ---- TKaControlLink

TKaControlLink::TKaControlLink(TComponent* AOwner)
    : TKaComponent(AOwner), FLocalization(std::make_unique<TKaLocalization>())
{
    FPrinter = KaServices().CreatePrinter(this);
}

TKaControlLink::~TKaControlLink()
{
    FLocalization.reset();
    // The printer is one of this link's components and goes with it.
    if (TComponent* owner = Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TKaLinkableControl*>(owner->Components(i)))
                if (control->ControlLink() == this)
                    Detach(control);
    // Takes the entries the loop above cannot reach, such as controls of another owner.
    DetachAll();
}

void TKaControlLink::SetDataStore(TKaCustomDataStore* Value)
{
    if (FDataStore && FDataStore != Value)
        RemoveFreeNotification(FDataStore);
    FDataStore = Value;
    if (Value)
        FreeNotification(Value);
}

bool TKaControlLink::IsAttached(const TComponent* Control) const
{
    return std::any_of(FDependents.begin(), FDependents.end(),
                       [Control](const TKaDependentInfo& d) { return d.Component == Control; });
}

// A second attach of the same control is ignored, so Notify calls it once. A component that is not
// a linkable control gets an entry without a handler, which Notify passes over.
void TKaControlLink::Attach(TComponent* Control)
{
    if (!Control || IsAttached(Control))
        return;
    TKaDependentInfo info;
    info.Component = Control;
    if (auto* linkable = dynamic_cast<TKaLinkableControl*>(Control))
        info.EventHandler = [linkable](TObject* Sender, int Type, const QVariant& Value) {
            linkable->LinkHandler(Sender, Type, Value);
        };
    FDependents.push_back(std::move(info));
    // A control of another owner must not outlive its entry here.
    FreeNotification(Control);
}

void TKaControlLink::Detach(TComponent* Control)
{
    auto it = std::find_if(FDependents.begin(), FDependents.end(),
                           [Control](const TKaDependentInfo& d) { return d.Component == Control; });
    if (it == FDependents.end())
        return;
    // Erased before the control is touched, so the loop in DetachAll gets shorter even when the
    // rest throws.
    FDependents.erase(it);
    try {
        // The field is written directly because SetControlLink would call Detach again. A control
        // that already moved to another link keeps it.
        if (auto* linkable = dynamic_cast<TKaLinkableControl*>(Control); linkable && linkable->ControlLink() == this)
            linkable->FControlLink = nullptr;
    } catch (...) {
        // Detaching never fails a caller.
    }
}

void TKaControlLink::DetachAll()
{
    while (!FDependents.empty())
        Detach(FDependents.back().Component);
}

void TKaControlLink::Notify(TObject* Sender, int NotificationType, const QVariant& Value)
{
    // Handlers may attach or detach controls: walk a copy, and skip entries
    // that are gone by the time their turn comes.
    const std::vector<TKaDependentInfo> entries = FDependents;
    for (const TKaDependentInfo& entry : entries) {
        // The sender does not hear its own message. IsAttached looks in the live list, so a
        // control destroyed by an earlier handler is not called.
        if (static_cast<TObject*>(entry.Component) == Sender || !entry.EventHandler || !IsAttached(entry.Component))
            continue;
        entry.EventHandler(Sender, NotificationType, Value);
    }
}

void TKaControlLink::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    if (AComponent == static_cast<TComponent*>(FDataStore))
        FDataStore = nullptr;
    if (AComponent == static_cast<TComponent*>(FPrinter))
        FPrinter = nullptr;
    // Detach would cast and write to a component that is being destroyed, so the entry is just
    // removed.
    std::erase_if(FDependents, [AComponent](const TKaDependentInfo& d) { return d.Component == AComponent; });
}

void TKaControlLink::SetLocalizationFile(const QString& Value)
{
    if (Value == FLocalizationFile)
        return;
    FLocalizationFile = Value;
    if (Value.isEmpty() || IsDesigning())
        return;
    // The file is only noted here and read when Localization is next asked for.
    if (FileExists(Value))
        FUnreadLocalization = Value;
    else if (OnNoLocalizationFile)
        OnNoLocalizationFile(this, Value);
}

TKaLocalization* TKaControlLink::Localization() const
{
    if (!FUnreadLocalization.isEmpty() && FLocalization) {
        // The member is cleared before loading, so a call that comes in while the warning box is
        // open does not load the file again; the copy is still needed for the message.
        const QString file = FUnreadLocalization;
        FUnreadLocalization.clear();
        // Read once, so its errors are told once; the countries read before
        // an error stay usable.
        if (!FLocalization->LoadCountries(file, false))
            KaServices().Dialogs().Warning(
                QStringLiteral("The localization file \"%1\" has errors. Only the countries before the first "
                               "error are offered.\n\n%2")
                    .arg(QDir::toNativeSeparators(file), FLocalization->LoadErrors().join(QLatin1Char('\n'))));
    }
    return FLocalization.get();
}

// Value and Change are references, so without a handler both keep what the caller put in them.
void TKaControlLink::TriggerOnGetVariable(TObject* Printer, const QString& VarName, bool Found, QString& Value,
                                          TKaChangeVar& Change)
{
    if (OnGetVariable)
        OnGetVariable(Printer, VarName, Found, Value, Change);
}

void TKaControlLink::TriggerOnPageStart(TObject* Printer, int PageNum, TDateTime ADate)
{
    if (OnPageStart)
        OnPageStart(Printer, PageNum, ADate);
}

void TKaControlLink::TriggerOnPageEnd(TObject* Printer, int PageNum, TDateTime ADate, bool LastPage)
{
    if (OnPageEnd)
        OnPageEnd(Printer, PageNum, ADate, LastPage);
}

// ---- TKaResourceCombo

TKaResourceCombo::TKaResourceCombo(TComponent* AOwner, QWidget* Parent) : QComboBox(Parent), TComponent(AOwner)
{
    setEditable(false);  // a drop-down list
    connect(this, &QComboBox::currentIndexChanged, this, [this] { SelectionChanged(); });
}

TKaResourceCombo::~TKaResourceCombo()
{
    if (FDataStore)
        FDataStore->DeregisterWatcher(this);
}

void TKaResourceCombo::SetDataStore(TKaCustomDataStore* Value)
{
    if (Value == FDataStore)
        return;
    if (FDataStore) {
        FDataStore->DeregisterWatcher(this);
        RemoveFreeNotification(FDataStore);
    }
    FDataStore = Value;
    if (Value) {
        FreeNotification(Value);
        if (!IsDesigning()) {
            Value->RegisterWatcher(this);
            UpdateItems();
        }
    }
    update();
}

void TKaResourceCombo::SetResourceUpdateStyle(TKaResourceUpdate Value)
{
    // The triggers read the style when they fire, so they rewire at once.
    FResourceUpdateStyle = Value;
}

void TKaResourceCombo::UpdateItems()
{
    if (!FDataStore)
        return;
    // clear and the first addItem change the current index, and with ruOnChange that would make
    // the store switch resource. The flag blocks this and is restored even when something throws.
    const QScopedValueRollback updating(FUpdating, true);
    clear();
    TKaResources* resources = FDataStore->Resources();
    // Resources without a description are left out, so positions can differ from the store's: if
    // the second of three has none, the third is at index 1 here. A choice is therefore passed on
    // by name.
    for (int i = 0; i < resources->Count(); ++i)
        if (!resources->Items(i)->Description().isEmpty())
            addItem(resources->Items(i)->Description());
    TKaResource* current = FDataStore->Resource();
    setCurrentIndex(current ? findText(current->Description(), Qt::MatchExactly) : -1);
}

void TKaResourceCombo::ResourceChanged()
{
    const int index = currentIndex();
    if (index == FLastIndex && index != 0)
        return;
    if (FDataStore && !FUpdating)
        FDataStore->SetResourceByName(currentText());
    // Stored last: if the store throws, the failed choice does not count as applied.
    FLastIndex = index;
}

void TKaResourceCombo::ApplyGuarded()
{
    // A store that cannot load the chosen resource (a locked or damaged
    // table) is reported in a box; the list then shows what the store has.
    if (!Guarded([this] { ResourceChanged(); }, this))
        Guarded([this] { UpdateItems(); }, this);
}

// One trigger for each update style: this one serves ruOnChange, focusOutEvent ruOnExit and
// hidePopup ruOnDropDownClose.
void TKaResourceCombo::SelectionChanged()
{
    if (FResourceUpdateStyle == ruOnChange)
        ApplyGuarded();
}

void TKaResourceCombo::focusOutEvent(QFocusEvent* Event)
{
    QComboBox::focusOutEvent(Event);
    // Losing the focus to the combo's own drop-down list is no exit.
    if (FResourceUpdateStyle == ruOnExit && Event->reason() != Qt::PopupFocusReason)
        ApplyGuarded();
}

void TKaResourceCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (FResourceUpdateStyle == ruOnDropDownClose)
        ApplyGuarded();
}

bool TKaResourceCombo::event(QEvent* Event)
{
    // The list is refilled when the message is delivered, and an error must not escape from a Qt
    // event handler, hence the guard.
    if (TPostedMessage::Is(Event, CM_KADATASTORECHANGED)) {
        Guarded([this] { UpdateItems(); }, this);
        return true;
    }
    return QComboBox::event(Event);
}

void TKaResourceCombo::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Clearing the pointer keeps the destructor from deregistering at a store that is gone; the
    // items already listed stay.
    if (Operation == TOperation::opRemove && AComponent == static_cast<TComponent*>(FDataStore))
        FDataStore = nullptr;
}
