// Dovetale's print formats: the stored ones of the window, the samples
// added at start-up after them, and what one of them prints.
#include "DovetaleFormats.h"

#include "Canvas.h"
#include "KaData.h"
#include "KaPrtFmt.h"
#include "MemoryDataStore.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fills a fresh printer through AddStoredFormats, AddSampleFormats and AddUserFormats, then checks
// formats mostly by their position in its list, so the order of those calls decides which index a
// test must use. The printer comes from a control link tied to an in-memory store. The printing
// tests run it either onto an image, counting pages, or into a PDF that command line tools read
// back. Services and their scope are declared ahead of the store and the link, so they are
// constructed before them and destroyed after them.
class DovetaleFormats : public ::testing::Test {
protected:
    DovetaleFormats()
    {
        // The store is attached before the printer is fetched, and tests add resources to that
        // same store later.
        Link.SetDataStore(&Store);
        Printer = dynamic_cast<TKaPrinter*>(Link.Printer());
    }
    TKaPrintFormatItem* Format(int Index) const { return Printer->PrintFormats()->Items(Index); }
    // Looks only at the format's first element, so tests that rely on a single element assert the
    // count before calling it.
    TKaPrintFormatElementItem* Element(int Index) const { return Format(Index)->Elements()->Items(0); }

    TKaLibraryServices Services;
    TScopedService<TKaServices> Scope{Services};
    TMemoryDataStore Store;
    TKaControlLink Link;
    TKaPrinter* Printer = nullptr;
};

TEST_F(DovetaleFormats, StoredFormatsSetThePrinterUp)
{
    // These four settings differ from the values expected below, so the test passes only if
    // AddStoredFormats overwrites them itself.
    Printer->SetDayStart(h_10);
    Printer->SetDayEnd(h_20);
    Printer->SetGranularity(gr15Min);
    Printer->SetMarginUnits(imInches);
    AddStoredFormats(*Printer);
    EXPECT_EQ(Printer->DayStart(), h_07);
    EXPECT_EQ(Printer->DayEnd(), h_06);
    EXPECT_EQ(Printer->Granularity(), gr30Min);
    EXPECT_EQ(Printer->MarginUnits(), imAbsolutePixel);
    EXPECT_EQ(Printer->PrintFormats()->Count(), 16);
}

// One expected format; its place in StoredRows is the index the format must have in the printer's
// list.
struct TStoredRow {
    const char* Name;
    TKaItemType Type;
    TKaRotationAngle Rotation;
};

// The stored formats in the window's order.
const TStoredRow StoredRows[] = {
    {"DayView Format Test (portrait)", itDayView, ra0},     {"DayView Format Test (landscape)", itDayView, ra270},
    {"WeekView Format Test (portrait)", itWeekView, ra0},   {"WeekView Format Test (landscape)", itWeekView, ra270},
    {"MonthView Format Test (portrait)", itMonthView, ra0}, {"MonthView Format Test (landscape)", itShape, ra270},
    {"Calendar Format Test (portrait)", itCalendar, ra0},   {"Calendar Format Test (landscape)", itCalendar, ra270},
    {"Shape Format Test (portrait)", itShape, ra0},         {"Shape Format Test (landscape)", itShape, ra270},
    {"Caption Format Test (portrait)", itCaption, ra0},     {"Caption Format Test (landscape)", itCaption, ra270},
    {"Tasks Format Test (portrait)", itTasks, ra0},         {"Tasks Format Test (landscape)", itTasks, ra270},
    {"Contacts Format Test (portrait)", itContacts, ra0},   {"Contacts Format Test (landscape)", itContacts, ra270},
};

TEST_F(DovetaleFormats, StoredFormatsInTheirOrder)
{
    AddStoredFormats(*Printer);
    for (int i = 0; i < 16; ++i) {
        const TStoredRow& row = StoredRows[i];
        SCOPED_TRACE(row.Name);
        const TKaPrintFormatItem* f = Format(i);
        EXPECT_EQ(f->FormatName(), QLatin1String(row.Name));
        EXPECT_EQ(f->DayInc(), 0);
        EXPECT_EQ(f->DayIncUnits(), duDay);
        EXPECT_TRUE(f->Visible());
        // Stops the test here if the count is wrong, because Element(i) below reads item 0 and
        // would not notice a second element.
        ASSERT_EQ(f->Elements()->Count(), 1);
        const TKaPrintFormatElementItem* e = Element(i);
        EXPECT_EQ(e->ElementName(), QStringLiteral("Element 1"));
        EXPECT_EQ(e->ItemType(), row.Type);
        EXPECT_EQ(e->Rotation(), row.Rotation);
        EXPECT_EQ(e->Measurement(), imPercent);
        EXPECT_TRUE(e->Visible());
        EXPECT_EQ(e->DayOffset(), 0);
    }
}

