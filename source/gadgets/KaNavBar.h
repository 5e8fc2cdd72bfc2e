#pragma once

// The navigation bar: a column of folder buttons. The buttons up to the
// active folder stack from the top, the later ones from the bottom, and the
// space between shows the active folder's items (icon and caption) or, for
// a container folder, a panel the program fills with controls. Clicking a
// folder opens it with a short scroll, clicking an item reports it, items
// can be dragged to another place or folder, outside drags can be dropped,
// and arrows scroll long lists. The geometry comes from KaNavBarLayout; the
// bar keeps the layout of its last change for painting and hit tests.

#include "ImageList.h"
#include "KaCalendar.h"
#include "KaNavBarLayout.h"

#include <QImage>
#include <QLineEdit>
#include <QPointer>

#include <cstdlib>
#include <memory>
#include <vector>

class QToolButton;
class TKaCustomNavBar;
class TKaNavFolder;
struct TKaNavFontMeasures;

enum TKaFolderType : int { ftDefault, ftContainer };
enum TKaBackgroundMethod : int { bmNone, bmNormal, bmStretch, bmTile };
enum TKaDragState : int { dsDragEnter, dsDragLeave, dsDragMove };

using TKaNABDragDropEvent =
    std::function<void(TObject* Sender, QObject* Source, int X, int Y, int FolderIndex, int ItemIndex)>;
using TKaNABDragOverEvent = std::function<void(TObject* Sender, QObject* Source, int X, int Y, TKaDragState State,
                                               bool& AcceptFolder, bool& AcceptItem)>;
using TKaFolderClickEvent = std::function<void(TObject* Sender, Qt::MouseButton Button, TShiftState Shift, int Index)>;
using TKaItemClickEvent = TKaFolderClickEvent;
using TKaFolderChangeEvent = std::function<void(TObject* Sender, int Index, bool& AllowChange, bool Dragging)>;
using TKaFolderChangedEvent = std::function<void(TObject* Sender, int Index)>;
class TKaNavBtnItem;
using TKaMouseOverItemEvent = std::function<void(TObject* Sender, TKaNavBtnItem* Item)>;
using TKaMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// An item of a folder: an icon from the bar's image list and a caption.
class TKaNavBtnItem : public TPersistent {
public:
    explicit TKaNavBtnItem(TKaNavFolder* AFolder) : FFolder(AFolder) {}

    TKaNavFolder* Folder() const { return FFolder; }
    int Index() const;
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    int IconIndex() const { return FIconIndex; }
    void SetIconIndex(int Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    QString Version() const { return QString::fromLatin1(KaVersion); }

    // From the bar's last layout.
    const QString& DisplayName() const { return FDisplayName; }
    QRect IconRect() const { return FIconRect; }
    QRect LabelRect() const { return FLabelRect; }

    // Copies Caption, Description, IconIndex and Tag.
    bool Assign(const TPersistent& Source) override;

private:
    friend class TKaCustomNavBar;
    TKaNavFolder* FFolder;
    QString FName;
    QString FCaption;
    QString FDescription;
    int FIconIndex = -1;
    int FTag = 0;
    QString FDisplayName;
    QRect FIconRect;
    QRect FLabelRect;
};

// The items of a folder, in order; every change reaches the bar.
class TKaNavBtnItems {
public:
    explicit TKaNavBtnItems(TKaNavFolder* AFolder) : FFolder(AFolder) {}
    int Count() const { return static_cast<int>(FItems.size()); }
    TKaNavBtnItem* Items(int Index) const;
    int IndexOf(const TKaNavBtnItem* Item) const;
    TKaNavBtnItem* Add() { return Insert(Count()); }
    TKaNavBtnItem* Insert(int Index);
    void Delete(int Index);
    void Clear();

private:
    TKaNavFolder* FFolder;
    std::vector<std::unique_ptr<TKaNavBtnItem>> FItems;
};

class TKaNavFolder : public TPersistent {
public:
    explicit TKaNavFolder(TKaCustomNavBar* ABar);
    ~TKaNavFolder() override;

    TKaCustomNavBar* Bar() const { return FBar; }
    int Index() const;
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TKaIconSize IconSize() const { return FIconSize; }
    void SetIconSize(TKaIconSize Value);
    TKaFolderType FolderType() const { return FFolderType; }
    void SetFolderType(TKaFolderType Value);
    TKaNavBtnItems* ItemCollection() const { return FItems.get(); }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    QString Version() const { return QString::fromLatin1(KaVersion); }

