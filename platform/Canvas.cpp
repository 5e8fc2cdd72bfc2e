#include "Canvas.h"

#include "Bitmap.h"
#include "CanvasPrivate.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Dash lengths in pixels of the old one-pixel styled pens; Qt's own patterns
// are much shorter.
QList<qreal> DashPattern(TPenStyle style, qreal scale)
{
    QList<qreal> dashes;
    switch (style) {
    case psDash: dashes = {18, 6}; break;
    case psDot: dashes = {3, 3}; break;
    case psDashDot: dashes = {9, 6, 3, 6}; break;
    case psDashDotDot: dashes = {9, 3, 3, 3, 3, 3}; break;
    default: break;
    }
    for (qreal& length : dashes)
        length *= scale;
    return dashes;
}

// patternScale: device pixels per pixel of the dash pattern.
QPen ToQPen(const TPen& pen, qreal patternScale)
{
    if (pen.Style() == psClear)
        return QPen(Qt::NoPen);
    QPen result(ToQColor(pen.Color()));
    if (pen.Width() <= 1) {
        result.setWidth(1);
        result.setCosmetic(true);
        // Qt then draws both end pixels; the canvas shortens lines itself,
        // since a flat cap drops the rightmost pixel rather than the last.
        result.setCapStyle(Qt::SquareCap);
        result.setJoinStyle(Qt::MiterJoin);
        if (const QList<qreal> dashes = DashPattern(pen.Style(), patternScale); !dashes.isEmpty())
            result.setDashPattern(dashes);
    } else {
        // Wider pens were always solid, with round ends and joins.
        result.setWidth(pen.Width());
        result.setCosmetic(false);
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    return result;
}

Qt::BrushStyle ToQtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

bool IsHatch(TBrushStyle style) { return style != bsSolid && style != bsClear; }

// The frame between rect and rect shrunk by width on every side.
QRegion FrameRegion(const QRect& rect, int width)
{
    const QRegion outer(rect);
    const QRect inner = rect.adjusted(width, width, -width, -width);
    return inner.isValid() ? outer.subtracted(QRegion(inner)) : outer;
}

// Vector devices get hatches as lines: Qt would write the pattern as a small
// image. Lines are 8 pattern pixels apart (patternScale device pixels
// each), whatever the painter's own scaling.
void StrokeHatch(QPainter& painter, const QPainterPath& area, TBrushStyle style, const QColor& color,
                 qreal patternScale)
{
    const qreal zoom = std::sqrt(std::abs(painter.worldTransform().determinant()));
    const qreal step = 8.0 * patternScale / (zoom > 0 ? zoom : 1.0);
    QPen pen(color, patternScale);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setClipPath(area, Qt::IntersectClip);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Past the area by a step on every side: line ends never fall on a
    // pixel that shows.
    const QRectF box = area.boundingRect().adjusted(-step, -step, step, step);
    const auto first = [step](qreal from) { return std::floor(from / step) * step; };
    const bool horizontal = style == bsHorizontal || style == bsCross;
    const bool vertical = style == bsVertical || style == bsCross;
    const bool forward = style == bsFDiagonal || style == bsDiagCross;   // "\"
    const bool backward = style == bsBDiagonal || style == bsDiagCross;  // "/"
    // The phases of Qt's raster patterns (row 3, column 4, x - y = 0 and
    // x + y = 7 modulo 8), straight lines through pixel centres: on an image
    // the lines fall on the same pixels as the raster hatch.
    const qreal unit = step / 8;
    if (horizontal)
        for (qreal y = first(box.top()) + 3.5 * unit; y <= box.bottom(); y += step)
            painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    if (vertical)
        for (qreal x = first(box.left()) + 4.5 * unit; x <= box.right(); x += step)
            painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
    // Diagonals x - y = c (falling) and x + y = c (rising), spanning the box.
    if (forward)
        for (qreal c = first(box.left() - box.bottom()); c <= box.right() - box.top(); c += step)
            painter.drawLine(QPointF(box.top() + c, box.top()), QPointF(box.bottom() + c, box.bottom()));
    if (backward)
        for (qreal c = first(box.left() + box.top()) - unit; c <= box.right() + box.bottom(); c += step)
            painter.drawLine(QPointF(c - box.top(), box.top()), QPointF(c - box.bottom(), box.bottom()));
    painter.restore();
}

// Shapes bounded by a box: a one-pixel outline runs on the box's last
// column and row; wider pens are centred on it, or kept inside for
// psInsideFrame.
QRectF ShapeBox(const QRect& box, const TPen& pen)
{
    QRectF shape(box.left(), box.top(), box.width() - 1, box.height() - 1);
    if (pen.Style() == psInsideFrame && pen.Width() > 1) {
        const qreal inset = (pen.Width() - 1) / 2.0;
        shape.adjust(inset, inset, -inset, -inset);
    }
    return shape;
}

// The pixel before `to` on a one-pixel line from `from`: the old lines leave
// out their end point.
QPoint BeforeEnd(const QPoint& from, const QPoint& to)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps <= 1)
        return from;
    return from + QPoint(MulDiv(dx, steps - 1, steps), MulDiv(dy, steps - 1, steps));
}

