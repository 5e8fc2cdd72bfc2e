// The event edit form driven by real key and mouse events: the time lists,
// the rules between the date and time boxes, recurrence and reminder
// switching, the category numbers, and Execute's accept, cancel and add.
#include "KaEvntEditDlg.h"

#include "DialogTestSupport.h"
#include "Dialogs.h"
#include "KaData.h"
#include "KaDateEdit.h"
#include "MemoryDataStore.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using kamitra::test::Activate;
using kamitra::test::WhenShown;

namespace {

// A TDateTime counts days, with the time of day as the fraction, so adding the two parts gives one
// moment: 10:00 is the date plus 10/24.
TDateTime At(int Y, int M, int D, int H = 0, int N = 0) { return EncodeDate(Y, M, D) + EncodeTime(H, N, 0, 0); }

// Item i stands for i * 15 minutes after midnight, so index 54 is 810 minutes, or 1:30 PM. A day
// has 96 quarter hours; the 97th item is the closing midnight, which lets an event end with the
// day.
TEST(EventTimeListTest, NinetySevenQuarterHoursMidnightFirstAndLast)
{
    const QStringList twelve = EventTimeListItems(tf12Hour);
    ASSERT_EQ(twelve.size(), 97);
    EXPECT_EQ(twelve.front(), "12:00 AM");
    EXPECT_EQ(twelve[1], "12:15 AM");
    EXPECT_EQ(twelve[4], "1:00 AM");
    EXPECT_EQ(twelve[47], "11:45 AM");
    EXPECT_EQ(twelve[48], "12:00 PM");
    EXPECT_EQ(twelve[54], "1:30 PM");
    EXPECT_EQ(twelve[95], "11:45 PM");
    EXPECT_EQ(twelve.back(), "12:00 AM");

    const QStringList twentyFour = EventTimeListItems(tf24Hour);
    ASSERT_EQ(twentyFour.size(), 97);
    EXPECT_EQ(twentyFour.front(), "0:00");
    EXPECT_EQ(twentyFour[54], "13:30");
    EXPECT_EQ(twentyFour[95], "23:45");
    // The 24-hour list tells the two midnights apart, "0:00" and "24:00". In the 12-hour list both
    // read "12:00 AM", so the text alone does not say which one was picked.
    EXPECT_EQ(twentyFour.back(), "24:00");
}

TEST(EventTimeListTest, EveryListItemReadsBackAsItsTimeOfDay)
{
    for (TKaTimeFormat format : {tf12Hour, tf24Hour}) {
        const QStringList items = EventTimeListItems(format);
        for (int i = 0; i < items.size(); ++i) {
            // Starting from -1 means a parser that reports success without setting the time fails
            // the next check, as -1 day gives -1440 minutes.
            TDateTime time = -1;
            ASSERT_TRUE(ParseTimeOfDay(items[i], time)) << items[i].toStdString();
            // The remainder folds the closing midnight, item 96 at 1440 minutes, back to 0,
            // because a time of day holds no day. Rounding is needed since most quarter hours have
            // no exact binary fraction of a day.
            EXPECT_EQ(qRound(time * 24 * 60), i * 15 % 1440) << items[i].toStdString();
        }
    }
}

TEST(EventTimeListTest, ParsesTheFormatsTheFormWritesAndRefusesTheRest)
{
    // The rows fix the edges of the grammar. An hour may stand alone with AM or PM ("7 PM") but
    // not without ("9"). With a suffix the hours 0 and 13 are refused, and 24 is accepted just
    // with zero minutes, where it means 0.
    const struct {
        const char* Text;
        int Minutes;  // -1: no time
    } cases[] = {
        {"2:30 PM", 870}, {"02:30 PM", 870}, {"8:30 AM", 510}, {"12:00 AM", 0}, {"12:59 PM", 779},
        {"13:00", 780},   {"0:15", 15},      {"9:05", 545},    {"24:00", 0},    {"11:45 pm", 1425},
        {"7 PM", 1140},   {"", -1},          {"abc", -1},      {"1:", -1},      {"25:00", -1},
        {"13:00 PM", -1}, {"0:00 AM", -1},   {"10:60", -1},    {"24:15", -1},   {"9", -1},
    };
    for (const auto& c : cases) {
        TDateTime time = -1;
        const bool ok = ParseTimeOfDay(QString::fromLatin1(c.Text), time);
        EXPECT_EQ(ok, c.Minutes >= 0) << c.Text;
        if (ok && c.Minutes >= 0) {
            EXPECT_EQ(qRound(time * 24 * 60), c.Minutes) << c.Text;
        }
    }
}

// Runs the form without Execute: a test changes the event, calls Open, types, and then calls
// ApplyToEvent itself to copy the boxes back. Members are destroyed in reverse order of
// declaration, so the form goes before the store, the clock and the dialog service that it may
// still use.
class EventFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Dr. Jones"), true);
        Event = Store.AddEvent(At(2026, 12, 15, 10), At(2026, 12, 15, 11), QStringLiteral("Checkup"));
        // Adding and filling an event may mark it as changed; clearing the mark gives the tests a
        // known starting state.
        Event->SetChanged(false);
    }
    // The form loaded with the event and shown.
    TDlgEventEdit& Open(TKaTimeFormat Format = tf12Hour)
    {
        // A second Open in the same test destroys the earlier form, so references returned before
        // it are no longer valid. Anything the boxes should show has to be set on the event before
        // this call, because LoadFromEvent reads it here.
        Form = std::make_unique<TDlgEventEdit>(Format, nullptr, &Clock);
        Form->SetContext(Event, Store.Resource(), Store.CategoryColorMap());
        Form->LoadFromEvent();
        Activate(*Form);
        return *Form;
    }
    // Replaces the whole text, since Ctrl+A selects what is there before the new keys arrive. The
    // keys go to the inner line edit, where the editing takes place. The focus stays in the box,
    // so the rules that run on leaving it have not run yet when this returns.
    static void Type(QComboBox* Box, const QString& Text)
    {
        Box->setFocus();
        QTest::keyClick(Box->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Box->lineEdit(), Text);
    }
    // Moving the focus to a box without time rules sets off the leave rule of the time box that
    // had it.
    void Leave() { Form->DescriptionEdit->setFocus(); }
    // The form marks a time it cannot read through the background colour of the line edit, so the
    // palette is the place to look.
    static bool IsRed(QComboBox* Box) { return Box->lineEdit()->palette().color(QPalette::Base) == QColor(255, 0, 0); }

    // The tests type dates as month/day/year and times with AM and PM, so the locale must not
    // depend on the machine.
    kamitra::test::TLocaleScope Locale{"en_US"};
    // Fixed at one hour before the sample event, so that results do not change with the day of the
    // run. It stands before the store, which takes its address when constructed.
    TFixedClock Clock{At(2026, 12, 15, 9)};
    TMemoryDataStore Store{nullptr, &Clock};
    TScriptedDialogService Dialogs;
    // Puts the scripted dialogs in place of the real ones, so messages are recorded in Asked and
    // no window waits for a user. It refers to Dialogs and therefore has to be declared after it.
    TScopedService<TDialogService> DialogScope{Dialogs};
    TKaEvent* Event = nullptr;
    std::unique_ptr<TDlgEventEdit> Form;
};

