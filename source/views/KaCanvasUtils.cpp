/*
 * Lets callers draw in upright, logical coordinates on a canvas turned by quarter turns, and flows
 * text through regions of irregular shape. The free functions load canvas, rotation and viewport
 * into one shared TKaExCanvas, which maps points to the device before it draws. Text wrapping has
 * its own shared TKaLineWrapper: it finds a free run in the region, cuts a piece of text to fit,
 * draws it through RotTextOut and goes on behind it. Because the helpers are shared, their state
 * holds only until the next call.
 */
#include "KaCanvasUtils.h"

#include "KaException.h"
#include "KaMisc.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// One of each, shared by the free functions: they set rotation, viewport and
// canvas on every call, so callers never hold them. UI thread only.
TKaExCanvas& SharedExCanvas()
{
    static TKaExCanvas instance;
    return instance;
}

TKaLineWrapper& SharedLineWrapper()
{
    static TKaLineWrapper instance;
    return instance;
}

// Overwrites all three settings, so nothing from an earlier call leaks into this one. Canvas may
// be null for pure geometry; only the drawing methods ask for it. Use the returned reference at
// once, since the next free function changes the same object.
TKaExCanvas& Prepared(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport)
{
    TKaExCanvas& ex = SharedExCanvas();
    ex.CurrentCanvas = Canvas;
    ex.CurrentRotation = Rotation;
    ex.CurrentViewport = Viewport;
    return ex;
}

// Counter-clockwise baseline angle in tenths of a degree.
int Escapement(TKaRotationAngle Rotation)
{
    switch (Rotation) {
    case ra90: return 2700;
    case ra180: return 1800;
    case ra270: return 900;
    default: return 0;
    }
}

constexpr int MaxFaceNameLength = 32;

}  // namespace

// Puts the smaller coordinate first on both axes, for rectangles whose edges were swapped by a
// rotation.
QRect NormalizeRect(const QRect& R)
{
    const int l = RectLeft(R), t = RectTop(R), r = RectRight(R), b = RectBottom(R);
    return Rect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

// ---- TKaExCanvas

TCanvas& TKaExCanvas::Canvas() const
{
    if (!CurrentCanvas)
        throw EKaCanvasError(QStringLiteral("TCanvas not assigned"));
    return *CurrentCanvas;
}

// Maps a logical point to the device. With a viewport of left 10, top 20, right 110, bottom 70 and
// ra90, the logical top-left is (20, 10) and lands on (10 + 110 - 10, 20) = (110, 20), the
// device's top right corner; growing X then runs down the page. ra270 starts at the bottom left
// and runs up.
QPoint TKaExCanvas::RotatePoint(const QPoint& P) const
{
    const int L = RectLeft(CurrentViewport), T = RectTop(CurrentViewport);
    const int R = RectRight(CurrentViewport), B = RectBottom(CurrentViewport);
    switch (CurrentRotation) {
    case ra0: return P;
    case ra90: return QPoint(L + R - P.y(), P.x());
    case ra180: return QPoint(L + R - P.x(), T + B - P.y());
    case ra270: return QPoint(P.y(), T + B - P.x());
    }
    return P;
}

// Quarter turns keep a rectangle upright, so two opposite corners define the result. They may come
// out in swapped order, hence the normalising.
QRect TKaExCanvas::RotateRect(const QRect& Rc) const
{
    const QPoint a = RotatePoint(QPoint(RectLeft(Rc), RectTop(Rc)));
    const QPoint b = RotatePoint(QPoint(RectRight(Rc), RectBottom(Rc)));
    return NormalizeRect(Rect(a.x(), a.y(), b.x(), b.y()));
}

// Logical width: for ra90 and ra270 this is the device height. A viewport of 100 by 50 is 50 wide
// and 100 high to the caller.
int TKaExCanvas::ViewportWidth() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectBottom(v) - RectTop(v)
                                                               : RectRight(v) - RectLeft(v);
}

int TKaExCanvas::ViewportHeight() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectRight(v) - RectLeft(v)
                                                               : RectBottom(v) - RectTop(v);
}

// The logical edges follow from RotatePoint: with a quarter turn, logical X comes from device Y,
// so left and right are the viewport's top and bottom, and top and bottom are its left and right.
int TKaExCanvas::ViewportLeft() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectTop(v) : RectLeft(v);
}

int TKaExCanvas::ViewportRight() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectBottom(v) : RectRight(v);
}

int TKaExCanvas::ViewportTop() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectLeft(v) : RectTop(v);
}

