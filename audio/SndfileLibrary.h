// libsndfile, loaded when the first sound file is read instead of when the program starts. The
// calculator window reads a sound file only when the user brings one, and libsndfile brings
// eight codec libraries of its own (FLAC, Vorbis, Opus, MP3...) that every start would otherwise
// map and bind before the window shows.
#pragma once

#include <sndfile.h>

#include <string>

namespace tq::audio {

// The functions this library calls; each points into libsndfile once it is loaded.
struct SndfileLibrary {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_open_virtual) openVirtual = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_command) command = nullptr;
    decltype(&sf_readf_float) readfFloat = nullptr;
    decltype(&sf_strerror) strerror = nullptr;
};

// Loads libsndfile on the first call and keeps it for the life of the process. Null when it
// cannot be loaded; `LoadFailure()` then says why. Safe to call from several threads.
const SndfileLibrary* LoadSndfile();
const std::string& LoadFailure();

} // namespace tq::audio
