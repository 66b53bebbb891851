#include "tests/support/ToolkitFixture.h"

#include <cstdlib>

#include "platform/vcl/Graphics.h"
#include "platform/win/WinUser.h"
#include "platform/win/user/WindowServices.h"

namespace quorvel::testing {

std::string DataPath(const std::string& relative) {
    const char* root = std::getenv("QUORVEL_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/" + relative;
}

namespace {

// The last test's window services end with the test program, before the backend they were started
// for: left to the static destructors, they would outlive it and reach a destroyed backend.
class WindowServicesEnvironment : public ::testing::Environment {
public:
    void TearDown() override { EndWindowServices(); }
};

[[maybe_unused]] ::testing::Environment* const kWindowServicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowServicesEnvironment);

}  // namespace

void UseTestFont() {
    static const bool registered = [] {
        AddApplicationFontFile(DataPath("fonts/QuorvelTest.bdf"));
        return true;
    }();
    (void)registered;
}

void ToolkitTest::SetUp() {
    // The services of an earlier test end here rather than in TearDown: a fixture's members that
    // own windows go after TearDown, and take their windows with them.
    EndWindowServices();
    auto headless = std::make_unique<quorvel::backend::headless::HeadlessBackend>();
    display_ = headless.get();
    quorvel::backend::installBackend(std::move(headless));
    InitWindowServices();
    UseTestFont();
    Application = new TApplication(nullptr);
    Application->OnShowMessage = [this](const std::string& caption, const std::string& text) {
        shownMessages.push_back(ShownMessage{caption, text});
    };
}

void ToolkitTest::TearDown() {
    delete Application;
    Application = nullptr;
}

void ToolkitTest::Pump() { Application->ProcessMessages(); }

void ToolkitTest::RunFor(int milliseconds) {
    const quorvel::backend::Millis end = display_->now() + milliseconds;
    for (;;) {
        Application->ProcessMessages();
        const quorvel::backend::Millis now = display_->now();
        if (now >= end || Application->Terminated()) break;
        WaitMessageTimeout(static_cast<UINT>(end - now));
    }
    Application->ProcessMessages();
}

quorvel::backend::WindowId ToolkitTest::WindowIdOf(TCustomForm& form) {
    const quorvel::user::WindowRecord* record = quorvel::user::Services().Find(form.Handle());
    return record ? record->native : 0;
}

const quorvel::backend::headless::HeadlessWindow& ToolkitTest::WindowOf(TCustomForm& form) {
    return display_->window(WindowIdOf(form));
}

}  // namespace quorvel::testing
