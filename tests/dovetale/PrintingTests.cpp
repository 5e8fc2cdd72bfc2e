// Dovetale as a user meets it for printing and for tasks: File > Print
// works right after start on the week the calendar shows, a week prints a
// page a week, the preview prints the format it shows; the tasks page adds,
// ticks and deletes by mouse and key, and a tick outlives quitting.
#include "DovetaleTestSupport.h"

#include "ExKaRptSetup.h"
#include "KaDateEdit.h"
#include "KaMonthView.h"
#include "KaPrtFmtCBox.h"
#include "KaPrtPrvDlg.h"
#include "KaTaskEditDlg.h"
#include "KaTaskList.h"

#include <QComboBox>
#include <QToolBar>

using namespace kamitra::dovetale_test;

namespace {

// Drives printing and the tasks page through menus, clicks and keys, then judges the result by the
// text of the PDF or by the tasks in the store. The print dialog is replaced by one that prints to
// a PDF file, and that has to be set before the print command runs. Forms that run modally are
// handled by callbacks armed before the action that opens them. The printing tests are skipped
// where the tools for reading a PDF are missing.
class DovetalePrinting : public DovetaleFixture {
protected:
    std::unique_ptr<TMainForm> StartWithAWeek()
    {
        std::unique_ptr<TMainForm> window = Start();
        // GoogleTest's ASSERT macros need a function returning void, so a failed start is handed
        // back as a null pointer for the calling test to assert on.
        if (!window)
            return window;
        AddResource(*window, QStringLiteral("Mara Lindqvist"));
        AddSampleData(*window);
        return window;
    }
};

// The clock's day is Tuesday 15 December 2026; the calendar's weeks start
// on Sunday.
const TDateTime Sunday = EncodeDate(2026, 12, 13);

TEST_F(DovetalePrinting, PrintWorksAtOnceOnTheWeekTheCalendarShows)
{
    if (!HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    std::unique_ptr<TMainForm> window = StartWithAWeek();
    ASSERT_NE(window, nullptr);
    const QString pdf = PdfPath("at-once");
    window->ExecutePrintDialog = PdfPrintDialog(pdf);
    ChooseFromMenu(*window, window->MnuPrint);
    ASSERT_TRUE(Dialogs.Asked().empty()) << Dialogs.Asked()[0].Text.toStdString();
    // The dialog was asked for exactly once, so one command does not print twice.
    EXPECT_EQ(PrintDialogs, 1);
    const QStringList pages = PdfPageTexts(pdf);
    // The week from 13 to 19 December fits on one page, which has to carry the heading, sample
    // events and the resource's name.
    ASSERT_EQ(pages.size(), 1);
    for (const char* text : {"Week of Sunday, December 13, 2026", "Dentist", "Interview", "Mara Lindqvist - page 1"})
        EXPECT_TRUE(pages[0].contains(QLatin1String(text))) << text << "\n" << pages[0].toStdString();
}

TEST_F(DovetalePrinting, ReportSetupStartsOnTheWeekAndAWeekPrintsAPageAWeek)
{
    if (!HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    std::unique_ptr<TMainForm> window = StartWithAWeek();
    ASSERT_NE(window, nullptr);
    QString format;
    TDateTime first = 0, last = 0;
    // Armed before the menu command, which returns only when the box has closed. The captured
    // locals are therefore still alive when the callback fills them.
    WhenShownModal<TfrmReportSetup>([&](TfrmReportSetup* Form) {
        // The preset values are read before anything is typed, so they can be checked after the
        // box has gone.
        format = Form->KaPrintFormatComboBox1->currentText();
        first = Form->KaDateEdit1->Date();
        last = Form->KaDateEdit2->Date();
        // Two weeks: the end date typed over.
        QTest::mouseClick(Form->KaDateEdit2, Qt::LeftButton);
        // Selects the old date so that the typed one replaces it.
        QTest::keyClick(Form->KaDateEdit2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Form->KaDateEdit2, QStringLiteral("12/26/2026"));
        QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
    });
    ChooseFromMenu(*window, window->MnuReportSetup);
    EXPECT_EQ(format, "Week");
    EXPECT_EQ(first, Sunday);
    EXPECT_EQ(last, Sunday + 6);
    EXPECT_EQ(ReportData.ReportFormatName, "Week");
    // 13 + 13 = 26 December, the date typed in the box. ReportData keeps it after the box has
    // closed, and the print command below works from it.
    EXPECT_EQ(ReportData.ReportEndDate, Sunday + 13);

    const QString pdf = PdfPath("two-weeks");
    window->ExecutePrintDialog = PdfPrintDialog(pdf);
    ChooseFromMenu(*window, window->MnuPrint);
    ASSERT_TRUE(Dialogs.Asked().empty()) << Dialogs.Asked()[0].Text.toStdString();
    const QStringList pages = PdfPageTexts(pdf);
    // The range covers 13 to 19 and 20 to 26 December, so there are two pages, each headed by its
    // own Sunday.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Week of Sunday, December 13, 2026")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("Week of Sunday, December 20, 2026")) << pages[1].toStdString();
}

TEST_F(DovetalePrinting, ThePreviewPrintsTheFormatItShows)
{
    if (!HavePdfTools())
        GTEST_SKIP() << "poppler's tools are not installed";
    std::unique_ptr<TMainForm> window = StartWithAWeek();
    ASSERT_NE(window, nullptr);
    QString opened, picked;
    // The form's show hook only arms a second callback, which does its work once the form is up
    // and able to take keys and clicks.
    window->KaPrintPreviewDialog1->OnFormShow = [&](TfrmPrintPreview* Form) {
        kamitra::test::WhenShown([&, Form] {
            opened = Form->cboxFormat->currentText();
            Form->cboxFormat->setFocus();
            // Typing into the closed combo picks the entry that matches, as a user at the keyboard
            // would.
            QTest::keyClicks(Form->cboxFormat, QStringLiteral("Month"));
            picked = Form->cboxFormat->currentText();
            // An action has no area to click, so the toolbar is asked for the button that stands
            // for it.
            QTest::mouseClick(Form->ToolBar1->widgetForAction(Form->actPrint), Qt::LeftButton);
        });
    };
    const QString pdf = PdfPath("preview-month");
    window->ExecutePrintDialog = PdfPrintDialog(pdf);
    ChooseFromMenu(*window, window->MnuPrintPreview);
    EXPECT_EQ(opened, "Week");
    ASSERT_EQ(picked, "Month");
    ASSERT_TRUE(Dialogs.Asked().empty()) << Dialogs.Asked()[0].Text.toStdString();
    EXPECT_EQ(PrintDialogs, 1);
    // From the month view's day for 30 days: December's page only.
    const QStringList pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("December 2026")) << pages[0].toStdString();
    // The preview opened on the week, so a week heading here would mean that the opening format
    // was printed and not the picked one.
    EXPECT_FALSE(pages[0].contains("Week of")) << pages[0].toStdString();
}

class DovetaleTasksPage : public DovetaleFixture {
protected:
    // Reaches the page through the bar and gives the list the focus, without which the keys sent
    // later would not act as they do for a user.
    TKaTaskList* OpenTasksPage(TMainForm& Window)
    {
        ClickFolder(Window, 0);
        ClickItem(Window, 2);
        EXPECT_EQ(Window.CurrentPage(), pgTasks);
        Window.KaTaskList1->setFocus();
        return Window.KaTaskList1;
    }
    static void TypeTask(const QString& Description)
    {
        // This only arms the callback, so it has to be called before the action that opens the
        // form. The description is captured by value because the callback runs after this function
        // has returned.
        WhenShownModal<TTaskEditForm>([Description](TTaskEditForm* Form) {
            QTest::keyClicks(Form->DescriptionEdit, Description);
            QTest::mouseClick(Form->OKBtn, Qt::LeftButton);
        });
    }
};

TEST_F(DovetaleTasksPage, AddsTicksAndDeletesByMouseAndKey)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Room 1"));
    TKaTasks* tasks = window->KaBDEDataStore1->Resource()->Tasks();
    TKaTaskList* list = OpenTasksPage(*window);

    TypeTask(QStringLiteral("Order gloves"));
    QTest::keyClick(list, Qt::Key_Insert);
    TypeTask(QStringLiteral("Call the printer"));
    // A double click 20 pixels above the lower edge falls below the rows, where it adds a task
    // instead of editing one.
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(100, list->height() - 20));
    ASSERT_EQ(tasks->Count(), 2);

