/*
 * Runs the virtual clock and the queue of scripted input, and holds the settings of the emulated
 * desktop. An input passes from script, which stamps it, to queue, which sorts it into pending_.
 * From there waitEvents moves now_ forward if need be and calls deliverDue, which hands each due
 * entry to dispatch. Where an event changes the desktop itself, dispatch applies the change before
 * it tells the sink, so a handler already sees the new state. Without a sink, entries are still
 * consumed and such changes still take effect.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cassert>

#include "platform/backend/Rects.h"

namespace quorvel::backend::headless {

void HeadlessBackend::setEventSink(EventSink* sink) { sink_ = sink; }

std::string HeadlessBackend::name() const { return "headless"; }

Point HeadlessBackend::pointerPosition() { return pointer_; }

Size HeadlessBackend::screenSize() { return screen_; }

int HeadlessBackend::doubleClickTime() { return doubleClickTime_; }

int HeadlessBackend::dotsPerInch() { return dotsPerInch_; }

void HeadlessBackend::setDotsPerInch(int dpi) { dotsPerInch_ = dpi; }

void HeadlessBackend::setScreenSize(Size size) {
    assert(size.width > 0 && size.height > 0);
    screen_ = size;
    // With the list empty, monitors() derives one monitor from screen_; a layout kept from
    // setMonitors would contradict the new size.
    monitors_.clear();
}

std::vector<Monitor> HeadlessBackend::monitors() {
    if (!monitors_.empty()) return monitors_;
    const Rect screen{0, 0, screen_.width, screen_.height};
    // The second rectangle, the work area, equals the first: a single default monitor has no
    // panels.
    return {Monitor{screen, screen}};
}

void HeadlessBackend::setMonitors(std::vector<Monitor> monitors) {
    assert(!monitors.empty());
    // The screen is the box around all monitors: one of 1024x768 at the origin and one of 800x600
    // starting at x 1024 give 1824x768.
    Rect box;
    for (const Monitor& monitor : monitors) box = unite(box, monitor.bounds);
    assert(box.left == 0 && box.top == 0 && "the screen starts at the origin");
    screen_ = Size{box.width(), box.height()};
    monitors_ = std::move(monitors);
}

void HeadlessBackend::changeMonitors(std::vector<Monitor> monitors) {
    // Queued, not applied: monitors() and screenSize() keep their old answers until waitEvents
    // reaches this entry.
    script(detail::MonitorsChange{std::move(monitors)});
}

void HeadlessBackend::changeDotsPerInch(int dpi) { script(detail::DensityChange{dpi}); }

void HeadlessBackend::setDoubleClickTime(int milliseconds) {
    assert(milliseconds > 0);
    doubleClickTime_ = milliseconds;
}

void HeadlessBackend::loseDisplay() { displayLost_ = true; }

Millis HeadlessBackend::now() { return now_; }

void HeadlessBackend::advance(Millis milliseconds) {
    assert(milliseconds >= 0);
    now_ += milliseconds;
}

void HeadlessBackend::wake() { woken_ = true; }

// Like a real display connection the wait jumps ahead in time: to the next scripted event if it
// comes before the deadline, else to the deadline.
WaitResult HeadlessBackend::waitEvents(std::optional<Millis> deadline) {
    // Checked before the queue, so input still pending is not delivered once the display is lost.
    // The sink hears of it at most once, while every later wait returns DisplayLost again. The
    // flag is set before the call, so a handler that waits again gets no second report.
    if (displayLost_) {
        if (!displayLossReported_) {
            displayLossReported_ = true;
            if (sink_ != nullptr) sink_->inputDisplayLost();
        }
        return WaitResult::DisplayLost;
    }
    // pending_ is sorted by time, so its front alone tells whether anything is due.
    const bool due = !pending_.empty() && pending_.front().time <= now_;
    // Reads and clears the flag in one atomic step, so a wake from another thread is either seen
    // here or kept for the next wait. Several wakes before one wait count as one.
    const bool woken = woken_.exchange(false);
    // A wake alone also returns Events, though deliverDue may then find nothing, and the clock
    // stays where it is.
    if (due || woken) {
        deliverDue();
        return WaitResult::Events;
    }
    // With now_ at 1000000 and the next event at 1000100, a deadline of 1000500 moves the clock to
    // 1000100 and delivers; a deadline of 1000050 ends below as Timeout. An event exactly at the
    // deadline is delivered.
    if (!pending_.empty() && (!deadline || pending_.front().time <= *deadline)) {
        now_ = pending_.front().time;
        deliverDue();
        return WaitResult::Events;
    }
    // Nothing is queued and no deadline is set, so no amount of virtual time would end this wait.
    if (!deadline) return WaitResult::Idle;
    // A deadline already past must not turn the clock back.
    now_ = std::max(now_, *deadline);
    return WaitResult::Timeout;
}

void HeadlessBackend::queue(Input input, Millis time) {
    // upper_bound finds the place behind entries of equal time, which keeps them in queueing
    // order: a new 100 among 100 and 200 goes between them.
    const auto after =
        std::upper_bound(pending_.begin(), pending_.end(), time,
                         [](Millis t, const detail::Pending& pending) { return t < pending.time; });
    pending_.insert(after, detail::Pending{time, std::move(input)});
}

void HeadlessBackend::script(Input input) {
    // Never falls behind the clock, and keeps any lead it has: after doubleClick moves it ahead,
    // later input is stamped no earlier than the second click.
    scriptTime_ = std::max(scriptTime_, now_);
    queue(std::move(input), scriptTime_);
}

// Delivers the events that are due now. Events the sink causes while handling them (focus
// changes, exposures) wait for the next call, as they would on a real connection.
void HeadlessBackend::deliverDue() {
    const auto due = static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(),
                      [this](const detail::Pending& pending) { return pending.time <= now_; }));
    for (std::size_t i = 0; i < due; ++i) {
        // Taken out of the queue before dispatch, because a handler may queue more input, and
        // inserting into a deque invalidates references to its elements.
        const Input input = std::move(pending_.front().input);
        pending_.pop_front();
        dispatch(input);
    }
}

// Targets are resolved at delivery, not when scripted: a key goes to whichever window has the grab
// or focus by then, and a focus change or close request for a window since destroyed is dropped.
void HeadlessBackend::dispatch(const Input& input) {
    using namespace detail;
    if (const auto* pointer = std::get_if<PointerInput>(&input)) {
        dispatchPointer(pointer->event);
    } else if (const auto* key = std::get_if<KeyInput>(&input)) {
        // A keyboard grab takes the keys whatever has the focus.
        const WindowId target = keyboardGrab_ != 0 ? keyboardGrab_ : focused_;
        if (target != 0 && sink_ != nullptr) sink_->inputKey(target, key->event);
    } else if (const auto* focus = std::get_if<FocusChange>(&input)) {
        if (find(focus->window) != nullptr && sink_ != nullptr)
            sink_->inputFocus(focus->window, focus->focused);
    } else if (const auto* exposure = std::get_if<Exposure>(&input)) {
        const HeadlessWindow* window = find(exposure->window);
        if (window != nullptr && window->visible && sink_ != nullptr)
            sink_->inputExpose(exposure->window, exposure->area);
    } else if (const auto* message = std::get_if<MessageInput>(&input)) {
        dispatchMessage(*message);
    } else if (const auto* tray = std::get_if<TrayInput>(&input)) {
        if (trayIcons_.count(tray->icon) != 0 && sink_ != nullptr) sink_->inputTray(tray->icon, tray->event);
    } else if (const auto* choice = std::get_if<TrayMenuChoice>(&input)) {
        dispatchTrayMenu(*choice);
    } else if (const auto* close = std::get_if<CloseRequest>(&input)) {
        if (find(close->window) != nullptr && sink_ != nullptr) sink_->inputCloseRequest(close->window);
    } else if (const auto* move = std::get_if<WindowManagerMove>(&input)) {
        HeadlessWindow* window = find(move->window);
        if (window == nullptr) return;
        // The window moves even when the program is not told; `told` controls only the notice.
        place(*window, move->bounds);
        if (move->told && sink_ != nullptr) sink_->inputBounds(move->window, move->bounds);
    } else if (std::holds_alternative<SessionEnd>(input)) {
        if (sink_ != nullptr) sink_->inputEndSession();
    } else if (const auto* change = std::get_if<MonitorsChange>(&input)) {
        setMonitors(change->monitors);
        if (sink_ != nullptr) sink_->inputMonitorsChanged();
    } else if (const auto* density = std::get_if<DensityChange>(&input)) {
        dotsPerInch_ = density->dpi;
        if (sink_ != nullptr) sink_->inputDensityChanged();
    }
}

void HeadlessBackend::dispatchMessage(const detail::MessageInput& message) {
    if (sink_ == nullptr) return;
    if (message.window != 0) {
        if (find(message.window) != nullptr)
            sink_->inputMessage(message.window, message.message, message.wParam, message.lParam);
        return;
    }
    // The handlers may create or destroy windows; the broadcast reaches those that existed.
    for (const WindowId id : windowIds()) {
        if (find(id) != nullptr) sink_->inputMessage(id, message.message, message.wParam, message.lParam);
    }
}

}  // namespace quorvel::backend::headless
