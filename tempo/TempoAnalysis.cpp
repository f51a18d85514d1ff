#include "tempo/TempoAnalysis.h"

#include "tempo/MusicPeriod.h"
#include "tempo/Periodicity.h"
#include "tempo/SongWindows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tq::tempo {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// The music is looked at for this long at most; a longer file's tempo comes from its start.
constexpr double kMostAnalysedSeconds = 600.0;
// A sound shorter than this is looked at looped to at least this length.
constexpr double kShortestAnalysed = 4.0;
// The lowest mono rate the music is listened to at, in samples per second.
constexpr double kLowestAnalysedRate = 4000.0;

// Beat counts whose exact tempo lies this far from the music's coarse tempo are tried as loops.
// The coarse tempo is good to about a lag step of the envelope (1-2 %); the loop test itself is
// much finer (see LoopTest).
constexpr double kCandidateSpan = 0.06;
// Sounds of fewer beats than this are not folded.
constexpr std::int32_t kFewestFoldedBeats = 3;
// A sound of one or two beats is a loop when its finest grid fits it a power of two of times or
// three times one, up to these many, within this share (the spread of a played grid).
constexpr double kGridTolerance = 0.03;
constexpr double kMostGridSteps = 64;
// How far a played loop's best-folding period may carry its beats from the length's over the
// whole sound, in beats: a quarter of a sixteenth. A few hits dragged or rushed by some ms pull a
// bar's period that far; a cut a sixteenth too long lies four times as far.
constexpr double kPlayedDrift = 1.0 / 16;

struct LoopTest {
    std::int32_t beats = 0; // 0: not a loop
    double period = 0;      // the music's own beat period, in envelope values
};

// Whether the sound is a whole number of beats at the tempo its music shows. For each beat count
// N near the music's tempo, the sound is folded at the length-exact period L / N: when the hits
// recur at that period from start to end, the fold is sharp. The best fold in the neighbourhood
// shows how sharp the music's own period folds, and the median fold how a period unrelated to the
// music does; L / N must fold at least halfway from the one to the other. The tolerance thus
// follows the data: a few beats allow a period a few per cent off, 64 bars only a small fraction
// of one per cent, since the error adds up beat by beat. A cut a sixteenth of a bar too long
// drifts by that sixteenth over the sound and folds no better than an unrelated period. A sound of
// one or two beats has too little to fold; its pulse when looped is its tempo.
LoopTest TestLoop(std::span<const float> values, double fe, double seconds, double coarsePeriod,
                  double pulse) {
    LoopTest test;
    test.period = coarsePeriod;
    const double exactLength = seconds * fe; // in envelope values, once
    const double coarseBpm = kSecondsPerMinute * fe / coarsePeriod;
    const auto lowest = static_cast<std::int32_t>(
        std::ceil(coarseBpm * (1.0 - kCandidateSpan) * seconds / kSecondsPerMinute));
    const auto highest = static_cast<std::int32_t>(
        std::floor(coarseBpm * (1.0 + kCandidateSpan) * seconds / kSecondsPerMinute));
    const std::int32_t first = std::max<std::int32_t>(1, lowest);
    const std::int32_t last = std::min<std::int32_t>(kMostLoopBeats, highest);
    if (first > last) {
        return test;
    }
    if (last <= kFewestFoldedBeats - 1) {
        // One or two beats: too few rows to weigh a fold, and the sound shows its beat only
        // when looped, which the coarse tempo already is. The span decides: a cut a sixteenth of
        // a bar longer than two beats lies 11 % off the tempo. And the finest grid the hits keep
        // to must fit the sound a power of two of times, or three times one: a beat and a
        // sixteenth hold five sixteenths.
        if (pulse > 0 && !WholeGrid(exactLength / pulse, kGridTolerance, kMostGridSteps)) {
            return test;
        }
        test.beats = last;
        test.period = exactLength / last;
        return test;
    }
    const std::size_t used =
        std::min(values.size(), static_cast<std::size_t>(std::ceil(exactLength)));
    const std::span<const float> sound = values.first(used);

    const PeriodSearch search = SearchPeriod(sound, coarsePeriod / (1.0 + kCandidateSpan),
                                             coarsePeriod / (1.0 - kCandidateSpan));
    if (search.best > 0) {
        test.period = search.best;
    }
    double bestFold = -1;
    std::int32_t bestBeats = 0;
    for (std::int32_t beats = first; beats <= last; ++beats) {
        const double fold = Fold(sound, exactLength / beats);
        if (fold > bestFold) {
            bestFold = fold;
            bestBeats = beats;
        }
    }
    const double sharpest = std::max(search.bestFold, bestFold);
    // The length's count holds, too, where the best-folding period lies within a played spread
    // of the length's and the length's folds better than an unrelated period: a bar of a few
    // beats drags or rushes its period off the length's by as much as its hits stray.
    const bool withinPlay =
        search.best > 0 &&
        std::abs(bestBeats * search.best - exactLength) <= kPlayedDrift * search.best &&
        bestFold > search.medianFold;
    if (sharpest > search.medianFold &&
        (withinPlay || bestFold - search.medianFold >= 0.5 * (sharpest - search.medianFold))) {
        test.beats = bestBeats;
        if (bestFold > search.bestFold) {
            test.period = exactLength / bestBeats;
        }
    }
    return test;
}

