/*
 * Runs a bar of folder buttons in which the active folder either lists its items or shows a panel
 * for child controls. Folders, items, fonts and settings report to Changed(), which drops the
 * cached layout, computes a new one, copies the names and rectangles back to the folders and
 * items, and places the arrows and panels. The mouse and drag handlers hit-test that same layout
 * and turn presses into clicks, moves of items or folder changes. Layout coordinates start inside
 * the border, so they are shifted whenever they meet widget coordinates. Folders, items and panels
 * are referred to by index, which has to be corrected when a list shrinks.
 */
#include "KaNavBar.h"

#include "Guard.h"
#include "KaMisc.h"
#include "KaServices.h"

#include "Sound.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr QSize InitialSize(120, 240);
constexpr int CoolTabMinHeight = 17;

// One font on a scratch canvas with the widths measured in it. The bar lays
// itself out again on every change, mostly with the same texts: making the
// font and shaping each text anew each time was most of that work.
class TKaNavFontMeasure {
public:
    // Starts afresh when Font is not the one measured so far.
    void Use(const TFont& Font)
    {
        // The pixels per inch are compared too, since the same font data gives other widths at
        // another resolution.
        if (FValid && Font.Data() == FData && Font.PixelsPerInch() == FPixelsPerInch)
            return;
        FCanvas.SetFont(Font);
        FData = Font.Data();
        FPixelsPerInch = Font.PixelsPerInch();
        FValid = true;
        // The widths belong to the former font.
        FWidths.clear();
        FLineHeight = FCanvas.TextHeight(QStringLiteral("Yy"));
    }

    int TextWidth(const QString& Text)
    {
        if (const auto found = FWidths.constFind(Text); found != FWidths.constEnd())
            return *found;
        // Captions are few; a bar renamed over and over must not grow it for ever.
        if (FWidths.size() >= 1024)
            FWidths.clear();
        return *FWidths.insert(Text, FCanvas.TextWidth(Text));
    }

    TKaNavMeasure Measure()
    {
        // The functor points back to this object, so the result must not outlive it. The heights
        // are copied as they are now, so Use() has to come first.
        TKaNavMeasure m;
        m.TextWidth = [this](const QString& s) { return TextWidth(s); };
        m.LineHeight = FLineHeight;
        // A font height can be negative; only its magnitude is passed on.
        m.FontHeight = std::abs(FCanvas.Font().Height());
        return m;
    }

private:
    // Declared before the canvas, which keeps its address: members are made in this order and
    // destroyed in reverse.
    QImage FScratch{1, 1, QImage::Format_RGB32};
    TCanvas FCanvas{&FScratch};
    bool FValid = false;
    TFontData FData;
    int FPixelsPerInch = 0;
    int FLineHeight = 0;
    QHash<QString, int> FWidths;
};

}  // namespace

// One cache for each of the bar's three fonts. A shared one would be emptied at every switch of
// font, several times in one layout.
struct TKaNavFontMeasures {
    TKaNavFontMeasure Folder;
    TKaNavFontMeasure Item;
    TKaNavFontMeasure Selected;
};

// ---- Items

int TKaNavBtnItem::Index() const { return FFolder ? FFolder->ItemCollection()->IndexOf(this) : -1; }

void TKaNavBtnItem::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    // Without a folder or bar the value is only stored.
    FCaption = Value;
    if (FFolder && FFolder->Bar())
        FFolder->Bar()->Changed();
}

void TKaNavBtnItem::SetIconIndex(int Value)
{
    if (Value == FIconIndex)
        return;
    FIconIndex = Value;
    if (FFolder && FFolder->Bar())
        FFolder->Bar()->Changed();
}

bool TKaNavBtnItem::Assign(const TPersistent& Source)
{
    const auto* from = dynamic_cast<const TKaNavBtnItem*>(&Source);
    if (!from)
        return TPersistent::Assign(Source);
    // Copies the texts, icon and tag but not the name, so MoveDraggedItem hands the name over
    // itself. A source of another type goes to the base class.
    FCaption = from->FCaption;
    FDescription = from->FDescription;
    FIconIndex = from->FIconIndex;
    FTag = from->FTag;
    if (FFolder && FFolder->Bar())
        FFolder->Bar()->Changed();
    return true;
}

TKaNavBtnItem* TKaNavBtnItems::Items(int Index) const
{
    // An index out of range gives null, which callers such as EndRename and MoveDraggedItem rely
    // on.
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

int TKaNavBtnItems::IndexOf(const TKaNavBtnItem* Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == Item)
            return i;
    return -1;
}

TKaNavBtnItem* TKaNavBtnItems::Insert(int Index)
{
    // An index past the end appends and a negative one inserts at the front. The name uses the
    // clamped value: Insert(99) into folder 1 with two items makes "Item1-2".
    Index = std::clamp(Index, 0, Count());
    auto item = std::make_unique<TKaNavBtnItem>(FFolder);
    item->SetName(QStringLiteral("Item%1-%2").arg(FFolder->Index()).arg(Index));
    // Taken before the move, which empties the unique_ptr. The collection owns the item; the
    // caller only borrows it.
    TKaNavBtnItem* result = item.get();
    FItems.insert(FItems.begin() + Index, std::move(item));
    if (FFolder->Bar())
        FFolder->Bar()->Changed();
    return result;
}

void TKaNavBtnItems::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Destroys the item, so pointers to it held by callers are dead from here on.
    FItems.erase(FItems.begin() + Index);
    if (FFolder->Bar())
        FFolder->Bar()->Changed();
}

