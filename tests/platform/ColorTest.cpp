/*
 * Checks how a TColor packs its channels, how it converts to and from QColor, and how system
 * colours are looked up in the application's palette. Two tables hold the expected values, and the
 * tests loop over them with the entry's name as a trace. The value tests compare fixed numbers and
 * leave the palette alone. The palette tests change state shared by the whole process, so their
 * fixture saves the palette first and puts it back afterwards.
 */
#include "Color.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <vector>

namespace {

// The channels are written out apart from the constant, so the packed value is checked against
// numbers that do not derive from it.
struct TNamedColor {
    const char* Name;
    TColor Color;
    // Each from 0 to 255.
    int Red, Green, Blue;
};

// Values may repeat: clLtGray equals clSilver and clDkGray equals clGray, so a colour cannot be
// traced back to a single name.
const std::vector<TNamedColor> NamedColors = {
    {"clBlack", clBlack, 0, 0, 0},
    {"clMaroon", clMaroon, 128, 0, 0},
    {"clGreen", clGreen, 0, 128, 0},
    {"clOlive", clOlive, 128, 128, 0},
    {"clNavy", clNavy, 0, 0, 128},
    {"clPurple", clPurple, 128, 0, 128},
    {"clTeal", clTeal, 0, 128, 128},
    {"clGray", clGray, 128, 128, 128},
    {"clSilver", clSilver, 192, 192, 192},
    {"clRed", clRed, 255, 0, 0},
    {"clLime", clLime, 0, 255, 0},
    {"clYellow", clYellow, 255, 255, 0},
    {"clBlue", clBlue, 0, 0, 255},
    {"clFuchsia", clFuchsia, 255, 0, 255},
    {"clAqua", clAqua, 0, 255, 255},
    {"clWhite", clWhite, 255, 255, 255},
    {"clLtGray", clLtGray, 192, 192, 192},
    {"clDkGray", clDkGray, 128, 128, 128},
    {"clMoneyGreen", clMoneyGreen, 192, 220, 192},
    {"clSkyBlue", clSkyBlue, 166, 202, 240},
    {"clCream", clCream, 255, 251, 240},
    {"clMedGray", clMedGray, 160, 160, 164},
};

// Ties a system colour to its index and to the palette entry that must supply it.
struct TSystemCase {
    const char* Name;
    TColor Color;
    // The low part of the value; the top bit marks it as a system colour.
    unsigned Index;
    // Active for all entries but clGrayText, which reads the disabled text.
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// Index 25 is left out on purpose, as it has no colour. Several entries share a role, for instance
// clScrollBar and clBtnFace both use Button, so changing one role can change several system
// colours.
const std::vector<TSystemCase> SystemColors = {
    {"clScrollBar", clScrollBar, 0, QPalette::Active, QPalette::Button},
    {"clBackground", clBackground, 1, QPalette::Active, QPalette::Dark},
    {"clActiveCaption", clActiveCaption, 2, QPalette::Active, QPalette::Highlight},
    {"clInactiveCaption", clInactiveCaption, 3, QPalette::Active, QPalette::Mid},
    {"clMenu", clMenu, 4, QPalette::Active, QPalette::Window},
    {"clWindow", clWindow, 5, QPalette::Active, QPalette::Base},
    {"clWindowFrame", clWindowFrame, 6, QPalette::Active, QPalette::WindowText},
    {"clMenuText", clMenuText, 7, QPalette::Active, QPalette::WindowText},
    {"clWindowText", clWindowText, 8, QPalette::Active, QPalette::Text},
    {"clCaptionText", clCaptionText, 9, QPalette::Active, QPalette::HighlightedText},
    {"clActiveBorder", clActiveBorder, 10, QPalette::Active, QPalette::Button},
    {"clInactiveBorder", clInactiveBorder, 11, QPalette::Active, QPalette::Button},
    {"clAppWorkSpace", clAppWorkSpace, 12, QPalette::Active, QPalette::Dark},
    {"clHighlight", clHighlight, 13, QPalette::Active, QPalette::Highlight},
    {"clHighlightText", clHighlightText, 14, QPalette::Active, QPalette::HighlightedText},
    {"clBtnFace", clBtnFace, 15, QPalette::Active, QPalette::Button},
    {"clBtnShadow", clBtnShadow, 16, QPalette::Active, QPalette::Dark},
    {"clGrayText", clGrayText, 17, QPalette::Disabled, QPalette::Text},
    {"clBtnText", clBtnText, 18, QPalette::Active, QPalette::ButtonText},
    {"clInactiveCaptionText", clInactiveCaptionText, 19, QPalette::Active, QPalette::Midlight},
    {"clBtnHighlight", clBtnHighlight, 20, QPalette::Active, QPalette::Light},
    {"cl3DDkShadow", cl3DDkShadow, 21, QPalette::Active, QPalette::Shadow},
    {"cl3DLight", cl3DLight, 22, QPalette::Active, QPalette::Midlight},
    {"clInfoText", clInfoText, 23, QPalette::Active, QPalette::ToolTipText},
    {"clInfoBk", clInfoBk, 24, QPalette::Active, QPalette::ToolTipBase},
    {"clHotLight", clHotLight, 26, QPalette::Active, QPalette::Link},
    {"clGradientActiveCaption", clGradientActiveCaption, 27, QPalette::Active, QPalette::Highlight},
    {"clGradientInactiveCaption", clGradientInactiveCaption, 28, QPalette::Active, QPalette::Mid},
    {"clMenuHighlight", clMenuHighlight, 29, QPalette::Active, QPalette::Highlight},
    {"clMenuBar", clMenuBar, 30, QPalette::Active, QPalette::Window},
};

// Gives every palette role its own colour, and the disabled text yet
// another, for the length of a test.
class ColorPaletteTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before the new palette is set, or TearDown would restore the test's own
        // colours.
        FSaved = QApplication::palette();
        QPalette palette;
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole lies within the range of the loop but is no role that can hold a colour.
            if (role == QPalette::NoRole)
                continue;
            // Without a group this sets the role in all groups. Red differs for each role, so a
            // lookup in the wrong role is seen: Button, role 1, becomes (11, 101, 199).
            palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(10 + role, 100 + role, 200 - role));
        }
        // Has to follow the loop, which also writes the disabled group and would overwrite it.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
        QApplication::setPalette(palette);
    }
    // GoogleTest calls this even when an assertion has ended the test early, so later tests find
    // the palette as it was.
    void TearDown() override { QApplication::setPalette(FSaved); }

