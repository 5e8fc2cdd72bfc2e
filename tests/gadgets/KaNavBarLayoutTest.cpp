// The navigation bar's pure layout: folder buttons and the content area,
// items with large and small icons (few, many, scrolled), captions fitted
// to two lines, hit tests, drop positions and the folder-change frames.
// Text is measured by a fixed rule so the numbers do not depend on fonts.
#include "KaNavBarLayout.h"

#include <gtest/gtest.h>

namespace {

// Six pixels a character, lines 13 high, a font 11 high.
TKaNavMeasure FixedMeasure()
{
    TKaNavMeasure m;
    m.TextWidth = [](const QString& s) { return 6 * static_cast<int>(s.size()); };
    m.LineHeight = 13;
    m.FontHeight = 11;
    return m;
}

TKaNavBarInput Bar(int Width, int Height, int Folders, int Active, int Items = 0)
{
    TKaNavBarInput in;
    in.Width = Width;
    in.Height = Height;
    in.FolderCount = Folders;
    in.ActiveFolder = Active;
    in.ListsItems = true;
    for (int i = 0; i < Items; ++i)
        in.Items.push_back({QStringLiteral("Item %1").arg(i), true});
    in.ItemMeasure = FixedMeasure();
    in.SelectedMeasure = FixedMeasure();
    return in;
}

struct FolderCase {
    int folders, active;
    TKaFolderDrawingStyle style;
    std::vector<int> tops;
    int contentTop, contentBottom;
};

class NavFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(NavFolders, StackFromTopAndBottom)
{
    const FolderCase& c = GetParam();
    TKaNavBarInput in = Bar(120, 200, c.folders, c.active);
    in.DrawingStyle = c.style;
    const TKaNavBarLayout L = LayoutNavBar(in);
    std::vector<int> tops;
    for (const QRect& r : L.FolderRects) {
        EXPECT_EQ(r.width(), 120);
        EXPECT_EQ(r.height(), 20);
        tops.push_back(r.y());
    }
    EXPECT_EQ(tops, c.tops);
    EXPECT_EQ(L.ContentRect.y(), c.contentTop);
    EXPECT_EQ(BottomOf(L.ContentRect), c.contentBottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavFolders,
                         ::testing::Values(FolderCase{3, 0, dsDefButton, {0, 160, 180}, 20, 160},
                                           FolderCase{3, 1, dsDefButton, {0, 20, 180}, 40, 180},
                                           FolderCase{3, 2, dsDefButton, {0, 20, 40}, 60, 200},
                                           FolderCase{3, 0, dsEtchedButton, {0, 159, 179}, 20, 160},
                                           FolderCase{1, 0, dsDefButton, {0}, 20, 200},
                                           FolderCase{0, -1, dsDefButton, {}, 0, 200}));

TEST(NavItems, LargeIconsStackBelowTheActiveButton)
{
    TKaNavBarInput in = Bar(120, 300, 3, 0, 2);
    const TKaNavBarLayout L = LayoutNavBar(in);
    // Item area: 8 below the button, down to the next button + 1.
    EXPECT_EQ(L.ItemArea, Rect(0, 28, 120, 261));
    ASSERT_EQ(L.Items.size(), 2u);
    // No image list: a 32 x 32 box centred, 4 more for the hot frame.
    EXPECT_EQ(L.Items[0].IconRect, Rect(44, 28, 76, 64));
    // "Item 0" is 36 wide: label centred below the icon, one line.
    EXPECT_EQ(L.Items[0].LabelRect, Rect(42, 64, 42 + 37, 77));
    EXPECT_EQ(L.Items[0].DisplayName, QStringLiteral("Item 0"));
    // Next item after the text and the spacing (14).
    EXPECT_EQ(L.Items[1].IconRect.y(), 77 + 14);
    EXPECT_FALSE(L.UpVisible);
    EXPECT_FALSE(L.DownVisible);
}

TEST(NavItems, SmallIconsWithImages)
{
    TKaNavBarInput in = Bar(120, 300, 2, 1, 2);
    in.IconSize = isSmall;
    in.ImageWidth = 16;
    in.ImageHeight = 16;
    const TKaNavBarLayout L = LayoutNavBar(in);
    const int y = 40 + 8;
    EXPECT_EQ(L.Items[0].IconRect, Rect(8, y, 27, y + 16));
    EXPECT_EQ(L.Items[0].LabelRect, Rect(27, y, 27 + 37, y + 13));
    EXPECT_EQ(L.Items[1].IconRect.y(), y + 13 + 14);
}

struct ScrollCase {
    int items, top;
    bool up, down;
    int firstShown, lastShown;
};

class NavScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(NavScroll, ArrowsShowWhenItemsOverflow)
{
    const ScrollCase& c = GetParam();
    // Content 20..160: room for two large items (63 pixels each).
    TKaNavBarInput in = Bar(120, 200, 3, 0, c.items);
    in.TopItem = c.top;
    const TKaNavBarLayout L = LayoutNavBar(in);
    EXPECT_EQ(L.UpVisible, c.up);
    EXPECT_EQ(L.DownVisible, c.down);
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(L.Items.size()); ++i)
        if (L.Items[static_cast<size_t>(i)].Shown) {
            if (first < 0)
                first = i;
            last = i;
        }
    EXPECT_EQ(first, c.firstShown);
    EXPECT_EQ(last, c.lastShown);
    EXPECT_EQ(L.UpButton, QRect(100, 25, 17, 15));
    EXPECT_EQ(L.DownButton, QRect(100, 140, 17, 15));
}

INSTANTIATE_TEST_SUITE_P(Cases, NavScroll,
                         ::testing::Values(ScrollCase{2, 0, false, false, 0, 1}, ScrollCase{5, 0, false, true, 0, 2},
                                           ScrollCase{5, 2, true, true, 2, 4}, ScrollCase{5, 4, true, false, 4, 4},
                                           ScrollCase{5, 9, true, false, 4, 4}));

struct FitCase {
    const char* text;
    int width;
    const char* fitted;
};

class NavFitTwoLines : public ::testing::TestWithParam<FitCase> {};

TEST_P(NavFitTwoLines, Captions)
{
    EXPECT_EQ(FitTwoLines(QString::fromLatin1(GetParam().text), GetParam().width, FixedMeasure().TextWidth),
              QString::fromLatin1(GetParam().fitted));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavFitTwoLines,
    ::testing::Values(FitCase{"Contacts", 60, "Contacts"},                            // one line
                      FitCase{"  Contacts  ", 60, "Contacts"},                        // trimmed
                      FitCase{"Resource maintenance", 72, "Resource maintenance"},    // two words, two lines
                      FitCase{"Tasks of the whole team", 60, "Tasks of the who..."},  // three lines: cut
                      FitCase{"Appointments", 48, "Appoi..."},                        // one word too wide
                      FitCase{"Appointments today", 48, "Appoi... today"}));          // first word too wide

TEST(NavHitTest, FoldersThenItemsFromTheTopItem)
{
    TKaNavBarInput in = Bar(120, 300, 3, 0, 3);
    in.Items[1].Clickable = false;  // no caption: only its icon counts
    const TKaNavBarLayout L = LayoutNavBar(in);
    EXPECT_EQ(NavHitTest(L, {5, 5}), (TKaNavHit{0, -1}));
    EXPECT_EQ(NavHitTest(L, {5, 19}), (TKaNavHit{0, -1}));
    EXPECT_EQ(NavHitTest(L, {5, 20}), (TKaNavHit{-1, -1}));  // bottom edge excluded
    EXPECT_EQ(NavHitTest(L, {5, 285}), (TKaNavHit{2, -1}));
    EXPECT_EQ(NavHitTest(L, {60, 40}), (TKaNavHit{-1, 0}));  // icon
    EXPECT_EQ(NavHitTest(L, {60, 70}), (TKaNavHit{-1, 0}));  // label
    const QRect label1 = L.Items[1].LabelRect;
    EXPECT_EQ(NavHitTest(L, label1.center()), (TKaNavHit{-1, -1}));
    EXPECT_EQ(NavHitTest(L, L.Items[1].IconRect.center()), (TKaNavHit{-1, 1}));
    EXPECT_EQ(NavHitTest(L, {5, 70}), (TKaNavHit{-1, -1}));  // beside the label
}

TEST(NavDrop, GapsAboveItemsAndBelowTheLast)
{
    TKaNavBarInput in = Bar(120, 300, 3, 0, 2);
    const TKaNavBarLayout L = LayoutNavBar(in);
    // Above item 0: from the button bottom + 1 to its icon's top - 1.
    EXPECT_EQ(NavDropPosition(L, 0, {50, 22}), (TKaNavDrop{true, 0, 21 + (27 - 21) / 2}));
    // Between the items: from item 0's label bottom + 1 to item 1's icon top - 1.
    EXPECT_EQ(NavDropPosition(L, 0, {50, 80}), (TKaNavDrop{true, 1, 78 + (90 - 78) / 2}));
    // Below the last item: appended.
    const int lastBottom = BottomOf(L.Items[1].LabelRect);
    EXPECT_EQ(NavDropPosition(L, 0, {50, lastBottom + 10}), (TKaNavDrop{true, 2, lastBottom + 4}));
    // Over an item, on a button, or outside: no place.
    EXPECT_FALSE(NavDropPosition(L, 0, {60, 40}).Valid);
    EXPECT_FALSE(NavDropPosition(L, 0, {50, 10}).Valid);
    EXPECT_FALSE(NavDropPosition(L, 0, {50, 265}).Valid);
    EXPECT_FALSE(NavDropPosition(L, 0, {130, 150}).Valid);

    TKaNavBarInput empty = Bar(120, 300, 3, 0, 0);
    EXPECT_EQ(NavDropPosition(LayoutNavBar(empty), 0, {50, 100}), (TKaNavDrop{true, 0, 23}));
    EXPECT_FALSE(NavDropPosition(LayoutNavBar(Bar(120, 300, 0, -1)), -1, {50, 100}).Valid);
}

TEST(NavFolderChange, FramesScrollTowardsTheTravellingButtons)
{
    // 3 folders in 200 pixels, folder 0 open: content 20..160.
    const QRect content = Rect(0, 20, 120, 160);
    const auto later = NavFolderChangeFrames(content, 0, 2, 20, 2);
    // The area takes in the two buttons below and moves up 2 pixels a frame.
    ASSERT_EQ(later.size(), 89u);  // (180 - 2) / 2
    EXPECT_EQ(later[0], (TKaNavScrollFrame{Rect(0, 20, 120, 200), -2, Rect(0, 198, 120, 200)}));
    EXPECT_EQ(later.back().Offset, -178);
    EXPECT_EQ(later.back().Strip, Rect(0, 22, 120, 200));

    const auto earlier = NavFolderChangeFrames(Rect(0, 60, 120, 200), 2, 1, 20, 5);
    ASSERT_EQ(earlier.size(), 31u);  // (160 - 5) / 5
    EXPECT_EQ(earlier[0], (TKaNavScrollFrame{Rect(0, 40, 120, 200), 5, Rect(0, 40, 120, 45)}));
    EXPECT_EQ(NavFolderChangeFrames(content, 0, 1, 20, 0).size(), 159u);  // a step of 0 counts as 1
}

TEST(NavWrap, WordsIntoLines)
{
    const auto width = FixedMeasure().TextWidth;
    EXPECT_EQ(WrapWords(QStringLiteral("a bb ccc"), 30, width),
              (QStringList{QStringLiteral("a bb"), QStringLiteral("ccc")}));
    EXPECT_EQ(WrapWords(QStringLiteral("enormous"), 12, width), QStringList{QStringLiteral("enormous")});
    EXPECT_EQ(WrapWords(QString(), 12, width), QStringList{QString()});
}

}  // namespace
