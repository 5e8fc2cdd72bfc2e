#pragma once

// The planner's records in memory: resources and, for each, its schedule of
// events, its tasks and its contacts. Lists own their records; ItemIndex is
// always a record's position in its list (-1 in none). Setters mark records
// Changed (and the resource dirty for that kind) unless Loading is set.

#include "DateTime.h"
#include "Object.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TComponent;
class TKaResources;
class TKaResource;
class TKaSchedule;
class TKaTasks;
class TKaContacts;

enum TKaContactSort : int { csLastFirst, csFirstLast };

// ---- Recurrence, as plain values

// RepeatCode values.
enum : std::uint8_t {
    rcNone,
    rcDaily,
    rcWeekly,
    rcMonthlyByDay,
    rcMonthlyByDate,
    rcYearlyByDay,
    rcYearlyByDate,
    rcCustom
};

struct TKaRecurrence {
    TDateTime StartTime = 0;
    TDateTime RepeatRangeEnd = 0;
    int RepeatCode = rcNone;
    int CustomInterval = 0;
};

// The recurrence rule alone: never true on the start day itself, never after
// the range end's day, and false for a code outside 1..7 or a custom
// interval of 0 or less. Day may carry a time of day. A yearly-by-day test
// passes DayOfYear's error on for years below 100.
bool RecursOn(const TKaRecurrence& Recurrence, TDateTime Day);
// The start day, or a day the rule matches.
bool FallsOn(const TKaRecurrence& Recurrence, TDateTime Day);

// ---- Record basics

// Ten free-text fields kept as they are given; setting one marks nothing.
class TKaUserFields {
public:
    static constexpr int UserFieldCount = 10;
    // Empty (and ignored when set) outside 0..9.
    QString UserField(int Index) const;
    void SetUserField(int Index, const QString& Value);

// Each use ends with the semicolon of its range check.
#define KA_USER_FIELD(N)                                                   \
    const QString& UserField##N() const { return FUserFields[N]; }         \
    void SetUserField##N(const QString& Value) { FUserFields[N] = Value; } \
    static_assert((N) >= 0 && (N) < UserFieldCount)
    KA_USER_FIELD(0);
    KA_USER_FIELD(1);
    KA_USER_FIELD(2);
    KA_USER_FIELD(3);
    KA_USER_FIELD(4);
    KA_USER_FIELD(5);
    KA_USER_FIELD(6);
    KA_USER_FIELD(7);
    KA_USER_FIELD(8);
    KA_USER_FIELD(9);
#undef KA_USER_FIELD

private:
    std::array<QString, UserFieldCount> FUserFields;
};

// What every record has: its position, the Loading and Changed flags.
class TKaRecord : public TObject, public TKaUserFields {
public:
    int ItemIndex() const { return FItemIndex; }
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }
    bool Changed() const { return FChanged; }
    // Ignored while Loading and when the value does not change; becoming
    // true marks the owning resource dirty for this kind of record.
    void SetChanged(bool Value);

protected:
    virtual void MarkOwnerDirty() {}
    // Stores a different value and marks the record changed; true when stored.
    template <typename Field, typename Value>
    bool Store(Field& Target, const Value& New)
    {
        if (Target == New)
            return false;
        Target = New;
        SetChanged(true);
        return true;
    }

    int FItemIndex = -1;
    bool FLoading = false;
    bool FChanged = false;

    template <typename, typename>
    friend class TKaRecordList;
};

