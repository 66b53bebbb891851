// The login entry behind --autostart: where it goes, how the program's path is written into it,
// and that switching it on and off touches that one file only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/Autostart.h"
#include "tests/win_kernel/SysrootFixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

std::string ExecLine(const std::string& text) {
    const std::size_t at = text.find("\nExec=");
    if (at == std::string::npos) return {};
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string OwnProgram() { return fs::read_symlink("/proc/self/exe").string(); }

constexpr const char* kValidator = "/usr/bin/desktop-file-validate";

// A program path, and the Exec line its entry gets; no line: the path is refused with a reason
// holding `refusal`, the path shown with its unprintable bytes as \xNN.
struct ExecCase {
    const char* name;
    std::string program;
    std::string exec;
    std::string refusal = {};
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class AutostartExec : public ::testing::TestWithParam<ExecCase> {};

// Quoting as the desktop entry rules have it: a path with a reserved character goes in double
// quotes, with ", `, $ and \ escaped by a backslash; a literal % is written %%; then every
// backslash is doubled, as the value is a string. The check by the validator guards the rules.
const ExecCase kExecCases[] = {
    {"Plain", "/usr/bin/quorvel", "Exec=/usr/bin/quorvel"},
    {"Space", "/home/ann/my programs/quorvel", "Exec=\"/home/ann/my programs/quorvel\""},
    {"Dollar", "/opt/a$b/quorvel", "Exec=\"/opt/a\\\\$b/quorvel\""},
    {"DoubleQuote", "/opt/a\"b/quorvel", "Exec=\"/opt/a\\\\\"b/quorvel\""},
    {"Backslash", "/opt/a\\b/quorvel", "Exec=\"/opt/a\\\\\\\\b/quorvel\""},
    {"Backtick", "/opt/a`b/quorvel", "Exec=\"/opt/a\\\\`b/quorvel\""},
    {"SingleQuote", "/opt/it's/quorvel", "Exec=\"/opt/it's/quorvel\""},
    {"Percent", "/opt/100%/quorvel", "Exec=/opt/100%%/quorvel"},
    {"PercentAndSpace", "/opt/my 100%/quorvel", "Exec=\"/opt/my 100%%/quorvel\""},
    {"PercentFieldCode", "/opt/%f/quorvel", "Exec=/opt/%%f/quorvel"},
    {"AllAtOnce", "/opt/a \"$`\\%/quorvel", "Exec=\"/opt/a \\\\\"\\\\$\\\\`\\\\\\\\%%/quorvel\""},
    {"Utf8", "/home/j\xc3\xbcrgen/\xe2\x82\xac/quorvel", "Exec=/home/j\xc3\xbcrgen/\xe2\x82\xac/quorvel"},
    {"NotUtf8",
     "/opt/a\xff"
     "b/quorvel",
     "", "not UTF-8: /opt/a\\xffb/quorvel"},
    {"Latin1", "/home/j\xfcrgen/quorvel", "", "not UTF-8: /home/j\\xfcrgen/quorvel"},
    {"Overlong", "/opt/\xc0\xaf/quorvel", "", "not UTF-8"},
    {"Surrogate", "/opt/\xed\xa0\x80/quorvel", "", "not UTF-8"},
    {"CutSequence", "/opt/quorvel\xe2\x82", "", "not UTF-8"},
    {"LineBreak", "/opt/a\nb/quorvel", "", "control character: /opt/a\\x0ab/quorvel"},
    {"Tab", "/opt/a\tb/quorvel", "", "control character"},
    {"Delete",
     "/opt/a\x7f"
     "b/quorvel",
     "", "control character"},
};

TEST_P(AutostartExec, PathIsQuotedForTheLauncherOrRefused) {
    const ExecCase& c = GetParam();
    const std::string text = AutostartEntryText(c.program);
    const std::string refusal = AutostartRefusal(c.program);
    if (c.exec.empty()) {
        EXPECT_EQ(text, "");
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        return;
    }
    EXPECT_EQ(refusal, "");
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\nName=Quorvel\n")) << text;
    EXPECT_EQ(ExecLine(text), c.exec);

    if (::access(kValidator, X_OK) != 0) GTEST_SKIP() << kValidator << " is not installed";
    const TempTree tree;
    tree.Write("quorvel.desktop", text);
    const std::string command = std::string(kValidator) + " " + tree.Path("quorvel.desktop") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
}

INSTANTIATE_TEST_SUITE_P(Paths, AutostartExec, ::testing::ValuesIn(kExecCases),
                         [](const ::testing::TestParamInfo<ExecCase>& info) { return info.param.name; });

TEST(AutostartEntry, PathFollowsTheConfigurationHome) {
    const TempTree tree;
    const ScopedEnv home("HOME", tree.Path("home"));
    {
        const ScopedEnv config("XDG_CONFIG_HOME", tree.Path("config"));
        EXPECT_EQ(AutostartEntryPath(), tree.Path("config/autostart/quorvel.desktop"));
    }
    // A relative or missing XDG_CONFIG_HOME is ignored, as the base directory rules say.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>("relative/config"), std::optional<std::string>()}) {
        const ScopedEnv config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(AutostartEntryPath(), tree.Path("home/.config/autostart/quorvel.desktop"));
    }
}

class AutostartSwitch : public ::testing::Test {
protected:
    AutostartSwitch() : config_("XDG_CONFIG_HOME", tree_.Path("config")) {}

    std::string Entry() const { return tree_.Path("config/autostart/quorvel.desktop"); }
    std::string Read() const {
        std::ifstream in(Entry(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempTree tree_;
    ScopedEnv config_;
};

TEST_F(AutostartSwitch, OnWritesTheEntryForThisProgramAndOffRemovesIt) {
    std::string error;
    ASSERT_TRUE(EnableAutostart(error)) << error;
    EXPECT_EQ(Read(), AutostartEntryText(OwnProgram()));
    EXPECT_EQ(Names(tree_.Path("config/autostart")), std::vector<std::string>{"quorvel.desktop"});

    // An older entry, say for a program since moved, is replaced whole.
    tree_.Write("config/autostart/quorvel.desktop", "[Desktop Entry]\nExec=/gone/quorvel\nX-Old=1\n");
    ASSERT_TRUE(EnableAutostart(error)) << error;
    EXPECT_EQ(Read(), AutostartEntryText(OwnProgram()));
    EXPECT_EQ(Names(tree_.Path("config/autostart")), std::vector<std::string>{"quorvel.desktop"});

    // Other programs' entries stay; switching off twice is no error.
    tree_.Write("config/autostart/other.desktop", "[Desktop Entry]\n");
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(DisableAutostart(error)) << error;
        EXPECT_EQ(Names(tree_.Path("config/autostart")), std::vector<std::string>{"other.desktop"});
    }
}

TEST_F(AutostartSwitch, FailuresAreReportedWithThePath) {
    // A file where the folder should be.
    tree_.Write("config/autostart", "not a folder");
    std::string error;
    EXPECT_FALSE(EnableAutostart(error));
    EXPECT_NE(error.find(tree_.Path("config/autostart")), std::string::npos) << error;

    // A read-only folder; root writes into it anyway, so that part needs another user.
    if (::geteuid() == 0) return;
    fs::remove(tree_.Path("config/autostart"));
    tree_.Write("config/autostart/quorvel.desktop", "[Desktop Entry]\n");
    fs::permissions(tree_.Path("config/autostart"), fs::perms::owner_read | fs::perms::owner_exec);
    error.clear();
    EXPECT_FALSE(EnableAutostart(error));
    EXPECT_NE(error.find(tree_.Path("config/autostart")), std::string::npos) << error;
    EXPECT_FALSE(DisableAutostart(error));
    EXPECT_EQ(Read(), "[Desktop Entry]\n");
    fs::permissions(tree_.Path("config/autostart"), fs::perms::owner_all);
}

}  // namespace
}  // namespace quorvel::testing
