// The reminder window and the sound finder driven by real events, and the
// reminder path from the store's timer to the window.
#include "KaAlarmDlg.h"

#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaData.h"
#include "KaDlgServices.h"
#include "KaEvntEditDlg.h"
#include "KaWavDlg.h"
#include "MemoryDataStore.h"
#include "Sound.h"
#include "TestServices.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using kamitra::test::WhenShown;

namespace {

// Works the reminder window and the sound finder with simulated keys and clicks, then checks what
// they leave behind in the event, the store's journal, the returned path and the recorded sounds.
// Show attaches a step to the form; the step runs inside the modal loop and has to bring the form
// to an end, after which Execute returns and the test looks at the results. The due-reminder test
// starts further back, at CheckAlarms, and gets its window from a services object that counts the
// windows it creates. The sound finder tests use a private folder with a few empty files.
TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// TDateTime counts in days, so a minute is 1/1440 and a week is simply 7.
constexpr TDateTime OneMinute = 1.0 / (24 * 60);

// One event at 10:00 with its reminder set, seen at 9:46. Tests that need another moment move
// Clock, to which Store holds a pointer, so Clock must be declared first.
class ReminderFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        Event = Store.AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11), QStringLiteral("Checkup"));
        Event->SetNotes(QStringLiteral("Room 4"));
        Event->SetAlarmSet(true);
        Event->SetAlarmAdvance(15);
        // Follows the setters above, so that a changed flag seen later comes from the dialog and
        // not from this setup.
        Event->SetChanged(false);
        Dialog.SetDataStore(&Store);
        // Drops what the setup itself may have logged; the tests compare the whole journal.
        Store.Journal.clear();
    }
    // Shows the reminder and runs Step on the shown form.
    void Show(std::function<void(TAlarmNotifyForm*)> Step)
    {
        // The hook stays in Dialog after Show returns, so it holds Step by value. The title is
        // copied here because the form is not there to ask once Execute is done.
        Dialog.OnFormShow = [this, Step](TAlarmNotifyForm* F) {
            Caption = F->windowTitle();
            WhenShown([F, Step] { Step(F); });
        };
        // Blocks until Step has ended the form.
        Dialog.Execute(Event);
    }

    kamitra::test::TLocaleScope Locale{"en_US"};
    TFixedClock Clock{At(2026, 12, 15, 9, 46)};
    TMemoryDataStore Store{nullptr, &Clock};
    TKaNotificationDialog Dialog;
    TKaEvent* Event = nullptr;
    QString Caption;
};

// The limit is exclusive: at exactly 10:00 the caption still reads Reminder, and one minute later
// it reads OVERDUE!.
TEST_F(ReminderFormTest, CaptionSaysOverdueOnceTheStartHasPassed)
{
    const struct {
        TDateTime Now;
        const char* Caption;
    } cases[] = {
        {At(2026, 12, 15, 9, 46), "Reminder : 12/15/26 10:00 AM"},
        {At(2026, 12, 15, 10), "Reminder : 12/15/26 10:00 AM"},
        {At(2026, 12, 15, 10, 1), "OVERDUE! : 12/15/26 10:00 AM"},
    };
    for (const auto& c : cases) {
        // The clock is moved before the form opens, since the caption is read as it is being
        // shown.
        Clock.Set(c.Now);
        Show([](TAlarmNotifyForm* F) { F->close(); });
        EXPECT_EQ(Caption.toStdString(), c.Caption);
    }
}

TEST_F(ReminderFormTest, LoadsTheEventAndTheSnoozeChoices)
{
    Show([](TAlarmNotifyForm* F) {
        EXPECT_EQ(F->SubjectEdit->text(), "Checkup");
        EXPECT_EQ(F->NotesMemo->toPlainText(), "Room 4");
        EXPECT_EQ(F->SnoozeCaption->text(), "Click &Snooze to be reminded again in:");
        EXPECT_EQ(F->SnoozeCombo->count(), 20);
        EXPECT_EQ(F->SnoozeCombo->itemText(0), "5 Minutes");
        EXPECT_EQ(F->SnoozeCombo->itemText(19), "1 Week");
        // The delay follows the selected entry, and the first one, 5 Minutes, is preselected.
        EXPECT_EQ(F->SnoozeDelay(), 5 * OneMinute);
        EXPECT_EQ(F->focusWidget(), F->OpenItemBtn);
        EXPECT_EQ(F->width(), 412);
        EXPECT_EQ(F->pos(), QPoint(10, 10));
        F->close();
    });
    // Loading the form and closing it must neither mark the event as changed nor post anything.
    EXPECT_FALSE(Event->Changed());
    EXPECT_TRUE(Store.Journal.isEmpty());
}

