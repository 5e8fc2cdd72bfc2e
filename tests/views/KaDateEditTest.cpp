// The date edit in a window, driven by real key and mouse events: reading
// the text on leaving, stepping with "+" and "-", the drop-down calendar
// opened by the button or Alt+Down and closed by a choice, Escape or a
// click outside, and dates the program set reading back unchanged.
#include "KaDateEdit.h"

#include "Dialogs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using kamitra::test::TLocaleScope;

namespace {

// Puts the date edit and a plain line edit on one panel, so that focus can move between them. A
// test types or clicks, then checks the text, the date read back, the focus, the dialogs that were
// asked and the count of exits. Opening the calendar goes through a helper that also paints it,
// because the cell positions used for clicks come from the last paint. Dialogs are scripted, so an
// error message is recorded instead of waiting for an answer.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(400, 320);
        Panel->setGeometry(10, 10, 380, 300);
        Edit->setGeometry(20, 20, 120, 24);
        Other->setGeometry(20, 250, 120, 24);
        Edit->SetEpoch(2000);
        Edit->SetTodayString(QStringLiteral("/"));
        Edit->OnExit = [this](TObject*) { ++Exits; };
        Window.show();
        QApplication::setActiveWindow(&Window);
        Edit->setFocus();
    }
    // Moving the focus makes the edit read its text. After unreadable text the focus is back on
    // the edit, so a test has to check where it ended up.
    void Leave() { Other->setFocus(); }
    // The result is null when nothing opened, so callers assert on it before use.
    TKaCalendar* Open()
    {
        QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
        TKaCalendar* calendar = Edit->Calendar();
        if (calendar)
            (void)calendar->grab();  // a screen paint records the cells
        return calendar;
    }
    // The point is in the calendar's own coordinates, as QTest::mouseClick expects. The calendar
    // must have been painted before, or the layout holds no cells to look up.
    QPoint Cell(TKaCalendar* Calendar, int Day) const
    {
        const TKaCalendarLayout& layout = Calendar->ScreenLayout();
        return CellOfPosition(layout.Grid, PositionOfDay(layout.Table, Day)).center();
    }

    // Declaration order matters: the locale, clock and dialog service exist before the edit is
    // built. Destruction runs in reverse, so the window and its child widgets go first.
    TLocaleScope Locale{"en_US"};
    // The added 0.5 makes it noon. Today must still read as a whole day, since the tests compare
    // it with plain EncodeDate values.
    TFixedClock Clock{EncodeDate(2026, 12, 15) + 0.5};
    TScriptedDialogService Dialogs;
    TScopedService<TDialogService> DialogScope{Dialogs};
    QWidget Window;
    QWidget* Panel = new QWidget(&Window);
    TKaDateEdit* Edit = new TKaDateEdit(nullptr, Panel, &Clock);
    QLineEdit* Other = new QLineEdit(Panel);
    int Exits = 0;
};

TEST_F(DateEditTest, FieldOrderAndTodayStringComeFromTheLocale)
{
    EXPECT_EQ(Edit->FieldOrder(), doMDY);
    EXPECT_EQ(Edit->Epoch(), 2000);
    TLocaleScope german("de_DE");
    // This edit is built while the German locale is in force, so it gets its own field order and
    // today string. The fixture's edit was built under en_US.
    TKaDateEdit edit(nullptr, nullptr, &Clock);
    EXPECT_EQ(edit.FieldOrder(), doDMY);
    EXPECT_EQ(edit.TodayString(), QStringLiteral("."));
    edit.setText(QStringLiteral("31.12.2026"));
    EXPECT_EQ(edit.Date(), EncodeDate(2026, 12, 31));
}

// The typed text has no year, so it is taken from the clock: "jul 4" becomes 4 July 2026.
TEST_F(DateEditTest, LeavingShowsTheDateInTheShortFormat)
{
    QTest::keyClicks(Edit, QStringLiteral("jul 4"));
    Leave();
    EXPECT_EQ(Edit->text(), QStringLiteral("7/4/26"));
    EXPECT_EQ(Edit->Date(), EncodeDate(2026, 7, 4));
    EXPECT_EQ(Exits, 1);
    EXPECT_TRUE(Dialogs.Asked().empty());
}

