/*
 * Edits one print format element in a form that SetElement fills and ApplyToElement writes back.
 * The radio buttons' ids are the enum values, so selections pass between form and element by plain
 * casts. Caption text, caption font and shape reach the element as soon as they are changed; the
 * other settings stay in the controls until OkClicked has checked the name and positions. A
 * position's value is the text of its field, while the up-down beside it holds only the whole part
 * and tells which way a click went. Until SetElement supplies an element, ApplyToElement and the
 * caption and shape handlers do nothing.
 */
#include "KaEdElem.h"

#include "Dialogs.h"
#include "KaDlg.h"
#include "KaEdShape.h"
#include "KaPrtFmt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// An index in these arrays becomes a button id and is cast to the matching enum, so the order must
// follow the enum's values. Reordering captions would change what gets stored.
const char* const UnitCaptions[] = {"Day", "Week", "Month", "Year"};
const char* const TypeCaptions[] = {"DayView", "WeekView", "MonthView", "Calendar",
                                    "Shape",   "Caption",  "Tasks",     "Contacts"};
const char* const MeasurementCaptions[] = {"Pixels", "Percent", "Inches"};
const char* const RotationCaptions[] = {"0", "90", "180", "270"};

// Uses the user's locale, which ParseNumber tries first, so text written here reads back in the
// same way.
QString Format00(double Value) { return QLocale().toString(Value, 'f', 2); }

// None for text that is no number in either locale; surrounding blanks are ignored, including the
// one StepPosition appends.
std::optional<double> ParseNumber(const QString& Text)
{
    bool ok = false;
    const double v = QLocale().toDouble(Text.trimmed(), &ok);
    if (ok)
        return v;
    // Lets a decimal point through where the user's locale expects a comma: "1.5" is then still
    // read as 1.5.
    const double c = QLocale::c().toDouble(Text.trimmed(), &ok);
    return ok ? std::optional<double>(c) : std::nullopt;
}

// Fills the grid row by row: with 2 columns, caption 5 lands in row 2, column 1. Group is an
// output, owned by the returned box, and the button ids run from 0 to Count - 1.
QGroupBox* RadioGroup(QWidget* Parent, const QString& Title, const char* Name, QButtonGroup*& Group,
                      const char* const* Captions, int Count, int Columns)
{
    auto* box = new QGroupBox(Title, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    Group = new QButtonGroup(box);
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < Count; ++i) {
        auto* b = new QRadioButton(QObject::tr(Captions[i]), box);
        // Built from the untranslated caption, so a button keeps its object name in every
        // language.
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(Name), QString::fromLatin1(Captions[i])));
        Group->addButton(b, i);
        grid->addWidget(b, i / Columns, i % Columns);
    }
    return box;
}

// An Id without a button leaves the group's selection as it was.
void Check(QButtonGroup* Group, int Id)
{
    if (QAbstractButton* b = Group->button(Id))
        b->setChecked(true);
}

// The caption font through the platform's font dialog.
bool ChooseFontWithDialog(QWidget* Parent, TFont& Font)
{
    // A positive size is in points and a negative one in pixels, so -12 asks for 12 pixels; 0
    // keeps the default size of QFont.
    QFont font(Font.Name());
    if (Font.Size() > 0)
        font.setPointSize(Font.Size());
    else if (Font.Size() < 0)
        font.setPixelSize(-Font.Size());
    font.setBold(Font.Style() & fsBold);
    font.setItalic(Font.Style() & fsItalic);
    font.setUnderline(Font.Style() & fsUnderline);
    font.setStrikeOut(Font.Style() & fsStrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, Parent);
    // Font has not been touched yet, so cancelling leaves the caller's font unchanged.
    if (!ok)
        return false;
    Font.SetName(chosen.family());
    // QFont gives -1 as the point size of a font set in pixels; Font then keeps the size it had.
    if (chosen.pointSize() > 0)
        Font.SetSize(chosen.pointSize());
    TFontStyles style;
    if (chosen.bold())
        style |= fsBold;
    if (chosen.italic())
        style |= fsItalic;
    if (chosen.underline())
        style |= fsUnderline;
    if (chosen.strikeOut())
        style |= fsStrikeOut;
    Font.SetStyle(style);
    return true;
}

}  // namespace

double ElementPositionMax(TKaItemMeasurement Measurement)
{
    switch (Measurement) {
    case imAbsolutePixel: return 2000;
    case imPercent: return 100;
    case imInches: return 50;
    }
    // Reached only by a value outside the enum, which is treated like percent.
    return 100;
}

std::optional<double> ClampElementPosition(const QString& Text, double Max)
{
    const std::optional<double> v = ParseNumber(Text);
    if (!v)
        return std::nullopt;
    // std::clamp needs a Max that is not below 0; the limits from ElementPositionMax all meet
    // this.
    return std::clamp(*v, 0.0, Max);
}

