#pragma once

// Drawing tools of the canvas: pen, brush, font and regions. They hold plain
// values; the canvas turns them into Qt objects each time it draws, so a
// change between two calls always takes effect.

#include "Color.h"
#include "Object.h"

#include <QFlags>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>

// A rectangle given by its edges, right and bottom exclusive as the old
// drawing calls take them: Rect(0, 0, 10, 5) is 10 pixels wide.
inline QRect Rect(int left, int top, int right, int bottom) { return QRect(left, top, right - left, bottom - top); }

// Rounds a * b / c to the nearest integer, halves away from zero. The old
// platform converted between points and pixels this way.
int MulDiv(int a, int b, int c);

// Base of pen, brush and font: an OnChange event after every change.
class TGraphicsObject : public TObject {
public:
    std::function<void(TObject* Sender)> OnChange;

protected:
    virtual void Changed();
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    // 0 and 1 both mean one device pixel, whatever the device's resolution.
    int Width() const { return FWidth; }
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);

    void Assign(const TPen& source);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);

    void Assign(const TBrush& source);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Everything that describes a font except the resolution its Size refers to.
struct TFontData {
    QString Name = QStringLiteral("MS Sans Serif");
    // Pixels. Negative: the character (em) height; positive: the cell height
    // (ascent + descent); 0: a default size.
    int Height = -11;
    TColor Color = clWindowText;
    TFontStyles Style;
    TFontPitch Pitch = fpDefault;
    // Tenths of a degree, counter-clockwise, around the text's top-left corner.
    int Orientation = 0;

    friend bool operator==(const TFontData&, const TFontData&) = default;
};

class TFont : public TGraphicsObject {
public:
    const QString& Name() const { return FData.Name; }
    void SetName(const QString& name);
    int Height() const { return FData.Height; }
    void SetHeight(int height);
    // Points at PixelsPerInch(); negative when Height is a cell height.
    int Size() const;
    void SetSize(int points);
    TColor Color() const { return FData.Color; }
    void SetColor(TColor color);
    TFontStyles Style() const { return FData.Style; }
    void SetStyle(TFontStyles style);
    TFontPitch Pitch() const { return FData.Pitch; }
    void SetPitch(TFontPitch pitch);
    int Orientation() const { return FData.Orientation; }
    void SetOrientation(int tenthsOfDegree);

    // The resolution that Size converts with. A canvas sets its own font's to
    // the device's; changing it keeps Height.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi);

    const TFontData& Data() const { return FData; }
    void SetData(const TFontData& data);

    // Copies the source; across resolutions the point size is kept, so a
    // screen font assigned to a printer canvas prints at the same size.
    void Assign(const TFont& source);

    // Bumped on every change: lets a canvas cache what it derives from the font.
    quint64 Generation() const { return FGeneration; }

private:
    void Modify();

    TFontData FData;
    int FPixelsPerInch = 96;
    quint64 FGeneration = 0;
};

enum TRegionOp { rgnAnd, rgnOr, rgnDiff, rgnXor };

// An area of pixels, as the old region handles: built from rectangles,
// ellipses or polygons and combined; rectangles are right/bottom exclusive.
class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const QRect& rect) : FRegion(rect.normalized()) {}
    explicit TRegion(const QRegion& region) : FRegion(region) {}
    static TRegion FromRect(int left, int top, int right, int bottom);
    static TRegion Ellipse(const QRect& bounds);
    static TRegion Polygon(const QPolygon& points);

    // Replaces this region with a combined with b (a or b may be this one).
    void Combine(const TRegion& a, const TRegion& b, TRegionOp op);

    TRegion United(const TRegion& other) const { return TRegion(FRegion.united(other.FRegion)); }
    TRegion Intersected(const TRegion& other) const { return TRegion(FRegion.intersected(other.FRegion)); }
    TRegion Subtracted(const TRegion& other) const { return TRegion(FRegion.subtracted(other.FRegion)); }
    TRegion Xored(const TRegion& other) const { return TRegion(FRegion.xored(other.FRegion)); }
    void Offset(int dx, int dy) { FRegion.translate(dx, dy); }

    bool PtInRegion(int x, int y) const { return FRegion.contains(QPoint(x, y)); }
    bool RectInRegion(const QRect& rect) const { return FRegion.intersects(rect); }
    // The smallest rectangle around the region; empty for an empty region.
    QRect BoundingBox() const { return FRegion.boundingRect(); }
    bool IsEmpty() const { return FRegion.isEmpty(); }

    const QRegion& ToQRegion() const { return FRegion; }

    friend bool operator==(const TRegion& a, const TRegion& b) { return a.FRegion == b.FRegion; }

private:
    QRegion FRegion;
};
