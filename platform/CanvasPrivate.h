#pragma once

// Internals shared by the canvas's source files.

#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>

namespace canvas_detail {

// The resolution that the old pixel patterns and default sizes refer to.
constexpr int kScreenPpi = 96;

}  // namespace canvas_detail

// The Qt font made from the canvas's TFont, remade when the font changes.
struct TCanvas::FontCache {
    quint64 generation;
    int pixelsPerInch;
    QFont font;
    QFontMetrics metrics;
};
