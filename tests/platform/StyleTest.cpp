// The application style serves the tool bar extension icons itself: the
// same pictures, at the same sizes, as Qt's style; every other icon is
// Qt's own.
#include "Style.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>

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
    // Anything else is asked of Qt's style.
    EXPECT_EQ(Picture(style.standardIcon(QStyle::SP_ArrowUp), QSize(16, 16)),
              Picture(qt->standardIcon(QStyle::SP_ArrowUp), QSize(16, 16)));
}

}  // namespace
