// The one-instance rule across processes: a start while another process holds the named mutex
// finds it; once that process lets go, the next start is the first again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/win/Kernel.h"
#include "tests/windows/ProcessProbe.h"

namespace {

constexpr const char* kChildVariable = "QUORVEL_TEST_MUTEX_CHILD";
constexpr const char* kName = "QuorvelWindowsTestInstance";

// Run only as the child: exit status 0 when the mutex already existed, 1 when this was the first.
TEST(InstanceMutexChild, ReportsWhetherTheMutexExisted) {
    const char* name = std::getenv(kChildVariable);
    if (name == nullptr) GTEST_SKIP() << "runs only as the child of InstanceMutex tests";
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    const bool existed = GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS);
    CloseHandle(mutex);
    std::exit(existed ? 0 : 1);
}

int ChildFindsTheMutex() {
    return quorvel::testing::RunThisProgram("--gtest_filter=InstanceMutexChild.*", kChildVariable, kName);
}

TEST(InstanceMutex, AnotherProcessFindsItWhileHeldAndNotAfter) {
    const HANDLE held = CreateMutexA(nullptr, FALSE, kName);
    ASSERT_NE(held, 0u);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ChildFindsTheMutex(), 0);
    ASSERT_TRUE(CloseHandle(held));
    EXPECT_EQ(ChildFindsTheMutex(), 1);
}

}  // namespace
