// The printer: page stepping, element geometry, variables and PDF output.
#include "Canvas.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaPrtFmt.h"
#include "KaTaskList.h"
#include "MemoryDataStore.h"
#include "Messages.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace kamitra::test;

namespace {

// Checks how a printer turns formats, dates and lists into pages. The fixture joins a memory
// store, a control link and the link's printer; tests add formats and print them onto a shared
// image or into a PDF. What was printed is mostly observed through the link's callbacks, which
// report page starts and requests for variables. Two routes are compared: printing a whole range,
// and stepping page by page as a preview does, where date and list positions are handed from one
// call to the next.
class TPrinterFixture : public ::testing::Test {
protected:
    TPrinterFixture()
    {
        link.SetDataStore(&store);
        printer = dynamic_cast<TKaPrinter*>(link.Printer());
    }

    // The default step of 0 days is printed as one day a page when the format has a date view, so
    // most tests leave it out.
    TKaPrintFormatItem* AddFormat(const QString& Name, int DayInc = 0, TKaDayUnits Units = duDay)
    {
        TKaPrintFormatItem* f = printer->PrintFormats()->Add();
        f->SetFormatName(Name);
        f->SetDayInc(DayInc);
        f->SetDayIncUnits(Units);
        return f;
    }
    static TKaPrintFormatElementItem* AddElement(TKaPrintFormatItem* F, TKaItemType Type)
    {
        TKaPrintFormatElementItem* e = F->Elements()->Add();
        e->SetItemType(Type);
        return e;
    }

    // Prints Start..End onto an image; the dates of the pages printed.
    std::vector<TDateTime> PrintDates(TDateTime Start, TDateTime End)
    {
        std::vector<TDateTime> dates;
        // The callback holds a reference to the local vector, so it is cleared before the function
        // returns; a later print would otherwise write to a dead object.
        link.OnPageStart = [&dates](TObject*, int, TDateTime D) { dates.push_back(D); };
        TCanvas canvas(&image);
        // The new-page callback does nothing, so the pages are drawn over one another on the same
        // image. That is enough here, as the dates are what counts.
        printer->PrintRangeOn(
            &canvas, image.rect(), [] {}, Start, End);
        // The image takes one painter at a time, so the canvas lets go of it before the next print
        // or before its pixels are read.
        canvas.Release();
        link.OnPageStart = nullptr;
        return dates;
    }

    // The order of these members matters: the services are in place before the link asks for a
    // printer, and they outlive the link, since members are destroyed in reverse.
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TMemoryDataStore store;
    TKaControlLink link;
    TKaPrinter* printer = nullptr;
    QImage image{400, 500, QImage::Format_RGB32};
};

TEST_F(TPrinterFixture, TheControlLinkOwnsAPrinter)
{
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Owner(), &link);
}

// One row of the table: a step, a range and the pages expected from it. EndDay may lie before
// StartDay, and DayInc may be zero or negative.
struct TStepCase {
    const char* Name;
    int DayInc;
    TKaDayUnits Units;
    int StartDay, EndDay;    // days of June 2026
    std::vector<int> Pages;  // the days printed, in order
};

class TPageSteps : public TPrinterFixture, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(TPageSteps, PrintsThePagesTheDatesAskFor)
{
    const TStepCase& c = GetParam();
    AddElement(AddFormat(QStringLiteral("F"), c.DayInc, c.Units), itDayView);
    const std::vector<TDateTime> dates = PrintDates(EncodeDate(2026, 6, c.StartDay), EncodeDate(2026, 6, c.EndDay));
    std::vector<int> days;
    // The difference to June 1 is a number of whole days, so June 3 gives 2 + 1 = 3, the day of
    // the month.
    for (TDateTime d : dates)
        days.push_back(static_cast<int>(d - EncodeDate(2026, 6, 1)) + 1);
    EXPECT_EQ(days, c.Pages);
}

