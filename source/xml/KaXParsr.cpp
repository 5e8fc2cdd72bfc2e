/*
 * Parses an XML document and reports its parts through callbacks in document order. Characters
 * come from a stack of filters: the bottom one reads the document, and an entity reference pushes
 * another that reads the entity's text until it is used up. Run resets the state, defines the
 * predefined entities and goes through prolog, root element and trailer, with the open elements
 * kept in FFrames. Character data gathers in FPending and is flushed before the next markup, so
 * handlers get it in order. Errors are thrown; Run records an EKaFilterError and rethrows it if
 * asked to.
 */
#include "KaXParsr.h"

#include <QFileInfo>

namespace {

constexpr char16_t EndMarker = TKaInCharFilter::EndMarker;
constexpr char16_t ErrorMarker = TKaInCharFilter::ErrorMarker;

// Characters that end a name without being part of it.
constexpr bool IsNameTerminator(char16_t C)
{
    switch (C) {
    case u'%':
    case u'<':
    case u'>':
    case u'&':
    case u',':
    case u'|':
    case u'*':
    case u'+':
    case u'?':
    case u')':
    case u'=':
    case u'\'':
    case u'"':
    case u'[':
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u';':
    case u'/':
    case 0: return true;
    default: return false;
    }
}

// Units the bulk scans never pass: the end and error markers.
constexpr bool IsMarker(char16_t C) { return C == EndMarker || C == ErrorMarker; }

QString InQuotes(const QString& Text) { return QLatin1Char('\'') + Text + QLatin1Char('\''); }

QString InQuotes(char16_t C) { return InQuotes(QString(QChar(C))); }

void AppendCodePoint(QString& Out, char32_t C)
{
    if (C >= 0x10000) {
        Out.append(QChar(static_cast<char16_t>(0xD800 + ((C - 0x10000) >> 10))));
        Out.append(QChar(static_cast<char16_t>(0xDC00 + ((C - 0x10000) & 0x3FF))));
    } else {
        Out.append(QChar(static_cast<char16_t>(C)));
    }
}

// Trims the text and turns each inner run of whitespace into one space.
void CollapseWhiteSpace(QString& Text)
{
    // Works in place: a space is written only after at least one whitespace character was skipped,
    // so W never overtakes I. In " a  b " the leading space is dropped because W is 0, the inner
    // run sets Gap and yields one space before the b, and the last run is dropped because nothing
    // follows it.
    QChar* D = Text.data();
    const qsizetype N = Text.size();
    qsizetype W = 0;
    bool Gap = false;
    for (qsizetype I = 0; I < N; ++I) {
        const char16_t C = D[I].unicode();
        if (KaIsWhiteSpace(C)) {
            Gap = W > 0;
            continue;
        }
        if (Gap) {
            D[W++] = QLatin1Char(' ');
            Gap = false;
        }
        D[W++] = QChar(C);
    }
    Text.resize(W);
}

// The attribute value a reference-free value may not contain.
char16_t ForbiddenInValue(const QString& Value)
{
    for (const QChar C : Value) {
        if (C == u'<' || C == u'"' || C == u'&')
            return C.unicode();
    }
    return 0;
}

}  // namespace

TKaParser::TKaParser(TComponent* AOwner) : TKaComponent(AOwner), FNameClasses(KaNameClassTable()) {}

TKaParser::~TKaParser() = default;

