// The print preview: its pure geometry, the page records it keeps while
// walking a printer's pages forward and back, zoom and scroll bars, keys
// and the pop-up menu, the format-changed message, and the dialog.
#include "Canvas.h"
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaException.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtPrv.h"
#include "KaPrtPrvDlg.h"
#include "MemoryDataStore.h"
#include "Services.h"
#include "TestServices.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace kamitra::test;

namespace {

// ---- Pure geometry

TEST(PrintPreviewLayout, ZoomExtents)
{
    // Fitting depends on the client alone and leaves 4 pixels: 400 - 4 = 396 and 500 - 4 = 496.
    const QSize bitmap(816, 1056), client(400, 500);
    EXPECT_EQ(PreviewZoomExtent(zfFitToControl, bitmap, client), QSize(396, 496));
    EXPECT_EQ(PreviewZoomExtent(zfActualSize, bitmap, client), bitmap);
    EXPECT_EQ(PreviewZoomExtent(zf25Percent, bitmap, client), QSize(204, 264));
    // This setting is a true third: 816 / 3 = 272 and 1056 / 3 = 352, where 0.33 would give 269
    // and 348.
    EXPECT_EQ(PreviewZoomExtent(zf33Percent, bitmap, client), QSize(272, 352));
    EXPECT_EQ(PreviewZoomExtent(zf50Percent, bitmap, client), QSize(408, 528));
    // 816 * 0.67 = 546.72, 1056 * 0.67 = 707.52; times 0.75 exact.
    EXPECT_EQ(PreviewZoomExtent(zf67Percent, bitmap, client), QSize(547, 708));
    EXPECT_EQ(PreviewZoomExtent(zf75Percent, bitmap, client), QSize(612, 792));
    // Integer division, not rounding: 817 / 4 = 204.
    EXPECT_EQ(PreviewZoomExtent(zf25Percent, QSize(817, 1059), client), QSize(204, 264));
}

// The settings form a ring with fitting first and 75 percent last, so the next and prior functions
// never run off the end. The key tests below use the same step.
TEST(PrintPreviewLayout, ZoomSettingsWrapRound)
{
    EXPECT_EQ(NextZoomFactor(zf75Percent), zfFitToControl);
    EXPECT_EQ(PriorZoomFactor(zfFitToControl), zf75Percent);
    EXPECT_EQ(NextZoomFactor(zfFitToControl), zfActualSize);
    EXPECT_EQ(PriorZoomFactor(zfActualSize), zfFitToControl);
}

TEST(PrintPreviewLayout, PrinterPageAtScreenResolution)
{
    // Letter at 1200 dpi shown at 96 dpi; A4 at 600 dpi with rounding.
    EXPECT_EQ(PrinterPageOnScreen(QSize(10200, 13200), QSize(1200, 1200), QSize(96, 96)), QSize(816, 1056));
    // 4961 * 96 / 600 = 793.76 and 7016 * 96 / 600 = 1122.56, both rounded up. The Letter page
    // above comes out even: 10200 * 96 / 1200 = 816.
    EXPECT_EQ(PrinterPageOnScreen(QSize(4961, 7016), QSize(600, 600), QSize(96, 96)), QSize(794, 1123));
}

TEST(PrintPreviewLayout, FitToControlKeepsThePrintersAspect)
{
    // a = 10200 / 394 = 25.9 <= b = 13200 / 494 = 26.7: the height fills.
    const TKaPreviewScaling tall =
        PreviewScaling(zfFitToControl, QSize(816, 1056), QSize(400, 500), {}, QSize(10200, 13200));
    EXPECT_EQ(tall.Source, QRect(0, 0, 816, 1056));
    // The frame takes 3 pixels on each side. The bottom edge is 500 - 3 = 497, and the right edge
    // is 494 * 10200 / 13200 = 381.7, rounded to 382. The size is those edges less the 3 pixels at
    // the top left, while Shown holds the edges themselves.
    EXPECT_EQ(tall.Target, QRect(3, 3, 382 - 3, 497 - 3));
    EXPECT_EQ(tall.Shown, QSize(382, 497));
    // A wide client: the width fills.
    const TKaPreviewScaling wide =
        PreviewScaling(zfFitToControl, QSize(816, 1056), QSize(600, 300), {}, QSize(10200, 13200));
    // 300 less 3 pixels above and below is 294, the full height available; the right edge stays
    // inside the 600 of the client.
    EXPECT_EQ(wide.Target.height(), 294);
    EXPECT_LT(wide.Target.right(), 600);
    // Without a printer the whole client.
    EXPECT_EQ(PreviewScaling(zfFitToControl, QSize(816, 1056), QSize(400, 500), {}, std::nullopt).Target,
              QRect(3, 3, 397, 497));
    // A client of exactly 6 pixels divides by nothing: each ratio is 1.
    EXPECT_NO_THROW(PreviewScaling(zfFitToControl, QSize(816, 1056), QSize(6, 6), {}, QSize(10200, 13200)));
}

TEST(PrintPreviewLayout, ActualSizeCopiesOneToOneAndReachesTheCorner)
{
    const QSize bitmap(816, 1056), client(300, 200);
    const TKaPreviewScaling start = PreviewScaling(zfActualSize, bitmap, client, {}, std::nullopt);
    // Equal sizes mean that nothing is stretched, so a page pixel is a screen pixel.
    EXPECT_EQ(start.Source.size(), start.Target.size());
    EXPECT_EQ(start.Source.topLeft(), QPoint(0, 0));
    // Scrolled to the end of both bars: the source ends at the bitmap's corner.
    const TKaPreviewScrollBars bars = PreviewScrollBars(PreviewScrollExtent(zfActualSize, bitmap, client), client);
    ASSERT_TRUE(bars.Horz.Visible);
    ASSERT_TRUE(bars.Vert.Visible);
    // 1 << 20 is far beyond either bar, so clamping yields the largest offset each bar allows.
    const QPoint end(ClampScrollOffset(1 << 20, bars.Horz), ClampScrollOffset(1 << 20, bars.Vert));
    const TKaPreviewScaling last = PreviewScaling(zfActualSize, bitmap, client, end, std::nullopt);
    // The far edge of the source meets the page's edge exactly. A scroll range a few pixels short
    // would hide the last columns and rows behind the frame; one too long would read past the
    // bitmap.
    EXPECT_EQ(last.Source.x() + last.Source.width(), 816);
    EXPECT_EQ(last.Source.y() + last.Source.height(), 1056);
    EXPECT_EQ(last.Source.size(), last.Target.size());
}

TEST(PrintPreviewLayout, PercentagesScaleTheSource)
{
    const TKaPreviewScaling half = PreviewScaling(zf50Percent, QSize(816, 1056), QSize(600, 800), {}, std::nullopt);
    // The page (408 x 528) fits: all of it, halved.
    EXPECT_EQ(half.Source, QRect(0, 0, 816, 1056));
    // 816 / 2 = 408 and 1056 / 2 = 528, set 3 pixels in from the corner. The target is no larger
    // than the page, although the client has room to spare.
    EXPECT_EQ(half.Target, QRect(3, 3, 408, 528));
    const TKaPreviewScaling quarter =
        PreviewScaling(zf25Percent, QSize(816, 1056), QSize(100, 100), QPoint(10, 20), std::nullopt);
    // The offset counts screen pixels, so at a quarter it is multiplied by 4 to find the place on
    // the page: 10 becomes 40 and 20 becomes 80. Of the 100 pixels in the client, 100 - 6 = 94
    // show the page, which covers 94 * 4 = 376 pixels of the source.
    EXPECT_EQ(quarter.Source, QRect(40, 80, 94 * 4, 94 * 4));
}

TEST(PrintPreviewLayout, ScrollBarsOnlyWhenThePageDoesNotFit)
{
    // An extent within the client in both directions gives the default value, with both bars
    // hidden.
    EXPECT_EQ(PreviewScrollBars(QSize(396, 496), QSize(400, 500)), TKaPreviewScrollBars{});
    const TKaPreviewScrollBars bars = PreviewScrollBars(QSize(822, 300), QSize(400, 500));
    EXPECT_TRUE(bars.Horz.Visible);
    // The bar's range is the extent, and its page step is the client's size in that direction. The
    // two directions are judged separately: 822 exceeds 400, but 300 fits in 500.
    EXPECT_EQ(bars.Horz.Max, 822);
    EXPECT_EQ(bars.Horz.PageStep, 400);
    EXPECT_FALSE(bars.Vert.Visible);
    // The fitted page never scrolls.
    EXPECT_EQ(PreviewScrollExtent(zfFitToControl, QSize(816, 1056), QSize(400, 500)), QSize(396, 496));
}

TEST(PrintPreviewLayout, OutlineClosesAPageSmallerThanTheClient)
{
    const std::vector<QLine> small = PreviewOutline(QSize(200, 300), QSize(400, 500));
    // Left, top, right and bottom lines, in that order. The right line runs to 301 and the bottom
    // one to 201, each one pixel past the other, which closes the corner.
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0], QLine(2, 2, 2, 300));
    EXPECT_EQ(small[1], QLine(2, 2, 200, 2));
    EXPECT_EQ(small[2], QLine(200, 2, 200, 301));
    EXPECT_EQ(small[3], QLine(2, 300, 201, 300));
    // A page larger than the client: only the top and left lines, cut at the client.
    const std::vector<QLine> large = PreviewOutline(QSize(900, 900), QSize(400, 500));
    // Where the page is cut off, its right and bottom edges are out of view, so those lines are
    // left out. The other two stop 2 pixels inside the client, at 500 - 2 = 498 and 400 - 2 = 398.
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[0], QLine(2, 2, 2, 498));
    EXPECT_EQ(large[1], QLine(2, 2, 398, 2));
}

