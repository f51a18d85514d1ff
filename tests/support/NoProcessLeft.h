// The check that no test leaves a process behind: the test program becomes the reaper of its
// orphans (PR_SET_CHILD_SUBREAPER), so a worker whose caller died without taking it along
// becomes its child; at the end of the run every child must have gone. A child still there is
// a failure, named with its command line, and then killed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tq::test {

// The processes whose parent is this one (reaped or not).
std::vector<pid_t> ChildProcesses();
// The command line of a process, its arguments separated by blanks.
std::string CommandLine(pid_t pid);
// Reaps children that have ended, for up to `wait`; the ones still running afterwards.
std::vector<pid_t> ChildrenAfter(std::chrono::milliseconds wait);

class NoProcessLeft : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tq::test
