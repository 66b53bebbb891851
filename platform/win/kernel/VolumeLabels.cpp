#include "platform/win/kernel/VolumeLabels.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

#include "platform/win/kernel/SystemRoot.h"

namespace quorvel::kernel {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DecodeLabelEscapes(std::string_view name) {
    std::string label;
    label.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexValue(name[i + 2]) >= 0 &&
            HexValue(name[i + 3]) >= 0) {
            label.push_back(static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3])));
            i += 3;
        } else {
            label.push_back(name[i]);
        }
    }
    return label;
}

std::string VolumeLabelOfDevice(const std::string& deviceName) {
    if (deviceName.empty()) return {};
    const std::string directory = UnderRoot("/dev/disk/by-label");
    std::vector<std::string> matches;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            // The links read "../../sda1"; compare names rather than resolving, so that a
            // fixture tree needs no device nodes.
            const std::string target = ReadLinkText(directory + "/" + name);
            const std::size_t slash = target.rfind('/');
            if (target.substr(slash == std::string::npos ? 0 : slash + 1) == deviceName)
                matches.push_back(name);
        }
        ::closedir(dir);
    }
    if (matches.empty()) return {};
    // Two labels for one device only happen in a stale directory; pick one the same way each time.
    return DecodeLabelEscapes(*std::min_element(matches.begin(), matches.end()));
}

}  // namespace quorvel::kernel
