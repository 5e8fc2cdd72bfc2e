// The week view as a user drives it: the week a date shows, the arrow keys
// and their modifiers, clicks, the up-down control, the menu, renaming in
// place, adding, editing and deleting through the dialog or the owner's
// handler, the link, and a printout through a turned canvas.
#include "KaWeekView.h"

#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "KaMisc.h"
#include "LinkSpy.h"
#include "MemoryDataStore.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace kamitra::test;

namespace {

// The week most tests work in. Adding whole numbers gives its other days, so Monday + 6 is Sunday
// 16 June, and fractions give the time of day.
const TDateTime Monday = EncodeDate(2024, 6, 10);

// A shown view with a store, a link and a spy on that link. Members are destroyed in reverse
// order, so the spy and the view go first, while the store, the link and the service scopes still
// exist. Keep that order when adding members.
class WeekViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Mara"), true);
        Link.SetDataStore(&Store);
        View.resize(700, 500);
        View.SetDataStore(&Store);
        // 0.375 of a day is 09:00. The date is set before the link and the spy are attached, so
        // the spy starts with nothing received.
        View.SetDate(Monday + 0.375);
        View.SetControlLink(&Link);
        Spy.SetControlLink(&Link);
        View.show();
        // Qt gives the keyboard focus to a widget in the active window, and the rename tests
        // depend on real focus changes.
        QApplication::setActiveWindow(&View);
        View.setFocus();
        // Tests may use the layout and the hits straight away. After adding events they must paint
        // again, or they would read the old ones.
        Paint();
    }
    // A screen paint, which records the layout hit tests read.
    void Paint() { (void)View.grab(); }
    // Adds an event of one hour, Day days after Monday. It does not repaint, so LineOf finds the
    // event after the next Paint.
    TKaEvent* Add(int Day, int Hour, const char* Text)
    {
        return Store.AddEvent(Monday + Day + Hour / 24.0, Monday + Day + (Hour + 1) / 24.0, QString::fromUtf8(Text));
    }
    // Looks the event up among the hits of the last paint, in the view's own coordinates, so the
    // result can be clicked. An event that was not drawn gives an empty rectangle.
    QRect LineOf(const TKaEvent* Event) const
    {
        for (const TKaEventRec& hit : View.EventArray())
            if (hit.Event == Event)
                return hit.Rec;
        return {};
    }
    // Index counts from the first day of the week the view shows, which is Monday unless a test
    // changes WeekStartsOn.
    const TKaWvDayPlace& DayPlace(int Index) const { return View.ScreenLayout().Days[static_cast<size_t>(Index)]; }
    // Compares pointers and does not look into the event, so it can be asked about an event that
    // may already have been removed.
    bool Listed(const TKaEvent* Event) const
    {
        const TKaSchedule* schedule = Store.Resource()->Schedule();
        for (int i = 0; i < schedule->EventCount(); ++i)
            if (schedule->GetEvent(i) == Event)
                return true;
        return false;
    }

    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    TTestServices Services;
    TScopedService<TKaServices> ServicesScope{Services};
    TMemoryDataStore Store;
    TKaControlLink Link;
    TKaWeekView View;
    TLinkSpy Spy;
};

TEST_F(WeekViewTest, StartsOnMondayWithItsDefaults)
{
    // A view without store or link, so that nothing from SetUp can stand in for a default.
    TKaWeekView fresh;
    EXPECT_EQ(fresh.WeekStartsOn(), dtMonday);
    EXPECT_EQ(fresh.GetControlType(), itWeekView);
    EXPECT_EQ(fresh.DateLabelFormat(), "dddd, mmmm dd, yyyy");
    EXPECT_EQ(fresh.DayHeadAttributes()->DateFormat(), "dddd mmmm, dd");
    EXPECT_EQ(fresh.DayHeadAttributes()->Font()->Size(), 10);
    EXPECT_TRUE(fresh.DayHeadAttributes()->Bordered());
    EXPECT_EQ(fresh.TimeFormat(), tf12Hour);
    EXPECT_TRUE(fresh.ShowEventTime());
    EXPECT_EQ(fresh.DrawingStyle(), ds3d);
    // The all-day colours are compared with the view's own colours and not with fixed values,
    // since they have to match those.
    EXPECT_EQ(fresh.AllDayEventAttributes()->BackgroundColor(), fresh.Color());
    EXPECT_EQ(fresh.AllDayEventAttributes()->EventBorderColor(), fresh.LineColor());
}

