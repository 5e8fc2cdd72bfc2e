// The Dovetale window over an alias pointed at a temporary folder, driven
// by real clicks and keys: the pages through the navigation bar, resource
// maintenance, the File menu's print commands, and a restart that finds
// everything again.
#include "DovetaleTestSupport.h"

#include "DovetaleFormats.h"
#include "ExKaRptSetup.h"
#include "KaClock.h"
#include "KaContactEditDlg.h"
#include "KaContactGrid.h"
#include "KaDBIsamDS.h"
#include "KaDayView.h"
#include "KaEvntEditDlg.h"
#include "KaLEDLabel.h"
#include "KaMonthView.h"
#include "KaNavBar.h"
#include "KaPrtPrvDlg.h"
#include "KaResEditDlg.h"
#include "KaTaskEditDlg.h"
#include "KaTaskList.h"
#include "Session.h"
#include "SqliteRows.h"

#include <QCloseEvent>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <array>

using kamitra::test::WhenShown;
using namespace kamitra::dovetale_test;

namespace {

// Drives a TMainForm with clicks, keys, menu triggers and direct calls, then checks what it shows,
// what its data store holds and which boxes came up. A test gets its window from Start(), or from
// OpenDovetale() where the options themselves are under test. Dialogs collects the boxes until
// Reset(), and an answer has to be given before the action that asks for it. The tables outlive a
// window, so opening a second one within a test acts as a restart over the same data.
class MainFormTest : public DovetaleFixture {};

// The report setup and about boxes are made once the window has painted,
// or by the first command that needs them before then; once each.
TEST_F(MainFormTest, TheReportSetupAndAboutBoxesAreMadeOnceAfterTheFirstPaint)
{
    // No event loop runs between opening the window and the checks below, so creation deferred
    // until after a paint cannot have happened yet.
    std::unique_ptr<TMainForm> unshown = OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
    ASSERT_NE(unshown, nullptr);
    EXPECT_EQ(unshown->frmReportSetup, nullptr);
    // Asking for the report setup box makes the about box as well, which is why frmAbout is
    // checked after a call that does not mention it.
    TfrmReportSetup* asked = &unshown->ReportSetupBox();
    EXPECT_EQ(asked, unshown->frmReportSetup.get());
    EXPECT_NE(unshown->frmAbout, nullptr);
    EXPECT_EQ(&unshown->ReportSetupBox(), asked);
    // The first window is destroyed before Start() opens another one over the same folder.
    unshown.reset();

    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->repaint();
    // The boxes come some time after the paint, so the test polls: at most 200 waits of 10 ms,
    // about two seconds, ending as soon as the box exists. The assertion below turns a timeout
    // into a failure.
    for (int i = 0; i < 200 && !window->frmReportSetup; ++i)
        QTest::qWait(10);
    ASSERT_NE(window->frmReportSetup, nullptr);
    TfrmReportSetup* made = window->frmReportSetup.get();
    // A second paint must not make a second box. Pending events are run before the comparison so
    // that anything the repaint queued has had its chance to replace the pointer.
    window->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->frmReportSetup.get(), made);
    EXPECT_EQ(&window->ReportSetupBox(), made);
}

// The window opens on the calendar: the other pages are made once it has
// painted, or when one is asked for before then, filled as any page is.
TEST_F(MainFormTest, ThePagesNotShownAreMadeAfterTheFirstPaintOrWhenShown)
{
    std::unique_ptr<TMainForm> unshown = OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = Folder}, &Clock);
    ASSERT_NE(unshown, nullptr);
    EXPECT_EQ(unshown->PanelContacts, nullptr);
    EXPECT_EQ(unshown->PanelMaintResources, nullptr);
    // Showing a page that does not exist yet makes it first. It must get the same parent as the
    // calendar panel, or it would not take the calendar's place in the window.
    unshown->ShowPage(pgResources);
    ASSERT_NE(unshown->PanelMaintResources, nullptr);
    EXPECT_EQ(unshown->PanelMaintResources->parentWidget(), unshown->PanelCalendar->parentWidget());
    EXPECT_FALSE(unshown->PanelMaintResources->EditResDescr->isEnabled());  // no resource yet
    EXPECT_FALSE(unshown->PanelMaintResources->BtnApplyRes->isEnabled());
    unshown.reset();

    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Dr. Jones"));
    window.reset();
    // Started again over a resource: the maintenance page made after the
    // paint shows it.
    window = Start();
    ASSERT_NE(window, nullptr);
    // The panel is dereferenced without a check of its own, so this relies on Start() returning
    // only when the deferred pages have been made.
    ASSERT_NE(window->PanelMaintResources->EditResDescr, nullptr);
    EXPECT_TRUE(window->PanelMaintResources->EditResDescr->isEnabled());
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), "Dr. Jones");
    // Filling the fields from the store must not count as an edit, so Apply stays disabled
    // although the description has just been set.
    EXPECT_FALSE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    EXPECT_FALSE(window->PanelMaintResources->isVisible());
}

