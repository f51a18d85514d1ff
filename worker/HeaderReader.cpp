#include "worker/HeaderReader.h"

#include "worker/ResultWire.h"
#include "worker/WorkerWire.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string_view>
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

struct HeaderReader::AsyncInbox : Inbox {
    using Inbox::Inbox;
};

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kWorkerName = "tq-worker";
// Where the worker finds its socket.
constexpr int kWorkerSocket = 3;

// Requests sent ahead of the answers taken: enough to keep the worker busy, and few enough (in
// count and bytes) that they always fit in the socket's buffer, so that neither side can block
// writing while the other does too.
constexpr std::size_t kAheadCount = 32;
constexpr std::size_t kAheadBytes = 32 * 1024;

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

audio::SampleFileResult Failure(const std::string& path, std::string_view reason) {
    audio::SampleFileResult result;
    result.error = path + ": " + std::string(reason);
    return result;
}

std::string CpuText(int seconds) {
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

std::string WallText(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return seconds >= 1 ? std::to_string(seconds) + " s" : std::to_string(limit.count()) + " ms";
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

HeaderReader::HeaderReader(WorkerOptions options) : m_options(std::move(options)) {
    if (m_options.program.empty()) {
        m_options.program = FindWorkerProgram();
    }
}

HeaderReader::~HeaderReader() {
    Stop(false, 2s);
    ReapLeftovers(false);
}

bool HeaderReader::Start() {
    ReapLeftovers(false);
    if (m_options.program.empty()) {
        return false;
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

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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
    const std::string cpu = std::to_string(m_options.cpuSeconds);
    std::array<char*, 4> argv{const_cast<char*>(m_options.program.c_str()),
                              const_cast<char*>(parent.c_str()), const_cast<char*>(cpu.c_str()),
                              nullptr};
    pid_t worker = -1;
    const int spawned = ::posix_spawn(&worker, m_options.program.c_str(), &actions, &attributes,
                                      argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    if (spawned != 0) {
        ::close(mine);
        return false;
    }
    m_socket = mine;
    m_worker = worker;
    m_inbox = std::make_unique<AsyncInbox>(m_socket);
    return true;
}

void HeaderReader::ReapLeftovers(bool wait) {
    std::erase_if(m_leftovers, [wait](pid_t pid) {
        const pid_t done = ::waitpid(pid, nullptr, wait ? 0 : WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

// An idle worker leaves as soon as its socket closes. A killed one is reaped when it goes
// within the grace time; one that does not (stuck in a read of a hung disk, where even SIGKILL
// waits for the read) is reaped later, so that the caller never hangs on it.
std::optional<int> HeaderReader::Stop(bool kill, std::chrono::milliseconds grace) {
    m_inbox.reset();
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_worker <= 0) {
        return std::nullopt;
    }
    const pid_t worker = m_worker;
    m_worker = -1;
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
            return status;
        }
        if (done < 0 && errno != EINTR) {
            return std::nullopt;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            if (killed) {
                m_leftovers.push_back(worker);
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

// The result for a path whose worker ended (status) or was given up on (late).
audio::SampleFileResult HeaderReader::Ended(const std::string& path, std::optional<int> status,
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
SampleAnalysis HeaderReader::CutShort(const std::string& path, audio::SampleFileResult header,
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

audio::SampleFileResult HeaderReader::Read(const std::string& path) {
    audio::SampleFileResult read;
    ReadEach(std::span(&path, 1),
             [&read](std::size_t, audio::SampleFileResult result) { read = std::move(result); });
    return read;
}

void HeaderReader::ReadEach(std::span<const std::string> paths, const Done& done) {
    Each(paths, RequestKind::ReadHeader, [&done](std::size_t index, SampleAnalysis analysis) {
        done(index, std::move(analysis.read));
    });
}

SampleAnalysis HeaderReader::Analyse(const std::string& path) {
    SampleAnalysis analysis;
    AnalyseEach(std::span(&path, 1),
                [&analysis](std::size_t, SampleAnalysis result) { analysis = std::move(result); });
    return analysis;
}

void HeaderReader::AnalyseEach(std::span<const std::string> paths, const AnalysisDone& done) {
    Each(paths, RequestKind::AnalyseTempo, done);
}

void HeaderReader::Each(std::span<const std::string> paths, RequestKind kind,
                        const AnalysisDone& done) {
    Cancel();
    const bool analyse = kind == RequestKind::AnalyseTempo;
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
    const auto mayGoAhead = [&](const std::string& path) {
        return path.size() < kMaxMessage &&
               (sent == answered || (answered >= carefulUntil && ahead.size() < kAheadCount &&
                                     aheadBytes + path.size() <= kAheadBytes));
    };

    while (answered < paths.size()) {
        const std::string& path = paths[answered];
        if (path.size() >= kMaxMessage) {
            give(headerOnly(Failure(path, "its name is too long"))); // nothing was sent after it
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
        if (m_worker < 0 && !Start()) {
            if (m_options.readHereWhenNoWorker) {
                m_readHere = true;
                m_options.readHereWhenNoWorker(
                    std::string("no reader process could be started; the headers are read in "
                                "this process, with no time limit") +
                    (analyse ? ", and the tempo comes from the length alone" : ""));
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
                AppendMessage(batch, kind, paths[sent]);
                ahead.push_back(paths[sent].size());
                aheadBytes += paths[sent].size();
                ++sent;
            }
            sending = SendAll(m_socket, batch);
        }
        Received got = Received::Closed;
        std::optional<audio::SampleFileResult> header; // an analysis's header, before its tempo
        if (sending) {
            got = m_inbox->Next(answer, Clock::now() + m_options.wallLimit);
            if (got == Received::Whole) {
                const std::optional<Message> message = Split(answer);
                if (message && message->kind == RequestKind::ReadHeader) {
                    header = DecodeResult(message->payload);
                }
                if (header && !analyse) {
                    give(headerOnly(std::move(*header)));
                    continue;
                }
                got = header ? m_inbox->Next(answer, Clock::now() + m_options.wallLimit)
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
                    give(std::move(analysis));
                    continue;
                }
                got = Received::Closed;
            }
        }
        // The worker is stuck or gone: everything not answered goes to a new one.
        const std::size_t lastSent = sent;
        const bool late = got == Received::Late;
        const std::optional<int> status = Stop(true, late ? 100ms : 2s);
        sent = answered;
        ahead.clear();
        aheadBytes = 0;
        const bool cpu = status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGXCPU;
        if (header && header->facts) {
            // The header came: it was this file's analysis that did not end.
            give(CutShort(path, std::move(*header), status, late));
        } else if (header) {
            give(headerOnly(std::move(*header)));
        } else if (lastSent > answered + 1) {
            carefulUntil = lastSent;
        } else if (late || cpu || retried) {
            give(headerOnly(Ended(path, status, late)));
        } else {
            retried = true;
        }
    }
}

int HeaderReader::Begin(const std::string& path, bool analyse) {
    Cancel();
    m_pending = path;
    m_pendingKind = analyse ? RequestKind::AnalyseTempo : RequestKind::ReadHeader;
    if (path.size() >= kMaxMessage) {
        m_early = Failure(path, "its name is too long");
        return -1;
    }
    // A worker that has gone since the last read (killed from outside) is replaced first.
    if (m_worker > 0 && ::waitpid(m_worker, nullptr, WNOHANG) == m_worker) {
        m_worker = -1;
        Stop(true, 0ms);
    }
    if (m_worker < 0 && !Start()) {
        m_early = Failure(path, "its header could not be read: no reader process could be started");
        return -1;
    }
    std::vector<std::byte> request;
    AppendMessage(request, m_pendingKind, path);
    if (!SendAll(m_socket, request)) {
        m_early = Ended(path, Stop(true, 2s), false);
        return -1;
    }
    return m_socket;
}

std::optional<audio::SampleFileResult> HeaderReader::Poll() {
    std::optional<SampleAnalysis> analysis = PollAnalysis();
    if (!analysis) {
        return std::nullopt;
    }
    return std::move(analysis->read);
}

std::optional<SampleAnalysis> HeaderReader::PollAnalysis() {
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
        const Received got = m_inbox ? m_inbox->TakeNow(answer) : Received::Closed;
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
                return analysis;
            }
        }
        break; // the worker has gone, or the stream is out of step
    }
    m_pending.reset();
    const std::optional<int> status = Stop(true, 2s);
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

audio::SampleFileResult HeaderReader::GiveUp() {
    return GiveUpAnalysis().read;
}

SampleAnalysis HeaderReader::GiveUpAnalysis() {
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

void HeaderReader::Cancel() {
    if (m_pending && !m_early) {
        Stop(true, 0ms); // busy with the request: only a new worker can take the next one
    }
    m_pending.reset();
    m_partial.reset();
    m_early.reset();
}

} // namespace tq::worker
