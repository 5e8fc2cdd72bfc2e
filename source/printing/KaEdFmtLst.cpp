/*
 * Lets the user edit the print formats a printer holds: one list shows the formats, the other the
 * selected format's elements, and a preview draws the result. Rows carry pointers to the printer's
 * own items, so edits land in the printer at once and reach a file through SaveFile.
 * SetControlLink must come before the commands, which find their data through the linked printer.
 * A change to the collection is followed by matching rows and buttons, FModified, and
 * ConfirmFormat, which tells the watchers. FModified later decides whether loading, starting a new
 * file or closing asks to save first.
 */
#include "KaEdFmtLst.h"

#include "Guard.h"
#include "KaBaseDS.h"
#include "KaEdElem.h"
#include "KaEdFmt.h"
#include "KaEdShape.h"
#include "KaException.h"
#include "KaPrtFmt.h"
#include "KaPrtPrv.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <vector>

namespace {

// Doubles as a marker: SaveFile compares FFormatFileName with this text to learn that no file has
// been chosen yet.
const QString Unnamed = QStringLiteral("<Unnamed>");
const QString FileFilter = QStringLiteral("Filter Files (.xml) (*.xml);;All Files (*.*) (*)");

QPushButton* Button(QWidget* Parent, const QString& Text, const char* Name)
{
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// Turns the integer stored under Qt::UserRole back into the item's address. A null row gives null,
// and so does a row without data, as its value converts to 0. The row does not own the item, so
// the result is valid only while the collection still holds it.
template <typename T>
T* RowData(QListWidgetItem* Row)
{
    return Row ? reinterpret_cast<T*>(Row->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

}  // namespace

TfrmPrnFormat::TfrmPrnFormat(QWidget* Parent) : QDialog(Parent), FFormatFileName(Unnamed)
{
    setObjectName(QStringLiteral("frmPrnFormat"));
    setWindowTitle(tr("Print Format Designer"));
    setSizeGripEnabled(true);

    lbFormats = new QListWidget(this);
    lbFormats->setObjectName(QStringLiteral("lbFormats"));
    // Sorting means a row number here is not the format's index in the printer; the index has to
    // come from the item the row carries.
    lbFormats->setSortingEnabled(true);
    lblFormats = new QLabel(tr("&Formats:"), this);
    lblFormats->setBuddy(lbFormats);
    btnNewFormat = Button(this, tr("&New"), "btnNewFormat");
    btnEditFormat = Button(this, tr("&Edit"), "btnEditFormat");
    btnDeleteFormat = Button(this, tr("&Delete"), "btnDeleteFormat");

    // Not sorted, unlike the formats: row order shows the print order, and MoveElement shifts the
    // row and the element together.
    lbElements = new QListWidget(this);
    lbElements->setObjectName(QStringLiteral("lbElements"));
    lblElements = new QLabel(tr("Ele&ments:"), this);
    lblElements->setBuddy(lbElements);
    btnNewElement = Button(this, tr("Ne&w"), "btnNewElement");
    btnEditElement = Button(this, tr("E&dit"), "btnEditElement");
    btnDeleteElement = Button(this, tr("De&lete"), "btnDeleteElement");
    lblPrintOrder = new QLabel(tr("Print Order"), this);
    btnMoveElementUp = Button(this, QString(), "btnMoveElementUp");
    btnMoveElementUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btnMoveElementUp->setToolTip(tr("Print earlier"));
    btnMoveElementDn = Button(this, QString(), "btnMoveElementDn");
    btnMoveElementDn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btnMoveElementDn->setToolTip(tr("Print later"));

    pnlPreview = new QFrame(this);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
    pnlPreview->setFrameShape(QFrame::StyledPanel);
    // Starts without a control link and so has nothing to show; FormatSelected hands it the link
    // once a format is chosen.
    PrintPreview = new TKaPrintPreview(nullptr, pnlPreview);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->SetZoomFactor(zfActualSize);
    auto* previewLayout = new QVBoxLayout(pnlPreview);
    previewLayout->setContentsMargins(2, 2, 2, 2);
    previewLayout->addWidget(PrintPreview);

    btnLoadFile = Button(this, tr("L&oad File..."), "btnLoadFile");
    btnSaveFile = Button(this, tr("&Save File..."), "btnSaveFile");
    btnNewFile = Button(this, tr("New &File"), "btnNewFile");
    btnOk = Button(this, tr("OK"), "btnOk");

    auto* left = new QVBoxLayout;
    left->addWidget(lblFormats);
    left->addWidget(lbFormats, 1);
    auto* formatButtons = new QHBoxLayout;
    formatButtons->addWidget(btnNewFormat);
    formatButtons->addWidget(btnEditFormat);
    formatButtons->addWidget(btnDeleteFormat);
    left->addLayout(formatButtons);
    auto* elementsHead = new QHBoxLayout;
    elementsHead->addWidget(lblElements);
    elementsHead->addStretch();
    elementsHead->addWidget(lblPrintOrder);
    elementsHead->addWidget(btnMoveElementUp);
    elementsHead->addWidget(btnMoveElementDn);
    left->addLayout(elementsHead);
    left->addWidget(lbElements, 1);
    auto* elementButtons = new QHBoxLayout;
    elementButtons->addWidget(btnNewElement);
    elementButtons->addWidget(btnEditElement);
    elementButtons->addWidget(btnDeleteElement);
    left->addLayout(elementButtons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(pnlPreview, 3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnLoadFile);
    bottom->addWidget(btnSaveFile);
    bottom->addWidget(btnNewFile);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);

    // Nothing is selected yet, so the commands that need a row start disabled. This has to follow
    // the creation of all the buttons.
    SetFormatButtons(false);
    SetElementButtons(false);
    btnNewElement->setEnabled(false);
    UpdateMoveButtons();

    // Row is -1 when the list loses its current row, for instance when it is cleared; there is
    // then no format to show.
    connect(lbFormats, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (Row >= 0)
            Guarded([this] { FormatSelected(); });
    });
    connect(lbFormats, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { EditFormat(); }); });
    // The arrows are updated for -1 as well, so they go grey when no element is current.
    connect(lbElements, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (Row >= 0)
            ElementSelected();
        UpdateMoveButtons();
    });
    connect(lbElements, &QListWidget::itemDoubleClicked, this, [this] { Guarded([this] { EditElement(); }); });
    // An exception must not travel out of a slot into Qt's event loop, so the commands that touch
    // the printer or files run inside Guarded.
    connect(btnNewFormat, &QPushButton::clicked, this, [this] { Guarded([this] { NewFormat(); }); });
    connect(btnEditFormat, &QPushButton::clicked, this, [this] { Guarded([this] { EditFormat(); }); });
    connect(btnDeleteFormat, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteFormat(); }); });
    connect(btnNewElement, &QPushButton::clicked, this, [this] { Guarded([this] { NewElement(); }); });
    connect(btnEditElement, &QPushButton::clicked, this, [this] { Guarded([this] { EditElement(); }); });
    connect(btnDeleteElement, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteElement(); }); });
    connect(btnMoveElementUp, &QPushButton::clicked, this, [this] { Guarded([this] { MoveElement(-1); }); });
    connect(btnMoveElementDn, &QPushButton::clicked, this, [this] { Guarded([this] { MoveElement(1); }); });
    connect(btnLoadFile, &QPushButton::clicked, this, [this] { Guarded([this] { LoadFile(); }); });
    connect(btnSaveFile, &QPushButton::clicked, this, [this] { Guarded([this] { SaveFile(); }); });
    connect(btnNewFile, &QPushButton::clicked, this, [this] { Guarded([this] { NewFile(); }); });
    // Needs no save logic of its own: accept ends in done, which asks about unsaved changes.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmPrnFormat::~TfrmPrnFormat() = default;

