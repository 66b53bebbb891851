// sd-bus opened at run time. libsystemd brings seven more libraries with it; linked, every start
// would load and relocate them before the window maps, though only a desktop with a session bus
// has a use for them. The entry points keep the library's own prototypes, so a prototype that
// changes fails to compile here.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

// Each entry point the tray uses, by its name after "sd_bus_", and the format mark of object tables.
// clang-format off
#define QUORVEL_SDBUS_ENTRIES(X) \
    X(open_user) X(ref) X(unref) X(close) X(get_fd) X(get_events) X(get_timeout) X(get_n_queued_write) \
    X(get_current_message) X(process) X(call_async) X(send) X(emit_signal) \
    X(reply_method_return) X(add_match_async) X(add_object_vtable) X(request_name_async) X(release_name_async) \
    X(slot_unref) X(error_set_const) X(message_new_method_call) X(message_new_method_return) X(message_unref) \
    X(message_get_bus) X(message_get_destination) X(message_get_member) X(message_is_method_error) \
    X(message_append) X(message_append_array) X(message_open_container) X(message_close_container) \
    X(message_enter_container) X(message_exit_container) X(message_read) X(message_read_array) \
    X(message_skip) X(object_vtable_format)
// clang-format on

namespace quorvel::backend::x11 {

struct SdBus {
#define QUORVEL_SDBUS_MEMBER(name) decltype(&sd_bus_##name) name = nullptr;
    QUORVEL_SDBUS_ENTRIES(QUORVEL_SDBUS_MEMBER)
#undef QUORVEL_SDBUS_MEMBER
};

// The library the tray opens: the one the build's headers came with.
inline constexpr const char* sdBusLibrary = "libsystemd.so.0";

// Every entry point of the library named (a file name or a path), or nothing, with `error` saying
// why, when it cannot be opened or lacks one of them. A library bound is never closed.
std::unique_ptr<SdBus> bindSdBus(const char* library, std::string* error = nullptr);

// sdBusLibrary's entry points, bound on the first call; nullptr when it is missing or incomplete.
const SdBus* openSdBus();
// The entry points openSdBus bound; only code that runs on a bus it opened calls this.
const SdBus& sdbus();

// SD_BUS_VTABLE_START takes the address of the library's format mark, which a program that does
// not link the library cannot name in a constant. An object's table starts with this instead and
// gets the mark from markVtable before it is exported.
constexpr sd_bus_vtable sniVtableStart() {
    sd_bus_vtable start{};
    start.type = _SD_BUS_VTABLE_START;
    start.x.start.element_size = sizeof(sd_bus_vtable);
    start.x.start.features = _SD_BUS_VTABLE_PARAM_NAMES;
    return start;
}
void markVtable(sd_bus_vtable* vtable);

}  // namespace quorvel::backend::x11
