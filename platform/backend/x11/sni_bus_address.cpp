#include "platform/backend/x11/sni_bus_address.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace quorvel::backend::x11 {
namespace {

bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// The socket file of one "unix:path=..." address; nothing for any other kind of address, nor for
// a path with escapes, which are left to the library to read.
std::string socketPathOf(std::string_view address) {
    constexpr std::string_view prefix = "unix:";
    if (!address.starts_with(prefix)) return {};
    address.remove_prefix(prefix.size());
    std::string path;
    while (!address.empty()) {
        const std::size_t comma = address.find(',');
        if (const std::string_view pair = address.substr(0, comma); pair.starts_with("path="))
            path = pair.substr(5);
        address = comma == std::string_view::npos ? std::string_view() : address.substr(comma + 1);
    }
    return path.find('%') == std::string::npos ? path : std::string();
}

}  // namespace

bool sessionBusMayRun(const char* address, const std::string& runtimeDir) {
    if (!address || !*address) return exists(runtimeDir + "/bus");
    // Several addresses are tried in turn.
    std::string_view rest(address);
    while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view one = rest.substr(0, semicolon);
        rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        if (one.empty()) continue;
        const std::string path = socketPathOf(one);
        if (path.empty() || exists(path)) return true;
    }
    return false;
}

bool sessionBusMayRun() {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    return sessionBusMayRun(
        std::getenv("DBUS_SESSION_BUS_ADDRESS"),
        runtimeDir && *runtimeDir ? std::string(runtimeDir) : "/run/user/" + std::to_string(::getuid()));
}

}  // namespace quorvel::backend::x11