// The loop test on the music's beat. A sound holds at least one beat: a beat longer than the
// sound is a bar's or a half's, of a loop of one beat. The test folds the sound as it is: looped,
// a cut that is not a loop would blur every period alike.
LoopTest TestLoop(std::span<const float> once, double fe, double seconds,
                  const MusicPeriod& music) {
    double period = music.period;
    while (period > seconds * fe * (1.0 + kCandidateSpan) && period / 2 >= 1) {
        period /= 2;
    }
    return TestLoop(once, fe, seconds, period, music.pulse);
}

// Whether grids of steps `a` and `b` are one, a power of two apart: their candidate beats are the
// same.
bool SameGrid(double a, double b) {
    return WholeGrid(std::max(a, b) / std::min(a, b), kGridTolerance, kMostGridSteps,
                     GridCounts::PowersOfTwo);
}

// The tempo of `beats` beats in the sound: as typed where its frames are known.
double LoopTempo(double beats, double seconds, const SoundLength& length) {
    return length.frames > 0 && length.rate > 0 ? TypedTempo(beats, length.frames, length.rate)
                                                : kSecondsPerMinute * beats / seconds;
}

// The other octaves the choice weighed, strongest first.
std::vector<TempoAlternative> Alternatives(const MusicPeriod& music, const TempoEstimate& estimate,
                                           double seconds, const SoundLength& length) {
    std::vector<TempoAlternative> alternatives;
    // The chosen candidate scores best; the candidates are the pulse times powers of two (or
    // three), so their ratios are exact.
    double best = -INFINITY;
    double chosenLag = music.period;
    for (const ScoredBeat& candidate : music.scored) {
        if (candidate.score > best) {
            best = candidate.score;
            chosenLag = candidate.lag;
        }
    }
    for (const ScoredBeat& candidate : music.scored) {
        const double times = chosenLag / candidate.lag; // the alternative's tempo / the chosen's
        if (std::abs(times - 1) < 0.01) {
            continue;
        }
        TempoAlternative alternative;
        alternative.strength = estimate.strength * std::exp(candidate.score - best);
        const double beats = *estimate.beats * times;
        if (estimate.loop && std::abs(beats - std::round(beats)) < 1e-6 && beats >= 1) {
            alternative.beats = std::round(beats);
            alternative.tempo = LoopTempo(alternative.beats, seconds, length);
        } else {
            alternative.tempo = *estimate.tempo * times;
            alternative.beats = seconds * alternative.tempo / kSecondsPerMinute;
        }
        alternatives.push_back(alternative);
    }
    std::sort(alternatives.begin(), alternatives.end(),
              [](const auto& a, const auto& b) { return a.strength > b.strength; });
    return alternatives;
}

