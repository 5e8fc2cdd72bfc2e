// The navigation bar as a user drives it: real mouse events open folders,
// click and drag items, the arrows scroll, the folder change can be vetoed
// and scrolls into view, sounds go through the sound service, container
// panels follow the active folder, renaming, and pixel probes.
#include "KaNavBar.h"

#include "Sound.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace kamitra::test;

namespace {

// Each test starts from the same shown bar: 120 x 200 without a border, three folders of two
// items, folder 0 open. With buttons 20 high the three buttons then start at y 0, 160 and 180, and
// the content runs from 20 to 160. Changed and Clicks record what the bar reports after set-up, so
// a test can compare them with the exact list it expects.
class NavBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(140, 260);
        Bar = new TKaNavBar(nullptr, &Window);
        // The default border takes two pixels a side. Without it the client area is the full 120 x
        // 200, which the fixed coordinates in the tests below count on.
        Bar->SetBorderStyle(bsNone);
        Bar->setGeometry(0, 0, 120, 200);
        for (const char* caption : {"Calendar", "Contacts", "Tasks"}) {
            TKaNavFolder* folder = Bar->FolderCollection()->Add();
            folder->SetCaption(QString::fromLatin1(caption));
        }
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 2; ++i)
                Bar->FolderCollection()->Items(f)->ItemCollection()->Add()->SetCaption(
                    QStringLiteral("F%1 item %2").arg(f).arg(i));
        // Adding a folder opens it, so folder 2 is open at this point. Going back to 0 gives the
        // tests their common start.
        Bar->SetActiveFolder(0);
        Window.show();
        QApplication::setActiveWindow(&Window);
        // Hooked up after the change to folder 0, so that set-up leaves no entry in Changed.
        Bar->OnFolderChanged = [this](TObject*, int Index) { Changed.push_back(Index); };
        Bar->OnItemClick = [this](TObject*, Qt::MouseButton, TShiftState, int Index) { Clicks.push_back(Index); };
    }

    // Read from the current layout on each call, because buttons move when another folder opens:
    // button 1 starts at y 160 with folder 0 open and at y 20 with folder 1 open. A point kept
    // from before a change may lie on something else.
    QPoint FolderCentre(int Index) const { return Bar->Layout().FolderRects[static_cast<size_t>(Index)].center(); }
    // Item counts within the open folder, whose items are the ones laid out.
    QPoint IconCentre(int Item) const { return Bar->Layout().Items[static_cast<size_t>(Item)].IconRect.center(); }
    void Click(QPoint P)
    {
        // The move comes first so the bar sees the pointer arrive before the press, as with a real
        // mouse. The test of OnMouseOverItem relies on it.
        QTest::mouseMove(Bar, P);
        QTest::mouseClick(Bar, Qt::LeftButton, {}, P);
    }

    QWidget Window;
    TKaNavBar* Bar = nullptr;
    std::vector<int> Changed;
    std::vector<int> Clicks;
};

TEST_F(NavBarTest, NewBarDefaults)
{
    // A bar of its own, without the fixture's border, size and folder settings, so the values read
    // are those the constructor gave.
    TKaNavBar bar;
    EXPECT_EQ(bar.size(), QSize(120, 240));
    EXPECT_EQ(bar.ActiveFolder(), -1);
    EXPECT_EQ(bar.ButtonHeight(), 20);
    EXPECT_EQ(bar.SoundAlias(), QStringLiteral("MenuCommand"));
    EXPECT_EQ(bar.ItemFont()->Color(), clWhite);
    TKaNavFolder* folder = bar.FolderCollection()->Add();
    // Default names carry the positions at the time of adding: folder 0, then item 0 of folder 0.
    EXPECT_EQ(folder->Name(), QStringLiteral("NavFolder0"));
    EXPECT_EQ(folder->ItemCollection()->Add()->Name(), QStringLiteral("Item0-0"));
    EXPECT_EQ(folder->ItemCollection()->Items(0)->IconIndex(), -1);
    bar.FolderCollection()->Add();
    EXPECT_EQ(bar.ActiveFolder(), 1);  // a new folder opens
    // The border takes two pixels on each side with 3D looks.
    EXPECT_EQ(bar.ClientRect(), QRect(2, 2, 116, 236));
}

