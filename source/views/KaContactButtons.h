#pragma once

// The letter button bar beside a contact grid: a number button and the 26
// letters shared out over as many buttons as the bar's size holds. A press
// selects the first contact under the button's letters in the linked grid,
// or raises OnButtonClick instead. The buttons' layout is a pure function.

#include "KaBase.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class TKaContactGrid;

enum TKaButtonBarOrientation : int { baHorizontal, baVertical };

using TKaButtonBarClickEvent = std::function<void(TObject* Sender, int ButtonIndex, const QString& SearchString)>;

struct TKaLetterButton {
    QRect Rect;
    QString Caption;
    bool operator==(const TKaLetterButton&) const = default;
};

inline constexpr int KaMaxLetterButtons = 27;

struct TKaButtonBarLayoutInput {
    TKaButtonBarOrientation Orientation = baVertical;
    QSize Client;
    int BorderWidth = 2;
    int ButtonWidth = 34;
    int ButtonHeight = 18;
    bool ShowNumberButton = true;
};

// As many buttons as fit along the bar, but never fewer than the number
// button and two letter buttons (two without the number button).
std::vector<TKaLetterButton> LayoutLetterButtons(const TKaButtonBarLayoutInput& Input);
// The captions of Count letter buttons ("a-d", "efg", "mn", "z").
std::vector<QString> LetterCaptions(int Count);
// The letters a caption stands for: "a-d" gives "abcd"; the number button
// ("123") gives the ten digits.
QString SearchStringOf(const QString& Caption, bool NumberButton);

class TKaContactButtonBar : public TKaCustomControl {
    Q_OBJECT
public:
    explicit TKaContactButtonBar(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaContactButtonBar() override;

    TKaButtonBarOrientation BarOrientation() const { return FBarOrientation; }
    void SetBarOrientation(TKaButtonBarOrientation Value);
    int BorderWidth() const { return FBorderWidth; }
    // Negative values become 0.
    void SetBorderWidth(int Value);
    TColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TColor Value) { SetAndRepaint(FButtonColor, Value); }
    int ButtonHeight() const { return FButtonHeight; }
    // Values below 18 become 18.
    void SetButtonHeight(int Value);
    int ButtonWidth() const { return FButtonWidth; }
    // Values below 34 become 34.
    void SetButtonWidth(int Value);
    TKaContactGrid* ContactGrid() const;
    // The bar takes the grid's height; cleared when the grid goes.
    void SetContactGrid(TKaContactGrid* Value);
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
    bool ShowNumberButton() const { return FShowNumberButton; }
    void SetShowNumberButton(bool Value);
    bool RadioStyle() const { return FRadioStyle; }
    void SetRadioStyle(bool Value) { FRadioStyle = Value; }
    TKaFont* Font() const { return FFont.get(); }

    TKaButtonBarClickEvent OnButtonClick;

    void Loaded() override;
    void LayoutButtons();
    void BuildSearchString();
    // The default action of a press: the first letter of SearchString that
    // selects a contact in the grid.
    void SearchContactGrid();

    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    const std::vector<TKaLetterButton>& Buttons() const { return FButtons; }
    int PressedIndex() const { return FPressedIndex; }
    const QString& SearchString() const { return FSearchString; }

protected:
    void Paint() override;
    void DrawButton(int Index, bool Pressed);
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void Relayout();

    TKaButtonBarOrientation FBarOrientation = baVertical;
    int FBorderWidth = 2;
    TColor FButtonColor = clBtnFace;
    int FButtonHeight = 18;
    int FButtonWidth = 34;
    QPointer<TKaContactGrid> FContactGrid;
    TKaDrawingStyle FDrawingStyle = ds3d;
    bool FShowNumberButton = true;
    bool FRadioStyle = false;
    std::unique_ptr<TKaFont> FFont;

    std::vector<TKaLetterButton> FButtons;
    int FPressedIndex = 0;
    QString FSearchString;
    bool FMouseDown = false;  // the pressed button is drawn down until release
};
