// The XML 1.0 name classes: the edges of their ranges, the characters that
// later Unicode versions made letters but the classes leave out, and names
// built from them going through the reader.
#include "XmlTestSupport.h"

#include "KaXBase.h"

#include <gtest/gtest.h>

namespace {

enum TNameClass { None, NameOnly, NameStart };

struct TClassCase {
    char32_t Code;
    TNameClass Class;
};

void PrintTo(const TClassCase& Case, std::ostream* Out)
{
    *Out << "U+" << QString::number(static_cast<uint>(Case.Code), 16).toUpper().rightJustified(4, u'0').toStdString();
}

class XmlNameClasses : public testing::TestWithParam<TClassCase> {};

TEST_P(XmlNameClasses, FollowTheRanges)
{
    const TClassCase& Case = GetParam();
    EXPECT_EQ(KaIsNameStartChar(Case.Code), Case.Class == NameStart);
    EXPECT_EQ(KaIsNameChar(Case.Code), Case.Class != None);
    // The reader's table says the same for every unit it scans.
    if (Case.Code < 0x10000) {
        const unsigned char Bits = KaNameClassTable()[Case.Code];
        EXPECT_EQ((Bits & 2) != 0, Case.Class == NameStart);
        EXPECT_EQ((Bits & 1) != 0, Case.Class != None);
    }
}

// Each range's first and last character with its outside neighbours.
const TClassCase ClassCases[] = {
    // ASCII: letters, '_' and ':' start; digits, '.' and '-' continue.
    {0x0040, None},
    {0x0041, NameStart},
    {0x005A, NameStart},
    {0x005B, None},
    {0x0060, None},
    {0x0061, NameStart},
    {0x007A, NameStart},
    {0x007B, None},
    {'_', NameStart},
    {':', NameStart},
    {'.', NameOnly},
    {'-', NameOnly},
    {0x002F, None},
    {0x0030, NameOnly},
    {0x0039, NameOnly},
    {0x003B, None},
    {0x0001, None},
    {0x0000, None},
    // Latin: the signs between the letters and the ligatures stay out.
    {0x00BF, None},
    {0x00C0, NameStart},
    {0x00D6, NameStart},
    {0x00D7, None},
    {0x00D8, NameStart},
    {0x00F6, NameStart},
    {0x00F7, None},
    {0x00F8, NameStart},
    {0x0131, NameStart},
    {0x0132, None},
    {0x0133, None},
    {0x0134, NameStart},
    {0x013E, NameStart},
    {0x013F, None},
    {0x0140, None},
    {0x0141, NameStart},
    {0x0148, NameStart},
    {0x0149, None},
    {0x014A, NameStart},
    {0x017E, NameStart},
    {0x017F, None},
    {0x0180, NameStart},
    {0x01C3, NameStart},
    {0x01C4, None},
    {0x01CC, None},
    {0x01CD, NameStart},
    {0x01F0, NameStart},
    {0x01F1, None},
    {0x01F3, None},
    {0x01F4, NameStart},
    {0x01F5, NameStart},
    {0x01F6, None},
    {0x01F9, None},
    {0x01FA, NameStart},
    {0x0217, NameStart},
    {0x0218, None},
    {0x024F, None},
    {0x0250, NameStart},
    {0x02A8, NameStart},
    {0x02A9, None},
    {0x02BA, None},
    {0x02BB, NameStart},
    {0x02C1, NameStart},
    {0x02C2, None},
    // Middle dot and the modifier letters that lengthen: extenders.
    {0x00B7, NameOnly},
    {0x02CF, None},
    {0x02D0, NameOnly},
    {0x02D1, NameOnly},
    {0x02D2, None},
    // Combining diacritics.
    {0x02FF, None},
    {0x0300, NameOnly},
    {0x0345, NameOnly},
    {0x0346, None},
    {0x035F, None},
    {0x0360, NameOnly},
    {0x0361, NameOnly},
    {0x0362, None},
    // Greek: letters added to Unicode after the classes were drawn stay out.
    {0x0376, None},
    {0x0377, None},
    {0x0385, None},
    {0x0386, NameStart},
    {0x0387, NameOnly},
    {0x0388, NameStart},
    {0x038A, NameStart},
    {0x038B, None},
    {0x038C, NameStart},
    {0x038D, None},
    {0x038E, NameStart},
    {0x03A1, NameStart},
    {0x03A2, None},
    {0x03A3, NameStart},
    {0x03CE, NameStart},
    {0x03CF, None},
    {0x03D0, NameStart},
    {0x03D6, NameStart},
    {0x03D7, None},
    {0x03D9, None},
    {0x03DA, NameStart},
    {0x03DB, None},
    {0x03E0, NameStart},
    {0x03E1, None},
    {0x03E2, NameStart},
    {0x03F0, NameStart},
    {0x03F3, NameStart},
    {0x03F4, None},
    // Cyrillic.
    {0x0400, None},
    {0x0401, NameStart},
    {0x040C, NameStart},
    {0x040D, None},
    {0x040E, NameStart},
    {0x0450, None},
    {0x045D, None},
    {0x0481, NameStart},
    {0x0482, None},
    {0x0483, NameOnly},
    {0x0486, NameOnly},
    {0x0487, None},
    {0x048F, None},
    {0x0490, NameStart},
    {0x04C4, NameStart},
    {0x04C5, None},
    {0x04F9, NameStart},
    {0x04FA, None},
    // Armenian, Hebrew.
    {0x0530, None},
    {0x0531, NameStart},
    {0x0556, NameStart},
    {0x0557, None},
    {0x0559, NameStart},
    {0x055A, None},
    {0x0586, NameStart},
    {0x0587, None},
    {0x0590, None},
    {0x0591, NameOnly},
    {0x05A1, NameOnly},
    {0x05A2, None},
    {0x05BA, None},
    {0x05BE, None},
    {0x05BF, NameOnly},
    {0x05C3, None},
    {0x05C4, NameOnly},
    {0x05D0, NameStart},
    {0x05EA, NameStart},
    {0x05EB, None},
    {0x05F2, NameStart},
    {0x05F3, None},
    // Arabic: letters, marks, digits and the tatweel extender.
    {0x0620, None},
    {0x0621, NameStart},
    {0x063A, NameStart},
    {0x063B, None},
    {0x0640, NameOnly},
    {0x0641, NameStart},
    {0x064A, NameStart},
    {0x064B, NameOnly},
    {0x0652, NameOnly},
    {0x0653, None},
    {0x065F, None},
    {0x0660, NameOnly},
    {0x0669, NameOnly},
    {0x066A, None},
    {0x0670, NameOnly},
    {0x0671, NameStart},
    {0x0675, NameStart},
    {0x0678, NameStart},
    {0x06B7, NameStart},
    {0x06B8, None},
    {0x06BF, None},
    {0x06CF, None},
    {0x06D4, None},
    {0x06D5, NameStart},
    {0x06D6, NameOnly},
    {0x06DD, NameOnly},
    {0x06DE, NameOnly},
    {0x06E4, NameOnly},
    {0x06E5, NameStart},
    {0x06E6, NameStart},
    {0x06E7, NameOnly},
    {0x06E9, None},
    {0x06EA, NameOnly},
    {0x06ED, NameOnly},
    {0x06EE, None},
    {0x06EF, None},
    {0x06F0, NameOnly},
    {0x06F9, NameOnly},
    {0x06FA, None},
    // Devanagari.
    {0x0900, None},
    {0x0901, NameOnly},
    {0x0903, NameOnly},
    {0x0904, None},
    {0x0905, NameStart},
    {0x0939, NameStart},
    {0x093C, NameOnly},
    {0x093D, NameStart},
    {0x094D, NameOnly},
    {0x094E, None},
    {0x0950, None},
    {0x0954, NameOnly},
    {0x0958, NameStart},
    {0x0961, NameStart},
    {0x0963, NameOnly},
    {0x0964, None},
    {0x0966, NameOnly},
    {0x096F, NameOnly},
    {0x0970, None},
    // Thai and Lao: letters, marks, digits and the repetition marks.
    {0x0E00, None},
    {0x0E01, NameStart},
    {0x0E2E, NameStart},
    {0x0E2F, None},
    {0x0E30, NameStart},
    {0x0E31, NameOnly},
    {0x0E33, NameStart},
    {0x0E3A, NameOnly},
    {0x0E3B, None},
    {0x0E45, NameStart},
    {0x0E46, NameOnly},
    {0x0E4E, NameOnly},
    {0x0E4F, None},
    {0x0E59, NameOnly},
    {0x0E5A, None},
    {0x0EB3, NameStart},
    {0x0EC6, NameOnly},
    {0x0ED9, NameOnly},
    {0x0EDA, None},
    // Tibetan.
    {0x0F20, NameOnly},
    {0x0F29, NameOnly},
    {0x0F2A, None},
    {0x0F3F, NameOnly},
    {0x0F40, NameStart},
    {0x0F69, NameStart},
    {0x0F6A, None},
    {0x0F77, NameOnly},
    {0x0F79, NameOnly},
    {0x0FB9, NameOnly},
    {0x0FBA, None},
    // Georgian and Hangul Jamo, whose letters are listed one by one.
    {0x109F, None},
    {0x10A0, NameStart},
    {0x10C5, NameStart},
    {0x10C6, None},
    {0x10F6, NameStart},
    {0x10F7, None},
    {0x1100, NameStart},
    {0x1101, None},
    {0x113C, NameStart},
    {0x113D, None},
    {0x11F9, NameStart},
    {0x11FA, None},
    // Latin and Greek extended.
    {0x1E00, NameStart},
    {0x1E9A, NameStart},
    {0x1E9B, NameStart},
    {0x1E9C, None},
    {0x1E9F, None},
    {0x1EA0, NameStart},
    {0x1EF9, NameStart},
    {0x1EFA, None},
    {0x1F00, NameStart},
    {0x1FBD, None},
    {0x1FBE, NameStart},
    {0x1FBF, None},
    {0x1FFC, NameStart},
    {0x1FFD, None},
    // Symbols: a few letterlike ones and the combining marks for symbols.
    {0x20CF, None},
    {0x20D0, NameOnly},
    {0x20DC, NameOnly},
    {0x20DD, None},
    {0x20E1, NameOnly},
    {0x20E2, None},
    {0x2125, None},
    {0x2126, NameStart},
    {0x2127, None},
    {0x212A, NameStart},
    {0x212B, NameStart},
    {0x212E, NameStart},
    {0x217F, None},
    {0x2180, NameStart},
    {0x2182, NameStart},
    {0x2183, None},
    // Kana, bopomofo and the ideographs.
    {0x3004, None},
    {0x3005, NameOnly},
    {0x3006, None},
    {0x3007, NameStart},
    {0x3020, None},
    {0x3021, NameStart},
    {0x3029, NameStart},
    {0x302A, NameOnly},
    {0x302F, NameOnly},
    {0x3030, None},
    {0x3031, NameOnly},
    {0x3035, NameOnly},
    {0x3036, None},
    {0x3040, None},
    {0x3041, NameStart},
    {0x3094, NameStart},
    {0x3095, None},
    {0x3099, NameOnly},
    {0x309A, NameOnly},
    {0x309B, None},
    {0x309D, NameOnly},
    {0x309E, NameOnly},
    {0x309F, None},
    {0x30A0, None},
    {0x30A1, NameStart},
    {0x30FA, NameStart},
    {0x30FB, None},
    {0x30FC, NameOnly},
    {0x30FE, NameOnly},
    {0x30FF, None},
    {0x3104, None},
    {0x3105, NameStart},
    {0x312C, NameStart},
    {0x312D, None},
    {0x4DFF, None},
    {0x4E00, NameStart},
    {0x9FA5, NameStart},
    {0x9FA6, None},
    {0xABFF, None},
    {0xAC00, NameStart},
    {0xD7A3, NameStart},
    {0xD7A4, None},
    // Surrogates, private use, compatibility ideographs, the reader's error
    // marker and everything past the plane: never in a name.
    {0xD800, None},
    {0xDFFF, None},
    {0xE000, None},
    {0xF900, None},
    {0xFF21, None},
    {0xFFFD, None},
    {0xFFFF, None},
    {0x10000, None},
    {0x20000, None},
    {0x10FFFF, None},
};

INSTANTIATE_TEST_SUITE_P(Edges, XmlNameClasses, testing::ValuesIn(ClassCases));

TEST(XmlNameClasses, NamesFromTheClassesAreRead)
{
    // A Greek symbol letter starts a name, an Arabic mark and a Greek ano
    // teleia continue one.
    const QString Element = QString::fromUtf8("\xCF\x90x");
    const QString Attribute = QString::fromUtf8("a\xDB\x9D\xCE\x87");
    const TParseResult Result = ParseBytes((QStringLiteral("<") + Element + " " + Attribute + "='1'/>").toUtf8());
    EXPECT_TRUE(Result.Ok) << Result.Errors.join("\n").toStdString();
    EXPECT_TRUE(Result.Events.contains("Name:" + Element));
    EXPECT_TRUE(Result.Events.contains("Attribute:" + Attribute + "=1"));
}

TEST(XmlNameClasses, LettersOutsideTheClassesAreRefused)
{
    const struct {
        QByteArray Input;
        QString Error;
    } Cases[] = {
        // Latin S with comma below cannot start a name...
        {"<\xC8\x98/>", QString::fromUtf8("Line: 1 Col: 2 Error: Invalid XML name: '\xC8\x98'")},
        // ...nor continue one, and neither can a later Greek letter.
        {"<a\xC8\x98/>", QString::fromUtf8("Line: 1 Col: 3 Error: Invalid XML name: '\xC8\x98'")},
        {"<a b\xCD\xB7='1'/>", QString::fromUtf8("Line: 1 Col: 5 Error: Invalid XML name: '\xCD\xB7'")},
        // A digit from another script still only continues a name.
        {"<\xD9\xA0/>", QString::fromUtf8("Line: 1 Col: 2 Error: Invalid XML name: '\xD9\xA0'")},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ParseBytes(Case.Input).Errors, QStringList{Case.Error}) << Case.Input.toStdString();
}

}  // namespace
