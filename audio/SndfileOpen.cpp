/*
 * Opens a sound through libsndfile from a buffered file, a path or bytes in memory. Each route
 * loads the library first and returns its load failure as the error if that does not work;
 * otherwise Finish collects the handle, header info, error and log. For bytes in memory,
 * libsndfile calls back into the functions here, which share one read position in the MemorySource
 * passed as their user pointer.
 */
#include "audio/SndfileOpen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace tq::audio {

namespace {

MemorySource& Source(void* user) {
    return *static_cast<MemorySource*>(user);
}

sf_count_t Size(const MemorySource& source) {
    return static_cast<sf_count_t>(source.bytes.size());
}

sf_count_t MemoryLength(void* user) {
    return Size(Source(user));
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    MemorySource& source = Source(user);
    // A negative target means the seek failed: the position stays put and the negative value goes
    // back to libsndfile.
    const sf_count_t target = SeekTarget(source.position, Size(source), offset, whence);
    if (target >= 0) {
        source.position = target;
    }
    return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user) {
    MemorySource& source = Source(user);
    // A position at or past the end reads as end of file, which also keeps the subtraction below
    // positive.
    if (count <= 0 || source.position >= Size(source)) {
        return 0;
    }
    // With 100 bytes and the position at 90, a request for 64 copies 10 and the next one returns
    // 0.
    const sf_count_t n = std::min(count, Size(source) - source.position);
    std::memcpy(destination, source.bytes.data() + source.position, static_cast<std::size_t>(n));
    source.position += n;
    return n;
}

// Fills the write slot of the callback table; the openings here use SFM_READ.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemoryTell(void* user) {
    return Source(user).position;
}

OpenedSndfile NotLoaded() {
    OpenedSndfile opened;
    opened.error = LoadFailure();
    return opened;
}

// Has to follow the opening directly: for a null file, the error and log come from process-wide
// storage that another opening would overwrite.
OpenedSndfile Finish(const SndfileLibrary& sndfile, SNDFILE* file, const SF_INFO& info) {
    OpenedSndfile opened;
    // Owned before any string is built, so the file is still closed if an allocation throws.
    opened.handle.reset(file);
    opened.info = info;
    if (file == nullptr) {
        // Without a handle libsndfile keeps the reason and the notes of the last failed opening.
        opened.error = sndfile.strerror(nullptr);
    }
    // libsndfile writes the log as a terminated string; the buffer is not cleared first, since
    // that costs more than reading a small header.
    std::array<char, 8192> log; // NOLINT(cppcoreguidelines-pro-type-member-init)
    // The first terminator leaves an empty log if the command writes nothing. The last one lies
    // outside the size passed below, so it stays in place and a long log ends there at the latest.
    log.front() = '\0';
    log.back() = '\0';
    sndfile.command(file, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size() - 1));
    opened.log.assign(log.data(), ::strnlen(log.data(), log.size()));
    return opened;
}

} // namespace

OpenedSndfile OpenSndfile(std::unique_ptr<BufferedFile> source) {
    const SndfileLibrary* sndfile = LoadSndfile();
    if (sndfile == nullptr) {
        return NotLoaded();
    }
    SF_VIRTUAL_IO io = BufferedFile::Callbacks();
    SF_INFO info{};
    SNDFILE* file = sndfile->openVirtual(&io, SFM_READ, &info, source.get());
    OpenedSndfile opened = Finish(*sndfile, file, info);
    opened.source = std::move(source); // after the handle that reads through it, when there is one
    return opened;
}

OpenedSndfile OpenSndfile(const std::string& path) {
    const SndfileLibrary* sndfile = LoadSndfile();
    if (sndfile == nullptr) {
        return NotLoaded();
    }
    SF_INFO info{};
    SNDFILE* file = sndfile->open(path.c_str(), SFM_READ, &info);
    return Finish(*sndfile, file, info);
}

OpenedSndfile OpenSndfile(MemorySource& source) {
    const SndfileLibrary* sndfile = LoadSndfile();
    if (sndfile == nullptr) {
        return NotLoaded();
    }
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    // Rewinds a source that an earlier opening has already read from.
    source.position = 0;
    SF_INFO info{};
    SNDFILE* file = sndfile->openVirtual(&io, SFM_READ, &info, &source);
    return Finish(*sndfile, file, info);
}

} // namespace tq::audio
