// The day view's rendering, checked through the layout it draws from (line,
// column and hit rectangles, the level layout) and pixel probes on
// offscreen images. A print rendering is checked through its own layout and
// must leave the one the view keeps from its last screen rendering alone.
#include "KaCanvasUtils.h"
#include "KaDayView.h"

#include "CanvasTestSupport.h"
#include "MemoryDataStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

using namespace kamitra::test;

namespace {

const TDateTime Monday = EncodeDate(2024, 6, 3);

TDateTime At(int hour, int minute = 0, int dayOffset = 0)
{
    return Monday + dayOffset + EncodeTime(hour, minute, 0, 0);
}

class DayViewRender : public ::testing::Test {
protected:
    DayViewRender()
    {
        store.AddResource(1, QStringLiteral("Ada Quill"), true);
        view.SetDataStore(&store);
        view.resize(700, 900);
        view.SetDate(Monday);
    }

    // Keeps the layout drawn: the view's own after a screen rendering,
    // the printout's after a print rendering.
    void Render(int firstLine = 18, int lastLine = -1, bool printMode = false, TDateTime day = Monday,
                TKaRotationAngle rotation = ra0, QSize size = QSize(700, 900))
    {
        image = WhiteImage(size.width(), size.height());
        TCanvas canvas(&image);
        const QRect area = Rect(0, 0, size.width(), size.height());
        const TKaDayViewLayout screen = view.ScreenLayout();
        view.RenderToCanvas(&canvas, area, rotation, 1.0, day, firstLine, lastLine, gr30Min, printMode);
        if (printMode) {
            EXPECT_EQ(view.ScreenLayout(), screen) << "a print rendering changed the screen's layout";
            drawn = view.LayoutFor(canvas, area, rotation, 1.0, day, firstLine, lastLine, true);
        } else {
            drawn = view.ScreenLayout();
        }
    }

    const TKaEventRec* Hit(const TKaEvent* event) const
    {
        for (const TKaEventRec& hit : drawn.Hits) {
            if (!hit.Event)
                break;
            if (hit.Event == event)
                return &hit;
        }
        return nullptr;
    }
    int HitCount() const
    {
        int n = 0;
        for (const TKaEventRec& hit : drawn.Hits) {
            if (!hit.Event)
                break;
            ++n;
        }
        return n;
    }
    const TKaLineRec& Line(int col, int line) const
    {
        return drawn.Lines[static_cast<size_t>(col)][static_cast<size_t>(line)];
    }
    // The events' day: right of the gutter to the column's right edge.
    int DayLeft(int col = 0) const { return drawn.Columns[static_cast<size_t>(col)].Rec.left() + 7 + 1; }
    int DayWidth(int col = 0) const
    {
        const QRect r = drawn.Columns[static_cast<size_t>(col)].Rec;
        return r.left() + r.width() - DayLeft(col);
    }

    TMemoryDataStore store;
    TKaDayView view;
    QImage image;
    TKaDayViewLayout drawn;
};

TEST_F(DayViewRender, TouchingEventsShareLevelZeroAtFullWidth)
{
    TKaEvent* a = store.AddEvent(At(9), At(10), QStringLiteral("A"));
    TKaEvent* b = store.AddEvent(At(10), At(11), QStringLiteral("B"));
    Render();
    ASSERT_EQ(HitCount(), 2);
    for (const TKaEvent* e : {a, b}) {
        const QRect r = Hit(e)->Rec;
        EXPECT_EQ(r.left(), DayLeft() - 1);
        EXPECT_EQ(r.left() + r.width(), DayLeft() - 1 + DayWidth() - 7);
    }
    // A covers 9:00 and 9:30, B starts on the 10:00 line.
    EXPECT_EQ(Hit(a)->Rec.top(), Line(0, 18).Rec.top());
    EXPECT_EQ(Hit(a)->Rec.top() + Hit(a)->Rec.height(), Line(0, 19).Rec.top() + Line(0, 19).Rec.height() + 1);
    EXPECT_EQ(Hit(b)->Rec.top(), Line(0, 20).Rec.top());
}

// The schedule hands events over by start, then end: C (9-10) and D
// (10-11) come before A (9-12), so they share level 0 and A takes level 1.
TEST_F(DayViewRender, OverlappingEventsStandSideBySide)
{
    TKaEvent* x = store.AddEvent(At(8), At(9), QStringLiteral("X"));
    TKaEvent* a = store.AddEvent(At(9), At(12), QStringLiteral("A"));
    TKaEvent* c = store.AddEvent(At(9), At(10), QStringLiteral("C"));
    TKaEvent* d = store.AddEvent(At(10), At(11), QStringLiteral("D"));
    Render(14);
    const int half = DayWidth() / 2;
    EXPECT_EQ(Hit(x)->Rec.width(), DayWidth() - 7);
    EXPECT_EQ(Hit(a)->Rec.left(), DayLeft() + half);
    EXPECT_EQ(Hit(a)->Rec.width(), half - 7);
    for (const TKaEvent* e : {c, d}) {
        EXPECT_EQ(Hit(e)->Rec.left(), DayLeft() - 1);
        EXPECT_EQ(Hit(e)->Rec.width(), half - 7);
    }
    const TKaDvEventArray& layout = view.DayLayouts()[0];
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[3].Event, a);
    EXPECT_EQ(layout[3].Level, 1);
    EXPECT_EQ(layout[3].WidthDivisor, 2);
}

