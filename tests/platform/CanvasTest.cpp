// Shapes, lines, clipping, focus frames and state of the canvas, probed
// pixel by pixel on white RGB32 images.
#include "Canvas.h"

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QWidget>

#include <functional>

using namespace kamitra::test;

namespace {

// One drawing call and the bounding box of the pixels it should leave. An empty QRect stands for
// no ink at all.
struct InkCase {
    const char* name;
    std::function<void(TCanvas&)> draw;
    QRect expected;
};

// Prints the name, since the drawing function has no readable value.
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.name; }

class CanvasInkBox : public ::testing::TestWithParam<InkCase> {};

// Where the old drawing calls put their pixels: right and bottom edges are
// exclusive, line ends are left out.
TEST_P(CanvasInkBox, CoversExactlyTheOldPixels)
{
    // Larger than any expected box, so ink on the far side of a shape is caught too.
    QImage image = WhiteImage(24, 20);
    {
        TCanvas canvas(&image);
        canvas.Pen().SetColor(clBlack);
        // Pen and brush are both black, so outline and filling count alike. Cases about the
        // outline alone clear the brush themselves.
        canvas.Brush().SetColor(clBlack);
        GetParam().draw(canvas);
    }
    // Compares the bounding box only. Which colour goes where inside a shape is left to the tests
    // further down.
    EXPECT_EQ(InkBox(image), GetParam().expected);
}

// Rect takes edges and QRect a size, so Rect(2, 3, 7, 9) equals QRect(2, 3, 5, 6). A line leaves
// out its end and not its start: from 12 to 2 it covers 12 down to 3, hence a box from 3 to 13.
// Without a pen, Rectangle(2, 2, 10, 8) loses its last column and row and ends at 9 and 7. A
// polyline leaves out only its very last point, so its corners are drawn.
INSTANTIATE_TEST_SUITE_P(CanvasShapes, CanvasInkBox, ::testing::Values(
    InkCase{"FillRect", [](TCanvas& c) { c.FillRect(Rect(2, 3, 7, 9)); }, Rect(2, 3, 7, 9)},
    InkCase{"Rectangle", [](TCanvas& c) { c.Rectangle(2, 2, 10, 8); }, Rect(2, 2, 10, 8)},
    InkCase{"RectangleFromQRect", [](TCanvas& c) { c.Rectangle(QRect(2, 3, 5, 6)); }, QRect(2, 3, 5, 6)},
    InkCase{"RectangleReversedCorners", [](TCanvas& c) { c.Rectangle(10, 8, 2, 2); }, Rect(2, 2, 10, 8)},
    InkCase{"RectangleClearPen",
            [](TCanvas& c) { c.Pen().SetStyle(psClear); c.Rectangle(2, 2, 10, 8); }, Rect(2, 2, 9, 7)},
    InkCase{"RectangleWideInsideFrame",
            [](TCanvas& c) {
                // Three pixels wide, yet psInsideFrame keeps the outline within the given corners.
                // The centred case after this one uses the same corners and reaches one pixel
                // further on each side.
                c.Pen().SetWidth(3);
                c.Pen().SetStyle(psInsideFrame);
                // Clears the filling, so the box is made by the outline alone.
                c.Brush().SetStyle(bsClear);
                c.Rectangle(2, 2, 14, 12);
            },
            Rect(2, 2, 14, 12)},
    InkCase{"RectangleWideCentred",
            [](TCanvas& c) { c.Pen().SetWidth(3); c.Brush().SetStyle(bsClear); c.Rectangle(2, 2, 14, 12); },
            Rect(1, 1, 15, 13)},
    InkCase{"FrameRect", [](TCanvas& c) { c.FrameRect(Rect(2, 2, 10, 8)); }, Rect(2, 2, 10, 8)},
    InkCase{"Ellipse", [](TCanvas& c) { c.Brush().SetStyle(bsClear); c.Ellipse(2, 2, 14, 12); }, Rect(2, 2, 14, 12)},
    InkCase{"RoundRect",
            [](TCanvas& c) { c.Brush().SetStyle(bsClear); c.RoundRect(2, 2, 14, 12, 4, 4); }, Rect(2, 2, 14, 12)},
    InkCase{"LineToRight", [](TCanvas& c) { c.MoveTo(2, 5); c.LineTo(12, 5); }, Rect(2, 5, 12, 6)},
    InkCase{"LineToLeft", [](TCanvas& c) { c.MoveTo(12, 5); c.LineTo(2, 5); }, Rect(3, 5, 13, 6)},
    InkCase{"LineToDown", [](TCanvas& c) { c.MoveTo(5, 2); c.LineTo(5, 12); }, Rect(5, 2, 6, 12)},
    InkCase{"LineToUp", [](TCanvas& c) { c.MoveTo(5, 12); c.LineTo(5, 2); }, Rect(5, 3, 6, 13)},
    InkCase{"LineToDiagonal", [](TCanvas& c) { c.MoveTo(2, 2); c.LineTo(10, 10); }, Rect(2, 2, 10, 10)},
    InkCase{"LineToDiagonalBack", [](TCanvas& c) { c.MoveTo(10, 10); c.LineTo(2, 2); }, Rect(3, 3, 11, 11)},
    InkCase{"LineToOnePixel", [](TCanvas& c) { c.MoveTo(4, 4); c.LineTo(5, 4); }, QRect(4, 4, 1, 1)},
    InkCase{"LineToSamePoint", [](TCanvas& c) { c.MoveTo(4, 4); c.LineTo(4, 4); }, QRect()},
    InkCase{"Polyline",
            [](TCanvas& c) { c.Polyline(QPolygon({QPoint(2, 2), QPoint(10, 2), QPoint(10, 8)})); },
            Rect(2, 2, 11, 8)},
    InkCase{"PolylineEndingLeft",
            [](TCanvas& c) { c.Polyline(QPolygon({QPoint(10, 2), QPoint(10, 8), QPoint(2, 8)})); },
            Rect(3, 2, 11, 9)},
    InkCase{"Polygon",
            [](TCanvas& c) {
                // The corner points themselves are drawn, so the box ends at 13 and 11, one past
                // the largest coordinates. A Rectangle with these corners would end at 12 and 10.
                c.Polygon(QPolygon({QPoint(2, 2), QPoint(12, 2), QPoint(12, 10), QPoint(2, 10)}));
            },
            Rect(2, 2, 13, 11)},
    InkCase{"SetPixels", [](TCanvas& c) { c.SetPixels(3, 4, clRed); }, QRect(3, 4, 1, 1)},
    InkCase{"ClearBrushFillsNothing", [](TCanvas& c) { c.Brush().SetStyle(bsClear); c.FillRect(Rect(2, 2, 9, 9)); },
            QRect()}),
    [](const ::testing::TestParamInfo<InkCase>& info) { return std::string(info.param.name); });

