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

QString OutputDir()
{
    const QByteArray dir = qgetenv("KAMITRA_DOCS_DIR");
    return dir.isEmpty() ? PrivateDir() : QString::fromLocal8Bit(dir);
}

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
    grid->SetDataStore(nullptr);
}

}  // namespace
