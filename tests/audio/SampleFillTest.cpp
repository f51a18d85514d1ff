// How a sound file's facts fill the calculators, and the refusals, as the window and tq-calc
// both take them. Expected figures by hand: bytes = frames x channels x bits / 8 (16 bits for
// files without a listed bit depth), list indices by the lists' order ("16", "8", "4", "24",
// "32"; "Stereo", "Mono"; "48000", "44100", "32000", "22050", "11025", "88200", "96000",
// "176400", "192000"), bars the power of two putting 240 x bars / seconds into [80, 160).
#include "audio/SampleFill.h"
#include "core/Calculate.h"
#include "core/ChoiceLists.h"

#include "support/RowName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tq::audio {
namespace {

struct FillCase {
    const char* name;
    std::int32_t channels;
    std::int32_t rate;
    std::optional<std::int32_t> bits;
    std::int64_t frames;
    std::int64_t bytes;
    std::int32_t bitsIndex;
    std::int32_t channelsIndex;
    std::int32_t rateIndex;
    std::optional<std::int32_t> bars;
    friend void PrintTo(const FillCase& row, std::ostream* out) { *out << row.name; }
};

SampleFacts Facts(std::int32_t channels, std::int32_t rate, std::optional<std::int32_t> bits,
                  std::int64_t frames) {
    SampleFacts facts;
    facts.channels = channels;
    facts.rate = rate;
    facts.bits = bits;
    facts.frames = frames;
    facts.seconds = static_cast<double>(frames) / rate;
    if (bits) {
        facts.pcmBytes = PcmBytesAt(facts, *bits);
    }
    return facts;
}

const FillCase kFillCases[] = {
    // 176400 x 2 x 2 = 705600 bytes; 4 s: 2 bars at 120 bpm.
    {"Pcm16Stereo44100", 2, 44100, 16, 176400, 705600, 0, 0, 1, 2},
    // 288000 x 1 x 3 = 864000 bytes; 3 s: 1 bar at 80 bpm, the range's lower end.
    {"Pcm24Mono96000", 1, 96000, 24, 288000, 864000, 3, 1, 6, 1},
    // 11025 x 1 x 1 bytes; 1 s: 240 bpm as one bar, over the range, so no bars.
    {"Pcm8Mono11025TooShortForBars", 1, 11025, 8, 11025, 11025, 1, 1, 4, std::nullopt},
    // 1920000 x 2 x 4 = 15360000 bytes; 10 s: 4 bars at 96 bpm.
    {"Float32Stereo192000", 2, 192000, 32, 1920000, 15360000, 4, 0, 8, 4},
    // Lossy: as 16-bit PCM, 88200 x 2 x 2 = 352800 bytes; 2 s: 1 bar at 120 bpm.
    {"LossyAsSixteenBits", 2, 44100, std::nullopt, 88200, 352800, 0, 0, 1, 1},
    // 64-bit float is not in the list: as 16-bit PCM, 22000 x 2 x 2 = 88000 bytes.
    {"DoubleAsSixteenBits", 2, 32000, 64, 22000, 88000, 0, 0, 2, std::nullopt},
};

class SampleFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(SampleFillTest, FillsTheCalculators) {
    const FillCase& row = GetParam();
    const SampleFillResult result =
        FillFromFacts(Facts(row.channels, row.rate, row.bits, row.frames), "loop.wav");
    ASSERT_TRUE(result) << result.refusal;
    EXPECT_TRUE(result.refusal.empty());
    EXPECT_EQ(result.fill->bytes, row.bytes);
    EXPECT_DOUBLE_EQ(result.fill->seconds, static_cast<double>(row.frames) / row.rate);
    EXPECT_EQ(result.fill->bitsIndex, row.bitsIndex);
    EXPECT_EQ(result.fill->channelsIndex, row.channelsIndex);
    EXPECT_EQ(result.fill->rateIndex, row.rateIndex);
    EXPECT_EQ(result.fill->bars, row.bars);
}

INSTANTIATE_TEST_SUITE_P(SampleFill, SampleFillTest, ::testing::ValuesIn(kFillCases),
                         test::RowName());

struct RefusalCase {
    const char* name;
    SampleFacts facts;
    const char* text;
};

TEST(SampleFill, RefusalsNameTheFileAndTheReason) {
    const RefusalCase cases[] = {
        {"SixChannels", Facts(6, 44100, 16, 44100),
         "six.wav: it has 6 channels; the calculators take mono and stereo samples."},
        {"RateNotInTheList", Facts(2, 12000, 16, 12000),
         "six.wav: its sample rate of 12000 Hz is not in the Sample Rate list."},
        // 2^62 frames x 2 channels x 16 bits passes 2^63.
        {"TooLongAsSixteenBits", Facts(2, 44100, std::nullopt, std::int64_t{1} << 62),
         "six.wav: it is too long."},
    };
    for (const RefusalCase& row : cases) {
        SCOPED_TRACE(row.name);
        const SampleFillResult result = FillFromFacts(row.facts, "six.wav");
        EXPECT_FALSE(result);
        EXPECT_EQ(result.refusal, row.text);
    }
}

// The record a load fills, and the tempo the calculation pass gives on it, for the window and
// tq-calc alike. Expected: the byte rate is rate x channels x bits / 8, and the tempo over `bars`
// bars of four beats is 240 x bars x byteRate / bytes; the 7-digit byte counts are written in
// full, never through a rounded field text.
struct RecordCase {
    const char* name;
    std::int32_t channels;
    std::int32_t rate;
    std::int32_t bits;
    std::int64_t frames;
    double bytes;
    double byteRate;
    double bars;
    friend void PrintTo(const RecordCase& row, std::ostream* out) { *out << row.name; }
};

class FillValuesTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FillValuesTest, TheRecordHoldsTheLoadAndGivesItsTempo) {
    const RecordCase& row = GetParam();
    const SampleFillResult result =
        FillFromFacts(Facts(row.channels, row.rate, row.bits, row.frames), "loop.wav");
    ASSERT_TRUE(result) << result.refusal;
    CalculatorValues values;
    values.ApplyOpeningValues();
    FillValues(*result.fill, values);
    EXPECT_EQ(values.m_fSampleBytes, static_cast<float>(row.bytes));
    EXPECT_EQ(values.m_fWavSeconds, static_cast<float>(static_cast<double>(row.frames) / row.rate));
    EXPECT_EQ(values.m_nSampleBits, values.m_nWavBits);
    EXPECT_EQ(values.m_nSampleRate, values.m_nWavRate);
    EXPECT_EQ(values.m_strSampleChannels, row.channels == 2 ? "Stereo" : "Mono");
    EXPECT_EQ(values.m_strWavChannels, values.m_strSampleChannels);
    EXPECT_EQ(values.m_fBars, static_cast<float>(row.bars));
    Calculate(values, PitchCompensation{});
    EXPECT_FLOAT_EQ(values.m_fSampleBpm,
                    static_cast<float>(240.0 * row.bars * row.byteRate / row.bytes));
}

