// Speed of the tempo analysis on decoded samples: a 4-bar loop at 174 bpm and a 3-minute drum
// pattern at 128 bpm, 44.1 kHz stereo, made once before timing.
#include "tempo/TempoAnalysis.h"

#include "testsound/TempoFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kRate = 44100;

void Analyse(benchmark::State& state, tq::test::Pattern pattern, double bpm, double seconds) {
    const auto frames = static_cast<std::int64_t>(std::llround(seconds * kRate));
    const std::vector<float> sound = tq::test::MakeSound(pattern, bpm, 2, kRate, frames);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tq::tempo::AnalyseTempo(sound, 2, kRate, frames));
    }
    state.counters["sound_s"] = seconds;
}

void BM_FourBarLoop174(benchmark::State& state) {
    Analyse(state, tq::test::Pattern::TwoStep, 174, 16 * 60.0 / 174);
}
void BM_ThreeMinutes128(benchmark::State& state) {
    Analyse(state, tq::test::Pattern::Backbeat, 128, 180);
}
BENCHMARK(BM_FourBarLoop174)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeMinutes128)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
