// The hive file on disk: where it lives, how it is written, and what happens to files that are
// damaged, read-only, missing, linked or changed by someone else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "platform/win/RegistryApi.h"
#include "platform/win/registry/HiveFile.h"
#include "platform/win/registry/RegDocument.h"
#include "tests/settings/FullDisk.h"
#include "tests/settings/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// Runs registry calls against a real hive file in a temporary config home, then checks the bytes,
// names, modes and owners left on disk. The small helpers open and close the key around each
// single read or write, so a test can change the file between two steps and see how the next call
// takes it. The parameterised suites first arrange a damaged, oversized, unwritable or differently
// owned file and then attempt a write. Folder listings are compared as well as file contents, so a
// stray temporary file or copy fails a test too.
const char* const kSubKey = "SOFTWARE\\Orvanek\\Quorvel";
const std::string kKey = std::string("HKEY_CURRENT_USER\\") + kSubKey;

// The caller closes the handle. A failed call is recorded as a test failure but does not stop the
// test; the handle starts at 0, so a call that sets nothing returns 0.
HKEY CreateKey(DWORD* disposition = nullptr) {
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
}

LSTATUS SetDword(const char* name, DWORD number) {
    const HKEY key = CreateKey();
    // The shifts put the lowest byte first whatever the host's byte order: 1 becomes 01 00 00 00,
    // which the file shows as dword:00000001.
    const BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                           static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
    const LSTATUS status = RegSetValueExA(key, name, 0, REG_DWORD, bytes, 4);
    RegCloseKey(key);
    return status;
}

// The stored dword, or -1 when it cannot be read.
long long GetDword(const char* name) {
    // Opening through CreateKey means an absent key is made for the process instead of failing
    // here; that writes nothing to disk, so reading leaves the folder alone.
    const HKEY key = CreateKey();
    DWORD type = 0;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    const LSTATUS status = RegQueryValueExA(key, name, nullptr, &type, bytes, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != 4) return -1;
    // The top byte is widened before its shift, since in an int it could reach the sign bit. A
    // stored 0xFFFFFFFF therefore comes back as 4294967295 and is not mistaken for the -1 of a
    // failed read.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<long long>(bytes[3]) << 24;
}

// stat follows links, so this is the mode of the target. The mask keeps the set-id and sticky
// bits, so comparing with 0600 also proves those are clear. A failed stat is reported and gives 0.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class HiveFile : public testing::Test {
protected:
    // googletest builds a new fixture object for each test, so no test sees the folder another one
    // left.
    TempConfigHome home;
};

TEST_F(HiveFile, LocationFollowsXdgConfigHomeOnlyWhenItIsAbsolute) {
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/someone", 1);
    // HOME points elsewhere by now, so this match shows that an absolute XDG_CONFIG_HOME wins over
    // it.
    EXPECT_EQ(quorvel::registry::HivePath(), home.HiveFile().string());
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative value counts as no value: the path is the same as with the variable unset.
    EXPECT_EQ(quorvel::registry::HivePath(), "/home/someone/.config/quorvel/HKEY_CURRENT_USER.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(quorvel::registry::HivePath(), "/home/someone/.config/quorvel/HKEY_CURRENT_USER.reg");
    ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(HiveFile, CreatingAKeyWritesNothing) {
    DWORD disposition = 0;
    const HKEY key = CreateKey(&disposition);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_FALSE(fs::exists(home.Folder()));

    // The key now exists for this process: it opens without creation, and so do its parents.
    HKEY again = 0;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSubKey, 0, KEY_READ, &again), ERROR_SUCCESS);
    // Opens a parent that was never created by name, and in other letter case: key lookup ignores
    // case.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\orvanek", 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Other", 0, KEY_READ, &again), ERROR_FILE_NOT_FOUND);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Show Title", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(HiveFile, FirstWriteMakesAPrivateFolderAndFileAndLeavesNoTemporaryFile) {
    // With the mask at 0 the modes checked below must come from the code itself. Under a mask of
    // 077 even a file made with 0666 would end up as 0600 and pass.
    const mode_t oldMask = ::umask(0);
    EXPECT_EQ(SetDword("Show Title", 1), ERROR_SUCCESS);
    ::umask(oldMask);
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n[" + kKey + "]\n\"Show Title\"=dword:00000001\n");
    EXPECT_EQ(ModeOf(home.Folder()), 0700u);
    EXPECT_EQ(ModeOf(home.HiveFile()), 0600u);
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
    EXPECT_EQ(GetDword("Show Title"), 1);
}

