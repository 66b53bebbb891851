// The bus names, paths and interfaces of the StatusNotifierItem protocol.
#pragma once

namespace backend::x11::sni {

inline constexpr const char* watcherName = "org.kde.StatusNotifierWatcher";
inline constexpr const char* watcherPath = "/StatusNotifierWatcher";
inline constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";
inline constexpr const char* itemNamePrefix = "org.kde.StatusNotifierItem-";
inline constexpr const char* itemPath = "/StatusNotifierItem";
inline constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
inline constexpr const char* menuPath = "/MenuBar";
inline constexpr const char* menuInterface = "com.canonical.dbusmenu";

}  // namespace backend::x11::sni
