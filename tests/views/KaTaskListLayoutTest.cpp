// The task list's pure rules and geometry: which tasks are listed, which
// are overdue, a row's text, and the layout of head, lines and rows,
// including where a printout continues.
#include "KaTaskListLayout.h"

#include "KaCanvasUtils.h"
#include "TaskListScene.h"

#include <gtest/gtest.h>

using namespace kamitra::test;

namespace {

// The time of day, 0.4 or 09:36, is deliberate: the rules below compare calendar days, and a value
// at midnight would hide a rule that compared full timestamps instead.
const TDateTime Today = EncodeDate(2026, 12, 15) + 0.4;
const TDateTime Yesterday = EncodeDate(2026, 12, 14);

// One row of the truth table for TaskListed. completedOn carries a time of day, and 0 stands for a
// task that was not completed.
struct ListedCase {
    bool showAll, showCompleted, complete;
    TDateTime completedOn;
    bool listed;
};

class TaskListedRule : public ::testing::TestWithParam<ListedCase> {};

TEST_P(TaskListedRule, ByCompletionDay)
{
    const ListedCase& c = GetParam();
    EXPECT_EQ(TaskListed({c.showAll, c.showCompleted}, c.complete, c.completedOn, Today), c.listed);
}

// The offsets stay inside or just outside the day of Today. Today - 0.3 is 0.1 of the same day and
// Today + 0.5 is 0.9 of it, so both count as today. Yesterday + 0.99 lies only 0.41 of a day
// before Today, yet it is left out because the calendar day differs. The last two cases show that
// ShowAll wins whatever ShowCompleted says and however old the completion is.
INSTANTIATE_TEST_SUITE_P(
    Filters, TaskListedRule,
    ::testing::Values(ListedCase{false, false, false, 0, true},                // open
                      ListedCase{false, false, true, Today - 0.3, false},      // completed today, hidden
                      ListedCase{false, true, true, Today - 0.3, true},        // completed this morning
                      ListedCase{false, true, true, Today + 0.5, true},        // later today
                      ListedCase{false, true, true, Yesterday + 0.99, false},  // completed yesterday
                      ListedCase{true, false, true, Yesterday, true},          // ShowAll lists it
                      ListedCase{true, true, true, EncodeDate(2020, 1, 1), true}));

struct OverdueCase {
    bool complete;
    TDateTime dueDate;
    bool overdue;
};

class TaskOverdueRule : public ::testing::TestWithParam<OverdueCase> {};

TEST_P(TaskOverdueRule, ByDueDay)
{
    EXPECT_EQ(TaskOverdue(GetParam().complete, GetParam().dueDate, Today), GetParam().overdue);
}

// A task due on the 15th has a due date of midnight, which is numerically below Today at 0.4 of
// that day, and still isn't overdue: the day has to be past. A due date of 0 means none, so it
// must not be taken for a very early date.
INSTANTIATE_TEST_SUITE_P(Days, TaskOverdueRule,
                         ::testing::Values(OverdueCase{false, EncodeDate(2026, 12, 15), false},  // due today
                                           OverdueCase{false, Yesterday, true},
                                           OverdueCase{false, 0, false},  // no due date
                                           OverdueCase{false, EncodeDate(2026, 12, 16), false},
                                           OverdueCase{false, EncodeDate(1999, 1, 1), true},
                                           OverdueCase{true, Yesterday, false}));  // done

// The prefix needs both a due date and the flag. In the date pattern mm is the month, so 1
// December gives 2026-12-01, and the locale is passed in to keep the result independent of the
// machine.
TEST(TaskRowText, DueDateInFrontUnlessNoneOrHidden)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(TaskRowText("Pay rent", EncodeDate(2026, 12, 1), true, "yyyy-mm-dd", c), "2026-12-01 - Pay rent");
    EXPECT_EQ(TaskRowText("Pay rent", EncodeDate(2026, 12, 1), false, "yyyy-mm-dd", c), "Pay rent");
    EXPECT_EQ(TaskRowText("Pay rent", 0, true, "yyyy-mm-dd", c), "Pay rent");
}

TEST(ListTasks, KeepsTheListOrderAndFilters)
{
    TFixedClock clock(Today);
    TTaskStore store(nullptr, &clock);
    store.AddResource(1, "Desk", true);
    // Added out of order on purpose: by due date the list runs undated (0), the 1st, the 2nd, the
    // 20th, which is the order each expectation below follows.
    AddTasks(store, {{"b open", EncodeDate(2026, 12, 20), 0},
                     {"a done today", EncodeDate(2026, 12, 1), Today - 0.1},
                     {"c done before", EncodeDate(2026, 12, 2), Yesterday},
                     {"d undated", 0, 0}});
    // Joins the descriptions so that one comparison checks both which tasks were picked and their
    // order.
    const auto describe = [](const std::vector<TKaTask*>& Tasks) {
        QStringList names;
        for (TKaTask* t : Tasks)
            names << t->Description();
        return names.join(',');
    };
    const TKaTasks& tasks = *store.Resource()->Tasks();
    EXPECT_EQ(describe(ListTasks(tasks, {false, false}, Today)), "d undated,b open");
    EXPECT_EQ(describe(ListTasks(tasks, {false, true}, Today)), "d undated,a done today,b open");
    // ShowAll lists completed tasks even though the second flag is false.
    EXPECT_EQ(describe(ListTasks(tasks, {true, false}, Today)), "d undated,a done today,c done before,b open");
}

