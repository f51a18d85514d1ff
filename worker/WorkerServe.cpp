#include "worker/WorkerServe.h"

#include "audio/SampleFacts.h"
#include "worker/ResultWire.h"
#include "worker/SoundAnalysis.h"
#include "worker/WorkerWire.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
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

} // namespace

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
    const auto hold = [&](RequestKind kind, std::span<const std::byte> payload) {
        if (heldCount++ == 0) {
            firstHeld = Clock::now();
        }
        AppendMessage(held, kind, payload);
    };
    while (true) {
        if (heldCount > 0 && !inbox.Holds() && !flush()) {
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
            if (header) {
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
        if (heldCount > 0 && (heldCount >= kHeldCount || Clock::now() - firstHeld >= kHeldTime) &&
            !flush()) {
            return;
        }
    }
}

} // namespace tq::worker
