/*
 * Tests the data store together with the controls and the control link around it: reminders and
 * their timer, the loaded date window, resource selection, connection, notification and object
 * lifetime. An in-memory store stands in for a database, and where time matters a fixed clock is
 * placed under the store, so a test sets the moment and then calls the alarm check itself. Fakes
 * for reminder windows, dialogs, sound and views write what they see into string journals or
 * record lists, which the tests compare in order. Service replacements are installed by scope
 * objects and end with them. Store notifications are posted, so their effect shows only after the
 * event queue has been run by hand.
 */
#include "KaBaseDS.h"
#include "KaException.h"
#include "KaLocalize.h"
#include "MemoryDataStore.h"
#include "TestServices.h"
#include "TestSupport.h"

#include "Dialogs.h"
#include "Form.h"
#include "Sound.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

namespace {

// A TDateTime counts days, with the time of day as the fraction, so date and time can simply be
// added, and At(...) - 31 is the same time of day 31 days earlier.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

// Needed before checking anything the store tells others by posted message. The first call hands
// out what is already queued, the second also runs pending window system events.
void DeliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A view that follows dates through its control link and journals what it sees.
class TTestView : public TKaLinkableControl {
public:
    // The view keeps a reference to the journal, so the tests declare the journal before the form
    // that owns the view; it is then destroyed after the view.
    TTestView(TComponent* AOwner, QString name, QStringList& journal) : TKaLinkableControl(AOwner), FJournal(journal)
    {
        // The name identifies the view in journal lines, both as receiver and as sender.
        SetName(std::move(name));
    }

    TKaItemType GetControlType() const override { return itDayView; }
    void RenderToCanvas(TCanvas*, QRect, TKaRotationAngle, double, TDateTime, int, int, TKaGranularity, bool) override
    {}
    // Called by the link for a notification from another participant. For a date change the
    // variant carries the date as a double.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override
    {
        // The cast yields null for a null sender, which is then journaled as "?".
        const auto* from = dynamic_cast<TComponent*>(Sender);
        FJournal << QString("%1 from %2: %3").arg(Name(), from ? from->Name() : "?").arg(NotificationType);
        if (NotificationType == KA_NOTIFY_DATE_CHANGED) {
            // While this is set, MoveTo updates this view and its store but does not notify the
            // link. Without it a received date would be sent out again and two linked views would
            // keep answering each other.
            FHandling = true;
            MoveTo(Value.toDouble());
            FHandling = false;
        }
    }

    // What a real view does when the user picks a date.
    void MoveTo(TDateTime Day)
    {
        // Own state first, then the store, then the link, so that by the time other views are
        // told, this view and its store already have the new date.
        Shown = Day;
        if (DataStore())
            DataStore()->SetDate(Day);
        if (ControlLink() && !FHandling)
            ControlLink()->Notify(this, KA_NOTIFY_DATE_CHANGED, Day);
    }

    // The last date the view moved to, whether by its own action or through the link.
    TDateTime Shown = 0;
    // Compared before and after an action; the absolute number depends on how often the platform
    // paints.
    int Paints = 0;

protected:
    void Paint() override { ++Paints; }

private:
    QStringList& FJournal;
    bool FHandling = false;
};

// Takes the place of the modal reminder window: Execute journals the event, runs the test's hook
// as if the user were acting in the open window, and returns at once. The windows share one
// script, because a new window object is made for each reminder while the journal has to survive
// them.
class TFakeReminder : public TKaReminderWindow {
public:
    struct TScript {
        QStringList Journal;
        // Optional action performed while the window counts as open; it may snooze, delete events,
        // tick the store again or throw.
        std::function<void(TKaCustomDataStore*, TKaEvent*)> WhileOpen;
    };
    explicit TFakeReminder(TScript& script) : FScript(script) {}
    void SetDataStore(TKaCustomDataStore* Store) override { FStore = Store; }
    void Execute(TKaEvent* Event) override
    {
        FScript.Journal << "window " + Event->Description() + (FStore ? "" : " without store");
        // Marks the event as having a window open, which makes a tick arriving during the hook
        // pass over it.
        Event->SetAlertDisplayed(true);
        if (FScript.WhileOpen)
            FScript.WhileOpen(FStore, Event);
        // Cleared on closing, so a later tick can open a window for the same event again if it is
        // still due.
        Event->SetAlertDisplayed(false);
    }

private:
    TScript& FScript;
    TKaCustomDataStore* FStore = nullptr;
};

// Installs the reminder window seam and the sound recorder for one test.
class ReminderTest : public ::testing::Test {
protected:
    // The resource is added as the current one, since a tick without a current resource raises no
    // reminders. The factory captures the fixture, so the windows write into its Script.
    void SetUp() override
    {
        services.OnCreateReminderWindow = [this] { return std::make_unique<TFakeReminder>(Script); };
        store.AddResource(1, "Room", true);
    }