TEST_F(WeekViewTest, ASundayShowsTheWeekFromTheMondayBefore)
{
    // Sunday at 16:48, late in the last day of a week that starts on Monday.
    View.SetDate(Monday + 6 + 0.7);
    EXPECT_EQ(View.WeekStart(), Monday);
    Paint();
    EXPECT_EQ(View.ScreenLayout().WeekStart, Monday);
    // A printout of that Sunday shows the same week.
    QImage page(600, 800, QImage::Format_RGB32);
    TCanvas canvas(&page);
    // LayoutFor takes the date to print as an argument and works out its week from that,
    // independent of the rotation.
    EXPECT_EQ(View.LayoutFor(canvas, page.rect(), ra90, Monday + 6).WeekStart, Monday);
    // With weeks starting on Sunday it is the first day shown.
    View.SetWeekStartsOn(dtSunday);
    // The same date now starts its week. Changing the start day takes effect without setting the
    // date again.
    EXPECT_EQ(View.WeekStart(), Monday + 6);
    EXPECT_EQ(View.LayoutFor(canvas, page.rect(), ra0, Monday + 6).Days[0].Date, Monday + 6);
}

TEST_F(WeekViewTest, MidnightAfterTheWeeksEndShowsTheNextWeek)
{
    // About a quarter to midnight on Sunday, still in the week. The end is excluded, so midnight
    // itself shows the week after, and one minute before Monday shows the week before.
    View.SetDate(Monday + 6 + 0.99);
    EXPECT_EQ(View.WeekStart(), Monday);
    View.SetDate(Monday + 7);
    EXPECT_EQ(View.WeekStart(), Monday + 7);
    View.SetDate(Monday - 1.0 / 1440);
    EXPECT_EQ(View.WeekStart(), Monday - 7);
}

TEST_F(WeekViewTest, ADateSetIsPassedOnButOneReceivedIsNotSentBack)
{
    // The tests that expect the view to notify the link call Loaded first.
    View.Loaded();
    View.SetDate(Monday + 2);
    ASSERT_EQ(Spy.Received.size(), 1u);
    EXPECT_EQ(Spy.Received[0], std::make_pair(0, Monday + 2));
    EXPECT_EQ(Store.Date(), Monday + 2);

    Spy.Received.clear();
    // Sends a date through the link in the spy's name. Had the view passed it on again, the spy
    // would have recorded it. Monday + 20 is Sunday 30 June, whose week starts on Monday + 14.
    Link.Notify(&Spy, KA_NOTIFY_DATE_CHANGED, Monday + 20);
    EXPECT_EQ(View.Date(), Monday + 20);
    EXPECT_EQ(View.WeekStart(), Monday + 14);
    EXPECT_TRUE(Spy.Received.empty());
}

// One key press: the starting day, the key, and the full date and time the view must end on.
struct KeyCase {
    int from;  // days after Monday 10 June 2024
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TDateTime to;  // moves by days keep the time of day
    bool told;     // the link and the store hear of it
};

