// The docs' pictures of the print preview dialog on a week page and of the
// print format designer with a format open. With KAMITRA_DOCS_DIR set the
// files go there; otherwise to a private folder.
#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaData.h"
#include "KaEdFmtLst.h"
#include "KaPrtFmt.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtFmtDlg.h"
#include "KaPrtPrv.h"
#include "KaPrtPrvDlg.h"
#include "MemoryDataStore.h"
#include "Services.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>

using namespace kamitra::test;

namespace {

// Takes pictures of two dialogs while they run and checks that they show a drawn page and readable
// texts. The fixture fills a store with a week of events and tasks and gives the link's printer
// two formats, laid out with Add and Title. Each test opens its dialog modally, so the picture is
// taken in a callback that runs once the form is up and then closes it. A flag set in that
// callback proves that it ran.
TKaPrintFormatElementItem* Add(TKaPrintFormatItem* F, const QString& Name, TKaItemType Type, double L, double T,
                               double W, double H)
{
    TKaPrintFormatElementItem* e = F->Elements()->Add();
    e->SetElementName(Name);
    e->SetItemType(Type);
    e->SetLeft(L);
    e->SetTop(T);
    e->SetWidth(W);
    e->SetHeight(H);
    return e;
}

// The elements get names because the designer lists them. Three are added here before a format's
// own views, and the designer test counts on that when it selects a row. The heading ends at 5
// percent and the footer starts at 97, so views from 7 to 95 stay clear of both.
void Title(TKaPrintFormatItem* F, const QString& Text)
{
    TKaPrintFormatElementItem* c = Add(F, QStringLiteral("Title"), itCaption, 0, 0, 100, 5);
    c->Caption()->SetCaption(Text);
    c->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
    c->Caption()->Font().SetHeight(-20);
    c->Caption()->Font().SetStyle(fsBold);
    TKaPrintFormatElementItem* rule = Add(F, QStringLiteral("Rule"), itShape, 0, 4.5, 100, 0);
    rule->Shape()->SetShape(ustBottomLine);
    rule->Shape()->Pen().SetWidth(2);
    TKaPrintFormatElementItem* foot = Add(F, QStringLiteral("Footer"), itCaption, 0, 97, 100, 3);
    foot->Caption()->SetCaption(QStringLiteral("$Resource - page $Page"));
    foot->Caption()->Font().SetName(QStringLiteral("DejaVu Sans"));
}

// The page drawn in Preview has text and lines on it, and every text of
// Form shows in Picture.
void ExpectPageAndTextsShown(const QWidget& Form, const QWidget& Preview, const QImage& Picture)
{
    // The preview's rectangle is moved into the form's coordinates, since the picture is of the
    // whole form. An empty page would show a few flat colours; smoothed text and coloured lines
    // give more than 8.
    EXPECT_GT(ColourCount(Picture, QRect(Preview.mapTo(&Form, QPoint(0, 0)), Preview.size())), 8);
    // Blank names the texts that the picture does not show, so a failure lists them.
    EXPECT_EQ(ShownTexts(Form, Picture).Blank, QStringList());
}

// The week format is added first and no format is chosen explicitly, so the preview opens on it;
// the first test relies on that when it expects "Week" in the format box.
class PrintPreviewDocs : public ::testing::Test {
protected:
    PrintPreviewDocs()
    {
        link.SetDataStore(&store);
        store.AddResource(1, QStringLiteral("Dana Reyes"), true);
        const struct {
            int Day;
            double From, To;
            const char* Text;
        } events[] = {
            {0, 9, 10, "Team stand-up"},         {0, 13, 14.5, "Budget review"}, {1, 11, 12, "Dentist"},
            {2, 8.5, 9.5, "Call the landlord"},  {2, 15, 17, "Workshop: print"}, {3, 12, 13, "Lunch with Sam"},
            {4, 10, 11.5, "Quarterly planning"}, {5, 9, 12, "Farmers market"},   {6, 18, 20, "Dinner at Ana's"}};
        for (const auto& e : events)
            store.AddEvent(monday + e.Day + e.From / 24, monday + e.Day + e.To / 24, QString::fromUtf8(e.Text));
        for (int i = 0; i < 12; ++i)
            store.Resource()->Tasks()->AddTask(i + 1)->SetDescription(QStringLiteral("Follow-up item %1").arg(i + 1));
        printer = dynamic_cast<TKaPrinter*>(link.Printer());
        // The views end their day at 18, and the margins of 0.4 inch come from the printer
        // component rather than from the page printer.
        printer->SetDayEnd(h_18);
        printer->SetMarginUnits(imInches);
        printer->SetLeftMargin(0.4);
        printer->SetTopMargin(0.4);
        printer->SetRightMargin(0.4);
        printer->SetBottomMargin(0.4);
        TKaPrintFormatItem* week = printer->PrintFormats()->Add();
        week->SetFormatName(QStringLiteral("Week"));
        week->SetDescription(QStringLiteral("A week a page"));
        week->SetDayInc(1);
        week->SetDayIncUnits(duWeek);
        Title(week, QStringLiteral("Week of $MonthName $DayNumber, $LongYear"));
        Add(week, QStringLiteral("Week"), itWeekView, 0, 7, 100, 88);
        TKaPrintFormatItem* day = printer->PrintFormats()->Add();
        day->SetFormatName(QStringLiteral("Day"));
        day->SetDescription(QStringLiteral("A day with its tasks"));
        Title(day, QStringLiteral("$DayName, $MonthName $DayNumber, $LongYear"));
        Add(day, QStringLiteral("Day"), itDayView, 0, 7, 64, 88);
        Add(day, QStringLiteral("Month"), itCalendar, 66, 7, 34, 25);
        Add(day, QStringLiteral("Tasks"), itTasks, 66, 34, 34, 61);
        pagePrinter.setOutputFormat(QPrinter::PdfFormat);
        pagePrinter.setPageSize(QPageSize(QPageSize::Letter));
        // With the full page, the printer's width and height cover the whole sheet, so the margins
        // set above are not added to those of the device.
        pagePrinter.setFullPage(true);
    }

