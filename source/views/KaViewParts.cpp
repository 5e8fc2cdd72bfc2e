/*
 * Holds the helpers that date views draw and react with, and the base class of the week and month
 * views. A repaint runs from Paint to RenderToCanvas, which lets the derived view's Render lay out
 * and draw, then puts the up-down control in the rectangle Render returned. Key presses go to the
 * derived view's HandleKey and right clicks to a selection callback, both run through Guarded. A
 * date from the control link reaches SetDate while FInLinkHandler is true. The base class only
 * places FUpDown, so a derived view must create it before its first screen rendering.
 */
#include "KaViewParts.h"

#include "Dialogs.h"
#include "Guard.h"
#include "KaCanvasUtils.h"
#include "KaMisc.h"
#include "KaServices.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QWidget>

std::unique_ptr<TKaFont> MakeFont(TObject* Owner, const char* Name, int Points)
{
    auto font = std::make_unique<TKaFont>(Owner);
    font->SetName(QString::fromLatin1(Name));
    font->SetSize(Points);
    font->SetColor(clWindowText);
    return font;
}

QAction* AddMenuItem(TKaLinkableControl* Control, QMenu* Menu, const QString& Caption, std::function<void()> Action,
                     const QVariant& Tag)
{
    if (Caption.isEmpty())
        return nullptr;
    QAction* action = Menu->addAction(Caption);
    if (Tag.isValid())
        action->setData(Tag);
    // Control is the connection's context object, so Qt drops the connection when Control dies and
    // the captured pointer is not used after that.
    QObject::connect(action, &QAction::triggered, Control,
                     [Control, Action = std::move(Action)] { Guarded(Action, Control); });
    return action;
}

// Compares addresses only and does not read through Event, so a pointer to an event already freed
// may be passed. A missing store, resource or event gives false.
bool EventInSchedule(const TKaCustomDataStore* Store, const TKaEvent* Event)
{
    TKaResource* resource = Store ? Store->Resource() : nullptr;
    if (!Event || !resource)
        return false;
    const TKaSchedule* schedule = resource->Schedule();
    for (int i = 0; i < schedule->EventCount(); ++i)
        if (schedule->GetEvent(i) == Event)
            return true;
    return false;
}

void TakeLinkNotification(TKaLinkableControl& View, int NotificationType, const QVariant& Value, bool& InLinkHandler,
                          const std::function<void(TDateTime Date)>& SetDate)
{
    switch (NotificationType) {
    case KA_NOTIFY_DATE_CHANGED: {
        // The rollback puts the former value back even when SetDate throws; a flag left true would
        // keep later date changes from being sent to the link.
        const QScopedValueRollback fromLink(InLinkHandler, true);
        SetDate(Value.toDouble());
        break;
    }
    case KA_NOTIFY_REPAINT_VIEWS:
    case KA_NOTIFY_REPAINT_ALL: View.Invalidate(); break;
    default: break;
    }
}

// The result points into Hits, so it holds only until that array is changed. The border itself
// does not count: with a left edge of 10 and a RectRight of 20, x from 11 to 19 is a hit.
const TKaEventRec* EventRecAt(const TKaEventArray& Hits, QPoint Point)
{
    for (const TKaEventRec& hit : Hits) {
        if (!hit.Event)
            break;
        const QRect& r = hit.Rec;
        if (Point.x() > r.left() && Point.x() < RectRight(r) && Point.y() > r.top() && Point.y() < RectBottom(r))
            return &hit;
    }
    return nullptr;
}

void TKaViewPainter::ChooseFrameColors(bool PrintMode)
{
    if (PrintMode)
        Frame = {clBlack, clBlack, clBlack, clBlack};
    else
        Frame = {clBtnShadow, clBtnHighlight, cl3DDkShadow, clBtnFace};
}

void TKaViewPainter::Begin()
{
    C->Pen().SetStyle(psSolid);
    C->Pen().SetWidth(1);
    C->Brush().SetStyle(bsSolid);
    C->SetClipRect(Area);
}

