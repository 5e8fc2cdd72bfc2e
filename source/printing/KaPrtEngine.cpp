// The printer: its settings and variables, where elements go on a page,
// and the rendering of the active format page by page onto any canvas,
// a printer or a PDF file.

#include "Canvas.h"
#include "KaCalendar.h"
#include "KaCanvasUtils.h"
#include "KaContactGrid.h"
#include "KaDayView.h"
#include "KaException.h"
#include "KaMisc.h"
#include "KaMonthView.h"
#include "KaPrtFmt.h"
#include "KaTaskList.h"
#include "KaWeekView.h"
#include "Messages.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QWidget>

#include <climits>
#include <cmath>

namespace {

// RenderPage divides the vertical resolution by this to get its scale, so 1 means screen size.
// DeviceDpi also falls back to it.
constexpr int ScreenPpi = 96;

// A half goes to the even neighbour under the default rounding mode, so 2.5 gives 2 and 3.5 gives
// 4. ElementRect and MarginRect round every edge through here, which keeps equal inputs on equal
// pixels.
int RoundEven(double Value) { return static_cast<int>(std::nearbyint(Value)); }

// The hour on a twelve-hour clock: 0 and 12 give "12", 13 gives "1". The AM or PM part is a
// variable of its own.
QString HourText12(int Hour) { return QString::number(Hour % 12 == 0 ? 12 : Hour % 12); }

// The canvas's device resolution, the screen's when it has none.
int DeviceDpi(TCanvas& Canvas, int (QPaintDevice::*Dpi)() const)
{
    // QPainter has no device while it is not active, hence the null test. Dpi is a pointer to a
    // member, so one function serves both logicalDpiX and logicalDpiY.
    const QPaintDevice* device = Canvas.Painter().device();
    return device && (device->*Dpi)() > 0 ? (device->*Dpi)() : ScreenPpi;
}

}  // namespace

// ---- TKaPrinter

TKaPrinter::TKaPrinter(TComponent* AOwner)
    : TKaComponent(AOwner), FPrintFormats(this), FVariables(this), FXmlAttributes(this)
{}

TKaPrinter::~TKaPrinter()
{
    // The renderers are children of the hidden window and go with it.
    FHidden.clear();
    FHiddenWindow.reset();
}

// Null when the owner is missing or of another type. StartVariables turns that into an error,
// while the other callers test for null and go on without a link.
TKaControlLink* TKaPrinter::Link() const { return dynamic_cast<TKaControlLink*>(Owner()); }

// Like the four margin setters below, this returns early on an equal value, so watchers get a
// message only for a real change.
void TKaPrinter::SetMarginUnits(TKaItemMeasurement Value)
{
    if (FMarginUnits == Value)
        return;
    FMarginUnits = Value;
    NotifyFormatWatchers();
}

void TKaPrinter::SetLeftMargin(double Value)
{
    if (FLeftMargin == Value)
        return;
    FLeftMargin = Value;
    NotifyFormatWatchers();
}

void TKaPrinter::SetTopMargin(double Value)
{
    if (FTopMargin == Value)
        return;
    FTopMargin = Value;
    NotifyFormatWatchers();
}

void TKaPrinter::SetRightMargin(double Value)
{
    if (FRightMargin == Value)
        return;
    FRightMargin = Value;
    NotifyFormatWatchers();
}

void TKaPrinter::SetBottomMargin(double Value)
{
    if (FBottomMargin == Value)
        return;
    FBottomMargin = Value;
    NotifyFormatWatchers();
}

// Passing the printer's own list skips the copy but still notifies, so this also serves to
// announce formats that were edited in place.
void TKaPrinter::SetPrintFormats(const TKaPrintFormat& Value)
{
    if (&Value != &FPrintFormats)
        FPrintFormats.Assign(Value);
    NotifyFormatWatchers();
}

// An empty list raises before anything else is looked at. The current index is accepted without a
// range check, and any other value must lie in 0..Count-1; a failed call leaves the active format
// as it was.
void TKaPrinter::SetActiveFormat(int Value)
{
    if (FPrintFormats.Count() == 0)
        throw EKaPrintFormatError(QStringLiteral("No print formats have been defined"));
    if (Value == FActiveFormat)
        return;
    if (Value < 0 || Value >= FPrintFormats.Count())
        throw EKaPrintFormatError(QStringLiteral("Invalid print format ") + QString::number(Value));
    FActiveFormat = Value;
    NotifyFormatWatchers();
}

