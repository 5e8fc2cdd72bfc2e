/*
 * Shows contacts as cards in columns and turns mouse, key and scroll bar input into selection,
 * scrolling, column resizing and edits that are posted to the data store. Hit testing works on
 * FScreenLayout, while scrolling works on FTopIndex and the counts of visible, first-column and
 * remaining cards. The selection is a pointer with a remembered index, checked against the current
 * list by ActiveContact before use, because the list can be sorted or reloaded at any time. A left
 * press on a card starts a timer that opens a TKaCGInPlaceEdit over the pressed field; EndEdit
 * writes its text back and posts it, and has to run before anything moves the cards.
 */
#include "KaContactGrid.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "KaViewParts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

// ---- Name band attributes

TKaContactHeadAttr::TKaContactHeadAttr(TKaContactGrid* AOwner) : FOwner(AOwner), FFont(std::make_unique<TKaFont>(this))
{
    // The owner's font is copied, so the grid must have created its own font before it creates
    // this object.
    if (AOwner)
        FFont->Assign(*AOwner->Font());
}

void TKaContactHeadAttr::Invalidate()
{
    if (FOwner)
        FOwner->Invalidate();
}

void TKaContactHeadAttr::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Invalidate();
}

void TKaContactHeadAttr::SetFont(const TFont& Value)
{
    // Unlike the colour and border setters this does not compare first, so setting an equal font
    // repaints too.
    FFont->Assign(Value);
    Invalidate();
}

void TKaContactHeadAttr::SetBordered(bool Value)
{
    if (FBordered == Value)
        return;
    FBordered = Value;
    Invalidate();
}

// ---- In-place editor

TKaCGInPlaceEdit::TKaCGInPlaceEdit(TKaContactGrid* Grid, const QString& FieldName)
    : QLineEdit(Grid), FGrid(Grid), FFieldName(FieldName)
{
    setObjectName(QStringLiteral("ContactInPlaceEdit"));
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    // A token size; StartEdit gives the box its real geometry before showing it.
    resize(1, 1);
}

void TKaCGInPlaceEdit::keyPressEvent(QKeyEvent* Event)
{
    // The grid is asked first because it claims Return, Enter, Up, Down and Escape, which end the
    // edit. By the time EditorKey returns true this box may be hidden and waiting for deletion, so
    // nothing more is done with the key.
    if (FGrid && FGrid->EditorKey(Event->key()))
        return;
    QLineEdit::keyPressEvent(Event);
}

void TKaCGInPlaceEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // The grid's own menu leaves the edit open.
    if (FGrid && Event->reason() != Qt::PopupFocusReason)
        FGrid->EndEdit();
}

// ---- The grid

TKaContactGrid::TKaContactGrid(TComponent* AOwner, QWidget* Parent)
    : TKaLinkableControl(AOwner, Parent), FFont(std::make_unique<TKaFont>(this))
{
    // The colour is set before the head attributes are created, since they copy this font in their
    // constructor.
    FFont->SetColor(clWindowText);
    FHeadAttributes = std::make_unique<TKaContactHeadAttr>(this);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the cursor could not
    // change over a column bar.
    setMouseTracking(true);
    // Qt does not clear the background for an opaque widget, so painting has to cover the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FEditTimer.setSingleShot(true);
    // The half second between press and edit box leaves time for a double click, whose handler
    // stops the timer and opens the full editor instead.
    FEditTimer.setInterval(500);
    connect(&FEditTimer, &QTimer::timeout, this, [this] {
        FEditTimer.stop();
        Guarded([this] { StartEdit(); });
    });
    // The scroll bar has to exist before the first resize event, as resizeEvent uses it without a
    // check.
    FScrollBar = new QScrollBar(Qt::Horizontal, this);
    FScrollBar->setObjectName(QStringLiteral("ContactScrollBar"));
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(FScrollBar, &QScrollBar::actionTriggered, this, Guard([this](int Action) { ScrollBarAction(Action); }));
    InitializeDefaultPopup();
    resize(225, 299);
}

