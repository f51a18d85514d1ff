/*
 * Makes the sound files the audio tests read, either by running sox or byte by byte in memory. The
 * in-memory builders rest on two integer writers, one for each byte order, and the RIFF kinds
 * stack chunks of id, size and body on top of them. The sizes a header declares can be set apart
 * from the bytes that follow, so a test can have a file whose stated length disagrees with its
 * content. The sample data they append is zeros.
 */
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include <sys/wait.h>

namespace tq::test {

namespace {

// Lowest byte first: 44100, or 0xAC44, in four bytes becomes 44 AC 00 00. Bits above the given
// size are dropped, and the size may be 8 at most, as a wider shift is undefined.
void PutLe(std::vector<std::byte>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
    }
}

// Highest byte first, as the AU header needs: 24 in four bytes becomes 00 00 00 18.
void PutBe(std::vector<std::byte>& out, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
    }
}

// The "fmt " chunk's body of plain PCM.
std::vector<std::byte> PcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    // Bytes in one frame: 2 channels of 16 bits give 2 x 2 = 4. The depth should be a multiple of
    // 8, since the division drops a remainder.
    const std::uint32_t blockAlign = std::uint32_t{channels} * (bits / 8u);
    std::vector<std::byte> fmt;
    PutLe(fmt, 1, 2); // plain PCM
    PutLe(fmt, channels, 2);
    PutLe(fmt, rate, 4);
    PutLe(fmt, std::uint64_t{rate} * blockAlign, 4);
    PutLe(fmt, blockAlign, 2);
    PutLe(fmt, bits, 2);
    return fmt;
}