// Both ends of a range are included, and a step past the end prints nothing: weeks from the 1st
// give 1, 8, 15 and 22, as 29 lies beyond 28. A step of 0 becomes one day even with weeks as its
// unit. The sign of the step decides the direction, not the order of the dates: with 1 the pages
// run up from the earlier date, with -1 down from the later one.
INSTANTIATE_TEST_SUITE_P(Table, TPageSteps,
                         ::testing::Values(TStepCase{"ZeroStepIsOneDay", 0, duWeek, 1, 7, {1, 2, 3, 4, 5, 6, 7}},
                                           TStepCase{"TwoDays", 2, duDay, 1, 7, {1, 3, 5, 7}},
                                           TStepCase{"Weeks", 1, duWeek, 1, 28, {1, 8, 15, 22}},
                                           TStepCase{"OneDayRange", 1, duDay, 5, 5, {5}},
                                           TStepCase{"SwappedRange", 1, duDay, 4, 1, {1, 2, 3, 4}},
                                           TStepCase{"BackwardStep", -1, duDay, 1, 4, {4, 3, 2, 1}},
                                           TStepCase{"BackwardSwapped", -1, duDay, 4, 1, {4, 3, 2, 1}}),
                         [](const ::testing::TestParamInfo<TStepCase>& I) { return std::string(I.param.Name); });

// The pages are those of January 15, February 15, March 15 and April 15; the last falls on the end
// date and still prints.
TEST_F(TPrinterFixture, MonthStepsUseCalendarMonths)
{
    AddElement(AddFormat(QStringLiteral("M"), 1, duMonth), itMonthView);
    const auto dates = PrintDates(EncodeDate(2026, 1, 15), EncodeDate(2026, 4, 15));
    ASSERT_EQ(dates.size(), 4u);
    EXPECT_EQ(dates[3], EncodeDate(2026, 4, 15));
}

// Captions and shapes have no date or list position to move on, so a range of 30 days still gives
// a single page, unlike a format with a day view.
TEST_F(TPrinterFixture, CaptionsAndShapesOnlyPrintOnePage)
{
    TKaPrintFormatItem* f = AddFormat(QStringLiteral("C"));
    AddElement(f, itCaption)->Caption()->SetCaption(QStringLiteral("Hello"));
    AddElement(f, itShape);
    EXPECT_EQ(PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 30)).size(), 1u);
}

// RenderPageStep takes the date, the list positions and the last-page flag by reference and
// updates them for the next call. Starting on June 1, the sixth call draws June 6, moves the date
// on to the 7th and sets the flag, although the 7th has not been drawn.
TEST_F(TPrinterFixture, PreviewStepsReportTheLastPageOneEarlier)
{
    AddElement(AddFormat(QStringLiteral("D")), itDayView);
    TCanvas canvas(&image);
    TDateTime date = EncodeDate(2026, 6, 1);
    const TDateTime end = EncodeDate(2026, 6, 7);
    bool last = false;
    int task = 0, contact = 0, page = 1;
    std::vector<int> lastFlags;
    while (!last) {
        printer->RenderPageStep(&canvas, image.rect(), last, task, contact, end, date, page++);
        lastFlags.push_back(last);
        // Stops the test if the flag is never set; page has already moved on, so the limit is
        // reached after nine calls.
        ASSERT_LE(page, 10);
    }
    canvas.Release();
    // The 6th is reported as last; the preview keeps one more page.
    EXPECT_EQ(lastFlags.size(), 6u);
    EXPECT_EQ(date, EncodeDate(2026, 6, 7));
}

TEST_F(TPrinterFixture, ErrorsOfAnUnusablePrinter)
{
    TCanvas canvas(&image);
    // No format exists yet, so rendering fails, and index 0 is as invalid as any other.
    EXPECT_THROW(printer->RenderPage(&canvas, image.rect(), 0), EKaPrintFormatError);
    EXPECT_THROW(printer->SetActiveFormat(0), EKaPrintFormatError);
    AddFormat(QStringLiteral("A"));
    try {
        printer->SetActiveFormat(3);
        // Reached if nothing was thrown, so a missing exception fails the test instead of passing
        // unseen.
        FAIL();
    } catch (const EKaPrintFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid print format 3"));
    }
    EXPECT_THROW(printer->PrintFormats()->Items(0)->SetFormatName(QString()), EKaPrintFormatError);
    // The orphan gets a format so that the missing link is the error met, and not the missing
    // format tested above.
    TKaPrinter orphan;
    orphan.PrintFormats()->Add();
    try {
        orphan.RenderPage(&canvas, image.rect(), 0);
        FAIL();
    } catch (const EKaPrintFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Print controller is not owned by a TKaControlLink!"));
    }
    canvas.Release();
}

