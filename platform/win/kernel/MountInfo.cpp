/*
 * Turns mountinfo text into mount records and finds the mount that covers a path. The parser cuts
 * the text into lines and fields and drops a line at the first check it fails. The table takes the
 * records over, indexes them by parent number and mount point, and settles once whether they form
 * a tree. Lookups walk down that index from the root mount, or scan the list backwards when there
 * is no tree.
 */
#include "platform/win/kernel/MountInfo.h"

#include <algorithm>
#include <charconv>

namespace quorvel::kernel {

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Splits a line at single blanks; the kernel escapes blanks inside fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t blank = std::min(line.find(' '), line.size());
        if (blank > 0) fields.push_back(line.substr(0, blank));
        line.remove_prefix(std::min(blank + 1, line.size()));
    }
    return fields;
}

// The whole text must be a number that fits: "12x", "-1", an empty text and an overflowing value
// all fail.
bool ParseNumber(std::string_view text, unsigned& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

bool ParseDeviceNumber(std::string_view text, unsigned& major, unsigned& minor) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && ParseNumber(text.substr(0, colon), major) &&
           ParseNumber(text.substr(colon + 1), minor);
}

// The character after the folder must be a slash, so "/mnt2" is not within "/mnt"; "/" already
// ends in one and needs its own case.
bool IsWithin(std::string_view path, std::string_view folder) {
    if (folder == "/") return true;
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

std::string DecodeMountField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            const int code = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            // Three octal digits reach 511, so \777 is cut to the byte 255, while \040 gives 4 * 8
            // = 32, a blank.
            decoded.push_back(static_cast<char>(code & 0xFF));
            i += 3;
        } else {
            decoded.push_back(field[i]);
        }
    }
    return decoded;
}

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> entries;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));

        // id parent maj:min root mount-point options [optional...] - fstype source super-options
        const auto separator =
            std::find(fields.begin() + std::min<std::size_t>(fields.size(), 6), fields.end(), "-");
        // The search starts at the seventh field, so a "-" among the six fixed ones is not taken
        // for the separator. The type and source are read right after it, hence at least three
        // fields from there on; the super-options may be missing.
        if (fields.size() < 6 || separator == fields.end() || fields.end() - separator < 3) continue;
        MountEntry entry;
        if (!ParseNumber(fields[0], entry.Id) || !ParseNumber(fields[1], entry.ParentId)) continue;
        if (!ParseDeviceNumber(fields[2], entry.Major, entry.Minor)) continue;
        entry.MountPoint = DecodeMountField(fields[4]);
        if (entry.MountPoint.empty() || entry.MountPoint.front() != '/') continue;
        entry.Root = DecodeMountField(fields[3]);
        entry.FsType = DecodeMountField(separator[1]);
        entry.Source = DecodeMountField(separator[2]);
        entries.push_back(std::move(entry));
    }
    return entries;
}

MountTable::MountTable(std::vector<MountEntry> mounts) : mounts_(std::move(mounts)) {
    std::map<unsigned, std::size_t> byId;
    bool unique = true;
    // emplace stands before && so that each number is entered even after a duplicate has been
    // found.
    for (std::size_t i = 0; i < mounts_.size(); ++i) unique = byId.emplace(mounts_[i].Id, i).second && unique;
    bool rootFound = false;
    bool nested = true;
    for (std::size_t i = 0; i < mounts_.size(); ++i) {
        const MountEntry& mount = mounts_[i];
        const auto parent = byId.find(mount.ParentId);
        const bool parentOutside = mount.ParentId == mount.Id || parent == byId.end();
        // The kernel mounts on a folder of the parent: its mount point lies within the parent's.
        if (!parentOutside && !IsWithin(mount.MountPoint, mounts_[parent->second].MountPoint)) nested = false;
        if (mount.MountPoint == "/" && parentOutside) {
            root_ = i;
            rootFound = true;
        }
        if (!parentOutside) children_[{mount.ParentId, mount.MountPoint}] = i;
    }
    // An empty list has no root and so is no tree, which keeps ShownAt from indexing an empty
    // mounts_ with root_.
    tree_ = unique && rootFound && nested;
}

// Follows the chain of mounts stacked on `folder`, starting from `mount`, and gives the last one,
// or null when the first lookup finds nothing. The depth bound ends the walk even if parent
// numbers formed a loop.
const MountEntry* MountTable::OnTopAt(std::size_t mount, std::string_view folder) const {
    const MountEntry* top = nullptr;
    // A mount made on top of another at the same place has that one for its parent.
    for (int depth = 0; depth <= static_cast<int>(mounts_.size()); ++depth) {
        const auto child = children_.find({mounts_[mount].Id, folder});
        if (child == children_.end() || child->second == mount) break;
        mount = child->second;
        top = &mounts_[mount];
    }
    return top;
}

const MountEntry* MountTable::ShownAt(std::string_view path) const {
    if (!tree_) {
        const auto last = std::find_if(mounts_.rbegin(), mounts_.rend(),
                                       [path](const MountEntry& mount) { return mount.MountPoint == path; });
        return last == mounts_.rend() ? nullptr : &*last;
    }
    std::size_t current = root_;
    if (const MountEntry* top = OnTopAt(current, "/"))
        current = static_cast<std::size_t>(top - mounts_.data());
    // For "/mnt/a" this asks for "/mnt", then "/mnt/a". Say mount 2 sits on "/mnt/a" and mount 3,
    // made later, on "/mnt", both with parent 1: the first step moves to 3, the key (3, "/mnt/a")
    // is not found, and 3 is returned, not the hidden 2.
    for (std::size_t slash = path.find('/', 1); !path.empty(); slash = path.find('/', slash + 1)) {
        const std::string_view folder = path.substr(0, std::min(slash, path.size()));
        if (folder.size() > 1) {
            if (const MountEntry* top = OnTopAt(current, folder))
                current = static_cast<std::size_t>(top - mounts_.data());
        }
        if (slash == std::string_view::npos) break;
    }
    return &mounts_[current];
}

}  // namespace quorvel::kernel