TEST_F(DateEditTest, TheTodayStringBecomesToday)
{
    QTest::keyClicks(Edit, QStringLiteral("/"));
    Leave();
    EXPECT_EQ(Edit->text(), QStringLiteral("12/15/26"));
    // The program replaced "/" with the date, yet the edit still counts as changed by the user.
    EXPECT_TRUE(Edit->isModified());
}

// Month 2 and day 30 are each in range, so only the complete date fails and the message quotes the
// whole text. The exit handler must not run while the focus is held back.
TEST_F(DateEditTest, AnUnreadableTextKeepsTheFocusAndTheText)
{
    Edit->SetDate(EncodeDate(2026, 1, 1));
    Edit->clear();
    QTest::keyClicks(Edit, QStringLiteral("2/30/2026"));
    Leave();
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, QStringLiteral("Error: Invalid Date. \"2/30/2026\""));
    EXPECT_TRUE(Edit->hasFocus());
    EXPECT_EQ(Edit->text(), QStringLiteral("2/30/2026"));
    EXPECT_EQ(Exits, 0);
    // Reading it in code raises the same error and changes nothing.
    EXPECT_THROW(Edit->Date(), EKaDateEditError);
    EXPECT_EQ(Edit->text(), QStringLiteral("2/30/2026"));
}

TEST_F(DateEditTest, TheTwentyNinthOfFebruary4000IsNoDate)
{
    QTest::keyClicks(Edit, QStringLiteral("2/29/4000"));
    // Leaves by the Tab key instead of Leave(), so the check is also covered for keyboard
    // navigation.
    QTest::keyClick(Edit, Qt::Key_Tab);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, QStringLiteral("Error: Invalid Date. \"2/29/4000\""));
    EXPECT_TRUE(Edit->hasFocus());
}

// Zero stands for no date. With no field required, the same empty text reads as the clock's day,
// without its noon fraction.
TEST_F(DateEditTest, EmptyTextIsNoDateUnlessNothingIsRequired)
{
    EXPECT_EQ(Edit->Date(), 0);
    Edit->SetRequiredFields({});
    EXPECT_EQ(Edit->Date(), EncodeDate(2026, 12, 15));
}

// A year of 0 leaves the edit empty before the keys are typed. Each character of key is one key
// press.
struct StepCase {
    int year, month, day;
    const char* key;
    int toYear, toMonth, toDay;
};

// Uses WithParamInterface because DateEditTest already derives from ::testing::Test; TestWithParam
// would bring in a second copy of that base.
class DateEditSteps : public DateEditTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DateEditSteps, PlusAndMinusStepADay)
{
    const StepCase& c = GetParam();
    if (c.year)
        Edit->SetDate(EncodeDate(c.year, c.month, c.day));
    QTest::keyClicks(Edit, QString::fromLatin1(c.key));
    EXPECT_EQ(Edit->Date(), EncodeDate(c.toYear, c.toMonth, c.toDay));
    // The step keys must leave no character behind: the text is exactly the formatted date.
    EXPECT_EQ(Edit->text(), Edit->FormatDate(EncodeDate(c.toYear, c.toMonth, c.toDay)));
    EXPECT_TRUE(Edit->isModified());
}

// "++-+" from 4 July goes 5, 6, 5, 6. The years 4000 and 2400 both show as "00", which epoch 2000
// would read as 2000, so these cases also need the century to survive each step.
INSTANTIATE_TEST_SUITE_P(Steps, DateEditSteps,
                         ::testing::Values(StepCase{2026, 12, 31, "+", 2027, 1, 1},
                                           StepCase{2028, 3, 1, "-", 2028, 2, 29},
                                           StepCase{2026, 7, 4, "++-+", 2026, 7, 6},
                                           // The library's calendar: 4000 is no leap year, 2400 is.
                                           StepCase{4000, 2, 28, "+", 4000, 3, 1},
                                           StepCase{4000, 3, 1, "-", 4000, 2, 28},
                                           StepCase{2400, 2, 28, "+", 2400, 2, 29},
                                           // From no date the step starts at today.
                                           StepCase{0, 0, 0, "+", 2026, 12, 16}));

