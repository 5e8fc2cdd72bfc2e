// The task list control driven with real keys and clicks over a store in
// memory: filters and colours, selection and its wrap-around, the check
// boxes, editing in place, the dialog or owner handler, deleting, the menu,
// scrolling, and printing a long list over several pages.
#include "KaTaskList.h"

#include "CanvasTestSupport.h"
#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "TaskListScene.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace kamitra::test;

namespace {

// Midnight of the test day, for due dates, while the clock stands at noon. Keeping the two apart
// shows whether a result is a whole day, like a due date, or a moment, like a completion time.
const TDateTime Today = EncodeDate(2026, 12, 15);
const TDateTime Noon = Today + 0.5;

// Shared setup for the control tests: a store with one resource and no tasks, a shown and focused
// list, and scripted services in place of real dialogs. Tests add tasks, call Paint to lay the
// rows out, and then click at positions read from that layout.
class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Desk"), true);
        List.SetDataStore(&Store);
        List.resize(260, 200);
        List.show();
        // Key presses and the focus checks depend on an active window, and the pending show and
        // activation events have to be processed before a test starts.
        QApplication::setActiveWindow(&List);
        List.setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // An open popup takes mouse and keyboard input in Qt, so it is closed before the next test
        // runs.
        if (List.BuiltInMenu()->isVisible())
            List.BuiltInMenu()->hide();
    }
    // A screen paint, which records the layout hit tests read.
    QImage Paint() { return List.grab().toImage(); }
    TKaTasks* Tasks() const { return Store.Resource()->Tasks(); }
    // Index counts the resource's whole list, including tasks the filters leave out. It therefore
    // differs from the index Row takes as soon as something is hidden or scrolled away.
    TKaTask* Task(int Index) const { return Tasks()->GetTask(Index); }
    QStringList Listed() const
    {
        QStringList names;
        for (TKaTask* task : List.ListedTasks())
            names << task->Description();
        return names;
    }
    // Counts the posts the store has recorded in its journal, which is how the tests tell a saved
    // change from one that merely sits in memory.
    int Posts() const { return static_cast<int>(Store.Journal.count("PostTasks")); }
    // Index counts the rows of the latest paint from the top. Call Paint after changing tasks,
    // filters or the scroll position, otherwise the rectangles and task pointers are old; at()
    // throws if that row was not drawn.
    const TKaTaskRec& Row(int Index) const { return List.TaskArray().at(static_cast<size_t>(Index)); }
    void Click(QPoint Point, Qt::MouseButton Button = Qt::LeftButton)
    {
        QTest::mouseClick(&List, Button, Qt::NoModifier, Point);
    }

    // Members are destroyed in reverse order, so List, declared last, goes first while the store,
    // the clock and the services still exist. Keep List at the end.
    TFixedClock Clock{Noon};
    TTaskStore Store{nullptr, &Clock};
    TTestServices Services;
    TScopedService<TKaServices> ServicesScope{Services};
    TScriptedDialogService Boxes;
    TScopedService<TDialogService> BoxesScope{Boxes};
    TKaTaskList List{nullptr, nullptr, &Clock};
};

// Sorted by due day: undated, done yesterday, done today, overdue, due today.
void AddMixedTasks(TTaskStore& Store)
{
    // The completion times sit on both sides of midnight: Noon - 0.1 is 09:36 today, Today - 1 +
    // 0.7 is 16:48 yesterday. The second is less than 24 hours before the clock's noon, yet it
    // belongs to the day before.
    AddTasks(Store, {{"due today", Today, 0},
                     {"overdue", Today - 1, 0},
                     {"done today", Today - 3, Noon - 0.1},
                     {"done yesterday", Today - 5, Today - 1 + 0.7},
                     {"undated", 0, 0}});
}

struct FilterCase {
    bool showAll, showCompleted;
    const char* listed;
};

class TaskListFilters : public TaskListTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(TaskListFilters, ListInTheListOrder)
{
    AddMixedTasks(Store);
    List.DisplayOptions()->SetShowAll(GetParam().showAll);
    List.DisplayOptions()->SetShowCompletedTasks(GetParam().showCompleted);
    // VisibleCount comes from the latest paint, so it is read after one. It equals the number of
    // listed tasks here because five rows at most fit the control.
    Paint();
    EXPECT_EQ(Listed().join(','), QString::fromLatin1(GetParam().listed));
    EXPECT_EQ(List.VisibleCount(), Listed().size());
}

INSTANTIATE_TEST_SUITE_P(Options, TaskListFilters,
                         ::testing::Values(FilterCase{false, false, "undated,overdue,due today"},
                                           FilterCase{false, true, "undated,done today,overdue,due today"},
                                           FilterCase{true, false,
                                                      "undated,done yesterday,done today,overdue,due today"}));

// The ink of a row's text: the most saturated and the darkest pixel, and the
// longest horizontal run of ink (a strike-out line crosses the whole text).
struct TInk {
    QColor Reddest;
    int Darkest = 255;
    int LongestRun = 0;
};

