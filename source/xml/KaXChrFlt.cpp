/*
 * Turns the bytes of a stream into UTF-16 units and hands them to a reader through a read index.
 * Construction sizes the byte and unit buffers, makes the first fill and takes the format from a
 * byte order mark. When the reader runs out of units, Decode moves the rest to the front and runs
 * the decoder of the current format, filling the byte buffer again until enough units are there.
 * At the end of the input or at a bad character the decoder writes a marker as the last unit, so
 * an error surfaces only when the reader gets to it.
 */
#include "KaXChrFlt.h"

#include "KaBase.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for the longest byte sequence the decoders keep between two fills
// (a four-byte UTF-8 sequence, a CR waiting for its LF, a UTF-16 surrogate pair).
constexpr int MinBufferSize = 8;
// Units kept free beyond a buffer's worth for look-ahead left from the
// previous fill.
constexpr int UnitSlack = 64;

// FError keeps only a pointer to one of these texts until the reader reaches the bad character, so
// they must live as long as the program.
const char* const BadUTF8 = "Badly formed UTF-8 character in stream";
const char* const InvalidChar = "Invalid XML Character found";

}  // namespace

TKaBaseCharFilter::TKaBaseCharFilter(TKaStream& Stream, int BufferSize) : FStream(&Stream) { Init(BufferSize); }

// FOwnedStream is declared before FStream, so it already holds the stream when FStream takes the
// raw pointer from it.
TKaBaseCharFilter::TKaBaseCharFilter(std::unique_ptr<TKaStream> Stream, int BufferSize)
    : FOwnedStream(std::move(Stream)), FStream(FOwnedStream.get())
{
    Init(BufferSize);
}

void TKaBaseCharFilter::Init(int BufferSize)
{
    FStreamPosition = FStream->Position();
    FStreamSize = FStream->Size();
    // A buffer larger than the stream would never fill: small inputs (entity
    // texts, short files) get small buffers.
    const qint64 Needed = std::max<qint64>(FStreamSize - FStreamPosition + 1, MinBufferSize);
    // With a BufferSize of 4096, 100 bytes left give a buffer of 101, and 5 bytes left give the
    // minimum of 8.
    FBytes.resize(static_cast<size_t>(std::min<qint64>(std::max(BufferSize, MinBufferSize), Needed)));
}

TKaBaseCharFilter::~TKaBaseCharFilter() = default;

bool TKaBaseCharFilter::FillBuffer()
{
    const int Unread = FByteCount - FBytePos;
    if (Unread > 0 && FBytePos > 0)
        std::memmove(FBytes.data(), FBytes.data() + FBytePos, static_cast<size_t>(Unread));
    FBytePos = 0;
    FByteCount = Unread;
    // The decoders leave at most three unread bytes and the buffer holds at least eight, so there
    // is room whenever Decode asks for more. That matters because a read of nothing is taken below
    // as the end of the stream.
    const qint64 Room = static_cast<qint64>(FBytes.size()) - Unread;
    const qint64 N = Room > 0 ? FStream->Read(reinterpret_cast<char*>(FBytes.data()) + Unread, Room) : 0;
    FByteCount += static_cast<int>(N);
    FStreamPosition += N;
    if (N <= 0)
        FStreamSize = FStreamPosition;  // a stream that ends early ends here
    return N > 0;
}

void TKaBaseCharFilter::Reposition(qint64 Offset)
{
    FStream->Seek(Offset);
    FStreamPosition = FStream->Position();
    FBytePos = FByteCount = 0;
}

TKaInCharFilter::TKaInCharFilter(TKaStream& Stream, int BufferSize) : TKaBaseCharFilter(Stream, BufferSize)
{
    InitUnits();
}

TKaInCharFilter::TKaInCharFilter(std::unique_ptr<TKaStream> Stream, int BufferSize)
    : TKaBaseCharFilter(std::move(Stream), BufferSize)
{
    InitUnits();
}

void TKaInCharFilter::InitUnits()
{
    // No decoder makes more units than it takes bytes: a single byte gives at most one, a
    // four-byte UTF-8 sequence gives two. A full byte buffer therefore fits.
    FChars.resize(FBytes.size() + UnitSlack);
    FOffsets.resize(FChars.size());
    DetectByteOrderMark();
}

