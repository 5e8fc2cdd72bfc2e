/*
 * Turns TColor values into QColor and back, looking system colours up in the application's
 * palette. ToQColor takes out the two special values first and passes the rest through ColorToRGB,
 * which maps a system index to a palette role by table. The palette is read at each lookup, so a
 * changed palette shows in the next conversion.
 */
#include "Color.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace {

struct TSystemRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

constexpr QPalette::ColorGroup Active = QPalette::Active;
// Index 25 has no colour.
constexpr TSystemRole NoRole{Active, QPalette::NColorRoles};

// The palette role that stands for each system colour, by index; the window
// decorations (captions, borders, desktop) take the nearest widget roles.
constexpr TSystemRole SystemRoles[] = {
    {Active, QPalette::Button},            // clScrollBar
    {Active, QPalette::Dark},              // clBackground
    {Active, QPalette::Highlight},         // clActiveCaption
    {Active, QPalette::Mid},               // clInactiveCaption
    {Active, QPalette::Window},            // clMenu
    {Active, QPalette::Base},              // clWindow
    {Active, QPalette::WindowText},        // clWindowFrame
    {Active, QPalette::WindowText},        // clMenuText
    {Active, QPalette::Text},              // clWindowText
    {Active, QPalette::HighlightedText},   // clCaptionText
    {Active, QPalette::Button},            // clActiveBorder
    {Active, QPalette::Button},            // clInactiveBorder
    {Active, QPalette::Dark},              // clAppWorkSpace
    {Active, QPalette::Highlight},         // clHighlight
    {Active, QPalette::HighlightedText},   // clHighlightText
    {Active, QPalette::Button},            // clBtnFace
    {Active, QPalette::Dark},              // clBtnShadow
    {QPalette::Disabled, QPalette::Text},  // clGrayText
    {Active, QPalette::ButtonText},        // clBtnText
    {Active, QPalette::Midlight},          // clInactiveCaptionText
    {Active, QPalette::Light},             // clBtnHighlight
    {Active, QPalette::Shadow},            // cl3DDkShadow
    {Active, QPalette::Midlight},          // cl3DLight
    {Active, QPalette::ToolTipText},       // clInfoText
    {Active, QPalette::ToolTipBase},       // clInfoBk
    NoRole,
    {Active, QPalette::Link},       // clHotLight
    {Active, QPalette::Highlight},  // clGradientActiveCaption
    {Active, QPalette::Mid},        // clGradientInactiveCaption
    {Active, QPalette::Highlight},  // clMenuHighlight
    {Active, QPalette::Window},     // clMenuBar
};

TColor FromRgb(const QColor& Color)
{
    // Red goes into the low byte: a QColor of 166, 202, 240 becomes 0xF0CAA6.
    return RGBColor(static_cast<std::uint8_t>(Color.red()), static_cast<std::uint8_t>(Color.green()),
                    static_cast<std::uint8_t>(Color.blue()));
}

}  // namespace

TColor ColorToRGB(TColor Color)
{
    if (!IsSystemColor(Color))
        return Color;
    // clBtnFace, 0x8000000F, gives index 15 and so the Button role. The table's order must match
    // the indices in the header. An index past its end (31 or more) and the gap at 25 give black.
    const TColor index = Color & 0xFF;
    if (index >= std::size(SystemRoles) || SystemRoles[index].Role == NoRole.Role)
        return clBlack;
    const TSystemRole& role = SystemRoles[index];
    return FromRgb(QGuiApplication::palette().color(role.Group, role.Role));
}

QColor ToQColor(TColor Color)
{
    // Both special values must be caught before the colour is split into bytes: clNone would
    // otherwise come out white and clDefault black.
    if (Color == clNone)
        return QColor(Qt::transparent);
    if (Color == clDefault)
        return QColor();
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& Color)
{
    // An invalid QColor has black components, so without this test it would come back as clBlack.
    if (!Color.isValid())
        return clDefault;
    if (Color.alpha() == 0)
        return clNone;
    return FromRgb(Color.toRgb());
}