void TKaNavBtnItems::Clear()
{
    FItems.clear();
    if (FFolder->Bar())
        FFolder->Bar()->Changed();
}

// ---- Folders

TKaNavFolder::TKaNavFolder(TKaCustomNavBar* ABar) : FBar(ABar), FItems(std::make_unique<TKaNavBtnItems>(this)) {}

TKaNavFolder::~TKaNavFolder() = default;

// Looked up on each call rather than stored, so it stays right when folders before this one are
// deleted. A folder without a bar gives -1.
int TKaNavFolder::Index() const { return FBar ? FBar->FolderCollection()->IndexOf(this) : -1; }

void TKaNavFolder::SetCaption(const QString& Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    if (FBar)
        FBar->Changed();
}

void TKaNavFolder::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    if (FBar)
        FBar->Changed();
}

void TKaNavFolder::SetIconSize(TKaIconSize Value)
{
    if (Value == FIconSize)
        return;
    FIconSize = Value;
    if (FBar)
        FBar->Changed();
}

void TKaNavFolder::SetFolderType(TKaFolderType Value)
{
    if (Value == FFolderType)
        return;
    FFolderType = Value;
    if (FBar) {
        // Must come before Changed(): a folder that turns into a container needs its panel before
        // PlaceContainers looks for it, and one that stops being a container must lose it.
        FBar->FolderTypeChanged(this);
        FBar->Changed();
    }
}

TKaNavFolder* TKaNavFolders::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FFolders[static_cast<size_t>(Index)].get() : nullptr;
}

int TKaNavFolders::IndexOf(const TKaNavFolder* Folder) const
{
    for (int i = 0; i < Count(); ++i)
        if (FFolders[static_cast<size_t>(i)].get() == Folder)
            return i;
    return -1;
}

TKaNavFolder* TKaNavFolders::Add()
{
    auto folder = std::make_unique<TKaNavFolder>(FBar);
    folder->SetName(QStringLiteral("NavFolder%1").arg(Count()));
    TKaNavFolder* result = folder.get();
    FFolders.push_back(std::move(folder));
    // The new folder becomes the active one. This is set before FoldersChanged(), which keeps an
    // index that is in range and lays the bar out for it.
    FBar->FActiveFolder = Count() - 1;
    FBar->FoldersChanged();
    return result;
}

void TKaNavFolders::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Must run before the erase, because it finds the folder by its index and removes its panel.
    FBar->FolderDestroying(Index);
    FFolders.erase(FFolders.begin() + Index);
    FBar->FoldersChanged();
}

void TKaNavFolders::Clear()
{
    // From the end, so no remaining folder changes its index on the way.
    while (Count() > 0)
        Delete(Count() - 1);
}

// ---- Container and rename editor

TKaFolderContainer::TKaFolderContainer(QWidget* Parent) : QWidget(Parent)
{
    setAutoFillBackground(true);
    // Stays empty and hidden until PlaceContainers gives it the content area.
    resize(0, 0);
    hide();
}

void TKaFolderContainer::SetColor(TColor Value)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(Value));
    setPalette(p);
}

TKaRenameEdit::TKaRenameEdit(TKaCustomNavBar* ABar) : QLineEdit(ABar), FBar(ABar)
{
    setObjectName(QStringLiteral("RenameEdit"));
    setFrame(false);
    hide();
}

void TKaRenameEdit::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        FBar->EndRename();
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        // With both targets at -1, EndRename finds no folder to rename and only hides the editor,
        // so the typed text is dropped.
        TargetFolder = -1;
        TargetItem = -1;
        FBar->EndRename();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TKaRenameEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // Leaving the editor commits the text, just as Return does. A hidden editor has nothing to
    // end.
    if (isVisible())
        FBar->EndRename();
}

// ---- The bar

TKaCustomNavBar::TKaCustomNavBar(TComponent* AOwner, QWidget* Parent)
    : TKaCustomControl(AOwner, Parent),
      FFolders(std::make_unique<TKaNavFolders>(this)),
      FFont(std::make_unique<TKaFont>(this)),
      FItemFont(std::make_unique<TKaFont>(this)),
      FSelectedItemFont(std::make_unique<TKaFont>(this)),
      FMeasures(std::make_unique<TKaNavFontMeasures>())
{
    // Every pixel is painted from the buffer; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Brings move events without a pressed button, which FollowPointer needs for its highlight.
    setMouseTracking(true);
    setAcceptDrops(true);
    FItemFont->SetName(FFont->Name());
    FItemFont->SetColor(clWhite);
    FSelectedItemFont->Assign(*FItemFont);
    // Hooked up only after the fonts have their first values, so setting those does not lay out a
    // bar that is still half made.
    for (TKaFont* font : {FFont.get(), FItemFont.get(), FSelectedItemFont.get()})
        font->OnChange = [this](TObject*) { Changed(); };

    const auto arrow = [this](const char* name, const char* glyph, int step) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        // Without the bitmap the button simply has no icon.
        if (auto bitmap = LoadBaseBitmap(QString::fromLatin1(glyph)))
            button->setIcon(QPixmap::fromImage(bitmap->ImageToDraw()));
        button->hide();
        // FTopItem is read at the time of the click. SetTopItem clamps the result, so a step past
        // either end does nothing.
        QObject::connect(button, &QToolButton::clicked, this, [this, step] { SetTopItem(FTopItem + step); });
        return button;
    };
    FUpButton = arrow("UpArrow", "KAUPARROW.xpm", -1);
    FDownButton = arrow("DownArrow", "KADOWNARROW.xpm", 1);
    // Ends in Changed(), which places both arrows, so the buttons must exist by now.
    UpdateBorder();
    resize(InitialSize);
}

