#include "worker/SoundAnalysis.h"

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tq::worker {

namespace {

constexpr double kSecondsPerMinute = 60.0;

// What the decoded part of a damaged file says: the tempo of its music, with the beats and bars
// of that part, and no loop.
tempo::TempoEstimate MusicOfPart(tempo::TempoEstimate estimate, double seconds) {
    estimate.loop = false;
    estimate.tempo = estimate.tempoMusic;
    estimate.beats.reset();
    estimate.bars.reset();
    estimate.source = tempo::TempoSource::Length;
    if (estimate.tempo) {
        estimate.source = tempo::TempoSource::Music;
        estimate.beats = seconds * *estimate.tempo / kSecondsPerMinute;
        estimate.bars = *estimate.beats / tempo::kBeatsPerBar;
    }
    return estimate;
}

// The lowest and highest sample value of each column, the blocks as they are decoded; a frame's
// column is its place in the length the header gives (frames past it go to the last column).
class PeakColumns {
public:
    void Add(const audio::DecodedSound& sound, std::span<const float> samples) {
        if (sound.channels <= 0) {
            return;
        }
        if (m_peaks.empty()) {
            // No file is this long; the bound keeps column x frames within 64 bits.
            constexpr std::int64_t kMostFrames = std::int64_t{1} << 53;
            m_frames = std::clamp<std::int64_t>(sound.frames, 1, kMostFrames);
            m_peaks.assign(kPeakColumns, WavePeak{});
            m_columnEnd = ColumnStart(1);
        }
        const auto channels = static_cast<std::size_t>(sound.channels);
        const std::size_t frames = samples.size() / channels;
        // The block's frames column by column: each run of frames that falls in one column is
        // one stretch of samples.
        for (std::size_t at = 0; at < frames;) {
            while (m_frame >= m_columnEnd && m_column + 1 < kPeakColumns) {
                ++m_column;
                m_columnEnd = ColumnStart(m_column + 1);
            }
            std::size_t take = frames - at;
            if (m_column + 1 < kPeakColumns) {
                take = std::min(take, static_cast<std::size_t>(m_columnEnd - m_frame));
            }
            Widen(m_peaks[m_column], samples.subspan(at * channels, take * channels));
            at += take;
            m_frame += static_cast<std::int64_t>(take);
        }
    }
    std::vector<WavePeak> Take() { return std::move(m_peaks); }

private:
    // Widens `peak` to the values (clamped to -1 to 1; a NaN counts as none). The lowest and the
    // highest raw value are found first, eight values at a time in two vectors of four lanes each
    // (the compiler's vector types, kept in registers), and clamped once: clamping keeps the
    // order of values.
    static void Widen(WavePeak& peak, std::span<const float> values) {
        using Four = float __attribute__((vector_size(4 * sizeof(float))));
        constexpr Four kNone = {INFINITY, INFINITY, INFINITY, INFINITY};
        Four lows = kNone;
        Four highs = -kNone;
        Four lows2 = kNone;
        Four highs2 = -kNone;
        // `v < low ? v : low` keeps `low` for a NaN, as a comparison with it is false.
        const std::size_t whole = values.size() / 8 * 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            Four v;
            Four w;
            std::memcpy(&v, &values[i], sizeof(v));
            std::memcpy(&w, &values[i + 4], sizeof(w));
            lows = v < lows ? v : lows;
            highs = v > highs ? v : highs;
            lows2 = w < lows2 ? w : lows2;
            highs2 = w > highs2 ? w : highs2;
        }
        float low = INFINITY;
        float high = -INFINITY;
        for (std::size_t lane = 0; lane < 4; ++lane) {
            low = std::min({low, lows[lane], lows2[lane]});
            high = std::max({high, highs[lane], highs2[lane]});
        }
        for (std::size_t i = whole; i < values.size(); ++i) {
            const float v = values[i];
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
        // No value at all leaves +-infinity, which clamp to the far end of -1 to 1 and change
        // nothing: every column reaches 0 from the start.
        peak.low = std::min(peak.low, std::clamp(low, -1.0f, 1.0f));
        peak.high = std::max(peak.high, std::clamp(high, -1.0f, 1.0f));
    }

    // The first frame of a column: frame f lies in column floor(f x columns / frames).
    std::int64_t ColumnStart(std::size_t column) const {
        const auto columns = static_cast<std::int64_t>(kPeakColumns);
        return (static_cast<std::int64_t>(column) * m_frames + columns - 1) / columns;
    }

    std::vector<WavePeak> m_peaks;
    std::int64_t m_frames = 1;
    std::int64_t m_frame = 0;
    std::size_t m_column = 0;
    std::int64_t m_columnEnd = 0;
};

template <typename DecodeWith>
SoundTempo Analyse(const tempo::TempoRange& range, DecodeWith decode) {
    SoundTempo result;
    std::optional<tempo::MonoDecimator> mono;
    PeakColumns peaks;
    result.sound =
        decode([&mono, &peaks](const audio::DecodedSound& sound, std::span<const float> samples) {
            if (!mono) {
                mono.emplace(sound.channels, sound.rate);
            }
            mono->Add(samples);
            peaks.Add(sound, samples);
        });
    result.peaks = peaks.Take();
    const audio::DecodedSound& sound = result.sound;
    if (!sound.error.empty()) {
        result.peaks.clear();
        const double seconds =
            sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
        result.estimate = tempo::TempoFromLength(seconds);
        return result;
    }
    if (!mono) { // opened, and not one frame decoded: ended early
        return result;
    }
    const double seconds =
        static_cast<double>(sound.endedEarly ? sound.decoded : sound.frames) / sound.rate;
    result.estimate = tempo::TempoFromMono(mono->Samples(), mono->Rate(), seconds, range);
    if (sound.endedEarly) {
        result.estimate = MusicOfPart(result.estimate, seconds);
    }
    return result;
}

} // namespace

SoundTempo AnalyseSoundFile(const std::string& path, const tempo::TempoRange& range,
                            double maxSeconds) {
    return Analyse(range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSound(path, maxSeconds, block);
    });
}

SoundTempo AnalyseSoundMemory(std::span<const std::byte> bytes, std::string_view name,
                              const tempo::TempoRange& range, double maxSeconds) {
    return Analyse(range, [&](const audio::SoundBlock& block) {
        return audio::DecodeSoundMemory(bytes, name, maxSeconds, block);
    });
}

} // namespace tq::worker
