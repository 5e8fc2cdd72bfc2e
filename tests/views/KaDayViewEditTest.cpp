// The day view's behaviour driven by real key and mouse events on an
// offscreen view over a store kept in memory: moving through lines and
// dates, the control link, the edit timer and the in-place editor, the edit
// dialog (played by the test services), deleting, the built-in menu and
// navigation buttons, drag and drop of events, and a read-only view
// refusing every change. Points are taken from the layout the view kept
// from its last screen rendering.
#include "KaDayView.h"

#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "MemoryDataStore.h"
#include "TestServices.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

namespace {

// 3 June 2024, a Monday. A TDateTime counts days, with the time of day as the fraction, so Monday
// + 1 is Tuesday at midnight and Monday + 7 is the next Monday.
const TDateTime Monday = EncodeDate(2024, 6, 3);

// Adds whole days and a fraction of a day to Monday. At(9) is Monday 9:00, At(14, 0, 2) is
// Wednesday 14:00, and a negative offset goes back, so At(10, 0, -1) is Sunday 10:00.
TDateTime At(int hour, int minute = 0, int dayOffset = 0)
{
    return Monday + dayOffset + EncodeTime(hour, minute, 0, 0);
}

// Records what reaches it through the control link.
class TLinkSpy : public TKaLinkableControl {
public:
    TKaItemType GetControlType() const override { return itDayView; }
    void RenderToCanvas(TCanvas*, QRect, TKaRotationAngle, double, TDateTime, int, int, TKaGranularity, bool) override
    {}
    // Keeps the notifications in order of arrival. The value is stored as a double, which is how a
    // date travels, so it can be compared with a TDateTime directly.
    void LinkHandler(TObject*, int NotificationType, const QVariant& Value) override
    {
        Received.push_back({NotificationType, Value.toDouble()});
    }
    std::vector<std::pair<int, double>> Received;
};

// A store whose posts can be made to fail, as a full disk would.
class TFailingStore : public TMemoryDataStore {
public:
    // Throws before the base class is reached, so a failed post does none of the base's work and
    // the events keep their changed mark.
    void PostEvents() override
    {
        if (FailPosts)
            throw EKaException(QStringLiteral("Disk full."));
        TMemoryDataStore::PostEvents();
    }
    // Off at first so that the setup can post. A test turns it on just for the step that has to
    // fail.
    bool FailPosts = false;
};

// One connected store with one resource, one shown and focused view, a fixed clock and scripted
// services, built anew for each test. Tests act through Qt events, then read the view's state and
// the store's journal.
class DayViewEdit : public ::testing::Test {
protected:
    // The order matters: the store, clock and date are set before Loaded, which scrolls to the top
    // hour, and the view is shown and active before it asks for the focus. The closing Paint fills
    // the layout that the points are taken from.
    DayViewEdit()
    {
        store.AddResource(1, QStringLiteral("Ada Quill"), true);
        store.SetConnected(true);
        view.SetDataStore(&store);
        view.SetClock(&clock);
        view.SetDate(Monday);
        view.Loaded();
        view.resize(700, 900);
        view.show();
        // Qt gives a widget the keyboard focus only once its window is active, so without this the
        // setFocus below would not take hold.
        QApplication::setActiveWindow(&view);
        view.setFocus();
        Paint();
    }

    // Grabbing paints the widget at once, without waiting for the event loop. The picture is
    // thrown away; what counts is the layout and the event array that painting refreshes. Call it
    // after a change and before asking for a point.
    void Paint() { (void)view.grab(); }

    const TKaLineRec& Line(int col, int line) const
    {
        return view.LineMatrix()[static_cast<size_t>(col)][static_cast<size_t>(line)];
    }
    // The middle of a cell of a line shown, from the last screen rendering.
    QPoint CellPoint(int col, int line) const
    {
        // A negative top marks a line scrolled out of sight, and a click there would miss. The
        // check does not stop the test, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        const QRect r = Line(col, line).Rec;
        EXPECT_GE(r.top(), 0) << "line " << line << " is not shown";
        return r.center() + QPoint(0, 1);
    }
    // Finds the first box drawn for the event, or null when it was not drawn. An event drawn on
    // several days has several boxes, so a test that needs a later one has to search the array
    // itself. The pointer leads into the view's array; do not keep it across a repaint.
    const TKaEventRec* Hit(const TKaEvent* event) const
    {
        for (const TKaEventRec& hit : view.EventArray())
            if (hit.Event == event)
                return &hit;
        return nullptr;
    }
    QPoint EventPoint(const TKaEvent* event) const
    {
        // A missing event is reported as a failure and the test goes on with the point 0, 0, so
        // look at this message before any later ones.
        const TKaEventRec* hit = Hit(event);
        EXPECT_NE(hit, nullptr) << "event not drawn";
        // Near the top, on the event's first line.
        return hit ? QPoint(hit->Rec.center().x(), hit->Rec.top() + 3) : QPoint();
    }
    int EventCount() const { return store.Resource()->Schedule()->EventCount(); }
    // Counts the posts noted in the store's journal since the test began, setup included. Tests
    // therefore take the number before a step and compare it with the number after.
    int Posts() const { return static_cast<int>(store.Journal.count(QStringLiteral("PostEvents"))); }
    // Searches depth first and goes into submenus, so "Next Month" is found although it sits under
    // "Change Date". The text must match exactly; null means that no item has it.
    QAction* MenuAction(QMenu* menu, const QString& caption) const
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == caption)
                return action;
            if (action->menu())
                if (QAction* inner = MenuAction(action->menu(), caption))
                    return inner;
        }
        return nullptr;
    }

public:
    // Enters, moves over the view and drops, as a drag does; true when the
    // view took the drop.
    bool SendDrop(const QMimeData& data, QPoint at)
    {
        // Sent in the order in which Qt delivers a drag. The answer to the move is not looked at,
        // so a refusal counts here only if the enter or the drop event shows it.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    // dragStart is the time of the cell where the drag began, which lets the view shift the event
    // by a difference rather than set its start. Public because the read-only cases call it from
    // lambdas outside the class. The data lives on the stack for the length of the call.
    bool Drop(TKaEvent* event, TDateTime dragStart, QPoint at)
    {
        TKaEventDragObject data(event, dragStart);
        return SendDrop(data, at);
    }

protected:
    // Deliberately off the half hour: a result of 10:17 can come only from the clock and not from
    // a line of the view.
    TFixedClock clock{At(10, 17)};
    // Declared before the view, so it is destroyed after it and the view never outlives its store.
    TFailingStore store;
    TKaDayView view;
    TTestServices services;
    // Each scope is declared after the service it refers to, so it ends before that service is
    // destroyed. Keep these pairs in this order.
    TScopedService<TKaServices> servicesScope{services};
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> dialogsScope{dialogs};
};

// ---- Lines and the keyboard

struct KeyCase {
    const char* name;
    // Rows are half-hour lines counted from midnight, 0 to 47.
    int startRow;
    Qt::Key key;
    int row;
};

// GoogleTest finds this by the type of its argument, so it must stay in the type's namespace. It
// makes a failing case print its name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because DayViewEdit already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class DayViewKeys : public DayViewEdit, public ::testing::WithParamInterface<KeyCase> {};

