// The sound files of the folders named to tq-calc file: each folder's files in name order, its
// sub-folders' too when asked, and what was left out and why, so that nothing is left out
// silently.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tq::cli {

struct FolderListing {
    std::vector<std::string> files;  // the names given, each folder in its place by its sound files
    std::size_t notSound = 0;        // files in the folders whose names are no sound file's
    std::size_t hidden = 0;          // files and folders whose names start with "."
    std::size_t subFolders = 0;      // sub-folders left out: reading them takes -r
    std::size_t loops = 0;           // links to a folder already read (a loop, or the same twice)
    std::vector<std::string> errors; // "<folder>: <reason>" for a folder that could not be read
};

// Each name given that is a folder (or a link to one) is replaced by its sound files, in name order
// (by bytes, whatever the locale); other names stay as they are, in their place. A sound file is
// one whose extension, in any case, is one of `extensions` (audio::SoundFileExtensions). With
// `recursive` the sub-folders are read in their place in that order, links to folders followed
// but never into a folder already read (a link loop ends there).
// Whether one of the names is a folder, or a link to one.
bool AnyFolder(const std::vector<std::string>& names);

FolderListing ListFolders(const std::vector<std::string>& names, bool recursive,
                          const std::vector<std::string>& extensions);

} // namespace tq::cli