TEST(CanvasShapes, RectangleFillsInsideWithBrushAndEdgesWithPen)
{
    QImage image = WhiteImage(16, 12);
    {
        TCanvas canvas(&image);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clRed);
        canvas.Rectangle(2, 2, 10, 8);
    }
    EXPECT_EQ(PixelColor(image, 2, 2), clBlack);
    // With exclusive edges at 10 and 8, the last outline pixel is (9, 7) and the last filled one
    // is (8, 6).
    EXPECT_EQ(PixelColor(image, 9, 7), clBlack);
    EXPECT_EQ(PixelColor(image, 3, 3), clRed);
    EXPECT_EQ(PixelColor(image, 8, 6), clRed);
    EXPECT_EQ(PixelColor(image, 10, 7), clWhite);
}

TEST(CanvasShapes, ClearPenRectangleLeavesLastColumnAndRowEmpty)
{
    QImage image = WhiteImage(16, 12);
    {
        TCanvas canvas(&image);
        // Without a pen, the filling doesn't grow into the space of the outline on the right and
        // at the bottom.
        canvas.Pen().SetStyle(psClear);
        canvas.Brush().SetColor(clRed);
        canvas.Rectangle(2, 2, 10, 8);
    }
    EXPECT_EQ(PixelColor(image, 2, 2), clRed);
    EXPECT_EQ(PixelColor(image, 8, 6), clRed);
    // Column 9 and row 7 are where a visible pen would have drawn. They stay white here, while (8,
    // 6) is still filled.
    EXPECT_EQ(PixelColor(image, 9, 6), clWhite);
    EXPECT_EQ(PixelColor(image, 8, 7), clWhite);
}

