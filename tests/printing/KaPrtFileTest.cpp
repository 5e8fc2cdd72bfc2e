// The print-format file: layout, escaping, duplicates, locales, bad input.
#include "KaException.h"
#include "KaPrtFmt.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace kamitra::test;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell a missing file apart has to check for emptiness itself.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test
    // runs on after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Each test gets a new instance, so the printer's link and the temporary directory start afresh
// every time.
class TFormatFile : public ::testing::Test {
protected:
    TFormatFile() { link.SetDataStore(nullptr); }
    // The default locale is process-wide. Resetting it here covers a test that changed it and then
    // left early on a failed assertion.
    ~TFormatFile() override { QLocale::setDefault(QLocale::c()); }

    TKaPrinter& Printer() { return *dynamic_cast<TKaPrinter*>(link.Printer()); }
    QString Path(const char* Name) const { return dir.filePath(QString::fromLatin1(Name)); }

    // A format of each kind of element, with values off their defaults.
    void Fill(TKaPrinter& P)
    {
        // The order matters to the tests: this format is index 0, and its elements are the view at
        // 0, the shape at 1 and the caption at 2.
        TKaPrintFormatItem* f = P.PrintFormats()->Add();
        f->SetFormatName(QStringLiteral("Week & <more>"));
        f->SetDescription(QStringLiteral("It's \"weekly\""));
        f->SetDayInc(1);
        f->SetDayIncUnits(duWeek);
        f->SetVisible(false);
        TKaPrintFormatElementItem* v = f->Elements()->Add();
        v->SetElementName(QStringLiteral("The \"view\""));
        v->SetItemType(itWeekView);
        v->SetRotation(ra90);
        v->SetMeasurement(imInches);
        v->SetLeft(0.5);
        v->SetTop(1.25);
        v->SetWidth(7.5);
        v->SetHeight(9);
        v->SetDayOffset(-2);
        v->SetDayOffsetUnits(duMonth);
        v->SetVisible(false);
        TKaPrintFormatElementItem* s = f->Elements()->Add();
        s->SetItemType(itShape);
        s->Shape()->SetShape(ustEllipse);
        s->Shape()->Brush().SetColor(0x00FF00);
        s->Shape()->Brush().SetStyle(bsCross);
        // A colour with the top bit set: -2147483643 is 0x80000005 as 32 bits, so the negative
        // value has to survive being written as text and read back.
        s->Shape()->Pen().SetColor(static_cast<TColor>(-2147483643));
        s->Shape()->Pen().SetStyle(psDashDot);
        s->Shape()->Pen().SetWidth(3);
        TKaPrintFormatElementItem* c = f->Elements()->Add();
        c->SetItemType(itCaption);
        c->Caption()->SetCaption(QStringLiteral("Page $Page; <b> & 'x'"));
        c->Caption()->SetCharSet(134);
        c->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
        c->Caption()->Font().SetHeight(-24);
        c->Caption()->Font().SetColor(0x0000FF);
        c->Caption()->Font().SetPitch(fpVariable);
        c->Caption()->Font().SetStyle(fsBold | fsStrikeOut);
        // The second format leaves nearly everything at its defaults and brings the count to 2,
        // which later tests check.
        TKaPrintFormatItem* g = P.PrintFormats()->Add();
        g->SetFormatName(QStringLiteral("Day"));
        g->Elements()->Add()->SetItemType(itTasks);
    }

    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TKaControlLink link;
    QTemporaryDir dir;
};

TEST_F(TFormatFile, SavingMatchesTheGoldenFile)
{
    Fill(Printer());
    const QString goldenPath = QStringLiteral(KAMITRA_PRINTING_TEST_DIR "/golden-formats.xml");
    // KAMITRA_UPDATE_GOLDEN=1 rewrites the golden file after a deliberate change.
    if (qEnvironmentVariableIsSet("KAMITRA_UPDATE_GOLDEN"))
        Printer().SaveFormats(goldenPath);
    Printer().SaveFormats(Path("out.xml"));
    const QByteArray golden = ReadAll(goldenPath);
    // A missing golden file reads as empty, so the test stops here instead of reporting a mismatch
    // of contents.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(ReadAll(Path("out.xml")), golden);
}

