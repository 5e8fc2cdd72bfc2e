// The canvas's text: fonts made from TFont (pixel heights, cell heights),
// metrics, and text placed by its cell's top-left corner, opaque or turned.
#include "CanvasPrivate.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <memory>

namespace {

// Normalised angle for QPainter::rotate, which is clockwise on screen and
// exact only for the literal values 90, 180 and 270.
qreal ClockwiseDegrees(int tenthsCounterClockwise)
{
    // Negating turns counter-clockwise into clockwise. The % operator keeps the sign of its left
    // operand, so a negative remainder is then lifted into 0..3599. An orientation of 900 gives
    // -900, then 2700, and the result is exactly 270.0.
    int tenths = (-tenthsCounterClockwise) % 3600;
    if (tenths < 0)
        tenths += 3600;
    return tenths / 10.0;
}

// A font whose cell (ascent + descent) is as tall as possible but no taller
// than cellHeight on this device.
int PixelSizeForCell(QFont font, int cellHeight, QPaintDevice* device)
{
    const auto cell = [&](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font, device);
        return metrics.ascent() + metrics.descent();
    };
    constexpr int reference = 1000;
    // Estimates the size by proportion, then steps to the fit: if the cell is 1200 tall at 1000
    // pixels, a cellHeight of 24 starts at 20. Metrics are whole pixels, so the estimate can be
    // slightly off either way. The result is at least 1, even when that cell is taller than asked.
    int pixels = std::max(1, cellHeight * reference / std::max(1, cell(reference)));
    for (int i = 0; i < 16 && pixels > 1 && cell(pixels) > cellHeight; ++i)
        --pixels;
    for (int i = 0; i < 16 && cell(pixels + 1) <= cellHeight; ++i)
        ++pixels;
    return pixels;
}

QFont MakeQFont(const TFont& source, QPaintDevice* device)
{
    QFont font(source.Name());
    font.setBold(source.Style().testFlag(fsBold));
    font.setItalic(source.Style().testFlag(fsItalic));
    font.setUnderline(source.Style().testFlag(fsUnderline));
    font.setStrikeOut(source.Style().testFlag(fsStrikeOut));
    if (source.Pitch() == fpFixed) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    } else if (source.Pitch() == fpVariable) {
        font.setFixedPitch(false);
    }
    // A negative height is the character size in pixels, a positive one the height of the whole
    // cell, and zero means 12 pixels at 96 per inch, so 75 at 600. Family and style are set
    // earlier because PixelSizeForCell measures the font as it stands.
    const int height = source.Height();
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(PixelSizeForCell(font, height, device));
    else
        font.setPixelSize(std::max(1, MulDiv(12, source.PixelsPerInch(), canvas_detail::kScreenPpi)));
    return font;
}

}  // namespace

const QFont& TCanvas::QtFont() const
{
    const int ppi = FFont.PixelsPerInch();
    // The returned reference holds only until the font or its resolution changes and the cache is
    // replaced.
    if (!FFontCache || FFontCache->generation != FFont.Generation() || FFontCache->pixelsPerInch != ppi) {
        const QFont font = MakeQFont(FFont, FDevice);
        FFontCache = std::make_unique<FontCache>(FontCache{FFont.Generation(), ppi, font, QFontMetrics(font, FDevice)});
    }
    return FFontCache->font;
}

const QFontMetrics& TCanvas::Metrics() const
{
    // Called for its effect: it makes or refreshes the cache that the next line reads.
    QtFont();
    return FFontCache->metrics;
}

int TCanvas::TextWidth(const QString& text) const { return Metrics().horizontalAdvance(text); }

int TCanvas::TextHeight(const QString&) const { return Metrics().ascent() + Metrics().descent(); }

QSize TCanvas::TextExtent(const QString& text) const { return QSize(TextWidth(text), TextHeight(text)); }

int TCanvas::AverageCharWidth() const { return Metrics().averageCharWidth(); }

void TCanvas::DrawText(int x, int y, int orientation, const QString& text, const QRect* clipTo)
{
    QPainter* painter = Begin();
    if (!painter)
        return;
    Prepare(*painter);
    const QFontMetrics& metrics = Metrics();
    // Only a solid brush makes the background opaque; hatched and clear
    // brushes leave it as it is.
    const bool opaque = FBrush.Style() == bsSolid;
    const QColor background = ToQColor(FBrush.Color());
    painter->save();
    if (clipTo) {
        // Set before the translation and the turn, so the rectangle stays upright in canvas
        // coordinates. Intersecting keeps any clip already on the painter in force.
        painter->setClipRect(*clipTo, Qt::IntersectClip);
        if (opaque)
            painter->fillRect(*clipTo, background);
    }
    painter->translate(x, y);
    if (orientation % 3600 != 0)
        painter->rotate(ClockwiseDegrees(orientation));
    // Filled after the turn, so the background turns with the text.
    if (opaque && !clipTo)
        painter->fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()),
                          background);
    painter->setFont(QtFont());
    painter->setPen(ToQColor(FFont.Color()));
    // drawText takes the baseline, so going down by the ascent puts the cell's top at y.
    painter->drawText(QPoint(0, metrics.ascent()), text);
    painter->restore();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    DrawText(x, y, FFont.Orientation(), text, nullptr);
    QTransform turn;
    turn.rotate(ClockwiseDegrees(FFont.Orientation()));
    // With an orientation of 900 and a width of 50, the pen ends 50 pixels above (x, y).
    FPenPos = QPoint(x, y) + turn.map(QPointF(TextWidth(text), 0)).toPoint();
}

void TCanvas::TextOutAngle(int x, int y, int tenthsOfDegree, const QString& text)
{
    const int saved = FFont.Orientation();
    FFont.SetOrientation(tenthsOfDegree);
    TextOut(x, y, text);
    FFont.SetOrientation(saved);
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text)
{
    // Unlike TextOut, this leaves the pen position where it was.
    DrawText(x, y, FFont.Orientation(), text, &rect);
}