TEST_F(EventFormTest, LoadsTheEventIntoItsBoxes)
{
    Event->SetNotes(QStringLiteral("Bring the forms"));
    TDlgEventEdit& f = Open(tf24Hour);
    EXPECT_EQ(f.windowTitle(), "Add / Edit Events");
    EXPECT_EQ(f.ResourceNameLbl->text(), "Dr. Jones");
    EXPECT_EQ(f.DescriptionEdit->text(), "Checkup");
    EXPECT_EQ(f.NotesMemo->toPlainText(), "Bring the forms");
    EXPECT_EQ(f.StartDate->Date(), EncodeDate(2026, 12, 15));
    // The times read "h:mm AM/PM" whatever the list's format.
    EXPECT_EQ(f.StartTime->currentText(), "10:00 AM");
    EXPECT_EQ(f.EndTime->currentText(), "11:00 AM");
    EXPECT_EQ(f.StartTime->count(), 97);
    // The list follows the 24-hour format although the box shows "11:00 AM", so the current text
    // need not match any list item.
    EXPECT_EQ(f.EndTime->itemText(96), "24:00");
    EXPECT_FALSE(IsRed(f.StartTime));
    EXPECT_FALSE(IsRed(f.EndTime));
    // The end date is worked out from the start date and the two times, so the user cannot edit
    // it.
    EXPECT_FALSE(f.EndDate->isEnabled());
    EXPECT_TRUE(f.StartDate->isEnabled());
    // No reminder: the advance offers 15 and is disabled.
    EXPECT_EQ(f.AlarmAdvance->text(), "15");
    EXPECT_FALSE(f.AlarmAdvance->isEnabled());
    EXPECT_FALSE(f.RepeatUntil->isEnabled());
    EXPECT_FALSE(f.IntervalEdit->isEnabled());
    EXPECT_EQ(f.AppointmentGroupBox->title(), "Appointment");
    EXPECT_EQ(f.CBAllDay->text(), "&All Day Event");
    EXPECT_EQ(f.RecurringType->itemText(7), "Custom");
    EXPECT_EQ(f.AlarmAdvType->itemText(2), "Days");
    EXPECT_EQ(f.DescriptionEdit, QApplication::focusWidget());
}

