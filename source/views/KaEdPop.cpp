/*
 * Keeps a tool button at the right edge of a line edit and reserves text margin for it. Resizing
 * and SetShowButton both lead to LayoutButton, which alone decides the button's place, size and
 * visibility. A click goes to the virtual OpenPopup, so a subclass supplies the popup.
 */
#include "KaEdPop.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {
int GlyphWidth()
{
    // Loaded on the first call and kept for all edits; a missing bitmap counts as width 0.
    static const int width = [] {
        auto glyph = LoadBaseBitmap(QStringLiteral("KABTNCAL"));
        return glyph ? glyph->Width() : 0;
    }();
    return width;
}
}  // namespace

TKaEdButton::TKaEdButton(TKaEdPopup* AOwner) : QToolButton(AOwner)
{
    setObjectName(QStringLiteral("PopupButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setIcon(LoadGlyphIcon(QStringLiteral("KABTNCAL")));
    connect(this, &QToolButton::clicked, this, [AOwner] { Guarded([&] { AOwner->OpenPopup(); }, AOwner); });
}

TKaEdPopup::TKaEdPopup(TComponent* AOwner, QWidget* Parent)
    : QLineEdit(Parent), TComponent(AOwner), FButton(new TKaEdButton(this))
{
    LayoutButton();
}

TKaEdPopup::~TKaEdPopup() = default;

void TKaEdPopup::SetShowButton(bool Value)
{
    if (Value == FShowButton)
        return;
    FShowButton = Value;
    LayoutButton();
}

void TKaEdPopup::resizeEvent(QResizeEvent* Event)
{
    QLineEdit::resizeEvent(Event);
    LayoutButton();
}

void TKaEdPopup::LayoutButton()
{
    if (!FShowButton) {
        FButton->setGeometry(0, 0, 0, 0);
        FButton->hide();
        setTextMargins(0, 0, 0, 0);
        return;
    }
    // Inside the frame when there is one.
    const int inset = hasFrame() ? 2 : 0;
    const int height = std::max(0, this->height() - 2 * inset);
    // Integer division comes first: height 18 gives 4 * 3 = 12, so a 10-pixel glyph, needing 16,
    // sets the width.
    const int width = std::max(height / 4 * 3, GlyphWidth() + 6);
    FButton->setGeometry(this->width() - inset - width, inset, width, height);
    FButton->setIconSize(QSize(std::max(1, width - 6), std::max(1, height - 6)));
    FButton->show();
    setTextMargins(0, 0, width, 0);
}
