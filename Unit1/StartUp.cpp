// The main window's life: its start-up sequence, its first show, its end; and how it is shown,
// hidden and raised.
#include "GaugesMy/GaugesMy.h"
#include "Unit1/Priority.h"
#include "Unit1/Unit1.h"
#include "Unit2/Options.h"
#include "Unit2/Settings.h"

std::uint8_t WindowShown = 0;

namespace {

constexpr UINT kHideFlags = SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
constexpr UINT kShowFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

}  // namespace

// The order matters: the item table before the settings (they apply by slot), the settings
// before the layout, the layout (which loads the capacities) before the first refresh.
void TDiskSpace::FormCreate(TObject*) {
    RaisePriority();
    TickerCount = 0;
    CompactMode = true;
    TitleHidden = false;
    EnumerateSources();
    Settings = new TRegistry();
    Settings->LazyWrite = true;
    // The error box that a wrongly typed value brings runs a message loop: the timers wait, so
    // neither the refresh nor the first show's tick reaches a window that is not laid out yet.
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    LoadSettings();
    Timer1->SetEnabled(true);
    Timer2->SetEnabled(true);
    MainActive = false;
    ArrangeItems();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    MainActive = true;
    RefreshAll();
    Dragging = false;
    TrayNotifyIcon1->SetIcon(Icon());
    TrayNotifyIcon1->SetIconVisible(true);
    SetWindowShown(Handle(), 1);
}

void TDiskSpace::FormShow(TObject*) { Timer2->SetEnabled(true); }

// The toolkit shows the form with its visible mark, which brings a taskbar entry; one tick later
// the mark goes and the window is shown by SetWindowShown alone, without one.
void TDiskSpace::Timer2Timer(TObject*) {
    Timer2->SetEnabled(false);
    Hide();
    SetWindowShown(Handle(), 1);
}

void TDiskSpace::FormDestroy(TObject*) {
    for (int i = 0; i < kSourceCount; ++i) {
        if (!MonitorSlots[i].Present) continue;
        delete Gauges[i];
        Gauges[i] = nullptr;
    }
}

void TDiskSpace::SetWindowShown(HWND window, std::uint8_t state) {
    WindowShown = state;
    SetWindowPos(window, 0, 0, 0, 0, 0, state ? kShowFlags : kHideFlags);
}

void TDiskSpace::BringWindowInChargeToFront() {
    TCustomForm* inCharge = MainActive ? static_cast<TCustomForm*>(this) : Options;
    if (inCharge && inCharge->HandleAllocated())
        SetWindowPos(inCharge->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
