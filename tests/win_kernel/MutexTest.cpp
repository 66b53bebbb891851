// Named mutexes: lock files in the user's runtime directory, held by live processes only.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Kernel.h"
#include "tests/support/SimultaneousStarts.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedEnv;
using quorvel::testing::TempTree;

namespace {

// The blanks stay as they are in the lock file's name; the FIFO test below builds that path by
// hand and depends on it.
constexpr const char* kName = "Quorvel by Orvanek";

class NamedMutex : public ::testing::Test {
protected:
    // Mode 0700 is needed: a runtime directory open to others is passed over, and the lock files
    // would go elsewhere.
    NamedMutex() : runtime_("XDG_RUNTIME_DIR", tree_.Root()) { ::chmod(tree_.Root().c_str(), 0700); }

    // Has to stay above runtime_, since members are set up in the order of declaration and
    // runtime_ takes its path from this one.
    TempTree tree_;
    ScopedEnv runtime_;
};

TEST_F(NamedMutex, OpensOnlyWhileAHolderLives) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    const HANDLE created = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(created, 0u);
    // The failed open left ERROR_FILE_NOT_FOUND behind, so a successful create has to set
    // ERROR_SUCCESS itself. Callers tell a new mutex from a found one by this value alone, as both
    // give a handle.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName);
    EXPECT_NE(opened, 0u);
    EXPECT_TRUE(CloseHandle(opened));

    // Another create of the same name finds it, as in a second process.
    const HANDLE again = CreateMutexA(nullptr, FALSE, kName);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(again));

    // The lock file stays behind once the holder is gone, but it is no mutex any more.
    EXPECT_TRUE(CloseHandle(created));
    // The other two handles are closed already, so this was the last hold on the mutex. A leftover
    // file must count neither here nor for the create that follows.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName), 0u);
    const HANDLE recreated = CreateMutexA(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(recreated);
}

TEST_F(NamedMutex, IsSeenByOtherProcessesUntilItsHolderEnds) {
    // One pipe for each direction: the child reports that it holds the mutex, and then stays alive
    // until the parent writes to it.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char created = CreateMutexA(nullptr, FALSE, kName) != 0 ? 'y' : 'n';
        (void)!::write(fromChild[1], &created, 1);
        char done = 0;
        (void)!::read(toChild[0], &done, 1);
        ::_exit(0);  // never closes the handle: the end of the process releases it
    }
    char created = 0;
    // Waits for the child's report; without it the open below could run before the mutex exists.
    ASSERT_EQ(::read(fromChild[0], &created, 1), 1);
    ASSERT_EQ(created, 'y');

    const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName);
    EXPECT_NE(opened, 0u);
    // Closed before the child ends, so that the last check cannot find a hold of the parent's own.
    CloseHandle(opened);

    const char done = 'x';
    (void)!::write(toChild[1], &done, 1);
    // The child has to be gone before the check below, as its hold lasts until it ends; waitpid
    // returns only then.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName), 0u);
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

TEST_F(NamedMutex, NamesNeverLeaveTheDirectory) {
    // The handles stay open to the end. Were each closed at once, two names sharing one file would
    // both count as new and the clash would go unseen.
    std::vector<HANDLE> handles;
    // "a/b" and "a%2Fb" are a pair: if a slash were written as %2F and a percent sign left alone,
    // both would give the same file.
    for (const char* name : {"../../escape", "a/b", "..", "back\\slash", "a%2Fb"}) {
        handles.push_back(CreateMutexA(nullptr, FALSE, name));
        ASSERT_NE(handles.back(), 0u) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS))
            << name << " shares a file with another name";
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Root())) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    // One regular file for each name, directly in the directory: none shared, and no subfolder
    // made for "a/b".
    EXPECT_EQ(files, 5);
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(tree_.Root()).parent_path().parent_path() / "escape"));
    for (const HANDLE handle : handles) CloseHandle(handle);
}

// Something other than a regular file at the lock path makes no mutex, and is never waited on
// (a FIFO opened for reading would wait for a writer).
TEST_F(NamedMutex, AFifoAtTheLockPathIsNoMutex) {
    // The display has a part in which mutex a name means. With none set, the lock file is "mutex-"
    // and the name, the path where the FIFO is put.
    ScopedEnv display("DISPLAY", std::nullopt);
    ASSERT_EQ(::mkfifo(tree_.Path("mutex-Quorvel by Orvanek").c_str(), 0600), 0);
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName), 0u);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, kName), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Named objects belong to one display, as Windows names belong to one session; the spellings
// of one display name one mutex.
TEST_F(NamedMutex, IsPerDisplay) {
    // Optional, so that the setting of one case can be ended and the next begun inside the loop.
    std::optional<ScopedEnv> display;
    display.emplace("DISPLAY", ":0");
    const HANDLE created = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(created, 0u);
    struct Case {
        std::optional<std::string> display;
        bool seen;
    };
    // The screen after the dot does not count, and "unix:0" is the same display as ":0". ":10"
    // must not match by its beginning, and the same number on another host is another display.
    const Case cases[] = {{":0", true},  {":0.0", true}, {"unix:0", true},  {"unix:0.1", true},
                          {":1", false}, {":10", false}, {"host:0", false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display.value_or("(none)"));
        display.reset();
        display.emplace("DISPLAY", c.display);
        const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName);
        EXPECT_EQ(opened != 0, c.seen);
        if (opened) CloseHandle(opened);
        const HANDLE again = CreateMutexA(nullptr, FALSE, kName);
        ASSERT_NE(again, 0u);
        // On another display the same name is free, so the create makes a second mutex beside the
        // first. It is closed at once, which leaves only the one on ":0" for the next case.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.seen ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS));
        CloseHandle(again);
    }
    CloseHandle(created);
}

