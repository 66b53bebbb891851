// A test fixture with the toolkit on the headless backend: a fresh emulated desktop, a fresh
// application whose error box records instead of showing, the test font, and a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/vcl/Forms.h"

namespace quorvel::testing {

struct ShownMessage {
    std::string caption;
    std::string text;
};

// Path of a file below tests/data.
std::string DataPath(const std::string& relative);

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    quorvel::backend::headless::HeadlessBackend& display() { return *display_; }
    // Handles messages and timers for `milliseconds` of virtual time.
    void RunFor(int milliseconds);
    // Handles every message that is waiting, without moving the clock.
    void Pump();
    // The headless window behind a form (the form's window is created if needed).
    const quorvel::backend::headless::HeadlessWindow& WindowOf(TCustomForm& form);
    quorvel::backend::WindowId WindowIdOf(TCustomForm& form);
    std::vector<ShownMessage> shownMessages;

private:
    quorvel::backend::headless::HeadlessBackend* display_ = nullptr;
};

// The system colours of raised and sunken edges, as pixels read back from a surface.
inline constexpr std::uint32_t kEdgeShadow = 0x808080;
inline constexpr std::uint32_t kEdgeHighlight = 0xFFFFFF;
inline constexpr std::uint32_t kEdgeDarkShadow = 0x404040;
inline constexpr std::uint32_t kEdgeLight = 0xE0E0E0;

// The family name of the project's bitmap test font ("63%" is 20 pixels wide, cells 13 high).
inline constexpr const char* kTestFontName = "Quorvel Test";
// Registers the test font with the font system (once per process).
void UseTestFont();

}  // namespace quorvel::testing