TEST_F(NavBarTest, ClickOnAFolderButtonOpensIt)
{
    std::vector<int> folderClicks;
    Bar->OnFolderClick = [&](TObject*, Qt::MouseButton, TShiftState, int Index) { folderClicks.push_back(Index); };
    Click(FolderCentre(2));
    EXPECT_EQ(Bar->ActiveFolder(), 2);
    EXPECT_EQ(folderClicks, std::vector<int>{2});
    EXPECT_EQ(Changed, std::vector<int>{2});
    // With folder 2 open all three buttons stack from the top, at 0, 20 and 40.
    EXPECT_EQ(Bar->Layout().FolderRects[1].y(), 20);  // now at the top
    Click(FolderCentre(0));
    EXPECT_EQ(Bar->ActiveFolder(), 0);
}

TEST_F(NavBarTest, FolderChangeCanBeVetoed)
{
    // Refuses folder 1 alone. The second click, on folder 2, shows that a refusal does not block
    // later changes.
    Bar->OnFolderChange = [](TObject*, int Index, bool& Allow, bool) { Allow = Index != 1; };
    Click(FolderCentre(1));
    EXPECT_EQ(Bar->ActiveFolder(), 0);
    // A refused change is not reported as done: OnFolderChanged stays silent.
    EXPECT_TRUE(Changed.empty());
    Click(FolderCentre(2));
    EXPECT_EQ(Bar->ActiveFolder(), 2);
}

TEST_F(NavBarTest, DisabledFolderIgnoresClicks)
{
    // The disabled button keeps its place in the layout, so the click does land on it and has to
    // be ignored there.
    Bar->FolderCollection()->Items(1)->SetEnabled(false);
    Click(FolderCentre(1));
    EXPECT_EQ(Bar->ActiveFolder(), 0);
}

TEST_F(NavBarTest, FolderChangeScrollsWhenShown)
{
    Bar->SetScrollDelta(4);
    (void)Bar->grab();
    Bar->SetActiveFolder(2);
    // Content 20..160 plus the two buttons: 180 pixels in steps of 4.
    EXPECT_EQ(Bar->LastScrollFrames(), (180 - 4 + 3) / 4);
    TKaNavBar alone;  // no parent: no animation
    alone.FolderCollection()->Add();
    alone.FolderCollection()->Add();
    // Folder 1 is open after the two additions, so this is a real change. The count of 0 therefore
    // comes from the missing parent and not from there being nothing to do.
    alone.SetActiveFolder(0);
    EXPECT_EQ(alone.LastScrollFrames(), 0);
}

TEST_F(NavBarTest, ClickOnAnItemSelectsAndReportsIt)
{
    std::vector<QString> over;
    Bar->OnMouseOverItem = [&](TObject*, TKaNavBtnItem* Item) { over.push_back(Item->Caption()); };
    Click(IconCentre(1));
    EXPECT_EQ(Clicks, std::vector<int>{1});
    EXPECT_EQ(Bar->SelectedItem(), 1);
    // One entry for a move and a click at the same point: staying on an item does not report it
    // again.
    EXPECT_EQ(over, std::vector<QString>{QStringLiteral("F0 item 1")});
    // A folder change forgets the selection.
    Bar->SetActiveFolder(1);
    EXPECT_EQ(Bar->SelectedItem(), -1);
}