TKaCustomNavBar::~TKaCustomNavBar()
{
    // Makes Changed() and FoldersChanged() return at once if something calls them while the bar is
    // being taken apart.
    FDestroying = true;
    // The editor commits when it loses the focus: it must go while the bar is whole.
    delete FRenameEdit;
    FRenameEdit = nullptr;
    // The image list may outlive the bar, and its link captures this bar.
    if (FImages)
        FImages->RemoveChangeLink(this);
    // Emptied directly, since Clear() would remove panels and choose a new active folder for each
    // one.
    FFolders->FFolders.clear();
}

QRect TKaCustomNavBar::ClientRect() const { return contentsRect(); }

QPoint TKaCustomNavBar::ClientPos(const QPointF& WidgetPos) const
{
    // Turns widget coordinates into those of the layout: with a border of 2, a pointer at (10, 10)
    // is at (8, 8). The way back is translated(ClientRect().topLeft()).
    return WidgetPos.toPoint() - ClientRect().topLeft();
}

void TKaCustomNavBar::UpdateBorder()
{
    // Two pixels for a 3D border, one for a flat one. The contents margins hold the border, and
    // ClientRect() follows from them.
    const int edge = FBorderStyle == bsSingle ? (FCtl3D ? 2 : 1) : 0;
    setContentsMargins(edge, edge, edge, edge);
    Changed();
}

// ---- Settings

void TKaCustomNavBar::SetBackgroundColor(TColor Value)
{
    if (Value == FBackgroundColor)
        return;
    FBackgroundColor = Value;
    // Each panel has its own palette and does not follow the bar's colour by itself. An entry can
    // be null.
    for (const auto& panel : FContainers)
        if (panel)
            panel->SetColor(Value);
    Changed();
}

void TKaCustomNavBar::SetBackgroundImage(const TBitmap* Value)
{
    // A null or an empty bitmap both remove the image.
    if (Value && !Value->Empty()) {
        if (!FBackgroundImage)
            FBackgroundImage = std::make_unique<TBitmap>();
        FBackgroundImage->Assign(*Value);
    } else {
        FBackgroundImage.reset();
    }
    Changed();
}

void TKaCustomNavBar::SetBackgroundMethod(TKaBackgroundMethod Value)
{
    if (Value == FBackgroundMethod)
        return;
    FBackgroundMethod = Value;
    Changed();
}

void TKaCustomNavBar::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    UpdateBorder();
}

void TKaCustomNavBar::SetCtl3D(bool Value)
{
    if (Value == FCtl3D)
        return;
    FCtl3D = Value;
    UpdateBorder();
}

void TKaCustomNavBar::SetButtonHeight(int Value)
{
    // The cool tab's curves need 17 pixels.
    if (FDrawingStyle == dsCoolTab && Value < CoolTabMinHeight)
        Value = CoolTabMinHeight;
    // Compared after the limits are applied: under dsCoolTab, asking for 12 while the height is 17
    // changes nothing.
    Value = std::max(Value, 1);
    if (Value == FButtonHeight)
        return;
    FButtonHeight = Value;
    Changed();
}

void TKaCustomNavBar::SetDrawingStyle(TKaFolderDrawingStyle Value)
{
    if (Value == FDrawingStyle)
        return;
    // Stored first, because SetButtonHeight below reads it.
    FDrawingStyle = Value;
    // The etched buttons draw their own frame.
    SetBorderStyle(Value == dsEtchedButton ? bsNone : bsSingle);
    // Runs the current height through the limits of the new style, so a switch to dsCoolTab raises
    // 12 to 17. Switching back does not restore 12.
    SetButtonHeight(FButtonHeight);
    // The two setters above return early when their value stays the same, and the style still
    // needs a repaint.
    Changed();
}

void TKaCustomNavBar::SetImages(TImageList* Value)
{
    if (Value == FImages)
        return;
    if (FImages) {
        // Both ties to the old list are cut before the pointer is replaced, or it would go on
        // calling this bar.
        FImages->RemoveChangeLink(this);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->FreeNotification(this);
        FImages->AddChangeLink(this, [this] {
            // The cached icons were made from the list's former pictures.
            FIcons.clear();
            Changed();
        });
    }
    FIcons.clear();
    Changed();
}

void TKaCustomNavBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FImages) {
        // The list is being destroyed, so the pointer is dropped here before the layout can ask it
        // for its image size.
        FImages = nullptr;
        FIcons.clear();
        Changed();
    }
}

void TKaCustomNavBar::SetItemSpacing(int Value)
{
    // Zero and negative spacings are ignored rather than clamped.
    if (Value <= 0 || Value == FItemSpacing)
        return;
    FItemSpacing = Value;
    Changed();
}

void TKaCustomNavBar::SetSelectedItem(int Value)
{
    // The index is not checked against the items; SetActiveFolder uses -1 for no selection.
    if (Value == FSelectedItem)
        return;
    FSelectedItem = Value;
    Changed();
}

void TKaCustomNavBar::SetShowButtons(bool Value)
{
    if (Value == FShowButtons)
        return;
    FShowButtons = Value;
    Changed();
}

void TKaCustomNavBar::SetTopItem(int Value)
{
    const TKaNavFolder* folder = Active();
    const int count = folder ? folder->ItemCollection()->Count() : 0;
    // With five items the range is 0 to 4. An empty folder, or no folder at all, gives 0.
    Value = std::clamp(Value, 0, std::max(count - 1, 0));
    if (Value == FTopItem)
        return;
    FTopItem = Value;
    Changed();
}

// ---- Changes

