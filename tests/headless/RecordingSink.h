// An EventSink that writes down what the backend delivers: one line of text per event for
// checking sequences, and the mouse and tray events themselves for checking their fields.
#pragma once

#include "platform/backend/Backend.h"

#include <string>
#include <vector>

namespace quorvel::testing {

// Turns backend events into short text lines that tests can compare as a sequence. Each override
// formats its arguments and passes the line to one private helper, which appends it to a log in
// order of delivery. The two name functions supply the words for mouse actions and buttons. Mouse
// and tray mouse events are also stored whole, as their lines leave fields out. Taking the log
// empties it, but the stored events stay.
inline const char* actionName(quorvel::backend::MouseAction action) {
    switch (action) {
    case quorvel::backend::MouseAction::Press: return "press";
    case quorvel::backend::MouseAction::Release: return "release";
    case quorvel::backend::MouseAction::Move: return "move";
    }
    // Reached only by a value outside the three enumerators, and then the line shows "?" for it.
    return "?";
}

// The leading space belongs to the name, so callers can append the result directly and None leaves
// no gap: "mouse 1 press left 5,6" but "mouse 1 move 5,6".
inline const char* buttonName(quorvel::backend::MouseButton button) {
    switch (button) {
    case quorvel::backend::MouseButton::Left: return " left";
    case quorvel::backend::MouseButton::Right: return " right";
    case quorvel::backend::MouseButton::Middle: return " middle";
    case quorvel::backend::MouseButton::None: break;
    }
    return "";
}

class RecordingSink : public quorvel::backend::EventSink {
public:
    std::vector<std::string> log;
    // Not cleared by take(), so over a test it holds all mouse events, including those whose lines
    // were already taken.
    std::vector<quorvel::backend::MouseEvent> mice;
    std::vector<quorvel::backend::TrayMouseEvent> trays;

    void inputMouse(quorvel::backend::WindowId window, const quorvel::backend::MouseEvent& event) override {
        mice.push_back(event);
        // The position written is event.root; other fields have to be checked in mice.
        add("mouse " + std::to_string(window) + " " + actionName(event.action) + buttonName(event.button) +
            " " + std::to_string(event.root.x) + "," + std::to_string(event.root.y));
    }
    void inputKey(quorvel::backend::WindowId window, const quorvel::backend::KeyEvent& event) override {
        // For example "key 2 down 65 shift"; without shift the line ends at the key number.
        add("key " + std::to_string(window) + (event.down ? " down " : " up ") +
            std::to_string(event.virtualKey) + (event.shift ? " shift" : ""));
    }
    void inputFocus(quorvel::backend::WindowId window, bool focused) override {
        add("focus " + std::to_string(window) + (focused ? " in" : " out"));
    }
    void inputExpose(quorvel::backend::WindowId window, quorvel::backend::Rect area) override {
        // The four numbers are edges, not a position and size: left, top, right, bottom.
        add("expose " + std::to_string(window) + " " + std::to_string(area.left) + "," +
            std::to_string(area.top) + "," + std::to_string(area.right) + "," + std::to_string(area.bottom));
    }
    void inputMessage(quorvel::backend::WindowId window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override {
        add("message " + std::to_string(window) + " " + std::to_string(message) + " " +
            std::to_string(wParam) + " " + std::to_string(lParam));
    }
    void inputTray(quorvel::backend::TrayId icon, const quorvel::backend::TrayMouseEvent& event) override {
        trays.push_back(event);
        // The line has no position. A choice from the tray menu starts with "tray" and the icon as
        // well, but goes on with "menu" and the item number.
        add("tray " + std::to_string(icon) + " " + actionName(event.action) + buttonName(event.button));
    }
    void inputTrayMenu(quorvel::backend::TrayId icon, std::uint32_t item) override {
        add("tray " + std::to_string(icon) + " menu " + std::to_string(item));
    }
    void inputCloseRequest(quorvel::backend::WindowId window) override {
        add("close " + std::to_string(window));
    }
    void inputBounds(quorvel::backend::WindowId window, quorvel::backend::Rect bounds) override {
        add("bounds " + std::to_string(window) + " " + std::to_string(bounds.left) + "," +
            std::to_string(bounds.top) + "," + std::to_string(bounds.right) + "," +
            std::to_string(bounds.bottom));
    }
    // This event and the three after it carry no window id, so their lines are fixed text.
    void inputMonitorsChanged() override { add("monitors changed"); }
    void inputDensityChanged() override { add("density changed"); }
    void inputDisplayLost() override { add("display lost"); }
    void inputEndSession() override { add("end session"); }

    // The lines logged since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        // Swapping with an empty vector hands over the lines without copying them and leaves the
        // log empty for the next call.
        taken.swap(log);
        return taken;
    }

private:
    void add(std::string line) { log.push_back(std::move(line)); }
};

}  // namespace quorvel::testing