// Scans the rectangle pixel by pixel. Red is measured as red minus green, which is near 0 for
// black, grey and white and large for red text.
TInk InkOf(const QImage& Image, const QRect& R)
{
    TInk ink;
    // Below any possible difference (the least is -255), so the first pixel is always taken.
    int bestRed = -1000;
    for (int y = R.top(); y < R.top() + R.height(); ++y) {
        // Starts anew on each pixel line, so ink at the end of one line is not joined to ink at
        // the start of the next.
        int run = 0;
        for (int x = R.left(); x < R.left() + R.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (c.red() - c.green() > bestRed) {
                bestRed = c.red() - c.green();
                ink.Reddest = c;
            }
            ink.Darkest = std::min(ink.Darkest, qGray(c.rgb()));
            run = IsInk(Image, x, y) ? run + 1 : 0;
            ink.LongestRun = std::max(ink.LongestRun, run);
        }
    }
    return ink;
}

TEST_F(TaskListTest, OverdueRedCompletedGreyAndStruckOut)
{
    AddMixedTasks(Store);
    List.DisplayOptions()->SetShowCompletedTasks(true);
    // Keeps highlight colours out of the pixels measured below.
    List.clearFocus();
    const QImage image = Paint();
    ASSERT_EQ(Listed().join(','), "undated,done today,overdue,due today");
    // The text's part of the row, without the line between rows at its top.
    const auto text = [&](int Index) { return InkOf(image, Row(Index).LineRect.adjusted(0, 1, 0, -1)); };

    // The thresholds leave room for font smoothing. Completed text is told from black by its
    // darkest pixel, and the strike-out by a run of over 40 pixels, while the strokes of plain
    // letters stay under 20.
    const TInk undated = text(0), done = text(1), overdue = text(2), due = text(3);
    EXPECT_LT(undated.Darkest, 60);                                   // black
    EXPECT_GT(overdue.Reddest.red() - overdue.Reddest.green(), 150);  // red
    EXPECT_LT(due.Reddest.red() - due.Reddest.green(), 40);           // not red
    EXPECT_GT(done.Darkest, 100);                                     // grey, never black
    EXPECT_GT(done.LongestRun, 40);                                   // struck out
    EXPECT_LT(due.LongestRun, 20);
}

struct KeyCase {
    int start;  // ActiveTaskIndex before the key, -1 for none
    Qt::Key key;
    int expected;
};

class TaskListSelectionKeys : public TaskListTest, public ::testing::WithParamInterface<KeyCase> {};

// Four tasks, the second completed long ago and so not listed: the keys
// walk the resource's whole list by position.
TEST_P(TaskListSelectionKeys, WalkTheWholeTaskList)
{
    // The second task was completed nine days ago and is hidden by default, but it keeps position
    // 1. Down from 0 therefore selects 1, not the next row on screen.
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, Today - 9}, {"c", Today + 3, 0}, {"d", Today + 4, 0}});
    Paint();
    List.SetActiveTaskIndex(GetParam().start);
    QTest::keyClick(&List, GetParam().key);
    EXPECT_EQ(List.ActiveTaskIndex(), GetParam().expected);
    EXPECT_EQ(List.ActiveTask(), GetParam().expected < 0 ? nullptr : Task(GetParam().expected));
}

// Up and Down wrap around at the ends and treat -1 as standing just outside the list, so Down
// gives 0 and Up gives 3. Page Up and Page Down reach the first and last of the four tasks, as
// Home and End do.
INSTANTIATE_TEST_SUITE_P(Keys, TaskListSelectionKeys,
                         ::testing::Values(KeyCase{0, Qt::Key_Up, 3},    // wraps to the last
                                           KeyCase{-1, Qt::Key_Up, 3},   // none: the last
                                           KeyCase{3, Qt::Key_Down, 0},  // wraps to the first
                                           KeyCase{-1, Qt::Key_Down, 0}, KeyCase{0, Qt::Key_Down, 1},  // b, not listed
                                           KeyCase{2, Qt::Key_Up, 1}, KeyCase{2, Qt::Key_Home, 0},
                                           KeyCase{0, Qt::Key_End, 3}, KeyCase{3, Qt::Key_PageUp, 0},
                                           KeyCase{0, Qt::Key_PageDown, 3}));

// With no resource there is no list to walk, so the keys must leave the index at -1 and not wrap
// to a position that doesn't exist.
TEST_F(TaskListTest, SelectionKeysDoNothingWithoutAResource)
{
    Store.SetResource(nullptr);
    QTest::keyClick(&List, Qt::Key_Down);
    QTest::keyClick(&List, Qt::Key_End);
    EXPECT_EQ(List.ActiveTaskIndex(), -1);
    EXPECT_EQ(List.ActiveTask(), nullptr);
}

struct CheckCase {
    bool readOnly;
    bool toggles;
};

