/*
 * Gives the library's controls, fonts, collections and day-view colours their common behaviour,
 * much of it about passing a change on to whatever must redraw. A font tells its owner directly; a
 * time range tells its TKaTimeSlotColor, which updates the widget it serves. Paint and wheel
 * events enter a control through Qt's handlers and go on to the virtual Paint and MouseWheel.
 * Failed checks end in one process-wide assertion handler that can be swapped.
 */
#include "KaBase.h"

#include "KaConst.h"
#include "Messages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QWheelEvent>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// ssDouble is never set here, as neither argument tells of a double click.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState shift;
    if (Modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (Modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (Modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (Buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (Buttons & Qt::RightButton)
        shift |= ssRight;
    if (Buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// ---- Assertions

namespace {

void DefaultAssertHandler(const QString& Message)
{
    const QByteArray text = Message.toUtf8();
    Q_ASSERT_X(false, "Kamitra", text.constData());
    // Reached only where Q_ASSERT_X is compiled out. The "%s" keeps percent signs in the message
    // from being read as format codes.
    qWarning("%s", text.constData());
}

TKaAssertHandler& AssertHandler()
{
    // Built on first use, so a check that fails during static initialisation already finds it.
    static TKaAssertHandler handler;
    return handler;
}

}  // namespace

TKaAssertHandler SetKaAssertHandler(TKaAssertHandler Handler)
{
    TKaAssertHandler previous = std::move(AssertHandler());
    AssertHandler() = std::move(Handler);
    return previous;
}

void KaAssertFailed(const QString& Message)
{
    if (AssertHandler())
        AssertHandler()(Message);
    else
        DefaultAssertHandler(Message);
}

// ---- TKaCustomControl

TKaCustomControl::TKaCustomControl(TComponent* AOwner, QWidget* Parent) : QWidget(Parent), TComponent(AOwner)
{
    SetTabStop(true);
}

TKaCustomControl::~TKaCustomControl() = default;

// The focus policy is the only store of this setting: StrongFocus contains the TabFocus bit and
// ClickFocus does not.
bool TKaCustomControl::TabStop() const { return (focusPolicy() & Qt::TabFocus) != 0; }

void TKaCustomControl::SetTabStop(bool Value)
{
    // A tab stop also takes the focus on a click, as the old controls did.
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

TCanvas& TKaCustomControl::Canvas()
{
    Q_ASSERT_X(FCanvas, "TKaCustomControl::Canvas", "only valid while painting");
    return *FCanvas;
}

void TKaCustomControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TCanvas canvas(&painter);
    // Puts the previous pointer back even when Paint throws. Being declared last it is undone
    // first, so FCanvas never points at a destroyed canvas.
    const QScopedValueRollback painting(FCanvas, &canvas);
    Paint();
}

void TKaCustomControl::MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos)
{
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, Delta, XPos, YPos);
}

void TKaCustomControl::wheelEvent(QWheelEvent* Event)
{
    const QPoint angle = Event->angleDelta();
    // A purely sideways turn has y at 0, so its x distance is used instead.
    const int distance = angle.y() != 0 ? angle.y() : angle.x();
    // Screen coordinates are negative on a monitor left of or above the primary one: -10 is passed
    // on as 65526, and a receiver must cast to a signed 16-bit value to get -10 back.
    const QPoint screen = Event->globalPosition().toPoint();
    // The old message packed these as 16-bit words; keep their bit patterns.
    MouseWheel(ShiftStateOf(Event->modifiers(), Event->buttons()), static_cast<std::uint16_t>(distance),
               static_cast<std::uint16_t>(screen.x()), static_cast<std::uint16_t>(screen.y()));
    // Accepting keeps the event from going on to the parent widget, even when no OnMouseWheel is
    // set.
    Event->accept();
}

// ---- TKaFont

void TKaFont::Changed()
{
    TFont::Changed();
    // A TKaCustomControl is both a QWidget and a TObject, so this cast crosses from one base to
    // the other. A null owner fails both casts and is reported as "nil".
    if (auto* widget = dynamic_cast<QWidget*>(FOwner))
        widget->update();
    else if (auto* persistent = dynamic_cast<TKaPersistent*>(FOwner))
        persistent->Invalidate();
    else
        KaAssertFailed(QStringLiteral("TKaFont.Changed: Unexpected parent class: %1")
                           .arg(FOwner ? FOwner->ClassName() : QStringLiteral("nil")));
}

// ---- TKaCollection

int TKaCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

TKaCollection::TKaCollection(TPersistent* AOwner, TItemFactory Factory) : FOwner(AOwner), FFactory(std::move(Factory))
{}

TKaCollection::~TKaCollection()
{
    // The editor goes before the items, so it cannot outlive what it edits. The QPointer is null
    // if the editor was destroyed earlier, and deleting null does nothing.
    delete FItemEditor.data();
    Clear();
}

TKaCollectionItem* TKaCollection::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

int TKaCollection::IndexOf(const TKaCollectionItem* Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == Item)
            return i;
    return -1;
}

TKaCollectionItem* TKaCollection::Add()
{
    // Without a factory the collection makes plain TKaCollectionItem objects.
    FItems.push_back(FFactory ? FFactory(this) : std::make_unique<TKaCollectionItem>(this));
    TKaCollectionItem* item = FItems.back().get();
    // Set again here so that Index works whatever collection the factory gave the item.
    item->FCollection = this;
    if (FItemEditor)
        PostMessage(FItemEditor, CM_KACOLLECTIONADDED, 0, 0);
    return item;
}

void TKaCollection::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

// NewIndex is the item's place in the finished list: in A B C D, moving 0 to 2 gives B C A D.
// After the erase, the largest allowed NewIndex equals the list's size, so the insert appends.
void TKaCollection::Move(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count() || CurIndex == NewIndex)
        return;
    auto item = std::move(FItems[static_cast<size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
}

void TKaCollection::Clear()
{
    // Last first, as items were freed one by one.
    while (!FItems.empty())
        FItems.pop_back();
}

// ---- Category colours

TKaCategoryInfo::TKaCategoryInfo(int AIndex) : FBitmap(std::make_unique<TBitmap>()), FCategoryIndex(AIndex) {}

TKaCategoryInfo::~TKaCategoryInfo() = default;

// Null installs an empty bitmap, so Bitmap() never returns null. That replaces the object and ends
// pointers obtained earlier, while Assign keeps the same object.
void TKaCategoryInfo::SetBitmap(const TBitmap* Value)
{
    if (Value)
        FBitmap->Assign(*Value);
    else
        FBitmap = std::make_unique<TBitmap>();
}

TKaCategoryColorMap::TKaCategoryColorMap()
{
    // The position in this table is the category index, so reordering it recolours the categories.
    static constexpr std::array<TColor, CategoryCount> colors = {
        clNavy, clRed, clYellow, clLime, clPurple, clTeal, clFuchsia, clOlive, clAqua, clMaroon,
    };
    for (int i = 0; i < CategoryCount; ++i) {
        auto info = std::make_unique<TKaCategoryInfo>(i);
        info->SetColor(colors[static_cast<size_t>(i)]);
        info->SetDescription(SCategoryName(i));
        FCategories[static_cast<size_t>(i)] = std::move(info);
    }
}

TKaCategoryColorMap::~TKaCategoryColorMap() = default;

TKaCategoryInfo* TKaCategoryColorMap::Category(int Index) const
{
    return Index >= 0 && Index < CategoryCount ? FCategories[static_cast<size_t>(Index)].get() : nullptr;
}

TColor TKaCategoryColorMap::GetColor(int Index) const
{
    const TKaCategoryInfo* info = Category(Index);
    return info ? info->Color() : 0;
}

QString TKaCategoryColorMap::GetName(int Index) const
{
    const TKaCategoryInfo* info = Category(Index);
    return info ? info->Description() : QString();
}

// ---- TKaTimeRange

namespace {

constexpr TDateTime HalfHour = 30.0 / 1440.0;

// A time is a fraction of a day: hour 9 gives 540 / 1440.0 = 0.375. The divisor must stay floating
// point, or hours 0 to 23 would all give 0.
TDateTime HourToTime(int Hour) { return Hour * 60 / 1440.0; }

// Pushing one end past the other could leave 0..23; the hour is clamped
// to the nearest hour of the day instead.
TKaHours ClampHour(int Hour) { return static_cast<TKaHours>(std::clamp(Hour, int(h_00), int(h_23))); }

}  // namespace

// With hours 8 to 10, setting 15 moves the end hour to 16; SetStartTime then moves the end time by
// its own half-hour rule, to 15:30.
void TKaTimeRange::SetRangeBegin(TKaHours Value)
{
    if (FRangeEnd < Value)
        FRangeEnd = ClampHour(Value + 1);
    FRangeBegin = Value;
    SetStartTime(HourToTime(Value));
}

void TKaTimeRange::SetRangeEnd(TKaHours Value)
{
    if (Value < FRangeBegin)
        FRangeBegin = ClampHour(Value - 1);
    FRangeEnd = Value;
    SetEndTime(HourToTime(Value));
}

// For 08:00 to 10:00, a start of 12:00 first moves the end to 12:30. The two setters call each
// other, but the pushed end lies after the old start, so SetEndTime does not call back.
void TKaTimeRange::SetStartTime(TDateTime Value)
{
    if (Value > FEndTime)
        SetEndTime(Value + HalfHour);
    FStartTime = Value;
    NotifyOwner();
}

// The mirror case: with a start of 08:00, an end of 07:00 moves the start to 06:30.
void TKaTimeRange::SetEndTime(TDateTime Value)
{
    if (Value < FStartTime)
        SetStartTime(Value - HalfHour);
    FEndTime = Value;
    NotifyOwner();
}

// Other owners, or none, are passed over silently. A push notifies twice, which Qt's update()
// normally merges into one repaint.
void TKaTimeRange::NotifyOwner()
{
    if (auto* slotColor = dynamic_cast<TKaTimeSlotColor*>(FOwner))
        slotColor->Invalidate();
}

// ---- TKaTimeSlotColor

TKaTimeSlotColor::TKaTimeSlotColor(QWidget* AOwner) : FOwner(AOwner), FActiveRange(std::make_unique<TKaTimeRange>(this))
{}

TKaTimeSlotColor::~TKaTimeSlotColor() = default;

void TKaTimeSlotColor::Invalidate()
{
    // The QPointer turns null when the widget is destroyed first, so a late colour change is still
    // stored but repaints nothing.
    if (FOwner)
        FOwner->update();
}

// Field is one of this object's own colour members, handed in by the public setters; an equal
// value causes no repaint.
void TKaTimeSlotColor::SetColor(TColor& Field, TColor Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}