// A record field whose setter stores a different value and marks the record.
#define KA_MARKED_FIELD(Type, Name)                              \
public:                                                          \
    const Type& Name() const { return F##Name; }                 \
    void Set##Name(const Type& Value) { Store(F##Name, Value); } \
                                                                 \
private:                                                         \
    Type F##Name{};

// Value itself when it is a finite number; otherwise raises
// EKaInvalidDateTime naming Field. A NaN or infinite time would be stored and
// then never shown again.
TDateTime KaCheckedDateTime(TDateTime Value, const char* Field);

// A date-time field of a record: refuses values that are not finite.
#define KA_MARKED_DATETIME(Name)                                                         \
public:                                                                                  \
    const TDateTime& Name() const { return F##Name; }                                    \
    void Set##Name(TDateTime Value) { Store(F##Name, KaCheckedDateTime(Value, #Name)); } \
                                                                                         \
private:                                                                                 \
    TDateTime F##Name{};

// The list part shared by the four lists: owned records in a vector, kept
// numbered, and whether the vector is in the list's order (so that adding
// or removing one record need not sort them all).
template <typename List, typename Record>
class TKaRecordList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0..Count-1.
    Record* At(int Index) const;
    // Null outside 0..Count-1.
    Record* ItemOrNull(int Index) const;
    // True while the records are known to be in the list's order.
    bool IsSorted() const { return FSorted; }

protected:
    bool Less(const Record& A, const Record& B) const { return static_cast<const List*>(this)->Less(A, B); }
    // Appends, or inserts at the sorted place when Sorted is asked and the
    // list is in order (the result equals appending and sorting).
    Record* Insert(std::unique_ptr<Record> Item, bool Sorted);
    // Takes a record out; the others keep ItemIndex equal to their position.
    std::unique_ptr<Record> Take(Record* Item);
    // Takes a listed record out and frees it; false when it is not listed.
    bool Free(Record* Item);
    void SortItems();
    // After a sort key of Item changed: the list may have left its order.
    void KeyChanged(const Record* Item);
    void Renumber(size_t From);
    int PositionOf(const Record* Item) const;
    // Frees every record, the last first.
    void FreeAll();

    std::vector<std::unique_ptr<Record>> FItems;
    bool FSorted = true;
};

// ---- Resources

class TKaResource : public TKaRecord {
public:
    explicit TKaResource(TKaResources* AOwner = nullptr);
    // Frees the schedule, the tasks and the contacts, then leaves the list.
    ~TKaResource() override;

    TKaResources* Owner() const { return FOwner; }
    int ResourceID() const { return FResourceID; }
    void SetResourceID(int Value) { FResourceID = Value; }
    const QString& Description() const { return FDescription; }
    // Raises EDuplicateResource when another (or this) resource of the list
    // already has the text, ignoring case; marks Changed even while Loading.
    void SetDescription(const QString& Value);
    const QString& Notes() const { return FNotes; }
    // Marks Changed even while Loading.
    void SetNotes(const QString& Value);
    bool ResourceActive() const { return FResourceActive; }
    void SetResourceActive(bool Value) { FResourceActive = Value; }
    bool Deleted() const { return FDeleted; }
    void SetDeleted(bool Value);

    bool EventsDirty() const { return FEventsDirty; }
    void SetEventsDirty(bool Value) { FEventsDirty = Value; }
    bool TasksDirty() const { return FTasksDirty; }
    void SetTasksDirty(bool Value) { FTasksDirty = Value; }
    bool ContactsDirty() const { return FContactsDirty; }
    void SetContactsDirty(bool Value) { FContactsDirty = Value; }

    TKaSchedule* Schedule();
    TKaTasks* Tasks() const { return FTasks.get(); }
    TKaContacts* Contacts() const { return FContacts.get(); }

    // Where "now" comes from for this resource's records.
    const TClock& Clock() const;

private:
    friend class TKaResources;
    template <typename, typename>
    friend class TKaRecordList;
    TKaResources* FOwner;
    int FResourceID = -1;
    QString FDescription;
    QString FNotes;
    bool FResourceActive = false;
    bool FDeleted = false;
    bool FEventsDirty = false;
    bool FTasksDirty = false;
    bool FContactsDirty = false;
    std::unique_ptr<TKaSchedule> FSchedule;
    std::unique_ptr<TKaTasks> FTasks;
    std::unique_ptr<TKaContacts> FContacts;
};

class TKaResources : public TObject, public TKaRecordList<TKaResources, TKaResource> {
public:
    // Clock: where records read "now" (tasks stamp their dates); the
    // system clock when null.
    explicit TKaResources(TComponent* AOwner = nullptr, const TClock* AClock = nullptr);
    ~TKaResources() override;

    TComponent* Owner() const { return FOwner; }
    const TClock& Clock() const { return FClock ? *FClock : SystemClock(); }
    void SetClock(const TClock* AClock) { FClock = AClock; }

    // The resource at Index; null outside 0..Count-1.
    TKaResource* Items(int Index) const { return ItemOrNull(Index); }
    // Appends an active resource, not marked changed, without sorting.
    // Raises EFailToCreateResource when that fails.
    TKaResource* AddResource(int ResourceID);
    // First in list order whose description equals Name, both lower-cased.
    TKaResource* FindResourceByName(const QString& Name) const;
    TKaResource* GetResource(int ResourceID) const;
    void FreeResource(TKaResource* Resource);
    void ClearResources();
    // By Description, ordinal.
    void Sort();

    bool Less(const TKaResource& A, const TKaResource& B) const;

private:
    friend class TKaResource;
    void Detach(TKaResource* Resource);

    TComponent* FOwner;
    const TClock* FClock;
};

// ---- Events

class TKaEvent : public TKaRecord {
public:
    explicit TKaEvent(TKaSchedule* AOwner = nullptr);
    // Leaves the schedule, which then sorts.
    ~TKaEvent() override;

    TKaSchedule* Owner() const { return FOwner; }

    int RecordID() const { return FRecordID; }
    void SetRecordID(int Value) { Store(FRecordID, Value); }
    TDateTime StartTime() const { return FStartTime; }
    void SetStartTime(TDateTime Value);
    TDateTime EndTime() const { return FEndTime; }
    void SetEndTime(TDateTime Value);
    KA_MARKED_FIELD(QString, Description)
    KA_MARKED_FIELD(QString, Notes)
    KA_MARKED_FIELD(QString, DingPath)
    KA_MARKED_FIELD(bool, AlarmSet)
    KA_MARKED_FIELD(int, AlarmAdvance)
    // 0 minutes, 1 hours, 2 days.
    KA_MARKED_FIELD(std::uint8_t, AlarmAdvanceType)
    KA_MARKED_DATETIME(SnoozeTime)
    KA_MARKED_FIELD(bool, Deleted)

public:
    // Index into the category colour map, 0..9.
    int Category() const { return FCategory; }
    void SetCategory(int Value) { Store(FCategory, Value); }
    bool AllDayEvent() const { return FAllDayEvent; }
    // True also moves the event to 00:00..23:59 of its start day.
    void SetAllDayEvent(bool Value);
    std::uint8_t RepeatCode() const { return FRepeatCode; }
    // Any code but rcCustom clears CustomInterval.
    void SetRepeatCode(std::uint8_t Value);
    TDateTime RepeatRangeEnd() const { return FRepeatRangeEnd; }
    // Taken only when later than StartTime (and then marked even when equal
    // to the old value); anything else is ignored.
    void SetRepeatRangeEnd(TDateTime Value);
    int CustomInterval() const { return FCustomInterval; }
    // Stored as given for rcCustom and as 0 for any other code.
    void SetCustomInterval(int Value);
    // True while the reminder window for this event is open; never stored.
    bool AlertDisplayed() const { return FAlertDisplayed; }
    void SetAlertDisplayed(bool Value) { FAlertDisplayed = Value; }

    TKaRecurrence Recurrence() const { return {FStartTime, FRepeatRangeEnd, FRepeatCode, FCustomInterval}; }

protected:
    void MarkOwnerDirty() override;

private:
    friend class TKaSchedule;
    template <typename, typename>
    friend class TKaRecordList;
    void RecurrenceChanged();

    TKaSchedule* FOwner;
    int FRecordID = 0;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    int FCategory = 0;
    bool FAllDayEvent = false;
    std::uint8_t FRepeatCode = rcNone;
    TDateTime FRepeatRangeEnd = 0;
    int FCustomInterval = 0;
    bool FAlertDisplayed = false;
};

using TKaEventList = std::vector<TKaEvent*>;

// A resource's events, ordered by StartTime, then EndTime.
class TKaSchedule : public TObject, public TKaRecordList<TKaSchedule, TKaEvent> {
public:
    explicit TKaSchedule(TKaResource* AOwner = nullptr);
    ~TKaSchedule() override;

    TKaResource* Owner() const { return FOwner; }
    int EventCount() const { return Count(); }
    // Raises EListError outside 0..EventCount-1.
    TKaEvent* GetEvent(int Index) const { return At(Index); }

    // Null, creating nothing, unless EndTime > StartTime. The new event is
    // not marked changed. Raises EFailToCreateEvent when creating fails.
    TKaEvent* AddEvent(int RecordID, TDateTime StartTime, TDateTime EndTime);
    // Marks the event Deleted and the resource EventsDirty; it stays listed
    // until the events are posted.
    void DeleteEvent(TKaEvent* Event);
    // Frees the event at once.
    void FreeEvent(TKaEvent* Event);
    void ClearEvents();
    // Nested: sorting waits until the outermost batch ends.
    void BatchUpdate(bool Begin);
    int BatchCount() const { return FBatchCount; }
    void Sort();

    bool RepeatsOn(const TKaEvent* Event, TDateTime Day) const;
    // Events that start on Day's day or recur on Day.
    int EventCountByDay(TDateTime Day) const;
    // Appends the events of Day in schedule order; clears List when there
    // are none.
    void EventsByDate(TDateTime Day, TKaEventList& List) const;
    // Clears List, then adds the all-day events that start on Day's day
    // (repeating ones on their start day only).
    void AllDayEventsByDate(TDateTime Day, TKaEventList& List) const;

    bool Less(const TKaEvent& A, const TKaEvent& B) const;

private:
    friend class TKaEvent;
    struct TRecurrenceIndex;

    void Detach(TKaEvent* Event);
    // After an event left: the rule index is stale, the order still holds.
    void Detached();
    void EventTimesChanged(const TKaEvent* Event);
    void InvalidateIndex() { FIndexValid = false; }
    TRecurrenceIndex& Index() const;
    template <typename Visit>
    void ForEachOnDay(TDateTime Day, Visit&& Visitor) const;

    TKaResource* FOwner;
    int FBatchCount = 0;
    // The repeating events with their rules decoded, rebuilt when stale.
    mutable std::unique_ptr<TRecurrenceIndex> FIndex;
    mutable bool FIndexValid = false;
};

// ---- Tasks

class TKaTask : public TKaRecord {
public:
    // Stamps CreatedOn with the current time, which marks the task changed.
    explicit TKaTask(TKaTasks* AOwner = nullptr);
    // Leaves the list, which then sorts.
    ~TKaTask() override;

    TKaTasks* Owner() const { return FOwner; }
    int RecordID() const { return FRecordID; }
    void SetRecordID(int Value) { FRecordID = Value; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);
    KA_MARKED_FIELD(QString, Details)
    KA_MARKED_DATETIME(CompletedOn)
    KA_MARKED_DATETIME(CreatedOn)
    KA_MARKED_FIELD(int, Priority)
    KA_MARKED_FIELD(int, Category)

public:
    bool Complete() const { return FComplete; }
    // Also stamps CompletedOn with the current time, or 0 when not complete.
    void SetComplete(bool Value);
    TDateTime DueDate() const { return FDueDate; }
    // Keeps the day only.
    void SetDueDate(TDateTime Value);
    // A plain flag: whoever sets it also sets the resource's TasksDirty.
    bool Deleted() const { return FDeleted; }
    void SetDeleted(bool Value) { FDeleted = Value; }

protected:
    void MarkOwnerDirty() override;

private:
    friend class TKaTasks;
    template <typename, typename>
    friend class TKaRecordList;
    const TClock& Clock() const;

    TKaTasks* FOwner;
    int FRecordID = 0;
    QString FDescription;
    bool FComplete = false;
    TDateTime FDueDate = 0;
    bool FDeleted = false;
};

// A resource's tasks, ordered by DueDate, then Description.
class TKaTasks : public TObject, public TKaRecordList<TKaTasks, TKaTask> {
public:
    explicit TKaTasks(TKaResource* AOwner = nullptr);
    ~TKaTasks() override;

    TKaResource* Owner() const { return FOwner; }
    // Raises EListError outside 0..Count-1.
    TKaTask* GetTask(int Index) const { return At(Index); }
    // Appends without sorting; the new task is changed (its creation stamp)
    // and the resource TasksDirty. Raises EFailToCreateTask when that fails.
    TKaTask* AddTask(int RecordID);
    // Frees the task at once; nothing is written to storage.
    void DeleteTask(TKaTask* Task);
    void ClearTasks();
    void BatchUpdate(bool Begin);
    int BatchCount() const { return FBatchCount; }
    void Sort();

    bool Less(const TKaTask& A, const TKaTask& B) const;

private:
    friend class TKaTask;
    void Detach(TKaTask* Task);

    TKaResource* FOwner;
    int FBatchCount = 0;
};

// ---- Contacts

class TKaContact : public TKaRecord {
public:
    static constexpr int PhoneCount = 5;

    explicit TKaContact(TKaContacts* AOwner = nullptr);
    ~TKaContact() override;

    TKaContacts* Owner() const { return FOwner; }
    const QString& FirstName() const { return FFirstName; }
    void SetFirstName(const QString& Value);
    const QString& LastName() const { return FLastName; }
    void SetLastName(const QString& Value);
    KA_MARKED_FIELD(int, RecordID)
    KA_MARKED_FIELD(QString, Title)
    KA_MARKED_FIELD(QString, Company)
    KA_MARKED_FIELD(QString, Job_Position)
    KA_MARKED_FIELD(QString, Address)
    KA_MARKED_FIELD(QString, City)
    KA_MARKED_FIELD(QString, State)
    KA_MARKED_FIELD(QString, Zip)
    KA_MARKED_FIELD(QString, Country)
    KA_MARKED_FIELD(QString, Note)
    KA_MARKED_FIELD(QString, EMail)
    // Contact category 0..4 (CategoryLabel).
    KA_MARKED_FIELD(int, Category)
    KA_MARKED_DATETIME(Birthdate)
    KA_MARKED_DATETIME(Anniversary)
    KA_MARKED_FIELD(QString, Custom1)
    KA_MARKED_FIELD(QString, Custom2)
    KA_MARKED_FIELD(QString, Custom3)
    KA_MARKED_FIELD(QString, Custom4)
    KA_MARKED_FIELD(bool, Deleted)

public:
    // Numbers 1..5 and their kinds (PhoneLabel); empty / 0 outside 1..5.
    QString Phone(int Number) const;
    void SetPhone(int Number, const QString& Value);
    int PhoneType(int Number) const;
    void SetPhoneType(int Number, int Value);
#define KA_PHONE(N)                                                \
    QString Phone##N() const { return Phone(N); }                  \
    void SetPhone##N(const QString& Value) { SetPhone(N, Value); } \
    int PhoneType##N() const { return PhoneType(N); }              \
    void SetPhoneType##N(int Value) { SetPhoneType(N, Value); }    \
    static_assert((N) >= 1 && (N) <= 5)
    KA_PHONE(1);
    KA_PHONE(2);
    KA_PHONE(3);
    KA_PHONE(4);
    KA_PHONE(5);
#undef KA_PHONE

    // "First Last" when either is set, else empty.
    QString FullName() const;

protected:
    void MarkOwnerDirty() override;

private:
    friend class TKaContacts;
    template <typename, typename>
    friend class TKaRecordList;
    TKaContacts* FOwner;
    QString FFirstName;
    QString FLastName;
    std::array<QString, PhoneCount> FPhones;
    // Work, Home, Work Fax, Mobile, Assistant.
    std::array<int, PhoneCount> FPhoneTypes = {15, 4, 16, 7, 0};
};

// A resource's contacts, ordered by last then first name (csLastFirst) or
// first then last name (csFirstLast).
class TKaContacts : public TObject, public TKaRecordList<TKaContacts, TKaContact> {
public:
    explicit TKaContacts(TKaResource* AOwner = nullptr);
    ~TKaContacts() override;

    TKaResource* Owner() const { return FOwner; }
    // Raises EListError outside 0..Count-1.
    TKaContact* GetContact(int Index) const { return At(Index); }
    // Appends without sorting; not marked changed. Raises
    // EFailToCreateContact when that fails.
    TKaContact* AddContact(int RecordID);
    // Frees the contact at once; nothing is written to storage.
    void DeleteContact(TKaContact* Contact);
    void ClearContacts();
    void BatchUpdate(bool Begin);
    int BatchCount() const { return FBatchCount; }
    void Sort();
    TKaContactSort ContactSort() const { return FContactSort; }
    // A different order sorts the list at once.
    void SetContactSort(TKaContactSort Value);
    // Prefix search on LastName, first match in list order; an empty Name
    // finds the first contact.
    TKaContact* FindContactByName(const QString& Name, bool CaseInsensitive) const;

    bool Less(const TKaContact& A, const TKaContact& B) const;

private:
    friend class TKaContact;
    void Detach(TKaContact* Contact);

    TKaResource* FOwner;
    int FBatchCount = 0;
    TKaContactSort FContactSort = csLastFirst;
};

#undef KA_MARKED_FIELD
