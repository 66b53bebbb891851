// The built program as a user runs it: its options and exit statuses, the snapshot, and the
// self-check of its image, on copies that are intact, stripped, tampered with, or that never had
// their digest recorded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codec/png/Png.h"
#include "tests/win_kernel/SysrootFixture.h"

extern char** environ;

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every run gets private settings and runtime folders and a fixture machine with C: and E:.
class ProgramBinary : public ::testing::Test {
protected:
    ProgramBinary()
        : config_("XDG_CONFIG_HOME", tree_.Path("config")),
          runtime_("XDG_RUNTIME_DIR", tree_.Path("runtime")),
          sysroot_("QUORVEL_SYSROOT", FixtureRoot("c_and_e")),
          // A snapshot needs no display; make sure it never looks for one.
          display_("DISPLAY", std::nullopt) {
        tree_.MakeDir("runtime");
        ::chmod(tree_.Path("runtime").c_str(), 0700);
    }

    // As Run, but a program still running after `seconds` is killed and reads as hung (-1).
    Outcome RunWithin(int seconds, const std::string& program,
                      const std::vector<std::string>& arguments) const {
        return Run(program, arguments, seconds);
    }

    Outcome Run(const std::string& program, const std::vector<std::string>& arguments,
                int seconds = 0) const {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = tree_.Path("stdout");
        const std::string err = tree_.Path("stderr");
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome outcome;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            bool hung = false;
            if (seconds > 0) {
                // Polled: a hang is what is looked for here, not how fast the program is.
                int waited = 0;
                while (::waitpid(pid, &status, WNOHANG) == 0) {
                    if (++waited > seconds * 20) {
                        hung = true;
                        ::kill(pid, SIGKILL);
                        ::waitpid(pid, &status, 0);
                        break;
                    }
                    ::usleep(50000);
                }
            } else {
                ::waitpid(pid, &status, 0);
            }
            outcome.status = hung ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        outcome.out = ReadAll(out);
        outcome.err = ReadAll(err);
        return outcome;
    }

    // A copy of the program, changed by `edit`, ready to run.
    std::string CopyOfProgram(const std::string& name, void (*edit)(std::string&) = nullptr) const {
        const std::string path = tree_.Path(name);
        std::string bytes = ReadAll(QUORVEL_BINARY);
        if (edit) edit(bytes);
        WriteAll(path, bytes);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    TempTree tree_;
    ScopedEnv config_;
    ScopedEnv runtime_;
    ScopedEnv sysroot_;
    ScopedEnv display_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ProgramBinary, OptionsAndTheirExitStatuses) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quorvel [OPTION]", ""},
        {{"--version"}, 0, "Quorvel " QUORVEL_PROJECT_VERSION "\n", ""},
        {{"--list-drives"}, 0, "C:\tfixed\t/\text4\t[]\t/dev/sda1\n", ""},
        {{"--bogus"}, 2, "", "quorvel: unknown option '--bogus'\n"},
        {{"--snapshot"}, 2, "", "quorvel: option '--snapshot' needs a file name\n"},
        // The monitor itself needs a display.
        {{}, 1, "", "quorvel: cannot open the display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        const Outcome outcome = Run(QUORVEL_BINARY, c.arguments);
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_TRUE(Has(outcome.out, c.out)) << outcome.out;
        EXPECT_TRUE(Has(outcome.err, c.err)) << outcome.err;
    }
}