// A null image or pixmap (a bitmap not sized yet) has nothing to paint on,
// and QPainter would warn on every call.
bool IsNullImage(const QPaintDevice* device)
{
    switch (device->devType()) {
    case QInternal::Image: return static_cast<const QImage*>(device)->isNull();
    case QInternal::Pixmap: return static_cast<const QPixmap*>(device)->isNull();
    default: return false;
    }
}

}  // namespace

// ---- TCanvasSaver

TCanvasSaver::TCanvasSaver(TCanvas& canvas) : FCanvas(&canvas), FState(canvas.State()) {}

TCanvasSaver::~TCanvasSaver() { Restore(); }

void TCanvasSaver::Restore()
{
    if (FCanvas)
        FCanvas->SetState(FState);
    FCanvas = nullptr;
}

// ---- TCanvas

TCanvas::TCanvas(QPaintDevice* device) : FDevice(device) { FFont.SetPixelsPerInch(PixelsPerInch()); }

TCanvas::TCanvas(QPainter* painter) : FDevice(painter->device()), FPainter(painter), FBorrowed(true)
{
    FPainter->save();
    if (FPainter->hasClipping())
        FBorrowedClip = FPainter->clipRegion();
    FFont.SetPixelsPerInch(PixelsPerInch());
}

TCanvas::~TCanvas()
{
    if (FBorrowed)
        FPainter->restore();
    else
        Release();
}

QPainter* TCanvas::Begin()
{
    if (FPainter)
        return FPainter;
    if (!FDevice || IsNullImage(FDevice))
        return nullptr;
    if (!FOwnPainter)
        FOwnPainter = std::make_unique<QPainter>();
    if (!FOwnPainter->begin(FDevice))
        return nullptr;
    FPainter = FOwnPainter.get();
    ApplyClip();
    return FPainter;
}

void TCanvas::Release()
{
    if (FBorrowed || !FPainter)
        return;
    FPainter->end();
    FPainter = nullptr;
}

QPainter& TCanvas::Painter()
{
    if (QPainter* painter = Begin())
        return *painter;
    if (!FOwnPainter)
        FOwnPainter = std::make_unique<QPainter>();
    return *FOwnPainter;
}

bool TCanvas::IsRaster()
{
    QPainter* painter = Begin();
    return painter && painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Raster;
}

// The old model has no antialiasing and transparent hatch backgrounds; a
// borrowed painter may have been set otherwise.
void TCanvas::Prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Printer pixels are too fine to show a dash or hatch pattern: on vector
// devices patterns keep the size they have on a 96 dpi screen.
qreal TCanvas::PatternScale()
{
    return IsRaster() ? 1.0 : std::max(1.0, qreal(PixelsPerInch()) / canvas_detail::kScreenPpi);
}

int TCanvas::PixelsPerInch() const
{
    const int ppi = FDevice ? FDevice->logicalDpiY() : 0;
    return ppi > 0 ? ppi : canvas_detail::kScreenPpi;
}

// ---- state

TCanvasState TCanvas::State() const
{
    TCanvasState state;
    state.PenColor = FPen.Color();
    state.PenWidth = FPen.Width();
    state.PenStyle = FPen.Style();
    state.BrushColor = FBrush.Color();
    state.BrushStyle = FBrush.Style();
    state.Font = FFont.Data();
    state.Clip = FClip;
    state.PenPos = FPenPos;
    return state;
}

void TCanvas::SetState(const TCanvasState& state)
{
    FPen.SetColor(state.PenColor);
    FPen.SetWidth(state.PenWidth);
    FPen.SetStyle(state.PenStyle);
    FBrush.SetColor(state.BrushColor);
    FBrush.SetStyle(state.BrushStyle);
    FFont.SetData(state.Font);
    FPenPos = state.PenPos;
    if (FClip != state.Clip) {
        FClip = state.Clip;
        ApplyClip();
    }
}

// ---- clipping

std::optional<QRegion> TCanvas::BaseClip() const { return FBorrowedClip; }