TEST_F(TFormatFile, SaveLoadSaveGivesTheSameBytes)
{
    Fill(Printer());
    Printer().SaveFormats(Path("a.xml"));
    // Loading goes into a second link's printer, so the values checked below come from the file
    // and not from Fill.
    TKaControlLink other;
    auto& p2 = *dynamic_cast<TKaPrinter*>(other.Printer());
    p2.LoadFormats(Path("a.xml"), false);
    ASSERT_EQ(p2.PrintFormats()->Count(), 2);
    const TKaPrintFormatItem* f = p2.PrintFormats()->Items(0);
    EXPECT_EQ(f->FormatName(), QStringLiteral("Week & <more>"));
    EXPECT_EQ(f->Description(), QStringLiteral("It's \"weekly\""));
    EXPECT_EQ(f->DayInc(), 1);
    EXPECT_FALSE(f->Visible());
    const TKaPrintFormatElementItem* v = f->Elements()->Items(0);
    EXPECT_EQ(v->ElementName(), QStringLiteral("The \"view\""));
    EXPECT_EQ(v->Left(), 0.5);
    EXPECT_EQ(v->DayOffset(), -2);
    EXPECT_EQ(f->Elements()->Items(1)->Shape()->Pen().Color(), static_cast<TColor>(-2147483643));
    const TKaPrintCaption* c = f->Elements()->Items(2)->Caption();
    EXPECT_EQ(c->Caption(), QStringLiteral("Page $Page; <b> & 'x'"));
    EXPECT_EQ(c->CharSet(), 134);
    EXPECT_EQ(c->Font().Style(), fsBold | fsStrikeOut);
    p2.SaveFormats(Path("b.xml"));
    // Comparing whole files also covers fields with no check of their own above, such as the brush
    // style or the pen width.
    EXPECT_EQ(ReadAll(Path("a.xml")), ReadAll(Path("b.xml")));
}

TEST_F(TFormatFile, DuplicatesAreSkippedAndAppendKeepsWhatIsThere)
{
    WriteAll(Path("d.xml"),
             "<?xml version=\"1.0\"?><KaPrintFormats>"
             "<PrintFormat Name=\"A\"><Element Item=\"DayView\"/></PrintFormat>"
             "<PrintFormat Name=\"A\"><Element Item=\"Tasks\"/><Element Item=\"Tasks\"/></PrintFormat>"
             "<PrintFormat Name=\"\"><Comment Name=\"x\"/><Element Rotation=\"45\" Item=\"Shape\"/>"
             "</PrintFormat></KaPrintFormats>");
    Printer().LoadFormats(Path("d.xml"), false);
    ASSERT_EQ(Printer().PrintFormats()->Count(), 2);
    // The element count shows which "A" was kept: the first has one DayView, the second two Tasks.
    EXPECT_EQ(Printer().PrintFormats()->Items(0)->Elements()->Count(), 1);
    EXPECT_EQ(Printer().PrintFormats()->Items(0)->Elements()->Items(0)->ItemType(), itDayView);
    EXPECT_EQ(Printer().PrintFormats()->Items(1)->FormatName(), QStringLiteral("Unknown"));
    // An unsupported rotation such as 45 falls back to ra0 without an exception, unlike an unknown
    // item type or measurement.
    EXPECT_EQ(Printer().PrintFormats()->Items(1)->Elements()->Items(0)->Rotation(), ra0);
    // Appending: "A" exists already; the nameless format comes again.
    Printer().LoadFormats(Path("d.xml"), true);
    // 2 + 1 = 3: both "A" entries are skipped, while the format with the empty name is added again
    // even though an "Unknown" is already in the list.
    EXPECT_EQ(Printer().PrintFormats()->Count(), 3);
}

TEST_F(TFormatFile, BadValues)
{
    // Attribute order is part of this test: the bad DayIncrement stands before Visible, and the
    // bad Top between Left and Width.
    WriteAll(Path("n.xml"),
             "<KaPrintFormats><PrintFormat Name=\"N\" DayIncrement=\"x\" Visible=\"False\">"
             "<Element Left=\"5\" Top=\"oops\" Width=\"7\"/></PrintFormat></KaPrintFormats>");
    Printer().LoadFormats(Path("n.xml"), false);
    const TKaPrintFormatItem* f = Printer().PrintFormats()->Items(0);
    EXPECT_TRUE(f->Visible());  // the bad number ended the format's attributes
    EXPECT_EQ(f->Elements()->Items(0)->Left(), 5);
    // Left was read before the bad Top and keeps its 5; Width comes after it, so the 7 is never
    // applied and the default of 100 remains.
    EXPECT_EQ(f->Elements()->Items(0)->Width(), 100);

    WriteAll(Path("i.xml"),
             "<KaPrintFormats><PrintFormat Name=\"B\"><Element Item=\"Chart\"/></PrintFormat>"
             "</KaPrintFormats>");
    try {
        Printer().LoadFormats(Path("i.xml"), true);
        FAIL();
    } catch (const EKaPrintFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid item type Chart"));
    }
    // "N" holds index 0 from the first load, so the appended "B" is at 1. It is in the list
    // although reading its element threw.
    EXPECT_EQ(Printer().FindFormat(QStringLiteral("B")), 1);  // what was read stays

    WriteAll(Path("m.xml"),
             "<KaPrintFormats><PrintFormat Name=\"C\"><Element Measurement=\"cm\"/></PrintFormat>"
             "</KaPrintFormats>");
    try {
        Printer().LoadFormats(Path("m.xml"), true);
        FAIL();
    } catch (const EKaPrintFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid measurementcm"));
    }

    // Broken XML keeps what came before the fault.
    WriteAll(Path("x.xml"), "<KaPrintFormats><PrintFormat Name=\"Z\"></PrintFormat><PrintFormat Name=\"Y\"");
    // Without appending, the formats from the earlier loads go. "Z" is complete and stays; the tag
    // of "Y" is cut off before its closing bracket, so it adds nothing.
    Printer().LoadFormats(Path("x.xml"), false);
    EXPECT_EQ(Printer().PrintFormats()->Count(), 1);
}

