/*
 * Builds a mono signal in memory and copies it to every channel. For patterns with a beat,
 * MakeSound takes the hit list of one bar, repeats it over the length, turns each beat position
 * into a frame and has AddHit mix a drum in there; wash and backing are added on top. Silence,
 * noise, the held tone and the single hit skip the bar path. All hits draw from one noise
 * generator in turn, so reordering a bar's list changes the samples.
 */
#include "testsound/TempoFixtures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tq::test {

namespace {

// How loud the wash under the Washed pattern is, against hits that peak near 1.
constexpr float kWashLevel = 0.1f;

// xorshift32: the same numbers on every machine, unlike the standard distributions.
class Noise {
public:
    // The seed must not be 0: the shifts and xors would keep the state at 0 and the output at a
    // constant -1.
    explicit Noise(std::uint32_t seed = 2463534242u) : m_state(seed) {}

    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Maps the 32-bit state to -1..1: a state of 2^31 gives 0, and the largest states round up
        // to 1.
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t m_state;
};

enum class Hit { Click, Kick, Snare, Hat };

// Adds one hit at `start` (frames) to the mono signal.
void AddHit(std::vector<float>& mono, Hit hit, std::int64_t start, double rate, Noise& noise) {
    // A hit lasts at most 0.2 s, 8820 frames at 44100 Hz, and the loop also stops at the signal's
    // end. Only the upper end is checked, so start must not be negative.
    const auto length = static_cast<std::int64_t>(0.2 * rate);
    float previous = 0.0f;
    double phase = 0;
    for (std::int64_t i = 0; i < length && start + i < static_cast<std::int64_t>(mono.size());
         ++i) {
        const double t = static_cast<double>(i) / rate;
        float v = 0.0f;
        switch (hit) {
        case Hit::Click:
            v = 0.8f * noise.Next() * static_cast<float>(std::exp(-t / 0.001));
            break;
        case Hit::Kick: {
            // A sine falling from 150 Hz to 50 Hz, and a short click on its attack.
            const double frequency = 50.0 + 100.0 * std::exp(-t / 0.02);
            // The phase is summed frame by frame because the frequency changes: sin(2 pi f t) with
            // a falling f would not sweep at the intended pitch.
            phase += 2 * std::numbers::pi * frequency / rate;
            v = static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.08) +
                                   0.3 * noise.Next() * std::exp(-t / 0.002));
            break;
        }
        case Hit::Snare:
            v = static_cast<float>(0.6 * noise.Next() * std::exp(-t / 0.06) +
                                   0.3 * std::sin(2 * std::numbers::pi * 200.0 * t) *
                                       std::exp(-t / 0.04));
            break;
        case Hit::Hat: {
            const float n = noise.Next();
            // The difference of neighbouring noise values weakens the low frequencies, which
            // leaves a bright hiss clear of the kick's band.
            v = static_cast<float>(0.25 * (n - previous) * std::exp(-t / 0.015));
            previous = n;
            break;
        }
        }
        // Added, not assigned, so hits that overlap or share a frame mix. Nothing limits the sum,
        // which may pass 1.
        mono[static_cast<std::size_t>(start + i)] += v;
    }
}