void TKaInCharFilter::DetectByteOrderMark()
{
    FillBuffer();
    const unsigned char* B = FBytes.data();
    if (FByteCount >= 2 && B[0] == 0xFE && B[1] == 0xFF) {
        FFormat = cfUTF16BE;
        FBytePos = 2;
    } else if (FByteCount >= 2 && B[0] == 0xFF && B[1] == 0xFE) {
        FFormat = cfUTF16LE;
        FBytePos = 2;
    } else if (FByteCount >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF) {
        FBytePos = 3;
    }
}

void TKaInCharFilter::Restart()
{
    Reposition(0);
    // The size is asked again because the data behind the stream may have been replaced, as the
    // parser does with its spare inputs.
    FStreamSize = FStream->Size();
    FIndex = FEnd = FLineStart = 0;
    FLine = 1;
    FDone = false;
    FError = nullptr;
    FFormat = cfUTF8;
    DetectByteOrderMark();
}

void TKaInCharFilter::StopTracking()
{
    // Without offsets nothing tells which byte a unit came from, so SwitchFormat does nothing from
    // now on. UTF-8 then takes the faster path.
    FTracking = false;
    std::vector<qint64>().swap(FOffsets);
}

void TKaInCharFilter::SwitchFormat(TKaCharFormat Format)
{
    if (Format == FFormat || !FTracking)
        return;
    // Units decoded ahead in the old format are dropped and their bytes read
    // again in the new one.
    const qint64 Offset = FIndex < FEnd ? FOffsets[static_cast<size_t>(FIndex)] : OffsetOf(FBytePos);
    // What was an error ahead may be none in the new format: a byte E9 followed by a space is bad
    // UTF-8 but a letter in ISO-8859-1. FDone has to be cleared too, or Decode would return
    // without reading.
    FEnd = FIndex;
    FDone = false;
    FError = nullptr;
    FFormat = Format;
    Reposition(Offset);
}

void TKaInCharFilter::Finish(char16_t Marker, qint64 Offset, const char* Error)
{
    // The decoders stop two units below the buffer's end, so the marker has a slot even after a
    // surrogate pair. With 72 units the limit is 70: a pair written at 69 and 70 leaves 71 for the
    // marker.
    Emit(Marker, Offset);
    FDone = true;
    FError = Error;
    FErrorOffset = Offset;
}

void TKaInCharFilter::RaiseDecodeError() const
{
    throw EKaFilterError(QString::fromLatin1(FError ? FError : InvalidChar), FLine, Column(), FErrorOffset);
}

bool TKaInCharFilter::MatchText(QStringView Text)
{
    const qint64 N = Text.size();
    // Decode can move the units and reset FIndex, so positions are worked out only after it
    // returns.
    if (FEnd - FIndex < N)
        Decode(N);
    for (qint64 I = 0; I < N; ++I) {
        const qint64 At = FIndex + I;
        if (At >= FEnd)
            return false;
        const char16_t C = FChars[static_cast<size_t>(At)];
        if (C != Text[I].unicode()) {
            if (C == ErrorMarker) {
                // Reading on would have met the bad character: report it there.
                for (qint64 K = 0; K < I; ++K)
                    SkipChar();
                RaiseDecodeError();
            }
            return false;
        }
    }
    for (qint64 I = 0; I < N; ++I)
        SkipChar();
    return true;
}

void TKaInCharFilter::Decode(qint64 Need)
{
    // The marker is still in the buffer then: SkipChar does not pass the end marker, and the error
    // marker raises.
    if (FDone)
        return;
    if (FIndex > 0) {
        // Keep the look-ahead at the head of the unit buffer.
        const qint64 Ahead = FEnd - FIndex;
        std::memmove(FChars.data(), FChars.data() + FIndex, static_cast<size_t>(Ahead) * sizeof(char16_t));
        if (FTracking)
            std::memmove(FOffsets.data(), FOffsets.data() + FIndex, static_cast<size_t>(Ahead) * sizeof(qint64));
        // The line start moves with the units and may become negative, which keeps the column
        // right. At index 100 with the line start at 90 the column is 11; afterwards it is 0 -
        // (-10) + 1, again 11.
        FLineStart -= FIndex;
        FEnd = Ahead;
        FIndex = 0;
    }
    const qint64 Limit = static_cast<qint64>(FChars.size()) - 2;
    for (;;) {
        switch (FFormat) {
        case cfUTF8:
            if (FTracking)
                DecodeUTF8<true>();
            else
                DecodeUTF8<false>();
            break;
        case cfUTF16LE:
        case cfUTF16BE: DecodeUTF16(); break;
        case cfISO88591: DecodeISO88591(); break;
        }
        if (FDone || FEnd - FIndex >= Need || FEnd >= Limit)
            return;
        FillBuffer();
    }
}

