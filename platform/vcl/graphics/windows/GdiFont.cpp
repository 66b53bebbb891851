/*
 * Draws characters through GDI into an off-screen bitmap and turns the pixels into 8-bit coverage.
 * Create sets up a memory device context with the font selected, and keeps the metrics and the
 * face name GDI reports; measuring and rendering then work on that context. Render draws into a
 * bitmap that EnsureSurface grows on demand and crops the result to its ink. Successive Render
 * calls reuse that bitmap, which changes even though the methods are const, so calls on one font
 * must not overlap.
 */
#include "platform/vcl/graphics/windows/GdiFont.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/backend/win32/win32_strings.h"

namespace quorvel::fonts::gdi {
namespace {

using quorvel::backend::win32::utf16;

std::string Utf8(const wchar_t* wide) {
    // With -1 as the input length the result counts the terminating zero: 1 means an empty string,
    // 0 a failure.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

// Characters beyond the basic plane become a surrogate pair: U+1F600 leaves v = 0xF600, giving
// D83D and DE00.
std::wstring Utf16Of(char32_t ch) {
    if (ch < 0x10000) return std::wstring(1, static_cast<wchar_t>(ch));
    const char32_t v = ch - 0x10000;
    return std::wstring{static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

}  // namespace

// Owns the device context and what is selected into it. The destructor checks each handle, so
// Create can drop a half-built one at any step.
struct NativeFont::Native {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
    TEXTMETRICW metrics{};
    std::string faceName;
    // The drawing surface, grown as glyphs need: white ink on black, read back as coverage.
    mutable HBITMAP surface = nullptr;
    mutable HGDIOBJ previousSurface = nullptr;
    mutable std::uint32_t* bits = nullptr;
    mutable int surfaceWidth = 0;
    mutable int surfaceHeight = 0;

    ~Native() {
        // GDI objects must not be deleted while selected, so the context first gets its original
        // ones back, and goes last itself.
        if (previousSurface != nullptr) SelectObject(dc, previousSurface);
        if (surface != nullptr) DeleteObject(surface);
        if (previousFont != nullptr) SelectObject(dc, previousFont);
        if (font != nullptr) DeleteObject(font);
        if (dc != nullptr) DeleteDC(dc);
    }

    bool EnsureSurface(int width, int height) const {
        if (width <= surfaceWidth && height <= surfaceHeight) return true;
        // Neither side ever shrinks: a 40 by 30 surface asked for 20 by 50 becomes 40 by 50, which
        // still fits the earlier glyphs.
        width = std::max(width, surfaceWidth);
        height = std::max(height, surfaceHeight);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row y starts at bits + y * width.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (bitmap == nullptr) return false;
        HGDIOBJ replaced = SelectObject(dc, bitmap);
        // Only the first object replaced is the context's own. Later ones are our previous bitmap,
        // which is deselected by now and can be deleted.
        if (previousSurface == nullptr) previousSurface = replaced;
        if (surface != nullptr) DeleteObject(surface);
        surface = bitmap;
        bits = static_cast<std::uint32_t*>(pixels);
        surfaceWidth = width;
        surfaceHeight = height;
        return true;
    }
};

NativeFont::NativeFont(std::unique_ptr<Native> native) : native_(std::move(native)) {}

NativeFont::~NativeFont() = default;

std::unique_ptr<NativeFont> NativeFont::Create(const FontRequest& request) {
    auto native = std::make_unique<Native>();
    native->dc = CreateCompatibleDC(nullptr);
    if (native->dc == nullptr) return nullptr;
    LOGFONTW description{};
    // GDI reads a positive height as the cell height and a negative one as the character height
    // without internal leading.
    description.lfHeight = request.height;
    description.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = request.italic ? TRUE : FALSE;
    description.lfCharSet = request.symbolCharset ? SYMBOL_CHARSET : DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    // Grey anti-aliasing, never ClearType's coloured fringes: the coverage is blended into
    // pixels of any colour.
    description.lfQuality = ANTIALIASED_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = utf16(request.face);
    // The structure starts zeroed and at most LF_FACESIZE - 1 units are copied, so the name stays
    // terminated; a longer one is cut.
    wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    native->font = CreateFontIndirectW(&description);
    if (native->font == nullptr) return nullptr;
    native->previousFont = SelectObject(native->dc, native->font);
    GetTextMetricsW(native->dc, &native->metrics);
    // GDI substitutes another font when it lacks the requested face, so the name is read back from
    // the context.
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(native->dc, LF_FACESIZE, chosen);
    native->faceName = Utf8(chosen);
    SetTextColor(native->dc, RGB(255, 255, 255));
    SetBkMode(native->dc, TRANSPARENT);
    // Text is placed by the top left corner of its cell; the margins and the baseline in Render
    // count on this.
    SetTextAlign(native->dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    return std::unique_ptr<NativeFont>(new NativeFont(std::move(native)));
}

const std::string& NativeFont::FaceName() const { return native_->faceName; }

int NativeFont::Ascent() const { return native_->metrics.tmAscent; }

int NativeFont::CellHeight() const { return native_->metrics.tmHeight; }

bool NativeFont::Has(char32_t ch) const {
    // GDI's index lookup knows the basic plane only; beyond it the face is taken at its word.
    if (ch >= 0x10000) return true;
    const wchar_t text = static_cast<wchar_t>(ch);
    WORD index = 0;
    // The flag makes GDI report a missing character as index 0xFFFF instead of the font's default
    // glyph.
    if (GetGlyphIndicesW(native_->dc, &text, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return false;
    return index != 0xFFFF;
}

int NativeFont::Advance(std::u32string_view text) const {
    std::wstring wide;
    for (char32_t ch : text) wide += Utf16Of(ch);
    SIZE extent{};
    if (!GetTextExtentPoint32W(native_->dc, wide.c_str(), static_cast<int>(wide.size()), &extent)) return 0;
    return extent.cx;
}

GlyphBitmap NativeFont::Render(char32_t ch) const {
    GlyphBitmap glyph;
    const std::wstring text = Utf16Of(ch);
    const int length = static_cast<int>(text.size());
    SIZE extent{};
    GetTextExtentPoint32W(native_->dc, text.c_str(), length, &extent);
    glyph.advance = extent.cx;
    // Room around the cell for ink beyond it: italic overhang, accents, synthesised bold.
    const int margin = native_->metrics.tmHeight / 2 + native_->metrics.tmOverhang + 2;
    // A height of 16 without overhang gives a margin of 10, so a character 8 wide gets an area of
    // 28 by 36.
    const int width = extent.cx + 2 * margin;
    const int height = native_->metrics.tmHeight + 2 * margin;
    if (!native_->EnsureSurface(width, height)) return glyph;
    // The surface may be wider than this glyph's area, so rows are stepped by the surface's width.
    // Only the glyph's area is cleared and scanned.
    const int stride = native_->surfaceWidth;
    for (int y = 0; y < height; ++y)
        std::memset(native_->bits + y * stride, 0, static_cast<std::size_t>(width) * 4);
    ExtTextOutW(native_->dc, margin, margin, 0, nullptr, text.c_str(), static_cast<UINT>(length), nullptr);
    // GDI may batch drawing calls; the flush makes sure the ink is in memory before the bits are
    // read directly.
    GdiFlush();
    // The ink's box; the green channel is the coverage (grey anti-aliasing: all three agree).
    const auto coverage = [&](int x, int y) {
        return static_cast<std::uint8_t>((native_->bits[y * stride + x] >> 8) & 0xFF);
    };
    // The box starts inside out, so without any ink right stays 0 and the test below catches it.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (coverage(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right <= left) return glyph;  // a space: an advance and no ink
    glyph.left = left - margin;
    // Rows from the baseline up to the ink's top: margin 10, ascent 13 and first ink in row 14
    // give 9.
    glyph.top = margin + native_->metrics.tmAscent - top;
    glyph.width = right - left;
    glyph.rows = bottom - top;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
    for (int y = 0; y < glyph.rows; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = coverage(left + x, top + y);
    return glyph;
}

bool SystemHasFonts() { return GetStockObject(DEFAULT_GUI_FONT) != nullptr; }

bool AddPrivateFontFile(const std::string& path) {
    // FR_PRIVATE keeps the font to this process, and the call returns the number of fonts added, 0
    // on failure.
    return AddFontResourceExW(utf16(path).c_str(), FR_PRIVATE, nullptr) > 0;
}

}  // namespace quorvel::fonts::gdi