    // The locale and the services come before the link, which needs the services for its printer.
    // The link and the page printer outlive the dialogs, which are local to the tests.
    TLocaleScope locale{"en_US"};
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TMemoryDataStore store;
    TKaControlLink link;
    TKaPrinter* printer = nullptr;
    QPrinter pagePrinter{QPrinter::HighResolution};
    const TDateTime monday = EncodeDate(2026, 6, 1);
};

TEST_F(PrintPreviewDocs, PreviewDialogOnAWeekPage)
{
    TKaPrintPreviewDialog dialog;
    dialog.SetControlLink(&link);
    dialog.SetPreviewPrinter(&pagePrinter);
    dialog.SetStartDate(monday);
    // Fourteen days, so the week format has a second page to go to and the preview is not at its
    // end.
    dialog.SetEndDate(monday + 13);
    dialog.Placement()->SetWidth(760);
    dialog.Placement()->SetHeight(900);
    bool shot = false;
    // Execute does not return until the form closes, so the work is queued from OnFormShow to run
    // when the form is visible. Capturing shot by reference is fine because it outlives that call.
    dialog.OnFormShow = [&shot](TfrmPrintPreview* F) {
        WhenShown([F, &shot] {
            // Lets pending layout and painting finish first, so the picture shows the final state.
            QCoreApplication::processEvents();
            const QImage picture = F->grab().toImage();
            shot = picture.save(OutputDir() + QStringLiteral("/printpreview.png"));
            ExpectPageAndTextsShown(*F, *F->KaPrintPreview1, picture);
            EXPECT_EQ(F->cboxFormat->currentText(), QStringLiteral("Week"));
            // Ends the modal loop. Closing is not printing, so Execute returns false.
            F->close();
        });
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(shot);
}

TEST_F(PrintPreviewDocs, FormatDesignerWithAFormatOpen)
{
    printer->SetDefaultFileName(QStringLiteral("planner-formats.xml"));
    TKaPrintFormatEditDialog dialog;
    dialog.SetControlLink(&link);
    dialog.Placement()->SetWidth(980);
    dialog.Placement()->SetHeight(640);
    bool shot = false;
    dialog.OnFormShow = [this, &shot](TfrmPrnFormat* F) {
        // The designer's preview gets its printer and date through the form: Letter pages,
        // starting on Wednesday, monday + 2.
        F->PrintPreview->SetPreviewPrinter(&pagePrinter);
        F->PrintPreview->SetStartDate(monday + 2);
        WhenShown([F, &shot] {
            // The week format is the active one at first, so Day is looked up by its exact name;
            // front() needs it to be in the list.
            F->lbFormats->setCurrentItem(F->lbFormats->findItems(QStringLiteral("Day"), Qt::MatchExactly).front());
            // Rows count from 0. In the order of adding, Title, Rule and Footer come first, so row
            // 3 is the day view.
            F->lbElements->setCurrentRow(3);
            QCoreApplication::processEvents();
            const QImage picture = F->grab().toImage();
            shot = picture.save(OutputDir() + QStringLiteral("/formatdesigner.png"));
            ExpectPageAndTextsShown(*F, *F->PrintPreview, picture);
            F->close();
        });
    };
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(shot);
}

}  // namespace
