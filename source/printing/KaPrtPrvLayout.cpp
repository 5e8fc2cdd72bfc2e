/*
 * Works out the preview's sizes and rectangles without keeping any state. The steps build on one
 * another: the page's zoomed extent, with the frame added, decides the scroll bars, the bars limit
 * the offset, and PreviewScaling turns the same extent and that offset into a copy from bitmap to
 * control. The Shown edges it returns are where PreviewOutline closes the page.
 */
#include "KaPrtPrvLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds as the old platform did: to the nearest, ties to even.
int RoundEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

QRect Edges(int Left, int Top, int Right, int Bottom) { return QRect(Left, Top, Right - Left, Bottom - Top); }

// Divisor k of the percentage settings, and the factor of the shown size.
double ZoomDivisor(TKaPPZoomFactor Zoom)
{
    switch (Zoom) {
    case zf25Percent: return 4;
    case zf33Percent: return 3;
    case zf50Percent: return 2;
    case zf67Percent: return 1.5;
    case zf75Percent: return 1.33333;
    default: return 1;
    }
}

}  // namespace

TKaPPZoomFactor NextZoomFactor(TKaPPZoomFactor Zoom)
{
    return static_cast<TKaPPZoomFactor>((static_cast<int>(Zoom) + 1) % KaZoomFactorCount);
}

TKaPPZoomFactor PriorZoomFactor(TKaPPZoomFactor Zoom)
{
    // Adding the count less 1 avoids a negative remainder: from zfFitToControl, (0 + 6) % 7 is 6,
    // zf75Percent.
    return static_cast<TKaPPZoomFactor>((static_cast<int>(Zoom) + KaZoomFactorCount - 1) % KaZoomFactorCount);
}

QSize PrinterPageOnScreen(QSize PrinterPage, QSize PrinterDpi, QSize ScreenDpi)
{
    // Computed in double to keep the fraction until the rounding: 4960 pixels at 600 dpi on a 96
    // dpi screen are 793.6, so 794. A resolution of 0 leaves the side unscaled.
    const double w = PrinterDpi.width() > 0 ? double(PrinterPage.width()) * ScreenDpi.width() / PrinterDpi.width()
                                            : PrinterPage.width();
    const double h = PrinterDpi.height() > 0 ? double(PrinterPage.height()) * ScreenDpi.height() / PrinterDpi.height()
                                             : PrinterPage.height();
    return {RoundEven(w), RoundEven(h)};
}

QSize PreviewZoomExtent(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client)
{
    switch (Zoom) {
    case zfFitToControl: return {Client.width() - 4, Client.height() - 4};
    case zfActualSize: return Bitmap;
    case zf25Percent: return {Bitmap.width() / 4, Bitmap.height() / 4};
    case zf33Percent: return {Bitmap.width() / 3, Bitmap.height() / 3};
    case zf50Percent: return {Bitmap.width() / 2, Bitmap.height() / 2};
    case zf67Percent: return {RoundEven(Bitmap.width() * 0.67), RoundEven(Bitmap.height() * 0.67)};
    case zf75Percent: return {RoundEven(Bitmap.width() * 0.75), RoundEven(Bitmap.height() * 0.75)};
    }
    return Bitmap;
}

QSize PreviewScrollExtent(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client)
{
    // An 800-pixel bitmap at actual size on a 500-pixel client gives 806, so the offset goes up to
    // 306; with the 494 pixels inside the frame that reaches 800.
    const QSize extent = PreviewZoomExtent(Zoom, Bitmap, Client);
    return Zoom == zfFitToControl ? extent : extent + QSize(6, 6);
}

TKaPreviewScrollBars PreviewScrollBars(QSize Extent, QSize Client)
{
    TKaPreviewScrollBars bars;
    const auto make = [](int extent, int client) {
        TKaPreviewScrollBar bar;
        bar.Visible = extent > client;
        if (bar.Visible) {
            bar.Max = extent;
            bar.PageStep = std::max(client, 0);
            bar.Enabled = extent > bar.PageStep;
        }
        return bar;
    };
    bars.Horz = make(Extent.width(), Client.width());
    bars.Vert = make(Extent.height(), Client.height());
    return bars;
}

