// The one way the program opens its files (all but the settings file, which the settings store
// keeps itself): never blocking, and only a regular file where a file is meant. A FIFO, socket or
// device put in a file's place is unusable, never waited on: opening a FIFO for reading would
// otherwise block until some writer came along.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>

namespace quorvel::kernel {

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens a regular file for reading.
    static File OpenForReading(const std::string& path);
    // Opens with these open(2) flags (O_CREAT and O_NOFOLLOW among them) and mode; close-on-exec
    // and non-blocking are always added. Not open when the path names anything but a regular file.
    static File Open(const std::string& path, int flags, mode_t mode = 0);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Hands the descriptor over to the caller, who closes it.
    int Release();

    // Replaces `text` with what the file holds from offset 0 on (pseudo files report size 0, so
    // this reads to the end rather than trusting the size); false, with `text` empty, on a read
    // error or when there is more than `limit` bytes. Reuses the string's storage.
    bool ReadAll(std::string& text, std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    // One read at `offset`: the bytes read, 0 at the end of the file, -1 on an error.
    ssize_t ReadAt(char* buffer, std::size_t size, off_t offset) const;

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The whole of a regular file (see File::ReadAll); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace quorvel::kernel