class WeekViewKeys : public WeekViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WeekViewKeys, MoveTheDate)
{
    const KeyCase& c = GetParam();
    View.Loaded();
    View.SetDate(Monday + c.from + 0.375);
    // Setting the starting date notifies the spy too, so that is dropped here and the count below
    // covers the key alone.
    Spy.Received.clear();
    // Read after the starting date was set. A move within the week must leave the store on this
    // value although the view itself has moved on.
    const TDateTime storeDate = Store.Date();
    QTest::keyClick(&View, c.key, c.modifiers);
    EXPECT_EQ(View.Date(), c.to);
    EXPECT_EQ(Spy.Received.size(), c.told ? 1u : 0u);
    if (!c.told) {
        EXPECT_EQ(Store.Date(), storeDate);
    }
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// The time each case starts at, 09:00. A target with T keeps that time; the moves by a year have
// none, because they land at midnight on the first of the month.
constexpr double T = 0.375;

// Plain arrows stay in the week and are not passed on. With Shift, left and right move seven days,
// so place 2 becomes -5 or 9. Ctrl moves a month, 12 June to 12 July, and both together a year.
// These are told to the link and the store. Shift with Up does nothing.
INSTANTIATE_TEST_SUITE_P(Keys, WeekViewKeys,
                         ::testing::Values(KeyCase{0, Qt::Key_Up, None, Monday + 2 + T, false},  // Monday to Wednesday
                                           KeyCase{2, Qt::Key_Down, None, Monday + T, false},    // Wednesday to Monday
                                           KeyCase{6, Qt::Key_Left, None, Monday + 2 + T,
                                                   false},  // Sunday to Wednesday
                                           KeyCase{6, Qt::Key_Right, None, Monday + 2 + T, false},  // the same across
                                           KeyCase{1, Qt::Key_Right, None, Monday + 4 + T, false},  // Tuesday to Friday
                                           KeyCase{3, Qt::Key_Up, None, Monday + 6 + T, false},    // Thursday to Sunday
                                           KeyCase{6, Qt::Key_Down, None, Monday + 3 + T, false},  // Sunday to Thursday
                                           KeyCase{5, Qt::Key_Down, None, Monday + 6 + T, false},  // Saturday to Sunday
                                           KeyCase{2, Qt::Key_Left, Shift, Monday - 5 + T, true},
                                           KeyCase{2, Qt::Key_Right, Shift, Monday + 9 + T, true},
                                           KeyCase{2, Qt::Key_Right, Ctrl, EncodeDate(2024, 7, 12) + T, true},
                                           KeyCase{2, Qt::Key_Left, Ctrl | Shift, EncodeDate(2023, 6, 1), true},
                                           KeyCase{2, Qt::Key_Right, Ctrl | Shift, EncodeDate(2025, 6, 1), true},
                                           KeyCase{2, Qt::Key_Up, Shift, Monday + 2 + T, false}));

TEST_F(WeekViewTest, ArrowsFollowTheColumnsOfAWeekStartingOnSunday)
{
    View.SetWeekStartsOn(dtSunday);
    // The week now starts on Sunday 9 June, so Saturday is place 6. Left goes from 6 to 2, which
    // is Tuesday here and would be Wednesday in a week starting on Monday.
    View.SetDate(Monday + 5);  // Saturday, the last box
    QTest::keyClick(&View, Qt::Key_Left);
    EXPECT_EQ(View.Date(), Monday + 1);  // Tuesday, the third box
    EXPECT_EQ(View.WeekStart(), Monday - 1);
}

TEST_F(WeekViewTest, CtrlRightKeepsTheDayInsideTheMonth)
{
    View.SetDate(EncodeDate(2024, 1, 31) + 0.5);
    QTest::keyClick(&View, Qt::Key_Right, Ctrl);
    // February 2024 has no 31st, so the day drops to the last one there is, the 29th, and the time
    // of day is kept.
    EXPECT_EQ(View.Date(), EncodeDate(2024, 2, 29) + 0.5);
}

TEST_F(WeekViewTest, TheUpDownControlMovesAWeek)
{
    // The buttons are found by object name, so renaming them in the view breaks this test.
    auto* next = View.findChild<QToolButton*>(QStringLiteral("UpDownNext"));
    auto* previous = View.findChild<QToolButton*>(QStringLiteral("UpDownPrevious"));
    ASSERT_TRUE(next && previous);
    const QRect upDown = View.ScreenLayout().UpDown;
    // The buttons' parent widget must sit exactly where the painted layout reserves room for it.
    EXPECT_EQ(next->parentWidget()->geometry(), upDown);
    EXPECT_EQ(upDown.width(), 2 * upDown.height());
    next->click();
    EXPECT_EQ(View.Date(), Monday + 7 + 0.375);
    // One week forward and two back end a week before the start, with the time of day kept
    // throughout.
    previous->click();
    previous->click();
    EXPECT_EQ(View.Date(), Monday - 7 + 0.375);
}

TEST_F(WeekViewTest, ClickingAnEventSelectsItsDayAndArmsTheEditTimer)
{
    TKaEvent* event = Add(2, 10, "Design review");
    Paint();
    const QRect line = LineOf(event);
    ASSERT_FALSE(line.isEmpty());
    QTest::mouseClick(&View, Qt::LeftButton, {}, line.center());
    EXPECT_EQ(View.ActiveEvent(), event);
    // The date becomes the clicked day at midnight: neither the view's earlier 09:00 nor the
    // event's 10:00 is carried over.
    EXPECT_EQ(View.Date(), Monday + 2);
    EXPECT_TRUE(View.EditTimer()->isActive());

    // An empty part of another day selects the day and no event.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(DayPlace(4).Box.center().x(), RectBottom(DayPlace(4).Box) - 8));
    EXPECT_EQ(View.ActiveEvent(), nullptr);
    EXPECT_EQ(View.Date(), Monday + 4);
    EXPECT_FALSE(View.EditTimer()->isActive());
}

// The parameter is the key that ends the edit. Up and Down end it just as Return does, instead of
// moving the text cursor.
class WeekViewRename : public WeekViewTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(WeekViewRename, EndingKeysApplyTheTypedText)
{
    TKaEvent* event = Add(1, 9, "Budget review");
    Paint();
    std::vector<QString> after;
    // Stores the description as it is when the handler runs, which shows that the new text is
    // applied before AfterEdit is called.
    View.AfterEdit = [&](TObject*, TKaEvent* e) { after.push_back(e->Description()); };
    QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    ASSERT_TRUE(View.EditTimer()->isActive());
    // What the timer does when it fires.
    View.StartEdit();
    TKaWvInPlaceEdit* editor = View.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), "Budget review");
    const QRect line = LineOf(event);
    // The editor covers the event's line, drawn in by 5 pixels on the left and right.
    EXPECT_EQ(editor->geometry(), Rect(line.left() + 5, line.top(), RectRight(line) - 5, RectBottom(line)));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Budget sign-off"));
    QTest::keyClick(editor, GetParam());
    // The key has ended the edit, so the local editor pointer must not be used from here on.
    EXPECT_EQ(View.Editor(), nullptr);
    EXPECT_EQ(event->Description(), "Budget sign-off");
    EXPECT_FALSE(event->Changed());  // posted
    EXPECT_TRUE(Store.Journal.contains("PostEvents"));
    EXPECT_EQ(after, std::vector<QString>{"Budget sign-off"});
}

