// The month calendar control: keys, clicks, the wheel and the menus move
// the date as the user expects, disabled dates are skipped, colour schemes,
// the control link, and a print rendering leaving the screen's layout.
#include "KaCalendar.h"

#include "Dialogs.h"
#include "KaCanvasUtils.h"
#include "MemoryDataStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

// Gives each test a focused, painted calendar on 16 December 2026, while the clock stands at noon
// on the 15th. The two days differ, so a jump to the current day shows up as a move.
class CalendarTest : public ::testing::Test {
protected:
    // The handler is attached after the starting date is set. SetDate doesn't report in any case:
    // CalendarKeys calls it with the handler in place and still expects at most one entry, the
    // key's own.
    void SetUp() override
    {
        Calendar.resize(200, 140);
        Calendar.show();
        QApplication::setActiveWindow(&Calendar);
        Calendar.setFocus();
        Calendar.SetDate(EncodeDate(2026, 12, 16));
        Calendar.OnChange = [this](TObject*, TDateTime Date) { Changes.push_back(Date); };
        Paint();
    }
    // A screen paint, which records the layout hit tests read.
    void Paint() { (void)Calendar.grab(); }
    // Positions count the week cells from 1 to 42, row by row. December 2026 begins at position 3
    // in this calendar, so day d lies at d + 2. The layout must have been recorded by a paint.
    QPoint CellCentre(int Position) const { return CellOfPosition(Calendar.ScreenLayout().Grid, Position).center(); }

    // Declared before Calendar, which takes its address; members are destroyed in reverse order,
    // so the clock also outlives the calendar.
    TFixedClock Clock{EncodeDate(2026, 12, 15) + 0.5};
    TKaCalendar Calendar{nullptr, nullptr, &Clock};
    std::vector<TDateTime> Changes;
};

// One keyboard step and its result. A key of 0 sends no key and a null text types nothing; each
// row uses one of the two.
struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    int startDay;  // of December 2026, 0 for 31 January 2027
    int year, month, day;
    bool change;  // OnChange called
};

class CalendarKeys : public CalendarTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CalendarKeys, MoveTheDate)
{
    const KeyCase& c = GetParam();
    // The one start outside December, the 31st of January, is there for the cases where the length
    // or end of a month matters.
    Calendar.SetDate(c.startDay ? EncodeDate(2026, 12, c.startDay) : EncodeDate(2027, 1, 31));
    if (c.key != 0)
        QTest::keyClick(&Calendar, static_cast<Qt::Key>(c.key), c.modifiers);
    if (c.text)
        QTest::keyClicks(&Calendar, QString::fromLatin1(c.text));
    EXPECT_EQ(Calendar.Date(), EncodeDate(c.year, c.month, c.day));
    // Compares the exact number, so a key that reports twice fails as well as one that doesn't
    // report.
    EXPECT_EQ(Changes.size(), c.change ? 1u : 0u);
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Plain Up and Down move by a week: 29 December plus 7 days is 5 January. Modifiers turn an arrow
// into a month or year step, and 31 January plus a month becomes 28 February. Alt+Backspace and
// Ctrl+Z both go from the 20th to the 15th, the clock's day, but only the first reports it.
INSTANTIATE_TEST_SUITE_P(Keys, CalendarKeys,
                         ::testing::Values(KeyCase{Qt::Key_Right, None, nullptr, 16, 2026, 12, 17, true},
                                           KeyCase{Qt::Key_Left, None, nullptr, 16, 2026, 12, 15, true},
                                           KeyCase{Qt::Key_Right, Ctrl, nullptr, 16, 2027, 1, 16, true},
                                           KeyCase{Qt::Key_Left, Shift, nullptr, 16, 2025, 12, 16, true},
                                           KeyCase{Qt::Key_Up, None, nullptr, 16, 2026, 12, 9, true},
                                           KeyCase{Qt::Key_Down, None, nullptr, 29, 2027, 1, 5, true},
                                           KeyCase{Qt::Key_Up, Ctrl, nullptr, 16, 2025, 12, 16, true},
                                           KeyCase{Qt::Key_Down, Shift, nullptr, 16, 2027, 1, 16, true},
                                           KeyCase{Qt::Key_PageUp, None, nullptr, 16, 2026, 11, 16, true},
                                           KeyCase{Qt::Key_PageDown, Ctrl, nullptr, 16, 2027, 12, 16, true},
                                           // The day is limited to the target month's length.
                                           KeyCase{Qt::Key_PageDown, None, nullptr, 0, 2027, 2, 28, true},
                                           KeyCase{Qt::Key_Home, None, nullptr, 16, 2026, 12, 1, true},
                                           KeyCase{Qt::Key_Home, Ctrl, nullptr, 16, 2026, 1, 1, true},
                                           KeyCase{Qt::Key_End, None, nullptr, 16, 2026, 12, 31, true},
                                           KeyCase{Qt::Key_End, Ctrl, nullptr, 0, 2027, 12, 31, true},
                                           KeyCase{Qt::Key_Backspace, Alt, nullptr, 20, 2026, 12, 15, true},
                                           // Enter reports the date as chosen without moving it.
                                           KeyCase{Qt::Key_Return, None, nullptr, 16, 2026, 12, 16, true},
                                           // "+", "-" and Ctrl+Z move without reporting.
                                           KeyCase{Qt::Key_Z, Ctrl, nullptr, 20, 2026, 12, 15, false},
                                           KeyCase{0, None, "+", 31, 2027, 1, 1, false},
                                           KeyCase{0, None, "-", 1, 2026, 11, 30, false}));

TEST_F(CalendarTest, ReadOnlyKeepsTheDate)
{
    Calendar.SetReadOnly(true);
    QTest::keyClick(&Calendar, Qt::Key_Right);
    // Position 20 is 18 December, an enabled day that a click would otherwise select.
    QTest::mouseClick(&Calendar, Qt::LeftButton, {}, CellCentre(20));
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 16));
}

