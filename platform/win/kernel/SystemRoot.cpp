/*
 * Prefixes machine paths with a root taken from the environment and wraps a few path queries that
 * report failure as an empty string or false. The root is cached until it is forgotten, so a
 * changed variable has no effect before then.
 */
#include "platform/win/kernel/SystemRoot.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
        // An empty root is cached as well, since the optional tells "not read yet" from "read and
        // empty".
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

std::string ReadLinkText(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0) return {};
    // readlink writes no terminating zero, so the length has to be passed on.
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string CanonicalPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace quorvel::kernel