void TKaCustomNavBar::Changed()
{
    if (FDestroying)
        return;
    // Marked stale even while loading, so whoever asks for the layout next gets a new one.
    FLayoutValid = false;
    // A bar loading with its form gets its folders one by one; Loaded()
    // lays it out once they are all there.
    if (IsLoading())
        return;
    // The first step computes the layout, and the next two reuse it from the cache.
    UpdateDisplayNames();
    PlaceArrows();
    PlaceContainers();
    update();
}

void TKaCustomNavBar::FoldersChanged()
{
    if (FDestroying)
        return;
    const int count = FFolders->Count();
    if (count > 0) {
        // Focus must not stay on a control of a panel that may be hidden.
        const TKaNavFolder* active = Active();
        QWidget* focus = QApplication::focusWidget();
        if (active && active->FolderType() == ftContainer && focus && isAncestorOf(focus))
            setFocus();
        // An active index that is still in range stays; otherwise the first folder takes over.
        if (FActiveFolder < 0 || FActiveFolder >= count)
            FActiveFolder = 0;
    } else {
        FActiveFolder = -1;
    }
    // The list on show may now be another folder's, so it starts at its top.
    FTopItem = 0;
    Changed();
}

// Runs while the folder is still in the list, so Count() includes it. With folder 2 active,
// deleting folder 1 makes 1 active; deleting folder 0 of three while it is active leaves 0;
// deleting the only folder leaves -1.
void TKaCustomNavBar::FolderDestroying(int Index)
{
    TKaNavFolder* folder = Folder(Index);
    if (folder && folder->FolderType() == ftContainer) {
        // Set directly, so that FolderTypeChanged takes the branch that deletes the panel, without
        // the extra layout SetFolderType would bring.
        folder->FFolderType = ftDefault;
        FolderTypeChanged(folder);
    }
    // The active folder, or one after it, goes: the folder before takes over.
    if (FActiveFolder >= Index)
        FActiveFolder = FFolders->Count() > 1 ? std::max(FActiveFolder - 1, 0) : -1;
}

void TKaCustomNavBar::FolderTypeChanged(TKaNavFolder* Folder)
{
    if (Folder->FolderType() == ftContainer) {
        // While loading, the panels wait for Loaded(). An index of 0 or more means the folder
        // already has one.
        if (IsLoading() || Folder->ContainerIndex() >= 0)
            return;
        auto* panel = new TKaFolderContainer(this);
        panel->setObjectName(QStringLiteral("Container%1").arg(FContainers.size()));
        panel->SetColor(FBackgroundColor);
        // Taken before the panel is added, so the size is the very place it will get.
        Folder->SetContainerIndex(static_cast<int>(FContainers.size()));
        FContainers.emplace_back(panel);
        return;
    }
    const int index = Folder->ContainerIndex();
    if (index < 0 || index >= ContainerCount())
        return;
    delete FContainers[static_cast<size_t>(index)];
    FContainers.erase(FContainers.begin() + index);
    // Cleared before the loop below, so this folder is not counted among those to move. If panel 1
    // of three goes, the folder that held panel 2 now holds panel 1.
    Folder->SetContainerIndex(-1);
    // The panels after it moved down one place.
    for (int i = 0; i < FFolders->Count(); ++i)
        if (TKaNavFolder* other = this->Folder(i); other->ContainerIndex() > index)
            other->SetContainerIndex(other->ContainerIndex() - 1);
}

TKaFolderContainer* TKaCustomNavBar::Containers(int Index) const
{
    // Null for an index out of range, and also when the entry itself has become null.
    return Index >= 0 && Index < ContainerCount() ? FContainers[static_cast<size_t>(Index)].data() : nullptr;
}

TKaFolderContainer* TKaCustomNavBar::ContainerOf(const TKaNavFolder* Folder) const
{
    return Folder && Folder->FolderType() == ftContainer ? Containers(Folder->ContainerIndex()) : nullptr;
}

void TKaCustomNavBar::Loaded()
{
    TKaCustomControl::Loaded();
    if (FDrawingStyle == dsEtchedButton)
        SetBorderStyle(bsNone);
    // Panels of container folders read while loading.
    for (int i = 0; i < FFolders->Count(); ++i)
        if (Folder(i)->FolderType() == ftContainer && !ContainerOf(Folder(i))) {
            // FolderTypeChanged makes no panel for a folder whose index is 0 or more, so an index
            // without a panel behind it must be reset first.
            Folder(i)->SetContainerIndex(-1);
            FolderTypeChanged(Folder(i));
        }
    // After loading, the first folder is the active one.
    FActiveFolder = FFolders->Count() > 0 ? 0 : -1;
    FoldersChanged();
}

bool TKaCustomNavBar::ActiveListsItems() const
{
    const TKaNavFolder* folder = Active();
    // Also false without an active folder, so a true result lets callers use Active() without a
    // check.
    return folder && folder->FolderType() == ftDefault;
}

// ---- Layout

