/*
 * Implements the change tracking of pen, brush and font, the rounding behind font sizes, and
 * region building. Setters that notify first compare with the stored value, so OnChange stays
 * quiet when nothing differs, and Assign copies everything before a single notification. Font
 * changes pass through Modify, which also advances the generation that caches compare against.
 */
#include "Graphics.h"

#include <QPolygon>

#include <algorithm>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    // A genuine result can also be -1, so the value alone does not prove a zero divisor.
    if (c == 0)
        return -1;
    // Widened first, because the product of two ints may not fit an int.
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Rounding works on magnitudes and the sign is put back afterwards. MulDiv(-11, 72, 96): (792
    // + 48) / 96 gives 8, so the result is -8.
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

void TGraphicsObject::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---- TPen

void TPen::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int width)
{
    // Clamped before the comparison, so -3 on a pen of width 0 is no change.
    width = std::max(width, 0);
    if (FWidth == width)
        return;
    FWidth = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    Changed();
}

void TPen::Assign(const TPen& source)
{
    if (FColor == source.FColor && FWidth == source.FWidth && FStyle == source.FStyle)
        return;
    FColor = source.FColor;
    FWidth = source.FWidth;
    FStyle = source.FStyle;
    Changed();
}

// ---- TBrush

void TBrush::SetColor(TColor color)
{
    if (FColor == color)
        return;
    FColor = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (FStyle == style)
        return;
    FStyle = style;
    Changed();
}

void TBrush::Assign(const TBrush& source)
{
    if (FColor == source.FColor && FStyle == source.FStyle)
        return;
    FColor = source.FColor;
    FStyle = source.FStyle;
    Changed();
}

// ---- TFont

void TFont::Modify()
{
    // Advanced before the event, so an OnChange handler already sees the new generation.
    ++FGeneration;
    Changed();
}

void TFont::SetName(const QString& name)
{
    if (FData.Name == name)
        return;
    FData.Name = name;
    Modify();
}

void TFont::SetHeight(int height)
{
    if (FData.Height == height)
        return;
    FData.Height = height;
    Modify();
}

int TFont::Size() const { return -MulDiv(FData.Height, 72, FPixelsPerInch); }

// The minus makes this an em height: 8 points at 96 per inch is 10.67, stored as -11, which Size()
// reads back as 8.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, FPixelsPerInch, 72)); }

void TFont::SetColor(TColor color)
{
    if (FData.Color == color)
        return;
    FData.Color = color;
    Modify();
}

void TFont::SetStyle(TFontStyles style)
{
    if (FData.Style == style)
        return;
    FData.Style = style;
    Modify();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (FData.Pitch == pitch)
        return;
    FData.Pitch = pitch;
    Modify();
}

void TFont::SetOrientation(int tenthsOfDegree)
{
    if (FData.Orientation == tenthsOfDegree)
        return;
    FData.Orientation = tenthsOfDegree;
    Modify();
}

void TFont::SetPixelsPerInch(int ppi)
{
    // Neither notifies nor advances the generation, as FData stays the same. Ignoring zero and
    // below keeps the divisor in Size() valid.
    if (ppi > 0)
        FPixelsPerInch = ppi;
}

void TFont::SetData(const TFontData& data)
{
    if (FData == data)
        return;
    FData = data;
    Modify();
}

void TFont::Assign(const TFont& source)
{
    if (&source == this)
        return;
    TFontData data = source.FData;
    // Goes through whole points: -11 at 96 per inch is 8 points, which becomes -67 at 600. This
    // font keeps its own resolution.
    if (source.FPixelsPerInch != FPixelsPerInch)
        data.Height = -MulDiv(source.Size(), FPixelsPerInch, 72);
    SetData(data);
}

// ---- TRegion

TRegion TRegion::FromRect(int left, int top, int right, int bottom) { return TRegion(Rect(left, top, right, bottom)); }

TRegion TRegion::Ellipse(const QRect& bounds) { return TRegion(QRegion(bounds.normalized(), QRegion::Ellipse)); }

TRegion TRegion::Polygon(const QPolygon& points) { return TRegion(QRegion(points, Qt::OddEvenFill)); }

void TRegion::Combine(const TRegion& a, const TRegion& b, TRegionOp op)
{
    switch (op) {
    // Each operation yields a new region before the assignment, which is why a or b may be this
    // one.
    case rgnAnd: FRegion = a.FRegion.intersected(b.FRegion); break;
    case rgnOr: FRegion = a.FRegion.united(b.FRegion); break;
    case rgnDiff: FRegion = a.FRegion.subtracted(b.FRegion); break;
    case rgnXor: FRegion = a.FRegion.xored(b.FRegion); break;
    }
}