// Expected placement in percent of the page, keyed by the format's index.
struct TPlacedRow {
    int Index;
    double Left, Top, Width, Height;
};

// Rows placed elsewhere than the whole page; every other row fills it.
TEST_F(DovetaleFormats, StoredElementsArePlacedAsTheRowsSay)
{
    AddStoredFormats(*Printer);
    const TPlacedRow placed[] = {
        {8, 10, 50, 50, 50},     // the ellipse
        {9, 20, 50, 40, 100},    // the rectangle, running off the page's foot
        {10, 50, 50, 100, 100},  // "Hello World!"
    };
    for (int i = 0; i < 16; ++i) {
        // Starts from the full page and is replaced when an exception carries the same index.
        // Format 0 keeps 0, 0, 100, 100, while format 9 takes 20, 50, 40, 100, whose top plus
        // height reaches 150 percent.
        TPlacedRow want{i, 0, 0, 100, 100};
        for (const TPlacedRow& p : placed)
            if (p.Index == i)
                want = p;
        SCOPED_TRACE(StoredRows[i].Name);
        const TKaPrintFormatElementItem* e = Element(i);
        EXPECT_EQ(e->Left(), want.Left);
        EXPECT_EQ(e->Top(), want.Top);
        EXPECT_EQ(e->Width(), want.Width);
        EXPECT_EQ(e->Height(), want.Height);
    }
}

TEST_F(DovetaleFormats, StoredShapes)
{
    AddStoredFormats(*Printer);
    const struct {
        int Index;
        TKaShapeType Shape;
        int PenWidth;
    } shapes[] = {
        {8, ustEllipse, 10}, {9, ustRectangle, 4}, {5, ustRectangle, 1},  // the landscape "month" is a plain rectangle
    };
    // Index 5 belongs here because StoredRows gives the landscape month format the type itShape.
    for (const auto& s : shapes) {
        SCOPED_TRACE(StoredRows[s.Index].Name);
        EXPECT_EQ(Element(s.Index)->Shape()->Shape(), s.Shape);
        EXPECT_EQ(Element(s.Index)->Shape()->Pen().Width(), s.PenWidth);
    }
}

TEST_F(DovetaleFormats, StoredCaptions)
{
    AddStoredFormats(*Printer);
    const TKaPrintCaption* hello = Element(10)->Caption();
    EXPECT_EQ(hello->Caption(), QStringLiteral("Hello World!"));
    EXPECT_EQ(hello->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(hello->Font().Height(), -21);
    EXPECT_EQ(hello->Font().Style(), TFontStyles(fsItalic));
    EXPECT_EQ(hello->CharSet(), 0);  // ANSI

    const TKaPrintCaption* empty = Element(11)->Caption();
    const TFont plain;
    EXPECT_TRUE(empty->Caption().isEmpty());
    // Equal data shows that the font is the default one, and the height checked next pins what
    // that default is.
    EXPECT_EQ(empty->Font().Data(), plain.Data());
    EXPECT_EQ(empty->Font().Height(), -11);
}

// Stored and sample formats share their names, so the second set is reachable only by index. For i
// = 3 the name stands at 3 and at 19, and FindFormat must return 3; adding the samples first would
// turn that around.
TEST_F(DovetaleFormats, SamplesFollowTheStoredFormats)
{
    AddStoredFormats(*Printer);
    AddSampleFormats(*Printer);
    ASSERT_EQ(Printer->PrintFormats()->Count(), 32);
    for (int i = 0; i < 16; ++i) {
        const QString name = Format(i)->FormatName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Format(16 + i)->FormatName(), name);
        EXPECT_EQ(Printer->FindFormat(name), i);
    }
}