// The hits of one bar of four beats: position in beats, and which.
std::vector<std::pair<double, Hit>> Bar(Pattern pattern) {
    std::vector<std::pair<double, Hit>> hits;
    switch (pattern) {
    case Pattern::Clicks:
        for (int beat = 0; beat < 4; ++beat) {
            hits.emplace_back(beat, Hit::Click);
        }
        break;
    case Pattern::Backbeat:
        hits = {{0, Hit::Kick}, {1, Hit::Snare}, {2, Hit::Kick}, {3, Hit::Snare}};
        for (int eighth = 0; eighth < 8; ++eighth) {
            hits.emplace_back(eighth * 0.5, Hit::Hat);
        }
        break;
    case Pattern::TwoStep:
        hits = {{0, Hit::Kick}, {1, Hit::Snare}, {2.5, Hit::Kick}, {3, Hit::Snare}};
        for (int eighth = 0; eighth < 8; ++eighth) {
            hits.emplace_back(eighth * 0.5, Hit::Hat);
        }
        break;
    case Pattern::Funk:
        hits = {
            {0, Hit::Kick}, {1, Hit::Snare}, {1.75, Hit::Kick}, {2.5, Hit::Kick}, {3, Hit::Snare}};
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            hits.emplace_back(sixteenth * 0.25, Hit::Hat);
        }
        break;
    case Pattern::Broken:
        // These lists count sixteenths from 0, four to a beat: 7 lies at 1.75 beats and is the
        // eighth sixteenth of the bar.
        for (const int sixteenth : {0, 7, 9, 10, 14}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Kick);
        }
        hits.emplace_back(1, Hit::Snare);
        hits.emplace_back(3, Hit::Snare);
        for (const int sixteenth : {0, 2, 4, 6, 7, 8, 9, 10, 12, 14, 15}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Hat);
        }
        break;
    case Pattern::Ride:
        for (const int sixteenth : {0, 3, 7, 8, 13}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Kick);
        }
        for (const int sixteenth : {6, 11}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Snare);
        }
        for (const int sixteenth : {0, 2, 3, 4, 6, 8, 9, 11, 12, 14, 15}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Hat);
        }
        // The pedal falls on sixteenths 2, 6, 10 and 14. On 2, 6 and 14 the ride plays too, so two
        // hats with different noise add up there.
        for (int beat = 0; beat < 4; ++beat) {
            hits.emplace_back(beat + 0.5, Hit::Hat);
        }
        break;
    case Pattern::Electro:
        for (const int sixteenth : {0, 2, 7, 8, 9, 10}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Kick);
        }
        hits.emplace_back(1, Hit::Snare);
        hits.emplace_back(3, Hit::Snare);
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            if (sixteenth % 2 == 0) {
                hits.emplace_back(sixteenth * 0.25, Hit::Hat);
            }
        }
        // 6 and 14 already have a hat from the loop above and get a second one on top.
        for (const int sixteenth : {1, 5, 6, 9, 13, 14}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Hat);
        }
        break;
    case Pattern::Amen:
        for (const int sixteenth : {0, 2, 10, 11}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Kick);
        }
        for (const int sixteenth : {4, 7, 9, 12, 15}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Snare);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            hits.emplace_back(eighth * 0.5, Hit::Hat);
        }
        break;
    // The hits are exactly the backbeat's; MakeSound adds the noise bed afterwards.
    case Pattern::Washed:
        return Bar(Pattern::Backbeat);
    case Pattern::Played:
    case Pattern::Dragged:
        // Only the places differ from the funk pattern, and MakeSound shifts those as it turns
        // beats into frames.
        return Bar(Pattern::Funk);
    case Pattern::HipHop:
        for (const int sixteenth : {0, 3, 10, 13}) {
            hits.emplace_back(sixteenth * 0.25, Hit::Kick);
        }
        hits.emplace_back(1, Hit::Snare);
        hits.emplace_back(3, Hit::Snare);
        for (int eighth = 0; eighth < 8; ++eighth) {
            hits.emplace_back(eighth * 0.5, Hit::Hat);
        }
        break;
    case Pattern::FourFloor:
        for (int beat = 0; beat < 4; ++beat) {
            hits.emplace_back(beat, Hit::Kick);
            hits.emplace_back(beat + 0.5, Hit::Hat);
        }
        break;
    // The patterns without a beat give an empty bar; MakeSound handles them before it would ask
    // for one.
    default:
        break;
    }
    return hits;
}

// The sixteenths of a bar a bass note starts on, as the genre plays it: on the kicks of a
// two-step and a hip-hop beat, between the kicks of four to the floor, on every beat otherwise.
std::vector<int> BassSteps(Pattern pattern) {
    // Each list must ascend and stay below 16, since AddBacking holds a note until the next step
    // or the bar's end.
    switch (pattern) {
    case Pattern::TwoStep:
        return {0, 10};
    case Pattern::HipHop:
        return {0, 7, 10};
    case Pattern::FourFloor:
        return {2, 6, 10, 14};
    default:
        return {0, 4, 8, 12};
    }
}