// Names are compared exactly, case included, and the first match wins. ApplyElement uses this to
// skip a format from a file whose name is already in the list.
int TKaPrinter::FindFormat(const QString& Name) const
{
    for (int i = 0; i < FPrintFormats.Count(); ++i)
        if (FPrintFormats.Items(i)->FormatName() == Name)
            return i;
    return -1;
}

// The guard at the head of each rendering and printing entry point. The index needs its own test
// because the list can change without SetActiveFormat being called.
void TKaPrinter::CheckFormats() const
{
    if (FPrintFormats.Count() == 0)
        throw EKaPrintFormatError(QStringLiteral("No print formats have been defined"));
    if (FActiveFormat < 0 || FActiveFormat >= FPrintFormats.Count())
        throw EKaPrintFormatError(QStringLiteral("Invalid print format "));
}

// ---- Variables

void TKaPrinter::SetVariable(const QString& Name, const QString& Value)
{
    // An existing variable is overwritten, so a name has one entry however often the page loop
    // sets it.
    const int i = FVariables.Find(Name);
    TKaAttributeItem* item = i >= 0 ? FVariables.Items(i) : FVariables.Add();
    item->AttrName = Name;
    item->Value = Value;
}

bool TKaPrinter::HasVariable(const QString& Name) const { return FVariables.Find(Name) >= 0; }

QString TKaPrinter::GetVariable(const QString& Name) const
{
    // An unknown name gives an empty string, the same as a variable whose value is empty.
    // HasVariable tells the two apart.
    const int i = FVariables.Find(Name);
    return i >= 0 ? FVariables.Items(i)->Value : QString();
}

// Replaces each $Name in one pass over the text; inserted values are not scanned again. A ";"
// right after a name only ends it and is dropped, and other characters stay. With DayNumber at 5,
// "$DayNumber;th" gives "5th" and "$DayNumber th" gives "5 th".
QString TKaPrinter::ExpandVariables(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Text[i];
        if (c != u'$') {
            out += c;
            ++i;
            continue;
        }
        // "$$" writes one "$" and starts no reference.
        if (i + 1 < n && Text[i + 1] == u'$') {
            out += c;
            i += 2;
            continue;
        }
        // The name runs over letters, digits and underscores. Afterwards j stands on the character
        // that ended it, or equals n at the end of the text.
        qsizetype j = i + 1;
        while (j < n && (Text[j].isLetterOrNumber() || Text[j] == u'_'))
            ++j;
        const QString name = Text.mid(i + 1, j - i - 1);
        if (name.isEmpty()) {
            // A "$" with no name after it is plain text.
            out += c;
            ++i;
            continue;
        }
        const bool hasTerm = j < n;
        const QChar term = hasTerm ? Text[j] : QChar();
        // These presets hold when there is no link: a known name is replaced by its value, an
        // unknown one vanishes from the text.
        const bool found = HasVariable(name);
        QString value = found ? GetVariable(name) : QString();
        TKaChangeVar change = found ? cvChange : cvRemove;
        if (TKaControlLink* link = Link())
            link->TriggerOnGetVariable(this, name, found, value, change);
        // A "$" ending the name starts the next reference.
        const bool termIsRef = hasTerm && term == u'$';
        // cvIgnore puts the reference back as it was written, with its ";" too, while the other
        // two cases swallow the ";".
        switch (change) {
        case cvChange:
            out += value;
            if (hasTerm && term != u';' && !termIsRef)
                out += term;
            break;
        case cvIgnore:
            out += u'$';
            out += name;
            if (hasTerm && !termIsRef)
                out += term;
            break;
        case cvRemove:
            if (hasTerm && term != u';' && !termIsRef)
                out += term;
            break;
        }
        // In "$A$B" the second "$" is left for the next round. Otherwise the ending character has
        // been dealt with and is stepped over; at the end of the text this gives n + 1, which ends
        // the loop just as well.
        i = termIsRef ? j : j + 1;
    }
    return out;
}

