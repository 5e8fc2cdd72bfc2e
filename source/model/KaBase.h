#pragma once

// What every component of the library shares: enumerations, event types,
// message numbers, the base classes, the category colour map, the time
// range and time-slot colours of the day view, and the XML reader's errors.

#include "Bitmap.h"
#include "Canvas.h"
#include "Color.h"
#include "Component.h"
#include "DateTime.h"
#include "Exception.h"
#include "Graphics.h"

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The version text every published class of the library reports.
inline constexpr const char* KaVersion = "v1.03";

// Posted window messages (see Messages.h).
inline constexpr int CM_KAPRINTFORMATSCHANGED = 32241;
inline constexpr int CM_KADATASTORECHANGED = 32242;
inline constexpr int CM_KACOLLECTIONADDED = 32516;  // 0x7F04, to a collection's item editor

// ---- Enumerations. Unscoped with a fixed type: values are numbered from 0
// in this order, are stored as numbers, and a number outside the list can
// be held (the functions that take one say how they treat it).

enum TKaRotationAngle : int { ra0, ra90, ra180, ra270 };
enum TKaItemMeasurement : int { imAbsolutePixel, imPercent, imInches };
enum TKaItemType : int { itDayView, itWeekView, itMonthView, itCalendar, itShape, itCaption, itTasks, itContacts };
// Value n is n o'clock.
enum TKaHours : int {
    h_00,
    h_01,
    h_02,
    h_03,
    h_04,
    h_05,
    h_06,
    h_07,
    h_08,
    h_09,
    h_10,
    h_11,
    h_12,
    h_13,
    h_14,
    h_15,
    h_16,
    h_17,
    h_18,
    h_19,
    h_20,
    h_21,
    h_22,
    h_23
};
// Length of one day-view slot: 5, 6, 10, 15, 20, 30, 60 minutes (KaMisc converts).
enum TKaGranularity : int { gr05Min, gr06Min, gr10Min, gr15Min, gr20Min, gr30Min, gr60Min };
enum TKaCheckStyle : int { csX, csCheck };
enum TKaTimeFormat : int { tf24Hour, tf12Hour };
enum TKaDrawingStyle : int { dsFlat, ds3d };

// Keys and mouse buttons held during an input event.
enum TShiftStateFlag : unsigned {
    ssShift = 0x01,
    ssAlt = 0x02,
    ssCtrl = 0x04,
    ssLeft = 0x08,
    ssRight = 0x10,
    ssMiddle = 0x20,
    ssDouble = 0x40
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

// ---- Event types of this unit (Sender first, var parameters by reference).

using TKaMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, std::uint16_t Delta,
                                              std::uint16_t XPos, std::uint16_t YPos)>;
using TKaOwnerDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, QRect R, bool& Drawn)>;
using TKaOwnerDrawRowEvent = std::function<void(TObject* Sender, TCanvas* Canvas, QRect R, int RowHeight, bool& Drawn)>;
using TKaOwnerDrawDayEvent = std::function<void(TObject* Sender, TCanvas* Canvas, QRect R, int Day, bool& Drawn)>;

// ---- Assertions. A failed check is a programming error: debug builds stop
// there; release builds report it and go on. Tests install their own handler.

using TKaAssertHandler = std::function<void(const QString& Message)>;
// Installs Handler (an empty one restores the default) and returns the previous one.
TKaAssertHandler SetKaAssertHandler(TKaAssertHandler Handler);
void KaAssertFailed(const QString& Message);

// ---- Base classes

// Base of the library's non-visual components.
class TKaComponent : public TComponent {
public:
    explicit TKaComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    QString Version() const { return QString::fromLatin1(KaVersion); }
    void SetVersion(const QString&) {}
};