TEST_F(ReminderFormTest, EscapeAndSnoozeSetTheSnoozeTimeAndPost)
{
    const struct {
        int Downs;  // steps down the delay list first
        bool Escape;
        // In days, like TDateTime, so 7 is the last entry, 1 Week.
        TDateTime Delay;
    } cases[] = {
        {0, true, 5 * OneMinute},
        {5, false, 60 * OneMinute},
        {19, true, 7},
    };
    for (const auto& c : cases) {
        // All rows share one event, so the snooze time, changed flag and journal are cleared to
        // keep one row's result from satisfying the next.
        Event->SetSnoozeTime(0);
        Event->SetChanged(false);
        Store.Journal.clear();
        Show([&c](TAlarmNotifyForm* F) {
            F->SnoozeCombo->setFocus();
            // Each key press moves one entry down from 5 Minutes: five presses reach the delay of
            // 60 minutes, nineteen reach the last of the 20 entries.
            for (int i = 0; i < c.Downs; ++i)
                QTest::keyClick(F->SnoozeCombo, Qt::Key_Down);
            // Escape has the same effect as the Snooze button; it does not leave the event alone
            // as closing the window does.
            if (c.Escape)
                QTest::keyClick(F->SnoozeCombo, Qt::Key_Escape);
            else
                QTest::mouseClick(F->SnoozeBtn, Qt::LeftButton);
        });
        // The snooze time is the clock's time plus the delay, so 9:46 and 60 minutes give 10:46.
        // The tolerance of 1e-9 days is below a tenth of a millisecond and only absorbs rounding.
        EXPECT_NEAR(Event->SnoozeTime(), At(2026, 12, 15, 9, 46) + c.Delay, 1e-9) << c.Downs;
        EXPECT_TRUE(Event->AlarmSet());
        EXPECT_EQ(Store.Journal, QStringList{"PostEvents"});
        // The flag is down again once the window is gone; left up, it would keep the next row's
        // window from opening.
        EXPECT_FALSE(Event->AlertDisplayed());
    }
}

