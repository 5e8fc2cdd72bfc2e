#pragma once

// The contact grid: the current resource's contacts as cards flowing down
// columns, with bars between the columns that the user drags to change
// their width. It scrolls sideways by columns, selects with mouse and
// keys, edits single fields in place and opens the contact dialog (through
// the services) for adding and editing. Rendering is collect, measure, lay
// out (KaContactGridLayout), draw (KaContactGridPaint.cpp); the grid keeps
// the layout of its last screen rendering for hit tests and editing, a
// printout lays out its own page.

#include "KaBaseDS.h"
#include "KaContactGridLayout.h"

#include <QLineEdit>
#include <QTimer>

#include <memory>

class QMenu;
class QScrollBar;
class TKaContactGrid;

// The name bands' look; a change repaints the grid.
class TKaContactHeadAttr : public TKaPersistent {
public:
    explicit TKaContactHeadAttr(TKaContactGrid* AOwner);
    void Invalidate() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TKaFont* Font() const { return FFont.get(); }
    void SetFont(const TFont& Value);
    bool Bordered() const { return FBordered; }
    void SetBordered(bool Value);

private:
    TKaContactGrid* FOwner;
    TColor FColor = clSilver;
    std::unique_ptr<TKaFont> FFont;
    bool FBordered = true;
};

// The borderless box that edits one field of a card in place. It hands
// Enter, Escape, Up and Down to the grid and tells it when it loses the
// focus.
class TKaCGInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    TKaCGInPlaceEdit(TKaContactGrid* Grid, const QString& FieldName);
    const QString& FieldName() const { return FFieldName; }
    // The grid no longer listens (it is going away).
    void Detach() { FGrid = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TKaContactGrid* FGrid;
    QString FFieldName;
};

class TKaContactGrid : public TKaLinkableControl {
    Q_OBJECT
public:
    explicit TKaContactGrid(TComponent* AOwner = nullptr, QWidget* Parent = nullptr);
    ~TKaContactGrid() override;

