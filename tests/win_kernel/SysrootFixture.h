// Test helpers: point the kernel services at a fixture tree, build temporary trees, set
// environment variables for the length of a test.
#pragma once

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win/kernel/KernelTesting.h"

namespace quorvel::testing {

inline std::string TestData() {
    const char* data = std::getenv("QUORVEL_TEST_DATA");
    return data ? data : "tests/data";
}

inline std::string FixtureRoot(const std::string& name) { return TestData() + "/sysroots/" + name; }

// Sets (or with nullopt unsets) an environment variable and puts the old value back at the end.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The kernel services see `root` as the machine for the life of this object.
class ScopedSysroot {
public:
    explicit ScopedSysroot(const std::string& root) : env_("QUORVEL_SYSROOT", root) {
        kernel::ResetKernelForTests();
    }
    ~ScopedSysroot() { kernel::ResetKernelForTests(); }
    ScopedSysroot(const ScopedSysroot&) = delete;
    ScopedSysroot& operator=(const ScopedSysroot&) = delete;

private:
    ScopedEnv env_;
};

// A temporary directory tree, removed at the end.
class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::ofstream(Path(relative), std::ios::binary | std::ios::trunc) << text;
    }
    void MakeDir(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }
    void Link(const std::string& relative, const std::string& target) const {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        std::filesystem::create_symlink(target, Path(relative));
    }
    // Copies a fixture tree (links as links) into this one.
    void CopyFixture(const std::string& name) const {
        std::filesystem::copy(
            FixtureRoot(name), root_,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }

    // A fixed disk `disk` with one partition numbered major:minor mounted at `mountPoint`;
    // returns its mountinfo line.
    std::string AddFixedPartition(const std::string& disk, unsigned major, unsigned minor,
                                  const std::string& mountPoint) const {
        const std::string partition = disk + "1";
        Write("sys/block/" + disk + "/removable", "0\n");
        Write("sys/block/" + disk + "/" + partition + "/partition", "1\n");
        const std::string number = std::to_string(major) + ":" + std::to_string(minor);
        Write("sys/block/" + disk + "/" + partition + "/dev", number + "\n");
        Link("sys/dev/block/" + number, "../../block/" + disk + "/" + partition);
        MakeDir(mountPoint.substr(1));
        return "1 0 " + number + " / " + mountPoint + " rw,relatime - ext4 /dev/" + partition + " rw\n";
    }

private:
    std::string root_;
};

}  // namespace quorvel::testing