TEST_F(EventFormTest, MidnightAsEndMovesTheEndDateForwardAndBack)
{
    TDlgEventEdit& f = Open();
    // The event starts at 10:00, so an end at 0:00 can just mean the next day, the 16th. The date
    // moves while the text is typed, without the box being left, and 1:00 PM brings it back to the
    // 15th.
    Type(f.EndTime, QStringLiteral("12:00 AM"));
    EXPECT_EQ(f.EndDate->Date(), EncodeDate(2026, 12, 16));
    Type(f.EndTime, QStringLiteral("1:00 PM"));
    EXPECT_EQ(f.EndDate->Date(), EncodeDate(2026, 12, 15));

    // Picking the list's last item does the same.
    f.EndTime->setFocus();
    // Alt+Down opens the list as a user would. End then goes to item 96, the closing midnight, and
    // Return picks it, which tests the path through the list instead of the one through the
    // keyboard text.
    QTest::keyClick(f.EndTime, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.EndTime->view()->isVisible());
    QTest::keyClick(f.EndTime->view(), Qt::Key_End);
    QTest::keyClick(f.EndTime->view(), Qt::Key_Return);
    EXPECT_EQ(f.EndTime->currentText(), "12:00 AM");
    EXPECT_EQ(f.EndDate->Date(), EncodeDate(2026, 12, 16));
}

TEST_F(EventFormTest, LeavingATimeBoxKeepsTheStartBeforeTheEnd)
{
    // LeaveStart names the box that is left last and whose rule is tested; that box keeps its text
    // and the other gives way. For example, 11:45 PM plus half an hour is 12:15 AM, so the end
    // date becomes the 16th. A moved end has a two-digit hour ("02:30 PM"), a moved start does not
    // ("8:30 AM").
    const struct {
        const char* Start;
        const char* End;
        bool LeaveStart;
        const char* WantStart;
        const char* WantEnd;
        TDateTime WantStartDay;
        TDateTime WantEndDay;
    } cases[] = {
        // Start moved past the end: the end follows half an hour later,
        // written with a two-digit hour.
        {"2:00 PM", "1:00 PM", true, "2:00 PM", "02:30 PM", EncodeDate(2026, 12, 15), EncodeDate(2026, 12, 15)},
        // End moved before the start: the start goes half an hour earlier.
        {"10:00 AM", "9:00 AM", false, "8:30 AM", "9:00 AM", EncodeDate(2026, 12, 15), EncodeDate(2026, 12, 15)},
        // Across midnight the end date follows too.
        {"11:45 PM", "11:00 PM", true, "11:45 PM", "12:15 AM", EncodeDate(2026, 12, 15), EncodeDate(2026, 12, 16)},
        {"11:30 PM", "1:00 PM", true, "11:30 PM", "12:00 AM", EncodeDate(2026, 12, 15), EncodeDate(2026, 12, 16)},
        // In order: nothing changes.
        {"9:00 AM", "9:30 AM", true, "9:00 AM", "9:30 AM", EncodeDate(2026, 12, 15), EncodeDate(2026, 12, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + " - " + c.End);
        // ApplyToEvent at the end of the previous round wrote that round's times into the event,
        // so 10:00 to 11:00 is restored before the form loads it.
        Event->SetStartTime(At(2026, 12, 15, 10));
        Event->SetEndTime(At(2026, 12, 15, 11));
        TDlgEventEdit& f = Open();
        // The order of typing matters. Typing in the second box takes the focus from the first, so
        // the first box's rule has already run when Leave sets off the rule under test.
        if (c.LeaveStart) {
            Type(f.EndTime, QString::fromLatin1(c.End));
            Type(f.StartTime, QString::fromLatin1(c.Start));
        } else {
            Type(f.StartTime, QString::fromLatin1(c.Start));
            Type(f.EndTime, QString::fromLatin1(c.End));
        }
        Leave();
        EXPECT_EQ(f.StartTime->currentText(), c.WantStart);
        EXPECT_EQ(f.EndTime->currentText(), c.WantEnd);
        EXPECT_EQ(f.StartDate->Date(), c.WantStartDay);
        EXPECT_EQ(f.EndDate->Date(), c.WantEndDay);

        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
        // OK checks the boxes and closes the form; the values reach the event through this call,
        // after which the start must not lie past the end.
        f.ApplyToEvent();
        EXPECT_LE(Event->StartTime(), Event->EndTime());
    }
}

// In 24-hour format the corrected end is written as "14:30", half an hour after the typed start,
// and not in the AM/PM form used when loading.
TEST_F(EventFormTest, TwentyFourHourFixUpsWriteTheShortTime)
{
    TDlgEventEdit& f = Open(tf24Hour);
    Type(f.EndTime, QStringLiteral("13:00"));
    Type(f.StartTime, QStringLiteral("14:00"));
    Leave();
    EXPECT_EQ(f.EndTime->currentText(), "14:30");
}

TEST_F(EventFormTest, AnUnreadableTimeTurnsRedAndOkKeepsTheFormOpen)
{
    TDlgEventEdit& f = Open();
    Type(f.StartTime, QStringLiteral("half past"));
    EXPECT_TRUE(IsRed(f.StartTime));
    // Queues the reply for the message that the click on OK is about to raise, so it has to come
    // first.
    Dialogs.Answer(TModalResult::mrOk);
    QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    // The return code stays 1 while OK refuses to close the form and becomes 0 once the form is
    // accepted, as the end of this test shows.
    EXPECT_EQ(f.ReturnCode(), 1);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, "'half past' is not a valid time");
    // Reading the bad time throws, and it has to do so before any field of the event is set, or a
    // failed save would leave the event half written.
    EXPECT_THROW(f.ApplyToEvent(), EConvertError);
    EXPECT_EQ(Event->StartTime(), At(2026, 12, 15, 10));  // nothing written

    Type(f.StartTime, QStringLiteral("9:15 AM"));
    EXPECT_FALSE(IsRed(f.StartTime));
    QTest::mouseClick(f.OKBtn, Qt::LeftButton);
    EXPECT_EQ(f.ReturnCode(), 0);
}