// Paints before the key, so that the move starts from a current layout, and again after it, so
// that the row's rectangle is read where the view scrolled it to.
TEST_P(DayViewKeys, MoveTheRowAndKeepItInView)
{
    const KeyCase& c = GetParam();
    view.SetActiveRow(c.startRow);
    Paint();
    QTest::keyClick(&view, c.key);
    EXPECT_EQ(view.ActiveRow(), c.row);
    Paint();
    // All of the row shows: inside the cells, below the headers.
    const QRect row = Line(0, c.row).Rec;
    // The column's rectangle covers the cells without the header, so a row scrolled partly under
    // the header fails the check of the tops.
    const QRect cells = view.ColRects()[0].Rec;
    EXPECT_GE(row.top(), cells.top());
    EXPECT_LE(RectBottom(row), RectBottom(cells));
    EXPECT_GE(view.TopLine(), 0);
    EXPECT_LE(view.TopLine(), view.LineCount() - view.VisibleLines() + 1);
}

// The page cases start so near the ends that they are cut off at 0 or 47 without knowing how many
// lines are visible. The names become part of the test names, where GoogleTest allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, DayViewKeys,
                         ::testing::Values(KeyCase{"down", 20, Qt::Key_Down, 21}, KeyCase{"up", 20, Qt::Key_Up, 19},
                                           KeyCase{"up_at_the_top", 0, Qt::Key_Up, 0},
                                           KeyCase{"down_at_the_end", 47, Qt::Key_Down, 47},
                                           KeyCase{"home", 30, Qt::Key_Home, 0}, KeyCase{"end", 20, Qt::Key_End, 47},
                                           KeyCase{"page_down_near_the_end", 45, Qt::Key_PageDown, 47},
                                           KeyCase{"page_up_near_the_top", 3, Qt::Key_PageUp, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayViewEdit, PageKeysMoveByTheVisibleLines)
{
    view.SetActiveRow(10);
    Paint();
    const int visible = view.VisibleLines();
    // A page has to differ clearly from a single step of an arrow key. The view must also stay
    // small enough for 10 + visible not to pass row 47, or the expected row would be cut off.
    ASSERT_GT(visible, 2);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.ActiveRow(), 10 + visible);
    QTest::keyClick(&view, Qt::Key_PageUp);
    EXPECT_EQ(view.ActiveRow(), 10);
}

TEST_F(DayViewEdit, TopHourScrollsToItsLineAgainAfterScrollingAway)
{
    // Loading scrolled to the default top hour, 7:00.
    EXPECT_EQ(view.TopHour(), h_07);
    EXPECT_EQ(view.TopLine(), 14);
    view.ScrollBy(-5);
    view.SetTopHour(h_07);
    EXPECT_EQ(view.TopLine(), 14);
    view.SetGranularity(gr15Min);
    view.SetTopHour(h_03);
    EXPECT_EQ(view.TopLine(), 12);
    view.SetGranularity(gr30Min);
}

TEST_F(DayViewEdit, FocusWithoutARowSelectsTheTopLine)
{
    // A view of its own is needed, since the fixture's view was already given the focus and with
    // it a row. This one has no store either, so the selection cannot depend on having data.
    TKaDayView fresh;
    fresh.resize(400, 600);
    fresh.SetTopLine(16);
    fresh.show();
    QApplication::setActiveWindow(&fresh);
    ASSERT_EQ(fresh.ActiveRow(), -1);
    fresh.setFocus();
    // The row taken is the line at the top of the screen, 16 or 8:00, and not row 0, which would
    // scroll the view away on mere focus.
    EXPECT_EQ(fresh.ActiveRow(), 16);
}

TEST_F(DayViewEdit, LeftAndRightMoveTheDateThroughTheLinkWithoutEcho)
{
    TKaControlLink link;
    TKaDayView other;
    TLinkSpy spy;
    view.SetControlLink(&link);
    other.SetControlLink(&link);
    spy.SetControlLink(&link);
    other.SetDate(Monday);
    // Forgets whatever the line above sent through the link, so that the counts below start from
    // nothing.
    spy.Received.clear();

    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.Date(), Monday + 1);
    EXPECT_EQ(other.Date(), Monday + 1);
    // Only the view that moved told the others; the one told stayed quiet.
    ASSERT_EQ(spy.Received.size(), 1u);
    EXPECT_EQ(spy.Received[0].first, KA_NOTIFY_DATE_CHANGED);
    // The notification carries the new date as its value, and the listeners take the date from
    // there.
    EXPECT_EQ(spy.Received[0].second, Monday + 1);
    EXPECT_EQ(store.Date(), Monday + 1);

    QTest::keyClick(&view, Qt::Key_Left);
    // From Tuesday two steps left lead to Sunday, Monday - 1. With the step right that makes three
    // notifications, one for each key; an echo from the other view would raise the count.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(other.Date(), Monday - 1);
    EXPECT_EQ(spy.Received.size(), 3u);

    // Repaint notifications are taken, others ignored.
    other.LinkHandler(&view, KA_NOTIFY_REPAINT_VIEWS, {});
    // The value 0.0 would be a valid day number, so a handler that read the value without looking
    // at the type would move the date.
    other.LinkHandler(&view, 7, QVariant(0.0));
    EXPECT_EQ(other.Date(), Monday - 1);
}

