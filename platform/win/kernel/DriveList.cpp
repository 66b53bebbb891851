/*
 * Writes the drive map as text, one line for each entry in the map's own order, joining the
 * entry's fields with its volume label and mount source.
 */
#include "platform/win/DriveList.h"

#include <ostream>

#include "platform/win/kernel/DriveLetters.h"
#include "platform/win/kernel/DriveListLine.h"
#include "platform/win/kernel/DriveSource.h"
#include "platform/win/kernel/VolumeLabels.h"

using namespace quorvel::kernel;

void WriteDriveList(std::ostream& out) {
    for (const DriveEntry& drive : DriveLetters())
        WriteDriveLine(out, drive.Letter, drive.Type, drive.MountPoint, drive.FsType,
                       VolumeLabelOfDevice(drive.DeviceName), DriveDevice(drive));
}
