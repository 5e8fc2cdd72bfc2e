// Rendering speed of the day view: one day of 1,024 heavily overlapping
// timed events drawn at 1920 × 1080 into an image. Target: at most 16 ms
// a render.

#include "KaDayView.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <random>

namespace {

// Fills one day with the number of events given as the benchmark's argument, then times the day
// view drawing that day into an image. The events are added in one batch before the view is
// attached, so the loop covers rendering alone. The fixed seed repeats the same day in every run.
void BM_RenderBusyDay(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TBenchStore store;
    TKaResource* resource = store.Resources()->AddResource(1);
    resource->SetDescription(QStringLiteral("Busy"));
    store.SetResource(resource);
    const TDateTime day = EncodeDate(2024, 6, 3);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> startMinute(7 * 60, 19 * 60);
    std::uniform_int_distribution<int> length(15, 180);
    TKaSchedule* schedule = resource->Schedule();
    schedule->BatchUpdate(true);
    for (int i = 0; i < count; ++i) {
        const int start = startMinute(random);
        // The latest end is minute 1140 + 180 = 1320, 22:00, so no event reaches the next day.
        TKaEvent* e = schedule->AddEvent(i + 1, day + start / 1440.0, day + (start + length(random)) / 1440.0);
        e->SetDescription(QStringLiteral("Event number %1 with some text").arg(i));
        e->SetCategory(i % 10);
    }
    schedule->BatchUpdate(false);

    TKaDayView view;
    view.resize(1920, 1080);
    view.SetDataStore(&store);
    QImage image(1920, 1080, QImage::Format_RGB32);
    int drawn = 0;
    for (auto _ : state) {
        TCanvas canvas(&image);
        view.RenderToCanvas(&canvas, QRect(0, 0, 1920, 1080), ra0, 1.0, day, 14, -1, gr30Min, false);
        // Lets go of the image before its pixels are read.
        canvas.Release();
        benchmark::DoNotOptimize(image.constBits());
        // Index 0 is the first day's layout; its size shows how many events the render really
        // placed.
        drawn = static_cast<int>(view.DayLayouts()[0].size());
    }
    state.counters["laid_out"] = drawn;
}
BENCHMARK(BM_RenderBusyDay)->Arg(1024)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this while the application object is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