TEST_F(DovetaleFormats, SamplesHoldOneElementOfTheirKind)
{
    // Without the stored formats before them, the samples start at index 0 and line up with
    // StoredRows.
    AddSampleFormats(*Printer);
    ASSERT_EQ(Printer->PrintFormats()->Count(), 16);
    // Only the names are taken from StoredRows. The kind is computed from the index, two formats
    // to a kind: i = 4 and i = 5 both give 2, although row 5 of the table says itShape.
    for (int i = 0; i < 16; ++i) {
        const TStoredRow& row = StoredRows[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Format(i)->FormatName(), QLatin1String(row.Name));
        ASSERT_EQ(Format(i)->Elements()->Count(), 1);
        const TKaPrintFormatElementItem* e = Element(i);
        EXPECT_EQ(e->ElementName(), QStringLiteral("Element 1"));
        // The samples go strictly by kind, the landscape month included.
        EXPECT_EQ(e->ItemType(), static_cast<TKaItemType>(i / 2));
        // Even indexes are portrait and odd ones landscape, the same alternation as in StoredRows.
        EXPECT_EQ(e->Rotation(), i % 2 ? ra270 : ra0);
        EXPECT_EQ(e->Measurement(), imPercent);
        EXPECT_EQ(e->Left(), 0);
        EXPECT_EQ(e->Top(), 0);
        EXPECT_EQ(e->Width(), 100);
        EXPECT_EQ(e->Height(), 100);
        EXPECT_EQ(e->Shape()->Shape(), ustRectangle);
        EXPECT_TRUE(e->Caption()->Caption().isEmpty());
    }
}

// What a user format must have: its step, one element of the Body kind among possibly several, and
// the page count for a range of fourteen days.
struct TUserRow {
    const char* Name;
    int DayInc;
    TKaDayUnits Units;
    TKaItemType Body;
    int PagesForTwoWeeks;
};

// The formats a user prints with: each steps by what its page shows, so
// two weeks print fourteen days, two weeks or one month; the lists step
// nothing and end with their rows.
const TUserRow UserRows[] = {
    {"Day", 1, duDay, itDayView, 14}, {"Week", 7, duDay, itWeekView, 2},     {"Month", 1, duMonth, itMonthView, 1},
    {"Tasks", 0, duDay, itTasks, 1},  {"Contacts", 0, duDay, itContacts, 1},
};

TEST_F(DovetaleFormats, UserFormatsComeFirstAndStepByTheirPage)
{
    AddUserFormats(*Printer);
    AddStoredFormats(*Printer);
    AddSampleFormats(*Printer);
    // Five user formats, then sixteen stored ones and sixteen samples.
    ASSERT_EQ(Printer->PrintFormats()->Count(), 37);
    Store.AddResource(1, QStringLiteral("Room 1"), true);
    // The range runs from this day to sunday + 13, both included. Steps of 7 days start pages on
    // the 13th and the 20th, so two pages; one month on from the 13th is already past the end, so
    // one page.
    const TDateTime sunday = EncodeDate(2026, 12, 13);
    // Merely a surface to paint on; its pixels are never examined.
    QImage page(400, 520, QImage::Format_RGB32);
    for (int i = 0; i < 5; ++i) {
        const TUserRow& row = UserRows[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(Printer->FindFormat(QLatin1String(row.Name)), i);
        EXPECT_EQ(Format(i)->DayInc(), row.DayInc);
        EXPECT_EQ(Format(i)->DayIncUnits(), row.Units);
        bool hasBody = false;
        // A user format may hold other elements beside its body, so all of them are searched
        // instead of only the first.
        for (int e = 0; e < Format(i)->Elements()->Count(); ++e)
            hasBody = hasBody || Format(i)->Elements()->Items(e)->ItemType() == row.Body;
        EXPECT_TRUE(hasBody);

        Printer->SetActiveFormat(i);
        // Counting starts at 1 because the callback reports only the change to a further page:
        // fourteen day pages mean thirteen calls.
        int pages = 1;
        // Painter and canvas live for one round of the loop, since an image accepts only one
        // active painter at a time.
        QPainter painter(&page);
        TCanvas canvas(&painter);
        Printer->PrintRangeOn(
            &canvas, page.rect(), [&] { ++pages; }, sunday, sunday + 13);
        EXPECT_EQ(pages, row.PagesForTwoWeeks);
    }
    // The test formats follow, first found by their names as before.
    EXPECT_EQ(Printer->FindFormat(QStringLiteral("DayView Format Test (portrait)")), 5);
}

// The share of a page's pixels that are not white.
double InkShare(const QImage& Page)
{
    qint64 ink = 0;
    for (int y = 0; y < Page.height(); ++y)
        for (int x = 0; x < Page.width(); ++x)
            if (Page.pixelColor(x, y) != Qt::white)
                ++ink;
    // The product is formed in double, so large pages cannot overflow an int. Ten marked pixels on
    // a 100 by 100 page give 0.001. An image without pixels would divide zero by zero, so the
    // caller rules out a null image first.
    return double(ink) / (double(Page.width()) * Page.height());
}

TEST_F(DovetaleFormats, AStoredFormatPrintsAPageWithInk)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    AddStoredFormats(*Printer);
    // The samples are added too, so the lookup by name below has to pick the stored format of two.
    // The sample caption is empty and could not yield "Hello World!".
    AddSampleFormats(*Printer);
    const struct {
        const char* Name;
        const char* Text;  // a text the page must hold, or null
    } cases[] = {
        {"Shape Format Test (portrait)", nullptr},
        {"Caption Format Test (portrait)", "Hello World!"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Printer->SetActiveFormat(Printer->FindFormat(QLatin1String(c.Name)));
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        {
            // The inner block destroys the printer before the tools open the PDF, so they read a
            // finished file.
            QPrinter qprinter(QPrinter::HighResolution);
            qprinter.setOutputFormat(QPrinter::PdfFormat);
            qprinter.setOutputFileName(pdf);
            Printer->PrintRange(&qprinter, EncodeDate(2026, 6, 1), EncodeDate(2026, 6, 1));
        }
        const QString png = dir.filePath(QStringLiteral("page"));
        // With -singlefile the tool adds no page number to the name, so the image is exactly
        // page.png. Thirty dots per inch keeps the pixel by pixel count short.
        kamitra::test::RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, png});
        const QImage page(png + QStringLiteral(".png"));
        // Also catches a conversion that produced no image, before its pixels are counted.
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(InkShare(page), 0.001);
        if (c.Text) {
            const QString text = kamitra::test::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            EXPECT_TRUE(text.contains(QLatin1String(c.Text))) << text.toStdString();
        }
    }
}

}  // namespace

