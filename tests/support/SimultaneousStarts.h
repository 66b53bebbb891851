// Starts of a program released at the same moment, for the tests of the single-instance guard.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quorvel::testing {

// Forks `starts` children, lets them go together and returns the one-letter outcome each reported
// from `decide` (in the order they reported). Every child holds on until all have decided, so a
// winner still holds what it took while the others look. Empty when the processes could not be set up.
template <typename Decide>
std::string RunSimultaneousStarts(int starts, Decide decide) {
    int gate[2];
    int results[2];
    int hold[2];
    if (::pipe(gate) != 0) return {};
    if (::pipe(results) != 0 || ::pipe(hold) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < starts; ++i) {
        const pid_t child = ::fork();
        if (child < 0) break;
        if (child == 0) {
            // Only the test's own ends stay open here, so that closing them reaches every child.
            for (const int fd : {gate[1], results[0], hold[1]}) ::close(fd);
            char go = 0;
            (void)!::read(gate[0], &go, 1);
            const char outcome = decide();
            (void)!::write(results[1], &outcome, 1);
            (void)!::read(hold[0], &go, 1);
            ::_exit(0);
        }
        children.push_back(child);
    }
    const std::string go(children.size(), 'g');
    std::string outcomes;
    if (::write(gate[1], go.data(), go.size()) == static_cast<ssize_t>(go.size())) {
        char outcome = 0;
        while (outcomes.size() < children.size() && ::read(results[0], &outcome, 1) == 1)
            outcomes.push_back(outcome);
    }
    ::close(hold[1]);
    ::close(gate[1]);
    for (const pid_t child : children) ::waitpid(child, nullptr, 0);
    for (const int fd : {gate[0], results[0], results[1], hold[0]}) ::close(fd);
    return outcomes;
}

}  // namespace quorvel::testing