// ---- The control over a real printer

class PreviewFixture : public ::testing::Test {
protected:
    // Joins the store, the link and a Letter page printer that writes PDF. The preview gets its
    // page printer and a fixed size here, but not the link, so nothing is rendered until Show.
    PreviewFixture()
    {
        link.SetDataStore(&store);
        printer = dynamic_cast<TKaPrinter*>(link.Printer());
        store.AddResource(1, QStringLiteral("Pat"), true);
        pagePrinter.setOutputFormat(QPrinter::PdfFormat);
        pagePrinter.setPageSize(QPageSize(QPageSize::Letter));
        pagePrinter.setFullPage(true);
        preview.SetPreviewPrinter(&pagePrinter);
        preview.resize(400, 500);
    }

    // Gives the format a single element of the given type, so how its pages advance depends on
    // that type and the step alone.
    TKaPrintFormatItem* AddFormat(const QString& Name, TKaItemType Type, int DayInc = 0, TKaDayUnits Units = duDay)
    {
        TKaPrintFormatItem* f = printer->PrintFormats()->Add();
        f->SetFormatName(Name);
        f->SetDayInc(DayInc);
        f->SetDayIncUnits(Units);
        f->Elements()->Add()->SetItemType(Type);
        return f;
    }
    void AddTasks(int Count)
    {
        for (int i = 0; i < Count; ++i)
            store.Resource()->Tasks()->AddTask(i + 1)->SetDescription(QStringLiteral("Task %1").arg(i + 1));
    }
    // The link comes last, so the first page is rendered with both dates already in place. Formats
    // have to be added before this for a page to appear.
    void Show(TDateTime Start, TDateTime End)
    {
        preview.SetStartDate(Start);
        preview.SetEndDate(End);
        preview.SetControlLink(&link);
    }
    // A change of format reaches the preview as a posted message, so tests call this before they
    // look at its effect.
    static void ProcessPosted() { QCoreApplication::processEvents(); }

