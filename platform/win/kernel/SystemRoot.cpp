#include "platform/win/kernel/SystemRoot.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace quorvel::kernel {

namespace {

std::optional<std::string>& CachedRoot() {
    static std::optional<std::string> root;
    return root;
}

}  // namespace

const std::string& SystemRoot() {
    std::optional<std::string>& root = CachedRoot();
    if (!root) {
        const char* value = std::getenv("QUORVEL_SYSROOT");
        std::string text = value ? value : "";
        while (!text.empty() && text.back() == '/') text.pop_back();
        root = std::move(text);
    }
    return *root;
}

std::string UnderRoot(std::string_view absolutePath) {
    std::string path = SystemRoot();
    path.append(absolutePath);
    return path;
}

void ForgetSystemRoot() { CachedRoot().reset(); }

bool ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Pseudo files report size 0, so read until the end rather than trusting fstat. Only what was
    // read is appended: growing the string to its capacity first would clear every byte of it.
    char chunk[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

std::string ReadLinkText(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string CanonicalPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace quorvel::kernel
