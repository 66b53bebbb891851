// The window's two display modes and its layout: which gauges show where, and how big it is.
#include "GaugesMy/GaugesMy.h"
#include "Unit1/About.h"
#include "Unit1/Unit1.h"
#include "core/Measurements.h"

namespace {

constexpr int kFullWidth = 140;
constexpr int kCompactNarrowing = 34;
constexpr int kSubtitleHeight = 19;
constexpr int kGaugeLeft = 5;
constexpr int kGaugeHeight = 20;
constexpr int kGaugePitch = 22;
constexpr int kFirstGaugeTop = 3;
constexpr int kFullGaugeWidth = 130;
// The full-mode window without a gauge: the 44-pixel title row over the gauge panel's 5 pixels of
// margin (3 above the first gauge, 4 below the last, less the last gauge's 2-pixel gap).
constexpr int kFullHeightWithoutGauges = 49;

}  // namespace

void TDiskSpace::ArrangeItems() {
    const int d = CompactMode ? kCompactNarrowing : 0;
    if (CompactMode) {
        Panel2->SetCaption("rUXo");
        Panel11->SetHeight(Panel5->Height());
    } else {
        Panel11->SetHeight(Panel5->Height() + kSubtitleHeight);
        Panel2->SetCaption("Quorvel");
        Panel1->SetCaption(kApplicationHint);
    }

    int b = 0;
    for (int i = 0; i < kSourceCount; ++i) {
        const TMonitorSlot& slot = MonitorSlots[i];
        if (!slot.Present) continue;
        TGauge* gauge = Gauges[i];
        if (!slot.Shown) {
            gauge->SetVisible(false);
            continue;
        }
        ++b;
        gauge->SetVisible(true);
        gauge->SetLeft(kGaugeLeft);
        gauge->SetTop((b - 1) * kGaugePitch + kFirstGaugeTop);
        gauge->SetHeight(kGaugeHeight);
        gauge->SetWidth(kFullGaugeWidth - d);
        gauge->SetMinValue(0);
        // A gauge acts like the gauge panel under the mouse: it drags and double-clicks.
        gauge->OnMouseUp = Osnova->OnMouseUp;
        gauge->OnMouseDown = Osnova->OnMouseDown;
        gauge->OnMouseMove = Osnova->OnMouseMove;
        gauge->OnDblClick = Osnova->OnDblClick;
        // Resting the pointer on a gauge tells what it measures, exactly.
        gauge->ShowHint = true;
        gauge->OnShowHint = [this, i](TObject*) { PrepareTip(i); };
        Capacities[i] = static_cast<std::uint64_t>(ReadCapacity(slot.Source));
        gauge->SetMaxValue(100);
        gauge->SetBackColor(clBlack);
        gauge->SetShowProc(!CompactMode);
        gauge->SetParent(Osnova);
    }

    LayoutHeight = b * kGaugePitch + kFullHeightWithoutGauges;
    SetWidth(kFullWidth - d);
    if (TitleHidden) {
        LayoutHeight += Panel11->Height();
    } else {
        LayoutHeight -= Panel11->Height();
    }
    if (CompactMode) LayoutHeight -= kSubtitleHeight;
    SetHeight(LayoutHeight);
    ApplyTitleVisibility();
}

void TDiskSpace::ApplyTitleVisibility() {
    Panel11->SetVisible(!TitleHidden);
    if (TitleHidden) {
        SetHeight(Height() - Panel11->Height());
    } else {
        SetHeight(Height() + Panel11->Height());
    }
}
