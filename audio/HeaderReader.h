// Reads sound-file headers in a child process with a time limit. Some broken headers make
// libsndfile loop forever without reading anything (libsndfile 1.2.0 on a WAV file whose format
// chunk is followed by a chunk whose sizes run past the file); read in our own process, such a
// file would freeze the window or stop a run over a whole folder. Here the read runs in a worker
// process: when no answer comes in time, the worker is killed and the file is refused as likely
// broken, and the next request gets a fresh worker. A worker that crashes on a file is replaced
// the same way.
//
//   tq::audio::HeaderReader reader;          // the worker starts with the first read
//   const SampleFileResult read = reader.Read("loop.wav");
//
// One reader serves any number of files with one worker, which lives until the reader goes.
// ReadEach sends the worker several paths ahead, so that it reads headers while the caller works
// on the results before them; a run over a folder then costs about what reading it in the
// caller's own process would. POSIX only; not for use from two threads at once.
#pragma once

#include "audio/SampleFacts.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include <sys/types.h>

namespace tq::audio {

class HeaderReader {
public:
    // A header is read in a millisecond or so; a worker that takes this long is stuck.
    static constexpr std::chrono::milliseconds kDefaultLimit{2000};

    explicit HeaderReader(std::chrono::milliseconds limit = kDefaultLimit);
    ~HeaderReader(); // the worker is told to go and waited for
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    // What ReadSampleFile(path) gives, or an error value when the worker gave no answer in time,
    // died, or could not be started.
    SampleFileResult Read(const std::string& path);

    // Read for each path, in order: `done` gets each path's index and result as it comes. Each
    // header has at least the whole limit, counted from when the answer before it was taken; a
    // stuck one among several sent ahead is found by asking again one at a time, so it may cost
    // twice the limit.
    using Done = std::function<void(std::size_t index, SampleFileResult result)>;
    void ReadEach(std::span<const std::string> paths, const Done& done);

    // The worker's process id; -1 when none runs.
    pid_t Worker() const { return m_worker; }

private:
    bool Start();
    void Stop(bool kill);

    std::chrono::milliseconds m_limit;
    int m_socket = -1;
    pid_t m_worker = -1;
};

} // namespace tq::audio
