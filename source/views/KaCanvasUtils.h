#pragma once

// Drawing in logical coordinates inside a viewport of a real canvas, turned
// by one of four rotations, so one piece of layout code draws a view upright
// on screen and turned on a printed page. Rectangles are right/bottom
// exclusive (Rect(l, t, r, b)); the edges are read back as Left, Top,
// Left + width, Top + height, which also holds for reversed rectangles.

#include "KaBase.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

// Edges of an old-style rectangle held in a QRect.
inline int RectLeft(const QRect& R) { return R.left(); }
inline int RectTop(const QRect& R) { return R.top(); }
inline int RectRight(const QRect& R) { return R.left() + R.width(); }
inline int RectBottom(const QRect& R) { return R.top() + R.height(); }

// Left/Right and Top/Bottom swapped where they are reversed.
QRect NormalizeRect(const QRect& R);

// The shared drawing object the free functions delegate to. It borrows the
// canvas; drawing without one raises EKaCanvasError.
class TKaExCanvas {
public:
    TKaRotationAngle CurrentRotation = ra0;
    TCanvas* CurrentCanvas = nullptr;
    QRect CurrentViewport = Rect(0, 0, 0, 0);

    QPoint RotatePoint(const QPoint& P) const;
    QRect RotateRect(const QRect& R) const;
    int ViewportWidth() const;
    int ViewportHeight() const;
    int ViewportLeft() const;
    int ViewportRight() const;
    int ViewportTop() const;
    int ViewportBottom() const;

    void FillRect(const QRect& R);
    void DrawFocusRect(const QRect& R);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void Polyline(const QPolygon& Points);
    void TextOut(int X, int Y, const QString& Text);
    void TextOutRaw(int X, int Y, const QString& Text);
    void CenteredTextOut(const QRect& R, const QString& Text);

private:
    TCanvas& Canvas() const;
};

// Flows text into a region line by line (see RotWrapTextInRegion).
class TKaLineWrapper {
public:
    TKaRotationAngle Rotation = ra0;
    // A run of the region takes text only when wider than this many average
    // characters.
    int MinRunChars = 5;
    // Left free at the region's top-left and at the start of every line.
    int TextMargin = 3;
    QRect Viewport = Rect(0, 0, 0, 0);

    int WrapTextInRegion(TCanvas& Canvas, const QString& Text, const TRegion& Region);

    // The longest front piece of Text that fits Width, ending at a break
    // where one exists and never inside a grapheme cluster; Text keeps the
    // rest. Returns the characters (UTF-16 units) taken.
    static int SplitLine(TCanvas& Canvas, QString& Text, QString& Line, int Width, int AvgCharWidth);
    // Walking back from the 1-based position P, the first break character
    // that ends a cluster; without one, the last place before P where the
    // script lets a line break; P itself when there is neither.
    static int FindBreak(const QString& Text, int P);
    static bool IsBreakChar(const QString& Text, int P);

private:
    bool FindNextRun(const TRegion& Region, const QRect& Box, int LineHeight, int AvgCharWidth, int& X, int& Y,
                     QRect& Run) const;
};

QPoint RotatePoint(TKaRotationAngle Rotation, const QRect& Viewport, const QPoint& P);
QRect RotateRect(TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R);
int ViewportWidth(TKaRotationAngle Rotation, const QRect& Viewport);
int ViewportHeight(TKaRotationAngle Rotation, const QRect& Viewport);
int ViewportLeft(TKaRotationAngle Rotation, const QRect& Viewport);
int ViewportRight(TKaRotationAngle Rotation, const QRect& Viewport);
int ViewportTop(TKaRotationAngle Rotation, const QRect& Viewport);
int ViewportBottom(TKaRotationAngle Rotation, const QRect& Viewport);

void RotFillRect(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R);
void RotDrawFocusRect(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R);
void RotRectangle(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R);
void RotRectangle(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X1, int Y1, int X2, int Y2);
void RotMoveTo(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y);
void RotLineTo(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y);
void RotPolyline(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QPolygon& Points);
// Text turned with the rotation, its top-left corner at the mapped point.
void RotTextOut(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y, const QString& Text);
// Turned like RotTextOut but anchored at (X, Y) as given.
void RotTextOutRaw(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, int X, int Y,
                   const QString& Text);
// At the rectangle's top, centred when narrower than it, else at its left.
void RotCenteredTextOut(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QRect& R,
                        const QString& Text);
// Flows Text into Region (logical coordinates); returns how many characters
// were placed, fewer than the text's length when it did not fit.
int RotWrapTextInRegion(TCanvas* Canvas, TKaRotationAngle Rotation, const QRect& Viewport, const QString& Text,
                        const TRegion& Region);