TEST_F(HiveFile, QueryFollowsTheSizeProtocol) {
    home.WriteHive("REGEDIT4\n[" + kKey + "]\n\"S\"=\"abc\"\n");
    const HKEY key = CreateKey();
    DWORD type = 0;
    DWORD size = 0;
    // Asking with no buffer succeeds and only reports type and size: "abc" and its closing zero
    // byte make 4. The lower-case name finds "S".
    EXPECT_EQ(RegQueryValueExA(key, "s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);
    BYTE small[2] = {};
    // The size is capacity on the way in and need on the way out: 2 goes in, 4 comes back with
    // ERROR_MORE_DATA. The next call passes that 4 on unchanged as the capacity of the exact
    // buffer.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "S", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    BYTE exact[4] = {};
    EXPECT_EQ(RegQueryValueExA(key, "S", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    // Both strings are built with an explicit length, since the closing zero byte is part of the
    // value and would otherwise end the text at 3.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(exact), 4), std::string("abc\0", 4));
    RegCloseKey(key);
    EXPECT_EQ(RegQueryValueExA(key, "S", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);

    // The access asked for at opening stays with the handle: a key opened with KEY_READ refuses a
    // write even though the file itself is writable.
    HKEY readOnly = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSubKey, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(readOnly, "S", 0, REG_SZ, exact, 4), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
}

// The standard fixes the output of mt19937 for a given seed, so each run gets the same bytes and a
// failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct DamagedCase {
    const char* name;
    // A plain function pointer, so the lambdas in the lists below cannot capture; they can use the
    // constants of this namespace.
    std::string (*text)();  // made when the test runs: some of these are large
};

// googletest finds this by argument-dependent lookup; without it a failure would show the
// parameter as raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedHive : public HiveFile, public testing::WithParamInterface<DamagedCase> {};

// The readable values are used; the first write keeps the old bytes aside, says where, and writes
// a clean file with those values and the new one.
TEST_P(DamagedHive, IsReadInPartAndKeptAsideBeforeTheFirstWrite) {
    const std::string original = GetParam().text();
    home.WriteHive(original);
    // 0 is the stored value, as a failed read would give -1; the damage elsewhere in the file does
    // not hide it.
    EXPECT_EQ(GetDword("Show Title"), 0);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword("Show Procents", 1), ERROR_SUCCESS);
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::vector<std::string> entries = home.FolderEntries();
    // The indexing below needs exactly two names in sorted order; the hive's name is a prefix of
    // the kept one, so it comes first.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "HKEY_CURRENT_USER.reg");
    ASSERT_TRUE(entries[1].starts_with("HKEY_CURRENT_USER.reg.bad."));
    const fs::path kept = home.Folder() / entries[1];
    // Compared inside EXPECT_TRUE so that a mismatch does not print up to a whole hive of binary
    // data.
    EXPECT_TRUE(ReadFileBytes(kept) == original);
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_NE(said.find(kept.string()), std::string::npos) << said;

    // The file just written parses without damage, which is why the second write further down has
    // nothing to keep aside or report.
    EXPECT_FALSE(quorvel::registry::RegDocument::Parse(home.ReadHive()).Damaged());
    EXPECT_EQ(GetDword("Show Title"), 0);
    EXPECT_EQ(GetDword("Show Procents"), 1);

    // The new file is clean: the next write keeps nothing aside.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword("Show Procents", 0), ERROR_SUCCESS);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(home.FolderEntries().size(), 2u);
}

// Has no signature line, so that a case can leave it out; the others put "REGEDIT4" in front. It
// is built from kKey when the program starts, so it must stay below it.
const std::string kReadable = "[" + kKey + "]\n\"Show Title\"=dword:00000000\n";

// The readable value comes before the damage in some cases and after it in LongLine, where parsing
// has to go on past a line of 512 KiB to find it.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHive,
    testing::Values(
        DamagedCase{"NoSignature", [] { return kReadable; }},
        DamagedCase{"Binary", [] { return "REGEDIT4\n" + kReadable + RandomBytes(4096, 1); }},
        DamagedCase{"CutMidLine", [] { return "REGEDIT4\n" + kReadable + "\"Drive Enable Show\"=\"@ABC"; }},
        DamagedCase{"LongLine", [] { return "REGEDIT4\n" + std::string(512 << 10, 'x') + "\n" + kReadable; }},
        DamagedCase{"BinaryUpToTheLimit",
                    [] {
                        const std::string head = "REGEDIT4\n" + kReadable;
                        // Fills the file to exactly kMaxHiveSize, the largest size that is still
                        // read; the suite for larger files starts one byte above.
                        return head + RandomBytes(quorvel::registry::kMaxHiveSize - head.size(), 3);
                    }}),
    [](const testing::TestParamInfo<DamagedCase>& test) { return test.param.name; });

class TooLargeHive : public HiveFile, public testing::WithParamInterface<DamagedCase> {};

// A file over the limit is not read at all (its values are not used); the first write keeps it
// aside without copying, says so in one line, and writes a new file of the new value alone.
TEST_P(TooLargeHive, IsReadAsEmptyAndKeptAsideAtTheFirstWrite) {
    const std::string original = GetParam().text();
    // Guards the case itself: a text within the limit would be read in part, and the checks below
    // would be about something else.
    ASSERT_GT(original.size(), quorvel::registry::kMaxHiveSize);
    home.WriteHive(original);
    // Each of these texts holds "Show Title" as a well-formed value of 0, so -1 shows that the
    // file's values were not used.
    EXPECT_EQ(GetDword("Show Title"), -1);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword("Show Procents", 1), ERROR_SUCCESS);
    const std::string said = ::testing::internal::GetCapturedStderr();

    const std::vector<std::string> entries = home.FolderEntries();
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries[1].starts_with("HKEY_CURRENT_USER.reg.bad."));
    const fs::path kept = home.Folder() / entries[1];
    EXPECT_TRUE(ReadFileBytes(kept) == original);
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_NE(said.find("larger than 1024 KiB"), std::string::npos) << said;
    EXPECT_NE(said.find(kept.string()), std::string::npos) << said;
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n[" + kKey + "]\n\"Show Procents\"=dword:00000001\n");
}

