// The worker program as a child process: found beside the running program, started, watched and
// reaped. The worker is a program of its own, started with posix_spawn: it shares no lock, thread
// or descriptor with its caller, holds nothing but its socket (at descriptor 3; /dev/null stands
// in for its standard input and output, and its standard error is a pipe whose first words say
// why, when it cannot start), has every signal at its default and none blocked (its CPU
// limit's SIGXCPU must end it), and dies with its caller (a parent-death signal, which follows
// the thread that started it). What goes over the socket is SoundFileClient's affair.
// POSIX only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tq::worker {

// The installed worker beside the running program (the build folder) or in its libexec folder;
// empty when there is none.
std::string FindWorkerProgram();

class WorkerProcess {
public:
    WorkerProcess() = default;
    ~WorkerProcess(); // a running worker is told to go (its socket closed) and waited for
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // Starts `program` with a processor-time limit of `cpuSeconds` per request; false when it
    // could not be started. Killed workers that have gone since are reaped first.
    bool Start(const std::string& program, int cpuSeconds);

    // Closes the socket and ends the worker: killed at once when `kill`, else given `grace` to
    // leave by itself and then killed. Its wait status, or none when none ran or it had to be
    // left to be reaped later (stuck in a read of a hung disk, where even SIGKILL waits for the
    // read), so that the caller never hangs on it.
    std::optional<int> Stop(bool kill, std::chrono::milliseconds grace);

    // Whether a worker that was running has ended by itself (killed from outside, say); it is
    // then reaped and its socket closed.
    bool Ended();

    // What the last worker wrote to its standard error (the system's loader says there why it could
    // not start it), read when it was stopped: its first line, at most a few hundred bytes.
    const std::string& LastWords() const { return m_lastWords; }

    bool Running() const { return m_pid > 0; }
    int Socket() const { return m_socket; } // -1 when none runs
    pid_t Pid() const { return m_pid; }     // -1 when none runs

private:
    void ReapLeftovers(bool wait);

    void TakeLastWords();

    int m_socket = -1;
    int m_errors = -1; // the read end of the worker's standard error
    pid_t m_pid = -1;
    std::string m_lastWords;
    std::vector<pid_t> m_leftovers; // killed, not reaped yet
};

} // namespace tq::worker
