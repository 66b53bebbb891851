/*
 * Serves the menus of all tray items to hosts over D-Bus through one exported object. A call is
 * matched to its item by the bus name it was sent to, and the reply is built from the rows in that
 * item's current spec, so no second copy of a menu is kept here. Clicks go the other way: the call
 * is answered, the row is checked, and the choice leaves through the handlers. A method that fails
 * returns a negative code, which the bus library turns into an error reply.
 */
#include "platform/backend/x11/sni_menu.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

// The id of the menu itself. appendLayout tells the menu from a row by this id alone, so rows need
// ids other than 0.
constexpr std::int32_t kRootId = 0;
constexpr std::uint32_t kProtocolVersion = 3;

// The alternative held by `value` decides the type on the wire: a string goes out as "s", a bool
// as "b". `name` is not owned and points at a literal.
struct Property {
    const char* name;
    std::variant<std::string, bool> value;
};

// Hosts take an underscore for the mark of an access key; a caption's own one is doubled.
std::string sniMenuLabel(std::string_view caption) {
    std::string label;
    for (const char c : caption) {
        label += c;
        // "save_as" becomes "save__as", which a host shows with one underscore and no access key.
        if (c == '_') label += '_';
    }
    return label;
}

// The menu (row nullptr) shows its rows as a submenu; a row shows its label and state.
std::vector<Property> propertiesOf(const TrayMenuItem* row) {
    if (!row) return {{"children-display", std::string("submenu")}};
    std::vector<Property> properties;
    // A separator has no label at all, so a host that asks for one with GetProperty gets an error.
    if (row->separator)
        properties.push_back({"type", std::string("separator")});
    else
        properties.push_back({"label", sniMenuLabel(row->label)});
    // Sent for separators too, and when true as well as false. A hidden row stays in the layout
    // and is only marked, so its id remains known.
    properties.push_back({"enabled", row->enabled});
    properties.push_back({"visible", row->visible});
    return properties;
}

// What one call may ask for. Hosts name a handful of properties and the few rows of a menu; a
// call beyond these gets an error instead of an answer that grows with it.
constexpr std::size_t kMaxNames = 256;
// Also bounds the events of one EventGroup. Unknown and repeated ids count too: 1024 pass, 1025
// are refused.
constexpr std::size_t kMaxIds = 1024;

// The properties a row may have, in the order a wanted set marks them.
constexpr std::string_view kPropertyNames[] = {"children-display", "type", "label", "enabled", "visible"};

// The property names a host asks for, as marks of the ones a row may have (names the rows never
// have are left out); none named means all of them.
struct Wanted {
    bool all = true;
    // Bit i stands for kPropertyNames[i]: asking for "label" and "enabled" sets bits 2 and 3,
    // which makes 12.
    unsigned marks = 0;
    void add(std::string_view name) {
        // Cleared even for a name no row has, so a host that asks only for unknown names gets no
        // properties instead of all of them.
        all = false;
        for (std::size_t i = 0; i < std::size(kPropertyNames); ++i) {
            if (kPropertyNames[i] == name) marks |= 1u << i;
        }
    }
    bool operator()(std::string_view name) const {
        if (all) return true;
        for (std::size_t i = 0; i < std::size(kPropertyNames); ++i) {
            if (kPropertyNames[i] == name) return (marks & (1u << i)) != 0;
        }
        // Reached only by a name missing from kPropertyNames. A property added to propertiesOf
        // must be added there as well, or hosts that ask for it by name never see it.
        return false;
    }
};

// Besides setting the error, tells the connection that a large message came in, so that
// SniConnection::process gives the memory back once the bus is idle. The negative result lets
// callers return it as they would a failed read.
int tooMuch(sd_bus_error* error, void* userdata) {
    if (const auto& oversized = static_cast<SniMenuHandlers*>(userdata)->oversized) oversized();
    return sdbus().error_set_const(error, "org.freedesktop.DBus.Error.LimitsExceeded",
                                   "the call asks for too much");
}

// One name at a time, each looked at once.
int readWanted(sd_bus_message* message, Wanted& wanted, void* userdata, sd_bus_error* error) {
    int r = sdbus().message_enter_container(message, 'a', "s");
    std::size_t count = 0;
    const char* name = nullptr;
    // The read gives 0 at the end of the array, which ends the loop without an error. `name`
    // points into the message, so nothing is copied however long the list is.
    while (r >= 0 && (r = sdbus().message_read(message, "s", &name)) > 0) {
        // Counts every name, repeated and unknown ones included: the 257th ends the call.
        if (++count > kMaxNames) return tooMuch(error, userdata);
        wanted.add(name);
    }
    return r < 0 ? r : sdbus().message_exit_container(message);
}

