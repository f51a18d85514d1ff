// The conversation between a program and its sound-file worker (tq-worker) on a stream socket.
// Every message is its length (32 bits, the machine's order: both ends are this program, built
// from the same sources), then that many bytes. A request's first byte is its kind, the rest its
// payload; an answer's first byte is the kind it answers (or kUnknownRequest), the rest the
// payload of that kind's answer, of any length. Answers come in the order of the requests.
//
//   request  ReadHeader: the file's path              answer ReadHeader: EncodeResult(...)
//   (none: the worker's first message)                Ready, empty: it has started and serves
//   request  AnalyseTempo: the tempo range (its       answers ReadHeader: EncodeResult(...), sent
//            slowest and its fastest tempo, two       at once; then AnalyseTempo: EncodeTempo(...)
//            doubles), then the file's path
//
// A worker says Ready before anything else, unasked: a worker program that ends before it does
// could not start (a library it needs did not load, say), which says nothing of the files asked
// for. An analysis sends the header's answer before it starts, so that a caller whose analysis is
// cut short (its processor time, a crash, the clock) still has the header and falls back on the
// length. A request the worker cannot take (an AnalyseTempo too short to hold a range, or with a
// range RangeAllowed refuses) is answered as one of a kind it does not know: one answer of kind
// Unknown. A new kind adds a value here, its handling in ServeRequests (WorkerServe.cpp), and a
// reader of its answer.
#pragma once

#include "tempo/TempoEstimate.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::worker {

enum class RequestKind : std::uint8_t {
    ReadHeader = 1,
    AnalyseTempo = 2,
    Ready = 3,      // the worker's first message, unasked: it has started
    Unknown = 0xFF, // the answer to a request of a kind the worker does not know
};

using MessageLength = std::uint32_t;
// Far more than any path or answer; a longer length means the stream is out of step.
inline constexpr MessageLength kMaxMessage = 1u << 24;

// Adds one message to `out`: its length, the kind, then the payload.
void AppendMessage(std::vector<std::byte>& out, RequestKind kind,
                   std::span<const std::byte> payload);
void AppendMessage(std::vector<std::byte>& out, RequestKind kind, std::string_view payload);

// The tempo ranges an analysis is asked to choose within: the automatic one (both 0), or from a
// positive tempo to a faster one, no faster than a tempo field holds (the largest float), and an
// octave apart to within one bpm: fastest >= 2 x slowest - 1. Ranges as DJ programs offer them
// (88-175, 68-135) are an octave of whole tempos; a tempo that has no octave within such a range
// lies less than a bpm outside it. NaN is refused.
inline constexpr double kRangeOctaveSlackBpm = 1.0;
bool RangeAllowed(const tempo::TempoRange& range);

// Adds one request for `path`: ReadHeader's payload is the path, AnalyseTempo's the range and the
// path. The size of its payload is RequestPayloadSize.
void AppendRequest(std::vector<std::byte>& out, RequestKind kind, std::string_view path,
                   const tempo::TempoRange& range = {});
std::size_t RequestPayloadSize(RequestKind kind, std::string_view path);

// An AnalyseTempo request's path and range; none when the payload is too short to hold a range,
// or its range is not one RangeAllowed takes.
struct AnalyseRequest {
    std::string path;
    tempo::TempoRange range;
};
std::optional<AnalyseRequest> ReadAnalyseRequest(std::span<const std::byte> payload);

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