// Builds an input with fixed text heights, so the expected pixels don't depend on installed fonts.
// Ten pixels are added to each text height: 13 gives rows of 23 and 15 gives a head ending at 25.
// Tests override single fields afterwards.
TKaTlLayoutInput Input(int Listed, int Height = 200)
{
    TKaTlLayoutInput in;
    in.Area = QRect(0, 0, 150, Height);
    in.ListedCount = Listed;
    // Follows the count by default; LayoutEdges sets it separately to cover rows that are wanted
    // while none is listed.
    in.ShowRows = Listed > 0;
    in.Metrics.RowTextHeight = 13;   // rows of 23
    in.Metrics.HeadTextHeight = 15;  // head to 25
    return in;
}

TEST(LayoutTaskList, HeadAndIconByDrawingStyle)
{
    TKaTlLayoutInput in = Input(0);
    in.DrawingStyle = ds3d;
    TKaTaskListLayout l = LayoutTaskList(in);
    EXPECT_EQ(l.HeadFill, Rect(2, 2, 148, 25));
    EXPECT_EQ(l.HeadFrame, Rect(2, 2, 147, 25));
    // No icon size has been set yet, so no room is kept for one and the title starts 5 pixels in
    // from the head's left edge at 2.
    EXPECT_TRUE(l.Icon.isEmpty());
    EXPECT_EQ(l.TitlePos, QPoint(7, 7));

    in.DrawingStyle = dsFlat;
    in.Metrics.IconSize = QSize(16, 14);
    l = LayoutTaskList(in);
    EXPECT_EQ(l.HeadFrame, Rect(1, 1, 148, 25));
    EXPECT_EQ(l.Icon, QRect(6, 6, 16, 14));
    // Frame edge 1, icon width 16 and a gap of 5 on either side of the icon put the title at 27.
    EXPECT_EQ(l.TitlePos, QPoint(1 + 16 + 5 + 5, 6));
}

TEST(LayoutTaskList, RowsLinesAndCheckBoxes)
{
    const TKaTaskListLayout l = LayoutTaskList(Input(3));
    EXPECT_EQ(l.RowHeight, 23);
    // The first line is the head's bottom plus one row, 25 + 23 = 48. Lines go on past the three
    // tasks to the end of the area: 186 is the last, as 209 would lie beyond 200.
    EXPECT_EQ(l.RowLines, (std::vector<int>{48, 71, 94, 117, 140, 163, 186}));
    ASSERT_EQ(l.Rows.size(), 3u);
    const TKaTlRowPlace& second = l.Rows[1];
    EXPECT_EQ(second.ListIndex, 1);
    EXPECT_EQ(second.Line, Rect(2, 48, 148, 71));
    // The box is 5 pixels in from the row's left and top and as large as the text is high, 13; the
    // mark's rectangle sits 3 pixels inside it.
    EXPECT_EQ(second.CheckBox, Rect(7, 53, 20, 66));
    EXPECT_EQ(second.CheckRect, Rect(10, 56, 17, 63));
    EXPECT_EQ(second.TextRect, Rect(22, 48, 148, 71));
    EXPECT_EQ(second.TextPos, QPoint(27, 53));
    EXPECT_EQ(second.TextWidth, 148 - 27);
    EXPECT_EQ(l.VisibleCount, 3);
    EXPECT_EQ(l.RemainingCount, 0);
    // The value -2 says that the list is finished; a value of 0 or more is the index the next page
    // starts with.
    EXPECT_EQ(l.LastPrintLine, -2);
}

// A page anywhere on the sheet: the text keeps the room right of its start.
TEST(LayoutTaskList, TextRoomDoesNotDependOnWhereTheAreaLies)
{
    TKaTlLayoutInput in = Input(1);
    in.Area = QRect(600, 400, 150, 200);
    const TKaTaskListLayout l = LayoutTaskList(in);
    ASSERT_EQ(l.Rows.size(), 1u);
    // The area spans 600 to 750 and the row ends 2 pixels before its right edge. A width measured
    // from 0 instead of from the area's left would miss 748.
    EXPECT_EQ(l.Rows[0].TextPos.x() + l.Rows[0].TextWidth, 748);
}