// The ids of an array argument, read in place; more than a call may ask for is an error.
int readIds(sd_bus_message* message, std::span<const std::int32_t>& ids, void* userdata,
            sd_bus_error* error) {
    const void* data = nullptr;
    std::size_t size = 0;
    const int r = sdbus().message_read_array(message, 'i', &data, &size);
    if (r < 0) return r;
    // The size is in bytes: 12 bytes are 3 ids. Checked before a caller copies the ids or builds
    // anything from them.
    if (size / sizeof(std::int32_t) > kMaxIds) return tooMuch(error, userdata);
    // The span points into the message and is valid only as long as the message is; the callers
    // are done with it before they return.
    ids = {static_cast<const std::int32_t*>(data), size / sizeof(std::int32_t)};
    return 0;
}

// A null destination is looked up as an empty name, which matches no item. When none is found the
// error is already set, and it is what the host gets; the -ENOENT the callers return only marks
// the failure.
const SniItem* itemFor(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const char* destination = sdbus().message_get_destination(message);
    const SniItem* item = static_cast<SniMenuHandlers*>(userdata)->find(destination ? destination : "");
    if (!item) sdbus().error_set_const(error, "org.freedesktop.DBus.Error.UnknownObject", "no such item");
    return item;
}

// Rows are compared by their id as it travels on the bus, and the first match wins. The pointer
// leads into the item's spec, so it must not be kept past the next SniItem::update.
const TrayMenuItem* rowOf(const SniItem& item, std::int32_t id) {
    const auto& menu = item.spec().menu;
    const auto it = std::find_if(menu.begin(), menu.end(), [&](const TrayMenuItem& row) {
        return static_cast<std::int32_t>(row.id) == id;
    });
    return it == menu.end() ? nullptr : &*it;
}

// The menu itself exists even when it has no rows.
bool exists(const SniItem& item, std::int32_t id) { return id == kRootId || rowOf(item, id); }

// Takes null, so the result of rowOf can be passed without a check of its own.
bool choosable(const TrayMenuItem* row) { return row && row->enabled && row->visible && !row->separator; }

// Writes the value as a variant: the inner signature comes first, then the value. The bus library
// reads a "b" argument as an int, hence 1 or 0.
int appendValue(sd_bus_message* reply, const Property& property) {
    if (const auto* text = std::get_if<std::string>(&property.value))
        return sdbus().message_append(reply, "v", "s", text->c_str());
    return sdbus().message_append(reply, "v", "b", std::get<bool>(property.value) ? 1 : 0);
}

// The array is opened and closed even when no property is wanted, since the reply's signature
// demands one, if only an empty one. A null `row` stands for the menu itself.
int appendProperties(sd_bus_message* reply, const TrayMenuItem* row, const Wanted& wanted) {
    int r = sdbus().message_open_container(reply, 'a', "{sv}");
    for (const Property& property : propertiesOf(row)) {
        if (r < 0) return r;
        // Must come before the entry is opened: a dictionary entry cannot be left without its name
        // and value.
        if (!wanted(property.name)) continue;
        r = sdbus().message_open_container(reply, 'e', "sv");
        if (r >= 0) r = sdbus().message_append(reply, "s", property.name);
        if (r >= 0) r = appendValue(reply, property);
        if (r >= 0) r = sdbus().message_close_container(reply);
    }
    return r < 0 ? r : sdbus().message_close_container(reply);
}

// One level of rows under the menu; `depth` -1 means all of them, 0 none.
int appendLayout(sd_bus_message* reply, const SniItem& item, std::int32_t id, int depth,
                 const Wanted& wanted) {
    // With rows 1 and 2, id 0 and depth -1 give (0, {children-display: submenu}, [row 1, row 2]),
    // each row a variant that holds the same structure with an empty child list.
    int r = sdbus().message_open_container(reply, 'r', "ia{sv}av");
    if (r >= 0) r = sdbus().message_append(reply, "i", id);
    if (r >= 0) r = appendProperties(reply, id == kRootId ? nullptr : rowOf(item, id), wanted);
    if (r >= 0) r = sdbus().message_open_container(reply, 'a', "v");
    // Only the menu has children, so the recursion ends one level down, whatever depth is passed
    // on. Depth 0 gives the menu's properties and an empty list.
    if (id == kRootId && depth != 0) {
        for (const TrayMenuItem& row : item.spec().menu) {
            if (r < 0) return r;
            r = sdbus().message_open_container(reply, 'v', "(ia{sv}av)");
            if (r >= 0) r = appendLayout(reply, item, static_cast<std::int32_t>(row.id), depth - 1, wanted);
            if (r >= 0) r = sdbus().message_close_container(reply);
        }
    }
    // Closes the list of children; the next line closes the structure around it.
    if (r >= 0) r = sdbus().message_close_container(reply);
    return r < 0 ? r : sdbus().message_close_container(reply);
}

