/*
 * Asks libsndfile for its major formats and lists the extension of each one, followed by the other
 * spellings that the alias table gives for it. The library is reached through LoadSndfile, and
 * when that returns null the caller gets an empty list rather than an error. Duplicates are
 * dropped as the list grows, so the order is that of libsndfile's own enumeration.
 */
#include "audio/SoundFileTypes.h"

#include "audio/SndfileLibrary.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace tq::audio {

namespace {

// Other spellings of a type, by libsndfile's extension for it.
struct Alias {
    std::string_view extension;
    std::string_view alias;
};
constexpr std::array<Alias, 11> kAliases{{
    {"wav", "wave"},
    {"wav", "bwf"},
    {"aiff", "aif"},
    {"aiff", "aifc"},
    {"au", "snd"},
    {"iff", "svx"},
    {"iff", "8svx"},
    {"oga", "ogg"},
    {"oga", "opus"},
    {"m1a", "mp3"},
    {"m1a", "mp2"},
}};

void AddOnce(std::vector<std::string>& list, std::string_view extension) {
    if (std::find(list.begin(), list.end(), extension) == list.end()) {
        list.emplace_back(extension);
    }
}

} // namespace

std::vector<std::string> SoundFileExtensions() {
    std::vector<std::string> extensions;
    const SndfileLibrary* sndfile = LoadSndfile();
    if (sndfile == nullptr) {
        return extensions;
    }
    int count = 0;
    sndfile->command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        // The command reads this field as an index and overwrites it with the format's code, so
        // the type mask test makes sense only once the call has returned 0.
        info.format = i;
        if (sndfile->command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 ||
            info.extension == nullptr || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) {
            continue;
        }
        const std::string_view extension = info.extension;
        AddOnce(extensions, extension);
        for (const Alias& alias : kAliases) {
            if (alias.extension == extension) {
                AddOnce(extensions, alias.alias);
            }
        }
    }
    return extensions;
}

} // namespace tq::audio
