/*
 * Shows a printer's active format one page at a time and lets keys, a menu and scroll bars move
 * through it. Pages are found by rendering: each step yields the date and indexes at which the
 * next page begins, and these are kept as records, so a page can be drawn again without replaying
 * those before it. The records are dropped when the link, dates, printer or formats change.
 * Scanning and display share one bitmap, which painting scales to the window, rendering it first
 * when the bitmap, record or format is out of date.
 */
#include "KaPrtPrv.h"

#include "Canvas.h"
#include "Dialogs.h"
#include "Guard.h"
#include "KaBaseDS.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaPrtFmt.h"
#include "KaServices.h"
#include "Messages.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <cmath>

namespace {
// A format that never reports its last page stops here.
constexpr int MaxScannedPages = 100000;
constexpr int ScrollBarExtent = 16;
constexpr int ScreenPpi = 96;
}  // namespace

TKaPrintPreview::TKaPrintPreview(TComponent* AOwner, QWidget* Parent) : TKaCustomControl(AOwner, Parent)
{
    // A null owner is accepted; one that is not a widget is refused before any child is created.
    if (AOwner && !dynamic_cast<QWidget*>(AOwner))
        throw EKaPrintPreviewError(QStringLiteral("Owner must be a TWinControl descendent"));
    setObjectName(QStringLiteral("KaPrintPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers the whole client area
    resize(169, 225);
    FStartDate = Now();
    FEndDate = FStartDate + 7;
    FDefaultPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // FPreviewPrinter is a plain pointer that owns nothing; the default printer lives in
    // FDefaultPrinter, so replacing the former does not delete it.
    FPreviewPrinter = FDefaultPrinter.get();

    FHorz = new QScrollBar(Qt::Horizontal, this);
    FVert = new QScrollBar(Qt::Vertical, this);
    FHorz->setObjectName(QStringLiteral("HorzScrollBar"));
    FVert->setObjectName(QStringLiteral("VertScrollBar"));
    FHorz->hide();
    FVert->hide();
    FHorz->setFocusPolicy(Qt::NoFocus);
    FVert->setFocusPolicy(Qt::NoFocus);
    connect(FHorz, &QScrollBar::valueChanged, this, [this](int Value) {
        if (FUpdatingBars)
            return;
        FScrollX = Value;
        update();
    });
    connect(FVert, &QScrollBar::valueChanged, this, [this](int Value) {
        if (FUpdatingBars)
            return;
        FScrollY = Value;
        update();
    });

    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenu"));
    // An empty text gives no item but a null pointer, which is why UpdateMenuItems tests each
    // action before using it.
    const auto add = [this](const QString& Text, void (TKaPrintPreview::*Command)()) -> QAction* {
        if (Text.isEmpty())
            return nullptr;
        QAction* a = FMenu->addAction(Text);
        connect(a, &QAction::triggered, this, [this, Command] { Guarded([this, Command] { (this->*Command)(); }); });
        return a;
    };
    FPriorItem = add(tr("Previous Page"), &TKaPrintPreview::PriorPage);
    FFirstItem = add(tr("First Page"), &TKaPrintPreview::FirstPage);
    FMenu->addSeparator();
    FNextItem = add(tr("Next Page"), &TKaPrintPreview::NextPage);
    FLastItem = add(tr("Last Page"), &TKaPrintPreview::LastPage);
}

TKaPrintPreview::~TKaPrintPreview()
{
    if (TKaPrinter* printer = Printer())
        printer->RemoveWatcher(this);
}

// A link whose printer is not a TKaPrinter counts as having none, so callers test the result
// instead of FControlLink.
TKaPrinter* TKaPrintPreview::Printer() const
{
    return FControlLink ? dynamic_cast<TKaPrinter*>(FControlLink->Printer()) : nullptr;
}

// Both bounds matter: with three formats, active indexes 0 to 2 pass, while -1 or 3 stops scanning
// and rendering before a format is used.
bool TKaPrintPreview::CanRender() const
{
    const TKaPrinter* printer = Printer();
    return printer && printer->PrintFormats()->Count() > 0 && printer->ActiveFormat() >= 0 &&
           printer->ActiveFormat() < printer->PrintFormats()->Count();
}

void TKaPrintPreview::Notification(TComponent* AComponent, TOperation Operation)
{
    TKaCustomControl::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == static_cast<TComponent*>(FControlLink)) {
        FControlLink = nullptr;
        FPages.clear();
        update();
    }
}

// ---- Properties

void TKaPrintPreview::SetControlLink(TKaControlLink* Value)
{
    if (Value == FControlLink)
        return;
    // Printer() goes through FControlLink, so the old printer must be left before the assignment
    // and the new one joined after it.
    if (TKaPrinter* printer = Printer())
        printer->RemoveWatcher(this);
    if (FControlLink)
        RemoveFreeNotification(FControlLink);
    FControlLink = Value;
    if (FControlLink)
        FreeNotification(FControlLink);
    if (TKaPrinter* printer = Printer())
        printer->AddWatcher(this);
    Refresh();
}

// Returns to the first page. If the preview was on another one, OnPageChange runs from ClearPages,
// before the new first page has been rendered.
void TKaPrintPreview::Refresh()
{
    ClearPages();
    RenderCurrentPage();
    update();
}

void TKaPrintPreview::SetStartDate(TDateTime Value)
{
    if (Value == FStartDate)
        return;
    FStartDate = Value;
    Refresh();
}

void TKaPrintPreview::SetEndDate(TDateTime Value)
{
    if (Value == FEndDate)
        return;
    FEndDate = Value;
    Refresh();
}

// Moving forward scans first, so that the target can be limited to the pages that exist. With
// three pages, a request for index 5 from page 0 becomes 2; the same request from page 2 then
// changes nothing and raises no OnPageChange. Moving back needs no scan.
void TKaPrintPreview::SetCurPage(int Value)
{
    if (Value < 0 || Value == FCurPage)
        return;
    // Never past the last page: a page beyond it has no record to show.
    if (!IsDestroying() && Value > FCurPage) {
        ScanPages(Value);
        if (!FPages.empty() && Value >= static_cast<int>(FPages.size()) && FPages.back().LastPage)
            Value = static_cast<int>(FPages.size()) - 1;
        if (Value == FCurPage)
            return;
    }
    FCurPage = Value;
    if (IsDestroying())
        return;
    RenderCurrentPage();
    update();
    if (OnPageChange)
        OnPageChange(this, FCurPage);
}

void TKaPrintPreview::SetZoomFactor(TKaPPZoomFactor Value)
{
    if (Value == FZoomFactor)
        return;
    FZoomFactor = Value;
    // The page bitmap does not depend on the zoom, so it is kept: the bars are fitted again and
    // the next paint scales the same image.
    UpdateScrollBars();
    update();
}

void TKaPrintPreview::SetPreviewPrinter(QPrinter* Value)
{
    if (Value == FPreviewPrinter)
        return;
    // Null is allowed: the bitmap then takes the size of the client area, and Print falls back to
    // the dialog.
    FPreviewPrinter = Value;
    FPageBitmap = QImage();  // sized again for the new page
    Refresh();
}

// ---- Pages

void TKaPrintPreview::FirstPage() { SetCurPage(0); }

void TKaPrintPreview::PriorPage()
{
    if (FCurPage > 0)
        SetCurPage(FCurPage - 1);
}

void TKaPrintPreview::NextPage()
{
    // Refused on a page whose record is marked last, and with no pages at
    // all (as IsLastPage says).
    if (IsLastPage())
        return;
    SetCurPage(FCurPage + 1);
}

void TKaPrintPreview::LastPage()
{
    // The page count is unknown until a step reports the end, so this renders every page not yet
    // scanned and can take long for a wide date range.
    ScanPages(MaxScannedPages);
    if (!FPages.empty())
        SetCurPage(static_cast<int>(FPages.size()) - 1);
}

bool TKaPrintPreview::IsFirstPage() const { return FCurPage == 0; }

bool TKaPrintPreview::IsLastPage()
{
    // The step from this page decides whether it is the last one.
    ScanPages(FCurPage + 1);
    // No records after a scan means that nothing can be rendered, so there is no next page to
    // offer.
    if (FPages.empty())
        return true;
    if (FCurPage >= static_cast<int>(FPages.size()))
        return true;
    return FPages[static_cast<size_t>(FCurPage)].LastPage;
}

void TKaPrintPreview::ClearPages()
{
    FPages.clear();
    const bool moved = FCurPage != 0;
    // The index is reset before the callback, so a handler that asks for the current page already
    // gets 0.
    FCurPage = 0;
    if (moved && OnPageChange)
        OnPageChange(this, 0);
}

QSize TKaPrintPreview::PrinterPageSize() const
{
    if (!FPreviewPrinter)
        return {};
    return {FPreviewPrinter->width(), FPreviewPrinter->height()};
}

namespace {

// Whether Date lies past End, by day, in the direction the format steps.
bool PastEnd(const TKaPrinter& Printer, TDateTime Date, TDateTime End)
{
    // Whole days are compared, so the time of day is ignored: with an end of 45000.25, a date of
    // 45000.75 is not past it, but 45001.0 is.
    const double d = std::floor(Date), e = std::floor(End);
    // A format whose next page date lies before the given one steps backwards, and then a smaller
    // day is the one past the end.
    return Printer.NextPageDate(End) < End ? d < e : d > e;
}

}  // namespace

// Extends the records until index Page exists or the end is found. From an empty list,
// ScanPages(2) adds the start record, then renders pages 0 and 1 to learn where pages 1 and 2
// begin. Records already present are kept, so repeated calls cost nothing for known pages.
void TKaPrintPreview::ScanPages(int Page)
{
    if (Page < static_cast<int>(FPages.size()) || !CanRender())
        return;
    if (FPages.empty())
        FPages.push_back(TKaPageRecord{FStartDate, 0, 0, false});
    // RenderCurrentPage calls back into ScanPages, but it creates the bitmap first, so the nested
    // call does not come through here again. It may add records, which the loop below takes into
    // account.
    if (FPageBitmap.isNull())
        RenderCurrentPage();  // sizes the bitmap (and scans)
    TKaPrinter* printer = Printer();
    TCanvas canvas(&FPageBitmap);
    while (static_cast<int>(FPages.size()) <= Page && !FPages.back().LastPage &&
           static_cast<int>(FPages.size()) < MaxScannedPages) {
        // The step starts from the last record's date and indexes and moves this copy on to the
        // start of the following page. The page number passed is the count of records, so the page
        // at index 0 is drawn as number 1.
        TKaPageRecord next = FPages.back();
        bool last = false;
        printer->RenderPageStep(&canvas, FPageBitmap.rect(), last, next.TaskIndex, next.ContactIndex, FEndDate,
                                next.Date, static_cast<int>(FPages.size()));
        if (last && printer->LastStepDrewDates() && PastEnd(*printer, next.Date, FEndDate)) {
            // Printing stops before a date past the end: the page just
            // rendered is the last one, not a page of its own after it.
            FPages.back().LastPage = true;
            break;
        }
        // The flag reported while drawing one page is stored with the record after it, so
        // IsLastPage becomes true on that following page.
        next.LastPage = last;
        FPages.push_back(next);
    }
    canvas.Release();
}

void TKaPrintPreview::RenderCurrentPage()
{
    if (!CanRender())
        return;
    TKaPrinter* printer = Printer();
    // Paint compares this with the active format to notice that the bitmap shows another one.
    FLastFormat = printer->ActiveFormat();
    if (FPageBitmap.isNull()) {
        const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : ScreenPpi;
        const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : ScreenPpi;
        QSize size = FPreviewPrinter
                         ? PrinterPageOnScreen(PrinterPageSize(),
                                               QSize(FPreviewPrinter->logicalDpiX(), FPreviewPrinter->logicalDpiY()),
                                               QSize(dpiX, dpiY))
                         : ClientSize();
        size = size.expandedTo(QSize(1, 1));
        FPageBitmap = QImage(size, QImage::Format_RGB32);
        // QImage wants dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780.
        FPageBitmap.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        FPageBitmap.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
        FPageBitmap.fill(ToQColor(FPageColor));
    }
    // Scanning draws on the same bitmap, so it must come before the fill below, which wipes what
    // the scanned pages left there.
    ScanPages(FCurPage);
    TCanvas canvas(&FPageBitmap);
    canvas.Brush().SetColor(FPageColor);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Pen().SetColor(FBorderColor);
    canvas.FillRect(FPageBitmap.rect());
    if (FCurPage < static_cast<int>(FPages.size())) {
        // A copy, because the step moves the date and indexes on; changing the stored record would
        // make the next drawing of this page start at the wrong place.
        TKaPageRecord rec = FPages[static_cast<size_t>(FCurPage)];
        bool last = false;
        printer->RenderPageStep(&canvas, FPageBitmap.rect(), last, rec.TaskIndex, rec.ContactIndex, FEndDate, rec.Date,
                                FCurPage + 1);
    } else {
        // With no record for the current page, the page at the start date is drawn without any
        // step.
        printer->RenderPage(&canvas, FPageBitmap.rect(), FStartDate);
    }
    canvas.Release();
    UpdateScrollBars();
}

bool TKaPrintPreview::Print(QWidget* Parent)
{
    TKaPrinter* printer = Printer();
    if (!printer)
        return false;
    // Given a parent or no preview printer, the dialog decides and its result is returned;
    // otherwise the range goes straight to the preview printer and the result is true.
    if (Parent || !FPreviewPrinter)
        return printer->PrintWithDialog(Parent, FStartDate, FEndDate);
    printer->PrintRange(FPreviewPrinter, FStartDate, FEndDate);
    return true;
}

// ---- Scroll bars

QSize TKaPrintPreview::ClientSize() const
{
    // isVisibleTo also answers properly while the preview itself is hidden, so sizes worked out
    // before it is first shown already allow for the bars.
    return {width() - (FVert->isVisibleTo(this) ? FVert->width() : 0),
            height() - (FHorz->isVisibleTo(this) ? FHorz->height() : 0)};
}

void TKaPrintPreview::UpdateScrollBars()
{
    // Each refit, whether after a resize, a zoom change or a rendering, returns the view to the
    // top left corner.
    FScrollX = FScrollY = 0;
    const QSize bitmap = FPageBitmap.isNull() ? QSize() : FPageBitmap.size();
    // A bar taken off one axis may call for the other: settle in two rounds.
    bool horz = false, vert = false;
    TKaPreviewScrollBars bars;
    // A bar narrows the room for the other axis, so each round measures with the bars the previous
    // one asked for and stops when the answer repeats. The limit ends the loop even if the two
    // never agree.
    for (int round = 0; round < 3; ++round) {
        const QSize client(width() - (vert ? ScrollBarExtent : 0), height() - (horz ? ScrollBarExtent : 0));
        bars = PreviewScrollBars(PreviewScrollExtent(FZoomFactor, bitmap, client), client);
        if (bars.Horz.Visible == horz && bars.Vert.Visible == vert)
            break;
        horz = bars.Horz.Visible;
        vert = bars.Vert.Visible;
    }
    // Setting range and value emits valueChanged; the flag keeps the handlers from treating that
    // as scrolling by the user.
    FUpdatingBars = true;
    const auto apply = [](QScrollBar* Bar, const TKaPreviewScrollBar& S) {
        Bar->setVisible(S.Visible);
        if (!S.Visible)
            return;
        // QScrollBar's maximum is the last start position, not the full extent: with Max 500 and
        // PageStep 200 the value runs from 0 to 300.
        Bar->setRange(0, std::max(0, S.Max - S.PageStep));
        Bar->setPageStep(std::max(1, S.PageStep));
        Bar->setSingleStep(1);
        Bar->setValue(0);
        Bar->setEnabled(S.Enabled);
    };
    FHorz->setFixedHeight(ScrollBarExtent);
    FVert->setFixedWidth(ScrollBarExtent);
    apply(FHorz, bars.Horz);
    apply(FVert, bars.Vert);
    FUpdatingBars = false;
    PlaceScrollBars();
    if (!FPainting)
        update();
}

void TKaPrintPreview::PlaceScrollBars()
{
    const bool horz = FHorz->isVisibleTo(this), vert = FVert->isVisibleTo(this);
    if (horz)
        FHorz->setGeometry(0, height() - ScrollBarExtent, width() - (vert ? ScrollBarExtent : 0), ScrollBarExtent);
    if (vert)
        FVert->setGeometry(width() - ScrollBarExtent, 0, ScrollBarExtent, height() - (horz ? ScrollBarExtent : 0));
}

void TKaPrintPreview::resizeEvent(QResizeEvent* Event)
{
    TKaCustomControl::resizeEvent(Event);
    UpdateScrollBars();
}

// ---- Painting

void TKaPrintPreview::Paint()
{
    TCanvas& c = Canvas();
    const QSize client = ClientSize();
    const int cw = client.width(), ch = client.height();
    c.Brush().SetStyle(bsSolid);
    // The square between two scroll bars is neither's: the paint is opaque,
    // so it is painted here as well.
    if (cw < width() && ch < height()) {
        c.Brush().SetColor(clBtnFace);
        c.FillRect(QRect(cw, ch, width() - cw, height() - ch));
    }
    c.Brush().SetColor(FOffPageColor);
    c.FillRect(QRect(0, 0, cw, ch));
    if (FBorderStyle == bsSingle) {
        DrawBevelRect(c, QRect(0, 0, cw - 1, ch - 1), clBtnShadow, clBtnHighlight);
        if (FDrawingStyle == ds3d)
            DrawBevelRect(c, QRect(1, 1, cw - 3, ch - 3), cl3DDkShadow, clBtnFace);
        else
            DrawBevelRect(c, QRect(1, 1, cw - 3, ch - 3), clBtnHighlight, clBtnShadow);
    }
    QSize shown;
    if (CanRender()) {
        // Rendering here must not ask for another paint, or painting never ends.
        const QScopedValueRollback<bool> painting(FPainting, true);
        try {
            // Normally the bitmap is ready and is just drawn; it is rendered here when the record
            // or bitmap is missing or the active format has changed.
            if (FCurPage >= static_cast<int>(FPages.size()) || FPageBitmap.isNull() ||
                FLastFormat != Printer()->ActiveFormat())
                RenderCurrentPage();
            std::optional<QSize> page;
            if (FPreviewPrinter)
                page = PrinterPageSize();
            const TKaPreviewScaling s =
                PreviewScaling(FZoomFactor, FPageBitmap.size(), client, QPoint(FScrollX, FScrollY), page);
            QPainter& p = c.Painter();
            p.save();
            // Smoothing is of use when source and target sizes differ; at equal sizes the pixels
            // are copied unfiltered and stay sharp.
            p.setRenderHint(QPainter::SmoothPixmapTransform, s.Source.size() != s.Target.size());
            p.drawImage(QRectF(s.Target), FPageBitmap, QRectF(s.Source));
            p.restore();
            shown = s.Shown;
        } catch (const std::exception& E) {
            // An exception must not leave a Qt paint handler, so its text is drawn in place of the
            // page.
            c.Font().SetColor(clRed);
            c.TextRect(QRect(4, 4, cw - 8, ch - 8), 6, 6, QString::fromStdString(E.what()));
        }
    }
    c.Pen().SetColor(FBorderColor);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    for (const QLine& l : PreviewOutline(shown, client)) {
        c.MoveTo(l.x1(), l.y1());
        c.LineTo(l.x2(), l.y2());
    }
}

bool TKaPrintPreview::event(QEvent* Event)
{
    if (TPostedMessage::Is(Event, CM_KAPRINTFORMATSCHANGED)) {
        if (Printer()) {
            // A posted message has no caller to take an error: the paint
            // shows it instead.
            try {
                Refresh();
            } catch (const std::exception&) {
                // Dropping the bitmap makes the next paint render again; if that fails too, its
                // handler draws the message.
                FPageBitmap = QImage();
                update();
            }
        }
        return true;
    }
    return TKaCustomControl::event(Event);
}

// ---- Keys and mouse

void TKaPrintPreview::keyPressEvent(QKeyEvent* Event)
{
    // Starts as true so that a key whose command failed before returning a result is not also
    // passed to the base class.
    bool handled = true;
    Guarded([&] { handled = Key(Event); });
    if (!handled)
        TKaCustomControl::keyPressEvent(Event);
}

bool TKaPrintPreview::Key(QKeyEvent* Event)
{
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    const bool shift = Event->modifiers() & Qt::ShiftModifier;
    switch (Event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left: ctrl ? FirstPage() : PriorPage(); return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right: ctrl ? LastPage() : NextPage(); return true;
    case Qt::Key_F:
        // The format index wraps at both ends: with three formats, Ctrl+F goes from 2 to 0 and
        // Shift+F from 0 to 2. With no active format (-1) they pick the first and the last.
        if (TKaPrinter* printer = Printer(); printer && printer->PrintFormats()->Count() > 0) {
            const int count = printer->PrintFormats()->Count();
            if (ctrl)
                printer->SetActiveFormat(printer->ActiveFormat() + 1 >= count ? 0 : printer->ActiveFormat() + 1);
            else if (shift)
                printer->SetActiveFormat(printer->ActiveFormat() <= 0 ? count - 1 : printer->ActiveFormat() - 1);
        }
        return true;
    case Qt::Key_Z:
        if (ctrl)
            SetZoomFactor(NextZoomFactor(FZoomFactor));
        else if (shift)
            SetZoomFactor(PriorZoomFactor(FZoomFactor));
        return true;
    case Qt::Key_F10:
        // When FPopupMenu is set, the key is reported as unhandled and goes on to the base class.
        if (shift && !FPopupMenu) {
            ShowMenu(mapToGlobal(QPoint(10, 10)));
            return true;
        }
        break;
    case Qt::Key_Menu:
        if (!FPopupMenu) {
            ShowMenu(mapToGlobal(QPoint(10, 10)));
            return true;
        }
        break;
    default: break;
    }
    return false;
}

void TKaPrintPreview::mousePressEvent(QMouseEvent* Event)
{
    TKaCustomControl::mousePressEvent(Event);
    if (Event->button() == Qt::RightButton) {
        if (!FPopupMenu) {
            setFocus(Qt::MouseFocusReason);
            Guarded([&] { ShowMenu(Event->globalPosition().toPoint()); });
        } else {
            FPopupMenu->popup(Event->globalPosition().toPoint());
        }
    }
}

void TKaPrintPreview::contextMenuEvent(QContextMenuEvent* Event)
{
    // The mouse's menu opens on the press, the key's in keyPressEvent.
    Event->accept();
}

void TKaPrintPreview::UpdateMenuItems()
{
    for (QAction* a : {FPriorItem, FFirstItem, FNextItem, FLastItem})
        if (a)
            a->setEnabled(true);
    if (IsFirstPage()) {
        for (QAction* a : {FPriorItem, FFirstItem})
            if (a)
                a->setEnabled(false);
    }
    // IsLastPage may have to render the current page to learn whether another follows, so opening
    // the menu can fail like any rendering; the callers run ShowMenu inside Guarded.
    if (IsLastPage()) {
        for (QAction* a : {FNextItem, FLastItem})
            if (a)
                a->setEnabled(false);
    }
}

void TKaPrintPreview::ShowMenu(QPoint GlobalPos)
{
    UpdateMenuItems();
    FMenu->popup(GlobalPos);
}
