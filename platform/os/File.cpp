/*
 * Wraps a descriptor that has one owner at a time: moving or releasing it leaves -1 behind, which
 * the destructor skips. Opening a file checks its type on the open descriptor, not on the path, so
 * what was checked is what gets read. Reads name their offset, while writes go on from the
 * descriptor's own position.
 */
#include "platform/os/File.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace quorvel::os {

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File File::OpenForReading(const std::string& path) { return Open(path, O_RDONLY); }

File File::Open(const std::string& path, int flags, mode_t mode) {
    // O_NONBLOCK makes the open of a FIFO return at once; on a regular file it changes nothing.
    File file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode));
    if (!file.IsOpen()) return file;
    struct stat info {};
    if (::fstat(file.fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // Assigning the empty File closes the descriptor; errno is set afterwards because that
        // close could change it.
        file = File();
        errno = EINVAL;
    }
    return file;
}

File File::OpenFolder(const std::string& path) {
    // O_DIRECTORY refuses anything else before it could block.
    return File(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
}

File File::CreateTemporary(std::string& pattern) { return File(::mkostemp(pattern.data(), O_CLOEXEC)); }

int File::Release() { return std::exchange(fd_, -1); }

// fd_ becomes -1 before close runs, so the destructor cannot close the number again after a
// failure, when it may already belong to another file.
bool File::Close() { return ::close(std::exchange(fd_, -1)) == 0; }

ssize_t File::ReadAt(char* buffer, std::size_t size, off_t offset) const {
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, size, offset);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool File::ReadAll(std::string& text, std::size_t limit) const {
    text.clear();
    if (fd_ < 0) return false;
    // Only what was read is appended: growing the string to its capacity first would clear every
    // byte of it.
    char chunk[4096];
    for (;;) {
        const ssize_t got = ReadAt(chunk, sizeof chunk, static_cast<off_t>(text.size()));
        if (got < 0) {
            text.clear();
            return false;
        }
        // Checked before appending: with a limit of 5000, a 5001-byte file gives 4096, then 905
        // bytes, and fails; one of exactly 5000 passes and ends on the next read of 0.
        if (text.size() + static_cast<std::size_t>(got) > limit) {
            text.clear();
            errno = EFBIG;
            return false;
        }
        if (got == 0) return true;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

bool File::WriteAll(std::string_view text) const {
    while (!text.empty()) {
        const ssize_t put = ::write(fd_, text.data(), text.size());
        // Nothing was written, so the same bytes are tried again.
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool File::Sync() const { return ::fsync(fd_) == 0; }

bool ReadWholeFile(const std::string& path, std::string& text) {
    return File::OpenForReading(path).ReadAll(text);
}

}  // namespace quorvel::os