QRect TCanvas::DeviceRect() const
{
    if (!FDevice)
        return {};
    const QRect pixels(0, 0, FDevice->width(), FDevice->height());
    if (FBorrowed && FPainter)
        return FPainter->worldTransform().inverted().mapRect(pixels);
    return pixels;
}

// Like the old platform's clip regions, the canvas's clip always lies inside
// the area that a borrowed painter was already limited to.
void TCanvas::ApplyClip()
{
    if (!FPainter)
        return;
    const std::optional<QRegion> base = BaseClip();
    if (FClip)
        FPainter->setClipRegion(base ? base->intersected(*FClip) : *FClip);
    else if (base)
        FPainter->setClipRegion(*base);
    else
        FPainter->setClipping(false);
}

QRect TCanvas::ClipRect() const
{
    QRect box = DeviceRect();
    if (const std::optional<QRegion> base = BaseClip())
        box &= base->boundingRect();
    if (FClip)
        box &= FClip->boundingRect();
    return box;
}

void TCanvas::SetClipRect(const QRect& rect)
{
    FClip = QRegion(rect.normalized());
    ApplyClip();
}

void TCanvas::SetClipRegion(const TRegion& region)
{
    FClip = region.ToQRegion();
    ApplyClip();
}

void TCanvas::IntersectClipRect(const QRect& rect)
{
    const QRegion add(rect.normalized());
    FClip = FClip ? FClip->intersected(add) : add;
    ApplyClip();
}

void TCanvas::ResetClip()
{
    FClip.reset();
    ApplyClip();
}

// ---- lines and shapes

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = FPenPos;
    FPenPos = QPoint(x, y);
    QPainter* painter = Begin();
    if (!painter || from == FPenPos || FPen.Style() == psClear)
        return;
    Prepare(*painter);
    painter->setPen(ToQPen(FPen, PatternScale()));
    painter->drawLine(from, FPen.Width() <= 1 ? BeforeEnd(from, FPenPos) : FPenPos);
}

void TCanvas::Polyline(const QPolygon& points)
{
    QPainter* painter = Begin();
    if (!painter || points.size() < 2 || FPen.Style() == psClear)
        return;
    Prepare(*painter);
    painter->setPen(ToQPen(FPen, PatternScale()));
    if (FPen.Width() > 1) {
        painter->drawPolyline(points);
        return;
    }
    QPolygon shortened = points;
    const qsizetype last = shortened.size() - 1;
    shortened[last] = BeforeEnd(shortened[last - 1], shortened[last]);
    if (shortened[last] == shortened[last - 1] && shortened.size() > 2)
        shortened.removeLast();
    painter->drawPolyline(shortened);
}

void TCanvas::FillBox(QPainter& painter, const QRect& rect)
{
    if (FBrush.Style() == bsClear || rect.isEmpty())
        return;
    if (IsHatch(FBrush.Style()) && !IsRaster()) {
        QPainterPath path;
        path.addRect(rect);
        StrokeHatch(painter, path, FBrush.Style(), ToQColor(FBrush.Color()), PatternScale());
        return;
    }
    painter.setBrushOrigin(0, 0);
    painter.fillRect(rect, QBrush(ToQColor(FBrush.Color()), ToQtBrushStyle(FBrush.Style())));
}

// Fills with the brush and outlines with the pen, the hatch-as-lines
// exception for vector devices included. Shapes are drawn by QPainter's own
// calls: their pixels match the old ones where a general path's do not.
void TCanvas::FillShape(QPainter& painter, const QPainterPath& area, const std::function<void(QPainter&)>& draw)
{
    const bool hatchAsLines = IsHatch(FBrush.Style()) && !IsRaster();
    if (hatchAsLines)
        StrokeHatch(painter, area, FBrush.Style(), ToQColor(FBrush.Color()), PatternScale());
    painter.setPen(ToQPen(FPen, PatternScale()));
    if (hatchAsLines || FBrush.Style() == bsClear) {
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setBrushOrigin(0, 0);
        painter.setBrush(QBrush(ToQColor(FBrush.Color()), ToQtBrushStyle(FBrush.Style())));
    }
    draw(painter);
}

