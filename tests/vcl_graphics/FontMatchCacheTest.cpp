// The font match cache file: answers come back only while everything they were made from holds,
// and a damaged, foreign or unwritable file never does harm.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/vcl/graphics/FaceInstance.h"
#include "platform/vcl/graphics/FontMatchCache.h"
#include "tests/vcl_graphics/TouchFile.h"

namespace {

namespace fs = std::filesystem;
using quorvel::fonts::MatchAnswer;
using quorvel::fonts::MatchCache;
using quorvel::fonts::MatchRequest;
using quorvel::fonts::MatchSettings;
using quorvel::fonts::StampOf;

// Runs the match cache through real files in a temporary tree. An answer's path is Rebase, Store
// and Save on one MatchCache, then Load and Find on a fresh one, with a change to the disk or the
// settings in between. Load accepts or refuses the file as a whole, while Find can still withhold
// a single answer. Further tests cover how the environment decides the cache's place and its
// settings, and what happens when a FIFO stands where a regular file is expected.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A configuration file, a font folder holding a font file, and a place that does not exist yet.
class FontMatchCache : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quorvel-match-cache-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer itself, so the string must be writable and
        // `root` can be taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "fonts");
        Write(root / "fonts.conf", "<fontconfig/>\n");
        Write(root / "fonts" / "Face.ttf", "face data");
        // The folders above the cache file are deliberately not created here: Save has to make
        // them.
        cachePath = root / "cache" / "quorvel" / "font-matches";
        // A leading "=" marks a variable that is set and "-" one that is not. The parameterised
        // changes address these entries by index, so their order matters.
        settings = {{"fontconfig", "21401"}, {"HOME", "=/home/someone"}, {"LANG", "-"}};
        regular = {"MS Sans Serif", false, false, 13, 0};
        bold = {"MS Sans Serif", true, false, 13, 0};
        smiley = {"", false, false, 13, U'\u263A'};
        face.found = true;
        // The path names a real file because Find checks the face's file before giving the answer.
        face.face = {(root / "fonts" / "Face.ttf").string(), 0, "Some Sans", false, false};
    }
    void TearDown() override { fs::remove_all(root); }

    // Takes the stamps anew at each call, so a call after a change describes the changed tree.
    // "user-config" does not exist at first; stamping it anyway is what lets its later creation
    // count as a change.
    std::vector<quorvel::fonts::PathStamp> Inputs() const {
        return {StampOf((root / "fonts.conf").string()), StampOf((root / "fonts").string()),
                StampOf((root / "user-config").string())};
    }
    // Writes a cache holding a found answer for two requests and "none" for the smiley.
    void SaveThreeAnswers() {
        MatchCache cache(cachePath.string());
        // Rebase comes first because it ties the answers to the settings and stamps they were made
        // under.
        cache.Rebase(settings, Inputs());
        cache.Store(regular, face);
        cache.Store(bold, face);
        // A default answer has `found` false: it records that the search was made and nothing was
        // found.
        cache.Store(smiley, MatchAnswer{});
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(cache.Save());
    }

    fs::path root;
    fs::path cachePath;
    MatchSettings settings;
    MatchRequest regular, bold, smiley;
    MatchAnswer face;
};

TEST_F(FontMatchCache, AnswersComeBackWhileNothingChanged) {
    SaveThreeAnswers();
    MatchCache cache(cachePath.string());
    // Only the settings are handed in. The stamps of the inputs come from the file and are
    // compared with the disk.
    ASSERT_TRUE(cache.Load(settings));
    const MatchAnswer* found = cache.Find(bold);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->found);
    EXPECT_EQ(found->face.path, face.face.path);
    EXPECT_EQ(found->face.family, "Some Sans");
    const MatchAnswer* none = cache.Find(smiley);
    // A null pointer would mean that the question was never answered, so fontconfig would have to
    // be asked again. A stored "none" spares that search.
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->found);
    // A request matches only in all its fields: this one differs from `regular` in a single flag
    // and the next only in its height.
    EXPECT_EQ(cache.Find({"MS Sans Serif", false, true, 13, 0}), nullptr);
    EXPECT_EQ(cache.Find({"MS Sans Serif", false, false, 16, 0}), nullptr);

    // The folder is the user's alone and no temporary file is left beside the cache.
    struct stat info {};
    ASSERT_EQ(::stat(cachePath.parent_path().c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(cachePath.parent_path()), fs::directory_iterator()), 1);
}

