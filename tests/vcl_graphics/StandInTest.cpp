// The stand-in for the missing classic sans face, under font configurations of our own made from
// the DejaVu faces the program installs: the best-looking face that keeps the layouts' widths,
// what is installed when nothing does, and no choice kept from an older program's cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/graphics/FaceInstance.h"
#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/FontEngineTesting.h"
#include "platform/vcl/graphics/FontMatchCache.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDejaVu = "/usr/share/fonts/truetype/dejavu";

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kDejaVu / "DejaVuSans.ttf")) << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(fs::exists(kDejaVu / "DejaVuSansCondensed.ttf")) << "fonts-dejavu-extra is not installed";
        std::string pattern = ::testing::TempDir() + "quorvel-stand-in-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "home");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        quorvel::fonts::testing::RestartEngine();
        fs::remove_all(root);
    }

    // fontconfig sees only `folder`, and takes DejaVu Sans for any sans face.
    void Configure(const fs::path& folder) {
        Write(root / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" + folder.string() + "</dir>\n<cachedir>" +
                  (root / "fc-cache").string() +
                  "</cachedir>\n<alias><family>sans-serif</family><prefer><family>DejaVu "
                  "Sans</family></prefer></alias>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
        quorvel::fonts::testing::RestartEngine();
    }

    // The face that draws the forms' text at their 13-pixel cell, as family and style.
    static std::string FaceFor(TFontStyles style) {
        TFont font;
        font.SetHeight(13);
        font.SetStyle(style);
        const quorvel::fonts::ResolvedFont& resolved = quorvel::fonts::Resolve(font);
        return resolved.face != nullptr ? resolved.face->FamilyName() + " " + resolved.face->StyleName()
                                        : "none";
    }
    // What the digits take in the forms' font.
    static int DigitsWidth() {
        TBitmap image;
        image.SetSize(10, 10);
        image.Canvas()->Font()->SetHeight(13);
        return image.Canvas()->TextWidth("0123456789");
    }

    fs::path root;
};

TEST_F(StandIn, TheBestLookingFaceThatKeepsTheLayoutsWidthsIsTaken) {
    Configure(kDejaVu);
    // DejaVu Sans is what fontconfig prefers by looks, but its digits are 7 pixels wide; its
    // condensed cut keeps the 6 the layouts were made for.
    EXPECT_EQ(FaceFor(0), "DejaVu Sans Condensed");
    EXPECT_EQ(FaceFor(fsBold), "DejaVu Sans Condensed Bold");
    EXPECT_EQ(DigitsWidth(), 60);
}

TEST_F(StandIn, WhenNothingFitsWhatIsInstalledStillDraws) {
    fs::create_directories(root / "fonts");
    fs::copy_file(kDejaVu / "DejaVuSans.ttf", root / "fonts" / "DejaVuSans.ttf");
    Configure(root / "fonts");
    EXPECT_EQ(FaceFor(0), "DejaVu Sans Book");
    EXPECT_EQ(FaceFor(fsBold), "DejaVu Sans Book");  // emboldened by us
    EXPECT_EQ(DigitsWidth(), 70);
}

// A cache file written before the choice went by widths names the wide face; the fingerprint it
// carries still holds, yet its choice must not come back.
TEST_F(StandIn, AnOlderProgramsCacheCannotKeepTheTooWideFace) {
    Configure(kDejaVu);
    ASSERT_EQ(FaceFor(0), "DejaVu Sans Condensed");
    const fs::path cache = root / "cache" / "quorvel" / "font-matches";
    std::string older = Read(cache);
    ASSERT_EQ(older.substr(0, older.find('\n')), "quorvel font matches 2");
    older.replace(0, older.find('\n'), "quorvel font matches 1");
    for (const char* cut : {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"}) {
        const quorvel::fonts::PathStamp narrow = quorvel::fonts::StampOf((kDejaVu / cut).string());
        std::string wideName = cut;
        ReplaceAll(wideName, "Condensed", "");
        const quorvel::fonts::PathStamp wide = quorvel::fonts::StampOf((kDejaVu / wideName).string());
        ReplaceAll(
            older,
            narrow.path + "\t0\tDejaVu Sans\t" + (wideName.find("Bold") != std::string::npos ? "1" : "0") +
                "\t" + std::to_string(narrow.mtimeNs) + "\t" + std::to_string(narrow.size),
            wide.path + "\t0\tDejaVu Sans\t" + (wideName.find("Bold") != std::string::npos ? "1" : "0") +
                "\t" + std::to_string(wide.mtimeNs) + "\t" + std::to_string(wide.size));
    }
    ASSERT_NE(older.find("/DejaVuSans.ttf\t"), std::string::npos);
    ASSERT_EQ(older.find("Condensed"), std::string::npos);
    Write(cache, older);

    quorvel::fonts::testing::RestartEngine();
    EXPECT_EQ(FaceFor(0), "DejaVu Sans Condensed");
    EXPECT_TRUE(quorvel::fonts::testing::FontconfigStarted());
    EXPECT_EQ(DigitsWidth(), 60);
}

}  // namespace
