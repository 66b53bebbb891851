// The text of --help on Linux.
#include "app/CommandLine.h"

// Returns the whole help as one string, which main writes to the standard output before returning
// 0. The adjacent literals are joined into one, so each line has to carry its own line break. The
// option names, the 'on' and 'off' values and the 1 to 4 range are written out by hand and must be
// kept in step with what ParseCommandLine accepts.
std::string UsageText() {
    return "Usage: quorvel [OPTION]\n"
           "A small always-on-top monitor of free memory, swap and disk space.\n"
           "\n"
           "      --snapshot FILE.png  draw the window as it would start into FILE.png and exit\n"
           "                           (no window on the screen, no tray icon, settings only read)\n"
           "      --scale N            draw N times larger (1 to 4: 1.25, 1.5 ...); the monitor follows\n"
           "                           QUORVEL_SCALE, GDK_SCALE or Xft.dpi, and a snapshot draws at 1\n"
           "      --list-drives        print the drive letters and where they come from\n"
           "      --autostart on|off   start (or no longer start) the monitor at login, by\n"
           "                           writing or removing ~/.config/autostart/quorvel.desktop\n"
           "  -h, --help               show this help and exit\n"
           "      --version            show the version and exit\n"
           "\n"
           "Without an option the monitor starts; a second start brings the running one forward.\n"
           "Settings: $XDG_CONFIG_HOME/quorvel/HKEY_CURRENT_USER.reg (default ~/.config/quorvel).\n"
           "QUORVEL_SYSROOT=DIR reads /proc, /sys, /dev and the mounts below DIR instead of /.\n";
}