    // Advance type 0 counts minutes: with the default of 15 the event at 10:00 has its reminder
    // moment at 09:45.
    TKaEvent* TenOClockWithReminder(int advance = 15)
    {
        TKaEvent* e = store.AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11), "Meeting");
        e->SetAlarmSet(true);
        e->SetAlarmAdvance(advance);
        e->SetAlarmAdvanceType(0);
        return e;
    }

    // Runs the alarm check directly instead of waiting for the timer, and returns just the journal
    // lines this tick added. Earlier lines stay in Script.Journal.
    QStringList Tick(TDateTime now)
    {
        clock.Set(now);
        const qsizetype before = Script.Journal.size();
        store.CheckAlarms();
        return Script.Journal.mid(before);
    }

    // The declaration order matters: the clock comes before the store that holds its address, and
    // each service before the scope that installs it, so that nothing is destroyed while still
    // referred to.
    TFixedClock clock{At(2026, 12, 15, 9, 0)};
    TMemoryDataStore store{nullptr, &clock};
    TFakeReminder::TScript Script;
    TRecordingSoundService sounds;
    TScopedService<TSoundService> soundScope{sounds};
    TTestServices services;
    TScopedService<TKaServices> servicesScope{services};
};

// The comparison with the reminder moment is strict, both for the first reminder and after a
// snooze: at exactly 09:45:00 or 09:51:00 nothing opens, one second later the window does.
TEST_F(ReminderTest, FiresAtTheFirstTickAfterItsMomentAndAgainAfterASnooze)
{
    TenOClockWithReminder();
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 44, 59)).isEmpty());
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 45, 0)).isEmpty());  // due only once the moment has passed
    EXPECT_EQ(Tick(At(2026, 12, 15, 9, 45, 1)), QStringList{"window Meeting"});

    // Snoozed for 5 minutes at 09:46.
    Script.WhileOpen = [](TKaCustomDataStore*, TKaEvent* e) { e->SetSnoozeTime(At(2026, 12, 15, 9, 51)); };
    // The first window set no snooze, so the event is still due a minute later and opens again.
    // This time the hook sets the snooze while the window is open, which silences the ticks up to
    // and including 09:51:00.
    EXPECT_EQ(Tick(At(2026, 12, 15, 9, 46)), QStringList{"window Meeting"});
    Script.WhileOpen = nullptr;
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 50, 59)).isEmpty());
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 51, 0)).isEmpty());
    EXPECT_EQ(Tick(At(2026, 12, 15, 9, 51, 1)), QStringList{"window Meeting"});
}

// The event's own sound file is tried first, then the store's default, then a plain beep. A path
// counts only if its file exists.
TEST_F(ReminderTest, SoundPlaysBeforeTheWindowWithItsFallbacks)
{
    const QString ding = kamitra::test::PrivateDir() + "/ding.wav";
    const QString fallback = kamitra::test::PrivateDir() + "/default.wav";
    // Empty files are enough, because the recording service notes the request and the test looks
    // only at kind and file name.
    for (const QString& path : {ding, fallback}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TKaEvent* e = TenOClockWithReminder();
    // Journals the number of sounds at the moment the window is open. A 1 here proves the sound
    // was requested before the window, which a count taken after the tick could not show.
    Script.WhileOpen = [this](TKaCustomDataStore*, TKaEvent*) {
        Script.Journal << QString("sounds so far %1").arg(sounds.Played().size());
    };

    struct TCase {
        QString DingPath;
        QString DefaultSound;
        TRecordingSoundService::TKind Kind;
        QString Played;
    };
    // First the event's own file exists and is played; then it is missing and the default takes
    // over; last neither can be used, so a beep without a file name is recorded.
    const TCase cases[] = {
        {ding, fallback, TRecordingSoundService::TKind::skAsync, ding},
        {"/missing/ding.wav", fallback, TRecordingSoundService::TKind::skAsync, fallback},
        {"", "/missing/default.wav", TRecordingSoundService::TKind::skBeep, ""},
    };
    // The same moment can be used for each case because the event was never snoozed and so stays
    // due.
    for (const TCase& c : cases) {
        sounds.Clear();
        e->SetDingPath(c.DingPath);
        store.SetDefaultEventSound(c.DefaultSound);
        EXPECT_EQ(Tick(At(2026, 12, 15, 9, 50)), (QStringList{"window Meeting", "sounds so far 1"}));
        ASSERT_EQ(sounds.Played().size(), 1u);
        EXPECT_EQ(sounds.Played()[0].Kind, c.Kind);
        EXPECT_EQ(sounds.Played()[0].FileName, c.Played);
    }

    // Switching sounds off must not suppress the window. Only the first journal line is compared,
    // since the hook still adds its own line with the sound count.
    sounds.Clear();
    store.SetPlayEventSounds(false);
    EXPECT_EQ(Tick(At(2026, 12, 15, 9, 50)).first(), "window Meeting");
    EXPECT_TRUE(sounds.Played().empty());
}

// With a handler assigned, the store neither plays a sound nor opens a window; the handler takes
// over both. Nothing marks the event as dealt with, so each tick calls it again, here at 09:46,
// 09:47 and 12:00, which gives three alerts.
TEST_F(ReminderTest, OnAlertReplacesSoundAndWindowOncePerTickWhileDue)
{
    TenOClockWithReminder();
    int alerts = 0;
    store.OnAlert = [&](TObject* sender, TKaEvent* e) {
        EXPECT_EQ(sender, &store);
        EXPECT_EQ(e->Description(), "Meeting");
        ++alerts;
    };
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 46)).isEmpty());
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 47)).isEmpty());
    EXPECT_TRUE(Tick(At(2026, 12, 15, 12, 0)).isEmpty());  // still due: its moment has passed
    EXPECT_EQ(alerts, 3);
    EXPECT_TRUE(sounds.Played().empty());
}

