// The REGEDIT4 reader and writer: every value form, lines that cannot be read, and keeping the
// text of everything that was not changed.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/RegistryApi.h"
#include "platform/win/registry/RegDocument.h"

using quorvel::registry::RegDocument;
using quorvel::registry::RegValue;

namespace {

// Feeds small REGEDIT4 texts to RegDocument::Parse and checks both what can be looked up and what
// Serialize gives back. Most cases use one key, kKey, and state data as the raw stored bytes, so a
// string includes its closing NUL and a DWORD is four bytes, lowest first. The read tables run a
// single line through ParseOneValue or set it between two good neighbours. The write tests call
// SetValue on a parsed document and compare the whole resulting text, so a shifted blank line or
// line end fails too. ValueLineWrite joins both directions: it formats a value, then parses the
// expected line back.
const std::string kKey = "HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel";

// Takes ints so that values above 0x7F can be listed without a narrowing error. Zero bytes survive
// because std::string keeps its own length.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string data;
    for (int b : bytes) data += static_cast<char>(b);
    return data;
}

RegDocument ParseOneValue(const std::string& line) {
    return RegDocument::Parse("REGEDIT4\n\n[" + kKey + "]\n" + line + "\n");
}

// The data is a std::string rather than a C string because nearly every expected value contains
// NUL bytes.
struct ReadCase {
    const char* line;
    const char* name;
    DWORD type;
    std::string data;
};

class ValueLineRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ValueLineRead, GivesTypeAndBytes) {
    const ReadCase& c = GetParam();
    const RegDocument doc = ParseOneValue(c.line);
    ASSERT_FALSE(doc.Damaged()) << c.line;
    const RegValue* value = doc.FindValue(kKey, c.name);
    ASSERT_NE(value, nullptr) << c.line;
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
}

// Strings with a closing NUL need an explicit length, since the plain constructor would stop
// before it: "@ BC" is 4 characters plus the NUL, hence 5. DWORD digits turn into little-endian
// bytes, so FFFFFFFE becomes FE FF FF FF. The "a=b" case shows that the separator is the equals
// sign after the closing quote, and "Long" that a continued value may mix both line ends and
// indent with spaces or a tab.
INSTANTIATE_TEST_SUITE_P(
    Forms, ValueLineRead,
    testing::Values(
        ReadCase{R"("Drive Enable Show"="@ BC")", "Drive Enable Show", REG_SZ, std::string("@ BC\0", 5)},
        ReadCase{R"("Path"="C:\\Temp\\\"x\"")", "Path", REG_SZ, std::string("C:\\Temp\\\"x\"\0", 12)},
        ReadCase{R"("Empty"="")", "Empty", REG_SZ, std::string(1, '\0')},
        ReadCase{R"("Show Title"=dword:00000001)", "Show Title", REG_DWORD, Bytes({1, 0, 0, 0})},
        ReadCase{R"("Big"=DWORD:FFFFFFFE)", "Big", REG_DWORD, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        ReadCase{R"("Short"=dword:7)", "Short", REG_DWORD, Bytes({7, 0, 0, 0})},
        ReadCase{R"("Spaced" = dword:0000000a  )", "Spaced", REG_DWORD, Bytes({10, 0, 0, 0})},
        ReadCase{R"("Bin"=hex:de,AD,0,7f)", "Bin", REG_BINARY, Bytes({0xDE, 0xAD, 0, 0x7F})},
        ReadCase{R"("None"=hex(0):)", "None", REG_NONE, ""},
        ReadCase{R"("Exp"=hex(2):25,00)", "Exp", REG_EXPAND_SZ, Bytes({'%', 0})},
        ReadCase{R"("Odd"=hex(abcd):01)", "Odd", 0xABCD, Bytes({1})},
        ReadCase{"\"Long\"=hex(7):61,00,\\\n  62,00,\\\r\n\t00", "Long", REG_MULTI_SZ,
                 Bytes({'a', 0, 'b', 0, 0})},
        ReadCase{R"(@="default")", "", REG_SZ, std::string("default\0", 8)},
        ReadCase{R"("a=b"=hex:01,\)"
                 "\n  02",
                 "a=b", REG_BINARY, Bytes({1, 2})}));

class BadLine : public ::testing::TestWithParam<std::string> {};

