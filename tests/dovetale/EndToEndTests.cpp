// A working session with Dovetale as a user would have it: pages through
// the navigation bar, a resource, an event, a contact and a task added
// with the mouse and keys, a week printed to PDF and previewed through the
// File menu, and a restart that finds everything.
#include "DovetaleTestSupport.h"

#include "ExKaRptSetup.h"
#include "KaContactEditDlg.h"
#include "KaContactGrid.h"
#include "KaDateEdit.h"
#include "KaDayView.h"
#include "KaEvntEditDlg.h"
#include "KaMonthView.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtPrvDlg.h"
#include "KaTaskEditDlg.h"
#include "KaTaskList.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace kamitra::dovetale_test;

namespace {

class EndToEndTest : public DovetaleFixture {
protected:
    // The report setup confirmed for a week with a format chosen by name.
    void SetUpReport(TMainForm& Window, TDateTime First, TDateTime Last, const QString& Format)
    {
        Window.ReportSetupBox().OnFormShow = [=](QWidget* Form) {
            kamitra::test::WhenShown([=] {
                Form->findChild<TKaDateEdit*>(QStringLiteral("KaDateEdit1"))->SetDate(First);
                Form->findChild<TKaDateEdit*>(QStringLiteral("KaDateEdit2"))->SetDate(Last);
                auto* formats = Form->findChild<TKaPrintFormatComboBox*>(QStringLiteral("KaPrintFormatComboBox1"));
                ASSERT_NE(formats, nullptr);
                formats->setCurrentIndex(formats->findText(Format));
                for (QPushButton* button : Form->findChildren<QPushButton*>())
                    if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK"))
                        QTest::mouseClick(button, Qt::LeftButton);
            });
        };
        Window.MnuReportSetup->trigger();
    }
};

QByteArray FileHead(const QString& File)
{
    QFile f(File);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

TEST_F(EndToEndTest, AWeekOfWorkSurvivesARestart)
{
    const QString weekPdf = PdfPath("week");
    const QString previewPdf = PdfPath("preview");
    {
        std::unique_ptr<TMainForm> window = Start();
        ASSERT_NE(window, nullptr);

        // A resource, added on the maintenance page.
        ClickFolder(*window, 1);
        ClickItem(*window, 0);
        ASSERT_EQ(window->CurrentPage(), pgResources);
        AddResource(*window, QStringLiteral("Dr. Jones"));
        ASSERT_NE(window->KaBDEDataStore1->Resource(), nullptr);
        EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), "Dr. Jones");

        // An event in the calendar page's day view: Insert opens the dialog.
        ClickFolder(*window, 0);
        ClickItem(*window, 0);
        ASSERT_EQ(window->CurrentPage(), pgCalendar);
        EXPECT_EQ(window->LabelHeader->text(), "Calendar");
        window->KaDayView1->setFocus();
        WhenShownModal<TDlgEventEdit>([](TDlgEventEdit* Form) {
            QTest::keyClicks(Form->DescriptionEdit, QStringLiteral("Rounds"));
            QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
        });
        QTest::keyClick(window->KaDayView1, Qt::Key_Insert);
        ASSERT_EQ(window->KaBDEDataStore1->Resource()->Schedule()->EventCount(), 1);

        // A task in the calendar page's editable list.
        window->KaTaskList2->setFocus();
        WhenShownModal<TTaskEditForm>([](TTaskEditForm* Form) {
            QTest::keyClicks(Form->DescriptionEdit, QStringLiteral("Order gloves"));
            QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
        });
        QTest::keyClick(window->KaTaskList2, Qt::Key_Insert);
        ASSERT_EQ(window->KaBDEDataStore1->Resource()->Tasks()->Count(), 1);

        // The tasks page lists it.
        ClickItem(*window, 2);
        ASSERT_EQ(window->CurrentPage(), pgTasks);
        (void)window->KaTaskList1->grab();
        ASSERT_EQ(window->KaTaskList1->ListedTasks().size(), 1u);
        EXPECT_EQ(window->KaTaskList1->ListedTasks()[0]->Description(), "Order gloves");

        // A contact: a double click on the empty grid adds one.
        ClickItem(*window, 1);
        ASSERT_EQ(window->CurrentPage(), pgContacts);
        WhenShownModal<TContactEditForm>([](TContactEditForm* Form) {
            QTest::keyClicks(Form->NameEdit, QStringLiteral("Priya Raman"));
            QTest::keyClicks(Form->CompanyEdit, QStringLiteral("Northwind Books"));
            QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
        });
        QTest::mouseDClick(window->KaContactGrid1, Qt::LeftButton, {}, QPoint(60, 60));
        ASSERT_EQ(window->KaBDEDataStore1->Resource()->Contacts()->Count(), 1);

        // A week printed to PDF through Report Setup and Print.
        const TDateTime sunday = EncodeDate(2026, 12, 13);
        SetUpReport(*window, sunday, sunday + 6, QStringLiteral("WeekView Format Test (portrait)"));
        EXPECT_EQ(ReportData.ReportFormatName, "WeekView Format Test (portrait)");
        window->ExecutePrintDialog = PdfPrintDialog(weekPdf);
        window->MnuPrint->trigger();
        EXPECT_TRUE(Dialogs.Asked().empty()) << Dialogs.Asked()[0].Text.toStdString();
        EXPECT_EQ(FileHead(weekPdf), "%PDF-");
        EXPECT_EQ(window->Printer()->PrintFormats()->Items(window->Printer()->ActiveFormat())->FormatName(),
                  "WeekView Format Test (portrait)");

        // The preview from the month view's date: step through its pages,
        // then Print, which prints the report again.
        int pages = 0;
        bool ended = false;
        window->KaPrintPreviewDialog1->OnFormShow = [&](TfrmPrintPreview* Form) {
            kamitra::test::WhenShown([&, Form] {
                EXPECT_EQ(window->KaPrintPreviewDialog1->StartDate(), DateOf(window->KaMonthView1->Date()));
                EXPECT_EQ(window->KaPrintPreviewDialog1->EndDate(), DateOf(window->KaMonthView1->Date()) + 30);
                TKaPrintPreview* preview = Form->KaPrintPreview1;
                preview->FirstPage();
                pages = 1;
                while (!preview->IsLastPage() && pages < 100) {
                    preview->NextPage();
                    ++pages;
                }
                ended = preview->IsLastPage();
                EXPECT_EQ(preview->CurPage(), pages - 1);
                EXPECT_FALSE(preview->PageBitmap().isNull());
                Form->actPrint->trigger();
            });
        };
        window->ExecutePrintDialog = PdfPrintDialog(previewPdf);
        window->MnuPrintPreview->trigger();
        EXPECT_TRUE(ended);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(PrintDialogs, 2);
        EXPECT_EQ(FileHead(previewPdf), "%PDF-");
        EXPECT_TRUE(Dialogs.Asked().empty());

        window->MnuExit->trigger();
        EXPECT_FALSE(window->isVisible());
    }

    std::unique_ptr<TMainForm> again = Start();
    ASSERT_NE(again, nullptr);
    TKaCustomDataStore* store = again->KaBDEDataStore1;
    ASSERT_NE(store->Resource(), nullptr);  // the first resource, on show
    EXPECT_EQ(store->Resource()->Description(), "Dr. Jones");
    ASSERT_EQ(store->Resource()->Schedule()->EventCount(), 1);
    EXPECT_EQ(store->Resource()->Schedule()->GetEvent(0)->Description(), "Rounds");
    ASSERT_EQ(store->Resource()->Tasks()->Count(), 1);
    EXPECT_EQ(store->Resource()->Tasks()->GetTask(0)->Description(), "Order gloves");
    ASSERT_EQ(store->Resource()->Contacts()->Count(), 1);
    EXPECT_EQ(store->Resource()->Contacts()->GetContact(0)->LastName(), "Raman");
    EXPECT_EQ(store->Resource()->Contacts()->GetContact(0)->Company(), "Northwind Books");
    EXPECT_EQ(again->KaResourceCombo1->currentText(), "Dr. Jones");
}

}  // namespace
