#include "audio/HeaderReader.h"

#include "audio/ResultWire.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace tq::audio {

namespace {

using Clock = std::chrono::steady_clock;

// A message is its length, then that many bytes: a path one way, an encoded result the other.
using Length = std::uint32_t;
// Far more than any path or result; a longer length means the stream is out of step.
constexpr Length kMaxMessage = 1u << 20;

// The worker's descriptor of its end of the socket, once every other one is closed.
constexpr int kWorkerSocket = 3;

bool SendAll(int fd, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::byte*>(data);
    while (size > 0) {
        // A worker or a parent that has gone gives an error here, never SIGPIPE.
        const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SendMessage(int fd, const void* data, std::size_t size) {
    const Length length = static_cast<Length>(size);
    return SendAll(fd, &length, sizeof length) && SendAll(fd, data, size);
}

enum class Received { Whole, Closed, Late };

// Reads exactly `size` bytes, waiting at most until `deadline` (none: as long as it takes).
Received ReceiveAll(int fd, void* data, std::size_t size,
                    std::optional<Clock::time_point> deadline) {
    auto* at = static_cast<std::byte*>(data);
    while (size > 0) {
        if (deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                return Received::Late;
            }
            pollfd wait{fd, POLLIN, 0};
            const int ready = ::poll(&wait, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                return Received::Closed;
            }
            if (ready <= 0) {
                continue; // interrupted, or the time is up: the loop's check decides
            }
        }
        const ssize_t n = ::recv(fd, at, size, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Received::Closed;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return Received::Whole;
}

Received ReceiveMessage(int fd, std::vector<std::byte>& message,
                        std::optional<Clock::time_point> deadline) {
    Length length = 0;
    Received got = ReceiveAll(fd, &length, sizeof length, deadline);
    if (got != Received::Whole) {
        return got;
    }
    if (length > kMaxMessage) {
        return Received::Closed;
    }
    message.resize(length);
    return ReceiveAll(fd, message.data(), length, deadline);
}

// The worker: answers requests until its socket closes. It runs in a child of a process that may
// have other threads (the window's toolkit has several), of which only the forking one lives on
// here, with whatever locks the others held. So it does nothing but read headers with libsndfile
// and write answers, and leaves with _exit, running none of the parent's exit handlers.
[[noreturn]] void Serve(int fd) {
    std::vector<std::byte> request;
    for (;;) {
        if (ReceiveMessage(fd, request, std::nullopt) != Received::Whole) {
            ::_exit(0);
        }
        const std::string path(reinterpret_cast<const char*>(request.data()), request.size());
        const std::vector<std::byte> answer = EncodeResult(ReadSampleFile(path));
        if (!SendMessage(fd, answer.data(), answer.size())) {
            ::_exit(0);
        }
    }
}

// In the worker: keeps only the standard streams and its socket (as kWorkerSocket). Without
// this, a worker would hold the sockets of other readers of the same program open, and the
// workers of those readers would never see them close.
void CloseAllBut(int socket) {
    if (socket != kWorkerSocket && ::dup2(socket, kWorkerSocket) < 0) {
        ::_exit(1);
    }
    if (::close_range(kWorkerSocket + 1, ~0u, 0) != 0) {
        const long most = ::sysconf(_SC_OPEN_MAX);
        for (long fd = kWorkerSocket + 1; fd < (most > 0 ? most : 1024); ++fd) {
            ::close(static_cast<int>(fd));
        }
    }
}

void Reap(pid_t worker) {
    while (::waitpid(worker, nullptr, 0) < 0 && errno == EINTR) {
    }
}

SampleFileResult Failure(const std::string& path, const char* reason) {
    SampleFileResult result;
    result.error = path + ": " + reason;
    return result;
}

} // namespace

HeaderReader::HeaderReader(std::chrono::milliseconds limit) : m_limit(limit) {}

HeaderReader::~HeaderReader() {
    Stop(false);
}

bool HeaderReader::Start() {
    int ends[2];
    // Close-on-exec: a program that the parent starts later must not hold the worker's socket.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const pid_t worker = ::fork();
    if (worker == 0) {
        CloseAllBut(ends[1]);
        Serve(kWorkerSocket);
    }
    ::close(ends[1]);
    if (worker < 0) {
        ::close(ends[0]);
        return false;
    }
    m_socket = ends[0];
    m_worker = worker;
    return true;
}

// An idle worker leaves as soon as its socket closes; one that does not within the limit (or
// one stuck in a read, with kill) is killed. Either way it is waited for: no zombie stays.
void HeaderReader::Stop(bool kill) {
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_worker <= 0) {
        return;
    }
    if (!kill) {
        const Clock::time_point deadline = Clock::now() + m_limit;
        while (Clock::now() < deadline) {
            const pid_t done = ::waitpid(m_worker, nullptr, WNOHANG);
            if (done == m_worker || (done < 0 && errno != EINTR)) {
                m_worker = -1;
                return;
            }
            const timespec pause{0, 1'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    ::kill(m_worker, SIGKILL);
    Reap(m_worker);
    m_worker = -1;
}

bool HeaderReader::Ask(const std::string& path, SampleFileResult& result, bool& timedOut) {
    timedOut = false;
    if (!SendMessage(m_socket, path.data(), path.size())) {
        return false;
    }
    std::vector<std::byte> answer;
    const Received got = ReceiveMessage(m_socket, answer, Clock::now() + m_limit);
    if (got != Received::Whole) {
        timedOut = got == Received::Late;
        return false;
    }
    std::optional<SampleFileResult> decoded = DecodeResult(answer);
    if (!decoded) {
        return false;
    }
    result = std::move(*decoded);
    return true;
}

SampleFileResult HeaderReader::Read(const std::string& path) {
    if (path.size() > kMaxMessage) {
        return Failure(path, "its name is too long");
    }
    // A worker that died since the last request (killed from outside, say) is found out when the
    // request cannot be sent or gets no answer; a fresh one then gets the request once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_worker < 0 && !Start()) {
            return Failure(path,
                           "its header could not be read: no reader process could be started");
        }
        SampleFileResult result;
        bool timedOut = false;
        if (Ask(path, result, timedOut)) {
            return result;
        }
        Stop(true);
        if (timedOut) {
            return Failure(path, "its header could not be read in time; the file is likely broken");
        }
    }
    return Failure(path, "reading its header stopped the reader; the file is likely broken");
}

} // namespace tq::audio