TEST(CanvasShapes, FrameRectLeavesInsideUntouched)
{
    QImage image = WhiteImage(16, 12);
    {
        TCanvas canvas(&image);
        // The frame takes its colour from the brush and not from the pen, so only the brush is
        // set.
        canvas.Brush().SetColor(clBlue);
        canvas.FrameRect(Rect(2, 2, 10, 8));
    }
    EXPECT_EQ(PixelColor(image, 2, 2), clBlue);
    EXPECT_EQ(PixelColor(image, 9, 7), clBlue);
    // The frame is one pixel wide, so the next pixel inwards at both corners is already untouched.
    EXPECT_EQ(PixelColor(image, 3, 3), clWhite);
    EXPECT_EQ(PixelColor(image, 8, 6), clWhite);
}

TEST(CanvasLines, LineToMovesThePenPosition)
{
    QImage image = WhiteImage(16, 16);
    TCanvas canvas(&image);
    canvas.MoveTo(1, 2);
    EXPECT_EQ(canvas.PenPos(), QPoint(1, 2));
    // The second LineTo has no MoveTo before it: it starts where this line ended.
    canvas.LineTo(9, 2);
    EXPECT_EQ(canvas.PenPos(), QPoint(9, 2));
    canvas.LineTo(9, 9);
    EXPECT_EQ(canvas.PenPos(), QPoint(9, 9));
    // The corner is drawn by the second line, the final end point by none.
    EXPECT_TRUE(IsInk(image, 9, 2));
    // The second line covers rows 2 to 8 of column 9 and stops before its end point in row 9.
    EXPECT_TRUE(IsInk(image, 9, 8));
    EXPECT_FALSE(IsInk(image, 9, 9));
}

TEST(CanvasLines, PolylineKeepsThePenPosition)
{
    QImage image = WhiteImage(16, 16);
    TCanvas canvas(&image);
    canvas.MoveTo(3, 4);
    // Starts at its own first point, so the position set by MoveTo is neither used nor changed.
    canvas.Polyline(QPolygon({QPoint(0, 0), QPoint(8, 8)}));
    EXPECT_EQ(canvas.PenPos(), QPoint(3, 4));
}

// A pen and the number of pixels it should draw on a line of 24. That length is one full period of
// the dash, dash-dot and dash-dot-dot patterns and four periods of the dot pattern.
struct PenStyleCase {
    TPenStyle style;
    int width;
    int inkOf24;  // pixels of a 24-pixel line that are drawn
};

class CanvasPenStyle : public ::testing::TestWithParam<PenStyleCase> {};

// The old dash lengths: dash 18/6, dot 3/3, dash-dot 9/6/3/6,
// dash-dot-dot 9/3/3/3/3/3; wider styled pens draw solid.
TEST_P(CanvasPenStyle, DrawsTheOldDashLengths)
{
    // The image is 8 columns wider than the line, which leaves room to look for ink past its end.
    QImage image = WhiteImage(32, 12);
    {
        TCanvas canvas(&image);
        canvas.Pen().SetStyle(GetParam().style);
        canvas.Pen().SetWidth(GetParam().width);
        canvas.MoveTo(0, 5);
        canvas.LineTo(24, 5);
    }
    // Dash gives 18 of 24, dot 4 * 3 = 12, dash-dot 9 + 3 = 12 and dash-dot-dot 9 + 3 + 3 = 15.
    // Counting in row 5 alone also works for the wider pens, as that row is on the line.
    EXPECT_EQ(CountInk(image, QRect(0, 5, 24, 1)), GetParam().inkOf24);
    // Wider pens have round ends that reach past the end point.
    if (GetParam().width <= 1) {
        EXPECT_EQ(CountInk(image, QRect(24, 0, 8, 12)), 0) << "past the end point";
    }
}

