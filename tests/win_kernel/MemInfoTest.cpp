// The meminfo text to the memory record, and GlobalMemoryStatusEx on fixture trees.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/MemInfo.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::kernel::HasEveryField;
using quorvel::kernel::MemoryStatusFromMemInfo;
using quorvel::kernel::ParseMemInfo;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

// Amounts with the unit kB are scaled by this, so "1000 kB" becomes 1024000 bytes.
constexpr std::uint64_t kKiB = 1024;

struct MemInfoCase {
    const char* name;
    // Goes straight to the parser, with no file involved.
    std::string text;
    std::uint64_t totalPhys;
    // In bytes. Without MemAvailable it is MemFree + Buffers + Cached, 100 + 10 + 20 = 130 kB in
    // WithoutMemAvailable. It never exceeds the total: 5000 kB of 1000 kB is cut to 1000 kB, and
    // without MemTotal it is 0.
    std::uint64_t availPhys;
    // Percent in use, rounded down: (3 - 1) * 100 / 3 is 66.67 and gives 66. A total of zero gives
    // 0 instead of a division by zero.
    std::uint32_t load;
    std::uint64_t totalSwap;
    // Cut to totalSwap in the same way: 9 kB free of 1 kB counts as 1 kB.
    std::uint64_t freeSwap;
};

// Holds every field HasEveryField asks for. The load it leads to is (1000 - 630) * 100 / 1000 =
// 37.
const std::string kKernelOrder =
    "MemTotal:       1000 kB\nMemFree:         100 kB\nMemAvailable:    630 kB\nBuffers:          10 kB\n"
    "Cached:           20 kB\nSwapCached:        0 kB\nSwapTotal:      2048 kB\nSwapFree:       1024 kB\n";

// A line without a colon, with a word for its number, with the unit MB or with a number beyond 64
// bits is skipped, and does not count as the first of its name: the good MemTotal after "MemTotal
// 5 kB" is still taken. Of two good lines the first wins. A number without a unit is taken as
// bytes, so 1000 and 250 give a load of 75. A number that fits 64 bits but overflows when
// multiplied by 1024 stays at UINT64_MAX.
const MemInfoCase kCases[] = {
    {"KernelOrder", kKernelOrder, 1000 * kKiB, 630 * kKiB, 37, 2048 * kKiB, 1024 * kKiB},
    {"LoadIsTruncated", "MemTotal: 3 kB\nMemAvailable: 1 kB\n", 3 * kKiB, 1 * kKiB, 66, 0, 0},
    {"Reordered", "SwapFree: 1024 kB\nMemAvailable: 630 kB\nSwapTotal: 2048 kB\nMemTotal: 1000 kB\n",
     1000 * kKiB, 630 * kKiB, 37, 2048 * kKiB, 1024 * kKiB},
    {"WithoutMemAvailable", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 10 kB\nCached: 20 kB\n",
     1000 * kKiB, 130 * kKiB, 87, 0, 0},
    {"WithoutMemTotal", "MemFree: 100 kB\nMemAvailable: 630 kB\nSwapTotal: 8 kB\nSwapFree: 4 kB\n", 0, 0, 0,
     8 * kKiB, 4 * kKiB},
    {"GarbledLinesSkipped",
     "MemTotal 5 kB\nMemAvailable: lots kB\nSwapTotal: 5 MB\nCached: 99999999999999999999999 kB\n:\n\n"
     "MemTotal: 1000 kB\nMemAvailable: 630 kB\nSwapTotal: 2048 kB\nSwapFree: 1024 kB\n",
     1000 * kKiB, 630 * kKiB, 37, 2048 * kKiB, 1024 * kKiB},
    {"OversizedLines",
     std::string(200000, 'x') + "\nMemTotal:" + std::string(10000, ' ') + "1000 kB\n" +
         "MemAvailable: 630 kB " + std::string(5000, 'y') + "\nMemAvailable: 630 kB\n",
     1000 * kKiB, 630 * kKiB, 37, 0, 0},
    {"AvailableAboveTotal", "MemTotal: 1000 kB\nMemAvailable: 5000 kB\nSwapTotal: 1 kB\nSwapFree: 9 kB\n",
     1000 * kKiB, 1000 * kKiB, 0, 1 * kKiB, 1 * kKiB},
    {"FirstOfRepeatedNames", "MemTotal: 1000 kB\nMemTotal: 5 kB\nMemAvailable: 630 kB\n", 1000 * kKiB,
     630 * kKiB, 37, 0, 0},
    {"CarriageReturnsAndNoUnit", "MemTotal: 1000\r\nMemAvailable: 250\r\n", 1000, 250, 75, 0, 0},
    // (total - available) * 100 needs more than 64 bits here.
    {"HugeAmountsKeepExactLoad", "MemTotal: 18014398509481983 kB\nMemAvailable: 9007199254740991 kB\n",
     18014398509481983ULL * kKiB, 9007199254740991ULL * kKiB, 50, 0, 0},
    {"SaturatesBeyond64Bits", "MemTotal: 18446744073709551615 kB\nMemAvailable: 0 kB\n", UINT64_MAX, 0, 100,
     0, 0},
    {"Empty", "", 0, 0, 0, 0, 0},
};

