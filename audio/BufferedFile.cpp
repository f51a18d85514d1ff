/*
 * Feeds libsndfile's virtual I/O from one file descriptor through one buffer that grows with
 * sequential reading. A seek only changes m_position; the next Read copies from the buffer if that
 * position lies inside it, and otherwise goes to the file through ReadAt. Both m_fill and
 * m_readEnd carry over between reads, which is how a sequential run is recognised.
 */
#include "audio/BufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::audio {

namespace {

BufferedFile& Self(void* user) {
    return *static_cast<BufferedFile*>(user);
}

} // namespace

sf_count_t SeekTarget(sf_count_t position, sf_count_t length, sf_count_t offset, int whence) {
    sf_count_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = position;
        break;
    case SEEK_END:
        base = length;
        break;
    default:
        return -1;
    }
    sf_count_t target = 0;
    // The checked addition avoids signed overflow, which is undefined. From position 100, SEEK_CUR
    // with -150 gives -50 and is refused.
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return -1;
    }
    return target;
}

std::unique_ptr<BufferedFile> BufferedFile::Open(const std::string& path) {
    // Without a writer, opening a pipe would wait for one; a regular file reads as ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. The object owns fd from
    // here on.
    return std::unique_ptr<BufferedFile>(new BufferedFile(fd, status.st_size));
}

BufferedFile::~BufferedFile() {
    ::close(m_fd);
}

sf_count_t BufferedFile::ReadAt(std::byte* destination, sf_count_t count, sf_count_t offset) {
    sf_count_t done = 0;
    while (done < count) {
        // pread takes its offset explicitly, so the descriptor's own position plays no part and
        // m_position is the only one to keep right.
        const ssize_t n = ::pread(m_fd, destination + done, static_cast<std::size_t>(count - done),
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file and an error both stop here, and bytes already read still count.
        if (n <= 0) {
            break;
        }
        done += n;
    }
    return done;
}

sf_count_t BufferedFile::Read(std::byte* destination, sf_count_t count) {
    sf_count_t done = 0;
    while (done < count) {
        const sf_count_t bufferEnd = m_bufferStart + m_bufferBytes;
        if (m_position >= m_bufferStart && m_position < bufferEnd) {
            const sf_count_t n = std::min(count - done, bufferEnd - m_position);
            std::memcpy(destination + done, m_buffer.get() + (m_position - m_bufferStart),
                        static_cast<std::size_t>(n));
            m_position += n;
            done += n;
            continue;
        }
        const sf_count_t left = count - done;
        // Reading on where the last read ended: ahead twice as far as then; else a header's
        // worth.
        m_fill = m_position == m_readEnd ? std::min(2 * m_fill, kLargestFill) : kFirstFill;
        // With reads of 8192 bytes from the start, m_fill is 4096, then 8192, so both go direct;
        // at the third it is 16384, so the buffer is filled and the fourth is served from memory.
        if (left >= m_fill) {
            // A large read goes straight to its destination.
            const sf_count_t n = ReadAt(destination + done, left, m_position);
            m_position += n;
            m_readEnd = m_position;
            done += n;
            break;
        }
        if (m_capacity < m_fill) {
            m_buffer.reset(new std::byte[static_cast<std::size_t>(m_fill)]);
            m_capacity = m_fill;
            m_bufferBytes = 0;
        }
        m_bufferStart = m_position;
        m_bufferBytes = ReadAt(m_buffer.get(), m_fill, m_position);
        m_readEnd = m_position + m_bufferBytes;
        // Without this exit an empty fill would repeat forever. A short fill is copied out first,
        // and the next pass ends here.
        if (m_bufferBytes == 0) {
            break;
        }
    }
    return done;
}

sf_count_t BufferedFile::Seek(sf_count_t offset, int whence) {
    const sf_count_t target = SeekTarget(m_position, m_length, offset, whence);
    // A refused seek leaves the position as it was. The buffer is kept either way, so seeking back
    // into it costs no system call.
    if (target >= 0) {
        m_position = target;
    }
    return target;
}

// The lambdas capture nothing, so they convert to plain function pointers; the object arrives as
// `user` and must outlive the handle that uses them.
SF_VIRTUAL_IO BufferedFile::Callbacks() {
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) { return Self(user).m_length; };
    io.seek = [](sf_count_t offset, int whence, void* user) {
        return Self(user).Seek(offset, whence);
    };
    io.read = [](void* destination, sf_count_t count, void* user) {
        return count <= 0 ? 0 : Self(user).Read(static_cast<std::byte*>(destination), count);
    };
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* user) { return Self(user).m_position; };
    return io;
}

} // namespace tq::audio
