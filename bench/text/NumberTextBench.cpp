// Speed of the number text beside the C library's "%.6g" and strtod, on the same inputs in the
// same run: values like the calculator's results, and random bit patterns.
#include "text/NumberText.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Each input set holds exactly this many values, which is what lets the timed loops wrap around
// with i++ % kCount and stay inside the vector.
constexpr std::size_t kCount = 4096;

// Tempos, bar lengths, delay times, pitch changes in cents, stretch ratios, data sizes and LFO
// rates, as the calculators produce them.
std::vector<float> TypicalResults() {
    // The seed is fixed, so repeated runs of one build time the same values.
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> bpm(40.0, 300.0);
    std::vector<float> values;
    values.reserve(kCount);
    // A pass adds eight values, so 512 passes give exactly 4096; the resize below matters only if
    // the number per pass stops dividing kCount.
    while (values.size() < kCount) {
        const double a = bpm(random);
        const double b = bpm(random);
        values.push_back(static_cast<float>(a));
        // At 120 bpm this is 240000 / 120 = 2000 ms.
        values.push_back(static_cast<float>(240000.0 / a));              // bar length, ms
        values.push_back(static_cast<float>(60000.0 / a * 0.375));       // dotted eighth, ms
        // Negative whenever b is the slower tempo: a = 200 and b = 100 give -1200, so the set also
        // covers the minus sign.
        values.push_back(static_cast<float>(1200.0 * std::log2(b / a))); // cents
        values.push_back(static_cast<float>(b / a));                     // stretch ratio
        values.push_back(static_cast<float>(240.0 / a * 44100.0 * 4.0)); // bytes of a bar
        values.push_back(static_cast<float>(a / 60.0 / 4.0));            // LFO Hz
        values.push_back(static_cast<float>(std::round(a)));             // typed integer
    }
    values.resize(kCount);
    return values;
}

// Whole byte counts of sample files and recordings, 10^5 to 2^31: written with all their digits.
std::vector<float> ByteCounts() {
    std::mt19937 random(24680);
    // The exponent is drawn evenly, so each decade gets a similar share instead of the largest
    // counts dominating. 10^9.33 is about 2.138e9, just below 2^31.
    std::uniform_real_distribution<double> exponent(5.0, 9.33);
    std::vector<float> values;
    values.reserve(kCount);
    while (values.size() < kCount) {
        // Above 2^24 a float can't hold every integer, but its neighbours there are still whole
        // numbers, so the narrowing never brings back a fraction.
        values.push_back(static_cast<float>(std::round(std::pow(10.0, exponent(random)))));
    }
    return values;
}

std::vector<float> RandomBitPatterns() {
    std::mt19937 random(67890);
    std::vector<float> values;
    values.reserve(kCount);
    while (values.size() < kCount) {
        // Even bits mean even exponents: tiny, huge and subnormal values of both signs turn up
        // about as often as ordinary ones.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) { // both readers would reject the texts of the others
            values.push_back(f);
        }
    }
    return values;
}

std::vector<std::string> FieldTexts(const std::vector<float>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const float v : values) {
        texts.push_back(tq::FloatToFieldText(v));
    }
    return texts;
}

const std::vector<float>& Inputs(int set) {
    // The first call builds all three sets, whichever is asked for. The benchmarks fetch their
    // reference before the loop starts, so this work is not timed.
    static const std::vector<float> typical = TypicalResults();
    static const std::vector<float> random = RandomBitPatterns();
    static const std::vector<float> bytes = ByteCounts();
    return set == 0 ? typical : set == 1 ? random : bytes;
}

const std::vector<std::string>& Texts(int set) {
    // Both readers get the texts that tq::FloatToFieldText wrote, so their times compare on
    // identical strings.
    static const std::vector<std::string> typical = FieldTexts(Inputs(0));
    static const std::vector<std::string> random = FieldTexts(Inputs(1));
    static const std::vector<std::string> bytes = FieldTexts(Inputs(2));
    return set == 0 ? typical : set == 1 ? random : bytes;
}

void FloatToFieldText(benchmark::State& state, int set) {
    const auto& values = Inputs(set);
    std::size_t i = 0;
    for (auto _ : state) {
        // The tq:: is needed: the unqualified name is this benchmark function itself.
        std::string text = tq::FloatToFieldText(values[i++ % kCount]);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}

void SnprintfG6(benchmark::State& state, int set) {
    const auto& values = Inputs(set);
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(values[i++ % kCount]));
        // Building a string here matches the std::string that tq::FloatToFieldText hands back;
        // without it this side would be spared that cost.
        std::string text(buffer);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}

// The 17 digits the display starts from, as the standard library would give them.
void ToCharsScientific16(benchmark::State& state, int set) {
    const auto& values = Inputs(set);
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        // Precision 16 counts the digits after the point, so with the one before it there are 17.
        // No string is built and to_chars writes no terminator, so this times the bare conversion
        // and is not directly comparable with the two benchmarks above.
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(values[i++ % kCount]),
                          std::chars_format::scientific, 16);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

void FloatFromFieldText(benchmark::State& state, int set) {
    const auto& texts = Texts(set);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::optional<float> value = tq::FloatFromFieldText(texts[i++ % kCount]);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}

void Strtod(benchmark::State& state, int set) {
    const auto& texts = Texts(set);
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = nullptr;
        // strtod parses to double; the cast brings the result to float, the type the other reader
        // yields.
        const float value = static_cast<float>(std::strtod(texts[i++ % kCount].c_str(), &end));
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(end);
    }
    state.SetItemsProcessed(state.iterations());
}

// The last argument is passed on as `set`, so it must agree with the order in Inputs and Texts;
// the middle one only labels the row in the report.
BENCHMARK_CAPTURE(FloatToFieldText, typical, 0);
BENCHMARK_CAPTURE(FloatToFieldText, random_bits, 1);
BENCHMARK_CAPTURE(FloatToFieldText, byte_counts, 2);
BENCHMARK_CAPTURE(SnprintfG6, typical, 0);
BENCHMARK_CAPTURE(SnprintfG6, random_bits, 1);
BENCHMARK_CAPTURE(SnprintfG6, byte_counts, 2);
BENCHMARK_CAPTURE(ToCharsScientific16, typical, 0);
BENCHMARK_CAPTURE(ToCharsScientific16, random_bits, 1);
BENCHMARK_CAPTURE(FloatFromFieldText, typical, 0);
BENCHMARK_CAPTURE(FloatFromFieldText, random_bits, 1);
BENCHMARK_CAPTURE(FloatFromFieldText, byte_counts, 2);
BENCHMARK_CAPTURE(Strtod, typical, 0);
BENCHMARK_CAPTURE(Strtod, random_bits, 1);
BENCHMARK_CAPTURE(Strtod, byte_counts, 2);

} // namespace

BENCHMARK_MAIN();