// Width 0 has to draw like width 1. The last two cases have styled pens of width 2 and 3, which
// must cover all 24 pixels instead of showing gaps.
INSTANTIATE_TEST_SUITE_P(CanvasLines, CanvasPenStyle,
                         ::testing::Values(PenStyleCase{psSolid, 1, 24}, PenStyleCase{psSolid, 0, 24},
                                           PenStyleCase{psInsideFrame, 1, 24}, PenStyleCase{psDash, 1, 18},
                                           PenStyleCase{psDot, 1, 12}, PenStyleCase{psDashDot, 1, 12},
                                           PenStyleCase{psDashDotDot, 1, 15}, PenStyleCase{psClear, 1, 0},
                                           PenStyleCase{psDash, 2, 24}, PenStyleCase{psDot, 3, 24}));

// Describes a hatch by the lines it consists of. The functions number the lines from 0 to 7, and
// all pixels on one line get the same number.
struct HatchCase {
    TBrushStyle style;
    const char* name;
    // Which of the 8 parallel lines of the pattern a pixel lies on, for each
    // direction the style has.
    int (*lineA)(int x, int y);
    // Null for the styles with a single direction. The search in the test then ignores its second
    // offset.
    int (*lineB)(int x, int y);
};

void PrintTo(const HatchCase& c, std::ostream* os) { *os << c.name; }

// The mask with 7 is a remainder by 8 that stays between 0 and 7 for negative values too, which
// Falling needs: for x = 0 and y = 1 it gives 7.
int Row(int, int y) { return y & 7; }
int Column(int x, int) { return x & 7; }
// The difference stays the same going right and down together, as y grows downwards.
int Falling(int x, int y) { return (x - y) & 7; }
int Rising(int x, int y) { return (x + y) & 7; }

// Raster devices use Qt's hatch patterns; vector devices get the canvas's
// own lines, seen here through a recorded picture played onto an image.
class CanvasHatch : public ::testing::TestWithParam<std::tuple<HatchCase, bool>> {};

// Hatches are 8-pixel patterns of lines in the brush colour; between them the
// background shows through.
TEST_P(CanvasHatch, DrawsLinesOverTheBackground)
{
    const auto& [hatch, onVector] = GetParam();
    // Two periods of the pattern in each direction, so its repetition is checked as well.
    QImage image(16, 16, QImage::Format_RGB32);
    // Red rather than white, so a hatch that also painted white between its lines would be
    // noticed.
    image.fill(QColor(Qt::red));
    // Shared by the canvases below, so the vector and the raster device get exactly the same
    // calls.
    const auto fill = [&hatch = hatch](TCanvas& canvas) {
        canvas.Brush().SetColor(clBlack);
        canvas.Brush().SetStyle(hatch.style);
        canvas.FillRect(QRect(0, 0, 16, 16));
    };
    if (onVector) {
        QPicture picture;
        {
            // The block closes the canvas, and with it the recording, before the picture is
            // played.
            TCanvas canvas(&picture);
            ASSERT_FALSE(canvas.IsRaster());
            // The same resolution as an image, so one recorded unit falls on one pixel when
            // played.
            ASSERT_EQ(canvas.PixelsPerInch(), 96);
            fill(canvas);
        }
        {
            QPainter painter(&image);
            picture.play(&painter);
        }
        // A second image, hatched directly, serves as the model for the played one.
        QImage raster(16, 16, QImage::Format_RGB32);
        raster.fill(QColor(Qt::red));
        {
            TCanvas canvas(&raster);
            fill(canvas);
        }
        EXPECT_EQ(image, raster) << "vector hatch lines fall on the raster pattern's pixels";
    } else {
        TCanvas canvas(&image);
        fill(canvas);
    }
    // Rules out a third colour, such as the blended pixels of smoothed lines, because the
    // comparison below only asks whether a pixel is black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_TRUE(PixelColor(image, x, y) == clBlack || PixelColor(image, x, y) == clRed) << x << "," << y;
    // Some choice of one line per direction gives exactly the black pixels.
    const auto matches = [&](int a, int b) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // With two directions a pixel counts if it lies on either line, so crossings are
                // covered as well.
                const bool onLine = hatch.lineA(x, y) == a || (hatch.lineB && hatch.lineB(x, y) == b);
                // Fails both for a line pixel that isn't black and for a black pixel off the
                // lines, so the match is exact.
                if (onLine != (PixelColor(image, x, y) == clBlack))
                    return false;
            }
        return true;
    };
    // The position of the pattern is left open and only its shape is tested: 8 offsets are tried
    // for one direction and up to 64 for two.
    bool found = false;
    for (int a = 0; a < 8 && !found; ++a)
        for (int b = 0; b < (hatch.lineB ? 8 : 1) && !found; ++b)
            found = matches(a, b);
    EXPECT_TRUE(found);
}