// A line that cannot be read is left out; the values around it are still used.
TEST_P(BadLine, IsCountedAndSkipped) {
    const std::string text = "REGEDIT4\n\n[" + kKey + "]\n\"Before\"=dword:00000001\n" + GetParam() +
                             "\n\"After\"=dword:00000002\n";
    const RegDocument doc = RegDocument::Parse(text);
    EXPECT_TRUE(doc.Damaged());
    ASSERT_FALSE(doc.BadLines().empty());
    EXPECT_EQ(doc.BadLines().front(), 5u);
    EXPECT_NE(doc.FindValue(kKey, "Before"), nullptr);
    EXPECT_NE(doc.FindValue(kKey, "After"), nullptr);
}

// The raw strings hold a real backslash: "a\nb" is an unknown escape here, not a line break. The
// NUL case needs its length of 11, or the text would be cut at the NUL and merely test an
// unterminated string. Nine dword digits are refused even though their value, 1, would fit.
INSTANTIATE_TEST_SUITE_P(Lines, BadLine,
                         testing::Values(R"("Unterminated"="abc)", R"("Escape"="a\nb")",
                                         R"("Nine"=dword:000000001)", R"("NotHex"=dword:0000000g)",
                                         R"("Bytes"=hex:1,234)", R"("Gap"=hex:01,,02)", R"("Trailing"="x" y)",
                                         R"("Type"=hex(1:00)", R"("NoEquals" dword:1)", R"(NoQuotes=dword:1)",
                                         R"("Kind"=qword:1)", "  \"Indented\"=dword:1",
                                         std::string("\"Nul\"=\"a\0b\"", 11), "[HKEY_CURRENT_USER\\Cut", "[]",
                                         "garbage \x01\xff"));

TEST(RegDocumentParse, ValueBeforeAnySectionHasNoKeyAndIsBad) {
    const RegDocument doc =
        RegDocument::Parse("REGEDIT4\n\"Lost\"=dword:1\n[" + kKey + "]\n\"Kept\"=dword:1\n");
    // Comparing the whole list also proves that the section and value after the lost line were not
    // counted.
    EXPECT_EQ(doc.BadLines(), std::vector<std::size_t>{2});
    EXPECT_NE(doc.FindValue(kKey, "Kept"), nullptr);
}

TEST(RegDocumentParse, HexValueCutOffInItsContinuationIsBad) {
    const RegDocument doc =
        RegDocument::Parse("REGEDIT4\n[" + kKey + "]\n\"A\"=dword:1\n\"B\"=hex:01,02,\\\n");
    // The value is reported at the line where it starts, 4, not at the end of the text where its
    // continuation is missing.
    EXPECT_EQ(doc.BadLines(), std::vector<std::size_t>{4});
    EXPECT_NE(doc.FindValue(kKey, "A"), nullptr);
    EXPECT_EQ(doc.FindValue(kKey, "B"), nullptr);
}

TEST(RegDocumentParse, MissingSignatureIsDamageButTheValuesAreRead) {
    // With the empty prefix the section header itself is the first line. It must still be read as
    // a header, or "A" would have no key.
    for (const char* first : {"", "REGEDIT5\n", "Windows Registry Editor Version 5.00\n"}) {
        const RegDocument doc = RegDocument::Parse(std::string(first) + "[" + kKey + "]\n\"A\"=dword:1\n");
        EXPECT_TRUE(doc.BadSignature()) << first;
        EXPECT_NE(doc.FindValue(kKey, "A"), nullptr) << first;
    }
}

TEST(RegDocumentParse, EmptyTextAndSignatureVariantsAreClean) {
    // Empty text counts as an empty document, not as one lacking its signature. The last variant
    // has a UTF-8 byte order mark before the signature and a space after it.
    for (const char* text : {"", "REGEDIT4", "REGEDIT4\r\n", "\xEF\xBB\xBFREGEDIT4 \n\n; a comment\n"}) {
        EXPECT_FALSE(RegDocument::Parse(text).Damaged()) << text;
    }
}

