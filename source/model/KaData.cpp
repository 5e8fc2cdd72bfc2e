/*
 * Keeps the planner's data in memory: a resource owns its schedule, tasks and contacts, and the
 * lists own their records and number them by position. A record's setters mark the resource dirty
 * and tell the list when a sort key moved; the list then notes that its order is lost but does not
 * sort at once. Day queries depend on that note: an ordered schedule is searched by bisection plus
 * a cached index of recurrence rules, an unordered one is scanned in full. Batch updates nest and
 * put sorting off until the outermost one ends. Records can go in two ways: the list unlinks and
 * frees them, or a record deleted directly takes itself out of its list.
 */
#include "KaData.h"

#include "KaException.h"
#include "KaMisc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>

// Returns the value so that setters can check and store in one expression. A NaN compares false
// with everything, so letting one in would break the ordering that the sorts and binary searches
// need.
TDateTime KaCheckedDateTime(TDateTime Value, const char* Field)
{
    if (!std::isfinite(Value))
        throw EKaInvalidDateTime(QString::fromLatin1(Field));
    return Value;
}

// ---- Recurrence

namespace {

// The parts of a date the rules compare, decoded once.
struct TDayParts {
    TDateTime Value = 0;   // as given, time of day included
    std::int64_t Day = 0;  // Trunc(Value)
    int Year = 0;
    int Month = 0;
    int DayOfMonth = 0;
    int Weekday = 0;    // 1 = Sunday
    int DayOfYear = 0;  // -1 where counting it raises (see RuleKey)
};

// DayOfYear without raising: -1 where DaysInMonth would (years below 100,
// after January).
int SafeDayOfYear(int Year, int Month, int Day)
{
    // January needs no month lengths and stays countable in any year: 15 January of year 50 gives
    // 15, 1 February of year 50 gives -1.
    if (Year < 100 && Month > 1)
        return -1;
    // The days of the full months before are added to the day: 10 March 2023 gives 10 + 31 + 28 =
    // 69.
    int result = Day;
    for (int m = 1; m < Month; ++m)
        result += DaysInMonth(Year, m);
    return result;
}

TDayParts DecodeParts(TDateTime Value)
{
    TDayParts parts;
    parts.Value = Value;
    // Rounds toward zero like the other day tests here, so both sides of a comparison cut the time
    // of day off in the same way.
    parts.Day = static_cast<std::int64_t>(std::trunc(Value));
    DecodeDate(Value, parts.Year, parts.Month, parts.DayOfMonth);
    parts.Weekday = DayOfWeek(Value);
    parts.DayOfYear = SafeDayOfYear(parts.Year, parts.Month, parts.DayOfMonth);
    return parts;
}

// Relies on the rule codes being consecutive. It also guards the index's Groups array, which has
// no slot for a code above rcCustom.
bool IsRepeating(int Code) { return Code >= rcDaily && Code <= rcCustom; }

// For the rules that compare one feature of the two days (weekly, monthly
// and yearly), that feature as a number: the rule matches when the start's
// key equals the day's. The same function serves both sides.
int RuleKey(int Code, const TDayParts& D)
{
    switch (Code) {
    // Adding 7 keeps the key from going negative for days before day zero: -3 gives 4, the same
    // key as day 4, which is 7 days later.
    case rcWeekly:
        // Same remainder mod 7 = a multiple of 7 days apart (the day is never
        // before the start day once the range tests passed).
        return static_cast<int>(((D.Day % 7) + 7) % 7);
    // The week number is 0 to 4, so the factor 8 keeps the weekdays apart: Monday the 9th gives 2
    // * 8 + 1 = 17, Monday the 14th gives 18.
    case rcMonthlyByDay:
        // Same weekday in the same week of the month, the week being
        // day div 7 (1-6 give 0, 7-13 give 1 ...).
        return D.Weekday * 8 + D.DayOfMonth / 7;
    case rcMonthlyByDate: return D.DayOfMonth;
    case rcYearlyByDay: return D.DayOfYear;
    // No day exceeds 31, so 32 per month keeps the keys unique: 29 February gives 2 * 32 + 29 =
    // 93, which no day of a common year has.
    case rcYearlyByDate: return D.Month * 32 + D.DayOfMonth;
    // Daily and custom rules compare no keys; Hits decides them on its own.
    default: return 0;
    }
}

// A yearly-by-day key of -1 stands for a day count that raises: count it
// again through DayOfYear so that the usual error comes out.
void RaiseForYear(TDateTime Value) { DayOfYear(Value); }

// One repeating event's rule, reduced to what the tests need.
struct TRule {
    double StartDay = 0;    // Trunc(StartTime)
    double RangeLimit = 0;  // Trunc(RepeatRangeEnd) + 1: the day must lie below
    int Code = rcNone;
    int Key = 0;  // RuleKey of the start, or the interval for rcCustom
};

TRule MakeRule(const TKaRecurrence& R)
{
    TRule rule;
    rule.StartDay = std::trunc(R.StartTime);
    // Adding 1 makes the last day count in full: a range end of 10.5 gives the limit 11, so 10.99
    // is still inside and 11.0 is not.
    rule.RangeLimit = std::trunc(R.RepeatRangeEnd) + 1;
    rule.Code = R.RepeatCode;
    // The start is decoded only for rules that compare a key; a custom rule puts its interval in
    // the same field.
    rule.Key = R.RepeatCode == rcCustom    ? R.CustomInterval
               : IsRepeating(R.RepeatCode) ? RuleKey(R.RepeatCode, DecodeParts(R.StartTime))
                                           : 0;
    return rule;
}

// The two range tests compare with the day as given, time of day included.
inline bool InRange(const TRule& Rule, TDateTime Day) { return Rule.RangeLimit > Day && Rule.StartDay < Day; }

// The rule's own test for a day in range. DayKey is RuleKey(Rule.Code, D).
inline bool Hits(const TRule& Rule, const TDayParts& D, int DayKey)
{
    switch (Rule.Code) {
    case rcDaily: return true;
    // Counts whole days from the start day: with interval 3 and start day 100, days 103 and 106
    // match and 104 does not. InRange has to pass first, so that the elapsed count is not
    // negative.
    case rcCustom:
        // An interval of 0 or less has no days to repeat on.
        if (Rule.Key <= 0)
            return false;
        {
            const std::int64_t elapsed = D.Day - static_cast<std::int64_t>(Rule.StartDay);
            // 32-bit division is much the cheaper; every real day count fits.
            return (elapsed <= INT32_MAX ? static_cast<std::int32_t>(elapsed) % Rule.Key : elapsed % Rule.Key) == 0;
        }
    // Both keys are checked before they are compared, since two keys of -1 would otherwise count
    // as equal. The error therefore comes up only for a day that passed the range tests.
    case rcYearlyByDay:
        if (DayKey < 0)
            RaiseForYear(D.Value);
        if (Rule.Key < 0)
            RaiseForYear(Rule.StartDay);
        return Rule.Key == DayKey;
    default: return Rule.Key == DayKey;
    }
}

// IsRepeating has to be asked first: without a rule both keys are 0, and Hits would take them as a
// match. The range tests come next, so Hits sees only days inside the range.
bool Matches(const TRule& Rule, const TDayParts& D)
{
    return IsRepeating(Rule.Code) && InRange(Rule, D.Value) && Hits(Rule, D, RuleKey(Rule.Code, D));
}

}  // namespace

