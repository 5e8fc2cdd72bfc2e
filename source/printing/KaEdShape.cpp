/*
 * Edits the kind, pen and brush of one print shape in a dialog with two 16-colour grids and lists
 * of styles. SetShape loads the shape into the controls, the user's changes stay there, and
 * ApplyToShape writes them back when OK is pressed, so Cancel leaves the shape untouched. Button
 * ids and list positions are cast straight to and from the shape, pen and brush enums, which ties
 * the order of the name tables to those enums. The grid reports -1 for no selection, and a colour
 * it cannot show is then kept as it was.
 */
#include "KaEdShape.h"

#include "KaDlg.h"
#include "KaPrtFmt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The position is the cell number: 0 to 7 fill the upper row and 8 to 15 the lower one.
constexpr TColor GridColors[16] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                   clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
constexpr int CellSize = 18;

// Each position becomes a button id and is cast to TKaShapeType, so a reordered name would select
// a different shape.
const char* const ShapeNames[] = {"Rectangle", "TopLine",    "BottomLine", "LeftLine",
                                  "RightLine", "TLToBRLine", "BLToTRLine", "Ellipse"};
// Same order as the table in QtBrush; otherwise a sample would not match the name beside it.
const char* const BrushStyleNames[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                       "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
const char* const PenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                     "psDashDotDot", "psClear", "psInsideFrame"};
const char* const PenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",   "pmNot",      "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
    "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",         "pmNotXor"};

// Style is used as an index without a check and must lie in 0..7, as it does in the constructor's
// loop.
Qt::BrushStyle QtBrush(int Style)
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return styles[Style];
}

Qt::PenStyle QtPen(int Style)
{
    // Qt has no inside-frame pen style, so the last entry is drawn solid and its sample looks like
    // the first one.
    static const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    return styles[Style];
}

// A sample of a brush or pen style drawn beside its name.
QIcon Sample(const std::function<void(QPainter&)>& Draw)
{
    QPixmap pixmap(32, 14);
    // A new pixmap has undefined contents. The fill also gives the clear styles, which draw
    // nothing, a clean white sample.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    Draw(painter);
    return QIcon(pixmap);
}

}  // namespace

// ---- Colour grid

TKaColorGrid::TKaColorGrid(QWidget* Parent) : QWidget(Parent) { setFocusPolicy(Qt::StrongFocus); }

// Clamps instead of failing: -1 gives the first colour, black, and 20 the last, white.
TColor TKaColorGrid::GridColor(int Index) { return GridColors[std::clamp(Index, 0, 15)]; }

// Needs an exact match; -1 for a colour outside the table can go straight to SetSelected, which
// then marks no cell.
int TKaColorGrid::IndexOf(TColor Color)
{
    for (int i = 0; i < 16; ++i)
        if (GridColors[i] == Color)
            return i;
    return -1;
}

void TKaColorGrid::SetSelected(int Index)
{
    FSelected = Index >= 0 && Index < 16 ? Index : -1;
    update();
}

// clNone means no cell is selected; ApplyToShape tests Selected first, so it never stores this
// value.
TColor TKaColorGrid::SelectedColor() const { return FSelected >= 0 ? GridColors[FSelected] : clNone; }

// Eight by two cells and one spare pixel each way: 145 by 37.
QSize TKaColorGrid::sizeHint() const { return {8 * CellSize + 1, 2 * CellSize + 1}; }

// Cell 10 lies in column 10 % 8 = 2 and row 10 / 8 = 1, so its corner is at (36, 18).
QRect TKaColorGrid::CellRect(int Index) const
{
    return QRect((Index % 8) * CellSize, (Index / 8) * CellSize, CellSize, CellSize);
}

void TKaColorGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < 16; ++i) {
        const QRect r = CellRect(i).adjusted(1, 1, -1, -1);
        p.fillRect(r, ToQColor(GridColors[i]));
        p.setPen(Qt::gray);
        // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height, so it is shrunk to keep the frame on the filled area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (i == FSelected) {
            // Drawn after the grey frame so that the thicker black mark covers it.
            p.setPen(QPen(Qt::black, 2));
            p.drawRect(CellRect(i).adjusted(1, 1, -1, -1));
        }
    }
}

void TKaColorGrid::mousePressEvent(QMouseEvent* Event)
{
    // A click outside the cells, possible when a layout stretches the grid, leaves the selection
    // as it is.
    for (int i = 0; i < 16; ++i)
        if (CellRect(i).contains(Event->position().toPoint()))
            SetSelected(i);
}

// ---- The dialog