TEST(TKaPrinterGeometry, PercentElementRectangle)
{
    TKaPrintFormat formats(nullptr);
    TKaPrintFormatElementItem* e = formats.Add()->Elements()->Add();
    e->SetLeft(10);
    e->SetTop(20);
    e->SetWidth(50);
    e->SetHeight(25);
    // Percentages are taken of the page's size and then moved by its origin: left 100 + 10% of
    // 1000 = 200, top 50 + 20% of 2000 = 450, right 200 + 500 = 700, bottom 450 + 500 = 950. Rect
    // takes edges, not a width and height.
    EXPECT_EQ(TKaPrinter::ElementRect(*e, QRect(100, 50, 1000, 2000), 96), Rect(200, 450, 700, 950));
    e->SetMeasurement(imInches);
    // The same numbers as inches at 100 dpi: left 1000, top 2000, right 1000 + 5000, bottom 2000 +
    // 2500. The result is not cut to the page, which is just 1000 by 2000.
    EXPECT_EQ(TKaPrinter::ElementRect(*e, QRect(0, 0, 1000, 2000), 100), Rect(1000, 2000, 6000, 4500));
    e->SetMeasurement(imAbsolutePixel);
    e->SetLeft(2.5);  // ties go to the even number
    // Left 2.5 becomes 2, and the right edge is 2 + 50 = 52. Pixels need no dpi, so the 96 has no
    // effect.
    EXPECT_EQ(TKaPrinter::ElementRect(*e, QRect(0, 0, 10, 10), 96), Rect(2, 20, 52, 45));
}

TEST_F(TPrinterFixture, MarginsByUnit)
{
    const QRect page(0, 0, 1000, 2000);
    // With no margins set, the page comes back unchanged.
    EXPECT_EQ(printer->MarginRect(page, 100), page);
    printer->SetLeftMargin(10);
    printer->SetTopMargin(5);
    printer->SetRightMargin(20);
    printer->SetBottomMargin(1);
    // Without a unit being chosen the margins count as pixels. Right and bottom are measured
    // inwards from the far edges: 1000 - 20 = 980 and 2000 - 1 = 1999.
    EXPECT_EQ(printer->MarginRect(page, 100), Rect(10, 5, 980, 1999));
    printer->SetMarginUnits(imPercent);
    // Each margin is a share of its own direction: left 10% of 1000 and top 5% of 2000 both give
    // 100, right is 1000 - 200 and bottom 2000 - 20.
    EXPECT_EQ(printer->MarginRect(page, 100), Rect(100, 100, 800, 1980));
    printer->SetMarginUnits(imInches);
    // At 10 dpi, 10 inches are 100 pixels and 5 inches are 50; right is 1000 - 200 and bottom 2000
    // - 10.
    EXPECT_EQ(printer->MarginRect(page, 10), Rect(100, 50, 800, 1990));
}

struct TExpandCase {
    const char* Text;
    const char* Expected;
};

class TExpand : public TPrinterFixture, public ::testing::WithParamInterface<TExpandCase> {};

TEST_P(TExpand, ExpandsReferences)
{
    // Four variables are known to the printer. The table also uses Count and Nobody, which are
    // never set and so expand to nothing.
    printer->SetVariable(QStringLiteral("Page"), QStringLiteral("3"));
    printer->SetVariable(QStringLiteral("ShortDate"), QStringLiteral("6/1/2026"));
    printer->SetVariable(QStringLiteral("MonthName"), QStringLiteral("June"));
    printer->SetVariable(QStringLiteral("DayNumber"), QStringLiteral("1"));
    EXPECT_EQ(printer->ExpandVariables(QString::fromUtf8(GetParam().Text)), QString::fromUtf8(GetParam().Expected));
}