private:
    QPalette FSaved;
};

}  // namespace

TEST(ColorValues, ByteOrderIsBlueGreenRed)
{
    EXPECT_EQ(clRed, 0x000000FFu);
    EXPECT_EQ(clBlue, 0x00FF0000u);
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    // Three different bytes show a swapped channel: red 0x12 goes lowest, green 0x34 is shifted by
    // 8 and blue 0x56 by 16.
    EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412), 0x12);
    EXPECT_EQ(GetGValue(0x00563412), 0x34);
    EXPECT_EQ(GetBValue(0x00563412), 0x56);
}

TEST(ColorValues, NamedColorsConvertToTheirRgb)
{
    for (const TNamedColor& c : NamedColors) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Color, RGBColor(c.Red, c.Green, c.Blue));
        EXPECT_EQ(ToQColor(c.Color), QColor(c.Red, c.Green, c.Blue));
        // There and back must give the same value, and ColorToRGB must leave a plain colour
        // unchanged.
        EXPECT_EQ(FromQColor(ToQColor(c.Color)), c.Color);
        EXPECT_EQ(ColorToRGB(c.Color), c.Color);
        EXPECT_FALSE(IsSystemColor(c.Color));
    }
}

TEST(ColorValues, SystemColorsCarryTheirIndex)
{
    for (const TSystemCase& c : SystemColors) {
        SCOPED_TRACE(c.Name);
        // For example clBtnFace, index 15, is 0x8000000F.
        EXPECT_EQ(c.Color, 0x80000000u | c.Index);
        EXPECT_TRUE(IsSystemColor(c.Color));
    }
    // Both special values have the top bit clear, so they must not be taken for palette lookups.
    EXPECT_FALSE(IsSystemColor(clNone));
    EXPECT_FALSE(IsSystemColor(clDefault));
}

TEST(ColorValues, NoneAndDefault)
{
    EXPECT_EQ(clNone, 0x1FFFFFFFu);
    EXPECT_EQ(clDefault, 0x20000000u);
    // The two stay apart in Qt as well: clNone becomes a valid but fully transparent colour,
    // clDefault an invalid one, and each converts back to itself.
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);
    EXPECT_FALSE(ToQColor(clDefault).isValid());
    EXPECT_EQ(FromQColor(QColor(Qt::transparent)), clNone);
    EXPECT_EQ(FromQColor(QColor()), clDefault);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clDefault), clDefault);
}

TEST(ColorValues, FromQColorDropsAlphaAndConvertsOtherSpecs)
{
    // Partial alpha is simply lost; it does not turn the colour into clNone as full transparency
    // does.
    EXPECT_EQ(FromQColor(QColor(10, 20, 30, 128)), RGBColor(10, 20, 30));
    // Hue 0 at full saturation and value is pure red, and CMYK without ink is white, so both need
    // converting to RGB first.
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), clRed);
    EXPECT_EQ(FromQColor(QColor::fromCmyk(0, 0, 0, 0)), clWhite);
    for (TColor color : {0x000000u, 0x010203u, 0xABCDEFu, 0xFFFFFFu, 0x7F807Fu}) {
        SCOPED_TRACE(color);
        EXPECT_EQ(FromQColor(ToQColor(color)), color);
    }
}

TEST_F(ColorPaletteTest, SystemColorsFollowTheApplicationPalette)
{
    const QPalette palette = QApplication::palette();
    for (const TSystemCase& c : SystemColors) {
        SCOPED_TRACE(c.Name);
        const QColor expected = palette.color(c.Group, c.Role);
        EXPECT_EQ(ToQColor(c.Color), expected);
        EXPECT_EQ(ColorToRGB(c.Color), RGBColor(expected.red(), expected.green(), expected.blue()));
    }
    // Written from the fixture's formula instead of read from the palette, so the loop above
    // cannot pass merely because both sides share an error. Base is role 9, which gives (19, 109,
    // 191).
    EXPECT_EQ(ToQColor(clWindow), QColor(10 + QPalette::Base, 100 + QPalette::Base, 200 - QPalette::Base));
    EXPECT_EQ(ToQColor(clGrayText), QColor(1, 2, 3));
    // Index 25 and indices past the table have no colour.
    EXPECT_EQ(ColorToRGB(0x80000000u | 25), clBlack);
    // The table ends at index 30, so 31 is the first one past it.
    EXPECT_EQ(ColorToRGB(0x80000000u | 31), clBlack);
}

TEST_F(ColorPaletteTest, ChangingThePaletteChangesTheSystemColor)
{
    // A copy of the current palette with one role changed. The new colour must appear at once, so
    // a looked-up value may not be kept across a palette change.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    QApplication::setPalette(palette);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(7, 8, 9));
}