// Null without a link, or when the linked printer is not a TKaPrinter. SetControlLink refuses both
// cases, which is why the commands use the result without testing it.
TKaPrinter* TfrmPrnFormat::Printer() const
{
    return FControlLink ? dynamic_cast<TKaPrinter*>(FControlLink->Printer()) : nullptr;
}

QString TfrmPrnFormat::ProgramDir() const { return QCoreApplication::applicationDirPath(); }

void TfrmPrnFormat::SetControlLink(TKaControlLink* Value)
{
    // Checked before anything is stored, so a refused link leaves the previous one and its file
    // name in place.
    if (!Value || !dynamic_cast<TKaPrinter*>(Value->Printer()))
        throw EKaPrintFormatEditorError(QStringLiteral("Component must be linked to a TKaControlLink"));
    FControlLink = Value;
    // The field is set directly because the setter would write the marker back into a printer that
    // has no default file name.
    const QString name = Printer()->DefaultFileName();
    FFormatFileName = name.isEmpty() ? Unnamed : name;
}

void TfrmPrnFormat::SetFormatFileName(const QString& Value)
{
    if (Value == FFormatFileName)
        return;
    FFormatFileName = Value;
    if (TKaPrinter* printer = Printer())
        printer->SetDefaultFileName(Value);
}

