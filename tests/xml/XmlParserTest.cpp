// The XML reader: events in document order, every error message with its
// position, text handling, encodings and the limits on hostile input.
#include "XmlTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// One malformed document with the single error line it must leave. The rows only hold data;
// XmlErrors parses each and makes the checks, so a new error needs a new row and no new code.
struct TErrorCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* Name;
    // A row built from a plain literal ends before its first zero byte. Input that contains one
    // needs its length spelled out, as NotXmlAtAll does: its 8 bytes include the closing 00.
    QByteArray Input;
    const char* Error;  // the whole ParseErrors line
};

// GoogleTest finds this through the argument's namespace and shows the row's name in its output.
// Without it the struct would be printed as raw bytes.
void PrintTo(const TErrorCase& Case, std::ostream* Out) { *Out << Case.Name; }

class XmlErrors : public testing::TestWithParam<TErrorCase> {};

// Runs with errors only recorded, so ParseStream reports failure through its result. The tests
// named XmlErrorsRaised cover the way through exceptions.
TEST_P(XmlErrors, RecordsOneLineWithPosition)
{
    const TErrorCase& Case = GetParam();
    const TParseResult Result = ParseBytes(Case.Input);
    EXPECT_FALSE(Result.Ok);
    // Comparing whole lists also fails on a second error line, so reading has to stop at the first
    // error instead of reporting what follows from it.
    ASSERT_EQ(Result.Errors, QStringList{QString::fromUtf8(Case.Error)});
    // A recorded error still ends the document.
    ASSERT_FALSE(Result.Events.isEmpty());
    // back() needs a list that is not empty, hence the ASSERT just before it.
    EXPECT_EQ(Result.Events.back(), "DocumentEnd");
}

