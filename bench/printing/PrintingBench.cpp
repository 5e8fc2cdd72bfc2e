// Printing speed: a year of day pages from a busy store to PDF (target: at
// least 50 pages a second), and loading and saving a print-format file of
// 5,000 elements (compare with the XML reader's throughput in bench/xml).

#include "KaPrtFmt.h"
#include "Services.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <random>

namespace {

// Times two separate jobs: printing a year of day pages to a PDF, and a load and save round trip
// of a print-format file. The first fills a store, reaches the printer through a control link and
// counts pages in the link's page-start callback. The second writes its input file with one
// printer and runs the timed round trips with another. Setup stays outside the timed loops, and
// the output goes to temporary directories that are removed when each function returns.
void BM_PrintYearOfDayPages(benchmark::State& state)
{
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TBenchStore store;
    TKaResource* resource = store.Resources()->AddResource(1);
    resource->SetDescription(QStringLiteral("Busy"));
    store.SetResource(resource);
    const TDateTime first = EncodeDate(2026, 1, 1);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> startMinute(7 * 60, 18 * 60);
    std::uniform_int_distribution<int> length(15, 120);
    TKaSchedule* schedule = resource->Schedule();
    schedule->BatchUpdate(true);
    int id = 0;
    for (int d = 0; d < 365; ++d)
        for (int i = 0; i < 12; ++i) {
            const int start = startMinute(random);
            // The latest end is minute 1080 + 120 = 1200, 20:00 on the same day. The ids run from
            // 1 to 365 * 12 = 4380.
            TKaEvent* e =
                schedule->AddEvent(++id, first + d + start / 1440.0, first + d + (start + length(random)) / 1440.0);
            e->SetDescription(QStringLiteral("Appointment %1").arg(id));
        }
    schedule->BatchUpdate(false);

    TKaControlLink link;
    link.SetDataStore(&store);
    auto* printer = dynamic_cast<TKaPrinter*>(link.Printer());
    TKaPrintFormatItem* format = printer->PrintFormats()->Add();
    format->SetFormatName(QStringLiteral("Day"));
    TKaPrintFormatElementItem* caption = format->Elements()->Add();
    caption->SetItemType(itCaption);
    caption->Caption()->SetCaption(QStringLiteral("$DayName, $LongDate - page $Page"));
    TKaPrintFormatElementItem* view = format->Elements()->Add();
    view->SetItemType(itDayView);
    view->SetTop(5);
    view->SetHeight(95);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("year.pdf"));
    int pages = 0;
    for (auto _ : state) {
        // Restarted for every pass, so that after the loop it holds the pages of one print run.
        // The callback captures it by reference and must not outlive this function.
        pages = 0;
        link.OnPageStart = [&pages](TObject*, int, TDateTime) { ++pages; };
        printer->PrintToPdf(pdf, first, first + 364);
    }
    state.counters["pages"] = pages;
    // Pages of one run times the runs, divided by the measured time: 365 pages printed twice in 10
    // seconds would give 73.
    state.counters["pages_per_s"] = benchmark::Counter(
        static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(pdf).size());
}
BENCHMARK(BM_PrintYearOfDayPages)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LoadSave5000Elements(benchmark::State& state)
{
    TKaPrinter source;
    for (int f = 0; f < 50; ++f) {
        TKaPrintFormatItem* format = source.PrintFormats()->Add();
        format->SetFormatName(QStringLiteral("Format %1").arg(f));
        for (int i = 0; i < 100; ++i) {
            TKaPrintFormatElementItem* e = format->Elements()->Add();
            e->SetItemType(static_cast<TKaItemType>(i % 8));
            // The ampersand here and the angle brackets in the caption make the XML code escape
            // them on saving and restore them on loading.
            e->SetElementName(QStringLiteral("Element %1 & more").arg(i));
            e->SetLeft(i * 0.25);
            e->Caption()->SetCaption(QStringLiteral("Caption $Page <%1>").arg(i));
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xml"));
    source.SaveFormats(path);
    // Taken once, before the loop rewrites the file. The rate below counts these bytes once per
    // round trip, not once for the load and again for the save.
    const double bytes = static_cast<double>(QFileInfo(path).size());
    TKaPrinter printer;
    for (auto _ : state) {
        printer.LoadFormats(path, false);
        printer.SaveFormats(path);
    }
    state.counters["file_bytes"] = bytes;
    state.counters["load_save_bytes_per_s"] =
        benchmark::Counter(bytes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadSave5000Elements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