TfrmEditShape::TfrmEditShape(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmEditShape"));
    setWindowTitle(tr("Edit Shape"));
    rgShapeType = new QGroupBox(tr(" Shape "), this);
    rgShapeType->setObjectName(QStringLiteral("rgShapeType"));
    ShapeTypeButtons = new QButtonGroup(this);
    auto* shapes = new QGridLayout(rgShapeType);
    for (int i = 0; i < 8; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(ShapeNames[i]), rgShapeType);
        b->setObjectName(QStringLiteral("rbShape%1").arg(QString::fromLatin1(ShapeNames[i])));
        // The id is the shape's number, which SetShape looks up and checkedId returns.
        ShapeTypeButtons->addButton(b, i);
        shapes->addWidget(b, i / 3, i % 3);  // three columns
    }

    auto* brush = new QGroupBox(tr(" Brush "), this);
    BrushColorGrid = new TKaColorGrid(brush);
    BrushColorGrid->setObjectName(QStringLiteral("BrushColorGrid"));
    cbBrushStyle = new QComboBox(brush);
    cbBrushStyle->setObjectName(QStringLiteral("cbBrushStyle"));
    for (int i = 0; i < 8; ++i)
        cbBrushStyle->addItem(Sample([i](QPainter& P) { P.fillRect(1, 1, 30, 12, QBrush(Qt::black, QtBrush(i))); }),
                              QString::fromLatin1(BrushStyleNames[i]));
    auto* brushLayout = new QVBoxLayout(brush);
    brushLayout->addWidget(BrushColorGrid);
    brushLayout->addWidget(cbBrushStyle);

    auto* pen = new QGroupBox(tr(" Pen "), this);
    PenColorGrid = new TKaColorGrid(pen);
    PenColorGrid->setObjectName(QStringLiteral("PenColorGrid"));
    cbPenStyle = new QComboBox(pen);
    cbPenStyle->setObjectName(QStringLiteral("cbPenStyle"));
    for (int i = 0; i < 7; ++i)
        cbPenStyle->addItem(Sample([i](QPainter& P) {
                                P.setPen(QPen(Qt::black, 1, QtPen(i)));
                                P.drawLine(1, 7, 30, 7);
                            }),
                            QString::fromLatin1(PenStyleNames[i]));
    cbPenMode = new QComboBox(pen);
    cbPenMode->setObjectName(QStringLiteral("cbPenMode"));
    for (const char* name : PenModeNames)
        cbPenMode->addItem(QString::fromLatin1(name));
    edPenWidth = new QLineEdit(pen);
    edPenWidth->setObjectName(QStringLiteral("edPenWidth"));
    udPenWidth = new TKaUpDown(pen);
    udPenWidth->setObjectName(QStringLiteral("udPenWidth"));
    udPenWidth->SetRange(0, 100);
    udPenWidth->SetAssociate(edPenWidth);
    // The edit and the up-down control are kept in step both ways; the width that gets stored is
    // the control's position, not the text.
    udPenWidth->OnClick = [this](TKaUpDown* U) { edPenWidth->setText(QString::number(U->Position())); };
    // textEdited fires for typing but not for setText, so the two updates cannot chase each other.
    // Text that is no number is ignored: after "5" and then "5x" the position stays 5.
    connect(edPenWidth, &QLineEdit::textEdited, this, [this](const QString& Text) {
        bool ok = false;
        const int v = Text.toInt(&ok);
        if (ok)
            udPenWidth->SetPosition(v);
    });
    auto* penLayout = new QGridLayout(pen);
    penLayout->addWidget(PenColorGrid, 0, 0, 1, 3);
    penLayout->addWidget(cbPenStyle, 1, 0, 1, 3);
    penLayout->addWidget(cbPenMode, 2, 0, 1, 3);
    penLayout->addWidget(new QLabel(tr("Width:"), pen), 3, 0);
    penLayout->addWidget(edPenWidth, 3, 1);
    penLayout->addWidget(udPenWidth, 3, 2);

    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* groups = new QHBoxLayout;
    groups->addWidget(brush);
    groups->addWidget(pen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(rgShapeType);
    main->addLayout(groups);
    main->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Stores before accept, so the shape is already updated when the caller's exec returns.
        ApplyToShape();
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEditShape::SetShape(TKaPrintShape* Shape)
{
    // Only the pointer is kept, so the shape must outlive its use here; it must not be null, as
    // its values are read at once.
    FShape = Shape;
    // button returns null for an id without a button, and the choice then stays as it was.
    if (QAbstractButton* b = ShapeTypeButtons->button(static_cast<int>(Shape->Shape())))
        b->setChecked(true);
    udPenWidth->SetPosition(Shape->Pen().Width());
    edPenWidth->setText(QString::number(Shape->Pen().Width()));
    // A colour the grid lacks clears the selection, which later tells ApplyToShape to leave that
    // colour alone.
    PenColorGrid->SetSelected(TKaColorGrid::IndexOf(Shape->Pen().Color()));
    BrushColorGrid->SetSelected(TKaColorGrid::IndexOf(Shape->Brush().Color()));
    cbPenStyle->setCurrentIndex(static_cast<int>(Shape->Pen().Style()));
    cbPenMode->setCurrentIndex(cbPenMode->findText(QStringLiteral("pmCopy")));
    cbBrushStyle->setCurrentIndex(static_cast<int>(Shape->Brush().Style()));
}

void TfrmEditShape::ApplyToShape()
{
    if (!FShape)
        return;
    const int kind = ShapeTypeButtons->checkedId();
    // checkedId is -1 when no button is checked; the shape then keeps its kind.
    if (kind >= 0)
        FShape->SetShape(static_cast<TKaShapeType>(kind));
    TPen pen;
    // Starts from the shape's present pen, so whatever is not set below, such as a colour outside
    // the grid, survives.
    pen.Assign(FShape->Pen());
    pen.SetWidth(udPenWidth->Position());
    // Left to the implementer: the colours and styles shown are stored too.
    if (PenColorGrid->Selected() >= 0)
        pen.SetColor(PenColorGrid->SelectedColor());
    // The list position is the enum value; -1 means nothing is chosen and keeps the old style.
    if (cbPenStyle->currentIndex() >= 0)
        pen.SetStyle(static_cast<TPenStyle>(cbPenStyle->currentIndex()));
    FShape->SetPen(pen);
    TBrush brush;
    // Same pattern as the pen: copy, change what is selected, then hand the whole brush back.
    brush.Assign(FShape->Brush());
    if (BrushColorGrid->Selected() >= 0)
        brush.SetColor(BrushColorGrid->SelectedColor());
    if (cbBrushStyle->currentIndex() >= 0)
        brush.SetStyle(static_cast<TBrushStyle>(cbBrushStyle->currentIndex()));
    FShape->SetBrush(brush);
}