TKaPrintFormatItem* TfrmPrnFormat::RowFormat(QListWidgetItem* Row) const { return RowData<TKaPrintFormatItem>(Row); }

TKaPrintFormatElementItem* TfrmPrnFormat::RowElement(QListWidgetItem* Row) const
{
    return RowData<TKaPrintFormatElementItem>(Row);
}

// ---- Showing and lists

void TfrmPrnFormat::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The first fill happens once only. A later show, after hiding for example, keeps the lists,
    // the selection and the file name as they were.
    if (FShownOnce)
        return;
    FShownOnce = true;
    if (!Printer())
        return;  // Execute and SetControlLink refuse a designer without a link
    // A printer without formats begins as a new file; otherwise its formats are listed with none
    // selected, and the element list stays empty until one is picked.
    if (Printer()->PrintFormats()->Count() == 0) {
        StartNewFile();
        UpdateCaption();
    } else {
        FillFormatList();
    }
    btnNewFormat->setEnabled(true);
    lbFormats->setFocus();
}

void TfrmPrnFormat::FillFormatList()
{
    // Clearing and filling can change the current row, and the handler would then run
    // FormatSelected on a half-built list.
    const QSignalBlocker block(lbFormats);
    lbFormats->clear();
    const TKaPrintFormat* formats = Printer()->PrintFormats();
    for (int i = 0; i < formats->Count(); ++i) {
        auto* row = new QListWidgetItem(formats->Items(i)->FormatName());
        row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(formats->Items(i))));
        lbFormats->addItem(row);
    }
}

void TfrmPrnFormat::FillElementList(TKaPrintFormatItem* Format)
{
    // Keeps the row handler quiet during the refill, so callers set the element and arrow buttons
    // themselves afterwards. A null Format just empties the list.
    const QSignalBlocker block(lbElements);
    lbElements->clear();
    if (!Format)
        return;
    const TKaPrintFormatElement* elements = Format->Elements();
    for (int i = 0; i < elements->Count(); ++i) {
        auto* row = new QListWidgetItem(elements->Items(i)->ElementName());
        row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(elements->Items(i))));
        lbElements->addItem(row);
    }
}

void TfrmPrnFormat::FormatSelected()
{
    QListWidgetItem* row = lbFormats->currentItem();
    if (!row)
        return;
    {
        // The old rows point into the format shown before; they go first, and silently, so that no
        // handler acts on them.
        const QSignalBlocker block(lbElements);
        lbElements->clear();
    }
    TKaPrinter* printer = Printer();
    // The row's own format: two formats may share a name after a rename.
    const TKaPrintFormatItem* own = RowFormat(row);
    // The item's own index is preferred; the name is looked up only for a row that carries no
    // item. A negative index leaves the active format alone and the element list empty.
    const int index = own ? own->Index() : printer->FindFormat(row->text());
    if (index >= 0)
        printer->SetActiveFormat(index);
    // Follows SetActiveFormat, so the preview receives the link when the chosen format is already
    // the active one. StartNewFile takes the link away again.
    PrintPreview->SetControlLink(FControlLink);
    FillElementList(index >= 0 ? printer->PrintFormats()->Items(index) : nullptr);
    ConfirmFormat();
    // The fresh element list has no current row, so Edit and Delete go off, while New only needs
    // the format and goes on.
    SetElementButtons(false);
    btnNewElement->setEnabled(true);
    SetFormatButtons(true);
    UpdateMoveButtons();
}

