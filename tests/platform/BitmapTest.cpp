// Bitmaps: size, drawing into them through their canvas, loading, and the
// transparent colour honoured when a canvas draws them.
#include "Bitmap.h"

#include "Canvas.h"
#include "CanvasTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace kamitra::test;

namespace {

// 4 x 4, red with a blue 2 x 2 centre: the bottom-left pixel is red.
void PaintRedWithBlueCentre(TBitmap& bitmap)
{
    // Sets the size first, because the canvas can only paint on pixels that exist.
    bitmap.SetSize(4, 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(QRect(0, 0, 4, 4));
    canvas.Brush().SetColor(clBlue);
    // QRect takes a width and a height, so this covers pixels 1 and 2 in both directions and
    // leaves a red border one pixel wide.
    canvas.FillRect(QRect(1, 1, 2, 2));
}

TEST(Bitmap, NewBitmapsAreWhiteAndResizingKeepsThePicture)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetSize(6, 5);
    ASSERT_FALSE(bitmap.Empty());
    // The last pixel of a 6 x 5 picture is (5, 4), so this also shows that the whole area was
    // filled.
    EXPECT_EQ(PixelColor(bitmap.Image(), 5, 4), clWhite);

    bitmap.Canvas().SetPixels(1, 1, clGreen);
    // The size grows in two steps, from 6 x 5 to 10 x 5 and then to 10 x 8. The green pixel has to
    // survive both, and the strips added by each step have to come out white.
    bitmap.SetWidth(10);
    bitmap.SetHeight(8);
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(10, 8));
    EXPECT_EQ(PixelColor(bitmap.Image(), 1, 1), clGreen);
    EXPECT_EQ(PixelColor(bitmap.Image(), 9, 7), clWhite);
}

TEST(Bitmap, CanvasKeepsDrawingAfterThePictureIsRead)
{
    TBitmap bitmap(8, 8);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clRed);
    canvas.FillRect(QRect(0, 0, 4, 4));
    // QImage shares its pixels between copies, so this copy stays valid only if later drawing
    // detaches from it. The fill at (4, 4) below tests that.
    const QImage first = bitmap.Image();
    EXPECT_EQ(PixelColor(first, 0, 0), clRed);

    EXPECT_EQ(&bitmap.Canvas(), &canvas);
    canvas.FillRect(QRect(4, 4, 4, 4));
    EXPECT_EQ(PixelColor(bitmap.Image(), 7, 7), clRed);
    EXPECT_EQ(PixelColor(first, 7, 7), clWhite) << "a picture read earlier stays as it was";

    // The canvas reference was taken before this resize and is used again after it. Pixels 10 and
    // 11 exist only in the enlarged picture, so the fill must reach the new pixels and not the old
    // ones.
    bitmap.SetSize(12, 12);
    canvas.FillRect(QRect(10, 10, 2, 2));
    EXPECT_EQ(PixelColor(bitmap.Image(), 11, 11), clRed);
}

TEST(Bitmap, TransparentColourDefaultsToBottomLeftPixel)
{
    TBitmap bitmap;
    PaintRedWithBlueCentre(bitmap);
    EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), clRed);
    // Recolours the bottom-left pixel of the 4-pixel-high picture. The automatic colour has to
    // follow it, so a value remembered from the earlier call would fail here.
    bitmap.Canvas().SetPixels(0, 3, clLime);
    EXPECT_EQ(bitmap.TransparentColor(), clLime);
    // Setting a colour also switches the mode from tmAuto to tmFixed, with no separate call for
    // the mode.
    bitmap.SetTransparentColor(clBlue);
    EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
}

