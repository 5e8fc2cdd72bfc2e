#pragma once

#include <utility>

// The data store (the hub every view reads from and posts through), the
// linkable controls that show it, the control link that passes dates
// between the views of one window, and the resource combo.

#include "KaBase.h"
#include "KaData.h"
#include "KaServices.h"
#include "Messages.h"

#include <QComboBox>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TKaCustomDataStore;
class TKaControlLink;
class TKaLinkableControl;
class TKaLocalization;

enum TKaResourceUpdate : int { ruOnChange, ruOnExit, ruOnDropDownClose };

// What a variable reference becomes in a printed caption; the printing unit
// names the values.
enum TKaChangeVar : int;

// Event types of this unit (Sender first, var parameters by reference).
using TKaDateChangedEvent = std::function<void(TObject* Sender, TDateTime Date)>;
using TKaResourceEvent = std::function<void(TObject* Sender, TKaResource* Resource)>;
using TKaEventEvent = std::function<void(TObject* Sender, TKaEvent* Event)>;
using TKaOnAddNewEvent = std::function<void(TObject* Sender, TKaEvent* Event)>;
using TKaBeforeEditEvent = std::function<void(TObject* Sender, TKaEvent* Event, bool& AllowIt)>;
using TKaAfterEditEvent = std::function<void(TObject* Sender, TKaEvent* Event)>;
using TKaEditEvent = std::function<void(TObject* Sender, TKaEvent* Event, TKaResource* Resource, bool& AllowIt)>;
using TKaBeforeEditTask = std::function<void(TObject* Sender, TKaTask* Task, bool& AllowIt)>;
using TKaAfterEditTask = std::function<void(TObject* Sender, TKaTask* Task)>;
using TKaEditTask = std::function<void(TObject* Sender, TKaTask* Task, TKaResource* Resource, bool& AllowIt)>;
using TKaContactEvent = std::function<void(TObject* Sender, TKaContact* Contact)>;
using TKaEditContactEvent =
    std::function<void(TObject* Sender, TKaContact* Contact, TKaResource* Resource, bool& AllowIt)>;
using TKaCGColWidthChangeEvent = std::function<void(TObject* Sender, int NewColWidth)>;
using TKaNoLocalizationFile = std::function<void(TObject* Sender, const QString& FileName)>;
using TKaOnGetVariableEvent =
    std::function<void(TObject* Sender, const QString& VarName, bool Found, QString& Value, TKaChangeVar& Change)>;
using TKaOnPageStartEvent = std::function<void(TObject* Sender, int PageNum, TDateTime ADate)>;
using TKaOnPageEndEvent = std::function<void(TObject* Sender, int PageNum, TDateTime ADate, bool LastPage)>;

// ---- The data store