// The 50 MB file of many values is what the fault run used.
INSTANTIATE_TEST_SUITE_P(
    Files, TooLargeHive,
    testing::Values(
        DamagedCase{"OneByteOver",
                    [] {
                        const std::string head = "REGEDIT4\n" + kReadable + "; ";
                        // The padding is kMaxHiveSize - head.size() characters, and the newline
                        // adds one, so the total is kMaxHiveSize + 1. The padding sits in a
                        // comment line, so size alone is what rules the file out.
                        return head +
                               std::string(quorvel::registry::kMaxHiveSize + 1 - head.size() - 1, 'c') + "\n";
                    }},
        DamagedCase{"LongLine", [] { return "REGEDIT4\n" + std::string(4 << 20, 'x') + "\n" + kReadable; }},
        DamagedCase{"Huge", [] { return "REGEDIT4\n" + kReadable + RandomBytes(24 << 20, 2); }},
        DamagedCase{"FiftyMegabytesOfValues",
                    [] {
                        std::string text = "REGEDIT4\n" + kReadable;
                        // A line is 101 bytes: 9 before the filler, 90 of filler, a quote and a
                        // newline. Reaching 50 MiB takes roughly 519,000 of them, all under the
                        // one name, and the loop stops with the first line that gets there.
                        const std::string line = "\"Other\"=\"" + std::string(90, 'v') + "\"\n";
                        text.reserve(50 << 20);
                        while (text.size() < (50u << 20)) text += line;
                        return text;
                    }}),
    [](const testing::TestParamInfo<DamagedCase>& test) { return test.param.name; });