    // The menu offers to add.
    QTest::mouseClick(list, Qt::RightButton, {}, QPoint(100, list->height() - 20));
    ASSERT_FALSE(list->BuiltInMenu()->actions().isEmpty());
    EXPECT_TRUE(list->BuiltInMenu()->actions()[0]->isEnabled());
    // The menu is closed again, since an open popup would take the click meant for the check box.
    list->BuiltInMenu()->hide();

    // A click in the first row's check box ticks its task and posts it; a
    // task ticked today stays listed, struck out.
    (void)list->grab();
    // Read after the grab has forced a paint, so that the row's rectangles match what is drawn.
    const TKaTaskRec row = list->TaskArray().at(0);
    ASSERT_NE(row.Task, nullptr);
    // Kept by its text, so the test need not assume which of the two tasks is listed first.
    const QString ticked = row.Task->Description();
    QTest::mouseClick(list, Qt::LeftButton, {}, row.CheckRect.center());
    TKaTask* task = tasks->GetTask(list->ActiveTaskIndex());
    EXPECT_EQ(task->Description(), ticked);
    EXPECT_TRUE(task->Complete());
    // Complete() and not Changed() together mean that the tick has been written and is not waiting
    // to be posted.
    EXPECT_FALSE(task->Changed());
    EXPECT_EQ(list->ListedTasks().size(), 2u);

