// Reading and writing window properties and sending client messages.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::backend::x11 {

void setUtf8Property(Display* display, Window window, Atom property, Atom utf8, std::string_view text);
void setCardinals(Display* display, Window window, Atom property, const std::vector<long>& values);
void setAtoms(Display* display, Window window, Atom property, const std::vector<Atom>& atoms);

// A format-32 property of the given type (AnyPropertyType for any); nullopt when it is missing.
std::optional<std::vector<unsigned long>> readLongs(Display* display, Window window, Atom property,
                                                    Atom type);
// A format-8 property as bytes; nullopt when it is missing.
std::optional<std::string> readBytes(Display* display, Window window, Atom property);

// A format-32 client message about `about`, sent to `destination` with the event mask given
// (0: to the client that created `destination`).
void sendClientMessage(Display* display, Window destination, Window about, Atom type,
                       const std::array<long, 5>& data, long eventMask);

}  // namespace quorvel::backend::x11
