/*
 * Checks the base types of the model, from version text and numbered constants to controls, fonts,
 * collections, colour maps and time ranges. Small subclasses count paints, invalidations or posted
 * messages, so a test can see that a setter told its owner. Paints and posted messages arrive
 * through the Qt event queue, so those tests run the queue before they read a counter, and they
 * need a live application object. Setters are also called with an unchanged value, or a bound is
 * moved past its partner, to pin what stays silent and what gets adjusted.
 */
#include "KaBase.h"

#include "Messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QWheelEvent>

#include <optional>

namespace {

// A time of day as a fraction of a day: At(6, 0) is 0.25 and half an hour is 30.0 / 1440.
TDateTime At(int h, int n) { return EncodeTime(h, n, 0, 0); }

// A widget that counts its paints, to see invalidation arrive.
class TPaintCounter : public QWidget {
public:
    // Showing the widget causes paints of its own. They are delivered here and the counter is then
    // cleared, so later counts come from the code under test.
    TPaintCounter()
    {
        resize(20, 20);
        show();
        QCoreApplication::processEvents();
        Paints = 0;
    }
    // Delivers pending repaints, then reads and clears the counter in one step, so a second call
    // reports only what was painted since the first.
    int PaintsAfterEvents()
    {
        QCoreApplication::processEvents();
        return std::exchange(Paints, 0);
    }
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

// ---- Versions and enumerations

TEST(KaBaseTest, VersionTextIsFixed)
{
    // The setter accepts a text and drops it: "v9" goes in and "v1.03" still comes out.
    TKaComponent component;
    component.SetVersion("v9");
    EXPECT_EQ(component.Version(), "v1.03");
    TKaCustomControl control;
    control.SetVersion("v9");
    EXPECT_EQ(control.Version(), "v1.03");
    TKaCollectionItem item(nullptr);
    EXPECT_EQ(item.Version(), "v1.03");
}

// An enumerator inserted before one of these would shift its number and fail here. The two
// neighbouring messages are 0x7DF1 and 0x7DF2 in hexadecimal, apart from the collection message at
// 0x7F04.
TEST(KaBaseTest, EnumerationsAreNumberedInOrder)
{
    EXPECT_EQ(ra270, 3);
    EXPECT_EQ(imInches, 2);
    EXPECT_EQ(itContacts, 7);
    EXPECT_EQ(itCaption, 5);
    EXPECT_EQ(h_23, 23);
    EXPECT_EQ(gr60Min, 6);
    EXPECT_EQ(gr15Min, 3);
    EXPECT_EQ(csCheck, 1);
    EXPECT_EQ(tf12Hour, 1);
    EXPECT_EQ(ds3d, 1);
    EXPECT_EQ(CM_KAPRINTFORMATSCHANGED, 32241);
    EXPECT_EQ(CM_KADATASTORECHANGED, 32242);
    EXPECT_EQ(CM_KACOLLECTIONADDED, 0x7F04);
}

TEST(KaBaseTest, ShiftStateFromQt)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButtons buttons;
        TShiftState expected;
    };
    // Modifiers and buttons land in one combined set: Shift with the right button gives ssShift |
    // ssRight, and no input gives the empty set.
    for (const Case& c : {
             Case{Qt::NoModifier, Qt::NoButton, TShiftState()},
             Case{Qt::ShiftModifier, Qt::NoButton, ssShift},
             Case{Qt::ControlModifier | Qt::AltModifier, Qt::NoButton, ssCtrl | ssAlt},
             Case{Qt::NoModifier, Qt::LeftButton | Qt::MiddleButton, ssLeft | ssMiddle},
             Case{Qt::ShiftModifier, Qt::RightButton, ssShift | ssRight},
         }) {
        EXPECT_EQ(ShiftStateOf(c.modifiers, c.buttons), c.expected);
    }
}

// ---- Custom control

class TFilledControl : public TKaCustomControl {
protected:
    void Paint() override
    {
        Canvas().Brush().SetColor(clRed);
        Canvas().FillRect(QRect(0, 0, width(), height()));
    }
};

TEST(KaCustomControlTest, IsATabStopAndPaintsThroughItsCanvas)
{
    TFilledControl control;
    EXPECT_TRUE(control.TabStop());
    EXPECT_EQ(control.focusPolicy(), Qt::StrongFocus);
    control.SetTabStop(false);
    EXPECT_FALSE(control.TabStop());

    control.resize(10, 8);
    // grab() renders the control without showing it, and pixel (5, 4) lies in the middle of the 10
    // by 8 area, away from the edges.
    const QImage image = control.grab().toImage();
    EXPECT_EQ(FromQColor(image.pixelColor(5, 4)), clRed);
}

