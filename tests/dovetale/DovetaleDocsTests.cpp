// Pictures of Dovetale's four pages with a week of events, three contacts
// and three tasks, and the week as File > Print prints it and the preview
// shows it. With KAMITRA_DOCS_DIR set the files go there; otherwise to a
// private folder.
#include "DovetaleTestSupport.h"

#include "KaClock.h"
#include "KaContactGrid.h"
#include "KaDayView.h"
#include "KaLEDLabel.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtPrv.h"
#include "KaPrtPrvDlg.h"
#include "KaTaskList.h"

#include <QSlider>

using namespace kamitra::dovetale_test;
using namespace kamitra::test;

namespace {

class DovetaleWindowDocs : public DovetaleFixture {};

TEST_F(DovetaleWindowDocs, PagesScreenshots)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    window->resize(1000, 660);
    AddResource(*window, QStringLiteral("Mara Lindqvist"));
    AddSampleData(*window);
    TKaResource* resource = window->KaBDEDataStore1->Resource();
    resource->SetNotes(QStringLiteral("Product manager, third floor.\nMondays: planning."));
    window->KaBDEDataStore1->PostResources();
    window->TrackBar1->setValue(5);
    window->KaDayView1->SetDate(EncodeDate(2026, 12, 14));
    window->KaDayView1->SetTopHour(h_08);
    window->KaTaskList2->SetActiveTaskIndex(1);
    // A task ticked today: the tasks page lists it struck out.
    window->KaTaskList2->SetActiveTaskIndex(0);
    QTest::keyClick(window->KaTaskList2, Qt::Key_Space);
    window->KaTaskList2->SetActiveTaskIndex(1);

    const QString out = OutputDir();
    const struct {
        int Folder, Item;
        QWidget* (*Page)(const TMainForm&);
        const char* File;
    } pages[] = {
        {0, 0, [](const TMainForm& W) -> QWidget* { return W.PanelCalendar; }, "dovetale-calendar.png"},
        {0, 1, [](const TMainForm& W) -> QWidget* { return W.PanelContacts; }, "dovetale-contacts.png"},
        {0, 2, [](const TMainForm& W) -> QWidget* { return W.PanelTasks; }, "dovetale-tasks.png"},
        {1, 0, [](const TMainForm& W) -> QWidget* { return W.PanelMaintResources; }, "dovetale-resources.png"},
    };
    for (const auto& p : pages) {
        ClickFolder(*window, p.Folder);
        ClickItem(*window, p.Item);
        QApplication::processEvents();
        const QImage picture = window->grab().toImage();
        // The page area is painted, not left blank beside the bar.
        const QPoint probe(window->KaNavBar1->geometry().right() + 60, window->height() / 2);
        EXPECT_NE(picture.pixelColor(probe), QColor(Qt::black)) << p.File;
        ASSERT_TRUE(picture.save(out + QLatin1Char('/') + QLatin1String(p.File))) << p.File;
        // The page chosen is the one shown, with something drawn on it, and
        // every text of the window shows.
        const QWidget* page = p.Page(*window);
        ASSERT_TRUE(page->isVisibleTo(window.get())) << p.File;
        EXPECT_GT(ColourCount(picture, QRect(page->mapTo(window.get(), QPoint(0, 0)), page->size())), 8) << p.File;
        const TShownTexts texts = ShownTexts(*window, picture);
        EXPECT_EQ(texts.Blank, QStringList()) << p.File;
        EXPECT_TRUE(texts.Painted.contains(QStringLiteral("Mara Lindqvist"))) << p.File;
    }
    // The container folder: the clock and the three counters.
    ClickFolder(*window, 2);
    QApplication::processEvents();
    const QImage container = window->KaNavBar1->grab().toImage();
    ASSERT_TRUE(container.save(out + QStringLiteral("/dovetale-container.png")));
    const QWidget* gadgets[] = {window->KaClock1, window->LabelEventsLED, window->LabelContactsLED,
                                window->LabelTasksLED};
    for (const QWidget* gadget : gadgets) {
        ASSERT_TRUE(gadget->isVisibleTo(window->KaNavBar1)) << gadget->objectName().toStdString();
        const QRect place(gadget->mapTo(window->KaNavBar1, QPoint(0, 0)), gadget->size());
        EXPECT_GT(ColourCount(container, place), 2) << gadget->objectName().toStdString();
    }
}

// The week the calendar shows, printed through File > Print right after
// start, and the same week in the preview.
TEST_F(DovetaleWindowDocs, PrintedWeekAndItsPreview)
{
    if (!HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Mara Lindqvist"));
    AddSampleData(*window);

    const QString pdf = OutputDir() + QStringLiteral("/print-week.pdf");
    window->ExecutePrintDialog = [pdf](QPrinter& Printer, QWidget*) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        Printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    };
    ChooseFromMenu(*window, window->MnuPrint);
    ASSERT_TRUE(Dialogs.Asked().empty()) << Dialogs.Asked()[0].Text.toStdString();
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"Week of Sunday, December 13, 2026", "Team stand-up", "Quarterly planning", "Dentist",
                             "Customer call", "Interview", "Release review", "Mara Lindqvist - page 1"})
        EXPECT_TRUE(pages[0].contains(QLatin1String(text))) << text << "\n" << pages[0].toStdString();

    window->KaPrintPreviewDialog1->Placement()->SetWidth(760);
    window->KaPrintPreviewDialog1->Placement()->SetHeight(900);
    bool shot = false;
    window->KaPrintPreviewDialog1->OnFormShow = [&shot](TfrmPrintPreview* Form) {
        kamitra::test::WhenShown([Form, &shot] {
            QCoreApplication::processEvents();
            const QImage picture = Form->grab().toImage();
            shot = picture.save(OutputDir() + QStringLiteral("/dovetale-preview.png"));
            EXPECT_EQ(Form->cboxFormat->currentText(), QStringLiteral("Week"));
            const QWidget* page = Form->KaPrintPreview1;
            EXPECT_GT(ColourCount(picture, QRect(page->mapTo(Form, QPoint(0, 0)), page->size())), 8);
            EXPECT_EQ(ShownTexts(*Form, picture).Blank, QStringList());
            Form->close();
        });
    };
    ChooseFromMenu(*window, window->MnuPrintPreview);
    EXPECT_TRUE(shot);
}

}  // namespace
