/*
 * Edits one contact in a modal form with four pages: main data, phones and mail, custom fields and
 * notes. TKaContactEditDialog::Execute hands the form its context, picks the country and state
 * controls, loads the contact, runs the form, and on OK writes the fields back and posts the
 * store. The country text drives the main page: it decides the list of states, the captions and
 * which rows show, after which the page is laid out again by hand. FLoading is the shared flag
 * that keeps the change handlers quiet while code, not the user, fills the controls.
 */
#include "KaContactEditDlg.h"

#include "Dialogs.h"
#include "KaBaseDS.h"
#include "KaConst.h"
#include "KaData.h"
#include "KaLocalize.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The most characters a note keeps once it is edited; loading a longer one does not cut it.
constexpr int MaxNote = 1024;
constexpr int LabelLeft = 8;
constexpr int PageMargin = 8;
constexpr int MinEditWidth = 40;

// A stored value longer than the field's limit is shown whole (and written
// back whole); typing still stops at the limit.
void SetLimitedText(QLineEdit* Edit, const QString& Text, int Limit)
{
    // The limit must be raised before the text is set, because QLineEdit cuts text to its maximum
    // length. A stored city of 60 characters with a limit of 50 gets a limit of 60; one of 20
    // characters gets 50.
    Edit->setMaxLength(std::max<int>(Limit, static_cast<int>(Text.size())));
    Edit->setText(Text);
}

// N counts from 1, while the form's arrays count from 0, so callers pass i + 1. Any number other
// than 1 to 3 gives the fourth field.
QString CustomField(const TKaContact* C, int N)
{
    switch (N) {
    case 1: return C->Custom1();
    case 2: return C->Custom2();
    case 3: return C->Custom3();
    default: return C->Custom4();
    }
}

void SetCustomField(TKaContact* C, int N, const QString& Value)
{
    switch (N) {
    case 1: return C->SetCustom1(Value);
    case 2: return C->SetCustom2(Value);
    case 3: return C->SetCustom3(Value);
    default: return C->SetCustom4(Value);
    }
}

int TextWidth(const QWidget* Widget, const QString& Text) { return Widget->fontMetrics().horizontalAdvance(Text); }

}  // namespace

// The order matters: the captions need the labels to exist, and the layout measures the captions
// to find the column where the controls start.
TContactEditForm::TContactEditForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ContactEditForm"));
    setWindowTitle(QStringLiteral("ContactEdit"));
    BuildControls();
    LoadCaptions();
    LayoutMainPage();
}

