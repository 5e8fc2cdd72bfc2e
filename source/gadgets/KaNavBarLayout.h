#pragma once

// The navigation bar's geometry as plain functions on plain values: where
// the folder buttons go, the active folder's content and item area, each
// item's icon and label with the text it shows, the arrow buttons, where a
// dragged item would drop, and the frames of the folder-change animation.
// The bar paints from the layout value and hit-tests against it.

#include "KaBase.h"

#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

enum TKaFolderDrawingStyle : int { dsDefButton, dsEtchedButton, dsCoolTab, dsStandardTab };
enum TKaIconSize : int { isLarge, isSmall };

// Right and bottom edges as the old rectangles held them (exclusive).
inline int RightOf(const QRect& R) { return R.x() + R.width(); }
inline int BottomOf(const QRect& R) { return R.y() + R.height(); }

// Text measures of one font.
struct TKaNavMeasure {
    std::function<int(const QString&)> TextWidth;
    int LineHeight = 13;  // one line of text
    int FontHeight = 11;  // the font's absolute height
};

// The words of Text in lines no wider than Width where the words allow; a
// word wider than Width takes a line of its own.
QStringList WrapWords(const QString& Text, int Width, const std::function<int(const QString&)>& TextWidth);
// A large icon's caption fitted to two lines of Width: whole when it fits,
// otherwise cut with "...".
QString FitTwoLines(const QString& Text, int Width, const std::function<int(const QString&)>& TextWidth);

struct TKaNavItemInput {
    QString Text;           // what the item shows (its caption)
    bool Clickable = true;  // the label counts for hit tests (a non-empty caption)
};

struct TKaNavBarInput {
    int Width = 0;  // client area
    int Height = 0;
    int FolderCount = 0;
    int ActiveFolder = -1;
    int ButtonHeight = 20;
    TKaFolderDrawingStyle DrawingStyle = dsDefButton;
    // The items of the active folder when it lists items; empty otherwise.
    bool ListsItems = false;
    std::vector<TKaNavItemInput> Items;
    int TopItem = 0;
    int SelectedItem = -1;
    TKaIconSize IconSize = isLarge;
    int ImageWidth = 0;  // of the image list; 0 without one
    int ImageHeight = 0;
    bool ShowButtons = true;
    int ItemSpacing = 14;
    TKaNavMeasure ItemMeasure;
    TKaNavMeasure SelectedMeasure;
};

struct TKaNavItemLayout {
    bool Shown = false;  // reached before the item area ran out
    QRect IconRect;
    QRect LabelRect;
    QString DisplayName;
    QStringList Lines;  // the label's text, line by line, each centred for large icons
    bool Clickable = true;
    bool operator==(const TKaNavItemLayout&) const = default;
};

struct TKaNavBarLayout {
    QRect Client;
    std::vector<QRect> FolderRects;
    QRect ContentRect;  // the active folder's area between the buttons
    QRect ItemArea;
    std::vector<TKaNavItemLayout> Items;  // every item of the active folder
    int TopItem = 0;
    bool UpVisible = false;
    bool DownVisible = false;
    QRect UpButton;  // 17 x 15
    QRect DownButton;
    bool operator==(const TKaNavBarLayout&) const = default;
};

TKaNavBarLayout LayoutNavBar(const TKaNavBarInput& Input);

// Folder button rectangles and the content area alone.
std::vector<QRect> NavFolderRects(int Width, int Height, int FolderCount, int ActiveFolder, int ButtonHeight,
                                  TKaFolderDrawingStyle Style);
QRect NavContentRect(int Width, int Height, int FolderCount, int ActiveFolder, int ButtonHeight);

struct TKaNavHit {
    int Folder = -1;
    int Item = -1;
    bool operator==(const TKaNavHit&) const = default;
};
// The folder button under P (right and bottom edges excluded), else the
// first item from the top item on whose icon, or whose label when it has a
// caption, holds P.
TKaNavHit NavHitTest(const TKaNavBarLayout& Layout, QPoint P);

struct TKaNavDrop {
    bool Valid = false;
    int Index = -1;  // where the item would be inserted
    int DropY = -1;  // where the insertion line goes
    bool operator==(const TKaNavDrop&) const = default;
};
// Where an item dropped at P would go in the active folder.
TKaNavDrop NavDropPosition(const TKaNavBarLayout& Layout, int ActiveFolder, QPoint P);

// One frame of the folder-change animation: Area moved by Offset pixels
// (negative: up) and Strip filled with the background.
struct TKaNavScrollFrame {
    QRect Area;
    int Offset = 0;
    QRect Strip;
    bool operator==(const TKaNavScrollFrame&) const = default;
};
// The frames that take the bar from folder From to folder To: the old
// content area grows over the buttons that travel, and moves by ScrollDelta
// a frame towards the side those buttons go to.
std::vector<TKaNavScrollFrame> NavFolderChangeFrames(const QRect& OldContent, int From, int To, int ButtonHeight,
                                                     int ScrollDelta);