int TKaExCanvas::ViewportBottom() const
{
    const QRect v = NormalizeRect(CurrentViewport);
    return CurrentRotation == ra90 || CurrentRotation == ra270 ? RectRight(v) : RectBottom(v);
}

void TKaExCanvas::FillRect(const QRect& R) { Canvas().FillRect(RotateRect(R)); }

void TKaExCanvas::DrawFocusRect(const QRect& R) { Canvas().DrawFocusRect(RotateRect(R)); }

void TKaExCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { Canvas().Rectangle(RotateRect(Rect(X1, Y1, X2, Y2))); }

void TKaExCanvas::MoveTo(int X, int Y)
{
    const QPoint p = RotatePoint(QPoint(X, Y));
    Canvas().MoveTo(p.x(), p.y());
}

void TKaExCanvas::LineTo(int X, int Y)
{
    const QPoint p = RotatePoint(QPoint(X, Y));
    Canvas().LineTo(p.x(), p.y());
}

void TKaExCanvas::Polyline(const QPolygon& Points)
{
    // The points are mapped into a copy; the caller's polygon stays in logical coordinates.
    QPolygon mapped;
    mapped.reserve(Points.size());
    for (const QPoint& p : Points)
        mapped << RotatePoint(p);
    Canvas().Polyline(mapped);
}

// Only the anchor point is mapped here; TextOutRaw turns the glyphs themselves.
void TKaExCanvas::TextOut(int X, int Y, const QString& Text)
{
    const QPoint p = RotatePoint(QPoint(X, Y));
    TextOutRaw(p.x(), p.y(), Text);
}

// X and Y are device coordinates and are not rotated again, but the text still follows the current
// rotation. Font and brush style are put back afterwards, so the caller's canvas settings survive.
void TKaExCanvas::TextOutRaw(int X, int Y, const QString& Text)
{
    TCanvas& canvas = Canvas();
    const TFontData savedFont = canvas.Font().Data();
    const TBrushStyle savedBrush = canvas.Brush().Style();

    TFontData turned = savedFont;
    // Set for ra0 too, so an orientation already in the font is replaced by 0.
    turned.Orientation = Escapement(CurrentRotation);
    // A face name of 32 characters or more is swapped for the default font's name, for this one
    // drawing only.
    if (turned.Name.size() >= MaxFaceNameLength)
        turned.Name = TFontData().Name;
    canvas.Font().SetData(turned);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(X, Y, Text);
    canvas.Brush().SetStyle(savedBrush);
    canvas.Font().SetData(savedFont);
}

// Centres across the width only; the text starts at the top of R. Text as wide as R or wider
// starts at its left edge. Measuring happens before rotation, so R is logical.
void TKaExCanvas::CenteredTextOut(const QRect& R, const QString& Text)
{
    const int w = Canvas().TextWidth(Text);
    const int width = RectRight(R) - RectLeft(R);
    const int x = w < width ? RectLeft(R) + (width - w) / 2 : RectLeft(R);
    TextOut(x, RectTop(R), Text);
}

// ---- TKaLineWrapper

bool TKaLineWrapper::IsBreakChar(const QString& Text, int P)
{
    // Positions are 1-based, and one outside the text reads as a null character, so the checks on
    // neighbours need no bounds tests.
    auto at = [&Text](int pos) { return pos >= 1 && pos <= Text.size() ? Text[pos - 1] : QChar(0); };
    auto asciiAlnum = [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); };
    const QChar c = at(P), prev = at(P - 1), next = at(P + 1);
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ')
        return true;
    // A hyphen breaks only between ASCII letters or digits: "well-known" may break after it, while
    // the sign in "-5" stays with its number.
    if (c == u'-')
        return asciiAlnum(prev) && asciiAlnum(next);
    // A full stop breaks unless a digit follows, which keeps "3.14" together. At the end of the
    // text it counts as a break.
    if (c == u'.')
        return !(next.unicode() < 128 && next.isDigit());
    return false;
}

