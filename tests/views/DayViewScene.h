/*
 * Fills a store with sample events and sets up a day view to show them. Every event time is
 * counted from the Monday passed in, so the same picture can be made for any week. FillScene first
 * adds the resource, colours and events, then connects the view to the store and sets its range
 * and colours, and last gives it two small icons that IconBitmap paints from drawing callbacks.
 */
#pragma once

// A planner week as the documentation shows it: three days of overlapping,
// all-day, repeating and alarmed events for one resource.

#include "KaDayView.h"
#include "MemoryDataStore.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace kamitra::test {

// Takes a plain function pointer, so the drawing lambdas can't capture anything.
inline std::unique_ptr<TBitmap> IconBitmap(void (*draw)(QPainter&))
{
    QImage image(14, 14, QImage::Format_RGB32);
    // RGB32 holds no alpha, so the icon needs an opaque background; antialiased edges blend into
    // this white.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed to the bitmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetImage(image);
    bitmap->SetTransparent(true);
    return bitmap;
}

// The view is given the store's address, so the store must live as long as the view uses it. Pass
// monday as midnight; a time of day in it would shift every event.
inline void FillScene(TMemoryDataStore& store, TKaDayView& view, TDateTime monday)
{
    store.AddResource(1, QStringLiteral("Mara Lindqvist"), true);
    TKaCategoryColorMap& map = *store.CategoryColorMap();
    const TColor backgrounds[10] = {RGBColor(221, 231, 250), RGBColor(252, 224, 222), RGBColor(252, 246, 214),
                                    RGBColor(224, 244, 222), RGBColor(236, 226, 246), RGBColor(214, 240, 240),
                                    RGBColor(250, 226, 246), RGBColor(240, 238, 214), RGBColor(214, 246, 250),
                                    RGBColor(240, 222, 222)};
    for (int i = 0; i < 10; ++i)
        map.Category(i)->SetBackgroundColor(backgrounds[i]);

    // Whole days are the integer part and the time is the fraction: at(1, 12) is monday + 1.5.
    auto at = [monday](int day, int hour, int minute = 0) { return monday + day + EncodeTime(hour, minute, 0, 0); };
    auto add = [&](int day, int h1, int m1, int h2, int m2, const char* text, int category) {
        TKaEvent* e =
            store.AddEvent(at(day, h1, m1), h2 == 24 ? at(day + 1, 0) : at(day, h2, m2), QString::fromUtf8(text));
        e->SetCategory(category);
        return e;
    };
    TKaEvent* standup = add(0, 8, 30, 9, 0, "Team stand-up", 5);
    standup->SetRepeatCode(rcDaily);
    standup->SetRepeatRangeEnd(at(30, 0));
    add(0, 9, 0, 12, 0, "Quarterly planning workshop, room 4.12", 0);
    // Overlaps the workshop from 9:00 to 12:00, but only touches the budget review, which starts
    // at 10:30 as this ends.
    add(0, 9, 30, 10, 30, "Call with suppliers about the spring order", 1)->SetAlarmSet(true);
    add(0, 10, 30, 11, 15, "Budget review", 3);
    add(0, 12, 30, 13, 30, "Lunch with Priya", 7);
    add(0, 15, 10, 15, 50, "Dentist", 4)->SetAlarmSet(true);
    add(0, 16, 0, 17, 30, "Write up the workshop notes and send them round", 0);

    add(1, 10, 0, 11, 30, "Design review: calendar views", 0);
    add(1, 10, 30, 12, 0, "Interview: senior engineer", 1)->SetAlarmSet(true);
    // Between 11:00 and 11:30 three events run at once, the most on this day.
    add(1, 11, 0, 11, 30, "Room check", 8);
    add(1, 13, 0, 14, 0, "Gym", 3);
    TKaEvent* weekly = add(1, 14, 30, 16, 0, "Product council", 4);
    weekly->SetRepeatCode(rcWeekly);
    weekly->SetRepeatRangeEnd(at(60, 0));
    weekly->SetAlarmSet(true);

    add(2, 9, 15, 10, 0, "1:1 with Sam", 5);
    add(2, 11, 0, 12, 30, "Customer demo at Hollowbrook", 1)->SetAlarmSet(true);
    add(2, 11, 30, 12, 0, "Prepare the demo data", 2);
    add(2, 12, 0, 13, 0, "Lunch", 7);
    add(2, 16, 0, 17, 30, "Yoga", 6);

    // Ends at 23:59 so that it stays within its own day.
    TKaEvent* kickoff = add(0, 0, 0, 23, 59, "Release week", 0);
    kickoff->SetAllDayEvent(true);
    TKaEvent* away = add(2, 0, 0, 23, 59, "Jonas on holiday", 0);
    away->SetAllDayEvent(true);

    view.SetDataStore(&store);
    view.SetNumDays(3);
    view.SetDate(monday);
    view.SetShowEventTimes(false);
    view.TimeSlotColors()->ActiveRange()->SetRangeEnd(h_18);
    view.TimeSlotColors()->ActiveRange()->SetRangeBegin(h_08);
    view.TimeSlotColors()->SetInactive(RGBColor(255, 249, 219));

    const auto bell = IconBitmap([](QPainter& p) {
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(250, 196, 40));
        QPainterPath path;
        path.moveTo(2, 11);
        path.cubicTo(4, 9, 3, 2, 7, 2);
        path.cubicTo(11, 2, 10, 9, 12, 11);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QPointF(7, 12), 1.5, 1.5);
    });
    const auto loop = IconBitmap([](QPainter& p) {
        p.setPen(QPen(QColor(0, 110, 90), 2));
        // Qt counts arcs in sixteenths of a degree, anticlockwise: from 30 degrees over 280 to
        // 310. The arrowhead sits by the 30-degree end of the gap.
        p.drawArc(QRectF(2.5, 2.5, 9, 9), 30 * 16, 280 * 16);
        p.setBrush(QColor(0, 110, 90));
        // Without a pen the arrowhead keeps its exact size; the pen of width 2 would thicken it.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(13.5, 4), QPointF(8.5, 6)}));
    });
    view.IconAttributes()->SetAlarmBitmap(bell.get());
    view.IconAttributes()->SetRecurringBitmap(loop.get());
}

}  // namespace kamitra::test