template <bool Track>
void TKaInCharFilter::DecodeUTF8()
{
    const unsigned char* const B = FBytes.data();
    int S = FBytePos;
    const int SE = FByteCount;
    char16_t* const D = FChars.data();
    qint64* const Off = FOffsets.data();
    qint64 E = FEnd;
    const qint64 Limit = static_cast<qint64>(FChars.size()) - 2;
    const qint64 Base = OffsetOf(0);
    const char* Error = nullptr;
    bool End = false;

    while (S < SE && E < Limit) {
        if constexpr (!Track) {
            // Eight plain ASCII bytes (no control character) at a time.
            while (S + 8 <= SE && E + 8 <= Limit) {
                quint64 Word;
                std::memcpy(&Word, B + S, 8);
                constexpr quint64 Ones = 0x0101010101010101ull;
                constexpr quint64 Highs = 0x8080808080808080ull;
                // A byte of 0x80 or more shows its high bit in Word itself. One below 0x20 gets it
                // in the difference: 0x41 - 0x20 is 0x21, but 0x0A - 0x20 wraps to 0xEA. The
                // borrow may mark the next byte too, but by then the word is refused anyway.
                if (((Word | (Word - 0x20 * Ones)) & Highs) != 0)
                    break;
                for (int I = 0; I < 8; ++I)
                    D[E + I] = B[S + I];
                S += 8;
                E += 8;
            }
            if (S >= SE || E >= Limit)
                break;
        }
        const unsigned char Lead = B[S];
        if (Lead >= 0x20 && Lead < 0x80) {
            if constexpr (Track)
                Off[E] = Base + S;
            D[E++] = Lead;
            ++S;
            continue;
        }
        if (Lead < 0x80) {
            if (Lead == '\t' || Lead == '\n') {
                if constexpr (Track)
                    Off[E] = Base + S;
                D[E++] = Lead;
                ++S;
            } else if (Lead == '\r') {
                // CR LF and a lone CR both become one LF.
                if (S + 1 >= SE && !StreamExhausted())
                    break;
                if constexpr (Track)
                    Off[E] = Base + S;
                D[E++] = u'\n';
                S += (S + 1 < SE && B[S + 1] == '\n') ? 2 : 1;
            } else {
                // A 0x01 byte reads as the end of the input, without an error; the other control
                // characters that get here are errors.
                if (Lead != 0x01)
                    Error = InvalidChar;
                End = true;
                break;
            }
            continue;
        }
        // Only the shortest form of a character is UTF-8: C0 and C1 could
        // only lead overlong two-byte forms, and no character needs the five
        // and six bytes that F8 to FD would lead.
        int Len;
        char32_t Cp;
        if (Lead >= 0xC2 && Lead <= 0xDF) {
            Len = 2;
            Cp = Lead & 0x1F;
        } else if (Lead >= 0xE0 && Lead <= 0xEF) {
            Len = 3;
            Cp = Lead & 0x0F;
        } else if (Lead >= 0xF0 && Lead <= 0xF7) {
            Len = 4;
            Cp = Lead & 0x07;
        } else {
            Error = BadUTF8;
            End = true;
            break;
        }
        // The bytes already there are checked even when the sequence is cut, so a wrong one is
        // reported at once. C3 A9 gives 3 shifted by 6 plus 0x29, which is 0xE9.
        const int Avail = std::min(Len, SE - S);
        for (int I = 1; I < Avail && !Error; ++I) {
            if ((B[S + I] & 0xC0) != 0x80)
                Error = BadUTF8;
            Cp = (Cp << 6) | (B[S + I] & 0x3F);
        }
        // After E0 and F0 the second byte tells an overlong form (one that
        // would fit in fewer bytes) as soon as it is there. F4 to F7 are
        // decoded: what lies above U+10FFFF is no XML character.
        if (Avail >= 2 && ((Lead == 0xE0 && B[S + 1] < 0xA0) || (Lead == 0xF0 && B[S + 1] < 0x90)))
            Error = BadUTF8;
        if (Error) {
            End = true;
            break;
        }
        if (Avail < Len) {
            // A sequence cut by the end of the stream ends the input.
            End = StreamExhausted();
            break;
        }
        if (!KaIsXmlChar(Cp)) {
            Error = InvalidChar;
            End = true;
            break;
        }
        if constexpr (Track)
            Off[E] = Base + S;
        // Both halves of a pair share one offset. For U+1F600 the difference is 0xF600: its upper
        // ten bits, 0x3D, give D83D and the lower ten, 0x200, give DE00.
        if (Cp >= 0x10000) {
            D[E++] = static_cast<char16_t>(0xD800 + ((Cp - 0x10000) >> 10));
            if constexpr (Track)
                Off[E] = Base + S;
            D[E++] = static_cast<char16_t>(0xDC00 + ((Cp - 0x10000) & 0x3FF));
        } else {
            D[E++] = static_cast<char16_t>(Cp);
        }
        S += Len;
    }
    // S stands at the first byte not yet turned into units. The next call resumes there, and a
    // marker gets that byte's offset.
    FEnd = E;
    FBytePos = S;
    if (!End && S >= SE && StreamExhausted())
        End = true;
    if (End)
        Finish(Error ? ErrorMarker : EndMarker, Base + S, Error);
}

