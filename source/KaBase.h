#pragma once

#include "Component.h"
#include "Exception.h"

#include <QString>

// The version text every published class of the library reports.
inline constexpr const char* KaVersion = "v1.03";

// Base of the library's non-visual components.
class TKaComponent : public TComponent {
public:
    explicit TKaComponent(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    QString Version() const { return QString::fromLatin1(KaVersion); }
    void SetVersion(const QString&) {}
};

// Errors of the XML reader.
class EXML : public Exception {
public:
    using Exception::Exception;
};

// An error at a position (in characters) of an input stream.
class EKaStreamError : public EXML {
public:
    EKaStreamError(const QString& Reason, qint64 Position) : EXML(Reason), FPosition(Position) {}
    qint64 Position() const { return FPosition; }

private:
    qint64 FPosition;
};

class EKaFilterError : public EKaStreamError {
public:
    EKaFilterError(const QString& Reason, int Line, int Column, qint64 Position = 0)
        : EKaStreamError(Reason, Position), FReason(Reason), FLine(Line), FColumn(Column)
    {
    }
    const QString& Reason() const { return FReason; }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    QString FReason;
    int FLine;
    int FColumn;
};

class EKaParserError : public EKaFilterError {
public:
    EKaParserError(const QString& Reason, int Line, int Column) : EKaFilterError(Reason, Line, Column) {}
};
