/*
 * Implements the file and memory streams that feed bytes to the XML reader, and the character
 * tests the reader applies. Both streams signal the end of data by a read of 0 bytes. The name
 * tests look characters up in one shared table, built from Qt's Unicode data on first use, while
 * the other tests compare code points directly.
 */
#include "KaXBase.h"

#include <QChar>

#include <array>
#include <cstring>

// A failed open does not throw; callers find out through IsOpen.
TKaFileStream::TKaFileStream(const QString& FileName) : FFileName(FileName), FFile(FileName)
{
    FFile.open(QIODevice::ReadOnly);
}

qint64 TKaFileStream::Read(char* Buffer, qint64 Count)
{
    // QFile reports an error as -1, which is turned into 0, so a caller sees a failed read as the
    // end of the data.
    const qint64 N = FFile.read(Buffer, Count);
    return N < 0 ? 0 : N;
}

bool TKaFileStream::Seek(qint64 Position)
{
    return FFile.seek(Position);
}

qint64 TKaFileStream::Position() const
{
    return FFile.pos();
}

qint64 TKaFileStream::Size() const
{
    return FFile.size();
}

qint64 TKaMemoryStream::Read(char* Buffer, qint64 Count)
{
    // With 10 bytes, position 8 and Count 5, this gives 2. The remainder cannot be negative, since
    // Seek and SetData keep the position within the data. Count must not be negative.
    const qint64 N = qBound<qint64>(0, FData.size() - FPosition, Count);
    if (N > 0)
        std::memcpy(Buffer, FData.constData() + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return N;
}

bool TKaMemoryStream::Seek(qint64 Position)
{
    // A position equal to the size is allowed and means the end. A refused seek leaves the
    // position unchanged.
    if (Position < 0 || Position > FData.size())
        return false;
    FPosition = Position;
    return true;
}

namespace {

// Bit flags; every entry with ncStart also has ncName, so a character that starts a name can also
// continue one.
enum : unsigned char { ncName = 1, ncStart = 2 };

// The name classes of the Basic Multilingual Plane, derived from the Unicode
// categories the way XML 1.0 derives its Letter, Digit, CombiningChar and
// Extender tables: letters start names; marks, modifier letters and digits
// continue them; compatibility characters do neither.
std::array<unsigned char, 0x10000> BuildNameClasses()
{
    std::array<unsigned char, 0x10000> Classes{};
    for (char32_t C = 0; C < 0x10000; ++C) {
        const QChar Ch(static_cast<char16_t>(C));
        if (C >= 0xF900 && C <= 0xFFFE)
            continue;
        const QChar::Decomposition Tag = Ch.decompositionTag();
        // Canonical decompositions stay in, so U+00E9 counts as a letter, while U+00AA, a
        // superscript form, is left out.
        if (Tag != QChar::NoDecomposition && Tag != QChar::Canonical)
            continue;
        switch (Ch.category()) {
        case QChar::Letter_Lowercase:
        case QChar::Letter_Uppercase:
        case QChar::Letter_Other:
        case QChar::Letter_Titlecase:
        case QChar::Number_Letter:
            Classes[C] = ncName | ncStart;
            break;
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Mark_NonSpacing:
        case QChar::Letter_Modifier:
        case QChar::Number_DecimalDigit:
            Classes[C] = ncName;
            break;
        default:
            break;
        }
    }
    // The exceptions XML 1.0 lists by hand.
    for (char32_t C = 0x02BB; C <= 0x02C1; ++C)
        Classes[C] = ncName | ncStart;
    // These overrides must follow the main loop, which would otherwise overwrite them with the
    // class of the general category.
    Classes[0x0559] = Classes[0x06E5] = Classes[0x06E6] = ncName | ncStart;
    Classes[0x00B7] = ncName;
    Classes['_'] = Classes[':'] = ncName | ncStart;
    Classes['.'] = Classes['-'] = ncName;
    // Surrogates never form a name character by themselves.
    for (char32_t C = 0xD800; C <= 0xDFFF; ++C)
        Classes[C] = 0;
    return Classes;
}

const std::array<unsigned char, 0x10000>& NameClasses()
{
    // Built once, on the first call; C++ makes the initialisation of a local static thread-safe.
    static const std::array<unsigned char, 0x10000> Classes = BuildNameClasses();
    return Classes;
}

}  // namespace

// The pointer stays valid for the life of the static table. Callers must keep the index below
// 0x10000 themselves.
const unsigned char* KaNameClassTable()
{
    return NameClasses().data();
}

bool KaIsXmlChar(char32_t C)
{
    return C == 0x09 || C == 0x0A || C == 0x0D || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD)
        || (C >= 0x10000 && C <= 0x10FFFF);
}

bool KaIsNameStartChar(char32_t C)
{
    // The range test also guards the table index; code points above the table are never name
    // characters.
    return C < 0x10000 && (NameClasses()[C] & ncStart) != 0;
}

bool KaIsNameChar(char32_t C)
{
    return C < 0x10000 && (NameClasses()[C] & ncName) != 0;
}

bool KaIsPubidChar(char32_t C)
{
    if ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9'))
        return true;
    // strchr also finds the terminating null, hence the test that C is not 0. Tab is not accepted,
    // unlike in KaIsWhiteSpace.
    return C == 0x20 || C == 0x0D || C == 0x0A || (C < 0x80 && std::strchr("-'()+,./:=?;!*#@$_%", static_cast<int>(C)) && C != 0);
}