TKaContactGrid::~TKaContactGrid()
{
    // An open box is deleted without EndEdit, so its text is not written back while the grid is
    // being destroyed.
    FEditTimer.stop();
    if (FEditor) {
        FEditor->Detach();
        delete FEditor;
        FEditor = nullptr;
    }
    if (DataStore() && !IsDesigning())
        DataStore()->DeregisterWatcher(this);
}

TKaContacts* TKaContactGrid::Contacts() const
{
    // Null without a store or without a current resource. A non-null result therefore also tells
    // callers that DataStore() and its Resource() can be used.
    TKaCustomDataStore* store = DataStore();
    return store && store->Resource() ? store->Resource()->Contacts() : nullptr;
}

void TKaContactGrid::Paint() { RenderToCanvas(&Canvas(), ClientArea(), ra0, 1.0, Now(), -1, -1, gr30Min, false); }

QRect TKaContactGrid::ClientArea() const
{
    // The strip taken by the scroll bar is left out, and a control lower than the bar gets a
    // height of 0 rather than a negative one.
    const int bar = FScrollBar ? FScrollBar->sizeHint().height() : 0;
    return QRect(0, 0, width(), std::max(0, height() - bar));
}

void TKaContactGrid::LinkHandler(TObject*, int NotificationType, const QVariant&)
{
    if (NotificationType == KA_NOTIFY_REPAINT_VIEWS || NotificationType == KA_NOTIFY_REPAINT_ALL)
        Invalidate();
}

void TKaContactGrid::SetDataStore(TKaCustomDataStore* Value)
{
    if (Value != DataStore()) {
        // The edit is ended while DataStore() still returns the old store, so its text is posted
        // where the contact belongs. The selection is dropped because its pointer refers to the
        // old store's list.
        EndEdit();
        if (DataStore() && !IsDesigning())
            DataStore()->DeregisterWatcher(this);
        FActiveContact = nullptr;
        FActiveIndex = -1;
        FTopIndex = 0;
    }
    TKaLinkableControl::SetDataStore(Value);
    if (Value && !IsDesigning())
        Value->RegisterWatcher(this);
    // This has to follow the base call, since Contacts() reads the list through the store now in
    // place.
    ApplySort();
}

void TKaContactGrid::ApplySort()
{
    // The order belongs to the contact list and not to the grid, so it has to be applied again
    // whenever the grid may be looking at a different list.
    if (TKaContacts* contacts = Contacts())
        contacts->SetContactSort(FSortBy);
}

bool TKaContactGrid::event(QEvent* Event)
{
    if (TPostedMessage::Is(Event, CM_KADATASTORECHANGED)) {
        ApplySort();
        Invalidate();
        return true;
    }
    return TKaLinkableControl::event(Event);
}

// ---- Settings

void TKaContactGrid::SetBarWidth(int Value)
{
    if (Value <= 0)
        return;
    SetAndRepaint(FBarWidth, Value);
}

void TKaContactGrid::SetColumnWidth(int Value)
{
    // A width under the minimum is ignored, not raised to it, so dragging a bar too far leaves the
    // old width in place.
    if (Value < KaCGMinColumnWidth || Value == FColumnWidth)
        return;
    FColumnWidth = Value;
    if (OnColWidthChange)
        OnColWidthChange(this, Value);
    Invalidate();
}

void TKaContactGrid::SetPrintNumColumns(int Value)
{
    // A printer lays out each page from the grid's settings at print time,
    // so the next page it renders uses the new value.
    SetAndRepaint(FPrintNumColumns, Value);
}

void TKaContactGrid::SetSortBy(TKaContactSort Value)
{
    if (Value == FSortBy)
        return;
    FSortBy = Value;
    ApplySort();
    // The sort can put another card under the remembered press point, so a pending edit must not
    // open there.
    FEditTimer.stop();
    FActiveContact = nullptr;
    FActiveIndex = -1;
    Invalidate();
}

void TKaContactGrid::SetTopIndex(int Value)
{
    const int count = Contacts() ? Contacts()->Count() : 0;
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp is undefined when the
    // upper bound is below the lower one.
    SetAndRepaint(FTopIndex, std::clamp(Value, 0, std::max(0, count - 1)));
}

