/*
 * Checks the resources and the events, tasks and contacts below them: ownership, numbering,
 * sorting, change marks and refused input. The fixture builds one resource over a fixed clock, and
 * the tests reach its three record lists from there. Setters pass their marks upwards, from the
 * record's Changed flag to a dirty flag on the resource, so tests clear those flags before the
 * step they measure. The lists differ on purpose in the expectations: which calls sort, which mark
 * and which only flag a record varies between events, tasks and contacts.
 */
#include "KaData.h"

#include "KaException.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Whole days, so adding 0.5 to such a value means noon of that day.
TDateTime Date(int y, int m, int d) { return EncodeDate(y, m, d); }

TDateTime At(int y, int m, int d, int h, int n) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0); }

// Every record's ItemIndex equals its position.
template <typename List, typename Get>
void ExpectNumbered(const List& list, int count, Get get)
{
    // The assertion leaves only this helper at the first mismatch. The calling test goes on,
    // though it is already marked as failed.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(get(list, i)->ItemIndex(), i);
}

// The order of the members matters: the resources take the clock's address, and the pointers after
// them are read from objects built just before.
class KaDataTest : public ::testing::Test {
protected:
    TFixedClock Clock{At(2024, 3, 4, 8, 30)};
    TKaResources Resources{nullptr, &Clock};
    // A plain pointer into the list, which owns the resource. Once the list is cleared, this
    // pointer and the three below must not be used.
    TKaResource* Resource = Resources.AddResource(7);
    TKaSchedule* Schedule = Resource->Schedule();
    TKaTasks* Tasks = Resource->Tasks();
    TKaContacts* Contacts = Resource->Contacts();

    QStringList EventDescriptions() const
    {
        QStringList result;
        for (int i = 0; i < Schedule->EventCount(); ++i)
            result << Schedule->GetEvent(i)->Description();
        return result;
    }
    // Adds an event whose description leaves no mark, because Loading is on while it is set. The
    // end must lie after the start, since the schedule otherwise returns null and the next line
    // would dereference it.
    TKaEvent* AddEvent(const QString& description, TDateTime start, TDateTime end, int id = 0)
    {
        TKaEvent* event = Schedule->AddEvent(id, start, end);
        event->SetLoading(true);
        event->SetDescription(description);
        event->SetLoading(false);
        return event;
    }
};

// ---- Resources

TEST_F(KaDataTest, AddResourceAppendsAnActiveUnchangedResource)
{
    EXPECT_EQ(Resource->ResourceID(), 7);
    EXPECT_TRUE(Resource->ResourceActive());
    EXPECT_FALSE(Resource->Changed());
    EXPECT_FALSE(Resource->Loading());
    EXPECT_EQ(Resource->ItemIndex(), 0);
    EXPECT_EQ(Resource->Owner(), &Resources);
    EXPECT_EQ(Schedule->Owner(), Resource);
    EXPECT_EQ(Tasks->Owner(), Resource);
    EXPECT_EQ(Contacts->Owner(), Resource);

    // A resource made without a list has no ID and no position, both shown as -1, and is not
    // active.
    TKaResource loose;
    EXPECT_EQ(loose.ResourceID(), -1);
    EXPECT_FALSE(loose.ResourceActive());
    EXPECT_EQ(loose.ItemIndex(), -1);

    Resources.AddResource(3)->SetDescription("Alpha");
    Resource->SetDescription("Zulu");
    Resources.AddResource(9);
    EXPECT_EQ(Resources.Count(), 3);
    EXPECT_EQ(Resources.Items(1)->ResourceID(), 3);  // appended, not sorted
    // Items answers null on both sides of the range, unlike GetEvent, GetTask and GetContact,
    // which raise EListError.
    EXPECT_EQ(Resources.Items(3), nullptr);
    EXPECT_EQ(Resources.Items(-1), nullptr);
    // GetResource looks for the ID and not the position: 9 is found at index 2.
    EXPECT_EQ(Resources.GetResource(9), Resources.Items(2));
    EXPECT_EQ(Resources.GetResource(42), nullptr);
}