// Fractions are dropped from the day's limits by the casts. A start of 13 gives "1", "13" and
// "PM"; a start of 0 gives "12", "0" and "AM".
void TKaPrinter::SetHourVariables()
{
    const int start = static_cast<int>(FDayStart), stop = static_cast<int>(FDayEnd);
    SetVariable(QStringLiteral("StartHour12"), HourText12(start));
    SetVariable(QStringLiteral("StartHour24"), QString::number(start));
    SetVariable(QStringLiteral("StartHourAMPM"), start > 11 ? QStringLiteral("PM") : QStringLiteral("AM"));
    SetVariable(QStringLiteral("StopHour12"), HourText12(stop));
    SetVariable(QStringLiteral("StopHour24"), QString::number(stop));
    SetVariable(QStringLiteral("StopHourAMPM"), stop > 11 ? QStringLiteral("PM") : QStringLiteral("AM"));
    // Indexed by the value of FGranularity, so the entries must stay in the order of that
    // enumeration.
    static const char* const minutes[] = {"5", "6", "10", "15", "20", "30", "60"};
    SetVariable(QStringLiteral("Granularity"), QString::fromLatin1(minutes[static_cast<int>(FGranularity)]));
}

// Each value is stored twice, under a readable name and under its format pattern, so $DayName and
// $dddd print the same text. ExpandVariables takes no "/" into a name, which leaves $DateSep as
// the way to reach the separator from a caption.
void TKaPrinter::SetDateVariables(TDateTime Date)
{
    static const struct {
        const char* Name;
        const char* Pattern;
    } dateVars[] = {
        {"DayNumber", "d"},     {"DayNumber0", "dd"},   {"DayAbbrev", "ddd"}, {"DayName", "dddd"},
        {"ShortDate", "ddddd"}, {"LongDate", "dddddd"}, {"Era", "e"},         {"Era0", "ee"},
        {"EraAbbrev", "g"},     {"EraName", "gg"},      {"Month", "m"},       {"Month0", "mm"},
        {"MonthAbbv", "mmm"},   {"MonthName", "mmmm"},  {"ShortYear", "yy"},  {"LongYear", "yyyy"},
        {"DateSep", "/"},
    };
    for (const auto& v : dateVars) {
        const QString pattern = QString::fromLatin1(v.Pattern);
        const QString value = FormatDateTime(pattern, Date);
        SetVariable(QString::fromLatin1(v.Name), value);
        SetVariable(pattern, value);
    }
}

void TKaPrinter::SetResourceVariables()
{
    TKaControlLink* link = Link();
    if (!link)
        return;
    // The loop has no early exit: with several data stores beside the link, the last one in the
    // owner's component order is used.
    TKaCustomDataStore* store = nullptr;
    if (TComponent* owner = link->Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<TKaCustomDataStore*>(owner->Components(i)))
                store = s;
    // A link without a form around it still prints its own store's resource.
    if (!store)
        store = link->DataStore();
    if (!store)
        return;
    SetVariable(QStringLiteral("ResourceID"), QString::number(store->ResourceID()));
    if (TKaResource* resource = store->Resource()) {
        SetVariable(QStringLiteral("Resource"), resource->Description());
        SetVariable(QStringLiteral("ResourceNotes"), resource->Notes());
    }
}

// Fills the hour, resource and date variables and returns the link, never null, so callers can
// fire events on it untested. A printer without a link raises here, after its variables have been
// set.
TKaControlLink* TKaPrinter::StartVariables(TDateTime Date)
{
    SetHourVariables();
    SetResourceVariables();
    SetDateVariables(Date);
    TKaControlLink* link = Link();
    if (!link)
        throw EKaPrintFormatError(QStringLiteral("Print controller is not owned by a TKaControlLink!"));
    return link;
}

// ---- Geometry and dates

TDateTime TKaPrinter::NextPageDate(TDateTime Date) const
{
    // An increment of 0 counts as one day, which keeps a range moving. A negative increment gives
    // an earlier date; PrintRangeOn and MoreToPrint detect that by comparing the result with the
    // date passed in.
    const TKaPrintFormatItem* format = FPrintFormats.Items(FActiveFormat);
    if (!format || format->DayInc() == 0)
        return Date + 1;
    return IncDateByUnits(Date, format->DayInc(), format->DayIncUnits());
}

