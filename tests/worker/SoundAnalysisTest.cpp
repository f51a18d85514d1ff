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

TEST(SoundAnalysis, AFileThatCannotBeOpenedSaysSoAndGivesNoTempo) {
    test::ScratchFolder folder;
    const std::string path = folder.File("missing.wav").string();
    const SoundTempo result = AnalyseSoundFile(path);
    EXPECT_TRUE(result.sound.error.starts_with(path + ": ")) << result.sound.error;
    EXPECT_FALSE(result.estimate.tempo);
    EXPECT_FALSE(result.estimate.beat);
}

} // namespace
} // namespace tq::worker
