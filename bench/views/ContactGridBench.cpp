// The contact grid with 10,000 contacts: one screen page laid out and drawn
// (scrolled to the middle of the list) beside a plain QPainter frame that
// draws the same cards' rectangles and texts, timed in the same loop so the
// ratio compares like with like (target: the grid at most 1.5 times the raw
// frame); and jumping to a letter, against a walk of the whole list.

#include "KaCanvasUtils.h"
#include "KaConst.h"
#include "KaContactGrid.h"
#include "KaMisc.h"

#include "BenchStore.h"

#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <random>

namespace {

// Fills a store with contacts from a fixed random seed, then times painting a page of cards and
// searching by letter. The paint benchmark takes the grid's layout once and, in every pass, times
// the grid's full rendering and then DrawRawFrame, which replays that layout with plain QPainter
// calls. The two search benchmarks look up the same 26 letters, one through the grid and one
// through the contact list. The contacts must stay unchanged after the layout is taken, because
// its cards refer to them by index.
constexpr int ContactCount = 10000;

// The remainders of i decide which fields are filled, so cards differ in their number of lines:
// contact 0 has a company, a second phone and an e-mail but no address, while contact 1 has an
// address and none of the others.
void FillContacts(TBenchStore& Store)
{
    TKaResource* resource = Store.Resources()->AddResource(1);
    resource->SetDescription(QStringLiteral("Directory"));
    Store.SetResource(resource);
    static const char* const syllables[] = {"an",  "ber", "cal", "dor", "el",  "fen", "gar", "hol", "is",
                                            "jun", "kel", "lin", "mor", "nor", "ov",  "per", "qui", "ros",
                                            "sal", "tor", "ul",  "var", "wes", "xan", "yor", "zel"};
    std::mt19937 random(7);
    // Both ends are included, which matches the 26 syllables. There is one for each letter of the
    // alphabet, so last names spread over all initials and the letter searches have something to
    // find.
    std::uniform_int_distribution<int> pick(0, 25);
    TKaContacts* contacts = resource->Contacts();
    contacts->BatchUpdate(true);
    for (int i = 0; i < ContactCount; ++i) {
        TKaContact* c = contacts->AddContact(i + 1);
        c->SetLoading(true);
        QString last = QString::fromLatin1(syllables[pick(random)]) + QString::fromLatin1(syllables[pick(random)]) +
                       QString::fromLatin1(syllables[pick(random)]);
        last[0] = last[0].toUpper();
        c->SetLastName(last);
        c->SetFirstName(QString::fromLatin1(syllables[pick(random)]).toUpper());
        if (i % 2 == 0)
            c->SetCompany(QStringLiteral("Company %1 Ltd").arg(i));
        if (i % 3 != 0)
            c->SetAddress(QStringLiteral("%1 Long Street").arg(i % 400));
        c->SetCity(QStringLiteral("Townsville"));
        c->SetZip(QStringLiteral("%1").arg(10000 + i));
        // Padded to four digits, enough for the highest index 9999: contact 7 gets 555-0007.
        c->SetPhone1(QStringLiteral("555-%1").arg(i, 4, 10, QLatin1Char('0')));
        if (i % 4 == 0)
            c->SetPhone2(QStringLiteral("555-9%1").arg(i, 4, 10, QLatin1Char('0')));
        if (i % 5 == 0)
            c->SetEMail(QStringLiteral("person%1@example.org").arg(i));
        c->SetLoading(false);
    }
    contacts->BatchUpdate(false);
}

// What a hand-written paint would do with the same cards: fill, frame the
// name bands, elide and draw each text, draw the bars.
void DrawRawFrame(QPainter& P, const TKaContactGridLayout& Layout, TKaContacts& Contacts, const QFont& Font,
                  int LabelWidth)
{
    const QFontMetrics metrics(Font);
    P.setFont(Font);
    P.fillRect(Layout.Viewport, Qt::white);
    for (const TKaCGCard& card : Layout.Cards) {
        const TKaContact* contact = Contacts.ItemOrNull(card.Index);
        P.setPen(Qt::black);
        P.setBrush(QColor(192, 192, 192));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // so a band 100 wide is passed as 99 to stay inside itself.
        P.drawRect(card.Name.adjusted(0, 0, -1, -1));
        // drawText with a point takes the baseline, not the top of the text, hence the added
        // ascent.
        P.drawText(card.Name.left() + 2, card.Name.top() + 1 + metrics.ascent(),
                   metrics.elidedText(GetDisplayName(contact), Qt::ElideRight, card.Name.width() - 5));
        for (int f = 0; f < KaCGFieldCount; ++f) {
            if (!card.Has[f])
                continue;
            const auto field = static_cast<TKaCGField>(f);
            const QRect& line = card.Lines[f];
            const int baseline = line.top() + 2 + metrics.ascent();
            const QString text = ContactFieldText(contact, field);
            if (FieldHasLabel(field)) {
                // Phone numbers count from 1, so cgPhone1 asks for the type of phone 1. The e-mail
                // field has a label but no phone type and is handled apart.
                const QString label =
                    field == cgEMail ? QStringLiteral("E-Mail") : PhoneLabel(contact->PhoneType(field - cgPhone1 + 1));
                P.drawText(line.left() + 5, baseline, label + QStringLiteral(": "));
                P.drawText(card.Values[f].left(), baseline,
                           metrics.elidedText(text, Qt::ElideRight, line.width() - LabelWidth - 10));
            } else {
                P.drawText(line.left() + 5, baseline, metrics.elidedText(text, Qt::ElideRight, line.width() - 10));
            }
        }
    }
    P.setPen(QColor(192, 192, 192));
    // Each bar is three one-pixel lines side by side, at X, X + 1 and X + 2. BarBottom lies just
    // past the bar, so the lines stop one pixel above it.
    for (const TKaCGBar& bar : Layout.Bars)
        for (int k = 0; k < 3; ++k)
            P.drawLine(bar.X + k, Layout.BarTop, bar.X + k, Layout.BarBottom - 1);
}

// The benchmark's own time covers both frames together, so each is also measured with a steady
// clock and reported as a counter. Alternating them in one loop lets a slow spell of the machine
// fall on both.
void BM_ContactPageBesideRawQt(benchmark::State& State)
{
    TBenchStore store;
    FillContacts(store);
    TKaContactGrid grid;
    grid.resize(1280, 816);
    grid.SetDataStore(&store);
    const QRect area = grid.ClientArea();
    // Both images have the same size and pixel format, so neither side gains from cheaper pixels.
    QImage image(area.size(), QImage::Format_RGB32);
    QImage raw(area.size(), QImage::Format_RGB32);
    // Scrolled to the middle: the page must not depend on what comes before.
    grid.SetTopIndex(ContactCount / 2);
    TKaContactGridLayout layout;
    int labelWidth = 0;
    {
        // The block ends this canvas before the loop opens another one on the same image.
        TCanvas canvas(&image);
        layout = grid.LayoutFor(canvas, area, ra0, -1, false);
        // The label column's width is read off the first card as the gap between the start of the
        // line and the start of its value; with no cards there is nothing to measure and it is 0.
        labelWidth =
            layout.Cards.empty() ? 0 : layout.Cards[0].Values[cgPhone1].left() - layout.Cards[0].Lines[cgPhone1].left();
    }
    QFont font(grid.Font()->Name());
    // QFont accepts only point sizes above zero, so any other value leaves the default size.
    if (grid.Font()->Size() > 0)
        font.setPointSize(grid.Font()->Size());
    using Clock = std::chrono::steady_clock;
    // The braces start both sums at zero; without them the durations would be uninitialised.
    Clock::duration gridTime{}, rawTime{};
    for (auto _ : State) {
        const auto t0 = Clock::now();
        {
            // The canvas is made and destroyed between the two clock readings, as the QPainter is
            // below, so both sides pay for opening and closing their painter.
            TCanvas canvas(&image);
            grid.RenderToCanvas(&canvas, area, ra0, 1.0, 0, -1, -1, gr30Min, false);
        }
        const auto t1 = Clock::now();
        {
            QPainter painter(&raw);
            DrawRawFrame(painter, layout, *store.Resource()->Contacts(), font, labelWidth);
        }
        const auto t2 = Clock::now();
        gridTime += t1 - t0;
        rawTime += t2 - t1;
        benchmark::DoNotOptimize(image.constBits());
        benchmark::DoNotOptimize(raw.constBits());
    }
    // The sums become average milliseconds per pass. A grid at 3 ms against a raw frame at 2 ms
    // gives a ratio of 1.5, just at the target.
    const double iterations = static_cast<double>(State.iterations());
    const double gridMs = std::chrono::duration<double, std::milli>(gridTime).count() / iterations;
    const double rawMs = std::chrono::duration<double, std::milli>(rawTime).count() / iterations;
    State.counters["grid_ms"] = gridMs;
    State.counters["raw_qt_ms"] = rawMs;
    State.counters["ratio"] = rawMs > 0 ? gridMs / rawMs : 0;
    State.counters["cards"] = static_cast<double>(grid.ScreenLayout().Cards.size());
    grid.SetDataStore(nullptr);
}
BENCHMARK(BM_ContactPageBesideRawQt)->Unit(benchmark::kMillisecond);

// Each letter in turn through the grid (binary search on the sorted list).
void BM_ContactGridJumpToLetter(benchmark::State& State)
{
    TBenchStore store;
    FillContacts(store);
    TKaContactGrid grid;
    grid.SetDataStore(&store);
    int found = 0;
    for (auto _ : State) {
        for (char c = 'a'; c <= 'z'; ++c)
            found += grid.SelectContactByName(QString(QLatin1Char(c))) ? 1 : 0;
    }
    // Rate and invert together give seconds per jump: 1000 passes are 26,000 jumps, and if they
    // take 0.052 s the counter shows 2 microseconds.
    State.counters["jumps"] = benchmark::Counter(26.0 * static_cast<double>(State.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Using the count keeps the compiler from dropping the searches as work without a result.
    benchmark::DoNotOptimize(found);
    grid.SetDataStore(nullptr);
}
BENCHMARK(BM_ContactGridJumpToLetter)->Unit(benchmark::kMicrosecond);

// The same 26 searches walking the list from its start, for comparison.
void BM_ContactListWalkToLetter(benchmark::State& State)
{
    TBenchStore store;
    FillContacts(store);
    // The list is reached directly, with no grid attached, so only the search itself is timed.
    TKaContacts* contacts = store.Resource()->Contacts();
    int found = 0;
    for (auto _ : State) {
        for (char c = 'a'; c <= 'z'; ++c)
            found += contacts->FindContactByName(QString(QLatin1Char(c)), true) ? 1 : 0;
    }
    State.counters["jumps"] = benchmark::Counter(26.0 * static_cast<double>(State.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_ContactListWalkToLetter)->Unit(benchmark::kMicrosecond);

}  // namespace