TDateTime TKaPrinter::ElementDate(const TKaPrintFormatElementItem& Element, TDateTime Date) const
{
    // The offset is counted from the page's date, so one page can show several periods: elements
    // with offsets 0, 1 and 2 in weeks show three weeks in a row.
    if (Element.DayOffset() == 0)
        return Date;
    return IncDateByUnits(Date, Element.DayOffset(), Element.DayOffsetUnits());
}

// Each far edge is rounded from the sum of position and size, not from two rounded parts, so
// neighbours meet without a gap. In pixels, Left 0.5 and Width 1 give the edges 0 and 2, and an
// element starting at 1.5 also begins at 2. At 12.5 percent with a width of 25 percent, a page
// 1000 wide gives 125 to 375, before the page's own left edge is added.
QRect TKaPrinter::ElementRect(const TKaPrintFormatElementItem& E, QRect PageRect, int DpiX)
{
    const double W = PageRect.width(), H = PageRect.height();
    int l = 0, t = 0, r = 0, b = 0;
    switch (E.Measurement()) {
    case imAbsolutePixel:
        l = RoundEven(E.Left());
        t = RoundEven(E.Top());
        r = RoundEven(E.Left() + E.Width());
        b = RoundEven(E.Top() + E.Height());
        break;
    case imPercent:
        l = RoundEven(W * E.Left() / 100);
        t = RoundEven(H * E.Top() / 100);
        r = RoundEven((E.Left() + E.Width()) * W / 100);
        b = RoundEven((E.Top() + E.Height()) * H / 100);
        break;
    case imInches:
        l = RoundEven(DpiX * E.Left());
        t = RoundEven(DpiX * E.Top());
        r = RoundEven((E.Left() + E.Width()) * DpiX);
        b = RoundEven((E.Top() + E.Height()) * DpiX);
        break;
    }
    return Rect(l + PageRect.left(), t + PageRect.top(), r + PageRect.left(), b + PageRect.top());
}

// The right and bottom margins are taken off the far edges. On a page at 0,0 that is 1000 wide,
// margins of 5 percent left and 10 percent right leave 50 to 900.
QRect TKaPrinter::MarginRect(QRect Page, int DpiX) const
{
    const double W = Page.width(), H = Page.height();
    int l = Page.left(), t = Page.top(), r = RectRight(Page), b = RectBottom(Page);
    switch (FMarginUnits) {
    case imAbsolutePixel:
        l = RoundEven(FLeftMargin);
        t = RoundEven(FTopMargin);
        r -= RoundEven(FRightMargin);
        b -= RoundEven(FBottomMargin);
        break;
    case imPercent:
        l = RoundEven(W * FLeftMargin / 100);
        t = RoundEven(H * FTopMargin / 100);
        r -= RoundEven(W * FRightMargin / 100);
        b -= RoundEven(H * FBottomMargin / 100);
        break;
    case imInches:
        l = RoundEven(FLeftMargin * DpiX);
        t = RoundEven(FTopMargin * DpiX);
        r -= RoundEven(FRightMargin * DpiX);
        b -= RoundEven(FBottomMargin * DpiX);
        break;
    }
    return Rect(l, t, r, b);
}

// ---- Renderers

TKaLinkableControl* TKaPrinter::HiddenRenderer(TKaItemType Type) const
{
    // The renderers are built on the first request and then kept, which is why a const method has
    // to cast constness away. Their parent is the hidden window, so FHidden holds plain pointers
    // that it must not delete.
    if (!FHiddenWindow) {
        auto* self = const_cast<TKaPrinter*>(this);
        self->FHiddenWindow = std::make_unique<QWidget>();
        QWidget* w = self->FHiddenWindow.get();
        self->FHidden = {new TKaDayView(nullptr, w),  new TKaWeekView(nullptr, w),    new TKaMonthView(nullptr, w),
                         new TKaCalendar(nullptr, w), new TKaContactGrid(nullptr, w), new TKaTaskList(nullptr, w)};
    }
    for (TKaLinkableControl* control : FHidden)
        if (control->GetControlType() == Type)
            return control;
    return nullptr;
}

