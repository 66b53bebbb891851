// Who we are, as the window, the tray tip and the command line tell it.
#pragma once

#include "QuorvelVersion.h"

inline constexpr const char* kApplicationTitle = "Quorvel by Orvanek";
inline constexpr const char* kApplicationHint = "by Orvanek";
// The subtitle ticker shows these two on the 140-pixel line under the title: keep them short.
inline constexpr const char* kContactAddress = "dev@quorvel.org";
inline constexpr const char* kCopyrightLine = "(c) 2026 Orvanek";
inline constexpr const char* kProgramVersion = QUORVEL_VERSION;
// The ticker's line ("Version 2.0"): the release the user knows, without the fix number.
inline constexpr const char* kTickerVersion = "Version " QUORVEL_VERSION_SHORT;