TEST_F(ReminderFormTest, DismissClearsTheReminderAndClosingChangesNothing)
{
    Show([this](TAlarmNotifyForm* F) {
        // True while the window is open. This flag is what stops a second window for the same
        // event.
        EXPECT_TRUE(Event->AlertDisplayed());
        QTest::mouseClick(F->DismissBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(Event->AlarmSet());
    EXPECT_EQ(Store.Journal, QStringList{"PostEvents"});

    // Dismissing cleared the reminder, so it is set again for the closing half of the test.
    Event->SetAlarmSet(true);
    Event->SetChanged(false);
    Store.Journal.clear();
    Show([](TAlarmNotifyForm* F) { F->close(); });
    EXPECT_TRUE(Event->AlarmSet());
    // Closing sets no snooze time, unlike Escape in the test above.
    EXPECT_EQ(Event->SnoozeTime(), 0.0);
    EXPECT_TRUE(Store.Journal.isEmpty());

    // Already on screen: nothing shows.
    Event->SetAlertDisplayed(true);
    bool shown = false;
    // Replaces the hook left by Show. It would not close a form, so the two calls below return
    // only if none opens.
    Dialog.OnFormShow = [&shown](TAlarmNotifyForm*) { shown = true; };
    Dialog.Execute(Event);
    Dialog.Execute(nullptr);
    EXPECT_FALSE(shown);
}

TEST_F(ReminderFormTest, OpenItemEditsTheEventInTheEventDialog)
{
    Show([](TAlarmNotifyForm* F) {
        // The hook of the inner dialog must be in place before the click below, which opens that
        // dialog and blocks until it is closed.
        F->EventDialog->OnFormShow = [](TDlgEventEdit* E) {
            WhenShown([E] {
                // Moves the cursor to the end, so the typed text is appended whatever was selected
                // when the field got the focus.
                QTest::keyClick(E->DescriptionEdit, Qt::Key_End);
                QTest::keyClicks(E->DescriptionEdit, QStringLiteral(" at noon"));
                QTest::mouseClick(E->OKBtn, Qt::LeftButton);
            });
        };
        // The step does not close the reminder itself. That Execute returns afterwards shows that
        // opening the item also ends the reminder window.
        QTest::mouseClick(F->OpenItemBtn, Qt::LeftButton);
    });
    EXPECT_EQ(Event->Description(), "Checkup at noon");
    EXPECT_FALSE(Event->AlertDisplayed());
}

// The store's timer finds the event due, plays its sound and then opens the
// library's reminder window, once, however often it ticks meanwhile.
TEST_F(ReminderFormTest, DueReminderPlaysItsSoundThenOpensTheWindowOnce)
{
    TRecordingSoundService sounds;
    TScopedService<TSoundService> soundScope{sounds};
    // Stands in for the library's services: it creates the real notification dialog, but counts
    // the windows and lets Answer act as the user.
    struct TServices : TKaDialogServices {
        std::function<void(TAlarmNotifyForm*)> Answer;
        int Windows = 0;
        std::unique_ptr<TKaReminderWindow> CreateReminderWindow() override
        {
            ++Windows;
            auto window = std::make_unique<TKaNotificationDialog>();
            // The inner callback goes through this, so services has to outlive the windows it
            // creates; it does, being a local of the test.
            window->OnFormShow = [this](TAlarmNotifyForm* F) { WhenShown([this, F] { Answer(F); }); };
            return window;
        }
    } services;
    // Declared after services, so the registration is undone before the object it refers to is
    // destroyed.
    TScopedService<TKaServices> servicesScope{services};
    Store.SetPlayEventSounds(true);
    // A value the count cannot plausibly reach, so the check below fails if Answer never runs.
    size_t soundsBeforeWindow = 99;
    services.Answer = [&](TAlarmNotifyForm* F) {
        // Read before the extra tick, so it shows that the sound came before the window and not
        // after it.
        soundsBeforeWindow = sounds.Played().size();
        Store.CheckAlarms();  // a tick while the window is open
        QTest::mouseClick(F->DismissBtn, Qt::LeftButton);
    };
    // Returns only when the window has been answered, so the checks below see the finished state.
    Store.CheckAlarms();
    EXPECT_EQ(services.Windows, 1);
    EXPECT_EQ(soundsBeforeWindow, 1u);
    // Still one sound, although the store was also checked while the window was open.
    ASSERT_EQ(sounds.Played().size(), 1u);
    // Nothing in the fixture gives the event a sound file, and what gets recorded is a beep.
    EXPECT_EQ(sounds.Played()[0].Kind, TRecordingSoundService::TKind::skBeep);
    EXPECT_FALSE(Event->AlarmSet());
    Store.CheckAlarms();  // dismissed: no second window
    EXPECT_EQ(services.Windows, 1);
}

// The factory returns the base type, so only a cast can tell which window a program gets by
// default.
TEST(DialogServicesTest, ReminderWindowIsTheNotificationDialog)
{
    TKaDialogServices services;
    std::unique_ptr<TKaReminderWindow> window = services.CreateReminderWindow();
    EXPECT_NE(dynamic_cast<TKaNotificationDialog*>(window.get()), nullptr);
}

// ---- The sound finder

class SoundFinderTest : public ::testing::Test {
protected:
    // Empty files are enough: the finder lists them by name, and the recording service only notes
    // what it is asked to play.
    void SetUp() override
    {
        Folder = kamitra::test::PrivateDir() + "/sounds";
        QDir().mkpath(Folder);
        for (const char* name : {"chime.wav", "bell.wav", "notes.txt"}) {
            QFile f(Folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QString Folder;
    TRecordingSoundService Sounds;
    // Declared after Sounds, so the recorder is unregistered before it is destroyed.
    TScopedService<TSoundService> SoundScope{Sounds};
};

TEST_F(SoundFinderTest, EmptyPathTicksTheDefaultAndDisablesBrowsing)
{
    TFrmSoundDialog form;
    // An empty path means the default sound, so there is no file to browse for and the controls
    // for it are off.
    form.LoadPath({});
    form.show();
    EXPECT_EQ(form.windowTitle(), "Sound Finder");
    EXPECT_TRUE(form.CBDefault->isChecked());
    EXPECT_EQ(form.CBDefault->text(), "Use the default sound");
    EXPECT_FALSE(form.DriveComboBox1->isEnabled());
    EXPECT_FALSE(form.DirectoryListBox1->isEnabled());
    EXPECT_FALSE(form.FileListBox1->isEnabled());
    EXPECT_FALSE(form.PlayButton->isEnabled());
    EXPECT_EQ(form.Directory(), QDir(QCoreApplication::applicationDirPath()).absolutePath());

    form.CBDefault->setFocus();
    // Space clears the focused check box, which turns the browsing controls back on.
    QTest::keyClick(form.CBDefault, Qt::Key_Space);
    EXPECT_TRUE(form.FileListBox1->isEnabled());
    EXPECT_TRUE(form.DirectoryListBox1->isEnabled());
}

TEST_F(SoundFinderTest, ExistingFileIsSelectedPlayedAndReturned)
{
    QString path = Folder + "/chime.wav";
    bool accepted = false;
    // Registered first, because ExecuteSoundFinder blocks until the form is closed.
    WhenShown([] {
        auto* form = qobject_cast<TFrmSoundDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->FileListBox1->count(), 2);  // wave files only
        EXPECT_EQ(form->FileListBox1->currentItem()->text(), "chime.wav");
        EXPECT_FALSE(form->CBDefault->isChecked());
        // Played while chime.wav is still selected. The selection changes afterwards, so the test
        // can tell the played file from the returned one.
        QTest::mouseClick(form->PlayButton, Qt::LeftButton);
        // The sound is played synchronously, so by the time the click returns the button has to be
        // usable again.
        EXPECT_TRUE(form->PlayButton->isEnabled());
        form->FileListBox1->setFocus();
        QTest::keyClick(form->FileListBox1, Qt::Key_Up);  // bell.wav sorts first
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    });
    // The path goes in as the initial selection and comes back through the same variable as the
    // chosen file.
    accepted = ExecuteSoundFinder(path);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(path, Folder + "/bell.wav");
    ASSERT_EQ(Sounds.Played().size(), 1u);
    EXPECT_EQ(Sounds.Played()[0].Kind, TRecordingSoundService::TKind::skSync);
    EXPECT_EQ(Sounds.Played()[0].FileName, Folder + "/chime.wav");
}

TEST_F(SoundFinderTest, CancelKeepsThePathAndDefaultGivesAnEmptyOne)
{
    QString path = Folder + "/chime.wav";
    // Cancelling is reported by false, and the caller's path must be left as it was.
    WhenShown([] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(ExecuteSoundFinder(path));
    EXPECT_EQ(path, Folder + "/chime.wav");

    WhenShown([] {
        auto* form = qobject_cast<TFrmSoundDialog*>(QApplication::activeModalWidget());
        form->CBDefault->setFocus();
        // The path names an existing file, so the box starts clear and Space ticks it.
        QTest::keyClick(form->CBDefault, Qt::Key_Space);
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    });
    // Accepting with the box ticked returns true with an empty path, the same form in which
    // LoadPath takes the default sound.
    EXPECT_TRUE(ExecuteSoundFinder(path));
    EXPECT_TRUE(path.isEmpty());
}

TEST_F(SoundFinderTest, MissingFileOpensTheProgramFolderWithoutSelection)
{
    TFrmSoundDialog form;
    // The folder exists and only the file is missing, yet the finder starts in the program's
    // folder and not in this one.
    form.LoadPath(Folder + "/gone.wav");
    EXPECT_EQ(form.Directory(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
    EXPECT_EQ(form.FileListBox1->currentItem(), nullptr);
    EXPECT_FALSE(form.PlayButton->isEnabled());
    // With no file selected there is no path to return, so the missing name is not handed back.
    EXPECT_TRUE(form.SoundPath().isEmpty());
}

}  // namespace