// A control beside the link is preferred if it is attached to this same link and has the wanted
// type; the first such control is taken. Otherwise a hidden renderer stands in, and the result is
// null if neither exists.
TKaLinkableControl* TKaPrinter::RendererFor(TKaItemType Type) const
{
    TKaControlLink* link = Link();
    if (TComponent* owner = link ? link->Owner() : nullptr)
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TKaLinkableControl*>(owner->Components(i)))
                if (control->ControlLink() == link && control->GetControlType() == Type)
                    return control;
    TKaLinkableControl* hidden = HiddenRenderer(Type);
    // Hidden renderers outlive a single call, so the link's current store is compared before each
    // use and handed over when it has changed.
    if (hidden && link && hidden->DataStore() != link->DataStore())
        hidden->SetDataStore(link->DataStore());
    return hidden;
}

// Prints one page of a list and moves Index on: it comes in as the first row to print and leaves
// as the row for the next page, or negative once the list is finished. Starting at 0 with 20
// reported back, the next page begins at 20. If that page reports 20 again, no progress was made
// and Index becomes -2.
void TKaPrinter::RenderList(TKaLinkableControl* Control, TCanvas* Canvas, QRect Area, TKaRotationAngle Rotation,
                            double Scale, TDateTime Day, int& Index, int LastLine)
{
    // A finished list shows its head only; it is not started again.
    const int first = Index < 0 ? INT_MAX / 2 : Index;
    // A view that returns early (no resource) has printed everything.
    Control->SetLastPrintLine(-2);
    Control->RenderToCanvas(Canvas, Area, Rotation, Scale, Day, first, LastLine, FGranularity, true);
    int next = Control->LastPrintLine();
    // No row fitted: another page would not fit one either.
    if (next >= 0 && next <= first)
        next = -2;
    Index = next;
}

// Draws the active format once for Date. The drawn flags and list indexes it leaves behind are
// what MoreToPrint reads, so a caller that pages must reset the flags before each call.
void TKaPrinter::RenderPage(TCanvas* Canvas, QRect PageRect, TDateTime Date)
{
    CheckFormats();
    // A call outside a running job shows the lists from their first row. During a job FPrinting is
    // set and the indexes carry on from the previous page.
    if (!FPrinting) {
        FTaskIndex = 0;
        FContactIndex = 0;
    }
    StartVariables(Date);
    const int dpiX = DeviceDpi(*Canvas, &QPaintDevice::logicalDpiX);
    const int dpiY = DeviceDpi(*Canvas, &QPaintDevice::logicalDpiY);
    // A device with 600 dots per inch gets a scale of 6.25, a 96 dpi screen gets 1.
    const double scale = static_cast<double>(dpiY) / ScreenPpi;
    const int startLine = HourToLine(FDayStart, FGranularity);
    const int stopLine = HourToLine(FDayEnd, FGranularity);

    const TKaPrintFormatElement* elements = FPrintFormats.Items(FActiveFormat)->Elements();
    // Elements are painted in list order, so a later one covers an earlier one where they overlap.
    for (int i = 0; i < elements->Count(); ++i) {
        const TKaPrintFormatElementItem& e = *elements->Items(i);
        if (!e.Visible())
            continue;
        const QRect area = ElementRect(e, PageRect, dpiX);
        const TDateTime day = ElementDate(e, Date);
        switch (e.ItemType()) {
        case itCaption: {
            // The date variables follow the element's own day, offset included, so they must be
            // set again for each caption before its text is expanded.
            SetDateVariables(day);
            Canvas->SetFont(e.Caption()->Font());
            const QString text = ExpandVariables(e.Caption()->Caption());
            // With a clear brush the text leaves whatever was painted beneath it visible.
            Canvas->Brush().SetStyle(bsClear);
            RotTextOut(Canvas, e.Rotation(), PageRect, area.left(), area.top(), text);
            break;
        }
        case itShape: {
            Canvas->SetPen(e.Shape()->Pen());
            Canvas->SetBrush(e.Shape()->Brush());
            const int l = area.left(), t = area.top(), r = RectRight(area), b = RectBottom(area);
            auto line = [Canvas](int x1, int y1, int x2, int y2) {
                Canvas->MoveTo(x1, y1);
                Canvas->LineTo(x2, y2);
            };
            switch (e.Shape()->Shape()) {
            case ustRectangle: Canvas->Rectangle(l, t, r, b); break;
            case ustTopLine: line(l, t, r, t); break;
            case ustBottomLine: line(l, b, r, b); break;
            case ustLeftLine: line(l, t, l, b); break;
            case ustRightLine: line(r, t, r, b); break;
            case ustTLToBRLine: line(l, t, r, b); break;
            case ustBLToTRLine: line(l, b, r, t); break;
            case ustEllipse: Canvas->Ellipse(l, t, r, b); break;
            }
            break;
        }
        default: {
            // An item type without any renderer is passed over and sets no drawn flag, so it
            // cannot keep a job running.
            TKaLinkableControl* control = RendererFor(e.ItemType());
            if (!control)
                break;
            // Task and contact lists continue by row across pages through RenderList. The other
            // views are bounded by the day's start and stop lines instead and advance by date.
            if (e.ItemType() == itTasks) {
                RenderList(control, Canvas, area, e.Rotation(), scale, day, FTaskIndex, stopLine);
                FTasksDrawn = true;
            } else if (e.ItemType() == itContacts) {
                RenderList(control, Canvas, area, e.Rotation(), scale, day, FContactIndex, stopLine);
                FContactsDrawn = true;
            } else {
                control->RenderToCanvas(Canvas, area, e.Rotation(), scale, day, startLine, stopLine, FGranularity,
                                        true);
                FDateViewDrawn = true;
            }
            break;
        }
        }
    }
}