// A date box that cannot be read, left by Tab, Shift+Tab or a click on
// another box, says so once and keeps the focus; OK then says so again and
// keeps the form open. Other boxes' rules must not pull the focus away
// (the start time box's rule once fought the start date's to a crash).
TEST_F(EventFormTest, AnUnreadableDateGetsOneMessageAndKeepsTheFocus)
{
    // Inside this test the name hides the fixture's Leave method, so the focus is moved by the
    // switch below instead.
    enum class Leave { Tab, Backtab, ClickStartTime, ClickEndTime, ClickOtherDate };
    // Box is the object name used to find the date box in the form. The two messages separate text
    // without a usable month ("banana", "13/45") from a date that does not exist: 2/30, or 2/29 in
    // 2027, which is not a leap year.
    const struct {
        const char* Box;
        const char* Text;
        Leave How;
        const char* Message;
    } cases[] = {
        {"StartDate", "banana", Leave::Tab, "Error: Month Is Required."},
        {"StartDate", "banana", Leave::Backtab, "Error: Month Is Required."},
        {"StartDate", "2/30/2026", Leave::ClickStartTime, "Error: Invalid Date. \"2/30/2026\""},
        {"StartDate", "13/45", Leave::ClickEndTime, "Error: Month Is Required."},
        {"RepeatUntil", "banana", Leave::Tab, "Error: Month Is Required."},
        {"RepeatUntil", "2/29/2027", Leave::Backtab, "Error: Invalid Date. \"2/29/2027\""},
        // The other date box, wrong too, is never entered: it has nothing to say.
        {"StartDate", "banana", Leave::ClickOtherDate, "Error: Month Is Required."},
        {"RepeatUntil", "banana", Leave::ClickOtherDate, "Error: Month Is Required."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Box) + " " + c.Text + " " + std::to_string(static_cast<int>(c.How)));
        // Clears the recorded messages, so that each row can expect one after leaving the box and
        // two after OK.
        Dialogs.Reset();
        Event->SetRepeatCode(1);  // so that the repeat box is enabled
        TDlgEventEdit& f = Open();
        auto* box = f.findChild<TKaDateEdit*>(QString::fromLatin1(c.Box));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.Text));
        switch (c.How) {
        case Leave::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
        case Leave::Backtab: QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Leave::ClickStartTime: QTest::mouseClick(f.StartTime->lineEdit(), Qt::LeftButton); break;
        case Leave::ClickEndTime: QTest::mouseClick(f.EndTime->lineEdit(), Qt::LeftButton); break;
        case Leave::ClickOtherDate: {
            TKaDateEdit* other = box == f.StartDate ? f.RepeatUntil : f.StartDate;
            // Set by code and not typed, so the other box holds unreadable text without having had
            // the focus. If the focus got there and was lost again, its own check would add a
            // second message.
            other->setText(QStringLiteral("13/13"));
            QTest::mouseClick(other, Qt::LeftButton);
            break;
        }
        }
        // The exact count matters: two boxes that each claim the focus would show up here as extra
        // messages.
        ASSERT_EQ(Dialogs.Asked().size(), 1u);
        EXPECT_EQ(Dialogs.Asked()[0].Text.toStdString(), c.Message);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.Text));
        // A bad date must not spill over into the time boxes, whose texts are still readable.
        EXPECT_FALSE(IsRed(f.StartTime));
        EXPECT_FALSE(IsRed(f.EndTime));

        // The wrong date is checked again on OK even though it was reported before, so the count
        // goes to two and the form stays open with the focus in the same box.
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
        ASSERT_EQ(Dialogs.Asked().size(), 2u);
        EXPECT_EQ(Dialogs.Asked()[1].Text.toStdString(), c.Message);
        EXPECT_EQ(f.ReturnCode(), 1);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

