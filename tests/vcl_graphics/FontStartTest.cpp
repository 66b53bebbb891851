// A start finds its faces in the match cache without loading fontconfig, and anything that could
// change fontconfig's answers sends the next start back to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/graphics/FaceInstance.h"
#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/FontEngineTesting.h"
#include "tests/vcl_graphics/TouchFile.h"

namespace {

namespace fs = std::filesystem;

// Plays several program starts within one process: RestartEngine begins each, resolving or drawing
// text exercises it, and the testing flags tell whether fontconfig or the font renderer was
// needed. What passes from one start to the next is the cache on disk and the process environment,
// both steered by the fixture. The environment must therefore be set before a restart, and the
// flags read after the work and before the next restart.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A font configuration of our own with the test font as its only face, and home, configuration
// and cache folders in a temporary tree, set before the engine starts.
class FontStart : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quorvel-font-start-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "fonts");
        fs::create_directories(root / "home");
        // Without the variable, the test data is sought relative to the working directory.
        const char* data = std::getenv("QUORVEL_TEST_DATA");
        fs::copy_file(fs::path(data != nullptr ? data : "tests/data") / "fonts" / "QuorvelTest.bdf",
                      root / "fonts" / "QuorvelTest.bdf");
        // With a single font folder and fontconfig's own cache inside the tree, the fonts
        // installed on the machine cannot influence the results.
        Write(root / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" +
                                       (root / "fonts").string() + "</dir>\n<cachedir>" +
                                       (root / "fc-cache").string() + "</cachedir>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        // One test sets this variable, so it is cleared for whichever test comes next.
        unsetenv("XDG_DATA_HOME");
        quorvel::fonts::testing::RestartEngine();
    }
    void TearDown() override {
        // The engine is restarted while the tree still exists, before the files its faces came
        // from are deleted.
        quorvel::fonts::testing::RestartEngine();
        fs::remove_all(root);
    }

    // Resolves the standard font and one character the test font lacks, as a start would.
    static void Start() {
        // Fatal assertions need a function returning void, which is why the flag is read in
        // StartedFontconfig and not returned from here.
        quorvel::fonts::testing::RestartEngine();
        const TFont standard;
        const quorvel::fonts::ResolvedFont& font = quorvel::fonts::Resolve(standard);
        ASSERT_NE(font.face, nullptr);
        EXPECT_EQ(font.face->FamilyName(), "Quorvel Test");
        EXPECT_NE(quorvel::fonts::GlyphFor(font, U'7'), nullptr);
        quorvel::fonts::GlyphFor(font, U'\u263A');  // no face has it: that answer is kept too
    }
    static bool StartedFontconfig() {
        // Start restarts the engine first, so the flag speaks of this start alone.
        Start();
        return quorvel::fonts::testing::FontconfigStarted();
    }

    fs::path root;
};

TEST_F(FontStart, SecondStartAnswersWithoutFontconfig) {
    EXPECT_TRUE(StartedFontconfig());
    EXPECT_TRUE(fs::exists(root / "cache" / "quorvel" / "font-matches"));
    EXPECT_FALSE(StartedFontconfig());
    // A third start shows that reading the cache in the second did not spoil it.
    EXPECT_FALSE(StartedFontconfig());
}

TEST_F(FontStart, ChangesFontconfigWouldSeeSendTheNextStartBackToIt) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes pile up, as none is undone between rounds. Each must therefore alter something
    // the earlier ones left alone.
    const Change changes[] = {
        {"configuration edited", [&] { Touch(root / "fonts.conf"); }},
        {"font folder touched", [&] { Touch(root / "fonts"); }},
        {"font installed",
         [&] { fs::copy_file(root / "fonts" / "QuorvelTest.bdf", root / "fonts" / "Copy.bdf"); }},
        {"user configuration folder created",
         [&] { fs::create_directories(root / "config" / "fontconfig"); }},
        {"data folder set", [&] { setenv("XDG_DATA_HOME", (root / "data").c_str(), 1); }},
        {"language set", [&] { setenv("FC_LANG", "de", 1); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        StartedFontconfig();
        // Proves that the cache was in use just before the change, so that the change alone
        // explains the next start's return to fontconfig.
        ASSERT_FALSE(StartedFontconfig());
        change.apply();
        EXPECT_TRUE(StartedFontconfig());
        EXPECT_FALSE(StartedFontconfig());  // the answers were written again
    }
    // SetUp does not clear this variable, so it would carry over into later tests.
    unsetenv("FC_LANG");
}

TEST_F(FontStart, DamagedCacheIsIgnoredAndRewritten) {
    const fs::path cache = root / "cache" / "quorvel" / "font-matches";
    StartedFontconfig();
    // The first line is the valid header, so it is the broken record that must get the file
    // refused.
    Write(cache, "quorvel font matches 2\nanswer\t\x01\x02\n");
    EXPECT_TRUE(StartedFontconfig());
    std::ifstream in(cache);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "quorvel font matches 2");
    // The damaged file had the same first line, so only a start without fontconfig proves that the
    // contents were rewritten.
    EXPECT_FALSE(StartedFontconfig());
}

