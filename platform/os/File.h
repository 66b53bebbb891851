// The one type for the program's open files and folders, closing itself, and the one whole-file
// read. Files are opened without blocking and only a regular file counts where a file is meant:
// a FIFO, socket or device put in a file's place is unusable, never waited on (opening a FIFO for
// reading would otherwise block until some writer came along).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace quorvel::os {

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
    // Opens with these open(2) flags (O_CREAT, O_EXCL and O_NOFOLLOW among them) and mode;
    // close-on-exec and non-blocking are always added. Not open when the path names anything but
    // a regular file; errno tells why (EINVAL for something that is not a regular file).
    static File Open(const std::string& path, int flags, mode_t mode = 0);
    // Opens a folder for reading its entries, locking it or syncing it; not open for anything else.
    static File OpenFolder(const std::string& path);
    // Creates a new private file named after `pattern`, whose last six characters are "XXXXXX"
    // (mkstemp's rule); `pattern` becomes the name the file was given.
    static File CreateTemporary(std::string& pattern);
    // Takes over a descriptor that a call this type does not wrap has opened (-1: not open).
    static File Adopt(int fd) { return File(fd); }

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // Hands the descriptor over to the caller, who closes it.
    int Release();
    // Closes now; false when close reports an error, which can be the first sign of a write that
    // failed late (a full disk on a network file system). Not open afterwards either way.
    bool Close();

    // Replaces `text` with what the file holds from offset 0 on (pseudo files report size 0, so
    // this reads to the end rather than trusting the size); false, with `text` empty, on a read
    // error or (errno EFBIG) when there is more than `limit` bytes. Reuses the string's storage.
    bool ReadAll(std::string& text, std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    // One read at `offset`: the bytes read, 0 at the end of the file, -1 on an error.
    ssize_t ReadAt(char* buffer, std::size_t size, off_t offset) const;
    // Writes all of `text`, going on after interrupted and partial writes.
    bool WriteAll(std::string_view text) const;
    // Waits until what was written is on disk.
    bool Sync() const;

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The whole of a regular file (see File::ReadAll); false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace quorvel::os
