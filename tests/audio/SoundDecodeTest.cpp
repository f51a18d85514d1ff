// The tempo of a sound file: decoded by libsndfile and analysed, as the worker will do it. The
// file is written with libsndfile's own writer; the expected figures by formula as in the table
// of TempoAnalysisTest: 8 beats in F frames at 44100 Hz give 60 x 8 x 44100 / F bpm.
#include "audio/SoundDecode.h"

#include "testsound/TempoFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::audio {
namespace {

constexpr std::int32_t kRate = 44100;

std::string WriteWav(const test::ScratchFolder& folder, const std::vector<float>& samples,
                     std::int32_t channels) {
    const std::string path = folder.File("loop.wav").string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (file != nullptr) {
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
        sf_close(file);
    }
    return path;
}

TEST(SoundDecode, ALoopFileGivesItsBeatsAndTheLengthExactTempo) {
    test::ScratchFolder folder;
    const auto frames = static_cast<std::int64_t>(std::llround(8 * 60.0 * kRate / 174.0));
    const std::string path =
        WriteWav(folder, test::MakeSound(test::Pattern::TwoStep, 174, 2, kRate, frames), 2);
    const SoundTempo result = AnalyseSoundFile(path);
    EXPECT_TRUE(result.sound.error.empty()) << result.sound.error;
    EXPECT_EQ(result.sound.frames, frames);
    EXPECT_EQ(result.sound.decoded, frames);
    EXPECT_TRUE(result.estimate.loop);
    ASSERT_TRUE(result.estimate.beats && result.estimate.tempo);
    EXPECT_EQ(*result.estimate.beats, 8);
    EXPECT_NEAR(*result.estimate.tempo, 60.0 * 8 * kRate / static_cast<double>(frames), 1e-9);
}

TEST(SoundDecode, DecodesNoMoreThanTheBound) {
    test::ScratchFolder folder;
    const std::int64_t frames = 3 * kRate;
    const std::string path =
        WriteWav(folder, test::MakeSound(test::Pattern::Clicks, 120, 1, kRate, frames), 1);
    std::int64_t passed = 0;
    const DecodedSound sound = DecodeSound(
        path, 1.0, [&passed](const DecodedSound& header, std::span<const float> samples) {
            EXPECT_EQ(header.channels, 1);
            passed += static_cast<std::int64_t>(samples.size());
        });
    EXPECT_EQ(sound.frames, frames);
    EXPECT_EQ(sound.decoded, kRate); // 1 s of 44100 frames
    EXPECT_EQ(passed, kRate);
}

TEST(SoundDecode, AFileThatCannotBeOpenedSaysSoAndGivesNoTempo) {
    test::ScratchFolder folder;
    const std::string path = folder.File("missing.wav").string();
    const SoundTempo result = AnalyseSoundFile(path);
    EXPECT_TRUE(result.sound.error.starts_with(path + ": ")) << result.sound.error;
    EXPECT_FALSE(result.estimate.tempo);
    EXPECT_FALSE(result.estimate.beat);
}

} // namespace
} // namespace tq::audio
