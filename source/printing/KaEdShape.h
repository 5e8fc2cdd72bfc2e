#pragma once

// The "Edit Shape" dialog of the print format designer: the kind of a
// shape element and its pen and brush.

#include "Color.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TKaPrintShape;
class TKaUpDown;

// A grid of the sixteen standard colours; one is selected.
class TKaColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit TKaColorGrid(QWidget* Parent = nullptr);
    static TColor GridColor(int Index);  // Index 0..15
    // The cell of Color, or -1 when it is none of the sixteen.
    static int IndexOf(TColor Color);
    int Selected() const { return FSelected; }
    void SetSelected(int Index);
    TColor SelectedColor() const;
    QSize sizeHint() const override;
    // The cell Index covers.
    QRect CellRect(int Index) const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    int FSelected = -1;
};

class TfrmEditShape : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditShape(QWidget* Parent = nullptr);

    void SetShape(TKaPrintShape* Shape);
    // Stores the kind, the pen (width, colour, style) and the brush (colour,
    // style) into the shape.
    void ApplyToShape();

    QGroupBox* rgShapeType;
    QButtonGroup* ShapeTypeButtons;  // ids: TKaShapeType
    TKaColorGrid* BrushColorGrid;
    QComboBox* cbBrushStyle;
    TKaColorGrid* PenColorGrid;
    QComboBox* cbPenStyle;
    QComboBox* cbPenMode;
    QLineEdit* edPenWidth;
    TKaUpDown* udPenWidth;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    TKaPrintShape* FShape = nullptr;
};
