/*
 * Holds a picture as a QImage and lends it to a canvas that paints straight into it. Later
 * pictures come in through Adopt, which ends any painting in progress, settles on one of two pixel
 * formats and replaces the image in place. The painter is likewise ended before the pixels are
 * read, and the canvas starts it again at the next drawing call. Transparency is applied only to
 * the copy ImageToDraw makes; the stored picture keeps its pixels.
 */
#include "Bitmap.h"

#include <QImageReader>

#include "Canvas.h"

#include <QPainter>

namespace {

// Old bitmaps have no alpha; pictures that bring their own keep it.
QImage::Format FormatFor(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QImage WhiteImage(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) : FImage(WhiteImage(width, height)) {}

// Defined here, where TCanvas is a complete type, as the unique_ptr needs. FCanvas is declared
// after FImage and so destroyed first, while the image it paints on still exists.
TBitmap::~TBitmap() = default;

void TBitmap::FinishDrawing() const
{
    if (FCanvas)
        FCanvas->Release();
}

void TBitmap::Adopt(QImage image)
{
    FinishDrawing();
    if (!image.isNull() && image.format() != FormatFor(image))
        image = image.convertToFormat(FormatFor(image));
    // Assigning keeps FImage at the same address, which the canvas paints on.
    FImage = std::move(image);
}

void TBitmap::SetSize(int width, int height)
{
    if (width == Width() && height == Height())
        return;
    // A 4x4 picture set to 6x3 keeps its top three rows and gains two white columns. A width or
    // height of zero or less gives a null image, which empties the bitmap.
    QImage resized = WhiteImage(width, height);
    if (!resized.isNull() && !FImage.isNull()) {
        FinishDrawing();
        QPainter painter(&resized);
        painter.drawImage(0, 0, FImage);
    }
    Adopt(std::move(resized));
}

bool TBitmap::LoadFromFile(const QString& fileName, const char* format)
{
    // Trust the given format or the suffix first: guessing from the content
    // loads every image plugin the system has, which costs a start-up.
    QImageReader named(fileName, format);
    named.setAutoDetectImageFormat(false);
    QImage loaded = named.read();
    if (loaded.isNull())
        loaded = QImage(fileName);
    // Both attempts failed: the old picture stays as it was.
    if (loaded.isNull())
        return false;
    Adopt(std::move(loaded));
    return true;
}

bool TBitmap::LoadFromResourceName(const QString& name)
{
    if (name.startsWith(QLatin1String(":/")))
        return LoadFromFile(name);
    return LoadFromFile(QLatin1String(":/") + name);
}

bool TBitmap::SaveToFile(const QString& fileName) const { return Image().save(fileName); }

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    Adopt(source.Image());
    FTransparent = source.FTransparent;
    FTransparentMode = source.FTransparentMode;
    FTransparentColor = source.FTransparentColor;
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == tmFixed)
        return FTransparentColor;
    const QImage& image = Image();
    if (image.isNull())
        return clWhite;
    const QRgb corner = image.pixel(0, image.height() - 1);
    return RGBColor(qRed(corner), qGreen(corner), qBlue(corner));
}

void TBitmap::SetTransparentColor(TColor color)
{
    FTransparentColor = color;
    FTransparentMode = tmFixed;
}

TCanvas& TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(&FImage);
    return *FCanvas;
}

const QImage& TBitmap::Image() const
{
    FinishDrawing();
    return FImage;
}

void TBitmap::SetImage(const QImage& image) { Adopt(image); }

QImage TBitmap::ImageToDraw() const
{
    const QImage& image = Image();
    if (!FTransparent || image.isNull())
        return image;
    const QRgb key = ToQColor(TransparentColor()).rgb() & RGB_MASK;
    // Unpremultiplied ARGB32 keeps the colour bits independent of alpha, so they compare directly
    // with the key: with a white key 0xFFFFFF, a pixel 0xFFFFFFFF matches once masked and becomes
    // 0, fully transparent.
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return masked;
}
