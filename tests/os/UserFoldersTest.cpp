// Where the settings, the login entry and the caches go, after the freedesktop.org rules.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/os/UserFolders.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedEnv;

namespace {

constexpr const char* kUnset = nullptr;

std::optional<std::string> Value(const char* text) {
    return text == kUnset ? std::nullopt : std::optional<std::string>(text);
}

struct Case {
    const char* variable;
    const char* home;
    const char* expected;
};

TEST(UserFolders, ConfigHomeTakesAnAbsoluteVariableElseHome) {
    const Case cases[] = {
        {"/c", "/h", "/c"},       {kUnset, "/h", "/h/.config"}, {"relative/config", "/h", "/h/.config"},
        {"", "/h", "/h/.config"}, {kUnset, "/", "/.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        const ScopedEnv config("XDG_CONFIG_HOME", Value(c.variable));
        const ScopedEnv home("HOME", Value(c.home));
        EXPECT_EQ(quorvel::os::ConfigHome(), c.expected);
    }
}

// Without $HOME the settings are still found: the user's own entry names the home folder.
TEST(UserFolders, ConfigHomeFallsBackOnTheUsersAccount) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string account = entry->pw_dir;
    ASSERT_TRUE(account.size() > 1 && account[0] == '/') << account;
    for (const char* home : {kUnset, "relative/home"}) {
        SCOPED_TRACE(home ? home : "(unset)");
        const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        const ScopedEnv homeVariable("HOME", Value(home));
        EXPECT_EQ(quorvel::os::ConfigHome(), account + "/.config");
    }
}

// A cache is only written where the environment says: no guess from the account.
TEST(UserFolders, CacheHomeNeedsTheEnvironment) {
    const Case cases[] = {
        {"/c", "/h", "/c"},   {kUnset, "/h", "/h/.cache"}, {"relative", "/h", "/h/.cache"},
        {kUnset, kUnset, ""}, {"", "relative", ""},        {"/c", kUnset, "/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        const ScopedEnv cache("XDG_CACHE_HOME", Value(c.variable));
        const ScopedEnv home("HOME", Value(c.home));
        EXPECT_EQ(quorvel::os::CacheHome(), c.expected);
    }
}

}  // namespace