TEST_F(DayViewRender, ThreeMutualOverlapsTakeAThirdEach)
{
    TKaEvent* e[3] = {store.AddEvent(At(9), At(12), "A"), store.AddEvent(At(10), At(13), "B"),
                      store.AddEvent(At(11), At(14), "C")};
    Render();
    const int third = DayWidth() / 3;
    EXPECT_EQ(Hit(e[0])->Rec.left(), DayLeft() - 1);
    EXPECT_EQ(Hit(e[1])->Rec.left(), DayLeft() + third);
    EXPECT_EQ(Hit(e[2])->Rec.left(), DayLeft() + 2 * third);
    for (TKaEvent* ev : e)
        EXPECT_EQ(Hit(ev)->Rec.width(), third - 7);
}

// Laid out at its time on the day shown, a repeating event overlaps what
// it meets there even though its own dates lie earlier.
TEST_F(DayViewRender, RepeatingEventOverlapsOnALaterDay)
{
    TKaEvent* daily = store.AddEvent(At(9, 0, -3), At(10, 0, -3), QStringLiteral("Stand-up"));
    daily->SetRepeatCode(rcDaily);
    daily->SetRepeatRangeEnd(At(0, 0, 30));
    TKaEvent* once = store.AddEvent(At(9, 30), At(10, 30), QStringLiteral("Review"));
    Render();
    ASSERT_NE(Hit(daily), nullptr);
    ASSERT_NE(Hit(once), nullptr);
    EXPECT_EQ(Hit(daily)->Rec.width(), DayWidth() / 2 - 7);
    EXPECT_EQ(Hit(once)->Rec.left(), DayLeft() + DayWidth() / 2);
}

TEST_F(DayViewRender, EventEndingAtMidnightRunsToTheLastLine)
{
    TKaEvent* late = store.AddEvent(At(22), At(0, 0, 1), QStringLiteral("Night shift"));
    Render(40);
    const QRect last = Line(0, 47).Rec;
    ASSERT_GE(last.top(), 0);
    EXPECT_EQ(Hit(late)->Rec.top(), Line(0, 44).Rec.top());
    EXPECT_EQ(Hit(late)->Rec.top() + Hit(late)->Rec.height(), last.top() + last.height() + 1);
}

TEST_F(DayViewRender, StripMarksTheExactTimesInsideWholeLines)
{
    store.CategoryColorMap()->Category0()->SetBackgroundColor(clWhite);
    TKaEvent* e = store.AddEvent(At(9, 10), At(9, 50), QStringLiteral("Short"));
    Render();
    const QRect box = Hit(e)->Rec;
    const int rowHeight = view.RowHeight();
    EXPECT_EQ(box.top(), Line(0, 18).Rec.top());
    const int inset = 10 * rowHeight / 30;
    const int stripX = box.left() - 3;  // level 0: the strip lies in the gutter
    const int top = box.top();
    const int bottom = Line(0, 19).Rec.top() + Line(0, 19).Rec.height();
    EXPECT_EQ(PixelColor(image, stripX, top + inset), clNavy);
    EXPECT_NE(PixelColor(image, stripX, top + inset - 1), clNavy);
    EXPECT_EQ(PixelColor(image, stripX, bottom - inset - 1), clNavy);
    EXPECT_NE(PixelColor(image, stripX, bottom - inset), clNavy);
}

