/*
 * Lays out, paints and answers a strip of letter buttons that jump to names in a linked contact
 * grid. LayoutLetterButtons works out how many buttons fit and LetterCaptions shares a to z among
 * the letter buttons; the bar keeps the result in FButtons, which painting and hit testing both
 * read. A left press on a button turns its caption into FSearchString, then either raises
 * OnButtonClick or has the grid try the letters in turn. A change of size or of a layout setting
 * has to rebuild FButtons before the next paint, which is what Relayout is for.
 */
#include "KaContactButtons.h"

#include "KaCanvasUtils.h"
#include "KaContactGrid.h"
#include "KaMisc.h"

#include <QMouseEvent>

#include <cmath>

// ---- Layout

std::vector<QString> LetterCaptions(int Count)
{
    // Button k takes the letters from bound(k) up to just before bound(k + 1), so up to 26 buttons
    // cover the alphabet with no gap or overlap. For Count 4 the step is 6.5 and the bounds are
    // 97, 104, 110, 116 and 123 (103.5 goes up to 104, 116.5 down to 116), giving "a-g", "h-m",
    // "n-s" and "t-z". Zero or less gives an empty list.
    std::vector<QString> captions;
    if (Count <= 0)
        return captions;
    // The step is held in single precision and the bounds rounded half to
    // even, which decides where the odd letters fall.
    const float step = 26.0f / static_cast<float>(Count);
    const auto bound = [step](int K) { return static_cast<int>(std::nearbyint(K * static_cast<double>(step) + 97.0)); };
    for (int k = 0; k < Count; ++k) {
        const int first = bound(k);
        const int last = bound(k + 1) - 1;
        QString caption;
        // Up to three letters are written out and longer spans become a range, the form
        // SearchStringOf expands again. The loop runs to at least first, so a Count above 26,
        // where some spans are empty, still gives a one-letter caption.
        if (last <= first + 2) {
            for (int c = first; c <= std::max(first, last); ++c)
                caption += QChar(c);
        } else {
            caption = QString(QChar(first)) + QLatin1Char('-') + QChar(last);
        }
        captions.push_back(caption);
    }
    return captions;
}

std::vector<TKaLetterButton> LayoutLetterButtons(const TKaButtonBarLayoutInput& Input)
{
    // Both limits count the number button. The lower one wins over the room available, so on a
    // very small bar the last buttons lie outside the client area.
    const int most = Input.ShowNumberButton ? 27 : 26;
    const int least = Input.ShowNumberButton ? 3 : 2;
    const bool vertical = Input.Orientation == baVertical;
    const int size = vertical ? Input.ButtonHeight : Input.ButtonWidth;
    const int room = vertical ? Input.Client.height() : Input.Client.width();
    const int b = Input.BorderWidth;
    std::vector<TKaLetterButton> buttons;
    int p = b;
    // With the default sizes and a client height of 280, p runs 2, 22, 42 and so on while p + 18 +
    // 2 < 280. The last to fit is p = 242, which makes 13 buttons, 12 of them for letters.
    while ((p + size + b < room && static_cast<int>(buttons.size()) < most) ||
           static_cast<int>(buttons.size()) < least) {
        const QRect r =
            vertical ? Rect(b, p, Input.Client.width() - b, p + size) : Rect(p, b, p + size, Input.Client.height() - b);
        buttons.push_back({r, {}});
        p += size + b;
    }
    size_t first = 0;
    if (Input.ShowNumberButton) {
        buttons[0].Caption = QStringLiteral("123");
        first = 1;
    }
    const std::vector<QString> captions = LetterCaptions(static_cast<int>(buttons.size() - first));
    for (size_t i = first; i < buttons.size(); ++i)
        buttons[i].Caption = captions[i - first];
    return buttons;
}

QString SearchStringOf(const QString& Caption, bool NumberButton)
{
    if (NumberButton)
        return QStringLiteral("0123456789");
    // Only a hyphen in the middle marks a range: "efg" is also three characters long but is
    // returned as it stands.
    if (Caption.size() != 3 || Caption[1] != QLatin1Char('-'))
        return Caption;
    QString letters;
    for (char16_t c = Caption[0].unicode(); c <= Caption[2].unicode(); ++c)
        letters += QChar(c);
    return letters;
}

// ---- The bar

TKaContactButtonBar::TKaContactButtonBar(TComponent* AOwner, QWidget* Parent)
    : TKaCustomControl(AOwner, Parent), FFont(std::make_unique<TKaFont>(this))
{
    FFont->SetColor(clWindowText);
    resize(40, 280);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first layout is
    // made here and FButtons is filled from the start.
    Relayout();
}

TKaContactButtonBar::~TKaContactButtonBar() = default;

void TKaContactButtonBar::Loaded()
{
    TKaCustomControl::Loaded();
    LayoutButtons();
}

void TKaContactButtonBar::LayoutButtons()
{
    TKaButtonBarLayoutInput input;
    input.Orientation = FBarOrientation;
    input.Client = size();
    input.BorderWidth = FBorderWidth;
    input.ButtonWidth = FButtonWidth;
    input.ButtonHeight = FButtonHeight;
    input.ShowNumberButton = FShowNumberButton;
    FButtons = LayoutLetterButtons(input);
}

void TKaContactButtonBar::Relayout()
{
    LayoutButtons();
    Invalidate();
}

