// The LED label: each character's segments, how a caption fills the cells
// (points joining a cell, line breaks, cutting), the size rules and pixel
// probes of lit and unlit segments.
#include "KaLEDLabel.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The segments (1..16) a mask lights.
std::vector<int> Lit(std::uint16_t Mask)
{
    std::vector<int> segments;
    for (int s = 1; s <= 16; ++s)
        if (Mask & (1u << (16 - s)))
            segments.push_back(s);
    return segments;
}

struct DigitCase {
    char digit;
    std::vector<int> segments;
};

class LEDDigit : public ::testing::TestWithParam<DigitCase> {};

TEST_P(LEDDigit, LightsItsSegments) { EXPECT_EQ(Lit(LEDCharMask(QLatin1Char(GetParam().digit))), GetParam().segments); }

// Segments: 1 top, 2 upper left, 4 upper centre, 6 upper right, 7/8 middle,
// 9 lower left, 11 lower centre, 13 lower right, 14 bottom; 5 and 10 are
// the diagonals that draw the slanted strokes.
INSTANTIATE_TEST_SUITE_P(Digits, LEDDigit,
                         ::testing::Values(DigitCase{'0', {1, 2, 5, 6, 9, 10, 13, 14}}, DigitCase{'1', {4, 11}},
                                           DigitCase{'2', {1, 6, 7, 8, 9, 14}}, DigitCase{'3', {1, 6, 7, 8, 13, 14}},
                                           DigitCase{'4', {2, 6, 7, 8, 13}}, DigitCase{'5', {1, 2, 7, 8, 13, 14}},
                                           DigitCase{'6', {1, 2, 7, 8, 9, 13, 14}}, DigitCase{'7', {1, 6, 13}},
                                           DigitCase{'8', {1, 2, 6, 7, 8, 9, 13, 14}},
                                           DigitCase{'9', {1, 2, 6, 7, 8, 13, 14}}));

TEST(LEDFont, LettersPointsAndOthers)
{
    EXPECT_EQ(LEDCharMask(QLatin1Char('a')), LEDCharMask(QLatin1Char('A')));
    EXPECT_EQ(LEDCharMask(QLatin1Char('A')), 0xC788);
    EXPECT_EQ(LEDCharMask(QLatin1Char('Z')), 0x8844);
    EXPECT_EQ(Lit(LEDCharMask(QLatin1Char('.'))), std::vector<int>{15});
    EXPECT_EQ(Lit(LEDCharMask(QLatin1Char(','))), std::vector<int>{16});
    EXPECT_EQ(LEDCharMask(QLatin1Char('?')), 0);
    EXPECT_FALSE(IsLEDDrawable(QLatin1Char('?')));
    EXPECT_TRUE(IsLEDDrawable(QLatin1Char(':')));
    EXPECT_TRUE(IsLEDDrawable(QLatin1Char('\\')));
}

constexpr std::uint16_t M1 = 0x1020, M2 = 0x8784, M5 = 0xC30C, Point = 0x0002;

struct CellCase {
    const char* caption;
    int columns, rows;
    std::vector<TKaLEDCell> cells;
};

class LEDCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(LEDCells, FillTheGrid)
{
    EXPECT_EQ(LayoutLEDCells(QString::fromLatin1(GetParam().caption), GetParam().columns, GetParam().rows),
              GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(Captions, LEDCells,
                         ::testing::Values(
                             // The point joins the 2 and takes no cell.
                             CellCase{"12.5", 5, 1, {{0, 0, M1}, {0, 1, M2 | Point}, {0, 2, M5}, {0, 3, 0}, {0, 4, 0}}},
                             // A second point takes a slot of its own, not counted in Columns.
                             CellCase{"1..5", 3, 1, {{0, 0, M1 | Point}, {0, 1, Point}, {0, 2, M5}, {0, 3, 0}}},
                             // Longer than the grid: cut after the last cell.
                             CellCase{"1251", 2, 1, {{0, 0, M1}, {0, 1, M2}}},
                             // Running on into the next row, which is filled out.
                             CellCase{"125", 2, 2, {{0, 0, M1}, {0, 1, M2}, {1, 0, M5}, {1, 1, 0}}},
                             // A carriage return ends the row; a line feed is nothing.
                             CellCase{"1\r\n2", 2, 2, {{0, 0, M1}, {0, 1, 0}, {1, 0, M2}, {1, 1, 0}}},
                             // A short caption leaves blank rows.
                             CellCase{"1", 1, 2, {{0, 0, M1}, {1, 0, 0}}},
                             // A leading point gets a blank cell to join.
                             CellCase{".5", 2, 1, {{0, 0, Point}, {0, 1, M5}}},
                             // The colon is a cell of its own kind; unknown characters are blank.
                             CellCase{"1:?", 3, 1, {{0, 0, M1}, {0, 1, 0, true}, {0, 2, 0}}},
                             // A point after a full row still joins its cell.
                             CellCase{"12.", 2, 1, {{0, 0, M1}, {0, 1, M2 | Point}}}));

TEST(LEDLabel, SizeRulesResizeTheControl)
{
    TKaLEDLabel label;
    EXPECT_EQ(label.size(), QSize(170, 30));
    EXPECT_EQ(label.Caption(), QStringLiteral("LED-LABEL"));
    label.SetColumns(5);
    EXPECT_EQ(label.size(), QSize(5 * 17, 30));
    label.SetSize(3);
    EXPECT_EQ(label.size(), QSize(5 * 34, 60));
    label.SetRows(0);  // becomes 1: unchanged
    label.SetSize(1);
    EXPECT_EQ(label.Size(), 2);
    label.SetSize(40);
    EXPECT_EQ(label.Size(), 10);
    EXPECT_EQ(label.size(), QSize(5 * 17 * 9, 30 * 9));
}

TEST(LEDLabel, PaintsLitAndUnlitSegments)
{
    TKaLEDLabel label;
    label.SetSize(3);  // two pixels a unit
    label.SetColumns(2);
    label.SetCaption(QStringLiteral("1"));
    const QImage image = label.grab().toImage();
    // The first cell starts at x = Size. Upper centre (4) of the 1 is lit,
    // its top bar (1) unlit; the second, blank cell shows its top bar unlit
    // and no point at all.
    const auto at = [&](int ux, int uy, int cell) {
        return FromQColor(image.pixelColor(3 + cell * 34 + ux * 2, uy * 2));
    };
    EXPECT_EQ(at(7, 8, 0), clLime);
    EXPECT_EQ(at(7, 2, 0), RGBColor(50, 52, 14));
    EXPECT_EQ(at(7, 2, 1), RGBColor(50, 52, 14));
    EXPECT_EQ(at(15, 26, 1), clBlack);
    EXPECT_EQ(at(0, 0, 0), clBlack);
}

}  // namespace