bool RecursOn(const TKaRecurrence& Recurrence, TDateTime Day)
{
    // Tested before anything is decoded, so an event without a rule costs no date work.
    if (!IsRepeating(Recurrence.RepeatCode))
        return false;
    return Matches(MakeRule(Recurrence), DecodeParts(Day));
}

// The start day is added separately, because the rule alone misses it when Day is exactly
// midnight: with start day 100, InRange rejects 100.0 but accepts 100.5. It also covers events
// that do not repeat.
bool FallsOn(const TKaRecurrence& Recurrence, TDateTime Day)
{
    return RecursOn(Recurrence, Day) || std::trunc(Recurrence.StartTime) == std::trunc(Day);
}

// ---- Record basics

QString TKaUserFields::UserField(int Index) const
{
    // Counts from 0. An index out of range reads as an empty text, and SetUserField ignores it.
    return Index >= 0 && Index < UserFieldCount ? FUserFields[static_cast<size_t>(Index)] : QString();
}

void TKaUserFields::SetUserField(int Index, const QString& Value)
{
    if (Index >= 0 && Index < UserFieldCount)
        FUserFields[static_cast<size_t>(Index)] = Value;
}

// While FLoading is set, neither the flag nor the owner is touched, so filling a record does not
// count as an edit. The owner is told only on the step from unchanged to changed; clearing the
// flag tells it nothing.
void TKaRecord::SetChanged(bool Value)
{
    if (FLoading || FChanged == Value)
        return;
    FChanged = Value;
    if (Value)
        MarkOwnerDirty();
}