// A name ends at the first character that cannot belong to it. A semicolon there is swallowed, so
// text can follow directly, while a full stop, bracket or another "$" stays. A "$" before a space
// is plain text. Pairs are taken from the left: "$$$Page" is "$$", giving "$", and then "$Page",
// giving 3.
INSTANTIATE_TEST_SUITE_P(Table, TExpand,
                         ::testing::Values(TExpandCase{"Page $Page; of $Count", "Page 3 of "},
                                           TExpandCase{"Printed $ShortDate;!", "Printed 6/1/2026!"},
                                           TExpandCase{"Done by $Nobody.", "Done by ."},
                                           TExpandCase{"$MonthName $DayNumber", "June 1"},
                                           TExpandCase{"$MonthName$DayNumber", "June1"}, TExpandCase{"($Page)", "(3)"},
                                           TExpandCase{"Costs $ 5", "Costs $ 5"},
                                           TExpandCase{"at end $Page", "at end 3"}, TExpandCase{"no refs", "no refs"},
                                           // "$$" is one "$", followed by whatever follows it.
                                           TExpandCase{"Fee: $$5", "Fee: $5"}, TExpandCase{"$$Page", "$Page"},
                                           TExpandCase{"100$$", "100$"}, TExpandCase{"$$$Page", "$3"},
                                           TExpandCase{"$Page$$", "3$"}, TExpandCase{"$$$$", "$$"}));

TEST_F(TPrinterFixture, VariablesAreReplacedAndAskedOfTheLink)
{
    printer->SetVariable(QStringLiteral("X"), QStringLiteral("1"));
    printer->SetVariable(QStringLiteral("X"), QStringLiteral("2"));
    EXPECT_EQ(printer->GetVariable(QStringLiteral("X")), QStringLiteral("2"));
    // Names are case-sensitive: "X" is set, "x" is not.
    EXPECT_FALSE(printer->HasVariable(QStringLiteral("x")));
    QStringList asked;
    // The link is asked about a reference whether or not the printer knows it; Found tells which,
    // shown here as + or -. Leaving Change alone accepts the printer's own value, cvChange takes
    // the new Value, and cvIgnore leaves the reference in the text as written.
    link.OnGetVariable = [&asked](TObject*, const QString& Name, bool Found, QString& Value, TKaChangeVar& Change) {
        asked << Name + (Found ? "+" : "-");
        if (Name == QLatin1String("Keep"))
            Change = cvIgnore;
        if (Name == QLatin1String("Mine")) {
            Value = QStringLiteral("ok");
            Change = cvChange;
        }
    };
    // "$X;" loses its semicolon because it was expanded, whereas the ignored "$Keep;" keeps both
    // its "$" and its semicolon.
    EXPECT_EQ(printer->ExpandVariables(QStringLiteral("$X;$Keep;$Mine!")), QStringLiteral("2$Keep;ok!"));
    EXPECT_EQ(asked, QStringList({"X+", "Keep-", "Mine-"}));
}

TEST_F(TPrinterFixture, PageVariablesAreSetForEachPage)
{
    TKaPrintFormatItem* f = AddFormat(QStringLiteral("D"));
    AddElement(f, itDayView);
    // A day that starts at 13 reads as 1 on the twelve-hour clock, with PM beside it.
    printer->SetDayStart(h_13);
    QStringList seen;
    link.OnGetVariable = [&seen](TObject*, const QString&, bool, QString& Value, TKaChangeVar&) { seen << Value; };
    AddElement(f, itCaption)->Caption()->SetCaption(QStringLiteral("$Page/$StartHour12$StartHourAMPM/$DayNumber"));
    PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 2));
    // Four references on two pages give eight requests, in the order of the text. Page and
    // DayNumber move on from 1 to 2, while the hour and its PM stay, as they follow the day's
    // start and not the date.
    EXPECT_EQ(seen, QStringList({"1", "1", "PM", "1", "2", "1", "PM", "2"}));
}

// A store with one resource holding Count tasks.
void AddTasks(TMemoryDataStore& Store, int Count)
{
    Store.AddResource(1, QStringLiteral("Pat"), true);
    TKaTasks* tasks = Store.Resource()->Tasks();
    for (int i = 0; i < Count; ++i) {
        TKaTask* t = tasks->AddTask(i + 1);
        t->SetDescription(QStringLiteral("Task %1").arg(i + 1));
    }
}

