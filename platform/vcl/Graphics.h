// Software drawing with Windows GDI semantics: fonts, pens, brushes, canvases, bitmaps, icons.
// Every canvas draws into a pixel surface (0x00RRGGBB); right and bottom edges are excluded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Types.h"
#include "platform/win/Icons.h"
#include "platform/win/Scale.h"

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum class TFontCharset { DEFAULT_CHARSET, SYMBOL_CHARSET };
using enum TFontCharset;

// A font description. Height is the character height in pixels (the em size).
class TFont : public TObject {
public:
    TFont();
    std::string Name() const { return name_; }
    void SetName(const std::string& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    // Copies every attribute; fires OnChange once when anything differs.
    void Assign(const TFont& source);
    bool SameAs(const TFont& other) const;

    std::function<void(TObject*)> OnChange;

private:
    void Changed();
    std::string name_ = "MS Sans Serif";
    int height_ = 13;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;

class TBrush : public TObject {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TPen : public TObject {
public:
    TColor Color = clBlack;
    int Width = 1;
};

// Raster operations for CopyRect and Draw.
enum class TCopyMode : std::uint32_t {
    cmSrcCopy = 0x00CC0020,
    cmSrcInvert = 0x00660046,
    cmBlackness = 0x00000042,
    cmWhiteness = 0x00FF0062,
};
using enum TCopyMode;

// Where a canvas draws: a pixel array, the origin of the canvas's coordinates in it, and the
// clipping rectangle in surface coordinates. On a scaled display the array holds device pixels:
// canvases keep drawing in surface pixels, surface edge x lies on device pixel
// round((x + grid.X) * scale) - round(grid.X * scale) of the array (Scale::Edge), so each surface
// pixel covers a block of device pixels, and text is drawn at the device's resolution. `grid` is
// where the array's (0, 0) lies in the window: a band or an image of part of a window then has
// the very device pixels the whole window has there, also at a fractional scale.
struct TSurface {
    std::uint32_t* pixels = nullptr;
    int width = 0;   // device pixels
    int height = 0;  // device pixels
    int stride = 0;  // device pixels per row
    TPoint origin;   // surface position of canvas (0, 0)
    TRect clip;      // surface coordinates; always inside the surface pixels the array covers
    quorvel::user::Scale scale = 1;
    TPoint grid;  // window position of surface (0, 0)
};

class TBitmap;
class TGraphic;

// What TCanvas::Pixel returns for a point it cannot read.
constexpr TColor CLR_INVALID = 0xFFFFFFFF;

class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() { return &font_; }
    TBrush* Brush() { return &brush_; }
    TPen* Pen() { return &pen_; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
    TPoint PenPos() const { return penPos_; }

    // The target; an unset surface draws nothing.
    void SetSurface(const TSurface& surface) { surface_ = surface; }
    const TSurface& Surface() const { return surface_; }

    void FillRect(const TRect& rect);
    // The four sides of rect, one pixel wide, in the brush colour.
    void FrameRect(const TRect& rect);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    void Draw(int x, int y, TGraphic& graphic);
    // CLR_INVALID outside the surface or the clip rectangle.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

private:
    TSurface surface_;
    TFont font_;
    TBrush brush_;
    TPen pen_;
    TCopyMode copyMode_ = cmSrcCopy;
    TPoint penPos_;
};

class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    // Draws the picture with its top-left corner at (x, y) using the canvas's copy mode.
    virtual void DrawOn(TCanvas& canvas, int x, int y) = 0;
};

// An off-screen RGB image with a canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return width_ <= 0 || height_ <= 0; }
    // A new size keeps the pixels that fit; new pixels are white. Negative sizes count as 0.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    TCanvas* Canvas() { return &canvas_; }
    void DrawOn(TCanvas& canvas, int x, int y) override;

    // Raw pixels, 0x00RRGGBB, in device pixels: DeviceWidth() per row, DeviceHeight() rows.
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
    std::uint32_t* ScanLine(int y) { return pixels_.data() + static_cast<std::size_t>(y) * deviceWidth_; }
    int DeviceWidth() const { return deviceWidth_; }
    int DeviceHeight() const { return deviceHeight_; }
    // The display scale when the bitmap was made.
    quorvel::user::Scale Scale() const { return scale_; }
    // Where the bitmap will be drawn in its window. At a fractional scale its device pixels are
    // then those of the window there, so drawing it there moves no edge and no glyph; elsewhere it
    // is drawn window pixel by window pixel. Pixels are kept only when the grid stays.
    void SetGrid(TPoint grid);
    TPoint Grid() const { return grid_; }

private:
    void Resize(int width, int height, TPoint grid);
    int width_ = 0;
    int height_ = 0;
    int deviceWidth_ = 0;
    int deviceHeight_ = 0;
    quorvel::user::Scale scale_ = 1;
    TPoint grid_;
    std::vector<std::uint32_t> pixels_;
    TCanvas canvas_;
};

// A picture with transparency. Handle() is 0 while it holds no image.
class TIcon : public TGraphic {
public:
    TIcon();
    ~TIcon() override;
    int Width() const override;
    int Height() const override;
    bool Empty() const override;
    void DrawOn(TCanvas& canvas, int x, int y) override;
    // Copies the picture of another icon (an empty one makes this one empty).
    void Assign(const TIcon* source);
    // Takes a picture given as 0xAARRGGBB pixels.
    void SetImage(int width, int height, std::vector<std::uint32_t> argb);
    HICON Handle() const { return handle_; }
    // Runs after every new picture.
    std::function<void(TObject*)> OnChange;

private:
    HICON handle_ = 0;
};

// Fonts: the face that renders a request, after fontconfig's matching and the toolkit's fallbacks.
// Throws EOutOfResources with a clear message when no usable font exists at all.
void CheckFontSetup();
// Makes a font file (for example the test font) available by its family name.
void AddApplicationFontFile(const std::string& path);