TEST_F(CalendarTest, EscapeGoesBackToTheDateOnEntering)
{
    // SetUp gave the calendar focus before it set the 16th. Leaving and entering again makes the
    // 16th the date to return to. The keys then go to 17 December and 17 January before Escape
    // takes both steps back.
    Calendar.clearFocus();
    Calendar.setFocus();
    QTest::keyClick(&Calendar, Qt::Key_Right);
    QTest::keyClick(&Calendar, Qt::Key_PageDown);
    QTest::keyClick(&Calendar, Qt::Key_Escape);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 16));
}

TEST_F(CalendarTest, DisabledWeekendIsSkippedByTheArrows)
{
    Calendar.OnGetDateEnabled = [](TObject*, TDateTime Date, bool& Enabled) {
        // DayOfWeek counts from Sunday as 1, so 1 and 7 are the weekend.
        Enabled = DayOfWeek(Date) != 1 && DayOfWeek(Date) != 7;
    };
    Calendar.SetDate(EncodeDate(2026, 12, 18));  // a Friday
    // The next day is Saturday the 19th, so the search goes on in the direction of the key to
    // Monday the 21st. Left takes the same way back to the 18th.
    QTest::keyClick(&Calendar, Qt::Key_Right);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 21));
    QTest::keyClick(&Calendar, Qt::Key_Left);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 18));
    // Home on a month whose 1st is a Saturday moves inwards to Monday 3rd.
    Calendar.SetDate(EncodeDate(2027, 5, 20));
    // 1 May 2027 is a Saturday. Searching backwards would give 30 April and leave the month, so
    // Home has to look forwards.
    QTest::keyClick(&Calendar, Qt::Key_Home);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 5, 3));
    // End on a month whose last day is a Sunday moves back to Friday.
    Calendar.SetDate(EncodeDate(2027, 1, 5));
    // The 31st is a Sunday and the 30th a Saturday, so End goes back two days instead of on into
    // February.
    QTest::keyClick(&Calendar, Qt::Key_End);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 29));
}