TEST_F(EventFormTest, RecurrenceChoiceSetsTheRangeAndTheInterval)
{
    TDlgEventEdit& f = Open();
    f.RecurringType->setFocus();
    QTest::keyClick(f.RecurringType, Qt::Key_Down);
    QTest::keyClick(f.RecurringType, Qt::Key_Down);
    EXPECT_EQ(f.RecurringType->currentText(), "Weekly");
    // The event has no range yet, so choosing a recurrence proposes one of 365 days from the
    // start, here December 15, 2027.
    EXPECT_EQ(f.RepeatUntil->Date(), EncodeDate(2026, 12, 15) + 365);
    EXPECT_TRUE(f.RepeatUntil->isEnabled());
    EXPECT_TRUE(f.RecurrenceEndsLbl->isEnabled());
    EXPECT_FALSE(f.IntervalEdit->isEnabled());

    QTest::keyClick(f.RecurringType, Qt::Key_End);
    EXPECT_EQ(f.RecurringType->currentText(), "Custom");
    EXPECT_TRUE(f.IntervalEdit->isEnabled());
    EXPECT_TRUE(f.IntervalUpDown->isEnabled());
    // Custom is the choice that needs an interval, so the form enables that box and moves the
    // focus straight into it.
    EXPECT_EQ(QApplication::focusWidget(), f.IntervalEdit);
    EXPECT_EQ(f.IntervalEdit->text(), "0");
    QTest::keyClick(f.IntervalEdit, Qt::Key_A, Qt::ControlModifier);
    // The "x" is dropped while typing and the digits around it stay, giving 14; the up-down
    // control follows the text, and the Up key then adds one.
    QTest::keyClicks(f.IntervalEdit, QStringLiteral("1x4"));
    EXPECT_EQ(f.IntervalEdit->text(), "14");
    EXPECT_EQ(f.IntervalUpDown->Position(), 14);
    QTest::keyClick(f.IntervalEdit, Qt::Key_Up);
    EXPECT_EQ(f.IntervalEdit->text(), "15");

    // A range already past the start is kept.
    f.RepeatUntil->SetDate(EncodeDate(2027, 3, 1));
    // Going back to the first item disables the range box but does not clear its date. The next
    // choice finds March 1, 2027, which lies after the start, and so does not put the 365 days in
    // its place.
    QTest::keyClick(f.RecurringType, Qt::Key_Home);
    EXPECT_FALSE(f.RepeatUntil->isEnabled());
    QTest::keyClick(f.RecurringType, Qt::Key_Down);
    EXPECT_EQ(f.RepeatUntil->Date(), EncodeDate(2027, 3, 1));

    f.ApplyToEvent();
    EXPECT_EQ(Event->RepeatCode(), 1);
    EXPECT_EQ(Event->RepeatRangeEnd(), EncodeDate(2027, 3, 1));
}

TEST_F(EventFormTest, ReminderBoxesFollowTheTickAndTheAdvanceStaysInItsRange)
{
    // Loading changes the event itself here, not just the boxes, so the snooze is gone before
    // anything has been accepted.
    Event->SetSnoozeTime(At(2026, 12, 15, 9, 30));
    TDlgEventEdit& f = Open();
    EXPECT_EQ(Event->SnoozeTime(), 0.0);  // loading clears a snooze
    f.AlarmSet->setFocus();
    QTest::keyClick(f.AlarmSet, Qt::Key_Space);
    EXPECT_TRUE(f.AlarmAdvance->isEnabled());
    EXPECT_TRUE(f.AlarmAdvType->isEnabled());
    f.AlarmAdvance->setFocus();
    QTest::keyClick(f.AlarmAdvance, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.AlarmAdvance, QStringLiteral("4"));
    // The letter is refused, so the text stays "4" and the next keys make it 450. The position is
    // held at the upper limit of 120, and the down button counts from there to 119, not from 450.
    QTest::keyClicks(f.AlarmAdvance, QStringLiteral("m"));
    EXPECT_EQ(f.AlarmAdvance->text(), "4");
    QTest::keyClicks(f.AlarmAdvance, QStringLiteral("50"));
    EXPECT_EQ(f.AdvanceUpDown->Position(), 120);
    QTest::mouseClick(f.AdvanceUpDown->DownButton(), Qt::LeftButton);
    EXPECT_EQ(f.AlarmAdvance->text(), "119");
    f.ApplyToEvent();
    EXPECT_TRUE(Event->AlarmSet());
    EXPECT_EQ(Event->AlarmAdvance(), 119);
}

