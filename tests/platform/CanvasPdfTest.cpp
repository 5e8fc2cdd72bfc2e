// The canvas on a PDF printer: text stays text (extractable, with its font
// embedded) at the size asked for, and shapes stay shapes: nothing becomes an
// image.
#include "Canvas.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace kamitra::test;

namespace {

// Starts out as a failure, so an early return needs no extra work to report one.
struct PdfRun {
    bool ok = false;
    QString output;
};

// Runs pdftotext (poppler-utils, installed by scripts/setup.sh).
PdfRun PdfToText(const QStringList& arguments)
{
    QProcess process;
    process.start("pdftotext", arguments);
    PdfRun run;
    // Gives the program 10 seconds to start and 60 to finish. A missing program already fails at
    // the first wait, and the caller then sees ok as false with empty output.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return run;
    // The exit code means something only after a normal exit, so a crash has to be ruled out as
    // well.
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

class CanvasPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's own name is part of the path, so the tests of this fixture don't overwrite
        // each other's file.
        path = PrivateDir() + "/canvas-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // Coordinates from the paper's corner, so positions convert to points directly.
        printer.setFullPage(true);
    }

    // Returns an empty array if the file can't be opened, which then fails the check for the PDF
    // signature.
    QByteArray Contents() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QPrinter printer{QPrinter::HighResolution};
    QString path;
};

// Everything the views draw: text (plain, opaque, turned, clipped), lines in
// every style, filled and hatched shapes, a focus frame.
void DrawSampler(TCanvas& canvas)
{
    // Positions are fractions of an inch in device pixels, so the page looks alike at any
    // resolution. Multiplying before dividing keeps the integer rounding below one pixel.
    const int inch = canvas.PixelsPerInch();
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(12);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(inch / 2, inch / 2, "Kamitra canvas check");
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clYellow);
    canvas.TextOut(inch / 2, inch, "Opaque cell");
    // Rect takes edges, not a size: this cell runs from 0.5 to 3 inches across and from 1.5 to 2
    // inches down.
    canvas.TextRect(Rect(inch / 2, inch * 3 / 2, inch * 3, inch * 2), inch / 2, inch * 3 / 2, "Clipped text");
    canvas.TextOutAngle(inch / 4, inch * 5, 900, "Turned");

    canvas.Brush().SetColor(clSilver);
    canvas.Rectangle(inch / 2, inch * 2, inch * 2, inch * 3);
    // Scales with the resolution, for instance 25 pixels at 1200 per inch, so the outline is
    // visibly wide on paper.
    canvas.Pen().SetWidth(inch / 48);
    canvas.Rectangle(inch * 3, inch * 2, inch * 4, inch * 3);
    // Back to one pixel, since wider styled pens draw solid and the line styles below would be
    // lost.
    canvas.Pen().SetWidth(1);
    for (TBrushStyle style : {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross}) {
        canvas.Brush().SetStyle(style);
        // The style's own number picks the column, half an inch apart. Each shape is a third of an
        // inch wide, so neighbours don't touch.
        const int x = inch / 2 + int(style) * inch / 2;
        canvas.FillRect(QRect(x, inch * 7 / 2, inch / 3, inch / 3));
        canvas.Ellipse(x, inch * 4, x + inch / 3, inch * 4 + inch / 3);
    }
    for (TPenStyle style : {psSolid, psDash, psDot, psDashDot, psDashDotDot}) {
        canvas.Pen().SetStyle(style);
        // Places the lines an eighth of an inch apart, by the number of the style.
        const int y = inch * 5 + int(style) * inch / 8;
        canvas.MoveTo(inch, y);
        canvas.LineTo(inch * 4, y);
    }
    canvas.DrawFocusRect(Rect(inch, inch * 6, inch * 3, inch * 7));
}

