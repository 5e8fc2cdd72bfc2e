#pragma once

// Text as lit and unlit segments in a grid of cells, like an LED panel.
// LayoutLEDCells turns a caption into cells (a pure function); the label
// paints each cell's segments from the scaled segment font.

#include "KaBase.h"

#include <QPolygon>

#include <array>
#include <cstdint>
#include <vector>

// Scale of a segment font: one design unit is Size - 1 pixels.
using TSegmentSize = int;
inline constexpr TSegmentSize KaMinSegmentSize = 2;
inline constexpr TSegmentSize KaMaxSegmentSize = 10;

// A cell is 17 by 30 design units and shows segments 1..18.
inline constexpr int KaLEDCellWidth = 17;
inline constexpr int KaLEDCellHeight = 30;
inline constexpr int KaLEDSegments = 18;

// The segment mask of a character: bit 15 lights segment 1 … bit 0 segment
// 16. Lower-case letters read as upper-case; characters without a shape
// (and the colon, which is drawn apart) give 0.
std::uint16_t LEDCharMask(QChar Ch);
// The characters that draw a shape of their own: '*' to ':', '<', '>',
// 'A' to 'Z', '\' and 'a' to 'z'.
bool IsLEDDrawable(QChar Ch);
// Segment N (1..18) in design units.
const QPolygon& LEDSegment(int N);

struct TKaLEDCell {
    int Row = 0;
    int Slot = 0;  // position in the row; a point of its own takes a slot too
    std::uint16_t Mask = 0;
    bool Colon = false;
    bool operator==(const TKaLEDCell&) const = default;
};

// The cells a caption fills in a grid of Columns by Rows, in drawing order:
// every row is filled out with blank cells. A point after a character joins
// that character's cell; a second point takes a slot of its own that does
// not count towards Columns. Carriage returns end a row, line feeds are
// ignored, and what does not fit is cut.
std::vector<TKaLEDCell> LayoutLEDCells(const QString& Caption, int Columns, int Rows);

class TKaCustomLEDLabel : public TKaCustomControl {
    Q_OBJECT
public:
    explicit TKaCustomLEDLabel(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaCustomLEDLabel() override;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    // Columns, Rows and Size resize the control to the grid they give.
    int Columns() const { return FColumns; }
    void SetColumns(int Value);
    int Rows() const { return FRows; }
    void SetRows(int Value);
    TSegmentSize Size() const { return FSize; }
    void SetSize(TSegmentSize Value);
    TColor OnColor() const { return FOnColor; }
    void SetOnColor(TColor Value) { SetAndRepaint(FOnColor, Value); }
    TColor OffColor() const { return FOffColor; }
    void SetOffColor(TColor Value) { SetAndRepaint(FOffColor, Value); }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value) { SetAndRepaint(FBgColor, Value); }

    // The size the grid needs: Columns x 17 x (Size - 1) by Rows x 30 x (Size - 1).
    QSize GridSize() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void Paint() override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void ScaleSegments();
    void FitToGrid();
    void DrawCell(TCanvas& Canvas, QPoint Origin, const TKaLEDCell& Cell);

    QString FCaption = QStringLiteral("LED-LABEL");
    int FColumns = 10;
    int FRows = 1;
    TSegmentSize FSize = 2;
    TColor FOnColor = clLime;
    TColor FOffColor = RGBColor(50, 52, 14);
    TColor FBgColor = clBlack;
    // The segments scaled to Size, made again only when Size changes.
    std::array<QPolygon, KaLEDSegments> FScaled;
    // The caption's cells, laid out again only when the caption or grid changes.
    std::vector<TKaLEDCell> FCells;
    bool FCellsValid = false;
};

class TKaLEDLabel : public TKaCustomLEDLabel {
    Q_OBJECT
public:
    using TKaCustomLEDLabel::TKaCustomLEDLabel;
};
