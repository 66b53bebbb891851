// LoadSettings and SaveSettings: the stored form of the item table's Shown flags and of the two
// display flags, the order of reads and writes, and what failures leave behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "Unit2/Settings.h"
#include "core/MonitorSlots.h"
#include "tests/settings/FullDisk.h"
#include "tests/settings/TempConfigHome.h"
#include "tests/support/ToolkitFixture.h"

namespace {

const std::string kSection = "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n";
const std::string kAllShown = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string StoredText(const std::string& mask, int showTitle, int showProcents) {
    return "REGEDIT4\n\n" + kSection + "\"Drive Enable Show\"=\"" + mask +
           "\"\n\"Show Title\"=dword:0000000" + std::to_string(showTitle) +
           "\n\"Show Procents\"=dword:0000000" + std::to_string(showProcents) + "\n";
}

// On the toolkit, so that what LoadSettings shows in the error box is recorded.
class SettingsStore : public quorvel::testing::ToolkitTest {
protected:
    // The state FormCreate leaves before LoadSettings: present slots shown, compact preset.
    void SetUp() override {
        ToolkitTest::SetUp();
        Application->SetTitle("Quorvel by Orvanek");
        SetPresent(6);
        CompactMode = true;
        TitleHidden = false;
        Settings = new TRegistry;
    }
    void TearDown() override {
        delete Settings;
        Settings = nullptr;
        ToolkitTest::TearDown();
    }

    static void SetPresent(int count) {
        MonitorSlots = {};
        for (int p = 0; p < count; ++p) {
            TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
            slot.Present = true;
            slot.Shown = true;
            slot.Source = static_cast<std::uint8_t>(p);
            slot.AlertCount = 1;
        }
    }
    static void Hide(const std::set<int>& slots) {
        for (int p : slots) MonitorSlots[static_cast<std::size_t>(p)].Shown = false;
    }
    static std::set<int> HiddenSlots() {
        std::set<int> hidden;
        for (int p = 0; p < kSourceCount; ++p) {
            if (!MonitorSlots[static_cast<std::size_t>(p)].Shown) hidden.insert(p);
        }
        return hidden;
    }

    static std::set<int> HiddenPresentSlots() {
        std::set<int> hidden;
        for (int p : HiddenSlots()) {
            if (MonitorSlots[static_cast<std::size_t>(p)].Present) hidden.insert(p);
        }
        return hidden;
    }

