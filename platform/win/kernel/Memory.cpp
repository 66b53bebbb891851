// GlobalMemoryStatusEx over /proc/meminfo.
#include <optional>
#include <string>

#include "platform/os/File.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/MemInfo.h"
#include "platform/win/kernel/SystemRoot.h"

using namespace quorvel::kernel;
using quorvel::os::File;

namespace {

// The meminfo file stays open between readings: each reading is a read from offset 0, which
// makes the kernel write out the figures of that moment, so one call replaces open, read, read
// to the end and close. A fixture file rewritten in place reads the same way.
std::optional<File>& MemInfoFile() {
    static std::optional<File> file;
    return file;
}

// The record from the file's text, reading only as far as needed: once the complete lines read
// so far hold every field, the rest of the file cannot change the record (the first of repeated
// names counts).
MemInfo ReadMemInfo() {
    std::optional<File>& file = MemInfoFile();
    if (!file || !file->IsOpen()) file = File::OpenForReading(UnderRoot("/proc/meminfo"));
    if (!file->IsOpen()) return {};
    // Kept between calls so that nothing is allocated: read twice a second per gauge.
    static MemInfoReader reader;
    char chunk[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = file->ReadAt(chunk, sizeof chunk, offset);
        if (got < 0) {
            // Opened anew next time, in case the file went away under the descriptor.
            file.reset();
            reader.Finish();
            return {};
        }
        if (got == 0) return reader.Finish();
        offset += got;
        if (reader.Add(std::string_view(chunk, static_cast<std::size_t>(got)))) return reader.Finish();
    }
}

}  // namespace

namespace quorvel::kernel {

void ForgetMemInfoFile() { MemInfoFile().reset(); }

}  // namespace quorvel::kernel

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* lpBuffer) {
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpBuffer = MemoryStatusFromMemInfo(ReadMemInfo());
    return TRUE;
}