// The second vector must not be the first: inserting a vector's own range into itself is
// undefined.
void Append(std::vector<std::byte>& out, const std::vector<std::byte>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Single quotes around every argument: the paths are our own, but may hold blanks.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // The shell has no escape inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

// The null input (-n) lets synth make the sound, and the "s" after the count makes it a length in
// samples, not seconds. The options go in unquoted so that the shell splits them into separate
// arguments.
bool WriteWithSox(const std::string& options, const std::filesystem::path& file, std::int32_t rate,
                  std::int64_t frames) {
    const std::string command = "sox -r " + std::to_string(rate) + " -n " + options + " " +
                                Quoted(file.string()) + " synth " + std::to_string(frames) +
                                "s sine 440 2>&1";
    const int status = std::system(command.c_str());
    // The result is a wait status, not an exit code. A shell that could not start, a death by
    // signal and a missing sox all come out as false.
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened gives an empty vector, with no error of its own.
std::vector<std::byte> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<char> chars((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::transform(chars.begin(), chars.end(), bytes.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed ASSERT returns from this function only; the calling test runs on.
    ASSERT_TRUE(out.good()) << file;
}

std::vector<std::byte> Bytes(const std::string& text) {
    std::vector<std::byte> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

// The array type takes four characters and the terminator, so an id literal of another length does
// not compile.
std::vector<std::byte> Chunk(const char (&id)[5], const std::vector<std::byte>& body) {
    std::vector<std::byte> chunk = Bytes(std::string(id, 4));
    PutLe(chunk, body.size(), 4);
    Append(chunk, body);
    // RIFF chunks start on even offsets. The pad byte is not counted in the size: a body of 3
    // bytes declares 3 and takes up 12 with its header.
    if (body.size() % 2 != 0) {
        chunk.push_back(std::byte{0});
    }
    return chunk;
}

std::vector<std::byte> BuildWav(const WavHeader& h) {
    const std::vector<std::byte> fmt = PcmFormat(h.channels, h.rate, h.bits);
    std::vector<std::byte> body = Bytes("WAVE");
    Append(body, Chunk("fmt ", fmt));
    Append(body, h.extra);
    Append(body, Bytes("data"));
    // A negative size means the true one. The bytes appended next number dataBytes whatever is
    // declared here.
    PutLe(body, static_cast<std::uint64_t>(h.dataSize >= 0 ? h.dataSize : h.dataBytes), 4);
    body.resize(body.size() + h.dataBytes);

    std::vector<std::byte> wav = Bytes("RIFF");
    // Counts from "WAVE" on, without the 8 bytes before it: with no extra chunk and 100 data
    // bytes, 4 + 24 + 8 + 100 = 136.
    PutLe(wav, static_cast<std::uint64_t>(h.riffSize >= 0 ? h.riffSize : std::int64_t(body.size())),
          4);
    Append(wav, body);
    return wav;
}

std::vector<std::byte> BuildAu(const AuHeader& h) {
    std::vector<std::byte> au = Bytes(".snd");
    PutBe(au, 24, 4); // the data's offset: right after this header
    PutBe(au, static_cast<std::uint64_t>(h.dataSize >= 0 ? h.dataSize : h.dataBytes), 4);
    PutBe(au, 3, 4); // 16-bit linear PCM
    PutBe(au, h.rate, 4);
    PutBe(au, h.channels, 4);
    au.resize(au.size() + h.dataBytes);
    return au;
}

std::vector<std::byte> BuildRf64(const Rf64Header& h) {
    const std::vector<std::byte> fmt = PcmFormat(h.channels, h.rate, h.bits);
    // Must not be zero, as the frame count below is divided by it.
    const std::uint32_t blockAlign = std::uint32_t{h.channels} * (h.bits / 8u);
    const std::int64_t dataSize = h.dataSize >= 0 ? h.dataSize : std::int64_t{h.dataBytes};
    // "WAVE", ds64 (8 + 28), fmt (8 + 16), data (8 + bytes).
    const std::int64_t riffSize = 4 + 36 + 8 + std::int64_t(fmt.size()) + 8 + h.dataBytes;
    std::vector<std::byte> ds64;
    PutLe(ds64, static_cast<std::uint64_t>(h.riffSize >= 0 ? h.riffSize : riffSize), 8);
    PutLe(ds64, static_cast<std::uint64_t>(dataSize), 8);
    PutLe(ds64, static_cast<std::uint64_t>(dataSize / blockAlign), 8);
    PutLe(ds64, 0, 4); // no table
    std::vector<std::byte> rf64 = Bytes("RF64");
    // All ones in a 32-bit size field refers the reader to the 64-bit size in ds64, which is why
    // that chunk comes first.
    PutLe(rf64, 0xFFFFFFFFu, 4);
    Append(rf64, Bytes("WAVE"));
    Append(rf64, Chunk("ds64", ds64));
    Append(rf64, Chunk("fmt ", fmt));
    Append(rf64, Bytes("data"));
    PutLe(rf64, 0xFFFFFFFFu, 4);
    rf64.resize(rf64.size() + h.dataBytes);
    return rf64;
}

std::vector<std::byte> InsertBeforeData(const std::vector<std::byte>& wav,
                                        const std::vector<std::byte>& chunk) {
    // Walk the chunks after "RIFF" size "WAVE" to the data chunk.
    const std::vector<std::byte> data = Bytes("data");
    std::size_t at = 12;
    while (at + 8 <= wav.size() &&
           !std::equal(data.begin(), data.end(), wav.begin() + static_cast<std::ptrdiff_t>(at))) {
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i) {
            // Little-endian, so the bytes are taken from the last to the first.
            size = size << 8 | std::to_integer<std::uint32_t>(wav[at + 4 + std::size_t(i)]);
        }
        // Steps over the header, the body and the pad byte of an odd body: a size of 5 moves on
        // 14.
        at += 8 + size + size % 2;
    }
    EXPECT_LE(at + 8, wav.size()) << "no data chunk";
    // EXPECT does not stop the function, so the clamp keeps the iterators below within the file
    // when no data chunk was found.
    at = std::min(at, wav.size());
    std::vector<std::byte> out(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(at));
    Append(out, chunk);
    out.insert(out.end(), wav.begin() + static_cast<std::ptrdiff_t>(at), wav.end());
    std::vector<std::byte> riffSize;
    // The file has grown by the chunk, so the RIFF size at offset 4 is written anew: everything
    // after its first 8 bytes.
    PutLe(riffSize, out.size() - 8, 4);
    std::copy(riffSize.begin(), riffSize.end(), out.begin() + 4);
    return out;
}

std::vector<std::byte> StuckHeaderWav() {
    // Kept byte for byte: any change may let libsndfile out of its loop.
    constexpr unsigned char kBytes[] = {
        0x52, 0x49, 0x46, 0x46, 0x4c, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66,
        0x6d, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x40, 0x1f,
        0x00, 0x00, 0x40, 0x1f, 0x00, 0x00, 0x01, 0x40, 0x08, 0x00, 0x49, 0x4e, 0x46,
        0x4f, 0x56, 0x45, 0x66, 0x6d, 0xff, 0xff, 0xff, 0xff, 0xf7, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0x0b, 0x23, 0x46, 0x70, 0x9c, 0xc3, 0xe4};
    std::vector<std::byte> bytes;
    for (const unsigned char byte : kBytes) {
        bytes.push_back(std::byte{byte});
    }
    return bytes;
}

} // namespace tq::test
