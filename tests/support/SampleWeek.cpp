/*
 * Fills the current resource of a store with fixed events and tasks, each built from a table row
 * that holds day offsets instead of full dates. Both functions take ids from the store's GetNextID
 * and need a current resource, since they use Resource() unchecked. Calling one twice adds its
 * records again.
 */
#include "SampleWeek.h"

#include "DataSet.h"
#include "FolderEngine.h"
#include "KaBaseDS.h"
#include "KaDBDS.h"
#include "KaData.h"

void AddSampleWeek(TKaCustomDataStore& Store, bool WithSaturday)
{
    TKaSchedule* schedule = Store.Resource()->Schedule();
    const TDateTime monday = EncodeDate(2026, 12, 14);
    const struct {
        int Day, H1, M1, H2, M2;
        const char* Text;
        int Category;
    } events[] = {
        {0, 8, 30, 9, 0, "Team stand-up", 5},     {0, 10, 0, 11, 30, "Quarterly planning", 0},
        {1, 8, 30, 9, 0, "Team stand-up", 5},     {1, 9, 0, 10, 0, "Dentist", 4},
        {1, 12, 0, 13, 0, "Lunch with Priya", 7}, {1, 10, 30, 12, 0, "Budget review", 3},
        {1, 14, 0, 15, 30, "Design review", 0},   {2, 8, 30, 9, 0, "Team stand-up", 5},
        {2, 13, 0, 14, 0, "Customer call", 1},    {3, 8, 30, 9, 0, "Team stand-up", 5},
        {3, 11, 0, 12, 0, "Interview", 1},        {4, 8, 30, 9, 0, "Team stand-up", 5},
        {4, 16, 0, 17, 0, "Release review", 2},   {5, 10, 0, 12, 0, "Farmers' market", 8},
    };
    // Rows are added in table order, not by time: Tuesday's 12:00 lunch precedes its 10:30 review.
    for (const auto& e : events) {
        // Skipped before GetNextID, so no id is used up.
        if (e.Day == 5 && !WithSaturday)
            continue;
        // Whole days plus a fraction of a day: {1, 10, 30, 12, 0} gives 15 December, 10:30 to
        // 12:00.
        TKaEvent* event =
            schedule->AddEvent(Store.GetNextID(QStringLiteral("Events")), monday + e.Day + EncodeTime(e.H1, e.M1, 0, 0),
                               monday + e.Day + EncodeTime(e.H2, e.M2, 0, 0));
        event->SetDescription(QString::fromLatin1(e.Text));
        event->SetCategory(e.Category);
        event->SetChanged(true);
    }
}

void AddSampleTasks(TKaCustomDataStore& Store)
{
    const struct {
        const char* Text;
        int Due;
    } todo[] = {{"Order gloves", -2}, {"Book the meeting room", 0}, {"Quarterly report draft", 9}};
    for (const auto& t : todo) {
        TKaTask* task = Store.Resource()->Tasks()->AddTask(Store.GetNextID(QStringLiteral("Tasks")));
        task->SetDescription(QString::fromLatin1(t.Text));
        // Due counts from Tuesday the 15th, not Monday: -2 gives the 13th, 9 the 24th.
        task->SetDueDate(EncodeDate(2026, 12, 15) + t.Due);
    }
}