void TKaContactButtonBar::SetBarOrientation(TKaButtonBarOrientation Value)
{
    if (Value == FBarOrientation)
        return;
    FBarOrientation = Value;
    Relayout();
}

void TKaContactButtonBar::SetBorderWidth(int Value)
{
    FBorderWidth = std::max(0, Value);
    Relayout();
}

void TKaContactButtonBar::SetButtonHeight(int Value)
{
    FButtonHeight = std::max(18, Value);
    Relayout();
}

void TKaContactButtonBar::SetButtonWidth(int Value)
{
    FButtonWidth = std::max(34, Value);
    Relayout();
}

void TKaContactButtonBar::SetShowNumberButton(bool Value)
{
    FShowNumberButton = Value;
    Relayout();
}

TKaContactGrid* TKaContactButtonBar::ContactGrid() const { return FContactGrid.data(); }

void TKaContactButtonBar::SetContactGrid(TKaContactGrid* Value)
{
    if (Value == FContactGrid)
        return;
    FContactGrid = Value;
    // The new height reaches the buttons through resizeEvent. When the height is already the same
    // no resize event comes, and Invalidate still repaints. A null grid just drops the link and
    // leaves the bar's size alone.
    if (Value) {
        resize(width(), Value->height());
        Invalidate();
    }
}

void TKaContactButtonBar::resizeEvent(QResizeEvent* Event)
{
    TKaCustomControl::resizeEvent(Event);
    Relayout();
}

// ---- Painting

void TKaContactButtonBar::Paint()
{
    // Only the buttons are painted; the rest shows the control's background.
    for (int i = 0; i < ButtonCount(); ++i)
        DrawButton(i, i == FPressedIndex && (FRadioStyle || FMouseDown));
}

void TKaContactButtonBar::DrawButton(int Index, bool Pressed)
{
    if (Index < 0 || Index >= ButtonCount())
        return;
    TCanvas& c = Canvas();
    TCanvasSaver saved(c);
    c.SetFont(*FFont);
    QRect r = FButtons[static_cast<size_t>(Index)].Rect;
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(FButtonColor);
    c.FillRect(r);
    const QRect edge = Rect(r.left(), r.top(), RectRight(r) - 1, RectBottom(r) - 1);
    if (FDrawingStyle == ds3d) {
        // A push button's frame: two bevels, sunk when pressed.
        if (Pressed) {
            DrawBevelRect(c, edge, cl3DDkShadow, clBtnHighlight);
            DrawBevelRect(c, edge.adjusted(1, 1, -1, -1), clBtnShadow, clBtnFace);
        } else {
            DrawBevelRect(c, edge, clBtnHighlight, cl3DDkShadow);
            DrawBevelRect(c, edge.adjusted(1, 1, -1, -1), clBtnFace, clBtnShadow);
        }
        // The second bevel lies one pixel inside the first, so the face starts two pixels in from
        // the button's edge.
        r.adjust(2, 2, -2, -2);
        c.FillRect(r);
    } else {
        DrawBevelRect(c, edge, Pressed ? clBtnShadow : clBtnHighlight, Pressed ? clBtnHighlight : clBtnShadow);
        r.adjust(2, 2, -2, -2);
    }
    // Only the left and top edges move, so the centred caption shifts by half of that: one pixel
    // right and one down.
    if (Pressed)
        r.adjust(2, 2, 0, 0);
    const QString& caption = FButtons[static_cast<size_t>(Index)].Caption;
    const int w = c.TextWidth(caption);
    const int h = c.TextHeight(caption);
    c.Brush().SetStyle(bsClear);
    c.TextOut(r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, caption);
}

// ---- Mouse

void TKaContactButtonBar::mousePressEvent(QMouseEvent* Event)
{
    TKaCustomControl::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton)
        return;
    const QPoint point = Event->position().toPoint();
    for (int i = 0; i < ButtonCount(); ++i) {
        if (!PointInRect(point, FButtons[static_cast<size_t>(i)].Rect))
            continue;
        // The index has to be set before BuildSearchString, which reads it, and the string has to
        // be ready before the handler or the grid search below uses it.
        FPressedIndex = i;
        FMouseDown = true;
        BuildSearchString();
        Invalidate();
        break;
    }
    // A press between the buttons repeats the last button's action.
    if (OnButtonClick)
        OnButtonClick(this, FPressedIndex, FSearchString);
    else
        SearchContactGrid();
}

void TKaContactButtonBar::mouseReleaseEvent(QMouseEvent* Event)
{
    TKaCustomControl::mouseReleaseEvent(Event);
    FMouseDown = false;
    Invalidate();
}

void TKaContactButtonBar::BuildSearchString()
{
    if (FPressedIndex < 0 || FPressedIndex >= ButtonCount())
        return;
    // Index 0 is the number button only while that button is shown; otherwise it is the first
    // letter button.
    const bool number = FShowNumberButton && FPressedIndex == 0;
    FSearchString = SearchStringOf(FButtons[static_cast<size_t>(FPressedIndex)].Caption, number);
}

void TKaContactButtonBar::SearchContactGrid()
{
    if (!FContactGrid)
        return;
    // The grid gets the focus even when no letter matches. For "abcd" with no name under a, the
    // search goes on to b and stops at the first hit; without a hit the grid's selection stays as
    // it was.
    FContactGrid->setFocus(Qt::OtherFocusReason);
    for (QChar letter : FSearchString)
        if (FContactGrid->SelectContactByName(QString(letter)))
            return;
}