TEST(KaCustomControlTest, WheelBecomesOnMouseWheel)
{
    TKaCustomControl control;
    struct Seen {
        TObject* sender;
        TShiftState shift;
        // The fields are 16 bits wide and unsigned, so turning the wheel the other way wraps: -120
        // arrives as 65536 - 120 = 65416.
        std::uint16_t delta, x, y;
    };
    std::optional<Seen> seen;
    control.OnMouseWheel = [&](TObject* Sender, TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos,
                               std::uint16_t YPos) {
        seen = Seen{Sender, Shift, Delta, XPos, YPos};
    };

    struct Case {
        int angle;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t delta;
        TShiftState shift;
    };
    for (const Case& c :
         {Case{120, Qt::NoModifier, 120, TShiftState()}, Case{-120, Qt::ControlModifier, 65416, TShiftState(ssCtrl)},
          Case{240, Qt::ShiftModifier, 240, TShiftState(ssShift)}}) {
        // Cleared for each case, so an event that never reaches the handler cannot pass on the
        // values of the case before.
        seen.reset();
        // The local position (3, 4) and the global one (103, 204) differ, which shows below which
        // of them the handler receives.
        QWheelEvent wheel(QPointF(3, 4), QPointF(103, 204), QPoint(), QPoint(0, c.angle), Qt::NoButton, c.modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&control, &wheel);
        // An assertion and not an expectation, because the lines below dereference the optional
        // and must not run while it is empty.
        ASSERT_TRUE(seen.has_value()) << c.angle;
        EXPECT_EQ(seen->sender, static_cast<TObject*>(&control));
        EXPECT_EQ(seen->delta, c.delta);
        EXPECT_EQ(seen->shift, c.shift);
        // The pointer in screen coordinates, as the old message carried it.
        EXPECT_EQ(seen->x, 103);
        EXPECT_EQ(seen->y, 204);
    }
}

// ---- Fonts

class TRecordingPersistent : public TKaPersistent {
public:
    void Invalidate() override { ++Invalidations; }
    int Invalidations = 0;
};

TEST(KaFontTest, TellsAPersistentOwner)
{
    TRecordingPersistent owner;
    TKaFont font(&owner);
    int changes = 0;
    font.OnChange = [&](TObject*) { ++changes; };
    // One real change reaches both listeners, the owner's Invalidate and OnChange, once each.
    // Setting -20 again is recognised as no change.
    font.SetHeight(-20);
    EXPECT_EQ(owner.Invalidations, 1);
    EXPECT_EQ(changes, 1);
    font.SetHeight(-20);  // no change, nothing told
    EXPECT_EQ(owner.Invalidations, 1);
}

class TCountingControl : public TKaCustomControl {
public:
    int Paints = 0;

protected:
    void Paint() override { ++Paints; }
};

// The repaint is only requested by the font and comes with the event queue. Its count is left open
// upwards, since the window system may add paints of its own.
TEST(KaFontTest, RepaintsAControlOwner)
{
    TCountingControl control;
    control.resize(10, 10);
    control.show();
    QCoreApplication::processEvents();
    control.Paints = 0;
    TKaFont font(&control);
    font.SetName("DejaVu Serif");
    QCoreApplication::processEvents();
    EXPECT_GE(control.Paints, 1);
}

TEST(KaFontTest, AnyOtherOwnerFailsTheAssertionAfterTheChange)
{
    QStringList failures;
    // The handler is global and this one holds a reference to a local list, so the previous
    // handler has to be put back before the test ends.
    const TKaAssertHandler previous = SetKaAssertHandler([&](const QString& m) { failures << m; });
    TKaComponent owner;
    TKaFont font(&owner);
    // The handler returns instead of stopping the program, so the test can show that the new
    // height is already stored when the owner is rejected.
    font.SetHeight(-30);
    SetKaAssertHandler(previous);
    EXPECT_EQ(font.Height(), -30);
    EXPECT_EQ(failures, QStringList{"TKaFont.Changed: Unexpected parent class: TKaComponent"});
}

// ---- Collections

class TMessageCounter : public QWidget {
public:
    // Returning true marks the posted message as handled, while other events must still reach
    // QWidget for the widget to work.
    bool event(QEvent* e) override
    {
        if (TPostedMessage::Is(e, CM_KACOLLECTIONADDED)) {
            ++Added;
            return true;
        }
        return QWidget::event(e);
    }
    int Added = 0;
};

class TNamedItem : public TKaCollectionItem {
public:
    using TKaCollectionItem::TKaCollectionItem;
};