TEST_F(EventFormTest, AllDayDisablesTheTimes)
{
    TDlgEventEdit& f = Open();
    f.CBAllDay->setFocus();
    QTest::keyClick(f.CBAllDay, Qt::Key_Space);
    EXPECT_FALSE(f.StartDate->isEnabled());
    EXPECT_FALSE(f.StartTime->isEnabled());
    EXPECT_FALSE(f.EndTime->isEnabled());
    // The second press shows that the times are disabled for as long as the tick is set and come
    // back when it is removed.
    QTest::keyClick(f.CBAllDay, Qt::Key_Space);
    EXPECT_TRUE(f.StartTime->isEnabled());
}

TEST_F(EventFormTest, CategoriesWithoutDescriptionAreLeftOutAndNumbersKept)
{
    // Must happen before Open, which fills the list. The missing item shifts those after it up by
    // one, so a position in the list no longer equals the category number.
    Store.CategoryColorMap()->Category(2)->SetDescription({});
    Store.CategoryColorMap()->Category(9)->SetDescription(QStringLiteral("Surgery"));
    Event->SetCategory(9);
    TDlgEventEdit& f = Open();
    EXPECT_EQ(f.Category->count(), 9);
    EXPECT_EQ(f.Category->currentText(), "Surgery");
    EXPECT_EQ(f.Category->findText(Store.CategoryColorMap()->GetName(2)), -1);
    f.ApplyToEvent();
    EXPECT_EQ(Event->Category(), 9);

    f.Category->setFocus();
    QTest::keyClick(f.Category, Qt::Key_Home);
    QTest::keyClick(f.Category, Qt::Key_Down);
    // Two steps from the top is index 2, but with category 2 left out that item is number 3.
    // Storing the index would write the wrong category.
    QTest::keyClick(f.Category, Qt::Key_Down);  // the third item is category 3
    f.ApplyToEvent();
    EXPECT_EQ(Event->Category(), 3);
}

TEST_F(EventFormTest, SoundButtonKeepsTheChosenPathUntilApplied)
{
    Event->SetDingPath(QStringLiteral("/sounds/old.wav"));
    TDlgEventEdit& f = Open();
    QString offered;
    // Stands in for the file picker. Path comes in as the current sound and goes out as the chosen
    // one, and the result says whether the choice counts.
    f.FindSound = [&offered](QString& Path, QWidget*) {
        offered = Path;
        Path = QStringLiteral("/sounds/new.wav");
        return true;
    };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(offered, "/sounds/old.wav");
    // The new path is held by the form until ApplyToEvent, so closing without applying leaves the
    // event's sound as it was.
    EXPECT_EQ(Event->DingPath(), "/sounds/old.wav");
    // Changes the path but returns false, as a cancelled picker might; the form must then keep the
    // path from the first click.
    f.FindSound = [](QString& Path, QWidget*) {
        Path = QStringLiteral("/ignored.wav");
        return false;
    };
    QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
    f.ApplyToEvent();
    EXPECT_EQ(Event->DingPath(), "/sounds/new.wav");
}

// ---- Execute

class EventDialogTest : public EventFormTest {
protected:
    // Points at the store of the base fixture. Members of a derived class are destroyed first, so
    // the dialog goes before the store.
    TKaEventEditDialog Dialog;
    void SetUp() override
    {
        // Without this call the store stays empty and Event stays null.
        EventFormTest::SetUp();
        Dialog.SetDataStore(&Store);
    }
};