TEST_F(DayViewEdit, TabLeavesForTheNextControlAndTheWheelScrolls)
{
    // The window owns both children, which is why they are created with new and not deleted here.
    // Qt's tab order follows the order of creation, so the view comes first and the line edit
    // after it.
    QWidget window;
    auto* inner = new TKaDayView(nullptr, &window);
    auto* after = new QLineEdit(&window);
    inner->resize(400, 600);
    inner->move(0, 0);
    after->move(0, 610);
    window.resize(400, 650);
    window.show();
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    ASSERT_TRUE(inner->hasFocus());
    // The view handles many keys itself but has to leave Tab to Qt, or the focus could not get out
    // of it with the keyboard.
    QTest::keyClick(inner, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_TRUE(inner->hasFocus());

    view.SetTopLine(10);
    // One notch away from the user scrolls up by three lines.
    QWheelEvent wheel(QPointF(200, 300), view.mapToGlobal(QPointF(200, 300)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_EQ(view.TopLine(), 7);
}

TEST_F(DayViewEdit, TheViewsKeysComeBeforeTheWindowsShortcuts)
{
    QWidget window;
    auto* inner = new TKaDayView(nullptr, &window);
    inner->resize(400, 600);
    int fired = 0;
    auto* action = new QAction(&window);
    // Qt first offers a key to the focused widget as a shortcut override. If the view did not
    // claim it there, this action would take the Down key, fired would be 1 and the row would stay
    // at 10.
    action->setShortcut(QKeySequence(Qt::Key_Down));
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.addAction(action);
    window.resize(400, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    inner->SetActiveRow(10);
    QTest::keyClick(inner, Qt::Key_Down);
    EXPECT_EQ(inner->ActiveRow(), 11);
    EXPECT_EQ(fired, 0);
}

TEST_F(DayViewEdit, ScrollBarFollowsAndDrivesTheTopLine)
{
    QScrollBar* bar = view.ScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int visible = view.VisibleLines();
    EXPECT_EQ(bar->pageStep(), visible);
    // The bar's range ends at the same limit as the top line, so the bottom of the bar and the end
    // of the day coincide.
    EXPECT_EQ(bar->maximum(), view.LineCount() - visible + 1);
    EXPECT_EQ(bar->value(), view.TopLine());
    // Beside the cells, in the room the columns leave.
    EXPECT_GE(bar->geometry().left(), RectRight(view.ColRects().back().Rec));
    EXPECT_LE(RectRight(bar->geometry()), view.width() - 2);

    view.SetTopLine(9);
    const int top = view.TopLine();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.TopLine(), top + 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view.TopLine(), std::max(0, top + 1 - visible));
    // Far beyond the range on purpose: the slider holds the position to its maximum, and the view
    // has to follow to its last top line.
    bar->setSliderPosition(1000);
    EXPECT_EQ(view.TopLine(), view.LineCount() - visible + 1);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Two lines short of the end the thumb already shows the end.
    view.SetTopLine(view.LineCount() - visible - 1);
    // Here the bar's value is two more than the top line. Near the end the value of the bar
    // therefore cannot be read as the top line.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(DayViewEdit, GrowingAtTheEndScrollsBackUp)
{
    // 100 is more than the 48 lines there are, so this lands on the last allowed top line.
    view.SetTopLine(100);
    Paint();
    const int top = view.TopLine();
    ASSERT_EQ(top, view.LineCount() - view.VisibleLines() + 1);
    view.resize(700, 1400);
    EXPECT_LT(view.TopLine(), top);
    // The limit for the new height. Keeping the old top line would leave an empty strip below the
    // last line, since the taller view shows more lines. No Paint comes between, so the resize
    // itself must correct the top line.
    EXPECT_EQ(view.TopLine() + view.VisibleLines(), view.LineCount() + 1);
}

// ---- The mouse and the in-place editor

TEST_F(DayViewEdit, ClickAndWaitOpensTheEditorClickAndMoveStartsADrag)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    const QPoint p = EventPoint(event);
    int clicks = 0;
    view.OnClick = [&](TObject*) { ++clicks; };

    QTest::mouseClick(&view, Qt::LeftButton, {}, p);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view.ActiveEvent(), event);
    EXPECT_EQ(view.ActiveRow(), 18);
    EXPECT_TRUE(view.EditTimerActive());
    // Plays the end of the waiting time by hand, so that the test neither sleeps nor depends on
    // the length of the timer.
    view.EditTimerFired();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    EXPECT_EQ(view.InPlaceEditor()->toPlainText(), QStringLiteral("Stand-up"));
    EXPECT_EQ(view.EditingEvent(), event);
    // Right of the icons and the gutter, inside the event's box.
    const QRect editor = view.InPlaceEditor()->geometry();
    // The editor covers the event's text but leaves the icons and the gutter free, so its left
    // edge depends on which icons were drawn. The rectangles come from the last painting.
    EXPECT_EQ(editor.left(), RectRight(view.ActiveIconRec()) + view.GutterWidth() + 5);
    EXPECT_EQ(editor.top(), view.ActiveEventRec().top() + 5);
    EXPECT_EQ(RectRight(editor), RectRight(view.ActiveEventRec()));
    view.EndEdit();
    EXPECT_EQ(view.InPlaceEditor(), nullptr);

    // Pressed and moved: a drag from the cell pressed, and no editor.
    QTest::mousePress(&view, Qt::LeftButton, {}, p);
    EXPECT_TRUE(view.EditTimerActive());
    QTest::mouseMove(&view, p + QPoint(0, 3));
    EXPECT_FALSE(view.EditTimerActive());
    // The start time of the line pressed, 18, and not the exact height of the pointer. A drop uses
    // it to work out how far the event moves.
    EXPECT_EQ(view.DragStartTime(), At(9));
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, p + QPoint(0, 3));
}

TEST_F(DayViewEdit, ClickOnAnEmptyCellClearsTheSelection)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    ASSERT_EQ(view.ActiveEvent(), event);
    QTest::mouseClick(&view, Qt::LeftButton, {}, CellPoint(0, 26));
    EXPECT_EQ(view.ActiveEvent(), nullptr);
    EXPECT_FALSE(view.EditTimerActive());
    EXPECT_EQ(view.ActiveRow(), 26);
    // A rectangle of four -1 values stands for no selected event.
    EXPECT_EQ(view.ActiveEventRec(), Rect(-1, -1, -1, -1));
}

struct EditorKeyCase {
    const char* name;
    Qt::Key key;
    // Rows that the key moves after closing the editor: from row 18, Up leads to 17 and Down to
    // 19, while Enter stays.
    int rowMove;
};

void PrintTo(const EditorKeyCase& c, std::ostream* os) { *os << c.name; }

class DayViewEditorKeys : public DayViewEdit, public ::testing::WithParamInterface<EditorKeyCase> {};

TEST_P(DayViewEditorKeys, ApplyTheTypedText)
{
    const EditorKeyCase& c = GetParam();
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    std::vector<TKaEvent*> after;
    view.AfterEdit = [&](TObject*, TKaEvent* e) { after.push_back(e); };
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    const int row = view.ActiveRow();
    // F2 opens the editor at once, without the waiting time of a click.
    QTest::keyClick(&view, Qt::Key_F2);
    TKaDvInPlaceEdit* editor = view.InPlaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Retro"));
    // Taken after the editor opened, so the difference counts only what leaving the editor posts.
    const int posts = Posts();
    // This key closes the editor, so the pointer must not be used from here on.
    QTest::keyClick(editor, c.key);

    EXPECT_EQ(event->Description(), QStringLiteral("Retro"));
    EXPECT_EQ(Posts(), posts + 1);
    // The post clears the changed mark. A mark still set would mean that the text reached the
    // event but not the store.
    EXPECT_FALSE(event->Changed());
    // Comparing the whole list proves that the handler ran exactly once and for this event.
    EXPECT_EQ(after, std::vector<TKaEvent*>{event});
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
    EXPECT_EQ(view.EditingEvent(), nullptr);
    EXPECT_EQ(view.ActiveRow(), row + c.rowMove);
}