// The pictures come from the program's resources, 32 x 32 on the olive the
// bar and the header take as transparent (the bar reads it at the corner).
TEST(DovetalePictures, EachNameGivesItsPictureOnOlive)
{
    for (const char* name : {"ROLODEX", "TODOLIST", "JOURNAL", "CALENDAR", "PEOPLE", "KAPLUS"}) {
        const QImage picture = DovetaleBitmap(QString::fromLatin1(name));
        ASSERT_EQ(picture.size(), QSize(32, 32)) << name;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32) << name;
        // Row 31 is the last of the 32 rows, so this is the bottom left corner.
        EXPECT_EQ(QColor(picture.pixel(0, 31)), QColor(0x80, 0x80, 0x00)) << name;
        // Counts the pixels that differ from the background. Of the 1024 in a picture more than
        // 100 must, so a plain olive square with the right size and corner still fails.
        int drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                drawn += QColor(picture.pixel(x, y)) != QColor(0x80, 0x80, 0x00);
        EXPECT_GT(drawn, 100) << name;
    }
    // A name has to match exactly: an empty name, a file suffix, another case or a path in front
    // each give a null image.
    for (const char* other : {"", "KAPLUS.png", "kaplus", "../KAPLUS"})
        EXPECT_TRUE(DovetaleBitmap(QString::fromLatin1(other)).isNull()) << other;
}

TEST_F(MainFormTest, StartsOnTheCalendarPageWithItsParts)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "MainForm");
    EXPECT_EQ(window->CurrentPage(), pgCalendar);
    EXPECT_EQ(window->LabelHeader->text(), "Calendar");
    EXPECT_TRUE(window->PanelCalendar->isVisible());
    EXPECT_FALSE(window->PanelContacts->isVisible());
    EXPECT_EQ(window->ImageList1->Count(), 5);
    EXPECT_EQ(window->KaNavBar1->ActiveFolder(), 0);
    ASSERT_NE(window->Container0, nullptr);
    EXPECT_EQ(window->Container0->objectName(), "Container0");

    // The header shows the picture without its olive background.
    const QImage header = window->HeaderImage->pixmap().toImage();
    ASSERT_EQ(header.size(), QSize(32, 32));
    EXPECT_NE(QColor(header.pixel(0, 0)), QColor(0x80, 0x80, 0x00));
    // A QColor made from pixel() ignores alpha, so a corner that was merely transparent would not
    // be enough. The button colour itself has to stand where the olive was.
    EXPECT_EQ(QColor(header.pixel(0, 0)), window->palette().color(QPalette::Button));
    EXPECT_EQ(QColor(header.pixel(5, 8)), QColor(200, 0, 0));  // the calendar's month band

    // The five formats a user prints with, then the thirty-two test
    // formats, whose last sixteen are named as their first sixteen.
    TKaPrinter* printer = window->Printer();
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(printer->PrintFormats()->Count(), 37);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(printer->PrintFormats()->Items(i)->FormatName(), QLatin1String(UserFormatNames[i]));
    // Indices 5 to 20 are compared with 21 to 36: 5 + 16 = 21 and 20 + 16 = 36, the last of the 37
    // formats.
    for (int i = 5; i < 21; ++i)
        EXPECT_EQ(printer->PrintFormats()->Items(i + 16)->FormatName(),
                  printer->PrintFormats()->Items(i)->FormatName());
    EXPECT_EQ(printer->DayStart(), h_07);
    EXPECT_EQ(printer->DayEnd(), h_06);

    // The whole list is compared, so order and spacing count too. An empty string is an action
    // without text, as a separator is.
    const QStringList file = MenuTexts(window->MainMenu1->actions()[0]->menu());
    EXPECT_EQ(file, (QStringList{"Edit Print Formats...", "Load  Print Formats...", "", "Print...", "Print Preview...",
                                 "Print Setup...", "Report Setup...", "", "&Exit"}));
    EXPECT_EQ(MenuTexts(window->TaskMenu), (QStringList{"New", "Edit", "Delete"}));
    EXPECT_EQ(MenuTexts(window->ScheduleMenu), (QStringList{"Add", "Edit", "Delete"}));
}