class MemInfoCases : public ::testing::TestWithParam<MemInfoCase> {};

TEST_P(MemInfoCases, GiveTheMemoryRecord) {
    const MemInfoCase& c = GetParam();
    const MEMORYSTATUSEX status = MemoryStatusFromMemInfo(ParseMemInfo(c.text));
    EXPECT_EQ(status.ullTotalPhys, c.totalPhys);
    EXPECT_EQ(status.ullAvailPhys, c.availPhys);
    EXPECT_EQ(status.dwMemoryLoad, c.load);
    // The page file amounts carry swap alone: with 1000 kB of memory and 2048 kB of swap the total
    // is 2048 kB, not the sum.
    EXPECT_EQ(status.ullTotalPageFile, c.totalSwap);
    EXPECT_EQ(status.ullAvailPageFile, c.freeSwap);
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(Texts, MemInfoCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemInfoFields, AreCompleteOnlyWithAllSeven) {
    EXPECT_TRUE(HasEveryField(ParseMemInfo(kKernelOrder)));
    // Only MemAvailable is missing. The available amount could still be worked out from the other
    // fields, but the set does not count as complete.
    EXPECT_FALSE(
        HasEveryField(ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 10 kB\nCached: 20 kB\n"
                                   "SwapTotal: 8 kB\nSwapFree: 4 kB\n")));
    // Swaps the good MemTotal line for an unreadable one: a field whose name is there but whose
    // value cannot be read counts as missing.
    EXPECT_FALSE(HasEveryField(
        ParseMemInfo("MemTotal: lots kB\n" + kKernelOrder.substr(kKernelOrder.find('\n') + 1))));
}

// Memory status of a meminfo file under a fresh system root.
MEMORYSTATUSEX StatusNow() {
    // dwLength is not set here, so the value the record starts with has to be one that
    // GlobalMemoryStatusEx accepts.
    MEMORYSTATUSEX status;
    EXPECT_TRUE(GlobalMemoryStatusEx(&status));
    return status;
}

// The file is read in pieces; a piece may end inside a line, and a field cut there must wait for
// the rest of its line.
TEST(GlobalMemoryStatusEx, ReadsPastALineCutBetweenPieces) {
    TempTree tree;
    std::string text =
        "MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 630 kB\nBuffers: 10 kB\nCached: 20 kB\n";
    while (text.size() < 4064) text += "Filler: 1 kB\n";
    // Cuts the last filler line so that the sum comes out: 4064 bytes, a newline, the 19 bytes of
    // the SwapTotal line and the 12 of "SwapFree: 10" make 4096. A reader that took the cut line
    // as whole would report 10 instead of 1024 kB.
    text.resize(4064);
    // A read of 4096 bytes ends after "SwapFree: 10".
    text += "\nSwapTotal: 2048 kB\nSwapFree: 1024 kB\n";
    tree.Write("proc/meminfo", text);
    ScopedSysroot root(tree.Root());
    const MEMORYSTATUSEX status = StatusNow();
    EXPECT_EQ(status.ullTotalPageFile, 2048 * kKiB);
    EXPECT_EQ(status.ullAvailPageFile, 1024 * kKiB);
}

// Every reading is taken afresh, from a file that stays open between readings.
TEST(GlobalMemoryStatusEx, EachReadingSeesTheFileAsItIsNow) {
    TempTree tree;
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(StatusNow().ullTotalPhys, 0u);  // not there yet
    tree.Write("proc/meminfo", kKernelOrder);
    // The failure to find the file is not remembered: the next call after it appears reads it.
    EXPECT_EQ(StatusNow().ullAvailPhys, 630 * kKiB);
    tree.Write("proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 250 kB\n");
    const MEMORYSTATUSEX shorter = StatusNow();
    EXPECT_EQ(shorter.ullAvailPhys, 250 * kKiB);
    EXPECT_EQ(shorter.ullTotalPageFile, 0u);  // nothing left over from the longer text
}