TEST_F(CalendarTest, MonthMoveOntoADisabledDayFindsTheNearestOnEitherSide)
{
    Calendar.OnGetDateEnabled = [](TObject*, TDateTime Date, bool& Enabled) {
        // Two neighbouring days are closed, so that each move below has a free day on one side
        // only.
        Enabled = Date != EncodeDate(2027, 1, 15) && Date != EncodeDate(2027, 1, 16);
    };
    Calendar.SetDate(EncodeDate(2026, 12, 15));
    // The target is 15 January. One day after it, the 16th, is closed too, so the 14th is the
    // nearest.
    QTest::keyClick(&Calendar, Qt::Key_PageDown);
    // The day before the target is as near as the day after the next.
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 14));
    Calendar.SetDate(EncodeDate(2026, 1, 16));
    // The mirrored case: the target is the 16th, the 15th before it is closed, and the 17th is
    // taken.
    Calendar.IncYears(1);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 17));
}

TEST_F(CalendarTest, NoEnabledDateWithinReachIsAnError)
{
    // With every day refused the search has to give up, not run on for ever.
    Calendar.OnGetDateEnabled = [](TObject*, TDateTime, bool& Enabled) { Enabled = false; };
    try {
        Calendar.NearestEnabledDate(1, EncodeDate(2026, 12, 16));
        // Reached only if nothing was thrown. The catch block, unlike a bare check for a throw,
        // can also compare the message.
        ADD_FAILURE() << "no error";
    } catch (const EKaCalendarError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error: Invalid Date."));
    }
    // Called directly, the search throws; started by a key, the same error must come up as a
    // dialog. The scripted service records that dialog in place of a real one.
    TScriptedDialogService dialogs;
    TScopedService<TDialogService> scope{dialogs};
    QTest::keyClick(&Calendar, Qt::Key_Right);
    // Stops here if no dialog was asked for, since the next line reads the first entry.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].Text, QStringLiteral("Error: Invalid Date."));
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 16));
}

TEST_F(CalendarTest, WithoutAHandlerTheNearestDateIsTheNextDay)
{
    // With no handler every day counts as enabled, and the sign of the first argument gives the
    // direction.
    EXPECT_EQ(Calendar.NearestEnabledDate(1, EncodeDate(2026, 12, 16)), EncodeDate(2026, 12, 17));
    EXPECT_EQ(Calendar.NearestEnabledDate(-1, EncodeDate(2026, 12, 16)), EncodeDate(2026, 12, 15));
}

// The field navigated says whether the click led into a neighbouring month. It is compared only in
// rows that expect a change.
struct ClickCase {
    int position;  // December 2026 starts at position 3 and ends at 33
    bool showInactive;
    int year, month, day;
    bool change;
    bool navigated;
};

class CalendarClicks : public CalendarTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CalendarClicks, MoveToTheDayClicked)
{
    const ClickCase& c = GetParam();
    TKaCalDisplayOptions options = Calendar.Options();
    options.setFlag(cdoShowInactive, c.showInactive);
    Calendar.SetOptions(options);
    // The cells are drawn and recorded again under the new options before the click is aimed.
    Paint();
    QTest::mouseClick(&Calendar, Qt::LeftButton, {}, CellCentre(c.position));
    EXPECT_EQ(Calendar.Date(), EncodeDate(c.year, c.month, c.day));
    EXPECT_EQ(Changes.size(), c.change ? 1u : 0u);
    if (c.change) {
        EXPECT_EQ(Calendar.Navigated(), c.navigated);
    }
}

// Position 33 is 31 December, so 35 is 2 January; position 3 is 1 December, so 1 is 29 November.
// These outer cells react only while inactive days are shown; otherwise the date stays and nothing
// is reported.
INSTANTIATE_TEST_SUITE_P(Cells, CalendarClicks,
                         ::testing::Values(ClickCase{20, false, 2026, 12, 18, true, false},
                                           // The current day reports itself again.
                                           ClickCase{18, false, 2026, 12, 16, true, false},
                                           ClickCase{35, true, 2027, 1, 2, true, true},
                                           ClickCase{35, false, 2026, 12, 16, false, false},
                                           ClickCase{1, true, 2026, 11, 29, true, true},
                                           ClickCase{1, false, 2026, 12, 16, false, false}));