TEST(KaCollectionTest, AddTellsTheItemEditorAfterwards)
{
    TRecordingPersistent owner;
    // The collection creates its items through this function, which is why the cast to TNamedItem
    // below succeeds.
    TKaCollection collection(&owner, [](TKaCollection* c) { return std::make_unique<TNamedItem>(c); });
    EXPECT_EQ(collection.Owner(), &owner);

    // No editor: nothing is sent, the item is there.
    TKaCollectionItem* first = collection.Add();
    EXPECT_NE(dynamic_cast<TNamedItem*>(first), nullptr);
    first->SetName("  Day page ");
    EXPECT_EQ(first->Name(), "  Day page ");

    auto* editor = new TMessageCounter;
    // From here the collection owns the editor, so the test does not delete it.
    collection.SetItemEditor(editor);
    TKaCollectionItem* second = collection.Add();
    EXPECT_EQ(editor->Added, 0);  // posted, not yet delivered
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(editor->Added, 1);
    EXPECT_EQ(collection.Count(), 2);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->Collection(), &collection);
    // With two items, index 2 is one past the end and gives null instead of an exception.
    EXPECT_EQ(collection.Items(2), nullptr);
    collection.Delete(0);
    EXPECT_EQ(second->Index(), 0);
}

TEST(KaCollectionTest, FreesItsEditorUnlessItWentFirst)
{
    // QPointer turns null when its widget is destroyed, so it can be asked after the collection is
    // gone.
    QPointer<QWidget> editor = new QWidget;
    {
        // Neither an owner nor an item factory is required: Add() still works with both null.
        TKaCollection collection(nullptr, nullptr);
        collection.SetItemEditor(editor);
        collection.Add();
    }
    EXPECT_TRUE(editor.isNull());

    TKaCollection collection(nullptr, nullptr);
    auto* gone = new QWidget;
    collection.SetItemEditor(gone);
    delete gone;
    // The collection notices that its editor was deleted elsewhere, so it neither posts to it nor
    // frees it a second time.
    EXPECT_EQ(collection.ItemEditor(), nullptr);
    collection.Add();  // nothing to tell, nothing breaks
}

class TTracked : public TObject {
public:
    explicit TTracked(int& freed) : Freed(freed) {}
    ~TTracked() override { ++Freed; }
    // The counter is held by reference and must outlive the tracked objects, so the test declares
    // it before the list and the kept pointer.
    int& Freed;
};

TEST(KaContainerListTest, FreesWhatItHolds)
{
    int freed = 0;
    std::unique_ptr<TTracked> kept;
    {
        TKaContainerList<> list;
        list.Add(std::make_unique<TTracked>(freed));
        TObject* second = list.Add(std::make_unique<TTracked>(freed));
        list.Add(std::make_unique<TTracked>(freed));
        EXPECT_EQ(list.IndexOf(second), 1);
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        // Extract gives ownership back as a TObject pointer. It is released and cast so that kept
        // can hold the derived type.
        kept.reset(static_cast<TTracked*>(list.Extract(second).release()));
        EXPECT_EQ(list.Count(), 1);
    }
    // Of three objects, Delete freed one and the list's end freed the one still inside. The
    // extracted one lives on until kept is reset.
    EXPECT_EQ(freed, 2);
    kept.reset();
    EXPECT_EQ(freed, 3);
}

// ---- Category colours

TEST(KaCategoryColorMapTest, Defaults)
{
    TKaCategoryColorMap map;
    const TColor colors[] = {clNavy, clRed, clYellow, clLime, clPurple, clTeal, clFuchsia, clOlive, clAqua, clMaroon};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.GetColor(i), colors[i]);
        EXPECT_EQ(map.GetName(i), QString("Category %1").arg(i));
        EXPECT_EQ(map.Category(i)->CategoryIndex(), i);
        EXPECT_EQ(map.Category(i)->BackgroundColor(), clWindow);
        EXPECT_TRUE(map.Category(i)->Bitmap()->Empty());
    }
    EXPECT_EQ(map.GetColor(2), clYellow);
    EXPECT_EQ(map.GetName(9), "Category 9");
    EXPECT_EQ(map.Category9(), map.Category(9));
    for (int outside : {-1, 10, 100}) {
        // Indices outside 0 to 9 are tolerated by all three getters, which answer with zero, an
        // empty text and null.
        EXPECT_EQ(map.GetColor(outside), 0u);
        EXPECT_EQ(map.GetName(outside), "");
        EXPECT_EQ(map.Category(outside), nullptr);
    }
}

TEST(KaCategoryColorMapTest, BitmapIsCopiedIn)
{
    TKaCategoryColorMap map;
    TBitmap picture(4, 3);
    map.Category3()->SetBitmap(&picture);
    // The source changes size after the call, and the category still shows 4 by 3, so it holds a
    // copy and not the caller's bitmap.
    picture.SetSize(8, 8);
    EXPECT_EQ(map.Category3()->Bitmap()->Width(), 4);
    EXPECT_EQ(map.Category3()->Bitmap()->Height(), 3);
    map.Category3()->SetColor(clGreen);
    map.Category3()->SetDescription("Travel");
    EXPECT_EQ(map.GetColor(3), clGreen);
    EXPECT_EQ(map.GetName(3), "Travel");
}