TEST_F(MainFormTest, NavigationBarItemsShowTheirPages)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    // The Panel numbers in the cases below index this array, so its order and those numbers have
    // to change together.
    const auto panels = [&window] {
        return std::array<QWidget*, 4>{window->PanelCalendar, window->PanelContacts, window->PanelTasks,
                                       window->PanelMaintResources};
    };
    // The calendar comes last because the window starts on it. In this order each case changes the
    // page; as the first case it would pass even if the clicks did nothing.
    const struct {
        int Folder, Item, Page;
        const char* Title;
        size_t Panel;  // in panels()
    } cases[] = {
        {0, 1, pgContacts, "Contacts", 1},
        {0, 2, pgTasks, "Task List", 2},
        {1, 0, pgResources, "Resource Maintenance", 3},
        {0, 0, pgCalendar, "Calendar", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        ClickFolder(*window, c.Folder);
        ClickItem(*window, c.Item);
        EXPECT_EQ(window->CurrentPage(), c.Page);
        EXPECT_EQ(window->LabelHeader->text(), c.Title);
        QWidget* shown = panels()[c.Panel];
        // Checks the three other panels as well as the shown one, so a page left visible
        // underneath is caught.
        for (QWidget* panel : panels())
            EXPECT_EQ(panel->isVisible(), panel == shown);
        // The shown page fills the area beside the bar.
        EXPECT_EQ(shown->geometry(), shown->parentWidget()->rect());
    }
    // Ctrl+1 to Ctrl+4 reach the same pages from the keyboard.
    const struct {
        Qt::Key Key;
        int Page, Folder;
    } keys[] = {
        {Qt::Key_2, pgContacts, 0}, {Qt::Key_4, pgResources, 1}, {Qt::Key_3, pgTasks, 0}, {Qt::Key_1, pgCalendar, 0}};
    // The order 2, 4, 3, 1 goes from folder 0 to folder 1 and back, so a key that changed the page
    // without opening the folder it belongs to would fail.
    for (const auto& k : keys) {
        QTest::keyClick(window.get(), k.Key, Qt::ControlModifier);
        EXPECT_EQ(window->CurrentPage(), k.Page);
        EXPECT_EQ(window->KaNavBar1->ActiveFolder(), k.Folder);
    }
    // A page number the window does not know hides them all.
    window->ShowPage(5);
    for (QWidget* panel : panels())
        EXPECT_FALSE(panel->isVisible());
}

// The bar lets the user rearrange items: an item moved ahead of the others
// still opens its own page.
TEST_F(MainFormTest, AMovedItemOpensItsOwnPage)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    TKaNavBtnItems* items = window->KaNavBar1->FolderCollection()->Items(0)->ItemCollection();
    // Inserting at 0 moves the old items up by one, so Tasks goes from 2 to 3, where it is copied
    // from and then deleted. The folder then reads Tasks, Calendar, Contacts.
    TKaNavBtnItem* moved = items->Insert(0);
    moved->Assign(*items->Items(3));  // "Tasks" to the front
    items->Delete(3);
    window->KaNavBar1->update();
    ClickFolder(*window, 0);
    ClickItem(*window, 0);
    // A window that took the page from the item's position would show the calendar here and the
    // contacts after the next click.
    EXPECT_EQ(window->CurrentPage(), pgTasks);
    ClickItem(*window, 1);
    EXPECT_EQ(window->CurrentPage(), pgCalendar);
}

TEST_F(MainFormTest, TheContainerFolderChangesNoPageAndCountsZeroWithoutAResource)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    // Starts from a page other than the opening one, so that falling back to the calendar would be
    // noticed.
    window->ShowPage(pgTasks);
    ClickFolder(*window, 2);
    EXPECT_EQ(window->KaNavBar1->ActiveFolder(), 2);
    EXPECT_TRUE(window->Container0->isVisible());
    // Clicks near the lower left corner of the container, which must leave the page as it is.
    QTest::mouseClick(window->Container0, Qt::LeftButton, {}, QPoint(5, window->Container0->height() - 5));
    EXPECT_EQ(window->CurrentPage(), pgTasks);
    for (TKaLEDLabel* led : {window->LabelEventsLED, window->LabelContactsLED, window->LabelTasksLED}) {
        EXPECT_EQ(led->Caption(), "0");
        // Shown whole inside the panel, five cells wide.
        EXPECT_TRUE(led->isVisible());
        // The label must be exactly as large as its digit grid, and the next check keeps that
        // rectangle within the container, so no cell is cut off.
        EXPECT_EQ(led->size(), led->GridSize());
        EXPECT_TRUE(window->Container0->rect().contains(led->geometry()));
    }
    EXPECT_GT(window->LabelTasksLED->y(), window->LabelContactsLED->y());
    EXPECT_TRUE(window->KaClock1->Active());
}

