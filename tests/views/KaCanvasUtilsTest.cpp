// Rotated drawing: point and rectangle mapping, the logical viewport, text
// turned and restored, and text flowed into regions.
#include "KaCanvasUtils.h"
#include "KaException.h"
#include "KaMisc.h"

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

using namespace kamitra::test;

namespace {

struct PointCase {
    const char* name;
    TKaRotationAngle rotation;
    QRect viewport;
    QPoint logical;
    QPoint mapped;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class RotatePointCases : public ::testing::TestWithParam<PointCase> {};

TEST_P(RotatePointCases, MapsLogicalToViewport)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(RotatePoint(c.rotation, c.viewport, c.logical), c.mapped);
}

INSTANTIATE_TEST_SUITE_P(
    KaCanvasUtils, RotatePointCases,
    ::testing::Values(PointCase{"ra0_unchanged", ra0, Rect(0, 0, 100, 50), QPoint(10, 20), QPoint(10, 20)},
                      PointCase{"ra90_origin_top_right", ra90, Rect(0, 0, 100, 50), QPoint(0, 0), QPoint(100, 0)},
                      PointCase{"ra90_x_down_y_left", ra90, Rect(0, 0, 100, 50), QPoint(10, 20), QPoint(80, 10)},
                      PointCase{"ra180_bottom_right", ra180, Rect(0, 0, 100, 50), QPoint(10, 20), QPoint(90, 30)},
                      PointCase{"ra270_x_up_y_right", ra270, Rect(0, 0, 100, 50), QPoint(10, 20), QPoint(20, 40)},
                      PointCase{"ra90_offset_viewport", ra90, Rect(10, 20, 110, 70), QPoint(10, 20), QPoint(100, 10)},
                      PointCase{"unknown_rotation_unchanged", static_cast<TKaRotationAngle>(7), Rect(0, 0, 100, 50),
                                QPoint(3, 4), QPoint(3, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

struct EdgesCase {
    TKaRotationAngle rotation;
    int width, height, left, right, top, bottom;
};

class LogicalViewportCases : public ::testing::TestWithParam<EdgesCase> {};

// Viewport (5, 7)-(105, 57); turned by a quarter the axes swap.
TEST_P(LogicalViewportCases, ReportsTurnedEdges)
{
    const EdgesCase& c = GetParam();
    const QRect viewport = Rect(105, 57, 5, 7);  // reversed on purpose: normalised first
    EXPECT_EQ(ViewportWidth(c.rotation, viewport), c.width);
    EXPECT_EQ(ViewportHeight(c.rotation, viewport), c.height);
    EXPECT_EQ(ViewportLeft(c.rotation, viewport), c.left);
    EXPECT_EQ(ViewportRight(c.rotation, viewport), c.right);
    EXPECT_EQ(ViewportTop(c.rotation, viewport), c.top);
    EXPECT_EQ(ViewportBottom(c.rotation, viewport), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(KaCanvasUtils, LogicalViewportCases,
                         ::testing::Values(EdgesCase{ra0, 100, 50, 5, 105, 7, 57},
                                           EdgesCase{ra90, 50, 100, 7, 57, 5, 105},
                                           EdgesCase{ra180, 100, 50, 5, 105, 7, 57},
                                           EdgesCase{ra270, 50, 100, 7, 57, 5, 105}));

TEST(KaCanvasUtils, RotateRectMirrorsAndNormalises)
{
    const QRect viewport = Rect(0, 0, 100, 50);
    const QRect logical = Rect(10, 5, 30, 15);
    const QRect r180 = RotateRect(ra180, viewport, logical);
    EXPECT_EQ(r180, Rect(70, 35, 90, 45));
    EXPECT_LE(RectLeft(r180), RectRight(r180));
    EXPECT_LE(RectTop(r180), RectBottom(r180));
    EXPECT_EQ(RotateRect(ra90, viewport, logical), Rect(85, 10, 95, 30));
    EXPECT_EQ(RotateRect(ra270, viewport, logical), Rect(5, 20, 15, 40));
    EXPECT_EQ(NormalizeRect(Rect(9, 8, 1, 2)), Rect(1, 2, 9, 8));
}

TEST(KaCanvasUtils, DrawingWithoutCanvasRaises)
{
    try {
        RotFillRect(nullptr, ra0, Rect(0, 0, 10, 10), Rect(0, 0, 5, 5));
        FAIL() << "no error";
    } catch (const EKaCanvasError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TCanvas not assigned"));
    }
    EXPECT_THROW(RotWrapTextInRegion(nullptr, ra0, Rect(0, 0, 10, 10), "x", TRegion(Rect(0, 0, 10, 10))),
                 EKaCanvasError);
}

TEST(KaCanvasUtils, FillRectLandsOnMappedPixels)
{
    QImage image = WhiteImage(100, 50);
    {
        TCanvas canvas(&image);
        canvas.Brush().SetColor(clBlack);
        RotFillRect(&canvas, ra90, Rect(0, 0, 100, 50), Rect(0, 0, 20, 10));
    }
    EXPECT_EQ(InkBox(image), Rect(90, 0, 100, 20));
}

TEST(KaCanvasUtils, LinesAndRectanglesFollowTheRotation)
{
    QImage image = WhiteImage(100, 50);
    {
        TCanvas canvas(&image);
        canvas.Pen().SetColor(clBlack);
        // A logical horizontal line at y = 10 becomes a vertical one at x = 90 under ra90.
        RotMoveTo(&canvas, ra90, Rect(0, 0, 100, 50), 0, 10);
        RotLineTo(&canvas, ra90, Rect(0, 0, 100, 50), 30, 10);
    }
    EXPECT_EQ(InkBox(image), Rect(90, 0, 91, 30));

    QImage boxes = WhiteImage(100, 50);
    {
        TCanvas canvas(&boxes);
        canvas.Pen().SetColor(clBlack);
        canvas.Brush().SetColor(clBlack);
        RotRectangle(&canvas, ra180, Rect(0, 0, 100, 50), 0, 0, 10, 5);
    }
    EXPECT_EQ(InkBox(boxes), Rect(90, 45, 100, 50));
}

TEST(KaCanvasUtils, CenteredTextCentresOnlyWhenItFits)
{
    QImage image = WhiteImage(200, 40);
    TCanvas canvas(&image);
    canvas.Font().SetColor(clBlack);
    const QString text = QStringLiteral("Mid");
    const int w = canvas.TextWidth(text);
    RotCenteredTextOut(&canvas, ra0, Rect(0, 0, 200, 40), Rect(0, 0, 200, 20), text);
    canvas.Release();
    const QRect ink = InkBox(image);
    EXPECT_NEAR(ink.left(), (200 - w) / 2, 2);

    QImage narrow = WhiteImage(200, 40);
    TCanvas narrowCanvas(&narrow);
    narrowCanvas.Font().SetColor(clBlack);
    RotCenteredTextOut(&narrowCanvas, ra0, Rect(0, 0, 200, 40), Rect(30, 0, 40, 20),
                       QStringLiteral("Much wider than ten pixels"));
    narrowCanvas.Release();
    const QRect wide = InkBox(narrow);
    EXPECT_NEAR(wide.left(), 30, 2);
    EXPECT_GT(wide.right(), 40);
}

TEST(KaCanvasUtils, TurnedTextRunsDownUnderRa90)
{
    QImage image = WhiteImage(100, 200);
    TCanvas canvas(&image);
    canvas.Font().SetColor(clBlack);
    const QString text = QStringLiteral("Turned");
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(text);
    // Logical (10, 0) is (100, 10) on the image: the line runs down from
    // there and its cell lies to the left.
    RotTextOut(&canvas, ra90, Rect(0, 0, 100, 200), 10, 0, text);
    canvas.Release();
    const QRect ink = InkBox(image);
    EXPECT_LE(RectRight(ink), 101);
    EXPECT_GE(ink.left(), 100 - h - 1);
    EXPECT_GE(ink.top(), 9);
    EXPECT_NEAR(RectBottom(ink), 10 + w, 3);
    EXPECT_GT(ink.height(), ink.width());
}

TEST(KaCanvasUtils, TextLeavesBrushAndFontAsTheyWere)
{
    QImage image = WhiteImage(120, 40);
    image.fill(QColor(0, 0, 255));
    TCanvas canvas(&image);
    canvas.Brush().SetColor(clWhite);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Font().SetName(QStringLiteral("Tahoma"));
    canvas.Font().SetStyle(fsBold);
    canvas.Font().SetColor(clBlack);
    const TFontData before = canvas.Font().Data();

    RotTextOut(&canvas, ra180, Rect(0, 0, 120, 40), 0, 0, QStringLiteral("ok"));

    EXPECT_EQ(canvas.Brush().Style(), bsSolid);
    EXPECT_EQ(canvas.Brush().Color(), clWhite);
    EXPECT_EQ(canvas.Font().Data(), before);
    canvas.Release();
    // The text's background stayed clear: the blue around the glyphs is untouched.
    EXPECT_EQ(PixelColor(image, 119, 39), RGBColor(0, 0, 255));
    EXPECT_EQ(PixelColor(image, 112, 36), RGBColor(0, 0, 255));
}

struct BreakCase {
    const char* text;
    int position;
    bool breaks;
};

class BreakCharCases : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakCharCases, TellsWhereALineMayEnd)
{
    const BreakCase& c = GetParam();
    EXPECT_EQ(TKaLineWrapper::IsBreakChar(QString::fromUtf8(c.text), c.position), c.breaks)
        << c.text << " at " << c.position;
}

INSTANTIATE_TEST_SUITE_P(KaCanvasUtils, BreakCharCases,
                         ::testing::Values(BreakCase{"well-known", 5, true},  // hyphen between letters
                                           BreakCase{"3.5", 2, false},        // decimal point
                                           BreakCase{"end. Next", 4, true},   // full stop before a blank
                                           BreakCase{"end.", 4, true},  // full stop at the end (no next character)
                                           BreakCase{"a b", 2, true}, BreakCase{"a\tb", 2, true},
                                           BreakCase{"a\nb", 2, true},
                                           BreakCase{"-x", 1, false},          // hyphen with no character before it
                                           BreakCase{"x -", 3, false},         // hyphen with no character after it
                                           BreakCase{"a--b", 2, false},        // hyphen next to a hyphen
                                           BreakCase{"\xC3\xA9-a", 2, false},  // letters must be ASCII
                                           BreakCase{"abc", 2, false}));

TEST(KaCanvasUtils, FindBreakWalksBackToTheNearestBreak)
{
    EXPECT_EQ(TKaLineWrapper::FindBreak(QStringLiteral("hello world"), 8), 6);
    EXPECT_EQ(TKaLineWrapper::FindBreak(QStringLiteral("hello world"), 6), 6);
    EXPECT_EQ(TKaLineWrapper::FindBreak(QStringLiteral("abcdef"), 4), 4);
    // A blank carrying a combining mark is no place to break.
    EXPECT_EQ(TKaLineWrapper::FindBreak(QString::fromUtf16(u"ab \u0301cd"), 5), 5);
    // Without a break character, where the script lets a line break: here
    // after the ideographs.
    EXPECT_EQ(TKaLineWrapper::FindBreak(QString::fromUtf16(u"\u65E5\u672Cabc"), 4), 2);
}

// A line never ends inside a cluster: a letter keeps its marks, a surrogate
// pair stays whole, a Devanagari or Thai syllable keeps its signs.
TEST(KaCanvasUtils, SplitLineCutsOnlyBetweenClusters)
{
    QImage image = WhiteImage(10, 10);
    TCanvas canvas(&image);
    canvas.Font().SetHeight(-16);
    for (const char16_t* utf16 :
         {u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
          u"नमस्तेनमस्तेनमस्ते", u"สวัสดีสวัสดีสวัสดี", u"שָׁלוֹםשָׁלוֹםשָׁלוֹם"}) {
        const QString whole = QString::fromUtf16(utf16);
        const std::vector<qsizetype> ends = ClusterEnds(whole);
        for (const int avg : {canvas.AverageCharWidth(), 0})
            for (int width = 4; width < canvas.TextWidth(whole); width += 3) {
                SCOPED_TRACE(whole.toStdString() + " width " + std::to_string(width) + " avg " + std::to_string(avg));
                QString text = whole, line;
                const int taken = TKaLineWrapper::SplitLine(canvas, text, line, width, avg);
                const qsizetype cut = whole.size() - text.size();
                EXPECT_NE(std::find(ends.begin(), ends.end(), cut), ends.end());
                EXPECT_EQ(line, whole.left(cut));
                if (taken > 0) {
                    EXPECT_LE(canvas.TextWidth(line), width);
                }
            }
    }
}

class SplitLineCases : public ::testing::TestWithParam<int> {};

// Both ways of finding the length: from the average width (> 0) and the
// binary search (0).
TEST_P(SplitLineCases, EndsAtABreakAndKeepsTheRest)
{
    QImage image = WhiteImage(10, 10);
    TCanvas canvas(&image);
    const int avg = GetParam() ? canvas.AverageCharWidth() : 0;

    QString text = QStringLiteral("alpha beta gamma");
    QString line;
    const int width = canvas.TextWidth(QStringLiteral("alpha beta ga"));
    EXPECT_EQ(TKaLineWrapper::SplitLine(canvas, text, line, width, avg), 11);
    EXPECT_EQ(line, QStringLiteral("alpha beta"));
    EXPECT_EQ(text, QStringLiteral("gamma"));

    EXPECT_EQ(TKaLineWrapper::SplitLine(canvas, text, line, 500, avg), 5);
    EXPECT_EQ(line, QStringLiteral("gamma"));
    EXPECT_TRUE(text.isEmpty());

    // No break inside the width: the word is cut where it stops fitting.
    QString word = QStringLiteral("abcdefghijkl");
    // The binary search keeps only pieces narrower than the width, hence the + 1.
    const int cut = TKaLineWrapper::SplitLine(canvas, word, line, canvas.TextWidth(QStringLiteral("abcd")) + 1, avg);
    EXPECT_EQ(cut, 4);
    EXPECT_EQ(line, QStringLiteral("abcd"));
    EXPECT_EQ(word, QStringLiteral("efghijkl"));
}

INSTANTIATE_TEST_SUITE_P(KaCanvasUtils, SplitLineCases, ::testing::Values(1, 0));

class WrapFixture : public ::testing::Test {
protected:
    WrapFixture() : image(WhiteImage(300, 200)), canvas(&image)
    {
        canvas.Font().SetColor(clBlack);
        canvas.Brush().SetColor(clWhite);
        avg = canvas.AverageCharWidth();
        lineHeight = canvas.TextHeight(QStringLiteral("yY0"));
    }
    int Wrap(const QString& text, const TRegion& region)
    {
        const int n = RotWrapTextInRegion(&canvas, ra0, Rect(0, 0, 300, 200), text, region);
        canvas.Release();
        return n;
    }

    QImage image;
    TCanvas canvas;
    int avg = 0;
    int lineHeight = 0;
};

TEST_F(WrapFixture, FlowsEveryCharacterIntoARoomyRegion)
{
    const QString text = QStringLiteral("one two three four five six");
    const int width = canvas.TextWidth(QStringLiteral("three four")) + 12;
    const TRegion region(Rect(10, 10, 10 + width, 190));
    EXPECT_EQ(Wrap(text, region), text.size());
    const QRect ink = InkBox(image);
    EXPECT_GE(ink.left(), 13);  // the margin at the line start
    EXPECT_GE(ink.top(), 13);   // and at the top
    EXPECT_LT(RectRight(ink), 10 + width + 1);
    EXPECT_GT(ink.height(), 2 * lineHeight);  // three lines at least
}

TEST_F(WrapFixture, TooNarrowOrTooLowRegionGetsNothing)
{
    // Runs must be wider than five average characters (the line margin is
    // part of the run): two such strips side by side take nothing.
    TRegion strips(Rect(10, 10, 10 + 5 * avg, 190));
    strips = strips.United(TRegion(Rect(100, 10, 100 + 5 * avg, 190)));
    EXPECT_EQ(Wrap(QStringLiteral("narrow"), strips), 0);
    EXPECT_EQ(Wrap(QStringLiteral("narrow"), TRegion(Rect(10, 10, 10 + 5 * avg, 190))), 0);
    EXPECT_EQ(Wrap(QStringLiteral("low"), TRegion(Rect(10, 10, 290, 10 + lineHeight - 1))), 0);
    EXPECT_TRUE(InkBox(image).isEmpty());
}

TEST_F(WrapFixture, ReportsWhenTheTextDidNotFit)
{
    const QString text = QStringLiteral("first words then a great many more words that cannot fit");
    const int placed = Wrap(text, TRegion(Rect(10, 10, 200, 10 + lineHeight + 6)));
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, text.size());
}

TEST_F(WrapFixture, FlowsAroundACutOutCorner)
{
    // An L shape: a narrow strip beside an icon at the top-left, full width below.
    const int iconBottom = 10 + 2 * lineHeight + 8;
    TRegion region(Rect(60, 10, 200, iconBottom));
    region = region.United(TRegion(Rect(10, iconBottom, 200, 190)));
    const QString text = QStringLiteral(
        "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu "
        "nu xi omicron pi rho sigma tau upsilon phi chi psi omega");
    EXPECT_EQ(Wrap(text, region), text.size());
    // Nothing was written over the icon's corner, and lines below it start at the left.
    EXPECT_EQ(CountInk(image, Rect(0, 0, 60, iconBottom)), 0);
    EXPECT_GT(CountInk(image, Rect(10, iconBottom, 60, 190)), 0);
}

}  // namespace
