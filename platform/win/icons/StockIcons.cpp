// The stock icons: pictures of our own, drawn in code, standing in for the system's.

#include "platform/win/Icons.h"

namespace {

constexpr int kSize = 32;
constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kBody = 0xFF008000;  // green, like the monitor's window
constexpr std::uint32_t kEdge = 0xFF003000;
constexpr std::uint32_t kTrack = 0xFF000000;
constexpr std::uint32_t kFill = 0xFF00FF00;

struct Bar {
    int top;
    int percent;
};
constexpr Bar kBars[] = {{7, 70}, {14, 40}, {21, 85}};
constexpr int kBarHeight = 5;
constexpr int kBarLeft = 5;
constexpr int kBarRight = 27;

// Inside the body: a rectangle from (1, 3) to (31, 29) with its corners cut round.
bool InBody(int x, int y) {
    if (x < 1 || x >= 31 || y < 3 || y >= 29) return false;
    const int dx = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
    const int dy = y < 6 ? 6 - y : (y > 25 ? y - 25 : 0);
    return dx * dx + dy * dy <= 9;
}

bool OnEdge(int x, int y) {
    return InBody(x, y) && !(InBody(x - 1, y) && InBody(x + 1, y) && InBody(x, y - 1) && InBody(x, y + 1));
}

// A small panel of three gauges, each partly filled.
IconImage DrawGaugePicture() {
    IconImage image{kSize, kSize, std::vector<std::uint32_t>(kSize * kSize, kTransparent)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            std::uint32_t pixel = kTransparent;
            if (InBody(x, y)) pixel = OnEdge(x, y) ? kEdge : kBody;
            for (const Bar& bar : kBars) {
                if (y < bar.top || y >= bar.top + kBarHeight || x < kBarLeft || x >= kBarRight) continue;
                const int filledTo = kBarLeft + (kBarRight - kBarLeft) * bar.percent / 100;
                pixel = x < filledTo ? kFill : kTrack;
            }
            image.argb[static_cast<std::size_t>(y * kSize + x)] = pixel;
        }
    }
    return image;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, WORD id) {
    // Programs have no icon resources here; only the stock set exists.
    if (instance != 0 || id != IDI_WINLOGO) return 0;
    static const HICON winLogo = RegisterIconImage(DrawGaugePicture());
    return winLogo;
}