// Both events are due at 09:50: the meeting since 09:45, the call since 09:30, an hour before its
// start at 10:30.
TEST_F(ReminderTest, AnOpenReminderIsSkippedButOtherDueEventsStillOpen)
{
    TenOClockWithReminder();
    TKaEvent* other = store.AddEvent(At(2026, 12, 15, 10, 30), At(2026, 12, 15, 11), "Call");
    other->SetAlarmSet(true);
    other->SetAlarmAdvance(1);
    other->SetAlarmAdvanceType(1);  // an hour ahead

    // A tick arrives while the first window is open.
    QStringList nested;
    Script.WhileOpen = [&](TKaCustomDataStore* s, TKaEvent* e) {
        if (e->Description() == "Meeting") {
            Script.WhileOpen = nullptr;
            const qsizetype before = Script.Journal.size();
            s->CheckAlarms();
            nested = Script.Journal.mid(before);
        }
    };
    const QStringList opened = Tick(At(2026, 12, 15, 9, 50));
    EXPECT_EQ(nested, QStringList{"window Call"});
    // The outer tick opens the meeting; the nested tick skips it and opens the call. When control
    // returns to the outer tick, the call's window is closed again and the event is still due, so
    // it opens a second time.
    EXPECT_EQ(opened, (QStringList{"window Meeting", "window Call", "window Call"}));
}

// The second event is due too, since 10:05 less 30 minutes is 09:35, and the first window frees it
// while the tick still has it ahead. The tick must notice that the event is gone and not use a
// pointer taken before the window opened.
TEST_F(ReminderTest, AReminderThatDeletesALaterDueEventDoesNotTouchIt)
{
    TenOClockWithReminder();
    TKaEvent* later = store.AddEvent(At(2026, 12, 15, 10, 5), At(2026, 12, 15, 11), "Doomed");
    later->SetAlarmSet(true);
    later->SetAlarmAdvance(30);
    Script.WhileOpen = [later](TKaCustomDataStore* s, TKaEvent*) { s->Resource()->Schedule()->FreeEvent(later); };
    EXPECT_EQ(Tick(At(2026, 12, 15, 9, 50)), QStringList{"window Meeting"});
}

// No window opens, but the timer still has to be set for the next full minute: at 09:50:20 that is
// 40 seconds away, or 40000 ms.
TEST_F(ReminderTest, WithoutACurrentResourceATickOnlyRearmsTheTimer)
{
    TenOClockWithReminder();
    store.SetResource(nullptr);
    EXPECT_TRUE(Tick(At(2026, 12, 15, 9, 50, 20)).isEmpty());
    ASSERT_NE(store.EventTimer(), nullptr);
    EXPECT_EQ(store.EventTimer()->interval(), 40000);
}

// A tick comes from the event loop: a reminder window that fails in any
// way, not only with the library's errors, is shown in a box and the timer
// keeps running.
TEST_F(ReminderTest, AReminderFailingOnATimerTickIsShownAndTheTimerRunsOn)
{
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    TenOClockWithReminder();
    // The reminder is already due, so the store's first timer tick opens the window that throws.
    clock.Set(At(2026, 12, 15, 9, 50));
    Script.WhileOpen = [](TKaCustomDataStore*, TKaEvent*) { throw std::runtime_error("no sound device"); };
    ASSERT_TRUE(store.EventTimer()->isActive());
    // Runs the event loop so that the real timer fires. Calling CheckAlarms through Tick would
    // bypass the timer's handling of the exception and throw into the test instead.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.Asked().empty(); }));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Type, TMsgDlgType::mtError);
    // The exception's own message stands on the last line of the box, after an introductory text
    // that is not pinned here.
    EXPECT_TRUE(boxes.Asked()[0].Text.endsWith("\nno sound device")) << boxes.Asked()[0].Text.toStdString();
    EXPECT_EQ(Script.Journal, QStringList{"window Meeting"});
    EXPECT_TRUE(store.EventTimer()->isActive());
}

// The short first interval lets a new store check soon after its creation; from then on each check
// aims the timer at the next full minute.
TEST(DataStoreTimerTest, FirstTickAfterHalfASecondThenAtEachMinute)
{
    TFixedClock clock(At(2026, 12, 15, 9, 0, 0));
    TMemoryDataStore store(nullptr, &clock);
    ASSERT_NE(store.EventTimer(), nullptr);
    EXPECT_EQ(store.EventTimer()->interval(), 500);
    EXPECT_TRUE(store.EventTimer()->isActive());

    // The interval is 60 less the current second, times 1000: second 59 gives 1000 ms, and second
    // 0 gives a full 60000 ms, not zero.
    const std::pair<int, int> cases[] = {{0, 60000}, {1, 59000}, {59, 1000}, {30, 30000}};
    for (auto [second, interval] : cases) {
        clock.Set(At(2026, 12, 15, 9, 10, second));
        store.CheckAlarms();
        EXPECT_EQ(store.EventTimer()->interval(), interval) << second;
    }

    store.SetEnableEventTimer(false);
    EXPECT_FALSE(store.EventTimer()->isActive());
    // Enabling again starts over with the short first interval instead of the 30000 ms left from
    // the last check.
    store.SetEnableEventTimer(true);
    EXPECT_TRUE(store.EventTimer()->isActive());
    EXPECT_EQ(store.EventTimer()->interval(), 500);
}