void TKaViewPainter::Fill(const QRect& R, TColor Color)
{
    C->Brush().SetStyle(bsSolid);
    C->Brush().SetColor(Color);
    RotFillRect(C, Rot, Area, R);
}

void TKaViewPainter::Bevel(const QRect& R, TColor TopLeft, TColor BottomRight)
{
    // r and b are the last column and row inside R. For a rectangle from 0,0 to 10,5 they are 9
    // and 4: the top line covers x 0 to 8, the left one y 0 to 3, and the bottom line the full
    // width, so the top right and bottom left corners take BottomRight.
    const int l = R.left(), t = R.top(), r = RectRight(R) - 1, b = RectBottom(R) - 1;
    Fill(Rect(l, t, r, t + 1), TopLeft);
    Fill(Rect(l, t, l + 1, b), TopLeft);
    Fill(Rect(l, b, r + 1, b + 1), BottomRight);
    Fill(Rect(r, t, r + 1, b), BottomRight);
}

void TKaViewPainter::Text(int X, int Y, const QString& S) { RotTextOut(C, Rot, Area, X, Y, S); }

void TKaViewAttributes::Invalidate()
{
    if (FOwner)
        FOwner->update();
}

QString TKaFitCache::Fit(TCanvas& Canvas, const QString& Text, int Limit, int Room)
{
    const TFontData& font = Canvas.Font().Data();
    const int ppi = Canvas.PixelsPerInch();
    // The key holds no font, so entries made with another font or resolution must go before the
    // look-up. The size is tested before an insertion, which lets the table reach 4097 entries
    // before the next call empties it.
    if (font != FFont || ppi != FPixelsPerInch || FFitted.size() > 4096) {
        FFitted.clear();
        FFont = font;
        FPixelsPerInch = ppi;
    }
    const QPair<QString, QPair<int, int>> key(Text, {Limit, Room});
    const auto found = FFitted.constFind(key);
    if (found != FFitted.constEnd())
        return *found;
    // Limit decides whether to shorten, Room how far. With Limit 100 and Room 90, a text 95 wide
    // stays whole, while one 105 wide is shortened to fit 90.
    const int width = Canvas.TextWidth(Text);
    if (width <= Limit)
        return *FFitted.insert(key, Text);
    // Shortening measures the whole text first, known already.
    const auto measure = [&](const QString& S) {
        if (S.size() == Text.size() && S == Text)
            return width;
        return Canvas.TextWidth(S);
    };
    return *FFitted.insert(key, GetDisplayString(measure, Text, 1, Room));
}

QWidget* MakeUpDown(QWidget* Parent, std::function<void(int Step)> OnStep)
{
    auto* upDown = new QWidget(Parent);
    upDown->setObjectName(QStringLiteral("UpDown"));
    const auto add = [&](const char* Name, Qt::ArrowType Arrow, int Step) {
        auto* button = new QToolButton(upDown);
        button->setObjectName(QString::fromLatin1(Name));
        button->setArrowType(Arrow);
        // Without a focus policy, a click on a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        // OnStep is captured by copy, because the click comes long after MakeUpDown has returned.
        QObject::connect(button, &QToolButton::clicked, upDown,
                         [Parent, OnStep, Step] { Guarded([&] { OnStep(Step); }, Parent); });
    };
    // PlaceUpDown goes by the order of creation, so the previous button must be added first.
    add("UpDownPrevious", Qt::LeftArrow, -1);
    add("UpDownNext", Qt::RightArrow, 1);
    upDown->hide();
    return upDown;
}

void PlaceUpDown(QWidget* UpDown, const QRect& Rec)
{
    UpDown->setGeometry(Rec);
    const auto buttons = UpDown->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The second button takes the odd pixel: a width of 25 gives 12 and 13, leaving no gap at the
    // right edge.
    const int half = Rec.width() / 2;
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(i * half, 0, i == 0 ? half : Rec.width() - half, Rec.height());
    UpDown->show();
}

// ---- The week and month views' base