// Columns count the characters already read on the line, plus one.
const TErrorCase ErrorCases[] = {
    {"TextInsteadOfMarkup", "hello", "Line: 1 Col: 1 Error: Expected String: '<'"},
    {"EmptyFile", "", "Line: 1 Col: 1 Error: Expected String: '<'"},
    {"AttributeRedefinedIgnoringCase", "<a x='1' X='2'/>",
     "Line: 1 Col: 15 Error: Attributes cannot be redefined in a start tag"},
    {"AttributeRedefined", "<a x='1' y='2' x='3'/>",
     "Line: 1 Col: 21 Error: Attributes cannot be redefined in a start tag"},
    {"QuoteInValue", "<a x='\"'/>", "Line: 1 Col: 9 Error: Invalid character in attribute value: '\"'"},
    {"LessThanInValue", "<a x='<'/>", "Line: 1 Col: 9 Error: Invalid character in attribute value: '<'"},
    {"DoubleHyphenInComment", "<a><!-- x -- y --></a>", "Line: 1 Col: 19 Error: Invalid comment text"},
    {"CommentEndsWithHyphen", "<a><!-- x ---></a>", "Line: 1 Col: 15 Error: Invalid comment text"},
    {"TextAfterRoot", "<a/>x", "Line: 1 Col: 5 Error: There is invalid data after valid XML document"},
    {"DeclarationAfterRoot", "<a/><?xml version=\"1.0\"?>",
     "Line: 1 Col: 11 Error: There is invalid data after valid XML document"},
    {"InternalSubset", "<!DOCTYPE a [<!ENTITY x 'y'>]><a/>", "Line: 1 Col: 13 Error: Expected String: '>'"},
    {"OpenElementAtEnd", "<a>", "Line: 1 Col: 4 Error: Unexpected end of file "},
    {"UndeclaredEntity", "<a>&foo;</a>", "Line: 1 Col: 9 Error: Reference to undeclared entity: 'foo'"},
    {"EntityWithoutSemicolon", "<a>&amp</a>", "Line: 1 Col: 8 Error: Expected String: ';'"},
    {"BadHexDigit", "<a>&#xZ;</a>", "Line: 1 Col: 7 Error: Illegal character in reference'Z'"},
    {"UnterminatedCharReference", "<a>&#60</a>", "Line: 1 Col: 8 Error: Illegal character in reference'<'"},
    {"ReferenceToNul", "<a>&#0;</a>", "Line: 1 Col: 8 Error: Illegal character in reference'&#0;'"},
    {"ReferenceToEndMarker", "<a>&#x1;</a>", "Line: 1 Col: 9 Error: Illegal character in reference'&#x1;'"},
    {"ReferenceBeyondUnicode", "<a>&#x110000;</a>",
     "Line: 1 Col: 14 Error: Illegal character in reference'&#x110000;'"},
    {"MismatchedEndTag", "<a></b>", "Line: 1 Col: 7 Error: Mismatched end tag: Start tag = \"a\" End tag = \"b\""},
    {"EndTagCaseDiffers", "<a></A>", "Line: 1 Col: 7 Error: Mismatched end tag: Start tag = \"a\" End tag = \"A\""},
    {"DeclarationAfterComment", "<!-- c --><?xml version=\"1.0\"?><a/>",
     "Line: 1 Col: 16 Error: The XML declaration must appear before the first element"},
    {"DeclarationInContent", "<a><?xml version=\"1.0\"?></a>",
     "Line: 1 Col: 9 Error: The XML declaration must appear before the first element"},
    {"DeclarationWithoutVersion", "<?xml encoding=\"UTF-8\"?><a/>", "Line: 1 Col: 7 Error: Expected String: 'version'"},
    {"VersionTwo", "<?xml version=\"2.0\"?><a/>",
     "Line: 1 Col: 20 Error: Tessary does not support XML specification greater than 1.0"},
    {"VersionWithBlank", "<?xml version=\"1 0\"?><a/>", "Line: 1 Col: 20 Error: Invalid XML version number: '1 0'"},
    {"StandaloneMaybe", "<?xml version=\"1.0\" standalone=\"maybe\"?><a/>",
     "Line: 1 Col: 39 Error: Standalone value must equal 'yes' or 'no'"},
    {"StandaloneUpperCase", "<?xml version=\"1.0\" standalone=\"YES\"?><a/>",
     "Line: 1 Col: 37 Error: Standalone value must equal 'yes' or 'no'"},
    {"EncodingStartsWithDigit", "<?xml version=\"1.0\" encoding=\"8bit\"?><a/>",
     "Line: 1 Col: 36 Error: Invalid encoding declaration: '8bit'"},
    {"EmptyEncoding", "<?xml version=\"1.0\" encoding=\"\"?><a/>",
     "Line: 1 Col: 32 Error: Invalid encoding declaration: ''"},
    {"DeclarationNotClosed", "<?xml version=\"1.0\"><a/>", "Line: 1 Col: 20 Error: Expected String: '?>'"},
    {"UnclosedCData", "<a><![CDATA[x</a>", "Line: 1 Col: 18 Error: End of input while looking for delimiter: ']]>'"},
    {"UnclosedCommentInContent", "<a><!-- x", "Line: 1 Col: 10 Error: End of input while looking for delimiter: '-->'"},
    {"UnquotedValue", "<a x=1/>", "Line: 1 Col: 6 Error: Expected \" or '"},
    {"UnclosedValue", "<a x='1/>", "Line: 1 Col: 10 Error: Expected: '"},
    {"MissingEquals", "<a x '1'/>", "Line: 1 Col: 6 Error: Expected String: '='"},
    {"NameStartsWithDigit", "<1a/>", "Line: 1 Col: 2 Error: Invalid XML name: '1'"},
    {"BadNameCharacter", "<a!/>", "Line: 1 Col: 3 Error: Invalid XML name: '!'"},
    {"EmptyElementName", "<>", "Line: 1 Col: 2 Error: Invalid element name: ''"},
    {"SlashWithoutGreater", "<a/ >", "Line: 1 Col: 4 Error: Expected String: '>'"},
    {"InstructionWithoutBlank", "<?pi=x?><a/>",
     "Line: 1 Col: 5 Error: Whitespace expected at byte Line: 1 Position: 5"},
    {"InstructionNotClosed", "<?pi x", "Line: 1 Col: 7 Error: End of input while looking for delimiter: '?>'"},
    {"DoctypeWithoutBlank", "<!DOCTYPEa><a/>",
     "Line: 1 Col: 10 Error: Whitespace expected at byte Line: 1 Position: 10"},
    {"BadPublicID", "<!DOCTYPE a PUBLIC \"a{b\" \"c\"><a/>", "Line: 1 Col: 25 Error: Invalid PublicID character: '{'"},
    {"CDataEndInFirstText", "<a> ]]> </a>",
     "Line: 1 Col: 9 Error: Invalid characters in element's character data: ']]>'"},
    {"BangWithoutCommentOrCData", "<a><!x></a>", "Line: 1 Col: 6 Error: Expected comment or CDATA section (x)"},
    {"SingleHyphenComment", "<a><!-x></a>", "Line: 1 Col: 7 Error: Expected String: '-'"},
    {"LowerCaseCData", "<a><![cdata[x]]></a>", "Line: 1 Col: 7 Error: Expected String: 'CDATA['"},
    {"LineEndsCrLf", "<a>\n<b>\r\n</a>", "Line: 3 Col: 4 Error: Mismatched end tag: Start tag = \"b\" End tag = \"a\""},
    {"LineEndsLoneCr", "<a>\r<b>\r</a>", "Line: 3 Col: 4 Error: Mismatched end tag: Start tag = \"b\" End tag = \"a\""},
    {"BadUtf8Continuation", "<a>\xC3\x28</a>", "Line: 1 Col: 4 Error: Badly formed UTF-8 character in stream"},
    {"BadUtf8Lead", "<a>x\xFF</a>", "Line: 1 Col: 5 Error: Badly formed UTF-8 character in stream"},
    {"ControlCharacter", "<a>\x02</a>", "Line: 1 Col: 4 Error: Invalid XML Character found"},
    {"NonCharacterFFFF", "<a>\xEF\xBF\xBF</a>", "Line: 1 Col: 4 Error: Invalid XML Character found"},
    {"EncodedSurrogate", "<a>\xED\xA0\x80</a>", "Line: 1 Col: 4 Error: Invalid XML Character found"},
    {"BadByteInName", "<a\x02/>", "Line: 1 Col: 3 Error: Invalid XML Character found"},
    {"BadByteAfterRoot", "<a/>\n\xFF", "Line: 2 Col: 1 Error: Badly formed UTF-8 character in stream"},
    {"EndMarkerByte", QByteArray("<a>x\x01</a>", 9), "Line: 1 Col: 5 Error: Unexpected end of file "},
    {"CutMultibyteCharacter", "<a>\xE2\x82", "Line: 1 Col: 4 Error: Unexpected end of file "},
    {"NotXmlAtAll",
     QByteArray("\x7F"
                "ELF\x02\x01\x01\x00",
                8),
     "Line: 1 Col: 1 Error: Expected String: '<'"},
};

// The lambda names each test after its row, so a failure reads
// Cases/XmlErrors.RecordsOneLineWithPosition/EmptyFile and not a bare index that shifts when rows
// are added.
INSTANTIATE_TEST_SUITE_P(Cases, XmlErrors, testing::ValuesIn(ErrorCases),
                         [](const testing::TestParamInfo<TErrorCase>& Info) { return std::string(Info.param.Name); });

// Byte sequences no UTF-8 writer produces: overlong forms, five- and
// six-byte forms and stray bytes are badly formed; well-formed sequences for
// surrogates or code points past U+10FFFF are no XML characters.
struct TMalformedCase {
    const char* Name;
    // Only the bytes under test. The test puts markup around them, so a row must not bring its
    // own.
    QByteArray Sequence;
    // The message alone, without line and column, because the same sequence is tried at two
    // different columns.
    const char* Reason;
    // Set for cut-off sequences, where a following '<' or '/' would turn the case into a wrong
    // continuation byte. The default lets the other rows leave it out.
    bool AtEnd = false;  // the input ends right after the sequence
};

void PrintTo(const TMalformedCase& Case, std::ostream* Out) { *Out << Case.Name; }

class XmlMalformedUtf8 : public testing::TestWithParam<TMalformedCase> {};

// Given when the bytes themselves break the encoding, before there is any character to judge.
const char* const BadUtf8 = "Badly formed UTF-8 character in stream";
// Given when the bytes decode by the usual bit pattern but the resulting number is not allowed in
// XML.
const char* const NoXmlChar = "Invalid XML Character found";

