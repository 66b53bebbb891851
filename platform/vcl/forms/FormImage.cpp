/*
 * Writes a form's last painted pixels to a PNG file, or reports through the optional error string
 * that there is nothing painted to write.
 */
#include "platform/codec/png/Png.h"
#include "platform/vcl/Forms.h"

bool SaveFormImage(TCustomForm& form, const std::string& path, std::string* error) {
    const std::vector<std::uint32_t>& pixels = form.Framebuffer();
    if (pixels.empty() || !form.HandleAllocated()) {
        if (error) *error = "the window has not been painted";
        return false;
    }
    // The pixels are at the scale of the painted frame, so the form's width and height are scaled
    // to match them.
    const quorvel::user::Scale s = form.FrameScale();
    const int width = s.Length(form.Width());
    return quorvel::png::writePng(
        path, quorvel::backend::PixelView{pixels.data(), width, s.Length(form.Height()), width}, error);
}
