// Throughput of the XML reader against libexpat on one generated 20 MB
// document in the style of a print-format file (elements with attributes,
// text with entity references, comments, CDATA). Both count the same
// elements and attributes; the run ends with both throughputs and their
// ratio.
#include "KaXParsr.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <QByteArray>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Whole Format blocks are appended until the target is reached, so the result overshoots by up to
// one block plus the closing tag. Each block adds 13 elements and 87 attributes and the root adds
// one of each, so two blocks give 27 elements and 175 attributes.
QByteArray MakeDocument(qsizetype TargetSize)
{
    QByteArray Doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated print formats -->\n<KaPrintFormats "
        "Version=\"1.03\">\n";
    int Format = 0;
    while (Doc.size() < TargetSize) {
        ++Format;
        const QByteArray N = QByteArray::number(Format);
        Doc += "  <Format Name=\"Format " + N + "\" Description=\"Day &amp; week for resource " + N +
               "\" PageLayout=\"poPortrait\" Margins=\"0.5,0.5,0.5,0.5\">\n";
        for (int E = 0; E < 8; ++E) {
            const QByteArray M = QByteArray::number(E);
            Doc += "    <Element Name=\"Element " + M + "\" Type=\"itDayView\" Left=\"0." + M + "5\" Top=\"1.2" + M +
                   "\" Width=\"7.5\" Height=\"4\" Rotation=\"ra0\" Visible=\"true\" DayOffset=\"" + M + "\"/>\n";
        }
        Doc +=
            "    <Shape Type=\"ustRectangle\" PenColor=\"$000000\" BrushColor=\"$FFFFFF\" Left=\"0\" Top=\"0\" "
            "Width=\"8.5\" "
            "Height=\"11\"/>\n"
            "    <Caption Text=\"Printed on $Date at $Time &lt;draft&gt;\" FontName=\"Arial\" FontSize=\"10\">"
            "Notes for the day: meetings &amp; calls, rooms &lt;A&gt; and &lt;B&gt;, \xC3\xA9t\xC3\xA9 "
            "caf\xC3\xA9.</Caption>\n"
            "    <Text xml:space=\"preserve\">  Keep   this   spacing  </Text>\n"
            "    <Script><![CDATA[if (a < b && c > d) print();]]></Script>\n"
            "  </Format>\n";
    }
    Doc += "</KaPrintFormats>\n";
    return Doc;
}

const QByteArray& Document()
{
    // Built on the first call and kept, so later callers parse the same bytes. main makes that
    // first call before the benchmarks run, which keeps generation out of the timings.
    static const QByteArray Doc = MakeDocument(20 << 20);
    return Doc;
}

struct TCounts {
    long Elements = 0;
    long Attributes = 0;
    // Not comparable between the parsers: the QString handlers add UTF-16 units, the expat handler
    // UTF-8 bytes, so an é counts 1 in one and 2 in the other.
    long TextUnits = 0;
};

TCounts ParseWithKamitra(const QByteArray& Doc)
{
    TCounts Counts;
    TKaParser Parser;
    Parser.OnAttributeRead = [&Counts](TObject*, const QString&, bool, const QString&) { ++Counts.Attributes; };
    Parser.OnElementStart = [&Counts](TObject*, const QString&) { ++Counts.Elements; };
    Parser.OnText = [&Counts](TObject*, const QString& Text) { Counts.TextUnits += Text.size(); };
    Parser.OnCDataText = [&Counts](TObject*, const QString& Text) { Counts.TextUnits += Text.size(); };
    // fromRawData wraps the bytes without copying them, so Doc must stay alive and unchanged while
    // Stream reads.
    TKaMemoryStream Stream(QByteArray::fromRawData(Doc.constData(), Doc.size()));
    if (!Parser.ParseStream(Stream))
        std::fprintf(stderr, "kamitra: %s\n", qPrintable(Parser.ParseErrors().join(' ')));
    return Counts;
}