void TfrmPrnFormat::ElementSelected()
{
    SetElementButtons(true);
    UpdateMoveButtons();
}

// Common last step of the editing commands: makes the selected row's format active and tells the
// watchers to refresh. With no row selected, as after DeleteFormat, only the notice goes out.
void TfrmPrnFormat::ConfirmFormat()
{
    TKaPrinter* printer = Printer();
    if (!printer)
        return;
    if (QListWidgetItem* row = lbFormats->currentItem()) {
        const int index = printer->FindFormat(row->text());
        if (index >= 0)
            printer->SetActiveFormat(index);
    }
    printer->NotifyFormatWatchers();
}

void TfrmPrnFormat::SetFormatButtons(bool Enabled)
{
    // A false argument never turns New off, since creating a format needs no selection; it only
    // leaves the button in its present state.
    btnNewFormat->setEnabled(Enabled || btnNewFormat->isEnabled());
    btnEditFormat->setEnabled(Enabled);
    btnDeleteFormat->setEnabled(Enabled);
}

void TfrmPrnFormat::SetElementButtons(bool Enabled)
{
    btnEditElement->setEnabled(Enabled);
    btnDeleteElement->setEnabled(Enabled);
    // Switching on also enables New, but switching off leaves it alone: a selected format without
    // a selected element can still take new ones. Callers that lose the format disable New
    // themselves.
    if (Enabled)
        btnNewElement->setEnabled(true);
}

// With three rows, row 0 can only move down, row 1 both ways and row 2 only up (2 < 2 fails).
// Without a current row, -1 fails both tests.
void TfrmPrnFormat::UpdateMoveButtons()
{
    const int row = lbElements->currentRow();
    btnMoveElementUp->setEnabled(row > 0);
    btnMoveElementDn->setEnabled(row >= 0 && row < lbElements->count() - 1);
}

void TfrmPrnFormat::UpdateCaption() { setWindowTitle(tr("Print Format Designer - %1").arg(FFormatFileName)); }

// Compares the row texts exactly, so names that differ only in case count as different. Except
// leaves one row out of the comparison.
bool TfrmPrnFormat::FormatListed(const QString& Name, QListWidgetItem* Except) const
{
    for (int i = 0; i < lbFormats->count(); ++i)
        if (lbFormats->item(i) != Except && lbFormats->item(i)->text() == Name)
            return true;
    return false;
}

bool TfrmPrnFormat::ElementListed(const QString& Name, QListWidgetItem* Except) const
{
    for (int i = 0; i < lbElements->count(); ++i)
        if (lbElements->item(i) != Except && lbElements->item(i)->text() == Name)
            return true;
    return false;
}

// ---- Formats

bool TfrmPrnFormat::RunFormatDialog(TKaPrintFormatItem* Format)
{
    TfrmEditFormat dialog(this);
    dialog.SetFormat(Format);
    // The hook runs after the values are loaded and before exec blocks, so it can still change
    // what the controls show.
    if (OnFormatDialogShow)
        OnFormatDialogShow(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmPrnFormat::NewFormat()
{
    TKaPrintFormat* formats = Printer()->PrintFormats();
    // The dialog works on an item already added to the collection, so each way out other than
    // success must delete it again. A taken name starts another round with a new item.
    for (;;) {
        TKaPrintFormatItem* format = formats->Add();
        if (!RunFormatDialog(format)) {
            formats->Delete(format->Index());
            return;
        }
        // The new format has no row yet, so a match can only come from another format.
        if (FormatListed(format->FormatName())) {
            // Copied before the delete, because the message still needs the name when the item is
            // gone.
            const QString name = format->FormatName();
            formats->Delete(format->Index());
            Dialogs().Information(tr("A format named ") + name + tr(" already exists.") + QLatin1Char('\n') +
                                      tr("Please use another name."),
                                  {}, this);
            continue;
        }
        auto* row = new QListWidgetItem(format->FormatName());
        row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(format)));
        lbFormats->addItem(row);
        FModified = true;
        // The sorted list may have put the row anywhere, so it is selected by item and not by
        // number.
        lbFormats->setCurrentItem(row);  // selected as if clicked
        FormatSelected();
        return;
    }
}