TempoEstimate Analyse(std::span<const float> mono, double rate, double seconds,
                      const SoundLength& length, OnsetFunction onset) {
    // Below kLowestAnalysedRate, a frame of the onset envelope spans more than a drum hit lasts.
    if (!std::isfinite(seconds) || seconds <= 0 || !(rate >= kLowestAnalysedRate) || mono.empty()) {
        return TempoFromLength(seconds);
    }
    // A short sound is heard as the loop it may be: played over and over, as a sampler would.
    // One beat then shows as the pulse it makes when looped; a cut that is not a loop stumbles
    // at every turn, which the loop test sees.
    const std::size_t repeats =
        seconds < kShortestAnalysed
            ? static_cast<std::size_t>(std::ceil(kShortestAnalysed / seconds))
            : 1;
    OnsetEnvelope once;
    OnsetEnvelope looped;
    if (repeats > 1 && onset == SpectralFlux) {
        LoopedEnvelopes both = SpectralFluxLooped(mono, rate, repeats);
        once = std::move(both.once);
        looped = std::move(both.looped);
    } else {
        once = onset(mono, rate);
    }
    const double fe = once.rate;
    if (CountOnsets(once.values, fe) < 2) {
        return TempoFromLength(seconds);
    }
    if (repeats > 1 && looped.values.empty()) {
        std::vector<float> again;
        again.reserve(mono.size() * repeats);
        for (std::size_t r = 0; r < repeats; ++r) {
            again.insert(again.end(), mono.begin(), mono.end());
        }
        looped = onset(again, rate);
    }
    const OnsetEnvelope& envelope = repeats > 1 ? looped : once;
    const double slowest = kSlowestMusicBpm;
    const double fastest = kFastestMusicBpm;
    const double repeat = repeats > 1 ? seconds * fe : 0.0;
    const BeatBands bands = repeats > 1
                                ? BeatBands{envelope.kick, envelope.snare, once.kick, once.snare}
                                : BeatBands{envelope.kick, envelope.snare, {}, {}};
    MusicPeriod music = seconds > kWindowedSeconds
                            ? MusicOfWindows(envelope, slowest, fastest)
                            : FindMusicPeriod(envelope.values, bands, fe, slowest, fastest, repeat,
                                              PulseFrom::Sound, seconds * fe);
    // No beat heard, or none that gives a tempo: the length decides, and says how little it was.
    const auto byLength = [&] {
        TempoEstimate estimate = TempoFromLength(seconds);
        estimate.strength = music.strength;
        return estimate;
    };
    if (!music.beat) {
        return byLength();
    }
    LoopTest loop = TestLoop(once.values, fe, seconds, music);
    if (loop.beats == 0 && music.ofLength > 0 && !SameGrid(music.ofLength, music.pulse)) {
        // A sound heard from its own pulse that proves no loop may be one on the grid its length
        // holds: an amen bar's dotted eighths fit no bar, nor do a two-step bar's kicks five
        // eighths apart where they repeat more strongly than the bar. That grid is taken where
        // the sound proves a loop on it; a song's windows each keep their own.
        const MusicPeriod onLength = FindMusicPeriod(envelope.values, bands, fe, slowest, fastest,
                                                     repeat, PulseFrom::Length, seconds * fe);
        if (onLength.beat) {
            const LoopTest again = TestLoop(once.values, fe, seconds, onLength);
            if (again.beats > 0) {
                music = onLength;
                loop = again;
            }
        }
    }
    const double tempoMusic = kSecondsPerMinute * fe / loop.period;
    if (!std::isfinite(tempoMusic) || !(tempoMusic > 0)) {
        return byLength();
    }
    TempoEstimate estimate;
    estimate.beat = true;
    estimate.strength = music.strength;
    estimate.tempoMusic = tempoMusic;
    if (loop.beats > 0) {
        estimate.loop = true;
        estimate.source = TempoSource::Length;
        estimate.beats = loop.beats;
        estimate.tempo = LoopTempo(loop.beats, seconds, length);
    } else {
        estimate.source = TempoSource::Music;
        estimate.tempo = estimate.tempoMusic;
        estimate.beats = seconds * *estimate.tempo / kSecondsPerMinute;
    }
    estimate.bars = *estimate.beats / kBeatsPerBar;
    estimate.alternatives = Alternatives(music, estimate, seconds, length);
    return estimate;
}

