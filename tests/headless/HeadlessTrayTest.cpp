// The recording tray, registered message numbers and broadcasts.
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/headless/RecordingSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quorvel::backend;
using namespace quorvel::backend::headless;
using quorvel::testing::RecordingSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The icon is a single pixel of the given colour, which lets a test tell from the recorded image
// which request it came from.
TrayIconSpec iconSpec(std::string tip, std::uint32_t color) {
    return TrayIconSpec{Image{1, 1, {color}}, std::move(tip), {}, 1, {}};
}

class HeadlessTray : public ::testing::Test {
protected:
    HeadlessBackend desktop;
    RecordingSink sink;

    void SetUp() override { desktop.setEventSink(&sink); }
    std::vector<std::string> drain() {
        // Runs the clock forward until nothing is left, so both halves of a tray double click
        // arrive. Tests read sink.trays after this, since take empties only the text log.
        while (desktop.waitEvents(std::nullopt) == WaitResult::Events) {}
        return sink.take();
    }
};

// The log keeps each request as it was made, while trayIcons shows the present state. After the
// change to 11%, log[0] still says 10% and the one icon left says 11%.
TEST_F(HeadlessTray, RecordsEveryRequestWithACopyOfTheIcon) {
    TrayIconSpec spec = iconSpec("Free 10%", 0xFF00FF00);
    const TrayId first = desktop.addTrayIcon(spec);
    spec.tip = "changed after the call";  // the tray keeps its own copy
    const TrayId second = desktop.addTrayIcon(iconSpec("two", 0xFF0000FF));
    desktop.modifyTrayIcon(first, iconSpec("Free 11%", 0xFFFF0000));
    desktop.removeTrayIcon(second);

    const auto& log = desktop.trayLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].request, TrayRequest::Add);
    EXPECT_EQ(log[0].spec.tip, "Free 10%");
    EXPECT_EQ(log[1].icon, second);
    EXPECT_EQ(log[2].request, TrayRequest::Modify);
    EXPECT_EQ(log[2].icon, first);
    EXPECT_EQ(log[2].spec.icon.argb.at(0), 0xFFFF0000u);
    EXPECT_EQ(log[3].request, TrayRequest::Remove);
    EXPECT_EQ(log[3].icon, second);

    const auto icons = desktop.trayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].id, first);
    EXPECT_EQ(icons[0].spec.tip, "Free 11%");
    EXPECT_NE(first, second);
}

TEST_F(HeadlessTray, ClicksArriveThroughTheTrayInputAtTheIconsSlot) {
    // Icon places are counted from the bottom right corner, so the size must be known for the
    // positions checked below.
    desktop.setScreenSize({640, 480});
    const TrayId first = desktop.addTrayIcon(iconSpec("a", 0));
    const TrayId second = desktop.addTrayIcon(iconSpec("b", 0));
    desktop.trayClick(second, MouseButton::Right);
    desktop.advance(7);
    desktop.trayDoubleClick(first);
    EXPECT_THAT(drain(), ElementsAre("tray 2 press right", "tray 2 release right", "tray 1 press left",
                                     "tray 1 release left", "tray 1 press left", "tray 1 release left"));
    const Millis start = HeadlessBackend::kStartTime;
    // Slots are 24 wide and run leftwards from the right edge, with clicks at their centres. The
    // first icon added is hit at (628, 468) and the second at (604, 468).
    EXPECT_EQ(sink.trays[0].root, (Point{640 - 36, 480 - 12}));
    EXPECT_EQ(sink.trays[2].root, (Point{640 - 12, 480 - 12}));
    EXPECT_EQ(sink.trays[2].time, start + 7);
    // Entries 0 and 1 are the right click, 2 and 3 the first half of the double click, 4 and 5 the
    // second half, one gap later.
    EXPECT_EQ(sink.trays[4].time, start + 7 + HeadlessBackend::kDoubleClickGap);

    desktop.trayClick(second);
    desktop.removeTrayIcon(second);  // the click was queued for an icon that is gone
    EXPECT_THAT(drain(), IsEmpty());
}

TEST_F(HeadlessTray, IconsFollowTheTrayHostInAndOut) {
    desktop.setTrayHost(false);
    const TrayId icon = desktop.addTrayIcon(iconSpec("a", 0));
    EXPECT_FALSE(desktop.trayIcons().at(0).docked);
    desktop.setTrayHost(true);
    EXPECT_TRUE(desktop.trayIcons().at(0).docked);
    EXPECT_TRUE(desktop.trayHostRunning());
    desktop.setTrayHost(false);
    EXPECT_FALSE(desktop.trayIcons().at(0).docked);
    EXPECT_EQ(desktop.trayLog().size(), 1u);  // the host coming and going is not a request
    desktop.trayClick(icon);
    // The two lines are the press and the release.
    EXPECT_EQ(drain().size(), 2u);  // and the stand-alone icon still takes clicks
}

// Numbers lie in 0xC000 to 0xFFFF, the range for registered messages. The same name gives the same
// number when asked again and from a second backend, so two programs can agree on a message by
// name alone.
TEST(HeadlessMessages, RegisteredNumbersAreSharedAndDistinctFromTheFirstFreeNumberUp) {
    HeadlessBackend one;
    HeadlessBackend other;  // another process on the same display
    const std::uint32_t activation = one.registerMessage("Test activation message");
    const std::uint32_t tray = one.registerMessage("Test tray message");
    EXPECT_GE(activation, 0xC000u);
    EXPECT_LE(activation, 0xFFFFu);
    EXPECT_NE(activation, tray);
    EXPECT_EQ(one.registerMessage("Test activation message"), activation);
    EXPECT_EQ(other.registerMessage("Test activation message"), activation);
    EXPECT_EQ(other.registerMessage("Test tray message"), tray);
    EXPECT_NE(one.registerMessage("test activation message"), activation);  // names are exact
}

TEST(HeadlessMessages, BroadcastsAreRecordedAndNeverReachOurOwnWindows) {
    HeadlessBackend desktop;
    RecordingSink sink;
    desktop.setEventSink(&sink);
    // Gives a broadcast a window it could reach. Input from injectBroadcast would be delivered to
    // it, but messages this backend sends out are only recorded.
    desktop.createWindow(WindowSpec{WindowKind::Hidden, "", {}, false, false, false});
    desktop.broadcastMessage(0xC123, 0, 0);
    desktop.broadcastMessage(0xC124, 5, -1);
    EXPECT_THAT(desktop.broadcasts(),
                ElementsAre(BroadcastRecord{0xC123, 0, 0}, BroadcastRecord{0xC124, 5, -1}));
    // Idle, with no deadline set, shows that nothing was queued for later either.
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::Idle);
    EXPECT_THAT(sink.log, IsEmpty());
}

}  // namespace
