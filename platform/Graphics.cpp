#include "Graphics.h"

#include <QPolygon>

#include <algorithm>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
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
    if (color_ == color)
        return;
    color_ = color;
    Changed();
}

void TPen::SetWidth(int width)
{
    width = std::max(width, 0);
    if (width_ == width)
        return;
    width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (style_ == style)
        return;
    style_ = style;
    Changed();
}

void TPen::Assign(const TPen& source)
{
    if (color_ == source.color_ && width_ == source.width_ && style_ == source.style_)
        return;
    color_ = source.color_;
    width_ = source.width_;
    style_ = source.style_;
    Changed();
}

// ---- TBrush

void TBrush::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    if (style_ == style)
        return;
    style_ = style;
    Changed();
}

void TBrush::Assign(const TBrush& source)
{
    if (color_ == source.color_ && style_ == source.style_)
        return;
    color_ = source.color_;
    style_ = source.style_;
    Changed();
}

// ---- TFont

void TFont::Modify()
{
    ++generation_;
    Changed();
}

void TFont::SetName(const QString& name)
{
    if (data_.Name == name)
        return;
    data_.Name = name;
    Modify();
}

void TFont::SetHeight(int height)
{
    if (data_.Height == height)
        return;
    data_.Height = height;
    Modify();
}

int TFont::Size() const
{
    return -MulDiv(data_.Height, 72, pixelsPerInch_);
}

void TFont::SetSize(int points)
{
    SetHeight(-MulDiv(points, pixelsPerInch_, 72));
}

void TFont::SetColor(TColor color)
{
    if (data_.Color == color)
        return;
    data_.Color = color;
    Modify();
}

void TFont::SetStyle(TFontStyles style)
{
    if (data_.Style == style)
        return;
    data_.Style = style;
    Modify();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (data_.Pitch == pitch)
        return;
    data_.Pitch = pitch;
    Modify();
}

void TFont::SetOrientation(int tenthsOfDegree)
{
    if (data_.Orientation == tenthsOfDegree)
        return;
    data_.Orientation = tenthsOfDegree;
    Modify();
}

void TFont::SetPixelsPerInch(int ppi)
{
    if (ppi > 0)
        pixelsPerInch_ = ppi;
}

void TFont::SetData(const TFontData& data)
{
    if (data_ == data)
        return;
    data_ = data;
    Modify();
}

void TFont::Assign(const TFont& source)
{
    if (&source == this)
        return;
    TFontData data = source.data_;
    if (source.pixelsPerInch_ != pixelsPerInch_)
        data.Height = -MulDiv(source.Size(), pixelsPerInch_, 72);
    SetData(data);
}

// ---- TRegion

TRegion TRegion::FromRect(int left, int top, int right, int bottom)
{
    return TRegion(Rect(left, top, right, bottom));
}

TRegion TRegion::Ellipse(const QRect& bounds)
{
    return TRegion(QRegion(bounds.normalized(), QRegion::Ellipse));
}

TRegion TRegion::Polygon(const QPolygon& points)
{
    return TRegion(QRegion(points, Qt::OddEvenFill));
}

void TRegion::Combine(const TRegion& a, const TRegion& b, TRegionOp op)
{
    switch (op) {
    case rgnAnd: region_ = a.region_.intersected(b.region_); break;
    case rgnOr: region_ = a.region_.united(b.region_); break;
    case rgnDiff: region_ = a.region_.subtracted(b.region_); break;
    case rgnXor: region_ = a.region_.xored(b.region_); break;
    }
}