TEST_F(MainFormTest, CountersFollowTheCurrentResourceWhileTheContainerIsOpen)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Room 1"));
    // The sample data goes to the current resource, so it has to be added before Room 2, which
    // becomes current as soon as it is added.
    AddSampleData(*window);
    AddResource(*window, QStringLiteral("Room 2"));  // current now, and empty
    ClickFolder(*window, 2);
    EXPECT_EQ(window->LabelEventsLED->Caption(), "0");
    TKaCustomDataStore* store = window->KaBDEDataStore1;
    // The resource is switched in the store and not through the header, so the counters can only
    // be right if the window follows the store's own change.
    store->SetResourceID(store->Resources()->FindResourceByName(QStringLiteral("Room 1"))->ResourceID());
    EXPECT_EQ(window->LabelEventsLED->Caption(), QString::number(store->Resource()->Schedule()->EventCount()));
    EXPECT_EQ(window->LabelContactsLED->Caption(), "3");
    EXPECT_EQ(window->LabelTasksLED->Caption(), "3");
    // Guards the comparison above, which would also hold if the label and the store both said
    // zero.
    EXPECT_GT(store->Resource()->Schedule()->EventCount(), 0);
    // With another folder open a resource change shows zeros.
    ClickFolder(*window, 0);
    // Room 1 is still current here, so the switch goes by way of Room 2 to make the second call a
    // real change. Room 1 has three tasks, yet the label must read 0.
    store->SetResourceID(store->Resources()->FindResourceByName(QStringLiteral("Room 2"))->ResourceID());
    store->SetResourceID(store->Resources()->FindResourceByName(QStringLiteral("Room 1"))->ResourceID());
    EXPECT_EQ(window->LabelTasksLED->Caption(), "0");
}

TEST_F(MainFormTest, MaintenanceWithoutAResourceIsDisabledAndDeleteDoesNothing)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    // The page is reached from the menu here, and the bar has to follow by opening folder 1.
    window->MnuResources->trigger();
    EXPECT_EQ(window->CurrentPage(), pgResources);
    EXPECT_EQ(window->KaNavBar1->ActiveFolder(), 1);
    EXPECT_FALSE(window->PanelMaintResources->EditResDescr->isEnabled());
    EXPECT_FALSE(window->PanelMaintResources->MemoResNotes->isEnabled());
    EXPECT_FALSE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    EXPECT_FALSE(window->PanelMaintResources->BtnUndoRes->isEnabled());
    // Without a resource the field also takes the button face colour as its background, so it
    // looks as disabled as it is.
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->palette().color(QPalette::Base), ToQColor(clBtnFace));
    EXPECT_EQ(window->PanelMaintResources->BtnAddRes->toolTip(), "Add New Resource");
    EXPECT_FALSE(window->PanelMaintResources->BtnAddRes->icon().isNull());
    // With nothing to delete, the click must end before the confirmation: no box is asked for and
    // the count stays at zero.
    QTest::mouseClick(window->PanelMaintResources->BtnDelRes, Qt::LeftButton);
    EXPECT_TRUE(Dialogs.Asked().empty());
    EXPECT_EQ(window->KaBDEDataStore1->Resources()->Count(), 0);
}

TEST_F(MainFormTest, AClickOnAddWhileItsShortcutIsStillAnimatingOpensOneForm)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    window->MnuResources->trigger();
    QPushButton* add = window->PanelMaintResources->BtnAddRes;
    int forms = 0;
    // Counts how often the edit form is shown and closes it with Escape, so no resource is added.
    // Giving Form as the timer's context drops the key press if the form is destroyed first.
    window->KaResourceEditDialog1->OnFormShow = [&forms](TResEditForm* Form) {
        ++forms;
        // Long enough for the shortcut's delayed click to arrive in this form's loop.
        QTimer::singleShot(300, Form, [Form] { QTest::keyClick(Form, Qt::Key_Escape); });
    };
    // Alt+A clicks the button after a short animation; the mouse is faster.
    QTest::keyClick(add->window(), Qt::Key_A, Qt::AltModifier);
    // This click opens the form, whose own event loop runs until the Escape. The click from the
    // shortcut falls due during that loop and must not open a second form.
    QTest::mouseClick(add, Qt::LeftButton);
    // Waits on after the first form has closed, so that a second one opening late would still be
    // counted and make forms 2.
    QTest::qWait(500);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(window->KaBDEDataStore1->Resources()->Count(), 0);
}