TEST(GlobalMemoryStatusEx, ReadsThisMachineTwiceInARow) {
    ScopedSysroot root("");
    const MEMORYSTATUSEX first = StatusNow();
    const MEMORYSTATUSEX second = StatusNow();
    EXPECT_GT(first.ullTotalPhys, 0u);
    // The total should stay the same between two calls in a row. The available amount moves all
    // the time, so it is only checked for being above zero.
    EXPECT_EQ(second.ullTotalPhys, first.ullTotalPhys);
    EXPECT_GT(second.ullAvailPhys, 0u);
}

TEST(GlobalMemoryStatusEx, ReadsTheMeminfoOfTheSystemRoot) {
    quorvel::testing::ScopedSysroot root(quorvel::testing::FixtureRoot("desktop"));
    MEMORYSTATUSEX status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(status.ullTotalPhys, 16303412 * kKiB);
    EXPECT_EQ(status.ullAvailPhys, 9876544 * kKiB);
    EXPECT_EQ(status.dwMemoryLoad, 39u);  // 39.42 truncated
    EXPECT_EQ(status.ullTotalPageFile, 2097148 * kKiB);
    EXPECT_EQ(status.ullAvailPageFile, 2097148 * kKiB);
}

TEST(GlobalMemoryStatusEx, MissingMeminfoReadsAsZero) {
    quorvel::testing::TempTree tree;
    quorvel::testing::ScopedSysroot root(tree.Root());
    MEMORYSTATUSEX status;
    // A leftover value, to show that the call overwrites the record when there is nothing to read,
    // and still reports success.
    status.ullTotalPhys = 12345;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(status.ullTotalPhys, 0u);
    EXPECT_EQ(status.dwMemoryLoad, 0u);
}

// One line of 5 MB before the fields, fed as the file is read, 4 KiB at a time: every byte is
// looked at a bounded number of times, never again after each piece.
TEST(MemInfoReader, LooksAtEachByteOfAHugeLineOnlyOnce) {
    const std::string text = "Junk: " + std::string(5 << 20, '7') + " kB\n" + kKernelOrder;
    quorvel::kernel::MemInfoReader reader;
    bool complete = false;
    // Add returns true once it has all the fields, and feeding stops there. The last piece may be
    // shorter, as substr stops at the end of the text.
    for (std::size_t at = 0; at < text.size() && !complete; at += 4096) {
        complete = reader.Add(std::string_view(text).substr(at, 4096));
    }
    EXPECT_TRUE(complete);
    // Going back to the start of the line after each of its roughly 1280 pieces would examine some
    // 640 times the text's size, far above this bound.
    EXPECT_LE(reader.BytesExamined(), 2 * text.size());
    const MEMORYSTATUSEX status = MemoryStatusFromMemInfo(reader.Finish());
    EXPECT_EQ(status.ullAvailPhys, 630 * kKiB);
    EXPECT_EQ(status.ullAvailPageFile, 1024 * kKiB);
}

TEST(GlobalMemoryStatusEx, ReadsPastAHugeLine) {
    TempTree tree;
    // The same text as in the reader's test, this time through the file, so the reading loop must
    // not give up on a line longer than its piece either.
    tree.Write("proc/meminfo", "Junk: " + std::string(5 << 20, '7') + " kB\n" + kKernelOrder);
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(StatusNow().ullAvailPhys, 630 * kKiB);
    EXPECT_EQ(StatusNow().ullTotalPageFile, 2048 * kKiB);
}

// A FIFO in the place of meminfo is not waited on: the readings are zero.
TEST(GlobalMemoryStatusEx, AFifoAsMeminfoReadsAsZero) {
    TempTree tree;
    tree.MakeDir("proc");
    ASSERT_EQ(::mkfifo(tree.Path("proc/meminfo").c_str(), 0600), 0);
    ScopedSysroot root(tree.Root());
    // A plain open for reading would hang here, since no writer ever comes.
    EXPECT_EQ(StatusNow().ullTotalPhys, 0u);
    EXPECT_EQ(StatusNow().dwMemoryLoad, 0u);
}

TEST(GlobalMemoryStatusEx, RefusesARecordOfAnotherSize) {
    MEMORYSTATUSEX status;
    status.dwLength = 32;  // the 32-bit record
    // Cleared first, so that the error seen below can only come from the refused call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GlobalMemoryStatusEx(nullptr));
}

}  // namespace
