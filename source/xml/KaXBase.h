#pragma once

// Byte streams, entity records and the XML 1.0 character classes shared by
// the XML reader's units.

#include <QByteArray>
#include <QFile>
#include <QString>

// A source of bytes that the character filters read and may re-position.
class TKaStream {
public:
    TKaStream() = default;
    TKaStream(const TKaStream&) = delete;
    TKaStream& operator=(const TKaStream&) = delete;
    virtual ~TKaStream() = default;

    // Reads up to Count bytes; returns how many were read (0 at the end).
    virtual qint64 Read(char* Buffer, qint64 Count) = 0;
    virtual bool Seek(qint64 Position) = 0;
    virtual qint64 Position() const = 0;
    virtual qint64 Size() const = 0;
};

// A read-only file stream that keeps the name of its file.
class TKaFileStream : public TKaStream {
public:
    explicit TKaFileStream(const QString& FileName);
    bool IsOpen() const { return FFile.isOpen(); }
    const QString& FileName() const { return FFileName; }

    qint64 Read(char* Buffer, qint64 Count) override;
    bool Seek(qint64 Position) override;
    qint64 Position() const override;
    qint64 Size() const override;

private:
    QString FFileName;
    QFile FFile;
};

// A stream over bytes in memory. The bytes are shared (QByteArray), so a
// stream made with QByteArray::fromRawData reads the caller's buffer without
// copying it; that buffer must then outlive the stream.
class TKaMemoryStream : public TKaStream {
public:
    TKaMemoryStream() = default;
    explicit TKaMemoryStream(QByteArray Data) : FData(std::move(Data)) {}
    void SetData(QByteArray Data)
    {
        FData = std::move(Data);
        FPosition = 0;
    }
    const QByteArray& Data() const { return FData; }

    qint64 Read(char* Buffer, qint64 Count) override;
    bool Seek(qint64 Position) override;
    qint64 Position() const override { return FPosition; }
    qint64 Size() const override { return FData.size(); }

private:
    QByteArray FData;
    qint64 FPosition = 0;
};

// Byte formats a character filter decodes.
enum TKaCharFormat { cfUTF8 = 0, cfUTF16LE = 1, cfUTF16BE = 2, cfISO88591 = 3 };

// An entity known to the reader. Only internal general entities exist.
struct TKaEntityInfo {
    int Kind = 1;  // 1: internal entity with replacement text
    QString Text;
    bool Parameter = false;
};

// Character classes of XML 1.0, tested by code point.
bool KaIsXmlChar(char32_t C);
bool KaIsNameStartChar(char32_t C);  // Letter, '_' or ':'
bool KaIsNameChar(char32_t C);       // Letter, Digit, '.', '-', '_', ':', CombiningChar, Extender
bool KaIsPubidChar(char32_t C);
// The same classes as a table over the Basic Multilingual Plane, for loops
// that test every character: bit 1 continues a name, bit 2 may start one.
const unsigned char* KaNameClassTable();
inline bool KaIsWhiteSpace(char32_t C) { return C == 0x20 || C == 0x09 || C == 0x0A || C == 0x0D; }