// The reading within `range`: of the reading and its alternatives, the strongest whose tempo lies
// in it, or else the reading's tempo times the power of two that brings it in. The sound is heard
// as it is first, so that a loop's beat count comes from its own music, and then read at the
// octave the musician asks for.
TempoEstimate WithinRange(TempoEstimate found, const TempoRange& range, double seconds) {
    const auto inside = [&](double tempo) {
        return tempo >= range.slowest - 1e-9 && tempo <= range.fastest + 1e-9;
    };
    if (range.Automatic() || !found.tempo || inside(*found.tempo)) {
        return found;
    }
    TempoAlternative reading{*found.tempo, *found.beats, found.strength};
    std::vector<TempoAlternative> all{reading};
    all.insert(all.end(), found.alternatives.begin(), found.alternatives.end());
    const auto chosen =
        std::find_if(all.begin(), all.end(), [&](const auto& a) { return inside(a.tempo); });
    TempoAlternative pick = reading;
    if (chosen != all.end()) {
        pick = *chosen;
    } else {
        while (pick.tempo < range.slowest && pick.tempo > 0) {
            pick.tempo *= 2;
            pick.beats *= 2;
        }
        while (pick.tempo > range.fastest) {
            pick.tempo /= 2;
            pick.beats /= 2;
        }
    }
    const double times = pick.tempo / *found.tempo;
    std::vector<TempoAlternative> others;
    for (const TempoAlternative& a : all) {
        if (std::abs(a.tempo / pick.tempo - 1) > 1e-9) {
            others.push_back(a);
        }
    }
    std::sort(others.begin(), others.end(),
              [](const auto& a, const auto& b) { return a.strength > b.strength; });
    found.alternatives = others;
    found.tempo = pick.tempo;
    found.beats = pick.beats;
    found.bars = pick.beats / kBeatsPerBar;
    found.loop = found.loop && std::abs(pick.beats - std::round(pick.beats)) < 1e-6;
    if (found.tempoMusic) {
        *found.tempoMusic *= times;
    }
    if (!found.loop && found.beat) {
        found.source = TempoSource::Music;
        found.beats = seconds * pick.tempo / kSecondsPerMinute;
        found.bars = *found.beats / kBeatsPerBar;
    }
    return found;
}

} // namespace

TempoEstimate TempoFromMono(std::span<const float> mono, double rate, const SoundLength& length,
                            const TempoRange& range, OnsetFunction onset) {
    const double seconds = length.rate > 0 ? static_cast<double>(length.frames) / length.rate : 0.0;
    return WithinRange(Analyse(mono, rate, seconds, length, onset), range, seconds);
}

TempoEstimate TempoFromMono(std::span<const float> mono, double rate, double seconds,
                            const TempoRange& range, OnsetFunction onset) {
    return WithinRange(Analyse(mono, rate, seconds, {}, onset), range, seconds);
}

TempoEstimate AnalyseTempo(std::span<const float> interleaved, std::int32_t channels,
                           std::int32_t rate, std::int64_t frames, const TempoRange& range) {
    if (channels < 1 || rate < 1 || frames < 1) {
        return TempoFromLength(rate >= 1 ? static_cast<double>(frames) / rate : 0.0);
    }
    const auto most = static_cast<std::size_t>(kMostAnalysedSeconds * MonoDecimator::RateFor(rate));
    MonoDecimator mono(channels, rate, most);
    const std::size_t given = std::min(interleaved.size() / static_cast<std::size_t>(channels),
                                       static_cast<std::size_t>(frames));
    mono.Add(interleaved.first(given * static_cast<std::size_t>(channels)));
    return TempoFromMono(mono.Samples(), mono.Rate(), SoundLength{frames, rate}, range);
}

} // namespace tq::tempo