struct FitCase {
    int height;   // of the area
    int visible;  // rows drawn of 20
};

class RowFit : public ::testing::TestWithParam<FitCase> {};

// Rows start at 25 and are 23 high; one is drawn when its upper half
// (11 pixels) fits.
TEST_P(RowFit, UpperHalfDecides)
{
    const TKaTaskListLayout l = LayoutTaskList(Input(20, GetParam().height));
    EXPECT_EQ(l.VisibleCount, GetParam().visible);
    // With rows left over, the continuation index equals the number drawn, because drawing began
    // at index 0.
    EXPECT_EQ(l.LastPrintLine, GetParam().visible);
    EXPECT_EQ(l.RemainingCount, 20 - GetParam().visible);
}

// Row n starts at 25 + 23n, so its upper half ends at 36 + 23n. The third row needs 82, hence 3
// rows at 82 and 2 at 81; the first needs 36, hence none at 35.
INSTANTIATE_TEST_SUITE_P(Heights, RowFit,
                         ::testing::Values(FitCase{71, 2}, FitCase{82, 3}, FitCase{81, 2}, FitCase{36, 1},
                                           FitCase{35, 0}));

TEST(LayoutTaskList, PrintPagesContinueWithTheFirstTaskNotDrawn)
{
    // Eight rows a page (the eighth starts at 186, its upper half ends at
    // 197 ≤ 200), 17 tasks: three pages.
    std::vector<std::vector<int>> pages;
    int first = 0;
    int last = 0;
    // Feeds each page's LastPrintLine back as the next FirstLine, as a printing loop does. The
    // bound of 5 ends the test if -2 never comes.
    for (int page = 0; page < 5 && last != -2; ++page) {
        TKaTlLayoutInput in = Input(17);
        in.FirstLine = first;
        const TKaTaskListLayout l = LayoutTaskList(in);
        std::vector<int> shown;
        for (const TKaTlRowPlace& row : l.Rows)
            shown.push_back(row.ListIndex);
        pages.push_back(shown);
        last = l.LastPrintLine;
        first = last;
    }
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].front(), 0);
    EXPECT_EQ(pages[0].back(), 7);
    EXPECT_EQ(pages[1].front(), 8);
    EXPECT_EQ(pages[1].back(), 15);
    EXPECT_EQ(pages[2], (std::vector<int>{16}));
    EXPECT_EQ(last, -2);
}

// Inputs at the limits of the row loop. maxRows caps the rows drawn even when the area has room
// for more.
struct EdgeCase {
    int listed;
    bool showRows;
    int firstLine;
    int maxRows;
    int visible;
    int lastPrintLine;
};

class LayoutEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(LayoutEdges, CountsAndContinuation)
{
    const EdgeCase& c = GetParam();
    TKaTlLayoutInput in = Input(c.listed);
    in.ShowRows = c.showRows;
    in.FirstLine = c.firstLine;
    in.MaxRows = c.maxRows;
    const TKaTaskListLayout l = LayoutTaskList(in);
    EXPECT_EQ(l.VisibleCount, c.visible);
    EXPECT_EQ(l.LastPrintLine, c.lastPrintLine);
    // A first line past the end must not turn the count of remaining tasks negative.
    EXPECT_GE(l.RemainingCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutEdges,
                         ::testing::Values(EdgeCase{0, false, 0, 250, 0, -2},    // no tasks: a print is complete
                                           EdgeCase{0, true, 0, 250, 0, -2},     // tasks, none listed
                                           EdgeCase{3, true, -4, 250, 3, -2},    // negative first line is 0
                                           EdgeCase{3, true, 3, 250, 0, -2},     // past the end
                                           EdgeCase{10, true, 0, 4, 4, 4},       // the drawn-row table is full
                                           EdgeCase{10, true, 5, 250, 5, -2}));  // the rest fits

TEST(LayoutTaskList, RotatedAreaIsLaidOutInItsLogicalSize)
{
    // What a turned printout passes: the viewport's logical edges.
    const QRect page(0, 0, 300, 150);
    // Under ra90 width and height change places: the 300 by 150 page becomes an area 150 wide and
    // 300 high, which is why twelve rows fit.
    const QRect logical(QPoint(ViewportLeft(ra90, page), ViewportTop(ra90, page)),
                        QSize(ViewportWidth(ra90, page), ViewportHeight(ra90, page)));
    TKaTlLayoutInput in = Input(20);
    in.Area = logical;
    const TKaTaskListLayout l = LayoutTaskList(in);
    EXPECT_EQ(l.Right - l.Left, 150);
    EXPECT_EQ(l.Bottom - l.Top, 300);
    EXPECT_EQ(l.VisibleCount, 12);  // the twelfth starts at 278, its upper half ends at 289
}

}  // namespace
