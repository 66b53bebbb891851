// TRegistry: the outcome of each read for every kind of stored value, key handling, and writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/vcl/Registry.h"
#include "tests/settings/TempConfigHome.h"

namespace {

const char* const kSubKey = "SOFTWARE\\Orvanek\\Quorvel";
const std::string kSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n";

// What a read gives, as text: the value, or the message of the error it raised.
template <typename Read>
std::string Outcome(Read read) {
    try {
        return read();
    } catch (const ERegistryException& error) {
        return "raises: " + error.Message();
    }
}

struct StoredValue {
    const char* line;  // the value "V" as stored; "" when there is none
    const char* asBool;
    const char* asString;
};

class RegistryRead : public ::testing::TestWithParam<StoredValue> {
protected:
    TempConfigHome home;
};

TEST_P(RegistryRead, GivesTheValueOrRaises) {
    home.WriteHive("REGEDIT4\n\n" + kSection + GetParam().line + "\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSubKey, false));
    EXPECT_EQ(Outcome([&] { return std::string(reg.ReadBool("V") ? "true" : "false"); }), GetParam().asBool);
    EXPECT_EQ(Outcome([&] { return "\"" + reg.ReadString("V") + "\""; }), GetParam().asString);
}

const char* const kGetFailed = "raises: Failed to get data for 'V'";
const char* const kBadType = "raises: Invalid data type for 'V'";

INSTANTIATE_TEST_SUITE_P(Values, RegistryRead,
                         testing::Values(StoredValue{"", kGetFailed, "\"\""},
                                         StoredValue{"\"V\"=dword:00000001", "true", kBadType},
                                         StoredValue{"\"V\"=dword:00000000", "false", kBadType},
                                         StoredValue{"\"V\"=dword:00000007", "true", kBadType},
                                         StoredValue{"\"V\"=dword:80000000", "true", kBadType},
                                         StoredValue{"\"V\"=hex(4):01", "true", kBadType},
                                         StoredValue{"\"V\"=hex(4):00,00,00,00,01", kGetFailed, kBadType},
                                         StoredValue{"\"V\"=hex(5):00,00,00,01", kBadType, kBadType},
                                         StoredValue{"\"V\"=hex:01,00,00,00", kBadType, kBadType},
                                         StoredValue{"\"V\"=\"abc\"", kBadType, "\"abc\""},
                                         StoredValue{"\"V\"=\"hello\"", kGetFailed, "\"hello\""},
                                         StoredValue{"\"V\"=\"\"", kBadType, "\"\""},
                                         StoredValue{"\"V\"=hex(2):25,50,25,00", kBadType, "\"%P%\""},
                                         StoredValue{"\"V\"=hex(1):61,00,62,63,00", kGetFailed, "\"a\""},
                                         StoredValue{"\"V\"=hex(1):61,62", kBadType, "\"ab\""},
                                         StoredValue{"\"V\"=hex(7):61,00,00", kBadType, kBadType},
                                         StoredValue{"\"V\"=hex(0):", kBadType, "\"\""}));

class Registry : public testing::Test {
protected:
    TempConfigHome home;
};

TEST_F(Registry, WithoutAnOpenKeyReadsFailAndWritesRaise) {
    TRegistry reg;
    reg.CloseKey();  // harmless with nothing open
    EXPECT_EQ(reg.CurrentKey(), 0u);
    EXPECT_EQ(Outcome([&] { return std::string(reg.ReadBool("Show Title") ? "true" : "false"); }),
              "raises: Failed to get data for 'Show Title'");
    EXPECT_EQ(reg.ReadString("Drive Enable Show"), "");
    // The name is an argument of the message, not its format.
    EXPECT_EQ(Outcome([&] {
                  reg.WriteString("%s%n", "x");
                  return std::string("written");
              }),
              "raises: Failed to set data for '%s%n'");
    EXPECT_FALSE(std::filesystem::exists(home.Folder()));
}

TEST_F(Registry, OpenKeyIsRelativeToTheOpenKeyUnlessItStartsWithABackslash) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Missing", false));
    EXPECT_TRUE(reg.OpenKey("SOFTWARE", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE");
    EXPECT_TRUE(reg.OpenKey("Orvanek\\Quorvel", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Orvanek\\Quorvel");
    reg.WriteBool("Show Title", true);
    // A failed open keeps the key that was open.
    EXPECT_FALSE(reg.OpenKey("Nowhere", false));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Orvanek\\Quorvel");
    EXPECT_TRUE(reg.OpenKey("\\SOFTWARE\\Other", true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Other");
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n" + kSection + "\"Show Title\"=dword:00000001\n");
}

// Lazy writing: the values wait for the key to close and then reach the file together; until
// then they read back from memory and the file is untouched.
TEST_F(Registry, WritesStoreTypedValuesThatReadBack) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSubKey, true));
    reg.WriteString("Drive Enable Show", "@ BC");
    reg.WriteBool("Show Title", false);
    reg.WriteBool("Show Procents", true);
    reg.WriteInteger("Count", -2);
    reg.WriteInteger("count", -3);  // names are the same whatever their case: the last write counts
    EXPECT_EQ(reg.ReadString("Drive Enable Show"), "@ BC");
    EXPECT_EQ(reg.ReadInteger("Count"), -3);
    EXPECT_FALSE(std::filesystem::exists(home.HiveFile()));

    reg.CloseKey();
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n" + kSection +
                                   "\"Drive Enable Show\"=\"@ BC\"\n\"Show Title\"=dword:00000000\n"
                                   "\"Show Procents\"=dword:00000001\n\"count\"=dword:fffffffd\n");
    ASSERT_TRUE(reg.OpenKey(kSubKey, false));
    EXPECT_EQ(reg.ReadString("Drive Enable Show"), "@ BC");
    EXPECT_FALSE(reg.ReadBool("Show Title"));
    EXPECT_TRUE(reg.ReadBool("Show Procents"));
    EXPECT_EQ(reg.ReadInteger("Count"), -3);
    EXPECT_TRUE(reg.ValueExists("count"));
    EXPECT_FALSE(reg.ValueExists("Other"));
}

TEST_F(Registry, WithoutLazyWritingEachWriteIsStoredAtOnce) {
    TRegistry reg;
    reg.LazyWrite = false;
    ASSERT_TRUE(reg.OpenKey(kSubKey, true));
    reg.WriteBool("Show Title", true);
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n" + kSection + "\"Show Title\"=dword:00000001\n");
}

// The values that cannot be stored: with lazy writing the close raises, naming the first of
// them, closes the key and drops them; without, the write itself raises.
TEST_F(Registry, AWriteThatCannotBeStoredRaisesWithTheValueName) {
    std::filesystem::remove(home.Root());
    WriteFileBytes(home.Root(), "a file where the folder should be");
    for (const bool lazy : {true, false}) {
        SCOPED_TRACE(lazy ? "lazy" : "at once");
        TRegistry reg;
        reg.LazyWrite = lazy;
        ASSERT_TRUE(reg.OpenKey(kSubKey, true));
        EXPECT_EQ(Outcome([&] {
                      reg.WriteBool("Show Title", true);
                      reg.WriteString("Drive Enable Show", "@");
                      reg.CloseKey();
                      return std::string("written");
                  }),
                  "raises: Failed to set data for 'Show Title'");
        // Closed by the failing close; open still after a failing write.
        EXPECT_EQ(reg.CurrentKey() == 0, lazy);
        EXPECT_NO_THROW(reg.CloseKey());
    }
    EXPECT_EQ(ReadFileBytes(home.Root()), "a file where the folder should be");
}

TEST_F(Registry, DestructionClosesTheOpenKey) {
    auto reg = std::make_unique<TRegistry>();
    ASSERT_TRUE(reg->OpenKey(kSubKey, true));
    const HKEY key = reg->CurrentKey();
    ASSERT_NE(key, 0u);
    reg.reset();
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

}  // namespace
