#include "audio/SampleFacts.h"

#include "audio/SndfileOpen.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace tq::audio {

namespace {

// More channels than this are taken for a broken header. libsndfile itself allows 1024; the
// largest layouts recorded in practice (high-order ambisonics, object-based mixes) stay within 256.
constexpr int kMaxChannels = 256;

// Bits per sample of the encodings that store plain samples. FLAC reports its sample size as
// one of the PCM encodings too, so a 24-bit FLAC file has 24 bits here.
struct EncodingBits {
    int subtype;
    std::int32_t bits;
};
constexpr std::array<EncodingBits, 7> kPlainEncodings{{
    {SF_FORMAT_PCM_S8, 8},
    {SF_FORMAT_PCM_U8, 8},
    {SF_FORMAT_PCM_16, 16},
    {SF_FORMAT_PCM_24, 24},
    {SF_FORMAT_PCM_32, 32},
    {SF_FORMAT_FLOAT, 32},
    {SF_FORMAT_DOUBLE, 64},
}};

std::optional<std::int32_t> BitsOf(int format) {
    const int subtype = format & SF_FORMAT_SUBMASK;
    for (const EncodingBits& encoding : kPlainEncodings) {
        if (encoding.subtype == subtype) {
            return encoding.bits;
        }
    }
    return std::nullopt;
}

// libsndfile's name of a file type or encoding; the number when it has none.
std::string LookUpFormatName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (LoadSndfile()->command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 &&
        info.name != nullptr) {
        return info.name;
    }
    std::array<char, 24> text{};
    std::snprintf(text.data(), text.size(), "format 0x%X", static_cast<unsigned>(format));
    return text.data();
}

// The same, remembered: a folder of files holds a handful of formats, and libsndfile looks each
// name up by a walk through its tables.
std::string FormatName(int format) {
    thread_local std::vector<std::pair<int, std::string>> known;
    for (const auto& [number, name] : known) {
        if (number == format) {
            return name;
        }
    }
    return known.emplace_back(format, LookUpFormatName(format)).second;
}

SampleFileResult Failure(std::string_view name, std::string_view reason) {
    SampleFileResult result;
    result.error.append(name).append(": ").append(reason);
    return result;
}

// A file cut short, or whose header is broken, holds fewer frames than its header declares.
// libsndfile then takes as many frames as the file holds and notes the declared size in its log,
// in one of three ways; the length the calculator would take from such a file is a guess, so it
// is refused:
// - a container or data size with the size it should be, as in "data : 1000000 (should be 400)"
//   or "Data Size : 1411200 (should be 705578)", under the names the containers libsndfile reads
//   log their sizes with (WAV and RF64, W64, AIFF, AU, IFF/8SVX, DWD, CAF, Psion WVE). The log
//   has other "should be" notes, about harmless quirks of some writers: only these count;
// - the frame count the header declares, "Frames : 1610612736" (RF64's ds64 chunk, AVR, MPC
//   2000, MIDI SDS), more than the frames the file holds;
// - that the file is truncated, in words of the reader's own (VOC, MAT4, PAF, TXW, XI).
// Some rare containers (NIST, IRCAM, MAT5, PVF) declare no length of their own to compare.
constexpr std::array<std::string_view, 12> kSizeNames{
    "RIFF", "RIFX", "RF64",      "riff",        "FORM",      "data",
    "SSND", "BODY", "Data Size", "Data Length", "Riff size", "Data length"};
constexpr std::string_view kFramesName = "Frames";
constexpr std::string_view kTruncated = "truncated";

// The log's lines, without the blanks libsndfile indents and pads them with.
template <typename Visit> std::optional<std::string> FindLine(std::string_view log, Visit matches) {
    while (!log.empty()) {
        const std::size_t newline = log.find('\n');
        std::string_view line = log.substr(0, newline);
        log = newline == std::string_view::npos ? std::string_view{} : log.substr(newline + 1);
        const std::size_t lead = line.find_first_not_of(" \t");
        if (lead != std::string_view::npos) {
            line.remove_prefix(lead);
            if (matches(line)) {
                return std::string(line);
            }
        }
    }
    return std::nullopt;
}

// "<name> : <size> (should be <size>)", or "<name> <size> should be <size>".
bool IsSizeLine(std::string_view line) {
    if (line.find("should be") == std::string_view::npos) {
        return false;
    }
    for (const std::string_view name : kSizeNames) {
        if (line.starts_with(name)) {
            const std::string_view rest = line.substr(name.size());
            const std::size_t next = rest.find_first_not_of(' ');
            if (next != std::string_view::npos && next > 0 &&
                (rest[next] == ':' || std::isdigit(static_cast<unsigned char>(rest[next])) != 0)) {
                return true;
            }
        }
    }
    return false;
}