// Asks whether another page is due, with Date already moved to that page. Dates count only if the
// last page held a date view; an unfinished task or contact list asks for more pages by itself,
// even past the last date. A format of captions and shapes alone therefore ends after one page.
bool TKaPrinter::MoreToPrint(TDateTime Date, TDateTime Last, bool Inclusive) const
{
    if (FDateViewDrawn) {
        // Dates are compared by day; a step that goes backward walks down.
        const bool backward = NextPageDate(Last) < Last;
        // Whole days are compared, so a time of day in either date has no effect. With Inclusive
        // set, a page dated on the last day is still printed; without it, that day is the first
        // one left out.
        const double d = std::floor(Date), l = std::floor(Last);
        if (backward ? (Inclusive ? d >= l : d > l) : (Inclusive ? d <= l : d < l))
            return true;
    }
    if (FTasksDrawn && FTaskIndex >= 0)
        return true;
    return FContactsDrawn && FContactIndex >= 0;
}

// Runs a whole job on a canvas whose page is already open. PageRect is used as given, so the
// caller takes the margins off first; PrintRange does so.
void TKaPrinter::PrintRangeOn(TCanvas* Canvas, QRect PageRect, const std::function<void()>& NewPage,
                              TDateTime StartDate, TDateTime EndDate)
{
    CheckFormats();
    FDateViewDrawn = FTasksDrawn = FContactsDrawn = false;
    FTaskIndex = 0;
    FContactIndex = 0;
    // While this is set, RenderPage leaves the list indexes alone. The rollback restores the old
    // value on an exception too.
    const QScopedValueRollback printing(FPrinting, true);
    TKaControlLink* link = StartVariables(EndDate);

    // The range runs in the direction the format steps.
    TDateTime first = std::min(StartDate, EndDate), last = std::max(StartDate, EndDate);
    // The two dates may come in either order. With days 10 and 12 and a step of -1, the job starts
    // at 12 and walks down to 10.
    if (NextPageDate(last) < last)
        std::swap(first, last);
    int page = 1;
    TDateTime date = first;
    for (;;) {
        // The flags describe one page only. Without this reset, a view drawn on an earlier page
        // would still count in MoreToPrint.
        FDateViewDrawn = FTasksDrawn = FContactsDrawn = false;
        SetDateVariables(date);
        SetVariable(QStringLiteral("Page"), QString::number(page));
        link->TriggerOnPageStart(this, page, date);
        RenderPage(Canvas, PageRect, date);
        const TDateTime next = NextPageDate(date);
        // A step that does not move would print for ever.
        const bool stuck = std::floor(next) == std::floor(date);
        date = next;
        const bool done = stuck || !MoreToPrint(date, last, true);
        link->TriggerOnPageEnd(this, page, date, done);
        if (done)
            break;
        // Called between pages only, so a job ends without an empty sheet.
        NewPage();
        ++page;
    }
}

