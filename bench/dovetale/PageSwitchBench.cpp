// Switching Dovetale's pages with the navigation bar over a resource with
// 10,000 events, 200 contacts and 200 tasks: a click on a page's item and
// the window's repaint, offscreen. Settings and data live in a private
// temporary folder.
#include "DovetaleU1.h"
#include "KaNavBar.h"
#include "KaPrtFmt.h"
#include "SeedData.h"
#include "Services.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QTemporaryDir& Private()
{
    static QTemporaryDir dir;
    return dir;
}

void ClickNav(TKaNavBar* Bar, QPoint P)
{
    QTest::mouseMove(Bar, P);
    QTest::mouseClick(Bar, Qt::LeftButton, {}, P);
}

void BM_SwitchPages(benchmark::State& State)
{
    TKaLibraryServices services;
    TScopedService<TKaServices> scope{services};
    const QString folder = Private().path() + QStringLiteral("/data");
    // The benchmark runs this function more than once; the data is made once.
    static const bool seeded = (SeedDovetale(folder, Now()), true);
    (void)seeded;
    std::unique_ptr<TMainForm> window = OpenDovetale(TPlannerOptions{.DataGiven = true, .DataFolder = folder});
    if (!window) {
        State.SkipWithError("Dovetale did not start");
        return;
    }
    window->show();
    window->repaint();
    // Made right after the first paint: not part of a switch.
    window->CreatePages();
    TKaNavBar* bar = window->KaNavBar1;
    // Calendar, contacts, tasks in the first folder; resources in the second.
    const int items[] = {0, 1, 2};
    for (auto _ : State) {
        for (int item : items) {
            ClickNav(bar, bar->Layout().Items[static_cast<size_t>(item)].IconRect.center());
            window->repaint();
        }
        ClickNav(bar, bar->Layout().FolderRects[1].center());
        ClickNav(bar, bar->Layout().Items[0].IconRect.center());
        window->repaint();
        ClickNav(bar, bar->Layout().FolderRects[0].center());
    }
    // Four page switches (and two folder changes) per round.
    State.SetItemsProcessed(State.iterations() * 4);
}
BENCHMARK(BM_SwitchPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    Private();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Private().path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Private().path() + QStringLiteral("/share")));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovetale"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
