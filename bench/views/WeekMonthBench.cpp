// Rendering speed of the week and month views at 1920 × 1080 over a store
// of 10,000 events in one year (repeating ones included), each beside a raw
// Qt frame that fills, outlines and labels the same rectangles with the
// same texts, measured in the same run. Target: each view at most 1.5 times
// its raw frame. On the two shared cores it was built on: week view
// 2.5 ms against 2.2 ms (1.14x), month view 5.4-5.9 ms against 4.4-4.7 ms
// (1.23-1.26x); the view's times include asking the store for every day.

#include "KaMonthView.h"
#include "KaWeekView.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <random>

namespace {

// Times the week and month views drawing into an image, and beside each a raw frame with the same
// boxes and texts. All four benchmarks share the store that YearStore fills on its first call. The
// view benchmarks run the whole rendering through RenderView in every pass. The raw ones ask a
// view for its layout once, let WeekScene or MonthScene flatten it into a TRawScene, and time only
// DrawRaw replaying that, so layout, store queries and date formatting stay out of the raw time.
constexpr int KaWidth = 1920, KaHeight = 1080;
// The raw scenes carry fixed titles for this date, "Week of Monday, June 10, 2024" and "June
// 2024", so they must change along with it.
const TDateTime Shown = EncodeDate(2024, 6, 12);

// 10,000 events over 2024: 100 repeating ones (daily, weekly, monthly,
// yearly, some all-day) and the rest single, spread over the year's days
// between 07:00 and 19:00, one in twenty all-day.
TBenchStore& YearStore()
{
    // Filled once per process, however often the library calls a benchmark while it settles the
    // number of iterations. Being static, it also outlives the views, which are local to the
    // benchmarks.
    static TBenchStore store;
    static bool filled = false;
    if (filled)
        return store;
    filled = true;
    TKaResource* resource = store.Resources()->AddResource(1);
    store.SetResource(resource);
    TKaSchedule* schedule = resource->Schedule();
    std::mt19937 random(7);
    // Both ends are included: 2024 is a leap year, so offset 365 is 31 December.
    std::uniform_int_distribution<int> dayOf(0, 365);
    std::uniform_int_distribution<int> minuteOf(7 * 60, 19 * 60);
    std::uniform_int_distribution<int> length(15, 120);
    const TDateTime first = EncodeDate(2024, 1, 1);
    const std::uint8_t rules[] = {rcDaily, rcWeekly, rcMonthlyByDate, rcMonthlyByDay, rcYearlyByDate};
    schedule->BatchUpdate(true);
    for (int i = 0; i < 10000; ++i) {
        const TDateTime day = first + dayOf(random);
        const int start = minuteOf(random);
        // The latest end is minute 1140 + 120 = 1260, 21:00 on the same day.
        TKaEvent* e = schedule->AddEvent(i + 1, day + start / 1440.0, day + (start + length(random)) / 1440.0);
        e->SetDescription(QStringLiteral("Event number %1 with some text").arg(i));
        e->SetCategory(i % 10);
        if (i < 100) {
            // The first hundred events go through the five rules in turn, 20 for each, and repeat
            // until the end of the year.
            e->SetRepeatCode(rules[i % 5]);
            e->SetRepeatRangeEnd(EncodeDate(2024, 12, 31));
        }
        // This gives 500 all-day events. Five of them repeat (i = 0, 20, 40, 60, 80), and as those
        // are all multiples of 5 they all have the daily rule.
        if (i % 20 == 0)
            e->SetAllDayEvent(true);
    }
    schedule->BatchUpdate(false);
    return store;
}

// What the raw frame draws: rectangles to fill and outline, texts in
// rectangles, the same as the view's layout holds.
struct TRawScene {
    // Painted in the order added, before all outlines and labels, so a later fill covers an
    // earlier one but never a text.
    std::vector<std::pair<QRect, QColor>> Fills;
    std::vector<QRect> Outlines;
    std::vector<std::pair<QRect, QString>> Labels;
};

void DrawRaw(QImage& Image, const TRawScene& Scene, const QFont& Font)
{
    QPainter p(&Image);
    p.setFont(Font);
    p.fillRect(Image.rect(), Qt::white);
    for (const auto& [r, c] : Scene.Fills)
        p.fillRect(r, c);
    p.setPen(Qt::gray);
    // The pen's right and bottom edges fall one pixel outside the size given, so the rectangle is
    // shrunk to keep its outline within it.
    for (const QRect& r : Scene.Outlines)
        p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    for (const auto& [r, text] : Scene.Labels)
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QFont ViewFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

// Turns the week layout into plain rectangles and finished strings. The texts are built here,
// once, which is why the raw frame pays for drawing them but not for formatting times and dates.
TRawScene WeekScene(const TKaWeekViewLayout& L)
{
    TRawScene scene;
    scene.Fills.emplace_back(L.HeaderBand, QColor(240, 240, 240));
    scene.Labels.emplace_back(L.HeaderBand.adjusted(45, 5, 0, 0), QStringLiteral("Week of Monday, June 10, 2024"));
    for (const TKaWvDayPlace& day : L.Days) {
        scene.Fills.emplace_back(day.Head, QColor(240, 240, 240));
        scene.Outlines.push_back(day.Head);
        scene.Labels.emplace_back(day.Head.adjusted(0, 4, -5, 0),
                                  FormatDateTime(QStringLiteral("dddd mmmm, dd"), day.Date));
        if (!day.AllDayBand.isEmpty())
            scene.Fills.emplace_back(day.AllDayBand, Qt::white);
        for (const TKaWvAllDayPlace& a : day.AllDay) {
            scene.Fills.emplace_back(a.Box, QColor(240, 240, 240));
            scene.Outlines.push_back(a.Box);
            scene.Labels.emplace_back(a.Box.adjusted(7, 3, 0, 0), a.Event->Description());
        }
        // One label per event line, such as "09:00 AM - 10:00 AM:  Event number 7 with some text".
        for (const TKaWvLine& line : day.Lines)
            scene.Labels.emplace_back(line.Rec.adjusted(5, 2, -10, 0),
                                      FormatDateTime(QStringLiteral("hh:mm AM/PM"), line.Event->StartTime()) +
                                          QStringLiteral(" - ") +
                                          FormatDateTime(QStringLiteral("hh:mm AM/PM"), line.Event->EndTime()) +
                                          QStringLiteral(":  ") + line.Event->Description());
        // The marks' rectangles are painted only for a day whose More flag is set.
        for (const QRect& mark : day.Marks)
            if (day.More)
                scene.Fills.emplace_back(mark, Qt::black);
    }
    return scene;
}

// Does for the month what WeekScene does for the week, with one difference in the texts: the
// column headings are all "Wed", which costs a label per column without working out the day names.
TRawScene MonthScene(const TKaMonthViewLayout& L)
{
    TRawScene scene;
    scene.Fills.emplace_back(L.Band, QColor(240, 240, 240));
    scene.Labels.emplace_back(L.Band.adjusted(40, 5, 0, 0), QStringLiteral("June 2024"));
    scene.Fills.emplace_back(L.DayNames, QColor(240, 240, 240));
    for (const QRect& r : L.NameCells)
        scene.Labels.emplace_back(r.adjusted(0, 4, 0, 0), QStringLiteral("Wed"));
    for (const TKaMvCell& cell : L.Cells) {
        // Other cells need no fill of their own, since DrawRaw paints the whole image white first.
        if (cell.OffDay)
            scene.Fills.emplace_back(cell.Fill, QColor(192, 192, 192));
        // The extra pixel cancels the one DrawRaw takes off, so a cell 100 wide is outlined at 100
        // and its right edge lands on the first column of the cell beside it.
        scene.Outlines.push_back(cell.Rec.adjusted(0, 0, 1, 1));
        int y = 0, m = 0, d = 0;
        DecodeDate(cell.Date, y, m, d);
        // A box 20 wide and 16 high that ends at the number's right edge.
        scene.Labels.emplace_back(Rect(cell.NumberRight - 20, cell.NumberTop, cell.NumberRight, cell.NumberTop + 16),
                                  QString::number(d));
        for (const TKaMvLine& line : cell.Lines)
            scene.Labels.emplace_back(line.Rec.adjusted(2, 2, -10, 0), line.Event->Description());
        for (const QRect& mark : cell.Marks)
            if (cell.More)
                scene.Fills.emplace_back(mark, Qt::black);
    }
    return scene;
}

// Works for any view with RenderToCanvas and EventArray. The canvas is opened and released in each
// pass and so counts in the time, as the painter in DrawRaw does for the raw frames.
template <typename TView>
void RenderView(benchmark::State& state, TView& View)
{
    QImage image(KaWidth, KaHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        TCanvas canvas(&image);
        View.RenderToCanvas(&canvas, image.rect(), ra0, 1.0, Shown, -1, -1, gr30Min, false);
        canvas.Release();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = static_cast<double>(View.EventArray().size());
}

void BM_WeekView(benchmark::State& state)
{
    TKaWeekView view;
    view.resize(KaWidth, KaHeight);
    view.SetDataStore(&YearStore());
    RenderView(state, view);
}

// The view here only supplies the layout and is never painted.
void BM_WeekRawFrame(benchmark::State& state)
{
    TKaWeekView view;
    view.resize(KaWidth, KaHeight);
    view.SetDataStore(&YearStore());
    QImage image(KaWidth, KaHeight, QImage::Format_RGB32);
    TCanvas measure(&image);
    const TRawScene scene = WeekScene(view.LayoutFor(measure, image.rect(), ra0, Shown));
    // Released before the loop, because DrawRaw opens its own painter on this image and a QImage
    // takes only one at a time.
    measure.Release();
    const QFont font = ViewFont();
    for (auto _ : state) {
        DrawRaw(image, scene, font);
        benchmark::DoNotOptimize(image.constBits());
    }
    // The number of texts in a frame, to set beside the view's count of lines when comparing the
    // two times.
    state.counters["labels"] = static_cast<double>(scene.Labels.size());
}

void BM_MonthView(benchmark::State& state)
{
    TKaMonthView view;
    view.resize(KaWidth, KaHeight);
    view.SetDataStore(&YearStore());
    view.SetDate(Shown);
    RenderView(state, view);
}

// Follows the same steps as the raw week frame: measure once, release the canvas, then replay the
// scene.
void BM_MonthRawFrame(benchmark::State& state)
{
    TKaMonthView view;
    view.resize(KaWidth, KaHeight);
    view.SetDataStore(&YearStore());
    QImage image(KaWidth, KaHeight, QImage::Format_RGB32);
    TCanvas measure(&image);
    const TRawScene scene = MonthScene(view.LayoutFor(measure, image.rect(), ra0, Shown));
    measure.Release();
    const QFont font = ViewFont();
    for (auto _ : state) {
        DrawRaw(image, scene, font);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["labels"] = static_cast<double>(scene.Labels.size());
}

// Each view is followed by its raw frame; the ratio in the target is the first time divided by the
// second.
BENCHMARK(BM_WeekView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekRawFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthRawFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set ahead of the QApplication so that the views need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