TEST(RegDocumentLookup, KeysAndNamesIgnoreCaseAndTheLastDuplicateCounts) {
    RegDocument doc = RegDocument::Parse(
        "REGEDIT4\n[hkey_current_user\\software\\ORVANEK\\quorvel]\n"
        "\"show title\"=dword:00000000\n[" +
        kKey + "]\n\"SHOW TITLE\"=dword:00000005\n");
    const RegValue* value = doc.FindValue(kKey, "Show Title");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->data, Bytes({5, 0, 0, 0}));
    // A parent exists through the path of its subkey, without a section of its own. Only whole
    // path parts count, so "Soft" is not found.
    EXPECT_TRUE(doc.HasKey("HKEY_CURRENT_USER\\Software"));
    EXPECT_FALSE(doc.HasKey("HKEY_CURRENT_USER\\Soft"));

    // The write replaces the occurrence that reads see, not the first one.
    doc.SetValue(kKey, RegValue{"Show Title", REG_DWORD, Bytes({9, 0, 0, 0})});
    // Had the first occurrence been replaced, this read would still give 5.
    const RegDocument again = RegDocument::Parse(doc.Serialize());
    EXPECT_EQ(again.FindValue(kKey, "show title")->data, Bytes({9, 0, 0, 0}));
    // Both duplicates remain: the write neither adds a third line nor removes the older one.
    EXPECT_EQ(again.AllValues().size(), 2u);
}

// What another program put into the file comes back byte for byte; only the changed line differs.
TEST(RegDocumentWrite, KeepsForeignTextByteForByte) {
    // The deletion forms, "Gone"=- and [-key], are included because they must pass as readable and
    // survive unchanged.
    const std::string head =
        "REGEDIT4\r\n\r\n; settings of several programs\r\n[HKEY_CURRENT_USER\\Software\\Other\\Tool]\r\n"
        "\"Blob\"=hex:00,01,02,\\\r\n    03\r\n\"Odd Spacing\" =  dword:0000002A\r\n\"Gone\"=-\r\n\r\n"
        "[-HKEY_CURRENT_USER\\Software\\Removed]\r\n\r\n[" +
        kKey + "]\r\n";
    const std::string tail =
        "\"Foreign\"=\"kept \\\\ as is\"\r\n\r\n[HKEY_LOCAL_MACHINE\\X]\r\n\"Y\"=hex(b):01\r\n";
    const std::string text = head + "\"Show Title\"=dword:00000001\r\n" + tail;

    RegDocument doc = RegDocument::Parse(text);
    ASSERT_FALSE(doc.Damaged());
    EXPECT_EQ(doc.Serialize(), text);

    doc.SetValue(kKey, RegValue{"Show Title", REG_DWORD, Bytes({0, 0, 0, 0})});
    // The rewritten line ends in a bare \n even though its neighbours keep \r\n.
    EXPECT_EQ(doc.Serialize(), head + "\"Show Title\"=dword:00000000\n" + tail);
}

TEST(RegDocumentWrite, NewValuesGoAfterTheSectionsLastValueAndNewKeysAtTheEnd) {
    RegDocument doc =
        RegDocument::Parse("REGEDIT4\n\n[" + kKey + "]\n\"A\"=dword:00000001\n\n[HKEY_CURRENT_USER\\Z]\n");
    doc.SetValue(kKey, RegValue{"B", REG_SZ, std::string("b\0", 2)});
    doc.SetValue("HKEY_CURRENT_USER\\New", RegValue{"C", REG_DWORD, Bytes({3, 0, 0, 0})});
    // "B" lands before the blank line that separates the sections, while the new key brings a
    // blank line of its own.
    EXPECT_EQ(doc.Serialize(), "REGEDIT4\n\n[" + kKey +
                                   "]\n\"A\"=dword:00000001\n\"B\"=\"b\"\n\n[HKEY_CURRENT_USER\\Z]\n\n"
                                   "[HKEY_CURRENT_USER\\New]\n\"C\"=dword:00000003\n");
}

TEST(RegDocumentWrite, FirstWriteIntoAnEmptyHive) {
    RegDocument doc = RegDocument::Parse("");
    doc.SetValue(kKey, RegValue{"Drive Enable Show", REG_SZ, std::string("@ABC\0", 5)});
    EXPECT_EQ(doc.Serialize(), "REGEDIT4\n\n[" + kKey + "]\n\"Drive Enable Show\"=\"@ABC\"\n");
}