// Start and end are the same day, so pages after the first can come only from tasks left over. The
// new-page callback runs between pages, which makes the total pages + 1. More than 1 and fewer
// than 40 means that the list was split and that pages hold more than one task on average.
TEST_F(TPrinterFixture, TaskListsContinueWhileTasksRemain)
{
    AddTasks(store, 40);
    TKaPrintFormatItem* f = AddFormat(QStringLiteral("T"));
    AddElement(f, itTasks);
    std::vector<int> firsts;
    link.OnPageStart = [&](TObject*, int, TDateTime) { firsts.push_back(0); };
    TCanvas canvas(&image);
    int pages = 0;
    printer->PrintRangeOn(
        &canvas, image.rect(), [&] { ++pages; }, EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 1));
    canvas.Release();
    EXPECT_GT(pages + 1, 1);
    EXPECT_LT(pages + 1, 40);

    // Preview steps hand the first task that did not fit to the next page.
    TCanvas preview(&image);
    bool last = false;
    int task = 0, contact = 0;
    TDateTime date = EncodeDate(2026, 6, 1);
    printer->RenderPageStep(&preview, image.rect(), last, task, contact, date, date, 1);
    EXPECT_FALSE(last);
    EXPECT_GT(task, 0);
    // The position handed on is the one the task list stored while drawing. The hidden list did
    // the drawing, as no visible control is on this link.
    EXPECT_EQ(task, printer->HiddenRenderer(itTasks)->LastPrintLine());
    int steps = 1;
    // The limit of 100 ends the loop if the list stops advancing. The position must grow on each
    // page but the last, where it is not checked.
    while (!last && steps < 100) {
        const int before = task;
        printer->RenderPageStep(&preview, image.rect(), last, task, contact, date, date, ++steps);
        if (!last) {
            EXPECT_GT(task, before);
        }
    }
    preview.Release();
    // For a format with just a list, stepping and printing give the same number of pages; the
    // early last flag seen with dates does not arise here.
    EXPECT_EQ(steps, pages + 1);
}

// A list asks for another page while tasks remain, so it must also end when a page brings it no
// further. Both cases here print a single page: no resource to list, and a list too low for one
// row.
TEST_F(TPrinterFixture, ListsThatCannotProgressEndTheRun)
{
    TKaPrintFormatItem* f = AddFormat(QStringLiteral("T"));
    TKaPrintFormatElementItem* e = AddElement(f, itTasks);
    // No resource at all.
    EXPECT_EQ(PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 1)).size(), 1u);
    // Tasks, but too little room for one row.
    AddTasks(store, 5);
    // In pixels the element is 3 high, less than a row, so none of the five tasks can be drawn and
    // another page would not help.
    e->SetMeasurement(imAbsolutePixel);
    e->SetHeight(3);
    EXPECT_EQ(PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 1)).size(), 1u);
    // A finished list beside a date view is not started again.
    e->SetHeight(400);
    // With room for its tasks the list is done on the first page. The day view still asks for
    // three dates, so exactly three pages follow from the dates alone.
    AddElement(f, itDayView);
    EXPECT_EQ(PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 3)).size(), 3u);
}

TEST_F(TPrinterFixture, WatchersAreToldOfChanges)
{
    struct TWatcher : QObject {
        int Count = 0;
        bool event(QEvent* E) override
        {
            // Counts just the application's own event types, which start at QEvent::User; Qt's
            // built-in events for the object are left out.
            if (static_cast<int>(E->type()) >= QEvent::User)
                ++Count;
            return QObject::event(E);
        }
    } watcher;
    printer->AddWatcher(&watcher);
    // Added twice on purpose: the single RemoveWatcher below must be enough to silence it, so a
    // second entry may not stay behind.
    printer->AddWatcher(&watcher);
    AddFormat(QStringLiteral("A"));
    // The notices are posted, not sent at once, so they have to be delivered before the count is
    // read. The same holds after the removal, where a notice still waiting would otherwise go
    // unseen.
    QCoreApplication::sendPostedEvents(&watcher);
    EXPECT_GT(watcher.Count, 0);
    printer->RemoveWatcher(&watcher);
    watcher.Count = 0;
    printer->SetLeftMargin(3);
    QCoreApplication::sendPostedEvents(&watcher);
    EXPECT_EQ(watcher.Count, 0);
}