class TKaCustomDataStore : public TKaComponent {
public:
    // Clock: where "now" comes from (the reminder timer, Date at creation);
    // the system clock when null.
    explicit TKaCustomDataStore(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaCustomDataStore() override;

    const TClock& Clock() const { return *FClock; }
    void SetClock(const TClock* AClock);

    bool AutoCreate() const { return FAutoCreate; }
    void SetAutoCreate(bool Value) { FAutoCreate = Value; }
    bool AutoConnect() const { return FAutoConnect; }
    void SetAutoConnect(bool Value) { FAutoConnect = Value; }
    TKaCategoryColorMap* CategoryColorMap() const { return FCategoryColorMap.get(); }
    TKaResources* Resources() const { return FResources.get(); }
    TKaTimeRange* TimeRange() const { return FTimeRange.get(); }

    TKaResource* Resource() const { return FResource; }
    void SetResource(TKaResource* Value);
    int ResourceID() const { return FResourceID; }
    void SetResourceID(int Value);
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime Value);
    int DayBuffer() const { return FDayBuffer; }
    void SetDayBuffer(int Value);
    bool Connected() const { return FConnected; }
    // The base switches the flag, frees the resources on disconnect and
    // raises the events; concrete stores open or close their storage first.
    virtual void SetConnected(bool Value);
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }

    bool EnableEventTimer() const { return FEnableEventTimer; }
    void SetEnableEventTimer(bool Value);
    bool PlayEventSounds() const { return FPlayEventSounds; }
    void SetPlayEventSounds(bool Value) { FPlayEventSounds = Value; }
    const QString& DefaultEventSound() const { return FDefaultEventSound; }
    void SetDefaultEventSound(const QString& Value) { FDefaultEventSound = Value; }

    // Storage operations; the database stores implement the abstract ones.
    virtual int GetNextID(const QString& TableName) = 0;
    virtual void Load();
    virtual void LoadEvents() = 0;
    virtual void LoadContacts() = 0;
    virtual void LoadTasks() = 0;
    virtual void RefreshEvents();
    virtual void RefreshContacts();
    virtual void RefreshTasks();
    virtual void RefreshResource();
    virtual void PurgeResource(TKaResource* Resource);
    virtual void PurgeEvents(TKaResource* Resource);
    virtual void PurgeContacts(TKaResource* Resource);
    virtual void PurgeTasks(TKaResource* Resource);
    virtual void SetResourceByName(const QString& Name) = 0;
    virtual void PostEvents() = 0;
    virtual void PostContacts() = 0;
    virtual void PostTasks() = 0;
    virtual void PostResources() = 0;

    // Repaints the linked controls of the store's owner that show this
    // store, then tells the watchers; nothing while Loading.
    void NotifyDependents();
    // Cuts the loaded window to whole days: StartDate's day up to midnight
    // after EndDate's day. Ignored unless EndDate is later than StartDate.
    void SetRange(TDateTime StartDate, TDateTime EndDate);
    // The window SetRange keeps for StartDate to EndDate: whole days.
    static std::pair<TDateTime, TDateTime> DayRange(TDateTime StartDate, TDateTime EndDate);

    void RegisterWatcher(QObject* Handle) { FWatchers.Register(Handle); }
    void DeregisterWatcher(QObject* Handle) { FWatchers.Deregister(Handle); }
    void DeregisterAllWatchers() { FWatchers.Clear(); }
    // Posts CM_KADATASTORECHANGED to every watcher, in registration order.
    void NotifyWatchers() { FWatchers.PostToAll(CM_KADATASTORECHANGED); }

    // The reminder check the timer runs: raises due reminders of the
    // current resource's events, then re-arms the timer for the next minute.
    void CheckAlarms();
    void TriggerAlarm(TKaEvent* Event);
    // The event timer (null while designing or after it was switched off
    // before ever running).
    const QTimer* EventTimer() const { return FEventTimer.get(); }

    TNotifyEvent OnConnect;
    TNotifyEvent OnDisconnect;
    TKaEventEvent OnAlert;
    TKaResourceEvent OnResourceChange;
    TKaDateChangedEvent OnDateChanged;

protected:
    // Sets the field only, for loaders that pick the resource themselves.
    void SetResourceDirect(TKaResource* Value) { FResource = Value; }
    void SetResourceIDDirect(int Value) { FResourceID = Value; }

private:
    void CreateEventTimer();
    void UnlinkDependents();
    // Refreshes the current resource's events, contacts and tasks; when
    // one fails, empties all three and passes the error on.
    void RefreshLists();

    const TClock* FClock;
    bool FAutoCreate = true;
    bool FAutoConnect = false;
    std::unique_ptr<TKaCategoryColorMap> FCategoryColorMap;
    std::unique_ptr<TKaResources> FResources;
    std::unique_ptr<TKaTimeRange> FTimeRange;
    TKaResource* FResource = nullptr;
    int FResourceID = 0;
    TDateTime FDate = 0;
    int FDayBuffer = 31;
    bool FConnected = false;
    bool FLoading = false;
    bool FEnableEventTimer = true;
    bool FPlayEventSounds = true;
    QString FDefaultEventSound;
    std::unique_ptr<QTimer> FEventTimer;
    TMessageReceivers FWatchers;
};

// ---- Controls that show a data store

class TKaLinkableControl : public TKaCustomControl {
    Q_OBJECT
public:
    explicit TKaLinkableControl(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaLinkableControl() override;

    TKaCustomDataStore* DataStore() const { return FDataStore; }
    virtual void SetDataStore(TKaCustomDataStore* Value);
    TKaControlLink* ControlLink() const { return FControlLink; }
    void SetControlLink(TKaControlLink* Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    int LastPrintLine() const { return FLastPrintLine; }
    void SetLastPrintLine(int Value) { FLastPrintLine = Value; }

    virtual TKaItemType GetControlType() const = 0;
    virtual void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                                int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) = 0;
    // Called by the control link for a notification from another control.
    virtual void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) = 0;

