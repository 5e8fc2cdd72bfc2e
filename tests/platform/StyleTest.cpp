// The application style serves the tool bar extension icons itself: the
// same pictures, at the same sizes, as Qt's style; every other icon is
// Qt's own.
#include "Style.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QImage Picture(const QIcon& Icon, QSize Size)
{
    return Icon.pixmap(Size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QList<QSize> Sizes(const QIcon& Icon)
{
    QList<QSize> sizes = Icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize A, QSize B) { return A.width() < B.width(); });
    return sizes;
}

TEST(StyleTest, ExtensionIconsAreQtsOwnPictures)
{
    TAppStyle style;
    const std::unique_ptr<QStyle> qt(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_NE(qt, nullptr);
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = style.standardIcon(which);
        const QIcon theirs = qt->standardIcon(which);
        ASSERT_FALSE(theirs.availableSizes().isEmpty());
        EXPECT_EQ(Sizes(ours), Sizes(theirs)) << which;
        for (const QSize size : theirs.availableSizes())
            EXPECT_EQ(Picture(ours, size), Picture(theirs, size)) << which << " at " << size.width();
    }
    // The pictures are where the style reads them, so its own path ran.
    for (const char* file : {"toolbar-ext-h-8", "toolbar-ext-h-16", "toolbar-ext-h-32", "toolbar-ext-v-5",
                             "toolbar-ext-v-10", "toolbar-ext-v-20"})
        EXPECT_TRUE(
            QFile::exists(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1.png").arg(QLatin1String(file))))
            << file;
    // Right to left, and anything else, is asked of Qt's style.
    QStyleOption rtl;
    rtl.direction = Qt::RightToLeft;
    EXPECT_EQ(Picture(style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl), QSize(16, 10)),
              Picture(qt->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rtl), QSize(16, 10)));
    EXPECT_EQ(Picture(style.standardIcon(QStyle::SP_ArrowUp), QSize(16, 16)),
              Picture(qt->standardIcon(QStyle::SP_ArrowUp), QSize(16, 16)));
}

}  // namespace