TEST_F(CalendarTest, ClickOnADisabledDayIsIgnored)
{
    Calendar.OnGetDateEnabled = [](TObject*, TDateTime Date, bool& Enabled) {
        Enabled = Date != EncodeDate(2026, 12, 18);
    };
    // Position 20 is the 18th, the one day the handler closes.
    QTest::mouseClick(&Calendar, Qt::LeftButton, {}, CellCentre(20));
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 16));
    EXPECT_TRUE(Changes.empty());
}

TEST_F(CalendarTest, ButtonsDoWhatTheirKeysDo)
{
    // The buttons are found by object name, and the result is used unchecked, so renaming a button
    // breaks this test. The clicks go from 16 December 2026 to January 2027, then to January 2026,
    // then to the clock's 15 December.
    Calendar.findChild<QToolButton*>(QStringLiteral("NextMonthButton"))->click();
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 16));
    Calendar.findChild<QToolButton*>(QStringLiteral("PrevYearButton"))->click();
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 1, 16));
    Calendar.findChild<QToolButton*>(QStringLiteral("TodayButton"))->click();
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 15));
    // Placed from the layout and shown only when their options are on.
    Paint();
    EXPECT_EQ(Calendar.Button(cbToday)->geometry(), Calendar.ScreenLayout().Buttons[cbToday]);
    // Today stays switched on here, which shows that the options work separately.
    Calendar.SetOptions(Calendar.Options() & ~TKaCalDisplayOptions(cdoShowNavBtns | cdoShowRevert));
    Paint();
    EXPECT_FALSE(Calendar.Button(cbPrevMonth)->isVisible());
    EXPECT_FALSE(Calendar.Button(cbRevert)->isVisible());
    EXPECT_TRUE(Calendar.Button(cbToday)->isVisible());
}

TEST_F(CalendarTest, SixWeekRowsFillTheHeightWithoutRevertAndToday)
{
    Calendar.SetOptions(Calendar.Options() & ~TKaCalDisplayOptions(cdoShowRevert | cdoShowToday));
    Paint();
    const TKaCalGrid& grid = Calendar.ScreenLayout().Grid;
    // Row 0 is the title, row 1 the day names, rows 2 to 7 the weeks and row 8 the buttons. With
    // row 8 at zero height, week row 7 ends at the margin: 140 - 4 = 136.
    EXPECT_EQ(RectBottom(grid.Cells[7][0]), Calendar.height() - 4);
    EXPECT_EQ(grid.RowHeights[8], 0);
}

// The delta is Qt's vertical wheel angle in eighths of a degree; 120 is one notch of an ordinary
// wheel.
struct WheelCase {
    int delta;
    int year, month, day;
};

