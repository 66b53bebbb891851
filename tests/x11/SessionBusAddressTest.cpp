/*
 * Checks when an address and a runtime folder are enough to rule out a session bus. A fixture
 * gives each test a fresh temporary folder holding a file named bus, with an empty folder inside
 * it. One test varies the address, the other leaves it out so that the folder decides.
 */
#include "platform/backend/x11/sni_bus_address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quorvel::backend::x11 {
namespace {

// A runtime folder with a bus socket (a plain file does as well) and one without.
class SessionBusAddress : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string, and withBus can be set
        // only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bus-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        withBus = pattern;
        std::ofstream(withBus + "/bus").put('\n');
        // Lies inside withBus, so TearDown removes both with one call.
        withoutBus = withBus + "/empty";
        std::filesystem::create_directory(withoutBus);
    }
    void TearDown() override { std::filesystem::remove_all(withBus); }

    std::string withBus;
    std::string withoutBus;
};

TEST_F(SessionBusAddress, OnlySocketPathsThatLeadNowhereMeanNoBus) {
    const std::string bus = "unix:path=" + withBus + "/bus";
    const std::string none = "unix:path=" + withBus + "/none";
    const struct {
        std::string address;
        bool mayRun;
    } cases[] = {
        {bus, true},
        {none, false},
        {none + ",guid=0123456789abcdef0123456789abcdef", false},
        {bus + ",guid=0123456789abcdef0123456789abcdef", true},
        {none + ";" + bus, true},
        {none + ";" + none, false},
        // Kinds of address only the library reads.
        {"unix:abstract=/tmp/dbus-quorvel", true},
        {"tcp:host=localhost,port=1", true},
        {"unix:path=%2Fnowhere%2Fbus", true},
        {"unix:runtime=yes", true},
    };
    for (const auto& c : cases) {
        // The folder without a bus is passed so that a true result can't come from the fallback.
        // In a list, one path that exists is enough.
        EXPECT_EQ(sessionBusMayRun(c.address.c_str(), withoutBus), c.mayRun) << c.address;
    }
}

// A null address and an empty one both count as not set.
TEST_F(SessionBusAddress, WithoutAnAddressTheRuntimeFoldersBus) {
    EXPECT_TRUE(sessionBusMayRun(nullptr, withBus));
    EXPECT_FALSE(sessionBusMayRun(nullptr, withoutBus));
    EXPECT_TRUE(sessionBusMayRun("", withBus));
    EXPECT_FALSE(sessionBusMayRun("", withoutBus));
}

}  // namespace
}  // namespace quorvel::backend::x11