// A change of month reloads the events even if the new date lies within the loaded window, while a
// move within both month and window does not.
TEST(DataStoreDateTest, AnotherMonthReloadsEvenInsideTheWindow)
{
    TFixedClock clock(At(2026, 1, 30, 12));
    TMemoryDataStore store(nullptr, &clock);
    store.SetDate(At(2026, 1, 30, 12));  // settles the window on whole days
    QList<TDateTime> changes;
    store.OnDateChanged = [&](TObject*, TDateTime d) { changes << d; };

    // Clearing the journal also resets the refresh count, so the next check covers just the
    // SetDate in between.
    store.Journal.clear();
    store.SetDate(At(2026, 2, 1));
    EXPECT_EQ(store.RefreshEventsCount(), 1);
    EXPECT_EQ(store.TimeRange()->StartTime(), EncodeDate(2026, 1, 1));
    // The window runs from 31 days before the date to 31 days after it plus one, so that the last
    // day is included whole: 1 February plus 31 is 4 March, and the end is midnight on 5 March.
    EXPECT_EQ(store.TimeRange()->EndTime(), EncodeDate(2026, 3, 5));

    store.SetDate(At(2026, 1, 10));  // back to January
    store.Journal.clear();
    store.SetDate(At(2026, 1, 20));
    EXPECT_EQ(store.RefreshEventsCount(), 0);
    store.SetDate(At(2026, 1, 20));  // the same date is still announced
    // The event is raised for each SetDate, reload or not. The very first call is absent because
    // the handler was assigned after it.
    EXPECT_EQ(changes, (QList<TDateTime>{At(2026, 2, 1), At(2026, 1, 10), At(2026, 1, 20), At(2026, 1, 20)}));

    // Leaving the window reloads; so does its very edge.
    store.Journal.clear();
    store.SetDate(store.TimeRange()->EndTime());
    EXPECT_EQ(store.RefreshEventsCount(), 1);
}

// The window at creation is the clock's moment plus and minus 31 days, time of day included;
// setting the buffer recomputes it on whole days.
TEST(DataStoreDateTest, WindowAndDayBuffer)
{
    TFixedClock clock(At(2026, 6, 15, 8, 30));
    TMemoryDataStore store(nullptr, &clock);
    EXPECT_EQ(store.Date(), At(2026, 6, 15, 8, 30));
    // The first window is not cut to whole days.
    EXPECT_EQ(store.TimeRange()->StartTime(), At(2026, 6, 15, 8, 30) - 31);
    EXPECT_EQ(store.TimeRange()->EndTime(), At(2026, 6, 15, 8, 30) + 31);

    store.SetDayBuffer(2);
    EXPECT_EQ(store.TimeRange()->StartTime(), EncodeDate(2026, 6, 13));
    // 15 June plus the buffer of 2 is the 17th; the end is the midnight after it, so the 17th is
    // covered to its last moment.
    EXPECT_EQ(store.TimeRange()->EndTime(), EncodeDate(2026, 6, 18));

    store.SetRange(At(2026, 7, 1), At(2026, 6, 1));  // reversed: ignored
    EXPECT_EQ(store.TimeRange()->StartTime(), EncodeDate(2026, 6, 13));
}

// Zero is a valid identifier here but does not take the shortcut for an unchanged value, so
// setting it again repeats the lookup, the refresh and the change event.
TEST(DataStoreResourceTest, ResourceIDSelectsAndZeroIsLookedUpAgain)
{
    TMemoryDataStore store;
    store.AddResource(0, "Zero");
    store.AddResource(7, "Seven");
    QStringList changes;
    store.OnResourceChange = [&](TObject*, TKaResource* r) { changes << r->Description(); };

    store.SetResourceID(7);
    EXPECT_EQ(store.Resource()->Description(), "Seven");
    store.Journal.clear();
    store.SetResourceID(7);  // same non-zero identifier: nothing happens
    EXPECT_TRUE(store.Journal.isEmpty());

    store.SetResourceID(0);
    store.Journal.clear();
    store.SetResourceID(0);  // zero again: looked up and refreshed again
    EXPECT_EQ(store.Journal, QStringList{"RefreshEvents"});
    EXPECT_EQ(changes, (QStringList{"Seven", "Zero", "Zero"}));

    // An identifier no resource has leaves no current resource and the old identifier.
    store.SetResourceID(42);
    EXPECT_EQ(store.Resource(), nullptr);
    EXPECT_EQ(store.ResourceID(), 0);

    TMemoryDataStore empty;
    // The lookup of zero also runs when there is nothing to find and must then leave the current
    // resource null.
    empty.SetResourceID(0);
    EXPECT_EQ(empty.Resource(), nullptr);
}

