#include "audio/HeaderReader.h"

#include "audio/ResultWire.h"
#include "audio/SndfileLibrary.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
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

// Requests sent ahead of the answers taken: enough to keep the worker busy, and few enough (in
// count and bytes) that they always fit in the socket's buffer, so that neither side can block
// writing while the other does too.
constexpr std::size_t kAheadCount = 32;
constexpr std::size_t kAheadBytes = 32 * 1024;

// The most answers the worker holds back, and for how long at most (see Serve).
constexpr std::size_t kHeldCount = kAheadCount / 2;
constexpr std::chrono::milliseconds kHeldTime{5};

// The worker's descriptor of its end of the socket, once every other one is closed.
constexpr int kWorkerSocket = 3;

// Adds one message to `out`: its length, then its bytes.
void AppendMessage(std::vector<std::byte>& out, const void* data, std::size_t size) {
    const Length length = static_cast<Length>(size);
    const auto* lengthBytes = reinterpret_cast<const std::byte*>(&length);
    out.insert(out.end(), lengthBytes, lengthBytes + sizeof length);
    const auto* first = static_cast<const std::byte*>(data);
    out.insert(out.end(), first, first + size);
}

bool SendAll(int fd, const std::vector<std::byte>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A worker or a parent that has gone gives an error here, never SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

enum class Received { Whole, Closed, Late };

// The messages coming in on a socket, read in large pieces: several answers that arrived together
// cost one system call.
class Inbox {
public:
    explicit Inbox(int fd) : m_fd(fd) {}

    // Whether a whole message is here already, so Next would not wait.
    bool Holds() const {
        const std::size_t held = m_end - m_start;
        Length length = 0;
        if (held < sizeof length) {
            return false;
        }
        std::memcpy(&length, m_bytes.data() + m_start, sizeof length);
        return held - sizeof length >= length;
    }

    // The next message, waiting at most until `deadline` (none: as long as it takes).
    Received Next(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline) {
        Length length = 0;
        while (true) {
            const std::size_t held = m_end - m_start;
            if (held >= sizeof length) {
                std::memcpy(&length, m_bytes.data() + m_start, sizeof length);
                if (length > kMaxMessage) {
                    return Received::Closed;
                }
                if (held - sizeof length >= length) {
                    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start);
                    message.assign(first + sizeof length, first + sizeof length + length);
                    m_start += sizeof length + length;
                    return Received::Whole;
                }
            }
            const Received more = Fill(deadline);
            if (more != Received::Whole) {
                return more;
            }
        }
    }

private:
    Received Fill(std::optional<Clock::time_point> deadline) {
        // What is held moves to the front; the storage grows only for a message longer than it.
        if (m_start > 0) {
            std::memmove(m_bytes.data(), m_bytes.data() + m_start, m_end - m_start);
            m_end -= m_start;
            m_start = 0;
        }
        if (m_bytes.size() - m_end < kPiece) {
            m_bytes.resize(m_end + kPiece);
        }
        while (true) {
            if (deadline) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
                if (left <= 0) {
                    return Received::Late;
                }
                pollfd wait{m_fd, POLLIN, 0};
                const int ready = ::poll(&wait, 1, static_cast<int>(left));
                if (ready < 0 && errno != EINTR) {
                    return Received::Closed;
                }
                if (ready <= 0) {
                    continue; // interrupted, or the time is up: the check above decides
                }
            }
            const ssize_t n = ::recv(m_fd, m_bytes.data() + m_end, m_bytes.size() - m_end, 0);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return Received::Closed;
            }
            m_end += static_cast<std::size_t>(n);
            return Received::Whole;
        }
    }

    static constexpr std::size_t kPiece = 64 * 1024;

    int m_fd;
    std::vector<std::byte> m_bytes; // storage: the bytes received are those in [m_start, m_end)
    std::size_t m_start = 0;        // where the next message starts
    std::size_t m_end = 0;          // where the bytes received end
};