class TaskListCheckBox : public TaskListTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(TaskListCheckBox, ClickTogglesAndPostsUnlessReadOnly)
{
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, 0}});
    List.SetReadOnly(GetParam().readOnly);
    Paint();
    const QRect box = Row(1).CheckRect;
    // Edges count: the box's bottom-right corner is inside.
    Click(QPoint(RectRight(box), RectBottom(box)));
    // The click selects the row in both modes; ReadOnly holds back the toggle and the post, not
    // the selection.
    EXPECT_EQ(List.ActiveTask(), Task(1));
    EXPECT_EQ(Task(1)->Complete(), GetParam().toggles);
    EXPECT_EQ(Posts(), GetParam().toggles ? 1 : 0);
    // A click in the check box must not also begin the wait that opens the editor, as a click on
    // the text does.
    EXPECT_FALSE(List.EditTimerActive());
    if (GetParam().toggles) {
        // The completion time comes from the clock handed to the list, hence exactly noon.
        EXPECT_EQ(Task(1)->CompletedOn(), Noon);
        EXPECT_FALSE(Task(1)->Changed());  // posted
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TaskListCheckBox, ::testing::Values(CheckCase{false, true}, CheckCase{true, false}));

TEST_F(TaskListTest, ClickOutsideAnyRowSelectsNothing)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    // Something is selected first, so that the click has a selection to clear; the point lies
    // below the single row.
    List.SetActiveTaskIndex(0);
    Click(QPoint(50, 150));
    EXPECT_EQ(List.ActiveTask(), nullptr);
    EXPECT_EQ(Posts(), 0);
}

// A tick by key is posted at once, as one by mouse is: nothing waits for
// another row to be chosen, so quitting right after loses nothing.
TEST_F(TaskListTest, SpaceTicksAndPostsAtOnce)
{
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, 0}});
    Paint();
    QTest::keyClick(&List, Qt::Key_Down);
    ASSERT_EQ(List.ActiveTaskIndex(), 0);
    QTest::keyClick(&List, Qt::Key_Space);
    EXPECT_TRUE(Task(0)->Complete());
    EXPECT_EQ(Task(0)->CompletedOn(), Noon);
    EXPECT_EQ(Posts(), 1);
    QTest::keyClick(&List, Qt::Key_Space);
    EXPECT_FALSE(Task(0)->Complete());
    // Clearing the tick is a change like setting it and gets its own post, which makes two.
    EXPECT_EQ(Posts(), 2);
}

// One way of leaving the editor. posted covers both the store's post and the AfterEdit event: they
// come together, and only if the text was changed.
struct EditCase {
    const char* typed;  // null: nothing typed
    Qt::Key key;
    const char* description;
    bool posted;
};

class TaskListInPlaceEdit : public TaskListTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TaskListInPlaceEdit, EnterAndEscapeKeepTheText)
{
    AddTasks(Store, {{"Call Kim", Today + 1, 0}, {"Zed", Today + 2, 0}});
    std::vector<TKaTask*> edited;
    List.AfterEdit = [&](TObject*, TKaTask* Task) { edited.push_back(Task); };
    Paint();
    Click(Row(0).LineRect.center());
    ASSERT_TRUE(List.EditTimerActive());
    // Fires the timer's handler directly instead of waiting for it. A click on the text of a row
    // merely starts the timer, so there is no editor before this.
    List.EditTimerFired();
    TKaTLInPlaceEdit* editor = List.InPlaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Call Kim");
    // The editor starts 4 pixels right of and 5 below the corner of the row's text rectangle and
    // keeps its right and bottom edges.
    EXPECT_EQ(editor->geometry(), Row(0).LineRect.adjusted(4, 5, 0, 0));
    // All text is selected on opening, so the keys typed next replace \"Call Kim\" and are not
    // appended to it.
    EXPECT_EQ(editor->selectedText(), "Call Kim");
    if (GetParam().typed)
        QTest::keyClicks(editor, QString::fromLatin1(GetParam().typed));
    // Taken before the key that closes the editor, so the check follows the task itself and not
    // whatever stands at position 0 after a post.
    TKaTask* task = Task(0);
    QTest::keyClick(editor, GetParam().key);
    EXPECT_EQ(List.InPlaceEditor(), nullptr);
    EXPECT_EQ(task->Description(), QString::fromLatin1(GetParam().description));
    EXPECT_EQ(Posts(), GetParam().posted ? 1 : 0);
    EXPECT_EQ(edited.size(), GetParam().posted ? 1u : 0u);
    // The editor had the focus; it has to go back to the list when the editor closes, or the next
    // key would not reach the list.
    EXPECT_TRUE(List.hasFocus());
}

// Escape is no way to discard here: it stores the typed text just as Enter does. With nothing
// typed, neither key posts.
INSTANTIATE_TEST_SUITE_P(Keys, TaskListInPlaceEdit,
                         ::testing::Values(EditCase{"Call Kira", Qt::Key_Escape, "Call Kira", true},
                                           EditCase{"Call Kira", Qt::Key_Return, "Call Kira", true},
                                           EditCase{nullptr, Qt::Key_Escape, "Call Kim", false},
                                           EditCase{nullptr, Qt::Key_Return, "Call Kim", false}));

TEST_F(TaskListTest, DownInTheEditorAppliesTheTextAndMovesOn)
{
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, 0}});
    Paint();
    List.SetActiveTaskIndex(0);
    // F2 opens the editor at once, without the timer a click goes through.
    QTest::keyClick(&List, Qt::Key_F2);
    ASSERT_NE(List.InPlaceEditor(), nullptr);
    QTest::keyClicks(List.InPlaceEditor(), "a2");
    TKaTask* first = Task(0);
    // The key goes to the editor, not to the list. It closes the editor, stores \"a2\" and then
    // moves the selection, in one press.
    QTest::keyClick(List.InPlaceEditor(), Qt::Key_Down);
    EXPECT_EQ(List.InPlaceEditor(), nullptr);
    EXPECT_EQ(first->Description(), "a2");
    EXPECT_EQ(List.ActiveTask(), Task(1));
}

