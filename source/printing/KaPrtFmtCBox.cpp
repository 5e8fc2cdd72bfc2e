/*
 * Keeps a drop-down list in step with the formats of a printer reached through a control link.
 * Attaching a link registers the box as a watcher and fills the list; a posted change message
 * fills it again, and a user's choice travels back to the printer by name. A shared flag marks the
 * time during which the list is rebuilt, so that the rebuild is not taken for a choice.
 */
#include "KaPrtFmtCBox.h"

#include "Guard.h"
#include "KaBaseDS.h"
#include "KaPrtFmt.h"
#include "Messages.h"

#include <QTimer>

// A component is tested before its own children, and those before its next sibling, so a link
// nested inside the first component wins over a second component that is itself a link. Component
// itself is not tested.
TKaControlLink* FindControlLink(TComponent* Component)
{
    if (!Component)
        return nullptr;
    for (int i = 0; i < Component->ComponentCount(); ++i) {
        TComponent* c = Component->Components(i);
        if (auto* link = dynamic_cast<TKaControlLink*>(c))
            return link;
        if (TKaControlLink* link = FindControlLink(c))
            return link;
    }
    return nullptr;
}

TKaPrintFormatComboBox::TKaPrintFormatComboBox(TComponent* AOwner, QWidget* Parent)
    : QComboBox(Parent), TComponent(AOwner)
{
    setObjectName(QStringLiteral("KaPrintFormatComboBox"));
    setEditable(false);  // a drop-down list
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // When no link is found this returns at once, since null equals the initial value;
    // Notification can supply a link later.
    SetControlLink(FindControlLink(AOwner));
    // Another format renders the watching previews again, which may fail.
    connect(this, &QComboBox::currentIndexChanged, this, Guard([this](int Index) { Chosen(Index); }));
}

TKaPrintFormatComboBox::~TKaPrintFormatComboBox()
{
    if (FControlLink)
        if (auto* printer = dynamic_cast<TKaPrinter*>(FControlLink->Printer()))
            printer->RemoveWatcher(this);
}

void TKaPrintFormatComboBox::SetControlLink(TKaControlLink* Value)
{
    if (Value == FControlLink)
        return;
    // The old printer is reached through FControlLink, so the box must stop watching it before the
    // field changes.
    if (FControlLink) {
        if (auto* printer = dynamic_cast<TKaPrinter*>(FControlLink->Printer()))
            printer->RemoveWatcher(this);
        RemoveFreeNotification(FControlLink);
    }
    FControlLink = Value;
    if (FControlLink) {
        FreeNotification(FControlLink);
        if (auto* printer = dynamic_cast<TKaPrinter*>(FControlLink->Printer()))
            printer->AddWatcher(this);
    }
    RefreshFormatList();
}

void TKaPrintFormatComboBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == static_cast<TComponent*>(FControlLink)) {
        FControlLink = nullptr;
        FFilling = true;
        clear();
        FFilling = false;
    } else if (Operation == TOperation::opInsert && !FControlLink) {
        if (auto* link = dynamic_cast<TKaControlLink*>(AComponent)) {
            SetControlLink(link);
        } else {
            // A component being constructed is told while it is no control
            // link yet: look again once its construction is over.
            QTimer::singleShot(0, this, [this] {
                if (!FControlLink)
                    SetControlLink(FindControlLink(Owner()));
            });
        }
    }
}

void TKaPrintFormatComboBox::RefreshFormatList()
{
    if (IsDesigning())
        return;
    // Refilling emits currentIndexChanged: Qt selects row 0 when items enter an empty box. Without
    // the flag, Chosen would make the first sorted name the active format.
    FFilling = true;
    clear();
    auto* printer = FControlLink ? dynamic_cast<TKaPrinter*>(FControlLink->Printer()) : nullptr;
    if (printer) {
        QStringList names;
        int unknown = 0;
        const TKaPrintFormat* formats = printer->PrintFormats();
        for (int i = 0; i < formats->Count(); ++i) {
            const TKaPrintFormatItem* f = formats->Items(i);
            if (!f->Visible())
                continue;
            names << (f->FormatName().isEmpty() ? QStringLiteral("Unknown %1").arg(unknown++) : f->FormatName());
        }
        names.sort(Qt::CaseInsensitive);  // a sorted list
        addItems(names);
        const int active = printer->ActiveFormat();
        // Sorting separates rows from format indexes: formats "Week" and "Day" are listed as
        // "Day", "Week", so active index 0 is looked up by name and gives row 1. An index out of
        // range leaves -1, which selects nothing.
        int row = -1;
        if (active >= 0 && active < formats->Count())
            row = findText(formats->Items(active)->FormatName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        setCurrentIndex(row);
    }
    FFilling = false;
}

void TKaPrintFormatComboBox::Chosen(int Index)
{
    if (FFilling || Index < 0 || !FControlLink)
        return;
    auto* printer = dynamic_cast<TKaPrinter*>(FControlLink->Printer());
    if (!printer)
        return;
    // The row says nothing about the format's index, so the text is looked up; a name the printer
    // does not find leaves the active format as it is.
    const int format = printer->FindFormat(itemText(Index));
    if (format >= 0)
        printer->SetActiveFormat(format);
}

bool TKaPrintFormatComboBox::event(QEvent* Event)
{
    if (TPostedMessage::Is(Event, CM_KAPRINTFORMATSCHANGED)) {
        RefreshFormatList();
        return true;
    }
    return QComboBox::event(Event);
}
