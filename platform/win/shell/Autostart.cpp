#include "platform/win/Autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/UserFolders.h"

namespace {

using quorvel::os::File;
using quorvel::os::FolderOf;
using quorvel::os::MakePrivateFolders;

std::string Failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// The running program's own file, as an absolute path.
std::string OwnProgram() {
    std::vector<char> target(4096);
    const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
    return std::string(target.data(), static_cast<std::size_t>(length));
}

// One argument of an Exec line: quoted when it holds a character the launcher would take apart,
// with the escapes of the quoted form and then those of a string value; a percent sign doubled,
// as the launcher would expand it otherwise.
std::string ExecArgument(const std::string& argument) {
    constexpr std::string_view kReserved = " \t\"'\\><~|&;$*?#()`";
    std::string quoted;
    bool needsQuotes = argument.empty();
    for (const char c : argument) {
        if (kReserved.find(c) != std::string_view::npos) needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    if (!needsQuotes) return quoted;
    std::string value = "\"";
    for (const char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value + "\"";
}

// Replaces `path` with exactly `text`: a reader sees the old file or the new one, never a part.
bool ReplaceFile(const std::string& path, std::string_view text, std::string& error) {
    const std::string folder = FolderOf(path);
    std::string temporary = folder + "/.quorvel.desktop.XXXXXX";
    File file = File::CreateTemporary(temporary);
    if (!file.IsOpen()) {
        error = Failure("cannot write in", folder);
        return false;
    }
    bool written = file.WriteAll(text) && file.Sync();
    int cause = errno;
    // Close can be the first to report a delayed write error.
    if (!file.Close() && written) {
        written = false;
        cause = errno;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        cause = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        errno = cause;
        error = Failure("cannot write", path);
        return false;
    }
    // The rename itself is durable only once the folder is.
    if (const File folderFile = File::OpenFolder(folder); folderFile.IsOpen()) (void)folderFile.Sync();
    return true;
}

}  // namespace

std::string AutostartEntryPath() { return quorvel::os::ConfigHome() + "/autostart/quorvel.desktop"; }

std::string AutostartEntryText(const std::string& program) {
    for (const char c : program) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return {};
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quorvel\n"
           "Comment=Free memory, swap and disk space in a small always-on-top window\n"
           "Exec=" +
           ExecArgument(program) +
           "\n"
           "Icon=quorvel\n"
           "Terminal=false\n";
}

bool EnableAutostart(std::string& error) {
    const std::string program = OwnProgram();
    if (program.empty() || program.ends_with(" (deleted)")) {
        error = "cannot tell where the program file is";
        return false;
    }
    const std::string text = AutostartEntryText(program);
    if (text.empty()) {
        error = "the program's path cannot go into an autostart entry: " + program;
        return false;
    }
    const std::string path = AutostartEntryPath();
    if (!MakePrivateFolders(FolderOf(path))) {
        error = Failure("cannot make the folder", FolderOf(path));
        return false;
    }
    return ReplaceFile(path, text, error);
}

bool DisableAutostart(std::string& error) {
    const std::string path = AutostartEntryPath();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = Failure("cannot remove", path);
    return false;
}
