#include "ExKaAbout.h"

#include "DateTime.h"
#include "Dialogs.h"
#include "KaBase.h"
#include "KaServices.h"
#include "Shell.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int FirstYear = 2002;

// A desk calendar with one day ringed, on a transparent ground.
QPixmap AboutPicture()
{
    QPixmap picture(64, 64);
    // A new QPixmap holds undefined pixels, so the fill must come before the drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(6, 10, 52, 48);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 4, 4);
    p.setBrush(QColor(0, 0, 160));
    p.drawRoundedRect(QRectF(page.left(), page.top(), page.width(), 12), 4, 4);
    p.setBrush(QColor(120, 120, 120));
    // Each ring is 4 wide and centred on x, so 18 covers 16 to 20; from y 5 to 15 it straddles the
    // page's top edge at 10.
    for (const int x : {18, 46})
        p.drawRoundedRect(QRectF(x - 2, 5, 4, 10), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160));
    // The last column starts at 10 + 5 * 8 = 50 and the last row at 27 + 3 * 7.5 = 49.5, so the
    // cells end inside the page, whose right and bottom edges are at 58.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            p.drawRect(QRectF(10 + col * 8, 27 + row * 7.5, 5, 4));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    // Centred on (36.5, 36.5), the middle of the cell at row 1, column 3, which spans x 34 to 39
    // and y 34.5 to 38.5.
    p.drawEllipse(QRectF(31.5, 31.5, 10, 10));
    return picture;
}

QString CopyrightNotice(int Year)
{
    // 2024 gives 2002-2024; 2002 or an earlier year gives 2002 alone.
    const QString years =
        Year > FirstYear ? QStringLiteral("%1-%2").arg(FirstYear).arg(Year) : QString::number(FirstYear);
    // A free function has no tr(), so the context is named by hand to match the dialog's other
    // strings.
    return QCoreApplication::translate("TfrmAbout", "Copyright \u00a9 %1 the Kamitra project.").arg(years);
}

}  // namespace