    // Delete removes the selected task once the user says yes.
    Dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    ASSERT_EQ(tasks->Count(), 1);
    // The task that is left must be the other one, so the deletion hit the selected row.
    EXPECT_NE(tasks->GetTask(0)->Description(), ticked);
}

TEST_F(DovetaleTasksPage, ATickByKeyOutlivesQuitting)
{
    QString ticked;
    {
        std::unique_ptr<TMainForm> window = Start();
        ASSERT_NE(window, nullptr);
        AddResource(*window, QStringLiteral("Room 1"));
        AddSampleTasks(*window->KaBDEDataStore1);
        // Posts the sample tasks first, so that the tick made below is the only change left for
        // the window to write.
        window->KaBDEDataStore1->PostTasks();
        TKaTaskList* list = OpenTasksPage(*window);
        QTest::keyClick(list, Qt::Key_Home);
        ASSERT_NE(list->ActiveTask(), nullptr);
        // The text is copied out because the task itself goes with the window at the end of this
        // block.
        ticked = list->ActiveTask()->Description();
        QTest::keyClick(list, Qt::Key_Space);
        ChooseFromMenu(*window, window->MnuExit);
        EXPECT_FALSE(window->isVisible());
    }
    std::unique_ptr<TMainForm> again = Start();
    ASSERT_NE(again, nullptr);
    const TKaTasks* tasks = again->KaBDEDataStore1->Resource()->Tasks();
    ASSERT_EQ(tasks->Count(), 3);
    // Complete() must be true for the ticked task and false for the two others, so this catches
    // both a lost tick and one that spread.
    for (int i = 0; i < tasks->Count(); ++i)
        EXPECT_EQ(tasks->GetTask(i)->Complete(), tasks->GetTask(i)->Description() == ticked)
            << tasks->GetTask(i)->Description().toStdString();
}

}  // namespace