TEST_F(DayViewRender, WeekendsSkippedFromASaturday)
{
    view.SetNumDays(3);
    view.SetIncludeWeekends(false);
    Render(18, -1, false, EncodeDate(2024, 6, 1));
    ASSERT_EQ(view.ColRects().size(), 3u);
    EXPECT_EQ(view.ColRects()[0].Date, EncodeDate(2024, 6, 3));
    EXPECT_EQ(view.ColRects()[2].Date, EncodeDate(2024, 6, 5));
}

TEST_F(DayViewRender, LastColumnIsWiderByTheRemainder)
{
    view.SetNumDays(3);
    Render();
    const int room = 700 - view.RowHeadWidth() - 14 - 1;
    const QRect first = view.ColRects()[0].Rec;
    const QRect last = view.ColRects()[2].Rec;
    EXPECT_EQ(first.width(), room / 3);
    EXPECT_EQ(last.width(), room / 3 + room % 3);
    EXPECT_EQ(first.left(), 2 + view.RowHeadWidth());
    EXPECT_EQ(last.left() + last.width(), 2 + view.RowHeadWidth() + room);
}

TEST_F(DayViewRender, RequestedLinesWinOverTheScrollPosition)
{
    view.SetTopLine(0);
    Render(14, 36);
    EXPECT_EQ(view.VisibleLines(), 24);
    EXPECT_EQ(Line(0, 13).Rec, Rect(-1, -1, -1, -1));
    EXPECT_EQ(Line(0, 14).Rec.top(), view.ColRects()[0].Rec.top());
    EXPECT_EQ(Line(0, 15).Rec.top(), view.ColRects()[0].Rec.top() + view.RowHeight());
    EXPECT_EQ(view.TopLine(), 0);
}

TEST_F(DayViewRender, CellsShowActiveInactiveAndWeekendColours)
{
    view.SetNumDays(6);  // Monday to Saturday
    view.TimeSlotColors()->ActiveRange()->SetRangeEnd(h_17);
    view.TimeSlotColors()->ActiveRange()->SetRangeBegin(h_08);
    Render(14, -1, false, Monday, ra0, QSize(1400, 900));
    auto probe = [&](int col, int line) {
        const QRect r = Line(col, line).Rec;
        return PixelColor(image, r.left() + r.width() / 2, r.top() + r.height() / 2);
    };
    EXPECT_EQ(probe(0, 15), view.TimeSlotColors()->Inactive());  // 7:30
    EXPECT_EQ(probe(0, 16), view.TimeSlotColors()->Active());    // 8:00
    EXPECT_EQ(probe(0, 33), view.TimeSlotColors()->Active());    // 16:30
    EXPECT_EQ(probe(0, 34), view.TimeSlotColors()->Inactive());  // 17:00
    EXPECT_EQ(probe(5, 20), view.TimeSlotColors()->Weekend());   // Saturday

    Render(14, -1, true, Monday, ra0, QSize(1400, 900));
    EXPECT_EQ(probe(0, 15), clWhite);
    EXPECT_EQ(probe(5, 20), clWhite);
}

TEST_F(DayViewRender, PrintModeShowsNoSelectionAndNoIcons)
{
    TBitmap bell(12, 12);
    bell.SetImage([] {
        QImage red(12, 12, QImage::Format_RGB32);
        red.fill(Qt::red);
        return red;
    }());
    view.IconAttributes()->SetAlarmBitmap(&bell);
    TKaEvent* e = store.AddEvent(At(9), At(10), QStringLiteral("Alarmed"));
    e->SetAlarmSet(true);

    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view.hasFocus());
    view.SetActiveRow(22);
    view.SetActiveCol(0);

    Render();
    const QRect cell = Line(0, 22).Rec;
    EXPECT_EQ(PixelColor(image, cell.left() + 20, cell.top() + 5), ColorToRGB(clHighlight));
    const QRect icons = Hit(e)->IconRect;
    EXPECT_EQ(icons.width(), 12 + 2);
    EXPECT_EQ(PixelColor(image, icons.left() + 4, icons.top() + 4), clRed);

    Render(18, -1, true);
    EXPECT_NE(PixelColor(image, cell.left() + 20, cell.top() + 5), ColorToRGB(clHighlight));
    EXPECT_EQ(Hit(e)->IconRect.width(), 0);
    EXPECT_EQ(CountInk(image, Hit(e)->Rec) > 0, true);
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += PixelColor(image, x, y) == clRed;
    EXPECT_EQ(red, 0);
}