INSTANTIATE_TEST_SUITE_P(Keys, WeekViewRename, ::testing::Values(Qt::Key_Return, Qt::Key_Up, Qt::Key_Down));

// A click selects the whole description; Escape then undoes whatever was
// typed over it, while Enter or leaving the editor keeps it.
TEST_F(WeekViewTest, EscapeInTheEditorRestoresTheDescription)
{
    // One way to end an edit: the text typed, how the editor is left, the description that must
    // remain, and whether the store must have been asked to post.
    struct Case {
        const char* name;
        const char* typed;  // after Delete cleared the selected text
        std::function<void()> leave;
        const char* stored;
        bool posted;
    };
    // The editor is fetched when the lambda runs and not when it is made, because each round opens
    // a new one.
    const auto escape = [this] { QTest::keyClick(View.Editor(), Qt::Key_Escape); };
    const auto enter = [this] { QTest::keyClick(View.Editor(), Qt::Key_Return); };
    // A click on another day takes the focus from the editor.
    const auto clickAway = [this] {
        QTest::mouseClick(&View, Qt::LeftButton, {},
                          QPoint(DayPlace(4).Box.center().x(), RectBottom(DayPlace(4).Box) - 8));
    };
    for (const Case& c :
         {Case{"delete, escape", "", escape, "Budget review", false},
          Case{"retype, escape", "Sign-off", escape, "Budget review", false},
          Case{"delete, enter", "", enter, "", true}, Case{"retype, enter", "Sign-off", enter, "Sign-off", true},
          Case{"retype, click away", "Sign-off", clickAway, "Sign-off", true}}) {
        SCOPED_TRACE(c.name);
        TKaEvent* event = Add(1, 9, "Budget review");
        // With the mark cleared, a set mark at the end of an Escape round could only come from the
        // edit itself.
        event->SetChanged(false);  // as loaded
        Paint();
        // Drops what the round before wrote, including the post that removed its event. Otherwise
        // the journal check below would find that one.
        Store.Journal.clear();
        QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
        ASSERT_TRUE(View.EditTimer()->isActive());
        View.StartEdit();  // what the timer does when it fires
        TKaWvInPlaceEdit* editor = View.Editor();
        ASSERT_NE(editor, nullptr);
        // The editor must really hold the focus, since the click-away case ends the edit by taking
        // it.
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Budget review"));
        // One Delete empties the editor because the whole text is selected. Cases that type
        // nothing continue with an empty text, which Enter stores as an empty description.
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ(editor->toPlainText(), QString());
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        c.leave();

        EXPECT_EQ(View.Editor(), nullptr);
        EXPECT_EQ(event->Description(), QString::fromUtf8(c.stored));
        EXPECT_FALSE(event->Changed());
        EXPECT_EQ(Store.Journal.contains("PostEvents"), c.posted);
        // Retires this round's event before the next round adds its own at the same time.
        event->SetDeleted(true);
        Store.PostEvents();
        Paint();
    }
}

