// The bus names, paths and interfaces of the StatusNotifierItem protocol.
#pragma once

namespace quorvel::backend::x11::sni {

inline constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
inline constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kItemNamePrefix = "org.kde.StatusNotifierItem-";
// Shared by the whole process, so the path can't tell items apart; itemFor looks the item up by
// the bus name called.
inline constexpr const char* kItemPath = "/StatusNotifierItem";
inline constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// Handed to hosts as the item's Menu property, typed "o", so it must stay a valid object path.
inline constexpr const char* kMenuPath = "/MenuBar";
inline constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

}  // namespace quorvel::backend::x11::sni
