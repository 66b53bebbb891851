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

#include "platform/os/File.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::os::File;
using quorvel::os::ReadWholeFile;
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
        {tree.Path("regular"), true},  {tree.Path("fifo"), false}, {tree.Path("folder"), false},
        {socketPath, false},           {"/dev/null", false},       {"/dev/zero", false},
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

namespace {

bool DescriptorIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A folder opens only as a folder, and nothing else opens as one: a FIFO in its place would
// otherwise hold up the settings store's lock.
TEST(File, OpensFoldersOnlyAsFolders) {
    TempTree tree;
    tree.MakeDir("folder");
    tree.Write("regular", "text\n");
    ASSERT_EQ(::mkfifo(tree.Path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        bool folder;
    };
    const Case cases[] = {{"folder", true}, {"regular", false}, {"fifo", false}, {"missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(File::OpenFolder(tree.Path(c.name)).IsOpen(), c.folder);
    }
}

TEST(File, TemporaryFilesTakeFreshPrivateNames) {
    TempTree tree;
    std::string first = tree.Path("entry.XXXXXX");
    std::string second = first;
    File a = File::CreateTemporary(first);
    const File b = File::CreateTemporary(second);
    ASSERT_TRUE(a.IsOpen());
    ASSERT_TRUE(b.IsOpen());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.substr(0, first.size() - 6), tree.Path("entry."));
    EXPECT_NE(first.substr(first.size() - 6), "XXXXXX");
    struct stat info {};
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_TRUE(a.WriteAll("written whole\n"));
    EXPECT_TRUE(a.Sync());
    EXPECT_TRUE(a.Close());
    std::string text;
    ASSERT_TRUE(ReadWholeFile(first, text));
    EXPECT_EQ(text, "written whole\n");
}

// The type closes what it owns exactly once: not a descriptor it handed over, always one it took.
TEST(File, ClosesWhatItOwnsOnce) {
    TempTree tree;
    tree.Write("regular", "text\n");

    File closed = File::OpenForReading(tree.Path("regular"));
    const int closedFd = closed.Descriptor();
    ASSERT_TRUE(closed.Close());
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_FALSE(DescriptorIsOpen(closedFd));
    EXPECT_FALSE(closed.Close());

    int released = -1;
    {
        File file = File::OpenForReading(tree.Path("regular"));
        released = file.Release();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_TRUE(DescriptorIsOpen(released));
    { const File adopted = File::Adopt(released); }
    EXPECT_FALSE(DescriptorIsOpen(released));
}

// Files under /proc report size 0 and are read to their end all the same.
TEST(File, ReadsPseudoFilesThatReportNoSize) {
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    std::string text;
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", text));
    EXPECT_EQ(text.rfind("Name:", 0), 0u);
    EXPECT_NE(text.find("\nPid:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// A caller tells a file too large for it from one that cannot be read.
TEST(File, TellsATooLargeFileFromAReadError) {
    TempTree tree;
    tree.Write("five", "12345");
    tree.MakeDir("folder");
    std::string text = "old";
    errno = 0;
    EXPECT_FALSE(File::OpenForReading(tree.Path("five")).ReadAll(text, 4));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(File::OpenForReading(tree.Path("five")).ReadAll(text, 5));
    EXPECT_EQ(text, "12345");

    errno = 0;
    EXPECT_FALSE(File::OpenFolder(tree.Path("folder")).ReadAll(text));
    EXPECT_NE(errno, EFBIG);
    EXPECT_NE(errno, 0);
    EXPECT_EQ(text, "");
}

}  // namespace
