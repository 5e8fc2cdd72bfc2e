// Renders the documentation's calendar pictures: the month calendar in two
// colour schemes and a date edit with its calendar dropped down. With
// KAMITRA_DOCS_DIR set the files go there; otherwise to a private folder.
#include "KaDateEdit.h"
#include "MemoryDataStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>

using namespace kamitra::test;

namespace {

void AddEvents(TMemoryDataStore& Store)
{
    Store.AddResource(1, QStringLiteral("Studio"), true);
    for (int day : {3, 9, 10, 22, 24})
        Store.AddEvent(EncodeDate(2026, 12, day) + 0.375, EncodeDate(2026, 12, day) + 0.45);
}

struct SchemeShot {
    TKaCalColorScheme scheme;
    TKaDayType weekStarts;
    bool inactive;
    const char* file;
};

class CalendarDocs : public ::testing::TestWithParam<SchemeShot> {};

TEST_P(CalendarDocs, CalendarInItsScheme)
{
    TLocaleScope locale{"en_US"};
    TFixedClock clock(EncodeDate(2026, 12, 15) + 0.5);
    TMemoryDataStore store;
    AddEvents(store);
    TKaCalendar calendar(nullptr, nullptr, &clock);
    calendar.resize(240, 180);
    calendar.SetDataStore(&store);
    calendar.Colors()->SetColorScheme(GetParam().scheme);
    calendar.SetWeekStarts(GetParam().weekStarts);
    if (GetParam().inactive)
        calendar.SetOptions(calendar.Options() | cdoShowInactive);
    calendar.SetDate(EncodeDate(2026, 12, 15));
    calendar.show();
    const QPixmap shot = calendar.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QLatin1Char('/') + QString::fromLatin1(GetParam().file)));
    EXPECT_TRUE(calendar.Button(cbNextYear)->isVisible());
    // The title, the day names and every day shown shows its text: the
    // month's own days, and the days around them when asked for.
    const TKaCalendarLayout& layout = calendar.ScreenLayout();
    std::vector<QRect> places{layout.TitleRect};
    places.insert(places.end(), layout.Grid.Cells[1].begin(), layout.Grid.Cells[1].end());
    const bool around = GetParam().inactive;
    for (int position = around ? 1 : layout.Table.FirstPos; position <= (around ? 42 : layout.Table.LastPos);
         ++position)
        places.push_back(CellOfPosition(layout.Grid, position));
    ASSERT_EQ(places.size(), around ? 50u : 39u);
    EXPECT_EQ(BlankAreas(shot.toImage(), places), std::vector<QRect>());
    calendar.SetDataStore(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schemes, CalendarDocs,
                         ::testing::Values(SchemeShot{cscalWindows, dtSunday, false, "calendar-windows.png"},
                                           SchemeShot{cscalOcean, dtMonday, true, "calendar-ocean.png"}));

TEST(DateEditDocs, DroppedDownCalendar)
{
    TLocaleScope locale{"en_US"};
    TFixedClock clock(EncodeDate(2026, 12, 15) + 0.5);
    QWidget window;
    window.resize(240, 210);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 0, 240, 210);
    auto* edit = new TKaDateEdit(nullptr, panel, &clock);
    edit->setGeometry(12, 12, 140, 24);
    edit->SetDate(EncodeDate(2026, 12, 18));
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit->PopupOpen());
    const QPixmap shot = window.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/dateedit-dropdown.png")));
    // The calendar dropped down below the edit, painted in the picture.
    const auto* dropped = window.findChild<TKaCalendar*>();
    ASSERT_NE(dropped, nullptr);
    const QRect place(dropped->mapTo(&window, QPoint(0, 0)), dropped->size());
    EXPECT_GE(place.top(), edit->geometry().bottom());
    EXPECT_GT(ColourCount(shot.toImage(), place), 8);
    edit->ClosePopup();
}

}  // namespace
