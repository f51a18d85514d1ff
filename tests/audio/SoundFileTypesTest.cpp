// The extensions a file dialog offers for sound files.
#include "audio/SoundFileTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace tq::audio {
namespace {

// Checks the offered extensions for the expected spellings and for their form: no repeats, no
// empty entries, no dots and no capitals.
TEST(SoundFileTypes, TheTypesReadAndTheirOtherSpellings) {
    const std::vector<std::string> extensions = SoundFileExtensions();
    // A set drops repeats, so equal sizes mean that each extension is listed once.
    const std::set<std::string> unique(extensions.begin(), extensions.end());
    EXPECT_EQ(unique.size(), extensions.size()) << "an extension is listed twice";
    // Only presence is tested, so further types may be listed without breaking this.
    for (const char* expected : {"wav", "wave", "bwf", "rf64", "w64", "aiff", "aif", "aifc", "flac",
                                 "ogg", "oga", "opus", "caf", "au"}) {
        EXPECT_TRUE(unique.contains(expected)) << expected;
    }
    EXPECT_FALSE(unique.contains("raw"));
    for (const std::string& extension : extensions) {
        EXPECT_FALSE(extension.empty());
        EXPECT_TRUE(std::none_of(extension.begin(), extension.end(), [](char c) {
            return c == '.' || (c >= 'A' && c <= 'Z');
        })) << extension;
    }
}

} // namespace
} // namespace tq::audio
