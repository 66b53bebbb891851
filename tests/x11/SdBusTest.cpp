#include "platform/backend/x11/sni_sdbus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace quorvel::backend::x11 {
namespace {

using ::testing::HasSubstr;

TEST(SdBus, BindsEveryEntryPointOfTheInstalledLibrary) {
    std::string error;
    const std::unique_ptr<SdBus> api = bindSdBus(sdBusLibrary, &error);
    ASSERT_NE(api, nullptr) << error;
#define QUORVEL_EXPECT_BOUND(name) EXPECT_NE(api->name, nullptr) << "sd_bus_" #name;
    QUORVEL_SDBUS_ENTRIES(QUORVEL_EXPECT_BOUND)
#undef QUORVEL_EXPECT_BOUND
    // A call through the table reaches the library: D-Bus's InvalidArgs is EINVAL.
    sd_bus_error busError{};
    EXPECT_EQ(api->error_set_const(&busError, "org.freedesktop.DBus.Error.InvalidArgs", "no such row"),
              -EINVAL);
    EXPECT_STREQ(busError.name, "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_STREQ(busError.message, "no such row");
}

TEST(SdBus, TheProgramsCopyIsBoundOnce) {
    const SdBus* first = openSdBus();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(openSdBus(), first);
    EXPECT_EQ(&sdbus(), first);
}

// What the tray makes of a library it cannot use: nothing, and why.
TEST(SdBus, AMissingOrIncompleteLibraryBindsNothing) {
    const struct {
        const char* library;
        const char* reason;
    } cases[] = {
        {"libquorvel-no-such-library.so.0", "libquorvel-no-such-library.so.0"},
        // Has sd_bus_open_user, the first entry point, and lacks the second.
        {INCOMPLETE_SDBUS, "no sd_bus_ref in"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(bindSdBus(c.library, &error), nullptr) << c.library;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.library;
    }
}

}  // namespace
}  // namespace quorvel::backend::x11