// Creates the controls and wires their signals, but loads no contact data. The main page gets no
// Qt layout; LayoutMainPage places its rows, as they depend on the country. The other three pages
// use ordinary layouts.
void TContactEditForm::BuildControls()
{
    const auto named = [](auto* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    };
    const auto n = [](const char* name) { return QString::fromLatin1(name); };
    tsContacts = named(new QTabWidget(this), n("tsContacts"));
    tabMain = named(new QWidget, n("tabMain"));
    tabContact = named(new QWidget, n("tabContact"));
    tabCustom = named(new QWidget, n("tabCustom"));
    tabNotes = named(new QWidget, n("tabNotes"));
    tsContacts->addTab(tabMain, tr("&Main"));
    tsContacts->addTab(tabContact, tr("Con&tact"));
    tsContacts->addTab(tabCustom, tr("C&ustom"));
    tsContacts->addTab(tabNotes, tr("&Notes"));

    // Creates a label and its edit and stores both in the members passed by reference. A limit of
    // 0 leaves Qt's own maximum length, as for edtCountry. The buddy link is more than a keyboard
    // shortcut here: LayoutMainPage uses it to find the control that belongs to a label.
    const auto field = [&](const char* label, const char* edit, int limit, QLabel*& Label, QLineEdit*& Edit) {
        Label = named(new QLabel(tabMain), n(label));
        Edit = named(new QLineEdit(tabMain), n(edit));
        if (limit > 0)
            Edit->setMaxLength(limit);
        Label->setBuddy(Edit);
    };
    // No tab order is set, so Tab follows the order of creation; moving one of these calls changes
    // how the keyboard walks the page.
    field("NameLbl", "NameEdit", 100, NameLbl, NameEdit);
    field("TitleLbl", "TitleEdit", 50, TitleLbl, TitleEdit);
    field("AddrLbl", "AddressEdit", 100, AddrLbl, AddressEdit);
    field("CityLbl", "CityEdit", 50, CityLbl, CityEdit);
    field("StateLbl", "StateEdit", 25, StateLbl, StateEdit);
    field("ZipLbl", "ZipCodeEdit", 10, ZipLbl, ZipCodeEdit);
    field("CountryLbl", "edtCountry", 0, CountryLbl, edtCountry);
    field("CompanyLbl", "CompanyEdit", 50, CompanyLbl, CompanyEdit);
    field("PositionLbl", "PositionEdit", 50, PositionLbl, PositionEdit);
    CategoryLbl = named(new QLabel(tabMain), n("CategoryLbl"));
    cboxCategory = named(new QComboBox(tabMain), n("cboxCategory"));
    CategoryLbl->setBuddy(cboxCategory);
    cboxState = named(new QComboBox(tabMain), n("cboxState"));
    cboxCountry = named(new QComboBox(tabMain), n("cboxCountry"));
    // Both boxes accept free text, and typed text is not added to their lists. Removing the
    // completer keeps Qt from finishing a name while the user types. They stay hidden until
    // PrepareCountryControls finds that there are countries to offer.
    for (QComboBox* box : {cboxState, cboxCountry}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->hide();
    }
    cboxState->lineEdit()->setMaxLength(25);
    // With no layout on the page, its resize events are the cue to stretch the edits; eventFilter
    // picks them up.
    tabMain->installEventFilter(this);

    EMailLbl = named(new QLabel(tabContact), n("EMailLbl"));
    EMailEdit = named(new QLineEdit(tabContact), n("EMailEdit"));
    EMailLbl->setBuddy(EMailEdit);
    auto* contactGrid = new QGridLayout(tabContact);
    contactGrid->addWidget(EMailLbl, 0, 0);
    contactGrid->addWidget(EMailEdit, 0, 1);
    // Index 0 holds phone 1, hence the i + 1 in object names and in the contact's calls. Grid row
    // 0 is taken by the mail address, so phones fill rows 1 to 5.
    for (int i = 0; i < 5; ++i) {
        cboxPhoneLbl[i] = named(new QComboBox(tabContact), QStringLiteral("cboxPhoneLbl%1").arg(i + 1));
        PhoneEdit[i] = named(new QLineEdit(tabContact), QStringLiteral("Phone%1Edit").arg(i + 1));
        PhoneEdit[i]->setMaxLength(25);
        contactGrid->addWidget(cboxPhoneLbl[i], i + 1, 0);
        contactGrid->addWidget(PhoneEdit[i], i + 1, 1);
    }
    contactGrid->setRowStretch(6, 1);
    auto* customGrid = new QGridLayout(tabCustom);
    for (int i = 0; i < 4; ++i) {
        CustomLbl[i] = named(new QLabel(tabCustom), QStringLiteral("CustomLbl%1").arg(i + 1));
        CustomEdit[i] = named(new QLineEdit(tabCustom), QStringLiteral("Custom%1Edit").arg(i + 1));
        CustomEdit[i]->setMaxLength(100);
        CustomLbl[i]->setBuddy(CustomEdit[i]);
        customGrid->addWidget(CustomLbl[i], i, 0);
        customGrid->addWidget(CustomEdit[i], i, 1);
    }
    customGrid->setRowStretch(4, 1);
    NoteEdit = named(new QPlainTextEdit(tabNotes), n("NoteEdit"));
    NoteEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* notes = new QVBoxLayout(tabNotes);
    notes->addWidget(NoteEdit);

    pnlBottom = named(new QWidget(this), n("pnlBottom"));
    OKBtn = named(new QPushButton(pnlBottom), n("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = named(new QPushButton(pnlBottom), n("CancelBtn"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto* main = new QVBoxLayout(this);
    main->addWidget(tsContacts, 1);
    main->addWidget(pnlBottom);

    // These edits mark the contact as changed while the user types. Controls not connected here,
    // such as EMailEdit, rely on Execute, which marks the contact when the dialog is accepted.
    for (QLineEdit* edit :
         {NameEdit, TitleEdit, AddressEdit, CityEdit, StateEdit, ZipCodeEdit, CompanyEdit, PositionEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { ItemChanged(); });
    for (QLineEdit* edit : PhoneEdit)
        connect(edit, &QLineEdit::textChanged, this, [this] { ItemChanged(); });
    for (QLineEdit* edit : CustomEdit)
        connect(edit, &QLineEdit::textChanged, this, [this] { ItemChanged(); });
    connect(cboxCountry, &QComboBox::editTextChanged, this, [this] { CountryChanged(); });
    // Setting the shortened text fires this signal again, but the text then has exactly 1024
    // characters and the test fails, so it stops after one round. The cursor is moved because
    // setPlainText puts it back at the start. A longer stored note passes while FLoading is set
    // and is cut at its first edit.
    connect(NoteEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (NoteEdit->toPlainText().size() > MaxNote && !FLoading) {
            NoteEdit->setPlainText(NoteEdit->toPlainText().left(MaxNote));
            NoteEdit->moveCursor(QTextCursor::End);
        }
    });
    connect(tsContacts, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        FReturnCode = 1;
        reject();
    });
}

// These are the starting captions; UpdateCountryFields replaces those for address, city, state and
// zip code when the chosen country is known.
void TContactEditForm::LoadCaptions()
{
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
    NameLbl->setText(tr("Name:"));
    TitleLbl->setText(tr("Title:"));
    AddrLbl->setText(tr("Address:"));
    CityLbl->setText(tr("City:"));
    StateLbl->setText(tr("State:"));
    ZipLbl->setText(tr("Zip Code:"));
    CountryLbl->setText(tr("Country:"));
    CompanyLbl->setText(tr("Company:"));
    PositionLbl->setText(tr("Position:"));
    CategoryLbl->setText(tr("Category:"));
    EMailLbl->setText(tr("E-Mail"));
    for (int i = 0; i < 4; ++i)
        CustomLbl[i]->setText(tr("Custom %1").arg(i + 1));
}

// The order is that of the rows from top to bottom, as LayoutMainPage stacks them in this
// sequence.
std::array<QLabel*, 10> TContactEditForm::MainLabels() const
{
    return {NameLbl, TitleLbl, AddrLbl, CityLbl, StateLbl, ZipLbl, CountryLbl, CompanyLbl, PositionLbl, CategoryLbl};
}

// Must be called before PrepareCountryControls, which reads the link, and LoadFromContact, which
// reads the contact. The link may be null, and then no country lists are offered; the contact may
// not be null when loading. The form does not delete any of the three.
void TContactEditForm::SetContext(TKaContact* Contact, TKaResource* Resource, TKaControlLink* Link)
{
    FContact = Contact;
    FResource = Resource;
    FLink = Link;
}

// Shows either the country and state lists or two plain edits, depending on whether the link's
// localization knows any countries. Must run before LoadFromContact, since refilling the country
// box replaces its text.
void TContactEditForm::PrepareCountryControls()
{
    edtCountry->move(cboxCountry->x(), edtCountry->y());
    StateEdit->move(cboxState->x(), StateEdit->y());
    const TKaLocalization* localization = FLink ? FLink->Localization() : nullptr;
    const bool lists = localization && localization->Countries().Count() > 0;
    // Filling the box changes its edit text, which would otherwise run CountryChanged and clear
    // the state.
    FLoading = true;
    if (lists) {
        QStringList names;
        localization->CountryNamesToList(names);
        cboxCountry->clear();
        cboxCountry->addItems(names);
    }
    FLoading = false;
    cboxCountry->setVisible(lists);
    edtCountry->setVisible(!lists);
    cboxState->setVisible(lists);
    StateEdit->setVisible(!lists);
    // The buddies follow the visible controls, so that the label's shortcut and the layout reach
    // the one the user sees.
    CountryLbl->setBuddy(lists ? static_cast<QWidget*>(cboxCountry) : edtCountry);
    StateLbl->setBuddy(lists ? static_cast<QWidget*>(cboxState) : StateEdit);
    tsContacts->setCurrentWidget(tabMain);
}

// Copies the contact into the controls with the handlers silenced, so loading does not mark the
// contact as changed. Texts longer than their limits are kept whole through SetLimitedText.
void TContactEditForm::LoadFromContact()
{
    FLoading = true;
    const QString name = GetDisplayName(FContact);
    // Remembered so that ItemChanged never lowers the limit below the length of the name as
    // loaded.
    FLoadedNameLength = static_cast<int>(name.size());
    SetLimitedText(NameEdit, name, name.contains(QLatin1Char(',')) ? 102 : 100);
    SetLimitedText(AddressEdit, FContact->Address(), 100);
    SetLimitedText(CityEdit, FContact->City(), 50);
    SetLimitedText(ZipCodeEdit, FContact->Zip(), 10);
    SetLimitedText(PositionEdit, FContact->Job_Position(), 50);
    SetLimitedText(TitleEdit, FContact->Title(), 50);
    EMailEdit->setText(FContact->EMail());
    SetLimitedText(CompanyEdit, FContact->Company(), 50);
    for (int i = 0; i < 5; ++i)
        SetLimitedText(PhoneEdit[i], FContact->Phone(i + 1), 25);
    NoteEdit->setPlainText(FContact->Note());
    for (int i = 0; i < 4; ++i)
        SetLimitedText(CustomEdit[i], CustomField(FContact, i + 1), 100);

    // A contact without a country gets a suggestion: first the link's default country, and only if
    // that is empty the country for the user's language. If the index found is outside the list,
    // the field stays empty.
    QString country = FContact->Country();
    if (country.isEmpty() && FLink) {
        if (!FLink->DefaultCountry().isEmpty()) {
            country = FLink->DefaultCountry();
        } else if (const TKaLocalization* localization = FLink->Localization()) {
            const int index = localization->CountryForUserLanguage();
            QStringList names;
            localization->CountryNamesToList(names);
            if (index >= 0 && index < names.size())
                country = names[index];
        }
    }
    // Country and state go into both the list and the plain edit, because which of the two shows
    // can differ by setup and by country.
    cboxCountry->setEditText(country);
    edtCountry->setText(country);
    SetLimitedText(StateEdit, FContact->State(), 25);
    cboxState->lineEdit()->setMaxLength(std::max<int>(25, static_cast<int>(FContact->State().size())));
    cboxState->setEditText(FContact->State());

    // An entry's index is the type number stored in the contact, so the 17 labels, 0 to 16, must
    // be added in number order. The categories below work the same way with 0 to 4.
    for (int i = 0; i < 5; ++i) {
        cboxPhoneLbl[i]->clear();
        for (int type = 0; type <= 16; ++type)
            cboxPhoneLbl[i]->addItem(PhoneLabel(type));
        cboxPhoneLbl[i]->setCurrentIndex(FContact->PhoneType(i + 1));
    }
    cboxCategory->clear();
    for (int type = 0; type <= 4; ++type)
        cboxCategory->addItem(CategoryLabel(type));
    cboxCategory->setCurrentIndex(FContact->Category());
    FLoading = false;
    // CountryChanged was silenced during the load, so the country's states, captions and rows have
    // to be applied here.
    UpdateCountryFields();
}

// Fits the main page to the country in cboxCountry: refills the states, then sets captions and
// visibility and lays the page out again. Without a localization nothing changes. For a name that
// is not in the list, the state list is emptied but the captions and rows stay as they were.
void TContactEditForm::UpdateCountryFields()
{
    const TKaLocalization* localization = FLink ? FLink->Localization() : nullptr;
    if (!localization)
        return;
    // Saved because clearing and refilling the box changes its text: adding items to an empty
    // combo box selects the first one, so the contact would seem to be in the first state of the
    // list.
    const QString state = cboxState->currentText();
    const int index = localization->FindCountryByName(cboxCountry->currentText());
    // The former value is restored rather than false, so a caller that is itself loading stays
    // silenced.
    const bool wasLoading = FLoading;
    FLoading = true;
    cboxState->clear();
    if (index >= 0) {
        QStringList states;
        localization->StateNamesToList(index, states);
        cboxState->addItems(states);
    }
    cboxState->setEditText(state);
    FLoading = wasLoading;
    if (index < 0)
        return;
    const TKaLocalizeCountryItem* country = localization->Countries().Items(index);
    const auto caption = [](const QString& text, const char* fallback) {
        return text.isEmpty() ? QString::fromLatin1(fallback) : text;
    };
    AddrLbl->setVisible(country->Address1Visible());
    AddressEdit->setVisible(country->Address1Visible());
    if (country->Address1Visible())
        AddrLbl->setText(caption(country->Address1Caption(), "Address: "));
    CityLbl->setVisible(country->CityVisible());
    CityEdit->setVisible(country->CityVisible());
    if (country->CityVisible())
        CityLbl->setText(caption(country->CityCaption(), "City: "));
    // Three cases: a country with listed states shows the combo box, one without a list shows the
    // plain edit, and one that uses no states hides the whole row. The buddy is switched along
    // with the control.
    if (country->StatesVisible()) {
        StateLbl->show();
        const bool plain = country->States().Count() == 0;
        StateEdit->move(cboxState->x(), StateEdit->y());
        StateEdit->setVisible(plain);
        cboxState->setVisible(!plain);
        StateLbl->setBuddy(plain ? static_cast<QWidget*>(StateEdit) : cboxState);
        StateLbl->setText(caption(country->StateCaption(), "State: "));
    } else {
        StateLbl->hide();
        StateEdit->hide();
        cboxState->hide();
    }
    ZipLbl->setVisible(country->ZipVisible());
    ZipCodeEdit->setVisible(country->ZipVisible());
    if (country->ZipVisible())
        ZipLbl->setText(caption(country->ZipCaption(), "Zip Code: "));
    LayoutMainPage();
}

// Places the main page by hand in three steps: one label column as wide as the longest caption,
// then the list widths, then the visible rows from top to bottom. At the end the page's minimum
// size and the form's size are set from the result. It must run again whenever a caption or a
// row's visibility changes.
void TContactEditForm::LayoutMainPage()
{
    const std::array<QLabel*, 10> labels = MainLabels();
    int widest = 0;
    for (const QLabel* label : labels)
        widest = std::max(widest, TextWidth(label, label->text()));
    // With a widest caption of 60 pixels the controls start at 60 + 8 + 4 = 72.
    const int controlLeft = widest + LabelLeft + 4;
    const bool shown = isVisible();
    // Visibility as it will be once the form shows.
    const auto visible = [shown](const QWidget* w) { return shown ? w->isVisible() : !w->isHidden(); };
    for (QLabel* label : labels) {
        label->setFixedWidth(widest);
        label->move(LabelLeft, label->y());
        if (QWidget* control = label->buddy())
            control->move(controlLeft, control->y());
    }
    // A label has one buddy, so the loop above moves only one of each country and state pair;
    // these lines keep the other in the same column.
    edtCountry->move(controlLeft, edtCountry->y());
    StateEdit->move(controlLeft, StateEdit->y());
    cboxCountry->move(controlLeft, cboxCountry->y());
    cboxState->move(controlLeft, cboxState->y());

    // Stays -1 when neither list shows, and the form then keeps its present width as the starting
    // value. Otherwise the lists set it: with controls at 72 and a longest country name of 200
    // pixels, the box is 232 wide and ends at 304, so the form is at least 324 wide.
    int rightmost = -1;
    if (visible(cboxCountry)) {
        int w = 0;
        for (int i = 0; i < cboxCountry->count(); ++i)
            w = std::max(w, TextWidth(cboxCountry, cboxCountry->itemText(i)));
        cboxCountry->resize(w + 32, cboxCountry->sizeHint().height());
        rightmost = std::max(rightmost, cboxCountry->x() + cboxCountry->width());
    }
    if (visible(cboxState)) {
        int w = 0;
        for (int i = 0; i < cboxState->count(); ++i)
            w = std::max(w, TextWidth(cboxCountry, cboxState->itemText(i)));
        cboxState->resize(w + 32, cboxState->sizeHint().height());
        rightmost = std::max(rightmost, cboxState->x() + cboxState->width());
    }
    int formWidth = width();
    if (rightmost >= 0)
        formWidth = std::max(265, rightmost + 20);

    // Rows are 25 pixels apart and only visible ones use up space, so three visible rows stand at
    // 4, 29 and 54 whatever is hidden between them. Labels sit 2 pixels lower than their controls.
    int y = 4;
    for (QLabel* label : labels) {
        if (!visible(label))
            continue;
        if (QWidget* control = label->buddy())
            control->move(control->x(), y);
        if (label == StateLbl)
            for (QWidget* w : {static_cast<QWidget*>(StateEdit), static_cast<QWidget*>(cboxState)})
                w->move(w->x(), y);
        if (label == CountryLbl)
            for (QWidget* w : {static_cast<QWidget*>(edtCountry), static_cast<QWidget*>(cboxCountry)})
                w->move(w->x(), y);
        label->move(label->x(), y + 2);
        y += 25;
    }
    // The page has no layout of its own: tell the form's layout what the
    // stacked rows need, so the form never opens too small to show them.
    // Edits stretch to the page's edge; the country and state lists keep
    // the width of their longest name.
    int bottom = 0;
    int right = controlLeft + MinEditWidth;
    for (QWidget* w : tabMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!visible(w))
            continue;
        bottom = std::max(bottom, w->y() + w->sizeHint().height());
        if (w == cboxCountry || w == cboxState)
            right = std::max(right, w->x() + w->width());
    }
    tabMain->setMinimumSize(right + PageMargin, bottom + PageMargin);
    tsContacts->updateGeometry();
    const QSize needed = minimumSizeHint();
    formWidth = std::max(formWidth, needed.width());
    // With all ten rows visible, y ends at 4 + 10 * 25 = 254, which asks for a height of 357; 250
    // is the floor for pages with few rows.
    const int formHeight = std::max({250, y + 103, needed.height()});
    // Equal minimum and maximum sizes mean the form has a fixed size, and a plain resize would be
    // held to the old one.
    if (minimumSize() == maximumSize())
        setFixedSize(formWidth, formHeight);
    else
        resize(formWidth, formHeight);
    // Called directly as well as from the event filter, because the edits may have moved although
    // the page kept its size and sent no resize event.
    StretchEdits();
}