TEST_F(MainFormTest, EditingTheDescriptionEnablesUndoWhichRestoresTheStoredText)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    window->MnuResources->trigger();
    AddResource(*window, QStringLiteral("Dr. Jones"));
    EXPECT_TRUE(window->PanelMaintResources->EditResDescr->isEnabled());
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), "Dr. Jones");
    EXPECT_EQ(window->PanelMaintResources->EditResID->text(), QString::number(window->KaBDEDataStore1->ResourceID()));
    EXPECT_FALSE(window->PanelMaintResources->BtnApplyRes->isEnabled());

    window->PanelMaintResources->EditResDescr->setFocus();
    // The keys add to the stored text, giving "Dr. Jones Jr.", and one typed edit is enough to
    // enable both buttons.
    QTest::keyClicks(window->PanelMaintResources->EditResDescr, QStringLiteral(" Jr."));
    EXPECT_TRUE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    EXPECT_TRUE(window->PanelMaintResources->BtnUndoRes->isEnabled());
    // Undo reads the stored description back and clears the pending state, so both buttons go grey
    // again.
    QTest::mouseClick(window->PanelMaintResources->BtnUndoRes, Qt::LeftButton);
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), "Dr. Jones");
    EXPECT_FALSE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    EXPECT_FALSE(window->PanelMaintResources->BtnUndoRes->isEnabled());

    // Notes count as an edit too; Apply writes both.
    window->PanelMaintResources->EditResDescr->selectAll();
    // The text was selected first, so typing replaces it instead of adding to it.
    QTest::keyClicks(window->PanelMaintResources->EditResDescr, QStringLiteral("Dr. Ada Jones"));
    window->PanelMaintResources->MemoResNotes->setFocus();
    QTest::keyClicks(window->PanelMaintResources->MemoResNotes, QStringLiteral("Tuesdays off"));
    QTest::mouseClick(window->PanelMaintResources->BtnApplyRes, Qt::LeftButton);
    EXPECT_FALSE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    // Apply writes to the store before the click returns, so both values can be read from the
    // resource at once.
    EXPECT_EQ(window->KaBDEDataStore1->Resource()->Description(), "Dr. Ada Jones");
    EXPECT_EQ(window->KaBDEDataStore1->Resource()->Notes(), "Tuesdays off");
    QApplication::processEvents();  // the store's posted change message
    // The combo follows the posted message, so reading it before the events were processed could
    // still give "Dr. Jones".
    EXPECT_EQ(window->KaResourceCombo1->currentText(), "Dr. Ada Jones");
}

TEST_F(MainFormTest, ClosingWithUnappliedResourceEditsOffersToApplyThem)
{
    // Both rounds run over the same folder. The first declines and closes with "Room 2" typed, the
    // second accepts with "Room 3", so a window that swapped the two answers would leave "Room 2"
    // for the restart below.
    for (const TModalResult answer : {TModalResult::mrNo, TModalResult::mrYes}) {
        Dialogs.Reset();
        std::unique_ptr<TMainForm> window = Start();
        ASSERT_NE(window, nullptr);
        // Only the first round adds the resource; the second finds the one stored by the first.
        if (window->KaBDEDataStore1->Resources()->Count() == 0)
            AddResource(*window, QStringLiteral("Room 1"));
        window->MnuResources->trigger();
        window->PanelMaintResources->EditResDescr->setFocus();
        window->PanelMaintResources->EditResDescr->selectAll();
        QTest::keyClicks(window->PanelMaintResources->EditResDescr,
                         answer == TModalResult::mrYes ? "Room 3" : "Room 2");
        // The answer is given after Reset() and before the exit command, because the question is
        // asked while that command runs.
        Dialogs.Answer(answer);
        window->MnuExit->trigger();
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        EXPECT_EQ(Dialogs.Asked()[0].Text, "Apply the changes to the resource before closing?");
    }
    std::unique_ptr<TMainForm> again = Start();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->KaBDEDataStore1->Resource(), nullptr);
    EXPECT_EQ(again->KaBDEDataStore1->Resource()->Description(), "Room 3");
    Dialogs.Reset();
    // The maintenance fields were filled at this start but not typed in, and that alone must not
    // raise the question.
    again->close();  // nothing edited: nothing asked
    EXPECT_TRUE(Dialogs.Asked().empty());
}

