// Starting at login on Windows: the quoted program path under the user's Run key.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Autostart.h"
#include "tests/windows/RegistryProbe.h"

namespace {

// Relative to HKEY_CURRENT_USER, which the registry probe functions add themselves.
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Wine starts the programs named under Run when its prefix boots: no entry may outlive a test.
class RunKeyEntry : public ::testing::Test {
protected:
    // A value that is already missing counts as deleted, so this stops the test only when an old
    // entry cannot be removed.
    void SetUp() override { ASSERT_TRUE(quorvel::testing::DeleteUserValue(kRunKey, "Quorvel")); }
    void TearDown() override { quorvel::testing::DeleteUserValue(kRunKey, "Quorvel"); }
};

TEST_F(RunKeyEntry, OnWritesTheQuotedProgramAndOffRemovesIt) {
    std::string error;
    ASSERT_TRUE(EnableAutostart(error)) << error;
    const auto entry = quorvel::testing::ReadUserValue(kRunKey, "Quorvel");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->type, 1u);  // REG_SZ
    // The probe returns the raw bytes, and a REG_SZ is stored with its terminating NUL. The NUL is
    // added by count because a "\0" literal would convert to an empty string.
    EXPECT_EQ(entry->data, '"' + quorvel::testing::ProgramPath() + "\"" + std::string(1, '\0'));
    EXPECT_TRUE(entry->data.ends_with("\\windows_services_tests.exe\"" + std::string(1, '\0')))
        << entry->data;

    ASSERT_TRUE(DisableAutostart(error)) << error;
    EXPECT_EQ(quorvel::testing::ReadUserValue(kRunKey, "Quorvel"), std::nullopt);
    // Off when already off is no failure.
    EXPECT_TRUE(DisableAutostart(error)) << error;
}

TEST_F(RunKeyEntry, OnTwiceLeavesOneEntry) {
    std::string error;
    ASSERT_TRUE(EnableAutostart(error)) << error;
    // The second call must overwrite the value and report success, and a single disable must then
    // leave nothing.
    ASSERT_TRUE(EnableAutostart(error)) << error;
    ASSERT_TRUE(DisableAutostart(error)) << error;
    EXPECT_EQ(quorvel::testing::ReadUserValue(kRunKey, "Quorvel"), std::nullopt);
}

// A path without spaces is quoted too. A quote inside the path would end the quoted text early, so
// such a path gives an empty text, as does one with a line break.
TEST(AutostartText, ThePathIsQuotedAndUnwritablePathsGiveNone) {
    const struct {
        std::string program;
        std::string text;
    } cases[] = {
        {"C:\\Program Files\\Quorvel\\quorvel.exe", "\"C:\\Program Files\\Quorvel\\quorvel.exe\""},
        {"D:\\q.exe", "\"D:\\q.exe\""},
        {"C:\\a\"b\\quorvel.exe", ""},
        {"C:\\line\nbreak\\quorvel.exe", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AutostartEntryText(c.program), c.text) << c.program;
}

TEST(AutostartPath, NamesTheValueUnderTheRunKey) {
    EXPECT_EQ(AutostartEntryPath(),
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Quorvel");
}

}  // namespace
