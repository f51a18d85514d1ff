// The file name extensions of the sound files the reader opens, for a file dialog's filter.
#pragma once

#include <string>
#include <vector>

namespace tq::audio {

// Lower case, without the dot, each once: libsndfile's own extension of every file type it
// reads, and the other spellings in common use ("aif", "ogg", "opus", "mp3"...) of those types.
// Header-less raw files are left out: nothing in them says what they hold.
std::vector<std::string> SoundFileExtensions();

} // namespace tq::audio
