/*
 * Thin wrappers over Xlib that fix the element format of each transfer: 8 for text and bytes, 32
 * for numbers, atoms and client messages. The writers and sendClientMessage() only queue a
 * request, so the caller flushes and any X error surfaces later. The readers wait for the reply,
 * copy it into a C++ container and free Xlib's buffer.
 */
#include "platform/backend/x11/x11_props.h"

#include <X11/Xatom.h>

#include <cstring>

namespace quorvel::backend::x11 {

void setUtf8Property(Display* display, Window window, Atom property, Atom utf8, std::string_view text) {
    // The length is passed explicitly, so the text needs no terminator and none is stored.
    XChangeProperty(display, window, property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

// Format 32 means an array of C long to Xlib, even where a long has 64 bits, so the elements must
// not become 32-bit integers. The count is in elements, not bytes.
void setCardinals(Display* display, Window window, Atom property, const std::vector<long>& values) {
    XChangeProperty(display, window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void setAtoms(Display* display, Window window, Atom property, const std::vector<Atom>& atoms) {
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

std::optional<std::vector<unsigned long>> readLongs(Display* display, Window window, Atom property,
                                                    Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units: at most 4096 values come back.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned long>> result;
    // A format-32 property of another type than asked for passes this test with a count of 0, so
    // callers can get an empty vector and must check before taking front().
    if (actualType != None && format == 32) {
        // Xlib hands format-32 data back as an array of long, whatever the long's size.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        result.emplace(longs, longs + count);
    }
    if (data) XFree(data);
    return result;
}

std::optional<std::string> readBytes(Display* display, Window window, Atom property) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Here too the length counts 4-byte units, so the limit is 4 MiB.
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &actualType,
                           &format, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    if (actualType != None && format == 8) result.emplace(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return result;
}

void sendClientMessage(Display* display, Window destination, Window about, Atom type,
                       const std::array<long, 5>& data, long eventMask) {
    XEvent event;
    // Clears the whole union, so the fields not set below go out as zero.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // Each value travels as 32 bits, whatever the size of a long.
    for (std::size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, destination, False, eventMask, &event);
}

}  // namespace quorvel::backend::x11