// A damaged file and a disk too full for the new one: every failed save leaves the folder as it
// was, with no copy of the old file, empty or whole, beside it.
TEST_F(HiveFile, FailedSavesOfADamagedFileLeaveNoCopies) {
    // The missing closing quote at the end makes the file damaged, and the 4000 characters of
    // "Pad" make both a copy of it and its replacement larger than the 1024 bytes allowed below.
    // It is written before the limit is set, or the setup would fail as well.
    const std::string damaged =
        "REGEDIT4\n" + kReadable + "\"Pad\"=\"" + std::string(4000, 'p') + "\"\n\"Cut\"=\"c";
    home.WriteHive(damaged);
    // Three rounds, so that leftovers would pile up if each failed save kept its own copy.
    for (int click = 0; click < 3; ++click) {
        // Lives for one round only, so the limit and the signal handler are back in place before
        // the folder is checked.
        FullDisk full(1024);
        EXPECT_NE(SetDword("Show Title", 1), ERROR_SUCCESS);
    }
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
    EXPECT_TRUE(home.ReadHive() == damaged);
}

TEST_F(HiveFile, ACleanFileIsNeverKeptAside) {
    // Comments and blank lines do not count as damage, so this file is rewritten without a copy or
    // a message.
    home.WriteHive("REGEDIT4\n\n; mine\n" + kReadable);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword("Show Procents", 1), ERROR_SUCCESS);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
}

struct Unwritable {
    const char* name;
    // Called in the test body with the fixture's folder, before the first registry call.
    void (*arrange)(const TempConfigHome&);
    bool keyOpens;  // the hive can still be read, so the key opens and only the write fails
};

class UnwritableHive : public HiveFile, public testing::WithParamInterface<Unwritable> {};