// Without a selected row this becomes NewFormat, so the command does something useful even on an
// empty list.
void TfrmPrnFormat::EditFormat()
{
    QListWidgetItem* row = lbFormats->currentItem();
    if (!row) {
        NewFormat();
        return;
    }
    TKaPrintFormatItem* format = RowFormat(row);
    if (!format || !RunFormatDialog(format))
        return;
    FModified = true;
    // The new text can move the row, as the list is sorted. The item is made current again so that
    // ConfirmFormat works on the renamed format.
    row->setText(format->FormatName());
    lbFormats->setCurrentItem(row);
    ConfirmFormat();
}

void TfrmPrnFormat::DeleteFormat()
{
    QListWidgetItem* row = lbFormats->currentItem();
    if (!row)
        return;
    TKaPrinter* printer = Printer();
    const TKaPrintFormatItem* own = RowFormat(row);
    const int index = own ? own->Index() : printer->FindFormat(row->text());
    if (index < 0) {
        Dialogs().Error(tr("Invalid print format: ") + row->text(), {}, this);
        return;
    }
    printer->PrintFormats()->Delete(index);
    {
        // Taking out the current row makes a neighbour current, and the handler would then
        // activate a format nobody chose. With signals blocked and row -1 set, nothing is selected
        // afterwards. takeItem hands the row over to the caller, hence the delete.
        const QSignalBlocker block(lbFormats);
        delete lbFormats->takeItem(lbFormats->row(row));
        lbFormats->setCurrentRow(-1);
    }
    {
        const QSignalBlocker block(lbElements);
        lbElements->clear();
    }
    SetElementButtons(false);
    btnNewElement->setEnabled(false);
    SetFormatButtons(false);
    UpdateMoveButtons();
    // Keeps the active index inside the collection. If the last of three formats was active, index
    // 2 is not below the new count of 2 and becomes 1. An empty collection has no valid index, so
    // nothing is set.
    if (printer->ActiveFormat() >= printer->PrintFormats()->Count() && printer->PrintFormats()->Count() > 0)
        printer->SetActiveFormat(printer->PrintFormats()->Count() - 1);
    FModified = true;
    ConfirmFormat();
}

// ---- Elements

bool TfrmPrnFormat::RunElementDialog(TKaPrintFormatElementItem* Element)
{
    TfrmEditElement dialog(this);
    // The hooks are passed on before the dialog runs, since it opens the font and shape dialogs
    // itself.
    dialog.OnChooseFont = OnChooseFont;
    dialog.OnShapeDialogShow = OnShapeDialogShow;
    dialog.SetElement(Element);
    if (OnElementDialogShow)
        OnElementDialogShow(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted && dialog.ChangedInPlace()) {
        // Kept although cancelled: unsaved, and shown in the preview.
        FModified = true;
        ConfirmFormat();
    }
    return accepted;
}

// Works like NewFormat: the element is added first, edited in the dialog, and deleted again on
// cancel or when its name is already listed. Without a selected format there is nowhere to add it.
void TfrmPrnFormat::NewElement()
{
    TKaPrintFormatItem* format = RowFormat(lbFormats->currentItem());
    if (!format)
        return;
    TKaPrintFormatElement* elements = format->Elements();
    for (;;) {
        TKaPrintFormatElementItem* element = elements->Add();
        if (!RunElementDialog(element)) {
            elements->Delete(element->Index());
            return;
        }
        if (ElementListed(element->ElementName())) {
            const QString name = element->ElementName();
            elements->Delete(element->Index());
            Dialogs().Information(tr("An Element named ") + name + tr(" already exists.") + QLatin1Char('\n') +
                                      tr("Please use another name."),
                                  {}, this);
            continue;
        }
        auto* row = new QListWidgetItem(element->ElementName());
        row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
        lbElements->addItem(row);
        // Making the row current fires the row handler, which enables Edit, Delete and the arrows
        // for the new element.
        lbElements->setCurrentItem(row);
        FModified = true;
        ConfirmFormat();
        return;
    }
}

