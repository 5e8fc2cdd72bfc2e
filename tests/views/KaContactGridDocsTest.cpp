// Renders the documentation's picture of the contact grid with the letter
// bar beside it, about forty contacts, one selected. With KAMITRA_DOCS_DIR
// set the file goes there; otherwise to a private folder.
#include "KaContactButtons.h"
#include "KaContactGrid.h"

#include "ContactScene.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTest>

using namespace kamitra::test;

namespace {

TEST(ContactGridDocs, GridWithLetterBar)
{
    TContactStore store;
    AddPeople(store);
    QWidget window;
    window.resize(944, 420);
    auto* grid = new TKaContactGrid(nullptr, &window);
    grid->setGeometry(0, 0, 896, 420);
    grid->SetColumnWidth(210);
    grid->SetDataStore(&store);
    auto* bar = new TKaContactButtonBar(nullptr, &window);
    bar->setGeometry(900, 0, 40, 420);
    bar->SetRadioStyle(true);
    bar->SetContactGrid(grid);
    window.show();
    QApplication::setActiveWindow(&window);
    (void)window.grab();
    // Press the button holding f: the first contact under its letters is selected.
    int f = -1;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons()[static_cast<size_t>(i)].Caption.contains(QLatin1Char('f')))
            f = i;
    ASSERT_GE(f, 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->Buttons()[static_cast<size_t>(f)].Rect.center());
    ASSERT_NE(grid->ActiveContact(), nullptr);
    EXPECT_TRUE(bar->SearchString().contains(grid->ActiveContact()->LastName().left(1).toLower()));
    const QPixmap shot = window.grab();
    ASSERT_TRUE(shot.save(OutputDir() + QStringLiteral("/contactgrid.png")));
    EXPECT_FALSE(grid->ScreenLayout().Cards.empty());
    // Every card in sight shows its name and the lines that have text.
    std::vector<QRect> places;
    const auto inSight = [&](const QRect& Place) {
        if (grid->geometry().contains(Place.translated(grid->pos())))
            places.push_back(Place.translated(grid->pos()));
    };
    for (const TKaCGCard& card : grid->ScreenLayout().Cards) {
        inSight(card.Name);
        for (size_t i = 0; i < card.Lines.size(); ++i)
            if (card.Has[i])
                inSight(card.Values[i]);
    }
    EXPECT_GE(places.size(), 8u);
    EXPECT_EQ(BlankAreas(shot.toImage(), places), std::vector<QRect>());
    // The letter bar shows a caption on each button.
    std::vector<QRect> buttons;
    for (int i = 0; i < bar->ButtonCount(); ++i)
        buttons.push_back(bar->Buttons()[static_cast<size_t>(i)].Rect.translated(bar->pos()));
    EXPECT_EQ(BlankAreas(shot.toImage(), buttons), std::vector<QRect>());
    grid->SetDataStore(nullptr);
}

}  // namespace
