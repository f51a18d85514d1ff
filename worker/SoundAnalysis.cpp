#include "worker/SoundAnalysis.h"

#include "tempo/OnsetEnvelope.h"
#include "tempo/TempoAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
        for (std::size_t at = 0; at + channels <= samples.size(); at += channels, ++m_frame) {
            while (m_frame >= m_columnEnd && m_column + 1 < kPeakColumns) {
                ++m_column;
                m_columnEnd = ColumnStart(m_column + 1);
            }
            WavePeak& peak = m_peaks[m_column];
            for (std::size_t c = 0; c < channels; ++c) {
                const float value = std::clamp(samples[at + c], -1.0f, 1.0f);
                if (!std::isnan(value)) {
                    peak.low = std::min(peak.low, value);
                    peak.high = std::max(peak.high, value);
                }
            }
        }
    }
    std::vector<WavePeak> Take() { return std::move(m_peaks); }

private:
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