namespace {

// A list longer than a page runs on over as many pages as it needs, each
// row printed once.
TEST_F(DovetaleFormats, ListsRunOverAsManyPagesAsTheyNeed)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    AddUserFormats(*Printer);
    TKaResource* resource = Store.AddResource(1, QStringLiteral("Room 1"), true);
    constexpr int Rows = 300;
    for (int i = 1; i <= Rows; ++i) {
        // The full stop after the number keeps the row texts distinct. Without it, "Chore 1" would
        // also be found in 10 to 19 and 100 to 199, 111 matches in place of one.
        resource->Tasks()->AddTask(i)->SetDescription(QStringLiteral("Chore %1.").arg(i));
        TKaContact* contact = resource->Contacts()->AddContact(i);
        contact->SetLastName(QStringLiteral("Person%1.").arg(i));
        // First name, company and phone are the same in each row, so only the last name tells
        // contacts apart.
        contact->SetFirstName(QStringLiteral("Kim"));
        contact->SetCompany(QStringLiteral("Northwind Books"));
        contact->SetPhone(1, QStringLiteral("555-0142"));
    }
    const struct {
        const char* Format;
        const char* Row;  // a row's text, %1 its number
    } cases[] = {{"Tasks", "Chore %1."}, {"Contacts", "Person%1."}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        Printer->SetActiveFormat(Printer->FindFormat(QLatin1String(c.Format)));
        const QString pdf = dir.filePath(QLatin1String(c.Format) + QStringLiteral(".pdf"));
        {
            QPrinter qprinter(QPrinter::HighResolution);
            qprinter.setOutputFormat(QPrinter::PdfFormat);
            qprinter.setOutputFileName(pdf);
            // Seven days on purpose: a list repeated for each day would take at least seven pages,
            // which the upper limit below rejects.
            Printer->PrintRange(&qprinter, EncodeDate(2026, 12, 13), EncodeDate(2026, 12, 19));
        }
        const QString text = kamitra::test::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        const qsizetype pages = text.count(QLatin1Char('\f'));
        EXPECT_GT(pages, 1);
        EXPECT_LT(pages, 7);  // not a page a day of the range
        // Exactly one match per row shows that nothing is lost or repeated where one page ends and
        // the next begins.
        for (int i = 1; i <= Rows; ++i)
            EXPECT_EQ(text.count(QString::fromLatin1(c.Row).arg(i)), 1) << i;
    }
}

}  // namespace