TEST_F(WeekViewTest, BeforeEditCanRefuseAndAnUnchangedTextPostsNothing)
{
    TKaEvent* event = Add(1, 9, "Budget review");
    Paint();
    QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    // The handler gets AllowIt by reference, and setting it to false keeps the editor from
    // opening. The event stays selected, so the second StartEdit needs no new click.
    View.BeforeEdit = [](TObject*, TKaEvent*, bool& AllowIt) { AllowIt = false; };
    View.StartEdit();
    EXPECT_EQ(View.Editor(), nullptr);
    View.BeforeEdit = nullptr;
    View.StartEdit();
    ASSERT_NE(View.Editor(), nullptr);
    // Return on an unchanged text closes the edit without a post.
    QTest::keyClick(View.Editor(), Qt::Key_Return);
    EXPECT_FALSE(Store.Journal.contains("PostEvents"));
}

TEST_F(WeekViewTest, CancellingTheDialogForADoubleClickedEventRemovesIt)
{
    std::vector<TKaEvent*> edited;
    // Stands in for the edit dialog, and returning false means the user cancelled. The new event
    // already exists at this point, from noon to 12:30 on the clicked Wednesday.
    Services.OnEditEvent = [&](TKaCustomDataStore* S, TKaEvent* E, TKaTimeFormat F) {
        EXPECT_EQ(S, &Store);
        EXPECT_EQ(F, tf12Hour);
        EXPECT_EQ(E->StartTime(), Monday + 2 + 0.5);
        EXPECT_EQ(E->EndTime(), Monday + 2 + 0.5 + 30.0 / 1440);
        edited.push_back(E);
        return false;
    };
    const QPoint empty(DayPlace(2).Box.center().x(), RectBottom(DayPlace(2).Box) - 10);
    QTest::mouseDClick(&View, Qt::LeftButton, {}, empty);
    // The collected pointers are merely counted, because the cancelled event has been taken out of
    // the schedule.
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(Store.Resource()->Schedule()->EventCount(), 0);
    EXPECT_EQ(View.ActiveEvent(), nullptr);
}

TEST_F(WeekViewTest, AnAcceptedNewEventStaysAndIsReported)
{
    Services.OnEditEvent = [](TKaCustomDataStore*, TKaEvent* E, TKaTimeFormat) {
        E->SetDescription(QStringLiteral("Lunch"));
        return true;
    };
    std::vector<TKaEvent*> added;
    View.OnAddEvent = [&](TObject*, TKaEvent* E) { added.push_back(E); };
    // The date is set without a time. A new event starts at noon of the selected day.
    View.SetDate(Monday + 3);
    QTest::keyClick(&View, Qt::Key_Insert);
    ASSERT_EQ(Store.Resource()->Schedule()->EventCount(), 1);
    TKaEvent* event = Store.Resource()->Schedule()->GetEvent(0);
    EXPECT_EQ(event->Description(), "Lunch");
    EXPECT_EQ(event->StartTime(), Monday + 3 + 0.5);
    EXPECT_EQ(added, std::vector<TKaEvent*>{event});
    // The accepted event has been posted, so it no longer carries the changed mark.
    EXPECT_FALSE(event->Changed());
}

TEST_F(WeekViewTest, DoubleClickingAnEventEditsItAndACancelKeepsIt)
{
    TKaEvent* event = Add(0, 14, "Gym");
    Paint();
    std::vector<TKaEvent*> edited;
    Services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent* E, TKaTimeFormat) {
        edited.push_back(E);
        return false;
    };
    // A double click begins with an ordinary press, and a single click on an event arms the edit
    // timer. The timer must be off afterwards, or the rename editor would open on top of the edit
    // that was just done.
    QTest::mouseDClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    EXPECT_EQ(edited, std::vector<TKaEvent*>{event});
    // Unlike with a new event, cancelling the dialog for an existing one must not remove it.
    EXPECT_TRUE(Listed(event));
    EXPECT_FALSE(View.EditTimer()->isActive());
}

TEST_F(WeekViewTest, TheOwnersHandlerReplacesTheDialog)
{
    TKaEvent* event = Add(0, 14, "Gym");
    Paint();
    bool dialog = false;
    // The assignment is also the return value, so the lambda notes that it ran and accepts at
    // once.
    Services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) { return dialog = true; };
    std::vector<std::pair<TKaEvent*, TKaResource*>> asked;
    // AllowIt arrives as false, so an owner that edits the event has to set it to report a change.
    // The handler also gets the resource the event belongs to.
    View.OnOwnerEditEvent = [&](TObject*, TKaEvent* E, TKaResource* R, bool& AllowIt) {
        EXPECT_FALSE(AllowIt);
        asked.emplace_back(E, R);
        AllowIt = true;
    };
    QTest::mouseDClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    EXPECT_FALSE(dialog);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(event, Store.Resource()));
}

