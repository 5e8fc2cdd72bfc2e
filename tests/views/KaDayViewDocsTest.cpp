// Renders the documentation's day view: the widget as it paints itself
// (PNG) and a printed page turned ra270 (vector PDF). With
// KAMITRA_DOCS_DIR set the files go there; otherwise to a private folder.
#include "DayViewScene.h"
#include "EventBoxes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

#include <map>

using namespace kamitra::test;

namespace {

TEST(DayViewDocs, WidgetPaintsTheWeekWithItsButtons)
{
    TMemoryDataStore store;
    TKaDayView view;
    view.resize(1000, 760);
    FillScene(store, view, EncodeDate(2024, 6, 3));
    view.SetTopHour(h_08);
    const QPixmap shot = view.grab();
    const QString file = OutputDir() + QStringLiteral("/dayview.png");
    ASSERT_TRUE(shot.save(file));
    // The painting recorded the events it drew, each box with its text, and
    // placed the buttons.
    EXPECT_NE(view.EventArray()[0].Event, nullptr);
    EXPECT_EQ(BlankAreas(shot.toImage(), EventBoxes(view.EventArray())), std::vector<QRect>());
    auto* today = view.findChild<QToolButton*>(QStringLiteral("TodayButton"));
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->geometry(), QRect(2, 2, view.RowHeadWidth(), view.ColHeadHeight() / 2));
}

// A week of seven days: the all-day events sit over the days they fall on.
TEST(DayViewDocs, AWeekWithAllDayEvents)
{
    TMemoryDataStore store;
    TKaDayView view;
    view.resize(1400, 760);
    const TDateTime monday = EncodeDate(2024, 6, 3);
    FillScene(store, view, monday);
    view.SetNumDays(7);
    view.SetTopHour(h_08);
    TKaEvent* conference =
        store.AddEvent(monday + 3, monday + 3 + EncodeTime(23, 59, 0, 0), QStringLiteral("Design conference, Lisbon"));
    conference->SetAllDayEvent(true);
    conference->SetEndTime(monday + 4 + EncodeTime(23, 59, 0, 0));
    TKaEvent* holiday = store.AddEvent(monday + 2, monday + 2 + EncodeTime(23, 59, 0, 0), QStringLiteral("Holiday"));
    holiday->SetAllDayEvent(true);
    const QPixmap shot = view.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/dayview-week.png")));

    const TKaDayViewLayout& l = view.ScreenLayout();
    ASSERT_EQ(l.Columns.size(), 7u);
    std::map<QString, std::pair<int, int>> spans;
    for (const TKaDvAllDayPlace& place : l.AllDay)
        spans[place.Event->Description()] = {place.FirstColumn, place.LastColumn};
    EXPECT_EQ(spans[QStringLiteral("Release week")], std::make_pair(0, 0));
    EXPECT_EQ(spans[QStringLiteral("Jonas on holiday")], std::make_pair(2, 2));
    EXPECT_EQ(spans[QStringLiteral("Holiday")], std::make_pair(2, 2));
    EXPECT_EQ(spans[QStringLiteral("Design conference, Lisbon")], std::make_pair(3, 4));
    // Every box shows its text.
    std::vector<QRect> boxes;
    for (const TKaDvAllDayPlace& place : l.AllDay)
        boxes.push_back(place.Box.adjusted(6, 2, -6, -2));
    EXPECT_EQ(BlankAreas(shot.toImage(), boxes), std::vector<QRect>());
}

TEST(DayViewDocs, EditingADescriptionInPlace)
{
    TMemoryDataStore store;
    TKaDayView view;
    view.resize(1000, 760);
    FillScene(store, view, EncodeDate(2024, 6, 3));
    view.SetTopHour(h_08);
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    (void)view.grab();
    // Monday's lunch renamed in place; the editor holds the focus, so no
    // cell shows as selected.
    TKaEvent* lunch = nullptr;
    for (const TKaEventRec& hit : view.EventArray())
        if (hit.Event && hit.Event->Description() == QStringLiteral("Lunch with Priya"))
            lunch = hit.Event;
    ASSERT_NE(lunch, nullptr);
    for (const TKaEventRec& hit : view.EventArray())
        if (hit.Event == lunch)
            view.FindEventAtPoint(hit.Rec.topLeft() + QPoint(2, 2));
    view.StartEdit();
    ASSERT_NE(view.InPlaceEditor(), nullptr);
    view.InPlaceEditor()->setPlainText(QStringLiteral("Lunch with Priya and Sam"));
    const QPixmap shot = view.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/dayview-editing.png")));
    EXPECT_EQ(view.EditingEvent(), lunch);
    const QWidget* editor = view.InPlaceEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_GT(ColourCount(shot.toImage(), editor->geometry()), 2);
}

TEST(DayViewDocs, PrintedPageTurnedRa270IsVector)
{
    TMemoryDataStore store;
    TKaDayView view;
    view.resize(1000, 760);
    FillScene(store, view, EncodeDate(2024, 6, 3));

    const QString file = OutputDir() + QStringLiteral("/dayview-ra270.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    int printedLines = 0;
    {
        QPainter painter(&printer);
        TCanvas canvas(&painter);
        const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        const double scale = printer.resolution() / 96.0;
        view.RenderToCanvas(&canvas, page, ra270, scale, EncodeDate(2024, 6, 3), 16, 36, gr30Min, true);
        printedLines = view.LayoutFor(canvas, page, ra270, scale, EncodeDate(2024, 6, 3), 16, 36, true).VisibleLines;
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Drawn as shapes and text, not as one page-sized picture.
    EXPECT_LT(bytes.size(), 400 * 1024);
    EXPECT_EQ(printedLines, 22);
    // The page was laid out for itself: the view never painted on screen.
    EXPECT_EQ(view.VisibleLines(), 0);
}

}  // namespace