// "Frames : <count>" with more frames than the file holds.
bool IsFrameCountLine(std::string_view line, std::int64_t held) {
    if (!line.starts_with(kFramesName)) {
        return false;
    }
    const std::string rest(line.substr(kFramesName.size()));
    long long declared = 0;
    char end = 0;
    return std::sscanf(rest.c_str(), " : %lld%c", &declared, &end) == 1 && declared > held;
}

// The first line of the log that says the file holds less than its header declares.
std::optional<std::string> SizeMismatch(std::string_view log, std::int64_t frames) {
    return FindLine(log, [frames](std::string_view line) {
        return IsSizeLine(line) || IsFrameCountLine(line, frames) ||
               line.find(kTruncated) != std::string_view::npos;
    });
}

std::string RateText(std::int32_t rate) {
    // A 32-bit rate field read as signed: 2^31 and above come out negative.
    return "the header gives a sample rate of " + std::to_string(static_cast<std::uint32_t>(rate)) +
           " Hz";
}

// libsndfile refuses a header without a usable sample rate as "SF_INFO struct incomplete"; its
// log's summary, " Sample rate :   0", says which value it was.
std::string OpenFailure(const OpenedSndfile& opened) {
    const std::optional<std::string> rateLine = FindLine(
        opened.log, [](std::string_view line) { return line.starts_with("Sample rate :"); });
    if (rateLine) {
        long long rate = 0;
        if (std::sscanf(rateLine->c_str(), "Sample rate : %lld", &rate) == 1 && rate < 1) {
            return opened.error + " (" + RateText(static_cast<std::int32_t>(rate)) + ")";
        }
    }
    return opened.error;
}

SampleFileResult Facts(OpenedSndfile& opened, std::string_view name) {
    if (!opened.handle) {
        return Failure(name, OpenFailure(opened));
    }
    const SF_INFO& info = opened.info;
    if (info.channels < 1 || info.channels > kMaxChannels) {
        return Failure(name, "the header gives " + std::to_string(info.channels) + " channels");
    }
    if (info.samplerate < 1) {
        return Failure(name, RateText(info.samplerate));
    }
    if (const std::optional<std::string> mismatch = SizeMismatch(opened.log, info.frames)) {
        return Failure(name, "the sizes in its header do not match the file (libsndfile: \"" +
                                 *mismatch + "\")");
    }
    if (info.frames <= 0 || info.frames == SF_COUNT_MAX) {
        return Failure(name, info.frames == SF_COUNT_MAX ? "its length is unknown"
                                                         : "it holds no samples");
    }

    SampleFacts facts;
    facts.container = FormatName(info.format & SF_FORMAT_TYPEMASK);
    facts.encoding = FormatName(info.format & SF_FORMAT_SUBMASK);
    facts.channels = info.channels;
    facts.rate = info.samplerate;
    facts.bits = BitsOf(info.format);
    facts.frames = info.frames;
    facts.seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    if (facts.bits) {
        facts.pcmBytes = PcmBytesAt(facts, *facts.bits);
        if (!facts.pcmBytes) {
            return Failure(name, "its length does not fit in 64 bits");
        }
    }
    SampleFileResult result;
    result.facts = std::move(facts);
    return result;
}

} // namespace

std::optional<std::int64_t> PcmBytesAt(const SampleFacts& facts, std::int32_t bits) {
    std::int64_t samples = 0;
    std::int64_t bitCount = 0;
    if (__builtin_mul_overflow(facts.frames, std::int64_t{facts.channels}, &samples) ||
        __builtin_mul_overflow(samples, std::int64_t{bits}, &bitCount)) {
        return std::nullopt;
    }
    return bitCount / 8;
}

SampleFileResult ReadSampleFile(const std::string& path) {
    // The system takes a name only up to its first NUL: "tone.wav<NUL>.mp4" would be read as
    // tone.wav, a file that was not asked for.
    if (path.find('\0') != std::string::npos) {
        return Failure(path, "its name holds a NUL byte, which no file name can hold");
    }
    if (std::unique_ptr<BufferedFile> source = BufferedFile::Open(path)) {
        OpenedSndfile opened = OpenSndfile(std::move(source));
        if (opened.handle) {
            return Facts(opened, path);
        }
    } else {
        // A folder, a pipe or a device is no sound file; a pipe would also block the opening by
        // path below.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!error && std::filesystem::exists(status) &&
            !std::filesystem::is_regular_file(status)) {
            return Failure(path, std::filesystem::is_directory(status)
                                     ? "it is a folder"
                                     : "it is not a regular file");
        }
    }
    // Refused through the buffer, or not opened at all: libsndfile's own opening gives its
    // reason, and may still take the file by its name's extension.
    // libsndfile takes the name "-" for standard input; here it is the file of that name.
    OpenedSndfile opened = OpenSndfile(path == "-" ? std::string("./-") : path);
    return Facts(opened, path);
}

SampleFileResult ReadSampleMemory(std::span<const std::byte> bytes, std::string_view name) {
    MemorySource source{bytes};
    OpenedSndfile opened = OpenSndfile(source);
    return Facts(opened, name);
}

} // namespace tq::audio