TEST_F(EventDialogTest, OkWritesThePostsAndCancelLeavesAllButTheSnooze)
{
    Event->SetSnoozeTime(At(2026, 12, 15, 9, 50));
    Event->SetChanged(false);
    QString caption;
    Dialog.OnFormShow = [&caption](TDlgEventEdit* F) {
        caption = F->windowTitle();
        // Execute returns after the form has closed, so the user's steps have to be queued from
        // OnFormShow, before Execute starts to wait.
        WhenShown([F] {
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral(" moved"));
            QTest::mouseClick(F->CancelBtn, Qt::LeftButton);
        });
    };
    EXPECT_FALSE(Dialog.Execute(Event));
    EXPECT_EQ(caption, "Checkup - Event");
    EXPECT_EQ(Event->Description(), "Checkup");
    // The snooze is cleared by loading and not by saving, which is why it is lost even on Cancel
    // while the description is kept.
    EXPECT_EQ(Event->SnoozeTime(), 0.0);
    EXPECT_FALSE(Store.Journal.contains("PostEvents"));

    Dialog.OnFormShow = [](TDlgEventEdit* F) {
        WhenShown([F] {
            // Moves the cursor behind "Checkup" and drops any selection, so the typed text is
            // added and does not replace it.
            QTest::keyClick(F->DescriptionEdit, Qt::Key_End);
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral(" moved"));
            QTest::keyClick(F->DescriptionEdit, Qt::Key_Return);  // OK is the default button
        });
    };
    EXPECT_TRUE(Dialog.Execute(Event));
    EXPECT_EQ(Event->Description(), "Checkup moved");
    EXPECT_EQ(Store.Journal.count("PostEvents"), 1);
    // The mark set by the edit is cleared again once the event has been posted.
    EXPECT_FALSE(Event->Changed());
}

