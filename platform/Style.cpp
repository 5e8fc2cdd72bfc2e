/*
 * Makes the icon of the two tool bar extension buttons from Qt's built-in pictures and passes
 * other requests on to QProxyStyle.
 */
#include "Style.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>

#include <array>

TAppStyle::TAppStyle() : QProxyStyle(nullptr) {}

QIcon TAppStyle::standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const
{
    // Qt's own pictures of the extension arrows, one per size ("-rtl-" ones
    // are for the other direction).
    QString stem;
    std::array<int, 3> sizes{};
    if (Which == SP_ToolBarHorizontalExtensionButton) {
        stem = QStringLiteral("toolbar-ext-h-");
        sizes = {8, 16, 32};
    } else if (Which == SP_ToolBarVerticalExtensionButton) {
        stem = QStringLiteral("toolbar-ext-v-");
        sizes = {5, 10, 20};
    }
    // Decided as Qt's style decides it.
    const bool rightToLeft = Option ? Option->direction == Qt::RightToLeft : QGuiApplication::isRightToLeft();
    // An empty stem means another icon than the two arrows; right to left needs the mirrored
    // pictures, which are not read here.
    if (stem.isEmpty() || rightToLeft)
        return QProxyStyle::standardIcon(Which, Option, Widget);
    QIcon icon;
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1%2.png").arg(stem).arg(size),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    // A size that cannot be read is left out; only when none could be read does Qt's own icon
    // stand in.
    return icon.isNull() ? QProxyStyle::standardIcon(Which, Option, Widget) : icon;
}
