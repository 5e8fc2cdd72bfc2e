// The month view as a user drives it: keys with and without navigation,
// clicks on days and events reported, the right button and the menu, the
// up-down control, owner-drawn cells, the link, the marker and a printout
// through a turned canvas.
#include "KaMonthView.h"

#include "KaCanvasUtils.h"
#include "LinkSpy.h"
#include "MemoryDataStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

using namespace kamitra::test;

namespace {

// Drives a real month view that is joined to an in-memory store and a control link, with a spy on
// the same link recording the notifications it receives. Input goes in through simulated keys,
// clicks and menu actions; the results are read from the view's date, the store's date, the spy
// and the pixels of a grabbed image. Click positions come from the view's own screen layout, so a
// test that adds events or changes the month has to paint before it looks up a cell. This date is
// the usual starting point: a Wednesday in the middle of its grid.
const TDateTime June12 = EncodeDate(2024, 6, 12);

// The store and the link are declared before the view and the spy, so they are destroyed after the
// objects that were given pointers to them.
class MonthViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Store.AddResource(1, QStringLiteral("Mara"), true);
        Link.SetDataStore(&Store);
        View.resize(704, 600);
        View.SetDataStore(&Store);
        View.SetDate(June12);
        View.SetControlLink(&Link);
        Spy.SetControlLink(&Link);
        View.show();
        QApplication::setActiveWindow(&View);
        View.setFocus();
        // Painting once gives the tests a screen layout to take positions from; clearing the spy
        // afterwards drops whatever set-up sent, so that counts start at zero.
        Paint();
        Spy.Received.clear();
    }
    // Grabbing renders the widget at once, without waiting for the event loop; the picture itself
    // is not needed.
    void Paint() { (void)View.grab(); }
    // The grid cell of a date of the shown month's grid.
    const TKaMvCell& CellOf(TDateTime Date) const
    {
        const auto& cells = View.ScreenLayout().Cells;
        // The cells hold consecutive days, so the distance from the first cell's date is the
        // index: 12 June less 26 May gives 17. Date must be one of the 42 days shown, as nothing
        // here checks it.
        return cells[static_cast<size_t>(Date - cells[0].Date)];
    }
    // A point near the cell's bottom left, below the event lines as long as the day has few of
    // them. It serves both for clicks that must miss events and for reading the cell's fill
    // colour.
    QPoint EmptyPartOf(TDateTime Date) const
    {
        const QRect r = CellOf(Date).Rec;
        return {r.left() + 10, RectBottom(r) - 3};
    }

    TMemoryDataStore Store;
    TKaControlLink Link;
    TKaMonthView View;
    TLinkSpy Spy;
};

TEST_F(MonthViewTest, HasItsDefaults)
{
    TKaMonthView fresh;
    EXPECT_EQ(fresh.GetControlType(), itMonthView);
    EXPECT_TRUE(fresh.KBNavigation());
    EXPECT_EQ(fresh.OffDayColor(), clSilver);
    EXPECT_EQ(fresh.SelectedDayColor(), clRed);
    EXPECT_EQ(fresh.LineColor(), clGray);
    EXPECT_EQ(fresh.DateLabelFormat(), "mmmm yyyy");
    EXPECT_EQ(fresh.DayNameStyle(), dsShort);
    EXPECT_EQ(fresh.WeekStartsOn(), dtSunday);
    EXPECT_TRUE(fresh.ShowEvents());
    EXPECT_FALSE(fresh.ShowEventTime());
    EXPECT_TRUE(fresh.RightClickChangeDate());
    // The starting date depends on the day of the run, so the test asks only that it carries no
    // time of day.
    EXPECT_EQ(fresh.Date(), std::floor(fresh.Date()));
}

TEST(MonthDayNames, ComeInThreeStyles)
{
    EXPECT_EQ(MonthDayName(dsLong, dtWednesday), "Wednesday");
    EXPECT_EQ(MonthDayName(dsShort, dtSunday), "Sun");
    EXPECT_EQ(MonthDayName(dsLetter, dtThursday), "T");
}

struct KeyCase {
    TDateTime from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TDateTime to;
};

class MonthViewKeys : public MonthViewTest, public ::testing::WithParamInterface<KeyCase> {};

