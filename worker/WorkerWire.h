// The conversation between a program and its sound-file worker (tq-worker) on a stream socket.
// Every message is its length (32 bits, the machine's order: both ends are this program, built
// from the same sources), then that many bytes. A request's first byte is its kind, the rest its
// payload; an answer's first byte is the kind it answers (or kUnknownRequest), the rest the
// payload of that kind's answer, of any length. Answers come in the order of the requests.
//
//   request  ReadHeader: the file's path              answer ReadHeader: EncodeResult(...)
//   request  AnalyseTempo: the file's path            answers ReadHeader: EncodeResult(...), sent
//                                                     at once; then AnalyseTempo: EncodeTempo(...)
//
// An analysis sends the header's answer before it starts, so that a caller whose analysis is cut
// short (its processor time, a crash, the clock) still has the header and falls back on the
// length. A new kind adds a value here, its handling in ServeRequests (WorkerServe.cpp), and a
// reader of its answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tq::worker {

enum class RequestKind : std::uint8_t {
    ReadHeader = 1,
    AnalyseTempo = 2,
    Unknown = 0xFF, // the answer to a request of a kind the worker does not know
};

using MessageLength = std::uint32_t;
// Far more than any path or answer; a longer length means the stream is out of step.
inline constexpr MessageLength kMaxMessage = 1u << 24;

// Adds one message to `out`: its length, the kind, then the payload.
void AppendMessage(std::vector<std::byte>& out, RequestKind kind,
                   std::span<const std::byte> payload);
void AppendMessage(std::vector<std::byte>& out, RequestKind kind, std::string_view payload);

// Sends all bytes; false when the other end has gone (never SIGPIPE) or the socket fails.
bool SendAll(int fd, std::span<const std::byte> bytes);

// The kind and payload of a whole message, none when it is empty.
struct Message {
    RequestKind kind = RequestKind::Unknown;
    std::span<const std::byte> payload;
};
std::optional<Message> Split(std::span<const std::byte> message);

enum class Received {
    Whole,  // a whole message is taken
    Closed, // the other end has gone, or the stream is out of step
    Late,   // the deadline passed first
    Later,  // (TakeNow) nothing whole is here yet
};

// The messages coming in on a socket, read in large pieces: several answers that arrived together
// cost one system call.
class Inbox {
public:
    using Clock = std::chrono::steady_clock;

    explicit Inbox(int fd) : m_fd(fd) {}

    // Whether a whole message is here already, so Next would not wait.
    bool Holds() const;

    // The next message, waiting at most until `deadline` (none: as long as it takes).
    Received Next(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline);

    // The next message if it is whole after reading what the socket holds now; never waits.
    Received TakeNow(std::vector<std::byte>& message);

private:
    bool Take(std::vector<std::byte>& message, bool& outOfStep);
    Received Collect(std::vector<std::byte>& message, std::optional<Clock::time_point> deadline,
                     bool wait);
    Received Fill(std::optional<Clock::time_point> deadline, bool wait);

    static constexpr std::size_t kPiece = 64 * 1024;

    int m_fd;
    std::vector<std::byte> m_bytes; // storage: the bytes received are those in [m_start, m_end)
    std::size_t m_start = 0;        // where the next message starts
    std::size_t m_end = 0;          // where the bytes received end
};

// The processor time an analysis of a sound of `seconds` may use, in whole seconds: the header's
// `cpuSeconds`, and one more per minute of sound started, up to the ten minutes the analysis
// decodes at most.
int AnalysisCpuSeconds(int cpuSeconds, double seconds);

} // namespace tq::worker