TEST_F(EventDialogTest, AddNewEventKeepsTheEventOnlyWhenAccepted)
{
    TKaSchedule* schedule = Store.Resource()->Schedule();
    QString caption;
    Dialog.OnFormShow = [&caption](TDlgEventEdit* F) {
        caption = F->windowTitle();
        WhenShown([F] { QTest::keyClick(F, Qt::Key_Escape); });
    };
    EXPECT_FALSE(Dialog.AddNewEvent(At(2026, 12, 16, 8), At(2026, 12, 16, 9)));
    EXPECT_EQ(caption, "Untitled - Event");
    // The one event is the fixture's checkup: the event made for the form is gone again after
    // Escape.
    EXPECT_EQ(schedule->EventCount(), 1);

    Dialog.OnFormShow = [](TDlgEventEdit* F) {
        WhenShown([F] {
            QTest::keyClicks(F->DescriptionEdit, QStringLiteral("Rounds"));
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(Dialog.AddNewEvent(At(2026, 12, 16, 8), At(2026, 12, 16, 9)));
    ASSERT_EQ(schedule->EventCount(), 2);
    EXPECT_EQ(schedule->GetEvent(1)->Description(), "Rounds");

    // An event without length is refused. The handler from above is still set and would accept a
    // form, so false here does not come from a cancelled one.
    EXPECT_FALSE(Dialog.AddNewEvent(At(2026, 12, 16, 9), At(2026, 12, 16, 9)));
    // A dialog without a data store has nowhere to put a new event and returns false.
    TKaEventEditDialog without;
    EXPECT_FALSE(without.AddNewEvent(At(2026, 12, 16, 8), At(2026, 12, 16, 9)));
}

// A start date typed by the user moves the end date along, however the
// form is closed; OK never writes an event that ends before it starts.
TEST_F(EventDialogTest, ATypedStartDateMovesTheEndDateAlong)
{
    // The three ways differ in whether the start date box loses the focus before the form is
    // accepted. Return leaves the focus where it is, so the end date has to be brought up to date
    // on accepting too, not just on leaving the box.
    enum class Close { ClickOk, Return, TabThenClickOk };
    for (const Close how : {Close::ClickOk, Close::Return, Close::TabThenClickOk}) {
        SCOPED_TRACE(static_cast<int>(how));
        // The previous round moved the event to July 10, so it is put back to the 4th; otherwise
        // typing the 10th would change nothing.
        Event->SetStartTime(At(2026, 7, 4, 10));
        Event->SetEndTime(At(2026, 7, 4, 11));
        Dialog.OnFormShow = [how](TDlgEventEdit* F) {
            WhenShown([F, how] {
                Activate(*F);
                QTest::mouseClick(F->StartDate, Qt::LeftButton);
                QTest::keyClick(F->StartDate, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(F->StartDate, QStringLiteral("7/10/2026"));
                if (how == Close::TabThenClickOk) {
                    QTest::keyClick(F->StartDate, Qt::Key_Tab);
                    EXPECT_EQ(F->EndDate->Date(), EncodeDate(2026, 7, 10));
                }
                if (how == Close::Return)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                else
                    QTest::mouseClick(F->OKBtn, Qt::LeftButton);
            });
        };
        EXPECT_TRUE(Dialog.Execute(Event));
        // The day moves by six and both times stay, so the event keeps its length of one hour.
        EXPECT_EQ(Event->StartTime(), At(2026, 7, 10, 10));
        EXPECT_EQ(Event->EndTime(), At(2026, 7, 10, 11));
        EXPECT_TRUE(Dialogs.Asked().empty());
    }
}

TEST_F(EventDialogTest, OkNeverWritesAnEventThatEndsBeforeItStarts)
{
    // A start time typed past the end and confirmed with Return: the end
    // follows as when the box is left.
    Dialog.OnFormShow = [](TDlgEventEdit* F) {
        WhenShown([F] {
            Activate(*F);
            QTest::mouseClick(F->StartTime->lineEdit(), Qt::LeftButton);
            QTest::keyClick(F->StartTime->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(F->StartTime->lineEdit(), QStringLiteral("2:00 PM"));
            QTest::keyClick(F->StartTime->lineEdit(), Qt::Key_Return);
        });
    };
    EXPECT_TRUE(Dialog.Execute(Event));
    EXPECT_EQ(Event->StartTime(), At(2026, 12, 15, 14));
    // The typed start of 14:00 lies past the old end of 11:00, so the end becomes 14:30, by the
    // same half-hour rule as on leaving the box.
    EXPECT_EQ(Event->EndTime(), At(2026, 12, 15, 14, 30));

    // An event stored the wrong way round is not written back so: OK says
    // why and keeps the form open until the times are put right.
    Event->SetEndTime(At(2026, 12, 15, 13));
    Dialogs.Reset();
    Dialog.OnFormShow = [this](TDlgEventEdit* F) {
        WhenShown([this, F] {
            Activate(*F);
            // No box was edited, so no rule has put the times in order and OK itself has to
            // refuse. Typing 3:00 PM puts the end after the 14:00 start, and the second click is
            // accepted.
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
            EXPECT_TRUE(F->isVisible());
            ASSERT_EQ(Dialogs.Asked().size(), 1u);
            EXPECT_EQ(Dialogs.Asked()[0].Text, "Error: The event ends before it starts.");
            QTest::mouseClick(F->EndTime->lineEdit(), Qt::LeftButton);
            QTest::keyClick(F->EndTime->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(F->EndTime->lineEdit(), QStringLiteral("3:00 PM"));
            QTest::mouseClick(F->OKBtn, Qt::LeftButton);
        });
    };
    EXPECT_TRUE(Dialog.Execute(Event));
    EXPECT_EQ(Event->EndTime(), At(2026, 12, 15, 15));
}

TEST(DialogBaseTest, CaptionsAndPlacement)
{
    EXPECT_EQ(TKaBaseDialog::FormCaption({}, QStringLiteral("Event")), "Untitled - Event");
    EXPECT_EQ(TKaBaseDialog::FormCaption(QStringLiteral("Lunch"), QStringLiteral("Task")), "Lunch - Task");

    TKaDialogPlacement placement;
    const QRect screen(0, 0, 1000, 700);
    const QSize form(400, 250);
    // The form leaves 600 by 450 free on this screen. Centred, it gets half of each, 300 and 225;
    // with mpCenterTop it sits higher, at 150, a third of the free height. With mpCustom the
    // corner is the placement's own position, 10 and 10 if not set.
    EXPECT_EQ(PlacedFormPosition(placement, screen, form), QPoint(300, 225));
    placement.SetPosition(mpCenterTop);
    EXPECT_EQ(PlacedFormPosition(placement, screen, form), QPoint(300, 150));
    placement.SetPosition(mpCustom);
    EXPECT_EQ(PlacedFormPosition(placement, screen, form), QPoint(10, 10));

    TKaEventEditDialog dialog;
    EXPECT_EQ(dialog.Placement()->Position(), mpCenterTop);
    EXPECT_EQ(dialog.Placement()->Width(), 710);
    EXPECT_EQ(dialog.Placement()->Height(), 415);
    EXPECT_EQ(dialog.Version(), "v1.03");
    EXPECT_EQ(dialog.TimeFormat(), tf12Hour);
}

TEST(DialogBaseTest, DroppedOnADesignedFormTakesTheFirstStoreAndLink)
{
    TComponent owner;
    // Has to be set before the dialog is constructed, and the stores and the link have to exist by
    // then, because the dialog looks for them among its owner's components as it is created.
    owner.SetDesigning(true);
    auto* first = new TMemoryDataStore(&owner);
    new TMemoryDataStore(&owner);
    auto* link = new TKaControlLink(&owner);
    auto* dialog = new TKaEventEditDialog(&owner);
    EXPECT_EQ(dialog->DataStore(), first);
    EXPECT_EQ(dialog->ControlLink(), link);
    delete first;
    // Deleting the store clears the dialog's pointer to it, so nothing is left dangling. The
    // dialog does not switch to the second store, which still exists.
    EXPECT_EQ(dialog->DataStore(), nullptr);
}

}  // namespace