INSTANTIATE_TEST_SUITE_P(Keys, DayViewEditorKeys,
                         ::testing::Values(EditorKeyCase{"enter", Qt::Key_Return, 0},
                                           EditorKeyCase{"up", Qt::Key_Up, -1}, EditorKeyCase{"down", Qt::Key_Down, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click selects the whole description; Escape then undoes whatever was
// typed over it, while Enter or leaving the editor keeps it.
TEST_F(DayViewEdit, EscapeInTheEditorRestoresTheDescription)
{
    struct Case {
        const char* name;
        const char* typed;  // after Delete cleared the selected text
        std::function<void(TKaDayView&)> leave;
        const char* stored;
        bool posted;
    };
    const auto escape = [](TKaDayView& v) { QTest::keyClick(v.InPlaceEditor(), Qt::Key_Escape); };
    const auto enter = [](TKaDayView& v) { QTest::keyClick(v.InPlaceEditor(), Qt::Key_Return); };
    // A click on an empty cell takes the focus from the editor.
    const auto clickAway = [this](TKaDayView& v) { QTest::mouseClick(&v, Qt::LeftButton, {}, CellPoint(0, 26)); };
    // An emptied text is an edit like any other: after Delete, Enter stores and posts an empty
    // description, while Escape brings "Stand-up" back and posts nothing.
    for (const Case& c :
         {Case{"delete, escape", "", escape, "Stand-up", false},
          Case{"retype, escape", "Retro", escape, "Stand-up", false}, Case{"delete, enter", "", enter, "", true},
          Case{"retype, enter", "Retro", enter, "Retro", true},
          Case{"retype, click away", "Retro", clickAway, "Retro", true}}) {
        SCOPED_TRACE(c.name);
        TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
        // The Escape cases post nothing, so a mark left from adding the event would still be there
        // at the check below and look like a change made by the editor.
        event->SetChanged(false);  // as loaded
        Paint();
        QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
        ASSERT_TRUE(view.EditTimerActive());
        view.EditTimerFired();
        TKaDvInPlaceEdit* editor = view.InPlaceEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // Because the whole text is selected, the single Delete below empties the editor.
        EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Stand-up"));
        QTest::keyClick(editor, Qt::Key_Delete);
        EXPECT_EQ(editor->toPlainText(), QString());
        QTest::keyClicks(editor, QString::fromUtf8(c.typed));
        const int posts = Posts();
        c.leave(view);

        EXPECT_EQ(view.InPlaceEditor(), nullptr);
        EXPECT_EQ(event->Description(), QString::fromUtf8(c.stored));
        EXPECT_FALSE(event->Changed());
        EXPECT_EQ(Posts(), posts + (c.posted ? 1 : 0));
        // Clears up for the next case. The selection goes first, because the post frees the
        // deleted event and the view must not keep a pointer to it; the Paint then takes its box
        // off the screen.
        view.SetActiveEvent(nullptr);
        event->SetDeleted(true);
        store.PostEvents();
        Paint();
    }
}

TEST_F(DayViewEdit, F2EditsTheEventUnderTheActiveCell)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    // Row 19 is 9:30, the second half of the event. Setting the row alone selects nothing, so F2
    // has to look the event up from the cell.
    view.SetActiveRow(19);
    Paint();
    ASSERT_EQ(view.ActiveEvent(), nullptr);
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(view.ActiveEvent(), event);
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    view.EndEdit();
    // Over an empty cell F2 opens nothing.
    view.SetActiveEvent(nullptr);
    view.SetActiveRow(24);
    Paint();
    QTest::keyClick(&view, Qt::Key_F2);
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
}

TEST_F(DayViewEdit, EditorUnchangedOrRefusedPostsNothing)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    const int posts = Posts();
    view.EditTimerFired();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    // The text is the one the editor opened with, so closing must not count as a change, even with
    // Enter.
    QTest::keyClick(view.InPlaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Posts(), posts);

    // The handler answers through the reference. The event stays selected here, so the refusal is
    // the one thing that keeps the editor shut.
    view.BeforeEdit = [](TObject*, TKaEvent*, bool& AllowIt) { AllowIt = false; };
    view.StartEdit();
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
}

TEST_F(DayViewEdit, AFailedPostFromTheEditorIsShownAndTheEditorGoes)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    view.EditTimerFired();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    view.InPlaceEditor()->setPlainText(QStringLiteral("Retro"));
    store.FailPosts = true;
    // The store throws inside a key event, and Qt does not support exceptions passing through its
    // event handlers. The view has to catch it, close the editor and show the message itself.
    QTest::keyClick(view.InPlaceEditor(), Qt::Key_Return);
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text, QStringLiteral("Disk full."));
    // Still marked, so the next post writes it.
    EXPECT_TRUE(event->Changed());
    store.FailPosts = false;
}

TEST_F(DayViewEdit, ClosingAppliesTheEditAndFreeingIsSafe)
{
    // Held by pointer so that the test can choose the moment at which the view is destroyed.
    auto other = std::make_unique<TKaDayView>();
    other->SetDataStore(&store);
    other->SetDate(Monday);
    other->resize(500, 700);
    other->show();
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    // Brings 9:00 onto the screen before the grab, since the search below finds just the boxes
    // that were drawn.
    other->SetTopHour(h_08);
    (void)other->grab();
    QApplication::setActiveWindow(other.get());
    other->setFocus();
    for (const TKaEventRec& hit : other->EventArray())
        if (hit.Event == event)
            other->FindEventAtPoint(hit.Rec.topLeft() + QPoint(2, 2));
    // Opens the editor for the event selected by FindEventAtPoint, with no click and no timer.
    other->StartEdit();
    ASSERT_NE(other->InPlaceEditor(), nullptr);
    other->InPlaceEditor()->setPlainText(QStringLiteral("Closed"));
    // Closing the window takes the focus away, which applies the text.
    other->close();
    EXPECT_EQ(other->InPlaceEditor(), nullptr);
    EXPECT_EQ(event->Description(), QStringLiteral("Closed"));

    // Freed with the editor still open (no focus to lose): nothing touches
    // the half-destroyed view.
    other->StartEdit();
    ASSERT_NE(other->InPlaceEditor(), nullptr);
    other->InPlaceEditor()->setPlainText(QStringLiteral("Dropped"));
    // The view is destroyed with changed text in its editor. The description must still be
    // "Closed" afterwards, which shows that the text was dropped and not written on the way down.
    other.reset();
    EXPECT_EQ(event->Description(), QStringLiteral("Closed"));
}

TEST_F(DayViewEdit, EditorForAnAllDayEventStartsWhereItsTextDoes)
{
    TKaEvent* away = store.AddEvent(At(0), At(23, 59), QStringLiteral("Away"));
    away->SetAllDayEvent(true);
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(away));
    ASSERT_EQ(view.ActiveEvent(), away);
    view.EditTimerFired();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    ASSERT_FALSE(view.ScreenLayout().AllDay.empty());
    // All-day events are drawn apart from the timed ones, so the place of the editor is compared
    // with the text position kept in that part of the layout.
    EXPECT_EQ(view.InPlaceEditor()->geometry().left(), view.ScreenLayout().AllDay[0].Text.x());
}

TEST_F(DayViewEdit, ChangingTheDateClosesTheEditorAndAppliesIt)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    view.EditTimerFired();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    view.InPlaceEditor()->setPlainText(QStringLiteral("Moved on"));
    // The event does not appear on the new day, so the text has to be applied while the view still
    // has the event at hand.
    view.SetDate(Monday + 1);
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
    EXPECT_EQ(event->Description(), QStringLiteral("Moved on"));
}

// ---- Adding and editing through the dialog or the owner's handler

