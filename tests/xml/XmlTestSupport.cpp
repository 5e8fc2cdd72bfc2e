/*
 * Runs a parser over in-memory bytes and flattens its callbacks into strings, so a test can
 * compare a whole parse as one list. The log hooks the parser before parsing starts, and the
 * result copies out events and errors afterwards.
 */
#include "XmlTestSupport.h"

// The handlers capture this, so the log must stay at the same address and outlive any parsing that
// fires them.
TEventLog::TEventLog(TKaParser& Parser)
{
    Parser.OnDocumentStart = [this](TObject*) { Events << "DocumentStart"; };
    Parser.OnDocumentEnd = [this](TObject*) { Events << "DocumentEnd"; };
    Parser.OnInstruction = [this](TObject*, const QString& Target, const QString& Data) {
        Events << "Instruction:" + Target + "|" + Data;
    };
    Parser.OnCommentText = [this](TObject*, const QString& Text) { Events << "Comment:" + Text; };
    Parser.OnDoctype = [this](TObject*, const QString& Name, const QString& Pub, const QString& Sys) {
        // Empty fields keep their bars: name r with both identifiers empty gives "Doctype:r||".
        Events << "Doctype:" + Name + "|" + Pub + "|" + Sys;
    };
    Parser.OnElementName = [this](TObject*, const QString& Name) { Events << "Name:" + Name; };
    Parser.OnAttributeRead = [this](TObject*, const QString& Name, bool Specified, const QString& Value) {
        // When Specified is false the separator changes, so a="x" is logged as "Attribute:a?=x".
        Events << "Attribute:" + Name + (Specified ? "=" : "?=") + Value;
    };
    Parser.OnSpaceMode = [this](TObject*, const QString& Name, bool& Preserve) {
        // Preserve is a reference but is only read here, so logging doesn't alter the parser's
        // choice.
        Events << "SpaceMode:" + Name + (Preserve ? "|preserve" : "|collapse");
    };
    Parser.OnElementStart = [this](TObject*, const QString& Name) { Events << "Start:" + Name; };
    Parser.OnElementEnd = [this](TObject*, const QString& Name) { Events << "End:" + Name; };
    Parser.OnText = [this](TObject*, const QString& Text) { Events << "Text:" + Text; };
    Parser.OnCDataText = [this](TObject*, const QString& Text) { Events << "CData:" + Text; };
}

TParseResult ParseBytes(const QByteArray& Bytes, int BufferSize, bool CollapseText)
{
    TKaParser Parser;
    Parser.SetReadBufferSize(BufferSize);
    Parser.SetCollapseText(CollapseText);
    TEventLog Log(Parser);
    TKaMemoryStream Stream(Bytes);
    TParseResult Result;
    Result.Ok = Parser.ParseStream(Stream, QStringLiteral("test.xml"));
    Result.Events = Log.Events;
    Result.Errors = Parser.ParseErrors();
    return Result;
}