TKaNavBarInput TKaCustomNavBar::LayoutInput() const
{
    TKaNavBarInput in;
    const QRect client = ClientRect();
    // Only the size goes in; the layout has its origin at the client's top left corner.
    in.Width = client.width();
    in.Height = client.height();
    in.FolderCount = FFolders->Count();
    in.ActiveFolder = FActiveFolder;
    in.ButtonHeight = FButtonHeight;
    in.DrawingStyle = FDrawingStyle;
    in.ListsItems = ActiveListsItems();
    if (in.ListsItems) {
        const TKaNavBtnItems& items = *Active()->ItemCollection();
        for (int i = 0; i < items.Count(); ++i) {
            const TKaNavBtnItem* item = items.Items(i);
            // A designer shows the name of an item without a caption.
            const QString text = item->Caption().isEmpty() && IsDesigning() ? item->Name() : item->Caption();
            // The flag tells an item's own caption from a name shown in its place.
            in.Items.push_back({text, !item->Caption().isEmpty()});
        }
        in.IconSize = Active()->IconSize();
    }
    in.TopItem = FTopItem;
    in.SelectedItem = FSelectedItem;
    if (FImages) {
        in.ImageWidth = FImages->Width();
        in.ImageHeight = FImages->Height();
    }
    in.ShowButtons = FShowButtons;
    in.ItemSpacing = ItemSpacing();
    return in;
}

const TKaNavBarLayout& TKaCustomNavBar::Layout() const
{
    // The size is compared as well, so a client area that changed before Changed() ran does not
    // get an old layout. Its position does not matter to the layout.
    if (FLayoutValid && FLayout.Client.size() == ClientRect().size())
        return FLayout;
    TKaNavBarInput in = LayoutInput();
    // Use() before Measure(), which copies the line height of the font last set.
    FMeasures->Item.Use(*FItemFont);
    in.ItemMeasure = FMeasures->Item.Measure();
    FMeasures->Selected.Use(*FSelectedItemFont);
    in.SelectedMeasure = FMeasures->Selected.Measure();
    FLayout = LayoutNavBar(in);
    FLayoutValid = true;
    // A reference to the cached member: the next layout overwrites what it refers to, so do not
    // keep it across a change to the bar.
    return FLayout;
}

void TKaCustomNavBar::UpdateDisplayNames()
{
    if (FDestroying)
        return;
    const TKaNavBarLayout& L = Layout();
    TKaNavFontMeasure& measure = FMeasures->Folder;
    measure.Use(*FFont);
    const auto width = [&measure](const QString& s) { return measure.TextWidth(s); };
    for (int i = 0; i < FFolders->Count(); ++i) {
        TKaNavFolder* folder = Folder(i);
        folder->FDisplayName = GetDisplayString(width, folder->Caption(), 1, L.Client.width());
        // A folder the layout has no rectangle for gets an empty one rather than keeping its old
        // place.
        folder->FFolderRect =
            i < static_cast<int>(L.FolderRects.size()) ? L.FolderRects[static_cast<size_t>(i)] : QRect();
    }
    // Only the active folder's items are updated; those of the others keep their last names and
    // rectangles until their folder is opened.
    if (!ActiveListsItems())
        return;
    const TKaNavBtnItems& items = *Active()->ItemCollection();
    for (int i = 0; i < items.Count() && i < static_cast<int>(L.Items.size()); ++i) {
        TKaNavBtnItem* item = items.Items(i);
        const TKaNavItemLayout& shown = L.Items[static_cast<size_t>(i)];
        item->FDisplayName = shown.DisplayName;
        item->FIconRect = shown.IconRect;
        item->FLabelRect = shown.LabelRect;
    }
}

void TKaCustomNavBar::resizeEvent(QResizeEvent* Event)
{
    TKaCustomControl::resizeEvent(Event);
    Changed();
}

void TKaCustomNavBar::PlaceArrows()
{
    const TKaNavBarLayout& L = Layout();
    // The arrows are child widgets placed in widget coordinates, so the border is added back.
    const QPoint origin = ClientRect().topLeft();
    // In a designer the arrows stay hidden even when the list could scroll.
    const bool running = !IsDesigning();
    FUpButton->setGeometry(L.UpButton.translated(origin));
    FDownButton->setGeometry(L.DownButton.translated(origin));
    FUpButton->setVisible(running && L.UpVisible);
    FDownButton->setVisible(running && L.DownVisible);
}

void TKaCustomNavBar::PlaceContainers()
{
    const TKaNavFolder* active = Active();
    TKaFolderContainer* shown = ContainerOf(active);
    for (const auto& panel : FContainers) {
        if (!panel || panel == shown)
            continue;
        // All panels but the active folder's are emptied and hidden. If the active folder is no
        // container, shown is null and every panel goes.
        panel->resize(0, 0);
        panel->hide();
    }
    if (!shown)
        return;
    shown->setGeometry(Layout().ContentRect.translated(ClientRect().topLeft()));
    shown->show();
    shown->raise();
    shown->update();
}

// ---- Hit tests and drop positions

TKaNavHit TKaCustomNavBar::HitTest(int X, int Y) { return NavHitTest(Layout(), QPoint(X, Y)); }

bool TKaCustomNavBar::ComputeDropPosition(int X, int Y)
{
    const TKaNavDrop drop = NavDropPosition(Layout(), FActiveFolder, QPoint(X, Y));
    const int oldY = FDropY;
    // Without a valid position the former folder, index and marker stay as they were, so callers
    // must check the result and clear FDropY themselves.
    if (drop.Valid) {
        FDropFolder = FActiveFolder;
        FDropIndex = drop.Index;
        FDropY = drop.DropY;
    }
    // Repaints only when the marker moved, as this runs on every move of a drag.
    if (FDropY != oldY)
        update();
    return drop.Valid;
}

void TKaCustomNavBar::InvalidateItem(int FolderIndex, int Item)
{
    // Callers may pass an old hot index, -1 or one past the list; those need no repaint.
    if (FolderIndex != FActiveFolder || Item < 0 || Item >= static_cast<int>(Layout().Items.size()))
        return;
    // Only the item's strip, the width of the bar.
    const TKaNavItemLayout& shown = Layout().Items[static_cast<size_t>(Item)];
    // Two pixels more on each side, to take in a frame drawn around the icon or label.
    const QRect strip = shown.IconRect.united(shown.LabelRect).adjusted(-2, -2, 2, 2);
    update(QRect(0, strip.y(), width(), strip.height()).translated(0, ClientRect().y()));
}