TCounts ParseWithExpat(const QByteArray& Doc)
{
    TCounts Counts;
    XML_Parser Parser = XML_ParserCreate(nullptr);
    // Expat's handlers are plain C function pointers, so the lambdas can capture nothing and reach
    // Counts through the user data pointer.
    XML_SetUserData(Parser, &Counts);
    XML_SetElementHandler(
        Parser,
        [](void* Data, const XML_Char*, const XML_Char** Attributes) {
            auto* C = static_cast<TCounts*>(Data);
            ++C->Elements;
            // Expat passes names and values alternately, ended by a null pointer: two attributes
            // arrive as name, value, name, value, null, and the step of 2 counts them as 2.
            for (const XML_Char** A = Attributes; *A; A += 2)
                ++C->Attributes;
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(
        Parser, [](void* Data, const XML_Char*, int Length) { static_cast<TCounts*>(Data)->TextUnits += Length; });
    // The length parameter is an int, which the 20 MB document fits well within. The final 1 marks
    // the last piece, so expat also reports a document that ends too early.
    if (XML_Parse(Parser, Doc.constData(), static_cast<int>(Doc.size()), 1) != XML_STATUS_OK)
        std::fprintf(stderr, "expat: %s\n", XML_ErrorString(XML_GetErrorCode(Parser)));
    XML_ParserFree(Parser);
    return Counts;
}

template <TCounts (*Parse)(const QByteArray&)>
void BM_Parse(benchmark::State& State)
{
    const QByteArray& Doc = Document();
    TCounts Counts;
    for (auto _ : State) {
        Counts = Parse(Doc);
        benchmark::DoNotOptimize(Counts);
    }
    // This makes the library compute bytes_per_second, the counter TRatioReporter looks up.
    State.SetBytesProcessed(State.iterations() * Doc.size());
    State.counters["elements"] = static_cast<double>(Counts.Elements);
    State.counters["attributes"] = static_cast<double>(Counts.Attributes);
}

// PrintRatio finds the results by the prefixes Kamitra/ and Expat/, so a benchmark renamed here
// drops out of the ratio.
BENCHMARK(BM_Parse<ParseWithKamitra>)->Name("Kamitra/20MB")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Parse<ParseWithExpat>)->Name("Expat/20MB")->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's throughput for the ratio printed at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            const auto It = R.counters.find("bytes_per_second");
            if (It != R.counters.end())
                FThroughput[R.benchmark_name()] = It->second.value;
        }
    }
    void PrintRatio() const
    {
        // Names carry suffixes such as "/min_time:2.000".
        double Ours = 0;
        double Expat = 0;
        for (const auto& [Name, Rate] : FThroughput) {
            if (Name.rfind("Kamitra/", 0) == 0)
                Ours = Rate;
            else if (Name.rfind("Expat/", 0) == 0)
                Expat = Rate;
        }
        // A rate stays 0 when a command-line filter leaves its benchmark out; no ratio is printed
        // then, which also avoids a division by zero. Rates of 300e6 and 200e6 print as 300.0,
        // 200.0 and 1.50.
        if (Ours > 0 && Expat > 0)
            std::printf("throughput (CPU time): kamitra %.1f MB/s, expat %.1f MB/s, ratio %.2f\n", Ours / 1e6,
                        Expat / 1e6, Ours / Expat);
    }

private:
    std::map<std::string, double> FThroughput;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const TCounts Ours = ParseWithKamitra(Document());
    const TCounts Theirs = ParseWithExpat(Document());
    std::printf("document: %lld bytes, %ld elements, %ld attributes (expat: %ld, %ld)\n",
                static_cast<long long>(Document().size()), Ours.Elements, Ours.Attributes, Theirs.Elements,
                Theirs.Attributes);
    // Different counts mean the parsers did different work, so their speeds would not be
    // comparable: exit with 1 before measuring. TextUnits is left out because its units differ.
    if (Ours.Elements != Theirs.Elements || Ours.Attributes != Theirs.Attributes)
        return 1;
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::fflush(stdout);
    Reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
