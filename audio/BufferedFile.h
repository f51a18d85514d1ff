// A file read through a buffer, for libsndfile's virtual I/O. libsndfile reads a header field by
// field, a few bytes at a time, and asks for the position between them; straight on a file that
// is one system call each, some forty a file, which dominates reading the facts of a folder of
// thousands of samples. Through the buffer a header costs one read of 4 KiB. The samples after
// it libsndfile reads front to back in pieces of 8 KiB or so: each read that goes on where the
// one before ended reads ahead twice as far, up to 256 KiB, so that a two-second loop takes
// seven reads rather than some fifty.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tq::audio {

// The position a seek of libsndfile's virtual I/O moves to, as in a file: past the end is
// allowed (reads there give nothing), before the start not. -1 when it is refused.
sf_count_t SeekTarget(sf_count_t position, sf_count_t length, sf_count_t offset, int whence);

class BufferedFile {
public:
    // Opens a regular file for reading; none when it cannot be opened or is not a regular file.
    // Never waits, whatever `path` names (a pipe, a device).
    static std::unique_ptr<BufferedFile> Open(const std::string& path);

    ~BufferedFile();
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    // libsndfile's callbacks; user data is the BufferedFile.
    static SF_VIRTUAL_IO Callbacks();

private:
    BufferedFile(int fd, sf_count_t length) : m_fd(fd), m_length(length) {}

    sf_count_t Read(std::byte* destination, sf_count_t count);
    sf_count_t Seek(sf_count_t offset, int whence);
    // Reads up to count bytes at offset from the file; fewer at its end, 0 on an error.
    sf_count_t ReadAt(std::byte* destination, sf_count_t count, sf_count_t offset);

    static constexpr sf_count_t kFirstFill = 4096;
    static constexpr sf_count_t kLargestFill = 256 * 1024;

    int m_fd;
    sf_count_t m_length; // at opening
    sf_count_t m_position = 0;
    sf_count_t m_bufferStart = 0;
    sf_count_t m_bufferBytes = 0;          // valid bytes in m_buffer, from m_bufferStart
    std::unique_ptr<std::byte[]> m_buffer; // not cleared: every byte used is read first
    sf_count_t m_capacity = 0;
    sf_count_t m_fill = kFirstFill; // the bytes the last fill asked for
    sf_count_t m_readEnd = -1;      // where the last read from the file ended
};

} // namespace tq::audio
