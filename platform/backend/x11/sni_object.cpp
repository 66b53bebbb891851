#include "platform/backend/x11/sni_object.h"

#include <cerrno>
#include <string>

#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_pixmaps.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

std::string titleOf(const TrayIconSpec& spec) { return spec.tip.empty() ? "quorvel" : spec.tip; }

const SniItem* itemFor(sd_bus* bus, void* userdata, sd_bus_error* error) {
    auto* handlers = static_cast<SniObjectHandlers*>(userdata);
    const char* destination = nullptr;
    if (sd_bus_message* message = sdbus().get_current_message(bus))
        destination = sdbus().message_get_destination(message);
    const SniItem* item = handlers->find(destination ? destination : "");
    if (!item) sdbus().error_set_const(error, "org.freedesktop.DBus.Error.UnknownObject", "no such item");
    return item;
}

int appendPixmaps(sd_bus_message* reply, const Image& icon) {
    int r = sdbus().message_open_container(reply, 'a', "(iiay)");
    for (const SniPixmap& pixmap : sniPixmaps(icon)) {
        if (r < 0) return r;
        r = sdbus().message_open_container(reply, 'r', "iiay");
        if (r >= 0) r = sdbus().message_append(reply, "ii", pixmap.width, pixmap.height);
        if (r >= 0) r = sdbus().message_append_array(reply, 'y', pixmap.bytes.data(), pixmap.bytes.size());
        if (r >= 0) r = sdbus().message_close_container(reply);
    }
    return r < 0 ? r : sdbus().message_close_container(reply);
}

// Hosts show the title in bold and the text under it; the tip is one line, so it is the title.
int appendToolTip(sd_bus_message* reply, const TrayIconSpec& spec) {
    int r = sdbus().message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0) r = sdbus().message_append(reply, "s", "");
    if (r >= 0) r = appendPixmaps(reply, Image{});
    if (r >= 0) r = sdbus().message_append(reply, "ss", spec.tip.c_str(), "");
    return r < 0 ? r : sdbus().message_close_container(reply);
}

int getProperty(sd_bus* bus, const char*, const char*, const char* property, sd_bus_message* reply,
                void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(bus, userdata, error);
    if (!item) return -ENOENT;
    const TrayIconSpec& spec = item->spec();
    const std::string_view name(property);
    if (name == "Category") return sdbus().message_append(reply, "s", "ApplicationStatus");
    if (name == "Id") return sdbus().message_append(reply, "s", "quorvel");
    if (name == "Title") return sdbus().message_append(reply, "s", titleOf(spec).c_str());
    // A tray icon is shown exactly while it exists, and its picture never calls for attention:
    // always Active (Passive would let hosts hide it), so NewStatus is never due.
    if (name == "Status") return sdbus().message_append(reply, "s", "Active");
    if (name == "WindowId") return sdbus().message_append(reply, "i", 0);
    if (name == "ItemIsMenu") return sdbus().message_append(reply, "b", 0);
    if (name == "IconPixmap") return appendPixmaps(reply, spec.icon);
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return appendPixmaps(reply, Image{});
    if (name == "ToolTip") return appendToolTip(reply, spec);
    // Hosts that find a menu here draw it themselves and never ask for ContextMenu.
    if (name == "Menu") return sdbus().message_append(reply, "o", sni::kMenuPath);
    // The icon names and the folder of a theme of our own: the pictures come as pixmaps only.
    return sdbus().message_append(reply, "s", "");
}

// Activate is a left click, SecondaryActivate a middle one, ContextMenu a right one: the host
// has seen the press and release already, and asks for the click as a whole.
int onClick(sd_bus_message* message, void* userdata, sd_bus_error* error) {
    const SniItem* item = itemFor(sdbus().message_get_bus(message), userdata, error);
    if (!item) return -ENOENT;
    int x = 0, y = 0;
    const int r = sdbus().message_read(message, "ii", &x, &y);
    if (r < 0) return r;
    const std::string_view member(sdbus().message_get_member(message));
    MouseButton button = MouseButton::Left;
    if (member == "SecondaryActivate") button = MouseButton::Middle;
    if (member == "ContextMenu") button = MouseButton::Right;
    const SniClick click{item->id(), button, {x, y}};
    // Answered first: the click may open a menu whose own loop runs until it closes.
    const int replied = sdbus().reply_method_return(message, "");
    static_cast<SniObjectHandlers*>(userdata)->clicked(click);
    return replied;
}

// The wheel over the icon means nothing to the program.
int onScroll(sd_bus_message* message, void*, sd_bus_error*) {
    return sdbus().reply_method_return(message, "");
}

constexpr auto kChanges = 0;  // told by the protocol's own New* signals, not PropertiesChanged

// Marked with the library's format when exported.
sd_bus_vtable kItemVtable[] = {
    sniVtableStart(),
    SD_BUS_PROPERTY("Category", "s", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("Status", "s", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("WindowId", "i", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("OverlayIconName", "s", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("AttentionIconName", "s", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("AttentionMovieName", "s", getProperty, 0, kChanges),
    // Not in every description of the protocol, but hosts ask for it with the others.
    SD_BUS_PROPERTY("IconThemePath", "s", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", getProperty, 0, kChanges),
    SD_BUS_PROPERTY("ItemIsMenu", "b", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", getProperty, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", onClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", onClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", onClick, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", onScroll, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

sd_bus_slot* exportSniObject(sd_bus* bus, SniObjectHandlers* handlers) {
    markVtable(kItemVtable);
    sd_bus_slot* slot = nullptr;
    if (sdbus().add_object_vtable(bus, &slot, sni::kItemPath, sni::kItemInterface, kItemVtable, handlers) < 0)
        return nullptr;
    return slot;
}

}  // namespace quorvel::backend::x11
