// Decoding a sound file's samples: never more than the bound, whatever the file's length. The file
// is written with libsndfile's own writer.
#include "audio/SoundDecode.h"

#include "support/ScratchFolder.h"
#include "testsound/SoundFile.h"
#include "testsound/TempoFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

namespace tq::audio {
namespace {

constexpr std::int32_t kRate = 44100;

TEST(SoundDecode, DecodesNoMoreThanTheBound) {
    test::ScratchFolder folder;
    const std::int64_t frames = 3 * kRate;
    const std::string path = folder.File("clicks.wav").string();
    ASSERT_TRUE(test::WriteWavFile(
        path, test::MakeSound(test::Pattern::Clicks, 120, 1, kRate, frames), 1, kRate));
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

} // namespace
} // namespace tq::audio
