/*
 * Fills the Atoms members from a single request, expanding one macro list twice: first into names,
 * then into assignments that read the results back by position.
 */
#include "platform/backend/x11/x11_atoms.h"

#include <string>
#include <vector>

namespace quorvel::backend::x11 {

void Atoms::intern(Display* display, int screen) {
    // Both strings must outlive the XInternAtoms call, since names holds only their c_str
    // pointers.
    const std::string tray = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const std::string xsettings = "_XSETTINGS_S" + std::to_string(screen);
    std::vector<const char*> names = {
#define QUORVEL_X11_ATOM_NAME(name) #name,
        QUORVEL_X11_ATOMS(QUORVEL_X11_ATOM_NAME)
#undef QUORVEL_X11_ATOM_NAME
    };
    names.push_back(tray.c_str());
    names.push_back(xsettings.c_str());

    std::vector<Atom> atoms(names.size(), None);
    // False has the server create atoms that don't exist yet.
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False,
                 atoms.data());
    // Must follow the order in which names was filled, the two selections last.
    std::size_t i = 0;
#define QUORVEL_X11_ASSIGN_ATOM(name) name = atoms[i++];
    QUORVEL_X11_ATOMS(QUORVEL_X11_ASSIGN_ATOM)
#undef QUORVEL_X11_ASSIGN_ATOM
    traySelection = atoms[i++];
    xsettingsSelection = atoms[i++];
}

}  // namespace quorvel::backend::x11
