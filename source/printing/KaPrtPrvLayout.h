#pragma once

// The print preview's geometry as plain functions on plain values: the
// page bitmap's size from the printer's page, the extent a zoom setting
// gives the page, the scroll bars that extent needs, the source and target
// rectangles of the scaled copy, and the page outline.

#include <QLine>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

enum TKaPPZoomFactor : int {
    zfFitToControl,
    zfActualSize,
    zf25Percent,
    zf33Percent,
    zf50Percent,
    zf67Percent,
    zf75Percent
};
inline constexpr int KaZoomFactorCount = 7;

// The zoom after / before Zoom, wrapping round (Ctrl+Z / Shift+Z).
TKaPPZoomFactor NextZoomFactor(TKaPPZoomFactor Zoom);
TKaPPZoomFactor PriorZoomFactor(TKaPPZoomFactor Zoom);

// A printer page of PrinterPage pixels at PrinterDpi shown at ScreenDpi:
// each side times the screen's resolution over the printer's, rounded.
QSize PrinterPageOnScreen(QSize PrinterPage, QSize PrinterDpi, QSize ScreenDpi);

// The extent of the page at Zoom: fit to control is the client size less 4
// on each axis; actual size the bitmap; the percentages the bitmap divided
// by 4, 3, 2 (integer division) or times 0.67, 0.75 (rounded).
QSize PreviewZoomExtent(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client);

// What the scroll bars cover: the extent, plus the 3-pixel frame on each
// side except when the page fits the control (so that scrolling to the end
// shows the page's last pixels).
QSize PreviewScrollExtent(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client);

// One scroll bar's settings: shown when the extent exceeds the client;
// range 0..Max with PageStep the client; disabled when it cannot scroll.
struct TKaPreviewScrollBar {
    bool Visible = false;
    bool Enabled = false;
    int Max = 0;       // the extent
    int PageStep = 0;  // the client size on that axis
    bool operator==(const TKaPreviewScrollBar&) const = default;
};
struct TKaPreviewScrollBars {
    TKaPreviewScrollBar Horz, Vert;
    bool operator==(const TKaPreviewScrollBars&) const = default;
};
TKaPreviewScrollBars PreviewScrollBars(QSize Extent, QSize Client);

// A scroll offset kept within 0 .. Max - PageStep (never below 0).
int ClampScrollOffset(int Offset, const TKaPreviewScrollBar& Bar);

// The copy of the page bitmap onto the control: source rectangle in the
// bitmap, target on the control, and Shown, the right and bottom edges of
// the page as shown (where the outline closes it). Fit to control follows
// Part 7.2's table; the other settings copy the visible part of the zoomed
// page, scrolled by Scroll, into the client inside a 3-pixel frame, at
// exactly the zoom (1:1 for actual size), cut where the page ends. Rectangles are given by their edges (right and
// bottom exclusive), as QRect(left, top, right - left, bottom - top).
struct TKaPreviewScaling {
    QRect Source;
    QRect Target;
    QSize Shown;
    bool operator==(const TKaPreviewScaling&) const = default;
};
// PrinterPage: the preview printer's page in its own pixels, or none.
TKaPreviewScaling PreviewScaling(TKaPPZoomFactor Zoom, QSize Bitmap, QSize Client, QPoint Scroll,
                                 std::optional<QSize> PrinterPage);

// The page outline's lines for a page shown at Shown on a client of Client.
std::vector<QLine> PreviewOutline(QSize Shown, QSize Client);