void TfrmPrnFormat::EditElement()
{
    QListWidgetItem* row = lbElements->currentItem();
    if (!row) {
        NewElement();
        return;
    }
    TKaPrintFormatElementItem* element = RowElement(row);
    if (!element || !RunElementDialog(element))
        return;
    FModified = true;
    row->setText(element->ElementName());
    ConfirmFormat();
}

void TfrmPrnFormat::DeleteElement()
{
    QListWidgetItem* row = lbElements->currentItem();
    TKaPrintFormatItem* format = RowFormat(lbFormats->currentItem());
    if (!row || !format)
        return;
    // The name is copied because FillElementList destroys the row it comes from.
    const QString name = row->text();
    TKaPrintFormatElement* elements = format->Elements();
    // Runs backwards, as a delete shifts the later elements down. With A, B, A and the name A,
    // index 2 goes, then index 0, and B remains; counting up would skip elements.
    for (int i = elements->Count() - 1; i >= 0; --i)
        if (elements->Items(i)->ElementName() == name)
            elements->Delete(i);
    // Every element of that name went, so other rows of the name must go
    // too: the list is built again rather than left pointing at them.
    FillElementList(format);
    {
        const QSignalBlocker block(lbElements);
        lbElements->setCurrentRow(-1);
    }
    SetElementButtons(false);
    UpdateMoveButtons();
    FModified = true;
    ConfirmFormat();
}

// Delta is -1 for earlier and 1 for later. With Delta -1 on row 2, the element moves from index 2
// to 1, and its row is taken out and put back at row 1, still selected.
void TfrmPrnFormat::MoveElement(int Delta)
{
    const int row = lbElements->currentRow();
    TKaPrintFormatItem* format = RowFormat(lbFormats->currentItem());
    TKaPrintFormatElementItem* element = RowElement(lbElements->currentItem());
    if (row < 0 || !format || !element)
        return;
    const int from = element->Index();
    const int to = from + Delta;
    // Index and row are tested separately because one comes from the collection and the other from
    // the list; a step past either end changes nothing.
    if (to < 0 || to >= format->Elements()->Count() || row + Delta < 0 || row + Delta >= lbElements->count())
        return;
    format->Elements()->Move(from, to);
    {
        // Taking the row out would make a neighbour current for a moment. As the handler stays
        // silent, the arrows are updated by hand below.
        const QSignalBlocker block(lbElements);
        QListWidgetItem* item = lbElements->takeItem(row);
        lbElements->insertItem(row + Delta, item);
        lbElements->setCurrentRow(row + Delta);
    }
    UpdateMoveButtons();
    FModified = true;
    ConfirmFormat();
}

// ---- Files

TModalResult TfrmPrnFormat::AskSaveChanges()
{
    // Only asks; saving, going on or stopping is left to SaveIfWanted and done.
    TMessageRequest request;
    request.Type = TMsgDlgType::mtConfirmation;
    request.Caption = tr("Inquiry");
    request.Text = tr("Save changes to ") + FFormatFileName + QLatin1Char('?');
    request.Buttons = TMsgDlgButtons::mbYesNoCancel;
    return Dialogs().Ask(request, this);
}

bool TfrmPrnFormat::SaveIfWanted()
{
    // Unmodified formats pass without a question. After Yes, FModified tells whether the save went
    // through, because SaveFile clears it only once the file is written. An exception from the
    // save also stops the caller's command.
    if (!FModified)
        return true;
    switch (AskSaveChanges()) {
    case TModalResult::mrYes: SaveFile(); return !FModified;  // a cancelled save dialog stops too
    case TModalResult::mrNo: return true;
    default: return false;
    }
}

