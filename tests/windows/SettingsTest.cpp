// The three settings on the real registry (Wine's): what SaveSettings leaves in
// HKEY_CURRENT_USER\SOFTWARE\Orvanek\Quorvel as Windows reads it, what LoadSettings makes of it,
// and a value of the wrong type.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Unit2/Settings.h"
#include "core/MonitorSlots.h"
#include "tests/support/ToolkitFixture.h"
#include "tests/windows/RegistryProbe.h"

namespace {

using quorvel::testing::RawValue;

// Checks the round trip between the program's global settings and the registry. The fixture puts
// the slots, the two flags and the Settings object into a known state on an empty key; a test then
// changes them or plants raw values, calls SaveSettings or LoadSettings, and looks at the stored
// bytes or at the globals. Neither function takes arguments, so these globals are their only
// visible input and output besides the registry and the recorded message boxes. The key is the
// program's own, and its contents are deleted by each test.
const std::string kKey = "SOFTWARE\\Orvanek\\Quorvel";
const std::string kDwordZero("\0\0\0\0", 4);
const std::string kDwordOne("\x01\0\0\0", 4);

// Adds the terminating NUL, because the probe compares a string with all its stored bytes.
std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }

class RegistrySettings : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ASSERT_TRUE(quorvel::testing::DeleteUserKey(kKey));
        Application->SetTitle("Quorvel by Orvanek");
        MonitorSlots = {};
        // Slots 0 to 5 are present and shown; the others stay as the reset left them.
        for (int p = 0; p < 6; ++p) {
            TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
            slot.Present = true;
            slot.Shown = true;
            slot.Source = static_cast<std::uint8_t>(p);
        }
        // Compact mode is the opposite of what loading falls back to, so a test can tell a default
        // that was applied from a flag left untouched.
        CompactMode = true;
        TitleHidden = false;
        Settings = new TRegistry;
    }
    void TearDown() override {
        delete Settings;
        Settings = nullptr;
        quorvel::testing::DeleteUserKey(kKey);
        ToolkitTest::TearDown();
    }
    // The positions of slots that are present but not shown; an absent slot is never counted as
    // hidden.
    static std::set<int> HiddenSlots() {
        std::set<int> hidden;
        for (int p = 0; p < kSourceCount; ++p) {
            const TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
            if (slot.Present && !slot.Shown) hidden.insert(p);
        }
        return hidden;
    }
};

TEST_F(RegistrySettings, SaveStoresTheThreeValuesWithTheirTypesAndLoadGivesThemBack) {
    MonitorSlots[1].Shown = false;
    MonitorSlots[3].Shown = false;
    TitleHidden = true;
    CompactMode = true;
    SaveSettings();
    // Type 1 is REG_SZ and 4 is REG_DWORD. Position p of the mask holds the character '@' + p, or
    // a space when that slot is hidden: slots 1 and 3 blank out 'A' and 'C', while the absent
    // slots from 'F' on keep their letters.
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Drive Enable Show"),
              (RawValue{1, Sz("@ B DEFGHIJKLMNOPQRSTUVWXYZ")}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Show Title"), (RawValue{4, kDwordZero}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Show Procents"), (RawValue{4, kDwordZero}));

    // Turns everything round before loading, so the expected state can only come from the
    // registry.
    for (int p = 0; p < 6; ++p) MonitorSlots[static_cast<std::size_t>(p)].Shown = true;
    TitleHidden = false;
    CompactMode = false;
    LoadSettings();
    EXPECT_EQ(HiddenSlots(), (std::set<int>{1, 3}));
    EXPECT_TRUE(TitleHidden);
    EXPECT_TRUE(CompactMode);
    EXPECT_TRUE(shownMessages.empty());
}

TEST_F(RegistrySettings, FullModeAndTitleAreStoredAsOne) {
    SaveSettings();
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Show Title"), (RawValue{4, kDwordOne}));
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Show Procents"), (RawValue{4, kDwordZero}));
    CompactMode = false;
    SaveSettings();
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Show Procents"), (RawValue{4, kDwordOne}));
}

TEST_F(RegistrySettings, AFirstStartWithoutTheKeyShowsEverythingInFullMode) {
    MonitorSlots[2].Shown = false;
    LoadSettings();
    EXPECT_EQ(HiddenSlots(), std::set<int>{});
    EXPECT_FALSE(CompactMode);
    EXPECT_FALSE(TitleHidden);
    EXPECT_TRUE(shownMessages.empty());
}

// A mask of the wrong type is said once in the error box and every slot is shown; the next save
// stores it as a string again.
TEST_F(RegistrySettings, AMaskOfTheWrongTypeIsSaidAndRewrittenAsAString) {
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Drive Enable Show", RawValue{4, kDwordOne}));
    // A stored 0 hides the title, which is not the default, and so proves that loading goes on
    // after the bad mask.
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Show Title", RawValue{4, kDwordZero}));
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Show Procents", RawValue{4, kDwordOne}));
    MonitorSlots[2].Shown = false;
    LoadSettings();
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Quorvel by Orvanek");
    EXPECT_EQ(shownMessages[0].text, "Invalid data type for 'Drive Enable Show'");
    EXPECT_EQ(HiddenSlots(), std::set<int>{});
    EXPECT_TRUE(TitleHidden);
    EXPECT_FALSE(CompactMode);

    SaveSettings();
    EXPECT_EQ(quorvel::testing::ReadUserValue(kKey, "Drive Enable Show"),
              (RawValue{1, Sz("@ABCDEFGHIJKLMNOPQRSTUVWXYZ")}));
}

// A flag of the wrong type quietly takes its default; the other values still load.
TEST_F(RegistrySettings, AFlagOfTheWrongTypeTakesItsDefaultQuietly) {
    // Read as a number, this text would mean compact mode; the default is full mode, so the two
    // outcomes differ.
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Show Procents", RawValue{1, Sz("0")}));
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Show Title", RawValue{4, kDwordZero}));
    // The mask ends after slot 2; slots 3 to 5 lie beyond it and must remain shown.
    ASSERT_TRUE(quorvel::testing::WriteUserValue(kKey, "Drive Enable Show", RawValue{1, Sz("@ B")}));
    LoadSettings();
    EXPECT_FALSE(CompactMode);
    EXPECT_TRUE(TitleHidden);
    EXPECT_EQ(HiddenSlots(), std::set<int>{1});
    EXPECT_TRUE(shownMessages.empty());
}

}  // namespace
