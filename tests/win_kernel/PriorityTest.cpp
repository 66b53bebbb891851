// Priority classes as nice values, tried in a child process so the test runner keeps its own.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "platform/win/Kernel.h"

namespace {

// Runs `body` in a child and returns the numbers it wrote, or nothing when it did not finish.
std::vector<int> InChild(const std::function<std::vector<int>()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::vector<int> values = body();
        for (const int value : values) (void)!::write(channel[1], &value, sizeof value);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::vector<int> values;
    int value = 0;
    while (::read(channel[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        values.push_back(value);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return values;
}

int Nice() { return ::getpriority(PRIO_PROCESS, 0); }

TEST(SetPriorityClass, LowClassesRaiseTheNiceValue) {
    const auto values = InChild([] {
        SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS);
        const int belowNormal = Nice();
        SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
        return std::vector<int>{belowNormal, Nice()};
    });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], 19);
}

// The lowest nice value this process may take, found by trying each one directly.
int BestGrantedNice() {
    const auto values = InChild([] {
        for (int nice = -20; nice < 0; ++nice) {
            if (::setpriority(PRIO_PROCESS, 0, nice) == 0) return std::vector<int>{nice};
        }
        return std::vector<int>{0};
    });
    return values.empty() ? 99 : values[0];
}

TEST(SetPriorityClass, RealtimeTakesTheBestNiceValueGrantedAndNoRealtimeScheduling) {
    const int best = BestGrantedNice();
    const auto values = InChild([] {
        const BOOL classResult = SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
        const int afterClass = Nice();
        const BOOL threadResult = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
        const int afterHighest = Nice();
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
        return std::vector<int>{classResult,  afterClass, threadResult,
                                afterHighest, Nice(),     ::sched_getscheduler(0)};
    });
    ASSERT_EQ(values.size(), 6u);
    EXPECT_TRUE(values[0]);
    EXPECT_EQ(values[1], best);
    EXPECT_TRUE(values[2]);  // a refusal is not a failure
    EXPECT_EQ(values[3], best);
    EXPECT_EQ(values[4], best + 2);  // two steps below the class
    EXPECT_EQ(values[5], SCHED_OTHER);
}

// With RLIMIT_NICE at 25 an unprivileged process may go down to 20 - 25 = -5 and no further:
// the search must go on past -20 .. -6 being refused (or stop at the first refusal going down).
TEST(SetPriorityClass, StopsAtTheLimitTheSystemSets) {
    const auto values = InChild([] {
        const rlimit limit{25, 25};
        if (::setrlimit(RLIMIT_NICE, &limit) != 0) return std::vector<int>{};
        // Leave root so that only the limit decides (CAP_SYS_NICE would allow -20).
        if (::geteuid() == 0 && ::setuid(65534) != 0) return std::vector<int>{};
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
        return std::vector<int>{Nice()};
    });
    if (values.empty()) GTEST_SKIP() << "cannot set RLIMIT_NICE to 25 here";
    EXPECT_EQ(values[0], -5);
}

TEST(SetPriorityClass, RefusesOtherHandlesAndUnknownClasses) {
    EXPECT_FALSE(SetPriorityClass(1234, NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x12345));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetThreadPriority(GetCurrentProcess(), THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
}

}  // namespace