// FClock is not null from here on. The clock is kept by pointer and read at each activation, so it
// must outlive the box.
TfrmAbout::TfrmAbout(QWidget* Parent, const TClock* Clock) : QDialog(Parent), FClock(Clock ? Clock : &SystemClock())
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Kamitra"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Moving over the background takes the underline off the links.
    setMouseTracking(true);
    const auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);
    ProgramIcon = named(new QLabel(Panel1), "ProgramIcon");
    ProgramIcon->setPixmap(AboutPicture());
    auto* iconLayout = new QHBoxLayout(Panel1);
    iconLayout->setContentsMargins(4, 4, 4, 4);
    iconLayout->addWidget(ProgramIcon);

    ProgramName = named(new QLabel(this), "ProgramName");
    QFont bold = ProgramName->font();
    bold.setBold(true);
    ProgramName->setFont(bold);
    Copyright = named(new QLabel(this), "Copyright");
    Comments = named(new QLabel(tr("A planner for people, rooms and devices:\n"
                                   "their events, tasks and contacts."),
                                this),
                     "Comments");

    const auto intro = [this, &named](const QString& Text, const char* Name) {
        return named(new QLabel(Text, this), Name);
    };
    lblWebSite = intro(tr("Project web site:"), "lblWebSite");
    lblUpdateCenter = intro(tr("Newer versions:"), "lblUpdateCenter");
    lblLiveSupport = intro(tr("Help and questions:"), "lblLiveSupport");
    lblNewsServer = intro(tr("News server:"), "lblNewsServer");
    lblNewsgroup = intro(tr("Support newsgroup:"), "lblNewsgroup");

    // Mouse tracking makes a label report moves with no button held; without it the underline
    // would not come back after a background move cleared it.
    const auto link = [this, &named](const QString& Text, const char* Name) {
        QLabel* label = named(new QLabel(Text, this), Name);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
        label->setPalette(palette);
        label->setCursor(Qt::PointingHandCursor);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        return label;
    };
    WebSiteLink = link(QStringLiteral("kamitra.example"), "WebSiteLink");
    UpdateCenterLink = link(tr("Free Update Center"), "UpdateCenterLink");
    LiveSupportLink = link(tr("Kamitra support"), "LiveSupportLink");
    NewsServerLink = link(QStringLiteral("news.kamitra.example"), "NewsServerLink");
    NewsgroupLink = link(QStringLiteral("kamitra.support"), "NewsgroupLink");
    // The order matters: the layout below puts entry n beside intros[n], so both lists must change
    // together.
    FLinks = {{{WebSiteLink, QStringLiteral("https://kamitra.example/")},
               {UpdateCenterLink, QStringLiteral("https://kamitra.example/updates")},
               {LiveSupportLink, QStringLiteral("https://kamitra.example/support")},
               {NewsServerLink, QStringLiteral("news://news.kamitra.example")},
               {NewsgroupLink, QStringLiteral("news://news.kamitra.example/kamitra.support")}}};
    for (const TLink& l : FLinks)
        l.Label->setToolTip(l.Address);

    OKButton = named(new QPushButton(tr("OK"), this), "OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    for (QLabel* label : {ProgramName, Copyright, Comments})
        texts->addWidget(label);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(Panel1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(10);
    links->setVerticalSpacing(4);
    const std::array<QLabel*, 5> intros = {lblWebSite, lblUpdateCenter, lblLiveSupport, lblNewsServer, lblNewsgroup};
    for (int row = 0; row < 5; ++row) {
        links->addWidget(intros[row], row, 0);
        links->addWidget(FLinks[row].Label, row, 1);
    }
    links->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(links);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint, so the user cannot resize it and it adapts when a
    // label's text changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FormActivate();
}

void TfrmAbout::Execute()
{
    // exec() returns only when the box closes, so the callback has to come first.
    if (OnFormShow)
        OnFormShow(this);
    exec();
}

QString TfrmAbout::LinkAddress(const QWidget* Label) const
{
    // Compares pointers only, so a null or foreign widget simply finds no match. eventFilter uses
    // the empty result to tell links from other labels.
    for (const TLink& l : FLinks)
        if (l.Label == Label)
            return l.Address;
    return {};
}

void TfrmAbout::OpenLink(const QWidget* Label)
{
    const QString address = LinkAddress(Label);
    if (address.isEmpty())
        return;
    if (!Shell().OpenDocument(address))
        KaServices().Dialogs().Error(
            tr("Unable to start web browser. Make sure you have it properly setup on your system."), {}, this);
}

void TfrmAbout::FormActivate()
{
    ProgramName->setText(QStringLiteral("Kamitra ") + QLatin1String(KaVersion));
    int year = 0, month = 0, day = 0;
    DecodeDate(FClock->Now(), year, month, day);
    Copyright->setText(CopyrightNotice(year));
}

void TfrmAbout::SetUnderlined(QLabel* Link, bool Underlined)
{
    QFont font = Link->font();
    // Moves arrive many times over one link; setting the font again each time would be wasted
    // work.
    if (font.underline() == Underlined)
        return;
    font.setUnderline(Underlined);
    Link->setFont(font);
}

bool TfrmAbout::event(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Show:
        if (QScreen* screen = this->screen()) {
            // Centres the whole frame, title bar included, in the area left free by taskbars. A
            // 400 by 300 frame in a 1920 by 1040 area at the origin lands at (760, 370).
            QRect frame(QPoint(0, 0), frameGeometry().size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        FormActivate();
        break;
    case QEvent::WindowActivate: FormActivate(); break;
    default: break;
    }
    return QDialog::event(Event);
}

bool TfrmAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* label = qobject_cast<QLabel*>(Watched);
    if (!label || LinkAddress(label).isEmpty())
        return QDialog::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::Enter:
    // Returning true ends the event here. Passed on, a move could reach the dialog's
    // mouseMoveEvent, which would take the underline off again.
    case QEvent::MouseMove: SetUnderlined(label, true); return true;
    case QEvent::Leave: SetUnderlined(label, false); break;
    case QEvent::MouseButtonPress:
        // Taking the press makes the release come back to this link.
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // The position is relative to the label, so pressing on a link and releasing outside it
        // opens nothing.
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            OpenLink(label);
            return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmAbout::mouseMoveEvent(QMouseEvent* Event)
{
    for (const TLink& l : FLinks)
        SetUnderlined(l.Label, false);
    QDialog::mouseMoveEvent(Event);
}