// Starts released at the same moment, many rounds: exactly one of them takes the mutex, however
// the looks and the creations interleave, and no one looking for it makes a creator fail.
TEST_F(NamedMutex, ExactlyOneOfManySimultaneousCreatorsTakesIt) {
    constexpr int kStarts = 20;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // One letter for each start: w took the mutex, s saw that another has it, f got no handle
        // at all.
        const std::string outcomes = quorvel::testing::RunSimultaneousStarts(kStarts, [] {
            // As the guard does it: look, and only when there is none, create.
            if (OpenMutexA(MUTEX_ALL_ACCESS, FALSE, kName) != 0) return 's';
            // The handle is not closed here, so the winner keeps its hold while slower starts are
            // still looking.
            const HANDLE handle = CreateMutexA(nullptr, FALSE, kName);
            return handle == 0 ? 'f' : GetLastError() == ERROR_SUCCESS ? 'w' : 's';
        });
        ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(kStarts));
        // None would mean that the starts took each other for the holder and all gave way; two
        // would mean that two go on side by side.
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'w'), 1) << outcomes;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'f'), 0) << outcomes;
    }
}

TEST_F(NamedMutex, RefusesNamesThatCannotBeFiles) {
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, ""), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, nullptr), 0u);
    // File names on the usual Linux file systems end at 255 bytes, so 300 characters cannot become
    // a lock file.
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, std::string(300, 'n').c_str()), 0u);
}

TEST(CloseHandle, RefusesUnknownHandlesAndAcceptsPseudoHandles) {
    EXPECT_FALSE(CloseHandle(0x7777));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The pseudo handles stand for the caller itself and hold nothing to release, so closing them
    // succeeds and does nothing.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

// Without $XDG_RUNTIME_DIR the lock files go to a private directory under $TMPDIR.
class MutexDirectory : public ::testing::Test {
protected:
    // Only the path is worked out here. The directory is not made, so that each test can leave
    // that to CreateMutexA or put something unsuitable in its place.
    MutexDirectory()
        : runtime_("XDG_RUNTIME_DIR", std::nullopt),
          tmp_("TMPDIR", tree_.Root()),
          directory_(tree_.Root() + "/quorvel-" + std::to_string(::getuid())) {}

    TempTree tree_;
    ScopedEnv runtime_;
    ScopedEnv tmp_;
    std::string directory_;
};

TEST_F(MutexDirectory, IsMadePrivate) {
    const HANDLE handle = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(handle, 0u);
    struct stat info {};
    ASSERT_EQ(::lstat(directory_.c_str(), &info), 0);
    // Compares all nine permission bits, so any access for the group or others fails the test.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    CloseHandle(handle);
}

TEST_F(MutexDirectory, IsNotTrustedWhenOthersMayEnterIt) {
    // The umask may take bits away from mkdir's mode, so chmod sets it again. Under a umask of 077
    // the directory would otherwise end up private and be accepted.
    ASSERT_EQ(::mkdir(directory_.c_str(), 0755), 0);
    ::chmod(directory_.c_str(), 0755);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, kName), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(MutexDirectory, IsNotTrustedWhenItIsALink) {
    // The target is private and the user's own, so only the link can be the reason for the
    // refusal.
    const std::string elsewhere = tree_.Path("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(elsewhere, directory_);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, kName), 0u);
}

TEST_F(MutexDirectory, IsNotTrustedWhenSomeoneElseOwnsIt) {
    // Only root may change a directory's owner, so other users skip the test. With mode 0700 the
    // owner is all that is wrong with the directory.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
    ASSERT_EQ(::mkdir(directory_.c_str(), 0700), 0);
    ASSERT_EQ(::chown(directory_.c_str(), 65534, 65534), 0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, kName), 0u);
}

TEST_F(MutexDirectory, IsUsedWhenTheRuntimeDirectoryIsOpenToOthers) {
    const std::string runtime = tree_.Path("run");
    ASSERT_EQ(::mkdir(runtime.c_str(), 0755), 0);
    ::chmod(runtime.c_str(), 0755);
    // Overrides the fixture's unset variable for this test; it is destroyed before the fixture's
    // own guards, so the settings are undone in reverse order.
    ScopedEnv open("XDG_RUNTIME_DIR", runtime);
    const HANDLE handle = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(handle, 0u);
    // The refused directory must stay untouched: the lock file goes only to the private one under
    // $TMPDIR.
    EXPECT_TRUE(std::filesystem::is_empty(runtime));
    EXPECT_FALSE(std::filesystem::is_empty(directory_));
    CloseHandle(handle);
}

}  // namespace
