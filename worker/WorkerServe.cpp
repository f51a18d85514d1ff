#include "worker/WorkerServe.h"

#include "audio/SampleFacts.h"
#include "audio/SampleFill.h"
#include "worker/ResultWire.h"
#include "worker/SoundAnalysis.h"
#include "worker/WorkerWire.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include <sys/resource.h>

namespace tq::worker {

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

// Moves the soft CPU limit so that the next piece of work has at least `seconds` of its own. No
// limit at all when the worker was started with 0 seconds. Reading the processor time costs a
// system call, more than a small file's header does, so for header reads it is read at most once
// a second by the clock: the worker runs one thread, which cannot use more processor time than
// the clock shows passing, so a limit set one second further than needed holds for every
// request that starts within that second. The limit counts whole seconds.
class CpuAllowance {
public:
    explicit CpuAllowance(int seconds) : m_seconds(seconds) {}

    int Seconds() const { return m_seconds; }

    void Renew() {
        if (m_seconds > 0 && (m_soft == 0 || Clock::now() - m_renewed >= std::chrono::seconds(1))) {
            RenewFor(m_seconds);
        }
    }

    void RenewFor(int seconds) {
        if (m_seconds <= 0) {
            return;
        }
        m_renewed = Clock::now();
        const auto wanted = static_cast<rlim_t>(std::ceil(CpuSeconds())) + seconds + 1;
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

std::string PathOf(const Message& request) {
    return std::string(reinterpret_cast<const char*>(request.payload.data()),
                       request.payload.size());
}

// "1.95": seconds to two decimals at most, without trailing zeros.
std::string SecondsText(double seconds) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.2f", seconds);
    std::string shown = text.data();
    while (shown.find('.') != std::string::npos && (shown.back() == '0' || shown.back() == '.')) {
        shown.pop_back();
    }
    return shown;
}

// The tempo of a file whose header was read: the analysis of its samples, or the length rule's
// with a note when they could not be decoded; or, for a file whose decoding ended early, the
// music's tempo of the part that decoded, with a note and that part's length.
TempoAnswer AnalyseFile(const std::string& path, const tempo::TempoRange& range) {
    const SoundTempo analysed = AnalyseSoundFile(path, range);
    const audio::DecodedSound& sound = analysed.sound;
    TempoAnswer answer;
    answer.estimate = analysed.estimate;
    answer.peaks = analysed.peaks;
    if (!sound.error.empty()) {
        answer.note = sound.error + " (its samples could not be decoded; the tempo is " +
                      "from its length alone)";
    } else if (sound.endedEarly) {
        const double decoded = static_cast<double>(sound.decoded) / sound.rate;
        const double declared = static_cast<double>(sound.frames) / sound.rate;
        answer.decodedSeconds = decoded;
        answer.note = path + ": it is damaged or cut short: only " + SecondsText(decoded) +
                      " s of its " + SecondsText(declared) + " s could be decoded" +
                      (analysed.estimate.tempo ? "; the tempo is that of the music of that part"
                                               : ", and that part shows no beat");
    }
    return answer;
}

// Answers held back so that those of requests that came together go out in one write, and a
// thread that sends them once the first has waited kHeldTime: a request that never ends (a file
// on a hung disk) then holds back no answer of the requests before it, so the caller knows that
// the first path left unanswered is the one that hangs, and gives it up without asking again.
class HeldAnswers {
public:
    explicit HeldAnswers(int fd) : m_fd(fd) {}

    void Hold(RequestKind kind, std::span<const std::byte> payload) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_count++ == 0) {
                m_first = Clock::now();
            }
            AppendMessage(m_held, kind, payload);
        }
        m_wake.notify_all();
    }

    bool Any() {
        const std::lock_guard lock(m_mutex);
        return m_count > 0;
    }

    // Whether enough answers are held, or the first long enough, to send them now.
    bool Due() {
        const std::lock_guard lock(m_mutex);
        return m_count > 0 && (m_count >= kHeldCount || Clock::now() - m_first >= kHeldTime);
    }

    // Sends what is held; false once a send has failed (the caller has gone).
    bool Flush() {
        const std::lock_guard lock(m_mutex);
        return FlushHeld();
    }

private:
    bool FlushHeld() {
        if (m_count > 0) {
            m_sent = SendAll(m_fd, m_held) && m_sent;
            m_held.clear();
            m_count = 0;
        }
        return m_sent;
    }

    void SendLate(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        while (!stop.stop_requested()) {
            if (m_count == 0) {
                m_wake.wait(lock, stop, [this] { return m_count > 0; });
            } else if (Clock::now() >= m_first + kHeldTime) {
                FlushHeld();
            } else {
                m_wake.wait_until(lock, stop, m_first + kHeldTime, [] { return false; });
            }
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::vector<std::byte> m_held;
    std::size_t m_count = 0;
    Clock::time_point m_first;
    bool m_sent = true;
    // Last: started once the rest is there, stopped and joined first.
    std::jthread m_sender{[this](const std::stop_token& stop) { SendLate(stop); }};
};

} // namespace

void ServeRequests(int fd, int cpuSeconds) {
    Inbox inbox(fd);
    CpuAllowance allowance(cpuSeconds);
    std::vector<std::byte> request;
    HeldAnswers held(fd);
    const auto flush = [&held] { return held.Flush(); };
    const auto hold = [&held](RequestKind kind, std::span<const std::byte> payload) {
        held.Hold(kind, payload);
    };
    while (true) {
        if (held.Any() && !inbox.Holds() && !flush()) {
            return;
        }
        if (inbox.Next(request, std::nullopt) != Received::Whole) {
            return;
        }
        allowance.Renew();
        const Message message = Split(request).value_or(Message{RequestKind::Unknown, {}});
        switch (message.kind) {
        case RequestKind::ReadHeader:
            hold(RequestKind::ReadHeader, EncodeResult(audio::ReadSampleFile(PathOf(message))));
            break;
        case RequestKind::AnalyseTempo: {
            const std::optional<AnalyseRequest> asked = ReadAnalyseRequest(message.payload);
            if (!asked) {
                hold(RequestKind::Unknown, std::span<const std::byte>{});
                break;
            }
            const std::string& path = asked->path;
            const audio::SampleFileResult header = audio::ReadSampleFile(path);
            hold(RequestKind::ReadHeader, EncodeResult(header));
            TempoAnswer answer;
            // Only a file the calculators take, or take the tempo of, is analysed: one they refuse
            // from its header (more than two channels, say) is answered at once, without an
            // analysis that could cost many seconds of a 256-channel file.
            const std::optional<audio::SampleFillResult> fill =
                header ? std::optional(audio::FillFromFacts(*header.facts, path)) : std::nullopt;
            if (fill && (*fill || fill->rateOnly)) {
                // The header goes out first: a caller whose analysis is cut short still has it.
                if (!flush()) {
                    return;
                }
                allowance.RenewFor(AnalysisCpuSeconds(allowance.Seconds(), header.facts->seconds));
                answer = AnalyseFile(path, asked->range);
            }
            hold(RequestKind::AnalyseTempo, EncodeTempo(answer));
            // Sent at once too: an answer held back while the next request gets stuck would be
            // lost with the worker, and this file blamed for the next one.
            if (!flush()) {
                return;
            }
            break;
        }
        default:
            hold(RequestKind::Unknown, std::span<const std::byte>{});
            break;
        }
        if (held.Due() && !flush()) {
            return;
        }
    }
}

} // namespace tq::worker