struct DialogCase {
    const char* name;
    bool owner;  // the owner's handler instead of the dialog
    bool accept;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DayViewDialog : public DayViewEdit, public ::testing::WithParamInterface<DialogCase> {};

// Both ways of editing run through the same play function, so the four cases expect the same
// results whether the dialog or the owner's handler gives the answer.
TEST_P(DayViewDialog, DoubleClickOnAnEmptySlotAddsAndCancelRemoves)
{
    const DialogCase& c = GetParam();
    std::vector<TKaEvent*> edited, added;
    auto play = [&](TKaEvent* e) {
        // Collects the events handed over for editing, so that the test can prove that one was
        // created, that it was offered once, and that it is the one kept.
        edited.push_back(e);
        if (c.accept)
            e->SetDescription(QStringLiteral("Planning"));
        return c.accept;
    };
    if (c.owner)
        view.OnOwnerEditEvent = [&](TObject*, TKaEvent* e, TKaResource* r, bool& AllowIt) {
            EXPECT_EQ(r, store.Resource());
            // AllowIt arrives as false, so an owner's handler that does nothing counts as a cancel
            // and no event is added.
            EXPECT_FALSE(AllowIt);
            AllowIt = play(e);
        };
    // Set in the owner's cases too, so that opening the dialog beside the handler is caught.
    services.OnEditEvent = [&](TKaCustomDataStore* s, TKaEvent* e, TKaTimeFormat f) {
        EXPECT_FALSE(c.owner) << "the owner's handler replaces the dialog";
        EXPECT_EQ(s, &store);
        EXPECT_EQ(f, view.TimeFormat());
        return play(e);
    };
    view.OnAddEvent = [&](TObject*, TKaEvent* e) { added.push_back(e); };

    QTest::mouseDClick(&view, Qt::LeftButton, {}, CellPoint(0, 20));
    ASSERT_EQ(edited.size(), 1u);
    if (c.accept) {
        ASSERT_EQ(EventCount(), 1);
        TKaEvent* e = store.Resource()->Schedule()->GetEvent(0);
        EXPECT_EQ(e, edited[0]);
        EXPECT_EQ(e->StartTime(), At(10));
        EXPECT_EQ(e->EndTime(), At(10, 30));
        EXPECT_EQ(e->Description(), QStringLiteral("Planning"));
        EXPECT_FALSE(e->Changed());
        EXPECT_EQ(view.ActiveEvent(), e);
        EXPECT_EQ(added, edited);
    } else {
        // The event exists in the store while the dialog is open, so cancelling has to take it out
        // again and clear the selection that pointed at it.
        EXPECT_EQ(EventCount(), 0);
        EXPECT_EQ(view.ActiveEvent(), nullptr);
        EXPECT_EQ(view.ActiveEventRec(), Rect(-1, -1, -1, -1));
        EXPECT_TRUE(added.empty());
    }
    // A double click on the event edits it; cancelling keeps it.
    if (c.accept) {
        Paint();
        TKaEvent* e = edited[0];
        QTest::mouseDClick(&view, Qt::LeftButton, {}, EventPoint(e));
        EXPECT_EQ(edited.size(), 2u);
        EXPECT_EQ(EventCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialog, DayViewDialog,
                         ::testing::Values(DialogCase{"dialog_accepted", false, true},
                                           DialogCase{"dialog_cancelled", false, false},
                                           DialogCase{"owner_accepted", true, true},
                                           DialogCase{"owner_cancelled", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayViewEdit, CancellingAnExistingEventKeepsIt)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    // Answers as a cancelled dialog. Only a new event is removed on cancel; for one that was there
    // before, nothing may happen.
    services.OnEditEvent = [](TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) { return false; };
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(EventCount(), 1);
    EXPECT_EQ(view.ActiveEvent(), event);
}

TEST_F(DayViewEdit, ADialogThatDeletesTheEventLeavesNoSelection)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    services.OnEditEvent = [&](TKaCustomDataStore* s, TKaEvent* e, TKaTimeFormat) {
        // The dialog's post frees the event and the dialog then reports a cancel. After the call
        // the view must not touch the event it passed in.
        e->SetDeleted(true);
        s->PostEvents();
        return false;
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(EventCount(), 0);
    EXPECT_EQ(view.ActiveEvent(), nullptr);
    // Checked without a Paint: the old boxes must not survive until the next painting, since they
    // point at the freed event.
    EXPECT_TRUE(view.EventArray().empty());
}

TEST_F(DayViewEdit, ADialogThatFailsLeavesNoNewEventBehind)
{
    // The return type is written out because the body only throws; the lambda would otherwise
    // return void and not fit the handler.
    services.OnEditEvent = [](TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) -> bool {
        throw EKaException(QStringLiteral("The dialog could not open."));
    };
    QTest::mouseDClick(&view, Qt::LeftButton, {}, CellPoint(0, 20));
    EXPECT_EQ(EventCount(), 0);
    EXPECT_EQ(view.ActiveEvent(), nullptr);
    // The failure is shown as a message instead of leaving the mouse handler as an exception, and
    // the event made for the dialog is gone as after a cancel.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text, QStringLiteral("The dialog could not open."));
}

TEST_F(DayViewEdit, AddingAfterAWeekendTakesTheColumnsDate)
{
    const TDateTime friday = Monday + 4;
    view.SetIncludeWeekends(false);
    view.SetNumDays(2);
    view.SetDate(friday);
    Paint();
    // With weekends left out the column after Friday 7 June is Monday 10 June. Adding the column
    // number to the view's date would give Saturday 8 June, so the date has to come from the
    // column.
    ASSERT_EQ(view.ColRects()[1].Date, Monday + 7);
    TKaEvent* added = nullptr;
    services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent* e, TKaTimeFormat) {
        added = e;
        return true;
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, CellPoint(1, 20));
    EXPECT_EQ(view.ActiveCol(), 1);
    QTest::keyClick(&view, Qt::Key_Insert);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->StartTime(), Monday + 7 + EncodeTime(10, 0, 0, 0));
    EXPECT_EQ(added->RecordID(), 1);
}

TEST_F(DayViewEdit, AddingRightAfterMovingTheDateTakesTheNewDay)
{
    TKaEvent* added = nullptr;
    services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent* e, TKaTimeFormat) {
        added = e;
        return true;
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, CellPoint(0, 20));
    // No repaint between the keys.
    QTest::keyClick(&view, Qt::Key_Right);
    // The last painting still had Monday in the column. The new event must take Tuesday, so the
    // date change itself has to refresh the column dates.
    QTest::keyClick(&view, Qt::Key_Insert);
    ASSERT_NE(added, nullptr);
    // Sums of dates and times are doubles and may differ in the last digits. The margin of 1e-9
    // day is below a tenth of a millisecond.
    EXPECT_NEAR(added->StartTime(), At(10, 0, 1), 1e-9);
}

TEST_F(DayViewEdit, AddingWithoutAResourceAsksAndAddsNothingWhenRefused)
{
    // Has no resource, so a new event would have no one to belong to. Declared before the view,
    // which uses it until the end.
    TMemoryDataStore empty;
    TKaDayView bare;
    bare.SetDataStore(&empty);
    bare.resize(400, 600);
    (void)bare.grab();
    // The answer is laid down before the question is asked, because the call below returns only
    // after it was answered.
    dialogs.Answer(TModalResult::mrNo);
    bool edited = false;
    // The assignment doubles as the return value: it notes that the dialog was opened and accepts.
    services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent*, TKaTimeFormat) { return edited = true; };
    bare.AddEventAtActiveCell();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text,
              QStringLiteral("No resources have been defined. Would you like to add one now?"));
    EXPECT_FALSE(edited);
    EXPECT_EQ(bare.ActiveEvent(), nullptr);
}

// ---- Deleting

TEST_F(DayViewEdit, DeleteAsksWithTheExactTextAndHonoursTheAnswer)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(event));

    dialogs.Answer(TModalResult::mrNo);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text,
              QStringLiteral("Delete \"Stand-up\" from your schedule?\n\nThis operation cannot be undone!"));
    // The answers offered are Yes and No, with no third way out.
    EXPECT_EQ(dialogs.Asked()[0].Buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(EventCount(), 1);
    EXPECT_EQ(view.ActiveEvent(), event);

    dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(EventCount(), 0);
    // The record is gone: nothing may still point at it.
    EXPECT_EQ(view.ActiveEvent(), nullptr);
    EXPECT_TRUE(view.EventArray().empty());
    // With nothing selected, Enter and Delete must do nothing. The count stays at the two
    // questions above, and a third would also have found no answer prepared.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Unexpected(), 0);

    TKaEvent* second = store.AddEvent(At(11), At(12), QStringLiteral("Review"));
    Paint();
    QTest::mouseClick(&view, Qt::LeftButton, {}, EventPoint(second));
    // False leaves out the question, so the event goes and the number of questions stays at two.
    view.DeleteActiveEvent(false);
    EXPECT_EQ(EventCount(), 0);
    EXPECT_EQ(dialogs.Asked().size(), 2u);
}

// ---- The built-in menu and the navigation buttons

