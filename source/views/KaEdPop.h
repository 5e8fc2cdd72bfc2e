#pragma once

// A one-line edit with a button inside its right edge that opens a popup
// of the subclass's choosing (the date edit's calendar).

#include "Component.h"

#include <QLineEdit>
#include <QToolButton>

class TKaEdPopup;

// The button: a flat glyph, no tab stop; a click opens the owner's popup.
class TKaEdButton : public QToolButton {
    Q_OBJECT
public:
    explicit TKaEdButton(TKaEdPopup* AOwner);
};

class TKaEdPopup : public QLineEdit, public TComponent {
    Q_OBJECT
public:
    explicit TKaEdPopup(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaEdPopup() override;

    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    TKaEdButton* Button() const { return FButton; }
    bool PopupOpen() const { return FPopupOpen; }

    virtual void OpenPopup() { FPopupOpen = true; }
    virtual void ClosePopup() { FPopupOpen = false; }

protected:
    void resizeEvent(QResizeEvent* Event) override;
    // Places the button inside the frame and keeps the text clear of it.
    void LayoutButton();
    bool FPopupOpen = false;

private:
    TKaEdButton* FButton;  // a child; Qt frees it
    bool FShowButton = true;
};