// Runs every edit and the category box to the page's right margin, but never narrower than 40
// pixels. On a page 400 wide, an edit at 72 becomes 400 - 8 - 72 = 320 wide. The country and state
// lists are left out, as LayoutMainPage gives them their own width.
void TContactEditForm::StretchEdits()
{
    const int right = tabMain->width() - PageMargin;
    for (QLineEdit* edit :
         {NameEdit, TitleEdit, AddressEdit, CityEdit, StateEdit, ZipCodeEdit, edtCountry, CompanyEdit, PositionEdit})
        edit->resize(std::max(MinEditWidth, right - edit->x()), edit->sizeHint().height());
    cboxCategory->resize(std::max(MinEditWidth, right - cboxCategory->x()), cboxCategory->sizeHint().height());
}

// Writes all fields back to the contact; Execute calls it only after OK. It changes the contact in
// memory and leaves posting to the caller.
void TContactEditForm::ApplyToContact()
{
    ParseName(FContact, NameEdit->text());
    FContact->SetAddress(AddressEdit->text());
    FContact->SetCity(CityEdit->text());
    // Takes the state from whichever control is in use. After exec has returned the form is closed
    // and isVisible is false for each child, so the box's own hidden flag decides; while the form
    // is still open, isVisible does.
    FContact->SetState(cboxState->isVisible() || (!isVisible() && !cboxState->isHidden()) ? cboxState->currentText()
                                                                                          : StateEdit->text());
    FContact->SetZip(ZipCodeEdit->text());
    FContact->SetJob_Position(PositionEdit->text());
    FContact->SetTitle(TitleEdit->text());
    FContact->SetEMail(EMailEdit->text());
    FContact->SetCompany(CompanyEdit->text());
    for (int i = 0; i < 5; ++i)
        FContact->SetPhone(i + 1, PhoneEdit[i]->text());
    FContact->SetCountry(!cboxCountry->isHidden() ? cboxCountry->currentText() : edtCountry->text());
    FContact->SetNote(NoteEdit->toPlainText());
    FContact->SetCategory(cboxCategory->currentIndex());
    for (int i = 0; i < 4; ++i)
        SetCustomField(FContact, i + 1, CustomEdit[i]->text());
    for (int i = 0; i < 5; ++i)
        FContact->SetPhoneType(i + 1, cboxPhoneLbl[i]->currentIndex());
}