TEST(RegDocumentWrite, ALastLineWithoutLineEndIsEndedBeforeAnythingFollows) {
    // The text stops right after the dword. Without an added line end, "B" would be glued to that
    // line and spoil both values.
    RegDocument doc = RegDocument::Parse("REGEDIT4\n[" + kKey + "]\n\"A\"=dword:00000001");
    doc.SetValue(kKey, RegValue{"B", REG_DWORD, Bytes({2, 0, 0, 0})});
    EXPECT_EQ(doc.Serialize(), "REGEDIT4\n[" + kKey + "]\n\"A\"=dword:00000001\n\"B\"=dword:00000002\n");
}

TEST(RegDocumentWrite, UnreadableLinesAreLeftOutOfTheNewText) {
    RegDocument doc = RegDocument::Parse("junk\n[" + kKey + "]\n\"A\"=\"cut");
    doc.SetValue(kKey, RegValue{"B", REG_DWORD, Bytes({2, 0, 0, 0})});
    const std::string text = doc.Serialize();
    // The junk line gives way to a proper signature and the cut "A" disappears, but its section
    // stays and takes the new value.
    EXPECT_EQ(text, "REGEDIT4\n[" + kKey + "]\n\"B\"=dword:00000002\n");
    EXPECT_FALSE(RegDocument::Parse(text).Damaged());
}

struct FormatCase {
    RegValue value;
    const char* line;
};

class ValueLineWrite : public ::testing::TestWithParam<FormatCase> {};

// Each type is written in the form that reads back as exactly the same bytes.
TEST_P(ValueLineWrite, WritesTheFormThatReadsBackTheSameBytes) {
    const FormatCase& c = GetParam();
    // The formatted line carries no line end; ParseOneValue adds it for the way back.
    EXPECT_EQ(quorvel::registry::FormatValueLine(c.value), c.line);
    const RegDocument doc = ParseOneValue(c.line);
    ASSERT_FALSE(doc.Damaged());
    const RegValue* back = doc.FindValue(kKey, c.value.name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, c.value);
}

// A string is quoted only when that loses nothing. "ab" without a NUL would read back as 61,62,00,
// so it goes out as hex(1), as do strings with a line break or an inner NUL. Likewise a DWORD that
// is not 4 bytes long uses hex(4). In "Wrapped", 14 characters of prefix, 21 bytes at 3 characters
// each and the backslash make a first line of 78, leaving 9 bytes for the next.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueLineWrite,
    testing::Values(
        FormatCase{{"Drive Enable Show", REG_SZ, std::string("@ BC\0", 5)}, R"("Drive Enable Show"="@ BC")"},
        FormatCase{{"q\"\\", REG_SZ, std::string("a\\\"b\0", 5)}, R"("q\"\\"="a\\\"b")"},
        FormatCase{{"", REG_SZ, std::string("d\0", 2)}, R"(@="d")"},
        FormatCase{{"NoNul", REG_SZ, "ab"}, R"("NoNul"=hex(1):61,62)"},
        FormatCase{{"Lines", REG_SZ, std::string("a\nb\0", 4)}, R"("Lines"=hex(1):61,0a,62,00)"},
        FormatCase{{"Inner", REG_SZ, std::string("a\0b\0", 4)}, R"("Inner"=hex(1):61,00,62,00)"},
        FormatCase{{"NoData", REG_SZ, ""}, R"("NoData"=hex(1):)"},
        FormatCase{{"D", REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12})}, R"("D"=dword:12345678)"},
        FormatCase{{"D3", REG_DWORD, Bytes({1, 2, 3})}, R"("D3"=hex(4):01,02,03)"},
        FormatCase{{"D8", REG_DWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
                   R"("D8"=hex(4):01,00,00,00,00,00,00,00)"},
        FormatCase{{"B", REG_BINARY, Bytes({0, 0xFF})}, R"("B"=hex:00,ff)"},
        FormatCase{{"E", REG_EXPAND_SZ, Bytes({'%', 0})}, R"("E"=hex(2):25,00)"},
        FormatCase{{"Q", REG_QWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
                   R"("Q"=hex(b):01,00,00,00,00,00,00,00)"},
        FormatCase{{"Wide", 0x12345, ""}, R"("Wide"=hex(12345):)"},
        FormatCase{{"Wrapped", REG_BINARY, std::string(30, '\x11')},
                   "\"Wrapped\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
                   "  11,11,11,11,11,11,11,11,11"}));

}  // namespace
