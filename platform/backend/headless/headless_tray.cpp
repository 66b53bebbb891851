// The emulated notification area: a recording tray whose icons sit in a row of slots at the
// bottom-right corner of the screen.
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>

namespace quorvel::backend::headless {

TrayId HeadlessBackend::addTrayIcon(const TrayIconSpec& spec) {
    const TrayId id = nextTray_++;
    trayLog_.push_back(TrayLogEntry{TrayRequest::Add, id, spec});
    trayIcons_[id] = HeadlessTrayIcon{id, spec, trayHost_, Point{}};
    return id;
}

void HeadlessBackend::modifyTrayIcon(TrayId icon, const TrayIconSpec& spec) {
    trayLog_.push_back(TrayLogEntry{TrayRequest::Modify, icon, spec});
    const auto it = trayIcons_.find(icon);
    if (it != trayIcons_.end()) it->second.spec = spec;
}

void HeadlessBackend::removeTrayIcon(TrayId icon) {
    trayLog_.push_back(TrayLogEntry{TrayRequest::Remove, icon, TrayIconSpec{}});
    trayIcons_.erase(icon);
}

void HeadlessBackend::setTrayHost(bool running) {
    trayHost_ = running;
    for (auto& entry : trayIcons_) entry.second.docked = running;
}

// The icons in slot order (oldest rightmost), each with the centre of its slot.
std::vector<HeadlessTrayIcon> HeadlessBackend::trayIcons() const {
    std::vector<HeadlessTrayIcon> icons;
    int slot = 0;
    for (const auto& entry : trayIcons_) {
        HeadlessTrayIcon icon = entry.second;
        icon.position =
            Point{screen_.width - kTraySlot * slot - kTraySlot / 2, screen_.height - kTraySlot / 2};
        icons.push_back(std::move(icon));
        ++slot;
    }
    return icons;
}

void HeadlessBackend::scriptTray(TrayId icon, MouseAction action, MouseButton button) {
    Point position;
    for (const HeadlessTrayIcon& shown : trayIcons()) {
        if (shown.id == icon) position = shown.position;
    }
    const Millis time = std::max(scriptTime_, now_);
    script(detail::TrayInput{icon, TrayMouseEvent{action, button, position, time}});
}

void HeadlessBackend::trayPress(TrayId icon, MouseButton button) {
    scriptTray(icon, MouseAction::Press, button);
}

void HeadlessBackend::trayRelease(TrayId icon, MouseButton button) {
    scriptTray(icon, MouseAction::Release, button);
}

void HeadlessBackend::trayClick(TrayId icon, MouseButton button) {
    trayPress(icon, button);
    trayRelease(icon, button);
}

void HeadlessBackend::trayDoubleClick(TrayId icon) {
    trayClick(icon, MouseButton::Left);
    scriptTime_ = std::max(scriptTime_, now_) + kDoubleClickGap;
    trayClick(icon, MouseButton::Left);
}

void HeadlessBackend::trayMenuChoose(TrayId icon, std::uint32_t item) {
    script(detail::TrayMenuChoice{icon, item});
}

// As a host offers the menu when the choice is made: only rows the icon shows then, and can be used.
void HeadlessBackend::dispatchTrayMenu(const detail::TrayMenuChoice& choice) {
    const auto it = trayIcons_.find(choice.icon);
    if (it == trayIcons_.end() || sink_ == nullptr) return;
    const auto& menu = it->second.spec.menu;
    const bool offered = std::any_of(menu.begin(), menu.end(), [&](const TrayMenuItem& row) {
        return row.id == choice.item && row.enabled && row.visible && !row.separator;
    });
    if (offered) sink_->inputTrayMenu(choice.icon, choice.item);
}

}  // namespace quorvel::backend::headless
