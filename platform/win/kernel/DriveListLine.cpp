/*
 * Formats one drive as a line of text. Mount point, file system, label and device pass through
 * Escaped, so a tab or newline inside a name cannot split a column or the line.
 */
#include "platform/win/kernel/DriveListLine.h"

#include <cstdio>
#include <string>

#include "platform/win/Kernel.h"

namespace quorvel::kernel {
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
        // A signed char would make bytes from 0x80 up, as in UTF-8 text, negative and thus
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            // Backslash, three octal digits and NUL: a tab gives \011, and the highest byte
            // escaped, 0x7F, gives \177.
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

void WriteDriveLine(std::ostream& out, char letter, UINT type, std::string_view mountPoint,
                    std::string_view fsType, std::string_view label, std::optional<std::string_view> device) {
    out << letter << ":\t" << TypeName(type) << '\t' << Escaped(mountPoint) << '\t' << Escaped(fsType)
        << "\t[" << Escaped(label) << ']';
    if (device) out << '\t' << Escaped(*device);
    out << '\n';
}

}  // namespace quorvel::kernel