TEST_F(TPrinterFixture, PrintsVectorPdfPages)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The caption stands above the day view, which starts at 10 percent and fills the rest of the
    // page.
    TKaPrintFormatItem* f = AddFormat(QStringLiteral("Days"));
    TKaPrintFormatElementItem* c = AddElement(f, itCaption);
    c->Caption()->SetCaption(QStringLiteral("Agenda page $Page"));
    TKaPrintFormatElementItem* d = AddElement(f, itDayView);
    d->SetTop(10);
    d->SetHeight(90);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("days.pdf"));
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(pdf);
    // PrintRange does its own painting on the printer, and the PDF is complete when it returns, so
    // the tools can read it straight away.
    printer->PrintRange(&qprinter, EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 3));
    ASSERT_TRUE(QFile::exists(pdf));
    // The word boundary keeps 30 or more pages from matching as 3.
    EXPECT_TRUE(
        RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Finding the captions by text extraction shows that they were written as text and not as a
    // picture, with $Page counted up on each page.
    for (const char* caption : {"Agenda page 1", "Agenda page 2", "Agenda page 3"})
        EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;
}

}  // namespace

namespace {

TEST_F(TPrinterFixture, AControlOnTheLinkDrawsInsteadOfTheHiddenOne)
{
    AddTasks(store, 40);
    // The form is declared first, so the link and the list it owns are destroyed before it.
    TComponent form;
    TKaControlLink formLink(&form);
    formLink.SetDataStore(&store);
    TKaTaskList list(&form);
    list.SetDataStore(&store);
    list.SetControlLink(&formLink);
    // A value that drawing does not leave behind, so a change shows that this list was used.
    list.SetLastPrintLine(-7);
    auto* formPrinter = dynamic_cast<TKaPrinter*>(formLink.Printer());
    TKaPrintFormatItem* f = formPrinter->PrintFormats()->Add();
    f->SetFormatName(QStringLiteral("T"));
    f->Elements()->Add()->SetItemType(itTasks);
    TCanvas canvas(&image);
    formPrinter->RenderPage(&canvas, image.rect(), EncodeDate(2026, 6, 1));
    canvas.Release();
    // Forty tasks give the visible list something to stop at, so its position is now above 0. The
    // hidden list still holds -1, which shows that the printer chose the control on its link
    // instead.
    EXPECT_GT(list.LastPrintLine(), 0);
    EXPECT_EQ(formPrinter->HiddenRenderer(itTasks)->LastPrintLine(), -1);  // never drawn
}

TEST_F(TPrinterFixture, ContactListsContinueAcrossPagesAndEnd)
{
    store.AddResource(1, QStringLiteral("Pat"), true);
    for (int i = 0; i < 80; ++i) {
        TKaContact* c = store.Resource()->Contacts()->AddContact(i + 1);
        // Two digits with a leading zero, Name00 to Name79, so that sorting by name and by number
        // agree.
        c->SetLastName(QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')));
        c->SetFirstName(QStringLiteral("Sam"));
    }
    AddElement(AddFormat(QStringLiteral("C")), itContacts);
    // One date, so the page count comes from the contacts alone; fewer than 80 pages means that
    // some page holds more than one.
    const size_t pages = PrintDates(EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 1)).size();
    EXPECT_GT(pages, 1u);
    EXPECT_LT(pages, 80u);
}

}  // namespace

namespace {

// The bounding box of the pixels that are not white.
QRect InkBox(const QImage& Image)
{
    // Starts as a null rectangle, which a union ignores, so the box begins at the first inked
    // pixel. An all-white image returns it unchanged, and isEmpty is then true.
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(TPrinterFixture, CaptionsKeepTheirRotation)
{
    TKaPrintFormatElementItem* c = AddElement(AddFormat(QStringLiteral("R")), itCaption);
    c->Caption()->SetCaption(QStringLiteral("Rotated caption"));
    c->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
    c->Caption()->Font().SetHeight(-20);
    for (TKaRotationAngle rotation : {ra0, ra90}) {
        c->SetRotation(rotation);
        // Both rotations use the same image, so the first caption has to be wiped or it would
        // widen the second box.
        image.fill(Qt::white);
        TCanvas canvas(&image);
        printer->RenderPage(&canvas, image.rect(), EncodeDate(2026, 6, 1));
        canvas.Release();
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty());
        // A line of text is much longer than it is high. Upright, its ink must be over three times
        // as wide as high; turned by 90 degrees, the reverse.
        if (rotation == ra0)
            EXPECT_GT(ink.width(), ink.height() * 3);
        else
            EXPECT_GT(ink.height(), ink.width() * 3);
    }
}

}  // namespace
