// Rendering speed of the task list: 10,000 tasks of one resource, a third
// of them completed, sorted, filtered and drawn at 1920 × 1080 into an
// image from the middle of the list. Target: at most 16 ms a render.

#include "KaTaskList.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <random>

namespace {

void BM_RenderLongTaskList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TBenchStore store;
    TKaResource* resource = store.Resources()->AddResource(1);
    resource->SetDescription(QStringLiteral("Busy"));
    store.SetResource(resource);
    const TDateTime today = EncodeDate(2024, 6, 3);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> dueDay(-60, 60);
    TKaTasks* tasks = resource->Tasks();
    tasks->BatchUpdate(true);
    for (int i = 0; i < count; ++i) {
        TKaTask* task = tasks->AddTask(i + 1);
        task->SetDescription(QStringLiteral("Task number %1 with some text").arg(i));
        task->SetDueDate(i % 7 == 0 ? 0 : today + dueDay(random));
        if (i % 3 == 0)
            task->SetComplete(true);
    }
    tasks->BatchUpdate(false);

    TKaTaskList list;
    list.resize(1920, 1080);
    list.SetDataStore(&store);
    list.DisplayOptions()->SetShowCompletedTasks(true);
    QImage image(1920, 1080, QImage::Format_RGB32);
    int drawn = 0;
    for (auto _ : state) {
        TCanvas canvas(&image);
        list.RenderToCanvas(&canvas, QRect(0, 0, 1920, 1080), ra0, 1.0, today, count / 2, -1, gr30Min, false);
        canvas.Release();
        benchmark::DoNotOptimize(image.constBits());
        drawn = list.VisibleCount();
    }
    state.counters["drawn"] = drawn;
    list.SetDataStore(nullptr);
}
BENCHMARK(BM_RenderLongTaskList)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