TEST_F(NavBarTest, DraggedItemDropsBelowTheLastItemOfAnotherFolder)
{
    int arranged = 0;
    Bar->OnArrange = [&](TObject*) { ++arranged; };
    // Taken while folder 0 is open. The press here picks the item, but no drag runs until the
    // pointer leaves it.
    const QPoint start = IconCentre(0);
    QTest::mouseMove(Bar, start);
    QTest::mousePress(Bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(Bar, QPoint(10, 150));  // off the item: the move starts
    EXPECT_EQ(Bar->DragItem(), 0);
    // The point is worked out before the move, with button 1 still at 160..180. Once folder 1
    // opens, its button sits at 20..40 and the layout holds folder 1's items.
    QTest::mouseMove(Bar, FolderCentre(1));  // over folder 1's button: it opens
    EXPECT_EQ(Bar->ActiveFolder(), 1);
    // Must be read after folder 1 has opened, since Items[1] now means that folder's last item.
    // Six pixels below its label is the free space that stands for appending.
    const int below = BottomOf(Bar->Layout().Items[1].LabelRect) + 6;
    QTest::mouseMove(Bar, QPoint(60, below));
    // A line position of 0 or more means the bar has found a place for the drop; the release below
    // depends on it.
    EXPECT_GE(Bar->DropY(), 0);
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(60, below));
    const TKaNavBtnItems& target = *Bar->FolderCollection()->Items(1)->ItemCollection();
    // The two items of folder 1 plus the moved one, which lands at index 2, the end.
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(2)->Caption(), QStringLiteral("F0 item 0"));
    EXPECT_EQ(target.Items(2)->Name(), QStringLiteral("Item0-0"));  // keeps its name
    EXPECT_EQ(Bar->FolderCollection()->Items(0)->ItemCollection()->Count(), 1);
    EXPECT_EQ(arranged, 1);
    EXPECT_EQ(Bar->DragItem(), -1);
    // The release that ends a drag must not count as a click on the item.
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(NavBarTest, ItemMovesUpWithinItsFolder)
{
    const QPoint start = IconCentre(1);
    QTest::mouseMove(Bar, start);
    QTest::mousePress(Bar, Qt::LeftButton, {}, start);
    // Leaves item 1 so that the drag starts; a release on the item itself would be a click.
    QTest::mouseMove(Bar, QPoint(10, 150));
    // The first icon starts 8 pixels below the button, at y 28, so this is y 25: inside the gap of
    // 21 to 27 above item 0, which means insertion at index 0.
    const QPoint above(60, Bar->Layout().Items[0].IconRect.y() - 3);
    QTest::mouseMove(Bar, above);
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, above);
    const TKaNavBtnItems& items = *Bar->FolderCollection()->Items(0)->ItemCollection();
    // Still two: within one folder the item changes places and is not copied.
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0)->Caption(), QStringLiteral("F0 item 1"));
    EXPECT_EQ(items.Items(1)->Caption(), QStringLiteral("F0 item 0"));
}

TEST_F(NavBarTest, ArrowsScrollALongList)
{
    TKaNavBtnItems& items = *Bar->FolderCollection()->Items(0)->ItemCollection();
    // Makes six items, more than the 140 pixels of content can show.
    for (int i = 0; i < 4; ++i)
        items.Add()->SetCaption(QStringLiteral("More %1").arg(i));
    ASSERT_TRUE(Bar->DownButton()->isVisible());
    EXPECT_FALSE(Bar->UpButton()->isVisible());
    QTest::mouseClick(Bar->DownButton(), Qt::LeftButton);
    // One click on an arrow scrolls by one item.
    EXPECT_EQ(Bar->TopItem(), 1);
    EXPECT_TRUE(Bar->UpButton()->isVisible());
    // The hit gives the item's index in the folder, not its place on screen: item 1 is now the
    // first one shown and is still reported as 1.
    EXPECT_EQ(Bar->HitTest(IconCentre(1).x(), IconCentre(1).y()).Item, 1);
    QTest::mouseClick(Bar->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Bar->TopItem(), 0);
}