TEST_F(DayViewEdit, RightClickShowsTheMenuWithEditAndDeleteOnlyForAnEvent)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    QTest::mouseClick(&view, Qt::RightButton, {}, CellPoint(0, 26));
    QMenu* menu = view.BuiltInMenu();
    ASSERT_TRUE(menu->isVisible());
    QStringList captions;
    // Lists the top level only; the date steps are inside the "Change Date" submenu.
    for (QAction* action : menu->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"Add Event...", "Edit Event...", "Delete Event...", "Change Date"}));
    EXPECT_TRUE(MenuAction(menu, "Add Event...")->isEnabled());
    EXPECT_FALSE(MenuAction(menu, "Edit Event...")->isEnabled());
    EXPECT_FALSE(MenuAction(menu, "Delete Event...")->isEnabled());
    EXPECT_EQ(view.ActiveRow(), 26);
    menu->hide();

    QTest::mouseClick(&view, Qt::RightButton, {}, EventPoint(event));
    EXPECT_EQ(view.ActiveEvent(), event);
    // A right click selects the event like a left click but must not start the edit timer, or an
    // editor would open behind the menu.
    EXPECT_FALSE(view.EditTimerActive());
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    dialogs.Answer(TModalResult::mrYes);
    MenuAction(menu, "Delete Event...")->trigger();
    menu->hide();
    EXPECT_EQ(EventCount(), 0);

    // An empty caption leaves its item out; Shift+F10 opens the menu too.
    view.MenuCaptions.AddEvent.clear();
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    // The same menu object is filled anew each time it is shown, so the pointer taken earlier
    // still serves.
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(MenuAction(menu, "Add Event..."), nullptr);
    menu->hide();

    // A menu of the program's own replaces the built-in one.
    QMenu own;
    view.SetPopupMenu(&own);
    own.addAction(QStringLiteral("Mine"));
    QTest::mouseClick(&view, Qt::RightButton, {}, CellPoint(0, 26));
    EXPECT_TRUE(own.isVisible());
    EXPECT_FALSE(menu->isVisible());
    own.hide();
}

struct ChangeDateCase {
    const char* name;
    TDateTime from;
    const char* caption;
    TDateTime to;
};

void PrintTo(const ChangeDateCase& c, std::ostream* os) { *os << c.name; }

class DayViewChangeDate : public DayViewEdit, public ::testing::WithParamInterface<ChangeDateCase> {};

TEST_P(DayViewChangeDate, MovesToTheDay)
{
    const ChangeDateCase& c = GetParam();
    view.SetDate(c.from);
    // Opens the menu without a mouse event, so the cases depend on the date alone.
    view.ShowBuiltInMenu(view.mapToGlobal(QPoint(10, 10)));
    QAction* action = MenuAction(view.BuiltInMenu(), QString::fromLatin1(c.caption));
    ASSERT_NE(action, nullptr);
    // Triggers the item directly, without opening the submenu on the screen.
    action->trigger();
    view.BuiltInMenu()->hide();
    EXPECT_EQ(view.Date(), c.to);
}

// Given to dates that must keep their time of day when the month changes.
const TDateTime Ten = EncodeTime(10, 0, 0, 0);