// Combines the six styles with both kinds of device, twelve tests in all.
INSTANTIATE_TEST_SUITE_P(CanvasBrush, CanvasHatch,
                         ::testing::Combine(::testing::Values(HatchCase{bsHorizontal, "Horizontal", Row, nullptr},
                                                              HatchCase{bsVertical, "Vertical", Column, nullptr},
                                                              HatchCase{bsFDiagonal, "FDiagonal", Falling, nullptr},
                                                              HatchCase{bsBDiagonal, "BDiagonal", Rising, nullptr},
                                                              HatchCase{bsCross, "Cross", Row, Column},
                                                              HatchCase{bsDiagCross, "DiagCross", Falling, Rising}),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<HatchCase, bool>>& info) {
                             // The flag becomes part of the name, since each style name occurs
                             // twice.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Vector" : "Raster");
                         });

TEST(CanvasClip, ClipRectIsTheDeviceWhenNothingClips)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    // ClipRect alone can't tell a missing clip from one as large as the device, so HasClip is
    // checked too.
    EXPECT_FALSE(canvas.HasClip());
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 30, 20));
}

TEST(CanvasClip, ClipRectLimitsAFill)
{
    QImage image = WhiteImage(30, 20);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clBlack);
        canvas.SetClipRect(Rect(5, 5, 10, 12));
        EXPECT_EQ(canvas.ClipRect(), Rect(5, 5, 10, 12));
        // Fills the whole device, so the edges of the ink come from the clip alone.
        canvas.FillRect(QRect(0, 0, 30, 20));
    }
    EXPECT_EQ(InkBox(image), Rect(5, 5, 10, 12));
}

TEST(CanvasClip, ClipRegionWithAHoleLeavesTheHole)
{
    QImage image = WhiteImage(30, 20);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clBlack);
        // The outer area covers columns 2 to 19 and rows 2 to 14, the hole pixels 6 to 9 in both
        // directions.
        const TRegion area = TRegion::FromRect(2, 2, 20, 15).Subtracted(TRegion::FromRect(6, 6, 10, 10));
        canvas.SetClipRegion(area);
        // ClipRect gives the bounding box, which says nothing about the hole. The pixels checked
        // below do.
        EXPECT_EQ(canvas.ClipRect(), Rect(2, 2, 20, 15));
        canvas.FillRect(QRect(0, 0, 30, 20));
    }
    EXPECT_EQ(InkBox(image), Rect(2, 2, 20, 15));
    // The four probes lie on the diagonal just before, inside and just after the hole.
    EXPECT_TRUE(IsInk(image, 5, 5));
    EXPECT_FALSE(IsInk(image, 6, 6));
    EXPECT_FALSE(IsInk(image, 9, 9));
    EXPECT_TRUE(IsInk(image, 10, 10));
}

TEST(CanvasClip, IntersectNarrowsAndResetWidensAgain)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    // There is no clip yet, so this first call narrows the whole device. The second one leaves
    // what both have in common, from 10 to 20 across and from 5 to 20 down.
    canvas.IntersectClipRect(Rect(0, 0, 20, 20));
    canvas.IntersectClipRect(Rect(10, 5, 30, 20));
    EXPECT_EQ(canvas.ClipRect(), Rect(10, 5, 20, 20));
    canvas.ResetClip();
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 30, 20));
    canvas.Brush().SetColor(clBlack);
    canvas.FillRect(QRect(0, 0, 30, 20));
    // The canvas lives until the end of the test, so it is released here to finish painting before
    // the image is examined.
    canvas.Release();
    EXPECT_EQ(InkBox(image), QRect(0, 0, 30, 20));
}

