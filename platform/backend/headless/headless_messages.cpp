// Messages between processes. Registered numbers come from one table per process, standing in
// for the display's atom table: every backend in the test process sees the same numbers.
#include "platform/backend/headless/HeadlessBackend.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace quorvel::backend::headless {
namespace {

constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

}  // namespace

std::uint32_t HeadlessBackend::registerMessage(std::string_view name) {
    static std::mutex guard;
    static std::map<std::string, std::uint32_t, std::less<>> numbers;
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto it = numbers.find(name); it != numbers.end()) return it->second;
    const auto next = kFirstRegisteredMessage + static_cast<std::uint32_t>(numbers.size());
    if (next > kLastRegisteredMessage) throw std::runtime_error("headless: message table full");
    numbers.emplace(std::string(name), next);
    return next;
}

// Our own windows never receive our broadcast; tests read what was sent.
void HeadlessBackend::broadcastMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    broadcasts_.push_back(BroadcastRecord{message, wParam, lParam});
}

void HeadlessBackend::injectMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
    script(detail::MessageInput{window, message, wParam, lParam});
}

void HeadlessBackend::injectBroadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    script(detail::MessageInput{0, message, wParam, lParam});
}

void HeadlessBackend::requestClose(WindowId window) { script(detail::CloseRequest{window}); }

void HeadlessBackend::endSession() { script(detail::SessionEnd{}); }

}  // namespace quorvel::backend::headless