TEST_F(WeekViewTest, DeleteAsksFirstAndRemovesOnYes)
{
    TKaEvent* event = Add(0, 14, "Gym");
    Paint();
    QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    // The answer is set before the key press, because the question is asked and answered while the
    // key is being handled.
    Dialogs.Answer(TModalResult::mrNo);
    QTest::keyClick(&View, Qt::Key_Delete);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "Delete \"Gym\" from your schedule?\n\nThis operation cannot be undone!");
    EXPECT_EQ(Dialogs.Asked()[0].Buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_TRUE(Listed(event));

    Dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(&View, Qt::Key_Delete);
    EXPECT_EQ(Store.Resource()->Schedule()->EventCount(), 0);
    EXPECT_EQ(View.ActiveEvent(), nullptr);
    // Nothing selected: nothing asked.
    QTest::keyClick(&View, Qt::Key_Delete);
    // Asked keeps the questions of the whole test, so two means the third Delete added none.
    EXPECT_EQ(Dialogs.Asked().size(), 2u);
}

TEST_F(WeekViewTest, ReadOnlyViewsChangeNothing)
{
    TKaEvent* event = Add(0, 14, "Gym");
    Paint();
    View.SetReadOnly(true);
    Services.OnEditEvent = [](TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) { return true; };
    QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    EXPECT_FALSE(View.EditTimer()->isActive());
    QTest::keyClick(&View, Qt::Key_Insert);
    QTest::keyClick(&View, Qt::Key_Delete);
    EXPECT_EQ(Store.Resource()->Schedule()->EventCount(), 1);
    // Delete must stop before the question, not just ignore the answer.
    EXPECT_TRUE(Dialogs.Asked().empty());
}

TEST_F(WeekViewTest, TheMenuOffersEventItemsOnlyWithAnEventSelected)
{
    TKaEvent* event = Add(0, 14, "Gym");
    Paint();
    // The view keeps one menu, so this pointer serves for the whole test and the enabled states
    // are read from it again after each right click.
    QMenu* menu = View.BuiltInMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Add Event...", "Edit Event...", "&Delete Event...", "Change Date"}));

    // A right click selects as a left click does, here Thursday without an event. Adding is
    // possible then, but editing and deleting have nothing to act on.
    QTest::mouseClick(&View, Qt::RightButton, {},
                      QPoint(DayPlace(3).Box.center().x(), RectBottom(DayPlace(3).Box) - 8));
    EXPECT_EQ(View.Date(), Monday + 3);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    menu->hide();

    QTest::mouseClick(&View, Qt::RightButton, {}, LineOf(event).center());
    EXPECT_EQ(View.ActiveEvent(), event);
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    EXPECT_TRUE(menu->actions()[2]->isEnabled());
    menu->hide();

    // "Change Date" moves by weeks, months and years.
    QMenu* dates = menu->actions()[3]->menu();
    ASSERT_NE(dates, nullptr);
    // Triggers the entry with exactly this caption. If none matches, nothing happens and the date
    // check that follows fails.
    const auto trigger = [&](const char* caption) {
        for (QAction* a : dates->actions())
            if (a->text() == QLatin1String(caption))
                a->trigger();
    };
    // The right click on Monday's event set the date to Monday, so the moves build on each other:
    // 17 June, then 17 May. The year move goes to the first of the month, as Ctrl and Shift with
    // an arrow do, which gives 1 May 2025.
    trigger("Next Week");
    EXPECT_EQ(View.Date(), Monday + 7);
    trigger("Previous Month");
    EXPECT_EQ(View.Date(), EncodeDate(2024, 5, 17));
    trigger("Next Year");
    EXPECT_EQ(View.Date(), EncodeDate(2025, 5, 1));
}

TEST_F(WeekViewTest, AFullDayShowsTheMarkerAndNoPartLine)
{
    // Far more events than half a day's height can hold, so some must be left out.
    for (int i = 0; i < 40; ++i)
        Add(5, 8, "Saturday market");
    // This grab also records the layout, so the picture and the places read below come from the
    // same paint.
    const QImage shot = View.grab().toImage();
    const TKaWvDayPlace& saturday = DayPlace(5);
    ASSERT_TRUE(saturday.More);
    ASSERT_FALSE(saturday.Lines.empty());
    EXPECT_LE(RectBottom(saturday.Lines.back().Rec), RectBottom(saturday.Box));
    // The centre of the middle mark has to be black in the picture itself, so the marker was drawn
    // and not merely laid out.
    EXPECT_EQ(shot.pixel(saturday.Marks[1].center()), qRgb(0, 0, 0));
    // Sunday's head lies below; nothing of Saturday's lines reaches it.
    EXPECT_EQ(RectBottom(saturday.Box), DayPlace(6).Box.top());
}