int ClampScrollOffset(int Offset, const TKaPreviewScrollBar& Bar)
{
    // A hidden bar has Max and PageStep 0, so its offset becomes 0. The inner max is needed
    // because std::clamp is undefined when the upper bound is below the lower.
    return std::clamp(Offset, 0, std::max(0, Bar.Max - Bar.PageStep));
}

TKaPreviewScaling PreviewScaling(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client, QPoint Scroll,
                                 std::optional<QSize> PrinterPage)
{
    TKaPreviewScaling s;
    const int cw = Client.width(), ch = Client.height();
    const int bw = Bitmap.width(), bh = Bitmap.height();
    const int sx = Scroll.x(), sy = Scroll.y();
    switch (Zoom) {
    case zfFitToControl: {
        s.Source = Edges(0, 0, bw, bh);
        if (PrinterPage) {
            const double pw = PrinterPage->width(), ph = PrinterPage->height();
            // a and b are printer pixels per client pixel; the larger marks the tighter axis. A
            // 4960 x 7016 page on a 506 x 406 client gives a = 9.92 and b = 17.54, so the bottom
            // edge is 403 and the right edge 4960 / 17.54, rounded to 283.
            const double a = cw - 6 != 0 ? pw / (cw - 6) : 1;
            const double b = ch - 6 != 0 ? ph / (ch - 6) : 1;
            int r = 0, btm = 0;
            if (a <= b) {
                r = b != 0 ? RoundEven(pw / b) : cw - 3;
                btm = ch - 3;
            } else {
                r = cw - 3;
                btm = a != 0 ? RoundEven(ph / a) : ch - 3;
            }
            s.Target = Edges(3, 3, r, btm);
            s.Shown = {r, btm};
        } else {
            s.Target = Edges(3, 3, cw, ch);
            s.Shown = {cw, ch};
        }
        break;
    }
    default: {
        // The page at its zoomed size, scrolled by (sx, sy): the visible part
        // fills the client inside the 3-pixel frame, cut where the page ends.
        const double k = ZoomDivisor(Zoom);
        const QSize zoomed = PreviewZoomExtent(Zoom, Bitmap, Client);
        // An 800 x 1000 bitmap at 50% is 400 x 500; on a 306 x 206 client scrolled to (150, 0), w
        // is 250 and h 200, so the source runs from (300, 0) to (800, 400). The outer max covers a
        // client smaller than the frame.
        const int w = std::max(0, std::min(zoomed.width() - sx, cw - 6));
        const int h = std::max(0, std::min(zoomed.height() - sy, ch - 6));
        // The divisors only roughly undo the zoom factors: 1000 pixels at 67% show as 670, and 670
        // * 1.5 is 1005, so the right and bottom edges are held to the bitmap.
        s.Source = Edges(RoundEven(sx * k), RoundEven(sy * k), std::min(bw, RoundEven((sx + w) * k)),
                         std::min(bh, RoundEven((sy + h) * k)));
        s.Target = Edges(3, 3, 3 + w, 3 + h);
        s.Shown = {3 + w, 3 + h};
        break;
    }
    }
    return s;
}

std::vector<QLine> PreviewOutline(QSize Shown, QSize Client)
{
    const int a = std::min(Shown.width(), Client.width() - 2);
    const int b = std::min(Shown.height(), Client.height() - 2);
    std::vector<QLine> lines{QLine(2, 2, 2, b), QLine(2, 2, a, 2)};
    // A page that reaches the client's last 2 pixels or runs past them gets no closing line on
    // that side.
    if (Shown.width() < Client.width() - 2)
        lines.emplace_back(Shown.width(), 2, Shown.width(), b + 1);
    if (Shown.height() < Client.height() - 2)
        lines.emplace_back(2, Shown.height(), a + 1, Shown.height());
    return lines;
}