    const QString& DisplayName() const { return FDisplayName; }
    QRect FolderRect() const { return FFolderRect; }
    // The container panel's index in the bar's list; -1 for none.
    int ContainerIndex() const { return FContainerIndex; }
    void SetContainerIndex(int Value) { FContainerIndex = Value; }

private:
    friend class TKaCustomNavBar;
    TKaCustomNavBar* FBar;
    QString FName;
    QString FCaption;
    bool FEnabled = true;
    TKaIconSize FIconSize = isLarge;
    TKaFolderType FFolderType = ftDefault;
    std::unique_ptr<TKaNavBtnItems> FItems;
    int FTag = 0;
    QString FDisplayName;
    QRect FFolderRect;
    int FContainerIndex = -1;
};

// The folders of a bar, in order; every change reaches the bar.
class TKaNavFolders {
public:
    explicit TKaNavFolders(TKaCustomNavBar* ABar) : FBar(ABar) {}
    int Count() const { return static_cast<int>(FFolders.size()); }
    TKaNavFolder* Items(int Index) const;
    int IndexOf(const TKaNavFolder* Folder) const;
    // A new folder is named "NavFolder" + its index and becomes active.
    TKaNavFolder* Add();
    void Delete(int Index);
    void Clear();

private:
    friend class TKaCustomNavBar;
    TKaCustomNavBar* FBar;
    std::vector<std::unique_ptr<TKaNavFolder>> FFolders;
};

// A container folder's panel: no border, coloured like the item area.
class TKaFolderContainer : public QWidget {
    Q_OBJECT
public:
    explicit TKaFolderContainer(QWidget* Parent);
    void SetColor(TColor Value);
};

// The editor that renames a folder or an item in place.
class TKaRenameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKaRenameEdit(TKaCustomNavBar* ABar);
    int TargetFolder = -1;
    int TargetItem = -1;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TKaCustomNavBar* FBar;
};