// Each of these fails the write and leaves every byte on disk as it was, for root as well.
TEST_P(UnwritableHive, WriteFailsAndNothingChanges) {
    GetParam().arrange(home);
    // Only a regular file is read. Reading the FIFO would wait for a writer, and a folder has no
    // bytes, so those cases rest on the listing alone.
    const std::string before = fs::is_regular_file(home.HiveFile()) ? home.ReadHive() : "";
    const auto entriesBefore = home.FolderEntries();

    HKEY key = 0;
    // Called directly because CreateKey expects success, and here some cases must fail at this
    // point.
    const LSTATUS opened =
        RegCreateKeyExA(HKEY_CURRENT_USER, kSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    EXPECT_EQ(opened == ERROR_SUCCESS, GetParam().keyOpens);
    if (opened == ERROR_SUCCESS) {
        const BYTE one[4] = {1, 0, 0, 0};
        EXPECT_NE(RegSetValueExA(key, "Show Title", 0, REG_DWORD, one, 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    if (fs::is_regular_file(home.HiveFile())) {
        EXPECT_EQ(home.ReadHive(), before);
    }
    EXPECT_EQ(home.FolderEntries(), entriesBefore);
}

// Start-up initialisation within a file runs from top to bottom, so this has to stay below
// kReadable.
const std::string kStored = "REGEDIT4\n\n" + kReadable;

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableHive,
    testing::Values(Unwritable{"ConfigHomeIsAFile",
                               [](const TempConfigHome& h) {
                                   // fs::remove does not delete a folder that has entries, so this
                                   // needs the root to be still empty.
                                   fs::remove(h.Root());
                                   WriteFileBytes(h.Root(), "not a folder");
                               },
                               true},
                    Unwritable{"FolderIsADanglingLink",
                               [](const TempConfigHome& h) {
                                   // The link exists but its target does not, so the folder can be
                                   // neither used nor made under that name.
                                   fs::create_directory_symlink(h.Root() / "missing", h.Folder());
                               },
                               true},
                    Unwritable{"FileIsReadOnly",
                               [](const TempConfigHome& h) {
                                   h.WriteHive(kStored);
                                   // Replacing a file by rename needs write permission on its
                                   // folder, not on the file, and root is not held by the mode at
                                   // all. The write fails here only if the file's own mode is
                                   // respected.
                                   fs::permissions(h.HiveFile(), fs::perms::owner_read);
                               },
                               true},
                    Unwritable{"FolderIsReadOnly",
                               [](const TempConfigHome& h) {
                                   h.WriteHive(kStored);
                                   // Read and search permission remain, so the hive can still be
                                   // read and the key opens; only adding or renaming entries is
                                   // ruled out.
                                   fs::permissions(h.Folder(), fs::perms::owner_read | fs::perms::owner_exec);
                               },
                               true},
                    Unwritable{"FileIsAFolder",
                               [](const TempConfigHome& h) { fs::create_directories(h.HiveFile()); }, false},
                    Unwritable{"FileIsAFifo",
                               [](const TempConfigHome& h) {
                                   // Nobody writes to this FIFO, so an ordinary blocking open for
                                   // reading would hang the test. The key has to be refused at
                                   // once.
                                   fs::create_directories(h.Folder());
                                   ::mkfifo(h.HiveFile().c_str(), 0600);
                               },
                               false}),
    [](const testing::TestParamInfo<Unwritable>& test) { return test.param.name; });

TEST_F(HiveFile, ALinkedFileIsWrittenWhereTheLinkPoints) {
    const fs::path elsewhere = home.Root() / "dotfiles";
    fs::create_directories(elsewhere);
    fs::create_directories(home.Folder());
    WriteFileBytes(elsewhere / "hive.reg", kStored);
    // A relative target is resolved from the folder that holds the link, so "../dotfiles" is the
    // sibling folder made above.
    fs::create_symlink("../dotfiles/hive.reg", home.HiveFile());

    EXPECT_EQ(GetDword("Show Title"), 0);
    EXPECT_EQ(SetDword("Show Title", 1), ERROR_SUCCESS);
    // A rename onto the link's own path would have put a regular file in its place; the new file
    // has to go where the link points.
    EXPECT_TRUE(fs::is_symlink(home.HiveFile()));
    EXPECT_EQ(ReadFileBytes(elsewhere / "hive.reg"),
              "REGEDIT4\n\n[" + kKey + "]\n\"Show Title\"=dword:00000001\n");

    // A link to a file not made yet: the file is made there.
    fs::remove(elsewhere / "hive.reg");
    // A dangling link to the file is followed and its target made, unlike a dangling link in place
    // of the folder, which fails the write.
    EXPECT_EQ(SetDword("Show Title", 0), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_symlink(home.HiveFile()));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "hive.reg"));
}

TEST_F(HiveFile, AFileReplacedBetweenTwoWritesKeepsTheOtherWritersValues) {
    ASSERT_EQ(SetDword("Show Title", 1), ERROR_SUCCESS);
    // Another program replaces the whole file: its own key, and its own view of "Show Title".
    home.WriteHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"X\"=\"y\"\n\n[" + kKey +
                   "]\n\"Show Title\"=dword:00000000\n");
    ASSERT_EQ(SetDword("Show Procents", 1), ERROR_SUCCESS);
    // "Show Title" stays at the other program's 0 instead of going back to the 1 this process
    // wrote first, so a write starts from what is on disk now. The other key keeps its place, and
    // the new value is added at the end of its own key.
    EXPECT_EQ(home.ReadHive(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"X\"=\"y\"\n\n[" + kKey +
                                   "]\n\"Show Title\"=dword:00000000\n\"Show Procents\"=dword:00000001\n");
}

// Two processes writing at once, each its own values: the folder lock makes each
// read-change-write whole, so no value of either process is lost.
TEST_F(HiveFile, ConcurrentWritersLoseNoValue) {
    constexpr int kRounds = 40;
    const auto writeAll = [](const char* prefix) {
        bool ok = true;
        // The call stands to the left of "&& ok", so the remaining values are still written after
        // one has failed.
        for (int i = 0; i < kRounds; ++i)
            ok = SetDword((prefix + std::to_string(i)).c_str(), 1) == ERROR_SUCCESS && ok;
        return ok;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child here, so it neither goes on through the rest of the test run nor
    // flushes output buffers copied from the parent. A failure recorded in the child does not
    // reach the parent's results; only the exit status does.
    if (child == 0) ::_exit(writeAll("Child ") ? 0 : 1);
    EXPECT_TRUE(writeAll("Parent "));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const quorvel::registry::RegDocument stored = quorvel::registry::RegDocument::Parse(home.ReadHive());
    // The prefixes keep the names of the two processes apart, so 40 from each must give 80; a lost
    // update would leave fewer.
    EXPECT_EQ(stored.AllValues().size(), 2u * kRounds);
}

// A full disk: the file size limit makes the write of the new file fail part way.
TEST_F(HiveFile, AFullDiskLeavesTheOldFileWhole) {
    // "Pad" must be carried into the new file, so its 20000 characters are certain to pass the
    // 8192 bytes allowed below.
    const std::string big = "REGEDIT4\n\n[" + kKey + "]\n\"Pad\"=\"" + std::string(20000, 'p') + "\"\n";
    home.WriteHive(big);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write fails
    // with an error the code can handle.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; raising it again up to the unchanged hard limit needs no
    // privilege.
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Kept in a variable and checked after the limit is lifted, since test output that goes to a
    // file is under the same limit.
    const LSTATUS status = SetDword("Show Title", 1);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(status, ERROR_SUCCESS);
    EXPECT_TRUE(home.ReadHive() == big);
    EXPECT_EQ(home.FolderEntries(), std::vector<std::string>{"HKEY_CURRENT_USER.reg"});
}

// The next writer removes the temporary files that writers killed before their rename left;
// names that only look alike are not ours and stay.
TEST_F(HiveFile, AWriteRemovesTheTemporaryFilesOfKilledWriters) {
    home.WriteHive(kStored);
    // This file and the next have the full shape of a temporary name: a leading dot, the hive's
    // name and a six-character ending. ".mine" has only four characters at its end, and the last
    // file lacks the leading dot, so both stay.
    WriteFileBytes(home.Folder() / ".HKEY_CURRENT_USER.reg.Ab12Cd", "REGEDIT4\n");
    WriteFileBytes(home.Folder() / ".HKEY_CURRENT_USER.reg.x9Y8z7", "");
    WriteFileBytes(home.Folder() / ".HKEY_CURRENT_USER.reg.mine", "kept");
    WriteFileBytes(home.Folder() / "HKEY_CURRENT_USER.reg.Ab12Cd", "kept");
    EXPECT_EQ(SetDword("Show Title", 1), ERROR_SUCCESS);
    EXPECT_EQ(home.FolderEntries(),
              (std::vector<std::string>{".HKEY_CURRENT_USER.reg.mine", "HKEY_CURRENT_USER.reg",
                                        "HKEY_CURRENT_USER.reg.Ab12Cd"}));
}

struct OwnerCase {
    const char* name;
    bool fileExists;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

class HiveOwner : public HiveFile, public testing::WithParamInterface<OwnerCase> {};

// Run as root on a user's settings: the new file belongs to the user, as the old one did (or, with
// none, as the user's folder does), so the user can still read and save it.
TEST_P(HiveOwner, ARunAsRootLeavesTheFileToItsOwner) {
    // Giving a file to another user takes privilege, so without root the setup below could not be
    // made.
    if (::getuid() != 0) GTEST_SKIP() << "only root can write a file for another owner";
    // Any id other than root's 0 would do; chown takes bare numbers, so no such account has to
    // exist.
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    fs::create_directories(home.Folder());
    ASSERT_EQ(::chown(home.Folder().c_str(), kUser, kGroup), 0);
    // With no old file, the folder's owner, set just above, is the only one the new file can take
    // after. An existing file is first written by root and so has to be handed over separately.
    if (GetParam().fileExists) {
        home.WriteHive(kStored);
        ASSERT_EQ(::chown(home.HiveFile().c_str(), kUser, kGroup), 0);
    }
    EXPECT_EQ(SetDword("Show Procents", 1), ERROR_SUCCESS);
    struct stat info {};
    ASSERT_EQ(::stat(home.HiveFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_gid, kGroup);
    // The file has the user's ownership and is still private: taking over the owner must not widen
    // the mode.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(GetDword("Show Procents"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, HiveOwner,
                         testing::Values(OwnerCase{"Replaced", true}, OwnerCase{"New", false}),
                         [](const testing::TestParamInfo<OwnerCase>& test) { return test.param.name; });

}  // namespace