// FLoading keeps filled-in text from counting as an edit, and the contact is missing until
// SetContext has run.
void TContactEditForm::ItemChanged()
{
    if (FLoading || !FContact)
        return;
    FContact->SetChanged(true);
    // The name's limit follows its text: 100 characters, or 102 once it contains a comma. A name
    // loaded with 120 characters keeps a limit of 120 either way.
    const int rule = NameEdit->text().contains(QLatin1Char(',')) ? 102 : 100;
    NameEdit->setMaxLength(std::max(rule, FLoadedNameLength));
}

// Runs on each change of the country text, typed or picked. The old state is cleared from both
// controls first, because UpdateCountryFields carries the current state text over to the new list.
void TContactEditForm::CountryChanged()
{
    if (FLoading)
        return;
    FLoading = true;
    StateEdit->clear();
    cboxState->setEditText({});
    FLoading = false;
    UpdateCountryFields();
}

// Puts the cursor in the first field of the new page. Page changes before the form shows, such as
// the one in PrepareCountryControls, are ignored; showEvent sets the first focus.
void TContactEditForm::PageChanged(int Index)
{
    if (!isVisible())
        return;
    QWidget* page = tsContacts->widget(Index);
    if (page == tabMain)
        NameEdit->setFocus();
    else if (page == tabContact)
        PhoneEdit[0]->setFocus();
    else if (page == tabCustom)
        CustomEdit[0]->setFocus();
    else if (page == tabNotes)
        NoteEdit->setFocus();
}