class CalendarWheel : public CalendarTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(CalendarWheel, MovesByNotchSize)
{
    const QPointF at(100, 70);
    // Only the angle is filled in and the pixel delta stays empty, so the step has to come from
    // the angle.
    QWheelEvent wheel(at, Calendar.mapToGlobal(at), {}, QPoint(0, GetParam().delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Calendar, &wheel);
    EXPECT_EQ(Calendar.Date(), EncodeDate(GetParam().year, GetParam().month, GetParam().day));
}

// Positive deltas go back in time, negative ones forwards. The size picks the step: 15 and 60 move
// a week, 120 a month, 240 and 360 a year. So -360 is one year on, not three months.
INSTANTIATE_TEST_SUITE_P(Notches, CalendarWheel,
                         ::testing::Values(WheelCase{120, 2026, 11, 16}, WheelCase{-120, 2027, 1, 16},
                                           WheelCase{240, 2025, 12, 16}, WheelCase{-360, 2027, 12, 16},
                                           WheelCase{60, 2026, 12, 9}, WheelCase{-15, 2026, 12, 23}));

TEST(CalendarColors, ChangingOneColourMakesTheSchemeCustom)
{
    TKaCalColors colors;
    EXPECT_EQ(colors.ColorScheme(), cscalWindows);
    EXPECT_EQ(colors.Weekend(), clRed);
    colors.SetColorScheme(cscalGold);
    EXPECT_EQ(colors.Days(), clYellow);
    EXPECT_EQ(colors.Weekend(), clTeal);
    EXPECT_EQ(colors.ColorScheme(), cscalGold);
    // Changing one colour gives up the scheme's name but not its other colours; Days is still the
    // yellow that Gold set.
    colors.SetInactiveDays(clBlue);
    EXPECT_EQ(colors.ColorScheme(), cscalCustom);
    EXPECT_EQ(colors.Days(), clYellow);

    TKaCalColors copy;
    // Assign carries over the scheme as well as the colours, so a custom set stays custom in the
    // copy.
    copy.Assign(colors);
    EXPECT_EQ(copy.ColorScheme(), cscalCustom);
    EXPECT_EQ(copy.InactiveDays(), clBlue);
    // Choosing custom keeps the colours as they are.
    copy.SetColorScheme(cscalRose);
    // Custom has no colours of its own: the fuchsia checked next is what Rose left behind.
    copy.SetColorScheme(cscalCustom);
    EXPECT_EQ(copy.Days(), clFuchsia);
}

// Counts what the link delivers, then reacts as the calendar does.
class TCountingCalendar : public TKaCalendar {
public:
    using TKaCalendar::TKaCalendar;
    // The call has to be passed on to the base class, or the second calendar would count the date
    // without taking it.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override
    {
        ++Received;
        TKaCalendar::LinkHandler(Sender, NotificationType, Value);
    }
    int Received = 0;
};

TEST(CalendarLink, ADateFromTheLinkIsNotSentBack)
{
    // Declared before the calendars, so it is destroyed after both of them.
    TKaControlLink link;
    TCountingCalendar first;
    TCountingCalendar second;
    first.SetControlLink(&link);
    second.SetControlLink(&link);
    first.SetDate(EncodeDate(2026, 12, 24));
    EXPECT_EQ(second.Date(), EncodeDate(2026, 12, 24));
    EXPECT_EQ(second.Received, 1);
    // If the second calendar sent the date back after taking it, the first would have received
    // something.
    EXPECT_EQ(first.Received, 0);
    // Repaint requests of type 2 are not for the calendar; nothing moves.
    link.Notify(nullptr, KA_NOTIFY_REPAINT_VIEWS, {});
    EXPECT_EQ(first.Date(), EncodeDate(2026, 12, 24));
}

TEST_F(CalendarTest, MenusMoveTheDate)
{
    // An empty caption leaves its entry out of the menu, so four captions remain in the list
    // below.
    Calendar.MenuCaptions.NextYear.clear();
    Calendar.ShowBuiltInMenu(Calendar.mapToGlobal(QPoint(10, 10)));
    QStringList captions;
    for (QAction* action : Calendar.BuiltInMenu()->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"Today", "Next Month", "Previous Month", "Previous Year"}));
    // Index 1 is Next Month in the list just checked. Triggering an action from code doesn't close
    // the menu, so it is hidden by hand.
    Calendar.BuiltInMenu()->actions().at(1)->trigger();
    Calendar.BuiltInMenu()->hide();
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 16));

    // A right click on the title opens the months around the current one.
    Paint();
    QTest::mouseClick(&Calendar, Qt::RightButton, {}, Calendar.ScreenLayout().TitleRect.center());
    ASSERT_TRUE(Calendar.MonthMenuOpen());
    const QList<QAction*> months = Calendar.MonthMenu()->actions();
    // Seven entries with the current month in the middle: index 3 is January 2027, so index 0 is
    // October 2026.
    ASSERT_EQ(months.size(), 7);
    EXPECT_EQ(months.at(0)->text(), QStringLiteral("October"));
    EXPECT_EQ(months.at(3)->text(), QStringLiteral("January"));
    months.at(0)->trigger();
    Calendar.MonthMenu()->hide();
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 10, 16));
    // The two menus moved the date twice, but only one of the moves is reported.
    EXPECT_EQ(Changes.size(), 1u);
}