    // The preview is declared after the link and the page printer it refers to, so it is destroyed
    // before them.
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TMemoryDataStore store;
    TKaControlLink link;
    TKaPrinter* printer = nullptr;
    QPrinter pagePrinter{QPrinter::HighResolution};
    TKaPrintPreview preview;
    const TDateTime june1 = EncodeDate(2026, 6, 1);
};

TEST_F(PreviewFixture, OwnerMustBeAWidget)
{
    TKaControlLink notAWidget;
    // A control link is a component but not a widget, so the constructor refuses it. The second
    // case passes another preview as owner, which is a widget.
    EXPECT_THROW(TKaPrintPreview bad{&notAWidget}, EKaPrintPreviewError);
    TKaPrintPreview parent;
    EXPECT_NO_THROW(TKaPrintPreview child(&parent, &parent));
}

TEST_F(PreviewFixture, ThePageImitatesThePrinterPage)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    Show(june1, june1 + 6);
    // The expected size is worked out from the page printer's own resolution and the preview's, so
    // the test holds on screens with any dpi.
    EXPECT_EQ(preview.PageBitmap().size(),
              PrinterPageOnScreen(QSize(pagePrinter.width(), pagePrinter.height()),
                                  QSize(pagePrinter.logicalDpiX(), pagePrinter.logicalDpiY()),
                                  QSize(preview.logicalDpiX(), preview.logicalDpiY())));
}

