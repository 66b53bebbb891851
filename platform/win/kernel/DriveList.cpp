#include "platform/win/DriveList.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveLetters.h"
#include "platform/win/kernel/VolumeLabels.h"

using namespace quorvel::kernel;

namespace {

const char* TypeName(UINT type) {
    switch (type) {
    case DRIVE_FIXED: return "fixed";
    case DRIVE_REMOVABLE: return "removable";
    case DRIVE_REMOTE: return "remote";
    case DRIVE_CDROM: return "cdrom";
    case DRIVE_RAMDISK: return "ramdisk";
    default: return "unknown";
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
    for (const DriveEntry& drive : DriveLetters()) {
        out << drive.Letter << ":\t" << TypeName(drive.Type) << '\t' << Escaped(drive.MountPoint) << '\t'
            << Escaped(drive.FsType) << "\t[" << Escaped(VolumeLabelOfDevice(drive.DeviceName)) << "]\n";
    }
}