// ---- Selection

TKaContact* TKaContactGrid::ActiveContact() const
{
    // The stored pointer may refer to a contact that no longer exists, so it is compared with the
    // list's entries and not followed. The usual case costs one comparison at the remembered
    // index. Although const, this updates the stored index and pointer.
    TKaContacts* contacts = Contacts();
    if (!contacts || !FActiveContact)
        return nullptr;
    if (contacts->ItemOrNull(FActiveIndex) == FActiveContact)
        return FActiveContact;
    // It moved (the list was sorted again) or went: look for the pointer
    // itself, which is never read unless found.
    for (int i = 0; i < contacts->Count(); ++i)
        if (contacts->ItemOrNull(i) == FActiveContact) {
            FActiveIndex = i;
            return FActiveContact;
        }
    // The pointer is forgotten once it is not found, so that a contact created later at the same
    // address is not taken for the selected one.
    FActiveContact = nullptr;
    FActiveIndex = -1;
    return nullptr;
}

// ActiveContact runs first and corrects FActiveIndex if the contact has moved.
int TKaContactGrid::ActiveContactIndex() const { return ActiveContact() ? FActiveIndex : -1; }

void TKaContactGrid::SetActiveContact(TKaContact* Contact, int Index)
{
    FActiveContact = Contact;
    FActiveIndex = Contact ? Index : -1;
}

void TKaContactGrid::SetActiveContactIndex(int Index)
{
    // An index without a contact clears the selection. This neither scrolls to the card nor raises
    // OnContactChange.
    TKaContacts* contacts = Contacts();
    TKaContact* contact = contacts ? contacts->ItemOrNull(Index) : nullptr;
    SetActiveContact(contact, Index);
    Invalidate();
}

void TKaContactGrid::SelectContactAtPoint(QPoint P)
{
    // The selection is cleared first, so a press beside the cards leaves nothing selected.
    // OnContactChange is raised for a hit only, also when the same card is hit again.
    SetActiveContact(nullptr, -1);
    const int index = CardAtPoint(FScreenLayout, P);
    TKaContacts* contacts = Contacts();
    if (TKaContact* contact = contacts ? contacts->ItemOrNull(index) : nullptr) {
        SetActiveContact(contact, index);
        if (OnContactChange)
            OnContactChange(this, contact);
    }
    Invalidate();
}

