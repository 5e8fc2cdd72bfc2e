// Renders the documentation's week and month views: each widget as it
// paints itself (PNG) and a printed page turned ra90 (vector PDF). With
// KAMITRA_DOCS_DIR set the files go there; otherwise to a private folder.
#include "EventBoxes.h"
#include "KaMonthView.h"
#include "KaWeekView.h"
#include "TestSupport.h"
#include "WeekMonthScene.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>

using namespace kamitra::test;

namespace {

// Prints one page through Render onto a PDF printer, turned ra90.
template <typename TRender>
QByteArray PrintPage(const QString& File, TRender Render)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(File);
    // Replaces the default that HighResolution brings. A4 less 12 mm on each side is 186 by 273
    // mm, so the page handed to Render is about 2200 by 3220 dots.
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    {
        // The inner block ends the painter before the file is read back: the PDF is complete only
        // once painting has ended.
        QPainter painter(&printer);
        TCanvas canvas(&painter);
        // The painter's origin already lies at the corner inside the margins, so only the size of
        // the paint rectangle is used; its own offset would shift the page twice.
        Render(canvas, QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    }
    QFile pdf(File);
    // A file that can't be opened gives an empty array, which the %PDF check in the tests then
    // rejects.
    return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
}

TEST(WeekMonthDocs, BusyWeekWidget)
{
    // Declared before the view, so it is destroyed after it.
    TMemoryDataStore store;
    FillBusyMonth(store);
    TKaWeekView view;
    view.resize(1000, 720);
    view.SetDataStore(&store);
    // Noon on a Wednesday; the week must still start at midnight on Monday, 10 June.
    view.SetDate(EncodeDate(2024, 6, 12) + 0.5);
    // Grabbing paints the widget, and that painting fills EventArray, so the checks on the boxes
    // have to follow it.
    const QPixmap shot = view.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/weekview.png")));
    EXPECT_EQ(view.ScreenLayout().WeekStart, EncodeDate(2024, 6, 10));
    EXPECT_FALSE(view.EventArray().empty());
    EXPECT_EQ(BlankAreas(shot.toImage(), EventBoxes(view.EventArray())), std::vector<QRect>());
}

TEST(WeekMonthDocs, BusyMonthWidget)
{
    TMemoryDataStore store;
    FillBusyMonth(store);
    TKaMonthView view;
    view.resize(1000, 720);
    view.SetDataStore(&store);
    view.SetShowEventTime(true);
    view.SetEventDayStyle(TFontStyles(fsBold));
    view.SetDate(EncodeDate(2024, 6, 12));
    const QPixmap shot = view.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/monthview.png")));
    EXPECT_FALSE(view.EventArray().empty());
    EXPECT_EQ(BlankAreas(shot.toImage(), EventBoxes(view.EventArray())), std::vector<QRect>());
}

TEST(WeekMonthDocs, PrintedWeekTurnedRa90IsVector)
{
    TMemoryDataStore store;
    FillBusyMonth(store);
    TKaWeekView view;
    view.SetDataStore(&store);
    const QByteArray pdf = PrintPage(OutputDir() + QStringLiteral("/weekview-ra90.pdf"), [&](TCanvas& c, QRect page) {
        view.RenderToCanvas(&c, page, ra90, 1.0, EncodeDate(2024, 6, 12), -1, -1, gr30Min, true);
    });
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Size tells vectors from a bitmap: 2200 by 3220 dots at three bytes each would be some 21 MB
    // before compression.
    EXPECT_LT(pdf.size(), 400 * 1024);
    // The page was laid out for itself: the view never painted on screen.
    EXPECT_TRUE(view.EventArray().empty());
}

TEST(WeekMonthDocs, PrintedMonthTurnedRa90IsVector)
{
    TMemoryDataStore store;
    FillBusyMonth(store);
    TKaMonthView view;
    view.SetDataStore(&store);
    const QByteArray pdf = PrintPage(OutputDir() + QStringLiteral("/monthview-ra90.pdf"), [&](TCanvas& c, QRect page) {
        view.RenderToCanvas(&c, page, ra90, 1.0, EncodeDate(2024, 6, 12), -1, -1, gr30Min, true);
    });
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_LT(pdf.size(), 400 * 1024);
    EXPECT_TRUE(view.EventArray().empty());
}

}  // namespace