// Base of the library's visual controls: a widget with a canvas of its own,
// in the tab order, that turns the mouse wheel into OnMouseWheel.
class TKaCustomControl : public QWidget, public TComponent {
    Q_OBJECT
public:
    explicit TKaCustomControl(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaCustomControl() override;

    QString Version() const { return QString::fromLatin1(KaVersion); }
    void SetVersion(const QString&) {}
    bool TabStop() const;
    void SetTabStop(bool Value);
    // Asks for a repaint.
    void Invalidate() { update(); }

    // The canvas of the paint in progress; only valid inside Paint().
    TCanvas& Canvas();

    TKaMouseWheelEvent OnMouseWheel;

protected:
    // Draws the control on Canvas(); called from the widget's paint event.
    virtual void Paint() {}
    // The wheel as the old message gave it: the distance (120 a notch, as a
    // 16-bit word, so a turn towards the user reads 65416) and the pointer
    // in screen coordinates. The base raises OnMouseWheel.
    virtual void MouseWheel(TShiftState Shift, std::uint16_t Delta, std::uint16_t XPos, std::uint16_t YPos);

    void paintEvent(QPaintEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

    // A setting's setter: stores Value and repaints when it differs.
    template <typename T>
    void SetAndRepaint(T& Field, const T& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }

private:
    TCanvas* FCanvas = nullptr;  // the paint in progress
};

// A persistent attribute object that a TKaFont it owns tells of changes.
class TKaPersistent : public TPersistent {
public:
    virtual void Invalidate() = 0;
};

// A font that tells its owner when it changes: a widget repaints, a
// TKaPersistent is invalidated; any other owner is a programming error.
class TKaFont : public TFont {
public:
    explicit TKaFont(TObject* AOwner) : FOwner(AOwner) {}
    TObject* Owner() const { return FOwner; }

protected:
    void Changed() override;

private:
    TObject* FOwner;
};

class TKaCollection;

// An item of a TKaCollection, with a name that is stored as given.
class TKaCollectionItem : public TPersistent {
public:
    explicit TKaCollectionItem(TKaCollection* ACollection) : FCollection(ACollection) {}

    TKaCollection* Collection() const { return FCollection; }
    // Position in the collection; -1 when in none.
    int Index() const;
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    QString Version() const { return QString::fromLatin1(KaVersion); }
    void SetVersion(const QString&) {}

private:
    friend class TKaCollection;
    TKaCollection* FCollection;
    QString FName;
};

// A list of owned items made by a factory, that remembers its owner and
// may have an item editor window. Adding an item posts
// CM_KACOLLECTIONADDED to the editor when there is one.
class TKaCollection : public TPersistent {
public:
    using TItemFactory = std::function<std::unique_ptr<TKaCollectionItem>(TKaCollection* Collection)>;

    TKaCollection(TPersistent* AOwner, TItemFactory Factory);
    ~TKaCollection() override;

    TPersistent* Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at Index, or null outside 0..Count-1.
    TKaCollectionItem* Items(int Index) const;
    int IndexOf(const TKaCollectionItem* Item) const;

    TKaCollectionItem* Add();
    void Delete(int Index);
    void Clear();
    // Moves the item at CurIndex to NewIndex (the others close up); nothing
    // for an index outside the list.
    void Move(int CurIndex, int NewIndex);

    // The editor is owned: freed with the collection (unless gone before).
    QWidget* ItemEditor() const { return FItemEditor; }
    void SetItemEditor(QWidget* Editor) { FItemEditor = Editor; }

private:
    TPersistent* FOwner;
    TItemFactory FFactory;
    std::vector<std::unique_ptr<TKaCollectionItem>> FItems;
    QPointer<QWidget> FItemEditor;
};

// A list that owns its objects and frees them with itself.
template <typename T = TObject>
class TKaContainerList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    T* Items(int Index) const
    {
        return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
    }
    T* Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return FItems.back().get();
    }
    int IndexOf(const T* Item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[static_cast<size_t>(i)].get() == Item)
                return i;
        return -1;
    }
    // Frees the object at Index.
    void Delete(int Index)
    {
        if (Index >= 0 && Index < Count())
            FItems.erase(FItems.begin() + Index);
    }
    // Hands the object back to the caller without freeing it.
    std::unique_ptr<T> Extract(const T* Item)
    {
        const int i = IndexOf(Item);
        if (i < 0)
            return nullptr;
        auto owned = std::move(FItems[static_cast<size_t>(i)]);
        FItems.erase(FItems.begin() + i);
        return owned;
    }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// ---- Category colours

class TKaCategoryInfo : public TPersistent {
public:
    explicit TKaCategoryInfo(int AIndex);
    ~TKaCategoryInfo() override;

    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
    // Owned; setting copies the picture.
    TBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(const TBitmap* Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    int CategoryIndex() const { return FCategoryIndex; }

private:
    TColor FBackgroundColor = clWindow;
    std::unique_ptr<TBitmap> FBitmap;
    TColor FColor = clBlack;
    QString FDescription;
    int FCategoryIndex;
};

class TKaCategoryColorMap : public TPersistent {
public:
    static constexpr int CategoryCount = 10;

    TKaCategoryColorMap();
    ~TKaCategoryColorMap() override;

