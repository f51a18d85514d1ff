// Runs part of a test in a child process: with a time limit, so that a call that blocks fails
// the test instead of hanging it, and optionally as an unprivileged user, so that permission
// bits count when the tests run as root.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tq::test {

enum class ChildResult { Passed, Failed, TimedOut, Killed, NoUnprivilegedUser };

// The user and group "nobody" of Debian.
inline constexpr uid_t kNobody = 65534;

// Hands a file or folder to the user an unprivileged child runs as (when running as root; an
// ordinary user already owns what it created).
inline bool GiveToUnprivileged(const char* path) {
    return ::geteuid() != 0 || ::chown(path, kNobody, kNobody) == 0;
}

// body's result true is Passed. Killed: the child ended by a signal (body may kill itself).
inline ChildResult RunInChild(const std::function<bool()>& body, bool unprivileged = false,
                              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    constexpr int kNoUser = 77;
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildResult::Failed;
    }
    if (child == 0) {
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kNoUser);
        }
        ::_exit(body() ? 0 : 1);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return ChildResult::TimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        return ChildResult::Killed;
    }
    const int code = WEXITSTATUS(status);
    return code == 0         ? ChildResult::Passed
           : code == kNoUser ? ChildResult::NoUnprivilegedUser
                             : ChildResult::Failed;
}

} // namespace tq::test
