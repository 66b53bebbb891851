// FreeType opened at run time: every entry point bound from the installed library, and nothing
// from a library that is missing or is not FreeType.
#include "platform/vcl/graphics/FreeTypeLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::fonts {
namespace {

using ::testing::HasSubstr;

TEST(FreeTypeLibrary, BindsTheInstalledLibraryAndNamesItsFile) {
    std::string error;
    const std::unique_ptr<const FreeType> api = BindFreeType("libfreetype.so.6", &error);
    ASSERT_NE(api, nullptr) << error;
    // A call through the table reaches the library.
    FT_Library library = nullptr;
    ASSERT_EQ(api->InitFreeType(&library), 0);
    EXPECT_NE(library, nullptr);
    EXPECT_EQ(api->DoneFreeType(library), 0);
    // The glyph cache stamps this file: it must be the library's real place.
    EXPECT_TRUE(std::filesystem::path(api->file).is_absolute()) << api->file;
    EXPECT_TRUE(std::filesystem::exists(api->file)) << api->file;

    EXPECT_EQ(LoadFreeType(), LoadFreeType()) << "the program's copy is opened once";
}

TEST(FreeTypeLibrary, AMissingLibraryOrAnotherBindsNothingAndSaysWhy) {
    const struct {
        const char* library;
        const char* reason;
    } cases[] = {
        {"libquorvel-no-such-library.so.6", "libquorvel-no-such-library.so.6"},
        {"libm.so.6", "no FT_Init_FreeType in libm.so.6"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(BindFreeType(c.library, &error), nullptr) << c.library;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.library;
    }
}

}  // namespace
}  // namespace quorvel::fonts