TEST_F(PreviewFixture, AWeekOfDayPagesShowsSevenPages)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    Show(june1, june1 + 6);
    ASSERT_FALSE(preview.PageRecords().empty());
    // The first record holds the start date, both list positions at 0 and no last-page mark.
    EXPECT_EQ(preview.PageRecords()[0], (TKaPageRecord{june1, 0, 0, false}));
    for (int i = 1; i < 7; ++i) {
        // Stepping the printer reports the 6th as last, but the preview keeps one page more, so
        // the end is reached on the page with index 6.
        EXPECT_FALSE(preview.IsLastPage()) << i;
        preview.NextPage();
        EXPECT_EQ(preview.CurPage(), i);
    }
    EXPECT_TRUE(preview.IsLastPage());
    preview.NextPage();  // Next is refused on the 7th
    EXPECT_EQ(preview.CurPage(), 6);
    // The refused call adds no record: there is one for each of the seven days.
    ASSERT_EQ(preview.PageRecords().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(preview.PageRecords()[static_cast<size_t>(i)].Date, june1 + i);
    // The mark belongs to the 7th alone; the 6th must not keep it, or Next would stop a day early.
    EXPECT_TRUE(preview.PageRecords().back().LastPage);
    EXPECT_FALSE(preview.PageRecords()[5].LastPage);
    // LastPage from the first page lands on the same page.
    preview.FirstPage();
    preview.LastPage();
    EXPECT_EQ(preview.CurPage(), 6);
}

// The preview shows the pages that printing the same range gives, also when
// the end date falls inside a format's step.
TEST_F(PreviewFixture, AWeekFormatShowsThePagesThatPrint)
{
    AddFormat(QStringLiteral("Week"), itWeekView, 1, duWeek);
    // The weeks start on June 1, 8 and 15. An end 6 days on gives one page, 7 and 13 days give
    // two, and 14 days give three, so both sides of each week's edge are tried.
    for (const int lastDay : {6, 7, 13, 14}) {
        QImage page(400, 500, QImage::Format_RGB32);
        TCanvas canvas(&page);
        // Starts at 1 because the callback runs between pages and does not announce the first one.
        int printed = 1;
        printer->PrintRangeOn(
            &canvas, page.rect(), [&] { ++printed; }, june1, june1 + lastDay);
        canvas.Release();

        // Takes the link away before the next range, so Show again sets both dates first and the
        // preview starts afresh when the link returns.
        preview.SetControlLink(nullptr);
        Show(june1, june1 + lastDay);
        // Walked with Next, the preview stops on the last printed page...
        for (int i = 0; i < 5; ++i)
            preview.NextPage();
        // Five calls to Next are more than the two pages needed at most, so the extra ones must be
        // refused. CurPage counts from 0, hence the + 1.
        EXPECT_EQ(preview.CurPage() + 1, printed) << "to June " << 1 + lastDay;
        preview.FirstPage();
        // ...and so does a jump to the end.
        preview.LastPage();
        EXPECT_EQ(preview.CurPage() + 1, printed) << "to June " << 1 + lastDay;
        EXPECT_TRUE(preview.IsLastPage());
        for (int i = 0; i <= preview.CurPage(); ++i) {
            // No page may start after the end date, which is what a step into the next week would
            // do.
            EXPECT_LE(preview.PageRecords()[static_cast<size_t>(i)].Date, june1 + lastDay) << i;
        }
    }
}

TEST_F(PreviewFixture, ACaptionOnlyFormatShowsTwoPages)
{
    TKaPrintFormatItem* f = printer->PrintFormats()->Add();
    f->SetFormatName(QStringLiteral("Note"));
    TKaPrintFormatElementItem* c = f->Elements()->Add();
    c->SetItemType(itCaption);
    c->Caption()->SetCaption(QStringLiteral("Page $Page"));
    Show(june1, june1 + 6);
    // The caption on the first page quotes page 1.
    EXPECT_EQ(printer->GetVariable(QStringLiteral("Page")), QStringLiteral("1"));
    // Printing a format like this gives one page, but the preview keeps a further one here, dated
    // a day later. The Page variable keeps the value of the latest render, so reading it tells
    // which page was drawn.
    preview.LastPage();
    EXPECT_EQ(preview.CurPage(), 1);
    ASSERT_EQ(preview.PageRecords().size(), 2u);
    EXPECT_EQ(preview.PageRecords()[1].Date, june1 + 1);
    EXPECT_EQ(printer->GetVariable(QStringLiteral("Page")), QStringLiteral("2"));
}