TEST_F(TFormatFile, AMissingFileKeepsTheFormats)
{
    Fill(Printer());
    EXPECT_THROW(Printer().LoadFormats(Path("none.xml"), false), EKaParserError);
    // The load was not an append, so this holds only if the failure to open comes before the old
    // formats are cleared.
    EXPECT_EQ(Printer().PrintFormats()->Count(), 2);
}

TEST_F(TFormatFile, AFileSavedUnderACommaLocaleLoadsUnderC)
{
    // German writes a decimal comma, so a writer that followed the default locale would give 0,5
    // here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Fill(Printer());
    Printer().SaveFormats(Path("de.xml"));
    EXPECT_TRUE(ReadAll(Path("de.xml")).contains("Left=\"0.5\""));
    // A file written with commas by other software reads too.
    QByteArray comma = ReadAll(Path("de.xml"));
    comma.replace("Top=\"1.25\"", "Top=\"1,25\"");
    WriteAll(Path("comma.xml"), comma);
    // Back to C before loading, so that reading 1,25 cannot lean on a locale that uses commas.
    // Left still has its point, so one file mixes both forms.
    QLocale::setDefault(QLocale::c());
    TKaControlLink other;
    auto& p2 = *dynamic_cast<TKaPrinter*>(other.Printer());
    p2.LoadFormats(Path("comma.xml"), false);
    EXPECT_EQ(p2.PrintFormats()->Items(0)->Elements()->Items(0)->Left(), 0.5);
    EXPECT_EQ(p2.PrintFormats()->Items(0)->Elements()->Items(0)->Top(), 1.25);
}

TEST_F(TFormatFile, TheDefaultFileNameStandsInForAnEmptyOne)
{
    Fill(Printer());
    Printer().SetDefaultFileName(Path("default.xml"));
    Printer().SaveFormats(QString());
    // Emptying the list first means the final count of 2 can only come from the default file.
    Printer().PrintFormats()->Clear();
    Printer().LoadFormats(QString(), false);
    EXPECT_EQ(Printer().PrintFormats()->Count(), 2);
}

}  // namespace

namespace {

TEST_F(TFormatFile, WatchersHearOfALoadOnceAndTheActiveIndexStaysValid)
{
    Fill(Printer());
    Printer().PrintFormats()->Add()->SetFormatName(QStringLiteral("Third"));
    // Index 2 is the last of three formats and falls out of range once the one-format file
    // replaces them.
    Printer().SetActiveFormat(2);
    Printer().SaveFormats(Path("w.xml"));
    WriteAll(Path("one.xml"), "<KaPrintFormats><PrintFormat Name=\"Only\"/></KaPrintFormats>");
    struct TWatcher : QObject {
        int Count = 0;
        bool event(QEvent* E) override
        {
            // Only event types from QEvent::User upwards count, which keeps Qt's own events out of
            // the total.
            if (static_cast<int>(E->type()) >= QEvent::User)
                ++Count;
            return QObject::event(E);
        }
    } watcher;
    // Registered after the formats are filled in, so those changes are not counted.
    Printer().AddWatcher(&watcher);
    Printer().LoadFormats(Path("one.xml"), false);
    // No event loop runs in the test, so posted events are delivered by hand before the count is
    // read.
    QCoreApplication::sendPostedEvents(&watcher);
    EXPECT_EQ(watcher.Count, 1);
    EXPECT_EQ(Printer().ActiveFormat(), 0);
    // The watcher is a local and dies before the fixture's printer, so it must be taken off the
    // list first.
    Printer().RemoveWatcher(&watcher);
}

}  // namespace