    TKaCategoryInfo* Category0() const { return Category(0); }
    TKaCategoryInfo* Category1() const { return Category(1); }
    TKaCategoryInfo* Category2() const { return Category(2); }
    TKaCategoryInfo* Category3() const { return Category(3); }
    TKaCategoryInfo* Category4() const { return Category(4); }
    TKaCategoryInfo* Category5() const { return Category(5); }
    TKaCategoryInfo* Category6() const { return Category(6); }
    TKaCategoryInfo* Category7() const { return Category(7); }
    TKaCategoryInfo* Category8() const { return Category(8); }
    TKaCategoryInfo* Category9() const { return Category(9); }
    // Category 0..9, or null for any other index.
    TKaCategoryInfo* Category(int Index) const;

    // 0 (black) and an empty text outside 0..9.
    TColor GetColor(int Index) const;
    QString GetName(int Index) const;

private:
    std::array<std::unique_ptr<TKaCategoryInfo>, CategoryCount> FCategories;
};

// ---- Time range and time-slot colours

class TKaTimeSlotColor;

// An hour range with matching times of day. StartTime <= EndTime holds after
// every change; the hours are pushed one apart only when one passes the other.
class TKaTimeRange : public TPersistent {
public:
    explicit TKaTimeRange(TObject* AOwner) : FOwner(AOwner) {}

    TObject* Owner() const { return FOwner; }
    TKaHours RangeBegin() const { return FRangeBegin; }
    void SetRangeBegin(TKaHours Value);
    TKaHours RangeEnd() const { return FRangeEnd; }
    void SetRangeEnd(TKaHours Value);
    TDateTime StartTime() const { return FStartTime; }
    void SetStartTime(TDateTime Value);
    TDateTime EndTime() const { return FEndTime; }
    void SetEndTime(TDateTime Value);

private:
    void NotifyOwner();

    TObject* FOwner;
    TKaHours FRangeBegin = h_00;
    TKaHours FRangeEnd = h_00;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
};

// Colours of a day view's time slots and its active hours. A colour change
// repaints the view.
class TKaTimeSlotColor : public TPersistent {
public:
    // Owner: the day view (any widget) that paints with these colours.
    explicit TKaTimeSlotColor(QWidget* AOwner);
    ~TKaTimeSlotColor() override;

    QWidget* Owner() const { return FOwner; }
    TColor Active() const { return FActive; }
    void SetActive(TColor Value) { SetColor(FActive, Value); }
    TColor Inactive() const { return FInactive; }
    void SetInactive(TColor Value) { SetColor(FInactive, Value); }
    TColor Holiday() const { return FHoliday; }
    void SetHoliday(TColor Value) { SetColor(FHoliday, Value); }
    TColor Weekday() const { return FWeekday; }
    void SetWeekday(TColor Value) { SetColor(FWeekday, Value); }
    TColor Weekend() const { return FWeekend; }
    void SetWeekend(TColor Value) { SetColor(FWeekend, Value); }
    TKaTimeRange* ActiveRange() const { return FActiveRange.get(); }

    // Repaints the owning view.
    void Invalidate();

private:
    void SetColor(TColor& Field, TColor Value);

    QPointer<QWidget> FOwner;
    TColor FActive = clWhite;
    TColor FInactive = 0x0080FFFF;
    TColor FHoliday = 0x00FF80FF;
    TColor FWeekday = clWhite;
    TColor FWeekend = 0x00FFFF80;
    std::unique_ptr<TKaTimeRange> FActiveRange;
};

// ---- Errors of the XML reader

class EXML : public Exception {
public:
    using Exception::Exception;
};

// An error at a position (in characters) of an input stream.
class EKaStreamError : public EXML {
public:
    EKaStreamError(const QString& Reason, qint64 Position) : EXML(Reason), FPosition(Position) {}
    qint64 Position() const { return FPosition; }

private:
    qint64 FPosition;
};

class EKaFilterError : public EKaStreamError {
public:
    EKaFilterError(const QString& Reason, int Line, int Column, qint64 Position = 0)
        : EKaStreamError(Reason, Position), FReason(Reason), FLine(Line), FColumn(Column)
    {}
    const QString& Reason() const { return FReason; }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    QString FReason;
    int FLine;
    int FColumn;
};

class EKaParserError : public EKaFilterError {
public:
    EKaParserError(const QString& Reason, int Line, int Column) : EKaFilterError(Reason, Line, Column) {}
};