namespace {

// The first contact whose last name begins with the one character Name,
// ignoring case, found by binary search in a list sorted by last name (by
// code unit). Names starting outside ASCII sort after all others and are
// few; only they are walked, and only when no ASCII name matched.
int FindByInitial(const TKaContacts& Contacts, QChar Initial)
{
    const int count = Contacts.Count();
    // Returns the first position whose last name is not below Key, or count when there is none, so
    // the result has to be checked against count before it is used.
    const auto lowerBound = [&](const QString& Key) {
        int lo = 0, hi = count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (QString::compare(Contacts.ItemOrNull(mid)->LastName(), Key, Qt::CaseSensitive) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // Upper case sorts before lower case by code unit, so the two variants can sit far apart. In
    // "Adams", "Baker", "Clark", "brown" the letter b gives position 1 for B and 3 for b, and the
    // lower one, "Baker", is returned.
    int found = -1;
    for (QChar variant : {Initial.toUpper(), Initial.toLower()}) {
        const int at = lowerBound(QString(variant));
        if (at < count && Contacts.ItemOrNull(at)->LastName().startsWith(variant) && (found < 0 || at < found))
            found = at;
    }
    if (found >= 0)
        return found;
    // Some letters outside ASCII have an ASCII capital, such as the dotless i, whose upper case is
    // I. The walk starts at the first name at or above 0x80.
    const QString wanted = QString(Initial).toUpper();
    for (int i = lowerBound(QString(QChar(0x80))); i < count; ++i)
        if (Contacts.ItemOrNull(i)->LastName().left(1).toUpper() == wanted)
            return i;
    return -1;
}

}  // namespace

bool TKaContactGrid::SelectContactByName(const QString& Name)
{
    TKaContacts* contacts = Contacts();
    if (!contacts)
        return false;
    int index = -1;
    // The binary search is valid only for a list that is sorted, and sorted by last name; in other
    // cases, and for longer names, the list's own search is used.
    if (Name.size() == 1 && Name[0].unicode() < 0x80 && contacts->IsSorted() &&
        contacts->ContactSort() == csLastFirst) {
        index = FindByInitial(*contacts, Name[0]);
    } else if (TKaContact* found = contacts->FindContactByName(Name, true)) {
        index = found->ItemIndex();
    }
    // A miss returns before anything is changed, which lets a caller try one letter after another
    // without losing the selection.
    TKaContact* contact = contacts->ItemOrNull(index);
    if (!contact)
        return false;
    // A hidden card is brought in as the second one, with its predecessor at the top: with
    // FTopIndex 0 and 12 visible cards, index 12 sets FTopIndex to 11. A card already at the top
    // moves down one place in the same way.
    SetActiveContact(contact, index);
    // The first card after the visible ones counts as hidden too.
    if (FTopIndex + FVisibleCount <= index || FTopIndex >= index)
        FTopIndex = std::max(0, index - 1);
    Invalidate();
    return true;
}

// ---- Scrolling

void TKaContactGrid::ScrollColumns(int Direction)
{
    TKaContacts* contacts = Contacts();
    if (!contacts)
        return;
    // A step is as many cards as the first column holds, and a step to the right needs cards left
    // beyond the visible ones.
    if (Direction < 0 && FTopIndex > 0)
        FTopIndex -= FFirstColumnCount;
    else if (Direction > 0 && FRemainingCount > 0)
        FTopIndex += FFirstColumnCount;
    FTopIndex = std::max(0, FTopIndex);
    // Past the end the view goes back to the last column's worth of cards: with 20 cards and 6 in
    // the first column, going on from 15 gives 21, which becomes 14.
    if (FTopIndex >= contacts->Count())
        FTopIndex = std::max(0, contacts->Count() - FFirstColumnCount);
    Invalidate();
}

void TKaContactGrid::ScrollBarAction(int Action)
{
    TKaContacts* contacts = Contacts();
    if (!contacts)
        return;
    // The edit box has a fixed place over its card, so it has to be closed before the cards move.
    EndEdit();
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: ScrollColumns(-1); break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: ScrollColumns(1); break;
    case QAbstractSlider::SliderMove: {
        // Qt emits actionTriggered after moving sliderPosition but before updating value, so
        // value() would still give the old place here.
        const int p = FScrollBar->sliderPosition();
        if (p > FTopIndex && FRemainingCount == 0)
            return;
        // The bar's range starts at 1 while cards count from 0. With a single card in the first
        // column, position 1 is taken as card 0, as the first card could not be reached by
        // dragging otherwise.
        FTopIndex = p == 1 && FFirstColumnCount == 1 ? 0 : p;
        if (FTopIndex >= contacts->Count())
            FTopIndex = std::max(0, contacts->Count() - FFirstColumnCount);
        Invalidate();
        break;
    }
    default: break;
    }
}

void TKaContactGrid::UpdateScrollBar()
{
    TKaContacts* contacts = Contacts();
    if (!FScrollBar || !contacts || IsDesigning())
        return;
    const int count = contacts->Count();
    // Setting the range and value below is not user input, so the bar's signals are held back
    // until this returns.
    const QSignalBlocker quiet(FScrollBar);
    // Minimum 1, maximum the count and a page of the visible cards, as a
    // slider whose top position is count - page + 1.
    FScrollBar->setPageStep(std::max(1, FVisibleCount));
    // For 20 cards with 12 visible the range is 1 to 9.
    FScrollBar->setRange(1, std::max(1, count - std::max(1, FVisibleCount) + 1));
    // QScrollBar limits the value to its range: FTopIndex 0 shows as 1, and count, used when no
    // cards remain, puts the slider at the right end.
    FScrollBar->setValue(FRemainingCount > 0 ? FTopIndex : count);
}

void TKaContactGrid::resizeEvent(QResizeEvent* Event)
{
    TKaLinkableControl::resizeEvent(Event);
    if (FEditor)
        EndEdit();
    const int bar = FScrollBar->sizeHint().height();
    FScrollBar->setGeometry(0, std::max(0, height() - bar), width(), bar);
    // The height decides how many cards a column holds, so the old position is not kept and the
    // view starts again at the first card.
    FTopIndex = 0;
    FRemainingCount = 0;
    Invalidate();
}

// ---- Mouse

void TKaContactGrid::mousePressEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    // Kept for StartEdit, which runs later from the timer and has to find the field that was
    // pressed.
    FPressPoint = point;
    // Taking the focus also ends an open edit, through the box's focusOutEvent, before the press
    // changes the selection.
    setFocus(Qt::MouseFocusReason);
    if (IsDesigning())
        return;
    if (Event->button() == Qt::RightButton) {
        // A menu assigned to FPopupMenu replaces the built-in one, and in that case the card under
        // the pointer is not selected.
        if (FPopupMenu) {
            FPopupMenu->popup(Event->globalPosition().toPoint());
            return;
        }
        SelectContactAtPoint(point);
        FEditTimer.stop();
        ShowBuiltInMenu(Event->globalPosition().toPoint());
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    // Bars are tested before cards, so starting a resize leaves the selection alone.
    const int bar = BarAtPoint(FScreenLayout.Bars, point);
    if (bar >= 0) {
        // The bar grabbed is the one under the press, however far the first
        // move goes.
        FResizing = true;
        // A press and release without a move hands the unchanged width to SetColumnWidth, which
        // then does nothing.
        FNewColumnWidth = FColumnWidth;
        FDragBarIndex = bar;
        Invalidate();
        return;
    }
    SelectContactAtPoint(point);
    if (FAllowInPlaceEditing)
        FEditTimer.start();
}

void TKaContactGrid::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint point = Event->position().toPoint();
    const bool overBar = BarAtPoint(FScreenLayout.Bars, point) >= 0;
    // While dragging, the split cursor stays even when the pointer has left the bar.
    setCursor(overBar || FResizing ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (!FResizing)
        return;
    if (FEditor)
        EndEdit();
    if (FDragBarIndex < 0)
        FDragBarIndex = FScreenLayout.DragBars.empty() ? BarAtPoint(FScreenLayout.Bars, point)
                                                       : BarAtPoint(FScreenLayout.DragBars, point);
    if (FDragBarIndex >= 0) {
        // During the drag only the proposed width changes; FColumnWidth waits for the release.
        FNewColumnWidth = NewColumnWidthFor(point.x(), FDragBarIndex, FBarWidth, ClientArea().width());
        Invalidate();
    }
}

void TKaContactGrid::mouseReleaseEvent(QMouseEvent* Event)
{
    TKaLinkableControl::mouseReleaseEvent(Event);
    if (!FResizing)
        return;
    // The drag state is cleared before the width is set, so an OnColWidthChange handler runs with
    // the resize already over.
    FResizing = false;
    FDragBarIndex = -1;
    SetColumnWidth(FNewColumnWidth);
    Invalidate();
}

void TKaContactGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton || FResizing)
        return;
    Guarded([&] {
        if (!CheckResource() || !Contacts())
            return;
        // The first press of the double click has started the timer, and the in-place box must not
        // open along with the contact dialog.
        FEditTimer.stop();
        setFocus(Qt::MouseFocusReason);
        // The press may have changed the selection, so the hit is worked out again: a card opens
        // for editing, while empty space adds a new contact.
        SelectContactAtPoint(Event->position().toPoint());
        if (ActiveContact())
            EditContact(false);
        else
            AddNewContact();
    });
}

