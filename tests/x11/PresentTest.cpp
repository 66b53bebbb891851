// Presentation sends the changed region only, in one request, and nothing when nothing changed.
// GoogleTest before Xlib: X.h defines None as a macro.
#include <gtest/gtest.h>

#include "platform/backend/x11/x11_present.h"

#include <X11/Xutil.h>

#include <vector>

#include "XvfbServer.h"

namespace quorvel::backend::x11 {
namespace {

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.available()) GTEST_SKIP() << "Xvfb is not installed";
        display_ = XOpenDisplay(server_.name().c_str());
        ASSERT_NE(display_, nullptr);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

    Presenter makePresenter() {
        return Presenter(display_, window_, DefaultVisual(display_, 0), DefaultDepth(display_, 0));
    }

    // The window's pixels as 0x00RRGGBB.
    std::uint32_t pixelAt(int x, int y) {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        const auto value = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return value;
    }

    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    XvfbServer server_;
    Display* display_ = nullptr;
    Window window_ = None;
};

struct Frame {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(300 * 200, 0x008000);
    PixelView view() const { return {pixels.data(), 300, 200, 300}; }
    void fill(std::uint32_t colour) { pixels.assign(pixels.size(), colour); }
    void presentTo(Presenter& presenter, Rect area) const {
        presenter.present({300, 200}, area, partOf(view(), area));
    }
};

TEST_F(PresentTest, AChangedGaugeSendsItsRegionInOneRequest) {
    Presenter presenter = makePresenter();
    Frame frame;
    frame.presentTo(presenter, {0, 0, kWidth, kHeight});
    presenter.flush();
    XSync(display_, False);
    ASSERT_EQ(pixelAt(150, 100), 0x008000u);

    // Everything changes in the frame, but only the gauge's 130x20 is said to.
    frame.fill(0x00FF00);
    const unsigned long before = XNextRequest(display_);
    frame.presentTo(presenter, {5, 40, 135, 60});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_) - before, 1u);
    XSync(display_, False);
    EXPECT_EQ(pixelAt(5, 40), 0x00FF00u);
    EXPECT_EQ(pixelAt(134, 59), 0x00FF00u);
    EXPECT_EQ(pixelAt(4, 40), 0x008000u) << "left of the region";
    EXPECT_EQ(pixelAt(135, 59), 0x008000u) << "right edge excluded";
    EXPECT_EQ(pixelAt(134, 60), 0x008000u) << "bottom edge excluded";

    const unsigned long idle = XNextRequest(display_);
    frame.presentTo(presenter, {10, 10, 10, 50});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_), idle) << "an empty region sends nothing";
}

TEST_F(PresentTest, OnlyPixelsTheServerDoesNotHaveAreSent) {
    Presenter presenter = makePresenter();
    Frame frame;
    frame.presentTo(presenter, {0, 0, kWidth, kHeight});
    presenter.flush();

    // A repaint of the gauge that draws what is there already.
    unsigned long before = XNextRequest(display_);
    frame.presentTo(presenter, {5, 40, 135, 60});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_), before) << "nothing changed, nothing sent";

    // One digit of its caption changes; the server receives that digit only.
    for (int y = 44; y < 53; ++y)
        for (int x = 60; x < 66; ++x) frame.pixels[static_cast<std::size_t>(y * kWidth + x)] = 0xFFFF00;
    before = XNextRequest(display_);
    frame.presentTo(presenter, {5, 40, 135, 60});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_) - before, 1u);
    XSync(display_, False);
    EXPECT_EQ(pixelAt(60, 44), 0xFFFF00u);
    EXPECT_EQ(pixelAt(65, 52), 0xFFFF00u);

    // The server lost part of the window (uncovered after another window lay over it).
    XSetWindowBackground(display_, window_, 0xFF0000);
    XClearArea(display_, window_, 0, 0, 50, 50, False);
    presenter.forget({0, 0, 50, 50});
    before = XNextRequest(display_);
    frame.presentTo(presenter, {0, 0, kWidth, kHeight});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_) - before, 1u);
    XSync(display_, False);
    EXPECT_EQ(pixelAt(10, 10), 0x008000u) << "sent again though unchanged";
}

TEST_F(PresentTest, TheRepaintsOfOneTickGoOutTogetherWhatEverTheFrameDoesAfterwards) {
    Presenter presenter = makePresenter();
    Frame frame;
    frame.presentTo(presenter, {0, 0, kWidth, kHeight});
    presenter.flush();

    // Caption, bar and colour of one gauge, each repainted on its own.
    const unsigned long before = XNextRequest(display_);
    frame.pixels[static_cast<std::size_t>(45 * kWidth + 60)] = 0xFFFF00;
    frame.presentTo(presenter, {5, 40, 135, 60});
    frame.pixels[static_cast<std::size_t>(50 * kWidth + 70)] = 0x0000FF;
    frame.presentTo(presenter, {5, 40, 135, 60});
    EXPECT_EQ(XNextRequest(display_), before) << "nothing goes out before the flush";
    frame.fill(0x000000);  // the frame may change before the flush: what was presented goes out
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_) - before, 1u);
    XSync(display_, False);
    EXPECT_EQ(pixelAt(60, 45), 0xFFFF00u);
    EXPECT_EQ(pixelAt(70, 50), 0x0000FFu);
    EXPECT_EQ(pixelAt(65, 47), 0x008000u);
}

// A first paint or an expose sends the whole window: one request, every pixel in its place.
TEST_F(PresentTest, AWholeWindowArrivesPixelExactInOneRequest) {
    Presenter presenter = makePresenter();
    Frame frame;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            frame.pixels[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<std::uint32_t>((x % 256) << 16 | y);
    const unsigned long before = XNextRequest(display_);
    frame.presentTo(presenter, {0, 0, kWidth, kHeight});
    presenter.flush();
    EXPECT_EQ(XNextRequest(display_) - before, 2u) << "the graphics context and one put";
    frame.fill(0x123456);
    frame.presentTo(presenter, {0, 0, kWidth, 150});
    presenter.flush();
    XSync(display_, False);
    EXPECT_EQ(pixelAt(0, 0), 0x123456u);
    EXPECT_EQ(pixelAt(299, 149), 0x123456u);
    EXPECT_EQ(pixelAt(299, 150), static_cast<std::uint32_t>((299 % 256) << 16 | 150));
    EXPECT_EQ(pixelAt(7, 199), static_cast<std::uint32_t>(7 << 16 | 199));
}

}  // namespace
}  // namespace quorvel::backend::x11