int invalidId(sd_bus_error* error) {
    return sdbus().error_set_const(error, "org.freedesktop.DBus.Error.InvalidArgs", "no such menu row");
}

// Sends a reply built by `fill`, or the error it ran into.
template <class Fill>
int replyWith(sd_bus_message* message, Fill fill) {
    // A reply that fails halfway is dropped unsent, and the negative code leads to an error reply
    // instead. The unref runs on every path: sending takes a reference of its own, and a null
    // reply is ignored.
    sd_bus_message* reply = nullptr;
    int r = sdbus().message_new_method_return(message, &reply);
    if (r >= 0) r = fill(reply);
    // With no bus given, the library uses the one the reply belongs to.
    if (r >= 0) r = sdbus().send(nullptr, reply, nullptr);
    sdbus().message_unref(reply);
    return r;
}

int onGetLayout(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::int32_t parent = 0;
    std::int32_t depth = 0;
    Wanted wanted;
    int r = sdbus().message_read(message, "ii", &parent, &depth);
    if (r >= 0) r = readWanted(message, wanted, userdata, error);
    if (r < 0) return r;
    // Must come before the reply is built: rowOf gives null for an unknown id, and
    // appendProperties would describe that as the menu itself.
    if (!exists(*item, parent)) return invalidId(error);
    return replyWith(message, [&](sd_bus_message* reply) {
        // The same counter goes out with LayoutUpdated. It starts at 1, so after one change of the
        // menu both carry 2 and the host can tell an older copy.
        const int appended = sdbus().message_append(reply, "u", item->menuRevision());
        return appended < 0 ? appended : appendLayout(reply, *item, parent, depth, wanted);
    });
}

// Asked for no ids, the host gets every row and the menu itself.
int onGetGroupProperties(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::span<const std::int32_t> asked;
    Wanted wanted;
    int r = readIds(message, asked, userdata, error);
    if (r >= 0) r = readWanted(message, wanted, userdata, error);
    if (r < 0) return r;
    // Copied because the list may have to be filled in here, while the span only views the
    // message.
    std::vector<std::int32_t> ids(asked.begin(), asked.end());
    if (ids.empty()) {
        ids.push_back(kRootId);
        for (const TrayMenuItem& row : item->spec().menu) ids.push_back(static_cast<std::int32_t>(row.id));
    }
    return replyWith(message, [&](sd_bus_message* reply) {
        int appended = sdbus().message_open_container(reply, 'a', "(ia{sv})");
        for (const std::int32_t id : ids) {
            if (appended < 0) return appended;
            // Unknown ids are left out and do not fail the call: asked for 2 and 9 with rows 1 and
            // 2, the reply has one entry, for 2.
            if (!exists(*item, id)) continue;
            appended = sdbus().message_open_container(reply, 'r', "ia{sv}");
            if (appended >= 0) appended = sdbus().message_append(reply, "i", id);
            if (appended >= 0)
                appended = appendProperties(reply, id == kRootId ? nullptr : rowOf(*item, id), wanted);
            if (appended >= 0) appended = sdbus().message_close_container(reply);
        }
        return appended < 0 ? appended : sdbus().message_close_container(reply);
    });
}