// Returns how many characters of Text to keep, at most P. The break character belongs to the kept
// part: for "hello world" and P = 8 the search goes back to the space and returns 6.
int TKaLineWrapper::FindBreak(const QString& Text, int P)
{
    // A break character counts only where a cluster ends: a mark on a space
    // stays with it.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, Text);
    for (int pos = P; pos >= 1; --pos)
        if (IsBreakChar(Text, pos)) {
            clusters.setPosition(pos);
            if (clusters.isAtBoundary())
                return pos;
        }
    // Without one, where the script lets a line break (between Thai words,
    // between ideographs) and a cluster ends.
    if (P <= 0 || P >= Text.size())
        return P;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, Text);
    lines.setPosition(P);
    if (lines.isAtBoundary())
        return P;
    // Boundary 0 is refused along with "no boundary", because it would keep nothing and the text
    // would not advance.
    for (qsizetype before = lines.toPreviousBoundary(); before > 0; before = lines.toPreviousBoundary()) {
        clusters.setPosition(before);
        if (clusters.isAtBoundary())
            return int(before);
    }
    // An unbroken word is cut at P, which SplitLine passes as the end of a cluster.
    return P;
}

// Moves the next piece that fits Width from Text to Line and returns the characters taken. It
// settles on a number of clusters by measuring, then steps back to a good break. Text gets shorter
// on every call unless it was empty, so a caller looping over it comes to an end.
int TKaLineWrapper::SplitLine(TCanvas& Canvas, QString& Text, QString& Line, int Width, int AvgCharWidth)
{
    // Pieces end between grapheme clusters, and each is measured whole:
    // shaped text need not add up from its parts.
    const std::vector<qsizetype> ends = ClusterEnds(Text);
    const int count = static_cast<int>(ends.size());
    auto length = [&](int n) { return n > 0 ? int(ends[size_t(n - 1)]) : 0; };
    auto width = [&](int n) { return Canvas.TextWidth(Text.left(length(n))); };
    int n = 0;
    if (AvgCharWidth > 0) {
        // The average width gives a first guess that the two loops correct up or down, so few
        // measurements are needed. For Width 100 and an average of 7 the guess is 14 clusters. A
        // Width below the average gives 0 and leads to the case where nothing fits.
        n = Width / AvgCharWidth;
        if (n > 0) {
            n = std::min(n, count);
            while (n < count && width(n) < Width)
                ++n;
            while (n > 0 && width(n) > Width)
                --n;
        }
    } else {
        // Without an average width the count is found by halving the range; high ends on the
        // largest count found narrower than Width, or 0.
        int low = 1, high = count;
        while (low <= high) {
            const int m = (low + high) / 2;
            if (width(m) < Width)
                low = m + 1;
            else
                high = m - 1;
        }
        n = high;
    }

    // The whole rest fits, so no break is looked for and its spaces are kept.
    if (n >= count) {
        const int all = static_cast<int>(Text.size());
        Line = Text;
        Text.clear();
        return all;
    }
    if (n <= 0) {
        // Not even one cluster fits: it goes out alone but is not counted,
        // so the caller sees that the text did not fit.
        Line = Text.left(length(1));
        Text.remove(0, length(1));
        return 0;
    }
    // From here n counts characters and no longer clusters. Line loses its outer spaces, but the
    // result includes them, since they are removed from Text as well.
    n = FindBreak(Text, length(n));
    Line = Text.left(n).trimmed();
    Text.remove(0, n);
    return n;
}

// Searches from X, Y to the right and then row by row for a stretch of Region that can hold a
// line. X and Y are left at the end of the run found, so the caller can carry on from there.
// LineHeight must be positive: passing the bottom of the box is what ends the search.
bool TKaLineWrapper::FindNextRun(const TRegion& Region, const QRect& Box, int LineHeight, int AvgCharWidth, int& X,
                                 int& Y, QRect& Run) const
{
    const int boxLeft = RectLeft(Box), boxRight = RectRight(Box), boxBottom = RectBottom(Box);
    // Only the top and bottom pixel of the line are tested at each X.
    auto fits = [&](int x, int y) { return Region.PtInRegion(x, y) && Region.PtInRegion(x, y + LineHeight); };
    for (;;) {
        while (!fits(X, Y)) {
            ++X;
            if (X > boxRight) {
                X = boxLeft;
                Y += LineHeight;
            }
            if (Y > boxBottom)
                return false;
        }
        const int start = X;
        while (X < boxRight && fits(X, Y))
            ++X;
        // The run must be wider than MinRunChars average characters, not just equal.
        if (X - start > MinRunChars * AvgCharWidth) {
            Run = Rect(start, Y, X, Y + LineHeight);
            return true;
        }
        // Too narrow for text: look on from the pixel after it.
        ++X;
    }
}

