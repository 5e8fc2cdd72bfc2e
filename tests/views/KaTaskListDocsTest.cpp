// Renders the documentation's task list: overdue, due, completed and
// undated tasks, one of them selected. With KAMITRA_DOCS_DIR set the file
// goes there; otherwise to a private folder.
#include "KaTaskList.h"

#include "TaskListScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

using namespace kamitra::test;

namespace {

// Builds a store of seven tasks, shows them in a task list, saves a picture of it and checks that
// the rows were really drawn. Store and list share one clock fixed at noon on 15 December 2026, so
// which tasks count as overdue or due does not depend on the day of the run.
TEST(TaskListDocs, OverdueDueCompletedAndUndated)
{
    TLocaleScope locale{"en_US"};
    const TDateTime today = EncodeDate(2026, 12, 15);
    TFixedClock clock(today + 0.5);
    TTaskStore store(nullptr, &clock);
    store.AddResource(1, QStringLiteral("Mara Lindqvist"), true);
    AddTasks(store, {{"Renew the parking permit", today - 6, 0},
                     {"Send the workshop notes", today - 1, 0},
                     {"Book the meeting room for Friday", today, 0},
                     {"Order printer toner", today - 2, today + 0.4},
                     {"Call the landlord about the heating", today + 2, 0},
                     {"Quarterly report draft", today + 9, 0},
                     {"Read the new style guide", 0, 0}});

    TKaTaskList list(nullptr, nullptr, &clock);
    list.SetDataStore(&store);
    list.DisplayOptions()->SetShowCompletedTasks(true);
    list.TaskHeadAttributes()->Font()->SetStyle(fsBold);
    list.resize(360, 230);
    list.show();
    QApplication::setActiveWindow(&list);
    list.setFocus();
    // Lets the pending show and focus events arrive before a row is chosen and the picture taken.
    QApplication::processEvents();
    // A task's place in the store need not be its row in the list, so the index goes through
    // ItemIndex.
    list.SetActiveTaskIndex(store.Resource()->Tasks()->GetTask(5)->ItemIndex());

    const QPixmap shot = list.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/tasklist.png")));
    EXPECT_EQ(list.VisibleCount(), 7);
    // Each row shows its box and its text.
    std::vector<QRect> places;
    for (const TKaTlRowPlace& row : list.ScreenLayout().Rows)
        places.insert(places.end(), {row.CheckBox, row.TextRect});
    // Two areas for each of the seven rows; without this count, missing rows would leave nothing
    // to check.
    ASSERT_EQ(places.size(), 14u);
    EXPECT_EQ(BlankAreas(shot.toImage(), places), std::vector<QRect>());
    list.SetDataStore(nullptr);
}

}  // namespace
