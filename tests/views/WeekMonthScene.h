/*
 * Fills a store with one resource and a dense June 2024, so that a view has overlaps, repeats,
 * all-day entries and an overfull day to draw. The repeating events begin before that month and
 * run past it, so their June entries come from the repeat rules. The other meetings are spread by
 * remainders of the day and meeting numbers, not at random, so each run gives the same month.
 */
#pragma once

// A busy planner month as the documentation shows it: repeating stand-ups
// and councils, all-day events (one repeating), and several meetings on
// most working days of June 2024 for one resource.

#include "MemoryDataStore.h"

namespace kamitra::test {

inline void FillBusyMonth(TMemoryDataStore& store)
{
    store.AddResource(1, QStringLiteral("Mara Lindqvist"), true);
    const TDateTime first = EncodeDate(2024, 6, 1);
    // A TDateTime counts days, with the time as the fraction: 8:30 adds about 0.354.
    auto at = [](TDateTime day, int hour, int minute = 0) { return day + EncodeTime(hour, minute, 0, 0); };
    auto add = [&](TDateTime day, int h1, int m1, int h2, int m2, const QString& text) {
        return store.AddEvent(at(day, h1, m1), at(day, h2, m2), text);
    };

    TKaEvent* standup = add(EncodeDate(2024, 5, 27), 8, 30, 9, 0, QStringLiteral("Team stand-up"));
    standup->SetRepeatCode(rcDaily);
    standup->SetRepeatRangeEnd(EncodeDate(2024, 12, 31));
    TKaEvent* council = add(EncodeDate(2024, 5, 28), 14, 30, 16, 0, QStringLiteral("Product council"));
    council->SetRepeatCode(rcWeekly);
    council->SetRepeatRangeEnd(EncodeDate(2024, 12, 31));
    TKaEvent* review = add(EncodeDate(2024, 5, 20), 16, 0, 17, 0, QStringLiteral("Monthly numbers review"));
    review->SetRepeatCode(rcMonthlyByDate);
    review->SetRepeatRangeEnd(EncodeDate(2024, 12, 31));

    TKaEvent* birthday = store.AddEvent(EncodeDate(2023, 6, 12), EncodeDate(2023, 6, 12) + EncodeTime(23, 59, 0, 0),
                                        QStringLiteral("Priya's birthday"));
    birthday->SetAllDayEvent(true);
    birthday->SetRepeatCode(rcYearlyByDate);
    birthday->SetRepeatRangeEnd(EncodeDate(2030, 12, 31));
    const struct {
        int Day;
        const char* Text;
    } allDay[] = {{3, "Release week"}, {5, "Jonas on holiday"}, {6, "Jonas on holiday"},
                  {14, "Offsite"},     {19, "Public holiday"},  {26, "Conference, Lisbon"}};
    for (const auto& a : allDay) {
        const TDateTime day = EncodeDate(2024, 6, a.Day);
        // Ending at 23:59 keeps the event within its own day.
        store.AddEvent(day, day + EncodeTime(23, 59, 0, 0), QString::fromUtf8(a.Text))->SetAllDayEvent(true);
    }

    const char* const meetings[] = {"Quarterly planning workshop, room 4.12",
                                    "Call with suppliers about the spring order",
                                    "Budget review",
                                    "Lunch with Priya",
                                    "Dentist",
                                    "Design review: calendar views",
                                    "Interview: senior engineer",
                                    "1:1 with Sam",
                                    "Customer demo at Hollowbrook",
                                    "Yoga"};
    for (int d = 0; d < 30; ++d) {
        const TDateTime day = first + d;
        const int weekday = DayOfWeek(day);  // 1 = Sunday
        if (weekday == 1 || weekday == 7)
            continue;
        // One to five meetings; 3 June (d = 2) gets 1 + 14 % 5 = 5.
        const int count = 1 + (d * 7) % 5;
        for (int k = 0; k < count; ++k) {
            // Starts lie between 9 and 16, two hours apart. On 3 June they are 11, 13, 15, 9 and
            // 11 again, so a fifth meeting overlaps the first.
            const int hour = 9 + (k * 2 + d) % 8;
            // Steps of 3 through ten titles don't repeat within five, so a day's titles differ.
            add(day, hour, 0, hour + 1, 0, QString::fromLatin1(meetings[(d + k * 3) % 10]));
        }
    }
    // A day with more than a box holds.
    for (int k = 0; k < 14; ++k)
        add(EncodeDate(2024, 6, 13), 7 + k, 15, 7 + k, 45, QStringLiteral("Interview slot %1").arg(k + 1));
    // A Saturday, which the weekday loop skips.
    store.AddEvent(at(EncodeDate(2024, 6, 8), 10, 0), at(EncodeDate(2024, 6, 8), 12, 0),
                   QStringLiteral("Farmers' market"));
}

}  // namespace kamitra::test
