#include "worker/WorkerProcess.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef TQ_WORKER_FROM_BIN
#define TQ_WORKER_FROM_BIN "../libexec/tq/tq-worker"
#endif

namespace tq::worker {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kWorkerName = "tq-worker";
// Where the worker finds its socket.
constexpr int kWorkerSocket = 3;

// Moves a descriptor to `lowest` or above (close-on-exec), so that it never takes the place of a
// standard stream the caller has closed: whatever the program writes to its output would go into
// the socket. -1 on failure, with fd closed.
int AtLeast(int fd, int lowest) {
    if (fd >= lowest) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    ::close(fd);
    return moved;
}

bool IsExecutable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Closes a descriptor when it goes out of scope; -1 holds none.
class UniqueDescriptor {
public:
    explicit UniqueDescriptor(int fd) : m_fd(fd) {}
    ~UniqueDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    operator int() const { return m_fd; } // NOLINT: used as the descriptor it holds

private:
    int m_fd;
};

} // namespace

std::string FindWorkerProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kWorkerName, (folder / TQ_WORKER_FROM_BIN).lexically_normal()}) {
        if (IsExecutable(candidate.string())) {
            return candidate.string();
        }
    }
    return {};
}

WorkerProcess::~WorkerProcess() {
    Stop(false, 2s);
    ReapLeftovers(false);
}

bool WorkerProcess::Start(const std::string& program, int cpuSeconds) {
    ReapLeftovers(false);
    if (m_pid > 0 || program.empty()) {
        return m_pid > 0;
    }
    int ends[2];
    // Close-on-exec: a program that the parent starts later must not hold the worker's socket.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const int mine = AtLeast(ends[0], kWorkerSocket);
    // Above the worker's own number, so that the move onto it is a real one (which clears
    // close-on-exec on the copy).
    const int theirs = AtLeast(ends[1], kWorkerSocket + 1);
    if (mine < 0 || theirs < 0) {
        if (mine >= 0) {
            ::close(mine);
        }
        if (theirs >= 0) {
            ::close(theirs);
        }
        return false;
    }

    // The worker's standard error: what the system's loader says when it cannot start the program.
    // Never blocking on either side: a worker that writes more than the pipe holds loses the rest.
    int errors[2] = {-1, -1};
    if (::pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
        errors[0] = errors[1] = -1;
    }
    const int errorsMine = errors[0] >= 0 ? AtLeast(errors[0], kWorkerSocket) : -1;
    const int errorsTheirs = errors[1] >= 0 ? AtLeast(errors[1], kWorkerSocket + 1) : -1;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errorsMine >= 0 && errorsTheirs >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorsTheirs, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, theirs, kWorkerSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerSocket + 1);
    // Every signal at its default and none blocked, whatever the caller ignores or blocks: the
    // CPU limit's SIGXCPU must end the worker.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string parent = std::to_string(::getpid());
    const std::string cpu = std::to_string(cpuSeconds);
    std::array<char*, 4> argv{const_cast<char*>(program.c_str()), const_cast<char*>(parent.c_str()),
                              const_cast<char*>(cpu.c_str()), nullptr};
    pid_t worker = -1;
    const int spawned =
        ::posix_spawn(&worker, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (errorsTheirs >= 0) {
        ::close(errorsTheirs);
    }
    if (spawned != 0) {
        ::close(mine);
        if (errorsMine >= 0) {
            ::close(errorsMine);
        }
        return false;
    }
    m_socket = mine;
    m_errors = errorsMine;
    m_lastWords.clear();
    m_pid = worker;
    return true;
}

void WorkerProcess::ReapLeftovers(bool wait) {
    std::erase_if(m_leftovers, [wait](pid_t pid) {
        const pid_t done = ::waitpid(pid, nullptr, wait ? 0 : WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

// An idle worker leaves as soon as its socket closes. A killed one is reaped when it goes
// within the grace time; one that does not (stuck in a read of a hung disk, where even SIGKILL
// waits for the read) is reaped later, so that the caller never hangs on it.
// The first line the worker wrote to its standard error, without control characters; the pipe
// is closed then.
void WorkerProcess::TakeLastWords() {
    if (m_errors < 0) {
        return;
    }
    std::array<char, 512> said{};
    const ssize_t got = ::read(m_errors, said.data(), said.size());
    ::close(m_errors);
    m_errors = -1;
    m_lastWords.clear();
    for (ssize_t i = 0; i < got && said[static_cast<std::size_t>(i)] != '\n'; ++i) {
        const char c = said[static_cast<std::size_t>(i)];
        m_lastWords += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    }
}

std::optional<int> WorkerProcess::Stop(bool kill, std::chrono::milliseconds grace) {
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid <= 0) {
        TakeLastWords();
        return std::nullopt;
    }
    const pid_t worker = m_pid;
    m_pid = -1;
    if (kill) {
        ::kill(worker, SIGKILL);
    }
    const Clock::time_point deadline = Clock::now() + grace;
    bool killed = kill;
    const UniqueDescriptor exited(static_cast<int>(::syscall(SYS_pidfd_open, worker, 0)));
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(worker, &status, WNOHANG);
        if (done == worker) {
            TakeLastWords();
            return status;
        }
        if (done < 0 && errno != EINTR) {
            TakeLastWords();
            return std::nullopt;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            if (killed) {
                m_leftovers.push_back(worker);
                TakeLastWords();
                return std::nullopt;
            }
            ::kill(worker, SIGKILL);
            killed = true;
            continue;
        }
        // Woken the moment the worker ends: a process descriptor turns readable then.
        if (exited >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            pollfd ended{exited, POLLIN, 0};
            ::poll(&ended, 1, static_cast<int>(std::clamp<long long>(left, 1, 1000)));
        } else {
            std::this_thread::sleep_for(200us);
        }
    }
}

bool WorkerProcess::Ended() {
    if (m_pid <= 0 || ::waitpid(m_pid, nullptr, WNOHANG) != m_pid) {
        return false;
    }
    m_pid = -1;
    Stop(true, 0ms); // only its socket is left to close
    return true;
}

} // namespace tq::worker
