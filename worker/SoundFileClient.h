// Reads sound files' headers and tempos through the worker program (tq-worker), never in the
// caller's own process. Some broken headers make libsndfile loop forever without reading anything
// (libsndfile 1.2.0 on a WAV file whose format chunk is followed by a chunk whose sizes run past
// the file); read in our own process, such a file would freeze the window or stop a run over a
// whole folder. Each request has a processor-time limit in the worker (WorkerProcess.h): a worker
// that uses it up is ended by the system and the file refused as likely broken; one that gives no
// answer within the much longer wall-clock bound (a slow or hung disk) is killed and the file
// refused as not read in time. The next request gets a fresh worker; so does the next one after a
// worker crashed on a file. A worker that ends before it says it has started (a library it needs
// would not load) blames no file: the files are refused saying that the sound-file reader could
// not start, and why, or read in this process (readHereWhenNoWorker).
//
//   tq::worker::SoundFileClient reader;          // the worker starts with the first read
//   const audio::SampleFileResult read = reader.Read("loop.wav");
//
// One client serves any number of files with one worker, which lives until the client goes.
// ReadEach sends the worker several paths ahead, so that it reads headers while the caller works
// on the results before them; a run over a folder then costs about what reading it in the
// caller's own process would. Begin/Poll do one read from an event loop without blocking.
// Analyse, AnalyseEach and BeginAnalysis ask the worker for the tempo of the samples as well,
// chosen within a tempo range (automatic unless given): the header comes back first, then the
// analysis, whose processor time grows with the sound's length (AnalysisCpuSeconds); an analysis
// cut short (its time, a crash, the clock) or samples that cannot be decoded give the length
// rule's tempo with a note saying why. A range RangeAllowed (WorkerWire.h) refuses is never sent:
// the file gets an error saying so.
// Not for use from two threads at once; start it from the thread that lives longest (the
// parent-death signal follows the thread that started the worker).
#pragma once

#include "audio/SampleFacts.h"
#include "tempo/TempoEstimate.h"
#include "worker/ResultWire.h"
#include "worker/WorkerProcess.h"
#include "worker/WorkerWire.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tq::worker {

struct WorkerOptions {
    // The worker program; empty: FindWorkerProgram().
    std::string program;
    // Processor time one request may use. A header takes a millisecond or so; a file that keeps
    // libsndfile busy this long is stuck. Whole seconds: the system's CPU limit counts in them.
    int cpuSeconds = 2;
    // How long an answer is waited for by the clock: generous, so that a disk spinning up or a
    // slow network share is waited for.
    std::chrono::milliseconds wallLimit{30000};
    // When set and no worker can be started, files are read in this process instead (with no
    // limit), and this is called once with a note saying so.
    std::function<void(const std::string& note)> readHereWhenNoWorker;
};

// A file's header and the tempo of its samples, as an analysis gives them.
struct SampleAnalysis {
    audio::SampleFileResult read; // the header's facts, or why they could not be read
    // With the facts: the analysis of the samples, or the length rule's when it could not be done.
    std::optional<tempo::TempoEstimate> tempo;
    std::string note; // "<file>: <why>" when the tempo is the length rule's for want of an analysis
    // The seconds of sound that decoded, when decoding ended before the length the header gives:
    // the file is damaged or cut short, the note says so, and the tempo is that of the music of
    // the part that decoded (never a loop's), if it shows a beat.
    std::optional<double> decodedSeconds = std::nullopt;
    // The waveform's outline in kPeakColumns columns (ResultWire.h); empty when the samples were
    // not decoded.
    std::vector<WavePeak> peaks = {};
};

class SoundFileClient {
public:
    explicit SoundFileClient(WorkerOptions options = {});
    ~SoundFileClient(); // the worker is told to go and waited for
    SoundFileClient(const SoundFileClient&) = delete;
    SoundFileClient& operator=(const SoundFileClient&) = delete;