void TKaInCharFilter::DecodeUTF16()
{
    const unsigned char* const B = FBytes.data();
    const bool LE = FFormat == cfUTF16LE;
    auto Unit = [B, LE](int At) -> char16_t {
        return LE ? static_cast<char16_t>(B[At] | (B[At + 1] << 8)) : static_cast<char16_t>((B[At] << 8) | B[At + 1]);
    };
    int S = FBytePos;
    const int SE = FByteCount;
    const qint64 Limit = static_cast<qint64>(FChars.size()) - 2;
    const qint64 Base = OffsetOf(0);
    const char* Error = nullptr;
    bool End = false;

    while (S + 1 < SE && FEnd < Limit) {
        const char16_t U = Unit(S);
        if ((U >= 0x20 && U < 0xD800) || (U >= 0xE000 && U <= 0xFFFD) || U == u'\t' || U == u'\n') {
            Emit(U, Base + S);
            S += 2;
        } else if (U == u'\r') {
            // The LF that may follow takes two more bytes. Deciding before they are in the buffer
            // would turn one CR LF into two line feeds.
            if (S + 3 >= SE && !StreamExhausted())
                break;
            Emit(u'\n', Base + S);
            S += (S + 3 < SE && Unit(S + 2) == u'\n') ? 4 : 2;
        } else if (U >= 0xD800 && U <= 0xDBFF) {
            // The high half waits until its partner is in the buffer. If the stream ends first,
            // the input ends without an error.
            if (S + 3 >= SE) {
                End = StreamExhausted();
                break;
            }
            const char16_t Low = Unit(S + 2);
            if (Low < 0xDC00 || Low > 0xDFFF) {
                Error = InvalidChar;
                End = true;
                break;
            }
            Emit(U, Base + S);
            Emit(Low, Base + S);
            S += 4;
        } else {
            // A low half without a high one lands here, and so do FFFE and FFFF, so text cannot
            // hold the error marker's value.
            if (U != 0x01)
                Error = InvalidChar;
            End = true;
            break;
        }
    }
    FBytePos = S;
    // An odd byte left at the end is a cut character: the input ends.
    if (!End && SE - S < 2 && StreamExhausted())
        End = true;
    if (End)
        Finish(Error ? ErrorMarker : EndMarker, Base + S, Error);
}

void TKaInCharFilter::DecodeISO88591()
{
    const unsigned char* const B = FBytes.data();
    int S = FBytePos;
    const int SE = FByteCount;
    const qint64 Limit = static_cast<qint64>(FChars.size()) - 2;
    const qint64 Base = OffsetOf(0);
    const char* Error = nullptr;
    bool End = false;

    while (S < SE && FEnd < Limit) {
        const unsigned char C = B[S];
        // Each byte is its own code point in this encoding, so 0x80 to 0xFF pass unchanged. Only
        // CR LF takes two bytes for one unit.
        if (C >= 0x20 || C == '\t' || C == '\n') {
            Emit(C, Base + S);
            ++S;
        } else if (C == '\r') {
            if (S + 1 >= SE && !StreamExhausted())
                break;
            Emit(u'\n', Base + S);
            S += (S + 1 < SE && B[S + 1] == '\n') ? 2 : 1;
        } else {
            if (C != 0x01)
                Error = InvalidChar;
            End = true;
            break;
        }
    }
    FBytePos = S;
    if (!End && S >= SE && StreamExhausted())
        End = true;
    if (End)
        Finish(Error ? ErrorMarker : EndMarker, Base + S, Error);
}