// The index counts from three months before the shown month, so the offset is index - 3.
struct MonthMenuCase {
    int year, month, day;
    int index;
    int toYear, toMonth, toDay;
};

class MonthMenuCases : public CalendarTest, public ::testing::WithParamInterface<MonthMenuCase> {};

TEST_P(MonthMenuCases, KeepTheDayAndCrossTheYear)
{
    const MonthMenuCase& c = GetParam();
    Calendar.SetDate(EncodeDate(c.year, c.month, c.day));
    EXPECT_EQ(Calendar.MonthMenuDate(c.index), EncodeDate(c.toYear, c.toMonth, c.toDay));
}

// Index 0 from February 2027 is three months back, in November 2026. Index 5 from 31 December is
// two months on, where the day is cut to 28 February.
INSTANTIATE_TEST_SUITE_P(Months, MonthMenuCases,
                         ::testing::Values(MonthMenuCase{2027, 2, 10, 0, 2026, 11, 10},
                                           MonthMenuCase{2026, 12, 31, 5, 2027, 2, 28},
                                           MonthMenuCase{2026, 6, 30, 6, 2026, 9, 30},
                                           MonthMenuCase{2026, 6, 15, 3, 2026, 6, 15}));

TEST_F(CalendarTest, PrintRenderingLeavesTheScreenLayoutAndUsesPrintColours)
{
    // Must be a copy. A reference would follow any change, and the comparison after printing would
    // then prove nothing.
    const TKaCalendarLayout screen = Calendar.ScreenLayout();
    QImage page(400, 300, QImage::Format_RGB32);
    // Starts black, so white pixels afterwards show that the rendering really painted the paper.
    page.fill(Qt::black);
    {
        TCanvas canvas(&page);
        // Prints March 2027 while the screen shows December, so a layout written to the wrong
        // place would be noticed.
        Calendar.RenderToCanvas(&canvas, QRect(0, 0, 400, 300), ra0, 1.0, EncodeDate(2027, 3, 1), -1, -1, gr30Min,
                                true);
    }
    EXPECT_EQ(Calendar.ScreenLayout(), screen);
    // White paper; no button row and no buttons on paper.
    EXPECT_EQ(page.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(398, 298), qRgb(255, 255, 255));
    QImage probe(400, 300, QImage::Format_RGB32);
    // LayoutFor needs a canvas, but no pixel of this image is read, so it isn't filled.
    TCanvas probeCanvas(&probe);
    const TKaCalendarLayout printed =
        Calendar.LayoutFor(probeCanvas, QRect(0, 0, 400, 300), ra0, EncodeDate(2027, 3, 1), true);
    EXPECT_EQ(printed.Table.Month, 3);
    EXPECT_EQ(printed.Grid.RowHeights[8], 0);
    for (const QRect& button : printed.Buttons)
        EXPECT_TRUE(button.isEmpty());
    // Turned a quarter, the grid is laid out on the swapped sides.
    const TKaCalendarLayout turned =
        Calendar.LayoutFor(probeCanvas, QRect(0, 0, 400, 300), ra90, EncodeDate(2027, 3, 1), true);
    // A page of 400 by 300 turned by 90 degrees gives an area of 300 by 400.
    EXPECT_EQ(turned.Area.size(), QSize(300, 400));
}

