#include "Style.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

TAppStyle::TAppStyle() : QProxyStyle(nullptr) {}

QIcon TAppStyle::standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const
{
    const char* stem = Which == SP_ToolBarHorizontalExtensionButton ? "toolbar-ext-h-"
                       : Which == SP_ToolBarVerticalExtensionButton ? "toolbar-ext-v-"
                                                                    : nullptr;
    const Qt::LayoutDirection direction = Widget ? Widget->layoutDirection() : QGuiApplication::layoutDirection();
    if (!stem || direction == Qt::RightToLeft)
        return QProxyStyle::standardIcon(Which, Option, Widget);
    // Qt's own pictures, one per size; "-rtl-" ones are for the other
    // direction.
    QIcon icon;
    QDirIterator files(QStringLiteral(":/qt-project.org/styles/commonstyle/images"),
                       {QLatin1String(stem) + QLatin1String("*.png")}, QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.contains(QLatin1String("-rtl-")))
            continue;
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon.isNull() ? QProxyStyle::standardIcon(Which, Option, Widget) : icon;
}
