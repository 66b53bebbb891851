// Who we are, as the window, the tray tip and the command line tell it.
#pragma once

#include "QuorvelVersion.h"

inline constexpr const char* ApplicationTitle = "Quorvel by Orvanek";
inline constexpr const char* ApplicationHint = "by Orvanek";
inline constexpr const char* ContactAddress = "quorvel-dev@lists.quorvel.org";
inline constexpr const char* CopyrightLine = "(c) 2026 The Quorvel developers";
inline constexpr const char* ProgramVersion = QUORVEL_VERSION;
