#pragma once

// TKaParser: an event-driven XML reader. It reads one document from start to
// end and reports what it finds through events in document order; it builds
// no tree, processes no DTD and never opens anything a document names.

#include "KaBase.h"
#include "KaXBase.h"
#include "KaXChrFlt.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TKaParser : public TKaComponent {
public:
    // Limits that keep a hostile document from exhausting the machine; each
    // ends the parse with a recorded error.
    static constexpr int MaxElementDepth = 4096;
    static constexpr int MaxInputDepth = 32;
    static constexpr qsizetype MaxTextLength = qsizetype(1) << 26;  // units in one text, value or name

    explicit TKaParser(TComponent* AOwner = nullptr);
    ~TKaParser() override;

    int ReadBufferSize() const { return FReadBufferSize; }
    void SetReadBufferSize(int Value) { FReadBufferSize = Value; }
    bool CollapseText() const { return FCollapseText; }
    void SetCollapseText(bool Value) { FCollapseText = Value; }
    bool RaiseParseErrors() const { return FRaiseParseErrors; }
    void SetRaiseParseErrors(bool Value) { FRaiseParseErrors = Value; }
    const QStringList& ParseErrors() const { return FParseErrors; }
    bool DeclaredStandalone() const { return FDeclaredStandalone; }
    const QString& DocumentName() const { return FDocumentName; }
    const QString& BaseFolder() const { return FBaseFolder; }

    // Parses a file; true when no error was recorded. A missing file raises
    // EKaParserError.
    bool ParseFile(const QString& FileName);
    // Parses the bytes of a stream the caller keeps (ParseFile's work after
    // the file is open).
    bool ParseStream(TKaStream& Stream, const QString& DocumentName = QString());

    std::function<void(TObject* Sender)> OnDocumentStart;
    std::function<void(TObject* Sender)> OnDocumentEnd;
    std::function<void(TObject* Sender, const QString& Target, const QString& Data)> OnInstruction;
    std::function<void(TObject* Sender, const QString& Text)> OnCommentText;
    std::function<void(TObject* Sender, const QString& Name, const QString& PublicID, const QString& SystemID)>
        OnDoctype;
    std::function<void(TObject* Sender, const QString& Name)> OnElementName;
    std::function<void(TObject* Sender, const QString& Name, bool Specified, const QString& Value)> OnAttributeRead;
    std::function<void(TObject* Sender, const QString& Name, bool& PreserveSpace)> OnSpaceMode;
    std::function<void(TObject* Sender, const QString& Name)> OnElementStart;
    std::function<void(TObject* Sender, const QString& Name)> OnElementEnd;
    std::function<void(TObject* Sender, const QString& Text)> OnText;
    std::function<void(TObject* Sender, const QString& Text)> OnCDataText;

protected:
    // Adds an internal entity for the parse under way (the table holds the
    // five predefined ones from its start).
    void DefineEntity(const QString& Name, const QString& Text);
    // Reads Text next, before what follows in the current input.
    void PushInput(const QString& Text);

private:
    struct TFrame {
        QString Name;
        bool ContentRead = false;
        bool PreserveSpace = false;
    };

    void ParseDocument();
    void ParseMisc(bool AllowDoctype);
    void ParseTrailer();
    void ParseXmlDecl();
    void ParseInstruction();
    void ParseComment();
    void ParseDoctype();
    void ParseRootElement();
    void ParseStartTag();
    void ParseContentItem();
    void ParseEndTag();
    void ParseCData();
    void ReadAttribute(bool& SawSpace, QString& SpaceValue);
    void CheckDuplicateAttribute();

    QString ReadName();
    const QString& ReadQuoted(bool References, bool* SawReference = nullptr);
    void ReadCharReference(QString& Out);
    void ReadEntityReference();
    void CollectUntil(QStringView Delimiter, QString& Out);
    void FlushText();

    // Reading through the input stack: a pushed input at its end gives way
    // to the one it suspended.
    char16_t Peek()
    {
        const char16_t C = FInput->PeekChar();
        return (C == TKaInCharFilter::EndMarker && !FPushed.empty()) ? PopAndPeek() : C;
    }
    char16_t PopAndPeek();
    void Skip() { FInput->SkipChar(); }
    bool Match(QStringView Text) { return Peek() != TKaInCharFilter::EndMarker && FInput->MatchText(Text); }
    void Require(QStringView Text);
    void RequireWhiteSpace();
    void SkipWhiteSpace();
    bool InputEnded() { return Peek() == TKaInCharFilter::EndMarker; }
    void CheckLength(const QString& Text);
    [[noreturn]] void Error(const QString& Reason) const;
    TKaInCharFilter& Bottom() { return *FBottom; }
    void MarkPrologSeen();
    bool Run();
    void EndDocument();
    void PushBytes(const QByteArray& Bytes);

    QString Intern(const QString& Name);

    int FReadBufferSize = 8192;
    bool FCollapseText = true;
    bool FRaiseParseErrors = false;
    QStringList FParseErrors;
    bool FDeclaredStandalone = false;
    QString FDocumentName;
    QString FBaseFolder;

    struct TEntity {
        QString Name;
        TKaEntityInfo Info;
        QByteArray Bytes;  // the replacement text as the pushed input reads it
    };
    struct TPushedInput {
        std::unique_ptr<TKaInCharFilter> Filter;
        TKaMemoryStream* Stream;  // owned by Filter
    };

    std::vector<TEntity> FEntities;
    // The file's filter at the bottom; entity texts pushed over it (the last
    // one is read); FInput is the one being read.
    std::unique_ptr<TKaInCharFilter> FBottom;
    std::vector<TPushedInput> FPushed;
    TKaInCharFilter* FInput = nullptr;
    // Finished entity inputs kept for reuse: entity references are frequent.
    std::vector<TPushedInput> FSpare;

    QString FPending;
    bool FInCData = false;
    bool FPrologSeen = false;
    bool FRootStarted = false;
    std::vector<TFrame> FFrames;  // open elements, root first
    QStringList FAttributeNames;
    QString FValue;
    QString FScratch;
    QString FNameBuffer;
    QSet<QString> FAttributeKeys;  // folded names, once a tag has many
    const unsigned char* FNameClasses;
    // Recently read names, shared so repeated names cost no allocation.
    std::array<QString, 512> FNameCache;
};