TEST_F(DayViewRender, OwnerDrawnHourColumnKeepsTheLineCount)
{
    Render();
    const int lines = view.VisibleLines();
    int drawnLines = 0;
    for (const TKaLineRec& l : view.LineMatrix()[0])
        drawnLines += l.Rec.top() >= 0;

    QRect handed;
    int handedHeight = 0;
    view.OwnerDrawRowHeader = [&](TObject*, TCanvas* canvas, QRect r, int rowHeight, bool& drawn) {
        canvas->Brush().SetColor(clLime);
        canvas->FillRect(r);
        handed = r;
        handedHeight = rowHeight;
        drawn = true;
    };
    Render();
    EXPECT_EQ(view.VisibleLines(), lines);
    int ownerLines = 0;
    for (const TKaLineRec& l : view.LineMatrix()[0])
        ownerLines += l.Rec.top() >= 0;
    EXPECT_EQ(ownerLines, drawnLines);
    EXPECT_EQ(handedHeight, view.RowHeight());
    EXPECT_EQ(handed.top(), view.ColRects()[0].Rec.top());
    EXPECT_EQ(PixelColor(image, handed.left() + 5, handed.top() + 40), clLime);
}

// Owner-drawn cells still get their lines recorded, so events are placed
// and hit-tested over them.
TEST_F(DayViewRender, EventsAreLaidOverOwnerDrawnCells)
{
    TKaEvent* e = store.AddEvent(At(9), At(10), QStringLiteral("Over drawn cells"));
    int calls = 0;
    view.OwnerDrawCells = [&](TObject*, TCanvas* canvas, QRect r, int, bool& drawn) {
        canvas->Brush().SetColor(clLime);
        canvas->FillRect(r);
        ++calls;
        drawn = true;
    };
    Render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Line(0, 18).Rec.left(), DayLeft());
    ASSERT_NE(Hit(e), nullptr);
    EXPECT_EQ(Hit(e)->Rec.top(), Line(0, 18).Rec.top());
    const QRect free = Line(0, 24).Rec;
    EXPECT_EQ(PixelColor(image, free.left() + 10, free.top() + 5), clLime);
}

// With hourly label granularity every line carries "h:suffix" in the
// minute font at the right; otherwise only an hour's first line does.
TEST_F(DayViewRender, HourlyLabelGranularityLabelsEveryLine)
{
    auto suffixInk = [&](TKaGranularity labels) {
        image = WhiteImage(700, 900);
        {
            TCanvas canvas(&image);
            view.RenderToCanvas(&canvas, Rect(0, 0, 700, 900), ra0, 1.0, Monday, 18, -1, labels, false);
        }
        // The second line drawn (9:30 at 30 minutes), where a suffix would stand.
        const int right = 2 + view.RowHeadWidth();
        const int top = view.ColRects()[0].Rec.top() + view.RowHeight();
        int dark = 0;
        for (int y = top + 5; y < top + view.RowHeight() - 1; ++y)
            for (int x = right - 30; x < right - 7; ++x)
                dark += IsDark(image, x, y);
        return dark;
    };
    EXPECT_EQ(suffixInk(gr30Min), 0);
    EXPECT_GT(suffixInk(gr60Min), 10);
}

TEST_F(DayViewRender, AllDayBandPushesTheGridDown)
{
    view.SetNumDays(2);
    Render();
    const int plainTop = view.ColRects()[0].Rec.top();

    TKaEvent* first = store.AddEvent(At(0), At(23, 59), QStringLiteral("Holiday"));
    first->SetAllDayEvent(true);
    TKaEvent* second = store.AddEvent(At(0, 0, 1), At(23, 59, 1), QStringLiteral("Offsite"));
    second->SetAllDayEvent(true);
    Render();
    TCanvas measure(&image);
    measure.SetFont(*view.AllDayEventAttributes()->Font());
    const int h = measure.TextHeight(QStringLiteral("Kamitra")) + 5;
    // One all-day event on each day: both get a row of the band.
    EXPECT_EQ(view.ColRects()[0].Rec.top(), plainTop + 2 * h + 10);
    ASSERT_NE(Hit(first), nullptr);
    EXPECT_EQ(Hit(first)->IconRect, Rect(-1, -1, -1, -1));
    EXPECT_EQ(Hit(second)->Rec.top(), Hit(first)->Rec.top() + h);
    // All-day events do not appear among the timed ones.
    EXPECT_TRUE(view.DayLayouts()[0].empty());
}

