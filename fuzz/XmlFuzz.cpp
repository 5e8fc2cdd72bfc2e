// Fuzz target for the XML reader: any bytes as a document. Besides the
// sanitizers' checks, each input is read twice, with the default buffer and
// with a small one, and both reads must report the same events and errors;
// a parse must never record more than one error.
#include "KaXParsr.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Small allocation histories and no fill of fresh blocks: several times the
// executions per second, with every check still on.
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=0:quarantine_size_mb=32:malloc_context_size=5";
}

namespace {

// Hashes every event (FNV-1a), so the handlers read each text they are given.
struct TDigest {
    quint64 Hash = 14695981039346656037ull;
    void Add(char Kind, const QString& Text = QString())
    {
        Mix(static_cast<unsigned char>(Kind));
        for (const QChar C : Text)
            Mix(C.unicode());
        Mix(0xFFFF);
    }
    void Mix(quint32 Value) { Hash = (Hash ^ Value) * 1099511628211ull; }
};

quint64 Run(const QByteArray& Bytes, int BufferSize, bool Raise)
{
    TKaParser Parser;
    Parser.SetReadBufferSize(BufferSize);
    Parser.SetRaiseParseErrors(Raise);
    TDigest D;
    Parser.OnDocumentStart = [&D](TObject*) { D.Add('S'); };
    Parser.OnDocumentEnd = [&D](TObject*) { D.Add('E'); };
    Parser.OnInstruction = [&D](TObject*, const QString& T, const QString& Data) {
        D.Add('I', T);
        D.Add('i', Data);
    };
    Parser.OnCommentText = [&D](TObject*, const QString& T) { D.Add('C', T); };
    Parser.OnDoctype = [&D](TObject*, const QString& N, const QString& P, const QString& S) {
        D.Add('D', N);
        D.Add('d', P);
        D.Add('d', S);
    };
    Parser.OnElementName = [&D](TObject*, const QString& N) { D.Add('N', N); };
    Parser.OnAttributeRead = [&D](TObject*, const QString& N, bool, const QString& V) {
        D.Add('A', N);
        D.Add('a', V);
    };
    Parser.OnSpaceMode = [&D](TObject*, const QString& N, bool& P) { D.Add(P ? 'P' : 'p', N); };
    Parser.OnElementStart = [&D](TObject*, const QString& N) { D.Add('<', N); };
    Parser.OnElementEnd = [&D](TObject*, const QString& N) { D.Add('>', N); };
    Parser.OnText = [&D](TObject*, const QString& T) {
        if (T.isEmpty())
            std::abort();
        D.Add('T', T);
    };
    Parser.OnCDataText = [&D](TObject*, const QString& T) { D.Add('X', T); };

    TKaMemoryStream Stream(Bytes);
    bool Ok = false;
    bool Raised = false;
    try {
        Ok = Parser.ParseStream(Stream);
    } catch (const EKaFilterError&) {
        Raised = true;
    }
    const QStringList& Errors = Parser.ParseErrors();
    if (Errors.size() > 1 || (!Raised && Ok != Errors.isEmpty()) || (Raised && (!Raise || Errors.size() != 1)))
        std::abort();
    for (const QString& E : Errors)
        D.Add('!', E);
    return D.Hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
    const quint64 Whole = Run(Bytes, 8192, false);
    const quint64 Small = Run(Bytes, 8 + static_cast<int>(Size % 23), Size % 2 == 1);
    if (Whole != Small)
        std::abort();
    return 0;
}