// Clearing the resource sets the identifier to -1, not 0, because 0 can belong to a real resource.
// This differs from selecting an unknown identifier, which keeps the old one.
TEST(DataStoreResourceTest, SettingResourceRefreshesAndNilClearsTheIdentifier)
{
    TMemoryDataStore store;
    TKaResource* r = store.AddResource(5, "Desk");
    store.SetResource(r);
    EXPECT_EQ(store.ResourceID(), 5);
    store.SetResource(nullptr);
    EXPECT_EQ(store.ResourceID(), -1);
}

// Disconnecting empties the resource list and must also clear the current resource, which would
// otherwise point at a freed object. Setting the state it already has raises no event, hence one
// entry for each real change.
TEST(DataStoreConnectTest, DisconnectFreesResourcesAndRaisesEvents)
{
    TMemoryDataStore store;  // connected at creation
    QStringList events;
    store.OnDisconnect = [&](TObject*) { events << "disconnect"; };
    store.OnConnect = [&](TObject*) { events << "connect"; };
    store.AddResource(1, "A", true);
    store.SetConnected(true);  // no change: nothing
    store.SetConnected(false);
    EXPECT_EQ(store.Resources()->Count(), 0);
    EXPECT_EQ(store.Resource(), nullptr);
    store.SetConnected(true);
    EXPECT_EQ(events, (QStringList{"disconnect", "connect"}));
}

// Identifiers are counted separately for each table and start at 1, so two requests for events do
// not move the first task identifier.
TEST(DataStoreTest, NextIDsAndInvalidTable)
{
    TMemoryDataStore store;
    EXPECT_EQ(store.GetNextID("Events"), 1);
    EXPECT_EQ(store.GetNextID("Events"), 2);
    EXPECT_EQ(store.GetNextID("Tasks"), 1);
    // A try block instead of a throw assertion, because the message text is checked as well; FAIL
    // covers the case that nothing is thrown.
    try {
        store.GetNextID("Holidays");
        FAIL() << "no error";
    } catch (const EInvalidTable& e) {
        EXPECT_EQ(e.Message(), "Error: Invalid table specified.");
    }
}

// A plain QObject can watch a store: the change reaches it as a posted event, which it recognizes
// in event(). Other events go on to QObject.
class TWatcher : public QObject {
public:
    explicit TWatcher(QStringList& journal) : FJournal(journal) {}
    bool event(QEvent* e) override
    {
        if (TPostedMessage::Is(e, CM_KADATASTORECHANGED)) {
            FJournal << "watcher told";
            return true;
        }
        return QObject::event(e);
    }

private:
    QStringList& FJournal;
};

// Posting instead of calling means a watcher never runs in the middle of a change. The test marks
// the return from SetResourceID in the same journal and expects that mark to come first.
TEST(DataStoreNotifyTest, WatchersAreToldOnlyAfterTheChangeReturned)
{
    QStringList journal;
    TComponent form;
    auto* store = new TMemoryDataStore(&form);
    TWatcher watcher(journal);
    store->RegisterWatcher(&watcher);
    store->RegisterWatcher(&watcher);
    store->AddResource(3, "Lab");
    store->SetResourceID(3);
    journal << "change returned";
    DeliverPosted();
    // Several notifications were posted by the change; all arrive after it.
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_EQ(journal.first(), "change returned");
    // The lines after the mark must all be notifications; how many there are is deliberately left
    // open.
    EXPECT_TRUE(journal.mid(1).count("watcher told") == journal.size() - 1);

    journal.clear();
    // Notifications raised during loading are dropped, not postponed: nothing arrives even though
    // loading has ended before the queue is run.
    store->SetLoading(true);
    store->NotifyDependents();
    store->SetLoading(false);
    DeliverPosted();
    EXPECT_TRUE(journal.isEmpty());
}

// Both views and both stores have the same owner, so the owner alone cannot decide who repaints;
// the store each view shows must be compared too.
TEST(DataStoreNotifyTest, RepaintsOnlyControlsOfItsOwnerThatShowIt)
{
    QStringList journal;
    TForm form;
    auto* store = new TMemoryDataStore(&form);
    auto* other = new TMemoryDataStore(&form);
    auto* mine = new TTestView(&form, "mine", journal);
    auto* theirs = new TTestView(&form, "theirs", journal);
    for (auto* v : {mine, theirs}) {
        v->setParent(&form);
        v->resize(50, 50);
    }
    theirs->move(100, 100);  // apart, so one's repaint does not cover the other
    mine->SetDataStore(store);
    theirs->SetDataStore(other);
    form.resize(200, 200);
    form.show();
    DeliverPosted();
    // Taken after the first showing has been painted, so those paints do not count. The check is
    // for more paints, not for one, as the platform may paint several times.
    const int mineBefore = mine->Paints, theirsBefore = theirs->Paints;
    store->NotifyDependents();
    DeliverPosted();
    EXPECT_GT(mine->Paints, mineBefore);
    EXPECT_EQ(theirs->Paints, theirsBefore);
}