TEST_F(CalendarTest, DaysWithEventsAreDrawnInTheEventColour)
{
    TMemoryDataStore store;
    store.AddResource(1, QStringLiteral("Room"), true);
    store.AddEvent(EncodeDate(2026, 12, 22) + 0.4, EncodeDate(2026, 12, 22) + 0.5);
    Calendar.SetDataStore(&store);
    // Event days and ordinary days get two pure colours that are easy to tell apart, because the
    // search below wants exact pixel values.
    Calendar.Colors()->SetEventDays(clLime);
    Calendar.Colors()->SetDays(clBlue);
    const QImage shot = Calendar.grab().toImage();
    // True as soon as one pixel in the cell has exactly this colour. It reads the layout that the
    // grab just before recorded.
    const auto has = [&](int Position, QRgb Color) {
        const QRect cell = CellOfPosition(Calendar.ScreenLayout().Grid, Position);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shot.pixel(x, y) == Color)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(24, qRgb(0, 255, 0)));  // 22 December
    EXPECT_FALSE(has(24, qRgb(0, 0, 255)));
    EXPECT_TRUE(has(23, qRgb(0, 0, 255)));  // 21 December, no events
    // The store is local and dies before the fixture's calendar, so it has to be detached here.
    // The checks above don't leave the test early, so this line is reached after them.
    Calendar.SetDataStore(nullptr);
}

}  // namespace

namespace {

TEST_F(CalendarTest, OwnerDrawHandlersGetTheCellsOnTheCanvas)
{
    std::vector<std::pair<TDateTime, QRect>> items;
    QRect title;
    Calendar.OnDrawItem = [&](TObject*, TDateTime Date, QRect R) {
        // The canvas can be reached only during a paint: it must be set inside the handler and
        // null again once Paint has returned.
        EXPECT_NE(Calendar.DrawCanvas(), nullptr);
        items.emplace_back(Date, R);
    };
    Calendar.OnDrawDate = [&](TObject*, TDateTime, QRect R) { title = R; };
    std::vector<TDateTime> asked;
    // Records the question but leaves the colour alone, so the highlight isn't altered.
    Calendar.OnGetHighlight = [&](TObject*, TDateTime Date, TColor&) { asked.push_back(Date); };
    Paint();
    // The month's days only, unless inactive days are shown.
    ASSERT_EQ(items.size(), 31u);
    // The days come in order, and 1 December has the rectangle of position 3. A second paint would
    // have made 62 entries, not 31.
    EXPECT_EQ(items.front().first, EncodeDate(2026, 12, 1));
    EXPECT_EQ(items.front().second, CellOfPosition(Calendar.ScreenLayout().Grid, 3));
    EXPECT_EQ(asked.size(), 31u);
    EXPECT_EQ(title, Calendar.ScreenLayout().TitleRect);
    EXPECT_EQ(Calendar.DrawCanvas(), nullptr);
}

}  // namespace

namespace {

TEST_F(CalendarTest, AClickAfterAMoveWithoutAPaintHitsTheNewMonth)
{
    QTest::keyClick(&Calendar, Qt::Key_PageDown);  // January 2027 begins on a Friday: position 6
    // Drops the report made by PageDown, so the count at the end covers the click alone.
    Changes.clear();
    // The widget kept its size, so the cell places from the last paint still hold. Position 15 is
    // nine days after 1 January, the 10th; read with the old December table it would be 13
    // December.
    QTest::mouseClick(&Calendar, Qt::LeftButton, {}, CellCentre(6 + 9));
    EXPECT_EQ(Calendar.Date(), EncodeDate(2027, 1, 10));
    EXPECT_EQ(Changes.size(), 1u);
}

}  // namespace

namespace {

TEST_F(CalendarTest, ValuesThatAreNoDatesAreIgnored)
{
    // Not a number, far out on both sides, and just past the last date. One check after the loop
    // covers all four, since a value that got through would leave the date changed.
    for (TDateTime value : {std::nan(""), 1e9, -1e9, EncodeDate(9999, 12, 31) + 5})
        Calendar.SetDate(value);
    EXPECT_EQ(Calendar.Date(), EncodeDate(2026, 12, 16));
    // The last month of the calendar still moves without leaving it.
    Calendar.SetDate(EncodeDate(9999, 12, 20));
    // A month on would be January 10000. The date must stay on the 20th, not move to the last
    // possible day.
    QTest::keyClick(&Calendar, Qt::Key_PageDown);
    QTest::keyClick(&Calendar, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Calendar.Date(), EncodeDate(9999, 12, 20));
}

}  // namespace