// A change to what fontconfig reads: its files and folders under `root`, or the settings that
// steer it.
struct FontconfigChange {
    const char* name;
    // Runs after the cache was saved and before it is loaded. It may alter the tree or the
    // settings passed to Load, but the saved file keeps the old values.
    std::function<void(const fs::path& root, MatchSettings& settings)> apply;
};

void PrintTo(const FontconfigChange& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to the existing fixture, so the same set-up serves both
// TEST_F and TEST_P.
class FontMatchCacheAfter : public FontMatchCache, public ::testing::WithParamInterface<FontconfigChange> {};

TEST_P(FontMatchCacheAfter, AnyChangeToWhatFontconfigReadsDropsEveryAnswer) {
    SaveThreeAnswers();
    GetParam().apply(root, settings);
    MatchCache cache(cachePath.string());
    EXPECT_FALSE(cache.Load(settings));
    // After a refused Load nothing may be served, neither a found face nor a stored "none".
    EXPECT_EQ(cache.Find(regular), nullptr);
    EXPECT_EQ(cache.Find(smiley), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    FontMatchCache, FontMatchCacheAfter,
    ::testing::Values(
        FontconfigChange{"ConfigurationEdited",
                         [](const fs::path& root, MatchSettings&) { Touch(root / "fonts.conf"); }},
        FontconfigChange{"ConfigurationRemoved",
                         [](const fs::path& root, MatchSettings&) { fs::remove(root / "fonts.conf"); }},
        FontconfigChange{"FontInstalled", [](const fs::path& root,
                                             MatchSettings&) { Write(root / "fonts" / "New.ttf", "x"); }},
        FontconfigChange{"FontFolderTouched",
                         [](const fs::path& root, MatchSettings&) { Touch(root / "fonts"); }},
        FontconfigChange{
            "UserConfigurationCreated",
            [](const fs::path& root, MatchSettings&) { fs::create_directory(root / "user-config"); }},
        FontconfigChange{
            "EnvironmentValueChanged",
            [](const fs::path&, MatchSettings& settings) { settings[1].second = "=/home/other"; }},
        FontconfigChange{"VariableNowSetIfEmpty",
                         [](const fs::path&, MatchSettings& settings) { settings[2].second = "="; }},
        FontconfigChange{"FontconfigUpgraded",
                         [](const fs::path&, MatchSettings& settings) { settings[0].second = "21500"; }}),
    [](const ::testing::TestParamInfo<FontconfigChange>& param_info) {
        return std::string(param_info.param.name);
    });

// Inputs stamps the font folder but not the files in it, so Load still succeeds. Find compares
// each answer's own face file, which is why the smiley's "none", having no file, survives.
TEST_F(FontMatchCache, AnswerWhoseFontFileChangedIsNoLongerGiven) {
    SaveThreeAnswers();
    Write(root / "fonts" / "Face.ttf", "face data, replaced");
    MatchCache cache(cachePath.string());
    ASSERT_TRUE(cache.Load(settings));  // rewriting a file leaves its folder as it was
    EXPECT_EQ(cache.Find(regular), nullptr);
    EXPECT_NE(cache.Find(smiley), nullptr);

    // Load is already done, so the removal can be noticed only by Find.
    fs::remove(root / "fonts" / "Face.ttf");
    EXPECT_EQ(cache.Find(bold), nullptr);
}

// The first Rebase gets the same settings and stamps as the file was saved with and keeps the
// loaded answers. After the touch, Inputs returns a different folder stamp, and the second Rebase
// drops them.
TEST_F(FontMatchCache, RebaseKeepsAnswersOnlyUnderTheSameFingerprint) {
    SaveThreeAnswers();
    MatchCache cache(cachePath.string());
    ASSERT_TRUE(cache.Load(settings));
    cache.Rebase(settings, Inputs());
    EXPECT_NE(cache.Find(regular), nullptr);

    Touch(root / "fonts");
    cache.Rebase(settings, Inputs());
    EXPECT_EQ(cache.Find(regular), nullptr);
}

TEST_F(FontMatchCache, DamagedOrForeignFilesAreIgnoredAndReplaced) {
    SaveThreeAnswers();
    const std::string good = Read(cachePath);
    // The + 1 keeps the newline with the header, so header + body is again the whole file and a
    // case can spoil one part while the other stays valid.
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string body = good.substr(header.size());
    // The cases cover other version numbers over a valid body, extra lines after a complete file,
    // records with missing, unknown or malformed fields, a number too large for 32 bits, a line of
    // 100000 characters and a file of 2 MiB. The garbage string needs its explicit length, since
    // it begins with a NUL and would otherwise be built empty.
    const std::string damaged[] = {
        "",
        std::string("\0\xff\xfe garbage\n", 13),
        "quorvel font matches 1\n" + body,  // an older program's choices
        "quorvel font matches 3\n" + body,
        good + "answer\textra\n",
        good + "end\n",
        header + "set\tfontconfig\n" + body,
        header + "mystery\tline\n" + body,
        header + "answer\tMS Sans Serif\tyes\t0\t13\t0\t1\t/f\t0\tF\t0\t1\t1\n" + body,
        header + "answer\tMS Sans Serif\t0\t0\t99999999999999\t0\t1\t/f\t0\tF\t0\t1\t1\n" + body,
        header + "input\t12x\t5\t/etc\n" + body,
        header + std::string(100000, 'x') + "\n" + body,
        std::string(2 << 20, '\n'),
    };
    for (const std::string& text : damaged) {
        // The trace is cut to 60 characters because some of these texts are huge.
        SCOPED_TRACE(text.substr(0, 60));
        Write(cachePath, text);
        MatchCache cache(cachePath.string());
        EXPECT_FALSE(cache.Load(settings));
        EXPECT_EQ(cache.Find(regular), nullptr);
        // The object that refused the file must remain usable: it takes new answers and its Save
        // replaces the damaged file.
        cache.Rebase(settings, Inputs());
        cache.Store(regular, face);
        ASSERT_TRUE(cache.Save());
        MatchCache reread(cachePath.string());
        EXPECT_TRUE(reread.Load(settings));
        EXPECT_NE(reread.Find(regular), nullptr);
    }
    // A file cut short anywhere is never taken for a whole one.
    for (std::size_t length = 0; length < good.size(); ++length) {
        // Tries every proper prefix, from no bytes to all but the last one, so even a missing
        // final newline must be noticed.
        Write(cachePath, good.substr(0, length));
        MatchCache cache(cachePath.string());
        // Being fatal, this stops at the first bad length instead of reporting one failure for
        // each that follows.
        ASSERT_FALSE(cache.Load(settings)) << "cut at " << length;
    }
}

// Tabs separate the fields and newlines end the records, so text containing either would be read
// back as something else. One case has the tab in the request, the other the newline in the
// answer; the ordinary answer stored with them must still be saved.
TEST_F(FontMatchCache, TextThatWouldBreakARecordIsNotStored) {
    MatchCache cache(cachePath.string());
    cache.Rebase(settings, Inputs());
    const MatchRequest tabbed{"Bad\tName", false, false, 13, 0};
    MatchAnswer newline = face;
    newline.face.family = "Two\nLines";
    cache.Store(tabbed, face);
    cache.Store(bold, newline);
    cache.Store(regular, face);
    ASSERT_TRUE(cache.Save());
    MatchCache reread(cachePath.string());
    ASSERT_TRUE(reread.Load(settings));
    EXPECT_EQ(reread.Find(tabbed), nullptr);
    EXPECT_EQ(reread.Find(bold), nullptr);
    EXPECT_NE(reread.Find(regular), nullptr);
}

TEST_F(FontMatchCache, AFolderThatCannotBeMadeOnlyMeansNoFile) {
    // A regular file in the middle of the path makes creating the folder fail for any user,
    // whereas withheld permissions would not stop root.
    Write(root / "blocker", "a file where a folder would go");
    const fs::path blocked = root / "blocker" / "quorvel" / "font-matches";
    MatchCache cache(blocked.string());
    EXPECT_FALSE(cache.Load(settings));
    cache.Rebase(settings, Inputs());
    cache.Store(regular, face);
    EXPECT_FALSE(cache.Save());
    EXPECT_NE(cache.Find(regular), nullptr);  // still answers for this run
    EXPECT_FALSE(MatchCache("").Save());
}

// Puts an environment variable back as it was, set or not.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        // The value is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* value = std::getenv(name)) value_ = value;
    }
    // Restoring in the destructor also covers a test that ends early on a fatal assertion.
    ~SavedVariable() { value_ ? setenv(name_, value_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object, as string literals do.
    const char* name_;
    std::optional<std::string> value_;
};

TEST(FontMatchCachePlace, FollowsTheCacheFolderThenHome) {
    // A cache folder counts only if it is an absolute path: "relative" is passed over in favour of
    // home. The same holds for home, and with neither usable there is no path at all.
    struct Place {
        const char* cache;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Place places[] = {
        {"/c", "/h", "/c/quorvel/font-matches"},
        {nullptr, "/h", "/h/.cache/quorvel/font-matches"},
        {"relative", "/h", "/h/.cache/quorvel/font-matches"},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
    };
    const SavedVariable savedCache("XDG_CACHE_HOME");
    const SavedVariable savedHome("HOME");
    for (const Place& place : places) {
        place.cache ? setenv("XDG_CACHE_HOME", place.cache, 1) : unsetenv("XDG_CACHE_HOME");
        place.home ? setenv("HOME", place.home, 1) : unsetenv("HOME");
        EXPECT_EQ(quorvel::fonts::DefaultMatchCachePath(), place.expected)
            << (place.cache ? place.cache : "(unset)");
    }
}

// The environment is read at each call, not once per process. Unset, empty and set must give three
// different results, while returning to unset must give the first one again, or an unchanged
// environment would discard the cache.
TEST(FontMatchCachePlace, SettingsTellUnsetFromEmptyAndFollowTheEnvironment) {
    const SavedVariable saved("FONTCONFIG_PATH");
    unsetenv("FONTCONFIG_PATH");
    const MatchSettings unset = quorvel::fonts::CurrentMatchSettings();
    setenv("FONTCONFIG_PATH", "", 1);
    const MatchSettings empty = quorvel::fonts::CurrentMatchSettings();
    setenv("FONTCONFIG_PATH", "/etc/fonts", 1);
    const MatchSettings set = quorvel::fonts::CurrentMatchSettings();
    unsetenv("FONTCONFIG_PATH");
    EXPECT_NE(unset, empty);
    EXPECT_NE(empty, set);
    EXPECT_EQ(unset, quorvel::fonts::CurrentMatchSettings());
}

// A FIFO in the place of the cache file, or named in it as a font file, is not waited on: the
// cache is unusable, the face cannot be opened, and the start goes on without either.
TEST_F(FontMatchCache, AFifoAsTheFileOrAsAFontIsNotWaitedOn) {
    // mkfifo does not create parent folders, and the fixture leaves them out.
    fs::create_directories(cachePath.parent_path());
    ASSERT_EQ(::mkfifo(cachePath.c_str(), 0600), 0);
    MatchCache cache(cachePath.string());
    // An ordinary open for reading blocks until a writer appears. There is none here, so a mistake
    // shows as a hanging test rather than a failed expectation.
    EXPECT_FALSE(cache.Load(settings));

    const fs::path fifoFont = root / "fonts" / "Fifo.ttf";
    ASSERT_EQ(::mkfifo(fifoFont.c_str(), 0600), 0);
    const quorvel::fonts::FreeType* freetype = quorvel::fonts::LoadFreeType();
    ASSERT_NE(freetype, nullptr);
    FT_Library library = nullptr;
    // Open needs an initialised library, so that a null result comes from the FIFO and not from
    // the set-up.
    ASSERT_EQ(freetype->InitFreeType(&library), 0);
    EXPECT_EQ(quorvel::fonts::FaceInstance::Open(library, fifoFont.string(), 0, 13, false), nullptr);
    freetype->DoneFreeType(library);
}

}  // namespace