// Month 13 is out of range and counts as missing, so the step is refused, with one message and the
// text untouched. With stepping turned off, "+" is typed like any other character.
TEST_F(DateEditTest, StepsWaitForAReadableText)
{
    QTest::keyClicks(Edit, QStringLiteral("13/45"));
    QTest::keyClicks(Edit, QStringLiteral("+"));
    EXPECT_EQ(Edit->text(), QStringLiteral("13/45"));
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, QStringLiteral("Error: Month Is Required."));
    Edit->SetAllowIncDec(false);
    Edit->clear();
    QTest::keyClicks(Edit, QStringLiteral("+"));
    EXPECT_EQ(Edit->text(), QStringLiteral("+"));
}

TEST_F(DateEditTest, ADateSetInCodeReadsBackWithItsCentury)
{
    // 1/15/99 would read as 2099 with this epoch; shown unchanged it stays 1999.
    Edit->SetDate(EncodeDate(1999, 1, 15));
    EXPECT_EQ(Edit->text(), QStringLiteral("1/15/99"));
    EXPECT_EQ(Edit->Date(), EncodeDate(1999, 1, 15));
    Leave();
    EXPECT_EQ(Edit->Date(), EncodeDate(1999, 1, 15));
    // Typed by the user, the same text follows the epoch.
    Edit->setFocus();
    // Clearing and retyping the identical text must drop the remembered 1999; epoch 2000 covers
    // 2000 to 2099, so 99 gives 2099.
    Edit->clear();
    QTest::keyClicks(Edit, QStringLiteral("1/15/99"));
    EXPECT_EQ(Edit->Date(), EncodeDate(2099, 1, 15));
}

TEST_F(DateEditTest, ForceCenturyReformatsTheTypedDate)
{
    // A date left in the calendar from an earlier opening must not come back.
    TKaCalendar* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    QTest::keyClick(calendar, Qt::Key_Escape);
    Edit->clear();
    QTest::keyClicks(Edit, QStringLiteral("7/4/26"));
    // The setter reads the current text and writes it again, without the edit losing focus. The
    // calendar was opened on empty text and so stood on 15 December, which must not replace 4
    // July.
    Edit->SetForceCentury(true);
    EXPECT_EQ(Edit->text(), QStringLiteral("7/4/2026"));
    Edit->SetForceCentury(false);
    EXPECT_EQ(Edit->text(), QStringLiteral("7/4/26"));
}