// ---- Keys

void TKaContactGrid::keyPressEvent(QKeyEvent* Event)
{
    TKaContacts* contacts = Contacts();
    const int count = contacts ? contacts->Count() : 0;
    // The index is -1 with nothing selected. Down then selects card 0, Up does nothing, and Left
    // ends at card 0. Right moves by a column but stops at the last card: from index 2 with 6
    // cards in the first column and 7 in all, 8 becomes 6.
    const int index = ActiveContactIndex();
    const Qt::KeyboardModifiers mods = Event->modifiers();
    switch (Event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Home:
        if (index > 0)
            SetActiveContactIndex(index - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_End:
        if (index < count - 1)
            SetActiveContactIndex(index + 1);
        break;
    case Qt::Key_Left:
        // Never below the first card, and nothing on an empty list.
        if (count > 0)
            SetActiveContactIndex(std::clamp(index - FFirstColumnCount, 0, count - 1));
        break;
    case Qt::Key_Right:
        if (count > 0)
            SetActiveContactIndex(std::clamp(index + FFirstColumnCount, 0, count - 1));
        break;
    case Qt::Key_Delete: Guarded([this] { DeleteActiveContact(true); }); break;
    case Qt::Key_Menu:
        if (!FPopupMenu)
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        break;
    case Qt::Key_F10:
        if ((mods & Qt::ShiftModifier) && !FPopupMenu)
            ShowBuiltInMenu(mapToGlobal(QPoint(10, 10)));
        break;
    default: TKaLinkableControl::keyPressEvent(Event); break;
    }
    Invalidate();
}

// ---- In-place editing

void TKaContactGrid::StartEdit()
{
    // The timer can fire after the grid has become read-only or has lost its contacts, so the
    // conditions are tested here and not when the timer is started.
    if (ReadOnly() || FEditor || !Contacts())
        return;
    bool allowIt = true;
    // A handler may veto the edit by clearing allowIt. The contact passed is null when the press
    // hit no card.
    if (BeforeEdit)
        BeforeEdit(this, ActiveContact(), DataStore()->Resource(), allowIt);
    if (!allowIt)
        return;
    // The order has to match the values of TKaCGField, since the hit field is the index. EndEdit
    // picks the property to write by these strings, so a change here needs one there.
    static const std::array<QString, KaCGFieldCount> names{
        QStringLiteral("Company"), QStringLiteral("Address"), QStringLiteral("CSZ"),
        QStringLiteral("Phone1"),  QStringLiteral("Phone2"),  QStringLiteral("Phone3"),
        QStringLiteral("Phone4"),  QStringLiteral("Phone5"),  QStringLiteral("EMail")};
    for (const TKaCGCard& card : FScreenLayout.Cards) {
        if (!PointInRect(FPressPoint, card.Card))
            continue;
        TKaContact* contact = Contacts()->ItemOrNull(card.Index);
        if (!contact)
            continue;
        // The card is selected even if the press missed its fields; a box opens only for a field.
        SetActiveContact(contact, card.Index);
        const int field = FieldAtPoint(card, FPressPoint);
        if (field < 0)
            continue;
        const QRect r = card.Values[field];
        // A field without a label has its box moved in by 10 pixels.
        const bool plain = !FieldHasLabel(static_cast<TKaCGField>(field));
        FEditor = new TKaCGInPlaceEdit(this, names[field]);
        FEditContact = contact;
        QFont font(FFont->Name());
        // Qt rejects a point size of zero or less, so in that case the font's default size stays.
        if (FFont->Size() > 0)
            font.setPointSize(FFont->Size());
        FEditor->setFont(font);
        FEditor->setGeometry(r.left() + (plain ? 10 : 0), r.top() + 2, RectWidth(r) - 10, RectHeight(r));
        // City, state and zip share one box and use a form meant for editing, which EndEdit splits
        // up again. The starting text is kept to tell whether anything was typed and to restore it
        // on Escape.
        FEditStartText = field == cgCSZ ? ContactCityStateZipForEdit(contact)
                                        : ContactFieldText(contact, static_cast<TKaCGField>(field));
        FEditor->setText(FEditStartText);
        FEditor->show();
        FEditor->setFocus(Qt::OtherFocusReason);
        FEditFocusRect = plain ? Rect(r.left() + 4, r.top(), RectRight(r) + 3, RectBottom(r) + 3)
                               : Rect(r.left() - 5, r.top(), RectRight(r) + 3, RectBottom(r) + 3);
        break;
    }
    // With the whole text selected, typing replaces it at once. There is no box when the press hit
    // no field.
    if (FEditor)
        FEditor->selectAll();
    Invalidate();
}

void TKaContactGrid::EndEdit()
{
    if (FEditor) {
        TKaCGInPlaceEdit* editor = FEditor;
        // The member is cleared first because hiding the box moves the focus, and its
        // focusOutEvent can call EndEdit again; that inner call then finds no box.
        FEditor = nullptr;
        FEditFocusRect = QRect();
        editor->Detach();
        const QString text = editor->text();
        const QString field = editor->FieldName();
        editor->hide();
        // This can run inside the box's own key or focus handler, so the box must outlive the call
        // and is deleted later by the event loop.
        editor->deleteLater();
        // The contact may have gone while the box was open.
        TKaContacts* contacts = Contacts();
        // FEditContact is only compared until it is found in the current list; if it is gone, the
        // typed text is dropped.
        TKaContact* contact = nullptr;
        for (int i = 0; contacts && i < contacts->Count() && !contact; ++i)
            if (contacts->ItemOrNull(i) == FEditContact)
                contact = FEditContact;
        FEditContact = nullptr;
        // Untouched text changes nothing, whatever reading it back would give.
        if (contact && text != FEditStartText) {
            if (field == QLatin1String("Address")) {
                if (text != contact->Address())
                    contact->SetAddress(text);
            } else if (field == QLatin1String("Company")) {
                if (text != contact->Company())
                    contact->SetCompany(text);
            } else if (field == QLatin1String("EMail")) {
                if (text != contact->EMail())
                    contact->SetEMail(text);
            } else if (field == QLatin1String("CSZ")) {
                QString city, state, zip;
                ParseCityStateZip(text, city, state, zip);
                // The three parts are written together as soon as one of them differs.
                if (city != contact->City() || state != contact->State() || zip != contact->Zip()) {
                    contact->SetCity(city);
                    contact->SetState(state);
                    contact->SetZip(zip);
                }
            } else if (field.startsWith(QLatin1String("Phone"))) {
                // The phone number's position follows the five letters of the name: "Phone3" gives
                // 3.
                const int n = field.mid(5).toInt();
                if (text != contact->Phone(n))
                    contact->SetPhone(n, text);
            }
            // Ending runs from focus, scroll and resize handlers too: a
            // failed post is shown, never thrown into the event loop.
            if (contact->Changed())
                Guarded([this, contact] {
                    // AfterEdit comes after the post, so a post that throws skips it.
                    DataStore()->PostContacts();
                    if (AfterEdit)
                        AfterEdit(this, contact);
                });
        }
    }
    Invalidate();
}

bool TKaContactGrid::EditorKey(int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_Up && Key != Qt::Key_Down &&
        Key != Qt::Key_Escape)
        return false;
    // Up and Down end the edit and move to the neighbouring card. The return value does not depend
    // on the outcome: a claimed key is not passed on to the box.
    Guarded([&] {
        // Escape puts back the field's text, so the edit ends with no change.
        if (Key == Qt::Key_Escape && FEditor)
            FEditor->setText(FEditStartText);
        EndEdit();
        // The index is read after EndEdit, because writing and posting the text can change the
        // contact's place in the list.
        const int index = ActiveContactIndex();
        const int count = Contacts() ? Contacts()->Count() : 0;
        // Up on the first card and Down on the last stay where they are.
        if (Key == Qt::Key_Up && index > 0)
            SetActiveContactIndex(index - 1);
        else if (Key == Qt::Key_Down && index >= 0 && index < count - 1)
            SetActiveContactIndex(index + 1);
        setFocus(Qt::OtherFocusReason);
    });
    return true;
}

