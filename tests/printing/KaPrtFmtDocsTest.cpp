// The docs' sample: a print-format file with a day, a week, a month and a
// task-list format (with KAMITRA_DOCS_DIR set the file goes there;
// otherwise to a private folder), and the PDF its formats print for one
// week, checked in a private folder: the docs' printed week is Dovetale's
// own (DovetaleDocsTests).
#include "Canvas.h"
#include "KaPrtFmt.h"
#include "MemoryDataStore.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <memory>

using namespace kamitra::test;

namespace {

// Builds print formats by code, saves them to XML, loads them back and prints each for one week
// into a single PDF. Add places an element, and Title uses it to give a format its heading, rule
// and footer, so the views added afterwards keep to the band between them. The store, the control
// link and its printer share one set of events and tasks. The formats are printed from the loaded
// file, so an error in saving or loading also shows in the PDF.
TKaPrintFormatElementItem* Add(TKaPrintFormatItem* F, TKaItemType Type, double L, double T, double W, double H)
{
    TKaPrintFormatElementItem* e = F->Elements()->Add();
    e->SetItemType(Type);
    e->SetLeft(L);
    e->SetTop(T);
    e->SetWidth(W);
    e->SetHeight(H);
    return e;
}

// Positions are percentages of the page: the heading takes 0 to 5 and the footer 97 to 100. The
// views added by the test run from 7 to 95, so a taller heading or footer here means moving them
// too.
void Title(TKaPrintFormatItem* F, const QString& Text)
{
    TKaPrintFormatElementItem* c = Add(F, itCaption, 0, 0, 100, 5);
    c->SetElementName(QStringLiteral("Title"));
    c->Caption()->SetCaption(Text);
    c->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
    c->Caption()->Font().SetHeight(-20);
    c->Caption()->Font().SetStyle(fsBold);
    // The shape has no height, so its bottom line falls at 4.5 percent, just inside the caption's
    // box.
    TKaPrintFormatElementItem* rule = Add(F, itShape, 0, 4.5, 100, 0);
    rule->Shape()->SetShape(ustBottomLine);
    rule->Shape()->Pen().SetWidth(2);
    TKaPrintFormatElementItem* foot = Add(F, itCaption, 0, 97, 100, 3);
    foot->Caption()->SetCaption(QStringLiteral("$Resource - page $Page"));
    foot->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
}

TEST(PrintFormatDocs, FormatFileAndOneWeekPdf)
{
    // Month and day names in the headings come out in English whatever the machine's locale. The
    // services are installed before the link is built, because the link gets its printer through
    // them.
    TLocaleScope locale{"en_US"};
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TMemoryDataStore store;
    TKaControlLink link;
    link.SetDataStore(&store);
    store.AddResource(1, QStringLiteral("Dana Reyes"), true);
    const TDateTime monday = EncodeDate(2026, 6, 1);
    const struct {
        // Day counts from monday; From and To are hours as decimals, so 14.5 is half past two.
        int Day;
        double From, To;
        const char* Text;
    } events[] = {{0, 9, 10, "Team stand-up"},         {0, 13, 14.5, "Budget review"}, {1, 11, 12, "Dentist"},
                  {2, 8.5, 9.5, "Call the landlord"},  {2, 15, 17, "Workshop: print"}, {3, 12, 13, "Lunch with Sam"},
                  {4, 10, 11.5, "Quarterly planning"}, {5, 9, 12, "Farmers market"},   {6, 18, 20, "Dinner at Ana's"}};
    // A TDateTime counts days, so hours are divided by 24: the dentist on day 1 at 11 starts at
    // monday + 1 + 11/24, Tuesday 11:00.
    for (const auto& e : events)
        store.AddEvent(monday + e.Day + e.From / 24, monday + e.Day + e.To / 24, QString::fromUtf8(e.Text));
    TKaTasks* tasks = store.Resource()->Tasks();
    for (int i = 0; i < 12; ++i)
        tasks->AddTask(i + 1)->SetDescription(QStringLiteral("Follow-up item %1").arg(i + 1));

    auto* printer = dynamic_cast<TKaPrinter*>(link.Printer());
    ASSERT_NE(printer, nullptr);
    TKaPrintFormatItem* day = printer->PrintFormats()->Add();
    day->SetFormatName(QStringLiteral("Day"));
    Title(day, QStringLiteral("$DayName, $MonthName $DayNumber, $LongYear"));
    // The left column ends at 64 and the right one starts at 66, a gap of 2 percent. The calendar
    // ends at 7 + 25 = 32, and the tasks run from 34 to 95, level with the day view.
    Add(day, itDayView, 0, 7, 64, 88);
    Add(day, itCalendar, 66, 7, 34, 25);
    Add(day, itTasks, 66, 34, 34, 61);
    TKaPrintFormatItem* week = printer->PrintFormats()->Add();
    week->SetFormatName(QStringLiteral("Week"));
    week->SetDayInc(1);
    week->SetDayIncUnits(duWeek);
    Title(week, QStringLiteral("Week of $MonthName $DayNumber, $LongYear"));
    Add(week, itWeekView, 0, 7, 100, 88);
    TKaPrintFormatItem* month = printer->PrintFormats()->Add();
    month->SetFormatName(QStringLiteral("Month"));
    month->SetDayInc(1);
    month->SetDayIncUnits(duMonth);
    Title(month, QStringLiteral("$MonthName $LongYear"));
    Add(month, itMonthView, 0, 7, 100, 88);
    TKaPrintFormatItem* list = printer->PrintFormats()->Add();
    list->SetFormatName(QStringLiteral("Tasks"));
    list->SetDayInc(1);
    list->SetDayIncUnits(duWeek);
    Title(list, QStringLiteral("Tasks"));
    Add(list, itTasks, 0, 7, 100, 88);

    const QString dir = OutputDir();
    const QString xml = dir + QStringLiteral("/print-formats.xml");
    printer->SaveFormats(xml);
    // The sample prints from the file as a program would load it.
    printer->LoadFormats(xml, false);
    // The printer still held its four formats when it loaded the file. A count of 4 shows that
    // they were replaced; appending would give 8.
    ASSERT_EQ(printer->PrintFormats()->Count(), 4);

    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    const QString pdfFile = PrivateDir() + QStringLiteral("/formats-week.pdf");
    qprinter.setOutputFileName(pdfFile);
    printer->SetDayEnd(h_18);
    printer->SetMarginUnits(imInches);
    printer->SetLeftMargin(0.5);
    printer->SetTopMargin(0.5);
    printer->SetRightMargin(0.5);
    printer->SetBottomMargin(0.5);
    // The output format and file name are set before this, as the painter starts the print job on
    // construction.
    QPainter painter(&qprinter);
    auto canvas = std::make_unique<TCanvas>(&painter);
    const QRect page = printer->MarginRect(QRect(0, 0, qprinter.width(), qprinter.height()), qprinter.logicalDpiX());
    // The painter already stands on a first page, so a new one is begun just before the second and
    // later formats. Pages within a format's own range are begun by the callback.
    for (int f = 0; f < printer->PrintFormats()->Count(); ++f) {
        if (f > 0)
            qprinter.newPage();
        printer->SetActiveFormat(f);
        printer->PrintRangeOn(
            canvas.get(), page, [&] { qprinter.newPage(); }, monday, monday + 6);
    }
    // The canvas draws through the painter, so it goes first; ending the painter then completes
    // the file that is read back below.
    canvas.reset();
    painter.end();
    QFile pdf(pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A page for each format at least, drawn as shapes and text.
    EXPECT_GE(bytes.count("/Type /Page\n"), 4) << bytes.count("/Type /Page\n");
    // Pages stored as full pictures at printer resolution would be likely to pass this limit of 1
    // MiB.
    EXPECT_LT(bytes.size(), 1024 * 1024);
}

}  // namespace