TEST_F(NavBarTest, SoundsPlayThroughTheSoundService)
{
    TRecordingSoundService sounds;
    // Puts the recorder in place of the sound service for this test, so that sounds are noted down
    // for Played to return.
    TScopedService<TSoundService> scope(sounds);
    // A file that exists, so the alias can name it directly; the alias further down matches
    // nothing.
    const QString wave = PrivateDir() + QStringLiteral("/click.wav");
    {
        QFile file(wave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    Bar->SetPlaySounds(true);
    Bar->SetSoundAlias(wave);
    Bar->SetActiveFolder(1);
    // Exactly one sound for one folder change.
    ASSERT_EQ(sounds.Played().size(), 1u);
    EXPECT_EQ(sounds.Played()[0].FileName, wave);
    // A sound that cannot play switches sounds off instead of complaining.
    Bar->SetSoundAlias(QStringLiteral("no such sound"));
    Bar->SetActiveFolder(2);
    EXPECT_FALSE(Bar->PlaySounds());
    // The failing sound does not hold up the change: folder 2 opens all the same.
    EXPECT_EQ(Bar->ActiveFolder(), 2);
}

TEST_F(NavBarTest, ContainerPanelFollowsTheActiveFolder)
{
    TKaNavFolder* folder = Bar->FolderCollection()->Items(1);
    // Changing the type creates the panel, and as the first one it gets index 0.
    folder->SetFolderType(ftContainer);
    ASSERT_EQ(folder->ContainerIndex(), 0);
    TKaFolderContainer* panel = Bar->ContainerOf(folder);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), QStringLiteral("Container0"));
    // A child of the panel, so it shows and hides with it. That stands for controls placed in a
    // container folder.
    auto* label = new QLabel(QStringLiteral("Hello"), panel);
    EXPECT_FALSE(panel->isVisible());
    Bar->SetActiveFolder(1);
    EXPECT_TRUE(panel->isVisible());
    // With folder 1 open, buttons 0 and 1 fill 0..40 and button 2 starts at 180. The panel takes
    // all of the content between them.
    EXPECT_EQ(panel->geometry(), Rect(0, 40, 120, 180));
    EXPECT_TRUE(label->isVisible());
    Bar->SetActiveFolder(2);
    EXPECT_FALSE(panel->isVisible());
    // Going back to the default type removes the panel from the bar, so the panel and label
    // pointers are not used after this.
    folder->SetFolderType(ftDefault);
    EXPECT_EQ(Bar->ContainerCount(), 0);
    EXPECT_EQ(folder->ContainerIndex(), -1);
}

TEST_F(NavBarTest, DeletingTheActiveFolderOpensThePreviousOne)
{
    Bar->SetActiveFolder(2);
    Bar->FolderCollection()->Delete(2);
    EXPECT_EQ(Bar->ActiveFolder(), 1);
    // Folder 1 is open and moves to index 0 when the one before it goes. The index changes, but
    // the same folder stays open.
    Bar->FolderCollection()->Delete(0);
    EXPECT_EQ(Bar->ActiveFolder(), 0);
    Bar->FolderCollection()->Clear();
    EXPECT_EQ(Bar->ActiveFolder(), -1);
    Bar->SetActiveFolder(3);  // no folders: stays -1, still told
    EXPECT_EQ(Bar->ActiveFolder(), -1);
    EXPECT_EQ(Changed.back(), -1);
}

TEST_F(NavBarTest, RenameCommitsOnEnterAndNotOnEscape)
{
    EXPECT_EQ(Bar->RenameEdit(), nullptr);  // made on first use
    // An item index of -1 renames the folder itself; with 0 or more, as in the second call below,
    // it is that item of the folder.
    Bar->BeginRename(1, -1);
    ASSERT_NE(Bar->RenameEdit(), nullptr);
    ASSERT_TRUE(Bar->RenameEdit()->isVisible());
    Bar->RenameEdit()->setText(QStringLiteral("People"));
    QTest::keyClick(Bar->RenameEdit(), Qt::Key_Return);
    EXPECT_EQ(Bar->FolderCollection()->Items(1)->Caption(), QStringLiteral("People"));
    EXPECT_FALSE(Bar->RenameEdit()->isVisible());
    Bar->BeginRename(0, 1);
    Bar->RenameEdit()->setText(QStringLiteral("Ignored"));
    QTest::keyClick(Bar->RenameEdit(), Qt::Key_Escape);
    EXPECT_EQ(Bar->FolderCollection()->Items(0)->ItemCollection()->Items(1)->Caption(), QStringLiteral("F0 item 1"));
}