    // True when the store has a current resource; otherwise offers to add
    // one (no resources yet) or to pick one, and tells whether that worked.
    bool CheckResource();

    TNotifyEvent AfterEnter;
    TNotifyEvent AfterExit;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    friend class TKaControlLink;
    TKaCustomDataStore* FDataStore = nullptr;
    TKaControlLink* FControlLink = nullptr;
    bool FReadOnly = false;
    int FLastPrintLine = -1;
};

// Notification numbers passed through a control link.
enum : int {
    KA_NOTIFY_DATE_CHANGED = 0,  // the value is the new date
    KA_NOTIFY_UNUSED = 1,
    KA_NOTIFY_REPAINT_VIEWS = 2,  // views repaint; the month calendar does not
    KA_NOTIFY_REPAINT_ALL = 3,
};

using TKaLinkEventHandler = std::function<void(TObject* Sender, int NotificationType, const QVariant& Value)>;

struct TKaDependentInfo {
    TComponent* Component = nullptr;
    // The control's LinkHandler; empty for a component that is no linkable control.
    TKaLinkEventHandler EventHandler;
};

class TKaControlLink : public TKaComponent {
public:
    explicit TKaControlLink(TComponent* AOwner = nullptr);
    ~TKaControlLink() override;

    TKaCustomDataStore* DataStore() const { return FDataStore; }
    void SetDataStore(TKaCustomDataStore* Value);
    // Owned; null until the printing unit supplies one.
    TKaComponent* Printer() const { return FPrinter; }
    // The countries of the localization file, read when first asked for;
    // errors in the file are shown then, once, in a warning box.
    TKaLocalization* Localization() const;
    const QString& LocalizationFile() const { return FLocalizationFile; }
    void SetLocalizationFile(const QString& Value);
    const QString& DefaultCountry() const { return FDefaultCountry; }
    void SetDefaultCountry(const QString& Value) { FDefaultCountry = Value; }

    void Attach(TComponent* Control);
    void Detach(TComponent* Control);
    void DetachAll();
    // Calls every registered control but Sender, in registration order.
    void Notify(TObject* Sender, int NotificationType, const QVariant& Value);
    int DependentCount() const { return static_cast<int>(FDependents.size()); }
    bool IsAttached(const TComponent* Control) const;

    void TriggerOnGetVariable(TObject* Printer, const QString& VarName, bool Found, QString& Value,
                              TKaChangeVar& Change);
    void TriggerOnPageStart(TObject* Printer, int PageNum, TDateTime ADate);
    void TriggerOnPageEnd(TObject* Printer, int PageNum, TDateTime ADate, bool LastPage);

    TKaOnGetVariableEvent OnGetVariable;
    TKaOnPageStartEvent OnPageStart;
    TKaOnPageEndEvent OnPageEnd;
    TKaNoLocalizationFile OnNoLocalizationFile;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TKaCustomDataStore* FDataStore = nullptr;
    TKaComponent* FPrinter = nullptr;  // owned as a component of this link
    std::unique_ptr<TKaLocalization> FLocalization;
    QString FLocalizationFile;
    // A file found but not read yet: most sessions never ask for countries.
    mutable QString FUnreadLocalization;
    QString FDefaultCountry;
    std::vector<TKaDependentInfo> FDependents;
};

// ---- A drop-down list of the store's resources

class TKaResourceCombo : public QComboBox, public TComponent {
    Q_OBJECT
public:
    explicit TKaResourceCombo(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaResourceCombo() override;

    TKaCustomDataStore* DataStore() const { return FDataStore; }
    void SetDataStore(TKaCustomDataStore* Value);
    TKaResourceUpdate ResourceUpdateStyle() const { return FResourceUpdateStyle; }
    void SetResourceUpdateStyle(TKaResourceUpdate Value);
    QString Version() const { return QString::fromLatin1(KaVersion); }
    void SetVersion(const QString&) {}

    // Refills the list from the store and selects the current resource.
    void UpdateItems();
    // Applies the selection: makes the chosen resource current.
    void ResourceChanged();
    void hidePopup() override;

protected:
    bool event(QEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SelectionChanged();
    // ResourceChanged from the event loop: a failure is shown, not thrown.
    void ApplyGuarded();

    TKaCustomDataStore* FDataStore = nullptr;
    TKaResourceUpdate FResourceUpdateStyle = ruOnChange;
    bool FUpdating = false;
    int FLastIndex = 0;
};