// A step by month keeps the day, cut to the length of the month: 31 January becomes 29 February in
// 2024 and 28 in 2023. A step by year goes to the first of the month, so 15 March 2024 becomes 1
// March 2025. Beyond 9999 the date stays. The three items relative to today keep the clock's
// 10:17.
INSTANTIATE_TEST_SUITE_P(Menu, DayViewChangeDate,
                         ::testing::Values(ChangeDateCase{"next_month_from_31_january", EncodeDate(2024, 1, 31) + Ten,
                                                          "Next Month", EncodeDate(2024, 2, 29) + Ten},
                                           ChangeDateCase{"next_month_in_a_common_year", EncodeDate(2023, 1, 31),
                                                          "Next Month", EncodeDate(2023, 2, 28)},
                                           ChangeDateCase{"previous_month_across_the_year", EncodeDate(2024, 1, 15),
                                                          "Previous Month", EncodeDate(2023, 12, 15)},
                                           ChangeDateCase{"next_year_from_15_march", EncodeDate(2024, 3, 15),
                                                          "Next Year", EncodeDate(2025, 3, 1)},
                                           ChangeDateCase{"previous_year", EncodeDate(2024, 3, 15), "Previous Year",
                                                          EncodeDate(2023, 3, 1)},
                                           ChangeDateCase{"next_year_past_the_last_year_stays", EncodeDate(9999, 5, 5),
                                                          "Next Year", EncodeDate(9999, 5, 5)},
                                           ChangeDateCase{"next_week", Monday, "Next Week", Monday + 7},
                                           ChangeDateCase{"previous_week", Monday, "Previous Week", Monday - 7},
                                           ChangeDateCase{"next_day", Monday, "Next Day", Monday + 1},
                                           ChangeDateCase{"previous_day", Monday, "Previous Day", Monday - 1},
                                           ChangeDateCase{"today_is_now", Monday + 20, "Today", At(10, 17)},
                                           ChangeDateCase{"yesterday", Monday + 20, "Yesterday", At(10, 17) - 1},
                                           ChangeDateCase{"tomorrow", Monday + 20, "Tomorrow", At(10, 17) + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ButtonCase {
    // The Qt object name, by which the test finds the button among the view's children.
    const char* name;
    const char* hint;
    TDateTime to;
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class DayViewButtons : public DayViewEdit, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DayViewButtons, MoveTheDate)
{
    const ButtonCase& c = GetParam();
    // Starts twenty days away from today, so that "Today" has a distance to cover. A week back
    // from there is Monday + 13, a week on Monday + 27.
    view.SetDate(Monday + 20);
    auto* button = view.findChild<QToolButton*>(QString::fromLatin1(c.name));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.hint));
    EXPECT_TRUE(button->geometry().intersects(view.ScreenLayout().Corner));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(view.Date(), c.to);
}

// The Today button gives the plain date, whereas "Today" in the menu brings the time of the clock
// along. The hints "Yesterday" and "Tomorrow" sit on steps of one day from the date shown, not
// from today.
INSTANTIATE_TEST_SUITE_P(Buttons, DayViewButtons,
                         ::testing::Values(ButtonCase{"TodayButton", "Today", Monday},
                                           ButtonCase{"PrevWeekButton", "Previous Week", Monday + 13},
                                           ButtonCase{"PrevDayButton", "Yesterday", Monday + 19},
                                           ButtonCase{"NextDayButton", "Tomorrow", Monday + 21},
                                           ButtonCase{"NextWeekButton", "Next Week", Monday + 27}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Drag and drop

TEST_F(DayViewEdit, DroppingMovesAnEventToTheCellKeepingItsLength)
{
    // An hour and a quarter, which is no whole number of lines, so rounding the length to lines
    // would show.
    TKaEvent* event = store.AddEvent(At(9), At(10, 15), QStringLiteral("Review"));
    view.SetNumDays(3);
    Paint();
    // The press and the move set the view's drag start time. The drop itself is sent separately
    // below, with that time as its origin.
    QTest::mousePress(&view, Qt::LeftButton, {}, EventPoint(event));
    QTest::mouseMove(&view, EventPoint(event) + QPoint(2, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, EventPoint(event) + QPoint(2, 0));
    const int posts = Posts();
    EXPECT_TRUE(Drop(event, view.DragStartTime(), CellPoint(2, 28)));
    EXPECT_EQ(event->StartTime(), At(14, 0, 2));
    EXPECT_NEAR(event->EndTime(), At(15, 15, 2), 1e-9);
    EXPECT_FALSE(event->Changed());
    EXPECT_EQ(Posts(), posts + 1);
    EXPECT_EQ(view.ActiveEvent(), event);
    // The drop has to bring the boxes and the selected rectangle up to date together, since the
    // event is now drawn in another column.
    EXPECT_EQ(view.ActiveEventRec(), Hit(event)->Rec);
    EXPECT_EQ(view.ActiveCol(), 2);
    EXPECT_EQ(view.ActiveRow(), 28);
}

TEST_F(DayViewEdit, DroppingARepeatingEventShownOnALaterDayMovesTheSeries)
{
    TKaEvent* daily = store.AddEvent(At(8, 30), At(9), QStringLiteral("Stand-up"));
    daily->SetRepeatCode(rcDaily);
    daily->SetRepeatRangeEnd(Monday + 30);
    view.SetNumDays(3);
    Paint();
    // Wednesday's occurrence is the third hit; drag it from there.
    const TKaEventRec* wednesday = nullptr;
    // The event has one box for each day shown, all with the same event pointer, so the left edge
    // of the third column tells Wednesday's apart.
    for (const TKaEventRec& hit : view.EventArray())
        if (hit.Event == daily && hit.Rec.left() >= view.ColRects()[2].Rec.left())
            wednesday = &hit;
    ASSERT_NE(wednesday, nullptr);
    const QPoint from = wednesday->Rec.center();
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, from + QPoint(0, 4));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, from + QPoint(0, 4));
    EXPECT_EQ(view.DragStartTime(), At(8, 30, 2));
    // To Tuesday 10:00: a day earlier and an hour and a half later.
    EXPECT_TRUE(Drop(daily, view.DragStartTime(), CellPoint(1, 20)));
    // The shift applies to the start of the series and not to the day dragged: Monday 8:30 less a
    // day plus an hour and a half is Sunday 10:00.
    EXPECT_NEAR(daily->StartTime(), At(10, 0, -1), 1e-9);
    EXPECT_NEAR(daily->EndTime(), At(10, 30, -1), 1e-9);
}

struct RefusedDropCase {
    const char* name;
    // Builds the event in the store of the running test, since the list of cases is made without
    // one.
    std::function<TKaEvent*(TMemoryDataStore&)> make;
    // Passed on as the origin of the drag. Moved far from the event's own start, it forces a shift
    // of many centuries.
    TDateTime dragStart;
};

void PrintTo(const RefusedDropCase& c, std::ostream* os) { *os << c.name; }

class DayViewRefusedDrops : public DayViewEdit, public ::testing::WithParamInterface<RefusedDropCase> {};

TEST_P(DayViewRefusedDrops, LeaveTheEventAsItWas)
{
    const RefusedDropCase& c = GetParam();
    TKaEvent* event = c.make(store);
    const TDateTime start = event->StartTime(), end = event->EndTime();
    Paint();
    const int posts = Posts();
    // The target is Monday 10:00 in 2024. From an origin in the year 1000 that is a shift of about
    // 1024 years forward, which takes the event in 9999 out of range; from 9000 it is nearly 7000
    // years back, before the year 1.
    EXPECT_FALSE(Drop(event, c.dragStart, CellPoint(0, 20)));
    EXPECT_EQ(event->StartTime(), start);
    EXPECT_EQ(event->EndTime(), end);
    EXPECT_EQ(Posts(), posts);
}

INSTANTIATE_TEST_SUITE_P(Drops, DayViewRefusedDrops,
                         ::testing::Values(RefusedDropCase{"end_before_start",
                                                           [](TMemoryDataStore& s) {
                                                               TKaEvent* e =
                                                                   s.AddEvent(At(9), At(10), QStringLiteral("Odd"));
                                                               // Set after adding, so that the event ends an hour
                                                               // before it starts and has no length to keep.
                                                               e->SetEndTime(At(8));
                                                               return e;
                                                           },
                                                           At(9)},
                                           RefusedDropCase{"series_pushed_past_the_last_year",
                                                           [](TMemoryDataStore& s) {
                                                               TKaEvent* e =
                                                                   s.AddEvent(EncodeDate(9999, 12, 1) + Ten,
                                                                              EncodeDate(9999, 12, 1) + Ten + 0.1,
                                                                              QStringLiteral("Far"));
                                                               e->SetRepeatCode(rcWeekly);
                                                               return e;
                                                           },
                                                           EncodeDate(1000, 1, 1)},
                                           RefusedDropCase{"series_pulled_before_the_first_year",
                                                           [](TMemoryDataStore& s) {
                                                               TKaEvent* e =
                                                                   s.AddEvent(At(9), At(10), QStringLiteral("Early"));
                                                               e->SetRepeatCode(rcDaily);
                                                               return e;
                                                           },
                                                           EncodeDate(9000, 1, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayViewEdit, DropsFromElsewhereOrOffTheCellsAreRefused)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Review"));
    Paint();
    // Data that carries no event of this program.
    QMimeData foreign;
    // The format is the right one but the object is plain QMimeData, so a view that went by the
    // format alone would take it for one of its own events.
    foreign.setData(TKaEventDragObject::MimeType(), "1");
    EXPECT_FALSE(SendDrop(foreign, CellPoint(0, 20)));
    // Over the headers and over the hour column.
    EXPECT_FALSE(Drop(event, At(9), QPoint(CellPoint(0, 20).x(), view.ColHeadHeight() - 1)));
    // The middle of the hour column, level with a valid line, so only the horizontal position can
    // be the reason for the refusal.
    EXPECT_FALSE(Drop(event, At(9), QPoint(view.RowHeadWidth() / 2, CellPoint(0, 20).y())));
    EXPECT_EQ(event->StartTime(), At(9));
    EXPECT_TRUE(Drop(event, At(9), CellPoint(0, 22)));
    EXPECT_EQ(event->StartTime(), At(11));

    // An event the store freed while it was dragged is left alone.
    TKaEvent* gone = store.AddEvent(At(11), At(12), QStringLiteral("Gone"));
    // Made while the event still exists, so after the post it carries a pointer to a freed event,
    // as a slow drag would.
    const TKaEventDragObject dragged(gone, At(11));
    gone->SetDeleted(true);
    store.PostEvents();
    const int posts = Posts();
    EXPECT_FALSE(SendDrop(dragged, CellPoint(0, 20)));
    EXPECT_EQ(Posts(), posts);
}

// ---- Read-only

struct ReadOnlyCase {
    const char* name;
    // Gets the fixture as well, because the drag case needs its Drop. The two points are the event
    // at 9:00 and the empty cell at 13:00.
    std::function<void(DayViewEdit&, TKaDayView&, QPoint onEvent, QPoint empty)> act;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class DayViewReadOnly : public DayViewEdit, public ::testing::WithParamInterface<ReadOnlyCase> {};

// Each case tries its own way in, and the same checks follow: no edit, no dialog, no question and
// no post. A way that slips through would leave a trace, since the dialog changes the text and
// questions are answered with Yes.
TEST_P(DayViewReadOnly, RefusesEveryChange)
{
    TKaEvent* event = store.AddEvent(At(9), At(10), QStringLiteral("Stand-up"));
    Paint();
    view.SetReadOnly(true);
    int dialogsShown = 0;
    services.OnEditEvent = [&](TKaCustomDataStore*, TKaEvent* e, TKaTimeFormat) {
        ++dialogsShown;
        e->SetDescription(QStringLiteral("changed"));
        return true;
    };
    dialogs.SetDefaultAnswer(TModalResult::mrYes);
    const int posts = Posts();
    // Both points are worked out before the action runs, from the layout painted above.
    GetParam().act(*this, view, EventPoint(event), CellPoint(0, 26));
    EXPECT_EQ(EventCount(), 1);
    EXPECT_EQ(event->StartTime(), At(9));
    EXPECT_EQ(event->Description(), QStringLiteral("Stand-up"));
    EXPECT_EQ(view.InPlaceEditor(), nullptr);
    EXPECT_FALSE(view.EditTimerActive());
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_EQ(Posts(), posts);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, DayViewReadOnly,
    ::testing::Values(ReadOnlyCase{"click_and_wait",
                                   [](DayViewEdit&, TKaDayView& v, QPoint on, QPoint) {
                                       QTest::mouseClick(&v, Qt::LeftButton, {}, on);
                                       // Called although no timer is running, so the handler has
                                       // to refuse by itself and not rely on the click.
                                       v.EditTimerFired();
                                   }},
                      ReadOnlyCase{"double_click_on_the_event",
                                   [](DayViewEdit&, TKaDayView& v, QPoint on, QPoint) {
                                       QTest::mouseDClick(&v, Qt::LeftButton, {}, on);
                                   }},
                      ReadOnlyCase{"double_click_on_an_empty_slot",
                                   [](DayViewEdit&, TKaDayView& v, QPoint, QPoint empty) {
                                       QTest::mouseDClick(&v, Qt::LeftButton, {}, empty);
                                   }},
                      ReadOnlyCase{"keys",
                                   [](DayViewEdit&, TKaDayView& v, QPoint on, QPoint) {
                                       // Selects the event without the mouse, so that the keys
                                       // have something to act on and a refusal cannot come from
                                       // an empty selection.
                                       v.FindEventAtPoint(on);
                                       for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Return, Qt::Key_F2})
                                           QTest::keyClick(&v, key);
                                   }},
                      ReadOnlyCase{"calls",
                                   [](DayViewEdit&, TKaDayView& v, QPoint on, QPoint) {
                                       v.FindEventAtPoint(on);
                                       v.AddEventAtActiveCell();
                                       v.EditEvent(false);
                                       // False asks for no confirmation, so the read-only check
                                       // alone stands between this call and the deletion.
                                       v.DeleteActiveEvent(false);
                                       v.StartEdit();
                                   }},
                      ReadOnlyCase{"drag_and_drop",
                                   [](DayViewEdit& t, TKaDayView& v, QPoint on, QPoint empty) {
                                       QTest::mousePress(&v, Qt::LeftButton, {}, on);
                                       QTest::mouseMove(&v, on + QPoint(0, 5));
                                       QTest::mouseRelease(&v, Qt::LeftButton, {}, on + QPoint(0, 5));
                                       // Selects the event for the next line, which reads its
                                       // start time and needs a selection.
                                       v.FindEventAtPoint(on);
                                       t.Drop(v.ActiveEvent(), v.ActiveEvent()->StartTime(), empty);
                                   }},
                      ReadOnlyCase{"menu_all_disabled",
                                   [](DayViewEdit&, TKaDayView& v, QPoint on, QPoint) {
                                       v.FindEventAtPoint(on);
                                       QTest::mouseClick(&v, Qt::RightButton, {}, on);
                                       for (QAction* action : v.BuiltInMenu()->actions()) {
                                           EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
                                           // A disabled QAction ignores this, so a change would
                                           // mean that an item was still enabled.
                                           action->trigger();
                                       }
                                       v.BuiltInMenu()->hide();
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Boxes that stay visible however many events overlap

struct BoxCase {
    const char* name;
    // The number of boxes side by side. Levels run from 0 to divisor - 1.
    int divisor;
    int share;  // DayWidth div divisor
    // The share less the gutter of 7, but at least 1: a share of 9 leaves 2, a share of 8 leaves
    // 1, and from 7 down it stays at 1.
    int width;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// Derives from TestWithParam directly, since the arithmetic needs neither a view nor a store.
class DayViewBoxWidths : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DayViewBoxWidths, NeverFallBelowOnePixel)
{
    // A 600-pixel day with the gutter of 7: a share of 7 or less left
    // nothing (or less) to draw.
    const BoxCase& c = GetParam();
    // Guards the table itself: a share that does not match its divisor stops the case before it
    // can mislead.
    ASSERT_EQ(600 / c.divisor, c.share);
    for (int level : {0, 1, c.divisor / 2, c.divisor - 1}) {
        const TKaDvBoxSpan span = EventBoxSpan(100, 600, level, c.divisor, 7);
        EXPECT_EQ(span.Right - span.Left, c.width) << "level " << level;
        // Holds for the levels after the first when the share is at least a pixel. Level 84 of 85
        // starts at 100 + 84 * 7 = 688. With a share of 0 this formula would put every box at 100,
        // so that case is tested separately.
        if (level > 0 && c.share > 0) {
            EXPECT_EQ(span.Left, 100 + level * c.share);
        }
        // The tightest case is a share of 1: level 599 starts at 699 and its one pixel ends
        // exactly at 700, the edge of the day.
        EXPECT_LE(span.Right, 100 + 600);
    }
}

INSTANTIATE_TEST_SUITE_P(Threshold, DayViewBoxWidths,
                         ::testing::Values(BoxCase{"share_9", 66, 9, 2}, BoxCase{"share_8_just_over", 75, 8, 1},
                                           BoxCase{"share_7_at_the_gutter", 85, 7, 1},
                                           BoxCase{"share_6_just_under", 100, 6, 1}, BoxCase{"share_1", 600, 1, 1},
                                           BoxCase{"share_0", 1024, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DayViewBoxSpread, MoreLevelsThanPixelsStillSpreadAcrossTheDay)
{
    int previous = 0;
    for (int level = 1; level < 1024; ++level) {
        const TKaDvBoxSpan span = EventBoxSpan(100, 600, level, 1024, 7);
        // 1024 levels on 600 pixels have to share some, so equal left edges are allowed but none
        // may step back.
        EXPECT_GE(span.Left, previous);
        EXPECT_LT(span.Left, 700);
        previous = span.Left;
    }
    // The last level must come close to the edge at 700; boxes piled up at the left would pass the
    // two checks in the loop but fail here.
    EXPECT_GE(previous, 690);
}

TEST_F(DayViewEdit, ThousandOverlappingEventsCanAllBeSeenAndClicked)
{
    const int count = KaDvMaxEvents;
    // Brackets the adding, so the schedule takes it as one change. The call with false below has
    // to match it.
    store.Resource()->Schedule()->BatchUpdate(true);
    for (int i = 0; i < count; ++i)
        store.AddEvent(At(9), At(12), QStringLiteral("Crowd"));
    store.Resource()->Schedule()->BatchUpdate(false);
    Paint();
    ASSERT_EQ(static_cast<int>(view.EventArray().size()), count);
    const QRect day = view.ColRects()[0].Rec;
    for (const TKaEventRec& hit : view.EventArray()) {
        EXPECT_GE(hit.Rec.width(), 1);
        // Allows the first box to start one pixel left of the day.
        EXPECT_GE(hit.Rec.left(), day.left() - 1);
        EXPECT_LE(RectRight(hit.Rec), RectRight(day));
    }
    // The last level is as far right as the day allows, and a click there
    // selects the event drawn there.
    const TKaEventRec& last = view.EventArray().back();
    // Clicks exactly on the left edge, because the box may be a single pixel wide.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(last.Rec.left(), last.Rec.center().y()));
    ASSERT_NE(view.ActiveEvent(), nullptr);
    // Compares the position and not the event, since boxes that share a pixel cannot be told apart
    // by a click.
    EXPECT_EQ(view.ActiveEventRec().left(), last.Rec.left());
}

}  // namespace