TEST_F(WeekViewTest, PrintsThroughATurnedCanvasAndKeepsTheScreensLayout)
{
    Add(0, 9, "Budget review");
    Paint();
    // A copy, not a reference, so that the comparison after printing sees any change to the view's
    // own layout. Clicks on the screen depend on that layout staying as it was.
    const TKaWeekViewLayout screen = View.ScreenLayout();
    QImage page(500, 700, QImage::Format_RGB32);
    // Green is neither the background nor the band colour, so a spot the printout missed can't
    // pass the checks below.
    page.fill(Qt::green);
    {
        TCanvas canvas(&page);
        View.RenderToCanvas(&canvas, page.rect(), ra90, 1.0, Monday, -1, -1, gr30Min, true);
    }
    EXPECT_EQ(View.ScreenLayout(), screen);
    // One pixel is enough, as this canvas serves for measuring and nothing is read from it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas measure(&scratch);
    const TKaWeekViewLayout layout = View.LayoutFor(measure, page.rect(), ra90, Monday);
    // A page of 500 by 700 turned by 90 degrees is laid out 700 wide.
    EXPECT_EQ(layout.Right - layout.Left, 700);
    // The header band, silver on paper, lies along the page's right edge.
    const QPoint band =
        RotatePoint(ra90, page.rect(), QPoint(RectRight(layout.HeaderBand) - 8, layout.HeaderBand.top() + 4));
    EXPECT_GT(band.x(), 450);
    EXPECT_EQ(page.pixel(band), qRgb(0xC0, 0xC0, 0xC0));
    // Background white, no focus mark, the whole page drawn.
    const QPoint inside = RotatePoint(ra90, page.rect(), layout.Days[4].Box.center());
    EXPECT_EQ(page.pixel(inside), qRgb(255, 255, 255));
}

}  // namespace

namespace {

TEST_F(WeekViewTest, MovingToAnotherWeekEndsTheEditAndTheSelection)
{
    TKaEvent* event = Add(1, 9, "Budget review");
    Paint();
    QTest::mouseClick(&View, Qt::LeftButton, {}, LineOf(event).center());
    View.StartEdit();
    ASSERT_NE(View.Editor(), nullptr);
    View.Editor()->selectAll();
    QTest::keyClicks(View.Editor(), QStringLiteral("Budget sign-off"));
    // Leaving the week while an edit is open keeps the typed text, as leaving the editor does. The
    // selection ends because the event is no longer in the week shown.
    View.SetDate(Monday + 7);
    EXPECT_EQ(View.Editor(), nullptr);
    EXPECT_EQ(event->Description(), "Budget sign-off");
    EXPECT_EQ(View.ActiveEvent(), nullptr);
    EXPECT_FALSE(View.EditTimer()->isActive());
}

}  // namespace

