// Fills a Nimbrel folder with one resource and 10,000 events over a year
// around today (a hundred of them repeating), for the start-up benchmark.
#include "KaDBIsamDS.h"
#include "KaData.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Fills the folder given as the first argument, creating it if needed, and returns 2 when none is
// given. The resource is posted and selected by name before any event is made, because the events
// go into the schedule of the store's current resource. Events are built inside one batch and
// posted together at the end.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: nimbrel_seed FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    TKaDBISAMDataStore store;
    store.SetDirectory(folder);
    store.SetAutoCreate(true);
    store.SetEnableEventTimer(false);
    store.SetConnected(true);
    TKaResource* resource = store.Resources()->AddResource(store.GetNextID(QStringLiteral("Resources")));
    resource->SetDescription(QStringLiteral("Bench"));
    resource->SetChanged(true);
    store.PostResources();
    store.SetResourceByName(QStringLiteral("Bench"));
    TKaSchedule* schedule = store.Resource()->Schedule();
    const TDateTime first = DateOf(Now()) - 182;
    schedule->BatchUpdate(true);
    for (int i = 0; i < 10000; ++i) {
        // The remainders pick day and hour: i = 370 gives day 5 and 370 % 9 = 1, so 09:00 to
        // 10:00.
        const TDateTime start = first + (i % 365) + (8 + i % 9) / 24.0;
        TKaEvent* event = schedule->AddEvent(store.GetNextID(QStringLiteral("Events")), start, start + 1.0 / 24);
        event->SetDescription(QStringLiteral("Event %1").arg(i));
        if (i % 100 == 0) {
            event->SetRepeatCode(2);
            event->SetRepeatRangeEnd(start + 365);
        }
        event->SetChanged(true);
    }
    schedule->BatchUpdate(false);
    store.PostEvents();
    return 0;
}