TEST_F(KaDataTest, ResourceDescriptionsAreUniqueIgnoringCase)
{
    Resource->SetDescription("Room");
    TKaResource* other = Resources.AddResource(8);
    other->SetDescription("Projector");
    // Setting the first description marked the resource, so the mark is cleared to make the next
    // checks meaningful.
    Resource->SetChanged(false);

    Resource->SetDescription("Room");  // the same text: nothing happens
    EXPECT_FALSE(Resource->Changed());

    struct Case {
        TKaResource* target;
        const char* text;
    };
    // The first case collides with the resource's own name: "ROOM" is refused while it is called
    // "Room", so a change of case alone is not possible in one step.
    for (const Case& c : {Case{Resource, "ROOM"}, Case{Resource, "projector"}, Case{other, "room"}}) {
        SCOPED_TRACE(c.text);
        const QString before = c.target->Description();
        try {
            c.target->SetDescription(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EDuplicateResource& e) {
            EXPECT_EQ(e.Message(), "Error: Duplicate Resource.");
        }
        // The check comes before the assignment, so a refused name leaves the old one in place
        // and, as seen below, sets no mark.
        EXPECT_EQ(c.target->Description(), before);
    }
    EXPECT_FALSE(Resource->Changed());
    EXPECT_EQ(Resources.FindResourceByName("rOOm"), Resource);
    EXPECT_EQ(Resources.FindResourceByName("Hall"), nullptr);
}

TEST_F(KaDataTest, ResourceDescriptionAndNotesMarkEvenWhileLoading)
{
    // Loading normally suppresses marks, but the resource's description and notes ignore it. Code
    // that loads a resource has to clear Changed afterwards.
    Resource->SetLoading(true);
    Resource->SetDescription("Room");
    EXPECT_TRUE(Resource->Changed());
    Resource->SetLoading(false);
    Resource->SetChanged(false);

    Resource->SetLoading(true);
    Resource->SetNotes("n");
    EXPECT_TRUE(Resource->Changed());
    Resource->SetLoading(false);
    Resource->SetChanged(false);

    // Deleted goes through the ordinary rule: not while loading.
    Resource->SetLoading(true);
    Resource->SetDeleted(true);
    EXPECT_TRUE(Resource->Deleted());
    EXPECT_FALSE(Resource->Changed());
    Resource->SetLoading(false);
    // The flag became true silently under Loading, so setting it back to false is a real change
    // and marks now.
    Resource->SetDeleted(false);
    EXPECT_TRUE(Resource->Changed());

    // Plain values mark nothing.
    Resource->SetChanged(false);
    Resource->SetResourceID(12);
    Resource->SetResourceActive(false);
    Resource->SetUserField3("x");
    EXPECT_FALSE(Resource->Changed());
    EXPECT_EQ(Resource->UserField(3), "x");
}

TEST_F(KaDataTest, ResourcesSortOrdinallyOnlyWhenAsked)
{
    Resource->SetDescription("beta");
    Resources.AddResource(2)->SetDescription("Zulu");
    Resources.AddResource(3)->SetDescription("alpha");
    Resources.AddResource(4)->SetDescription("Alpha2");
    EXPECT_EQ(Resources.Items(0)->Description(), "beta");
    // Capital Z (90) sorts before small a (97), so "Zulu" comes ahead of "alpha". Adding resources
    // left them in the order of their creation until this call.
    Resources.Sort();
    QStringList order;
    for (int i = 0; i < Resources.Count(); ++i)
        order << Resources.Items(i)->Description();
    // Byte order: capitals before small letters.
    EXPECT_EQ(order, (QStringList{"Alpha2", "Zulu", "alpha", "beta"}));
    ExpectNumbered(Resources, Resources.Count(), [](const TKaResources& l, int i) { return l.Items(i); });
}

TEST_F(KaDataTest, DestroyingAResourceFreesItsRecordsAndLeavesTheList)
{
    TKaResource* second = Resources.AddResource(2);
    TKaResource* third = Resources.AddResource(3);
    // One record of each kind is put in, so that freeing the resource also has to free filled
    // lists.
    second->Schedule()->AddEvent(1, Date(2024, 3, 1), Date(2024, 3, 2));
    second->Tasks()->AddTask(1);
    second->Contacts()->AddContact(1);
    Resources.FreeResource(second);
    EXPECT_EQ(Resources.Count(), 2);
    EXPECT_EQ(Resources.Items(1), third);
    // The third resource moves from position 2 to 1 and its stored index follows.
    EXPECT_EQ(third->ItemIndex(), 1);
    Resources.ClearResources();
    EXPECT_EQ(Resources.Count(), 0);
}

// ---- Events

TEST_F(KaDataTest, AddEventNeedsAnEndAfterTheStart)
{
    // An event of zero length is refused like a reversed one. The answer is null and the schedule
    // stays empty.
    EXPECT_EQ(Schedule->AddEvent(1, Date(2024, 3, 1), Date(2024, 3, 1)), nullptr);
    EXPECT_EQ(Schedule->AddEvent(1, Date(2024, 3, 2), Date(2024, 3, 1)), nullptr);
    EXPECT_EQ(Schedule->EventCount(), 0);

    TKaEvent* event = Schedule->AddEvent(11, At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->RecordID(), 11);
    EXPECT_EQ(event->StartTime(), At(2024, 3, 1, 9, 0));
    EXPECT_EQ(event->EndTime(), At(2024, 3, 1, 10, 0));
    // A new event starts unmarked, while AddTask marks its task at once.
    EXPECT_FALSE(event->Changed());
    EXPECT_FALSE(event->Loading());
    EXPECT_FALSE(event->AlertDisplayed());
    EXPECT_EQ(event->SnoozeTime(), 0);
    EXPECT_EQ(event->RepeatRangeEnd(), 0);
    EXPECT_EQ(event->RepeatCode(), 0);
    EXPECT_EQ(event->Owner(), Schedule);
    EXPECT_FALSE(Resource->EventsDirty());
}

TEST_F(KaDataTest, ScheduleOrdersByStartThenEnd)
{
    // Both of the first two start at 10:00, so the end decides: "a" ends at 11:00 and goes before
    // "b", which ends at 12:00, although it was added later.
    AddEvent("b", At(2024, 3, 1, 10, 0), At(2024, 3, 1, 12, 0));
    AddEvent("a", At(2024, 3, 1, 10, 0), At(2024, 3, 1, 11, 0));
    AddEvent("c", At(2024, 3, 2, 8, 0), At(2024, 3, 2, 9, 0));
    EXPECT_EQ(EventDescriptions(), (QStringList{"a", "b", "c"}));
    // A later event with an earlier start moves ahead; all are renumbered.
    TKaEvent* early = AddEvent("first", At(2024, 2, 28, 8, 0), At(2024, 2, 28, 9, 0));
    EXPECT_EQ(EventDescriptions(), (QStringList{"first", "a", "b", "c"}));
    EXPECT_EQ(early->ItemIndex(), 0);
    ExpectNumbered(*Schedule, Schedule->EventCount(), [](const TKaSchedule& s, int i) { return s.GetEvent(i); });
}

TEST_F(KaDataTest, EditedTimesAreSortedByTheNextAdd)
{
    TKaEvent* a = AddEvent("a", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    AddEvent("b", At(2024, 3, 2, 9, 0), At(2024, 3, 2, 10, 0));
    AddEvent("c", At(2024, 3, 3, 9, 0), At(2024, 3, 3, 10, 0));
    // Setters do not sort...
    a->SetEndTime(At(2024, 3, 4, 12, 0));
    // The end was moved first, so the event never starts after it ends between the two calls.
    a->SetStartTime(At(2024, 3, 4, 11, 0));
    EXPECT_EQ(EventDescriptions(), (QStringList{"a", "b", "c"}));
    // ...but the next AddEvent sorts the whole schedule, as it always did.
    AddEvent("d", At(2024, 3, 5, 9, 0), At(2024, 3, 5, 10, 0));
    // Event "a" now starts on 4 March, and the sort run by this add puts it between "c" on 3 March
    // and "d" on 5 March.
    EXPECT_EQ(EventDescriptions(), (QStringList{"b", "c", "a", "d"}));
    ExpectNumbered(*Schedule, Schedule->EventCount(), [](const TKaSchedule& s, int i) { return s.GetEvent(i); });
}

TEST_F(KaDataTest, BatchDefersTheSortToItsOutermostEnd)
{
    // Batches nest through a counter, which stands at 2 after these calls. Only the end that
    // brings it to 0 sorts.
    Schedule->BatchUpdate(true);
    Schedule->BatchUpdate(true);
    AddEvent("late", At(2024, 3, 9, 9, 0), At(2024, 3, 9, 10, 0));
    AddEvent("early", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    Schedule->Sort();  // does nothing inside a batch
    EXPECT_EQ(EventDescriptions(), (QStringList{"late", "early"}));
    // The order is still that of insertion, but the indices must match the positions even while
    // sorting is put off.
    ExpectNumbered(*Schedule, Schedule->EventCount(), [](const TKaSchedule& s, int i) { return s.GetEvent(i); });
    Schedule->BatchUpdate(false);
    EXPECT_EQ(Schedule->BatchCount(), 1);
    EXPECT_EQ(EventDescriptions(), (QStringList{"late", "early"}));
    Schedule->BatchUpdate(false);
    EXPECT_EQ(EventDescriptions(), (QStringList{"early", "late"}));
    // An unmatched end leaves the counter at 0.
    Schedule->BatchUpdate(false);
    EXPECT_EQ(Schedule->BatchCount(), 0);
}

TEST_F(KaDataTest, GetEventOutsideTheListRaises)
{
    AddEvent("a", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    // The schedule holds one event, so 0 is the only valid index and 1 is already one past the
    // end.
    for (int index : {-1, 1, 100}) {
        try {
            Schedule->GetEvent(index);
            ADD_FAILURE() << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), QString("List index out of bounds (%1)").arg(index));
        }
    }
    EXPECT_THROW(Tasks->GetTask(0), EListError);
    EXPECT_THROW(Contacts->GetContact(0), EListError);
}

// Each setter: a different value marks the event and the resource; the same
// value or Loading marks nothing.
TEST_F(KaDataTest, EventSettersMarkChangedAndEventsDirty)
{
    // The name labels a failure and also picks out the one setter that behaves differently further
    // down.
    struct Case {
        const char* name;
        std::function<void(TKaEvent*)> set;
    };
    const Case cases[] = {
        {"RecordID", [](TKaEvent* e) { e->SetRecordID(99); }},
        {"StartTime", [](TKaEvent* e) { e->SetStartTime(At(2024, 3, 1, 8, 0)); }},
        {"EndTime", [](TKaEvent* e) { e->SetEndTime(At(2024, 3, 1, 12, 0)); }},
        {"Description", [](TKaEvent* e) { e->SetDescription("d"); }},
        {"Notes", [](TKaEvent* e) { e->SetNotes("n"); }},
        {"Category", [](TKaEvent* e) { e->SetCategory(4); }},
        {"AllDayEvent", [](TKaEvent* e) { e->SetAllDayEvent(true); }},
        {"DingPath", [](TKaEvent* e) { e->SetDingPath("ding.wav"); }},
        {"AlarmSet", [](TKaEvent* e) { e->SetAlarmSet(true); }},
        {"AlarmAdvance", [](TKaEvent* e) { e->SetAlarmAdvance(15); }},
        {"AlarmAdvanceType", [](TKaEvent* e) { e->SetAlarmAdvanceType(1); }},
        {"SnoozeTime", [](TKaEvent* e) { e->SetSnoozeTime(At(2024, 3, 1, 9, 5)); }},
        {"RepeatCode", [](TKaEvent* e) { e->SetRepeatCode(rcWeekly); }},
        {"RepeatRangeEnd", [](TKaEvent* e) { e->SetRepeatRangeEnd(Date(2024, 4, 1)); }},
        {"Deleted", [](TKaEvent* e) { e->SetDeleted(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule->ClearEvents();
        TKaEvent* event = Schedule->AddEvent(1, At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));

        // First pass: the value is set under Loading and must leave both the event and the
        // resource unmarked.
        event->SetLoading(true);
        c.set(event);
        EXPECT_FALSE(event->Changed());
        EXPECT_FALSE(Resource->EventsDirty());
        event->SetLoading(false);

        // A fresh event is needed, because the first pass already stored the value and setting it
        // again would count as no change.
        Schedule->ClearEvents();
        event = Schedule->AddEvent(1, At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
        c.set(event);
        EXPECT_TRUE(event->Changed());
        EXPECT_TRUE(Resource->EventsDirty());

        // Both marks are cleared and the same value is set once more, so a mark that appears now
        // can only come from the repeated call.
        event->SetChanged(false);
        Resource->SetEventsDirty(false);
        if (std::string(c.name) != "RepeatRangeEnd") {  // that one re-marks on purpose
            c.set(event);
            EXPECT_FALSE(event->Changed());
        }
    }
}

TEST_F(KaDataTest, UserFieldsAndAlertDisplayedMarkNothing)
{
    TKaEvent* event = Schedule->AddEvent(1, At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    for (int i = 0; i < TKaUserFields::UserFieldCount; ++i)
        event->SetUserField(i, QString::number(i));
    // Overwrites the "9" stored by the loop and shows that the named setter and index 9 share one
    // slot.
    event->SetUserField9("nine");
    // Ten fields take the indices 0 to 9. A write to index 10 is dropped without an error, and
    // reading it gives an empty text.
    event->SetUserField(10, "ignored");
    event->SetAlertDisplayed(true);
    EXPECT_FALSE(event->Changed());
    EXPECT_EQ(event->UserField0(), "0");
    EXPECT_EQ(event->UserField(9), "nine");
    EXPECT_EQ(event->UserField(10), "");
}

TEST_F(KaDataTest, AllDayEventFillsItsStartDay)
{
    TKaEvent* event = Schedule->AddEvent(1, At(2024, 3, 1, 10, 0), At(2024, 3, 1, 11, 0));
    // The event from 10:00 to 11:00 is stretched from midnight to 23:59 of its start day. The old
    // times are not kept, so switching the flag off cannot bring them back.
    event->SetAllDayEvent(true);
    EXPECT_EQ(event->StartTime(), Date(2024, 3, 1));
    EXPECT_NEAR(event->EndTime(), At(2024, 3, 1, 23, 59), 1e-9);
    // Clearing it leaves the times.
    event->SetAllDayEvent(false);
    EXPECT_EQ(event->StartTime(), Date(2024, 3, 1));
    // Loading does not stop the rewrite, only the mark.
    TKaEvent* loaded = Schedule->AddEvent(2, At(2024, 3, 2, 10, 0), At(2024, 3, 2, 11, 0));
    // A loader that sets the flag after the times will find them rewritten, even though nothing is
    // marked.
    loaded->SetLoading(true);
    loaded->SetAllDayEvent(true);
    loaded->SetLoading(false);
    EXPECT_EQ(loaded->StartTime(), Date(2024, 3, 2));
    EXPECT_FALSE(loaded->Changed());
}

TEST_F(KaDataTest, CustomIntervalOnlyForTheCustomRule)
{
    TKaEvent* event = Schedule->AddEvent(1, At(2024, 3, 1, 10, 0), At(2024, 3, 1, 11, 0));
    event->SetRepeatCode(rcCustom);
    event->SetCustomInterval(5);
    EXPECT_EQ(event->CustomInterval(), 5);
    // Leaving the custom rule clears the interval, so the code has to be set to rcCustom before
    // the interval and not after it.
    event->SetRepeatCode(rcWeekly);
    EXPECT_EQ(event->CustomInterval(), 0);

    event->SetChanged(false);
    // The comparison sees 5 against 0 and marks the event, but the value is not kept under the
    // weekly rule. A changed mark therefore does not prove that the interval was stored.
    event->SetCustomInterval(5);
    EXPECT_EQ(event->CustomInterval(), 0);
    EXPECT_TRUE(event->Changed());  // a different value is still a change
}

TEST_F(KaDataTest, RepeatRangeEndMustLieAfterTheStart)
{
    TKaEvent* event = Schedule->AddEvent(1, At(2024, 3, 1, 10, 0), At(2024, 3, 1, 11, 0));
    // An end equal to the start is refused like an earlier one, without an exception and without a
    // mark, so a caller has to read the value back to notice.
    event->SetRepeatRangeEnd(At(2024, 3, 1, 10, 0));
    event->SetRepeatRangeEnd(Date(2024, 2, 1));
    EXPECT_EQ(event->RepeatRangeEnd(), 0);
    EXPECT_FALSE(event->Changed());
    event->SetRepeatRangeEnd(Date(2024, 3, 5));
    EXPECT_EQ(event->RepeatRangeEnd(), Date(2024, 3, 5));
    EXPECT_TRUE(event->Changed());
    // The same valid value marks again.
    event->SetChanged(false);
    event->SetRepeatRangeEnd(Date(2024, 3, 5));
    EXPECT_TRUE(event->Changed());
}

TEST_F(KaDataTest, DeleteEventFlagsAndKeepsTheEvent)
{
    TKaEvent* event = AddEvent("a", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    Schedule->DeleteEvent(event);
    EXPECT_TRUE(event->Deleted());
    EXPECT_TRUE(event->Changed());
    EXPECT_TRUE(Resource->EventsDirty());
    EXPECT_EQ(Schedule->EventCount(), 1);
    // Deleting only sets the flag, so the event stays counted until it is freed. A task or contact
    // leaves its list already with DeleteTask or DeleteContact.
    Schedule->FreeEvent(event);
    EXPECT_EQ(Schedule->EventCount(), 0);
}

// ---- Tasks

TEST_F(KaDataTest, AddTaskStampsCreationAndMarks)
{
    TKaTask* task = Tasks->AddTask(21);
    EXPECT_EQ(task->RecordID(), 21);
    // The time comes from the injected clock, 8:30 on 4 March 2024, and not from the system, which
    // makes an exact comparison possible.
    EXPECT_EQ(task->CreatedOn(), Clock.Now());
    EXPECT_TRUE(task->Changed());
    EXPECT_TRUE(Resource->TasksDirty());
    EXPECT_FALSE(task->Loading());
    EXPECT_EQ(task->Description(), "");
    // Zero stands for a date that is not set.
    EXPECT_EQ(task->CompletedOn(), 0);
}

TEST_F(KaDataTest, TaskSettersMarkChangedAndTasksDirty)
{
    struct Case {
        const char* name;
        std::function<void(TKaTask*)> set;
    };
    const Case cases[] = {
        {"Description", [](TKaTask* t) { t->SetDescription("d"); }},
        {"Details", [](TKaTask* t) { t->SetDetails("x"); }},
        {"Complete", [](TKaTask* t) { t->SetComplete(true); }},
        {"CompletedOn", [](TKaTask* t) { t->SetCompletedOn(Date(2024, 3, 1)); }},
        {"CreatedOn", [](TKaTask* t) { t->SetCreatedOn(Date(2024, 3, 1)); }},
        {"DueDate", [](TKaTask* t) { t->SetDueDate(Date(2024, 3, 9)); }},
        {"Priority", [](TKaTask* t) { t->SetPriority(2); }},
        {"Category", [](TKaTask* t) { t->SetCategory(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKaTask* task = Tasks->AddTask(1);
        // AddTask has already marked the task and the resource. Without clearing both, the checks
        // below would pass for a setter that does nothing.
        task->SetChanged(false);
        Resource->SetTasksDirty(false);
        c.set(task);
        EXPECT_TRUE(task->Changed());
        EXPECT_TRUE(Resource->TasksDirty());
        task->SetChanged(false);
        c.set(task);
        EXPECT_FALSE(task->Changed());
        Tasks->DeleteTask(task);
    }
    // RecordID and Deleted are plain flags.
    TKaTask* task = Tasks->AddTask(1);
    task->SetChanged(false);
    Resource->SetTasksDirty(false);
    // Unlike the same setters on events and contacts, these two leave no mark, so code that looks
    // only at Changed will not notice a deleted or renumbered task.
    task->SetRecordID(5);
    task->SetDeleted(true);
    EXPECT_FALSE(task->Changed());
    EXPECT_FALSE(Resource->TasksDirty());
}

TEST_F(KaDataTest, CompletingStampsTheClock)
{
    TKaTask* task = Tasks->AddTask(1);
    // The clock moves on after the task was created, so the completion time cannot be mistaken for
    // the creation time.
    Clock.Set(At(2024, 3, 6, 17, 45));
    task->SetComplete(true);
    EXPECT_EQ(task->CompletedOn(), At(2024, 3, 6, 17, 45));
    // Taking the completion back clears the date as well, so a task that is not complete carries
    // no old time.
    task->SetComplete(false);
    EXPECT_EQ(task->CompletedOn(), 0);
    task->SetDueDate(At(2024, 3, 9, 13, 0));
    // Only the day of a due date is kept: 13:00 on 9 March becomes midnight of that day.
    EXPECT_EQ(task->DueDate(), Date(2024, 3, 9));
}

TEST_F(KaDataTest, TasksAppendUnsortedAndSortOnDestroyAndBatchEnd)
{
    // Sets the due date after the task is in the list, and the order checked below shows that
    // neither setter moves it.
    auto add = [&](const char* description, TDateTime due) {
        TKaTask* task = Tasks->AddTask(0);
        task->SetDescription(description);
        task->SetDueDate(due);
        return task;
    };
    auto order = [&] {
        QStringList result;
        for (int i = 0; i < Tasks->Count(); ++i)
            result << Tasks->GetTask(i)->Description();
        return result;
    };
    add("late", Date(2024, 3, 9));
    add("b", Date(2024, 3, 1));
    TKaTask* gone = add("x", Date(2024, 3, 5));
    add("a", Date(2024, 3, 1));
    add("B", Date(2024, 3, 1));
    EXPECT_EQ(order(), (QStringList{"late", "b", "x", "a", "B"}));
    // Removing a task sorts the rest by due date, then by description in byte order: capital "B"
    // (66) precedes "a" (97) and "b" (98). Positions remembered from before the call are no longer
    // valid.
    Tasks->DeleteTask(gone);
    EXPECT_EQ(order(), (QStringList{"B", "a", "b", "late"}));
    ExpectNumbered(*Tasks, Tasks->Count(), [](const TKaTasks& l, int i) { return l.GetTask(i); });

    Tasks->BatchUpdate(true);
    add("early", Date(2024, 2, 1));
    EXPECT_EQ(order().last(), "early");
    // Closing the batch sorts, which moves the task due on 1 February from the last place to the
    // first.
    Tasks->BatchUpdate(false);
    EXPECT_EQ(order().first(), "early");
}

// ---- Contacts

TEST_F(KaDataTest, AddContactHasDefaultPhoneTypesAndNoMark)
{
    TKaContact* contact = Contacts->AddContact(31);
    EXPECT_EQ(contact->RecordID(), 31);
    EXPECT_FALSE(contact->Changed());
    EXPECT_FALSE(Resource->ContactsDirty());
    // In the phone label table these numbers read Work, Home, Work Fax, Mobile and Assistant.
    const int types[] = {15, 4, 16, 7, 0};
    // Phone slots count from 1 and the array from 0, hence n - 1.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(contact->PhoneType(n), types[n - 1]) << n;
    EXPECT_EQ(contact->PhoneType3(), 16);
    // A slot outside 1 to 5 gives type 0, which is also a valid type, so the result alone does not
    // reveal a wrong slot.
    EXPECT_EQ(contact->PhoneType(0), 0);
    EXPECT_EQ(contact->Phone(6), "");
}

TEST_F(KaDataTest, ContactSettersMarkChangedAndContactsDirty)
{
    struct Case {
        const char* name;
        std::function<void(TKaContact*)> set;
    };
    const Case cases[] = {
        {"RecordID", [](TKaContact* c) { c->SetRecordID(2); }},
        {"FirstName", [](TKaContact* c) { c->SetFirstName("Ann"); }},
        {"LastName", [](TKaContact* c) { c->SetLastName("Lee"); }},
        {"Title", [](TKaContact* c) { c->SetTitle("Dr"); }},
        {"Company", [](TKaContact* c) { c->SetCompany("Co"); }},
        {"Job_Position", [](TKaContact* c) { c->SetJob_Position("Boss"); }},
        {"Address", [](TKaContact* c) { c->SetAddress("1 Road"); }},
        {"City", [](TKaContact* c) { c->SetCity("Town"); }},
        {"State", [](TKaContact* c) { c->SetState("ST"); }},
        {"Zip", [](TKaContact* c) { c->SetZip("123"); }},
        {"Country", [](TKaContact* c) { c->SetCountry("Land"); }},
        {"Note", [](TKaContact* c) { c->SetNote("n"); }},
        {"EMail", [](TKaContact* c) { c->SetEMail("a@b"); }},
        {"Phone2", [](TKaContact* c) { c->SetPhone2("555"); }},
        {"PhoneType5", [](TKaContact* c) { c->SetPhoneType5(10); }},
        {"Category", [](TKaContact* c) { c->SetCategory(2); }},
        {"Birthdate", [](TKaContact* c) { c->SetBirthdate(Date(1980, 5, 1)); }},
        {"Anniversary", [](TKaContact* c) { c->SetAnniversary(Date(2005, 6, 1)); }},
        {"Custom4", [](TKaContact* c) { c->SetCustom4("c"); }},
        {"Deleted", [](TKaContact* c) { c->SetDeleted(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKaContact* contact = Contacts->AddContact(1);
        // Only the resource needs clearing here, because a new contact starts unmarked.
        Resource->SetContactsDirty(false);
        c.set(contact);
        EXPECT_TRUE(contact->Changed());
        EXPECT_TRUE(Resource->ContactsDirty());
        contact->SetChanged(false);
        c.set(contact);
        EXPECT_FALSE(contact->Changed());
        Contacts->DeleteContact(contact);
    }
}

TEST_F(KaDataTest, ContactOrderFollowsContactSort)
{
    TKaContact* ann = Contacts->AddContact(1);
    ann->SetFirstName("Ann");
    ann->SetLastName("Lee");
    TKaContact* bob = Contacts->AddContact(2);
    bob->SetFirstName("Bob");
    bob->SetLastName("Adams");
    EXPECT_EQ(Contacts->GetContact(0), ann);  // appended, not sorted
    Contacts->Sort();
    // Last names lead by default, which puts Adams before Lee.
    EXPECT_EQ(Contacts->GetContact(0), bob);
    // Changing the sort key sorts at once, without a call to Sort: by first name Ann comes before
    // Bob.
    Contacts->SetContactSort(csFirstLast);
    EXPECT_EQ(Contacts->GetContact(0), ann);
    EXPECT_EQ(ann->ItemIndex(), 0);
    EXPECT_EQ(bob->ItemIndex(), 1);
    Contacts->SetContactSort(csLastFirst);
    EXPECT_EQ(Contacts->GetContact(0), bob);
    // Equal last names by first name.
    TKaContact* al = Contacts->AddContact(3);
    al->SetFirstName("Al");
    al->SetLastName("Lee");
    Contacts->Sort();
    // Adams holds place 0. The two named Lee follow, and "Al" goes before "Ann".
    EXPECT_EQ(Contacts->GetContact(1), al);
    // Removing does not sort.
    Contacts->BatchUpdate(true);
    Contacts->AddContact(4)->SetLastName("Aaron");
    Contacts->BatchUpdate(false);
    // The contact in place 0, until now "Aaron", gets a name that a sort would send to the end.
    // That it is still first after the removal shows that DeleteContact does not sort.
    Contacts->GetContact(0)->SetLastName("Zed");
    Contacts->DeleteContact(al);
    EXPECT_EQ(Contacts->GetContact(0)->LastName(), "Zed");
}

TEST_F(KaDataTest, FindContactByNameIsAPrefixSearchOnTheLastName)
{
    // Adding does not sort, so the places stay as written: Adams 0, smith 1, Smythe 2, Sm 3, Lee
    // 4.
    const char* lastNames[] = {"Adams", "smith", "Smythe", "Sm", "Lee"};
    for (const char* name : lastNames)
        Contacts->AddContact(0)->SetLastName(name);
    struct Case {
        const char* text;
        bool caseInsensitive;
        int expected;  // index, or -1 for none
    };
    // The first match in list order wins, not the best one: "Sm" with case finds Smythe at 2
    // although the exact "Sm" stands at 3. An empty text matches the first contact, and a text
    // longer than the name, such as "Leer" for Lee, finds nothing.
    for (const Case& c :
         {Case{"Sm", true, 1}, Case{"Sm", false, 2}, Case{"SMY", true, 2}, Case{"smy", false, -1}, Case{"", false, 0},
          Case{"Leer", true, -1}, Case{"lee", true, 4}, Case{"Smithers", true, -1}}) {
        SCOPED_TRACE(std::string(c.text) + (c.caseInsensitive ? " ci" : " cs"));
        TKaContact* found = Contacts->FindContactByName(c.text, c.caseInsensitive);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : Contacts->GetContact(c.expected));
    }
}

TEST_F(KaDataTest, FullName)
{
    TKaContact* contact = Contacts->AddContact(1);
    EXPECT_EQ(contact->FullName(), "");
    contact->SetLastName("Lee");
    // The separating space stays when the first name is missing, but a contact with no names at
    // all gives an empty text.
    EXPECT_EQ(contact->FullName(), " Lee");
    contact->SetFirstName("Ann");
    EXPECT_EQ(contact->FullName(), "Ann Lee");
}

// ---- Freeing records in any order

TEST_F(KaDataTest, FreeingAnyRecordRemovesExactlyThatRecord)
{
    // A fixed seed, so that a failing order comes up again in the next run.
    std::mt19937 random(12345);
    constexpr int n = 30;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<TKaEvent*> events;
        std::vector<TKaTask*> tasks;
        std::vector<TKaContact*> contacts;
        std::vector<TKaResource*> resources;
        for (int i = 0; i < n; ++i) {
            // The start days repeat after seven events, so events 0, 7, 14, 21 and 28 share both
            // start and end. Removal must therefore go by identity and not by time.
            events.push_back(Schedule->AddEvent(i, Date(2024, 3, 1) + i % 7, Date(2024, 3, 1) + i % 7 + 0.5));
            tasks.push_back(Tasks->AddTask(i));
            contacts.push_back(Contacts->AddContact(i));
            resources.push_back(Resources.AddResource(100 + i));
        }
        // The sizes agree, the indices show that no record stands twice, and each one found is
        // expected. Together this proves the list holds exactly the remaining records, in whatever
        // order.
        auto check = [](const auto& list, const auto& expected, auto get) {
            ASSERT_EQ(list.Count(), int(expected.size()));
            for (int i = 0; i < list.Count(); ++i) {
                ASSERT_EQ(get(list, i)->ItemIndex(), i);
                ASSERT_NE(std::find(expected.begin(), expected.end(), get(list, i)), expected.end());
            }
        };
        // The shuffled copies separate the order of freeing from the positions in the lists, so
        // records leave from the front, the middle and the end.
        std::shuffle(events.begin(), events.end(), random);
        std::shuffle(tasks.begin(), tasks.end(), random);
        std::shuffle(contacts.begin(), contacts.end(), random);
        std::shuffle(resources.begin(), resources.end(), random);
        // The four vectors have the same length, so testing one of them is enough to drain all.
        while (!events.empty()) {
            Schedule->FreeEvent(events.back());
            events.pop_back();
            Tasks->DeleteTask(tasks.back());
            tasks.pop_back();
            Contacts->DeleteContact(contacts.back());
            contacts.pop_back();
            Resources.FreeResource(resources.back());
            resources.pop_back();
            check(*Schedule, events, [](const TKaSchedule& l, int i) { return l.GetEvent(i); });
            check(*Tasks, tasks, [](const TKaTasks& l, int i) { return l.GetTask(i); });
            check(*Contacts, contacts, [](const TKaContacts& l, int i) { return l.GetContact(i); });
            // The fixture's own resource is never freed here and has to be counted among the
            // expected ones.
            std::vector<TKaResource*> remaining = resources;
            remaining.push_back(Resource);
            check(Resources, remaining, [](const TKaResources& l, int i) { return l.Items(i); });
        }
    }
}

TEST_F(KaDataTest, DestroyingARecordDirectlyLeavesItsList)
{
    TKaEvent* a = AddEvent("a", At(2024, 3, 1, 9, 0), At(2024, 3, 1, 10, 0));
    TKaEvent* b = AddEvent("b", At(2024, 3, 2, 9, 0), At(2024, 3, 2, 10, 0));
    // The destructor takes the event out of its schedule, so a plain delete leaves no dangling
    // entry, and "b" moves from 1 to 0.
    delete a;
    EXPECT_EQ(Schedule->EventCount(), 1);
    EXPECT_EQ(Schedule->GetEvent(0), b);
    EXPECT_EQ(b->ItemIndex(), 0);
    // A record of another list is not freed by this one.
    TKaResource* other = Resources.AddResource(2);
    TKaEvent* foreign = other->Schedule()->AddEvent(1, Date(2024, 3, 1), Date(2024, 3, 2));
    // The event belongs to another resource's schedule, so this call must do nothing: its own
    // schedule still counts it afterwards.
    Schedule->FreeEvent(foreign);
    EXPECT_EQ(other->Schedule()->EventCount(), 1);
}

}  // namespace

// ---- Date-time fields refuse values that are not finite numbers

TEST_F(KaDataTest, DateTimeSettersRefuseNaNAndInfinityAndKeepTheOldValue)
{
    // The fields get valid values first, so that a refused value has something to overwrite if the
    // check should fail.
    TKaEvent* event = AddEvent("Meeting", At(2024, 3, 4, 10, 0), At(2024, 3, 4, 11, 0));
    event->SetSnoozeTime(At(2024, 3, 4, 9, 50));
    event->SetRepeatRangeEnd(Date(2024, 6, 1));
    TKaTask* task = Tasks->AddTask(1);
    task->SetDueDate(Date(2024, 3, 9));
    TKaContact* contact = Contacts->AddContact(1);
    contact->SetBirthdate(Date(1980, 5, 17));

    struct Field {
        const char* Name;
        std::function<void(TDateTime)> Set;
        std::function<TDateTime()> Get;
    };
    // The name is also the expected word in the error text, so it has to match what the setter
    // reports, letter for letter.
    const std::vector<Field> fields = {
        {"StartTime", [&](TDateTime v) { event->SetStartTime(v); }, [&] { return event->StartTime(); }},
        {"EndTime", [&](TDateTime v) { event->SetEndTime(v); }, [&] { return event->EndTime(); }},
        {"SnoozeTime", [&](TDateTime v) { event->SetSnoozeTime(v); }, [&] { return event->SnoozeTime(); }},
        {"RepeatRangeEnd", [&](TDateTime v) { event->SetRepeatRangeEnd(v); }, [&] { return event->RepeatRangeEnd(); }},
        {"DueDate", [&](TDateTime v) { task->SetDueDate(v); }, [&] { return task->DueDate(); }},
        {"CompletedOn", [&](TDateTime v) { task->SetCompletedOn(v); }, [&] { return task->CompletedOn(); }},
        {"CreatedOn", [&](TDateTime v) { task->SetCreatedOn(v); }, [&] { return task->CreatedOn(); }},
        {"Birthdate", [&](TDateTime v) { contact->SetBirthdate(v); }, [&] { return contact->Birthdate(); }},
        {"Anniversary", [&](TDateTime v) { contact->SetAnniversary(v); }, [&] { return contact->Anniversary(); }},
    };
    const TDateTime bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const Field& field : fields) {
        for (TDateTime value : bad) {
            SCOPED_TRACE(std::string(field.Name) + " = " + std::to_string(value));
            // Read again for each value. Since NaN is unequal even to itself, the final comparison
            // would also fail if a NaN had been stored.
            const TDateTime before = field.Get();
            try {
                field.Set(value);
                ADD_FAILURE() << "accepted";
            } catch (const EKaInvalidDateTime& e) {
                EXPECT_EQ(e.Message(), QString("Invalid date and time for %1.").arg(field.Name));
            }
            EXPECT_EQ(field.Get(), before);
        }
    }
    // The day's events still find the event where it was.
    TKaEventList day;
    // Asks by day and not by index, so it would notice an event whose times had been spoiled by
    // one of the refused calls.
    Schedule->EventsByDate(Date(2024, 3, 4), day);
    EXPECT_EQ(day.size(), 1u);
}

TEST_F(KaDataTest, AnEventCannotBeCreatedWithATimeThatIsNotANumber)
{
    // A comparison with NaN is false, so no end lies after such a start, and the answer is the
    // same null as for a reversed pair.
    EXPECT_EQ(Schedule->AddEvent(0, std::nan(""), At(2024, 3, 4, 11, 0)), nullptr);
    // Infinity does lie after the start, so here the refusal comes as an exception. A caller of
    // AddEvent has to expect both null and EFailToCreateEvent.
    EXPECT_THROW(Schedule->AddEvent(0, At(2024, 3, 4, 10, 0), std::numeric_limits<double>::infinity()),
                 EFailToCreateEvent);
    // Neither refusal leaves a half-built event in the schedule.
    EXPECT_EQ(Schedule->EventCount(), 0);
}