namespace {

TEST(FitCache, ShortensAsGetDisplayStringDoesAndFollowsTheFont)
{
    QImage image(10, 10, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font().SetSize(8);
    TKaFitCache cache;
    const QString text = QStringLiteral("Quarterly planning workshop, room 4.12");
    const int wide = canvas.TextWidth(text);
    // The third argument is the room up to which a text is returned whole, the fourth the room a
    // longer one is shortened to. The text is exactly as wide as the third, so it comes back uncut
    // although the fourth is 5 less.
    EXPECT_EQ(cache.Fit(canvas, text, wide, wide - 5), text);
    EXPECT_EQ(cache.Fit(canvas, text, wide - 1, 60), GetDisplayString(canvas, text, 1, 60));
    // The same call again, so that an answer taken from the cache is compared as well.
    EXPECT_EQ(cache.Fit(canvas, text, wide - 1, 60), GetDisplayString(canvas, text, 1, 60));
    // A larger font fits less into the same room.
    canvas.Font().SetSize(16);
    // The rooms are those that took the whole text at size 8. An entry kept from that font would
    // return it whole again.
    EXPECT_EQ(cache.Fit(canvas, text, wide, wide - 5), GetDisplayString(canvas, text, 1, wide - 5));
    EXPECT_NE(cache.Fit(canvas, text, wide, wide - 5), text);
}

// One cache through fonts and rooms in turn: what it remembers of a font,
// the width of the dots among it, must not outlive the font.
TEST(FitCache, EachFontAndRoomShortensAsGetDisplayStringDoes)
{
    QImage image(10, 10, QImage::Format_RGB32);
    TCanvas canvas(&image);
    TKaFitCache cache;
    const QStringList texts = {QStringLiteral("09:00 - Quarterly planning workshop"),
                               QStringLiteral("Lunch with the new team members"), QStringLiteral("Review")};
    // The first and last cases are equal, with other sizes, a bold style and a narrower room
    // between them, so the cache has to come back to the right answer after each change.
    const struct {
        int Size;
        TFontStyles Style;
        int Room;
    } cases[] = {{8, {}, 60}, {20, {}, 60}, {8, {}, 25}, {8, TFontStyles(fsBold), 61}, {30, {}, 90}, {8, {}, 60}};
    for (const auto& c : cases)
        for (const QString& text : texts) {
            SCOPED_TRACE(QStringLiteral("%1 px %2 in %3").arg(c.Size).arg(text).arg(c.Room).toStdString());
            canvas.Font().SetSize(c.Size);
            canvas.Font().SetStyle(c.Style);
            // Both rooms are the same here, so the cache must agree with GetDisplayString for
            // texts that fit as well as for those that are cut.
            EXPECT_EQ(cache.Fit(canvas, text, c.Room, c.Room), GetDisplayString(canvas, text, 1, c.Room));
        }
}

}  // namespace

namespace {

// A store whose posts can be made to fail at will. It throws before it reaches the base class, so
// a failed post leaves the events as they were.
class TPostFailingStore : public TMemoryDataStore {
public:
    void PostEvents() override
    {
        if (FailPosts)
            throw EKaException(QStringLiteral("Disk full."));
        TMemoryDataStore::PostEvents();
    }
    bool FailPosts = false;
};

// Ending a rename runs from the editor's own key and focus handlers: a post
// that fails is shown, and focus given to another control stays there.
TEST(WeekViewRenameEnding, AFailedPostIsShownAndLeavingForAnotherControlKeepsItsFocus)
{
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> dialogScope{dialogs};
    TPostFailingStore store;
    store.AddResource(1, QStringLiteral("Mara"), true);
    const TDateTime monday = EncodeDate(2024, 6, 10);
    TKaEvent* event = store.AddEvent(monday + 9 / 24.0, monday + 10 / 24.0, QStringLiteral("Budget review"));
    // The view and the line edit need a common window, so that the focus can move between them.
    // The window is declared first and so destroyed last: its children are local objects too, and
    // a parent that went first would try to delete them.
    QWidget window;
    window.resize(800, 560);
    TKaWeekView view(nullptr, &window);
    view.setGeometry(0, 0, 700, 500);
    QLineEdit other(&window);
    other.setGeometry(0, 510, 200, 24);
    view.SetDataStore(&store);
    view.SetDate(monday + 0.375);
    window.show();
    QApplication::setActiveWindow(&window);
    view.setFocus();
    (void)view.grab();
    QRect line;
    for (const TKaEventRec& hit : view.EventArray())
        if (hit.Event == event)
            line = hit.Rec;
    ASSERT_FALSE(line.isEmpty());

    QTest::mouseClick(&view, Qt::LeftButton, {}, line.center());
    view.StartEdit();
    ASSERT_NE(view.Editor(), nullptr);
    view.Editor()->selectAll();
    QTest::keyClicks(view.Editor(), QStringLiteral("Budget sign-off"));
    // Switched on once the editor is open, so the post that ends the rename is the one that fails.
    store.FailPosts = true;
    // The exception must not leave the key handler, since Qt does not carry exceptions through its
    // event dispatch. The edit ends anyway, and the message reaches the user through the dialog
    // service.
    QTest::keyClick(view.Editor(), Qt::Key_Return);
    EXPECT_EQ(view.Editor(), nullptr);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text, "Disk full.");
    EXPECT_TRUE(event->Changed());  // still marked for the next post

    store.FailPosts = false;
    // The event is still selected after the failed post, so it can be renamed again without a
    // click.
    view.StartEdit();
    ASSERT_NE(view.Editor(), nullptr);
    view.Editor()->selectAll();
    QTest::keyClicks(view.Editor(), QStringLiteral("Budget final"));
    // Taking the focus is what ends this edit. The view must then not take the focus for itself as
    // the editor goes away.
    other.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(view.Editor(), nullptr);
    EXPECT_EQ(event->Description(), "Budget final");
    EXPECT_EQ(QApplication::focusWidget(), &other);
}

}  // namespace
