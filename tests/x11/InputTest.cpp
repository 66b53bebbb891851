// GoogleTest before Xlib: X.h defines None as a macro.
#include <gtest/gtest.h>

#include "platform/backend/x11/x11_input.h"
#include "platform/backend/x11/x11_server_clock.h"
#include "platform/backend/x11/x11_tooltip.h"

#include <X11/keysym.h>

namespace quorvel::backend::x11 {
namespace {

TEST(X11Input, ButtonsAndHeldMasks) {
    EXPECT_EQ(buttonFromX(Button1), MouseButton::Left);
    EXPECT_EQ(buttonFromX(Button2), MouseButton::Middle);
    EXPECT_EQ(buttonFromX(Button3), MouseButton::Right);
    EXPECT_EQ(buttonFromX(Button4), kNoButton) << "the wheel is no button";

    struct Case {
        unsigned state;
        MouseAction action;
        MouseButton button;
        unsigned held;
    };
    const Case cases[] = {
        {0, MouseAction::Press, MouseButton::Left, 1},
        {Button1Mask, MouseAction::Release, MouseButton::Left, 0},
        {Button1Mask, MouseAction::Move, kNoButton, 1},
        {Button1Mask, MouseAction::Press, MouseButton::Right, 1 | 2},
        {Button1Mask | Button3Mask, MouseAction::Release, MouseButton::Right, 1},
        {Button2Mask | ShiftMask, MouseAction::Move, kNoButton, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buttonsHeldAfter(c.state, c.action, c.button), c.held) << c.state;
    }
}

TEST(X11Input, VirtualKeys) {
    const std::pair<KeySym, unsigned> cases[] = {
        {XK_a, 'A'},     {XK_Z, 'Z'},       {XK_7, '7'},     {XK_Tab, 9},        {XK_ISO_Left_Tab, 9},
        {XK_Return, 13}, {XK_KP_Enter, 13}, {XK_Escape, 27}, {XK_space, 32},     {XK_Left, 37},
        {XK_Down, 40},   {XK_F1, 0x70},     {XK_F12, 0x7B},  {XK_Shift_R, 0x10}, {XK_dead_acute, 0},
    };
    for (const auto& [keysym, expected] : cases) EXPECT_EQ(virtualKeyFromKeysym(keysym), expected) << keysym;
}

TEST(X11Input, TipTextBecomesLatin1) {
    EXPECT_EQ(latin1FromUtf8("Quorvel :)))"), "Quorvel :)))");
    EXPECT_EQ(latin1FromUtf8("Gr\xC3\xBC\xC3\x9F"), "Gr\xFC\xDF");
    EXPECT_EQ(latin1FromUtf8("\xE2\x98\xBA!"), "?!") << "beyond Latin-1";
    EXPECT_EQ(latin1FromUtf8("a\xC3"), "a?") << "cut short";
}

TEST(ServerClock, FollowsServerTimeOnTheLocalClock) {
    ServerClock clock;
    // The first event sets the offset; later ones keep the server's spacing.
    EXPECT_EQ(clock.toLocal(1000, 50'000), 50'000);
    EXPECT_EQ(clock.toLocal(1100, 50'100), 50'100);
    // Read late (a busy loop): the time is still when it happened.
    EXPECT_EQ(clock.toLocal(1200, 50'700), 50'200);
    // An event read sooner than any before lowers the offset estimate.
    EXPECT_EQ(clock.toLocal(1300, 50'290), 50'290);
    EXPECT_EQ(clock.toLocal(1400, 50'900), 50'390);
}

TEST(ServerClock, SurvivesTheWrapOfTheServerTime) {
    ServerClock clock;
    EXPECT_EQ(clock.toLocal(0xFFFFFF00ul, 10'000), 10'000);
    EXPECT_EQ(clock.toLocal(0x00000010ul, 10'272), 10'272);
    // Never later than the local clock, even with a clock that runs ahead.
    EXPECT_EQ(clock.toLocal(0x00001000ul, 10'300), 10'300);
}

}  // namespace
}  // namespace quorvel::backend::x11