// ---- Folder change

void TKaCustomNavBar::SetActiveFolder(int Value)
{
    if (Value == FActiveFolder)
        return;
    const int count = FFolders->Count();
    if (count == 0) {
        FActiveFolder = -1;
    } else if (Value >= 0 && Value < count) {
        // Not asked while an item is dragged, so a drag can open folders without the handler's
        // consent. A refusal leaves everything as it is, and OnFolderChanged stays silent.
        if (FDragItem < 0 && OnFolderChange) {
            bool allow = true;
            OnFolderChange(this, Value, allow, false);
            if (!allow)
                return;
        }
        if (FActiveFolder >= 0) {
            // A sound that cannot play is not worth reporting: it stays off.
            if (FPlaySounds && !FSoundAlias.isEmpty() && !KaServices().Sound().PlayAsync(FSoundAlias))
                FPlaySounds = false;
            // Must run before the index changes: it uses the old folder's layout and the picture
            // of the bar as last painted.
            Animate(FActiveFolder, Value);
        }
        FActiveFolder = Value;
        // These indexes refer to the former folder's items and mean nothing in the new one.
        FTopItem = 0;
        FHotItem = -1;
        FSelectedItem = -1;
        Changed();
    }
    if (OnFolderChanged)
        OnFolderChanged(this, FActiveFolder);
}

void TKaCustomNavBar::Animate(int From, int To)
{
    FLastScrollFrames = 0;
    // Without a visible bar and an earlier picture there is nothing to scroll, and the frame count
    // stays 0.
    if (!parentWidget() || !isVisible() || FBuffer.isNull())
        return;
    const std::vector<TKaNavScrollFrame> frames =
        NavFolderChangeFrames(Layout().ContentRect, From, To, FButtonHeight, FScrollDelta);
    // A deep copy, so painting the frames into the buffer cannot alter the picture they start
    // from.
    FScrollFrom = FBuffer.copy();
    for (const TKaNavScrollFrame& frame : frames) {
        FScrollFrame = &frame;
        // repaint() paints at once; update() would merge the frames into one.
        repaint();
    }
    // Points into the local vector, so it must be cleared before the function returns.
    FScrollFrame = nullptr;
    FScrollFrom = QImage();
    FLastScrollFrames = static_cast<int>(frames.size());
}

// ---- Mouse
//
// The owner's hooks run guarded: a failing one is shown in a box, and the
// bar still ends its press or drag.

void TKaCustomNavBar::mousePressEvent(QMouseEvent* Event)
{
    // Commits an open rename before the hit test, since a new caption can move the items.
    EndRename();
    const QPoint p = ClientPos(Event->position());
    const TKaNavHit hit = HitTest(p.x(), p.y());
    FPressFolder = hit.Folder;
    FPressItem = hit.Item;
    const TKaNavFolder* folder = Folder(hit.Folder);
    // In a designer a disabled folder can be pressed too.
    const bool enabledFolder = folder && (folder->Enabled() || IsDesigning());
    const bool left = Event->button() == Qt::LeftButton;
    // The press is on an item, on empty space or on a disabled folder. OnMouseDown is raised only
    // on this path; a press on an enabled folder button does not raise it.
    if (!enabledFolder) {
        const TKaNavFolder* active = Active();
        if (left && hit.Item >= 0 && active && active->Enabled()) {
            // A press without a move before it still presses the item.
            FHotItem = hit.Item;
            InvalidateItem(FActiveFolder, hit.Item);
            FPressed = true;
        }
        if (OnMouseDown)
            Guarded(
                [&] {
                    OnMouseDown(this, Event->button(), ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(),
                                p.y());
                },
                this);
        return;
    }
    if (left) {
        FHotFolder = hit.Folder;
        FPressed = true;
        update();
    }
}

bool TKaCustomNavBar::ScrollWhileDragging(int Y)
{
    const TKaNavBarLayout& L = Layout();
    // Only the height counts, so the pointer may be anywhere across the bar's width. Each move
    // event scrolls by one item.
    if (L.DownVisible && Y > L.DownButton.y()) {
        SetTopItem(FTopItem + 1);
        return true;
    }
    if (L.UpVisible && Y < BottomOf(L.UpButton)) {
        SetTopItem(FTopItem - 1);
        return true;
    }
    return false;
}

