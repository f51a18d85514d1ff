// Accuracy of the tempo analysis on a sweep of synthetic drum patterns made in memory: nine
// patterns (clicks, backbeat, drum-and-bass two-step, four-on-the-floor, three whose kick repeats
// only bar by bar under busy hats or a ride: funk, broken, ride, an electro kick that repeats by
// the half bar, and the funk pattern played with every hit up to 10 ms early or late) at 18 tempos
// evenly spread from 70 to 200 bpm, as bar-exact loops of 3, 4, 8, 16 and 32 beats and as the same
// cut a sixteenth of a bar (a quarter beat) too long; and, reported apart, sub-bar loops of 1 and
// 2 beats and their long cuts. 44.1 kHz mono; the material is the same on every run.
//
//   cmake --build build --target tq_tempo_sweep
//   build/bench/tempo/tq_tempo_sweep            # the table
//   build/bench/tempo/tq_tempo_sweep --misses   # and every file it gets wrong
//
// Columns: Acc1 = the tempo within 4 % of the pattern's; Acc2 = also at x2, x3, /2 or /3 of it;
// exact = within 0.05 bpm (loops only); verdict = "loop" for a loop, "not a loop" (with a beat
// found in the music) for a cut.
// For the cuts, Acc1 and Acc2 are taken on the tempo from the music alone. The last column is
// the mean analysis time per file (the sound is made before the clock starts).
#include "tempo/TempoAnalysis.h"
#include "testsound/TempoFixtures.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using tq::test::Pattern;

constexpr std::int32_t kRate = 44100;
constexpr int kTempos = 18;
constexpr double kSlowest = 70.0;
constexpr double kFastest = 200.0;
constexpr double kCutExtraBeats = 0.25; // a sixteenth of a 4/4 bar

struct Named {
    Pattern pattern;
    const char* name;
};
constexpr std::array<Named, 9> kPatterns = {{
    {Pattern::Backbeat, "backbeat"},
    {Pattern::TwoStep, "two-step"},
    {Pattern::FourFloor, "four-floor"},
    {Pattern::Clicks, "clicks"},
    {Pattern::Funk, "funk"},
    {Pattern::Broken, "broken"},
    {Pattern::Ride, "ride"},
    {Pattern::Electro, "electro"},
    {Pattern::Played, "played"},
}};

struct Tally {
    int loops = 0, loopAcc1 = 0, loopAcc2 = 0, loopExact = 0, loopVerdict = 0;
    int cuts = 0, cutAcc1 = 0, cutAcc2 = 0, cutVerdict = 0;
    double seconds = 0; // analysis time
    int files = 0;

    void Add(const Tally& other) {
        loops += other.loops;
        loopAcc1 += other.loopAcc1;
        loopAcc2 += other.loopAcc2;
        loopExact += other.loopExact;
        loopVerdict += other.loopVerdict;
        cuts += other.cuts;
        cutAcc1 += other.cutAcc1;
        cutAcc2 += other.cutAcc2;
        cutVerdict += other.cutVerdict;
        seconds += other.seconds;
        files += other.files;
    }
};

bool Within(std::optional<double> found, double truth, double share) {
    return found && std::abs(*found / truth - 1.0) <= share;
}

bool Acc2(std::optional<double> found, double truth) {
    for (const double factor : {1.0, 2.0, 3.0, 0.5, 1.0 / 3.0}) {
        if (Within(found, truth * factor, 0.04)) {
            return true;
        }
    }
    return false;
}

double Tempo(int i) {
    return kSlowest + (kFastest - kSlowest) * i / (kTempos - 1);
}