// A bass line and held chords over `frames` frames, added to `mono`: a bar's bass root and chord
// (MIDI notes) from Am F C G in turn.
void AddBacking(std::vector<float>& mono, Pattern pattern, double framesPerBeat, double rate) {
    struct Harmony {
        int root;
        int chord[3];
    };
    constexpr Harmony kProgression[] = {
        {33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}}};
    // Equal temperament around note 69 at 440 Hz: root 33 lies three octaves lower, at 440 / 8 =
    // 55 Hz.
    const auto hz = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    const auto frames = static_cast<std::int64_t>(mono.size());
    const double bar = 4 * framesPerBeat;
    const std::vector<int> steps = BassSteps(pattern);
    for (std::int64_t b = 0; static_cast<double>(b) * bar < static_cast<double>(frames); ++b) {
        const Harmony& harmony = kProgression[b % 4];
        const double barStart = static_cast<double>(b) * bar;
        // The chord, held for the bar with 10 ms fades at either end.
        const auto from = static_cast<std::int64_t>(std::llround(barStart));
        // The last bar is cut at the signal's end, and since the fade counts back from here, the
        // chord fades out there too.
        const auto to = std::min(frames, static_cast<std::int64_t>(std::llround(barStart + bar)));
        const double fade = 0.01 * rate;
        for (std::int64_t i = from; i < to; ++i) {
            const double t = static_cast<double>(i - from) / rate;
            // The smallest of the three wins, so a bar cut shorter than both fades together still
            // rises and falls without a jump.
            const double edge = std::min(
                {1.0, static_cast<double>(i - from) / fade, static_cast<double>(to - i) / fade});
            double v = 0;
            for (const int note : harmony.chord) {
                // Three tones of 0.06 reach at most 0.18, well under the drums. The time starts
                // again at each bar, so every chord begins at phase zero.
                v += 0.06 * std::sin(2 * std::numbers::pi * hz(note) * t);
            }
            mono[static_cast<std::size_t>(i)] += static_cast<float>(edge * v);
        }
        // The bass notes, each held to the next step with a 15 ms release.
        for (std::size_t n = 0; n < steps.size(); ++n) {
            // 16 is the bar's end. With steps 0 and 10, the first note lasts ten sixteenths and
            // the second six.
            const double next = n + 1 < steps.size() ? steps[n + 1] : 16;
            const auto start =
                static_cast<std::int64_t>(std::llround(barStart + steps[n] * framesPerBeat / 4));
            // In a cut bar a note may start beyond the signal; its end is then clamped to a value
            // below its start and the loop does not run.
            const auto end = std::min(frames, static_cast<std::int64_t>(std::llround(
                                                  barStart + next * framesPerBeat / 4)));
            const double f = hz(harmony.root);
            const double release = 0.015 * rate;
            for (std::int64_t i = start; i < end; ++i) {
                const double t = static_cast<double>(i - start) / rate;
                // A 3 ms attack, the release towards the next note and a slow decay from the
                // pluck; the two ramps keep the note's edges from clicking.
                const double shape =
                    std::min({1.0, t / 0.003, static_cast<double>(end - i) / release}) *
                    std::exp(-t / 0.5);
                double v = 0;
                int k = 1;
                // The fundamental and harmonics 2 to 4. Their amplitudes total 1.87, so a note
                // stays below 0.45 * 1.87, about 0.84.
                for (const double a : {1.0, 0.5, 0.25, 0.12}) {
                    v += a * std::sin(2 * std::numbers::pi * k * f * t);
                    ++k;
                }
                mono[static_cast<std::size_t>(i)] += static_cast<float>(0.45 * shape * v);
            }
        }
    }
}

} // namespace

// The tempo must be above 0 for patterns with a beat; the other patterns ignore both it and the
// backing.
std::vector<float> MakeSound(Pattern pattern, double bpm, std::int32_t channels, std::int32_t rate,
                             std::int64_t frames, Backing backing) {
    std::vector<float> mono(static_cast<std::size_t>(frames), 0.0f);
    Noise noise;
    const double r = rate;
    switch (pattern) {
    case Pattern::Silence:
        break;
    case Pattern::Noise:
        for (float& v : mono) {
            v = 0.5f * noise.Next();
        }
        break;
    case Pattern::HeldTone:
        for (std::size_t i = 0; i < mono.size(); ++i) {
            mono[i] = static_cast<float>(
                0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / r));
        }
        break;
    case Pattern::SingleHit:
        AddHit(mono, Hit::Kick, frames / 4, r, noise);
        break;
    default: {
        // At 120 bpm and 48000 Hz a beat is 60 * 48000 / 120 = 24000 frames.
        const double framesPerBeat = 60.0 * r / bpm;
        const std::vector<std::pair<double, Hit>> bar = Bar(pattern);
        // The drummer's timing, drawn apart from the hits' own noise.
        Noise timing(0x9E3779B9u);
        const double spread = pattern == Pattern::Played ? kPlayedSpread * r : 0.0;
        // At 48000 Hz the drag is 192 frames a beat, so a hit at beat 2.5 lands 480 frames late.
        const double drag = pattern == Pattern::Dragged ? kDragPerBeat * r : 0.0;
        for (std::int64_t first = 0;; ++first) {
            // Computed from the bar's number rather than summed, so rounding does not build up.
            // The drag is left out, which puts every bar line back in time.
            const double barStart = static_cast<double>(first) * 4 * framesPerBeat;
            if (barStart >= static_cast<double>(frames)) {
                break;
            }
            for (const auto& [beat, hit] : bar) {
                const auto start = static_cast<std::int64_t>(std::llround(
                    barStart + beat * (framesPerBeat + drag) + spread * timing.Next()));
                // A played hit on the first beat can be drawn before frame 0; it is dropped, as
                // AddHit could not index it.
                if (start >= 0 && start < frames) {
                    AddHit(mono, hit, start, r, noise);
                }
            }
        }
        // Drawn after all the hits, so the drums underneath are sample for sample those of the
        // backbeat.
        if (pattern == Pattern::Washed) {
            for (float& v : mono) {
                v += kWashLevel * noise.Next();
            }
        }
        if (backing == Backing::BassAndChords) {
            // The backing gets the plain beat length, so it keeps strict time even under played or
            // dragged drums.
            AddBacking(mono, pattern, framesPerBeat, r);
        }
        break;
    }
    }
    std::vector<float> interleaved;
    interleaved.reserve(mono.size() * static_cast<std::size_t>(channels));
    // Every channel of a frame carries the same value, giving frames * channels samples in all.
    for (const float v : mono) {
        for (std::int32_t c = 0; c < channels; ++c) {
            interleaved.push_back(v);
        }
    }
    return interleaved;
}

} // namespace tq::test