// ---- Time range

TEST(KaTimeRangeTest, HoursPushEachOtherOnlyWhenPassed)
{
    struct Case {
        const char* name;
        TKaHours begin0, end0;  // set in this order first
        std::function<void(TKaTimeRange&)> change;
        TKaHours begin, end;
        TDateTime start, finish;
    };
    // A passed bound moves the other one by a whole hour, but the times stay only 30 minutes
    // apart: begin 9 against end 8 gives hours 9 and 10, with times 9:00 and 9:30.
    const Case cases[] = {
        {"begin past end", h_00, h_08, [](TKaTimeRange& r) { r.SetRangeBegin(h_09); }, h_09, h_10, At(9, 0), At(9, 30)},
        {"begin below end", h_00, h_17, [](TKaTimeRange& r) { r.SetRangeBegin(h_09); }, h_09, h_17, At(9, 0),
         At(17, 0)},
        {"end before begin", h_09, h_17, [](TKaTimeRange& r) { r.SetRangeEnd(h_06); }, h_05, h_06, At(5, 30), At(6, 0)},
        {"end after begin", h_09, h_17, [](TKaTimeRange& r) { r.SetRangeEnd(h_18); }, h_09, h_18, At(9, 0), At(18, 0)},
        // One past the last hour would leave the hours of the day: clamped.
        {"begin 23 clamps end", h_00, h_08, [](TKaTimeRange& r) { r.SetRangeBegin(h_23); }, h_23, h_23, At(23, 0),
         At(23, 30)},
        {"end 0 clamps begin", h_05, h_08, [](TKaTimeRange& r) { r.SetRangeEnd(h_00); }, h_00, h_00,
         At(0, 0) - 30.0 / 1440, At(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKaTimeRange range(nullptr);
        range.SetRangeBegin(c.begin0);
        range.SetRangeEnd(c.end0);
        c.change(range);
        EXPECT_EQ(range.RangeBegin(), c.begin);
        EXPECT_EQ(range.RangeEnd(), c.end);
        // Times are sums of fractions, so they are compared within 1e-9 of a day, which is under a
        // tenth of a millisecond.
        EXPECT_NEAR(range.StartTime(), c.start, 1e-9);
        EXPECT_NEAR(range.EndTime(), c.finish, 1e-9);
        // Holds even at midnight: for end 0 the start is -30/1440, half an hour before the day
        // begins, and the finish is 0.
        EXPECT_LE(range.StartTime(), range.EndTime());
    }
}

TEST(KaTimeRangeTest, TimesKeepTheirOrder)
{
    TKaTimeRange range(nullptr);
    range.SetEndTime(At(17, 0));
    range.SetStartTime(At(8, 0));
    // An end of 7:00 passes the start of 8:00 and pulls it to 6:30. The start of 12:00 below then
    // pushes the end to 12:30.
    range.SetEndTime(At(7, 0));
    EXPECT_NEAR(range.StartTime(), At(6, 30), 1e-9);
    EXPECT_NEAR(range.EndTime(), At(7, 0), 1e-9);
    range.SetStartTime(At(12, 0));
    EXPECT_NEAR(range.EndTime(), At(12, 30), 1e-9);
    EXPECT_NEAR(range.StartTime(), At(12, 0), 1e-9);
}

// ---- Time-slot colours

TEST(KaTimeSlotColorTest, DefaultsAndRepaints)
{
    TPaintCounter view;
    TKaTimeSlotColor colors(&view);
    EXPECT_EQ(colors.Active(), clWhite);
    EXPECT_EQ(colors.Inactive(), 0x0080FFFFu);
    EXPECT_EQ(colors.Holiday(), 0x00FF80FFu);
    EXPECT_EQ(colors.Weekday(), clWhite);
    EXPECT_EQ(colors.Weekend(), 0x00FFFF80u);
    EXPECT_EQ(colors.ActiveRange()->Owner(), &colors);

    colors.SetActive(clWhite);  // same value: no repaint
    EXPECT_EQ(view.PaintsAfterEvents(), 0);
    colors.SetWeekend(clSilver);
    EXPECT_EQ(colors.Weekend(), clSilver);
    EXPECT_GE(view.PaintsAfterEvents(), 1);
    // The view is not the range's owner, the colour object is, yet a change in the nested range
    // still has to end in a repaint of the view.
    colors.ActiveRange()->SetRangeBegin(h_08);
    EXPECT_GE(view.PaintsAfterEvents(), 1);
}

}  // namespace
