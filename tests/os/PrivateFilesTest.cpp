// The folders the program makes for its own files: the settings, the login entry and the caches.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/os/PrivateFiles.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::os::FolderOf;
using quorvel::os::MakePrivateFolders;
using quorvel::testing::TempTree;

namespace {

TEST(PrivateFiles, FolderOfAPath) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"name", "."}, {"/name", "/"}, {"/a/b", "/a"}, {"a/b", "a"}, {"/a/b/c.reg", "/a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

// Every folder made on the way is the user's alone; folders that were there keep their mode.
TEST(PrivateFiles, MakesMissingFoldersPrivate) {
    TempTree tree;
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_TRUE(MakePrivateFolders(tree.Path("config/quorvel")));
    for (const char* made : {"config", "config/quorvel"}) {
        struct stat info {};
        ASSERT_EQ(::stat(tree.Path(made).c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    struct stat root {};
    ASSERT_EQ(::stat(tree.Root().c_str(), &root), 0);
    EXPECT_EQ(root.st_mode & 0777, 0755u);
    EXPECT_TRUE(MakePrivateFolders(tree.Path("config/quorvel")));
}

TEST(PrivateFiles, AFileInTheWayIsNoFolder) {
    TempTree tree;
    tree.Write("config", "not a folder");
    EXPECT_FALSE(MakePrivateFolders(tree.Path("config")));
    EXPECT_FALSE(MakePrivateFolders(tree.Path("config/quorvel")));
}

}  // namespace