// ---- Adding, editing, deleting

void TKaContactGrid::AddNewContact()
{
    if (!CheckResource() || !Contacts())
        return;
    TKaContacts* contacts = Contacts();
    // The contact joins the list before the dialog opens, and EditContact takes it out again if
    // the user cancels.
    TKaContact* contact = contacts->AddContact(DataStore()->GetNextID(QStringLiteral("Contacts")));
    SetActiveContact(contact, contact->ItemIndex());
    EditContact(true);
}

void TKaContactGrid::EditContact(bool NewContact)
{
    TKaContact* contact = ActiveContact();
    TKaCustomDataStore* store = DataStore();
    if (!contact || !store || !store->Resource())
        return;
    // Starting from false means that a handler which leaves allowIt alone counts as a cancel.
    bool allowIt = false;
    if (OnOwnerEditContact)
        OnOwnerEditContact(this, contact, store->Resource(), allowIt);
    else
        allowIt = KaServices().EditContact(store, ControlLink(), contact);
    // The handler or dialog may have changed the list; look the contact up again.
    contact = ActiveContact();
    if (allowIt) {
        // An accepted edit is posted only when the contact reports a change.
        if (contact && contact->Changed())
            store->PostContacts();
    } else {
        // The handler may already have removed the new contact, so it is deleted only if the
        // second lookup found it; the selection is cleared either way.
        if (NewContact && contact)
            Contacts()->DeleteContact(contact);
        if (NewContact)
            SetActiveContact(nullptr, -1);
        store->PostContacts();
    }
    Invalidate();
}

