// Any mountinfo text parses without fault into entries with absolute mount points, and every mount
// point leads to one of the table's mounts, whatever tree (or none) the numbers make.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/kernel/MountInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : quorvel::kernel::ParseMountInfo(text)) {
        if (entry.MountPoint.empty() || entry.MountPoint.front() != '/' || entry.FsType.empty()) std::abort();
    }
    const quorvel::kernel::MountTable table(quorvel::kernel::ParseMountInfo(text));
    for (const auto& entry : table.Mounts()) {
        const quorvel::kernel::MountEntry* shown = table.ShownAt(entry.MountPoint);
        if (shown == nullptr || shown < table.Mounts().data() ||
            shown >= table.Mounts().data() + table.Mounts().size())
            std::abort();
    }
    // Decoding never grows a field.
    if (quorvel::kernel::DecodeMountField(text).size() > size) std::abort();
    return 0;
}
