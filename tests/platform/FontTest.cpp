// The font, pen and brush as values: size conversions, assignment across
// resolutions and change notification.
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

// Expected is a * b / c, rounded to the nearest integer.
struct MulDivCase {
    int a, b, c, expected;
};

class FontMulDiv : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(FontMulDiv, RoundsHalvesAwayFromZero)
{
    const MulDivCase& m = GetParam();
    EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected) << m.a << "*" << m.b << "/" << m.c;
}

// 8 * 96 / 72 is 10.67 and gives 11; 3 / 2 gives 2 and -3 / 2 gives -2. With 2000000000 * 3 the
// product no longer fits 32 bits and needs a wider type. A zero divisor gives -1, which a caller
// can't tell from a real result of -1.
INSTANTIATE_TEST_SUITE_P(Font, FontMulDiv,
                         ::testing::Values(MulDivCase{8, 96, 72, 11}, MulDivCase{-11, 72, 96, -8},
                                           MulDivCase{3, 1, 2, 2}, MulDivCase{-3, 1, 2, -2}, MulDivCase{3, -1, 2, -2},
                                           MulDivCase{5, 1, 4, 1}, MulDivCase{10, 1200, 72, 167},
                                           MulDivCase{2000000000, 3, 4, 1500000000}, MulDivCase{7, 0, 3, 0},
                                           MulDivCase{7, 3, 0, -1}));

struct SizeCase {
    int ppi, size, height;
};

class FontSize : public ::testing::TestWithParam<SizeCase> {};

// Height = -Size * PixelsPerInch / 72, rounded; and back again.
TEST_P(FontSize, ConvertsPointsToCharacterHeight)
{
    TFont font;
    // The resolution comes first because SetSize converts with the one in force; set afterwards,
    // it would leave the height as computed for 96.
    font.SetPixelsPerInch(GetParam().ppi);
    font.SetSize(GetParam().size);
    EXPECT_EQ(font.Height(), GetParam().height);
    EXPECT_EQ(font.Size(), GetParam().size);
}

// At 96 per inch, 10 points are 13.33 and give -13. Back again, 13 * 72 / 96 is 9.75 and rounds to
// 10, so these sizes survive the loss.
INSTANTIATE_TEST_SUITE_P(Font, FontSize,
                         ::testing::Values(SizeCase{96, 8, -11}, SizeCase{96, 9, -12}, SizeCase{96, 10, -13},
                                           SizeCase{96, 12, -16}, SizeCase{120, 8, -13}, SizeCase{72, 10, -10},
                                           SizeCase{600, 10, -83}, SizeCase{1200, 10, -167}));

TEST(FontSize, PositiveHeightGivesNegativeSize)
{
    TFont font;
    font.SetHeight(16);
    // The sign turns over in both directions: -16 * 72 / 96 = -12.
    EXPECT_EQ(font.Size(), -12);
}

TEST(FontSize, ChangingResolutionKeepsHeight)
{
    TFont font;
    font.SetHeight(-13);
    font.SetPixelsPerInch(1200);
    EXPECT_EQ(font.Height(), -13);
    // The height is what the font stores, so the size follows the resolution: 13 * 72 / 1200 =
    // 0.78, rounded to 1.
    EXPECT_EQ(font.Size(), 1);
}

TEST(FontAssign, SameResolutionCopiesEverything)
{
    TFont source;
    source.SetName("Courier New");
    source.SetHeight(17);
    source.SetColor(clRed);
    source.SetStyle(fsBold | fsUnderline);
    source.SetPitch(fpFixed);
    source.SetOrientation(900);
    TFont target;
    target.Assign(source);
    EXPECT_EQ(target.Data(), source.Data());
}

TEST(FontAssign, AcrossResolutionsKeepsThePointSize)
{
    TFont screen;
    screen.SetSize(10);
    screen.SetStyle(fsItalic);
    TFont printer;
    printer.SetPixelsPerInch(1200);
    printer.Assign(screen);
    EXPECT_EQ(printer.Size(), 10);
    // Assign carries the point size over, 10 * 1200 / 72 = 166.67. Copying the height of -13 would
    // have shrunk the text to about one point.
    EXPECT_EQ(printer.Height(), -167);
    // The target keeps its own resolution; only the look is taken from the source.
    EXPECT_EQ(printer.PixelsPerInch(), 1200);
    EXPECT_EQ(printer.Style(), TFontStyles(fsItalic));
}

// Counts its changes the way the library's owned fonts will: by overriding Changed().
class CountingFont : public TFont {
public:
    int changes = 0;

protected:
    // An override has to call the base method, as here, or the base's own part of the notification
    // is lost.
    void Changed() override
    {
        ++changes;
        TFont::Changed();
    }
};

TEST(FontChange, EachRealChangeNotifiesOnce)
{
    CountingFont font;
    int events = 0;
    TObject* sender = nullptr;
    font.OnChange = [&](TObject* s) {
        ++events;
        sender = s;
    };
    // Only growth is checked, so a holder may compare generations to see a change but shouldn't
    // count changes by their difference.
    const auto generation = font.Generation();
    font.SetName("Arial");
    font.SetSize(20);
    font.SetColor(clBlue);
    font.SetStyle(fsStrikeOut);
    font.SetPitch(fpVariable);
    font.SetOrientation(2700);
    EXPECT_EQ(font.changes, 6);
    EXPECT_EQ(events, 6);
    EXPECT_EQ(sender, &font);
    EXPECT_GT(font.Generation(), generation);

    font.SetName("Arial");
    font.SetSize(20);
    font.SetStyle(fsStrikeOut);
    EXPECT_EQ(font.changes, 6) << "setting the same value is no change";

    TFont other;
    // Several properties differ between the two fonts, yet listeners hear of them together, after
    // 6 changes the 7th.
    font.Assign(other);
    EXPECT_EQ(font.changes, 7) << "an assignment is one change";
}

TEST(FontChange, PenAndBrushNotifyToo)
{
    TPen pen;
    TBrush brush;
    int penEvents = 0;
    int brushEvents = 0;
    pen.OnChange = [&](TObject*) { ++penEvents; };
    brush.OnChange = [&](TObject*) { ++brushEvents; };
    pen.SetColor(clRed);
    pen.SetWidth(2);
    pen.SetStyle(psDash);
    pen.SetWidth(2);
    brush.SetColor(clRed);
    brush.SetStyle(bsCross);
    brush.SetStyle(bsCross);
    // Four pen calls give three events and three brush calls give two, as the repeated values are
    // no change.
    EXPECT_EQ(penEvents, 3);
    EXPECT_EQ(brushEvents, 2);

    TPen copy;
    copy.Assign(pen);
    EXPECT_EQ(copy.Color(), clRed);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Style(), psDash);
}

TEST(FontDefaults, MatchTheOldPlatform)
{
    const TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    // 8 points at 96 per inch are a height of -11, the pair tested in the size table.
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.PixelsPerInch(), 96);
    const TPen pen;
    EXPECT_EQ(pen.Color(), clBlack);
    EXPECT_EQ(pen.Width(), 1);
    EXPECT_EQ(pen.Style(), psSolid);
    const TBrush brush;
    EXPECT_EQ(brush.Color(), clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
}

}  // namespace