TEST_F(NavBarTest, CoolTabRaisesLowButtons)
{
    Bar->SetDrawingStyle(dsCoolTab);
    Bar->SetButtonHeight(12);
    // The cool tab style raises the 12 asked for to 17.
    EXPECT_EQ(Bar->ButtonHeight(), 17);
    Bar->SetDrawingStyle(dsEtchedButton);
    EXPECT_EQ(Bar->BorderStyle(), bsNone);
    Bar->SetDrawingStyle(dsDefButton);
    // Choosing this style sets the border as well, even though SetUp had turned it off.
    EXPECT_EQ(Bar->BorderStyle(), bsSingle);
}

// Whether any pixel of R differs from the background colour.
bool Drawn(const QImage& Image, const QRect& R, TColor Background)
{
    // QRect's bottom and right are the last pixels inside it, hence <= in both loops. An empty
    // rectangle runs no pass and counts as not drawn.
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            if (FromQColor(Image.pixelColor(x, y)) != ColorToRGB(Background))
                return true;
    return false;
}

TEST_F(NavBarTest, WithoutButtonsCaptionsStillShow)
{
    TImageList images(nullptr, 16, 16);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The bottom left pixel sets the colour that is left out when painting. With a red corner the
    // whole picture would vanish and the probe for red would fail.
    red.setPixel(0, 15, qRgb(0, 0, 255));  // the transparent colour
    images.Add(red);
    Bar->SetImages(&images);
    // Differs from the red picture and from the white item font, so either one stands out in
    // Drawn.
    Bar->SetBackgroundColor(clNavy);
    Bar->FolderCollection()->Items(0)->ItemCollection()->Items(0)->SetIconIndex(0);
    const TKaNavItemLayout item = Bar->Layout().Items[0];
    QImage shot = Bar->grab().toImage();
    // Shows that the picture is painted here to begin with; otherwise finding nothing after the
    // buttons are hidden would prove little.
    EXPECT_EQ(FromQColor(shot.pixelColor(item.IconRect.center())), clRed);
    Bar->SetShowButtons(false);
    shot = Bar->grab().toImage();
    // The layout is read again, because hiding the buttons may move the icon and label.
    EXPECT_FALSE(Drawn(shot, Bar->Layout().Items[0].IconRect, clNavy));
    EXPECT_TRUE(Drawn(shot, Bar->Layout().Items[0].LabelRect, clNavy));
    // The list is a local and ends before the fixture's bar does, so the bar lets go of it first.
    Bar->SetImages(nullptr);
}

TEST_F(NavBarTest, ImageListFreedFirstIsForgotten)
{
    auto* images = new TImageList(nullptr, 16, 16);
    Bar->SetImages(images);
    // The bar does not own the list, but has to notice its end and drop the pointer. The grab that
    // follows would otherwise paint from freed memory.
    delete images;
    EXPECT_EQ(Bar->Images(), nullptr);
    (void)Bar->grab();
}

}  // namespace

