// The tempo of a sound file: decoded by libsndfile and analysed, as the worker does it. The file
// is written with libsndfile's own writer; the expected figures by formula as in the table of
// TempoAnalysisTest: 8 beats in F frames at 44100 Hz give 60 x 8 x 44100 / F bpm.
#include "worker/SoundAnalysis.h"

#include "support/ScratchFolder.h"
#include "testsound/SoundFile.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::worker {
namespace {

constexpr std::int32_t kRate = 44100;

TEST(SoundAnalysis, ALoopFileGivesItsBeatsAndTheLengthExactTempo) {
    test::ScratchFolder folder;
    const auto frames = static_cast<std::int64_t>(std::llround(8 * 60.0 * kRate / 174.0));
    const std::string path = folder.File("loop.wav").string();
    ASSERT_TRUE(test::WriteWavFile(
        path, test::MakeSound(test::Pattern::TwoStep, 174, 2, kRate, frames), 2, kRate));
    const SoundTempo result = AnalyseSoundFile(path);
    EXPECT_TRUE(result.sound.error.empty()) << result.sound.error;
    EXPECT_EQ(result.sound.frames, frames);
    EXPECT_EQ(result.sound.decoded, frames);
    EXPECT_TRUE(result.estimate.loop);
    ASSERT_TRUE(result.estimate.beats && result.estimate.tempo);
    EXPECT_EQ(*result.estimate.beats, 8);
    EXPECT_NEAR(*result.estimate.tempo, 60.0 * 8 * kRate / static_cast<double>(frames), 1e-9);
}

// The outline: 400 columns over the length. A stereo file of 4000 frames gives each column 10
// frames; the first half is silence, the second a square wave of +0.5 on the left and -0.75 on
// the right, whose columns then reach from -0.75 to 0.5 (both channels count).
TEST(SoundAnalysis, PeaksOutlineTheSamplesInFourHundredColumns) {
    test::ScratchFolder folder;
    constexpr std::size_t kFrames = 4000;
    std::vector<float> samples(2 * kFrames, 0.0f);
    for (std::size_t frame = kFrames / 2; frame < kFrames; ++frame) {
        samples[2 * frame] = 0.5f;
        samples[2 * frame + 1] = -0.75f;
    }
    const std::string path = folder.File("half.wav").string();
    ASSERT_TRUE(test::WriteWavFile(path, samples, 2, kRate));
    const SoundTempo result = AnalyseSoundFile(path);
    ASSERT_EQ(result.peaks.size(), kPeakColumns);
    for (std::size_t column = 0; column < kPeakColumns; ++column) {
        const WavePeak expected =
            column < kPeakColumns / 2 ? WavePeak{0.0f, 0.0f} : WavePeak{-0.75f, 0.5f};
        // 16-bit samples hold the values to within 1 / 32767.
        EXPECT_NEAR(result.peaks[column].low, expected.low, 1e-4) << "column " << column;
        EXPECT_NEAR(result.peaks[column].high, expected.high, 1e-4) << "column " << column;
    }
}

// Columns that do not divide the length: frame f lies in column floor(400 f / frames). 10,007
// stereo frames make columns of 25 and 26 frames, and the decoder's blocks of 4096 frames end
// inside columns. Each column's first frame holds +(c + 1) / 512 on the left and its last frame
// -(c + 1) / 512 on the right, all else 0: a frame counted in the column before or after moves
// a column's end by 1 / 512 or more, well beyond the 16-bit rounding.
TEST(SoundAnalysis, PeaksKeepEveryFrameInItsColumnAcrossBlocks) {
    test::ScratchFolder folder;
    constexpr std::int64_t kFrames = 10007;
    const auto columnOf = [](std::int64_t frame) {
        return static_cast<std::size_t>(frame * static_cast<std::int64_t>(kPeakColumns) / kFrames);
    };
    std::vector<float> samples(2 * kFrames, 0.0f);
    for (std::int64_t frame = 0; frame < kFrames; ++frame) {
        const std::size_t column = columnOf(frame);
        const auto value = static_cast<float>(column + 1) / 512.0f;
        if (frame == 0 || columnOf(frame - 1) != column) {
            samples[static_cast<std::size_t>(2 * frame)] = value;
        }
        if (frame + 1 == kFrames || columnOf(frame + 1) != column) {
            samples[static_cast<std::size_t>(2 * frame + 1)] = -value;
        }
    }
    const std::string path = folder.File("columns.wav").string();
    ASSERT_TRUE(test::WriteWavFile(path, samples, 2, kRate));
    const SoundTempo result = AnalyseSoundFile(path);
    ASSERT_EQ(result.peaks.size(), kPeakColumns);
    for (std::size_t column = 0; column < kPeakColumns; ++column) {
        const auto value = static_cast<float>(column + 1) / 512.0f;
        EXPECT_NEAR(result.peaks[column].low, -value, 1e-4) << "column " << column;
        EXPECT_NEAR(result.peaks[column].high, value, 1e-4) << "column " << column;
    }
}

TEST(SoundAnalysis, AFileThatCannotBeOpenedSaysSoAndGivesNoTempo) {
    test::ScratchFolder folder;
    const std::string path = folder.File("missing.wav").string();
    const SoundTempo result = AnalyseSoundFile(path);
    EXPECT_TRUE(result.sound.error.starts_with(path + ": ")) << result.sound.error;
    EXPECT_FALSE(result.estimate.tempo);
    EXPECT_FALSE(result.estimate.beat);
    EXPECT_TRUE(result.peaks.empty());
}

} // namespace
} // namespace tq::worker
