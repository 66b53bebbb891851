#include "core/GaugeTip.h"

#include <algorithm>
#include <limits>

#include "core/MonitorCore.h"
#include "core/MonitorSlots.h"
#include "core/Utils.h"

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// The free share in whole percent, rounded as the gauges round their used share.
std::string ShareFree(std::uint64_t free, std::uint64_t total) {
    if (total == 0 || total == kUnknown) return {};
    return " (" + std::to_string(UsedPercent(total, total - std::min(free, total))) + "%)";
}

// A label or a path may hold any byte; a control character would break the tip's lines.
std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return shown;
}

// Free, used and total of a memory source, in the unit its gauge shows.
std::string MemoryLines(const char* title, std::uint64_t free, std::uint64_t total, std::uint8_t precision) {
    const std::uint64_t used = total - std::min(free, total);
    return std::string(title) + "\nFree: " + FormatSize(free, precision, true) + ShareFree(free, total) +
           "\nUsed: " + FormatSize(used, precision, true) + "\nTotal: " + FormatSize(total, precision, true);
}

std::string DriveText(const TGaugeTipFigures& figures) {
    const DriveDescription& drive = figures.Drive;
    const char letter = DriveLetter(figures.Source);
    // Windows names the drive by its root, "C:\"; elsewhere the letter is ours and the mount point
    // tells what it is.
    const bool rootNamesLetter = drive.root.size() >= 2 && drive.root[0] == letter && drive.root[1] == ':';
    std::string text =
        rootNamesLetter ? Printable(drive.root) : std::string{letter, ':', ' '} + Printable(drive.root);
    if (!drive.fileSystem.empty()) text += "\nType: " + Printable(drive.fileSystem);
    if (!drive.device.empty()) text += "\nDevice: " + Printable(drive.device);
    if (!drive.label.empty()) text += "\nLabel: " + Printable(drive.label);
    if (figures.Failed) return text + "\nCannot be read now";
    text +=
        "\nFree for you: " + FormatSize(figures.Free, 1, false) + ShareFree(figures.Free, figures.Capacity);
    text += "\nTotal: " +
            (figures.Capacity == kUnknown ? std::string("unknown") : FormatSize(figures.Capacity, 1, false));
    return text;
}

}  // namespace

std::string GaugeTipText(const TGaugeTipFigures& figures) {
    const TMemoryStatus& memory = figures.Memory;
    switch (figures.Source) {
    case srcMemoryLoad: {
        const std::uint64_t used = memory.TotalPhys - std::min(memory.AvailPhys, memory.TotalPhys);
        return "Memory load: " + std::to_string(memory.MemoryLoad) + "%\nUsed: " + FormatSize(used, 1, true) +
               "\nTotal: " + FormatSize(memory.TotalPhys, 1, true);
    }
    case srcPhysical: return MemoryLines("Physical memory", memory.AvailPhys, memory.TotalPhys, 1);
    case srcSwap:
        if (memory.TotalPageFile == 0) return "Swap\nNo swap space";
        return MemoryLines("Swap", memory.AvailPageFile, memory.TotalPageFile, 0);
    default: return DriveText(figures);
    }
}