// Three separate reasons for no editor, tried in turn: the list is read-only, the task is
// completed, and the BeforeEdit handler refuses.
TEST_F(TaskListTest, NoEditorForReadOnlyCompletedOrRefused)
{
    AddTasks(Store, {{"open", Today + 1, 0}, {"done", Today + 2, Noon}});
    List.DisplayOptions()->SetShowCompletedTasks(true);
    Paint();

    List.SetReadOnly(true);
    Click(Row(0).LineRect.center());
    EXPECT_EQ(List.ActiveTask(), Task(0));
    EXPECT_FALSE(List.EditTimerActive());
    List.SetReadOnly(false);

    List.SetActiveTaskIndex(1);
    QTest::keyClick(&List, Qt::Key_F2);
    EXPECT_EQ(List.InPlaceEditor(), nullptr);  // completed

    int asked = 0;
    // AllowIt arrives as true, so a handler that leaves it alone permits the edit. OnOwnerEditTask
    // works the other way round and starts from false.
    List.BeforeEdit = [&](TObject*, TKaTask* Task, bool& AllowIt) {
        ++asked;
        EXPECT_EQ(Task, this->Task(0));
        EXPECT_TRUE(AllowIt);
        AllowIt = false;
    };
    List.SetActiveTaskIndex(0);
    QTest::keyClick(&List, Qt::Key_F2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(List.InPlaceEditor(), nullptr);
}

TEST_F(TaskListTest, InsertAddsATaskDueInAWeekWhenTheDialogAccepts)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    TKaTask* shown = nullptr;
    // Plays the dialog. The task already exists in the list when the dialog opens; returning true
    // keeps it, returning false takes it out again.
    Services.OnEditTask = [&](TKaCustomDataStore* S, TKaTask* Task) {
        EXPECT_EQ(S, &Store);
        shown = Task;
        Task->SetDescription(QStringLiteral("New one"));
        return true;
    };
    QTest::keyClick(&List, Qt::Key_Insert);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(Tasks()->Count(), 2);
    // The due date is a whole day, seven days after midnight today, although the clock stands at
    // noon; CreatedOn keeps the time.
    EXPECT_EQ(shown->DueDate(), Today + 7);
    EXPECT_EQ(shown->CreatedOn(), Noon);
    EXPECT_EQ(List.ActiveTask(), shown);
    EXPECT_EQ(Posts(), 1);
}

TEST_F(TaskListTest, ANewTaskTheDialogCancelsIsRemoved)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    Services.OnEditTask = [](TKaCustomDataStore*, TKaTask*) { return false; };
    QTest::keyClick(&List, Qt::Key_Insert);
    EXPECT_EQ(Tasks()->Count(), 1);
    EXPECT_EQ(Task(0)->Description(), "a");
    // The cancelled insert is posted too, so the store is told that the new task has gone.
    EXPECT_EQ(Posts(), 1);
}

TEST_F(TaskListTest, OwnerHandlerReplacesTheDialog)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    int dialogs = 0;
    // Counts the call and accepts, as the incremented count is above 0. The count has to stay 0
    // while an owner handler is set.
    Services.OnEditTask = [&](TKaCustomDataStore*, TKaTask*) { return ++dialogs > 0; };
    std::vector<TKaTask*> handled;
    // AllowIt starts as false and this handler leaves it so. For the existing task that changes
    // nothing in the list, but a newly inserted one is dropped.
    List.OnOwnerEditTask = [&](TObject* Sender, TKaTask* Task, TKaResource* Resource, bool& AllowIt) {
        EXPECT_EQ(Sender, &List);
        EXPECT_EQ(Resource, Store.Resource());
        EXPECT_FALSE(AllowIt);
        handled.push_back(Task);
    };
    List.SetActiveTaskIndex(0);
    QTest::keyClick(&List, Qt::Key_Return);
    QTest::keyClick(&List, Qt::Key_Insert);  // not accepted: removed again
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(handled.size(), 2u);
    // The second pointer names the task that was taken out again, so it is counted but not looked
    // into.
    EXPECT_EQ(handled[0], Task(0));
    EXPECT_EQ(Tasks()->Count(), 1);
}

TEST_F(TaskListTest, EnterWithNothingSelectedOpensNothing)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    int dialogs = 0;
    Services.OnEditTask = [&](TKaCustomDataStore*, TKaTask*) { return ++dialogs > 0; };
    QTest::keyClick(&List, Qt::Key_Return);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(TaskListTest, DoubleClickEditsTheTaskOrAddsOneBelowTheRows)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    std::vector<TKaTask*> shown;
    // Refuses both times. A refusal leaves the existing task in place and removes the one just
    // added, which is why the count stays 1.
    Services.OnEditTask = [&](TKaCustomDataStore*, TKaTask* Task) {
        shown.push_back(Task);
        return false;
    };
    QTest::mouseDClick(&List, Qt::LeftButton, Qt::NoModifier, Row(0).LineRect.center());
    QTest::mouseDClick(&List, Qt::LeftButton, Qt::NoModifier, QPoint(60, 170));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->Description(), "a");
    EXPECT_EQ(Tasks()->Count(), 1);  // the new one was cancelled
    // The first press of a double click looks like a single click on the row; the editor must not
    // open later, behind the dialog.
    EXPECT_FALSE(List.EditTimerActive());
}