int onGetProperty(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::int32_t id = 0;
    const char* name = nullptr;
    const int r = sdbus().message_read(message, "is", &id, &name);
    if (r < 0) return r;
    if (!exists(*item, id)) return invalidId(error);
    // Searches only what the row has now, so "children-display" is found for the menu alone. The
    // reply is built and sent inside the loop, while the property it refers to still exists.
    for (const Property& property : propertiesOf(id == kRootId ? nullptr : rowOf(*item, id))) {
        if (std::string_view(property.name) == name)
            return replyWith(message, [&](sd_bus_message* reply) { return appendValue(reply, property); });
    }
    return sdbus().error_set_const(error, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
}

// Only "clicked" means anything to the program; "opened", "closed" and "hovered" pass.
void takeEvent(const SniItem& item, std::int32_t id, std::string_view event, SniMenuHandlers& handlers) {
    if (event != "clicked") return;
    const TrayMenuItem* row = rowOf(item, id);
    // The host may act on an outdated copy, so the row is checked as it is now. A click on the
    // menu itself, a separator, or a disabled or hidden row is dropped in silence, although the
    // call was answered normally.
    if (choosable(row)) handlers.chosen(SniMenuChoice{item.id(), row->id});
}

// Answered first: the chosen row may end the program, or open a window of its own.
int onEvent(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::int32_t id = 0;
    const char* event = nullptr;
    int r = sdbus().message_read(message, "is", &id, &event);
    // The two arguments after the event's name are not used.
    if (r >= 0) r = sdbus().message_skip(message, "vu");
    if (r < 0) return r;
    if (!exists(*item, id)) return invalidId(error);
    const std::string name(event);
    r = sdbus().reply_method_return(message, "");
    // Runs even if the reply could not be sent; that failure is returned afterwards.
    takeEvent(*item, id, name, *static_cast<SniMenuHandlers*>(userdata));
    return r;
}

// Works in three steps: read all events, answer with the unknown ids, then act on the rest in the
// order sent. A call that is malformed or too long is refused before any of its clicks takes
// effect.
int onEventGroup(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::vector<std::pair<std::int32_t, std::string>> events;
    std::vector<std::int32_t> unknown;
    int r = sdbus().message_enter_container(message, 'a', "(isvu)");
    while (r >= 0 && (r = sdbus().message_enter_container(message, 'r', "isvu")) > 0) {
        // Both lists count, so a flood of unknown ids meets the limit as well.
        if (events.size() + unknown.size() >= kMaxIds) return tooMuch(error, userdata);
        std::int32_t id = 0;
        const char* event = nullptr;
        r = sdbus().message_read(message, "is", &id, &event);
        if (r >= 0) r = sdbus().message_skip(message, "vu");
        if (r >= 0) r = sdbus().message_exit_container(message);
        if (r < 0) break;
        // Unlike in Event, an unknown id is no error here: with rows 1 to 3, clicks on 2 and 9 are
        // answered with [9], and row 2 is still chosen.
        if (exists(*item, id))
            events.emplace_back(id, event);
        else
            unknown.push_back(id);
    }
    if (r >= 0) r = sdbus().message_exit_container(message);
    if (r < 0) return r;
    r = replyWith(message, [&](sd_bus_message* reply) {
        return sdbus().message_append_array(reply, 'i', unknown.data(),
                                            unknown.size() * sizeof(std::int32_t));
    });
    for (const auto& [id, event] : events)
        takeEvent(*item, id, event, *static_cast<SniMenuHandlers*>(userdata));
    return r;
}

// The rows are always up to date: nothing to rebuild before the menu opens.
int onAboutToShow(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::int32_t id = 0;
    const int r = sdbus().message_read(message, "i", &id);
    if (r < 0) return r;
    if (!exists(*item, id)) return invalidId(error);
    // False tells the host that it need not fetch the layout again. Changes are announced when
    // they happen, by the LayoutUpdated signal from SniItem::update.
    return sdbus().reply_method_return(message, "b", 0);
}

int onAboutToShowGroup(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(message, userdata, error);
    if (!item) return -ENOENT;
    std::span<const std::int32_t> asked;
    const int r = readIds(message, asked, userdata, error);
    if (r < 0) return r;
    std::vector<std::int32_t> unknown;
    for (const std::int32_t id : asked) {
        if (!exists(*item, id)) unknown.push_back(id);
    }
    return replyWith(message, [&](sd_bus_message* reply) {
        // The reply has two arrays: the ids whose rows need a new fetch, which is always empty,
        // then the unknown ones. The empty one must still be written, or the unknown ids would
        // land in its place.
        int appended = sdbus().message_append_array(reply, 'i', nullptr, 0);
        if (appended >= 0)
            appended = sdbus().message_append_array(reply, 'i', unknown.data(),
                                                    unknown.size() * sizeof(std::int32_t));
        return appended;
    });
}

// One getter for all four properties. Their values are the same for every item, so the destination
// is not looked up.
int getProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*,
                sd_bus_error*) {
    const std::string_view name(property);
    if (name == "Version") return sdbus().message_append(reply, "u", kProtocolVersion);
    if (name == "TextDirection") return sdbus().message_append(reply, "s", "ltr");
    if (name == "Status") return sdbus().message_append(reply, "s", "normal");
    // IconThemePath: the rows carry no icon names.
    return sdbus().message_append(reply, "as", 0);
}

// Marked with the library's format when exported.
sd_bus_vtable kMenuVtable[] = {
    sniVtableStart(),
    SD_BUS_PROPERTY("Version", "u", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", onGetLayout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", onGetGroupProperties,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetProperty", "is", "v", onGetProperty, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", onEvent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", onEventGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", onAboutToShow, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", onAboutToShowGroup, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// `handlers` is stored as a bare pointer and handed to each call, so it must outlive the slot. The
// caller owns the slot, and releasing it withdraws the object. The table must be marked before it
// is registered. Null means the export failed, and SniConnection::open then gives up the
// connection.
sd_bus_slot* exportSniMenu(sd_bus* bus, SniMenuHandlers* handlers) {
    markVtable(kMenuVtable);
    sd_bus_slot* slot = nullptr;
    if (sdbus().add_object_vtable(bus, &slot, sni::kMenuPath, sni::kMenuInterface, kMenuVtable, handlers) < 0)
        return nullptr;
    return slot;
}

}  // namespace quorvel::backend::x11