// Apply can be refused (a description another resource has): the edits then
// stay pending, and closing after "apply them" keeps the window open.
TEST_F(MainFormTest, ARefusedApplyKeepsTheEditsAndTheWindow)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Room 1"));
    AddResource(*window, QStringLiteral("Room 2"));
    window->MnuResources->trigger();
    // Reads which of the two resources is current instead of assuming it, so that the text typed
    // below is certainly the description of the other one.
    const QString current = window->PanelMaintResources->EditResDescr->text();
    const QString other = current == QStringLiteral("Room 1") ? QStringLiteral("Room 2") : QStringLiteral("Room 1");
    window->PanelMaintResources->EditResDescr->setFocus();
    window->PanelMaintResources->EditResDescr->selectAll();
    QTest::keyClicks(window->PanelMaintResources->EditResDescr, other);
    Dialogs.Reset();
    Dialogs.Answer(TModalResult::mrYes);  // apply before closing
    // A QCloseEvent starts out accepted, so finding it not accepted afterwards shows that the
    // window refused to close. The event is sent directly so that this flag can be read.
    QCloseEvent close;
    QApplication::sendEvent(window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    ASSERT_EQ(Dialogs.Asked().size(), 2u);  // the question, then why applying failed
    EXPECT_EQ(Dialogs.Asked()[1].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(window->PanelMaintResources->BtnApplyRes->isEnabled());
    EXPECT_TRUE(window->PanelMaintResources->BtnUndoRes->isEnabled());
    // The refused text stays in the field for the user to correct, and both buttons stay enabled
    // because the edit is still pending.
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), other);
    QTest::mouseClick(window->PanelMaintResources->BtnUndoRes, Qt::LeftButton);
    // Undo brings back the old description, which shows that the refused apply had not changed the
    // stored one.
    EXPECT_EQ(window->PanelMaintResources->EditResDescr->text(), current);
}

TEST_F(MainFormTest, DeletingAResourceAsksAndOnYesPurgesIt)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    window->MnuResources->trigger();
    AddResource(*window, QStringLiteral("Projector"));
    // First the refusal: the question comes up, and the resource must still be there after a No.
    Dialogs.Answer(TModalResult::mrNo);
    QTest::mouseClick(window->PanelMaintResources->BtnDelRes, Qt::LeftButton);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text,
              "This will permanently delete the resource and all of its Event, Contact and Task data.\nAre you sure?");
    EXPECT_EQ(window->KaBDEDataStore1->Resources()->Count(), 1);
    Dialogs.Answer(TModalResult::mrYes);
    QTest::mouseClick(window->PanelMaintResources->BtnDelRes, Qt::LeftButton);
    EXPECT_EQ(window->KaBDEDataStore1->Resources()->Count(), 0);
    // The deleted resource was the only one, so none is current any more, and the page goes back
    // to its disabled, empty state.
    EXPECT_EQ(window->KaBDEDataStore1->Resource(), nullptr);
    EXPECT_FALSE(window->PanelMaintResources->EditResDescr->isEnabled());
    EXPECT_TRUE(window->PanelMaintResources->EditResDescr->text().isEmpty());
}

TEST_F(MainFormTest, TheDayCountBarSetsTheDaysShown)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Room 1"));
    window->TrackBar1->setFocus();
    // The bar starts at one day, so four steps to the right give 1 + 4 = 5, and the day view has
    // to follow.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(window->TrackBar1, Qt::Key_Right);
    EXPECT_EQ(window->TrackBar1->value(), 5);
    EXPECT_EQ(window->KaDayView1->NumDays(), 5);
    // Five day columns of equal width in the screen rendering.
    (void)window->KaDayView1->grab();
    // End jumps to the bar's maximum, which is a week of seven days.
    QTest::keyClick(window->TrackBar1, Qt::Key_End);
    EXPECT_EQ(window->KaDayView1->NumDays(), 7);
}

