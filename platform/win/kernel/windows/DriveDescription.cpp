// A drive letter as Windows describes it: its root folder, the volume's file system and label.
#include "platform/win/DriveDescription.h"

#include "platform/win/Kernel.h"

DriveDescription DescribeDrive(char letter) {
    const std::string root{letter, ':', '\\'};
    DriveDescription description{root, {}, {}, {}};
    // A network drive is not asked for its volume: a dead server would stall the caller.
    if (GetDriveTypeA(root.c_str()) == DRIVE_REMOTE) return description;
    char label[261] = "";
    char fileSystem[261] = "";
    if (GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, fileSystem,
                              sizeof fileSystem)) {
        description.label = label;
        description.fileSystem = fileSystem;
    }
    return description;
}