TKaWeekMonthView::TKaWeekMonthView(TComponent* AOwner, QWidget* Parent, TKaItemType ControlType, TDateTime Date,
                                   const char* MenuName)
    : TKaLinkableControl(AOwner, Parent),
      FControlType(ControlType),
      FFont(MakeFont(this, "Tahoma", 8)),
      FEventFont(MakeFont(this, "Tahoma", 8)),
      FDate(Date)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for an opaque widget, so Render has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FBuiltInMenu = new QMenu(this);
    FBuiltInMenu->setObjectName(QLatin1String(MenuName));
}

TKaWeekMonthView::~TKaWeekMonthView() = default;

// The store's clock comes first, so a store that runs on a clock of its own also decides what the
// menu's Today means.
TDateTime TKaWeekMonthView::Today() const { return DataStore() ? DataStore()->Clock().Now() : SystemClock().Now(); }

void TKaWeekMonthView::Loaded()
{
    TKaLinkableControl::Loaded();
    // The date held so far goes to the store here. A derived SetDate can test FLoaded to leave the
    // store alone until then.
    FLoaded = true;
    if (DataStore())
        DataStore()->SetDate(FDate);
}

void TKaWeekMonthView::LinkHandler(TObject*, int NotificationType, const QVariant& Value)
{
    TakeLinkNotification(*this, NotificationType, Value, FInLinkHandler, [this](TDateTime Date) { SetDate(Date); });
}

void TKaWeekMonthView::RenderToCanvas(TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation, double, TDateTime Day,
                                      int, int, TKaGranularity, bool PrintMode)
{
    if (!Canvas)
        return;
    QRect upDown;
    {
        TCanvasSaver saved(*Canvas);
        upDown = Render(*Canvas, Area, Rotation, Day, PrintMode);
    }
    // Printing skips this, so the control on screen stays where the last screen rendering put it.
    if (!PrintMode)
        PlaceUpDown(FUpDown, RotateRect(Rotation, Area, upDown));
}

// Day 0: the view's own date (the month view's) or week (the week view's).
void TKaWeekMonthView::Paint() { RenderToCanvas(&Canvas(), rect(), ra0, 1.0, 0, -1, -1, gr30Min, false); }

void TKaWeekMonthView::ShowBuiltInMenu(QPoint Global) { FBuiltInMenu->popup(Global); }

void TKaWeekMonthView::resizeEvent(QResizeEvent* Event)
{
    TKaLinkableControl::resizeEvent(Event);
    Invalidate();
}

bool TKaWeekMonthView::event(QEvent* Event)
{
    // The keys the view acts on are its own, whatever shortcut they may
    // also be; every other key stays with the window's shortcuts.
    if (Event->type() == QEvent::ShortcutOverride && OwnsKey(static_cast<QKeyEvent*>(Event)->key())) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which then arrives
        // in keyPressEvent.
        Event->accept();
        return true;
    }
    return TKaLinkableControl::event(Event);
}

void TKaWeekMonthView::keyPressEvent(QKeyEvent* Event)
{
    // Stays false when HandleKey throws, and the key then goes on to the base class.
    bool handled = false;
    Guarded([&] { handled = HandleKey(Event->key(), Event->modifiers()); });
    if (handled) {
        Event->accept();
        return;
    }
    TKaLinkableControl::keyPressEvent(Event);
}

bool TKaWeekMonthView::RightClick(QMouseEvent* Event, const std::function<void(QPoint Point)>& Select)
{
    if (Event->button() != Qt::RightButton)
        return false;
    const QPoint global = Event->globalPosition().toPoint();
    if (PopupMenu()) {
        PopupMenu()->popup(global);
        return true;
    }
    // Focus moves before Select runs, so an editor open inside the view loses it and can finish
    // first. The menu comes last, since what it enables may depend on the selection just made.
    // popup returns at once, so the caller goes on while the menu is open.
    setFocus(Qt::MouseFocusReason);
    if (Select) {
        const QPoint point = Event->position().toPoint();
        Guarded([&] { Select(point); });
    }
    ShowBuiltInMenu(global);
    return true;
}
