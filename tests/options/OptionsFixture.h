// The options dialog on the headless desktop, on a machine with fixed drives C: (/) and E:
// (/home) only, a private settings folder, and the item table as start-up leaves it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "Unit2/Options.h"
#include "Unit2/Settings.h"
#include "core/MonitorSlots.h"
#include "tests/settings/TempConfigHome.h"
#include "tests/support/ToolkitFixture.h"
#include "tests/win_kernel/SysrootFixture.h"

namespace quorvel::testing {

// Screen position of the dialog: centred on the 1024 x 768 headless screen.
inline constexpr int kDialogLeft = (1024 - 476) / 2;
inline constexpr int kDialogTop = (768 - 330) / 2;

class OptionsTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        Application->SetTitle("Quorvel by Orvanek");
        tree.CopyFixture("c_and_e");
        SetLabel("sda1", "SYSTEM");
        sysroot.emplace(tree.Root());
        FillItemTable({3, 5});
        CompactMode = false;
        TitleHidden = false;
        Settings = new TRegistry;
        Application->CreateForm(Options);
    }
    void TearDown() override {
        ToolkitTest::TearDown();  // destroys the dialog, which frees Settings
        Options = nullptr;
        sysroot.reset();
    }

    // The item table as the enumeration fills it: the three memory sources, then these drives.
    static void FillItemTable(std::initializer_list<int> drives) {
        MonitorSlots = {};
        SourceAvailable = {};
        int slot = 0;
        auto add = [&](int source) {
            const auto code = static_cast<std::uint8_t>(source);
            MonitorSlots[static_cast<std::size_t>(slot++)] = TMonitorSlot{true, true, code, 1};
            SourceAvailable[static_cast<std::size_t>(source)] = true;
        };
        for (int source : {0, 1, 2}) add(source);
        for (int source : drives) add(source);
    }

    // Gives the partition a volume label (none when empty), replacing any it had; `linkName`
    // may carry \xNN escapes as the by-label folder does.
    void SetLabel(const std::string& partition, const std::string& linkName) {
        const std::filesystem::path folder = tree.Path("dev/disk/by-label");
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
            if (std::filesystem::read_symlink(entry.path(), ignored).filename() == partition)
                std::filesystem::remove(entry.path(), ignored);
        }
        if (!linkName.empty()) tree.Link("dev/disk/by-label/" + linkName, "../../" + partition);
    }

    TCheckBox* Box(int source) const { return Options->SourceBoxes[static_cast<std::size_t>(source)]; }

    // The screen point at the middle of a control (or at an offset from its top-left corner)
    // while the dialog is shown; usable before the showing, to script input for a modal loop.
    static TPoint ScreenPoint(const TControl* control, std::optional<TPoint> at = std::nullopt) {
        const TPoint origin = control->OriginInForm();
        const TPoint offset = at.value_or(TPoint{control->Width() / 2, control->Height() / 2});
        return TPoint{kDialogLeft + origin.X + offset.X, kDialogTop + origin.Y + offset.Y};
    }
    void ClickOn(const TControl* control, std::optional<TPoint> at = std::nullopt) {
        const TPoint p = ScreenPoint(control, at);
        display().click(p.X, p.Y);
    }

    quorvel::testing::TempTree tree;
    std::optional<quorvel::testing::ScopedSysroot> sysroot;
    TempConfigHome home;
};

}  // namespace quorvel::testing