// The strict access: a bad index raises EListError, where ItemOrNull answers null. The list keeps
// ownership of the record in both cases.
template <typename List, typename Record>
Record* TKaRecordList<List, Record>::At(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

template <typename List, typename Record>
Record* TKaRecordList<List, Record>::ItemOrNull(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

// Takes ownership and returns the bare pointer, which stays good while the record is listed, since
// moving the unique_ptrs around does not move the records. Placing by key needs a list that is in
// order; otherwise the record is appended.
template <typename List, typename Record>
Record* TKaRecordList<List, Record>::Insert(std::unique_ptr<Record> Item, bool Sorted)
{
    Record* record = Item.get();
    if (Sorted && FSorted) {
        // After the last equal key: the place a stable sort of the appended
        // record would give it.
        auto at = std::upper_bound(FItems.begin(), FItems.end(), record,
                                   [this](const Record* a, const std::unique_ptr<Record>& b) { return Less(*a, *b); });
        // Taken before the insert, which may reallocate the vector and make the iterator invalid.
        const size_t position = static_cast<size_t>(at - FItems.begin());
        FItems.insert(at, std::move(Item));
        // The new record and those behind it have new positions; the ones before it keep theirs.
        Renumber(position);
    } else {
        // Appending keeps the order unless the new record sorts before the last one: after keys 10
        // and 20, a 20 or 30 leaves FSorted set and a 15 clears it.
        if (FSorted && !FItems.empty() && Less(*record, *FItems.back()))
            FSorted = false;
        FItems.push_back(std::move(Item));
        record->FItemIndex = Count() - 1;
    }
    return record;
}

template <typename List, typename Record>
int TKaRecordList<List, Record>::PositionOf(const Record* Item) const
{
    // ItemIndex is the position of every listed record; -1 for one in no list.
    const int index = Item->FItemIndex;
    // The slot must hold this very record, so one that belongs to another list gives -1 even if
    // its index happens to be in range here. This makes the lookup constant in time; Item must not
    // be null.
    if (index >= 0 && index < Count() && FItems[static_cast<size_t>(index)].get() == Item)
        return index;
    return -1;
}

// Passes ownership to the caller, or returns null and changes nothing if Item is not in this list.
// FOwner stays set, so a caller that destroys the record has to clear it first, as Free does.
template <typename List, typename Record>
std::unique_ptr<Record> TKaRecordList<List, Record>::Take(Record* Item)
{
    const int position = PositionOf(Item);
    if (position < 0)
        return nullptr;
    std::unique_ptr<Record> owned = std::move(FItems[static_cast<size_t>(position)]);
    FItems.erase(FItems.begin() + position);
    // The records behind the gap moved down by one, and PositionOf would no longer find them under
    // their old numbers.
    Renumber(static_cast<size_t>(position));
    owned->FItemIndex = -1;
    return owned;
}

// Returns false, with nothing deleted, for a record that is not in this list. After true, the
// caller's pointer is dead.
template <typename List, typename Record>
bool TKaRecordList<List, Record>::Free(Record* Item)
{
    std::unique_ptr<Record> owned = Take(Item);
    if (!owned)
        return false;
    // Unlinked first, so its destructor does not come back to the list.
    owned->FOwner = nullptr;
    owned.reset();
    return true;
}

template <typename List, typename Record>
void TKaRecordList<List, Record>::SortItems()
{
    // A stable sort keeps records with equal keys in their present order, which is also what
    // Insert's upper_bound produces.
    std::stable_sort(
        FItems.begin(), FItems.end(),
        [this](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) { return Less(*a, *b); });
    Renumber(0);
    FSorted = true;
}

// Comparing with the two neighbours is enough, because the rest of the list was in order. With
// keys 10, 20, 30, changing 20 to 25 keeps the order and changing it to 35 clears FSorted. The
// record stays where it is until the next sort.
template <typename List, typename Record>
void TKaRecordList<List, Record>::KeyChanged(const Record* Item)
{
    if (!FSorted)
        return;
    const int position = PositionOf(Item);
    if (position < 0)
        return;
    const size_t p = static_cast<size_t>(position);
    if ((p > 0 && Less(*Item, *FItems[p - 1])) || (p + 1 < FItems.size() && Less(*FItems[p + 1], *Item)))
        FSorted = false;
}

template <typename List, typename Record>
void TKaRecordList<List, Record>::Renumber(size_t From)
{
    // Makes FItemIndex equal to the position again from From upwards; the entries below it must
    // already be right.
    for (size_t i = From; i < FItems.size(); ++i)
        FItems[i]->FItemIndex = static_cast<int>(i);
}

template <typename List, typename Record>
void TKaRecordList<List, Record>::FreeAll()
{
    // Last first; each record is unlinked before it goes, so its destructor
    // does not come back to the list.
    while (!FItems.empty()) {
        std::unique_ptr<Record> owned = std::move(FItems.back());
        FItems.pop_back();
        owned->FItemIndex = -1;
        owned->FOwner = nullptr;
    }
}

namespace {

// Compares code units and not by language, so "Z" comes before "a".
int OrdinalCompare(const QString& A, const QString& B) { return QString::compare(A, B, Qt::CaseSensitive); }

}  // namespace

// ---- Resources

TKaResource::TKaResource(TKaResources* AOwner)
    : FOwner(AOwner),
      FSchedule(std::make_unique<TKaSchedule>(this)),
      FTasks(std::make_unique<TKaTasks>(this)),
      FContacts(std::make_unique<TKaContacts>(this))
{}

// Empties the three lists while the resource they point back to still exists, and only then leaves
// its own list. FOwner is null here when the list is doing the freeing.
TKaResource::~TKaResource()
{
    if (FSchedule)
        FSchedule->ClearEvents();
    FSchedule.reset();
    FTasks->ClearTasks();
    FTasks.reset();
    FContacts->ClearContacts();
    FContacts.reset();
    if (FOwner)
        FOwner->Detach(this);
}

void TKaResource::SetDescription(const QString& Value)
{
    if (Value == FDescription)
        return;
    // The check comes before the assignment, so a refused name leaves the resource as it was. The
    // search ignores case; a resource without an owner is not checked.
    if (FOwner && FOwner->FindResourceByName(Value))
        throw EDuplicateResource();
    FDescription = Value;
    FChanged = true;
}

void TKaResource::SetNotes(const QString& Value)
{
    FNotes = Value;
    FChanged = true;
}

// Only sets a mark: the resource stays in its list until FreeResource or ClearResources removes
// it.
void TKaResource::SetDeleted(bool Value)
{
    if (FDeleted == Value)
        return;
    FDeleted = Value;
    SetChanged(true);
}

TKaSchedule* TKaResource::Schedule()
{
    if (!FSchedule)
        FSchedule = std::make_unique<TKaSchedule>(this);
    return FSchedule.get();
}

const TClock& TKaResource::Clock() const { return FOwner ? FOwner->Clock() : SystemClock(); }

TKaResources::TKaResources(TComponent* AOwner, const TClock* AClock) : FOwner(AOwner), FClock(AClock) {}

TKaResources::~TKaResources() { ClearResources(); }

TKaResource* TKaResources::AddResource(int ResourceID)
{
    try {
        auto resource = std::make_unique<TKaResource>(this);
        // Loading stays on until the id and the active flag are set, so a new resource does not
        // start out as changed.
        resource->SetLoading(true);
        TKaResource* added = Insert(std::move(resource), false);
        added->SetResourceID(ResourceID);
        added->SetResourceActive(true);
        added->SetLoading(false);
        return added;
    } catch (const std::exception&) {
        throw EFailToCreateResource();
    }
}

// Ignores case and returns the first match in list order, or null if there is none.
TKaResource* TKaResources::FindResourceByName(const QString& Name) const
{
    const QString wanted = Name.toLower();
    for (const auto& resource : FItems)
        if (resource->Description().toLower() == wanted)
            return resource.get();
    return nullptr;
}

TKaResource* TKaResources::GetResource(int ResourceID) const
{
    for (const auto& resource : FItems)
        if (resource->ResourceID() == ResourceID)
            return resource.get();
    return nullptr;
}

void TKaResources::FreeResource(TKaResource* Resource)
{
    // A null pointer or a resource of another list is ignored.
    if (Resource && Resource->FOwner == this)
        Free(Resource);
}

void TKaResources::ClearResources() { FreeAll(); }

void TKaResources::Sort() { SortItems(); }

// Orders by code units, so case counts here although FindResourceByName ignores it.
bool TKaResources::Less(const TKaResource& A, const TKaResource& B) const
{
    return OrdinalCompare(A.Description(), B.Description()) < 0;
}

void TKaResources::Detach(TKaResource* Resource)
{
    // The record is being destroyed by its caller: hand ownership back.
    (void)Take(Resource).release();
}

// ---- Events

TKaEvent::TKaEvent(TKaSchedule* AOwner) : FOwner(AOwner) {}

TKaEvent::~TKaEvent()
{
    if (FOwner)
        FOwner->Detach(this);
}

void TKaEvent::MarkOwnerDirty()
{
    if (FOwner && FOwner->Owner())
        FOwner->Owner()->SetEventsDirty(true);
}

// The index holds reduced copies of the rules, so a change to a rule has to discard them.
void TKaEvent::RecurrenceChanged()
{
    if (FOwner)
        FOwner->InvalidateIndex();
}

void TKaEvent::SetStartTime(TDateTime Value)
{
    // The value is checked before it is stored, so a rejected one leaves the old start in place. A
    // new start can change both the event's place in the order and the key of its rule, which is
    // why the schedule is told.
    if (!Store(FStartTime, KaCheckedDateTime(Value, "StartTime")))
        return;
    if (FOwner)
        FOwner->EventTimesChanged(this);
}

void TKaEvent::SetEndTime(TDateTime Value)
{
    if (!Store(FEndTime, KaCheckedDateTime(Value, "EndTime")))
        return;
    // The end time is the second sort key, so it can break the order among events with the same
    // start.
    if (FOwner)
        FOwner->EventTimesChanged(this);
}

// Switching on stretches the event over its start day: a start of 100.6 becomes 100.0 and the end
// becomes one minute before 101.0, which is 23:59. Switching off leaves the times as they are.
void TKaEvent::SetAllDayEvent(bool Value)
{
    if (!Store(FAllDayEvent, Value) || !Value)
        return;
    const TDateTime day = std::trunc(FStartTime);
    SetStartTime(day);
    SetEndTime(day + 1 - 1.0 / 1440.0);
}

// The code is stored first because SetCustomInterval looks at it. Leaving rcCustom resets the
// interval to 0, so going back to rcCustom later needs the interval set again.
void TKaEvent::SetRepeatCode(std::uint8_t Value)
{
    if (!Store(FRepeatCode, Value))
        return;
    if (Value != rcCustom)
        SetCustomInterval(0);
    RecurrenceChanged();
}

// An end that is not after the start is ignored without an error and the old range stays, so the
// start time has to be set first.
void TKaEvent::SetRepeatRangeEnd(TDateTime Value)
{
    if (!(KaCheckedDateTime(Value, "RepeatRangeEnd") > FStartTime))
        return;
    FRepeatRangeEnd = Value;
    SetChanged(true);
    RecurrenceChanged();
}

void TKaEvent::SetCustomInterval(int Value)
{
    if (Value == FCustomInterval)
        return;
    // An interval counts only under rcCustom and is stored as 0 under any other code, so the
    // repeat code has to be set before it.
    FCustomInterval = FRepeatCode == rcCustom ? Value : 0;
    SetChanged(true);
    RecurrenceChanged();
}

// The repeating events with their rules reduced, one group per rule (each
// in schedule order), so that a day is tested with one tight loop per rule.
struct TKaSchedule::TRecurrenceIndex {
    struct TEntry {
        TRule Rule;
        // Index into FItems at the time of building; inserting, removing or sorting makes it stale
        // until the index is rebuilt.
        int Position;
    };
    // Indexed by the repeat code itself; slots below rcDaily stay empty.
    std::array<std::vector<TEntry>, rcCustom + 1> Groups;
    // Positions (below the day's own run) that a rule matched.
    std::vector<std::uint64_t> Hits;
};

TKaSchedule::TKaSchedule(TKaResource* AOwner) : FOwner(AOwner) {}

TKaSchedule::~TKaSchedule() { ClearEvents(); }

bool TKaSchedule::Less(const TKaEvent& A, const TKaEvent& B) const
{
    if (A.FStartTime != B.FStartTime)
        return A.FStartTime < B.FStartTime;
    return A.FEndTime < B.FEndTime;
}

TKaEvent* TKaSchedule::AddEvent(int RecordID, TDateTime StartTime, TDateTime EndTime)
{
    // Written as a negated comparison so that a NaN on either side also ends here with null
    // instead of an event.
    if (!(EndTime > StartTime))
        return nullptr;
    try {
        auto event = std::make_unique<TKaEvent>(this);
        // Filled before it is listed: the same values as appending, filling
        // and sorting, without sorting the whole schedule each time.
        event->SetLoading(true);
        event->SetRecordID(RecordID);
        // The event is not listed yet, so PositionOf gives -1 and these setters cannot disturb the
        // schedule's order.
        event->SetStartTime(StartTime);
        event->SetEndTime(EndTime);
        event->SetLoading(false);
        const bool batching = FBatchCount > 0;
        // Inside a batch the event is just appended, and the outermost BatchUpdate(false) sorts
        // once for all of them.
        TKaEvent* added = Insert(std::move(event), !batching);
        InvalidateIndex();
        // If the schedule was already out of order, Insert could only append, so a full sort is
        // needed here.
        if (!batching && !IsSorted())
            Sort();
        return added;
    } catch (const std::exception&) {
        throw EFailToCreateEvent();
    }
}

// Marks the event and leaves it in the schedule; FreeEvent is what removes it. The resource is
// told directly because SetChanged stays silent for an event that was already changed.
void TKaSchedule::DeleteEvent(TKaEvent* Event)
{
    if (!Event)
        return;
    Event->SetDeleted(true);
    if (FOwner)
        FOwner->SetEventsDirty(true);
}

void TKaSchedule::FreeEvent(TKaEvent* Event)
{
    // Free clears FOwner, so the event's destructor does not call Detach and the follow-up work
    // has to be done here.
    if (Event && Event->FOwner == this && Free(Event))
        Detached();
}

// The batch keeps sorting off while the records go. If it is the outermost, its end sorts the
// empty list, which sets FSorted again.
void TKaSchedule::ClearEvents()
{
    BatchUpdate(true);
    FreeAll();
    InvalidateIndex();
    BatchUpdate(false);
}

void TKaSchedule::BatchUpdate(bool Begin)
{
    // Calls nest: after two begins, the first end leaves the count at 1 and the second reaches 0
    // and sorts. An end without a begin is held at 0 and sorts too.
    FBatchCount += Begin ? 1 : -1;
    if (FBatchCount <= 0) {
        FBatchCount = 0;
        Sort();
    }
}

void TKaSchedule::Sort()
{
    if (FBatchCount > 0)
        return;
    SortItems();
    // The index stores positions, which the sort has just changed.
    InvalidateIndex();
}

// Called from the event's destructor: release() lets go of the pointer, because a unique_ptr going
// out of scope would delete the event a second time.
void TKaSchedule::Detach(TKaEvent* Event)
{
    (void)Take(Event).release();
    Detached();
}

void TKaSchedule::Detached()
{
    InvalidateIndex();
    // Taking one out keeps an ordered list ordered.
    if (!IsSorted())
        Sort();
}

// Does not sort, even if the event moved past a neighbour; day queries then scan the whole
// schedule until something sorts it.
void TKaSchedule::EventTimesChanged(const TKaEvent* Event)
{
    KeyChanged(Event);
    InvalidateIndex();
}

// Built on the first query after a change. Clearing the groups keeps their storage for the next
// build.
TKaSchedule::TRecurrenceIndex& TKaSchedule::Index() const
{
    if (!FIndex)
        FIndex = std::make_unique<TRecurrenceIndex>();
    if (!FIndexValid) {
        for (auto& group : FIndex->Groups)
            group.clear();
        // Walking in schedule order makes Position rise within each group, and ForEachOnDay relies
        // on this to stop early.
        for (int i = 0; i < Count(); ++i) {
            const TKaEvent& event = *FItems[static_cast<size_t>(i)];
            if (IsRepeating(event.FRepeatCode))
                FIndex->Groups[event.FRepeatCode].push_back({MakeRule(event.Recurrence()), i});
        }
        FIndexValid = true;
    }
    return *FIndex;
}

// Tests the rule alone: the start day is not added as FallsOn does, and a null event gives false.
bool TKaSchedule::RepeatsOn(const TKaEvent* Event, TDateTime Day) const
{
    return Event && RecursOn(Event->Recurrence(), Day);
}

// Visits the events that fall on Day, in schedule order. While the schedule
// is in order, the events starting on Day's day are one run found by binary
// search, and only the repeating events before that run need their rules
// tested: rule by rule, marking the positions they match, which are then
// visited in order before the run. Otherwise every event is tested.
template <typename Visit>
void TKaSchedule::ForEachOnDay(TDateTime Day, Visit&& Visitor) const
{
    const TDayParts day = DecodeParts(Day);
    const double dayStart = static_cast<double>(day.Day);
    if (!IsSorted()) {
        for (const auto& event : FItems) {
            if (std::trunc(event->FStartTime) == dayStart ||
                (IsRepeating(event->FRepeatCode) && Matches(MakeRule(event->Recurrence()), day)))
                Visitor(event.get());
        }
        return;
    }
    // Trunc is monotonic, so in start order the events of one day are adjacent.
    const auto first = std::partition_point(FItems.begin(), FItems.end(),
                                            [dayStart](const auto& e) { return std::trunc(e->FStartTime) < dayStart; });
    const auto last = std::partition_point(first, FItems.end(),
                                           [dayStart](const auto& e) { return std::trunc(e->FStartTime) == dayStart; });
    // Everything before this position starts on an earlier day. With start days 3, 5, 5, 8 and Day
    // 5, first is 1, last is 3 and runStart is 1.
    const int runStart = static_cast<int>(first - FItems.begin());

    TRecurrenceIndex& index = Index();
    // Kept in the index so that its storage is reused, which makes it shared between queries: a
    // Visitor must not start another day query on this schedule or change it.
    std::vector<std::uint64_t>& hits = index.Hits;
    // One bit per position before the run, rounded up to whole words: 70 positions need (70 + 63)
    // / 64 = 2 words, none need 0.
    hits.assign((static_cast<size_t>(runStart) + 63) / 64, 0);
    bool any = false;
    for (int code = rcDaily; code <= rcCustom; ++code) {
        // The day's key is the same for the whole group, so it is worked out once per rule.
        const int dayKey = RuleKey(code, day);
        for (const auto& entry : index.Groups[static_cast<size_t>(code)]) {
            // Positions only rise from here. Events inside the run are visited below anyway, so
            // skipping them prevents a double visit, and later ones start after Day.
            if (entry.Position >= runStart)
                break;
            if (InRange(entry.Rule, day.Value) && Hits(entry.Rule, day, dayKey)) {
                // Position 70 goes to word 1, bit 6.
                hits[static_cast<size_t>(entry.Position) / 64] |= std::uint64_t(1) << (entry.Position % 64);
                any = true;
            }
        }
    }
    if (any) {
        for (size_t word = 0; word < hits.size(); ++word) {
            // Each pass visits the lowest set bit and then clears it: 10100 in binary visits bit
            // 2, then bit 4. That brings the matches of all rules back into schedule order.
            for (std::uint64_t bits = hits[word]; bits != 0; bits &= bits - 1)
                Visitor(FItems[word * 64 + static_cast<size_t>(std::countr_zero(bits))].get());
        }
    }
    for (auto it = first; it != last; ++it)
        Visitor(it->get());
}

int TKaSchedule::EventCountByDay(TDateTime Day) const
{
    int count = 0;
    ForEachOnDay(Day, [&count](TKaEvent*) { ++count; });
    return count;
}

// Adds to what List already holds, but a day without events empties it, earlier entries included.
// The pointers still belong to the schedule.
void TKaSchedule::EventsByDate(TDateTime Day, TKaEventList& List) const
{
    const size_t before = List.size();
    ForEachOnDay(Day, [&List](TKaEvent* event) { List.push_back(event); });
    if (List.size() == before)
        List.clear();
}

void TKaSchedule::AllDayEventsByDate(TDateTime Day, TKaEventList& List) const
{
    List.clear();
    const double dayStart = std::trunc(Day);
    ForEachOnDay(Day, [&List, dayStart](TKaEvent* event) {
        // Only all-day events that start on this very day count; one that merely repeats onto it
        // is left out.
        if (event->FAllDayEvent && std::trunc(event->FStartTime) == dayStart)
            List.push_back(event);
    });
}

// ---- Tasks

TKaTask::TKaTask(TKaTasks* AOwner) : FOwner(AOwner) { SetCreatedOn(Clock().Now()); }

TKaTask::~TKaTask()
{
    if (FOwner)
        FOwner->Detach(this);
}

// A task without a list, or in a list without a resource, uses the system clock; the constructor
// takes the creation time from here.
const TClock& TKaTask::Clock() const { return FOwner && FOwner->Owner() ? FOwner->Owner()->Clock() : SystemClock(); }

void TKaTask::MarkOwnerDirty()
{
    if (FOwner && FOwner->Owner())
        FOwner->Owner()->SetTasksDirty(true);
}

void TKaTask::SetDescription(const QString& Value)
{
    if (Store(FDescription, Value) && FOwner)
        FOwner->KeyChanged(this);
}

void TKaTask::SetComplete(bool Value)
{
    if (!Store(FComplete, Value))
        return;
    // Finishing a task stamps the current time, and reopening it sets the stamp back to 0.
    SetCompletedOn(Value ? Clock().Now() : 0);
}

void TKaTask::SetDueDate(TDateTime Value)
{
    // The time of day is cut off before storing, so 100.75 is kept as 100 and tasks due on the
    // same day fall back on their description for the order.
    if (Store(FDueDate, std::trunc(KaCheckedDateTime(Value, "DueDate"))) && FOwner)
        FOwner->KeyChanged(this);
}

TKaTasks::TKaTasks(TKaResource* AOwner) : FOwner(AOwner) {}

TKaTasks::~TKaTasks() { ClearTasks(); }

bool TKaTasks::Less(const TKaTask& A, const TKaTask& B) const
{
    if (A.FDueDate != B.FDueDate)
        return A.FDueDate < B.FDueDate;
    return OrdinalCompare(A.FDescription, B.FDescription) < 0;
}

TKaTask* TKaTasks::AddTask(int RecordID)
{
    try {
        auto task = std::make_unique<TKaTask>(this);
        task->SetLoading(true);
        // Appended without looking for its place, so the list can be out of order until the next
        // Sort.
        TKaTask* added = Insert(std::move(task), false);
        added->FRecordID = RecordID;
        // Told directly, because the task is still loading and SetChanged would not pass anything
        // on.
        if (FOwner)
            FOwner->SetTasksDirty(true);
        added->SetLoading(false);
        return added;
    } catch (const std::exception&) {
        throw EFailToCreateTask();
    }
}

// Frees the task at once, unlike DeleteEvent, so the pointer is dead afterwards. The removal
// itself keeps the order; the sort catches up on earlier appends or key changes.
void TKaTasks::DeleteTask(TKaTask* Task)
{
    if (Task && Task->FOwner == this && Free(Task) && !IsSorted())
        Sort();
}

void TKaTasks::ClearTasks()
{
    BatchUpdate(true);
    FreeAll();
    BatchUpdate(false);
}

// Nests like the schedule's counter, with one sort when the outermost batch ends.
void TKaTasks::BatchUpdate(bool Begin)
{
    FBatchCount += Begin ? 1 : -1;
    if (FBatchCount <= 0) {
        FBatchCount = 0;
        Sort();
    }
}

void TKaTasks::Sort()
{
    if (FBatchCount > 0)
        return;
    SortItems();
}

void TKaTasks::Detach(TKaTask* Task)
{
    (void)Take(Task).release();
    if (!IsSorted())
        Sort();
}

// ---- Contacts

TKaContact::TKaContact(TKaContacts* AOwner) : FOwner(AOwner) {}

TKaContact::~TKaContact()
{
    if (FOwner)
        FOwner->Detach(this);
}

void TKaContact::MarkOwnerDirty()
{
    if (FOwner && FOwner->Owner())
        FOwner->Owner()->SetContactsDirty(true);
}

void TKaContact::SetFirstName(const QString& Value)
{
    if (Store(FFirstName, Value) && FOwner)
        FOwner->KeyChanged(this);
}

void TKaContact::SetLastName(const QString& Value)
{
    if (Store(FLastName, Value) && FOwner)
        FOwner->KeyChanged(this);
}

QString TKaContact::Phone(int Number) const
{
    // Numbers run from 1, so number 1 is slot 0; outside the range the text is empty and SetPhone
    // does nothing.
    return Number >= 1 && Number <= PhoneCount ? FPhones[static_cast<size_t>(Number - 1)] : QString();
}

void TKaContact::SetPhone(int Number, const QString& Value)
{
    if (Number >= 1 && Number <= PhoneCount)
        Store(FPhones[static_cast<size_t>(Number - 1)], Value);
}

int TKaContact::PhoneType(int Number) const
{
    // The 0 for a bad number is also a real type, the one PhoneLabel calls "Assistant", so callers
    // cannot tell the two apart.
    return Number >= 1 && Number <= PhoneCount ? FPhoneTypes[static_cast<size_t>(Number - 1)] : 0;
}

void TKaContact::SetPhoneType(int Number, int Value)
{
    if (Number >= 1 && Number <= PhoneCount)
        Store(FPhoneTypes[static_cast<size_t>(Number - 1)], Value);
}

QString TKaContact::FullName() const
{
    if (FFirstName.isEmpty() && FLastName.isEmpty())
        return {};
    return FFirstName + QLatin1Char(' ') + FLastName;
}

TKaContacts::TKaContacts(TKaResource* AOwner) : FOwner(AOwner) {}

TKaContacts::~TKaContacts() { ClearContacts(); }

bool TKaContacts::Less(const TKaContact& A, const TKaContact& B) const
{
    // Every setting but csFirstLast compares last names first. Bob Adams then comes before Ann
    // Zeller, and under csFirstLast after her.
    const bool lastFirst = FContactSort != csFirstLast;
    const QString& a1 = lastFirst ? A.FLastName : A.FFirstName;
    const QString& b1 = lastFirst ? B.FLastName : B.FFirstName;
    if (const int c = OrdinalCompare(a1, b1); c != 0)
        return c < 0;
    const QString& a2 = lastFirst ? A.FFirstName : A.FLastName;
    const QString& b2 = lastFirst ? B.FFirstName : B.FLastName;
    return OrdinalCompare(a2, b2) < 0;
}

TKaContact* TKaContacts::AddContact(int RecordID)
{
    try {
        auto contact = std::make_unique<TKaContact>(this);
        contact->SetLoading(true);
        TKaContact* added = Insert(std::move(contact), false);
        added->SetRecordID(RecordID);
        added->SetLoading(false);
        return added;
    } catch (const std::exception&) {
        throw EFailToCreateContact();
    }
}

void TKaContacts::DeleteContact(TKaContact* Contact)
{
    // Taking one contact out cannot disturb the order, so nothing is sorted here.
    if (Contact && Contact->FOwner == this)
        Free(Contact);
}

void TKaContacts::ClearContacts()
{
    BatchUpdate(true);
    FreeAll();
    BatchUpdate(false);
}

void TKaContacts::BatchUpdate(bool Begin)
{
    FBatchCount += Begin ? 1 : -1;
    if (FBatchCount <= 0) {
        FBatchCount = 0;
        Sort();
    }
}

void TKaContacts::Sort()
{
    if (FBatchCount > 0)
        return;
    SortItems();
}

void TKaContacts::SetContactSort(TKaContactSort Value)
{
    if (FContactSort == Value)
        return;
    FContactSort = Value;
    // Order under the old key says nothing about the new one. Inside a batch Sort returns at once,
    // and the cleared flag keeps Insert and KeyChanged from relying on the old order until the
    // batch ends.
    FSorted = false;
    Sort();
}

// Matches the beginning of the last name: "Smi" finds "Smith", but "Smithson" does not find
// "Smith". The first hit in list order wins, so an empty name gives the first contact.
TKaContact* TKaContacts::FindContactByName(const QString& Name, bool CaseInsensitive) const
{
    const QString wanted = CaseInsensitive ? Name.toUpper() : Name;
    for (const auto& contact : FItems) {
        const QString head = contact->LastName().left(Name.size());
        if ((CaseInsensitive ? head.toUpper() : head) == wanted)
            return contact.get();
    }
    return nullptr;
}

void TKaContacts::Detach(TKaContact* Contact) { (void)Take(Contact).release(); }

// The list's member templates are defined in this unit, so their code for the four record types
// has to be generated here for other units to link against.
template class TKaRecordList<TKaResources, TKaResource>;
template class TKaRecordList<TKaSchedule, TKaEvent>;
template class TKaRecordList<TKaTasks, TKaTask>;
template class TKaRecordList<TKaContacts, TKaContact>;