void TfrmPrnFormat::LoadFile()
{
    if (!SaveIfWanted())
        return;
    const QString file = OnOpenFileDialog
                             ? OnOpenFileDialog(this, ProgramDir())
                             : QFileDialog::getOpenFileName(this, tr("Open filter file"), ProgramDir(), FileFilter);
    if (file.isEmpty())
        return;
    {
        // The rows go before the load, which may replace the formats they point to.
        const QSignalBlocker block(lbFormats);
        lbFormats->clear();
    }
    {
        const QSignalBlocker block(lbElements);
        lbElements->clear();
    }
    TKaPrintFormat* formats = Printer()->PrintFormats();
    // Remembers which items were there, so a failed load can be checked for changes. The addresses
    // are only compared, never followed, since the items may be gone by then.
    std::vector<const TKaPrintFormatItem*> before;
    before.reserve(static_cast<size_t>(formats->Count()));
    for (int i = 0; i < formats->Count(); ++i)
        before.push_back(formats->Items(i));
    try {
        Printer()->LoadFormats(file, false);
    } catch (...) {
        // Whatever the printer kept stays listed under the old name; when
        // the failed read changed it, it counts as unsaved.
        bool same = static_cast<int>(before.size()) == formats->Count();
        for (int i = 0; same && i < formats->Count(); ++i)
            same = before[static_cast<size_t>(i)] == formats->Items(i);
        FillFormatList();
        if (!same)
            FModified = true;
        throw;
    }
    // Reached only when the load succeeded, so a failed one keeps the old file name. The new list
    // has no selection, hence the disabled buttons.
    SetFormatFileName(file);
    FillFormatList();
    SetFormatButtons(false);
    SetElementButtons(false);
    btnNewElement->setEnabled(false);
    UpdateMoveButtons();
    FModified = false;
    UpdateCaption();
}

void TfrmPrnFormat::SaveFile()
{
    // The marker's angle brackets are not allowed in Windows file names, so a plain name is
    // proposed instead.
    const QString proposed = FFormatFileName == Unnamed ? QStringLiteral("Unnamed.xml") : FFormatFileName;
    QString file;
    if (OnSaveFileDialog) {
        file = OnSaveFileDialog(this, ProgramDir(), proposed);
    } else {
        QFileDialog dialog(this, tr("Save formats as"), ProgramDir(), FileFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        dialog.selectFile(proposed);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().constFirst();
    }
    // A cancel leaves FModified set, which is how SaveIfWanted and done notice it.
    if (file.isEmpty())
        return;
    // The name and flag change only after this returns; if it throws, the formats still count as
    // unsaved under the old name.
    Printer()->SaveFormats(file);
    SetFormatFileName(file);
    FModified = false;
    UpdateCaption();
}

void TfrmPrnFormat::StartNewFile()
{
    // Discards the formats without asking, so a caller must have settled unsaved changes first, as
    // NewFile does. The caption is left to the caller too.
    Printer()->PrintFormats()->Clear();
    Printer()->NotifyFormatWatchers();
    {
        // The rows still point to formats that were just cleared, so both lists are emptied
        // without letting a handler read them.
        const QSignalBlocker a(lbFormats), b(lbElements);
        lbFormats->clear();
        lbElements->clear();
    }
    SetFormatFileName(Unnamed);
    FModified = false;
    PrintPreview->SetControlLink(nullptr);
    SetElementButtons(false);
    btnNewElement->setEnabled(false);
    btnEditFormat->setEnabled(false);
    btnDeleteFormat->setEnabled(false);
    btnNewFormat->setEnabled(true);
    UpdateMoveButtons();
}

void TfrmPrnFormat::NewFile()
{
    if (!SaveIfWanted())
        return;
    StartNewFile();
    UpdateCaption();
}

// ---- Closing

void TfrmPrnFormat::done(int Result)
{
    // OK, Cancel and closing the window all end here, so this one place guards unsaved changes.
    // Returning without QDialog::done keeps the window open.
    if (FModified) {
        switch (AskSaveChanges()) {
        case TModalResult::mrYes:
            // OK and the window's close button reach this without a Guarded around them, unlike
            // the command buttons, so the save brings its own.
            Guarded([this] { SaveFile(); });
            if (FModified)
                return;  // the save was cancelled or failed: stay open
            break;
        // No closes without writing a file; the printer keeps the edited formats in memory.
        case TModalResult::mrNo: break;
        default: return;
        }
    }
    QDialog::done(Result);
}

void TfrmPrnFormat::closeEvent(QCloseEvent* Event)
{
    // QDialog's close runs reject(), which asks through done().
    QDialog::closeEvent(Event);
}
