#include "audio/WorkerWire.h"

#include "audio/ResultWire.h"
#include "audio/SampleFacts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <time.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace tq::audio {

namespace {

using Clock = std::chrono::steady_clock;

// The most answers the worker holds back, and for how long at most (see ServeRequests).
constexpr std::size_t kHeldCount = 16;
constexpr std::chrono::milliseconds kHeldTime{5};

// The worker's processor time so far, in seconds.
double CpuSeconds() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Moves the soft CPU limit so that the next request has at least `seconds` of its own. Reading
// the processor time costs a system call, more than a small file's header does, so it is read at
// most once a second by the clock: the worker runs one thread, which cannot use more processor
// time than the clock shows passing, so a limit set one second further holds for every request
// that starts within that second. The limit counts whole seconds.
class CpuAllowance {
public:
    explicit CpuAllowance(int seconds) : m_seconds(seconds) {}

    void Renew() {
        if (m_seconds <= 0) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (m_soft != 0 && now - m_renewed < std::chrono::seconds(1)) {
            return;
        }
        const auto wanted = static_cast<rlim_t>(std::ceil(CpuSeconds())) + m_seconds + 1;
        m_renewed = now;
        if (wanted == m_soft) {
            return;
        }
        rlimit limit{};
        if (::getrlimit(RLIMIT_CPU, &limit) != 0) {
            return;
        }
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        if (::setrlimit(RLIMIT_CPU, &limit) == 0) {
            m_soft = wanted;
        }
    }

private:
    int m_seconds;
    rlim_t m_soft = 0;
    Clock::time_point m_renewed;
};

std::vector<std::byte> Answer(const Message& request) {
    std::vector<std::byte> answer;
    switch (request.kind) {
    case RequestKind::ReadHeader: {
        const std::string path(reinterpret_cast<const char*>(request.payload.data()),
                               request.payload.size());
        AppendMessage(answer, RequestKind::ReadHeader, EncodeResult(ReadSampleFile(path)));
        return answer;
    }
    case RequestKind::Unknown:
        break;
    }
    AppendMessage(answer, RequestKind::Unknown, std::span<const std::byte>{});
    return answer;
}

} // namespace

void AppendMessage(std::vector<std::byte>& out, RequestKind kind,
                   std::span<const std::byte> payload) {
    const MessageLength length = static_cast<MessageLength>(payload.size() + 1);
    const auto* lengthBytes = reinterpret_cast<const std::byte*>(&length);
    out.insert(out.end(), lengthBytes, lengthBytes + sizeof length);
    out.push_back(static_cast<std::byte>(kind));
    out.insert(out.end(), payload.begin(), payload.end());
}

void AppendMessage(std::vector<std::byte>& out, RequestKind kind, std::string_view payload) {
    AppendMessage(out, kind,
                  std::span(reinterpret_cast<const std::byte*>(payload.data()), payload.size()));
}

bool SendAll(int fd, std::span<const std::byte> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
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

std::optional<Message> Split(std::span<const std::byte> message) {
    if (message.empty()) {
        return std::nullopt;
    }
    return Message{static_cast<RequestKind>(message[0]), message.subspan(1)};
}

bool Inbox::Holds() const {
    const std::size_t held = m_end - m_start;
    MessageLength length = 0;
    if (held < sizeof length) {
        return false;
    }
    std::memcpy(&length, m_bytes.data() + m_start, sizeof length);
    return length <= kMaxMessage && held - sizeof length >= length;
}

bool Inbox::Take(std::vector<std::byte>& message, bool& outOfStep) {
    const std::size_t held = m_end - m_start;
    MessageLength length = 0;
    if (held < sizeof length) {
        return false;
    }
    std::memcpy(&length, m_bytes.data() + m_start, sizeof length);
    if (length > kMaxMessage) {
        outOfStep = true;
        return false;
    }
    if (held - sizeof length < length) {
        return false;
    }
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start + sizeof length);
    message.assign(first, first + length);
    m_start += sizeof length + length;
    return true;
}

Received Inbox::Next(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline) {
    while (true) {
        bool outOfStep = false;
        if (Take(message, outOfStep)) {
            return Received::Whole;
        }
        if (outOfStep) {
            return Received::Closed;
        }
        const Received more = Fill(deadline, true);
        if (more != Received::Whole) {
            return more;
        }
    }
}

Received Inbox::TakeNow(std::vector<std::byte>& message) {
    while (true) {
        bool outOfStep = false;
        if (Take(message, outOfStep)) {
            return Received::Whole;
        }
        if (outOfStep) {
            return Received::Closed;
        }
        const Received more = Fill(std::nullopt, false);
        if (more != Received::Whole) {
            return more;
        }
    }
}

// Reads what the socket has (waiting for some until the deadline when `wait`): Whole when bytes
// came, Later when none were there without waiting.
Received Inbox::Fill(std::optional<Clock::time_point> deadline, bool wait) {
    // What is held moves to the front, and the storage grows only when a piece no longer fits
    // behind it: a read costs no clearing of the space it may fill.
    if (m_start > 0) {
        std::memmove(m_bytes.data(), m_bytes.data() + m_start, m_end - m_start);
        m_end -= m_start;
        m_start = 0;
    }
    if (m_bytes.size() - m_end < kPiece) {
        m_bytes.resize(m_end + kPiece);
    }
    while (true) {
        if (wait && deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                return Received::Late;
            }
            pollfd ready{m_fd, POLLIN, 0};
            const int n = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
            if (n < 0 && errno != EINTR) {
                return Received::Closed;
            }
            if (n <= 0) {
                continue; // interrupted, or the time is up: the check above decides
            }
        }
        const ssize_t n = ::recv(m_fd, m_bytes.data() + m_end, m_bytes.size() - m_end,
                                 wait ? 0 : MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && !wait && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Received::Later;
        }
        if (n <= 0) {
            return Received::Closed;
        }
        m_end += static_cast<std::size_t>(n);
        return Received::Whole;
    }
}

void ServeRequests(int fd, int cpuSeconds) {
    Inbox inbox(fd);
    CpuAllowance allowance(cpuSeconds);
    std::vector<std::byte> request;
    std::vector<std::byte> held;
    std::size_t heldCount = 0;
    Clock::time_point firstHeld;
    const auto flush = [&] {
        const bool sent = SendAll(fd, held);
        held.clear();
        heldCount = 0;
        return sent;
    };
    while (true) {
        if (heldCount > 0 && !inbox.Holds() && !flush()) {
            return;
        }
        if (inbox.Next(request, std::nullopt) != Received::Whole) {
            return;
        }
        allowance.Renew();
        const std::optional<Message> message = Split(request);
        const std::vector<std::byte> answer =
            Answer(message.value_or(Message{RequestKind::Unknown, {}}));
        if (heldCount++ == 0) {
            firstHeld = Clock::now();
        }
        held.insert(held.end(), answer.begin(), answer.end());
        if ((heldCount >= kHeldCount || Clock::now() - firstHeld >= kHeldTime) && !flush()) {
            return;
        }
    }
}

} // namespace tq::audio
