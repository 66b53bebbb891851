// The drive list as Windows gives it: its letters and drive types, the root folder as the mount
// point, and the file system and label of the volume. Network drives are not asked for their
// volume, so that a dead server cannot stall the listing.
#include "platform/win/DriveList.h"

#include <ostream>
#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveListLine.h"

void WriteDriveList(std::ostream& out) {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root{letter, ':', '\\'};
        const UINT type = GetDriveTypeA(root.c_str());
        // Letters without a drive, or with one Windows cannot name, are left out.
        if (type < DRIVE_REMOVABLE || type > DRIVE_RAMDISK) continue;
        char label[261] = "";
        char fileSystem[261] = "";
        if (type == DRIVE_REMOTE || !GetVolumeInformationA(root.c_str(), label, sizeof label, nullptr,
                                                           nullptr, nullptr, fileSystem, sizeof fileSystem)) {
            label[0] = fileSystem[0] = '\0';
        }
        quorvel::kernel::WriteDriveLine(out, letter, type, root, fileSystem, label);
    }
}