// The store has to clear the pointers held by its owner's link and controls and by a control it
// shares no owner with; any left behind would dangle.
TEST(DataStoreLifetimeTest, DestroyingTheStoreUnlinksItsControlsAndLink)
{
    QStringList journal;
    TComponent form;
    auto* store = new TMemoryDataStore(&form);
    auto* link = new TKaControlLink(&form);
    auto* view = new TTestView(&form, "view", journal);
    link->SetDataStore(store);
    view->SetDataStore(store);
    TKaResourceCombo combo;  // another owner: unlinked through its free notification
    combo.SetDataStore(store);
    delete store;
    EXPECT_EQ(link->DataStore(), nullptr);
    EXPECT_EQ(view->DataStore(), nullptr);
    EXPECT_EQ(combo.DataStore(), nullptr);
}

// The first view's move reaches the second through the link. The second updates itself and its
// store without sending anything back, and the sender is not told of its own change.
TEST(ControlLinkTest, TwoViewsPassADateWithoutEcho)
{
    QStringList journal;
    TComponent form;
    auto* store = new TMemoryDataStore(&form);
    auto* link = new TKaControlLink(&form);
    auto* day = new TTestView(&form, "day", journal);
    auto* month = new TTestView(&form, "month", journal);
    for (auto* v : {day, month}) {
        v->SetDataStore(store);
        v->SetControlLink(link);
    }
    day->MoveTo(At(2026, 3, 4));
    EXPECT_EQ(month->Shown, At(2026, 3, 4));
    // The 0 is the value of KA_NOTIFY_DATE_CHANGED; a second line here would mean an echo.
    EXPECT_EQ(journal, QStringList{"month from day: 0"});
    EXPECT_EQ(store->Date(), At(2026, 3, 4));
}

// A view leaves the link either by being destroyed or by having its link cleared. Of three views
// only the first is left, so it alone journals the next notification.
TEST(ControlLinkTest, DestroyedOrDetachedViewsAreNoLongerNotified)
{
    QStringList journal;
    TComponent form;
    auto* link = new TKaControlLink(&form);
    auto* a = new TTestView(&form, "a", journal);
    auto* b = new TTestView(&form, "b", journal);
    auto* c = new TTestView(&form, "c", journal);
    for (auto* v : {a, b, c})
        v->SetControlLink(link);
    link->Attach(a);  // once only
    EXPECT_EQ(link->DependentCount(), 3);

    delete b;
    EXPECT_EQ(link->DependentCount(), 2);
    c->SetControlLink(nullptr);
    EXPECT_FALSE(link->IsAttached(c));
    link->Notify(nullptr, KA_NOTIFY_REPAINT_ALL, QVariant());
    EXPECT_EQ(journal, QStringList{"a from ?: 3"});

    // A plain component takes part without a handler.
    TComponent plain;
    // A component that is no linkable control has no handler to call; the link must accept it as a
    // dependent and pass over it when notifying.
    link->Attach(&plain);
    link->Notify(nullptr, KA_NOTIFY_REPAINT_VIEWS, QVariant());
    link->Detach(&plain);

    // Works in both directions: the link's list is emptied and the remaining view's own pointer to
    // the link is cleared.
    link->DetachAll();
    EXPECT_EQ(link->DependentCount(), 0);
    EXPECT_EQ(a->ControlLink(), nullptr);
}

// The opposite order of destruction: the link goes first and must leave no view pointing at it.
TEST(ControlLinkTest, DestroyingTheLinkClearsItsViews)
{
    QStringList journal;
    TComponent form;
    auto* link = new TKaControlLink(&form);
    auto* view = new TTestView(&form, "view", journal);
    view->SetControlLink(link);
    delete link;
    EXPECT_EQ(view->ControlLink(), nullptr);
}

// A missing file raises the event and no error. Setting the same name again is no change, and an
// empty name is accepted without a report, so the event comes once.
TEST(ControlLinkTest, MissingLocalizationFileIsReportedOnly)
{
    TKaControlLink link;
    QStringList missing;
    link.OnNoLocalizationFile = [&](TObject* sender, const QString& name) {
        EXPECT_EQ(sender, &link);
        missing << name;
    };
    link.SetLocalizationFile("/no/such/kalocalize.xml");
    link.SetLocalizationFile("/no/such/kalocalize.xml");  // unchanged: nothing
    link.SetLocalizationFile(QString());
    EXPECT_EQ(missing, QStringList{"/no/such/kalocalize.xml"});
    EXPECT_EQ(link.LocalizationFile(), QString());
}