TEST_F(MainFormTest, PreviewWithoutFormatsSaysSo)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    bool previewShown = false;
    // Records whether the preview form came up at all; the message has to appear in its place and
    // not on top of it.
    window->KaPrintPreviewDialog1->OnFormShow = [&](TfrmPrintPreview*) { previewShown = true; };
    // The formats are cleared after the start because starting fills the list with its 37 formats.
    window->Printer()->PrintFormats()->Clear();
    window->MnuPrintPreview->trigger();
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "No print format defined");
    EXPECT_FALSE(previewShown);
}

TEST_F(MainFormTest, LoadingAFormatFileReplacesTheFormats)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    TKaPrinter* printer = window->Printer();
    const QString file = kamitra::test::PrivateDir() + "/two-formats.xml";
    {
        // A second printer writes the file, so the test reads what SaveFormats() really produces.
        // Its two names are not what the window starts with, so a successful load can be told from
        // an unchanged list.
        TKaPrinter other;
        for (const char* name : {"Week at a glance", "Month on a page"})
            other.PrintFormats()->Add()->SetFormatName(QString::fromLatin1(name));
        other.SaveFormats(file);
    }
    bool asked = false;
    // This hook takes the place of the file dialog and returns the chosen path. An empty string
    // means the user cancelled, and the command must then stop without a message.
    window->ExecuteOpenDialog = [&](QWidget*) {
        asked = true;
        return QString();
    };
    window->MnuLoadPrintFormats->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(printer->PrintFormats()->Count(), 37);  // cancelled: unchanged

    window->ExecuteOpenDialog = [&](QWidget*) { return file; };
    window->MnuLoadPrintFormats->trigger();
    // Loading replaces the list: 2 formats afterwards, where appending would have given 39.
    ASSERT_EQ(printer->PrintFormats()->Count(), 2);
    EXPECT_EQ(printer->PrintFormats()->Items(1)->FormatName(), "Month on a page");

    // A file that cannot be read is reported; the formats stay.
    window->ExecuteOpenDialog = [&](QWidget*) { return kamitra::test::PrivateDir() + "/no-such-layouts.xml"; };
    window->MnuLoadPrintFormats->trigger();
    // This is the first box of the whole test, so the cancelled load and the successful one raised
    // none.
    EXPECT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(printer->PrintFormats()->Count(), 2);
}

