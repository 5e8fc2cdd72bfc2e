#pragma once

// Pixel probes shared by the canvas, font and bitmap tests.

#include "Color.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace kamitra::test {

inline QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

inline TColor PixelColor(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return RGBColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Anything not white: drawn shapes, glyphs and their antialiased edges.
inline bool IsInk(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & RGB_MASK) != (qRgb(255, 255, 255) & RGB_MASK);
}

// Dark enough to be the body of a black glyph rather than a faint edge.
inline bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The smallest rectangle around every pixel the predicate picks; empty when none.
template <typename Pick>
QRect BoxOf(const QImage& image, Pick pick)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline QRect InkBox(const QImage& image) { return BoxOf(image, IsInk); }
inline QRect DarkBox(const QImage& image) { return BoxOf(image, IsDark); }

inline int CountInk(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += IsInk(image, x, y) ? 1 : 0;
    return count;
}

}  // namespace kamitra::test
