/*
 * Builds, sends and takes apart the length-prefixed messages that pass over a stream socket, and
 * works out an analysis's processor-time allowance. Outgoing messages are appended to a byte
 * vector, so that several can go out in one SendAll. Incoming bytes gather in an Inbox, whose
 * Collect alternates between taking a whole message from the buffer and filling it from the
 * socket. Split then separates a message's kind from its payload, and ReadAnalyseRequest decodes
 * and checks an AnalyseTempo payload.
 */
#include "worker/WorkerWire.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <poll.h>
#include <sys/socket.h>

namespace tq::worker {

namespace {

using Clock = std::chrono::steady_clock;

// An AnalyseTempo request's range: the slowest tempo, then the fastest, as doubles.
constexpr std::size_t kRangeBytes = 2 * sizeof(double);

} // namespace

// With the one bpm of slack, 88 to 175 just passes (2 x 88 - 1 = 175) and 88 to 174 is refused.
// The test that fastest exceeds slowest matters for tiny tempos: from 0.5 the octave test alone
// would accept anything from 0 up.
bool RangeAllowed(const tempo::TempoRange& range) {
    if (range.slowest == 0 && range.fastest == 0) {
        return true;
    }
    constexpr double kMostField = std::numeric_limits<float>::max();
    // Written so that a NaN fails every comparison and is refused.
    return range.slowest > 0 && range.fastest > range.slowest && range.fastest <= kMostField &&
           range.fastest >= 2 * range.slowest - kRangeOctaveSlackBpm;
}

void AppendRequest(std::vector<std::byte>& out, RequestKind kind, std::string_view path,
                   const tempo::TempoRange& range) {
    // The range is dropped for every other kind.
    if (kind != RequestKind::AnalyseTempo) {
        AppendMessage(out, kind, path);
        return;
    }
    std::vector<std::byte> payload(kRangeBytes + path.size());
    std::memcpy(payload.data(), &range.slowest, sizeof range.slowest);
    std::memcpy(payload.data() + sizeof range.slowest, &range.fastest, sizeof range.fastest);
    std::memcpy(payload.data() + kRangeBytes, path.data(), path.size());
    AppendMessage(out, kind, payload);
}

// Counts neither the length field nor the kind byte, so the length AppendMessage writes is one
// more than this.
std::size_t RequestPayloadSize(RequestKind kind, std::string_view path) {
    return path.size() + (kind == RequestKind::AnalyseTempo ? kRangeBytes : 0);
}

std::optional<AnalyseRequest> ReadAnalyseRequest(std::span<const std::byte> payload) {
    if (payload.size() < kRangeBytes) {
        return std::nullopt;
    }
    AnalyseRequest request;
    // Copied rather than read through a double pointer, since the payload may start at any
    // alignment, as it does one byte into a message.
    std::memcpy(&request.range.slowest, payload.data(), sizeof request.range.slowest);
    std::memcpy(&request.range.fastest, payload.data() + sizeof request.range.slowest,
                sizeof request.range.fastest);
    if (!RangeAllowed(request.range)) {
        return std::nullopt;
    }
    const auto path = payload.subspan(kRangeBytes);
    request.path.assign(reinterpret_cast<const char*>(path.data()), path.size());
    return request;
}

void AppendMessage(std::vector<std::byte>& out, RequestKind kind,
                   std::span<const std::byte> payload) {
    // The length counts the kind byte but not itself: a 5-byte payload gives length 6 and 10 bytes
    // on the wire. An Inbox accepts it only up to kMaxMessage.
    const MessageLength length = static_cast<MessageLength>(payload.size() + 1);
    const auto* lengthBytes = reinterpret_cast<const std::byte*>(&length);
    out.insert(out.end(), lengthBytes, lengthBytes + sizeof length);
    out.push_back(static_cast<std::byte>(kind));
    // The payload must not lie inside `out`, whose storage the insertions may move.
    out.insert(out.end(), payload.begin(), payload.end());
}

void AppendMessage(std::vector<std::byte>& out, RequestKind kind, std::string_view payload) {
    AppendMessage(out, kind,
                  std::span(reinterpret_cast<const std::byte*>(payload.data()), payload.size()));
}

bool SendAll(int fd, std::span<const std::byte> bytes) {
    std::size_t sent = 0;
    // A stream socket may accept only part of the bytes, so each turn continues after those
    // already sent.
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

// The payload is a view into `message`, which must outlive it. The kind is cast unchecked, so it
// may match no enumerator.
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
    // Subtracting from what is held, already known to cover the length field, cannot wrap around.
    return length <= kMaxMessage && held - sizeof length >= length;
}

bool Inbox::Take(std::vector<std::byte>& message, bool& outOfStep) {
    const std::size_t held = m_end - m_start;
    MessageLength length = 0;
    if (held < sizeof length) {
        return false;
    }
    std::memcpy(&length, m_bytes.data() + m_start, sizeof length);
    // Nothing is consumed here, so every later call meets the same length and the inbox stays out
    // of step.
    if (length > kMaxMessage) {
        outOfStep = true;
        return false;
    }
    if (held - sizeof length < length) {
        return false;
    }
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_start + sizeof length);
    // The copy stays valid when Fill later moves the buffer. A length of 0 gives an empty message,
    // which Split refuses.
    message.assign(first, first + length);
    m_start += sizeof length + length;
    return true;
}

Received Inbox::Next(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline) {
    return Collect(message, deadline, true);
}

Received Inbox::TakeNow(std::vector<std::byte>& message) {
    return Collect(message, std::nullopt, false);
}

// The next whole message, reading from the socket as Fill does until one is whole.
Received Inbox::Collect(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline,
                        bool wait) {
    // Whole from Fill means only that some bytes came, perhaps part of a message, so Take must
    // look again. Taking first also means a message already held is returned even after the
    // deadline.
    while (true) {
        bool outOfStep = false;
        if (Take(message, outOfStep)) {
            return Received::Whole;
        }
        if (outOfStep) {
            return Received::Closed;
        }
        const Received more = Fill(deadline, wait);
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
    // Leaves recv at least kPiece bytes of room, so a result of 0 can only mean the other end
    // closed. With 100 bytes held in 65536, the storage grows to 65636.
    if (m_bytes.size() - m_end < kPiece) {
        m_bytes.resize(m_end + kPiece);
    }
    while (true) {
        if (wait && deadline) {
            // Rounded up, so that a remaining 0.3 ms waits 1 ms instead of counting as late.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0) {
                return Received::Late;
            }
            pollfd ready{m_fd, POLLIN, 0};
            // The cap keeps the wait within an int; a longer one simply goes round the loop again.
            const int n = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
            if (n < 0 && errno != EINTR) {
                return Received::Closed;
            }
            if (n <= 0) {
                continue; // interrupted, or the time is up: the check above decides
            }
        }
        const ssize_t n =
            ::recv(m_fd, m_bytes.data() + m_end, m_bytes.size() - m_end, wait ? 0 : MSG_DONTWAIT);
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

int AnalysisCpuSeconds(int cpuSeconds, double seconds) {
    constexpr double kMostMinutes = 10; // the analysis decodes at most ten minutes
    // A length that is NaN or infinite gets the full ten minutes, which also keeps the cast to int
    // defined. 90 seconds is 1.5 minutes and adds 2; a negative length adds nothing.
    const double minutes =
        std::isfinite(seconds) ? std::clamp(seconds / 60.0, 0.0, kMostMinutes) : kMostMinutes;
    return cpuSeconds + static_cast<int>(std::ceil(minutes));
}

} // namespace tq::worker
