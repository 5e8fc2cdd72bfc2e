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