namespace {

// An outside drag: the handler decides what it accepts, the insertion line
// shows in a gap, and the drop reports the folder and the gap's index.
TEST_F(NavBarTest, OutsideDragDropsIntoAGap)
{
    std::vector<TKaDragState> states;
    Bar->OnDragOver = [&](TObject*, QObject*, int, int, TKaDragState State, bool&, bool& AcceptItem) {
        states.push_back(State);
        // Turns down dropping on an item and leaves the other flag as it came in. That flag alone
        // is enough for the enter event to be accepted.
        AcceptItem = false;
    };
    std::vector<std::pair<int, int>> drops;
    Bar->OnDragDrop = [&](TObject*, QObject*, int, int, int Folder, int Item) { drops.emplace_back(Folder, Item); };
    QMimeData data;
    data.setText(QStringLiteral("note"));
    // Three pixels above item 1's icon, in the space between the two items. An insertion there
    // gets index 1, which is why the drop reports folder 0 and item 1.
    const QPoint gap(60, Bar->Layout().Items[1].IconRect.y() - 3);
    QDragEnterEvent enter(gap, Qt::CopyAction, &data, Qt::LeftButton, {});
    // sendEvent delivers at once, so the event can be asked for its answer on the next line. No
    // system drag is needed.
    QApplication::sendEvent(Bar, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(gap, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Bar, &move);
    EXPECT_TRUE(Bar->ExternalDrag());
    EXPECT_GE(Bar->DropY(), 0);
    QDropEvent drop(QPointF(gap), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Bar, &drop);
    // One call for the enter and one for the move; the drop does not ask the handler again.
    EXPECT_EQ(states, (std::vector<TKaDragState>{dsDragEnter, dsDragMove}));
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_FALSE(Bar->ExternalDrag());

    // A handler that accepts nothing refuses the drag.
    Bar->OnDragOver = [](TObject*, QObject*, int, int, TKaDragState, bool& Folder, bool& Item) {
        Folder = false;
        Item = false;
    };
    // A new event, since the earlier one already carries its accepted state.
    QDragEnterEvent refused(gap, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(Bar, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

}  // namespace

namespace {

// A narrow bar, so captions are cut to fit, of two folders with two items.
void BuildMeasuredBar(TKaNavBar& Bar, const QString& FolderCaption, const QString& ItemCaption)
{
    Bar.SetBorderStyle(bsNone);
    // At 70 pixels wide, captions such as "Calendar of the week" have to be fitted, so measured
    // widths show in the display names as well as in the rectangles.
    Bar.resize(70, 220);
    for (const QString& caption : {FolderCaption, QStringLiteral("Second folder")}) {
        TKaNavFolder* folder = Bar.FolderCollection()->Add();
        folder->SetCaption(caption);
        folder->ItemCollection()->Add()->SetCaption(ItemCaption);
        folder->ItemCollection()->Add()->SetCaption(QStringLiteral("Another item"));
    }
    // The folder added last is the open one, so this is a real change. It also clears any
    // selection, which matters to callers that select an item beforehand.
    Bar.SetActiveFolder(0);
}

// Every folder's name and those of the active folder's items.
QStringList DisplayNames(const TKaNavBar& Bar)
{
    QStringList names;
    for (int f = 0; f < Bar.FolderCollection()->Count(); ++f)
        names << Bar.FolderCollection()->Items(f)->DisplayName();
    // Needs an open folder: with none, ActiveFolder is -1 and there would be no item list to read.
    const TKaNavBtnItems& items = *Bar.FolderCollection()->Items(Bar.ActiveFolder())->ItemCollection();
    for (int i = 0; i < items.Count(); ++i)
        names << items.Items(i)->DisplayName();
    return names;
}

// A bar made while its form loads gets its folders one by one and lays
// itself out once, when loading ends: as a bar built outside loading does.
TEST(NavBarMeasureTest, ABarMadeWhileItsFormLoadsLaysOutWhenLoaded)
{
    const QString folderCaption = QStringLiteral("Appointments");
    const QString itemCaption = QStringLiteral("Calendar of the week");
    TKaNavBar plain(nullptr, nullptr);
    BuildMeasuredBar(plain, folderCaption, itemCaption);

    TComponent form;
    // Has to come before the bar is made, as the bar takes on the loading state from its owner
    // when it is created.
    form.BeginLoading();
    auto* loading = new TKaNavBar(&form, nullptr);
    ASSERT_TRUE(loading->IsLoading());
    BuildMeasuredBar(*loading, folderCaption, itemCaption);
    // Called on the bar itself; this ends its loading and brings the layout up to date.
    loading->Loaded();
    EXPECT_FALSE(loading->IsLoading());
    EXPECT_TRUE(loading->Layout() == plain.Layout());
    EXPECT_EQ(DisplayNames(*loading), DisplayNames(plain));
    // Folders and items hand out their rectangles too, so these are compared as well as the
    // layout.
    for (int f = 0; f < plain.FolderCollection()->Count(); ++f)
        EXPECT_EQ(loading->FolderCollection()->Items(f)->FolderRect(),
                  plain.FolderCollection()->Items(f)->FolderRect());
    const TKaNavBtnItems& items = *loading->FolderCollection()->Items(0)->ItemCollection();
    const TKaNavBtnItems& plainItems = *plain.FolderCollection()->Items(0)->ItemCollection();
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_EQ(items.Items(i)->LabelRect(), plainItems.Items(i)->LabelRect());
}

// The bar keeps the widths it measured in each font. After a font or a
// caption changes it must lay out and name things exactly as a bar that
// had the new font or caption from the start, and differently than before.
TEST(NavBarMeasureTest, ChangedFontsAndCaptionsLayOutAsAFreshBar)
{
    const QString folderCaption = QStringLiteral("Appointments");
    const QString itemCaption = QStringLiteral("Calendar of the week");
    // Change alters fonts or selection, and the two captions are those the bar ends up with. The
    // caption cases leave Change empty, so a difference there can come from the text alone.
    const struct {
        const char* Name;
        std::function<void(TKaNavBar&)> Change;
        QString FolderCaption;
        QString ItemCaption;
    } cases[] = {
        {"larger item font", [](TKaNavBar& B) { B.ItemFont()->SetSize(14); }, folderCaption, itemCaption},
        {"bold item font", [](TKaNavBar& B) { B.ItemFont()->SetStyle(fsBold); }, folderCaption, itemCaption},
        {"larger folder font", [](TKaNavBar& B) { B.Font()->SetSize(15); }, folderCaption, itemCaption},
        {"selected item in a larger font",
         [](TKaNavBar& B) {
             // An item has to be selected first, or the selected font would have nothing to show
             // on.
             B.SetSelectedItem(0);
             B.SelectedItemFont()->SetSize(15);
         },
         folderCaption, itemCaption},
        {"shorter item caption", [](TKaNavBar&) {}, folderCaption, QStringLiteral("Week")},
        {"shorter folder caption", [](TKaNavBar&) {}, QStringLiteral("Days"), itemCaption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKaNavBar changed(nullptr, nullptr);
        BuildMeasuredBar(changed, folderCaption, itemCaption);
        // A copy, so it keeps the old layout while the bar goes on changing.
        const TKaNavBarLayout before = changed.Layout();
        const QStringList namesBefore = DisplayNames(changed);
        c.Change(changed);
        // Set in every case; the font cases put the same text back.
        changed.FolderCollection()->Items(0)->SetCaption(c.FolderCaption);
        changed.FolderCollection()->Items(0)->ItemCollection()->Items(0)->SetCaption(c.ItemCaption);

        // Changed before anything is measured, and again for what opening
        // the folder resets (the selection).
        TKaNavBar fresh(nullptr, nullptr);
        // Sets the fonts while the bar is still empty, so no caption is ever measured in the old
        // ones.
        c.Change(fresh);
        BuildMeasuredBar(fresh, c.FolderCaption, c.ItemCaption);
        // Building opened folder 0 and so dropped the selection made by the first call. Without
        // this one, the selected item case would compare a bar with a selection to one without.
        c.Change(fresh);

        EXPECT_TRUE(changed.Layout() == fresh.Layout());
        EXPECT_EQ(DisplayNames(changed), DisplayNames(fresh));
        // Guards the case itself: if nothing changed, widths kept from before would pass the two
        // comparisons above. Either difference is enough, since a caption can be cut differently
        // while the rectangles stay put.
        EXPECT_TRUE(!(changed.Layout() == before) || DisplayNames(changed) != namesBefore);
    }
}

}  // namespace