// A week with a holiday on Wednesday and a conference from Tuesday to
// Thursday: each box covers its days' columns only, on screen and in print,
// and each event keeps its row of the band.
TEST_F(DayViewRender, AllDayBoxesCoverOnlyTheirDays)
{
    view.SetNumDays(7);
    view.AllDayEventAttributes()->SetEventBorderColor(clRed);
    TKaEvent* holiday = store.AddEvent(At(0, 0, 2), At(23, 59, 2), QStringLiteral("Holiday"));
    holiday->SetAllDayEvent(true);
    TKaEvent* conference = store.AddEvent(At(0, 0, 1), At(23, 59, 1), QStringLiteral("Conference"));
    conference->SetAllDayEvent(true);
    conference->SetEndTime(At(23, 59, 3));
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "print" : "screen");
        Render(18, -1, print, Monday, ra0, QSize(1100, 900));
        ASSERT_EQ(drawn.Columns.size(), 7u);
        const auto column = [this](int c) { return drawn.Columns[static_cast<size_t>(c)].Rec; };
        const TKaEventRec* h = Hit(holiday);
        const TKaEventRec* c = Hit(conference);
        ASSERT_NE(h, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(HitCount(), 2);
        // Inside the days' columns, and clear of the days around them.
        EXPECT_GT(h->Rec.left(), column(2).left());
        EXPECT_LT(RectRight(h->Rec), RectRight(column(2)));
        EXPECT_GT(c->Rec.left(), column(1).left());
        EXPECT_LT(c->Rec.left(), RectRight(column(1)));
        EXPECT_GT(RectRight(c->Rec), column(3).left());
        EXPECT_LT(RectRight(c->Rec), RectRight(column(3)));
        // Rows in the order the days meet the events, one text line apart:
        // Tuesday's conference above Wednesday's holiday.
        ASSERT_EQ(drawn.AllDay.size(), 2u);
        EXPECT_EQ(drawn.AllDay[0].Event, conference);
        EXPECT_EQ(h->Rec.top() - c->Rec.top(), drawn.AllDay[0].Box.height());
        // The boxes' top edges: drawn over their own days, nowhere else.
        const TColor border = print ? clBlack : clRed;
        for (const TKaDvAllDayPlace& place : drawn.AllDay)
            for (int col = 0; col < 7; ++col) {
                const bool covered = col >= place.FirstColumn && col <= place.LastColumn;
                EXPECT_EQ(PixelColor(image, column(col).center().x(), place.Box.top()) == border, covered)
                    << place.Event->Description().toStdString() << " over column " << col;
            }
    }
}

TEST_F(DayViewRender, TextThatDoesNotFitIsMarked)
{
    view.SetDotDotDotColor(clRed);
    TKaEvent* e = store.AddEvent(At(9), At(9, 30),
                                 QStringLiteral("A description far too long for a single half-hour line of the view "
                                                "so that most of it cannot be shown at all"));
    TKaEvent* fits = store.AddEvent(At(11), At(12), QStringLiteral("Lunch"));
    Render();
    const QRect box = Hit(e)->Rec;
    const int right = box.left() + box.width(), bottom = box.top() + box.height() - 1;
    for (int dx : {20, 13, 6})
        EXPECT_EQ(PixelColor(image, right - dx + 1, bottom - 6), clRed) << dx;
    const QRect ok = Hit(fits)->Rec;
    EXPECT_NE(PixelColor(image, ok.left() + ok.width() - 19, ok.top() + ok.height() - 7), clRed);
}

TEST_F(DayViewRender, DrawHooksSeeTheBoxesAndTheActiveEvent)
{
    TKaEvent* a = store.AddEvent(At(9), At(12), QStringLiteral("A"));
    TKaEvent* c = store.AddEvent(At(9), At(10), QStringLiteral("C"));
    view.SetActiveEvent(c);
    struct Seen {
        TKaEvent* event;
        bool active;
        QRect rect;
    };
    std::vector<Seen> before, after;
    view.OnBeforeDrawEvent = [&](TObject*, TKaEvent* ev, bool active, TCanvas* canvas, QRect r, QRect) {
        before.push_back({ev, active, r});
        canvas->Font().SetColor(clRed);  // undone after the hook
    };
    view.OnAfterDrawEvent = [&](TObject*, TKaEvent* ev, bool active, TCanvas*, QRect r, QRect) {
        after.push_back({ev, active, r});
    };
    Render();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    // C starts the day's order (level 0); A stands beside it (level 1).
    EXPECT_EQ(before[0].event, c);
    EXPECT_TRUE(before[0].active);
    EXPECT_EQ(before[0].rect, Hit(c)->Rec.adjusted(0, 0, 0, -1));
    EXPECT_EQ(before[1].event, a);
    EXPECT_FALSE(before[1].active);
    // Level 1: the rectangle leaves out the strip at the box's left.
    EXPECT_EQ(before[1].rect.left(), Hit(a)->Rec.left() + 7);
    EXPECT_EQ(after[1].rect, before[1].rect);
    int redText = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            redText += PixelColor(image, x, y) == clRed;
    EXPECT_EQ(redText, 0);
}

