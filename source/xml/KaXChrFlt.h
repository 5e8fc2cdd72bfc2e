#pragma once

// Character filters: bytes in, UTF-16 code units out, with line and column.
// A filter decodes a whole byte buffer at a time into a unit buffer, so the
// reader's loops run over plain arrays; errors found while decoding are kept
// as a marker unit and raised only when the reader reaches that character.

#include "KaXBase.h"

#include <QString>

#include <memory>
#include <vector>

// Owns or borrows a stream and buffers its bytes.
class TKaBaseCharFilter {
public:
    TKaBaseCharFilter(TKaStream& Stream, int BufferSize);
    TKaBaseCharFilter(std::unique_ptr<TKaStream> Stream, int BufferSize);
    TKaBaseCharFilter(const TKaBaseCharFilter&) = delete;
    TKaBaseCharFilter& operator=(const TKaBaseCharFilter&) = delete;
    ~TKaBaseCharFilter();

    TKaCharFormat Format() const { return FFormat; }
    TKaStream& Stream() const { return *FStream; }
    bool OwnsStream() const { return FOwnedStream != nullptr; }
    int BufferSize() const { return static_cast<int>(FBytes.size()); }

protected:
    void Init(int BufferSize);
    // Keeps the unread bytes at the head of the buffer and reads after them;
    // false when the stream gave nothing more.
    bool FillBuffer();
    bool StreamExhausted() const { return FStreamPosition >= FStreamSize; }
    // Stream offset of the byte at buffer index I.
    qint64 OffsetOf(int I) const { return FStreamPosition - FByteCount + I; }
    // Starts reading again at a stream offset with an empty buffer.
    void Reposition(qint64 Offset);

    std::unique_ptr<TKaStream> FOwnedStream;
    TKaStream* FStream;
    std::vector<unsigned char> FBytes;
    int FBytePos = 0;
    int FByteCount = 0;
    qint64 FStreamPosition = 0;  // after the last buffer fill
    qint64 FStreamSize = 0;
    TKaCharFormat FFormat = cfUTF8;
};

// Decodes characters with line and column, a peek/skip interface and bulk
// scans for the reader's hot loops.
class TKaInCharFilter : public TKaBaseCharFilter {
public:
    // The end of the input, also for a U+0001 that stands in the file.
    static constexpr char16_t EndMarker = 0x0001;
    // A decoding error waits at this position (U+FFFF is no XML character,
    // so it never stands for real text).
    static constexpr char16_t ErrorMarker = 0xFFFF;

    TKaInCharFilter(TKaStream& Stream, int BufferSize);
    TKaInCharFilter(std::unique_ptr<TKaStream> Stream, int BufferSize);

    // The next unit, not consumed. Raises EKaFilterError for a character that
    // could not be decoded or is no XML character.
    char16_t PeekChar()
    {
        if (FIndex == FEnd)
            Decode(1);
        const char16_t C = FChars[static_cast<size_t>(FIndex)];
        if (C == ErrorMarker)
            RaiseDecodeError();
        return C;
    }
    // Consumes the peeked unit; the end marker is never consumed.
    void SkipChar()
    {
        const char16_t C = FChars[static_cast<size_t>(FIndex)];
        if (C == EndMarker)
            return;
        if (C == u'\n') {
            ++FLine;
            FLineStart = FIndex + 1;
        }
        ++FIndex;
    }
    bool AtEnd() { return PeekChar() == EndMarker; }
    // Consumes Text if the input continues with it; otherwise consumes nothing.
    bool MatchText(QStringView Text);

    // Consumes units while Pass(unit) holds, appending them to Out when
    // given, and returns the unit it stopped at (not consumed). Pass must
    // refuse the end and error markers.
    template <class TPass>
    char16_t ScanWhile(TPass Pass, QString* Out)
    {
        for (;;) {
            if (FIndex == FEnd)
                Decode(1);
            const char16_t* Base = FChars.data();
            const char16_t* P = Base + FIndex;
            const char16_t* const Start = P;
            const char16_t* const End = Base + FEnd;
            while (P < End && Pass(*P)) {
                if (*P == u'\n') {
                    ++FLine;
                    FLineStart = (P - Base) + 1;
                }
                ++P;
            }
            if (Out && P != Start)
                Out->append(reinterpret_cast<const QChar*>(Start), P - Start);
            FIndex = P - Base;
            if (P < End) {
                if (*P == ErrorMarker)
                    RaiseDecodeError();
                return *P;
            }
        }
    }

    int Line() const { return FLine; }
    int Column() const { return static_cast<int>(FIndex - FLineStart + 1); }

    // The format can change (the encoding declaration) only while offsets are
    // tracked; the reader stops that once the declaration can no longer come.
    void StopTracking();
    bool Tracking() const { return FTracking; }
    // Decodes the characters that follow the current one in Format.
    void SwitchFormat(TKaCharFormat Format);
    // Rewinds the stream and decodes it from its start (a reused filter).
    void Restart();

private:
    void InitUnits();
    void DetectByteOrderMark();
    // Makes at least Need units available ahead of the read position, or
    // stops at the end or error marker.
    void Decode(qint64 Need);
    template <bool Track>
    void DecodeUTF8();
    void DecodeUTF16();
    void DecodeISO88591();
    [[noreturn]] void RaiseDecodeError() const;
    void Emit(char16_t C, qint64 Offset)
    {
        FChars[static_cast<size_t>(FEnd)] = C;
        if (FTracking)
            FOffsets[static_cast<size_t>(FEnd)] = Offset;
        ++FEnd;
    }
    void Finish(char16_t Marker, qint64 Offset, const char* Error = nullptr);

    std::vector<char16_t> FChars;
    std::vector<qint64> FOffsets;  // stream offset of each unit, while tracking
    qint64 FIndex = 0;
    qint64 FEnd = 0;
    qint64 FLineStart = 0;  // unit index where the current line began
    int FLine = 1;
    bool FDone = false;  // the end or error marker has been produced
    bool FTracking = true;
    const char* FError = nullptr;
    qint64 FErrorOffset = 0;
};