TEST_F(TaskListTest, AddingWithoutAResourceAsksForOne)
{
    Store.SetResource(nullptr);
    // The answer is set before the key, because the question is asked and answered while the key
    // is being handled.
    Boxes.Answer(TModalResult::mrNo);
    QTest::keyClick(&List, Qt::Key_Insert);
    ASSERT_EQ(Boxes.Asked().size(), 1u);
    EXPECT_EQ(Boxes.Asked()[0].Text, "No resource has been selected. Would you like to select one now?");
    EXPECT_EQ(Posts(), 0);
}

struct DeleteCase {
    TModalResult answer;
    bool deleted;
};

class TaskListDelete : public TaskListTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TaskListDelete, AsksFirst)
{
    AddTasks(Store, {{"Water plants", Today + 1, 0}, {"b", Today + 2, 0}});
    Paint();
    List.SetActiveTaskIndex(0);
    // Refreshes recorded so far are subtracted below, so that only those caused by the delete are
    // counted.
    const auto refreshes = Store.Journal.count("RefreshTasks");
    Boxes.Answer(GetParam().answer);
    QTest::keyClick(&List, Qt::Key_Delete);
    ASSERT_EQ(Boxes.Asked().size(), 1u);
    EXPECT_EQ(Boxes.Asked()[0].Text, "Delete Water plants from your task list?\r\n\nThis operation cannot be undone!");
    EXPECT_EQ(Boxes.Asked()[0].Buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(Tasks()->Count(), GetParam().deleted ? 1 : 2);
    EXPECT_EQ(Posts(), GetParam().deleted ? 1 : 0);
    EXPECT_EQ(Store.Journal.count("RefreshTasks") - refreshes, GetParam().deleted ? 1 : 0);
    if (GetParam().deleted) {
        // The selected task is gone, so the selection must be empty and not point at the freed
        // record or slip to the next task.
        EXPECT_EQ(List.ActiveTask(), nullptr);
        Paint();
        EXPECT_EQ(Listed().join(','), "b");
    } else {
        EXPECT_EQ(List.ActiveTask(), Task(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TaskListDelete,
                         ::testing::Values(DeleteCase{TModalResult::mrYes, true},
                                           DeleteCase{TModalResult::mrNo, false}));

// Where the right click lands, the mode, and which of the three items should then be enabled.
struct MenuCase {
    bool onRow;
    bool readOnly;
    bool add, edit, del;
};

class TaskListMenu : public TaskListTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TaskListMenu, ItemsByTheSelection)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    List.SetReadOnly(GetParam().readOnly);
    Paint();
    // The right click sets the selection before the menu opens: a row's text selects that task,
    // the empty space below the rows selects none.
    Click(GetParam().onRow ? Row(0).LineRect.center() : QPoint(60, 170), Qt::RightButton);
    QMenu* menu = List.BuiltInMenu();
    EXPECT_TRUE(menu->isVisible());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Add Task...");
    EXPECT_EQ(items[1]->text(), "Edit Task...");
    EXPECT_EQ(items[2]->text(), "Delete Task...");
    EXPECT_EQ(items[0]->isEnabled(), GetParam().add);
    EXPECT_EQ(items[1]->isEnabled(), GetParam().edit);
    EXPECT_EQ(items[2]->isEnabled(), GetParam().del);
    EXPECT_FALSE(List.EditTimerActive());
}

// Add needs no task and stays enabled in empty space, while Edit and Delete need one. ReadOnly
// disables all three even on a row.
INSTANTIATE_TEST_SUITE_P(Cases, TaskListMenu,
                         ::testing::Values(MenuCase{true, false, true, true, true},
                                           MenuCase{false, false, true, false, false},
                                           MenuCase{true, true, false, false, false}));

TEST_F(TaskListTest, MenuItemsEditAndDelete)
{
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, 0}});
    Paint();
    std::vector<TKaTask*> shown;
    Services.OnEditTask = [&](TKaCustomDataStore*, TKaTask* Task) {
        shown.push_back(Task);
        return true;
    };
    Click(Row(1).LineRect.center(), Qt::RightButton);
    List.BuiltInMenu()->actions()[1]->trigger();
    ASSERT_EQ(shown.size(), 1u);
    // Compared before the delete below, after which this pointer would no longer name a live task.
    EXPECT_EQ(shown[0], Task(1));

    Boxes.Answer(TModalResult::mrYes);
    // Delete acts on the task the right click selected, and asks first, hence the answer set in
    // advance.
    List.BuiltInMenu()->actions()[2]->trigger();
    EXPECT_EQ(Tasks()->Count(), 1);

    // The handler from above accepts, so the new task stays and the count returns to 2.
    List.BuiltInMenu()->actions()[0]->trigger();
    EXPECT_EQ(Tasks()->Count(), 2);
}

