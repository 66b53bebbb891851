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

// The length of the UTF-8 sequence at text[at], or 0 when none starts there: no overlong forms,
// no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// The path as a terminal can show it: bytes that are not printable UTF-8 as \xNN.
std::string Shown(std::string_view path) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = Utf8SequenceAt(path, at);
        const auto c = static_cast<unsigned char>(path[at]);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
            ++at;
        } else {
            shown.append(path.substr(at, length));
            at += length;
        }
    }
    return shown;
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

std::string AutostartRefusal(const std::string& program) {
    // The entry is a UTF-8 file whose lines hold no control characters: a launcher reading such a
    // path would look for another file, or take the rest of the line for another key.
    for (std::size_t at = 0; at < program.size();) {
        const std::size_t length = Utf8SequenceAt(program, at);
        if (length == 0) return "its path holds a byte that is not UTF-8: " + Shown(program);
        const auto c = static_cast<unsigned char>(program[at]);
        if (c < 0x20 || c == 0x7F) return "its path holds a control character: " + Shown(program);
        at += length;
    }
    return {};
}

std::string AutostartEntryText(const std::string& program) {
    if (!AutostartRefusal(program).empty()) return {};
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

bool EnableAutostart(std::string& error, bool* refused) {
    if (refused) *refused = false;
    const std::string program = OwnProgram();
    if (program.empty() || program.ends_with(" (deleted)")) {
        error = "cannot tell where the program file is";
        return false;
    }
    if (const std::string refusal = AutostartRefusal(program); !refusal.empty()) {
        error = "the program cannot be started from a login entry: " + refusal;
        if (refused) *refused = true;
        return false;
    }
    const std::string text = AutostartEntryText(program);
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