TEST_F(DayViewRender, TurnedQuarterFillsTheViewportSideways)
{
    Render(18, -1, false, Monday, ra90, QSize(900, 700));
    // The logical width is the image's height.
    const QRect col = view.ColRects()[0].Rec;
    EXPECT_EQ(col.left() + col.width(), 2 + view.RowHeadWidth() + (700 - view.RowHeadWidth() - 14 - 1));
    // The corner cell (logical top-left) lies at the image's top-right.
    EXPECT_EQ(PixelColor(image, 900 - 10, 10), ColorToRGB(clBtnFace));
    // The first drawn line's cells run down the image just left of the headers.
    const QRect line = Line(0, 18).Rec;
    const QPoint mid(line.left() + line.width() / 2, line.top() + line.height() / 2);
    EXPECT_EQ(PixelColor(image, 900 - mid.y(), mid.x()), view.TimeSlotColors()->Weekday());
}

// Printing renders through the view registered with the control link, the
// one on screen. The printout lays itself out; what the screen's clicks are
// tested against stays as the screen painted it.
TEST_F(DayViewRender, PrintingThroughTheViewLeavesTheScreenLayoutAlone)
{
    TKaEvent* standing = store.AddEvent(At(9), At(10), QStringLiteral("Standing"));
    TKaEvent* beside = store.AddEvent(At(9, 30), At(11), QStringLiteral("Beside"));
    TKaEvent* tuesday = store.AddEvent(At(14, 0, 1), At(15, 0, 1), QStringLiteral("Tuesday only"));
    TKaEvent* allDay = store.AddEvent(At(0, 0, 1), At(23, 59, 1), QStringLiteral("Away"));
    allDay->SetAllDayEvent(true);
    view.SetTopHour(h_08);
    (void)view.grab();  // the widget paints itself

    const TKaDayViewLayout screen = view.ScreenLayout();
    const TKaEventArray hits = view.EventArray();
    const int visible = view.VisibleLines();
    const QRect today = view.findChild<QToolButton*>(QStringLiteral("TodayButton"))->geometry();
    ASSERT_EQ(hits.size(), 2u);
    const QPoint onStanding = hits[0].Event == standing ? hits[0].Rec.center() : hits[1].Rec.center();
    auto eventAt = [](const TKaEventArray& entries, QPoint p) -> TKaEvent* {
        for (const TKaEventRec& hit : entries)
            if (hit.Rec.contains(p, true))
                return hit.Event;
        return nullptr;
    };
    ASSERT_EQ(eventAt(view.EventArray(), onStanding), standing);

    // Another day, turned, scaled and cut to other lines on a larger page.
    QImage page = WhiteImage(1200, 800);
    const QRect area = Rect(40, 30, 1160, 770);
    TKaDayViewLayout printed;
    {
        TCanvas canvas(&page);
        view.RenderToCanvas(&canvas, area, ra270, 1.5, Monday + 1, 20, 34, gr60Min, true);
        printed = view.LayoutFor(canvas, area, ra270, 1.5, Monday + 1, 20, 34, true);
    }
    EXPECT_EQ(view.ScreenLayout(), screen);
    EXPECT_EQ(view.EventArray(), hits);
    EXPECT_EQ(view.VisibleLines(), visible);
    EXPECT_EQ(view.findChild<QToolButton*>(QStringLiteral("TodayButton"))->geometry(), today);
    EXPECT_EQ(eventAt(view.EventArray(), onStanding), standing);
    EXPECT_NE(eventAt(view.EventArray(), onStanding), beside);

    // The page had a layout of its own: Tuesday's events, its lines.
    EXPECT_EQ(printed.FirstLine, 20);
    EXPECT_EQ(printed.VisibleLines, 34 - 20 + 2);
    ASSERT_EQ(printed.Hits.size(), 2u);
    EXPECT_EQ(printed.Hits[0].Event, allDay);
    EXPECT_EQ(printed.Hits[1].Event, tuesday);
    EXPECT_GT(CountInk(page, Rect(0, 0, 1200, 800)), 0);
}

}  // namespace
