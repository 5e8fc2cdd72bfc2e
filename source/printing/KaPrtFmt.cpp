// The print-format model: formats, their elements, shapes and captions.
// A change anywhere in the tree tells the printer that owns it.

#include "KaPrtFmt.h"

#include "KaException.h"
#include "KaMisc.h"

namespace {

// The printer a persistent object of the format tree belongs to, if any.
TKaPrinter* PrinterOf(TPersistent* Owner)
{
    // Climbs one owner per pass. For an element the path is item, element list, format item,
    // format list, printer. A null owner ends the loop, so a free-standing list has no printer.
    while (Owner) {
        if (auto* printer = dynamic_cast<TKaPrinter*>(Owner))
            return printer;
        // A control link ends the search: its Printer() is the answer, or null if that is not a
        // TKaPrinter.
        if (auto* link = dynamic_cast<TKaControlLink*>(Owner))
            return dynamic_cast<TKaPrinter*>(link->Printer());
        if (auto* item = dynamic_cast<TKaCollectionItem*>(Owner))
            Owner = item->Collection();
        else if (auto* collection = dynamic_cast<TKaCollection*>(Owner))
            Owner = collection->Owner();
        else
            return nullptr;
    }
    return nullptr;
}

void NotifyFrom(TPersistent* Owner)
{
    // Without a printer in the chain the change is dropped silently, so setters also work on
    // unowned objects.
    if (TKaPrinter* printer = PrinterOf(Owner))
        printer->NotifyFormatWatchers();
}

}  // namespace

TDateTime IncDateByUnits(TDateTime Date, int Count, TKaDayUnits Units)
{
    switch (Units) {
    // Days and weeks are plain additions that keep the time of day: duWeek with Count 2 adds 14.0,
    // and a negative Count moves back.
    case duDay: return Date + Count;
    case duWeek: return Date + 7.0 * Count;
    case duMonth: return IncDateByMonths(Date, Count);
    case duYear: return IncDateByYears(Date, Count);
    }
    // Reached only when Units holds a value outside the enum, which then counts as days.
    return Date + Count;
}

// ---- TKaAttributes

TKaAttributes::TKaAttributes(TPersistent* AOwner)
    : TKaCollection(AOwner, [](TKaCollection* C) { return std::make_unique<TKaAttributeItem>(C); })
{}

int TKaAttributes::Find(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->AttrName == Name)
            return i;
    return -1;
}

// ---- Shapes and captions

void TKaPrintShape::SetShape(TKaShapeType Value)
{
    // Setting the value already held returns here, so watchers hear nothing.
    if (FShape == Value)
        return;
    FShape = Value;
    NotifyFrom(FOwner);
}

void TKaPrintShape::SetPen(const TPen& Value)
{
    // Pens are not compared first, so every call notifies, even with an equal pen.
    FPen.Assign(Value);
    NotifyFrom(FOwner);
}

void TKaPrintShape::SetBrush(const TBrush& Value)
{
    FBrush.Assign(Value);
    NotifyFrom(FOwner);
}

bool TKaPrintShape::Assign(const TPersistent& Source)
{
    const auto* source = dynamic_cast<const TKaPrintShape*>(&Source);
    if (!source)
        return TPersistent::Assign(Source);
    // Copies without notifying; the element's Assign reports once after shape and caption are both
    // done. FOwner is left alone, so the shape stays tied to its own element.
    FShape = source->FShape;
    FPen.Assign(source->FPen);
    FBrush.Assign(source->FBrush);
    return true;
}

void TKaPrintCaption::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    NotifyFrom(FOwner);
}

void TKaPrintCaption::SetFont(const TFont& Value)
{
    FFont.Assign(Value);
    NotifyFrom(FOwner);
}

bool TKaPrintCaption::Assign(const TPersistent& Source)
{
    const auto* source = dynamic_cast<const TKaPrintCaption*>(&Source);
    if (!source)
        return TPersistent::Assign(Source);
    FCaption = source->FCaption;
    FFont.Assign(source->FFont);
    // Copied beside the font because FFont cannot carry it; leaving it out would keep the target's
    // old character set.
    FCharSet = source->FCharSet;
    return true;
}