TEST_F(PreviewFixture, ATaskListWalksForwardAndBackAcrossPagesOfItsOwn)
{
    AddTasks(120);
    AddFormat(QStringLiteral("Tasks"), itTasks);
    Show(june1, june1);
    // A copy of its own, since the preview draws its next page into the same bitmap.
    std::vector<QImage> forward{preview.PageBitmap().copy()};
    // The limit of 50 ends the walk if the last page is never reported.
    while (!preview.IsLastPage() && preview.CurPage() < 50) {
        preview.NextPage();
        forward.push_back(preview.PageBitmap().copy());
    }
    const auto& records = preview.PageRecords();
    // Must hold before the loop below, which takes 1 from the size and starts at index 2.
    ASSERT_GE(records.size(), 3u) << "120 tasks fill more than two pages";
    ASSERT_EQ(records.size(), forward.size());
    // Each page starts with the first task the page before did not fit.
    EXPECT_EQ(records[0].TaskIndex, 0);
    EXPECT_GT(records[1].TaskIndex, 0);
    // The last record is left out, so the rule of growing positions is checked just for the pages
    // before it.
    for (size_t i = 2; i < records.size() - 1; ++i)
        EXPECT_GT(records[i].TaskIndex, records[i - 1].TaskIndex) << i;
    // Pages differ: each shows its own tasks.
    EXPECT_FALSE(forward[0] == forward[1]);
    EXPECT_FALSE(forward[1] == forward[2]);
    // Back again, page by page: every page renders from its record as it did
    // going forward, and its list stops where the next page's record starts.
    const TKaLinkableControl* list = printer->HiddenRenderer(itTasks);
    ASSERT_NE(list, nullptr);
    for (int page = preview.CurPage(); page >= 0; --page) {
        EXPECT_EQ(preview.CurPage(), page);
        EXPECT_TRUE(preview.PageBitmap() == forward[static_cast<size_t>(page)]) << "page " << page;
        // Skips the last page, which has no following record, and the one before it, whose
        // following record is the last and is not held to the rule above.
        if (static_cast<size_t>(page) + 1 < records.size() && page + 1 < static_cast<int>(records.size()) - 1) {
            EXPECT_EQ(list->LastPrintLine(), records[static_cast<size_t>(page) + 1].TaskIndex) << "page " << page;
        }
        // On page 0 this is refused, so the walk ends on the first page.
        preview.PriorPage();
    }
    EXPECT_TRUE(preview.IsFirstPage());
    // Jumping straight to a middle page renders it from its record as well.
    preview.SetCurPage(1);
    EXPECT_TRUE(preview.PageBitmap() == forward[1]);
}

TEST_F(PreviewFixture, PageChangesAreReported)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    Show(june1, june1 + 6);
    std::vector<int> pages;
    // Set after Show, so the first rendering is not counted.
    preview.OnPageChange = [&pages](TObject*, int Page) { pages.push_back(Page); };
    preview.NextPage();
    preview.NextPage();
    preview.SetCurPage(2);   // the same page: ignored
    preview.SetCurPage(-1);  // negative: ignored
    preview.FirstPage();
    // Three entries for five calls: two steps forward and the return to page 0. The repeated page
    // and the negative one are not reported.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
}

TEST_F(PreviewFixture, AnotherFormatRestartsFromTheFirstPage)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    AddFormat(QStringLiteral("Week"), itWeekView, 1, duWeek);
    Show(june1, june1 + 21);
    preview.NextPage();
    preview.NextPage();
    ASSERT_EQ(preview.CurPage(), 2);
    // The preview hears of this by a message, so it still stands on its old page until the message
    // is handled. The old records belong to daily pages and would be wrong for weeks, so it begins
    // again at page 0.
    printer->SetActiveFormat(1);
    ProcessPosted();
    EXPECT_EQ(preview.CurPage(), 0);
    preview.LastPage();
    EXPECT_EQ(preview.CurPage(), 3);  // the weeks of the 1st, 8th, 15th and 22nd
}

