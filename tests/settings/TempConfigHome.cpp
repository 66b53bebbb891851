/*
 * Gives a test its own config home for the lifetime of one object. The constructor saves
 * XDG_CONFIG_HOME and points it into a new temporary directory; the destructor puts the variable
 * back and then deletes the directory. The variable belongs to the whole process, so objects whose
 * lifetimes overlap must be destroyed in reverse order.
 */
#include "tests/settings/TempConfigHome.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TempConfigHome::TempConfigHome() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-settings-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern holds the real directory name only after
    // this call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    // Kept one level below base_, so a test can replace the config home itself with a file and the
    // destructor still removes everything.
    root_ = base_ / "config";
    fs::create_directory(root_);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        // Tells a variable that was set but empty from one that was not set.
        hadConfig_ = true;
        savedConfig_ = old;
    }
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
}

TempConfigHome::~TempConfigHome() {
    if (hadConfig_) {
        ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    // Tests make things read-only; give the owner back every right before removing them.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(base_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Changing permissions follows links, which could reach outside the tree or fail on a
        // dangling one. A folder gets its rights before the increment descends into it.
        if (!it->is_symlink())
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::remove_all(base_, error);
}

void TempConfigHome::WriteHive(std::string_view text) const {
    fs::create_directories(Folder());
    WriteFileBytes(HiveFile(), text);
}

std::string TempConfigHome::ReadHive() const { return ReadFileBytes(HiveFile()); }

std::vector<std::string> TempConfigHome::FolderEntries() const {
    std::vector<std::string> names;
    std::error_code error;
    // A missing folder sets error and yields an empty list.
    for (const auto& entry : fs::directory_iterator(Folder(), error))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out buffered write errors; a failed open is caught here too.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}