void TCanvas::Polygon(const QPolygon& points)
{
    QPainter* painter = Begin();
    if (!painter || points.size() < 2)
        return;
    Prepare(*painter);
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.addPolygon(points);
    area.closeSubpath();
    FillShape(*painter, area, [&points](QPainter& p) { p.drawPolygon(points, Qt::OddEvenFill); });
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    QPainter* painter = Begin();
    if (!painter || x1 == x2 || y1 == y2)
        return;
    Prepare(*painter);
    // The brush covers x1..x2-2: the pen's right and bottom edges sit on
    // x2-1 and y2-1, and without a pen that edge stays empty.
    const QRect inside(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    FillBox(*painter, inside);
    if (FPen.Style() == psClear)
        return;
    const int width = FPen.Width();
    if (width <= 1) {
        painter->setPen(ToQPen(FPen, PatternScale()));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(inside);
        return;
    }
    // Wide frames are filled as areas so their pixels are exact on every
    // device: inside the box for psInsideFrame, else centred on its edges.
    QRect outer = Rect(x1, y1, x2, y2);
    if (FPen.Style() != psInsideFrame)
        outer.adjust(-width / 2, -width / 2, (width - 1) / 2, (width - 1) / 2);
    const QColor color = ToQColor(FPen.Color());
    for (const QRect& part : FrameRegion(outer, width))
        painter->fillRect(part, color);
}

void TCanvas::Rectangle(const QRect& rect)
{
    Rectangle(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
}

void TCanvas::FillRect(const QRect& rect)
{
    QPainter* painter = Begin();
    if (!painter)
        return;
    Prepare(*painter);
    FillBox(*painter, rect.normalized());
}

void TCanvas::FrameRect(const QRect& rect)
{
    QPainter* painter = Begin();
    if (!painter || FBrush.Style() == bsClear)
        return;
    Prepare(*painter);
    for (const QRect& part : FrameRegion(rect.normalized(), 1))
        FillBox(*painter, part);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) { Ellipse(Rect(x1, y1, x2, y2)); }

void TCanvas::Ellipse(const QRect& rect)
{
    QPainter* painter = Begin();
    const QRect box = rect.normalized();
    if (!painter || box.isEmpty())
        return;
    Prepare(*painter);
    const QRectF shape = ShapeBox(box, FPen);
    QPainterPath area;
    area.addEllipse(shape);
    FillShape(*painter, area, [&shape](QPainter& p) { p.drawEllipse(shape); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    QPainter* painter = Begin();
    const QRect box = Rect(x1, y1, x2, y2).normalized();
    if (!painter || box.isEmpty())
        return;
    Prepare(*painter);
    const QRectF shape = ShapeBox(box, FPen);
    const qreal rx = cornerWidth / 2.0;
    const qreal ry = cornerHeight / 2.0;
    QPainterPath area;
    area.addRoundedRect(shape, rx, ry);
    FillShape(*painter, area, [&](QPainter& p) { p.drawRoundedRect(shape, rx, ry); });
}

void TCanvas::DrawFocusRect(const QRect& rect)
{
    QPainter* painter = Begin();
    const QRect box = rect.normalized();
    if (!painter || box.isEmpty())
        return;
    Prepare(*painter);
    // The PDF engine claims raster operations too, but would write the
    // checkerboard as an image: only true raster devices get the inversion.
    if (!IsRaster()) {
        QPen pen(Qt::black, 1);
        pen.setCosmetic(true);
        const qreal dot = PatternScale();
        pen.setDashPattern({dot, dot});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        return;
    }
    // Every other pixel of the frame, in a checkerboard fixed to the
    // device, is inverted; the frame's parts do not overlap, so a second
    // call inverts exactly the same pixels back.
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.fill(Qt::black);
    checker.setPixel(0, 0, 0xffffffff);
    checker.setPixel(1, 1, 0xffffffff);
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->setBrushOrigin(0, 0);
    const QBrush brush(checker);
    for (const QRect& part : FrameRegion(box, 1))
        painter->fillRect(part, brush);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- bitmaps and pixels

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    QPainter* painter = Begin();
    if (!painter || bitmap.Empty())
        return;
    Prepare(*painter);
    painter->drawImage(QPoint(x, y), bitmap.ImageToDraw());
}

void TCanvas::StretchDraw(const QRect& rect, const TBitmap& bitmap)
{
    QPainter* painter = Begin();
    if (!painter || bitmap.Empty() || rect.isEmpty())
        return;
    Prepare(*painter);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(rect, bitmap.ImageToDraw());
}

TColor TCanvas::Pixels(int x, int y) const
{
    if (!FDevice || FDevice->devType() != QInternal::Image)
        return clNone;
    const auto* image = static_cast<const QImage*>(FDevice);
    if (!image->valid(x, y))
        return clNone;
    const QRgb pixel = image->pixel(x, y);
    return RGBColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    QPainter* painter = Begin();
    if (!painter)
        return;
    Prepare(*painter);
    painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
}