TEST_F(TaskListTest, EmptyCaptionLeavesItsItemOut)
{
    List.MenuCaptions.DeleteTask.clear();
    // The menu is built again here to take up the changed captions. The remaining items move up,
    // so code that picks items by index has to allow for that.
    List.InitializeDefaultPopup();
    ASSERT_EQ(List.BuiltInMenu()->actions().size(), 2);
    EXPECT_EQ(List.BuiltInMenu()->actions()[1]->text(), "Edit Task...");
}

// Rows start below the head and are a fixed height; the list shows some of
// 20 tasks.
class TaskListScroll : public TaskListTest {
protected:
    // Due dates rise by a day with each task, so list order and index agree: Task(5) is the sixth
    // row when nothing is scrolled.
    void SetUp() override
    {
        TaskListTest::SetUp();
        for (int i = 0; i < 20; ++i)
            AddTasks(Store, {{"task", Today + 1 + i, 0}});
        Paint();
        Shown = List.VisibleCount();
        // The number of rows that fit depends on the font. The tests need some rows on screen and
        // some left over; a failed assertion here keeps the test body from running.
        ASSERT_GT(Shown, 2);
        ASSERT_LT(Shown, 20);
    }
    int Shown = 0;
};

TEST_F(TaskListScroll, ScrollBarStepsAndPages)
{
    QScrollBar* bar = List.ScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    // The bar's range is the highest first row that still fills the list. With 7 rows shown, that
    // is 20 - 7 = 13.
    EXPECT_EQ(bar->maximum(), 20 - Shown);
    EXPECT_EQ(bar->pageStep(), Shown);

    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);  // already at the top
    EXPECT_EQ(List.TopIndex(), 0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(List.TopIndex(), 1);
    Paint();
    EXPECT_EQ(List.ListedTasks().at(1), Row(0).Task);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Paint();
    // With 7 rows shown: from 1 a page leads to 8, the next one would reach 15 and is held at 13,
    // and a page back gives 6.
    EXPECT_EQ(List.TopIndex(), 1 + Shown);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // less than a page left: the last page
    Paint();
    EXPECT_EQ(List.TopIndex(), 20 - Shown);
    EXPECT_EQ(List.RemainingCount(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // nothing remains
    EXPECT_EQ(List.TopIndex(), 20 - Shown);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    Paint();
    // If two pages exceed the 20 tasks, the result stops at 0; 12 rows shown would otherwise give
    // -4.
    EXPECT_EQ(List.TopIndex(), 20 - 2 * Shown < 0 ? 0 : 20 - 2 * Shown);
}

TEST_F(TaskListScroll, KeysKeepTheSelectionInView)
{
    QTest::keyClick(&List, Qt::Key_End);
    Paint();
    EXPECT_EQ(List.TopIndex(), 20 - Shown);
    // End scrolls just far enough: the last task sits in the bottom row, not at the top.
    EXPECT_EQ(Row(Shown - 1).Task, Task(19));
    QTest::keyClick(&List, Qt::Key_Down);  // wraps to the first
    Paint();
    EXPECT_EQ(List.TopIndex(), 0);
    EXPECT_EQ(Row(0).Task, Task(0));
}

// The editor lies over the row of its task. If it stayed open while the rows moved, it would cover
// a different task.
TEST_F(TaskListScroll, ScrollingClosesTheEditor)
{
    List.SetActiveTaskIndex(0);
    QTest::keyClick(&List, Qt::Key_F2);
    ASSERT_NE(List.InPlaceEditor(), nullptr);
    List.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(List.InPlaceEditor(), nullptr);
}

TEST_F(TaskListScroll, MaxVisibleTasksLimitsTheRows)
{
    List.SetMaxVisibleTasks(2);
    Paint();
    EXPECT_EQ(List.VisibleCount(), 2);
    EXPECT_EQ(List.TaskArray().size(), 2u);
    // Rows beyond the limit count as remaining even when there is room for them: 20 - 2 = 18.
    EXPECT_EQ(List.RemainingCount(), 18);
}

// Pages of 150 pixels take six rows of 17 tasks: three pages; each page
// starts with the first task the one before did not draw.
TEST_F(TaskListTest, PrintedPagesContinueTheList)
{
    for (int i = 0; i < 17; ++i)
        AddTasks(Store, {{"task", Today + 1 + i, 0}});
    Paint();
    const int screenTop = List.TopIndex();
    // A copy of the screen's layout, compared after printing. Printing uses its own layout, and
    // hit tests must go on reading the one from the screen.
    const TKaTaskListLayout screen = List.ScreenLayout();

    QImage page(300, 150, QImage::Format_RGB32);
    std::vector<int> firsts;
    int first = 0;
    int pages = 0;
    // Prints until the list reports -2, passing each LastPrintLine back as the next first line.
    // The bound of 10 ends the test if the end is never reported.
    while (pages < 10) {
        page.fill(Qt::white);
        TCanvas canvas(&page);
        // Computed with the same page, angle and first line as the call below, to show which tasks
        // that page takes.
        const TKaTaskListLayout layout = List.LayoutFor(canvas, page.rect(), ra0, first, true);
        List.RenderToCanvas(&canvas, page.rect(), ra0, 1.0, 0, first, -1, gr30Min, true);
        ++pages;
        ASSERT_FALSE(layout.Rows.empty());
        firsts.push_back(layout.Rows.front().ListIndex);
        EXPECT_EQ(List.LastPrintLine(), layout.LastPrintLine);
        if (List.LastPrintLine() == -2)
            break;
        // The next page starts one past the last task drawn, so none is printed twice or skipped:
        // the pages begin at 0, 6 and 12.
        EXPECT_EQ(List.LastPrintLine(), layout.Rows.back().ListIndex + 1);
        first = List.LastPrintLine();
    }
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(firsts.front(), 0);
    // The screen's state is the screen's.
    EXPECT_EQ(List.TopIndex(), screenTop);
    EXPECT_EQ(List.ScreenLayout(), screen);
}

TEST_F(TaskListTest, PrintingAnEmptyListIsOnePage)
{
    QImage page(300, 150, QImage::Format_RGB32);
    TCanvas canvas(&page);
    // A leftover from an earlier print. It has to be overwritten with -2, or a loop waiting for
    // the end would go on.
    List.SetLastPrintLine(7);
    List.RenderToCanvas(&canvas, page.rect(), ra0, 1.0, 0, 0, -1, gr30Min, true);
    EXPECT_EQ(List.LastPrintLine(), -2);
}

TEST_F(TaskListTest, FocusedEmptyListHighlightsItsFirstRow)
{
    ASSERT_TRUE(List.hasFocus());
    QImage image = Paint();
    // FirstRow is filled in even when no task is listed, so the highlight has a place to go.
    const QRect first = List.ScreenLayout().FirstRow;
    const QPoint probe = first.center();
    EXPECT_EQ(PixelColor(image, probe.x(), probe.y()), ColorToRGB(clHighlight));
    List.clearFocus();
    image = Paint();
    EXPECT_EQ(PixelColor(image, probe.x(), probe.y()), ColorToRGB(clWindow));
}

TEST_F(TaskListTest, SelectedRowHighlightedOnScreenOnly)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    List.SetActiveTaskIndex(0);
    QImage image = Paint();
    const QRect line = List.ScreenLayout().Rows.at(0).Line;
    // Near the row's right end and close to its top, where the one-letter text doesn't reach, so
    // the pixel shows the background.
    const QPoint probe(RectRight(line) - 3, line.top() + 3);
    EXPECT_EQ(PixelColor(image, probe.x(), probe.y()), ColorToRGB(clHighlight));

    // The same size as the control, so the probe falls in the same row. The page isn't filled
    // first: the white found there is painted by the print itself.
    QImage page(260, 200, QImage::Format_RGB32);
    TCanvas canvas(&page);
    List.RenderToCanvas(&canvas, page.rect(), ra0, 1.0, 0, 0, -1, gr30Min, true);
    // Painting has to be finished before pixels are read from the image.
    canvas.Release();
    EXPECT_EQ(PixelColor(page, probe.x(), probe.y()), clWhite);
}

TEST_F(TaskListTest, LinkRepaintsAndIgnoresDates)
{
    EXPECT_EQ(List.GetControlType(), itTasks);
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    // Sent as if another control had moved to a new date. A task list has no current date, so
    // neither the selection nor the listed tasks may change.
    List.LinkHandler(nullptr, KA_NOTIFY_DATE_CHANGED, QVariant(Today + 3));
    EXPECT_EQ(List.ActiveTask(), nullptr);
    EXPECT_EQ(Listed().join(','), "a");
}

TEST_F(TaskListTest, NewControlSizeAndDefaults)
{
    TKaTaskList fresh;
    EXPECT_EQ(fresh.size(), QSize(169, 225));
    EXPECT_EQ(fresh.MaxVisibleTasks(), 250);
    // Nothing has been printed yet. This differs from -2, which says that a print has reached the
    // end.
    EXPECT_EQ(fresh.LastPrintLine(), -1);
    EXPECT_EQ(fresh.ActiveTaskIndex(), -1);
    EXPECT_EQ(fresh.DisplayOptions()->CheckStyle(), csCheck);
    EXPECT_EQ(fresh.DisplayOptions()->DueDateFormat(), ShortDateFormat(QLocale()));
    EXPECT_EQ(fresh.TaskHeadAttributes()->Color(), clSilver);
    // The head starts with the same font settings as the control itself.
    EXPECT_EQ(fresh.TaskHeadAttributes()->Font()->Data(), fresh.Font()->Data());
}

}  // namespace