// Fills Region with text and returns how many characters were placed; a result below the length of
// Text means that some did not fit. Region is read in logical coordinates, and only the drawing is
// rotated.
int TKaLineWrapper::WrapTextInRegion(TCanvas& Canvas, const QString& Text, const TRegion& Region)
{
    const int lineHeight = Canvas.TextHeight(QStringLiteral("yY0"));
    const int avg = Canvas.AverageCharWidth();
    const QRect box = Region.BoundingBox();
    const int available = Rotation == ra0 ? box.height() : ::ViewportHeight(Rotation, Viewport);
    // No run can be wider than the box: narrow boxes are settled without a scan.
    if (available < lineHeight || box.width() <= MinRunChars * avg)
        return 0;

    QString rest = Text;
    int placed = 0;
    int x = RectLeft(box) + TextMargin;
    int y = RectTop(box) + TextMargin;
    QRect run;
    // Ends when the text is used up, when no full line fits above the bottom of the box, or when
    // no run is left.
    while (y + lineHeight <= RectBottom(box) && !rest.isEmpty()) {
        if (!FindNextRun(Region, box, lineHeight, avg, x, y, run))
            break;
        QString line;
        // The text starts TextMargin inside the run, so that much less width is offered. A cluster
        // too wide for the run is still drawn but adds 0 to the count.
        placed += SplitLine(Canvas, rest, line, run.width() - TextMargin, avg);
        RotTextOut(&Canvas, Rotation, Viewport, RectLeft(run) + TextMargin, RectTop(run), line);
        // The search goes on in the same row, so a region with a gap can take several pieces of
        // text side by side.
        x = RectRight(run) + 1;
    }
    return placed;
}

// ---- Free functions

QPoint RotatePoint(TKaRotationAngle Rotation, const QRect& Viewport, const QPoint& P)
{
    // Geometry alone needs no canvas, so null is passed here and in the viewport functions below.
    return Prepared(nullptr, Rotation, Viewport).RotatePoint(P);
}

QRect RotateRect(TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R)
{
    return Prepared(nullptr, Rotation, Viewport).RotateRect(R);
}

int ViewportWidth(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportWidth();
}

int ViewportHeight(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportHeight();
}

int ViewportLeft(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportLeft();
}

int ViewportRight(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportRight();
}

int ViewportTop(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportTop();
}

int ViewportBottom(TKaRotationAngle Rotation, const QRect& Viewport)
{
    return Prepared(nullptr, Rotation, Viewport).ViewportBottom();
}

void RotFillRect(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R)
{
    // A null Canvas is noticed only when the method draws, and then raises EKaCanvasError.
    Prepared(Canvas, Rotation, Viewport).FillRect(R);
}

void RotDrawFocusRect(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R)
{
    Prepared(Canvas, Rotation, Viewport).DrawFocusRect(R);
}

void RotRectangle(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R)
{
    Prepared(Canvas, Rotation, Viewport).Rectangle(RectLeft(R), RectTop(R), RectRight(R), RectBottom(R));
}

void RotRectangle(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X1, int Y1, int X2, int Y2)
{
    Prepared(Canvas, Rotation, Viewport).Rectangle(X1, Y1, X2, Y2);
}

void RotMoveTo(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y)
{
    Prepared(Canvas, Rotation, Viewport).MoveTo(X, Y);
}

void RotLineTo(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y)
{
    Prepared(Canvas, Rotation, Viewport).LineTo(X, Y);
}

void RotPolyline(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QPolygon& Points)
{
    Prepared(Canvas, Rotation, Viewport).Polyline(Points);
}

void RotTextOut(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y, const QString& Text)
{
    Prepared(Canvas, Rotation, Viewport).TextOut(X, Y, Text);
}

// Takes a point that is already in device coordinates, unlike RotTextOut.
void RotTextOutRaw(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y, const QString& Text)
{
    Prepared(Canvas, Rotation, Viewport).TextOutRaw(X, Y, Text);
}

void RotCenteredTextOut(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R,
                        const QString& Text)
{
    Prepared(Canvas, Rotation, Viewport).CenteredTextOut(R, Text);
}

int RotWrapTextInRegion(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QString& Text,
                        const TRegion& Region)
{
    // Checked here because the pointer is dereferenced for the wrapper before any drawing method
    // could test it.
    if (!Canvas)
        throw EKaCanvasError(QStringLiteral("TCanvas not assigned"));
    TKaLineWrapper& wrapper = SharedLineWrapper();
    // The wrapper is shared, so both settings are replaced on each call.
    wrapper.Rotation = Rotation;
    wrapper.Viewport = Viewport;
    return wrapper.WrapTextInRegion(*Canvas, Text, Region);
}