    TempConfigHome home;
};

TEST_F(SettingsStore, FirstStartCreatesTheKeyInMemoryAndShowsEverything) {
    Settings->OpenKey("SOFTWARE", true);  // whatever was open is closed first
    LoadSettings();
    EXPECT_EQ(HiddenPresentSlots(), std::set<int>{});
    EXPECT_FALSE(TitleHidden);
    EXPECT_FALSE(CompactMode);
    // The key exists and stays open, yet nothing has been written.
    EXPECT_EQ(Settings->CurrentPath(), "SOFTWARE\\Orvanek\\Quorvel");
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Orvanek\\Quorvel", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_FALSE(std::filesystem::exists(home.Folder()));
}

std::set<int> AllSlots() {
    std::set<int> slots;
    for (int p = 0; p < kSourceCount; ++p) slots.insert(p);
    return slots;
}

struct SaveCase {
    const char* name;
    int present;
    std::set<int> hidden;  // slots whose Shown is false, present or not
    bool titleHidden;
    bool compact;
    std::string mask;
    int showTitle;
    int showProcents;
};

class SaveSettingsCase : public SettingsStore, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveSettingsCase, WritesTheMaskAndTheInvertedFlagsInOrder) {
    const SaveCase& c = GetParam();
    SetPresent(c.present);
    Hide(c.hidden);
    TitleHidden = c.titleHidden;
    CompactMode = c.compact;
    SaveSettings();
    EXPECT_EQ(home.ReadHive(), StoredText(c.mask, c.showTitle, c.showProcents));
    EXPECT_EQ(Settings->CurrentKey(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveSettingsCase,
    testing::Values(
        SaveCase{"NothingHidden", 6, {}, false, false, kAllShown, 1, 1},
        SaveCase{"SixSlotsTwoHiddenCompact", 6, {1, 4}, false, true, "@ BC EFGHIJKLMNOPQRSTUVWXYZ", 1, 0},
        SaveCase{"TitleHidden", 3, {0}, true, false, " ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 1},
        SaveCase{
            "AbsentSlotsKeepTheirLetter", 3, {2, 5, 26}, false, false, "@A CDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1},
        SaveCase{"AllHidden", 27, AllSlots(), true, true, std::string(27, ' '), 0, 0}),
    [](const testing::TestParamInfo<SaveCase>& test) { return test.param.name; });

struct MaskCase {
    const char* name;
    std::string stored;
    std::set<int> hidden;  // among the six present slots
};

class LoadMask : public SettingsStore, public testing::WithParamInterface<MaskCase> {};

TEST_P(LoadMask, HidesOnlyPresentSlotsWithASpace) {
    home.WriteHive("REGEDIT4\n\n" + kSection + "\"Drive Enable Show\"=\"" + GetParam().stored + "\"\n");
    // Absent slots keep whatever they hold.
    MonitorSlots[10].Shown = true;
    MonitorSlots[11].Shown = false;
    Hide({0, 1, 2, 3, 4, 5});
    LoadSettings();
    std::set<int> expected = GetParam().hidden;
    for (int p = 6; p < kSourceCount; ++p) {
        if (p != 10) expected.insert(p);
    }
    EXPECT_EQ(HiddenSlots(), expected);
}

INSTANTIATE_TEST_SUITE_P(Masks, LoadMask,
                         testing::Values(MaskCase{"Empty", "", {}},
                                         MaskCase{"SixSlotExample", "@ BC EFGHIJKLMNOPQRSTUVWXYZ", {1, 4}},
                                         MaskCase{"ShortFirst", " A", {0}},
                                         MaskCase{"ShortEndsInSpaces", "@A  ", {2, 3}},
                                         MaskCase{"OtherCharacters", "1a*\t.-", {}},
                                         MaskCase{"SpacesOnlyOverAbsentSlots", "@ABCDE          ", {}},
                                         MaskCase{"SpacesPastTheTable", kAllShown + "     ", {}}),
                         [](const testing::TestParamInfo<MaskCase>& test) { return test.param.name; });

struct FlagCase {
    const char* name;
    std::string lines;
    bool compact;
    bool titleHidden;
};

class LoadFlags : public SettingsStore, public testing::WithParamInterface<FlagCase> {};

TEST_P(LoadFlags, InvertsTheStoredFlagsOrFallsBackToTheDefaults) {
    home.WriteHive("REGEDIT4\n\n" + kSection + GetParam().lines);
    // Preset the opposite, so that every flag is seen to be set.
    CompactMode = !GetParam().compact;
    TitleHidden = !GetParam().titleHidden;
    LoadSettings();
    EXPECT_EQ(CompactMode, GetParam().compact);
    EXPECT_EQ(TitleHidden, GetParam().titleHidden);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LoadFlags,
    testing::Values(
        FlagCase{"Missing", "", false, false},
        FlagCase{"TitleZero", "\"Show Title\"=dword:00000000\n", false, true},
        FlagCase{"ProcentsZero", "\"Show Procents\"=dword:00000000\n\"Show Title\"=dword:00000001\n", true,
                 false},
        FlagCase{"ProcentsSeven", "\"Show Procents\"=dword:00000007\n", false, false},
        FlagCase{"ProcentsAsString", "\"Show Procents\"=\"0\"\n\"Show Title\"=dword:00000000\n", false, true},
        FlagCase{"TitleAsBinary", "\"Show Title\"=hex:00,00,00,00\n\"Show Procents\"=dword:0\n", true, false},
        FlagCase{"TitleTooLong", "\"Show Title\"=hex(4):00,00,00,00,00\n", false, false}),
    [](const testing::TestParamInfo<FlagCase>& test) { return test.param.name; });

TEST_F(SettingsStore, AWronglyTypedFlagLeavesTheOtherValuesLoading) {
    home.WriteHive("REGEDIT4\n\n" + kSection +
                   "\"Show Procents\"=\"1\"\n\"Show Title\"=dword:00000000\n\"Drive Enable Show\"=\"@ B\"\n");
    LoadSettings();
    EXPECT_FALSE(CompactMode);
    EXPECT_TRUE(TitleHidden);
    EXPECT_FALSE(MonitorSlots[1].Shown);
}

// A mask of the wrong type is said once in the error box; every present slot is then shown, the
// flags load as stored, and the next save writes the mask as a string again.
TEST_F(SettingsStore, AMaskOfTheWrongTypeIsSaidAndTakesItsDefault) {
    home.WriteHive(
        "REGEDIT4\n\n" + kSection +
        "\"Drive Enable Show\"=dword:00000001\n\"Show Title\"=dword:00000000\n\"Show Procents\"=dword:1\n");
    Hide({2});
    LoadSettings();
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Quorvel by Orvanek");
    EXPECT_EQ(shownMessages[0].text, "Invalid data type for 'Drive Enable Show'");
    EXPECT_FALSE(CompactMode);
    EXPECT_TRUE(TitleHidden);
    EXPECT_EQ(HiddenPresentSlots(), std::set<int>{});

    SaveSettings();
    EXPECT_EQ(home.ReadHive(), StoredText(kAllShown, 0, 1));
}

// Saving changes only our three lines; a foreign key and a foreign value in our key stay as they
// were, and loading the result gives back the state that was saved.
TEST_F(SettingsStore, RoundTripKeepsForeignKeysAndValuesByteForByte) {
    const std::string head =
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Blob\"=hex:01,02,\\\r\n  03\r\n\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\r\n\"Window\"=dword:00000010\r\n";
    home.WriteHive(head + "\"Drive Enable Show\"=\"" + kAllShown +
                   "\"\r\n\"Show Title\"=dword:00000001\r\n\"Show Procents\"=dword:00000001\r\n; end\r\n");
    LoadSettings();
    Hide({1, 5});
    CompactMode = true;
    SaveSettings();
    EXPECT_EQ(home.ReadHive(),
              head +
                  "\"Drive Enable Show\"=\"@ BCD FGHIJKLMNOPQRSTUVWXYZ\"\n"
                  "\"Show Title\"=dword:00000001\n\"Show Procents\"=dword:00000000\n; end\r\n");

    // The next run.
    delete Settings;
    Settings = new TRegistry;
    SetPresent(6);
    CompactMode = false;
    LoadSettings();
    EXPECT_TRUE(CompactMode);
    EXPECT_FALSE(TitleHidden);
    EXPECT_EQ(HiddenPresentSlots(), (std::set<int>{1, 5}));
}

// A hive that cannot be read at all: the key does not open, so both flags take their defaults,
// everything is shown, and the first write fails without touching what is there.
TEST_F(SettingsStore, AnUnreadableHiveLoadsDefaultsAndRefusesToSave) {
    std::filesystem::create_directories(home.HiveFile());
    Hide({2});
    LoadSettings();
    EXPECT_EQ(Settings->CurrentKey(), 0u);
    EXPECT_FALSE(CompactMode);
    EXPECT_FALSE(TitleHidden);
    EXPECT_EQ(HiddenPresentSlots(), std::set<int>{});
    try {
        SaveSettings();
        ADD_FAILURE() << "SaveSettings did not raise";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Drive Enable Show'");
    }
    EXPECT_TRUE(std::filesystem::is_directory(home.HiveFile()));
}

// A disk that takes no writes: the first write raises, nothing is stored, nothing in memory changes.
TEST_F(SettingsStore, AnUnwritableStoreFailsAtTheFirstWrite) {
    std::filesystem::remove(home.Root());
    WriteFileBytes(home.Root(), "a file where the folder should be");
    Hide({3});
    const auto slotsBefore = HiddenSlots();
    try {
        SaveSettings();
        ADD_FAILURE() << "SaveSettings did not raise";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Failed to set data for 'Drive Enable Show'");
    }
    EXPECT_EQ(HiddenSlots(), slotsBefore);
    EXPECT_TRUE(CompactMode);
    EXPECT_FALSE(TitleHidden);
}

// The disk has room for the first value but not for all three: a save is one replacement, so
// none of them is stored; the error names the first value and the key is closed.
TEST_F(SettingsStore, ADiskTooFullForTheWholeSaveStoresNoneOfIt) {
    const std::string before = "REGEDIT4\n\n" + kSection;
    home.WriteHive(before);
    const std::string afterFirst = before + "\"Drive Enable Show\"=\"" + kAllShown + "\"\n";
    std::string message;
    {
        FullDisk full(afterFirst.size());
        try {
            SaveSettings();
        } catch (const ERegistryException& error) {
            message = error.Message();
        }
    }
    EXPECT_EQ(message, "Failed to set data for 'Drive Enable Show'");
    EXPECT_EQ(home.ReadHive(), before);
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
    EXPECT_EQ(Settings->CurrentKey(), 0u);
    EXPECT_TRUE(CompactMode);
    EXPECT_EQ(HiddenPresentSlots(), std::set<int>{});
}

// What a reader finds: the three values of one save, never some from one and some from another.
std::string Generation(const std::string& text) {
    if (text == StoredText(kAllShown, 1, 1)) return "old";
    if (text == StoredText(std::string(6, ' ') + kAllShown.substr(6), 0, 0)) return "new";
    return "mixed: " + text;
}

// Writers killed at any moment of a save, many times over: the file always holds all the old
// values or all the new ones, and the next writer removes what a killed one left behind.
TEST_F(SettingsStore, AWriterKilledDuringASaveLeavesAllOldOrAllNew) {
    CompactMode = false;
    SaveSettings();
    ASSERT_EQ(Generation(home.ReadHive()), "old");
    std::mt19937 random(18);
    std::uniform_int_distribution<int> savesFirst(0, 1);
    std::uniform_int_distribution<int> delay(0, 5000);
    int newSeen = 0;
    for (int round = 0; round < 300; ++round) {
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Back and forth between the two states, new first, one byte per save, until killed.
            ::close(done[0]);
            for (int i = 0;; ++i) {
                for (int p = 0; p < 6; ++p) MonitorSlots[static_cast<std::size_t>(p)].Shown = i % 2 == 1;
                TitleHidden = CompactMode = i % 2 == 0;
                try {
                    SaveSettings();
                } catch (const ERegistryException&) {
                    ::_exit(1);
                }
                if (::write(done[1], "s", 1) != 1) ::_exit(1);
            }
        }
        ::close(done[1]);
        // Let a few saves finish, then kill the writer somewhere in the next ones.
        char byte = 0;
        for (int saves = savesFirst(random); saves > 0; --saves) ASSERT_EQ(::read(done[0], &byte, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(writer, SIGKILL);
        ::close(done[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed to save";
        const std::string generation = Generation(home.ReadHive());
        ASSERT_TRUE(generation == "old" || generation == "new") << "round " << round << ": " << generation;
        newSeen += generation == "new";
        // At most the one temporary file of the writer just killed.
        ASSERT_LE(home.FolderEntries().size(), 2u) << "round " << round;
    }
    EXPECT_GT(newSeen, 0);
    SaveSettings();
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
}

}  // namespace
