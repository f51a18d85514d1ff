#include "worker/SoundFileClient.h"

#include "worker/ResultWire.h"
#include "worker/WorkerWire.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <string_view>

#include <sys/wait.h>

namespace tq::worker {

struct SoundFileClient::AsyncInbox : Inbox {
    using Inbox::Inbox;
};

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Requests sent ahead of the answers taken: enough to keep the worker busy, and few enough (in
// count and bytes) that they always fit in the socket's buffer, so that neither side can block
// writing while the other does too.
constexpr std::size_t kAheadCount = 32;
constexpr std::size_t kAheadBytes = 32 * 1024;
// How long Prepare waits for a new worker to say it has started.
constexpr std::chrono::milliseconds kReadyWait{2000};

audio::SampleFileResult Failure(const std::string& path, std::string_view reason) {
    audio::SampleFileResult result;
    result.error = path + ": " + std::string(reason);
    return result;
}

// A file asked for with a range the worker would refuse: never sent.
audio::SampleFileResult RangeRefused(const std::string& path) {
    return Failure(path, "its tempo was asked for within a range the analysis does not take");
}

std::string CpuText(int seconds) {
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string WallText(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return seconds >= 1 ? std::to_string(seconds) + " s" : std::to_string(limit.count()) + " ms";
}

} // namespace

SoundFileClient::SoundFileClient(WorkerOptions options) : m_options(std::move(options)) {
    if (m_options.program.empty()) {
        m_options.program = FindWorkerProgram();
    }
}

SoundFileClient::~SoundFileClient() {
    Stop(false, 2s);
}

bool SoundFileClient::Start() {
    m_ready = false;
    if (!m_process.Start(m_options.program, m_options.cpuSeconds)) {
        return false;
    }
    m_inbox = std::make_unique<AsyncInbox>(m_process.Socket());
    return true;
}

bool SoundFileClient::Prepare() {
    if (m_readHere || (!m_process.Running() && !Start())) {
        return false;
    }
    if (m_ready) {
        return true;
    }
    // A worker starts in a few milliseconds; one that has not said so within this is slow (its
    // program on a disk spinning up), not broken, and is not waited for here any longer: its
    // requests wait for it as ever, each within the wall-clock bound.
    const Clock::time_point until =
        Clock::now() + std::min<std::chrono::milliseconds>(m_options.wallLimit, kReadyWait);
    std::vector<std::byte> answer;
    const Received got = m_inbox->Next(answer, until);
    const std::optional<Message> message = got == Received::Whole ? Split(answer) : std::nullopt;
    if (message && message->kind == RequestKind::Ready) {
        m_ready = true;
        return true;
    }
    if (got == Received::Late) {
        return true;
    }
    Stop(true, 2s);
    return false;
}

Received SoundFileClient::Next(std::vector<std::byte>& answer,
                               std::optional<Clock::time_point> deadline) {
    while (true) {
        const Received got = deadline ? m_inbox->Next(answer, deadline) : m_inbox->TakeNow(answer);
        if (got != Received::Whole || m_ready) {
            return got;
        }
        const std::optional<Message> message = Split(answer);
        if (!message || message->kind != RequestKind::Ready) {
            return Received::Closed; // out of step: as good as gone
        }
        m_ready = true;
    }
}

std::string SoundFileClient::NotStarted(std::optional<int> status) const {
    std::string why = m_process.LastWords();
    if (why.empty() && status && WIFEXITED(*status)) {
        why = m_options.program + " ended with status " + std::to_string(WEXITSTATUS(*status));
    } else if (why.empty() && status && WIFSIGNALED(*status)) {
        why = m_options.program + " was ended by signal SIG" + sigabbrev_np(WTERMSIG(*status));
    } else if (why.empty()) {
        why = m_options.program + " ended before it said it had started";
    }
    return "the sound-file reader could not start (" + why + ")";
}

void SoundFileClient::ReadHereFromNow(const std::string& why, bool analyse) {
    m_readHere = true;
    m_options.readHereWhenNoWorker(why +
                                   "; the headers are read in this process, with no time limit" +
                                   (analyse ? ", and the tempo comes from the length alone" : ""));
}

std::optional<int> SoundFileClient::Stop(bool kill, std::chrono::milliseconds grace) {
    m_inbox.reset();
    return m_process.Stop(kill, grace);
}

// The result for a path whose worker ended (status) or was given up on (late).
audio::SampleFileResult SoundFileClient::Ended(const std::string& path, std::optional<int> status,
                                               bool late) {
    if (late) {
        return Failure(path, "its header could not be read in time (no answer within " +
                                 WallText(m_options.wallLimit) +
                                 "; the disk may be slow or not answering)");
    }
    if (status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXCPU) {
        return Failure(path, "reading its header did not end within " +
                                 CpuText(m_options.cpuSeconds) +
                                 " of processor time; the file is likely broken");
    }
    return Failure(path, "reading its header stopped the reader; the file is likely broken");
}

// The length rule's tempo for a file whose analysis was cut short, with the reason.
SampleAnalysis SoundFileClient::CutShort(const std::string& path, audio::SampleFileResult header,
                                         std::optional<int> status, bool late) const {
    SampleAnalysis analysis;
    const double seconds = header.facts ? header.facts->seconds : 0.0;
    analysis.read = std::move(header);
    analysis.tempo = tempo::TempoFromLength(seconds);
    std::string why;
    if (late) {
        why = "its samples were not analysed in time (no answer within " +
              WallText(m_options.wallLimit) + ")";
    } else if (status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXCPU) {
        why = "analysing its samples did not end within " +
              CpuText(AnalysisCpuSeconds(m_options.cpuSeconds, seconds)) + " of processor time";
    } else {
        why = "analysing its samples stopped the analyser";
    }
    analysis.note = path + ": " + why + "; the tempo is from its length alone";
    return analysis;
}

audio::SampleFileResult SoundFileClient::Read(const std::string& path) {
    audio::SampleFileResult read;
    ReadEach(std::span(&path, 1),
             [&read](std::size_t, audio::SampleFileResult result) { read = std::move(result); });
    return read;
}

void SoundFileClient::ReadEach(std::span<const std::string> paths, const Done& done) {
    Each(paths, RequestKind::ReadHeader, {}, [&done](std::size_t index, SampleAnalysis analysis) {
        done(index, std::move(analysis.read));
    });
}

SampleAnalysis SoundFileClient::Analyse(const std::string& path, const tempo::TempoRange& range) {
    SampleAnalysis analysis;
    AnalyseEach(
        std::span(&path, 1),
        [&analysis](std::size_t, SampleAnalysis result) { analysis = std::move(result); }, range);
    return analysis;
}

void SoundFileClient::AnalyseEach(std::span<const std::string> paths, const AnalysisDone& done,
                                  const tempo::TempoRange& range) {
    Each(paths, RequestKind::AnalyseTempo, range, done);
}

void SoundFileClient::Each(std::span<const std::string> paths, RequestKind kind,
                           const tempo::TempoRange& range, const AnalysisDone& done) {
    Cancel();
    const bool analyse = kind == RequestKind::AnalyseTempo;
    const bool refused = analyse && !RangeAllowed(range);
    std::size_t answered = 0;      // paths[answered] is the one whose answer comes next
    std::size_t sent = 0;          // the paths before this one have gone to the worker
    std::deque<std::size_t> ahead; // the size of each request sent and not answered yet
    std::size_t aheadBytes = 0;
    // A worker that died since the last request (killed from outside, say) is found out when a
    // request cannot be sent or gets no answer; a fresh one then gets the request once more.
    bool retried = false;
    // After a worker died with several header reads out, it is not known which path did it (the
    // answers before it may have been held back): those paths go again one at a time. The worker
    // holds no answer back for long (ServeRequests): when it gives no answer within the wall-clock
    // bound, the path whose answer did not come is the one it hangs on, and pays for it once; so
    // does an analysis's, whose answers the worker sends before it takes the next request.
    std::size_t carefulUntil = 0;
    std::vector<std::byte> batch;
    std::vector<std::byte> answer;

    const auto give = [&](SampleAnalysis result) {
        if (sent > answered) {
            aheadBytes -= ahead.front();
            ahead.pop_front();
        }
        done(answered, std::move(result));
        ++answered;
        sent = std::max(sent, answered);
        retried = false;
    };
    const auto headerOnly = [](audio::SampleFileResult read) {
        SampleAnalysis analysis;
        analysis.read = std::move(read);
        return analysis;
    };
    const auto size = [kind](const std::string& path) { return RequestPayloadSize(kind, path); };
    const auto mayGoAhead = [&](const std::string& path) {
        return size(path) < kMaxMessage && path.find('\0') == std::string::npos &&
               (sent == answered || (answered >= carefulUntil && ahead.size() < kAheadCount &&
                                     aheadBytes + size(path) <= kAheadBytes));
    };

    while (answered < paths.size()) {
        const std::string& path = paths[answered];
        if (refused) {
            give(headerOnly(RangeRefused(path)));
            continue;
        }
        if (size(path) >= kMaxMessage) {
            give(headerOnly(Failure(path, "its name is too long"))); // nothing was sent after it
            continue;
        }
        if (path.find('\0') != std::string::npos) {
            // Refused without opening anything (ReadSampleFile refuses such a name at once),
            // never sent: nothing was sent after it either.
            give(headerOnly(audio::ReadSampleFile(path)));
            continue;
        }
        if (m_readHere) {
            // The analysis is the worker's: here the length alone gives the tempo, as the note
            // said once for the whole run.
            SampleAnalysis analysis = headerOnly(audio::ReadSampleFile(path));
            if (analyse && analysis.read) {
                analysis.tempo = tempo::TempoFromLength(analysis.read.facts->seconds);
            }
            give(std::move(analysis));
            continue;
        }
        if (!m_process.Running() && !Start()) {
            if (m_options.readHereWhenNoWorker) {
                ReadHereFromNow("no reader process could be started", analyse);
                continue;
            }
            give(headerOnly(Failure(path, "its header could not be read: no reader process "
                                          "could be started")));
            continue;
        }
        // Topped up in batches, once half of what went ahead is answered: one write and one
        // wake-up of the worker for many requests.
        bool sending = true;
        if (sent == answered || ahead.size() <= kAheadCount / 2) {
            batch.clear();
            while (sent < paths.size() && mayGoAhead(paths[sent])) {
                AppendRequest(batch, kind, paths[sent], range);
                ahead.push_back(size(paths[sent]));
                aheadBytes += size(paths[sent]);
                ++sent;
            }
            sending = SendAll(m_process.Socket(), batch);
        }
        Received got = Received::Closed;
        std::optional<audio::SampleFileResult> header; // an analysis's header, before its tempo
        if (sending) {
            got = Next(answer, Clock::now() + m_options.wallLimit);
            if (got == Received::Whole) {
                const std::optional<Message> message = Split(answer);
                if (message && message->kind == RequestKind::ReadHeader) {
                    header = DecodeResult(message->payload);
                }
                if (header && !analyse) {
                    give(headerOnly(std::move(*header)));
                    continue;
                }
                got = header ? Next(answer, Clock::now() + m_options.wallLimit)
                             : Received::Closed; // out of step: as good as gone
            }
            if (got == Received::Whole) {
                const std::optional<Message> message = Split(answer);
                std::optional<TempoAnswer> tempo;
                if (message && message->kind == RequestKind::AnalyseTempo) {
                    tempo = DecodeTempo(message->payload);
                }
                if (tempo) {
                    SampleAnalysis analysis = headerOnly(std::move(*header));
                    analysis.tempo = std::move(tempo->estimate);
                    analysis.note = std::move(tempo->note);
                    analysis.decodedSeconds = tempo->decodedSeconds;
                    analysis.peaks = std::move(tempo->peaks);
                    give(std::move(analysis));
                    continue;
                }
                got = Received::Closed;
            }
        }
        // The worker is stuck or gone: everything not answered goes to a new one.
        const std::size_t lastSent = sent;
        const bool late = got == Received::Late;
        const bool started = m_ready;
        const std::optional<int> status = Stop(true, late ? 100ms : 2s);
        sent = answered;
        ahead.clear();
        aheadBytes = 0;
        if (!started && !late) {
            // Ended before it said it had started: no file did that.
            const std::string why = NotStarted(status);
            if (m_options.readHereWhenNoWorker) {
                ReadHereFromNow(why, analyse);
            } else {
                give(headerOnly(Failure(path, "its header could not be read, as " + why)));
            }
            continue;
        }
        const bool cpu = status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXCPU;
        if (header && header->facts) {
            // The header came: it was this file's analysis that did not end.
            give(CutShort(path, std::move(*header), status, late));
        } else if (header) {
            give(headerOnly(std::move(*header)));
        } else if (lastSent > answered + 1 && !analyse && !late) {
            carefulUntil = lastSent;
        } else if (late || cpu || retried) {
            give(headerOnly(Ended(path, status, late)));
        } else {
            retried = true;
        }
    }
}

int SoundFileClient::Begin(const std::string& path) {
    return Send(path, RequestKind::ReadHeader, {});
}

int SoundFileClient::BeginAnalysis(const std::string& path, const tempo::TempoRange& range) {
    return Send(path, RequestKind::AnalyseTempo, range);
}

int SoundFileClient::Send(const std::string& path, RequestKind kind,
                          const tempo::TempoRange& range) {
    Cancel();
    m_pending = path;
    m_pendingKind = kind;
    if (kind == RequestKind::AnalyseTempo && !RangeAllowed(range)) {
        m_early = RangeRefused(path);
        return -1;
    }
    if (RequestPayloadSize(kind, path) >= kMaxMessage) {
        m_early = Failure(path, "its name is too long");
        return -1;
    }
    if (path.find('\0') != std::string::npos) {
        m_early = audio::ReadSampleFile(path); // refused at once, nothing opened
        return -1;
    }
    // A worker that has gone since the last read (killed from outside) is replaced first.
    if (m_process.Ended()) {
        m_inbox.reset();
    }
    if (!m_process.Running() && !Start()) {
        m_early = Failure(path, "its header could not be read: no reader process could be started");
        return -1;
    }
    std::vector<std::byte> request;
    AppendRequest(request, kind, path, range);
    if (!SendAll(m_process.Socket(), request)) {
        const bool started = m_ready;
        const std::optional<int> status = Stop(true, 2s);
        m_early = started ? Ended(path, status, false)
                          : Failure(path, "its header could not be read, as " + NotStarted(status));
        return -1;
    }
    return m_process.Socket();
}

std::optional<audio::SampleFileResult> SoundFileClient::Poll() {
    std::optional<SampleAnalysis> analysis = PollAnalysis();
    if (!analysis) {
        return std::nullopt;
    }
    return std::move(analysis->read);
}

std::optional<SampleAnalysis> SoundFileClient::PollAnalysis() {
    if (!m_pending) {
        return std::nullopt;
    }
    const std::string path = *m_pending;
    SampleAnalysis analysis;
    if (m_early) {
        analysis.read = std::move(*m_early);
        m_early.reset();
        m_pending.reset();
        return analysis;
    }
    std::vector<std::byte> answer;
    while (true) {
        const Received got = m_inbox ? Next(answer, std::nullopt) : Received::Closed;
        if (got == Received::Later) {
            return std::nullopt;
        }
        const std::optional<Message> message =
            got == Received::Whole ? Split(answer) : std::nullopt;
        if (message && !m_partial && message->kind == RequestKind::ReadHeader) {
            if (std::optional<audio::SampleFileResult> decoded = DecodeResult(message->payload)) {
                if (m_pendingKind == RequestKind::ReadHeader) {
                    m_pending.reset();
                    analysis.read = std::move(*decoded);
                    return analysis;
                }
                m_partial = std::move(*decoded);
                continue; // the analysis's answer follows
            }
        } else if (message && m_partial && message->kind == RequestKind::AnalyseTempo) {
            if (std::optional<TempoAnswer> tempo = DecodeTempo(message->payload)) {
                m_pending.reset();
                analysis.read = std::move(*m_partial);
                m_partial.reset();
                analysis.tempo = std::move(tempo->estimate);
                analysis.note = std::move(tempo->note);
                analysis.decodedSeconds = tempo->decodedSeconds;
                analysis.peaks = std::move(tempo->peaks);
                return analysis;
            }
        }
        break; // the worker has gone, or the stream is out of step
    }
    m_pending.reset();
    const bool started = m_ready;
    const std::optional<int> status = Stop(true, 2s);
    if (!started) {
        analysis.read = Failure(path, "its header could not be read, as " + NotStarted(status));
        return analysis;
    }
    if (m_partial) {
        audio::SampleFileResult header = std::move(*m_partial);
        m_partial.reset();
        if (header.facts) {
            return CutShort(path, std::move(header), status, false);
        }
        analysis.read = std::move(header);
        return analysis;
    }
    analysis.read = Ended(path, status, false);
    return analysis;
}

audio::SampleFileResult SoundFileClient::GiveUp() {
    return GiveUpAnalysis().read;
}

SampleAnalysis SoundFileClient::GiveUpAnalysis() {
    const std::string path = m_pending.value_or(std::string{});
    std::optional<audio::SampleFileResult> header = std::move(m_partial);
    m_partial.reset();
    m_pending.reset();
    m_early.reset();
    Stop(true, 0ms);
    if (header && header->facts) {
        return CutShort(path, std::move(*header), std::nullopt, true);
    }
    SampleAnalysis analysis;
    analysis.read = Ended(path, std::nullopt, true);
    return analysis;
}

void SoundFileClient::Cancel() {
    if (m_pending && !m_early) {
        Stop(true, 0ms); // busy with the request: only a new worker can take the next one
    }
    m_pending.reset();
    m_partial.reset();
    m_early.reset();
}

} // namespace tq::worker
