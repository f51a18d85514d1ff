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

void PutLe(std::vector<std::byte>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xFFu));
    }
}

void Append(std::vector<std::byte>& out, const std::vector<std::byte>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Single quotes around every argument: the paths are our own, but may hold blanks.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

} // namespace

bool WriteWithSox(const std::string& options, const std::filesystem::path& file, std::int32_t rate,
                  std::int64_t frames) {
    const std::string command = "sox -r " + std::to_string(rate) + " -n " + options + " " +
                                Quoted(file.string()) + " synth " + std::to_string(frames) +
                                "s sine 440 2>&1";
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::byte> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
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
    ASSERT_TRUE(out.good()) << file;
}

std::vector<std::byte> Bytes(const std::string& text) {
    std::vector<std::byte> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

std::vector<std::byte> Chunk(const char (&id)[5], const std::vector<std::byte>& body) {
    std::vector<std::byte> chunk = Bytes(std::string(id, 4));
    PutLe(chunk, body.size(), 4);
    Append(chunk, body);
    if (body.size() % 2 != 0) {
        chunk.push_back(std::byte{0});
    }
    return chunk;
}

std::vector<std::byte> BuildWav(const WavHeader& h) {
    const std::uint32_t blockAlign = std::uint32_t{h.channels} * (h.bits / 8u);
    std::vector<std::byte> fmt;
    PutLe(fmt, 1, 2); // plain PCM
    PutLe(fmt, h.channels, 2);
    PutLe(fmt, h.rate, 4);
    PutLe(fmt, std::uint64_t{h.rate} * blockAlign, 4);
    PutLe(fmt, blockAlign, 2);
    PutLe(fmt, h.bits, 2);

    std::vector<std::byte> body = Bytes("WAVE");
    Append(body, Chunk("fmt ", fmt));
    Append(body, h.extra);
    Append(body, Bytes("data"));
    PutLe(body, static_cast<std::uint64_t>(h.dataSize >= 0 ? h.dataSize : h.dataBytes), 4);
    body.resize(body.size() + h.dataBytes);

    std::vector<std::byte> wav = Bytes("RIFF");
    PutLe(wav, static_cast<std::uint64_t>(h.riffSize >= 0 ? h.riffSize : std::int64_t(body.size())),
          4);
    Append(wav, body);
    return wav;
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
            size = size << 8 | std::to_integer<std::uint32_t>(wav[at + 4 + std::size_t(i)]);
        }
        at += 8 + size + size % 2;
    }
    EXPECT_LE(at + 8, wav.size()) << "no data chunk";
    at = std::min(at, wav.size());
    std::vector<std::byte> out(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(at));
    Append(out, chunk);
    out.insert(out.end(), wav.begin() + static_cast<std::ptrdiff_t>(at), wav.end());
    std::vector<std::byte> riffSize;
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