void TKaCustomNavBar::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = ClientPos(Event->position());
    const TKaNavHit hit = HitTest(p.x(), p.y());
    // Only a press on an item scrolls the list; one on a folder button does not.
    if (FPressed && FPressFolder < 0 && ScrollWhileDragging(p.y())) {
        // The list moved under the pointer; nothing else this time.
    } else if (FPressed) {
        if (FAllowRearrange) {
            // A drag starts only once the pointer has left the items after a press on one; moving
            // straight from one item onto another does not start it.
            if (FDragItem < 0 && hit.Item < 0 && FHotItem >= 0 && FPressItem >= 0) {
                FDragFromFolder = FActiveFolder;
                // The item is remembered as an index together with its folder, because the active
                // folder may change during the drag.
                FDragItem = FHotItem;
                if (OnStartDrag)
                    Guarded([this] { OnStartDrag(this); }, this);
            }
            if (hit.Folder < 0) {
                if (FDragItem >= 0) {
                    if (ComputeDropPosition(p.x(), p.y())) {
                        setCursor(FDragCursor);
                    } else {
                        setCursor(Qt::ForbiddenCursor);
                        // Takes the marker away, as ComputeDropPosition leaves the old one
                        // standing.
                        FDropY = -1;
                        update();
                    }
                }
            } else if (hit.Folder != FActiveFolder) {
                // Moving over another folder's button opens that folder, so an item can be carried
                // into it.
                Guarded([&] { SetActiveFolder(hit.Folder); }, this);
                FDropY = -1;
                FHotItem = -1;
                update();
            }
        }
    } else {
        FollowPointer(hit);
    }
    // Raised once when the pointer comes onto another item. Leaving for empty space does not reset
    // FLastOverItem here, so coming back to the same item raises nothing.
    if (hit.Item >= 0 && hit.Item != FLastOverItem) {
        FLastOverItem = hit.Item;
        if (OnMouseOverItem && ActiveListsItems())
            Guarded([&] { OnMouseOverItem(this, Active()->ItemCollection()->Items(hit.Item)); }, this);
    }
    if (OnMouseMove)
        Guarded([&] { OnMouseMove(this, ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y()); }, this);
}

void TKaCustomNavBar::FollowPointer(const TKaNavHit& Hit)
{
    if (Hit.Item != FHotItem) {
        // Repaints the strip the highlight leaves, then the one it enters.
        InvalidateItem(FActiveFolder, FHotItem);
        FHotItem = Hit.Item;
        InvalidateItem(FActiveFolder, FHotItem);
    }
    if (Hit.Folder != FHotFolder) {
        FHotFolder = Hit.Folder;
        update();
    }
}

void TKaCustomNavBar::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint p = ClientPos(Event->position());
    const TShiftState shift = ShiftStateOf(Event->modifiers(), Event->buttons());
    if (FPressed) {
        const TKaNavHit hit = HitTest(p.x(), p.y());
        // Decides between a click and the end of a drag.
        const bool moving = FDragItem >= 0;
        if (hit.Item >= 0 && FHotItem >= 0 && !moving) {
            // Kept from before the selection changes. A release on another item still selects that
            // one, but OnItemClick needs the item that was hot.
            const int hot = FHotItem;
            SetSelectedItem(hit.Item);
            InvalidateItem(FActiveFolder, hit.Item);
            if (hit.Item == hot && OnItemClick)
                Guarded([&] { OnItemClick(this, Event->button(), shift, hit.Item); }, this);
        }
        if (moving && ComputeDropPosition(p.x(), p.y()))
            Guarded([this] { MoveDraggedItem(); }, this);
        // A click on a folder button: OnFolderClick comes first, then the change of folder. The
        // end of a drag over a button does neither.
        if (hit.Item < 0 && !moving && hit.Folder >= 0 && Folder(hit.Folder)->Enabled()) {
            if (OnFolderClick)
                Guarded([&] { OnFolderClick(this, Event->button(), shift, hit.Folder); }, this);
            Guarded([&] { SetActiveFolder(hit.Folder); }, this);
        }
        // Cleared after the hooks above have run, so they still see the press and the drag as they
        // were.
        FPressed = false;
        EndDragState();
        update();
    }
    if (OnMouseUp)
        Guarded([&] { OnMouseUp(this, Event->button(), shift, p.x(), p.y()); }, this);
}

void TKaCustomNavBar::MoveDraggedItem()
{
    TKaNavFolder* from = Folder(FDragFromFolder);
    TKaNavFolder* to = Folder(FDropFolder);
    TKaNavBtnItem* moved = from ? from->ItemCollection()->Items(FDragItem) : nullptr;
    if (!moved || !to)
        return;
    // The copy goes in before the original goes out, so FDropIndex still matches the list it was
    // computed for.
    TKaNavBtnItem* added = to->ItemCollection()->Insert(FDropIndex);
    added->Assign(*moved);
    // Saved now because Delete destroys the item. It is set afterwards, so the two never share the
    // name.
    const QString name = moved->Name();
    // Looked up again, as an insert into the same folder shifts it. Moving D from 3 to 1 in A B C
    // D gives A D B C D, where index 3 is now C and the original D is at 4.
    from->ItemCollection()->Delete(from->ItemCollection()->IndexOf(moved));
    added->SetName(name);
    UpdateDisplayNames();
    if (OnArrange)
        OnArrange(this);
}

void TKaCustomNavBar::EndDragState()
{
    // Remembered because the state is cleared before OnEndDrag, whose handler then finds the drag
    // over.
    const bool was = FDragItem >= 0;
    FDragItem = -1;
    FDragFromFolder = -1;
    FDropY = -1;
    unsetCursor();
    if (was && OnEndDrag)
        Guarded([this] { OnEndDrag(this); }, this);
}

void TKaCustomNavBar::leaveEvent(QEvent* Event)
{
    TKaCustomControl::leaveEvent(Event);
    // While a button is down the hot item is kept, so a drag can still begin after the pointer has
    // left the bar.
    if (!FPressed)
        FollowPointer({});
}

void TKaCustomNavBar::focusInEvent(QFocusEvent* Event)
{
    TKaCustomControl::focusInEvent(Event);
    if (AfterEnter)
        Guarded([this] { AfterEnter(this); }, this);
}

void TKaCustomNavBar::focusOutEvent(QFocusEvent* Event)
{
    TKaCustomControl::focusOutEvent(Event);
    if (AfterExit)
        Guarded([this] { AfterExit(this); }, this);
}

// ---- Outside drags

void TKaCustomNavBar::dragEnterEvent(QDragEnterEvent* Event) { dragMoveEvent(Event); }

