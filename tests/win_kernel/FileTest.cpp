// The program's one way to open files: a FIFO, device or folder in a file's place is refused at
// once instead of being waited on or read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/kernel/File.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::kernel::File;
using quorvel::kernel::ReadWholeFile;
using quorvel::testing::TempTree;

namespace {

// A FIFO nobody writes to: opening it for reading in the usual way would wait forever.
TEST(File, RefusesEverythingButRegularFiles) {
    TempTree tree;
    tree.Write("regular", "text\n");
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    tree.MakeDir("folder");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tree.Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        bool usable;
    };
    const Case cases[] = {
        {tree.Path("regular"), true}, {tree.Path("fifo"), false},    {tree.Path("folder"), false},
        {socketPath, false},          {"/dev/null", false},          {"/dev/zero", false},
        {tree.Path("missing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(File::OpenForReading(c.path).IsOpen(), c.usable);
        std::string text = "old";
        EXPECT_EQ(ReadWholeFile(c.path, text), c.usable);
        EXPECT_EQ(text, c.usable ? "text\n" : "");
    }
    ::close(listener);
}

// Opening for writing, creating if need be: a FIFO in the way is neither opened nor replaced.
TEST(File, CreatesOnlyRegularFiles) {
    TempTree tree;
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(File::Open(tree.Path("fifo"), O_RDWR | O_CREAT, 0600).IsOpen());
    EXPECT_FALSE(File::Open(tree.Path("fifo"), O_WRONLY | O_CREAT, 0600).IsOpen());
    struct stat info {};
    ASSERT_EQ(::lstat(tree.Path("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    const File created = File::Open(tree.Path("new"), O_RDWR | O_CREAT, 0600);
    EXPECT_TRUE(created.IsOpen());
    ASSERT_EQ(::lstat(tree.Path("new").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(File, ReadsPastManyPiecesAndKeepsToTheLimit) {
    TempTree tree;
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
    tree.Write("long", text);
    std::string read;
    ASSERT_TRUE(ReadWholeFile(tree.Path("long"), read));
    EXPECT_EQ(read, text);
    const File file = File::OpenForReading(tree.Path("long"));
    EXPECT_TRUE(file.ReadAll(read, text.size()));
    EXPECT_FALSE(file.ReadAll(read, text.size() - 1));
    EXPECT_EQ(read, "");
}

}  // namespace