// One way of drawing the red and blue bitmap onto white. An expected colour of clWhite means that
// this part was left out and the background shows.
struct DrawCase {
    const char* name;
    bool transparent;
    TColor fixedColour;  // clNone: automatic
    bool stretch;
    TColor expectedEdge;
    TColor expectedCentre;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class BitmapDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(BitmapDraw, LeavesOutTheTransparentColour)
{
    const DrawCase& c = GetParam();
    TBitmap bitmap;
    PaintRedWithBlueCentre(bitmap);
    // Set before the colour, and clNone skips the colour call altogether, so the bitmap stays in
    // tmAuto and its red corner decides.
    bitmap.SetTransparent(c.transparent);
    if (c.fixedColour != clNone)
        bitmap.SetTransparentColor(c.fixedColour);
    QImage image = WhiteImage(20, 20);
    // Target pixels per bitmap pixel: the stretched target is 8 x 8 for a 4 x 4 bitmap.
    const int scale = c.stretch ? 2 : 1;
    {
        // The block ends the canvas before the image is probed.
        TCanvas canvas(&image);
        if (c.stretch)
            canvas.StretchDraw(QRect(10, 10, 8, 8), bitmap);
        else
            canvas.Draw(10, 10, bitmap);
    }
    EXPECT_EQ(PixelColor(image, 10, 10), c.expectedEdge);
    // The bottom-right pixel of the drawn area: 10 + 4 - 1 = 13 unstretched, 10 + 8 - 1 = 17
    // stretched.
    EXPECT_EQ(PixelColor(image, 10 + 4 * scale - 1, 10 + 4 * scale - 1), c.expectedEdge);
    // Lands on bitmap pixel (1, 1), the first blue one: 11 unstretched, 13 stretched, where the
    // blue covers 12 to 15.
    EXPECT_EQ(PixelColor(image, 10 + 2 * scale - 1, 10 + 2 * scale - 1), c.expectedCentre);
    // With the red edge left out, the ink starts one bitmap pixel further in, at 11 or, stretched,
    // at 12. Otherwise it starts at the drawing position itself.
    EXPECT_EQ(InkBox(image).topLeft(), c.expectedEdge == clWhite ? QPoint(10 + scale, 10 + scale) : QPoint(10, 10));
    EXPECT_EQ(PixelColor(image, 10 + 4 * scale, 10 + 4 * scale), clWhite) << "nothing beyond the bitmap";
}

// The last argument turns the case names into test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapDraw,
                         ::testing::Values(DrawCase{"Opaque", false, clNone, false, clRed, clBlue},
                                           DrawCase{"TransparentAuto", true, clNone, false, clWhite, clBlue},
                                           DrawCase{"TransparentFixed", true, clBlue, false, clRed, clWhite},
                                           DrawCase{"StretchedOpaque", false, clNone, true, clRed, clBlue},
                                           DrawCase{"StretchedTransparent", true, clNone, true, clWhite, clBlue}),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(Bitmap, SavesAndLoadsFiles)
{
    const QString path = PrivateDir() + "/bitmap-roundtrip.png";
    TBitmap original;
    PaintRedWithBlueCentre(original);
    // Asserted rather than expected, because the load below makes no sense without the file.
    ASSERT_TRUE(original.SaveToFile(path));
    TBitmap loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(QSize(loaded.Width(), loaded.Height()), QSize(4, 4));
    EXPECT_EQ(PixelColor(loaded.Image(), 0, 0), clRed);
    EXPECT_EQ(PixelColor(loaded.Image(), 1, 2), clBlue);

    // Loads into the bitmap that already holds the 4 x 4 picture, so a load that cleared it first
    // would show in the width.
    EXPECT_FALSE(loaded.LoadFromFile(PrivateDir() + "/no-such-file.png"));
    EXPECT_EQ(loaded.Width(), 4) << "a failed load keeps the picture";
}

TEST(Bitmap, LoadsQtResourcesWithOrWithoutPrefix)
{
    // An image that Qt's widgets module carries as a resource.
    const QString name = "qt-project.org/qmessagebox/images/qtlogo-64.png";
    // Whether the resource exists depends on how Qt was built, so the test skips rather than fails
    // without it.
    if (!QFile::exists(":/" + name))
        GTEST_SKIP() << "this Qt build has no such resource";
    TBitmap prefixed;
    TBitmap bare;
    ASSERT_TRUE(prefixed.LoadFromResourceName(":/" + name));
    ASSERT_TRUE(bare.LoadFromResourceName(name));
    // Guards the comparison below, as two empty pictures would also be equal.
    EXPECT_GT(bare.Width(), 0);
    EXPECT_EQ(bare.Image(), prefixed.Image());
}

TEST(Bitmap, AssignCopiesPictureAndTransparency)
{
    TBitmap source;
    PaintRedWithBlueCentre(source);
    source.SetTransparent(true);
    // Blue differs from the red that the automatic mode would pick, so the copy can only report
    // blue if the fixed colour came along.
    source.SetTransparentColor(clBlue);
    TBitmap copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Image(), source.Image());
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentColor(), clBlue);
    copy.Canvas().SetPixels(0, 0, clBlack);
    EXPECT_EQ(PixelColor(source.Image(), 0, 0), clRed) << "the copy is independent";
}

}  // namespace