namespace {

TEST_F(TaskListTest, TurnedPrintoutPutsTheHeadAlongTheRightEdge)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    QImage page(300, 150, QImage::Format_RGB32);
    page.fill(Qt::white);
    TCanvas canvas(&page);
    // Laid out in logical size, 150 wide and 300 high, although the image is 300 by 150.
    const TKaTaskListLayout layout = List.LayoutFor(canvas, page.rect(), ra90, 0, true);
    List.RenderToCanvas(&canvas, page.rect(), ra90, 1.0, 0, 0, -1, gr30Min, true);
    canvas.Release();
    // Logical y runs to the left from the right edge under ra90.
    EXPECT_EQ(PixelColor(page, 300 - (layout.HeadFill.top() + 2), 75), clSilver);
    // x 150 is logical y 150, halfway down the turned page and well below the single row, so the
    // paper shows.
    EXPECT_EQ(PixelColor(page, 150, 75), clWhite);
    EXPECT_EQ(List.LastPrintLine(), -2);
}

TEST_F(TaskListTest, ReloadedTasksDropTheSelectionAndTheDrawnRows)
{
    AddTasks(Store, {{"a", Today + 1, 0}, {"b", Today + 2, 0}});
    Paint();
    List.SetActiveTaskIndex(1);
    // Copied before the reload, because the row's record belongs to a paint of the old tasks.
    const QRect box = Row(0).CheckRect;
    // What a store's reload does: the old records are freed.
    Tasks()->ClearTasks();
    AddTasks(Store, {{"c", Today + 3, 0}});
    // Clicks where a check box was drawn, before any repaint. The drawn rows must already be
    // forgotten: a hit would lead to a freed task.
    Click(box.center());
    EXPECT_EQ(List.ActiveTask(), nullptr);
    EXPECT_EQ(Posts(), 0);
    Paint();
    // After a paint the new rows can be hit again.
    Click(Row(0).CheckRect.center());
    EXPECT_EQ(List.ActiveTask(), Task(0));
    EXPECT_TRUE(Task(0)->Complete());
}

