// Print preview speed: page to page through a busy day format (24 events a
// day, caption, day view, month calendar and task list) at 100 % zoom
// (zfActualSize), each step rendering the page and repainting the control.
// Target: under 30 ms a page. Forward steps onto pages not seen before walk
// the printer one page further (two renders); backward steps render from the
// page's record (one render).

#include "KaPrtFmt.h"
#include "KaPrtPrv.h"
#include "Services.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QPageSize>
#include <QPrinter>

#include <memory>
#include <random>

namespace {

// Builds a filled store, a print format and a visible preview, then times steps between the
// preview's pages. The control link ties them together: it takes the store, its printer holds the
// format, and the preview is attached to it last, once everything is set up. Each benchmark makes
// its own fixture, and the fixed random seed gives both the same appointments. Members are
// destroyed in reverse order, so the preview goes before the page printer, link, store and
// services it works with.
struct TBusyDayPreview {
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    TBenchStore store;
    TKaControlLink link;
    QPrinter page{QPrinter::HighResolution};
    std::unique_ptr<TKaPrintPreview> preview;
    static constexpr int Days = 60;
    const TDateTime first = EncodeDate(2026, 3, 1);

    TBusyDayPreview()
    {
        TKaResource* resource = store.Resources()->AddResource(1);
        resource->SetDescription(QStringLiteral("Busy"));
        store.SetResource(resource);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> startMinute(6 * 60, 20 * 60);
        std::uniform_int_distribution<int> length(15, 150);
        TKaSchedule* schedule = resource->Schedule();
        schedule->BatchUpdate(true);
        int id = 0;
        for (int d = 0; d < Days; ++d)
            for (int i = 0; i < 24; ++i) {
                const int start = startMinute(random);
                // Minutes become fractions of a day. The latest start is 1200 and the longest
                // length 150, so an event ends by minute 1350 (22:30) and never crosses midnight.
                TKaEvent* e =
                    schedule->AddEvent(++id, first + d + start / 1440.0, first + d + (start + length(random)) / 1440.0);
                e->SetDescription(QStringLiteral("Appointment %1 with a longer description").arg(id));
            }
        schedule->BatchUpdate(false);
        for (int i = 0; i < 30; ++i)
            resource->Tasks()->AddTask(i + 1)->SetDescription(QStringLiteral("Follow-up item %1").arg(i + 1));

        link.SetDataStore(&store);
        auto* printer = dynamic_cast<TKaPrinter*>(link.Printer());
        printer->SetDayStart(h_06);
        printer->SetDayEnd(h_21);
        TKaPrintFormatItem* format = printer->PrintFormats()->Add();
        format->SetFormatName(QStringLiteral("Busy day"));
        const auto add = [format](TKaItemType Type, double L, double T, double W, double H) {
            TKaPrintFormatElementItem* e = format->Elements()->Add();
            e->SetItemType(Type);
            e->SetLeft(L);
            e->SetTop(T);
            e->SetWidth(W);
            e->SetHeight(H);
            return e;
        };
        // The rectangles share a 100 by 100 area: the day view takes 64 across, and the right
        // column starts at 66 and ends at 66 + 34 = 100.
        add(itCaption, 0, 0, 100, 5)->Caption()->SetCaption(QStringLiteral("$DayName, $LongDate - page $Page"));
        add(itDayView, 0, 6, 64, 94);
        add(itCalendar, 66, 6, 34, 25);
        add(itTasks, 66, 33, 34, 67);

        page.setOutputFormat(QPrinter::PdfFormat);
        page.setPageSize(QPageSize(QPageSize::Letter));
        preview = std::make_unique<TKaPrintPreview>();
        preview->SetPreviewPrinter(&page);
        preview->resize(900, 1000);
        preview->SetZoomFactor(zfActualSize);
        preview->SetStartDate(first);
        // The last day is counted too, hence the - 1: 1 March plus 59 is 29 April, 60 dates in
        // all.
        preview->SetEndDate(first + Days - 1);
        preview->SetControlLink(&link);
        preview->show();
        // Paints at once, so the first paint is not left for the timed loop. It needs the show()
        // before it, as a hidden widget is not painted.
        preview->repaint();
    }
};

void BM_PreviewNextPageBusyDay(benchmark::State& state)
{
    TBusyDayPreview fixture;
    TKaPrintPreview& preview = *fixture.preview;
    for (auto _ : state) {
        if (preview.IsLastPage()) {
            // Going back to the start is setup for the next round, so the clock stands still while
            // the pages are cleared and rendered anew.
            state.PauseTiming();
            preview.ClearPages();
            preview.RenderCurrentPage();
            state.ResumeTiming();
        }
        preview.NextPage();
        // repaint() paints before it returns; update() would only queue a paint, and no event loop
        // runs here to deliver it.
        preview.repaint();
    }
    if (qEnvironmentVariableIsSet("KAMITRA_BENCH_PAGE"))
        preview.PageBitmap().save(qEnvironmentVariable("KAMITRA_BENCH_PAGE"));
    state.counters["page_w"] = preview.PageBitmap().width();
    state.counters["page_h"] = preview.PageBitmap().height();
}
BENCHMARK(BM_PreviewNextPageBusyDay)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_PreviewPriorPageBusyDay(benchmark::State& state)
{
    TBusyDayPreview fixture;
    TKaPrintPreview& preview = *fixture.preview;
    // Starts from the far end, outside the timing, so that there are pages to step back through.
    preview.LastPage();
    for (auto _ : state) {
        if (preview.IsFirstPage()) {
            state.PauseTiming();
            preview.LastPage();
            state.ResumeTiming();
        }
        preview.PriorPage();
        preview.repaint();
    }
}
BENCHMARK(BM_PreviewPriorPageBusyDay)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
