// Renders the documentation's pictures of the gadgets: the navigation bar
// with three folders, and the clock's analogue and digital faces. With KAMITRA_DOCS_DIR set the files go
// there; otherwise to a private folder.
#include "KaClock.h"
#include "KaNavBar.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

using namespace kamitra::test;

namespace {

// Plain pictures for the items: a page, a person and a ticked box, on a
// magenta ground that the bottom-left pixel makes transparent.
QImage Icon(int Kind, int Size)
{
    // The format has no alpha channel, so transparency has to come from the magenta. The shapes
    // below keep clear of the bottom-left pixel for that reason.
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All shapes are laid out on a grid of 32 units. A 16-pixel icon gets a scale of 0.5, which
    // halves the pen widths too.
    const qreal s = Size / 32.0;
    p.scale(s, s);
    p.setPen(QPen(Qt::black, 1.5));
    switch (Kind) {
    case 0:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 6, 22, 21));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(5, 6, 22, 6));
        p.setPen(QPen(Qt::gray, 1));
        for (int y = 16; y < 26; y += 4)
            p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    case 1:
        p.setBrush(QColor(240, 200, 150));
        p.drawEllipse(QRectF(10, 4, 12, 12));
        p.setBrush(QColor(40, 90, 180));
        p.drawRoundedRect(QRectF(6, 17, 20, 12), 5, 5);
        break;
    default:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 6, 20, 20));
        p.setPen(QPen(QColor(20, 140, 40), 3));
        p.drawPolyline(QPolygonF({QPointF(10, 16), QPointF(15, 21), QPointF(23, 10)}));
        break;
    }
    return image;
}

struct NavShot {
    TKaFolderDrawingStyle style;
    TKaIconSize iconSize;
    int active;
    const char* file;
};

class NavBarDocs : public ::testing::TestWithParam<NavShot> {};

TEST_P(NavBarDocs, ThreeFolders)
{
    const NavShot& shot = GetParam();
    QWidget window;
    window.resize(140, 280);
    // The image list and the pictures drawn for it must have the size that goes with the folders'
    // icon setting.
    const int size = shot.iconSize == isLarge ? 32 : 16;
    TImageList images(nullptr, size, size);
    for (int kind = 0; kind < 3; ++kind)
        images.Add(Icon(kind, size));
    // The window is the bar's parent and deletes it, so there is no delete here.
    auto* bar = new TKaNavBar(nullptr, &window);
    bar->setGeometry(0, 0, 140, 280);
    bar->SetDrawingStyle(shot.style);
    bar->SetImages(&images);
    const char* folders[] = {"Calendar", "Contacts", "Tasks"};
    const char* items[3][3] = {{"Day view", "Week view", "Month view"},
                               {"All contacts", "Business cards", "Birthdays"},
                               {"Open tasks", "Completed tasks", "Tasks by category"}};
    for (int f = 0; f < 3; ++f) {
        TKaNavFolder* folder = bar->FolderCollection()->Add();
        folder->SetCaption(QString::fromLatin1(folders[f]));
        folder->SetIconSize(shot.iconSize);
        for (int i = 0; i < 3; ++i) {
            TKaNavBtnItem* item = folder->ItemCollection()->Add();
            item->SetCaption(QString::fromLatin1(items[f][i]));
            // The first item takes the picture with its folder's number and the other two take 1
            // and 2. For the Tasks folder that gives 2, 1, 2, all within the three pictures added
            // above.
            item->SetIconIndex(i == 0 ? f : i);
        }
    }
    bar->SetActiveFolder(shot.active);
    window.show();
    const QImage picture = window.grab().toImage();
    ASSERT_TRUE(picture.save(OutputDir() + QLatin1Char('/') + QString::fromLatin1(shot.file)));
    // Every folder button shows its caption, and each item of the open
    // folder its picture and its label.
    const TKaNavBarLayout& layout = bar->Layout();
    // A copy, so the item rectangles can be added without touching the bar's own layout. It ends
    // with nine: three folder buttons, and a picture and a label for each of three items.
    std::vector<QRect> places = layout.FolderRects;
    ASSERT_EQ(places.size(), 3u);
    // The layout holds the items of the open folder alone, three out of the nine.
    ASSERT_EQ(layout.Items.size(), 3u);
    for (const TKaNavItemLayout& item : layout.Items) {
        EXPECT_TRUE(item.Shown);
        places.insert(places.end(), {item.IconRect, item.LabelRect});
    }
    EXPECT_EQ(BlankAreas(picture, places), std::vector<QRect>());
    // The image list is declared after the window and so is destroyed before it, while the bar
    // lives until the window goes. Detaching the list keeps the bar from being left with a
    // dangling pointer.
    bar->SetImages(nullptr);
}

// Between them the four shots open every folder and use both icon sizes. Each needs its own file
// name, or one picture would overwrite another.
INSTANTIATE_TEST_SUITE_P(Styles, NavBarDocs,
                         ::testing::Values(NavShot{dsDefButton, isLarge, 0, "navbar.png"},
                                           NavShot{dsStandardTab, isSmall, 1, "navbar-tabs.png"},
                                           NavShot{dsCoolTab, isSmall, 2, "navbar-cooltab.png"},
                                           NavShot{dsEtchedButton, isLarge, 1, "navbar-etched.png"}));

TEST(ClockDocs, AnalogFace)
{
    // At this time the three hands point in clearly different directions: the second hand at 216
    // degrees, the minute hand near 54 and the hour hand past 300.
    TFixedClock now(EncodeDate(2026, 12, 15) + EncodeTime(10, 9, 36, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.resize(160, 160);
    clock.SetColor(clWhite);
    clock.SetActive(true);
    clock.show();
    const QImage picture = clock.grab().toImage();
    ASSERT_TRUE(picture.save(OutputDir() + QStringLiteral("/clock-analog.png")));
    // The hands meet in the middle of the face.
    EXPECT_EQ(picture.size(), QSize(160, 160));
    // The square is 20 pixels wide around the centre (80, 80). More than two colours there means
    // more than a single hand colour on a plain ground.
    EXPECT_GT(ColourCount(picture, QRect(70, 70, 20, 20)), 2);
}

TEST(ClockDocs, DigitalFace)
{
    // An evening hour with two digits, so the 12-hour form chosen below fills its places and needs
    // the pm.
    TFixedClock now(EncodeDate(2026, 12, 15) + EncodeTime(22, 47, 5, 0));
    TKaClock clock(nullptr, nullptr, &now);
    clock.SetDisplayMode(dmDigital);
    clock.DigitalOptions()->SetMilitaryTime(false);
    clock.DigitalOptions()->SetSize(4);
    clock.SetActive(true);
    clock.show();
    const QImage picture = clock.grab().toImage();
    ASSERT_TRUE(picture.save(OutputDir() + QStringLiteral("/clock-digital.png")));
    // Digits drawn across the face, left half and right half alike.
    const QRect face = picture.rect();
    // Each half is checked by itself, because a face with digits on one side alone would pass a
    // count over the whole. A blank half has a single colour.
    EXPECT_GT(ColourCount(picture, face.adjusted(0, 0, -face.width() / 2, 0)), 1);
    EXPECT_GT(ColourCount(picture, face.adjusted(face.width() / 2, 0, 0, 0)), 1);
}

}  // namespace