TEST_F(TaskListScroll, TheFirstRowShownStaysWithinAShorterList)
{
    List.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Paint();
    ASSERT_GT(List.TopIndex(), 2);
    // Completed tasks are hidden by default, so only the first two stay listed while the list is
    // scrolled beyond them.
    for (int i = 2; i < 20; ++i)
        Task(i)->SetComplete(true);
    Paint();
    EXPECT_EQ(List.ListedTasks().size(), 2u);
    // The first row is pulled back to the last listed index, 2 - 1 = 1, and not to 0, so one of
    // the two tasks is in view.
    EXPECT_EQ(List.TopIndex(), 1);
    EXPECT_EQ(List.VisibleCount(), 1);
    EXPECT_EQ(Row(0).Task, Task(1));
}

TEST_F(TaskListScroll, WheelScrollsByARow)
{
    // In Qt a delta of 120 is one notch of a common wheel, and a negative one turns towards the
    // user. One notch moves the list by one row.
    QWheelEvent down(QPointF(50, 50), List.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&List, &down);
    EXPECT_EQ(List.TopIndex(), 1);
    QWheelEvent up(QPointF(50, 50), List.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&List, &up);
    EXPECT_EQ(List.TopIndex(), 0);
}

}  // namespace

namespace {

TEST_F(TaskListTest, ShiftF10ShowsTheBuiltInMenuUnlessTheProgramHasOne)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    QTest::keyClick(&List, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(List.BuiltInMenu()->isVisible());
    EXPECT_FALSE(List.BuiltInMenu()->actions()[1]->isEnabled());  // nothing selected
    List.BuiltInMenu()->hide();

    QMenu own;
    own.addAction(QStringLiteral("Own"));
    List.SetPopupMenu(&own);
    // With a menu of its own set, neither the menu key nor the right click may open the built-in
    // one.
    QTest::keyClick(&List, Qt::Key_Menu);
    EXPECT_FALSE(List.BuiltInMenu()->isVisible());
    Click(Row(0).LineRect.center(), Qt::RightButton);
    EXPECT_FALSE(List.BuiltInMenu()->isVisible());
    EXPECT_TRUE(own.isVisible());
    EXPECT_EQ(List.ActiveTask(), nullptr);  // the program's menu takes the click
    own.hide();
    // The menu is a local and is destroyed at the end of the test, before the list, so the list
    // must let go of it first.
    List.SetPopupMenu(nullptr);
}

TEST_F(TaskListTest, ReadOnlyDoubleClickOnlySelects)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    List.SetReadOnly(true);
    Paint();
    // ReadOnly limits the mouse here: the double click selects the task and opens no dialog, and
    // the timer-free Enter key after it still does.
    int dialogs = 0;
    Services.OnEditTask = [&](TKaCustomDataStore*, TKaTask*) { return ++dialogs > 0; };
    QTest::mouseDClick(&List, Qt::LeftButton, Qt::NoModifier, Row(0).LineRect.center());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(List.ActiveTask(), Task(0));
    // The keyboard does not consult ReadOnly.
    QTest::keyClick(&List, Qt::Key_Return);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(TaskListTest, SettingsRepaintAndHeadFontChangesReachTheList)
{
    AddTasks(Store, {{"a", Today + 1, 0}});
    Paint();
    // Heights are compared with those before the change, not with fixed numbers, because they
    // depend on the font. The layout is renewed by a paint, hence the Paint after each size
    // change.
    const int head = List.ScreenLayout().FirstRow.top();
    List.TaskHeadAttributes()->Font()->SetSize(16);
    Paint();
    EXPECT_GT(List.ScreenLayout().FirstRow.top(), head);
    const int row = List.ScreenLayout().RowHeight;
    List.Font()->SetSize(14);
    Paint();
    EXPECT_GT(List.ScreenLayout().RowHeight, row);
}

}  // namespace