void TKaContactGrid::DeleteActiveContact(bool Verify)
{
    TKaContact* contact = ActiveContact();
    if (!contact)
        return;
    // Without a first name the last name stands alone, which avoids a leading space in the
    // question.
    const QString name = contact->FirstName().isEmpty() ? contact->LastName()
                                                        : contact->FirstName() + QLatin1Char(' ') + contact->LastName();
    if (Verify) {
        const QString text = QStringLiteral("Delete ") + name +
                             QStringLiteral(" from your list of contacts?\r\n\nThis operation cannot be undone!");
        if (!KaServices().Dialogs().Confirm(text, {}, this))
            return;
        // Timers may have reloaded the contacts while the box was open.
        if (ActiveContact() != contact)
            return;
    }
    contact->SetDeleted(true);
    // The selection is dropped before the post, so nothing here still refers to the contact if
    // posting removes it.
    SetActiveContact(nullptr, -1);
    DataStore()->PostContacts();
    Invalidate();
}

// ---- The built-in menu

void TKaContactGrid::InitializeDefaultPopup()
{
    if (!FBuiltInMenu) {
        FBuiltInMenu = new QMenu(this);
        FBuiltInMenu->setObjectName(QStringLiteral("ContactGridMenu"));
    }
    // The menu object is made once and emptied before it is filled, so a repeated call does not
    // double the entries.
    FBuiltInMenu->clear();
    const auto add = [this](const QString& Caption, int Tag, std::function<void()> Action) {
        AddMenuItem(this, FBuiltInMenu, Caption, std::move(Action), Tag);
    };
    // Tag 0 marks an entry that works without a selection and 1 one that needs a contact;
    // ShowBuiltInMenu reads the tag back. The actions test the conditions again because the state
    // can change while the menu is open.
    add(QStringLiteral("Add Contact..."), 0, [this] {
        if (!ReadOnly())
            AddNewContact();
    });
    add(QStringLiteral("Edit Contact..."), 1, [this] {
        if (!ReadOnly() && ActiveContact())
            EditContact(false);
    });
    add(QStringLiteral("Delete Contact..."), 1, [this] {
        if (!ReadOnly() && ActiveContact())
            DeleteActiveContact(true);
    });
}

void TKaContactGrid::ShowBuiltInMenu(QPoint Global)
{
    // The entries are set anew at every opening: a read-only grid has them all disabled, and with
    // no contact selected only adding is offered.
    const bool selected = ActiveContact() != nullptr;
    for (QAction* action : FBuiltInMenu->actions()) {
        const bool needsContact = action->data().toInt() == 1;
        action->setEnabled(!ReadOnly() && (selected || !needsContact));
    }
    FBuiltInMenu->popup(Global);
}
