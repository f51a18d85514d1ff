// Opening a sound file with libsndfile, from a path or from bytes in memory, for reading only.
#pragma once

#include "audio/BufferedFile.h"
#include "audio/SndfileLibrary.h"

#include <sndfile.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace tq::audio {

struct SndfileClose {
    void operator()(SNDFILE* file) const { LoadSndfile()->close(file); } // loaded, as file is open
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileClose>;

// The bytes of a file held in memory and the read position libsndfile's callbacks move.
struct MemorySource {
    std::span<const std::byte> bytes;
    sf_count_t position = 0;
};

// An open file with what its header said, or libsndfile's reason for refusing it.
struct OpenedSndfile {
    std::unique_ptr<BufferedFile> source; // what a file opened by path is read through
    SndfileHandle handle;                 // closed before its source

    SF_INFO info{};
    std::string error; // set when handle is empty
    std::string log;   // libsndfile's notes on the header as it parsed it
};

// libsndfile keeps the reason and the notes of a failed opening in one place for the whole
// process, so openings must not run on two threads at once.

// Through the file's buffer: the usual way, one read for a header.
OpenedSndfile OpenSndfile(std::unique_ptr<BufferedFile> source);

// By path, as libsndfile opens files itself: it then also goes by the file name's extension for
// contents it cannot tell apart, and gives its own reason when the file cannot be opened. It
// blocks on a pipe without a writer, so `path` must not name one.
OpenedSndfile OpenSndfile(const std::string& path);

// `source` must outlive the handle: libsndfile reads through it until sf_close.
OpenedSndfile OpenSndfile(MemorySource& source);

} // namespace tq::audio
