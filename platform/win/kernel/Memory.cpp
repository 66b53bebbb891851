// GlobalMemoryStatusEx over /proc/meminfo.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/MemInfo.h"
#include "platform/win/kernel/SystemRoot.h"

using namespace quorvel::kernel;

namespace {

// The meminfo file stays open between readings: each reading is a read from offset 0, which
// makes the kernel write out the figures of that moment, so one call replaces open, read, read
// to the end and close. A fixture file rewritten in place reads the same way.
int& MemInfoDescriptor() {
    static int fd = -1;
    return fd;
}

void CloseMemInfo() {
    int& fd = MemInfoDescriptor();
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The record from the file's text, reading only as far as needed: once the complete lines read
// so far hold every field, the rest of the file cannot change the record (the first of repeated
// names counts). A line cut at the end of a read waits for the next read.
MemInfo ReadMemInfo() {
    int& fd = MemInfoDescriptor();
    if (fd < 0) fd = ::open(UnderRoot("/proc/meminfo").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    // Kept between calls so that the text's storage is reused: read twice a second per gauge.
    static std::string text;
    text.clear();
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Opened anew next time, in case the file went away under the descriptor.
            CloseMemInfo();
            return {};
        }
        if (got == 0) return ParseMemInfo(text);
        text.append(chunk, static_cast<std::size_t>(got));
        const std::size_t lastLineEnd = text.rfind('\n');
        if (lastLineEnd == std::string::npos) continue;
        const MemInfo info = ParseMemInfo(std::string_view(text).substr(0, lastLineEnd + 1));
        if (HasEveryField(info)) return info;
    }
}

}  // namespace

namespace quorvel::kernel {

void ForgetMemInfoFile() { CloseMemInfo(); }

}  // namespace quorvel::kernel

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* lpBuffer) {
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpBuffer = MemoryStatusFromMemInfo(ReadMemInfo());
    return TRUE;
}
