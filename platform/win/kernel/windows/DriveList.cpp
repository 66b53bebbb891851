// The drive list as Windows gives it: its letters and drive types, the root folder as the mount
// point, and the file system and label of the volume. Network drives are not asked for their
// volume, so that a dead server cannot stall the listing.
#include "platform/win/DriveList.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/win/Kernel.h"

namespace {

const char* TypeName(UINT type) {
    switch (type) {
    case DRIVE_FIXED: return "fixed";
    case DRIVE_REMOVABLE: return "removable";
    case DRIVE_REMOTE: return "remote";
    case DRIVE_CDROM: return "cdrom";
    case DRIVE_RAMDISK: return "ramdisk";
    default: return nullptr;
    }
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char code[5];
            std::snprintf(code, sizeof code, "\\%03o", byte);
            escaped.append(code);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace

void WriteDriveList(std::ostream& out) {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root{letter, ':', '\\'};
        const UINT type = GetDriveTypeA(root.c_str());
        const char* name = TypeName(type);
        if (name == nullptr) continue;
        char label[261] = "";
        char fileSystem[261] = "";
        if (type == DRIVE_REMOTE ||
            !GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, fileSystem,
                                   sizeof fileSystem)) {
            label[0] = fileSystem[0] = '\0';
        }
        out << letter << ":\t" << name << '\t' << Escaped(root) << '\t' << Escaped(fileSystem) << "\t["
            << Escaped(label) << "]\n";
    }
}
