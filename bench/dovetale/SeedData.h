/*
 * Builds a planner data set that depends only on the date passed in. It registers the alias,
 * connects a store through it, adds the records in memory and writes each kind with its own Post
 * call. The resource has to be posted and selected first, because events, contacts and tasks are
 * added through store.Resource().
 */
#pragma once
// One resource with 10,000 events over a year around Today (a hundred of
// them repeating), 200 contacts and 200 tasks, written through the alias
// "Dovetale", which is pointed at Folder.
#include "KaBDEDS.h"
#include "KaData.h"
#include "Session.h"

#include <QDir>

inline void SeedDovetale(const QString& Folder, TDateTime Today)
{
    QDir().mkpath(Folder);
    // An earlier alias of this name goes first, so that a later run with another Folder writes
    // there.
    Session().DeleteAlias(QStringLiteral("Dovetale"));
    Session().AddStandardAlias(QStringLiteral("Dovetale"), Folder, QStringLiteral("PARADOX"));
    Session().SaveConfigFile();
    TKaBDEDataStore store;
    store.SetAliasName(QStringLiteral("Dovetale"));
    store.SetAutoCreate(true);
    store.SetEnableEventTimer(false);
    store.SetConnected(true);
    TKaResource* resource = store.Resources()->AddResource(store.GetNextID(QStringLiteral("Resources")));
    resource->SetDescription(QStringLiteral("Bench"));
    resource->SetChanged(true);
    store.PostResources();
    store.SetResourceByName(QStringLiteral("Bench"));
    TKaSchedule* schedule = store.Resource()->Schedule();
    const TDateTime first = DateOf(Today) - 182;
    schedule->BatchUpdate(true);
    for (int i = 0; i < 10000; ++i) {
        // Days run from 182 before Today to 182 after, starting on the hour from 08:00 to 16:00.
        // Event 365 is back on the first day, but at 13:00, since 365 % 9 is 5.
        const TDateTime start = first + (i % 365) + (8 + i % 9) / 24.0;
        TKaEvent* event = schedule->AddEvent(store.GetNextID(QStringLiteral("Events")), start, start + 1.0 / 24);
        event->SetDescription(QStringLiteral("Event %1").arg(i));
        event->SetCategory(i % 10);
        if (i % 100 == 0) {
            event->SetRepeatCode(2);
            event->SetRepeatRangeEnd(start + 365);
        }
        event->SetChanged(true);
    }
    schedule->BatchUpdate(false);
    store.PostEvents();
    for (int i = 0; i < 200; ++i) {
        TKaContact* contact = store.Resource()->Contacts()->AddContact(store.GetNextID(QStringLiteral("Contacts")));
        contact->SetFirstName(QStringLiteral("First%1").arg(i));
        contact->SetLastName(QStringLiteral("%1Last%2").arg(QChar(QLatin1Char('A' + i % 26))).arg(i));
        contact->SetCity(QStringLiteral("City %1").arg(i % 17));
        contact->SetPhone(1, QStringLiteral("555-%1").arg(1000 + i));
        TKaTask* task = store.Resource()->Tasks()->AddTask(store.GetNextID(QStringLiteral("Tasks")));
        task->SetDescription(QStringLiteral("Task %1").arg(i));
        // From ten days ago to 19 days ahead, so some due dates are already past.
        task->SetDueDate(DateOf(Today) + i % 30 - 10);
    }
    store.PostContacts();
    store.PostTasks();
}
