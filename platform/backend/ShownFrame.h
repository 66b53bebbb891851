// What a display already shows of one window, so that a present sends only the pixels that differ.
// A monitor's repaint usually changes a few digits of a caption; the rest of the repainted gauge is
// what the display has already, and sending it again costs the display server as much as the client.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

class ShownFrame {
public:
    // Columns of unchanged pixels up to this wide between two changed ones are sent with them: one
    // request with a few more pixels costs less than two requests.
    static constexpr int kJoinGap = 16;

    // Takes `pixels`, the new contents of `area` of a frame of `frame` pixels (a new size starts
    // afresh, everything lost). Returns the parts of `area` (inside the frame) whose pixels differ
    // from what is shown, or which the display has lost, as rectangles in left-to-right order;
    // afterwards they count as shown. The caller must send exactly these rectangles of pixels().
    std::vector<Rect> take(Size frame, Rect area, const PixelView& pixels);

    // The display has lost what it showed in `area` (an expose): the next present sends it whole.
    void forget(Rect area);
    // The window is off the screen, which keeps nothing of it: let the pixels go. The next take
    // starts afresh, with everything lost.
    void release();

    // The pixels taken so far, which are those the display shows once they are sent.
    PixelView pixels() const { return {shown_.data(), width_, height_, width_}; }
    Size size() const { return {width_, height_}; }

private:
    void reset(int width, int height);
    void markChanged(int x, int y);
    std::vector<Rect> joinColumns(Rect dirty) const;

    std::vector<std::uint32_t> shown_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Rect> lost_;  // what the display no longer has, or never had
    // Per column of the region being taken: the first and last row to send (bottom 0: none).
    struct Rows {
        int top = 0;
        int bottom = 0;
    };
    std::vector<Rows> columns_;
    int columnsLeft_ = 0;
};

// Adds `area` to the areas waiting to be sent, joined with any that overlaps it or comes closer
// than kJoinGap pixels across or down, so that the repaints of one gauge in a tick go out together.
void addArea(std::vector<Rect>& areas, Rect area);

}  // namespace quorvel::backend
