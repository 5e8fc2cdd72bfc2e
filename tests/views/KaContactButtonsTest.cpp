// The letter button bar: its setters' limits, a press searching the linked
// grid letter by letter, the number button, OnButtonClick instead of the
// search, a press between buttons, and radio style keeping a button down.
#include "KaContactButtons.h"

#include "ContactScene.h"
#include "KaContactGrid.h"

#include "KaCanvasUtils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace kamitra::test;

namespace {

class ContactButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Grid.resize(500, 300);
        Grid.SetDataStore(&Store);
        Bar.SetContactGrid(&Grid);
        Grid.show();
        Bar.show();
    }
    void TearDown() override { Grid.SetDataStore(nullptr); }
    int IndexOf(const QString& Caption) const
    {
        for (int i = 0; i < Bar.ButtonCount(); ++i)
            if (Bar.Buttons()[static_cast<size_t>(i)].Caption == Caption)
                return i;
        return -1;
    }
    void Press(int Index)
    {
        ASSERT_GE(Index, 0);
        QTest::mouseClick(&Bar, Qt::LeftButton, {}, Bar.Buttons()[static_cast<size_t>(Index)].Rect.center());
    }

    TContactStore Store;
    TKaContactGrid Grid;
    TKaContactButtonBar Bar;
};

TEST_F(ContactButtonsTest, SettersKeepTheirLimits)
{
    TKaContactButtonBar bar;
    EXPECT_EQ(bar.size(), QSize(40, 280));
    EXPECT_EQ(bar.ButtonCount(), 13);
    bar.SetButtonHeight(10);
    EXPECT_EQ(bar.ButtonHeight(), 18);
    bar.SetButtonWidth(20);
    EXPECT_EQ(bar.ButtonWidth(), 34);
    bar.SetBorderWidth(-1);
    EXPECT_EQ(bar.BorderWidth(), 0);
    // Borders of 0: 280 / 18 gives fifteen buttons.
    EXPECT_EQ(bar.ButtonCount(), 15);
    bar.SetShowNumberButton(false);
    EXPECT_EQ(bar.Buttons()[0].Caption, QStringLiteral("ab"));
    bar.SetBarOrientation(baHorizontal);
    EXPECT_EQ(bar.ButtonCount(), 2);  // 40 wide: the least there is
}

TEST_F(ContactButtonsTest, TakesTheGridsHeightAndForgetsAGoneGrid)
{
    EXPECT_EQ(Bar.height(), 300);
    EXPECT_EQ(Bar.ButtonCount(), 14);
    {
        TKaContactGrid other;
        other.resize(200, 120);
        Bar.SetContactGrid(&other);
        EXPECT_EQ(Bar.height(), 120);
    }
    EXPECT_EQ(Bar.ContactGrid(), nullptr);
    Bar.SearchContactGrid();  // nothing to search, no fault
}

TEST_F(ContactButtonsTest, LettersAreSearchedInTurn)
{
    // No name begins with d or e; one with f.
    Store.Add(QStringLiteral("Abbot"));
    Store.Add(QStringLiteral("Fenwick"));
    Store.Add(QStringLiteral("foster"));
    Store.Add(QStringLiteral("Gray"));
    Bar.resize(40, 200);  // eight letter buttons: abc d-g hij ...
    ASSERT_EQ(Bar.Buttons()[2].Caption, QStringLiteral("d-g"));
    Press(2);
    EXPECT_EQ(Bar.PressedIndex(), 2);
    EXPECT_EQ(Bar.SearchString(), QStringLiteral("defg"));
    ASSERT_NE(Grid.ActiveContact(), nullptr);
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Fenwick"));
    // No contact under the letters: the selection stays.
    Press(IndexOf(QStringLiteral("xyz")));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("Fenwick"));
}

TEST_F(ContactButtonsTest, NumberButtonSearchesTheDigits)
{
    Store.Add(QStringLiteral("Alder"));
    Store.Add(QStringLiteral("3M Supplies"));
    Store.Add(QStringLiteral("7 Seas"));
    Press(0);
    EXPECT_EQ(Bar.SearchString(), QStringLiteral("0123456789"));
    EXPECT_EQ(Grid.ActiveContact()->LastName(), QStringLiteral("3M Supplies"));
}

TEST_F(ContactButtonsTest, WithoutTheNumberButtonTheFirstButtonSearchesLetters)
{
    Store.Add(QStringLiteral("Abbot"));
    Bar.SetShowNumberButton(false);
    std::vector<std::pair<int, QString>> clicks;
    Bar.OnButtonClick = [&](TObject*, int Index, const QString& Search) { clicks.emplace_back(Index, Search); };
    Press(0);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, 0);
    EXPECT_NE(clicks[0].second, QStringLiteral("0123456789"));
    EXPECT_TRUE(clicks[0].second.startsWith(QLatin1Char('a')));
    // The handler replaces the search.
    EXPECT_EQ(Grid.ActiveContact(), nullptr);
}

TEST_F(ContactButtonsTest, PressBetweenButtonsRepeatsTheLastOne)
{
    std::vector<std::pair<int, QString>> clicks;
    Bar.OnButtonClick = [&](TObject*, int Index, const QString& Search) { clicks.emplace_back(Index, Search); };
    const QPoint gap(Bar.width() / 2, RectBottom(Bar.Buttons()[3].Rect) + 1);
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, gap);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_pair(0, QString()));
    Press(3);
    QTest::mouseClick(&Bar, Qt::LeftButton, {}, gap);
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[2], clicks[1]);
    EXPECT_EQ(clicks[2].first, 3);
    // The right button does nothing.
    QTest::mouseClick(&Bar, Qt::RightButton, {}, Bar.Buttons()[5].Rect.center());
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(ContactButtonsTest, RadioStyleKeepsThePressedButtonDown)
{
    Bar.SetRadioStyle(true);
    Press(4);
    const QRect r = Bar.Buttons()[4].Rect;
    // Pressed, the frame's top-left is in shadow; raised, in highlight.
    const QImage down = Bar.grab().toImage();
    const QImage raisedLook = [&] {
        Bar.SetRadioStyle(false);
        QImage image = Bar.grab().toImage();
        Bar.SetRadioStyle(true);
        return image;
    }();
    EXPECT_NE(down.pixelColor(r.left(), r.top()), raisedLook.pixelColor(r.left(), r.top()));
    // After another repaint it is still down, and the neighbour is raised.
    const QImage again = Bar.grab().toImage();
    EXPECT_EQ(again.pixelColor(r.left(), r.top()), down.pixelColor(r.left(), r.top()));
    const QRect next = Bar.Buttons()[5].Rect;
    EXPECT_EQ(again.pixelColor(next.left(), next.top()), raisedLook.pixelColor(next.left(), next.top()));
}

}  // namespace