bool TKaParser::ParseFile(const QString& FileName)
{
    FParseErrors.clear();
    FDeclaredStandalone = false;
    QString Path = FileName;
    if (Path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        Path.remove(0, 7);
    FDocumentName = Path;
    // Only a regular file is read: never a device, pipe or folder.
    std::unique_ptr<TKaFileStream> Stream;
    if (QFileInfo(Path).isFile())
        Stream = std::make_unique<TKaFileStream>(Path);
    if (!Stream || !Stream->IsOpen()) {
        // No input exists yet, so the position is 0, 0. The exception is thrown whatever
        // FRaiseParseErrors says, and OnDocumentStart has not been called.
        const QString Message = QStringLiteral("File %1 could not be found").arg(Path);
        FParseErrors.append(Message);
        throw EKaParserError(Message, 0, 0);
    }
    const qsizetype Slash = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
    FBaseFolder = Path.left(Slash + 1);
    FBottom = std::make_unique<TKaInCharFilter>(std::move(Stream), FReadBufferSize);
    return Run();
}

bool TKaParser::ParseStream(TKaStream& Stream, const QString& DocumentName)
{
    FParseErrors.clear();
    FDeclaredStandalone = false;
    FDocumentName = DocumentName;
    FBottom = std::make_unique<TKaInCharFilter>(Stream, FReadBufferSize);
    return Run();
}

bool TKaParser::Run()
{
    // Whatever ends the parse, the filters (and the file with the bottom
    // one) are freed.
    struct TRelease {
        TKaParser& P;
        ~TRelease()
        {
            P.FPushed.clear();
            P.FSpare.clear();
            P.FBottom.reset();
            P.FInput = nullptr;
            P.FFrames.clear();
        }
    } Release{*this};

    FInput = FBottom.get();
    FPending.resize(0);
    FInCData = false;
    FPrologSeen = false;
    FRootStarted = false;
    FFrames.clear();
    FEntities.clear();
    // The texts are character references, not the characters themselves. For lt the text "&#60;"
    // is pushed, and ReadCharReference appends the '<' straight to the output; a bare '<' as text
    // would be read as the start of a tag.
    static const std::pair<const char*, const char*> Predefined[] = {
        {"amp", "&#38;"}, {"lt", "&#60;"}, {"gt", "&#62;"}, {"apos", "&#39;"}, {"quot", "&#34;"}};
    for (const auto& [Name, Text] : Predefined)
        DefineEntity(QString::fromLatin1(Name), QString::fromLatin1(Text));

    if (OnDocumentStart)
        OnDocumentStart(this);
    try {
        ParseDocument();
    } catch (const EKaFilterError& E) {
        FParseErrors.append(QStringLiteral("Line: %1 Col: %2 Error: %3")
                                .arg(QString::number(E.Line()), QString::number(E.Column()), E.Reason()));
        EndDocument();
        if (FRaiseParseErrors)
            throw;
        return false;
    }
    EndDocument();
    return FParseErrors.isEmpty();
}

void TKaParser::EndDocument()
{
    if (OnDocumentEnd)
        OnDocumentEnd(this);
    FEntities.clear();
}

void TKaParser::DefineEntity(const QString& Name, const QString& Text)
{
    // The UTF-8 bytes are kept beside the text so that a reference need not convert it again. A
    // name defined twice keeps its first text, since the lookup takes the first match.
    TEntity Entity;
    Entity.Name = Name;
    Entity.Info.Text = Text;
    // Entity texts are read as UTF-8, the filter's own default.
    Entity.Bytes = Text.toUtf8();
    FEntities.push_back(std::move(Entity));
}

void TKaParser::PushInput(const QString& Text) { PushBytes(Text.toUtf8()); }

void TKaParser::PushBytes(const QByteArray& Bytes)
{
    // This limit also stops an entity that refers to itself, which would otherwise push inputs
    // without end.
    if (static_cast<int>(FPushed.size()) >= MaxInputDepth)
        Error(QStringLiteral("Entity references nested deeper than %1 levels").arg(MaxInputDepth));
    TPushedInput Input;
    if (!FSpare.empty()) {
        Input = std::move(FSpare.back());
        FSpare.pop_back();
        // The new data must be in place before Restart, which asks the stream for its size and
        // reads the first bytes at once.
        Input.Stream->SetData(Bytes);
        Input.Filter->Restart();
    } else {
        auto Stream = std::make_unique<TKaMemoryStream>(Bytes);
        Input.Stream = Stream.get();
        Input.Filter = std::make_unique<TKaInCharFilter>(std::move(Stream), FReadBufferSize);
        Input.Filter->StopTracking();
    }
    FInput = Input.Filter.get();
    FPushed.push_back(std::move(Input));
}

char16_t TKaParser::PopAndPeek()
{
    // Several inputs can end at the same place: when an entity's text is just a reference to
    // another entity, both are dropped here. The end marker is returned only when the document
    // itself has ended. Up to four finished filters are kept with their buffers for later
    // references.
    while (!FPushed.empty() && FInput->PeekChar() == EndMarker) {
        if (FSpare.size() < 4)
            FSpare.push_back(std::move(FPushed.back()));
        FPushed.pop_back();
        FInput = FPushed.empty() ? FBottom.get() : FPushed.back().Filter.get();
    }
    return FInput->PeekChar();
}

// Inside an entity the line and column count within the entity's text, since they come from the
// filter being read.
void TKaParser::Error(const QString& Reason) const { throw EKaParserError(Reason, FInput->Line(), FInput->Column()); }

void TKaParser::Require(QStringView Text)
{
    if (!Match(Text))
        Error(QStringLiteral("Expected String: ") + InQuotes(Text.toString()));
}

void TKaParser::RequireWhiteSpace()
{
    if (!KaIsWhiteSpace(Peek()))
        Error(QStringLiteral("Whitespace expected at byte Line: %1 Position: %2")
                  .arg(QString::number(FInput->Line()), QString::number(FInput->Column())));
}

void TKaParser::SkipWhiteSpace()
{
    for (;;) {
        // A scan stays within one filter. At the end of an entity's text Peek leads back to the
        // input below and the scan goes on there, so whitespace may cross that border.
        const char16_t C = FInput->ScanWhile([](char16_t U) { return KaIsWhiteSpace(U); }, nullptr);
        if (C != EndMarker || FPushed.empty())
            return;
        Peek();
    }
}

void TKaParser::CheckLength(const QString& Text)
{
    // References can make a text far longer than the document itself, so ReadQuoted and
    // CollectUntil check after each scan, while it is still growing.
    if (Text.size() > MaxTextLength)
        Error(QStringLiteral("Text longer than %1 characters").arg(MaxTextLength));
}

void TKaParser::MarkPrologSeen()
{
    FPrologSeen = true;
    // No encoding declaration can follow now.
    Bottom().StopTracking();
}

QString TKaParser::Intern(const QString& Name)
{
    if (Name.size() > 64)
        return QString(Name.constData(), Name.size());
    // Length and the outer characters tell a document's few names apart well
    // enough; a collision only costs a copy.
    const qsizetype N = Name.size();
    // For "id" this is 2 * 131 + 105 * 31 + 100 * 7 + 100 = 4317, taken modulo the number of
    // slots. An empty name has no characters to look at and gets slot 0.
    const quint32 Hash = N == 0 ? 0
                                : static_cast<quint32>(N) * 131u + Name[0].unicode() * 31u +
                                      Name[N - 1].unicode() * 7u + Name[N / 2].unicode();
    QString& Slot = FNameCache[Hash % FNameCache.size()];
    if (Slot.size() != N || Slot != Name)
        Slot = QString(Name.constData(), Name.size());
    return Slot;
}

QString TKaParser::ReadName()
{
    char16_t C = Peek();
    // An empty result means that no name stood here; a caller that needs one must check, as
    // ParseStartTag does.
    if (C == EndMarker || IsNameTerminator(C))
        return QString();
    // Bit 2 in the class table marks what may begin a name, bit 1 what may go on in it.
    if (!(FNameClasses[C] & 2))
        Error(QStringLiteral("Invalid XML name: ") + InQuotes(C));
    FNameBuffer.resize(0);
    const unsigned char* Classes = FNameClasses;
    for (;;) {
        C = FInput->ScanWhile([Classes](char16_t U) { return (Classes[U] & 1) != 0; }, &FNameBuffer);
        if (C != EndMarker || FPushed.empty())
            break;
        // The name may go on below a finished entity text. If what follows there neither ends nor
        // continues a name, the next scan stops at once and the check after the loop raises.
        C = Peek();
        if (C == EndMarker || IsNameTerminator(C))
            break;
    }
    if (C != EndMarker && !IsNameTerminator(C))
        Error(QStringLiteral("Invalid XML name: ") + InQuotes(C));
    CheckLength(FNameBuffer);
    return Intern(FNameBuffer);
}

const QString& TKaParser::ReadQuoted(bool References, bool* SawReference)
{
    // The result is FValue itself, which the next call overwrites, so callers that need it longer
    // copy it. A literal line feed becomes a space, but one written as a character reference is
    // appended by ReadCharReference and stays a line feed.
    const char16_t Delimiter = Peek();
    if (Delimiter != u'"' && Delimiter != u'\'' && Delimiter != u'~')
        Error(QStringLiteral("Expected \" or '"));
    Skip();
    // A delimiter closes the value only on the input the value began on:
    // one that arrives through a reference is part of the value.
    const size_t Depth = FPushed.size();
    FValue.resize(0);
    for (;;) {
        const char16_t C = FInput->ScanWhile(
            [Delimiter, References](char16_t U) {
                return U != Delimiter && U != u'\n' && !(U == u'&' && References) && !IsMarker(U);
            },
            &FValue);
        CheckLength(FValue);
        if (C == EndMarker && !FPushed.empty()) {
            Peek();
            continue;
        }
        if (C == EndMarker)
            Error(QStringLiteral("Expected: ") + QChar(Delimiter));
        Skip();
        if (C == Delimiter) {
            if (FPushed.size() <= Depth)
                return FValue;
            FValue.append(QChar(C));
        } else if (C == u'\n') {
            FValue.append(QLatin1Char(' '));
        } else if (C == u'&') {
            if (SawReference)
                *SawReference = true;
            if (Peek() == u'#') {
                Skip();
                ReadCharReference(FValue);
            } else {
                // This only pushes the entity's text. The loop then reads it like the rest of the
                // value, so references inside it are resolved too.
                ReadEntityReference();
            }
        }
    }
}

void TKaParser::ReadCharReference(QString& Out)
{
    // Expects "&#" to be consumed already. "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A.
    const bool Hex = Peek() == u'x';
    if (Hex)
        Skip();
    // Value is capped with each digit: in 32 bits 4294967361 would otherwise wrap around to 65 and
    // pass as the letter A. With no digits at all it stays 0, which is refused as well.
    char32_t Value = 0;
    // The digits, kept for the message about a value that is no character.
    char16_t Digits[16];
    int DigitCount = 0;
    for (;;) {
        const char16_t C = Peek();
        if (C == u';') {
            Skip();
            break;
        }
        int Digit = -1;
        if (C >= u'0' && C <= u'9')
            Digit = C - u'0';
        else if (Hex && C >= u'a' && C <= u'f')
            Digit = C - u'a' + 10;
        else if (Hex && C >= u'A' && C <= u'F')
            Digit = C - u'A' + 10;
        if (Digit < 0) {
            if (C == EndMarker)
                Error(QStringLiteral("Unexpected end of file "));
            Error(QStringLiteral("Illegal character in reference") + InQuotes(C));
        }
        Skip();
        if (DigitCount < 16)
            Digits[DigitCount++] = C;
        // Saturate: anything past the last code point is refused below.
        Value = std::min<char32_t>(Value * (Hex ? 16 : 10) + static_cast<char32_t>(Digit), 0x110000);
    }
    // A reference must name an XML character; U+0001 in particular would
    // pass for the end of the input.
    if (!KaIsXmlChar(Value))
        Error(QStringLiteral("Illegal character in reference") +
              InQuotes(QStringLiteral("&#") + (Hex ? QStringLiteral("x") : QString()) +
                       QStringView(Digits, DigitCount).toString() + QLatin1Char(';')));
    AppendCodePoint(Out, Value);
}

void TKaParser::ReadEntityReference()
{
    const QString Name = ReadName();
    // The semicolon must be consumed before the push, because reading goes on in the entity's text
    // and later resumes at the character after it.
    Require(u";");
    for (const TEntity& Entity : FEntities) {
        if (Entity.Name == Name) {
            PushBytes(Entity.Bytes);
            return;
        }
    }
    Error(QStringLiteral("Reference to undeclared entity: ") + InQuotes(Name));
}

void TKaParser::CollectUntil(QStringView Delimiter, QString& Out)
{
    // Delimiter must not be empty, and it must stand within one input, as MatchText looks only at
    // the current filter.
    const char16_t First = Delimiter[0].unicode();
    for (;;) {
        const char16_t C = FInput->ScanWhile([First](char16_t U) { return U != First && !IsMarker(U); }, &Out);
        CheckLength(Out);
        if (C == EndMarker) {
            if (!FPushed.empty()) {
                Peek();
                continue;
            }
            Error(QStringLiteral("End of input while looking for delimiter: ") + InQuotes(Delimiter.toString()));
        }
        if (FInput->MatchText(Delimiter))
            return;
        // The first character alone was just text. With "x]]]>" and the delimiter "]]>", the first
        // bracket does not match and is kept; the search goes on one character later and leaves
        // "x]".
        Out.append(QChar(First));
        Skip();
    }
}

void TKaParser::FlushText()
{
    if (FPending.isEmpty())
        return;
    // The text belongs to the innermost open element, so callers flush before they push or pop a
    // frame.
    const bool Preserve = !FFrames.empty() && FFrames.back().PreserveSpace;
    if (!FInCData && FCollapseText && !Preserve)
        CollapseWhiteSpace(FPending);
    // Collapsing may leave nothing: whitespace between tags is then not reported.
    if (!FPending.isEmpty()) {
        if (FInCData) {
            if (OnCDataText)
                OnCDataText(this, FPending);
        } else if (OnText) {
            OnText(this, FPending);
        }
    }
    FPending.resize(0);
}

void TKaParser::ParseDocument()
{
    ParseMisc(true);
    Require(u"<");
    ParseRootElement();
    ParseTrailer();
}

void TKaParser::ParseMisc(bool AllowDoctype)
{
    for (;;) {
        SkipWhiteSpace();
        if (Match(u"<?")) {
            ParseInstruction();
        } else if (Match(u"<!--")) {
            ParseComment();
        } else if (AllowDoctype && Match(u"<!DOCTYPE")) {
            ParseDoctype();
            // A second DOCTYPE is no longer matched here and fails when its '!' is read as the
            // start of the root's name.
            AllowDoctype = false;
        } else {
            return;
        }
    }
}

void TKaParser::ParseTrailer()
{
    try {
        for (;;) {
            SkipWhiteSpace();
            if (Match(u"<?"))
                ParseInstruction();
            else if (Match(u"<!--"))
                ParseComment();
            else
                break;
        }
    } catch (const EKaFilterError&) {
        // An error among the trailing items is dropped; what remains counts
        // as data after the document.
    }
    SkipWhiteSpace();
    if (!InputEnded())
        Error(QStringLiteral("There is invalid data after valid XML document"));
}

void TKaParser::ParseInstruction()
{
    const QString Target = ReadName();
    if (Target == QLatin1String("xml")) {
        ParseXmlDecl();
        return;
    }
    MarkPrologSeen();
    FScratch.resize(0);
    if (!Match(u"?>")) {
        RequireWhiteSpace();
        SkipWhiteSpace();
        CollectUntil(u"?>", FScratch);
    }
    if (OnInstruction)
        OnInstruction(this, Target, FScratch);
}

void TKaParser::ParseXmlDecl()
{
    // Checked by the root element too: a declaration inside the document
    // would otherwise pass when no comment or instruction came first.
    if (FPrologSeen || FRootStarted)
        Error(QStringLiteral("The XML declaration must appear before the first element"));
    // The flag is set directly, because MarkPrologSeen would also stop the tracking that
    // SwitchFormat needs below.
    FPrologSeen = true;

    SkipWhiteSpace();
    Require(u"version");
    SkipWhiteSpace();
    Require(u"=");
    SkipWhiteSpace();
    const QString Version = ReadQuoted(false);
    for (const QChar C : Version) {
        const char16_t U = C.unicode();
        if (!((U >= u'A' && U <= u'z') || (U >= u'0' && U <= u'9') || U == u'-' || U == u'.' || U == u':' || U == u'_'))
            Error(QStringLiteral("Invalid XML version number: ") + InQuotes(Version));
    }
    if (Version != QLatin1String("1.0"))
        Error(QStringLiteral("Tessary does not support XML specification greater than %1").arg(QStringLiteral("1.0")));
    // Data is put together again from the values, so handlers see double quotes and single spaces
    // whatever the document used.
    QString Data = QStringLiteral("version=\"%1\"").arg(Version);
    SkipWhiteSpace();

    if (Match(u"encoding")) {
        SkipWhiteSpace();
        Require(u"=");
        SkipWhiteSpace();
        const QString Encoding = ReadQuoted(true);
        bool Valid = !Encoding.isEmpty();
        for (qsizetype I = 0; I < Encoding.size() && Valid; ++I) {
            const char16_t U = Encoding[I].unicode();
            Valid = (U >= u'A' && U <= u'z') ||
                    (I > 0 && ((U >= u'0' && U <= u'9') || U == u'-' || U == u'.' || U == u'=' || U == u'_'));
        }
        if (!Valid)
            Error(QStringLiteral("Invalid encoding declaration: ") + InQuotes(Encoding));
        // A byte order mark for UTF-16 outweighs the declaration. Otherwise what follows the
        // closing quote is read again as ISO-8859-1; other encoding names leave the format alone.
        if (Encoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0 && Bottom().Format() != cfUTF16LE &&
            Bottom().Format() != cfUTF16BE)
            Bottom().SwitchFormat(cfISO88591);
        Data += QStringLiteral(" encoding=\"%1\"").arg(Encoding);
        SkipWhiteSpace();
    }
    // This must come after SwitchFormat, which does nothing once the offsets are gone.
    Bottom().StopTracking();

    if (Match(u"standalone")) {
        SkipWhiteSpace();
        Require(u"=");
        SkipWhiteSpace();
        const QString Standalone = ReadQuoted(true);
        if (Standalone != QLatin1String("yes") && Standalone != QLatin1String("no"))
            Error(QStringLiteral("Standalone value must equal 'yes' or 'no'"));
        FDeclaredStandalone = Standalone == QLatin1String("yes");
        Data += QStringLiteral(" standalone=\"%1\"").arg(Standalone);
        SkipWhiteSpace();
    }
    Require(u"?>");
    if (OnInstruction)
        OnInstruction(this, QStringLiteral("xml"), Data);
}

void TKaParser::ParseComment()
{
    FScratch.resize(0);
    CollectUntil(u"-->", FScratch);
    // In "a--->" the first hyphen does not begin "-->", so the text becomes "a-"; the second test
    // catches that.
    if (FScratch.contains(QLatin1String("--")) || FScratch.endsWith(QLatin1Char('-')))
        Error(QStringLiteral("Invalid comment text"));
    MarkPrologSeen();
    if (OnCommentText)
        OnCommentText(this, FScratch);
}

void TKaParser::ParseDoctype()
{
    // PUBLIC needs two literals and SYSTEM one, and after them only '>' is accepted. The
    // identifiers are passed on to the handler; nothing is loaded here.
    RequireWhiteSpace();
    SkipWhiteSpace();
    const QString Name = ReadName();
    SkipWhiteSpace();
    QString PublicID;
    QString SystemID;
    if (Match(u"PUBLIC")) {
        RequireWhiteSpace();
        SkipWhiteSpace();
        PublicID = ReadQuoted(false);
        for (const QChar C : PublicID) {
            if (!KaIsPubidChar(C.unicode()))
                Error(QStringLiteral("Invalid PublicID character: ") + InQuotes(C.unicode()));
        }
        PublicID = PublicID.simplified();
        RequireWhiteSpace();
        SkipWhiteSpace();
        SystemID = ReadQuoted(false);
    } else if (Match(u"SYSTEM")) {
        RequireWhiteSpace();
        SkipWhiteSpace();
        SystemID = ReadQuoted(false);
    }
    SkipWhiteSpace();
    Require(u">");
    MarkPrologSeen();
    if (OnDoctype)
        OnDoctype(this, Name, PublicID, SystemID);
}

void TKaParser::ParseRootElement()
{
    FRootStarted = true;
    Bottom().StopTracking();
    // Elements are read with an explicit stack, so deep nesting costs heap
    // (bounded by MaxElementDepth), never the call stack.
    ParseStartTag();
    while (!FFrames.empty())
        ParseContentItem();
}

void TKaParser::ParseStartTag()
{
    const QString Name = ReadName();
    if (Name.isEmpty())
        Error(QStringLiteral("Invalid element name: ") + InQuotes(Name));
    // Handlers are called in this order: the name, each attribute, the space mode, the start and,
    // for an empty-element tag, the end right away.
    if (OnElementName)
        OnElementName(this, Name);
    if (static_cast<int>(FFrames.size()) >= MaxElementDepth)
        Error(QStringLiteral("Elements nested deeper than %1 levels").arg(MaxElementDepth));
    const bool Inherited = !FFrames.empty() && FFrames.back().PreserveSpace;
    FFrames.push_back(TFrame{Name, false, Inherited});
    FAttributeNames.clear();
    FAttributeKeys.clear();
    SkipWhiteSpace();

    bool SawSpace = false;
    QString SpaceValue;
    for (;;) {
        // The end of the input does not make this loop endless: ReadAttribute finds no name there
        // and raises for the missing '='.
        const char16_t C = Peek();
        if (C == u'/' || C == u'>')
            break;
        ReadAttribute(SawSpace, SpaceValue);
    }
    bool Preserve = FFrames.back().PreserveSpace;
    // Without xml:space, or with some other value, the parent's mode holds. "default" ends an
    // inherited "preserve" when FCollapseText is set.
    if (SawSpace && SpaceValue == QLatin1String("preserve"))
        Preserve = true;
    else if (SawSpace && SpaceValue == QLatin1String("default"))
        Preserve = !FCollapseText;
    if (OnSpaceMode)
        OnSpaceMode(this, Name, Preserve);
    FFrames.back().PreserveSpace = Preserve;

    const char16_t C = Peek();
    Skip();
    if (C == u'>') {
        if (OnElementStart)
            OnElementStart(this, Name);
        return;
    }
    Require(u">");
    if (OnElementStart)
        OnElementStart(this, Name);
    if (OnElementEnd)
        OnElementEnd(this, Name);
    FFrames.pop_back();
}

void TKaParser::ReadAttribute(bool& SawSpace, QString& SpaceValue)
{
    const QString Name = ReadName();
    SkipWhiteSpace();
    Require(u"=");
    SkipWhiteSpace();
    bool SawReference = false;
    const QString& Value = ReadQuoted(true, &SawReference);
    // A reference may put these characters into the value rightly, as the one for lt does, so the
    // test is for values without references.
    if (!SawReference) {
        if (const char16_t Bad = ForbiddenInValue(Value))
            Error(QStringLiteral("Invalid character in attribute value: ") + InQuotes(Bad));
    }
    if (OnAttributeRead)
        OnAttributeRead(this, Name, true, Value);
    FAttributeNames.append(Name);
    if (Name.size() == 9 && Name == QLatin1String("xml:space")) {
        SawSpace = true;
        // SpaceValue takes a copy, because Value refers to FValue and the next attribute
        // overwrites that.
        SpaceValue = Value;
    }
    SkipWhiteSpace();
    if (FAttributeNames.size() >= 2)
        CheckDuplicateAttribute();
}

void TKaParser::CheckDuplicateAttribute()
{
    // Names are compared without regard to case. A few are compared one by
    // one; a tag with many keeps a set, so no tag costs quadratic time.
    constexpr qsizetype Few = 24;
    const qsizetype N = FAttributeNames.size();
    const QString& Last = FAttributeNames.back();
    bool Duplicate = false;
    // Only the last name has to be compared, as the earlier ones have passed this test already.
    // For up to 24 names that makes at most 276 comparisons in a tag.
    if (N <= Few) {
        for (qsizetype I = 0; I + 1 < N && !Duplicate; ++I)
            Duplicate =
                FAttributeNames[I].size() == Last.size() && FAttributeNames[I].compare(Last, Qt::CaseInsensitive) == 0;
    } else {
        // The set starts empty for each tag. At the 25th name it takes in the 24 before it; after
        // that each new name adds itself.
        if (FAttributeKeys.isEmpty()) {
            for (qsizetype I = 0; I + 1 < N; ++I)
                FAttributeKeys.insert(FAttributeNames[I].toCaseFolded());
        }
        const QString Key = Last.toCaseFolded();
        Duplicate = FAttributeKeys.contains(Key);
        FAttributeKeys.insert(Key);
    }
    if (Duplicate)
        Error(QStringLiteral("Attributes cannot be redefined in a start tag"));
}

void TKaParser::ParseContentItem()
{
    TFrame& Top = FFrames.back();
    // Text adds up across calls. For an 'a', a reference to amp and a 'b', FPending gets "a", then
    // '&' from the pushed "&#38;", then "b", and goes out in one OnText call as "a&b".
    const qsizetype Before = FPending.size();
    char16_t C = FInput->ScanWhile([](char16_t U) { return U != u'<' && U != u'&' && !IsMarker(U); }, &FPending);
    CheckLength(FPending);
    if (!Top.ContentRead) {
        // Only the run that opens the element's content is checked.
        Top.ContentRead = true;
        if (QStringView(FPending).mid(Before).contains(u"]]>"))
            Error(QStringLiteral("Invalid characters in element's character data: ") + InQuotes(QStringLiteral("]]>")));
    }
    if (C == EndMarker && !FPushed.empty()) {
        // Peek drops the finished entity text; the loop in ParseRootElement calls again for what
        // comes after it.
        Peek();
        return;
    }
    if (C == EndMarker)
        Error(QStringLiteral("Unexpected end of file "));
    Skip();
    if (C == u'&') {
        if (Peek() == u'#') {
            Skip();
            ReadCharReference(FPending);
        } else {
            ReadEntityReference();
        }
        return;
    }
    C = Peek();
    if (C == u'!') {
        Skip();
        // Flushed before the markup is parsed, so the text reaches the handler first and under the
        // element it stands in.
        FlushText();
        C = Peek();
        if (C == u'-') {
            Skip();
            Require(u"-");
            ParseComment();
        } else if (C == u'[') {
            Skip();
            Require(u"CDATA[");
            ParseCData();
        } else {
            Error(QStringLiteral("Expected comment or CDATA section (") + QChar(C) + QLatin1Char(')'));
        }
    } else if (C == u'?') {
        Skip();
        FlushText();
        ParseInstruction();
    } else if (C == u'/') {
        Skip();
        FlushText();
        ParseEndTag();
    } else {
        FlushText();
        ParseStartTag();
    }
}

void TKaParser::ParseEndTag()
{
    const QString Name = ReadName();
    const TFrame& Top = FFrames.back();
    // There is a frame to compare with, as content is read only while an element is open. An end
    // tag without a name fails here, since ParseStartTag refuses empty names.
    if (Name != Top.Name)
        Error(QStringLiteral("Mismatched end tag: Start tag = \"%1\" End tag = \"%2\"").arg(Top.Name, Name));
    SkipWhiteSpace();
    Require(u">");
    if (OnElementEnd)
        OnElementEnd(this, Name);
    FFrames.pop_back();
}

void TKaParser::ParseCData()
{
    // The flag makes FlushText use OnCDataText and leave whitespace alone, so it must stay set
    // until after the flush. ParseContentItem has emptied FPending before this call, so an empty
    // section is not reported. If the closing delimiter is missing, the exception leaves the flag
    // set, and Run clears it for the next document.
    FInCData = true;
    CollectUntil(u"]]>", FPending);
    FlushText();
    FInCData = false;
}