TEST_F(PreviewFixture, KeysPageZoomAndSwitchFormats)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    AddFormat(QStringLiteral("Week"), itWeekView, 1, duWeek);
    Show(june1, june1 + 6);
    Activate(preview);
    // Page Down and Right both go one page on, and Left goes one back. With Ctrl, Page Down and
    // Page Up jump to the ends, here page 6 of the seven days and page 0.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_Right);
    EXPECT_EQ(preview.CurPage(), 2);
    QTest::keyClick(&preview, Qt::Key_Left);
    EXPECT_EQ(preview.CurPage(), 1);
    QTest::keyClick(&preview, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(preview.CurPage(), 6);
    QTest::keyClick(&preview, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(preview.CurPage(), 0);

    // Starts at the last setting, so Ctrl+Z has to wrap round to fitting and Shift+Z has to wrap
    // back.
    preview.SetZoomFactor(zf75Percent);
    QTest::keyClick(&preview, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(preview.ZoomFactor(), zfFitToControl);
    QTest::keyClick(&preview, Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_EQ(preview.ZoomFactor(), zf75Percent);
    QTest::keyClick(&preview, Qt::Key_Z);  // without a modifier: nothing
    EXPECT_EQ(preview.ZoomFactor(), zf75Percent);

    // These keys change the printer's active format, which is why the printer is asked and not the
    // preview. With two formats, both directions wrap.
    QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(printer->ActiveFormat(), 1);
    QTest::keyClick(&preview, Qt::Key_F, Qt::ControlModifier);  // after the last: the first
    EXPECT_EQ(printer->ActiveFormat(), 0);
    QTest::keyClick(&preview, Qt::Key_F, Qt::ShiftModifier);  // before the first: the last
    EXPECT_EQ(printer->ActiveFormat(), 1);
}

TEST_F(PreviewFixture, TheRightClickMenuOnTheFirstPage)
{
    AddFormat(QStringLiteral("Day"), itDayView);
    Show(june1, june1 + 6);
    Activate(preview);
    // Opening the menu sets which items are enabled for the page then shown, so it is opened again
    // after the move to the last page.
    QTest::mouseClick(&preview, Qt::RightButton, {}, QPoint(50, 50));
    ASSERT_TRUE(preview.BuiltInMenu()->isVisible());
    EXPECT_FALSE(preview.PriorPageItem()->isEnabled());
    EXPECT_FALSE(preview.FirstPageItem()->isEnabled());
    EXPECT_TRUE(preview.NextPageItem()->isEnabled());
    EXPECT_TRUE(preview.LastPageItem()->isEnabled());
    preview.NextPageItem()->trigger();
    // Triggering an item by code does not close the menu, so the test hides it.
    preview.BuiltInMenu()->hide();
    EXPECT_EQ(preview.CurPage(), 1);
    // On the last page the other group is off.
    preview.LastPage();
    QTest::mouseClick(&preview, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(preview.PriorPageItem()->isEnabled());
    EXPECT_FALSE(preview.NextPageItem()->isEnabled());
    EXPECT_FALSE(preview.LastPageItem()->isEnabled());
    preview.BuiltInMenu()->hide();
    // Shift+F10 opens it from the keyboard.
    QTest::keyClick(&preview, Qt::Key_F10, Qt::ShiftModifier);
    // The menu was hidden just before, so being visible now is the work of the key.
    EXPECT_TRUE(preview.BuiltInMenu()->isVisible());
    preview.BuiltInMenu()->hide();
}

TEST_F(PreviewFixture, ActualSizeScrollsToThePagesBottomRightCorner)
{
    // A black square in the page's bottom-right corner.
    TKaPrintFormatItem* f = printer->PrintFormats()->Add();
    f->SetFormatName(QStringLiteral("Corner"));
    TKaPrintFormatElementItem* e = f->Elements()->Add();
    e->SetItemType(itShape);
    // Positions are percentages by default, so the square covers the last tenth of the page both
    // ways, about 82 by 106 pixels on a bitmap of 816 by 1056.
    e->SetLeft(90);
    e->SetTop(90);
    e->SetWidth(10);
    e->SetHeight(10);
    // Brush and pen are both black, so the outline cannot leave a rim of another colour.
    e->Shape()->Brush().SetColor(clBlack);
    e->Shape()->Pen().SetColor(clBlack);
    Show(june1, june1);
    preview.SetZoomFactor(zfActualSize);
    Activate(preview);
    ASSERT_TRUE(preview.HorzScrollBar()->isVisible());
    ASSERT_TRUE(preview.VertScrollBar()->isVisible());
    // The bars start at the page's top left corner, so the move to the end below is a real one.
    EXPECT_EQ(preview.ScrollOffset(), QPoint(0, 0));
    // Dragged to the end of both bars.
    preview.HorzScrollBar()->setValue(preview.HorzScrollBar()->maximum());
    preview.VertScrollBar()->setValue(preview.VertScrollBar()->maximum());
    const QImage shot = preview.grab().toImage();
    const QSize client = preview.ClientSize();
    // Works out the same placing as the control does from its scroll offset, to learn where the
    // page's last pixel falls on the screen.
    const TKaPreviewScaling s =
        PreviewScaling(zfActualSize, preview.PageBitmap().size(), client, preview.ScrollOffset(), std::nullopt);
    EXPECT_EQ(s.Source.x() + s.Source.width(), preview.PageBitmap().width());
    EXPECT_EQ(s.Source.y() + s.Source.height(), preview.PageBitmap().height());
    // A rectangle of width w that starts at x ends on pixel x + w - 1, hence the 1 taken off each
    // way.
    const QPoint corner = s.Target.topLeft() + QPoint(s.Target.width() - 1, s.Target.height() - 1);
    // Compared with the bitmap's own last pixel rather than with black, so the test does not
    // depend on how a shape draws its outermost edge.
    EXPECT_EQ(shot.pixelColor(corner),
              preview.PageBitmap().pixelColor(preview.PageBitmap().width() - 1, preview.PageBitmap().height() - 1));
    // Five pixels inwards lies well inside the square at one to one, so it is black whatever the
    // edge looks like.
    EXPECT_EQ(shot.pixelColor(corner - QPoint(5, 5)), QColor(Qt::black));
    // The square between the bars is painted too.
    EXPECT_EQ(shot.pixelColor(preview.width() - 2, preview.height() - 2), ToQColor(clBtnFace));
    // Back to fit: no scroll bars.
    preview.SetZoomFactor(zfFitToControl);
    // The fitted page is smaller than the client by its frame, so neither bar has anything to
    // scroll.
    EXPECT_FALSE(preview.HorzScrollBar()->isVisible());
    EXPECT_FALSE(preview.VertScrollBar()->isVisible());
}

TEST_F(PreviewFixture, NothingToShowWithoutFormats)
{
    Show(june1, june1 + 6);
    EXPECT_TRUE(preview.PageRecords().empty());
    // With no records the preview counts as being on its last page. That makes Next and Last do
    // nothing, and CurPage stays 0 although no page exists.
    EXPECT_TRUE(preview.IsLastPage());
    preview.NextPage();
    preview.LastPage();
    EXPECT_EQ(preview.CurPage(), 0);
    EXPECT_FALSE(preview.grab().isNull());  // paints the empty frame
}

TEST(PreviewErrors, RenderingErrorsSurfaceAsBoxesNotCrashes)
{
    // A printer the control link did not make: it is owned by no link.
    TKaPrinter stray;
    TKaPrintFormatItem* f = stray.PrintFormats()->Add();
    f->SetFormatName(QStringLiteral("Day"));
    f->Elements()->Add()->SetItemType(itDayView);
    TTestServices services;
    // Gives the link a printer that it does not own, so rendering fails each time. The printer is
    // declared before the link and so outlives it.
    services.OnCreatePrinter = [&stray](TKaControlLink*) { return &stray; };
    TScopedService<TKaServices> scope{services};
    TScriptedDialogService boxes;
    TScopedService<TDialogService> boxScope{boxes};
    TKaControlLink link;
    TKaPrintPreview preview;
    preview.resize(300, 400);
    // Called directly, the error goes to the caller. The same error raised while a key is handled
    // may not leave Qt's event loop, so it becomes a message box instead.
    EXPECT_THROW(preview.SetControlLink(&link), EKaPrintFormatError);
    Activate(preview);
    // The answer is queued before the key is pressed, since the box asks for it during the key
    // press.
    boxes.Answer(TModalResult::mrOk);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    // Exactly one box: the key press reports its error once, and painting the control adds no box
    // of its own by then.
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("Print controller is not owned by a TKaControlLink!"));
    EXPECT_FALSE(preview.grab().isNull());  // the paint shows the error instead
}

// ---- The dialog

class PreviewDialogFixture : public PreviewFixture {
protected:
    // From June 1 to June 15 the day format gives 15 pages and the week format 3; the tests below
    // count on both. Day is added first, so it is the format the dialog opens with.
    PreviewDialogFixture()
    {
        AddFormat(QStringLiteral("Day"), itDayView);
        AddFormat(QStringLiteral("Week"), itWeekView, 1, duWeek);
        dialog.SetControlLink(&link);
        dialog.SetStartDate(june1);
        dialog.SetEndDate(june1 + 14);
        dialog.SetPreviewPrinter(&pagePrinter);
    }
    TKaPrintPreviewDialog dialog;
};

TEST_F(PreviewDialogFixture, EscapeReturnsFalse)
{
    dialog.OnFormShow = [](TfrmPrintPreview* F) {
        // The key goes to the preview inside the form, so it also shows that the preview lets
        // Escape through to close the dialog.
        WhenShown([F] { QTest::keyClick(F->KaPrintPreview1, Qt::Key_Escape); });
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(PreviewDialogFixture, PrintReturnsTrueAndAutoPrintPrints)
{
    const QString pdf = PrivateDir() + QStringLiteral("/autoprint.pdf");
    // The file name must be set before the dialog runs, because with AutoPrint it prints to this
    // printer itself.
    pagePrinter.setOutputFileName(pdf);
    dialog.SetAutoPrint(true);
    dialog.SetZoomFactor(zf50Percent);
    bool checked = false;
    dialog.OnFormShow = [&checked](TfrmPrintPreview* F) {
        WhenShown([F, &checked] {
            // The zoom box lists its settings in the order of the enumeration, so the value serves
            // as the index.
            EXPECT_EQ(F->cboxZoom->currentIndex(), static_cast<int>(zf50Percent));
            EXPECT_EQ(F->KaPrintPreview1->ZoomFactor(), zf50Percent);
            // On the first page the way back is off and the way forward is on.
            EXPECT_FALSE(F->actFirst->isEnabled());
            EXPECT_FALSE(F->actPrior->isEnabled());
            EXPECT_TRUE(F->actNext->isEnabled());
            checked = true;
            // Choosing Print closes the dialog with true, in contrast to Escape, Cancel and
            // closing the form.
            F->actPrint->trigger();
        });
    };
    EXPECT_TRUE(dialog.Execute());
    // Without this flag the checks inside the callback could be skipped unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_GT(QFile(pdf).size(), 0);
}

TEST_F(PreviewDialogFixture, TheToolBarWalksAndDisablesAtTheEnds)
{
    dialog.OnFormShow = [](TfrmPrintPreview* F) {
        WhenShown([F] {
            F->actLast->trigger();
            // CurPage counts from 0, so 14 is the last of the 15 day pages.
            EXPECT_EQ(F->KaPrintPreview1->CurPage(), 14);
            EXPECT_FALSE(F->actNext->isEnabled());
            EXPECT_FALSE(F->actLast->isEnabled());
            EXPECT_TRUE(F->actFirst->isEnabled());
            // Leaves the last page again, one step back to index 13.
            F->actPrior->trigger();
            EXPECT_EQ(F->KaPrintPreview1->CurPage(), 13);
            F->actCancel->trigger();
        });
    };
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(PreviewDialogFixture, ChoosingAnotherFormatRestartsThePreview)
{
    dialog.OnFormShow = [this](TfrmPrintPreview* F) {
        WhenShown([this, F] {
            EXPECT_EQ(F->cboxFormat->count(), 2);
            EXPECT_EQ(F->cboxFormat->currentText(), QStringLiteral("Day"));
            F->actNext->trigger();
            F->actNext->trigger();
            ASSERT_EQ(F->KaPrintPreview1->CurPage(), 2);
            // The user picks "Week" in the drop-down list.
            F->cboxFormat->setCurrentIndex(F->cboxFormat->findText(QStringLiteral("Week")));
            // The printer takes the new format at once, but the preview restarts when the posted
            // message arrives, so events are processed before its page is read.
            EXPECT_EQ(printer->ActiveFormat(), 1);
            QCoreApplication::processEvents();
            EXPECT_EQ(F->KaPrintPreview1->CurPage(), 0);
            F->actLast->trigger();
            EXPECT_EQ(F->KaPrintPreview1->CurPage(), 2);  // the weeks of the 1st, 8th and 15th
            F->close();
        });
    };
    EXPECT_FALSE(dialog.Execute());
}

}  // namespace