std::string Percent(int count, int total) {
    if (total == 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%5.1f %%", 100.0 * count / total);
    return text;
}

// One file of `beats` beats of `pattern` at `bpm`, analysed and scored into `tally`.
void Run(const Named& pattern, double bpm, double beats, bool cut, bool misses, Tally& tally) {
    const double length = beats + (cut ? kCutExtraBeats : 0.0);
    const auto frames = static_cast<std::int64_t>(std::llround(length * 60.0 * kRate / bpm));
    const std::vector<float> sound = tq::test::MakeSound(pattern.pattern, bpm, 1, kRate, frames);
    const auto start = std::chrono::steady_clock::now();
    const tq::tempo::TempoEstimate found = tq::tempo::AnalyseTempo(sound, 1, kRate, frames);
    tally.seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++tally.files;
    bool right = false;
    if (cut) {
        ++tally.cuts;
        tally.cutAcc1 += Within(found.tempoMusic, bpm, 0.04) ? 1 : 0;
        tally.cutAcc2 += Acc2(found.tempoMusic, bpm) ? 1 : 0;
        // "Not a loop" needs a beat in the music: without one there is no verdict at all.
        const bool notLoop = found.beat && !found.loop;
        right = notLoop && Within(found.tempoMusic, bpm, 0.04);
        tally.cutVerdict += notLoop ? 1 : 0;
    } else {
        // The exact tempo of the loop as cut to whole frames.
        const double exact = 60.0 * beats * kRate / static_cast<double>(frames);
        ++tally.loops;
        tally.loopAcc1 += Within(found.tempo, bpm, 0.04) ? 1 : 0;
        tally.loopAcc2 += Acc2(found.tempo, bpm) ? 1 : 0;
        right = found.tempo && std::abs(*found.tempo - exact) <= 0.05;
        tally.loopExact += right ? 1 : 0;
        tally.loopVerdict += found.loop ? 1 : 0;
    }
    if (misses && !right) {
        std::printf("  miss %-10s %6.2f bpm %5.2f beats: %s, tempo %.2f, music %.2f, beats %.2f\n",
                    pattern.name, bpm, length, found.loop ? "loop" : "not a loop",
                    found.tempo.value_or(0), found.tempoMusic.value_or(0), found.beats.value_or(0));
    }
}

void PrintRow(const char* name, const Tally& t) {
    std::printf("%-12s %4d %8s %8s %8s %8s   %4d %8s %8s %8s   %7.1f\n", name, t.loops,
                Percent(t.loopAcc1, t.loops).c_str(), Percent(t.loopAcc2, t.loops).c_str(),
                Percent(t.loopExact, t.loops).c_str(), Percent(t.loopVerdict, t.loops).c_str(),
                t.cuts, Percent(t.cutAcc1, t.cuts).c_str(), Percent(t.cutAcc2, t.cuts).c_str(),
                Percent(t.cutVerdict, t.cuts).c_str(),
                t.files > 0 ? 1000.0 * t.seconds / t.files : 0.0);
}

void PrintHeader(const char* title) {
    std::printf("\n%s\n%-12s %4s %8s %8s %8s %8s   %4s %8s %8s %8s   %7s\n", title, "", "loops",
                "Acc1", "Acc2", "exact", "loop", "cuts", "Acc1", "Acc2", "not loop", "ms/file");
}

// The sweep over `lengths` (in beats); rows per pattern, by tempo band, and overall.
void Sweep(const char* title, const std::vector<double>& lengths, bool misses) {
    std::array<Tally, kPatterns.size()> byPattern{};
    std::array<Tally, 3> byBand{}; // below 110, 110 to 160, 160 and above
    std::vector<Tally> byLength(lengths.size());
    for (std::size_t p = 0; p < kPatterns.size(); ++p) {
        for (int i = 0; i < kTempos; ++i) {
            const double bpm = Tempo(i);
            const std::size_t band = bpm < 110 ? 0 : bpm < 160 ? 1 : 2;
            for (std::size_t l = 0; l < lengths.size(); ++l) {
                for (const bool cut : {false, true}) {
                    Tally one;
                    Run(kPatterns[p], bpm, lengths[l], cut, misses, one);
                    byPattern[p].Add(one);
                    byBand[band].Add(one);
                    byLength[l].Add(one);
                }
            }
        }
    }
    PrintHeader(title);
    Tally all;
    for (std::size_t p = 0; p < kPatterns.size(); ++p) {
        PrintRow(kPatterns[p].name, byPattern[p]);
        all.Add(byPattern[p]);
    }
    PrintRow("70-110 bpm", byBand[0]);
    PrintRow("110-160 bpm", byBand[1]);
    PrintRow("160-200 bpm", byBand[2]);
    for (std::size_t l = 0; l < lengths.size(); ++l) {
        char name[32];
        std::snprintf(name, sizeof name, "%g beats", lengths[l]);
        PrintRow(name, byLength[l]);
    }
    PrintRow("all", all);
}

} // namespace

int main(int argc, char** argv) {
    const bool misses = argc > 1 && std::strcmp(argv[1], "--misses") == 0;
    std::printf("Tempo sweep: %zu patterns x %d tempos (%.0f-%.0f bpm), 44.1 kHz mono; cuts are a "
                "quarter beat too long\n",
                kPatterns.size(), kTempos, kSlowest, kFastest);
    Sweep("Loops of 3 to 32 beats", {3, 4, 8, 16, 32}, misses);
    Sweep("Sub-bar loops", {1, 2}, misses);
    return 0;
}