// ---- Elements

TKaPrintFormatElementItem::TKaPrintFormatElementItem(TKaCollection* ACollection)
    : TKaCollectionItem(ACollection), FShape(this), FCaption(this)
{}

QString TKaPrintFormatElementItem::DisplayName() const
{
    const QString base = Name().isEmpty() ? QStringLiteral("TKaPrintFormatElementItem") : Name();
    // An element named Day with an empty component name shows as "(Day)
    // TKaPrintFormatElementItem"; without an element name only the base is shown.
    return FElementName.isEmpty() ? base : QStringLiteral("(") + FElementName + QStringLiteral(") ") + base;
}

void TKaPrintFormatElementItem::Changed() { NotifyFrom(Collection()); }
// This setter and those below go through Set, which stores and calls Changed only if the value
// differs. Doubles are compared exactly, so the smallest difference counts as a change.
void TKaPrintFormatElementItem::SetElementName(const QString& Value) { Set(FElementName, Value); }
void TKaPrintFormatElementItem::SetItemType(TKaItemType Value) { Set(FItemType, Value); }
void TKaPrintFormatElementItem::SetRotation(TKaRotationAngle Value) { Set(FRotation, Value); }
void TKaPrintFormatElementItem::SetMeasurement(TKaItemMeasurement Value) { Set(FMeasurement, Value); }
void TKaPrintFormatElementItem::SetLeft(double Value) { Set(FLeft, Value); }
void TKaPrintFormatElementItem::SetTop(double Value) { Set(FTop, Value); }
void TKaPrintFormatElementItem::SetWidth(double Value) { Set(FWidth, Value); }
void TKaPrintFormatElementItem::SetHeight(double Value) { Set(FHeight, Value); }
void TKaPrintFormatElementItem::SetDayOffset(int Value) { Set(FDayOffset, Value); }
void TKaPrintFormatElementItem::SetDayOffsetUnits(TKaDayUnits Value) { Set(FDayOffsetUnits, Value); }
void TKaPrintFormatElementItem::SetVisible(bool Value) { Set(FVisible, Value); }

bool TKaPrintFormatElementItem::Assign(const TPersistent& Source)
{
    const auto* s = dynamic_cast<const TKaPrintFormatElementItem*>(&Source);
    if (!s)
        return TPersistent::Assign(Source);
    // Fields are written directly, not through their setters, which could each notify; the single
    // Changed at the end covers the eleven values, the shape and the caption.
    FElementName = s->FElementName;
    FItemType = s->FItemType;
    FRotation = s->FRotation;
    FMeasurement = s->FMeasurement;
    FLeft = s->FLeft;
    FTop = s->FTop;
    FWidth = s->FWidth;
    FHeight = s->FHeight;
    FDayOffset = s->FDayOffset;
    FDayOffsetUnits = s->FDayOffsetUnits;
    FVisible = s->FVisible;
    FShape.Assign(s->FShape);
    FCaption.Assign(s->FCaption);
    Changed();
    return true;
}

TKaPrintFormatElement::TKaPrintFormatElement(TPersistent* AOwner)
    : TKaCollection(AOwner, [](TKaCollection* C) { return std::make_unique<TKaPrintFormatElementItem>(C); })
{}

TKaPrintFormatElementItem* TKaPrintFormatElement::Add()
{
    // The cast holds because the factory given to the constructor creates only
    // TKaPrintFormatElementItem objects.
    auto* item = static_cast<TKaPrintFormatElementItem*>(TKaCollection::Add());
    NotifyFrom(this);
    return item;
}

void TKaPrintFormatElement::Delete(int Index)
{
    TKaCollection::Delete(Index);
    // Sent after the removal, so a watcher reading the list finds the element already gone.
    NotifyFrom(this);
}

void TKaPrintFormatElement::Move(int CurIndex, int NewIndex)
{
    TKaCollection::Move(CurIndex, NewIndex);
    NotifyFrom(this);
}