class TKaCustomNavBar : public TKaCustomControl {
    Q_OBJECT
public:
    explicit TKaCustomNavBar(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaCustomNavBar() override;

    // ---- Settings
    int ActiveFolder() const { return FActiveFolder; }
    void SetActiveFolder(int Value);
    bool AllowRearrange() const { return FAllowRearrange; }
    void SetAllowRearrange(bool Value) { FAllowRearrange = Value; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value);
    TBitmap* BackgroundImage() const { return FBackgroundImage.get(); }
    // Copies the picture; null empties it.
    void SetBackgroundImage(const TBitmap* Value);
    TKaBackgroundMethod BackgroundMethod() const { return FBackgroundMethod; }
    void SetBackgroundMethod(TKaBackgroundMethod Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    TKaFolderDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaFolderDrawingStyle Value);
    TKaNavFolders* FolderCollection() const { return FFolders.get(); }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value);
    TKaFont* Font() const { return FFont.get(); }
    TKaFont* ItemFont() const { return FItemFont.get(); }
    TKaFont* SelectedItemFont() const { return FSelectedItemFont.get(); }
    // Extra space after each item: the item font's height + 3 until set; 0 is ignored.
    int ItemSpacing() const { return FItemSpacing > 0 ? FItemSpacing : std::abs(FItemFont->Height()) + 3; }
    void SetItemSpacing(int Value);
    bool PlaySounds() const { return FPlaySounds; }
    void SetPlaySounds(bool Value) { FPlaySounds = Value; }
    // Pixels a frame of the folder-change scroll; values <= 0 become 1.
    int ScrollDelta() const { return FScrollDelta; }
    void SetScrollDelta(int Value) { FScrollDelta = std::max(Value, 1); }
    int SelectedItem() const { return FSelectedItem; }
    void SetSelectedItem(int Value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    const QString& SoundAlias() const { return FSoundAlias; }
    void SetSoundAlias(const QString& Value) { FSoundAlias = Value; }
    Qt::CursorShape DragCursor() const { return FDragCursor; }
    void SetDragCursor(Qt::CursorShape Value) { FDragCursor = Value; }

    // ---- State
    int TopItem() const { return FTopItem; }
    void SetTopItem(int Value);
    int HotItem() const { return FHotItem; }
    int HotFolder() const { return FHotFolder; }
    bool Pressed() const { return FPressed; }
    int DragItem() const { return FDragItem; }
    int DropY() const { return FDropY; }
    bool ExternalDrag() const { return FExternalDrag; }
    QRect ItemArea() const { return Layout().ItemArea; }
    // The area inside the border that the folders and items fill.
    QRect ClientRect() const;

    TKaNavHit HitTest(int X, int Y);
    // Where a dragged item dropped at (X, Y) would go; sets the drop folder,
    // index and insertion line (repainting when the line moves).
    bool ComputeDropPosition(int X, int Y);
    int DropFolder() const { return FDropFolder; }
    int DropIndex() const { return FDropIndex; }
    void UpdateDisplayNames();
    void InvalidateItem(int Folder, int Item);
    // Places the rename editor over the folder's button (Item -1) or the
    // item's caption.
    void BeginRename(int Folder, int Item);
    void EndRename();
    // Null until the first rename.
    TKaRenameEdit* RenameEdit() const { return FRenameEdit; }

    // Container panels, by a folder's ContainerIndex.
    int ContainerCount() const { return static_cast<int>(FContainers.size()); }
    TKaFolderContainer* Containers(int Index) const;
    TKaFolderContainer* ContainerOf(const TKaNavFolder* Folder) const;

    // The layout of the bar as it stands, in client coordinates.
    const TKaNavBarLayout& Layout() const;
    QToolButton* UpButton() const { return FUpButton; }
    QToolButton* DownButton() const { return FDownButton; }
    // Frames painted by the last folder change (0 without a scroll).
    int LastScrollFrames() const { return FLastScrollFrames; }

    void Loaded() override;

    TNotifyEvent OnArrange;
    TKaNABDragDropEvent OnDragDrop;
    TKaNABDragOverEvent OnDragOver;
    TKaFolderClickEvent OnFolderClick;
    TKaItemClickEvent OnItemClick;
    TKaFolderChangeEvent OnFolderChange;
    TKaFolderChangedEvent OnFolderChanged;
    TKaMouseOverItemEvent OnMouseOverItem;
    TNotifyEvent AfterEnter;
    TNotifyEvent AfterExit;
    TKaMouseEvent OnMouseDown;
    TKaMouseMoveEvent OnMouseMove;
    TKaMouseEvent OnMouseUp;
    TNotifyEvent OnStartDrag;
    TNotifyEvent OnEndDrag;

protected:
    void Paint() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TKaNavFolder;
    friend class TKaNavFolders;
    friend class TKaNavBtnItems;
    friend class TKaNavBtnItem;

    // Collections and settings tell the bar through these.
    void FoldersChanged();
    void FolderDestroying(int Index);
    void FolderTypeChanged(TKaNavFolder* Folder);
    void Changed();

    TKaNavFolder* Folder(int Index) const { return FFolders->Items(Index); }
    TKaNavFolder* Active() const { return Folder(FActiveFolder); }
    bool ActiveListsItems() const;
    TKaNavBarInput LayoutInput() const;
    QPoint ClientPos(const QPointF& WidgetPos) const;
    void PlaceArrows();
    void PlaceContainers();
    void Animate(int From, int To);
    bool ScrollWhileDragging(int Y);
    void MoveDraggedItem();
    void EndDragState();
    void ResetExternalDrag();
    void UpdateBorder();
    void FollowPointer(const TKaNavHit& Hit);

    // Painting stages (KaNavBarPaint.cpp), on the client-sized buffer.
    void DrawBackground(TCanvas& C, const TKaNavBarLayout& L);
    void DrawFolderButton(TCanvas& C, const TKaNavBarLayout& L, int Index);
    void DrawItems(TCanvas& C, const TKaNavBarLayout& L);
    void DrawInsertionLine(TCanvas& C, const TKaNavBarLayout& L);
    void DrawBorder(TCanvas& C);
    void DrawScrollFrame(TCanvas& C);
    // The image list's picture with its bottom-left colour made transparent.
    const QImage& Icon(int Index);

    std::unique_ptr<TKaNavFolders> FFolders;
    int FActiveFolder = -1;
    bool FAllowRearrange = true;
    TColor FBackgroundColor = clInactiveCaption;
    std::unique_ptr<TBitmap> FBackgroundImage;
    TKaBackgroundMethod FBackgroundMethod = bmNormal;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCtl3D = true;
    int FButtonHeight = 20;
    TKaFolderDrawingStyle FDrawingStyle = dsDefButton;
    TImageList* FImages = nullptr;
    std::unique_ptr<TKaFont> FFont;
    std::unique_ptr<TKaFont> FItemFont;
    std::unique_ptr<TKaFont> FSelectedItemFont;
    int FItemSpacing = 0;  // 0: the item font's height + 3
    bool FPlaySounds = false;
    int FScrollDelta = 2;
    int FSelectedItem = -1;
    bool FShowButtons = true;
    QString FSoundAlias = QStringLiteral("MenuCommand");
    Qt::CursorShape FDragCursor = Qt::DragMoveCursor;

    int FTopItem = 0;
    int FHotItem = -1;
    int FHotFolder = -1;
    bool FPressed = false;
    int FPressFolder = -1;
    int FPressItem = -1;
    int FDragItem = -1;
    int FDragFromFolder = -1;
    int FDropFolder = -1;
    int FDropIndex = -1;
    int FDropY = -1;
    bool FExternalDrag = false;
    bool FAcceptFolder = true;
    bool FAcceptItem = true;
    int FDropItemIndex = -1;  // handed to OnDragDrop
    int FLastOverItem = -1;
    bool FDestroying = false;
    int FLastScrollFrames = 0;

    mutable TKaNavBarLayout FLayout;
    mutable bool FLayoutValid = false;
    mutable quint64 FLayoutFonts = 0;
    // The three fonts with what has been measured in them, kept across changes.
    std::unique_ptr<TKaNavFontMeasures> FMeasures;
    std::vector<QImage> FIcons;  // Icon()'s pictures, dropped when the list changes
    QImage FBuffer;              // the client area, painted then copied in one step
    QRegion FPaintRegion;        // what the paint in progress must renew
    // While a folder change scrolls: the picture before it and the frame.
    QImage FScrollFrom;
    const TKaNavScrollFrame* FScrollFrame = nullptr;

    QToolButton* FUpButton = nullptr;
    QToolButton* FDownButton = nullptr;
    TKaRenameEdit* FRenameEdit = nullptr;
    std::vector<QPointer<TKaFolderContainer>> FContainers;
};

class TKaNavBar : public TKaCustomNavBar {
    Q_OBJECT
public:
    using TKaCustomNavBar::TKaCustomNavBar;
};