// Opens a painter on the printer, takes the margins off the page and runs the range. The painter
// is ended on every way out, and an error from the run is passed on.
void TKaPrinter::PrintRange(QPrinter* Printer, TDateTime StartDate, TDateTime EndDate)
{
    CheckFormats();
    QPainter painter;
    if (!painter.begin(Printer))
        throw EKaPrintFormatError(QStringLiteral("The printer could not be started"));
    const QRect page(0, 0, Printer->width(), Printer->height());
    const QRect margins = MarginRect(page, Printer->logicalDpiX());
    try {
        // The canvas borrows the painter and gives its state back before the job ends.
        TCanvas canvas(&painter);
        PrintRangeOn(
            &canvas, margins, [Printer] { Printer->newPage(); }, StartDate, EndDate);
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}

void TKaPrinter::PrintToPdf(const QString& FileName, TDateTime StartDate, TDateTime EndDate)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FileName);
    PrintRange(&printer, StartDate, EndDate);
}

bool TKaPrinter::PrintWithDialog(QWidget* Parent, TDateTime StartDate, TDateTime EndDate)
{
    // Checked before the dialog opens, so nobody picks a printer for a job that cannot run.
    // Cancelling the dialog returns false with nothing printed.
    CheckFormats();
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintRange(&printer, StartDate, EndDate);
    return true;
}

// Renders one page for a caller that keeps the paging state itself. Begin with both indexes at 0
// and Date at the first day, then pass the returned values back in until LastPage is set. EndDate
// is not printed for its own sake: with a daily step from 10 and an EndDate of 12, the dated pages
// are 10 and 11.
void TKaPrinter::RenderPageStep(TCanvas* Canvas, QRect PageRect, bool& LastPage, int& TaskIndex, int& ContactIndex,
                                TDateTime EndDate, TDateTime& Date, int PageNum)
{
    CheckFormats();
    FDateViewDrawn = FTasksDrawn = FContactsDrawn = false;
    // The step leaves the printer's own run as it found it.
    const QScopedValueRollback printing(FPrinting, true);
    const QScopedValueRollback tasks(FTaskIndex);
    const QScopedValueRollback contacts(FContactIndex);
    StartVariables(Date);
    const int dpiX = DeviceDpi(*Canvas, &QPaintDevice::logicalDpiX);
    const QRect margins = MarginRect(PageRect, dpiX);
    const QRect area = Rect(margins.left(), margins.top(), RectRight(margins), RectBottom(margins));

    SetVariable(QStringLiteral("Page"), QString::number(PageNum));
    // The caller's positions are lent to the members that RenderPage works on. They must be copied
    // back before the method returns, because the rollbacks then restore the printer's own values.
    FTaskIndex = TaskIndex;
    FContactIndex = ContactIndex;
    RenderPage(Canvas, area, Date);
    const TDateTime next = NextPageDate(Date);
    const bool stuck = std::floor(next) == std::floor(Date);
    Date = next;
    TaskIndex = FTaskIndex;
    ContactIndex = FContactIndex;
    LastPage = stuck || !MoreToPrint(Date, EndDate, false);
}

// ---- Watchers

void TKaPrinter::AddWatcher(QObject* Window)
{
    if (!Window)
        return;
    // A window is listed once, however often it registers, so it gets one message per change.
    for (const auto& w : FWatchers)
        if (w == Window)
            return;
    FWatchers.emplace_back(Window);
}

void TKaPrinter::RemoveWatcher(QObject* Window)
{
    // Entries whose window has been destroyed are swept out as well, since their QPointer has
    // turned null.
    std::erase_if(FWatchers, [Window](const QPointer<QObject>& w) { return w == Window || w.isNull(); });
}

void TKaPrinter::NotifyFormatWatchers()
{
    // Changes made while a file is being read stay silent here; LoadFormats clears the flag and
    // sends one message at the end.
    if (FReadingFile)
        return;
    for (const auto& w : FWatchers)
        if (w)
            PostMessage(w, CM_KAPRINTFORMATSCHANGED, 0, 0);
}

// ---- Services

TKaComponent* TKaLibraryServices::CreatePrinter(TKaControlLink* Link) { return new TKaPrinter(Link); }