    TKaItemType GetControlType() const override { return itContacts; }
    // FirstLine -1 starts at TopIndex, -2 (or below) draws no cards, other
    // values name the first contact drawn.
    void RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double Scale, TDateTime Day,
                        int FirstLine, int LastLine, TKaGranularity LabelGranularity, bool PrintMode) override;
    // The layout RenderToCanvas draws for these arguments, measured on
    // Canvas (left as it was); changes nothing of the grid.
    TKaContactGridLayout LayoutFor(TCanvas& Canvas, QRect Area, TKaRotationAngle Rotation, int FirstLine,
                                   bool PrintMode);
    // Repaint notifications (2 and 3) repaint; others are ignored.
    void LinkHandler(TObject* Sender, int NotificationType, const QVariant& Value) override;
    // Registers with the store for its data-changed message and imposes
    // SortBy on the current resource's contacts.
    void SetDataStore(TKaCustomDataStore* Value) override;

    // ---- Published settings
    bool AllowInPlaceEditing() const { return FAllowInPlaceEditing; }
    void SetAllowInPlaceEditing(bool Value) { FAllowInPlaceEditing = Value; }
    int BarWidth() const { return FBarWidth; }
    // Values of 0 or less are ignored.
    void SetBarWidth(int Value);
    TColor BarColor() const { return FBarColor; }
    void SetBarColor(TColor Value) { SetAndRepaint(FBarColor, Value); }
    int ColumnWidth() const { return FColumnWidth; }
    // Values below 50 are ignored; a change raises OnColWidthChange.
    void SetColumnWidth(int Value);
    TKaContactHeadAttr* ContactHeadAttributes() const { return FHeadAttributes.get(); }
    TKaDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TKaDrawingStyle Value) { SetAndRepaint(FDrawingStyle, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
    int PrintNumColumns() const { return FPrintNumColumns; }
    void SetPrintNumColumns(int Value);
    TKaContactSort SortBy() const { return FSortBy; }
    void SetSortBy(TKaContactSort Value);
    TKaFont* Font() const { return FFont.get(); }
    // An owner's menu replaces the built-in one; not owned.
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }

    TKaEditContactEvent BeforeEdit;
    TKaContactEvent AfterEdit;
    // When assigned it replaces the contact dialog; AllowIt starts false.
    TKaEditContactEvent OnOwnerEditContact;
    TKaCGColWidthChangeEvent OnColWidthChange;
    // After a mouse click selected a contact.
    TKaContactEvent OnContactChange;

    // ---- Run-time state
    // The selected contact, or null; it is looked up again in the current
    // list, so a contact that was freed or moved is never handed out stale.
    TKaContact* ActiveContact() const;
    int ActiveContactIndex() const;
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    int VisibleCount() const { return FVisibleCount; }
    int RemainingCount() const { return FRemainingCount; }
    int FirstColumnCount() const { return FFirstColumnCount; }
    bool Resizing() const { return FResizing; }
    int DragBarIndex() const { return FDragBarIndex; }
    int NewColumnWidth() const { return FNewColumnWidth; }
    // The layout of the last screen rendering; empty before the first.
    const TKaContactGridLayout& ScreenLayout() const { return FScreenLayout; }
    // Where the cards are drawn: the control less its scroll bar.
    QRect ClientArea() const;

    QTimer* EditTimer() { return &FEditTimer; }
    TKaCGInPlaceEdit* InPlaceEditor() const { return FEditor; }
    QMenu* BuiltInMenu() const { return FBuiltInMenu; }
    QScrollBar* ScrollBar() const { return FScrollBar; }

    // ---- Operations
    // Selects the first contact whose last name begins with Name (ignoring
    // case) and scrolls it into view; false when there is none.
    bool SelectContactByName(const QString& Name);
    void SelectContactAtPoint(QPoint P);
    // Outside the list (or without a current resource) nothing is selected.
    void SetActiveContactIndex(int Index);
    // Opens the in-place editor on the field under the last press.
    void StartEdit();
    // Applies and closes an open editor; repaints in any case.
    void EndEdit();
    // The contact dialog (or the owner's handler) for ActiveContact; a new
    // contact that is not accepted is removed again.
    void EditContact(bool NewContact);
    // Adds a contact to the current resource and edits it, after
    // CheckResource.
    void AddNewContact();
    void DeleteActiveContact(bool Verify);
    // Scrolls by the first column's card count; Direction < 0 to the left.
    void ScrollColumns(int Direction);
    void UpdateScrollBar();
    void InitializeDefaultPopup();

    // The in-place editor's keys: true when the grid handled Key.
    bool EditorKey(int Key);

protected:
    void Paint() override;
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TKaCGInPlaceEdit;
    TKaContacts* Contacts() const;
    void ApplySort();
    void SetActiveContact(TKaContact* Contact, int Index);
    void ShowBuiltInMenu(QPoint Global);
    void ScrollBarAction(int Action);

    bool FAllowInPlaceEditing = true;
    int FBarWidth = 3;
    TColor FBarColor = clSilver;
    int FColumnWidth = 145;
    std::unique_ptr<TKaFont> FFont;
    std::unique_ptr<TKaContactHeadAttr> FHeadAttributes;
    TKaDrawingStyle FDrawingStyle = ds3d;
    TColor FColor = clWindow;
    int FPrintNumColumns = 3;
    TKaContactSort FSortBy = csLastFirst;
    QMenu* FPopupMenu = nullptr;

    // Compared, never read, until found in the list; cleared once it is gone.
    mutable TKaContact* FActiveContact = nullptr;
    mutable int FActiveIndex = -1;
    int FTopIndex = 0;
    int FVisibleCount = 0;
    int FRemainingCount = 0;
    int FFirstColumnCount = 0;
    bool FResizing = false;
    int FDragBarIndex = -1;
    int FNewColumnWidth = 0;
    TKaContactGridLayout FScreenLayout;

    QTimer FEditTimer;
    QPoint FPressPoint;
    // A child of the grid; deleted when the edit ends.
    TKaCGInPlaceEdit* FEditor = nullptr;
    TKaContact* FEditContact = nullptr;
    QString FEditStartText;
    QRect FEditFocusRect;
    QMenu* FBuiltInMenu = nullptr;
    QScrollBar* FScrollBar = nullptr;
};

// "City, State Zip" as a card shows it, separators only between parts
// that are there.
QString ContactCityStateZip(const TKaContact* Contact);
// The same with both separators always, as the in-place editor offers it;
// ParseCityStateZip reads it back into the three fields.
QString ContactCityStateZipForEdit(const TKaContact* Contact);
// A field's text by the in-place editor's field name.
QString ContactFieldText(const TKaContact* Contact, TKaCGField Field);
