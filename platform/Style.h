#pragma once

#include <QProxyStyle>

// The application's style: Qt's own, except where that costs a start-up.
// A menu bar asks the style for its extension button's icon when it is
// made; Qt's style adds its pictures by file name, and finding a file's
// format by name means asking every image plugin the system has, loading
// each with its libraries. This style reads the same pictures as PNG.
class TAppStyle : public QProxyStyle {
public:
    TAppStyle();

    QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option = nullptr,
                       const QWidget* Widget = nullptr) const override;
};
