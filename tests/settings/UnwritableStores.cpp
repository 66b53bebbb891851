/*
 * Builds a table of obstacles to saving the settings file and takes text snapshots of a config
 * home. A test picks a case, calls its arrange function on an existing config home, and compares
 * DescribeStore before and after the save. The arrange functions share the small path helpers,
 * which build the same paths as TempConfigHome.
 */
#include "tests/settings/UnwritableStores.h"

#include <sys/stat.h>

#include <algorithm>

#include "tests/settings/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder(const fs::path& home) { return home / "quorvel"; }
fs::path Hive(const fs::path& home) { return Folder(home) / "HKEY_CURRENT_USER.reg"; }

// The folder has to come first, since WriteFileBytes does not create it. Callers restrict
// permissions only after this returns.
void Store(const fs::path& home, const std::string& stored) {
    fs::create_directories(Folder(home));
    WriteFileBytes(Hive(home), stored);
}

}  // namespace

const std::vector<UnwritableStore>& UnwritableStores() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<UnwritableStore> cases = {
        {"ReadOnlyFile",
         [](const fs::path& home, const std::string& stored) {
             Store(home, stored);
             fs::permissions(Hive(home), fs::perms::owner_read);
         },
         false},
        {"ReadOnlyFolder",
         [](const fs::path& home, const std::string& stored) {
             Store(home, stored);
             // Entries can still be listed and opened, but without the write bit none can be
             // created, renamed or removed in the folder.
             fs::permissions(Folder(home), fs::perms::owner_read | fs::perms::owner_exec);
         },
         false},
        {"ConfigHomeIsAFile",
         [](const fs::path& home, const std::string&) {
             fs::remove_all(home);
             WriteFileBytes(home, "a file where the folder should be");
         },
         false},
        {"FullDisk", [](const fs::path& home, const std::string& stored) { Store(home, stored); }, true},
        {"DanglingLink",
         [](const fs::path& home, const std::string&) {
             fs::create_directories(Folder(home));
             // The folder "gone" is never created, so opening the link for writing cannot create
             // the target either.
             fs::create_symlink(home / "gone" / "HKEY_CURRENT_USER.reg", Hive(home));
         },
         false},
        {"LinkLoop",
         [](const fs::path& home, const std::string&) {
             fs::create_directories(Folder(home));
             // A relative target is resolved from the link's own folder, so this link names itself
             // and never reaches a file.
             fs::create_symlink("HKEY_CURRENT_USER.reg", Hive(home));
         },
         false},
        {"Fifo",
         [](const fs::path& home, const std::string&) {
             fs::create_directories(Folder(home));
             ::mkfifo(Hive(home).c_str(), 0600);
         },
         false},
        {"FolderInTheFilesPlace",
         [](const fs::path& home, const std::string&) { fs::create_directories(Hive(home)); }, false},
    };
    return cases;
}

std::string DescribeStore(const fs::path& configHome) {
    std::vector<std::string> lines;
    const auto describe = [&](const fs::path& path) {
        struct stat info {};
        // lstat looks at a link itself, so dangling and looping links are described too. A path
        // that is not there adds no line.
        if (::lstat(path.c_str(), &info) != 0) return;
        std::string line = path.lexically_relative(configHome.parent_path()).string() + " mode " +
                           std::to_string(info.st_mode & 07777) + " uid " + std::to_string(info.st_uid);
        if (S_ISLNK(info.st_mode)) line += " link to " + fs::read_symlink(path).string();
        if (S_ISDIR(info.st_mode)) line += " folder";
        if (S_ISFIFO(info.st_mode)) line += " fifo";
        // Only regular files are opened; reading a fifo with no writer would block.
        if (S_ISREG(info.st_mode)) line += " file: " + ReadFileBytes(path);
        lines.push_back(line);
    };
    // The iterator leaves out its starting folder, and when the config home is a file this is the
    // only line.
    describe(configHome);
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(configHome, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        describe(it->path());
    }
    // Directory order is unspecified, so sorting makes two snapshots comparable as strings.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}