TEST_F(FontStart, CacheFolderThatCannotBeWrittenStillDraws) {
    Write(root / "blocker", "a file where the cache folder would go");
    setenv("XDG_CACHE_HOME", (root / "blocker" / "cache").c_str(), 1);
    EXPECT_TRUE(StartedFontconfig());
    // With nothing saved, the second start has to ask fontconfig again. The checks inside Start
    // show that the face is still found both times.
    EXPECT_TRUE(StartedFontconfig());
}

TEST_F(FontStart, ApplicationFontsNeedNoFontconfig) {
    StartedFontconfig();
    // The restart clears the flag raised by the start before it, so the last expectation covers
    // only the font added below.
    quorvel::fonts::testing::RestartEngine();
    AddApplicationFontFile((root / "fonts" / "QuorvelTest.bdf").string());
    TFont own;
    own.SetName("Quorvel Test");
    const quorvel::fonts::ResolvedFont& font = quorvel::fonts::Resolve(own);
    ASSERT_NE(font.face, nullptr);
    EXPECT_EQ(font.face->FamilyName(), "Quorvel Test");
    EXPECT_NE(quorvel::fonts::GlyphFor(font, U'7'), nullptr);
    EXPECT_FALSE(quorvel::fonts::testing::FontconfigStarted());
}

// What a start draws, as pixels, and whether it needed the font renderer for it.
std::vector<std::uint32_t> DrawCaption(bool& rendererStarted) {
    quorvel::fonts::testing::RestartEngine();
    TBitmap bitmap;
    bitmap.SetWidth(130);
    bitmap.SetHeight(20);
    TCanvas& canvas = *bitmap.Canvas();
    // Black makes the background pixels 0, so the caller can count text as pixels that are not 0.
    canvas.Brush()->Color = clBlack;
    canvas.FillRect(TRect{0, 0, 130, 20});
    canvas.Font()->SetColor(clYellow);
    canvas.TextOut(2, 3, "RAM 65535.9 Mb");
    // Read only after TextOut, since drawing is what may start the renderer.
    rendererStarted = quorvel::fonts::testing::RendererStarted();
    return bitmap.Pixels();
}

TEST_F(FontStart, SecondStartDrawsTheSamePixelsWithoutTheRenderer) {
    bool rendered = false;
    const std::vector<std::uint32_t> first = DrawCaption(rendered);
    EXPECT_TRUE(rendered);
    // Without this check two blank bitmaps would compare equal and the test would prove nothing.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](std::uint32_t p) { return p != 0; }), 100)
        << "text was drawn";
    EXPECT_EQ(DrawCaption(rendered), first);
    EXPECT_FALSE(rendered);
    EXPECT_TRUE(fs::exists(root / "cache" / "quorvel" / "glyphs"));

    // Any other printable character is there already: a new figure needs no renderer either.
    quorvel::fonts::testing::RestartEngine();
    const TFont standard;
    // "Q" does not occur in the caption, so finding it shows that the glyph cache holds more than
    // the characters drawn so far.
    EXPECT_NE(quorvel::fonts::GlyphFor(quorvel::fonts::Resolve(standard), U'Q'), nullptr);
    EXPECT_FALSE(quorvel::fonts::testing::RendererStarted());
}

TEST_F(FontStart, AChangedFaceFileOrADamagedGlyphCacheIsRenderedAgain) {
    bool rendered = false;
    const std::vector<std::uint32_t> first = DrawCaption(rendered);
    const fs::path glyphs = root / "cache" / "quorvel" / "glyphs";
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Touching changes the face file's time but not its glyphs, so the pixels must stay the same
    // although they are rendered anew. The other two spoil the cache itself, the last one behind a
    // plausible first line.
    const Change changes[] = {
        {"face file touched", [&] { Touch(root / "fonts" / "QuorvelTest.bdf"); }},
        {"cache cut short", [&] { fs::resize_file(glyphs, fs::file_size(glyphs) / 2); }},
        {"cache replaced by junk", [&] { Write(glyphs, "quorvel glyphs 2\n\xff\xff\xff"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        EXPECT_EQ(DrawCaption(rendered), first);
        EXPECT_TRUE(rendered);
        // The first drawing after a change renders and saves again; this second one must be served
        // from the new cache.
        EXPECT_EQ(DrawCaption(rendered), first);
        EXPECT_FALSE(rendered) << "the cache was written again";
    }
}

// Faces read their files on demand; a file that is no font must be refused without leaving its
// descriptor open (the sanitizers would see its reader leaked or released twice).
TEST_F(FontStart, FileThatIsNoFontIsRefused) {
    const auto openFiles = [] {
        // Listing the folder opens a descriptor of its own. It is counted both before and after,
        // so it cancels out.
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const auto before = openFiles();
    // Three different failures: a readable file that holds no font, a path that does not exist,
    // and a folder.
    for (const fs::path& path : {root / "fonts.conf", root / "missing.ttf", root / "fonts"}) {
        EXPECT_THROW(AddApplicationFontFile(path.string()), EOutOfResources) << path;
    }
    EXPECT_EQ(openFiles(), before);
}

}  // namespace
