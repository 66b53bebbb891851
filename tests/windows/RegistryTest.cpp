// Our registry functions on the real registry (Wine's): keys and values as Windows stores them,
// checked through Windows' own calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/RegistryApi.h"
#include "tests/windows/RegistryProbe.h"

namespace {

using quorvel::testing::RawValue;

// Exercises the project's registry functions on a live registry and compares them with what
// Windows' own calls see. Values cross from one side to the other: the functions store and the
// probe reads back the raw type and bytes, or the probe stores and the functions read. The tests
// share one scratch key, which the fixture deletes before and after each of them, so two runs must
// not use the same registry at once. The fixture closes the handle kept in key; a test closes any
// further handle itself.
const std::string kScratch = "SOFTWARE\\Orvanek\\Quorvel Tests";

class RealRegistry : public ::testing::Test {
protected:
    // Clears what an interrupted run may have left, since a key still there would be reported as
    // existing where a test expects a new one. A failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(quorvel::testing::DeleteUserKey(kScratch)); }
    void TearDown() override {
        // Closed before the delete, because Windows keeps a deleted key until the last handle to
        // it is closed. Zero means the test opened nothing.
        if (key != 0) RegCloseKey(key);
        quorvel::testing::DeleteUserKey(kScratch);
    }
    // Creates the scratch key, or opens it when the probe has already made it, and leaves the
    // handle in key. It returns void because the ASSERT macros need that.
    void Create() {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    HKEY key = 0;
};

TEST_F(RealRegistry, CreateMakesTheKeyOnceAndOpenFindsIt) {
    HKEY opened = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kScratch.c_str(), 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_TRUE(quorvel::testing::UserKeyExists(kScratch));
    // A second handle beside key, unknown to TearDown, so the test closes it.
    HKEY again = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kScratch.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
}

// One value to store and compare. Lengths are given explicitly where NUL bytes matter: "@ B" with
// length 4 is three characters and the terminator.
struct TypedValue {
    const char* name;
    DWORD type;
    std::string data;
};

// Every type the settings read or may meet in their key, stored by us and read by Windows, and
// the other way round.
const std::vector<TypedValue> kTypedValues = {
    {"Drive Enable Show", REG_SZ, std::string("@ B", 4)},
    {"Show Title", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
    {"Show Procents", REG_DWORD, std::string(4, '\0')},
    {"Expanded", REG_EXPAND_SZ, std::string("%TEMP%\\x", 9)},
    {"Bytes", REG_BINARY, std::string("\x00\xff\x10", 3)},
    {"Empty", REG_BINARY, std::string()},
    {"", REG_SZ, std::string("default", 8)},
};

// Works in two passes: each value is stored by our function and read by the probe; then, with the
// whole list in the key, each is read back by our function, size first and data second.
TEST_F(RealRegistry, ValuesOfEveryTypeKeepTheirTypeAndBytes) {
    Create();
    for (const TypedValue& value : kTypedValues) {
        SCOPED_TRACE(value.name);
        ASSERT_EQ(
            RegSetValueExA(key, value.name, 0, value.type, reinterpret_cast<const BYTE*>(value.data.data()),
                           static_cast<DWORD>(value.data.size())),
            ERROR_SUCCESS);
        EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, value.name), (RawValue{value.type, value.data}));
    }
    for (const TypedValue& value : kTypedValues) {
        SCOPED_TRACE(value.name);
        DWORD type = REG_NONE, size = 0;
        ASSERT_EQ(RegQueryValueExA(key, value.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, value.type);
        ASSERT_EQ(size, value.data.size());
        // The buffer is eight bytes too long and filled with '?', so the size coming back must be
        // the stored length, not the buffer's. For a REG_DWORD 12 goes in and 4 must come out; for
        // the empty value 8 and 0.
        std::string data(size + 8, '?');
        size = static_cast<DWORD>(data.size());
        ASSERT_EQ(
            RegQueryValueExA(key, value.name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
            ERROR_SUCCESS);
        EXPECT_EQ(data.substr(0, size), value.data);
    }
}

TEST_F(RealRegistry, ValuesWrittenByOthersAreReadAndMissingOnesAreNotFound) {
    // The probe makes the key along with the value, so Create() opens an existing key here and
    // must leave its contents alone.
    ASSERT_TRUE(
        quorvel::testing::WriteUserValue(kScratch, "Show Title", RawValue{REG_SZ, std::string("1", 2)}));
    Create();
    DWORD type = REG_NONE, size = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Show Title", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(RegQueryValueExA(key, "Show Procents", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RealRegistry, ASmallBufferGetsMoreDataAndTheSizeNeeded) {
    Create();
    const std::string text("Drive list", 11);
    ASSERT_EQ(
        RegSetValueExA(key, "Drive Enable Show", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()), 11),
        ERROR_SUCCESS);
    BYTE small[4];
    // Goes in as the room available, 4, and comes out as the room needed, 11: ten characters and
    // the NUL.
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Drive Enable Show", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
}

// Our text is UTF-8; the registry's is UTF-16, as every other program reads it. A name and a
// value outside the ANSI code page come back whole both ways (the A calls made them '?').
TEST_F(RealRegistry, TextOutsideTheAnsiCodePageIsStoredAsItsCharacters) {
    Create();
    const std::string text = "C:\\Программы\\Système\\quorvel.exe";
    const std::string stored = text + '\0';
    ASSERT_EQ(RegSetValueExA(key, "Путь", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored.data()),
                             static_cast<DWORD>(stored.size())),
              ERROR_SUCCESS);
    EXPECT_EQ(quorvel::testing::ReadUserTextW(L"SOFTWARE\\Orvanek\\Quorvel Tests", L"Путь"),
              std::wstring(L"C:\\Программы\\Système\\quorvel.exe"));
    DWORD type = REG_NONE, size = 0;
    ASSERT_EQ(RegQueryValueExA(key, "Путь", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The size is in UTF-8 bytes although the registry holds UTF-16. The 32 characters take 42
    // bytes, as the nine Cyrillic letters and the accented one take two each, and the NUL makes
    // 43; as stored they take 66.
    ASSERT_EQ(size, stored.size());
    std::string data(size, '?');
    ASSERT_EQ(RegQueryValueExA(key, "Путь", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(data, stored);
    // A buffer one byte short is told the size in UTF-8 bytes.
    size = static_cast<DWORD>(stored.size() - 1);
    EXPECT_EQ(RegQueryValueExA(key, "Путь", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, stored.size());
}

TEST_F(RealRegistry, AKeyThatWasNeverOpenedIsAnInvalidHandle) {
    DWORD size = 0;
    // No create or open call has returned this number, so both functions must refuse it with an
    // error code.
    EXPECT_EQ(RegQueryValueExA(0x7654, "Show Title", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(0x7654), ERROR_INVALID_HANDLE);
}

TEST_F(RealRegistry, AGroupOfValuesIsStoredWhole) {
    Create();
    const std::string mask("@ B", 4);
    const BYTE one[4] = {1, 0, 0, 0};
    const BYTE zero[4] = {0, 0, 0, 0};
    const REG_VALUE_ENTRY entries[] = {
        {"Drive Enable Show", REG_SZ, reinterpret_cast<const BYTE*>(mask.data()), 4},
        {"Show Title", REG_DWORD, one, 4},
        {"Show Procents", REG_DWORD, zero, 4},
    };
    ASSERT_EQ(RegSetMultipleValuesA(key, entries, 3), ERROR_SUCCESS);
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Drive Enable Show"), (RawValue{REG_SZ, mask}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Show Title"),
              (RawValue{REG_DWORD, std::string("\x01\0\0\0", 4)}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Show Procents"),
              (RawValue{REG_DWORD, std::string(4, '\0')}));
}

// A write that fails part way leaves the key as it was: the value that existed keeps its old
// contents and the one that did not is not left behind.
TEST_F(RealRegistry, AGroupThatFailsPartWayLeavesTheOldValues) {
    // The old value is 1 and the group below writes 0, so an overwritten value that was not put
    // back would show.
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kScratch, "Show Title",
                                                 RawValue{REG_DWORD, std::string("\x01\0\0\0", 4)}));
    Create();
    const std::string mask("@ B", 4);
    const BYTE zero[4] = {0, 0, 0, 0};
    // Data at an address no program owns: Windows refuses the write with ERROR_NOACCESS.
    const auto* unreadable = reinterpret_cast<const BYTE*>(std::uintptr_t{0x10});
    // The entry that cannot be read stands last: a function storing them in order has by then
    // added one value and overwritten another, and must undo both.
    const REG_VALUE_ENTRY entries[] = {
        {"Drive Enable Show", REG_SZ, reinterpret_cast<const BYTE*>(mask.data()), 4},
        {"Show Title", REG_DWORD, zero, 4},
        {"Show Procents", REG_DWORD, unreadable, 4},
    };
    EXPECT_NE(RegSetMultipleValuesA(key, entries, 3), ERROR_SUCCESS);
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Drive Enable Show"), std::nullopt);
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Show Title"),
              (RawValue{REG_DWORD, std::string("\x01\0\0\0", 4)}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kScratch, "Show Procents"), std::nullopt);
}

}  // namespace
