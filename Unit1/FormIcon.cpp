/*
 * Fills the caller's icon from the shared pixel drawing, but paints the close mark straight onto
 * the caller's bitmap.
 */
#include "Unit1/FormIcon.h"

#include "Unit1/FormIconPicture.h"

void DrawFormIcon(TIcon& icon) {
    constexpr int kSize = 32;
    icon.SetImage(kSize, kSize, FormIconPixels(kSize));
}

void DrawCloseMark(TBitmap& bitmap) {
    constexpr int kSize = 16;
    bitmap.SetSize(kSize, kSize);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Brush()->Color = clSilver;
    canvas.FillRect(Rect(0, 0, kSize, kSize));
    // Two diagonals, two pixels thick, in red.
    for (int i = 3; i < 13; ++i) {
        for (int d = 0; d < 2; ++d) {
            canvas.SetPixel(i + d, i, clRed);
            // Mirrors the other diagonal about the bitmap's middle: row 3 gets columns 12 and 11
            // against 3 and 4.
            canvas.SetPixel(kSize - 1 - i - d, i, clRed);
        }
    }
}
