// The login entry behind --autostart: where it goes, how the program's path is written into it,
// and that switching it on and off touches that one file only.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(AutostartEntry, ProgramPathIsQuotedForTheLauncher) {
    struct Case {
        std::string program;
        std::string exec;
    };
    const Case cases[] = {
        {"/usr/bin/quorvel", "Exec=/usr/bin/quorvel"},
        {"/home/ann/build/quorvel", "Exec=/home/ann/build/quorvel"},
        {"/home/ann/my programs/quorvel", "Exec=\"/home/ann/my programs/quorvel\""},
        {"/opt/a$b/quorvel", "Exec=\"/opt/a\\\\$b/quorvel\""},
        {"/opt/a\"b/quorvel", "Exec=\"/opt/a\\\\\"b/quorvel\""},
        {"/opt/a\\b/quorvel", "Exec=\"/opt/a\\\\\\\\b/quorvel\""},
        {"/opt/it's/quorvel", "Exec=\"/opt/it's/quorvel\""},
        {"/opt/100%/quorvel", "Exec=/opt/100%%/quorvel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const std::string text = AutostartEntryText(c.program);
        EXPECT_TRUE(text.starts_with("[Desktop Entry]\nType=Application\nName=Quorvel\n")) << text;
        EXPECT_EQ(ExecLine(text), c.exec);
    }
    // A line break would end the entry's line early: no entry at all then.
    EXPECT_EQ(AutostartEntryText("/opt/a\nb/quorvel"), "");
    EXPECT_EQ(AutostartEntryText("/opt/a\tb/quorvel"), "");
}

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