// An empty name keeps the form open and leaves the return code alone. The code must be set to 0
// here, because Execute goes by it and not by the result of exec.
void TContactEditForm::OkClicked()
{
    if (NameEdit->text().isEmpty()) {
        KaServices().Dialogs().Error(tr("Error: Name cannot be empty."), {}, this);
        return;
    }
    FReturnCode = 0;
    accept();
}

// Only looks at the resize and passes the event on, so the page still handles it as usual.
bool TContactEditForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == tabMain && Event->type() == QEvent::Resize)
        StretchEdits();
    return QDialog::eventFilter(Watched, Event);
}

// Escape does the same as the Cancel button, including the return code, which QDialog's own
// handling would not set.
void TContactEditForm::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape) {
        FReturnCode = 1;
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TContactEditForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (tsContacts->currentWidget() == tabMain)
        NameEdit->setFocus();
}

// ---- TKaContactEditDialog

TKaContactEditDialog::TKaContactEditDialog(TComponent* AOwner) : TKaBaseDialog(AOwner) {}

// Returns true only when the user pressed OK. Without a contact or a store it returns false and no
// form is shown.
bool TKaContactEditDialog::Execute(TKaContact* Contact)
{
    FContact = Contact;
    TKaCustomDataStore* store = DataStore();
    if (!Contact || !store)
        return false;
    TContactEditForm form(QApplication::activeWindow());
    ApplyPlacement(&form);
    SetFormCaption(&form, Contact->FullName(), QCoreApplication::translate("Kamitra", "Contact"));
    // The order of these three calls is fixed: the context supplies the link, the link decides
    // between lists and edits, and loading then fills the controls chosen.
    form.SetContext(Contact, store->Resource(), ControlLink());
    form.PrepareCountryControls();
    form.LoadFromContact();
    if (OnFormShow)
        OnFormShow(&form);
    form.exec();
    const bool accepted = form.ReturnCode() == 0;
    if (accepted)
        form.ApplyToContact();
    // The fields are already in the contact at this point, so the post stores the new values, and
    // dependents are told only after it. If the post throws, they are not notified.
    if (accepted) {
        Contact->SetChanged(true);
        store->PostContacts();
        store->NotifyDependents();
    }
    return accepted;
}