TEST(CanvasClip, ClipOutsideTheDeviceGivesAnEmptyBox)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    // Lies wholly beyond the 30 x 20 image. The result has to be an empty box and must not fall
    // back to the whole device, which would mean no clip.
    canvas.SetClipRect(Rect(40, 40, 50, 50));
    EXPECT_TRUE(canvas.ClipRect().isEmpty());
}

// A picture with many colours, so that an inversion shows everywhere.
QImage Colourful(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Each channel follows its own formula. Inverting flips every bit, so no value stays the same
    // and each inverted pixel can be detected.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 9 % 256, y * 13 % 256, (x * y) % 256));
    return image;
}

TEST(CanvasFocusRect, SecondCallRestoresThePixels)
{
    QImage image = Colourful(30, 20);
    const QImage before = image;
    TCanvas canvas(&image);
    canvas.DrawFocusRect(Rect(3, 4, 20, 15));
    // Ends the painting so the image can be copied. The next drawing call takes the image up again
    // by itself.
    canvas.Release();
    // A deep copy, so the second focus rectangle can't change the state kept for the checks below.
    const QImage once = image.copy();
    // Inverting the same pixels again brings back the old ones, which works only if both calls
    // pick the same dots.
    canvas.DrawFocusRect(Rect(3, 4, 20, 15));
    canvas.Release();
    EXPECT_EQ(image, before);

    // Once: only frame pixels change, every other one, inverted.
    int changed = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The frame is what lies in the outer rectangle but not in the one a pixel smaller on
            // each side.
            const bool onFrame = Rect(3, 4, 20, 15).contains(x, y) && !Rect(4, 5, 19, 14).contains(x, y);
            const bool differs = once.pixel(x, y) != before.pixel(x, y);
            if (!onFrame) {
                EXPECT_FALSE(differs) << x << "," << y;
            } else if (differs) {
                ++changed;
                // The mask leaves out the alpha byte, which the inversion of the colour doesn't
                // concern.
                EXPECT_EQ(once.pixel(x, y) & RGB_MASK, ~before.pixel(x, y) & RGB_MASK);
                // The dots sit where x + y is even, counted from the device's corner and not from
                // the rectangle's.
                EXPECT_EQ((x + y) % 2, 0) << x << "," << y;
            }
        }
    }
    // Two rows of 17 pixels, corners included, and two sides of 9 give 52. Half of that is 26, and
    // two more or fewer are accepted.
    const int perimeter = 2 * 17 + 2 * 9;
    EXPECT_GE(changed, perimeter / 2 - 2);
    EXPECT_LE(changed, perimeter / 2 + 2);
}

TEST(CanvasState, SaverRestoresToolsClipAndPenPosition)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    canvas.Pen().SetColor(clRed);
    canvas.Brush().SetStyle(bsCross);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-14);
    canvas.MoveTo(3, 4);
    // Measured before saving, to show later that text is measured with the restored font and not
    // just that the font's properties are back.
    const int widthBefore = canvas.TextWidth("Sample");
    {
        // The saver restores the state when it goes out of scope, so it needs a name: an unnamed
        // one would end in this same line.
        const TCanvasSaver saved = canvas.Save();
        canvas.Pen().SetColor(clBlue);
        canvas.Pen().SetWidth(4);
        canvas.Pen().SetStyle(psDot);
        canvas.Brush().SetColor(clYellow);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Font().SetHeight(-30);
        canvas.Font().SetStyle(fsBold);
        canvas.SetClipRect(Rect(1, 1, 5, 5));
        canvas.MoveTo(10, 10);
        // Shows that the larger bold font took effect. Without this, the equal widths at the end
        // would prove nothing.
        EXPECT_NE(canvas.TextWidth("Sample"), widthBefore);
    }
    EXPECT_EQ(canvas.Pen().Color(), clRed);
    // The width, the pen style and the brush colour were not set before saving, so their defaults
    // must come back as well.
    EXPECT_EQ(canvas.Pen().Width(), 1);
    EXPECT_EQ(canvas.Pen().Style(), psSolid);
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    EXPECT_EQ(canvas.Brush().Style(), bsCross);
    EXPECT_EQ(canvas.Font().Name(), "Arial");
    EXPECT_EQ(canvas.Font().Height(), -14);
    EXPECT_EQ(canvas.Font().Style(), TFontStyles());
    // Nothing was clipped when the state was saved, so restoring has to remove the clip
    // altogether.
    EXPECT_FALSE(canvas.HasClip());
    EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 30, 20));
    EXPECT_EQ(canvas.PenPos(), QPoint(3, 4));
    EXPECT_EQ(canvas.TextWidth("Sample"), widthBefore);
}

