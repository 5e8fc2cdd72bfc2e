// Text on the canvas: metrics, the font's height rules, opaque cells and
// turned text, probed on white images. The shared test main makes every face
// DejaVu, so the numbers hold on every machine.
#include "Canvas.h"

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

using namespace kamitra::test;

namespace {

// GoogleTest builds a new fixture object for each test, so what one test draws never reaches the
// next.
class CanvasText : public ::testing::Test {
protected:
    // A test that draws a second picture has to fill this white again itself, or ink from the
    // first would count in its probes.
    QImage image = WhiteImage(120, 100);
};

// A round trip through the measured cell: whatever height -16 yields is set again as a positive
// height, and both measurements must come back the same. The width is compared too because it
// shows that the same character size was reached, not merely a cell of equal height.
TEST_F(CanvasText, NegativeHeightIsTheCharacterHeightAndPositiveTheCell)
{
    TCanvas canvas(&image);
    canvas.Font().SetHeight(-16);
    const int cell = canvas.TextHeight("Xg");
    const int width = canvas.TextWidth("Sample text");
    EXPECT_GT(cell, 16) << "ascent + descent exceed the em height";
    // The same font asked for by its cell height.
    canvas.Font().SetHeight(cell);
    EXPECT_EQ(canvas.TextHeight("Xg"), cell);
    EXPECT_EQ(canvas.TextWidth("Sample text"), width);
}

class CanvasCellHeight : public ::testing::TestWithParam<int> {};

TEST_P(CanvasCellHeight, TextHeightIsThePositiveHeight)
{
    // Smaller than most of the heights tested, which does not matter: the canvas is asked for
    // metrics and nothing is drawn.
    QImage image = WhiteImage(10, 10);
    TCanvas canvas(&image);
    canvas.Font().SetHeight(GetParam());
    // An empty string still has the full cell height, so the height must come from the font and
    // not from the glyphs in the text.
    EXPECT_EQ(canvas.TextHeight(""), GetParam());
}

INSTANTIATE_TEST_SUITE_P(CanvasFont, CanvasCellHeight, ::testing::Values(9, 13, 16, 19, 24, 40, 117));

TEST_F(CanvasText, HeightGrowsWithPointSize)
{
    TCanvas canvas(&image);
    int previous = 0;
    for (int size : {6, 8, 10, 12, 16, 24}) {
        canvas.Font().SetSize(size);
        const int height = canvas.TextHeight("X");
        EXPECT_GT(height, previous) << size << " pt";
        // A negative height is a character height, so negating it gives the em size, which the
        // cell must not fall below. For a positive height this check would hold trivially.
        EXPECT_GE(height, -canvas.Font().Height());
        previous = height;
    }
}

TEST_F(CanvasText, WidthsAreKernedAndExtentCombinesBoth)
{
    TCanvas canvas(&image);
    canvas.Font().SetSize(12);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    // Kerned as Qt sets text anywhere: a text need not be as wide as its
    // pieces, so the views measure what they fit whole.
    EXPECT_LT(canvas.TextWidth("AV"), canvas.TextWidth("A") + canvas.TextWidth("V"));
    // The kerned pair here is "T" with "o", so the split between the pieces falls exactly where
    // kerning pulls them together.
    EXPECT_LT(canvas.TextWidth("To."), canvas.TextWidth("T") + canvas.TextWidth("o."));
    EXPECT_EQ(canvas.TextExtent("Week"), QSize(canvas.TextWidth("Week"), canvas.TextHeight("Week")));
    // Measured before the style changes, so metrics kept from the regular font would show up as an
    // equal width below.
    const int regular = canvas.TextWidth("Week");
    canvas.Font().SetStyle(fsBold);
    EXPECT_GT(canvas.TextWidth("Week"), regular) << "a style change reaches the metrics";
}

TEST_F(CanvasText, AverageCharWidthIsPositiveStableAndScales)
{
    TCanvas canvas(&image);
    canvas.Font().SetHeight(-11);
    const int small = canvas.AverageCharWidth();
    EXPECT_GT(small, 0);
    EXPECT_EQ(canvas.AverageCharWidth(), small);
    // A second canvas on an image of another size shows that the average depends on the font and
    // not on the surface or on earlier calls.
    QImage other = WhiteImage(10, 10);
    TCanvas second(&other);
    second.Font().SetHeight(-11);
    EXPECT_EQ(second.AverageCharWidth(), small);
    canvas.Font().SetHeight(-33);
    // The height is tripled but the width need only more than double, which leaves room for
    // rounding to whole pixels: an average of 6 must exceed 12, where exact tripling would give
    // 18.
    EXPECT_GT(canvas.AverageCharWidth(), 2 * small);
}

TEST_F(CanvasText, FixedPitchMakesAllCharactersAsWide)
{
    TCanvas canvas(&image);
    // The name is the same for both measurements, so the pitch alone accounts for the difference
    // between them.
    canvas.Font().SetName("NoSuchFace");
    canvas.Font().SetPitch(fpFixed);
    EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
    canvas.Font().SetPitch(fpVariable);
    EXPECT_LT(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW"));
}

TEST_F(CanvasText, SolidBrushFillsTheTextCell)
{
    // Declared outside the inner scope because the pixels are probed after the canvas is gone,
    // when its painting has ended.
    QSize extent;
    {
        TCanvas canvas(&image);
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetColor(clYellow);
        extent = canvas.TextExtent("Hello");
        canvas.TextOut(10, 20, "Hello");
        // The pen moves right by the text width and keeps its y: a text 32 wide drawn at (10, 20)
        // leaves it at (42, 20).
        EXPECT_EQ(canvas.PenPos(), QPoint(10 + extent.width(), 20));
    }
    // Yellow is not white and so counts as ink, which makes the ink box the whole filled cell
    // rather than the glyphs alone.
    EXPECT_EQ(InkBox(image), QRect(QPoint(10, 20), extent));
    EXPECT_EQ(PixelColor(image, 10, 20), clYellow);
    // The last pixel of the cell lies at width - 1 and height - 1 from its corner; one further
    // would be outside.
    EXPECT_EQ(PixelColor(image, 10 + extent.width() - 1, 20 + extent.height() - 1), clYellow);
    EXPECT_FALSE(DarkBox(image).isEmpty());
}

TEST_F(CanvasText, ClearAndHatchedBrushesLeaveTheBackground)
{
    for (TBrushStyle style : {bsClear, bsDiagCross}) {
        // Both styles draw on the same image, so the first one's glyphs must be wiped before the
        // second is probed.
        image.fill(Qt::white);
        QSize extent;
        {
            TCanvas canvas(&image);
            canvas.Font().SetColor(clBlack);
            canvas.Brush().SetColor(clYellow);
            canvas.Brush().SetStyle(style);
            extent = canvas.TextExtent("Hello");
            canvas.TextOut(10, 20, "Hello");
        }
        const QRect ink = InkBox(image);
        EXPECT_FALSE(ink.isEmpty()) << style;
        EXPECT_TRUE(QRect(QPoint(10, 20), extent).contains(ink)) << style;
        // The cell's corner is free of glyphs, so it would turn yellow if the brush had filled the
        // cell.
        EXPECT_EQ(PixelColor(image, 10, 20), clWhite) << style;
    }
}

TEST_F(CanvasText, GlyphsTakeTheFontColourAndSitInTheCell)
{
    QSize extent;
    {
        TCanvas canvas(&image);
        canvas.Brush().SetStyle(bsClear);
        canvas.Font().SetColor(clRed);
        canvas.Font().SetHeight(-20);
        extent = canvas.TextExtent("HH");
        canvas.TextOut(5, 5, "HH");
    }
    const QRect ink = InkBox(image);
    EXPECT_TRUE(QRect(QPoint(5, 5), extent).contains(ink));
    // The capital H fills most of the ascent: its top is well inside the cell.
    EXPECT_GT(ink.height(), extent.height() / 2);
    const QPoint middle = ink.center();
    bool sawRed = false;
    // Antialiased edges are pink and the gaps are white, so the row through the middle is searched
    // for a single pixel of nearly pure red.
    for (int x = ink.left(); x <= ink.right(); ++x) {
        const QRgb rgb = image.pixel(x, middle.y());
        sawRed = sawRed || (qRed(rgb) > 200 && qGreen(rgb) < 60 && qBlue(rgb) < 60);
    }
    EXPECT_TRUE(sawRed);
}

// The extent is known only once the font has measured the text, so a case holds functions that
// work out the expected places instead of fixed rectangles.
struct TurnCase {
    // In tenths of a degree, counter-clockwise. Values outside one turn are allowed: -900 equals
    // 2700 and 4500 equals 900.
    int orientation;
    // Where the cell lies from the anchor, for a text w wide and h high.
    QRect (*cell)(QPoint anchor, int w, int h);
    // Where the pen must end: the anchor moved by the text width along the turned direction.
    QPoint (*penPos)(QPoint anchor, int w);
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its angle;
// without it the struct would be printed as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.orientation; }

class CanvasTurnedText : public ::testing::TestWithParam<TurnCase> {};

// Turned text rotates about its anchor, the cell's top-left corner:
// counter-clockwise, so 90 degrees runs upward and 270 downward.
TEST_P(CanvasTurnedText, CellTurnsAboutTheAnchor)
{
    const TurnCase& turn = GetParam();
    // Near the middle of the image, because the text runs from here in all four directions and its
    // cell must not be cut by an edge.
    const QPoint anchor(60, 50);
    QImage opaque = WhiteImage(120, 100);
    QImage clear = WhiteImage(120, 100);
    QSize extent;
    // The same text is drawn twice: the filled cell gives the exact outline, the clear one leaves
    // just the glyphs to be measured.
    for (QImage* image : {&opaque, &clear}) {
        TCanvas canvas(image);
        canvas.Font().SetColor(clBlack);
        canvas.Font().SetHeight(-14);
        canvas.Font().SetOrientation(turn.orientation);
        canvas.Brush().SetColor(clAqua);
        canvas.Brush().SetStyle(image == &opaque ? bsSolid : bsClear);
        extent = canvas.TextExtent("Wxyz");
        canvas.TextOut(anchor.x(), anchor.y(), "Wxyz");
        EXPECT_EQ(canvas.PenPos(), turn.penPos(anchor, extent.width()));
    }
    const QRect cell = turn.cell(anchor, extent.width(), extent.height());
    EXPECT_EQ(InkBox(opaque), cell);
    const QRect glyphs = DarkBox(clear);
    EXPECT_TRUE(cell.contains(glyphs)) << "glyphs outside the cell";
    // The text runs along the turned direction.
    const bool upright = turn.orientation % 1800 == 0;
    // At 0 and 1800 the text runs across, otherwise up or down. Three quarters of the width allows
    // for the blank space at both ends: for a width of 40 the glyphs must span more than 30
    // pixels.
    EXPECT_GT(upright ? glyphs.width() : glyphs.height(), extent.width() * 3 / 4);
}

// With w = 40, h = 17 and the anchor (60, 50), 900 expects the cell at x 60, y 10, 17 wide and 40
// high, so its last row, 49, lies just above the anchor. For 2700 the cell covers columns 43 to 59
// and starts at row 50.
INSTANTIATE_TEST_SUITE_P(
    CanvasFont, CanvasTurnedText,
    ::testing::Values(TurnCase{0, [](QPoint a, int w, int h) { return QRect(a.x(), a.y(), w, h); },
                               [](QPoint a, int w) { return a + QPoint(w, 0); }},
                      TurnCase{900, [](QPoint a, int w, int h) { return QRect(a.x(), a.y() - w, h, w); },
                               [](QPoint a, int w) { return a + QPoint(0, -w); }},
                      TurnCase{1800, [](QPoint a, int w, int h) { return QRect(a.x() - w, a.y() - h, w, h); },
                               [](QPoint a, int w) { return a + QPoint(-w, 0); }},
                      TurnCase{2700, [](QPoint a, int w, int h) { return QRect(a.x() - h, a.y(), h, w); },
                               [](QPoint a, int w) { return a + QPoint(0, w); }},
                      TurnCase{-900, [](QPoint a, int w, int h) { return QRect(a.x() - h, a.y(), h, w); },
                               [](QPoint a, int w) { return a + QPoint(0, w); }},
                      TurnCase{4500, [](QPoint a, int w, int h) { return QRect(a.x(), a.y() - w, h, w); },
                               [](QPoint a, int w) { return a + QPoint(0, -w); }}));

TEST_F(CanvasText, TextOutAngleLeavesTheFontAsItWas)
{
    QImage upright = WhiteImage(120, 100);
    {
        TCanvas canvas(&upright);
        canvas.Font().SetOrientation(900);
        canvas.TextOut(60, 50, "Up");
    }
    TCanvas canvas(&image);
    canvas.TextOutAngle(60, 50, 900, "Up");
    EXPECT_EQ(canvas.Font().Orientation(), 0);
    // This canvas is still in scope, so it is released before its image is read; elsewhere the end
    // of a block does that.
    canvas.Release();
    EXPECT_EQ(image, upright);
}

TEST_F(CanvasText, TextRectFillsAndClipsToItsRectangle)
{
    {
        TCanvas canvas(&image);
        canvas.Font().SetColor(clBlack);
        canvas.Font().SetHeight(-20);
        canvas.Brush().SetColor(clYellow);
        // An arbitrary pen position, set to show that TextRect, unlike TextOut, does not move the
        // pen.
        canvas.MoveTo(1, 1);
        // The text starts above and to the left of the rectangle and is too long for it, so it
        // must be clipped on several sides.
        canvas.TextRect(Rect(10, 10, 40, 25), 5, 5, "WWWWWWWW");
        EXPECT_EQ(canvas.PenPos(), QPoint(1, 1));
    }
    EXPECT_EQ(InkBox(image), Rect(10, 10, 40, 25));
    EXPECT_FALSE(DarkBox(image).isEmpty());

    image.fill(Qt::white);
    {
        TCanvas canvas(&image);
        canvas.Font().SetColor(clBlack);
        canvas.Font().SetHeight(-20);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRect(Rect(10, 10, 40, 25), 5, 5, "WWWWWWWW");
        EXPECT_FALSE(canvas.HasClip()) << "the text's clip is not left behind";
    }
    const QRect ink = InkBox(image);
    EXPECT_FALSE(ink.isEmpty());
    // With a clear brush there is no fill to reach the edges, so the ink need only lie inside the
    // rectangle.
    EXPECT_TRUE(Rect(10, 10, 40, 25).contains(ink));
}

TEST_F(CanvasText, ClipLimitsText)
{
    {
        TCanvas canvas(&image);
        // The filled cell carries ink right up to the clip's edge; glyphs alone could stop short
        // of it and leave the last column uncertain.
        canvas.Brush().SetColor(clYellow);
        canvas.SetClipRect(Rect(0, 0, 30, 100));
        canvas.TextOut(10, 10, "A long line of text");
    }
    // The right edge of a Rect is exclusive, while QRect::right() is the last column inside: a
    // clip from 0 to 30 ends at 29.
    EXPECT_EQ(InkBox(image).right(), 29);
}

}  // namespace