TfrmEditElement::TfrmEditElement(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmEditElement"));
    setWindowTitle(tr("Edit Element"));
    const auto edit = [this](const char* Name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(Name));
        return e;
    };
    const auto upDown = [this](const char* Name, QLineEdit* Edit) {
        auto* u = new TKaUpDown(this);
        u->setObjectName(QString::fromLatin1(Name));
        u->SetAssociate(Edit);
        return u;
    };
    edName = edit("edName");
    edOffset = edit("edOffset");
    udOffset = upDown("udOffset", edOffset);
    udOffset->SetRange(0, 100);
    udOffset->OnClick = [this](TKaUpDown* U) { edOffset->setText(QString::number(U->Position())); };
    // textEdited fires for typing but not for setText, so the up-down's own update of the text
    // does not come back here. Text that is no integer leaves the last position standing, and that
    // position is what ApplyToElement stores.
    connect(edOffset, &QLineEdit::textEdited, this, [this](const QString& Text) {
        bool ok = false;
        const int v = Text.toInt(&ok);
        if (ok)
            udOffset->SetPosition(v);
    });
    rgDayOffset = RadioGroup(this, tr(" Day Offset Unit "), "rgDayOffset", DayOffsetButtons, UnitCaptions, 4, 4);
    rgItemType = RadioGroup(this, tr("Item Type "), "rgItemType", ItemTypeButtons, TypeCaptions, 8, 2);
    btnShape = new QPushButton(tr("Shape..."), this);
    btnShape->setObjectName(QStringLiteral("btnShape"));

    gbVisual = new QGroupBox(tr(" Visual "), this);
    gbVisual->setObjectName(QStringLiteral("gbVisual"));
    rgMeasurement =
        RadioGroup(gbVisual, tr(" Measurement "), "rgMeasurement", MeasurementButtons, MeasurementCaptions, 3, 1);
    rgRotation = RadioGroup(gbVisual, tr(" Rotation "), "rgRotation", RotationButtons, RotationCaptions, 4, 1);
    edTop = edit("edTop");
    edLeft = edit("edLeft");
    edHeight = edit("edHeight");
    edWidth = edit("edWidth");
    udTop = upDown("udTop", edTop);
    udLeft = upDown("udLeft", edLeft);
    udHeight = upDown("udHeight", edHeight);
    udWidth = upDown("udWidth", edWidth);
    chkVisible = new QCheckBox(tr("Visible"), gbVisual);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    auto* positions = new QGridLayout;
    const struct {
        const char* Label;
        QLineEdit* Edit;
        TKaUpDown* UpDown;
    } fields[] = {{"Top:", edTop, udTop},
                  {"Left:", edLeft, udLeft},
                  {"Height:", edHeight, udHeight},
                  {"Width:", edWidth, udWidth}};
    int row = 0;
    for (const auto& f : fields) {
        auto* label = new QLabel(tr(f.Label), gbVisual);
        label->setBuddy(f.Edit);
        positions->addWidget(label, row, 0);
        positions->addWidget(f.Edit, row, 1);
        positions->addWidget(f.UpDown, row, 2);
        // Routes the field's focus changes through eventFilter, which checks the number when the
        // field is left.
        f.Edit->installEventFilter(this);
        QLineEdit* e = f.Edit;
        TKaUpDown* u = f.UpDown;
        u->setProperty("lastPosition", 0);
        // The up-down reports only its new position, so the direction comes from comparing it with
        // the one remembered in "lastPosition". With 12 remembered, 13 means up and adds 0.01 to
        // the text, not 1. The field is captured by value because the loop's variables are gone
        // when a click arrives.
        u->OnClick = [this, e](TKaUpDown* U) {
            const int last = U->property("lastPosition").toInt();
            StepPosition(e, U, U->Position() > last ? 1 : -1);
        };
        ++row;
    }
    positions->addWidget(chkVisible, row, 0, 1, 3);
    auto* visual = new QHBoxLayout(gbVisual);
    visual->addWidget(rgMeasurement);
    visual->addWidget(rgRotation);
    visual->addLayout(positions);

    gbCaption = new QGroupBox(tr(" Caption "), this);
    gbCaption->setObjectName(QStringLiteral("gbCaption"));
    lblCaptionText = new QLabel(tr("Text: "), gbCaption);
    edCaptionText = new QLineEdit(gbCaption);
    edCaptionText->setObjectName(QStringLiteral("edCaptionText"));
    lblCaptionText->setBuddy(edCaptionText);
    btnCaptionFont = new QPushButton(tr("Font..."), gbCaption);
    btnCaptionFont->setObjectName(QStringLiteral("btnCaptionFont"));
    auto* caption = new QHBoxLayout(gbCaption);
    caption->addWidget(lblCaptionText);
    caption->addWidget(edCaptionText, 1);
    caption->addWidget(btnCaptionFont);

    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Name: "), edName);
    auto* offset = new QHBoxLayout;
    offset->setSpacing(0);
    offset->addWidget(edOffset);
    offset->addWidget(udOffset);
    offset->addStretch();
    form->addRow(tr("Day &Offset:"), offset);
    auto* typeColumn = new QVBoxLayout;
    typeColumn->addWidget(rgItemType);
    typeColumn->addWidget(btnShape);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(rgDayOffset);
    left->addStretch();
    top->addLayout(left, 1);
    top->addLayout(typeColumn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(gbVisual);
    main->addWidget(gbCaption);
    main->addLayout(buttons);

    // idClicked answers only to the user's clicks, not to setChecked, which is why SetElement
    // calls both of these methods itself.
    connect(ItemTypeButtons, &QButtonGroup::idClicked, this, [this] { ItemTypeChanged(); });
    connect(MeasurementButtons, &QButtonGroup::idClicked, this, [this] { MeasurementChanged(); });
    // textChanged also fires for setText, so FLoading keeps SetElement from writing the caption
    // back while it fills the form.
    connect(edCaptionText, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (FElement && !FLoading)
            FElement->Caption()->SetCaption(Text);
    });
    connect(btnCaptionFont, &QPushButton::clicked, this, [this] {
        if (!FElement)
            return;
        // The dialog works on a copy, and the element's font is replaced only when the choice was
        // accepted.
        TFont font;
        font.Assign(FElement->Caption()->Font());
        const bool chosen = OnChooseFont ? OnChooseFont(this, font) : ChooseFontWithDialog(this, font);
        if (chosen)
            FElement->Caption()->SetFont(font);
    });
    connect(btnShape, &QPushButton::clicked, this, [this] {
        if (!FElement)
            return;
        TfrmEditShape shape(this);
        shape.SetShape(FElement->Shape());
        // Has to come before exec, which does not return until the shape dialog is closed.
        if (OnShapeDialogShow)
            OnShapeDialogShow(&shape);
        shape.exec();
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TKaItemMeasurement TfrmEditElement::CurrentMeasurement() const
{
    // checkedId is -1 while no button is checked; percent then stands in.
    const int id = MeasurementButtons->checkedId();
    return id >= 0 ? static_cast<TKaItemMeasurement>(id) : imPercent;
}

// Element must not be null. The dialog keeps the pointer without owning it, so the element has to
// stay alive as long as the dialog uses it.
void TfrmEditElement::SetElement(TKaPrintFormatElementItem* Element)
{
    FElement = Element;
    FLoading = true;
    edName->setText(Element->ElementName());
    udOffset->SetPosition(Element->DayOffset());
    edOffset->setText(QString::number(Element->DayOffset()));
    Check(ItemTypeButtons, Element->ItemType());
    Check(DayOffsetButtons, Element->DayOffsetUnits());
    Check(RotationButtons, Element->Rotation());
    Check(MeasurementButtons, Element->Measurement());
    // Depends on the measurement button checked just above, and sets the ranges before the
    // up-downs get their positions below.
    MeasurementChanged();
    const struct {
        QLineEdit* Edit;
        TKaUpDown* UpDown;
        double Value;
    } fields[] = {{edTop, udTop, Element->Top()},
                  {edLeft, udLeft, Element->Left()},
                  {edHeight, udHeight, Element->Height()},
                  {edWidth, udWidth, Element->Width()}};
    for (const auto& f : fields) {
        f.Edit->setText(Format00(f.Value));
        // The text carries the full value and the up-down its whole part: 12.75 gives "12.75" and
        // 12. Recording the position as "lastPosition" keeps the first click from being compared
        // with the previous element's value.
        f.UpDown->SetPosition(static_cast<int>(std::trunc(f.Value)));
        f.UpDown->setProperty("lastPosition", f.UpDown->Position());
    }
    edCaptionText->setText(Element->Caption()->Caption());
    chkVisible->setChecked(Element->Visible());
    ItemTypeChanged();
    FLoading = false;
}

void TfrmEditElement::ItemTypeChanged()
{
    const int type = ItemTypeButtons->checkedId();
    btnShape->setEnabled(type == itShape);
    const bool caption = type == itCaption;
    gbCaption->setEnabled(caption);
    edCaptionText->setEnabled(caption);
    lblCaptionText->setEnabled(caption);
    btnCaptionFont->setEnabled(caption);
}

// Changes only the up-downs' limits. The typed texts stay, and are held to the new limit when
// CheckPosition next runs on them.
void TfrmEditElement::MeasurementChanged()
{
    const int max = static_cast<int>(ElementPositionMax(CurrentMeasurement()));
    for (TKaUpDown* u : {udTop, udLeft, udHeight, udWidth}) {
        u->SetRange(0, max);
        // Read back after SetRange, so that a position altered by the new range is not taken for
        // part of the next click.
        u->setProperty("lastPosition", u->Position());
    }
}

// True means the field now holds a number within the current measurement's range, rewritten if it
// had to be clamped.
bool TfrmEditElement::CheckPosition(QLineEdit* Edit)
{
    const std::optional<double> v = ClampElementPosition(Edit->text(), ElementPositionMax(CurrentMeasurement()));
    if (!v) {
        // The message takes the focus, which can send FocusOut to another position field; the flag
        // stops eventFilter from starting a second check meanwhile.
        FChecking = true;
        Dialogs().Information(tr("Please Enter a Floating Point Value"), {}, this);
        FChecking = false;
        // Deferred to the event loop because the focus may still be changing hands at this moment.
        // Edit is the timer's context, so nothing runs if the field has been destroyed by then.
        QTimer::singleShot(0, Edit, [Edit] { Edit->setFocus(); });
        return false;
    }
    const std::optional<double> typed = ParseNumber(Edit->text());
    // Only a clamped number is rewritten: with percent, "120.5" becomes 100.00, while "7.5" stays
    // as typed.
    if (typed && *typed != *v)
        Edit->setText(Format00(*v));
    return true;
}

void TfrmEditElement::StepPosition(QLineEdit* Edit, TKaUpDown* UpDown, int Direction)
{
    std::optional<double> v = ParseNumber(Edit->text());
    if (!v) {
        Dialogs().Information(tr("Please Enter a Floating Point Value"), {}, this);
        // After the message the step starts from zero, so an upward click leaves 0.01.
        v = 0.0;
    }
    // Rounding to hundredths stops binary fractions from piling up over many clicks; 1.234 stepped
    // up becomes 1.24. The range is not applied here but in CheckPosition and ApplyToElement.
    const double value = std::round((*v + 0.01 * Direction) * 100) / 100;
    Edit->setText(Format00(value) + QLatin1Char(' '));
    // Takes the up-down back to the whole part: after a click moved it from 12 to 13 and the text
    // from 12.50 to 12.51, it returns to 12, ready for the next comparison.
    UpDown->SetPosition(static_cast<int>(std::trunc(value)));
    UpDown->setProperty("lastPosition", UpDown->Position());
}

bool TfrmEditElement::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusOut && !FChecking)
        for (QLineEdit* e : {edTop, edLeft, edHeight, edWidth})
            if (Watched == e)
                CheckPosition(e);
    // The event is passed on even after a failed check, so the field still handles its own loss of
    // focus.
    return QDialog::eventFilter(Watched, Event);
}