// --autostart on from a program file in an awkward folder: an entry whose Exec line a launcher
// takes back to that file, or, for a path no entry can carry, status 2 and nothing written.
TEST_F(ProgramBinary, AutostartWritesAWorkingEntryOrRefuses) {
    struct Case {
        const char* what;
        std::string folder;
        int status;
        std::string exec;  // the end of the entry's Exec line, after the tree's own path
    };
    const Case cases[] = {
        {"percent and space", "100% sure", 0, "100%% sure/quorvel\""},
        {"quote and dollar", "a\"$b", 0, "a\\\\\"\\\\$b/quorvel\""},
        {"not UTF-8", "caf\xe9", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(tree_.Path("config"));
        tree_.MakeDir(c.folder);
        const std::string program = CopyOfProgram(c.folder + "/quorvel");
        const Outcome outcome = Run(program, {"--autostart", "on"});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        const std::string entry = tree_.Path("config/autostart/quorvel.desktop");
        if (c.status != 0) {
            EXPECT_TRUE(Has(outcome.err, "not UTF-8")) << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_FALSE(fs::exists(tree_.Path("config/autostart")));
            continue;
        }
        EXPECT_TRUE(Has(ReadAll(entry), "\nExec=\"" + tree_.Path("") + c.exec + "\n")) << ReadAll(entry);
    }
}

// The window as it would start, 140 wide and 5 x 22 + 49 high for the three memory items and
// C: and E:; nothing written, no lock taken.
TEST_F(ProgramBinary, SnapshotWritesTheWindowAndNothingElse) {
    const std::string png = tree_.Path("window.png");
    const Outcome outcome = Run(QUORVEL_BINARY, {"--snapshot", png});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string image = ReadAll(png);
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    auto bigEndian = [&](std::size_t at) {
        return (static_cast<unsigned char>(image[at]) << 24) |
               (static_cast<unsigned char>(image[at + 1]) << 16) |
               (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
    };
    EXPECT_EQ(bigEndian(16), 140);
    EXPECT_EQ(bigEndian(20), 5 * 22 + 49);
    EXPECT_FALSE(fs::exists(tree_.Path("config")));
    EXPECT_TRUE(fs::is_empty(tree_.Path("runtime")));

    const Outcome unwritable = Run(QUORVEL_BINARY, {"--snapshot", tree_.Path("no/such/folder/window.png")});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(Has(unwritable.err, "quorvel: cannot write")) << unwritable.err;
}

// A FIFO where the program reads a file (the font cache, meminfo, mountinfo, a sysfs attribute)
// is unusable, never waited on: the run ends as it would without that file.
TEST_F(ProgramBinary, FifosInThePlaceOfFilesDoNotHangTheStart) {
    struct Case {
        const char* fifo;  // under the run's own folder
        std::vector<std::string> arguments;
        std::string out;
    };
    const Case cases[] = {
        {"cache/quorvel/font-matches", {"--snapshot", "window.png"}, ""},
        {"machine/proc/meminfo", {"--snapshot", "window.png"}, ""},
        // No mounts: no drives.
        {"machine/proc/self/mountinfo", {"--list-drives"}, ""},
        // The disk's removable flag cannot be read: it counts as fixed.
        {"machine/sys/block/sda/removable",
         {"--list-drives"},
         "C:\tfixed\t/\text4\t[]\t/dev/sda1\nD:\tfixed\t/data\text4\t[]\t/dev/sdb1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        TempTree run;
        fs::copy(FixtureRoot("c_and_e"), run.Path("machine"),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::create_directories(fs::path(run.Path(c.fifo)).parent_path());
        fs::remove(run.Path(c.fifo));
        ASSERT_EQ(::mkfifo(run.Path(c.fifo).c_str(), 0600), 0);
        ScopedEnv cache("XDG_CACHE_HOME", run.Path("cache"));
        ScopedEnv machine("QUORVEL_SYSROOT", run.Path("machine"));
        std::vector<std::string> arguments = c.arguments;
        if (arguments.size() == 2) arguments[1] = run.Path(arguments[1]);
        const Outcome outcome = RunWithin(60, QUORVEL_BINARY, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        if (arguments.size() == 2) EXPECT_TRUE(fs::exists(arguments[1]));
        EXPECT_EQ(outcome.out.substr(0, c.out.size()), c.out);
        if (c.out.empty() && arguments.size() == 1) EXPECT_EQ(outcome.out, "");
    }
}

// Where the snapshot of the five-gauge window may hold text, in its own pixels: the insides of the
// title bar's panels, the subtitle row, and the insides of the gauges.
bool InTextBox(int x, int y) {
    struct Box {
        int left, top, right, bottom;
    };
    static const Box boxes[] = {
        {3, 3, 23, 22},   {27, 3, 90, 22},  {94, 3, 116, 22},  {120, 3, 137, 22},  {0, 25, 140, 44},
        {6, 48, 135, 66}, {6, 70, 135, 88}, {6, 92, 135, 110}, {6, 114, 135, 132}, {6, 136, 135, 154},
    };
    for (const Box& b : boxes)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
}

// Rows of the subtitle ("by Orvanek" in yellow on green) that hold some of its ink.
int SubtitleInkRows(const quorvel::backend::Image& image, int scale) {
    int rows = 0;
    for (int y = 25 * scale; y < 44 * scale; ++y) {
        bool ink = false;
        for (int x = 0; x < image.width && !ink; ++x)
            ink = (image.argb[static_cast<std::size_t>(y * image.width + x)] & 0xFFFFFF) != 0x008000;
        rows += ink;
    }
    return rows;
}

// --scale 1.25, 1.5 and 1.75 draw the window at round(w * s) x round(h * s) (halves up), and outside
// the text every device pixel has the colour of the window pixel whose device pixels, from
// round(x * s) to round((x + 1) * s), hold it: no edge moves off its rounded place, nothing is
// blended. The text is drawn anew, about s times as tall.
struct FractionalSnapshot {
    const char* scale;
    int percent;
    int width, height;
};

class ProgramBinaryAtScale : public ProgramBinary,
                             public ::testing::WithParamInterface<FractionalSnapshot> {};

// The window pixel whose device pixels hold device pixel d at `percent`.
int WindowPixelOf(int d, int percent) {
    int x = d * 100 / percent;
    while (static_cast<int>(std::floor((x + 1) * percent / 100.0 + 0.5)) <= d) ++x;
    while (static_cast<int>(std::floor(x * percent / 100.0 + 0.5)) > d) --x;
    return x;
}

TEST_P(ProgramBinaryAtScale, SnapshotPutsEveryEdgeOnItsRoundedDevicePixel) {
    const FractionalSnapshot& c = GetParam();
    const std::string one = tree_.Path("one.png");
    const std::string scaled = tree_.Path("scaled.png");
    ASSERT_EQ(Run(QUORVEL_BINARY, {"--snapshot", one}).status, 0);
    const Outcome outcome = Run(QUORVEL_BINARY, {"--scale", c.scale, "--snapshot", scaled});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto small = quorvel::png::readPng(one);
    const auto large = quorvel::png::readPng(scaled);
    ASSERT_TRUE(small && large);
    ASSERT_EQ(small->width, 140);
    ASSERT_EQ(small->height, 5 * 22 + 49);
    ASSERT_EQ(large->width, c.width);
    ASSERT_EQ(large->height, c.height);
    int checked = 0;
    int wrong = 0;
    for (int y = 0; y < large->height; ++y) {
        const int wy = WindowPixelOf(y, c.percent);
        for (int x = 0; x < large->width; ++x) {
            const int wx = WindowPixelOf(x, c.percent);
            if (InTextBox(wx, wy)) continue;
            ++checked;
            const std::uint32_t expected = small->argb[static_cast<std::size_t>(wy * small->width + wx)];
            const std::uint32_t actual = large->argb[static_cast<std::size_t>(y * large->width + x)];
            if (actual != expected && ++wrong <= 3)
                ADD_FAILURE() << "device pixel (" << x << ", " << y << ") is " << std::hex << actual
                              << ", not " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, c.width * c.height / 5);
    const int rows = SubtitleInkRows(*small, 1);
    int scaledRows = 0;
    for (int y = static_cast<int>(std::floor(25 * c.percent / 100.0 + 0.5));
         y < static_cast<int>(std::floor(44 * c.percent / 100.0 + 0.5)); ++y) {
        bool ink = false;
        for (int x = 0; x < large->width && !ink; ++x)
            ink = (large->argb[static_cast<std::size_t>(y * large->width + x)] & 0xFFFFFF) != 0x008000;
        scaledRows += ink;
    }
    EXPECT_NEAR(scaledRows, rows * c.percent / 100.0, 2);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramBinaryAtScale,
                         ::testing::Values(FractionalSnapshot{"1.25", 125, 175, 199},
                                           FractionalSnapshot{"1.5", 150, 210, 239},
                                           FractionalSnapshot{"1.75", 175, 245, 278}),
                         [](const ::testing::TestParamInfo<FractionalSnapshot>& info) {
                             return "At" + std::to_string(info.param.percent);
                         });

// --scale 2 draws the same window twice as large: outside the text every device pixel is the
// scale-1 pixel of its 2 x 2 block (bevels, borders and gaps exactly doubled), and the text is
// about twice as tall.
TEST_F(ProgramBinary, SnapshotAtScaleTwoDoublesEveryPixelOutsideTheText) {
    const std::string one = tree_.Path("one.png");
    const std::string two = tree_.Path("two.png");
    ASSERT_EQ(Run(QUORVEL_BINARY, {"--snapshot", one}).status, 0);
    const Outcome outcome = Run(QUORVEL_BINARY, {"--scale", "2", "--snapshot", two});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto small = quorvel::png::readPng(one);
    const auto large = quorvel::png::readPng(two);
    ASSERT_TRUE(small && large);
    ASSERT_EQ(small->width, 140);
    ASSERT_EQ(small->height, 5 * 22 + 49);
    ASSERT_EQ(large->width, 280);
    ASSERT_EQ(large->height, 2 * (5 * 22 + 49));
    int checked = 0;
    int wrong = 0;
    for (int y = 0; y < large->height; ++y) {
        for (int x = 0; x < large->width; ++x) {
            if (InTextBox(x / 2, y / 2)) continue;
            ++checked;
            const std::uint32_t expected =
                small->argb[static_cast<std::size_t>(y / 2 * small->width + x / 2)];
            const std::uint32_t actual = large->argb[static_cast<std::size_t>(y * large->width + x)];
            if (actual != expected && ++wrong <= 3)
                ADD_FAILURE() << "device pixel (" << x << ", " << y << ") is " << std::hex << actual
                              << ", not " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 280 * 318 / 5);  // the bevels, borders, gaps and margins
    const int rows = SubtitleInkRows(*small, 1);
    ASSERT_GT(rows, 6);
    EXPECT_NEAR(SubtitleInkRows(*large, 2), 2 * rows, 2);
}

// One byte of a text in read-only data changed: the program refuses to run. Stripped, or with
// its digest recorded again after the slot was cleared, it runs.
TEST_F(ProgramBinary, SelfCheckRefusesAModifiedImage) {
    static const std::string kMarker("\x7fQUORVEL-DIGEST\x7f", 16);
    struct Case {
        const char* what;
        void (*edit)(std::string&);
        int status;
    };
    const Case cases[] = {
        {"intact", nullptr, 0},
        {"one byte of read-only data changed",
         [](std::string& bytes) {
             const std::size_t at = bytes.find("(c) 2026 Orvanek");
             ASSERT_NE(at, std::string::npos);
             bytes[at + 4] ^= 0x01;
         },
         1},
        {"digest never recorded",
         [](std::string& bytes) {
             const std::size_t at = bytes.find(kMarker);
             ASSERT_NE(at, std::string::npos);
             bytes.replace(at + kMarker.size(), 32, std::string(32, '\0'));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string program = CopyOfProgram("quorvel-copy", c.edit);
        const std::string png = tree_.Path("window.png");
        fs::remove(png);
        const Outcome outcome = Run(program, {"--snapshot", png});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_EQ(fs::exists(png), c.status == 0);
        EXPECT_EQ(Has(outcome.err, "The program file has been modified and will not run."), c.status != 0)
            << outcome.err;
    }

    // Recording the digest again restores the very same file.
    const std::string cleared = CopyOfProgram("quorvel-cleared", cases[2].edit);
    ASSERT_EQ(Run(EMBED_DIGEST, {cleared}).status, 0);
    EXPECT_TRUE(ReadAll(cleared) == ReadAll(QUORVEL_BINARY));

    // What strip removes lies outside the digest.
    const std::string stripped = CopyOfProgram("quorvel-stripped");
    const Outcome strip = Run("/usr/bin/strip", {"--strip-all", stripped});
    if (strip.status != 0) GTEST_SKIP() << "no strip here: " << strip.err;
    EXPECT_LT(fs::file_size(stripped), fs::file_size(QUORVEL_BINARY));
    EXPECT_EQ(Run(stripped, {"--snapshot", tree_.Path("stripped.png")}).status, 0);
}

TEST_F(ProgramBinary, DigestToolRefusesFilesWithoutASlot) {
    const std::string text = tree_.Path("not-a-program");
    WriteAll(text, "hello");
    const Outcome outcome = Run(EMBED_DIGEST, {text});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Has(outcome.err, "not-a-program")) << outcome.err;
    EXPECT_EQ(ReadAll(text), "hello");
    // A real program that is not ours has no slot.
    const std::string other = tree_.Path("other-program");
    WriteAll(other, ReadAll("/bin/true"));
    EXPECT_EQ(Run(EMBED_DIGEST, {other}).status, 1);
    EXPECT_TRUE(ReadAll(other) == ReadAll("/bin/true"));
}

}  // namespace
}  // namespace quorvel::testing