// A localization file with an error: the countries before it are offered,
// and the user is told once, in words naming the file and the place.
TEST(ControlLinkTest, ErrorsInTheLocalizationFileAreToldOnce)
{
    TScriptedDialogService boxes;
    TScopedService<TDialogService> scope{boxes};
    const QString file = kamitra::test::PrivateDir() + QStringLiteral("/damaged-kalocalize.xml");
    {
        // The block closes the file before the link reads it, so the whole text is on disk by
        // then.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fourth line opens a new tag inside the unfinished second country tag. Parsing stops
        // there, with the first country already taken over.
        f.write(
            "<?xml version=\"1.0\"?>\n<AddressDefinition><Countries>\n<Country Name=\"Firstland\"/>\n"
            "<Country Name=\"Secondland\" <State/>\n</Countries></AddressDefinition>\n");
    }
    TKaControlLink link;
    link.SetLocalizationFile(file);
    EXPECT_TRUE(boxes.Asked().empty());  // read when first asked for
    QStringList countries;
    link.Localization()->CountryNamesToList(countries);
    EXPECT_EQ(countries, QStringList{"Firstland"});
    // A second request must neither read the file again nor show another box.
    link.Localization();
    ASSERT_EQ(boxes.Asked().size(), 1u);
    const TMessageRequest& box = boxes.Asked()[0];
    EXPECT_EQ(box.Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(box.Text.contains(QDir::toNativeSeparators(file))) << box.Text.toStdString();
    EXPECT_TRUE(box.Text.contains(QStringLiteral("Line: 4 "))) << box.Text.toStdString();
}

// The file is read only when the countries are first asked for, yet they
// are those of the last file named that existed, as a read at once gives.
TEST(ControlLinkTest, CountriesComeFromTheLastExistingFileNamed)
{
    const auto write = [](const QString& Name, const char* Country) {
        const QString file = kamitra::test::PrivateDir() + QLatin1Char('/') + Name;
        QFile f(file);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used
        // in a function that returns the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArrayLiteral("<?xml version=\"1.0\"?><AddressDefinition><Countries><Country Name=\"") + Country +
                QByteArrayLiteral("\"/></Countries></AddressDefinition>"));
        return file;
    };
    const QString first = write(QStringLiteral("first.xml"), "Firstland");
    const QString second = write(QStringLiteral("second.xml"), "Secondland");
    const QString missing = QStringLiteral("/no/such/kalocalize.xml");
    const struct {
        const char* Name;
        QStringList Files;
        QStringList Countries;
    } cases[] = {
        {"none named", {}, {}},
        {"one file", {first}, {"Firstland"}},
        {"a later file replaces", {first, second}, {"Secondland"}},
        {"a missing file keeps the last", {first, missing}, {"Firstland"}},
        {"an empty name keeps the last", {second, QString()}, {"Secondland"}},
        {"only a missing file", {missing}, {}},
    };
    // All names are set before the countries are first requested. The link therefore has to
    // remember the last name that existed, not just the last one given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new link for each case, so no countries carry over from the one before.
        TKaControlLink link;
        for (const QString& file : c.Files)
            link.SetLocalizationFile(file);
        QStringList names;
        link.Localization()->CountryNamesToList(names);
        EXPECT_EQ(names, c.Countries);
        // Asked again, nothing is read twice or lost.
        QStringList again;
        link.Localization()->CountryNamesToList(again);
        EXPECT_EQ(again, c.Countries);
    }
}

// The link passes on the sender it is given and does not put itself in its place. The last number
// of each line is a flag: printer is the sender in the first, last page in the second.
TEST(ControlLinkTest, PrinterEventsCarryThePrinterAsSender)
{
    TKaControlLink link;
    TComponent printer;
    QStringList seen;
    link.OnPageStart = [&](TObject* s, int page, TDateTime) {
        seen << QString("start %1 %2").arg(page).arg(s == &printer);
    };
    link.OnPageEnd = [&](TObject*, int page, TDateTime, bool last) {
        seen << QString("end %1 %2").arg(page).arg(last);
    };
    link.TriggerOnPageStart(&printer, 1, 0);
    link.TriggerOnPageEnd(&printer, 1, 0, true);
    EXPECT_EQ(seen, (QStringList{"start 1 1", "end 1 1"}));
}

// Members are initialized in the order declared, so the form exists before the store and the view
// it owns, and the journal outlives the view that writes to it.
class CheckResourceTest : public ::testing::Test {
protected:
    QStringList journal;
    TComponent form;
    TMemoryDataStore* store = new TMemoryDataStore(&form);
    TTestView* view = new TTestView(&form, "view", journal);
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> scope{dialogs};
    TTestServices services;
    TScopedService<TKaServices> servicesScope{services};
};

TEST_F(CheckResourceTest, AsksToAddWhenThereAreNoResources)
{
    EXPECT_FALSE(view->CheckResource());  // no store: no question
    EXPECT_TRUE(dialogs.Asked().empty());
    view->SetDataStore(store);

    // Answers are queued before the question is asked. With No, CheckResource returns false and
    // the service for adding is not consulted.
    dialogs.Answer(TModalResult::mrNo);
    EXPECT_FALSE(view->CheckResource());
    // The service adds nothing and only returns true. The check succeeds all the same, so its
    // result is what the service reports, not a fresh look at the store.
    services.OnAddNewResource = [this](TKaLinkableControl* c) {
        journal << "add for " + c->Name();
        return true;
    };
    dialogs.Answer(TModalResult::mrYes);
    EXPECT_TRUE(view->CheckResource());
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[0].Text, "No resources have been defined. Would you like to add one now?");
    EXPECT_EQ(journal, QStringList{"add for view"});
}