const RecordCase kRecordCases[] = {
    // 250001 x 2 x 2 = 1000004 bytes, 176400 bytes a second; 5.67 s: 2 bars, 84.6717 bpm.
    {"MillionAndFourBytes", 2, 44100, 16, 250001, 1000004, 176400, 2},
    // 1234567 x 1 x 3 = 3703701 bytes at 288000 a second; 12.86 s: 8 bars.
    {"SevenDigitsOf24Bits", 1, 96000, 24, 1234567, 3703701, 288000, 8},
    // 2999999 x 2 x 2 = 11999996 bytes at 192000 a second; 62.5 s: 32 bars.
    {"ElevenMillionBytes", 2, 48000, 16, 2999999, 11999996, 192000, 32},
    // 176400 x 2 x 2 = 705600 bytes: 4 s, 2 bars at 120 bpm.
    {"SixDigits", 2, 44100, 16, 176400, 705600, 176400, 2},
};

INSTANTIATE_TEST_SUITE_P(SampleFill, FillValuesTest, ::testing::ValuesIn(kRecordCases),
                         test::RowName());

// A loop's bars come from its analysis, fractions of a bar too; a cut that is not a loop leaves
// them as they are; the tempo goes into both Source Bpm fields.
TEST(SampleFill, TheAnalysisGivesTheBarsOfALoopAndTheTempo) {
    struct Row {
        const char* name;
        bool loop;
        double beats;
        double tempo;
        float bars; // the record's bars after the fill; 3 was there before
    };
    const Row rows[] = {
        {"TwoBeatLoop", true, 2, 136, 0.5f},
        {"OneBeatLoop", true, 1, 170, 0.25f},
        {"TwoBarLoop", true, 8, 174, 2.0f},
        {"NotALoop", false, 9.3, 127.8, 3.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SampleFill fill;
        fill.bars = 4; // the length rule's choice, overruled
        tempo::TempoEstimate estimate;
        estimate.tempo = row.tempo;
        estimate.beats = row.beats;
        estimate.bars = row.beats / 4;
        estimate.loop = row.loop;
        TakeTempo(estimate, fill);
        CalculatorValues values;
        values.ApplyOpeningValues();
        values.m_fBars = 3.0f;
        FillValues(fill, values);
        EXPECT_EQ(values.m_fBars, row.bars);
        EXPECT_EQ(values.m_fPitchSourceBpm, static_cast<float>(row.tempo));
        EXPECT_EQ(values.m_fStretchSourceBpm, static_cast<float>(row.tempo));
    }
}

} // namespace
} // namespace tq::audio