void TfrmEditElement::OkClicked()
{
    if (edName->text().isEmpty()) {
        Dialogs().Information(tr("Please supply an Element Name"), {}, this);
        edName->setFocus();
        return;
    }
    // Stops at the first field without a number, leaving the dialog open and the element's
    // positions unwritten.
    for (QLineEdit* e : {edTop, edLeft, edHeight, edWidth})
        if (!CheckPosition(e))
            return;
    ApplyToElement();
    accept();
}

void TfrmEditElement::ApplyToElement()
{
    if (!FElement)
        return;
    const double max = ElementPositionMax(CurrentMeasurement());
    // The fallback of 0 matters when this method is called directly, as OkClicked lets no
    // unreadable number through.
    const auto value = [max](QLineEdit* E) { return ClampElementPosition(E->text(), max).value_or(0.0); };
    FElement->SetElementName(edName->text());
    FElement->SetDayOffset(udOffset->Position());
    FElement->SetTop(value(edTop));
    FElement->SetLeft(value(edLeft));
    FElement->SetHeight(value(edHeight));
    FElement->SetWidth(value(edWidth));
    // With no button checked the id is -1, which is no enum value, so the element keeps its
    // setting; the same goes for the unit and the rotation.
    if (ItemTypeButtons->checkedId() >= 0)
        FElement->SetItemType(static_cast<TKaItemType>(ItemTypeButtons->checkedId()));
    if (DayOffsetButtons->checkedId() >= 0)
        FElement->SetDayOffsetUnits(static_cast<TKaDayUnits>(DayOffsetButtons->checkedId()));
    if (RotationButtons->checkedId() >= 0)
        FElement->SetRotation(static_cast<TKaRotationAngle>(RotationButtons->checkedId()));
    FElement->SetMeasurement(CurrentMeasurement());
    FElement->SetVisible(chkVisible->isChecked());
}