// Each sequence goes through two places, seven buffer sizes and both ways of reporting. Line,
// column and byte position must name the first byte of the sequence, not the byte at which the
// decoder gave up.
TEST_P(XmlMalformedUtf8, FailsWhereTheSequenceStarts)
{
    const TMalformedCase& Case = GetParam();
    // In text and in a name; the error keeps its place wherever the buffer
    // ends.
    const struct {
        QByteArray Input;
        // The characters before the sequence plus one: "<a>x" has four, so the error stands at
        // column 5; "<ab" has three, so it stands at column 4.
        int Column;
    } Places[] = {
        {"<a>x" + Case.Sequence + (Case.AtEnd ? "" : "</a>"), 5},
        {"<ab" + Case.Sequence + (Case.AtEnd ? "" : "/>"), 4},
    };
    for (const auto& Place : Places) {
        // The two arg() calls fill %1 with the column and then %2 with the reason, so their order
        // matters.
        const QString Expected = QStringLiteral("Line: 1 Col: %1 Error: %2").arg(Place.Column).arg(Case.Reason);
        // The first size takes the whole input at once, the small ones move the end of a block
        // along it. After "<a>x" a six-byte sequence fills bytes 5 to 10, so blocks of 8 and 9
        // bytes end inside it.
        for (const int BufferSize : {8192, 8, 9, 10, 11, 12, 13}) {
            const TParseResult Result = ParseBytes(Place.Input, BufferSize);
            EXPECT_EQ(Result.Errors, QStringList{Expected})
                << Place.Input.toHex(' ').toStdString() << ", buffer " << BufferSize;
        }
        // The same input again with exceptions on. A new parser and stream are needed because the
        // loop above leaves the reading to ParseBytes, which gives back only errors and events.
        TKaParser Parser;
        Parser.SetRaiseParseErrors(true);
        TKaMemoryStream Stream(Place.Input);
        try {
            Parser.ParseStream(Stream);
            // ADD_FAILURE lets the loop go on to the second place, where FAIL would leave the test
            // function.
            ADD_FAILURE() << "no exception";
        } catch (const EKaFilterError& E) {
            EXPECT_EQ(E.Reason(), Case.Reason);
            // Position counts bytes from zero and Column counts characters from one. Everything
            // before the sequence is ASCII, one byte for each character, so the two differ by
            // exactly one.
            EXPECT_EQ(E.Position(), Place.Column - 1);
        }
    }
}