    // What audio::ReadSampleFile(path) gives, or an error value when the worker gave no answer in
    // time, died, or could not be started.
    audio::SampleFileResult Read(const std::string& path);

    // Read for each path, in order: `done` gets each path's index and result as it comes. A
    // stuck one among several sent ahead is found by asking again one at a time.
    using Done = std::function<void(std::size_t index, audio::SampleFileResult result)>;
    void ReadEach(std::span<const std::string> paths, const Done& done);

    // One read from an event loop. Begin sends the request and gives the descriptor to watch
    // for reading; when it is readable, Poll gives the result once it is whole. Begin gives -1
    // when the request could not go out: Poll then gives the failure at once. GiveUp ends a read
    // whose wall-clock bound has passed, Cancel one that is no longer wanted; both kill the
    // worker, which is then busy with it, and never wait for it to go.
    int Begin(const std::string& path);
    std::optional<audio::SampleFileResult> Poll();
    audio::SampleFileResult GiveUp();
    // The same for the header and the tempo, chosen within `range`.
    int BeginAnalysis(const std::string& path, const tempo::TempoRange& range = {});
    std::optional<SampleAnalysis> PollAnalysis();
    SampleAnalysis GiveUpAnalysis();

    // The header and the tempo of the samples, chosen within `range`, for one file or each of
    // several (as ReadEach).
    SampleAnalysis Analyse(const std::string& path, const tempo::TempoRange& range = {});
    using AnalysisDone = std::function<void(std::size_t index, SampleAnalysis analysis)>;
    void AnalyseEach(std::span<const std::string> paths, const AnalysisDone& done,
                     const tempo::TempoRange& range = {});
    void Cancel();
    bool Busy() const { return m_pending.has_value(); }

    // Starts the worker now, if none runs, and waits (up to 2 s, or the wall-clock bound when it
    // is shorter) until it says it has started, so that another thread can then use this reader;
    // false when none can be started, or it ended before it said so. Never from an event loop: it
    // waits.
    bool Prepare();

    const WorkerOptions& Options() const { return m_options; }
    // The worker's process id; -1 when none runs.
    pid_t Worker() const { return m_process.Pid(); }

private:
    bool Start();
    // The next whole answer (until `deadline`; none: only what is here now), past the worker's
    // Ready: a worker that ends before it says Ready could not start.
    Received Next(std::vector<std::byte>& answer,
                  std::optional<std::chrono::steady_clock::time_point> deadline);
    // Why the worker that ended with `status` before it said Ready could not start.
    std::string NotStarted(std::optional<int> status) const;
    // The note for the caller when the headers are read here from now on.
    void ReadHereFromNow(const std::string& why, bool analyse);
    // WorkerProcess::Stop, with the inbox of the worker's socket.
    std::optional<int> Stop(bool kill, std::chrono::milliseconds grace);
    audio::SampleFileResult Ended(const std::string& path, std::optional<int> status, bool late);
    // The length rule's tempo for a file whose header came and whose analysis did not.
    SampleAnalysis CutShort(const std::string& path, audio::SampleFileResult header,
                            std::optional<int> status, bool late) const;
    int Send(const std::string& path, RequestKind kind, const tempo::TempoRange& range);
    void Each(std::span<const std::string> paths, RequestKind kind, const tempo::TempoRange& range,
              const AnalysisDone& done);

    WorkerOptions m_options;
    WorkerProcess m_process;
    bool m_readHere = false;              // no worker could be started: read in this process
    bool m_ready = false;                 // the running worker said Ready
    std::optional<std::string> m_pending; // Begin's path, until Poll, GiveUp or Cancel
    RequestKind m_pendingKind = RequestKind::ReadHeader;
    std::optional<audio::SampleFileResult> m_partial; // an analysis's header, come before its tempo
    std::optional<audio::SampleFileResult> m_early;   // Begin's failure, for Poll
    struct AsyncInbox;
    std::unique_ptr<AsyncInbox> m_inbox;
};

} // namespace tq::worker