TEST(CanvasState, EarlyRestoreHappensOnce)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    TCanvasSaver saved = canvas.Save();
    canvas.Brush().SetColor(clRed);
    // Restores before the saver's scope ends, and from then on the saver is spent.
    saved.Restore();
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    canvas.Brush().SetColor(clGreen);
    // Changes nothing: the green set after the first call stays, where a second restore would
    // bring back white.
    saved.Restore();
    EXPECT_EQ(canvas.Brush().Color(), clGreen);
}

TEST(CanvasState, SaversNest)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    {
        const TCanvasSaver outer = canvas.Save();
        canvas.SetClipRect(Rect(0, 0, 10, 10));
        {
            const TCanvasSaver inner = canvas.Save();
            // Narrows the outer clip of 0 to 10 with 5 to 20, which leaves 5 to 10 in both
            // directions.
            canvas.IntersectClipRect(Rect(5, 5, 20, 20));
            EXPECT_EQ(canvas.ClipRect(), Rect(5, 5, 10, 10));
        }
        // The inner saver puts back the clip that was set when it was made, and the outer one then
        // returns to no clip.
        EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 10, 10));
    }
    EXPECT_FALSE(canvas.HasClip());
}

TEST(CanvasDevice, BorrowedPainterGetsItsStateBack)
{
    QImage image = WhiteImage(30, 20);
    QPainter painter(&image);
    // Pen, smoothing and clip all differ from a new painter's defaults, so a canvas that reset
    // them instead of restoring them would fail below.
    painter.setPen(QPen(Qt::green, 5));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(QRect(0, 0, 10, 10));
    {
        TCanvas canvas(&painter);
        canvas.Brush().SetColor(clBlack);
        canvas.Pen().SetColor(clBlue);
        // Reaches beyond the painter's clip, which ends at 10. Only the part common to both, 5 to
        // 10, may be reported and painted.
        canvas.SetClipRect(Rect(5, 5, 30, 20));
        canvas.FillRect(QRect(0, 0, 30, 20));
        EXPECT_EQ(canvas.ClipRect(), Rect(5, 5, 10, 10));
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.pen().width(), 5);
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    EXPECT_EQ(painter.clipRegion(), QRegion(0, 0, 10, 10));
    // The painter belongs to the test and is still active after the canvas is gone, so the test
    // ends it before examining the image.
    painter.end();
    // The canvas's own clip lies within the painter's.
    EXPECT_EQ(InkBox(image), Rect(5, 5, 10, 10));
}

TEST(CanvasDevice, ResetClipOnABorrowedPainterKeepsItsClip)
{
    QImage image = WhiteImage(30, 20);
    QPainter painter(&image);
    painter.setClipRect(QRect(0, 0, 12, 8));
    {
        TCanvas canvas(&painter);
        // On a borrowed painter the outer limit is the painter's own clip, not the 30 x 20 device.
        EXPECT_EQ(canvas.ClipRect(), QRect(0, 0, 12, 8));
        canvas.SetClipRect(Rect(2, 2, 4, 4));
        // Goes back to the 12 x 8 clip the painter came with, so the large fill below still can't
        // leave it.
        canvas.ResetClip();
        canvas.Brush().SetColor(clBlack);
        canvas.FillRect(QRect(0, 0, 30, 20));
    }
    painter.end();
    EXPECT_EQ(InkBox(image), QRect(0, 0, 12, 8));
}

