/*
 * Finds this process's children by scanning /proc and fails the run for those that stay. Set-up
 * makes orphaned descendants reparent to this process; tear-down then alternates between reaping
 * and scanning until no child is left or the time is up.
 */
#include "support/NoProcessLeft.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tq::test {

std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // The process may end between the listing and this read; the line is then empty and is
        // skipped below.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        // With "12 (a) b) S 7" the last parenthesis is the one before S, so state reads S and
        // parent 7.
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

// A process that has ended but is not yet reaped gives an empty text.
std::string CommandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : text) {
        if (c == '\0') {
            c = ' ';
        }
    }
    return text;
}

std::vector<pid_t> ChildrenAfter(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        // An ended child keeps its /proc entry until reaped and would otherwise count as left
        // over. The loop stops at 0 (children still running) and at -1 (none left).
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        std::vector<pid_t> children = ChildProcesses();
        if (children.empty() || std::chrono::steady_clock::now() >= deadline) {
            return children;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void NoProcessLeft::SetUp() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void NoProcessLeft::TearDown() {
    // A worker told to go by its socket closing leaves within a moment; the margin is for a
    // loaded machine.
    for (const pid_t pid : ChildrenAfter(std::chrono::seconds(5))) {
        // The command line is read before the kill, while the process still has one.
        ADD_FAILURE() << "process " << pid << " outlived the test: " << CommandLine(pid);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace tq::test
