// The text of --help on Windows: the same options; settings in the registry, no sysroot.
#include "app/CommandLine.h"

// Defines the same function, with the same signature, as the Linux text, so one program can link
// only one of the two. ParseCommandLine is common to both, which means that an option added or
// changed there has to be described in each text by hand. The backslashes of the registry path are
// doubled because they stand in a string literal; the user sees single ones.
std::string UsageText() {
    return "Usage: quorvel [OPTION]\n"
           "A small always-on-top monitor of free memory, swap and disk space.\n"
           "\n"
           "      --snapshot FILE.png  draw the window as it would start into FILE.png and exit\n"
           "                           (no window on the screen, no tray icon, settings only read)\n"
           "      --scale N            draw N times larger (1 to 4: 1.25, 1.5 ...); the monitor follows\n"
           "                           QUORVEL_SCALE or the display's text size, a snapshot draws at 1\n"
           "      --list-drives        print the drive letters Windows reports\n"
           "      --autostart on|off   start (or no longer start) the monitor at login\n"
           "  -h, --help               show this help and exit\n"
           "      --version            show the version and exit\n"
           "\n"
           "Without an option the monitor starts; a second start brings the running one forward.\n"
           "Settings: HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel in the registry.\n"
           "Text goes to the standard output when it is redirected (quorvel --help > help.txt),\n"
           "else into a message box.\n";
}
