// The glyph cache file: what is stored comes back as it was, and a file that changed under it,
// was made by another renderer or is damaged is not believed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/vcl/graphics/GlyphCache.h"

namespace {

namespace fs = std::filesystem;

class GlyphCacheFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quorvel-glyphs-XXXXXX";
        // mkdtemp replaces the XXXXXX inside the buffer it is given, so the pattern must be a
        // writable string and is read back afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::ofstream(root / "Face.ttf") << "a face";
        std::ofstream(root / "libfont.so") << "a renderer";
        key = {(root / "Face.ttf").string(), 1, 13, true};
    }
    void TearDown() override { fs::remove_all(root); }

    quorvel::fonts::GlyphCache Cache() const {
        // The library is stamped anew on each call, so appending to it between two calls gives the
        // second cache another renderer. SetUp does not make the "cache" folder; Save has to.
        return quorvel::fonts::GlyphCache((root / "cache" / "glyphs").string(),
                                          quorvel::fonts::StampOf((root / "libfont.so").string()));
    }
    // A cache holding the face with two glyphs, one character it lacks and its missing glyph.
    void SaveOne() const {
        quorvel::fonts::GlyphCache cache = Cache();
        quorvel::fonts::CachedFace& face = cache.Add(key, 10, 13);
        face.glyphs[U'7'] = seven;
        // An empty optional records that the face was asked and lacks the character, which differs
        // from having no entry at all.
        face.glyphs[U'\u263A'] = std::nullopt;
        // A space has no pixels, hence no coverage, but it still advances the pen by 4.
        face.glyphs[U' '] = quorvel::fonts::Glyph{0, 0, 0, 0, 4, {}};
        face.glyphs[quorvel::fonts::CachedFace::kMissingGlyph] = quorvel::fonts::Glyph{1, 9, 1, 1, 6, {255}};
        ASSERT_TRUE(cache.Save());
    }
    std::string FileBytes() const {
        std::ifstream in(root / "cache" / "glyphs", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteFile(const std::string& bytes) const {
        std::ofstream(root / "cache" / "glyphs", std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path root;
    quorvel::fonts::FaceKey key;
    // Coverage holds one byte per pixel: width 3 times rows 2 gives the 6 bytes listed.
    const quorvel::fonts::Glyph seven{1, 9, 3, 2, 7, {0, 128, 255, 1, 2, 3}};
};

bool Same(const quorvel::fonts::Glyph& a, const quorvel::fonts::Glyph& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.rows == b.rows &&
           a.advance == b.advance && a.coverage == b.coverage;
}

TEST_F(GlyphCacheFile, WhatIsSavedLoadsAsItWas) {
    SaveOne();
    quorvel::fonts::GlyphCache cache = Cache();
    ASSERT_TRUE(cache.Load());
    const quorvel::fonts::CachedFace* face = cache.Find(key);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->ascent, 10);
    EXPECT_EQ(face->cellHeight, 13);
    ASSERT_EQ(face->glyphs.size(), 4u);
    ASSERT_TRUE(face->glyphs.at(U'7'));
    EXPECT_TRUE(Same(*face->glyphs.at(U'7'), seven));
    EXPECT_FALSE(face->glyphs.at(U'\u263A')) << "a character the face lacks stays known as lacking";
    EXPECT_EQ(face->glyphs.at(U' ')->advance, 4);
    EXPECT_EQ(face->glyphs.at(quorvel::fonts::CachedFace::kMissingGlyph)->coverage,
              std::vector<std::uint8_t>{255});

    // Each key differs from the saved one in a single field: index 0 for 1, size 26 for 13, or no
    // emboldening.
    for (const quorvel::fonts::FaceKey& other :
         {quorvel::fonts::FaceKey{key.path, 0, 13, true}, quorvel::fonts::FaceKey{key.path, 1, 26, true},
          quorvel::fonts::FaceKey{key.path, 1, 13, false}}) {
        EXPECT_EQ(cache.Find(other), nullptr) << "another index, size or emboldening is another face";
    }
}

TEST_F(GlyphCacheFile, AFaceFileThatChangedIsRenderedAgain) {
    SaveOne();
    // Appending changes the size as well as the time, so the stamp differs even where the clock is
    // too coarse to show it. Load still succeeds below, since only this face is stale.
    std::ofstream(root / "Face.ttf", std::ios::app) << " updated";
    quorvel::fonts::GlyphCache cache = Cache();
    ASSERT_TRUE(cache.Load());
    EXPECT_EQ(cache.Find(key), nullptr);
}

TEST_F(GlyphCacheFile, AnotherRendererStartsOver) {
    SaveOne();
    std::ofstream(root / "libfont.so", std::ios::app) << " 2.14";
    quorvel::fonts::GlyphCache cache = Cache();
    EXPECT_FALSE(cache.Load());
    EXPECT_EQ(cache.Find(key), nullptr);
}

// The program does not load its renderer to check the file: the file names the renderer's library,
// which must stat as it did when it drew.
TEST_F(GlyphCacheFile, WithoutAGivenRendererTheFilesOwnHoldsWhileItsLibraryIsUnchanged) {
    const std::string path = (root / "cache" / "glyphs").string();
    SaveOne();
    {
        // With no stamp passed in, the cache goes by the renderer recorded in the file.
        quorvel::fonts::GlyphCache cache(path);
        ASSERT_TRUE(cache.Load());
        EXPECT_NE(cache.Find(key), nullptr);
    }
    std::ofstream(root / "libfont.so", std::ios::app) << " 2.14";
    {
        quorvel::fonts::GlyphCache cache(path);
        EXPECT_FALSE(cache.Load()) << "the renderer's library changed since it drew";
        EXPECT_EQ(cache.Find(key), nullptr);
        // What is drawn now is saved once the renderer that drew it is known.
        const std::string before = FileBytes();
        // Save reports success without writing here, but the glyph must stay pending: once
        // SetRenderer supplies the stamp, the next Save has to write it.
        cache.Add(key, 10, 13).glyphs[U'7'] = seven;
        ASSERT_TRUE(cache.Save());
        EXPECT_EQ(FileBytes(), before) << "nothing is written without a renderer";
        cache.SetRenderer(quorvel::fonts::StampOf((root / "libfont.so").string()));
        ASSERT_TRUE(cache.Save());
    }
    quorvel::fonts::GlyphCache again(path);
    ASSERT_TRUE(again.Load());
    ASSERT_NE(again.Find(key), nullptr);
    EXPECT_TRUE(Same(*again.Find(key)->glyphs.at(U'7'), seven));
}

TEST_F(GlyphCacheFile, ADamagedFileIsNotBelieved) {
    SaveOne();
    const std::string whole = FileBytes();
    // Cuts the file at every length from 0 up to one byte short of whole, using a fresh cache each
    // time. Find must return null too, so a face read before the cut is not kept from a failed
    // Load.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteFile(whole.substr(0, length));
        quorvel::fonts::GlyphCache cache = Cache();
        EXPECT_FALSE(cache.Load()) << "cut after " << length << " bytes";
        EXPECT_EQ(cache.Find(key), nullptr);
    }
    WriteFile(whole + "x");
    EXPECT_FALSE(Cache().Load()) << "trailing bytes";
    // A glyph claiming a size far beyond its bytes: the width of '7' set to 2^40.
    std::string huge = whole;
    // The length 16 is passed because the pattern contains zero bytes, at which a plain C string
    // would end. It matches width 3 and rows 2, stored as 8-byte little-endian numbers.
    const std::size_t at = huge.find(std::string("\x03\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0", 16));
    ASSERT_NE(at, std::string::npos);
    // Byte 5 of a little-endian number counts in units of 2^40, so setting it to 1 lifts the width
    // from 3 to 2^40 + 3.
    huge[at + 5] = 1;
    WriteFile(huge);
    EXPECT_FALSE(Cache().Load());
}

TEST_F(GlyphCacheFile, OnlyAChangeIsWritten) {
    SaveOne();
    quorvel::fonts::GlyphCache cache = Cache();
    ASSERT_TRUE(cache.Load());
    ASSERT_NE(cache.Find(key), nullptr);
    // With the file gone, any write by Save shows up as a file that exists again.
    fs::remove(root / "cache" / "glyphs");
    EXPECT_TRUE(cache.Save());
    EXPECT_FALSE(fs::exists(root / "cache" / "glyphs")) << "a start that rendered nothing new writes nothing";
    cache.Find(key)->glyphs[U'8'] = seven;
    // The glyph went in through the pointer from Find, so Changed announces it before Save decides
    // whether to write.
    cache.Changed();
    EXPECT_TRUE(cache.Save());
    quorvel::fonts::GlyphCache again = Cache();
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Find(key)->glyphs.count(U'8'), 1u);
}

}  // namespace