bool TKaPrintFormatElement::Assign(const TPersistent& Source)
{
    const auto* s = dynamic_cast<const TKaPrintFormatElement*>(&Source);
    if (!s)
        return TPersistent::Assign(Source);
    Clear();
    // The base Add skips this class's own notice, but each item's Assign still sends one: three
    // elements give three here and a fourth below.
    for (int i = 0; i < s->Count(); ++i)
        static_cast<TKaPrintFormatElementItem*>(TKaCollection::Add())->Assign(*s->Items(i));
    // With an empty source no item reports anything, so this notice is what announces the emptied
    // list.
    NotifyFrom(this);
    return true;
}

// ---- Formats

TKaPrintFormatItem::TKaPrintFormatItem(TKaCollection* ACollection) : TKaCollectionItem(ACollection), FElements(this) {}

QString TKaPrintFormatItem::DisplayName() const
{
    const QString base = Name().isEmpty() ? QStringLiteral("TKaPrintFormatItem") : Name();
    return FFormatName.isEmpty() ? base : QStringLiteral("(") + FFormatName + QStringLiteral(") ") + base;
}

void TKaPrintFormatItem::Changed() { NotifyFrom(Collection()); }

void TKaPrintFormatItem::SetFormatName(const QString& Value)
{
    // Checked before anything is stored, so the old name survives the exception. Only a
    // zero-length name is refused; spaces pass.
    if (Value.isEmpty())
        throw EKaPrintFormatError(QStringLiteral("FormatName cannot be blank"));
    if (FFormatName == Value)
        return;
    FFormatName = Value;
    Changed();
}

void TKaPrintFormatItem::SetDescription(const QString& Value)
{
    if (FDescription == Value)
        return;
    FDescription = Value;
    Changed();
}

void TKaPrintFormatItem::SetDayInc(int Value)
{
    // No range is enforced here: zero and negative steps are stored as given.
    if (FDayInc == Value)
        return;
    FDayInc = Value;
    Changed();
}

void TKaPrintFormatItem::SetDayIncUnits(TKaDayUnits Value)
{
    if (FDayIncUnits == Value)
        return;
    FDayIncUnits = Value;
    Changed();
}

void TKaPrintFormatItem::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    Changed();
}

bool TKaPrintFormatItem::Assign(const TPersistent& Source)
{
    const auto* s = dynamic_cast<const TKaPrintFormatItem*>(&Source);
    if (!s)
        return TPersistent::Assign(Source);
    FFormatName = s->FFormatName;
    FDescription = s->FDescription;
    FDayInc = s->FDayInc;
    FDayIncUnits = s->FDayIncUnits;
    FVisible = s->FVisible;
    // Also reports the change, since this Assign calls no Changed itself: the element list
    // notifies even when empty. Running last, it lets watchers find the other fields already
    // copied.
    FElements.Assign(s->FElements);
    return true;
}

TKaPrintFormat::TKaPrintFormat(TPersistent* AOwner)
    : TKaCollection(AOwner, [](TKaCollection* C) { return std::make_unique<TKaPrintFormatItem>(C); })
{}

void TKaPrintFormat::Changed() { NotifyFrom(this); }

TKaPrintFormatItem* TKaPrintFormat::Add()
{
    auto* item = static_cast<TKaPrintFormatItem*>(TKaCollection::Add());
    Changed();
    return item;
}

void TKaPrintFormat::Delete(int Index)
{
    TKaCollection::Delete(Index);
    Changed();
}

void TKaPrintFormat::Clear()
{
    // The qualifier is needed: a bare Clear() would call this method again without end.
    TKaCollection::Clear();
    Changed();
}

bool TKaPrintFormat::Assign(const TPersistent& Source)
{
    const auto* s = dynamic_cast<const TKaPrintFormat*>(&Source);
    if (!s)
        return TPersistent::Assign(Source);
    // The base Clear avoids this class's extra Changed while the list is still empty.
    TKaCollection::Clear();
    for (int i = 0; i < s->Count(); ++i)
        static_cast<TKaPrintFormatItem*>(TKaCollection::Add())->Assign(*s->Items(i));
    // Covers an empty source; otherwise the copied formats have already sent notices through their
    // element lists.
    Changed();
    return true;
}