TEST_F(CheckResourceTest, AsksToSelectWhenNoneIsCurrent)
{
    view->SetDataStore(store);
    // Added without being made current, so the store has a resource but none selected, which leads
    // to the other question.
    store->AddResource(1, "Room");
    services.OnSelectResource = [this](TKaLinkableControl*) {
        store->SetResourceID(1);
        return true;
    };
    dialogs.Answer(TModalResult::mrYes);
    EXPECT_TRUE(view->CheckResource());
    EXPECT_EQ(dialogs.Asked().at(0).Text, "No resource has been selected. Would you like to select one now?");
    EXPECT_TRUE(view->CheckResource());  // now current: no question
    EXPECT_EQ(dialogs.Asked().size(), 1u);
}

// The store is filled and Beta selected before the combo is linked; running the queue afterwards
// lets each test start with a filled list. The line edit is there to take the focus away, and the
// window becomes its owner through setParent.
class ResourceComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store->AddResource(1, "Alpha");
        store->AddResource(2, "Beta");
        store->AddResource(3, "Gamma");
        store->SetResourceID(2);
        combo->setParent(&window);
        other->setParent(&window);
        other->move(0, 40);
        combo->SetDataStore(store);
        window.show();
        DeliverPosted();
    }
    TForm window;
    TMemoryDataStore* store = new TMemoryDataStore(&window);
    TKaResourceCombo* combo = new TKaResourceCombo(&window);
    QLineEdit* other = new QLineEdit;
};

TEST_F(ResourceComboTest, FillsFromTheStoreAndFollowsItsChanges)
{
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Beta");
    store->AddResource(4, "Delta");
    store->NotifyDependents();
    EXPECT_EQ(combo->count(), 3);  // refilled only once the message arrives
    DeliverPosted();
    EXPECT_EQ(combo->count(), 4);
}

// Uses the default update style, in which a new index selects the resource in the store at once.
TEST_F(ResourceComboTest, OnChangeAppliesAtOnce)
{
    combo->setCurrentIndex(2);
    EXPECT_EQ(store->Resource()->Description(), "Gamma");
}

TEST_F(ResourceComboTest, OnExitAppliesOnlyWhenTheFocusLeaves)
{
    combo->SetResourceUpdateStyle(ruOnExit);
    combo->setFocus();
    // Qt reports a focus widget only in an active window, so the window is activated before the
    // focus is moved.
    QApplication::setActiveWindow(&window);
    combo->setCurrentIndex(2);
    EXPECT_EQ(store->Resource()->Description(), "Beta");
    other->setFocus();
    DeliverPosted();
    // Some platforms without a real window manager do not move the focus. The test is then
    // skipped, since the missing update would say nothing about the combo.
    if (QApplication::focusWidget() != other)
        GTEST_SKIP() << "the platform gave no focus change";
    EXPECT_EQ(store->Resource()->Description(), "Gamma");
}

// The index change alone leaves the store on Beta. Closing is simulated by calling hidePopup
// directly, which is what applies the choice, so no list has to be opened.
TEST_F(ResourceComboTest, DropDownCloseAppliesWhenTheListCloses)
{
    combo->SetResourceUpdateStyle(ruOnDropDownClose);
    combo->setCurrentIndex(0);
    EXPECT_EQ(store->Resource()->Description(), "Beta");
    combo->hidePopup();
    EXPECT_EQ(store->Resource()->Description(), "Alpha");
}

}  // namespace

// A program's services replace the desktop's boxes and sound for the whole
// library, and give the control link its printer; leaving their scope
// restores the defaults.
TEST(KaServicesTest, ProgramServicesReachTheStoreTheControlsAndTheLink)
{
    // Supplies dialogs and sound through the program's services object instead of separate scopes
    // for each, which shows that the library asks this object for them.
    class TProgramServices : public TTestServices {
    public:
        TDialogService& Dialogs() override { return Boxes; }
        TSoundService& Sound() override { return Sounds; }
        TScriptedDialogService Boxes;
        TRecordingSoundService Sounds;
    } services;
    // Together with the services above, declared outside the scope: the form's components live on
    // after the scope ends and are destroyed before the services object.
    QStringList journal;
    TComponent form;
    // The printer gets the link's owner as its own owner, so the form frees it.
    services.OnCreatePrinter = [&](TKaControlLink* link) { return new TKaComponent(link->Owner()); };
    {
        TScopedService<TKaServices> scope{services};
        auto* link = new TKaControlLink(&form);
        EXPECT_NE(link->Printer(), nullptr);

        auto* store = new TMemoryDataStore(&form);
        auto* view = new TTestView(&form, "view", journal);
        view->SetDataStore(store);
        services.Boxes.Answer(TModalResult::mrNo);
        EXPECT_FALSE(view->CheckResource());
        EXPECT_EQ(services.Boxes.Asked().size(), 1u);

        store->SetPlayEventSounds(true);
        store->AddResource(1, "Room", true);
        TKaEvent* e = store->AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11), "Meeting");
        // Triggers the alarm directly, without a tick or a due moment, so one call gives exactly
        // one recorded sound.
        store->TriggerAlarm(e);
        EXPECT_EQ(services.Sounds.Played().size(), 1u);
    }
    // With the scope gone the default services answer again: they create no printer, and their
    // dialogs are the very object the global function returns.
    EXPECT_EQ(KaServices().CreatePrinter(nullptr), nullptr);
    EXPECT_EQ(&KaServices().Dialogs(), &Dialogs());
}