// The worker: answers requests until its socket closes. It runs in a child of a process that may
// have other threads (the window's toolkit has several), of which only the forking one lives on
// here, with whatever locks the others held. So it does nothing but read headers with libsndfile
// and write answers, and leaves with _exit, running none of the parent's exit handlers.
//
// Answers to requests that came together go back together, in one write, so that a batch costs
// the parent one wake-up: they are held until no request is left waiting, kHeldCount answers are
// held, or the first one held is kHeldTime old.
[[noreturn]] void Serve(int fd) {
    Inbox inbox(fd);
    std::vector<std::byte> request;
    std::vector<std::byte> held;
    std::size_t heldCount = 0;
    Clock::time_point firstHeld;
    const auto flush = [&] {
        if (!SendAll(fd, held)) {
            ::_exit(0);
        }
        held.clear();
        heldCount = 0;
    };
    while (true) {
        if (heldCount > 0 && !inbox.Holds()) {
            flush();
        }
        if (inbox.Next(request, std::nullopt) != Received::Whole) {
            ::_exit(0);
        }
        const std::string path(reinterpret_cast<const char*>(request.data()), request.size());
        const std::vector<std::byte> answer = EncodeResult(ReadSampleFile(path));
        if (heldCount++ == 0) {
            firstHeld = Clock::now();
        }
        AppendMessage(held, answer.data(), answer.size());
        if (heldCount >= kHeldCount || Clock::now() - firstHeld >= kHeldTime) {
            flush();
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
    // libsndfile is loaded here, before the fork: the worker must not run the dynamic loader,
    // whose lock another thread of the parent may hold at the moment of the fork.
    LoadSndfile();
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
//
// The parent's end is shut for writing first and kept open until the worker's end closes, which
// happens as the worker leaves: waiting for that end of the stream wakes the parent the moment
// the worker is gone, where polling for its exit would cost a pause at every try.
void HeaderReader::Stop(bool kill) {
    if (m_worker <= 0) {
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
        return;
    }
    bool gone = false;
    if (!kill && m_socket >= 0 && ::shutdown(m_socket, SHUT_WR) == 0) {
        const Clock::time_point deadline = Clock::now() + m_limit;
        std::array<std::byte, 4096> unread;
        while (!gone) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                break;
            }
            pollfd wait{m_socket, POLLIN, 0};
            const int ready = ::poll(&wait, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) {
                break;
            }
            if (ready > 0) {
                // Answers nobody asked for any more are read away until the end of the stream.
                const ssize_t n = ::recv(m_socket, unread.data(), unread.size(), 0);
                gone = n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN);
            }
        }
    }
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (!gone) {
        ::kill(m_worker, SIGKILL);
    }
    Reap(m_worker);
    m_worker = -1;
}

SampleFileResult HeaderReader::Read(const std::string& path) {
    SampleFileResult read;
    ReadEach(std::span(&path, 1),
             [&read](std::size_t, SampleFileResult result) { read = std::move(result); });
    return read;
}

void HeaderReader::ReadEach(std::span<const std::string> paths, const Done& done) {
    std::size_t answered = 0;      // paths[answered] is the one whose answer comes next
    std::size_t sent = 0;          // the paths before this one have gone to the worker
    std::deque<std::size_t> ahead; // the size of each request sent and not answered yet
    std::size_t aheadBytes = 0;
    // A worker that died since the last request (killed from outside, say) is found out when a
    // request cannot be sent or gets no answer; a fresh one then gets the request once more.
    bool retried = false;
    // After a worker got stuck or died with several requests out, it is not known which path did
    // it (the answers before it may have been held back): those paths go again one at a time.
    std::size_t carefulUntil = 0;
    std::optional<Inbox> inbox;
    std::vector<std::byte> batch;
    std::vector<std::byte> answer;

    const auto give = [&](SampleFileResult result) {
        if (sent > answered) {
            aheadBytes -= ahead.front();
            ahead.pop_front();
        }
        done(answered, std::move(result));
        ++answered;
        sent = std::max(sent, answered);
        retried = false;
    };
    const auto mayGoAhead = [&](const std::string& path) {
        return path.size() <= kMaxMessage &&
               (sent == answered || (answered >= carefulUntil && ahead.size() < kAheadCount &&
                                     aheadBytes + path.size() <= kAheadBytes));
    };

    while (answered < paths.size()) {
        const std::string& path = paths[answered];
        if (path.size() > kMaxMessage) {
            give(Failure(path, "its name is too long")); // never sent: nothing was sent after it
            continue;
        }
        if (m_worker < 0) {
            if (!Start()) {
                give(Failure(path, "its header could not be read: no reader process could be "
                                   "started"));
                continue;
            }
        }
        if (!inbox) {
            inbox.emplace(m_socket); // every answer of an earlier call was taken: nothing is lost
        }
        // Topped up in batches, once half of what went ahead is answered: one write and one
        // wake-up of the worker for many requests.
        bool sending = true;
        if (sent == answered || ahead.size() <= kAheadCount / 2) {
            batch.clear();
            while (sent < paths.size() && mayGoAhead(paths[sent])) {
                AppendMessage(batch, paths[sent].data(), paths[sent].size());
                ahead.push_back(paths[sent].size());
                aheadBytes += paths[sent].size();
                ++sent;
            }
            sending = SendAll(m_socket, batch);
        }
        Received got = Received::Closed;
        if (sending) {
            got = inbox->Next(answer, Clock::now() + m_limit);
            if (got == Received::Whole) {
                if (std::optional<SampleFileResult> decoded = DecodeResult(answer)) {
                    give(std::move(*decoded));
                    continue;
                }
                got = Received::Closed; // out of step: as good as gone
            }
        }
        // The worker is stuck or gone: everything not answered goes to a new one.
        const std::size_t lastSent = sent;
        Stop(true);
        inbox.reset();
        sent = answered;
        ahead.clear();
        aheadBytes = 0;
        if (lastSent > answered + 1) {
            carefulUntil = lastSent;
        } else if (got == Received::Late) {
            give(Failure(path, "its header could not be read in time; the file is likely broken"));
        } else if (retried) {
            give(Failure(path, "reading its header stopped the reader; the file is likely broken"));
        } else {
            retried = true;
        }
    }
}

} // namespace tq::audio