TEST_F(CanvasPdf, StaysVectorWithTextAsText)
{
    // Kept outside the block, because the canvas is gone when it is compared with the printer.
    int resolution = 0;
    {
        // The canvas has to end before the file is read, as the PDF is completed only when
        // painting on the printer ends.
        TCanvas canvas(&printer);
        resolution = canvas.PixelsPerInch();
        EXPECT_FALSE(canvas.IsRaster());
        DrawSampler(canvas);
    }
    EXPECT_EQ(resolution, printer.resolution());
    EXPECT_GE(resolution, 300);

    const QByteArray pdf = Contents();
    ASSERT_TRUE(pdf.startsWith("%PDF")) << path.toStdString();
    // Searches the raw bytes: a PDF marks each embedded picture with this entry, and an embedded
    // TrueType font with the one checked next.
    EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "something was drawn as an image";
    EXPECT_TRUE(pdf.contains("/FontFile2")) << "the font is not embedded";

    // The "-" sends the text to standard output, which is where PdfToText collects it.
    const PdfRun text = PdfToText({path, "-"});
    ASSERT_TRUE(text.ok) << "pdftotext failed or is missing (poppler-utils, see scripts/setup.sh)";
    EXPECT_TRUE(text.output.contains("Kamitra canvas check")) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains("Opaque cell")) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains("Clipped text")) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains("Turned")) << text.output.toStdString();
}

// Pixel heights are printer pixels: a 12 point font at half an inch from the
// corner lands at 36 points and is about 12 points tall in the PDF.
TEST_F(CanvasPdf, TextLandsWhereAndAsLargeAsAskedFor)
{
    {
        TCanvas canvas(&printer);
        const int inch = canvas.PixelsPerInch();
        canvas.Font().SetSize(12);
        canvas.Brush().SetStyle(bsClear);
        canvas.TextOut(inch / 2, inch / 2, "Placed");
    }
    // With -bbox, pdftotext writes a box for each word in points, 72 to the inch, measured from
    // the top-left corner.
    const PdfRun boxes = PdfToText({"-bbox", path, "-"});
    ASSERT_TRUE(boxes.ok) << "pdftotext failed or is missing (poppler-utils, see scripts/setup.sh)";
    // The four groups are xMin, yMin, xMax and yMax, in that order. The word itself is part of the
    // pattern, so no other box can match.
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Placed</word>)re");
    const QRegularExpressionMatch match = word.match(boxes.output);
    ASSERT_TRUE(match.hasMatch()) << boxes.output.toStdString();
    const double xMin = match.captured(1).toDouble();
    const double yMin = match.captured(2).toDouble();
    const double yMax = match.captured(4).toDouble();
    EXPECT_NEAR(xMin, 36.0, 1.0);
    EXPECT_NEAR(yMin, 36.0, 2.0);
    // A font sized for a 96 pixel screen would be 16 pixels high, which is less than one point at
    // 1200 per inch, and would fail here.
    EXPECT_GT(yMax - yMin, 10.0);
    EXPECT_LT(yMax - yMin, 16.0);
}

TEST_F(CanvasPdf, ScreenFontAssignedToThePrinterKeepsItsPointSize)
{
    TFont screenFont;
    // Set before the font meets the printer canvas, so its pixel height can't yet be the one the
    // printer needs.
    screenFont.SetSize(9);
    TCanvas canvas(&printer);
    canvas.SetFont(screenFont);
    EXPECT_EQ(canvas.Font().Size(), 9);
    // The size in points is kept and the height is worked out anew: at 1200 pixels per inch it is
    // -(9 * 1200 / 72) = -150.
    EXPECT_EQ(canvas.Font().Height(), -MulDiv(9, canvas.PixelsPerInch(), 72));
    // About 9/72 of an inch for the character height, plus the descent.
    EXPECT_GT(canvas.TextHeight("X"), canvas.PixelsPerInch() * 9 / 72);
    // The upper limit is one and a half times the character height, so at 1200 pixels per inch the
    // text height must lie between 150 and 225.
    EXPECT_LT(canvas.TextHeight("X"), canvas.PixelsPerInch() * 9 * 3 / (72 * 2));
}

}  // namespace