class PaintedWidget : public QWidget {
public:
    PaintedWidget() { resize(40, 30); }
    // Stays 0 unless the paint event has run, so the test can tell from it that painting took
    // place.
    int pixelsPerInch = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt allows painting on a widget only inside its paint event, so the canvas is made here
        // and ends with the event.
        TCanvas canvas(this);
        pixelsPerInch = canvas.PixelsPerInch();
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(rect());
        canvas.Brush().SetColor(clRed);
        canvas.Pen().SetColor(clBlue);
        canvas.Rectangle(4, 4, 20, 14);
    }
};

TEST(CanvasDevice, DrawsOnAWidgetInItsPaintEvent)
{
    PaintedWidget widget;
    // Grabbing renders the widget without showing it and calls paintEvent. The conversion gives
    // the pixel format the other tests use.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(PixelColor(image, 4, 4), clBlue);
    // The outline's last pixel for exclusive edges at 20 and 14, so a widget follows the same rule
    // as an image.
    EXPECT_EQ(PixelColor(image, 19, 13), clBlue);
    EXPECT_EQ(PixelColor(image, 10, 8), clRed);
    EXPECT_EQ(PixelColor(image, 20, 14), clWhite);
    EXPECT_GT(widget.pixelsPerInch, 0);
}

TEST(CanvasDevice, ReleaseLetsOthersPaintAndKeepsTheState)
{
    QImage image = WhiteImage(30, 20);
    TCanvas canvas(&image);
    canvas.Brush().SetColor(clRed);
    canvas.SetClipRect(Rect(0, 0, 10, 10));
    canvas.FillRect(QRect(0, 0, 30, 20));
    // Qt allows one active painter on an image at a time, so the canvas has to let go before the
    // other painter starts.
    canvas.Release();
    {
        QPainter other(&image);
        other.fillRect(QRect(20, 0, 10, 20), Qt::blue);
    }
    // Neither brush nor clip is set again: the canvas carries them over to its next painting.
    canvas.FillRect(QRect(0, 0, 30, 20));
    canvas.Release();
    EXPECT_EQ(PixelColor(image, 9, 9), clRed);
    EXPECT_EQ(PixelColor(image, 10, 10), clWhite);
    // The blue lies outside the kept clip. If the clip had been lost, the second fill would have
    // turned it red.
    EXPECT_EQ(PixelColor(image, 25, 5), clBlue);
}

TEST(CanvasDevice, PixelsReadsImagesOnly)
{
    QImage image = WhiteImage(10, 10);
    image.setPixel(2, 3, qRgb(0x11, 0x22, 0x33));
    TCanvas canvas(&image);
    EXPECT_EQ(canvas.Pixels(2, 3), RGBColor(0x11, 0x22, 0x33));
    EXPECT_EQ(canvas.Pixels(0, 0), clWhite);
    // Valid columns are 0 to 9, so 10 is just outside. Positions off the image give clNone, which
    // can't be mistaken for a colour found there.
    EXPECT_EQ(canvas.Pixels(10, 0), clNone);
    EXPECT_EQ(canvas.Pixels(-1, 5), clNone);

    QPixmap pixmap(10, 10);
    TCanvas onPixmap(&pixmap);
    // The position lies within the pixmap, so clNone comes from the kind of device and not from
    // the coordinates.
    EXPECT_EQ(onPixmap.Pixels(2, 3), clNone);
}

TEST(CanvasDevice, ImageIsRasterAt96PixelsPerInch)
{
    QImage image = WhiteImage(10, 10);
    TCanvas canvas(&image);
    EXPECT_EQ(canvas.PixelsPerInch(), 96);
    // The font has to use the canvas's resolution, as its pixel height is worked out from it.
    EXPECT_EQ(canvas.Font().PixelsPerInch(), 96);
    EXPECT_TRUE(canvas.IsRaster());
}

TEST(CanvasDevice, NullImageDrawsNothingAndDoesNotCrash)
{
    // Has no pixels, so Qt can't start a painter on it. Each call below has to cope with that.
    QImage image;
    TCanvas canvas(&image);
    canvas.Rectangle(0, 0, 10, 10);
    canvas.TextOut(0, 0, "x");
    // The resolution is still the usual 96, so callers can work out sizes even without a usable
    // image.
    EXPECT_EQ(canvas.PixelsPerInch(), 96);
    EXPECT_EQ(canvas.Pixels(0, 0), clNone);
}

}  // namespace