TEST_F(DateEditTest, AltDownOpensTheCalendarBelowAndAChosenDayClosesIt)
{
    Edit->SetDate(EncodeDate(2026, 12, 16));
    Edit->setCursorPosition(2);
    TKaCalendar* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(Edit->PopupOpen());
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(calendar->hasFocus());
    EXPECT_EQ(calendar->parentWidget(), &Window);
    // The calendar is a child of the window, so the offsets add up: x is 10 + 20 = 30, and y is 10
    // + 20 + 24 = 54 plus a gap of 2.
    EXPECT_EQ(calendar->geometry(), QRect(30, 56, 200, 140));
    EXPECT_EQ(calendar->Date(), EncodeDate(2026, 12, 16));

    QTest::mouseClick(calendar, Qt::LeftButton, {}, Cell(calendar, 18));
    EXPECT_FALSE(Edit->PopupOpen());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(Edit->hasFocus());
    EXPECT_EQ(Edit->text(), QStringLiteral("12/18/26"));
    // A chosen day puts the caret at the end with nothing selected, unlike Escape, which restores
    // the earlier position.
    EXPECT_EQ(Edit->cursorPosition(), Edit->text().size());
    EXPECT_FALSE(Edit->hasSelectedText());
    EXPECT_EQ(Edit->Date(), EncodeDate(2026, 12, 18));
    // A grab left behind would keep sending mouse events to the hidden calendar.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Page Down moves one month, from 16 December to 16 January, and writes the text at once. Escape
// then only closes: the new date stays.
TEST_F(DateEditTest, PageDownChangesTheTextButKeepsTheCalendarOpen)
{
    Edit->SetDate(EncodeDate(2026, 12, 16));
    Edit->setCursorPosition(3);
    TKaCalendar* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    QTest::keyClick(calendar, Qt::Key_PageDown);
    EXPECT_EQ(Edit->text(), QStringLiteral("1/16/27"));
    EXPECT_TRUE(Edit->PopupOpen());
    EXPECT_TRUE(calendar->isVisible());
    // Escape closes it; the caret goes back where it was.
    QTest::keyClick(calendar, Qt::Key_Escape);
    EXPECT_FALSE(Edit->PopupOpen());
    EXPECT_TRUE(Edit->hasFocus());
    EXPECT_EQ(Edit->cursorPosition(), 3);
    EXPECT_EQ(Edit->Date(), EncodeDate(2027, 1, 16));
}

TEST_F(DateEditTest, AltUpAndAClickOutsideClose)
{
    Edit->SetDate(EncodeDate(2026, 12, 16));
    TKaCalendar* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    QTest::keyClick(calendar, Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(Edit->PopupOpen());

    Edit->Button()->click();
    ASSERT_TRUE(Edit->PopupOpen());
    (void)calendar->grab();
    // x = 300 lies beyond the calendar's width of 200 but still inside the window. The event goes
    // to the calendar itself, which has to recognise the point as outside and close without
    // choosing a day.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_FALSE(Edit->PopupOpen());
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(Edit->Date(), EncodeDate(2026, 12, 16));
}

TEST_F(DateEditTest, EmptyTextOpensOnToday)
{
    TKaCalendar* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->Date(), EncodeDate(2026, 12, 15));
}

// The button reports the error in a dialog, while OpenPopup() called from code throws it. The
// calendar is not even created when the text fails.
TEST_F(DateEditTest, AnUnreadableTextOpensNothing)
{
    QTest::keyClicks(Edit, QStringLiteral("XYZ"));
    Edit->Button()->click();
    EXPECT_FALSE(Edit->PopupOpen());
    EXPECT_EQ(Edit->Calendar(), nullptr);
    ASSERT_EQ(Dialogs.Asked().size(), 1u);
    EXPECT_EQ(Dialogs.Asked()[0].Text, QStringLiteral("Error: Month Is Required."));
    EXPECT_THROW(Edit->OpenPopup(), EKaDateEditError);
    EXPECT_FALSE(Edit->PopupOpen());
}

TEST_F(DateEditTest, ButtonSitsInsideTheRightEdge)
{
    const QRect button = Edit->Button()->geometry();
    // QRect::right() is the last pixel inside, so for a width of 120 it is 117, leaving two pixels
    // free.
    EXPECT_EQ(button.right(), Edit->width() - 3);
    EXPECT_EQ(button.top(), 2);
    EXPECT_EQ(button.height(), Edit->height() - 4);
    EXPECT_GE(button.width(), button.height() / 4 * 3);
    Edit->SetShowButton(false);
    EXPECT_EQ(Edit->Button()->size(), QSize(0, 0));
    Edit->SetShowButton(true);
    Edit->SetReadOnly(true);
    EXPECT_FALSE(Edit->Button()->isEnabled());
    EXPECT_TRUE(Edit->isReadOnly());
    // Nor do the keys change a read-only date.
    Edit->SetDate(EncodeDate(2026, 7, 4));
    QTest::keyClicks(Edit, QStringLiteral("+"));
    QTest::keyClick(Edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(Edit->PopupOpen());
    EXPECT_EQ(Edit->Date(), EncodeDate(2026, 7, 4));
}

}  // namespace