// Worked examples: C1 81 carries the bits of 0x41, 'A', which fits in one byte, so it is overlong.
// ED A0 80 is well formed but gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, one past
// the last code point. ContinuationMissing splits its literal because the A would otherwise be
// read as part of the hex escape.
const TMalformedCase MalformedCases[] = {
    {"OverlongTwoByteA", "\xC1\x81", BadUtf8},
    {"OverlongTwoByteNul", "\xC0\x80", BadUtf8},
    {"OverlongTwoByteLessThan", "\xC0\xBC", BadUtf8},
    {"OverlongLeadAtEnd", "\xC1", BadUtf8, true},
    {"OverlongThreeByteA", "\xE0\x81\x81", BadUtf8},
    {"OverlongThreeByteLargest", "\xE0\x9F\xBF", BadUtf8},
    {"OverlongThreeBytePrefixAtEnd", "\xE0\x80", BadUtf8, true},
    {"OverlongFourByteA", "\xF0\x80\x81\x81", BadUtf8},
    {"OverlongFourByteLargest", "\xF0\x8F\xBF\xBF", BadUtf8},
    {"OverlongFourBytePrefixAtEnd", "\xF0\x8F", BadUtf8, true},
    {"FiveByteA", "\xF8\x80\x80\x81\x81", BadUtf8},
    {"FiveByteLargestLead", "\xFB\xBF\xBF\xBF\xBF", BadUtf8},
    {"SixByteA", "\xFC\x80\x80\x80\x81\x81", BadUtf8},
    {"SixByteLargestLead", "\xFD\xBF\xBF\xBF\xBF\xBF", BadUtf8},
    {"ByteFE", "\xFE", BadUtf8},
    {"StrayContinuation", "\x80", BadUtf8},
    {"ContinuationMissing",
     "\xE2\x82"
     "A",
     BadUtf8},
    {"FirstSurrogate", "\xED\xA0\x80", NoXmlChar},
    {"LastSurrogate", "\xED\xBF\xBF", NoXmlChar},
    {"NonCharacterFFFE", "\xEF\xBF\xBE", NoXmlChar},
    {"PastUnicodeAfterF4", "\xF4\x90\x80\x80", NoXmlChar},
    {"PastUnicodeLeadF5", "\xF5\x80\x80\x80", NoXmlChar},
    {"PastUnicodeLargest", "\xF7\xBF\xBF\xBF", NoXmlChar},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlMalformedUtf8, testing::ValuesIn(MalformedCases),
                         [](const testing::TestParamInfo<TMalformedCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// The counterpart of the malformed table: the lowest and highest code point of the two-, three-
// and four-byte forms, and the neighbours of the gaps inside them. A check for overlong forms or
// surrogates that is off by one refuses one of these.
TEST(XmlEncodings, ShortestFormsAtTheEdgesPass)
{
    const struct {
        QByteArray Sequence;
        // Kept as a full code point so that fromUcs4 makes the surrogate pair where one is needed:
        // 0x10000 becomes D800 DC00, two QChars in the expected text.
        char32_t Code;
    } Cases[] = {
        {"\xC2\x80", 0x80},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBD", 0xFFFD},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& Case : Cases) {
        const TParseResult Result = ParseBytes("<a>" + Case.Sequence + "</a>");
        EXPECT_TRUE(Result.Ok) << Case.Sequence.toHex(' ').toStdString();
        // contains() compares whole list entries, so the text event must consist of this one
        // character and nothing else.
        EXPECT_TRUE(Result.Events.contains("Text:" + QString::fromUcs4(&Case.Code, 1)))
            << Case.Sequence.toHex(' ').toStdString();
    }
}

// A well-formed document and the events it must raise, each written as one string: the kind, a
// colon and the details, with '|' between several details.
struct TEventCase {
    const char* Name;
    QByteArray Input;
    // The test adds the outer two events itself, so rows must leave them out.
    QStringList Events;  // between DocumentStart and DocumentEnd
};

void PrintTo(const TEventCase& Case, std::ostream* Out) { *Out << Case.Name; }

class XmlEvents : public testing::TestWithParam<TEventCase> {};

// The complete lists are compared, so a missing, extra, split or reordered event fails the row.
// Errors are checked first because their text explains a shortened event list.
TEST_P(XmlEvents, ArriveInDocumentOrder)
{
    const TEventCase& Case = GetParam();
    const TParseResult Result = ParseBytes(Case.Input);
    EXPECT_EQ(Result.Errors, QStringList());
    EXPECT_TRUE(Result.Ok);
    // A copy, since the parameter is shared and const.
    QStringList Expected = Case.Events;
    Expected.prepend("DocumentStart");
    Expected.append("DocumentEnd");
    EXPECT_EQ(Result.Events, Expected);
}

// The order within a start tag is fixed: name, attributes, space mode, start. The space mode has
// to wait for the attributes because xml:space may be among them. In ValueOverLines the CR LF in
// '3\r\n4' counts as one line end and becomes one blank, giving "3 4", while the tab in z stays a
// tab.
const TEventCase EventCases[] = {
    {"EmptyElement", "<a/>", {"Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"AttributesBeforeStart",
     "<a x='1' y=\"2\"></a>",
     {"Name:a", "Attribute:x=1", "Attribute:y=2", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"NoBlankNeededBetweenAttributes",
     "<a x='1'y='2'/>",
     {"Name:a", "Attribute:x=1", "Attribute:y=2", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"BlanksAroundEquals", "<a x = '1' />", {"Name:a", "Attribute:x=1", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"TextCollapsed", "<a>  x   y  </a>", {"Name:a", "SpaceMode:a|collapse", "Start:a", "Text:x y", "End:a"}},
    {"TextPreserved",
     "<a xml:space='preserve'>  x   y  </a>",
     {"Name:a", "Attribute:xml:space=preserve", "SpaceMode:a|preserve", "Start:a", "Text:  x   y  ", "End:a"}},
    {"PreserveInheritedAndReset",
     "<a xml:space='preserve'><b> x  y </b><c xml:space='default'> x  y </c></a>",
     {"Name:a", "Attribute:xml:space=preserve", "SpaceMode:a|preserve", "Start:a", "Name:b", "SpaceMode:b|preserve",
      "Start:b", "Text: x  y ", "End:b", "Name:c", "Attribute:xml:space=default", "SpaceMode:c|collapse", "Start:c",
      "Text:x y", "End:c", "End:a"}},
    {"WhitespaceOnlyTextDropped",
     "<a>\n  <b/>\n</a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Name:b", "SpaceMode:b|collapse", "Start:b", "End:b", "End:a"}},
    {"QuotEntityInApostrophes",
     "<a x='&quot;'/>",
     {"Name:a", "Attribute:x=\"", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"DelimiterThroughReference",
     "<a x='&apos;x&#39;'/>",
     {"Name:a", "Attribute:x='x'", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"ReferencesInAttribute",
     "<a x=\"a&lt;b&#65;&#x42;&amp;&gt;\"/>",
     {"Name:a", "Attribute:x=a<bAB&>", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"ReferenceLiftsValueCheck",
     "<a x='&amp;<\"'/>",
     {"Name:a", "Attribute:x=&<\"", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"TildeDelimiter", "<a x=~it's~/>", {"Name:a", "Attribute:x=it's", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"ValueOverLines",
     "<a x='1\n2' y='3\r\n4' z='5\t6'/>",
     {"Name:a", "Attribute:x=1 2", "Attribute:y=3 4", "Attribute:z=5\t6", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"ApostropheInQuotes",
     "<a x=\"it's\"/>",
     {"Name:a", "Attribute:x=it's", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"TextWithReferencesIsOneEvent",
     "<a>a &lt; b</a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Text:a < b", "End:a"}},
    {"SupplementaryReference",
     "<a>&#x1F600;</a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Text:" + QString::fromUtf8("\xF0\x9F\x98\x80"), "End:a"}},
    {"CData",
     "<a>x<![CDATA[ <b>&amp; ]]>y</a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Text:x", "CData: <b>&amp; ", "Text:y", "End:a"}},
    {"CDataBracketsBeforeEnd",
     "<a><![CDATA[]]]]></a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "CData:]]", "End:a"}},
    {"EmptyCDataRaisesNothing", "<a><![CDATA[]]></a>", {"Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"CDataEndLaterInContentPasses",
     "<a><b/>]]></a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Name:b", "SpaceMode:b|collapse", "Start:b", "End:b", "Text:]]>",
      "End:a"}},
    {"Comments",
     "<!-- one --><a><!--two--></a><!-- three -->",
     {"Comment: one ", "Name:a", "SpaceMode:a|collapse", "Start:a", "Comment:two", "End:a", "Comment: three "}},
    {"Instructions",
     "<?pi  data here ?><a><?empty?></a>",
     {"Instruction:pi|data here ", "Name:a", "SpaceMode:a|collapse", "Start:a", "Instruction:empty|", "End:a"}},
    {"Declaration",
     "<?xml version='1.0' encoding=\"UTF-8\" standalone='yes'?>\n<a/>",
     {"Instruction:xml|version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"", "Name:a", "SpaceMode:a|collapse",
      "Start:a", "End:a"}},
    {"DeclarationAfterBlanks",
     "  <?xml version=\"1.0\"?><a/>",
     {"Instruction:xml|version=\"1.0\"", "Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"DoctypePublic",
     "<!DOCTYPE a PUBLIC \" -//X//DTD  Y//EN \" \"a.dtd\"><a/>",
     {"Doctype:a|-//X//DTD Y//EN|a.dtd", "Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"DoctypeSystemNeverOpened",
     "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a/>",
     {"Doctype:a||/etc/passwd", "Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"DoctypeOnlyName", "<!DOCTYPE a ><a/>", {"Doctype:a||", "Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
    {"Utf8ByteOrderMark",
     "\xEF\xBB\xBF<a>\xC3\xA9</a>",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "Text:" + QString::fromUtf8("\xC3\xA9"), "End:a"}},
    {"NonAsciiNames",
     "<\xC3\xA9l\xC3\xA8ve n\xC2\xB7x='1'/>",
     {"Name:" + QString::fromUtf8("\xC3\xA9l\xC3\xA8ve"), "Attribute:" + QString::fromUtf8("n\xC2\xB7x") + "=1",
      "SpaceMode:" + QString::fromUtf8("\xC3\xA9l\xC3\xA8ve") + "|collapse",
      "Start:" + QString::fromUtf8("\xC3\xA9l\xC3\xA8ve"), "End:" + QString::fromUtf8("\xC3\xA9l\xC3\xA8ve")}},
    {"NamesWithPunctuation",
     "<_a:b-c.d/>",
     {"Name:_a:b-c.d", "SpaceMode:_a:b-c.d|collapse", "Start:_a:b-c.d", "End:_a:b-c.d"}},
    {"CommentAfterRoot",
     "<a/>\n<!-- end -->\n",
     {"Name:a", "SpaceMode:a|collapse", "Start:a", "End:a", "Comment: end "}},
    {"EndTagWithBlank", "<a></a  >", {"Name:a", "SpaceMode:a|collapse", "Start:a", "End:a"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, XmlEvents, testing::ValuesIn(EventCases),
                         [](const testing::TestParamInfo<TEventCase>& Info) { return std::string(Info.param.Name); });

// Covers the parser-wide switch; TextCollapsed and TextPreserved in the table cover the default
// and the attribute.
TEST(XmlText, CollapseTextOffPassesTextUnchanged)
{
    // The buffer size is passed only to reach the last argument, which turns collapsing off.
    const TParseResult Result = ParseBytes("<a>  x \n y </a>", 8192, false);
    EXPECT_TRUE(Result.Events.contains("Text:  x \n y "));
    // ...and xml:space='default' means collapse only while CollapseText is set.
    const TParseResult Default = ParseBytes("<a xml:space='default'> x  y </a>", 8192, false);
    // With the switch off even 'default' is reported as preserve, where PreserveInheritedAndReset
    // gets collapse from the same attribute.
    EXPECT_TRUE(Default.Events.contains("SpaceMode:a|preserve"));
    EXPECT_TRUE(Default.Events.contains("Text: x  y "));
}

TEST(XmlText, SpaceModeHandlerDecidesForTheElement)
{
    TKaParser Parser;
    QStringList Texts;
    // The handler receives the mode by reference and its answer replaces the parser's own. It runs
    // before the element's text is read, so the decision already applies to that text.
    Parser.OnSpaceMode = [](TObject*, const QString& Name, bool& Preserve) { Preserve = Name == "keep"; };
    Parser.OnText = [&Texts](TObject*, const QString& Text) { Texts << Text; };
    TKaMemoryStream Stream(QByteArray("<r><keep> a  b </keep><drop> a  b </drop></r>"));
    EXPECT_TRUE(Parser.ParseStream(Stream));
    // The inner parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(Texts, (QStringList{" a  b ", "a b"}));
}

TEST(XmlText, EndMarkerByteStopsReading)
{
    // Nothing after the 01 byte is read: the element is left open.
    const TParseResult Result = ParseBytes(QByteArray("<a/>\x01 garbage <<<", 17));
    EXPECT_TRUE(Result.Ok);
    // The six are the document's start and end with the name, space mode, start and end of a
    // between them. The bytes after the marker add no event and no error.
    EXPECT_EQ(Result.Events.size(), 6);
}

TEST(XmlTrailer, AnErrorAfterTheRootIsDroppedWhenNothingFollows)
{
    // A broken item after the root is dropped; only data left after it
    // counts against the document.
    EXPECT_TRUE(ParseBytes("<a/><!-- x").Ok);
    // The double hyphen makes this comment invalid, as in DoubleHyphenInComment, but the input
    // ends with it. In the next line a 'z' is still unread, and that is what fails the document.
    EXPECT_TRUE(ParseBytes("<a/><!-- x -- y -->").Ok);
    EXPECT_FALSE(ParseBytes("<a/><!-- x -- y --> z").Ok);
}

TEST(XmlStandalone, FollowsTheDeclaration)
{
    const struct {
        QByteArray Input;
        bool Standalone;
    } Cases[] = {
        {"<?xml version='1.0' standalone='yes'?><a/>", true},
        {"<?xml version='1.0' standalone='no'?><a/>", false},
        {"<?xml version='1.0'?><a/>", false},
        {"<a/>", false},
    };
    // One parser serves all rows, so each result must come from the current document and not from
    // the one before.
    TKaParser Parser;
    for (const auto& Case : Cases) {
        TKaMemoryStream Stream(Case.Input);
        EXPECT_TRUE(Parser.ParseStream(Stream));
        EXPECT_EQ(Parser.DeclaredStandalone(), Case.Standalone) << Case.Input.constData();
    }
    // The next parse clears it.
    TKaMemoryStream Yes(QByteArray("<?xml version='1.0' standalone='yes'?><a/>"));
    // Needed besides the table: there the 'yes' row is followed by an explicit 'no', which would
    // hide a flag that is merely kept. Here a document that says nothing comes right after the
    // 'yes'.
    Parser.ParseStream(Yes);
    TKaMemoryStream Plain(QByteArray("<a/>"));
    Parser.ParseStream(Plain);
    EXPECT_FALSE(Parser.DeclaredStandalone());
}

// Encodes by hand so that the byte order does not depend on the machine. The byte order mark comes
// first, then each 16-bit unit: U+00E9 gives E9 00 in little-endian order and 00 E9 in big-endian.
// Characters beyond U+FFFF are already two units in a QString and are written as such.
QByteArray Utf16(const QString& Text, bool LittleEndian)
{
    QByteArray Bytes = LittleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar C : Text) {
        const char Hi = static_cast<char>(C.unicode() >> 8);
        const char Lo = static_cast<char>(C.unicode() & 0xFF);
        Bytes.append(LittleEndian ? Lo : Hi);
        Bytes.append(LittleEndian ? Hi : Lo);
    }
    return Bytes;
}

TEST(XmlEncodings, Utf16FilesReadLikeUtf8)
{
    // Holds a character for each interesting size, among them one that takes a surrogate pair in
    // UTF-16 and four bytes in UTF-8, and a CR LF after the declaration.
    const QString Doc = QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<a x='\xC3\xA9\xF0\x9F\x98\x80'>\xC3\xBC &amp; "
        "\xE4\xB8\xAD</a>");
    // These bytes are UTF-8 although the declaration names UTF-16. They must be read as what they
    // are, or the reference itself would fail.
    const TParseResult Utf8 = ParseBytes(Doc.toUtf8());
    ASSERT_TRUE(Utf8.Ok) << Utf8.Errors.join("\n").toStdString();
    for (const bool LittleEndian : {true, false}) {
        const TParseResult Result = ParseBytes(Utf16(Doc, LittleEndian));
        EXPECT_TRUE(Result.Ok) << Result.Errors.join("\n").toStdString();
        EXPECT_EQ(Result.Events, Utf8.Events);
    }
}

TEST(XmlEncodings, Utf16ErrorsKeepTheirPosition)
{
    const TParseResult Result = ParseBytes(Utf16(QStringLiteral("<a>\n<b></a>"), true));
    EXPECT_EQ(Result.Errors,
              QStringList{"Line: 2 Col: 7 Error: Mismatched end tag: Start tag = \"b\" End tag = \"a\""});
    QByteArray LoneSurrogate = Utf16(QStringLiteral("<a>x"), true);
    // The unit D800 followed by an ordinary 'a' instead of a second half. The length is given
    // because the data starts with a zero byte, and the literal is split because 'a' is a hex
    // digit.
    LoneSurrogate.append(
        "\x00\xD8"
        "a\x00",
        4);
    EXPECT_EQ(ParseBytes(LoneSurrogate).Errors, QStringList{"Line: 1 Col: 5 Error: Invalid XML Character found"});
}

TEST(XmlEncodings, Latin1DeclarationSwitchesAfterTheValue)
{
    // The declaration takes 43 bytes and "<a t='" six more, so E9 is byte 50. Buffer sizes 1 to 50
    // therefore end a first block at each byte up to and including it. With a larger buffer E9 can
    // already be loaded when the encoding is read, so the switch must also cover bytes loaded but
    // not yet decoded.
    const QByteArray Latin1("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a t='\xE9'>\xFC\xDF</a>");
    const TParseResult Result = ParseBytes(Latin1);
    EXPECT_TRUE(Result.Ok) << Result.Errors.join("\n").toStdString();
    EXPECT_TRUE(Result.Events.contains("Attribute:t=" + QString::fromUtf8("\xC3\xA9")));
    EXPECT_TRUE(Result.Events.contains("Text:" + QString::fromUtf8("\xC3\xBC\xC3\x9F")));
    // The switch holds wherever the buffer ends.
    for (int Size = 1; Size <= 50; ++Size)
        EXPECT_EQ(ParseBytes(Latin1, Size).Events, Result.Events) << "buffer size " << Size;
    // The same bytes without the declaration are no UTF-8.
    const TParseResult Undeclared = ParseBytes("<a t='\xE9'/>");
    // E9 announces a three-byte character in UTF-8, and the apostrophe after it is no continuation
    // byte.
    EXPECT_EQ(Undeclared.Errors, QStringList{"Line: 1 Col: 7 Error: Badly formed UTF-8 character in stream"});
    // A UTF-16 file keeps its format whatever it declares.
    const TParseResult Utf16File =
        ParseBytes(Utf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>"), false));
    EXPECT_TRUE(Utf16File.Events.contains("Text:" + QString::fromUtf8("\xC3\xA9")));
}

TEST(XmlBuffering, EveryBufferSizeGivesTheSameEvents)
{
    // Multi-byte characters, CR LF pairs, references and markup straddle
    // every buffer boundary for some size.
    const QByteArray Doc =
        QString::fromUtf8(
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a comment -->\r\n"
            "<root k=\"v\xC3\xA9&amp;&#x1F600;\" l='\r\n'>\r\n  text \xE4\xB8\xAD\xF0\x9F\x98\x80 &lt;x&gt;\r"
            "<![CDATA[ c\r\nd ]]><e/>\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9<?pi data?></root>\r\n")
            .toUtf8();
    const TParseResult Reference = ParseBytes(Doc);
    // The runs below are only compared with this one, so a failed reference must stop the test.
    ASSERT_TRUE(Reference.Ok) << Reference.Errors.join("\n").toStdString();
    // At size 1 each byte comes from a fresh block, so nothing may rely on looking ahead within
    // the buffer.
    for (int Size = 1; Size <= 70; ++Size) {
        const TParseResult Result = ParseBytes(Doc, Size);
        EXPECT_EQ(Result.Events, Reference.Events) << "buffer size " << Size;
        EXPECT_TRUE(Result.Ok) << "buffer size " << Size;
    }
    // The last 12 bytes are "a?></root>" and CR LF. Cutting them leaves the instruction open at
    // "<?pi dat", and C3 followed by '(' then breaks the encoding inside it.
    const QByteArray Bad = Doc.left(Doc.size() - 12) + "\xC3(";
    const TParseResult BadReference = ParseBytes(Bad);
    for (int Size = 1; Size <= 40; ++Size)
        EXPECT_EQ(ParseBytes(Bad, Size).Errors, BadReference.Errors) << "buffer size " << Size;
}

// With raising on, the error takes both ways: it is recorded, the document end is announced, and
// only then does the exception reach the caller.
TEST(XmlErrorsRaised, RaiseParseErrorsRethrowsAfterRecording)
{
    TKaParser Parser;
    Parser.SetRaiseParseErrors(true);
    TEventLog Log(Parser);
    TKaMemoryStream Stream(QByteArray("<a>\n  <b></c>"));
    try {
        Parser.ParseStream(Stream);
        FAIL() << "no exception";
    } catch (const EKaParserError& E) {
        EXPECT_EQ(E.Line(), 2);
        EXPECT_EQ(E.Column(), 9);
        EXPECT_EQ(E.Reason(), "Mismatched end tag: Start tag = \"b\" End tag = \"c\"");
    }
    EXPECT_EQ(Parser.ParseErrors().size(), 1);
    EXPECT_EQ(Log.Events.back(), "DocumentEnd");
    // The way out through the exception must not announce the end a second time.
    EXPECT_EQ(Log.Events.count("DocumentEnd"), 1);
}

TEST(XmlErrorsRaised, DecodingErrorsAreFilterErrorsWithBytePosition)
{
    TKaParser Parser;
    Parser.SetRaiseParseErrors(true);
    TKaMemoryStream Stream(QByteArray("<a>\xC3\xA9\xFF</a>"));
    try {
        Parser.ParseStream(Stream);
        FAIL() << "no exception";
    } catch (const EKaParserError&) {
        FAIL() << "a decoding error is no parser error";
    } catch (const EKaFilterError& E) {
        EXPECT_EQ(E.Reason(), "Badly formed UTF-8 character in stream");
        // Column and position agree here by different counts: four characters come before FF, plus
        // one, and five bytes, as the accented letter takes two.
        EXPECT_EQ(E.Column(), 5);
        EXPECT_EQ(E.Position(), 5);
    }
}

TEST(XmlErrorsRaised, HandlerExceptionsPassWithoutDocumentEnd)
{
    TKaParser Parser;
    TEventLog Log(Parser);
    // A handler slot holds one function, so this is set after the log is attached. The exception
    // type is foreign to the parser, which must neither record it nor turn it into a parse error.
    Parser.OnElementStart = [](TObject*, const QString&) { throw std::runtime_error("handler"); };
    TKaMemoryStream Stream(QByteArray("<a/>"));
    EXPECT_THROW(Parser.ParseStream(Stream), std::runtime_error);
    EXPECT_FALSE(Log.Events.contains("DocumentEnd"));
    EXPECT_TRUE(Parser.ParseErrors().isEmpty());
    // The parser is usable again.
    Parser.OnElementStart = nullptr;
    // The first parse was left in the middle of an element. A clean result here shows that nothing
    // of that state reaches the next document.
    TKaMemoryStream Again(QByteArray("<a/>"));
    EXPECT_TRUE(Parser.ParseStream(Again));
}

TEST(XmlErrorsRaised, EventsBeforeTheErrorStay)
{
    // Two elements are still open at the end, so the parse fails. Events go out while reading and
    // are not held back until the document proves valid, so handlers must cope with a document
    // that breaks off.
    const TParseResult Result = ParseBytes("<a><b x='1'/><c>");
    EXPECT_TRUE(Result.Events.contains("Attribute:x=1"));
    EXPECT_TRUE(Result.Events.contains("Start:c"));
}

class XmlFiles : public testing::Test {
protected:
    // Creates or overwrites a file in the test's private folder and returns its full path.
    QString Write(const QString& Name, const QByteArray& Bytes)
    {
        const QString Path = kamitra::test::PrivateDir() + "/" + Name;
        QFile File(Path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        // File is closed as it goes out of scope, so the bytes are on disk before the parser opens
        // the path.
        return Path;
    }
};

TEST_F(XmlFiles, MissingFileIsRaisedAndRecorded)
{
    TKaParser Parser;
    TEventLog Log(Parser);
    const QString Path = kamitra::test::PrivateDir() + "/none.xml";
    // Raised although SetRaiseParseErrors was not called: a file that cannot be found is an error
    // of the call, not of a document.
    EXPECT_THROW(Parser.ParseFile(Path), EKaParserError);
    EXPECT_EQ(Parser.ParseErrors(), QStringList{"File " + Path + " could not be found"});
    // Not even DocumentStart is sent, so no handler has to undo anything.
    EXPECT_TRUE(Log.Events.isEmpty());
    // A folder is no file either.
    EXPECT_THROW(Parser.ParseFile(kamitra::test::PrivateDir()), EKaParserError);
}

TEST_F(XmlFiles, FileUrlPrefixIsDropped)
{
    const QString Path = Write("url.xml", "<a/>");
    TKaParser Parser;
    // The prefix is recognised in upper case too, and the document's name and base folder are then
    // taken from the plain path.
    EXPECT_TRUE(Parser.ParseFile("FILE://" + Path));
    EXPECT_EQ(Parser.DocumentName(), Path);
    EXPECT_EQ(Parser.BaseFolder(), kamitra::test::PrivateDir() + "/");
}

TEST_F(XmlFiles, ErrorsFromAFileCarryItsPosition)
{
    const QString Path = Write("bad.xml", "<a>\n<b>\n</a>");
    TKaParser Parser;
    // Unlike a missing file, bad content is only recorded and gives false unless raising is
    // switched on.
    EXPECT_FALSE(Parser.ParseFile(Path));
    EXPECT_EQ(Parser.ParseErrors(),
              QStringList{"Line: 3 Col: 4 Error: Mismatched end tag: Start tag = \"b\" End tag = \"a\""});
}

// A parser whose tests may declare entities beyond the predefined five.
class TEntityParser : public TKaParser {
public:
    // The entities are declared when a document starts and not here, because tests fill the list
    // after construction. This takes the parser's one OnDocumentStart slot, so a test that sets
    // its own handler loses them. The handler keeps this pointer, so the object must not be copied
    // or moved.
    TEntityParser()
    {
        OnDocumentStart = [this](TObject*) {
            for (const auto& [Name, Text] : Entities)
                DefineEntity(Name, Text);
        };
    }
    // Pairs of name and replacement text, the name without '&' and ';'. Fill it before parsing
    // starts.
    std::vector<std::pair<QString, QString>> Entities;
};

TEST(XmlHostile, SelfReferringEntityStopsAtTheInputStackLimit)
{
    TEntityParser Parser;
    // Each reading of the text meets the reference again and opens one more level, so without a
    // limit the expansion would not end.
    Parser.Entities = {{"loop", "x&loop;"}};
    TKaMemoryStream Stream(QByteArray("<a>&loop;</a>"));
    EXPECT_FALSE(Parser.ParseStream(Stream));
    ASSERT_EQ(Parser.ParseErrors().size(), 1);
    // Only the end of the line is compared, as the position in front of it is not what this test
    // is about.
    EXPECT_TRUE(Parser.ParseErrors()[0].endsWith("Entity references nested deeper than 32 levels"))
        << Parser.ParseErrors()[0].toStdString();
}

TEST(XmlHostile, DeclaredEntityTextIsReadThroughTheStack)
{
    TEntityParser Parser;
    // The replacement text holds a reference of its own, which must be resolved while the text is
    // read and not be passed on as written.
    Parser.Entities = {{"co", "Kamitra &amp; Co"}};
    QString Text;
    QString Value;
    Parser.OnText = [&Text](TObject*, const QString& T) { Text = T; };
    Parser.OnAttributeRead = [&Value](TObject*, const QString&, bool, const QString& V) { Value = V; };
    TKaMemoryStream Stream(QByteArray("<a v='&co;!'>(&co;)</a>"));
    EXPECT_TRUE(Parser.ParseStream(Stream)) << Parser.ParseErrors().join("").toStdString();
    // The handler overwrites Text at each event, so the full string also shows that the text
    // before, inside and after the entity arrives as one event.
    EXPECT_EQ(Text, "(Kamitra & Co)");
    EXPECT_EQ(Value, "Kamitra & Co!");
}

TEST(XmlHostile, BillionLaughsNeedsAnInternalSubsetAndIsRefused)
{
    QByteArray Doc = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each entity names the one below ten times, and I = 1 refers to plain "lol". Expanded, lol9
    // would hold 10 to the power of 9 copies.
    for (int I = 1; I < 10; ++I)
        Doc +=
            QStringLiteral("<!ENTITY lol%1 \"&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;&lol%2;\">")
                .arg(I)
                .arg(I == 1 ? QString() : QString::number(I - 1))
                .toUtf8();
    Doc += "]><lolz>&lol9;</lolz>";
    const TParseResult Result = ParseBytes(Doc);
    // "<!DOCTYPE lolz " is 15 characters, so the error stands at the '[' in column 16. The parser
    // stops there, before it reads a single declaration.
    EXPECT_EQ(Result.Errors, QStringList{"Line: 1 Col: 16 Error: Expected String: '>'"});
    // Without the subset the reference is simply undeclared.
    EXPECT_EQ(ParseBytes("<lolz>&lol9;</lolz>").Errors,
              QStringList{"Line: 1 Col: 13 Error: Reference to undeclared entity: 'lol9'"});
}

TEST(XmlHostile, DeepNestingEndsWithAnError)
{
    const int Depth = TKaParser::MaxElementDepth;
    // Exactly the permitted depth, so a limit that is off by one fails here.
    const QByteArray Fits = QByteArray("<a>").repeated(Depth) + QByteArray("</a>").repeated(Depth);
    EXPECT_TRUE(ParseBytes(Fits).Ok);
    // Works only while the limit stays below 100000. The column shows that the parser stops at the
    // first element too many: Depth tags of three characters, then "<a", then plus one. For a
    // depth of 100 that would be 303.
    const TParseResult TooDeep = ParseBytes(QByteArray("<a>").repeated(100000));
    EXPECT_EQ(TooDeep.Errors, QStringList{QStringLiteral("Line: 1 Col: %1 Error: Elements nested deeper than %2 levels")
                                              .arg(Depth * 3 + 3)
                                              .arg(Depth)});
}

TEST(XmlHostile, HugeValuesAndManyAttributesStayLinear)
{
    // Four mebibytes. No time is measured here; work that grows with the square of the size would
    // show as a very long run.
    const QByteArray Big(4 << 20, 'x');
    const TParseResult Value = ParseBytes("<a v='" + Big + "'/>");
    EXPECT_TRUE(Value.Ok);
    QByteArray Many = "<a";
    for (int I = 0; I < 50000; ++I)
        Many += " a" + QByteArray::number(I) + "='1'";
    TKaParser Parser;
    int Attributes = 0;
    Parser.OnAttributeRead = [&Attributes](TObject*, const QString&, bool, const QString&) { ++Attributes; };
    // Repeats the last attribute in another case, so the check for duplicates has to look through
    // all 50000 names. Comparing each pair would take about 1.25 billion steps.
    TKaMemoryStream Stream(Many + " A49999='2'/>");
    EXPECT_FALSE(Parser.ParseStream(Stream));
    // The repeated attribute is reported as well: the events go out one by one, and the duplicate
    // is found only afterwards.
    EXPECT_EQ(Attributes, 50001);
    // value(0) gives an empty string for an empty list, so a missing error fails the check instead
    // of reading past the end.
    EXPECT_TRUE(Parser.ParseErrors().value(0).endsWith("Attributes cannot be redefined in a start tag"));
}

TEST(XmlHostile, ArbitraryBytesNeverCrash)
{
    // A fixed pseudo-random sequence: deterministic, and a quick check in
    // every build besides the fuzz target.
    quint32 State = 12345;
    // A linear congruential generator that relies on unsigned overflow to wrap at 32 bits. It
    // returns bits 16 to 23, as the lowest bits of such a generator repeat after a few steps.
    auto Next = [&State]() {
        State = State * 1103515245u + 12345u;
        return static_cast<char>(State >> 16);
    };
    // Characters that matter to the parser, with a two-byte letter and the end marker, so that the
    // runs get past the first character more often than pure noise would.
    const QByteArray Alphabet = "<>/=?!-[]&#;x'\"~ \n\r\tab\xC3\xA9\x01";
    for (int Run = 0; Run < 300; ++Run) {
        QByteArray Doc;
        // Between 1 and 80. The cast matters where char is signed: the byte C8 would be -56 and
        // give a length below one, while as 200 it gives 1 + 40 = 41.
        const int Length = 1 + static_cast<unsigned char>(Next()) % 80;
        for (int I = 0; I < Length; ++I)
            Doc += (Next() & 1) ? Alphabet[static_cast<unsigned char>(Next()) % Alphabet.size()] : Next();
        // Buffer sizes run from 8 to 23, so blocks end at many different places in the input.
        const TParseResult Result = ParseBytes(Doc, 8 + Run % 16);
        // Holds for any input: success and an empty error list go together, and a failed parse
        // leaves exactly one line.
        EXPECT_EQ(Result.Ok, Result.Errors.isEmpty());
        EXPECT_LE(Result.Errors.size(), 1);
    }
}

}  // namespace