void TKaCustomNavBar::dragMoveEvent(QDragMoveEvent* Event)
{
    const QPoint p = ClientPos(Event->position());
    // Without a handler both folders and items accept the drag.
    bool acceptFolder = true;
    bool acceptItem = true;
    // The flag is set further down, so the first accepted event reports dsDragEnter and later ones
    // dsDragMove.
    const TKaDragState state = FExternalDrag ? dsDragMove : dsDragEnter;
    if (OnDragOver)
        Guarded([&] { OnDragOver(this, Event->source(), p.x(), p.y(), state, acceptFolder, acceptItem); }, this);
    FAcceptFolder = acceptFolder;
    FAcceptItem = acceptItem;
    if (!acceptFolder && !acceptItem) {
        Event->ignore();
        return;
    }
    Event->acceptProposedAction();
    // After a scroll the rest waits for the next move, when the hit test sees the shifted list.
    // The first event of a drag never scrolls.
    if (FExternalDrag && ScrollWhileDragging(p.y()))
        return;
    const TKaNavHit hit = HitTest(p.x(), p.y());
    const bool dropValid = ComputeDropPosition(p.x(), p.y());
    if (!dropValid && FDropY >= 0) {
        FDropY = -1;
        update();
    }
    FExternalDrag = true;
    if (hit.Folder >= 0)
        Guarded([&] { SetActiveFolder(hit.Folder); }, this);
    if (acceptItem)
        FHotItem = hit.Item;
    // The index OnDragDrop gets: the item under the pointer, else the gap's.
    if (hit.Item >= 0 && acceptItem)
        FDropItemIndex = hit.Item;
    else if (dropValid) {
        // With three items, the gap after the last has index 3. If folders do not accept the drop,
        // the handler gets 2, the last item; an empty list gives -1.
        const int count = ActiveListsItems() ? Active()->ItemCollection()->Count() : 0;
        FDropItemIndex = FDropIndex >= count && !acceptFolder ? count - 1 : FDropIndex;
    } else
        FDropItemIndex = -1;
    update();
}

void TKaCustomNavBar::dragLeaveEvent(QDragLeaveEvent* Event)
{
    TKaCustomControl::dragLeaveEvent(Event);
    ResetExternalDrag();
}

void TKaCustomNavBar::dropEvent(QDropEvent* Event)
{
    const QPoint p = ClientPos(Event->position());
    Event->acceptProposedAction();
    if (OnDragDrop)
        Guarded([&] { OnDragDrop(this, Event->source(), p.x(), p.y(), FActiveFolder, FDropItemIndex); }, this);
    // Only after the handler, which needs the drop index found by the last move.
    ResetExternalDrag();
}

void TKaCustomNavBar::ResetExternalDrag()
{
    FExternalDrag = false;
    FAcceptFolder = true;
    FAcceptItem = true;
    FDropItemIndex = -1;
    FDropY = -1;
    FHotItem = -1;
    update();
}

// ---- Renaming

void TKaCustomNavBar::BeginRename(int FolderIndex, int Item)
{
    // Commits an earlier rename while the editor still holds its own target and text.
    EndRename();
    const TKaNavFolder* folder = Folder(FolderIndex);
    if (!folder)
        return;
    const TKaNavBarLayout& L = Layout();
    QRect place;
    QString text;
    if (Item < 0) {
        place = L.FolderRects[static_cast<size_t>(FolderIndex)];
        text = folder->Caption();
    } else {
        const TKaNavBtnItem* item = folder->ItemCollection()->Items(Item);
        // Only the active folder's items have a place in the layout, so an item of another folder
        // cannot be renamed here.
        if (!item || FolderIndex != FActiveFolder || Item >= static_cast<int>(L.Items.size()))
            return;
        const QRect label = L.Items[static_cast<size_t>(Item)].LabelRect;
        // Four pixels free on either side: a client width of 200 gives an editor 192 wide. It is
        // at least as high as a folder button, even if the label is lower.
        place = QRect(4, label.y(), L.Client.width() - 8, std::max(label.height(), FButtonHeight));
        text = item->Caption();
    }
    // Made on first use: a line edit loads its fonts as it is made.
    if (!FRenameEdit) {
        FRenameEdit = new TKaRenameEdit(this);
        // Tab leaves it for what follows the bar, as if made with it.
        setTabOrder(this, FRenameEdit);
    }
    FRenameEdit->TargetFolder = FolderIndex;
    FRenameEdit->TargetItem = Item;
    FRenameEdit->setText(text);
    FRenameEdit->setGeometry(place.translated(ClientRect().topLeft()));
    FRenameEdit->show();
    FRenameEdit->setFocus();
    FRenameEdit->selectAll();
}

void TKaCustomNavBar::EndRename()
{
    if (!FRenameEdit)
        return;
    // The targets are copied and cleared before anything is committed, because hiding the editor
    // can take its focus and call this again; that second call then finds nothing to rename.
    const int folderIndex = FRenameEdit->TargetFolder;
    const int itemIndex = FRenameEdit->TargetItem;
    FRenameEdit->TargetFolder = -1;
    FRenameEdit->TargetItem = -1;
    if (TKaNavFolder* folder = Folder(folderIndex)) {
        if (itemIndex < 0)
            folder->SetCaption(FRenameEdit->text());
        else if (TKaNavBtnItem* item = folder->ItemCollection()->Items(itemIndex))
            item->SetCaption(FRenameEdit->text());
    }
    // The setters skip an unchanged caption, so the bar is laid out here in any case once the
    // editor is gone.
    if (FRenameEdit->isVisible()) {
        FRenameEdit->hide();
        Changed();
    }
}