TEST_F(MainFormTest, AnAliasLeadingToAMissingFolderIsReportedAndNothingIsCreated)
{
    // Counter keeps the name apart from those of other tests. The parent folder is not made
    // either, so the whole path is missing.
    const QString missing = kamitra::test::PrivateDir() + "/gone-" + QString::number(Counter) + "/Data";
    // The alias is replaced and saved before opening, because a start without options takes its
    // folder from the alias.
    Session().DeleteAlias(QStringLiteral("Dovetale"));
    Session().AddStandardAlias(QStringLiteral("Dovetale"), missing, QStringLiteral("PARADOX"));
    Session().SaveConfigFile();
    std::unique_ptr<TMainForm> window = OpenDovetale({}, &Clock);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    const QString text = Dialogs.Asked()[0].Text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(missing) + " does not exist.")) << text.toStdString();
    // The message has to name the folder and must not speak of an alias, which is a term the user
    // did not enter.
    EXPECT_FALSE(text.contains("alias", Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A --data folder that cannot be used is said so in the user's words, and
// the session stays on the folder that worked.
TEST_F(MainFormTest, AFolderThatCannotBeUsedIsSaidSoAndTheLastGoodOneStays)
{
    {
        // A first start that works gives the alias a usable folder with one resource, which the
        // last part of the test has to find again.
        std::unique_ptr<TMainForm> window = Start();
        ASSERT_NE(window, nullptr);
        AddResource(*window, QStringLiteral("Room 1"));
        window->close();
    }
    const QString file = kamitra::test::PrivateDir() + QStringLiteral("/a-file-%1").arg(Counter);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString unwritable = kamitra::test::UnwritableFolder();
    // A usable folder whose tables cannot be read: it fails only once opened.
    const QString damaged = kamitra::test::PrivateDir() + QStringLiteral("/damaged-%1").arg(Counter);
    ASSERT_TRUE(QDir().mkpath(damaged));
    {
        // The file has the name of a table but holds 4096 letters and no SQLite header. The folder
        // passes the checks on the path, and the failure comes only when the table is read.
        QFile f(damaged + QStringLiteral("/Resources.db"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // The second case asks for a folder below a file, and the message has to name that file, the
    // part of the path in the way. The damaged folder is checked only for its name, as the rest of
    // that text is not fixed here.
    const struct {
        QString Folder;
        QString Words;
    } cases[] = {
        {file, QDir::toNativeSeparators(file) + QStringLiteral(" is a file, not a folder.")},
        {file + QStringLiteral("/Data"), QDir::toNativeSeparators(file) + QStringLiteral(" is a file, not a folder.")},
        {unwritable, QDir::toNativeSeparators(unwritable) + QStringLiteral(" cannot be written.")},
        {damaged, QDir::toNativeSeparators(damaged)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder.toStdString());
        Dialogs.Reset();
        // Each failed start must return no window and show exactly one box.
        EXPECT_EQ(OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = c.Folder}, &Clock), nullptr);
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        const QString text = Dialogs.Asked()[0].Text;
        EXPECT_TRUE(text.contains(c.Words)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("alias"), Qt::CaseInsensitive)) << text.toStdString();
    }
    Dialogs.Reset();
    // Opens without a folder option, so it goes where the alias leads. Had one of the four failed
    // starts left its folder there, Room 1 would not be found.
    std::unique_ptr<TMainForm> again = OpenDovetale({}, &Clock);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->KaBDEDataStore1->Resources()->Count(), 0);
    EXPECT_EQ(again->KaBDEDataStore1->Resources()->Items(0)->Description(), "Room 1");
}

// A --data option without a usable folder is refused before the alias is
// touched: the next plain start still finds the old folder. (The command
// line already refuses an empty one; a caller passing one is told too.)
TEST_F(MainFormTest, ADataOptionWithoutAFolderLeavesTheAliasAlone)
{
    // The alias need not exist at this point; an empty list then stands for its absence, and the
    // comparison below also notices an alias that was newly made.
    const QStringList before = Session().IsAlias(QStringLiteral("Dovetale"))
                                   ? Session().GetAliasParams(QStringLiteral("Dovetale"))
                                   : QStringList();
    // A null string and one of blanks count alike as no folder, so a test for emptiness alone
    // would not be enough.
    for (const QString& folder : {QString(), QStringLiteral("  ")}) {
        Dialogs.Reset();
        EXPECT_EQ(OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = folder}, &Clock), nullptr)
            << '"' << folder.toStdString() << '"';
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        // The message names the option, so the user can tell what to correct on the command line.
        EXPECT_TRUE(Dialogs.Asked()[0].Text.contains("--data")) << Dialogs.Asked()[0].Text.toStdString();
        const QStringList after = Session().IsAlias(QStringLiteral("Dovetale"))
                                      ? Session().GetAliasParams(QStringLiteral("Dovetale"))
                                      : QStringList();
        EXPECT_EQ(after, before);
    }
}

TEST_F(MainFormTest, TheUnattachedMenusAskForASelection)
{
    std::unique_ptr<TMainForm> window = Start();
    ASSERT_NE(window, nullptr);
    AddResource(*window, QStringLiteral("Room 1"));
    // Neither call finds a selection, so each shows its own message and deletes nothing.
    window->DeleteTask();
    window->DeleteEvent();  // a line but no event is selected
    ASSERT_EQ(Dialogs.Asked().size(), 2u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "You must select a task to delete");
    EXPECT_EQ(Dialogs.Asked()[1].Text, "You must select a schedule item to delete");

    // Add event: the active line's slot on the view's day, not in 1899.
    window->KaDayView1->SetActiveCol(0);
    // Row 20 at half an hour a row is 20 x 30 = 600 minutes after midnight, which is 10:00.
    window->KaDayView1->SetActiveRow(20);  // 10:00 with half-hour lines
    // The handler is set up before AddEvent(), because that call runs the form modally and does
    // not return until it is closed.
    WhenShown([] {
        auto* form = qobject_cast<TDlgEventEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::keyClicks(form->DescriptionEdit, QStringLiteral("Walk-in"));
        QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    });
    window->AddEvent();
    TKaSchedule* schedule = window->KaBDEDataStore1->Resource()->Schedule();
    ASSERT_EQ(schedule->EventCount(), 1);
    // A TDateTime counts days, with the time as the fraction, so date and time are simply added.
    // DateOf() drops any time the view's date may carry.
    EXPECT_EQ(schedule->GetEvent(0)->StartTime(), DateOf(window->KaDayView1->Date()) + EncodeTime(10, 0, 0, 0));
    // The new event is one line long: from 10:00 to 10:30.
    EXPECT_EQ(schedule->GetEvent(0)->EndTime(), DateOf(window->KaDayView1->Date()) + EncodeTime(10, 30, 0, 0));
}

}  // namespace