// A key press must reach the view, the store and the link, and the link exactly once. The spy is
// cleared after SetDate so that setting the starting date is not counted.
TEST_P(MonthViewKeys, MoveTheDateAndTellTheLink)
{
    const KeyCase& c = GetParam();
    View.SetDate(c.from);
    Spy.Received.clear();
    QTest::keyClick(&View, c.key, c.modifiers);
    EXPECT_EQ(View.Date(), c.to);
    EXPECT_EQ(Store.Date(), c.to);
    ASSERT_EQ(Spy.Received.size(), 1u);
    EXPECT_EQ(Spy.Received[0].second, c.to);
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

// Ctrl turns the left and right arrows from days to months and the up and down arrows from weeks
// to years. The page keys move by a month, with Ctrl or without. The clipped and first-of-month
// results are those of the layout's date functions: 31 January 2003 plus a month is 28 February,
// 15 March 2004 less a year is 1 March 2003.
INSTANTIATE_TEST_SUITE_P(
    Keys, MonthViewKeys,
    ::testing::Values(KeyCase{June12, Qt::Key_Left, None, June12 - 1}, KeyCase{June12, Qt::Key_Right, None, June12 + 1},
                      KeyCase{June12, Qt::Key_Up, None, June12 - 7}, KeyCase{June12, Qt::Key_Down, None, June12 + 7},
                      KeyCase{June12, Qt::Key_Left, Ctrl, EncodeDate(2024, 5, 12)},
                      KeyCase{EncodeDate(2003, 1, 31), Qt::Key_Right, Ctrl, EncodeDate(2003, 2, 28)},
                      KeyCase{EncodeDate(2004, 3, 15), Qt::Key_Up, Ctrl, EncodeDate(2003, 3, 1)},
                      KeyCase{EncodeDate(2004, 3, 15), Qt::Key_Down, Ctrl, EncodeDate(2005, 3, 1)},
                      KeyCase{June12, Qt::Key_PageUp, None, EncodeDate(2024, 5, 12)},
                      KeyCase{June12, Qt::Key_PageDown, Ctrl, EncodeDate(2024, 7, 12)},
                      KeyCase{June12, Qt::Key_Home, None, EncodeDate(2024, 6, 1)},
                      KeyCase{EncodeDate(2024, 6, 1), Qt::Key_Home, None, EncodeDate(2024, 5, 1)},
                      KeyCase{June12, Qt::Key_End, Ctrl, EncodeDate(2024, 6, 30)},
                      KeyCase{EncodeDate(2024, 1, 31), Qt::Key_End, None, EncodeDate(2024, 2, 29)}));

TEST_F(MonthViewTest, WithoutKeyboardNavigationTheKeysDoNothing)
{
    View.SetKBNavigation(false);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(&View, key);
    EXPECT_EQ(View.Date(), June12);
    EXPECT_TRUE(Spy.Received.empty());
}

TEST_F(MonthViewTest, ClickingADayMakesItTheDate)
{
    QTest::mouseClick(&View, Qt::LeftButton, {}, EmptyPartOf(June12 + 9));
    EXPECT_EQ(View.Date(), June12 + 9);
    ASSERT_EQ(Spy.Received.size(), 1u);
    // A day of the next month shows that month.
    QTest::mouseClick(&View, Qt::LeftButton, {}, EmptyPartOf(EncodeDate(2024, 7, 2)));
    EXPECT_EQ(View.Date(), EncodeDate(2024, 7, 2));
    // The date has moved to July, but the screen layout is compared only after a repaint.
    Paint();
    EXPECT_EQ(View.ScreenLayout().Month, 7);
    // The label band selects nothing.
    QTest::mouseClick(&View, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_EQ(View.Date(), EncodeDate(2024, 7, 2));
}

TEST_F(MonthViewTest, ClicksOnEventsAreReported)
{
    TKaEvent* first = Store.AddEvent(June12 + 0.4, June12 + 0.45, QStringLiteral("Dentist"));
    TKaEvent* second = Store.AddEvent(June12 + 0.5, June12 + 0.55, QStringLiteral("Lunch"));
    Paint();
    std::vector<TKaEvent*> clicked, doubled;
    View.OnEventClick = [&](TObject* Sender, TKaEvent* E) {
        EXPECT_EQ(Sender, &View);
        clicked.push_back(E);
    };
    View.OnEventDblClick = [&](TObject*, TKaEvent* E) { doubled.push_back(E); };
    const TKaMvCell& cell = CellOf(June12);
    // Stops the test here if a line is absent, since both are indexed below. The earlier event
    // takes the first line.
    ASSERT_EQ(cell.Lines.size(), 2u);
    QTest::mouseClick(&View, Qt::LeftButton, {}, cell.Lines[1].Rec.center());
    EXPECT_EQ(clicked, std::vector<TKaEvent*>{second});
    EXPECT_EQ(View.SelectedEvent(), second);
    QTest::mouseDClick(&View, Qt::LeftButton, {}, cell.Lines[0].Rec.center());
    EXPECT_EQ(doubled, std::vector<TKaEvent*>{first});
    // A click on the cell below its lines reports nothing.
    clicked.clear();
    // The list was emptied just before, because the earlier click on the second event had filled
    // it.
    QTest::mouseClick(&View, Qt::LeftButton, {}, EmptyPartOf(June12));
    EXPECT_TRUE(clicked.empty());
}

// 3 July is cell 38 of June's grid but cell 3 of July's, where cell 38 is 7 August. The event
// reported must therefore be the one under the pointer before the click changed the month.
TEST_F(MonthViewTest, AnEventInAnotherMonthsCellIsReportedAfterTheMonthChanges)
{
    TKaEvent* july =
        Store.AddEvent(EncodeDate(2024, 7, 3) + 0.4, EncodeDate(2024, 7, 3) + 0.45, QStringLiteral("Fair"));
    Paint();
    std::vector<TKaEvent*> clicked;
    View.OnEventClick = [&](TObject*, TKaEvent* E) { clicked.push_back(E); };
    QTest::mouseClick(&View, Qt::LeftButton, {}, CellOf(EncodeDate(2024, 7, 3)).Lines.at(0).Rec.center());
    EXPECT_EQ(View.Date(), EncodeDate(2024, 7, 3));
    EXPECT_EQ(clicked, std::vector<TKaEvent*>{july});
}

TEST_F(MonthViewTest, TheRightButtonChoosesTheDayAndShowsTheMenu)
{
    QMenu* menu = View.BuiltInMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // Comparing the whole list also fixes the positions that the triggers at the end rely on: 1 is
    // Next Month, 4 is Previous Year.
    EXPECT_EQ(captions, (QStringList{"Today", "Next Month", "Previous Month", "Next Year", "Previous Year"}));

    QTest::mouseClick(&View, Qt::RightButton, {}, EmptyPartOf(June12 + 2));
    EXPECT_EQ(View.Date(), June12 + 2);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // With this off the right button may still open the menu, but the date stays on 14 June.
    View.SetRightClickChangeDate(false);
    QTest::mouseClick(&View, Qt::RightButton, {}, EmptyPartOf(June12 + 5));
    EXPECT_EQ(View.Date(), June12 + 2);
    menu->hide();

    menu->actions()[1]->trigger();
    EXPECT_EQ(View.Date(), EncodeDate(2024, 7, 14));
    // A year shift goes to the 1st, so 14 July 2024 becomes 1 July 2023.
    menu->actions()[4]->trigger();
    EXPECT_EQ(View.Date(), EncodeDate(2023, 7, 1));
}

TEST_F(MonthViewTest, AProgramsMenuReplacesTheBuiltInOne)
{
    QMenu own;
    View.SetPopupMenu(&own);
    QTest::mouseClick(&View, Qt::RightButton, {}, EmptyPartOf(June12 + 2));
    EXPECT_FALSE(View.BuiltInMenu()->isVisible());
    // The date stays too, although RightClickChangeDate is on by default: with a program's own
    // menu the right click does not choose the day.
    EXPECT_EQ(View.Date(), June12);
    own.hide();
}

TEST_F(MonthViewTest, TheUpDownControlChangesTheMonth)
{
    View.SetDate(EncodeDate(2024, 1, 31));
    Paint();
    // The buttons are found by object name, so renaming them in the view breaks this test.
    auto* next = View.findChild<QToolButton*>(QStringLiteral("UpDownNext"));
    auto* previous = View.findChild<QToolButton*>(QStringLiteral("UpDownPrevious"));
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->parentWidget()->geometry(), View.ScreenLayout().UpDown);
    next->click();
    EXPECT_EQ(View.Date(), EncodeDate(2024, 2, 29));
    previous->click();
    previous->click();
    // The day lost to a short month does not come back: 31 January becomes 29 February, then 29
    // January and 29 December.
    EXPECT_EQ(View.Date(), EncodeDate(2023, 12, 29));
}

TEST_F(MonthViewTest, ADateReceivedThroughTheLinkIsNotSentBack)
{
    // The spy acts as the sender, and an answer from the view would show up in its list. The
    // received date has a time of day, which the view drops: 40.6 days on becomes 40, that is 22
    // July.
    Link.Notify(&Spy, KA_NOTIFY_DATE_CHANGED, June12 + 40.6);
    EXPECT_EQ(View.Date(), June12 + 40);
    EXPECT_TRUE(Spy.Received.empty());
    EXPECT_EQ(Store.Date(), June12 + 40);
}

// The handler reports each cell as drawn, yet it must still be called for the next one, in grid
// order and with the cell's own rectangle. The count of 42 also shows that one paint calls it once
// per cell.
TEST_F(MonthViewTest, OwnerDrawnCellsStillSeeFortyTwoConsecutiveDays)
{
    Store.AddEvent(June12 + 0.4, June12 + 0.45, QStringLiteral("Dentist"));
    std::vector<int> days;
    std::vector<QRect> rects;
    View.OwnerDrawCells = [&](TObject*, TCanvas* Canvas, QRect R, int Day, bool& Drawn) {
        days.push_back(Day);
        rects.push_back(R);
        Canvas->Brush().SetColor(clYellow);  // restored afterwards
        Drawn = true;
    };
    Paint();
    ASSERT_EQ(days.size(), 42u);
    // June 2024 from Sunday 26 May: 26..31, 1..30, 1..6.
    for (size_t i = 0; i < days.size(); ++i) {
        int year = 0, month = 0, day = 0;
        DecodeDate(EncodeDate(2024, 5, 26) + static_cast<double>(i), year, month, day);
        EXPECT_EQ(days[i], day);
        EXPECT_EQ(rects[i], View.ScreenLayout().Cells[i].Rec);
    }
}

TEST_F(MonthViewTest, AFullDayShowsTheMarkerAndNoPartLine)
{
    for (int i = 0; i < 20; ++i)
        Store.AddEvent(June12 + 0.4, June12 + 0.45, QStringLiteral("Slot"));
    // The grab also brings the layout up to date with the new events, so the cell must be looked
    // up after it.
    const QImage shot = View.grab().toImage();
    const TKaMvCell& cell = CellOf(June12);
    ASSERT_TRUE(cell.More);
    ASSERT_FALSE(cell.Lines.empty());
    EXPECT_LE(RectBottom(cell.Lines.back().Rec), RectBottom(cell.Rec));
    EXPECT_EQ(shot.pixel(cell.Marks[2].center()), qRgb(0, 0, 0));
    // The shown date's number in the selected colour.
    const QImage plain = shot;
    // Where the digits' strokes fall depends on the font, so one pure red pixel in the cell's top
    // 16 rows is enough.
    bool red = false;
    for (int x = cell.Rec.left(); x < RectRight(cell.Rec); ++x)
        for (int y = cell.Rec.top(); y < cell.Rec.top() + 16; ++y)
            red = red || plain.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(MonthViewTest, OtherMonthsDaysAreFilledWithTheOffDayColour)
{
    const QImage shot = View.grab().toImage();
    // Neither day is the selected one, and both points lie clear of text, so the pixels show the
    // plain fill.
    EXPECT_EQ(shot.pixel(EmptyPartOf(EncodeDate(2024, 5, 27))), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(shot.pixel(EmptyPartOf(EncodeDate(2024, 6, 27))), qRgb(255, 255, 255));
}

TEST_F(MonthViewTest, PrintsThroughATurnedCanvasAndKeepsTheScreensLayout)
{
    Store.AddEvent(June12 + 0.4, June12 + 0.45, QStringLiteral("Dentist"));
    Paint();
    // A copy, so that the comparison after printing is with the state from before it.
    const TKaMonthViewLayout screen = View.ScreenLayout();
    QImage page(600, 800, QImage::Format_RGB32);
    // Green is neither of the colours expected below, so a spot left unpainted cannot pass.
    page.fill(Qt::green);
    {
        // The inner block ends the canvas before the page's pixels are read.
        TCanvas canvas(&page);
        View.RenderToCanvas(&canvas, page.rect(), ra270, 1.0, EncodeDate(2024, 2, 10), -1, -1, gr30Min, true);
    }
    EXPECT_EQ(View.ScreenLayout(), screen);
    QImage scratch(1, 1, QImage::Format_RGB32);
    TCanvas measure(&scratch);
    // Works out the printed page's layout again to find the points to check; the one pixel image
    // only provides a canvas to measure with.
    const TKaMonthViewLayout layout = View.LayoutFor(measure, page.rect(), ra270, EncodeDate(2024, 2, 10));
    EXPECT_EQ(layout.Month, 2);
    EXPECT_EQ(layout.Right - layout.Left, 800);
    // Under ra270 the label band runs down the page's left edge, silver.
    const QPoint band = RotatePoint(ra270, page.rect(), QPoint(RectRight(layout.Band) - 8, layout.Band.top() + 4));
    EXPECT_LT(band.x(), 40);
    EXPECT_EQ(page.pixel(band), qRgb(0xC0, 0xC0, 0xC0));
    // February's days white, January's silver.
    const auto at = [&](int Cell) {
        const QRect r = layout.Cells[static_cast<size_t>(Cell)].Rec;
        return page.pixel(RotatePoint(ra270, page.rect(), QPoint(r.left() + 10, RectBottom(r) - 3)));
    };
    EXPECT_EQ(at(0), qRgb(0xC0, 0xC0, 0xC0));  // 28 January
    // Cell 10 is 7 February, ten days after the grid's first day.
    EXPECT_EQ(at(10), qRgb(255, 255, 255));
}

}  // namespace
