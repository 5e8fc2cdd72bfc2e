#pragma once

// A canvas over QPainter with the old drawing model: a pen position, a pen
// for outlines, a brush for fills and opaque text cells, a font whose text is
// placed by its top-left cell corner and may be turned, right/bottom
// exclusive rectangles and a clip that resets to the device. The same calls
// draw on a widget, a QImage and a PDF printer; on vector devices nothing is
// rasterised.

#include "Graphics.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QFontMetrics;
class QPaintDevice;
class QPainterPath;
class QPainter;
class TBitmap;
class TCanvas;

// What Save() keeps: the tools, the clip and the pen position.
struct TCanvasState {
    TColor PenColor = clBlack;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    TFontData Font;
    std::optional<QRegion> Clip;
    QPoint PenPos;
};

// Puts a canvas back as it was when the saver was made, at the latest when the
// saver goes out of scope.
class [[nodiscard]] TCanvasSaver {
public:
    explicit TCanvasSaver(TCanvas& canvas);
    ~TCanvasSaver();
    TCanvasSaver(const TCanvasSaver&) = delete;
    TCanvasSaver& operator=(const TCanvasSaver&) = delete;

    // Restores now; the destructor then does nothing.
    void Restore();

private:
    TCanvas* FCanvas;
    TCanvasState FState;
};

class TCanvas : public TObject {
public:
    // Paints on the device with a painter of its own, begun on first use and
    // ended by Release() or the destructor.
    explicit TCanvas(QPaintDevice* device);
    // Paints through an active painter that the caller owns (a widget's
    // paintEvent, a printer job); the painter's own state is restored when
    // the canvas goes.
    explicit TCanvas(QPainter* painter);
    ~TCanvas() override;

    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    TFont& Font() { return FFont; }
    const TPen& Pen() const { return FPen; }
    const TBrush& Brush() const { return FBrush; }
    const TFont& Font() const { return FFont; }
    void SetPen(const TPen& pen) { FPen.Assign(pen); }
    void SetBrush(const TBrush& brush) { FBrush.Assign(brush); }
    void SetFont(const TFont& font) { FFont.Assign(font); }

    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(const QPoint& pos) { FPenPos = pos; }
    void MoveTo(int x, int y) { FPenPos = QPoint(x, y); }
    // Draws from the pen position up to, not including, (x, y) and moves there.
    void LineTo(int x, int y);
    // Connected lines; the last point is not drawn; the pen position stays.
    void Polyline(const QPolygon& points);
    // A closed shape: filled with the brush (alternate rule), outlined by the pen.
    void Polygon(const QPolygon& points);

    // Outline x1..x2-1 by y1..y2-1 with the pen, inside filled with the brush.
    // With a clear pen the filled area ends at x2-2, y2-2.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const QRect& rect);
    void FillRect(const QRect& rect);
    // A one-pixel border painted with the brush.
    void FrameRect(const QRect& rect);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const QRect& rect);
    // A rectangle whose corners are quarter ellipses cornerWidth by cornerHeight.
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    // A dotted frame inverted into the pixels, so a second call erases it. On
    // vector devices it is a plain dotted frame.
    void DrawFocusRect(const QRect& rect);

    // Text with its cell's top-left corner at (x, y), turned by the font's
    // Orientation; the cell is first filled with a solid brush. The pen
    // position moves to the end of the text.
    void TextOut(int x, int y, const QString& text);
    // TextOut with the given orientation (tenths of a degree, counter-clockwise).
    void TextOutAngle(int x, int y, int tenthsOfDegree, const QString& text);
    // Text clipped to rect; a solid brush fills the whole rect first.
    void TextRect(const QRect& rect, int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    // Ascent plus descent of the font, whatever the text.
    int TextHeight(const QString& text) const;
    QSize TextExtent(const QString& text) const;
    int AverageCharWidth() const;
    // The Qt font the text above is set in, for drawing beside the canvas
    // with Qt's own calls.
    const QFont& QtFont() const;

    // The current clip box, or the whole device when nothing clips.
    QRect ClipRect() const;
    void SetClipRect(const QRect& rect);
    void SetClipRegion(const TRegion& region);
    void IntersectClipRect(const QRect& rect);
    void ResetClip();
    bool HasClip() const { return FClip.has_value(); }

    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const QRect& rect, const TBitmap& bitmap);

    // Reads a pixel of a QImage device; clNone elsewhere or outside it.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // The device's logical resolution: 96 for a QImage, the printer's for a
    // PDF printer. Font sizes in points convert with it.
    int PixelsPerInch() const;
    QPaintDevice* Device() const { return FDevice; }
    // True when the device keeps pixels (image, widget) rather than shapes.
    bool IsRaster();
    // The painter, begun if need be, for what the canvas does not offer.
    QPainter& Painter();
    // Ends the canvas's own painter so the device can be used elsewhere;
    // the next drawing call begins it again with the same state.
    void Release();

    TCanvasState State() const;
    void SetState(const TCanvasState& state);
    TCanvasSaver Save() { return TCanvasSaver(*this); }

private:
    QPainter* Begin();
    void Prepare(QPainter& painter);
    qreal PatternScale();
    void ApplyClip();
    std::optional<QRegion> BaseClip() const;
    QRect DeviceRect() const;
    const QFontMetrics& Metrics() const;
    void FillShape(QPainter& painter, const QPainterPath& area, const std::function<void(QPainter&)>& draw);
    void FillBox(QPainter& painter, const QRect& rect);
    void DrawText(int x, int y, int orientation, const QString& text, const QRect* clipTo);

    QPaintDevice* FDevice = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;  // the active painter, own or borrowed
    bool FBorrowed = false;
    std::optional<QRegion> FBorrowedClip;  // a borrowed painter's clip at hand-over

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    QPoint FPenPos;
    std::optional<QRegion> FClip;

    struct FontCache;
    mutable std::unique_ptr<FontCache> FFontCache;
};
