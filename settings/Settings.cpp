/*
 * Maps each remembered choice to a key of one settings file and hands the work to the profile
 * functions. Number choices go through Read and Write with a SettingKey, which pairs a name with
 * its default; text choices call the profile functions directly and turn an empty value into
 * nullopt. No value is kept here.
 */
#include "settings/Settings.h"

#include "settings/ProfileFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tq {

namespace {

constexpr std::string_view kFileName = "tq.ini";
constexpr std::string_view kSection = "TQ";

struct SettingKey {
    std::string_view name;
    int defaultValue;
};

constexpr SettingKey kCentCheck{"CentCheck", 0}; // a new user starts in cents
constexpr SettingKey kSplashOn{"SplashOn", 0};
constexpr SettingKey kSamplesCheck{"SamplesCheck", 0};
constexpr SettingKey kOnTop{"OnTop", 0};
constexpr SettingKey kRememberValues{"RememberValues", 1};
constexpr std::string_view kLastFolder = "LastFolder";
constexpr std::string_view kTempoRange = "TempoRange";
// The window's remembered values stand apart, so the keys of "TQ" keep their meaning.
constexpr std::string_view kValuesSection = "Values";

// The default covers only a missing key or an unreadable file; a value without a leading digit
// reads as 0, so RememberValues=yes gives 0, not 1.
int Read(const SettingKey& key) {
    return GetPrivateProfileInt(kSection, key.name, key.defaultValue, kFileName);
}

// A failed write is not reported: the choice is then simply not remembered.
void Write(const SettingKey& key, std::string_view value) {
    static_cast<void>(WritePrivateProfileString(kSection, key.name, value, kFileName));
}

} // namespace

int ReadCentCheck() {
    return Read(kCentCheck);
}

void WriteCentCheck(std::int32_t centBase) {
    // Only one character is kept: 12 stores "1", and a negative number stores "-", which reads
    // back as 0.
    Write(kCentCheck, std::to_string(centBase).substr(0, 1));
}

int ReadSplashOn() {
    return Read(kSplashOn);
}

void WriteSplashOn() {
    Write(kSplashOn, "1");
}

int ReadOnTop() {
    return Read(kOnTop);
}

void WriteOnTop(bool onTop) {
    Write(kOnTop, onTop ? "1" : "0");
}

int ReadRememberValues() {
    return Read(kRememberValues);
}

void WriteRememberValues(bool remember) {
    Write(kRememberValues, remember ? "1" : "0");
}

std::optional<std::string> ReadLastFolder() {
    std::optional<std::string> folder = GetPrivateProfileString(kSection, kLastFolder, kFileName);
    // A line LastFolder= with nothing after it yields an empty string, which counts as not stored.
    if (folder && folder->empty()) {
        return std::nullopt;
    }
    return folder;
}

void WriteLastFolder(std::string_view folder) {
    static_cast<void>(WritePrivateProfileString(kSection, kLastFolder, folder, kFileName));
}

std::optional<std::string> ReadTempoRange() {
    std::optional<std::string> range = GetPrivateProfileString(kSection, kTempoRange, kFileName);
    if (range && range->empty()) {
        return std::nullopt;
    }
    return range;
}

void WriteTempoRange(std::string_view range) {
    static_cast<void>(WritePrivateProfileString(kSection, kTempoRange, range, kFileName));
}

std::optional<std::string> ReadRememberedValue(std::string_view key) {
    std::optional<std::string> text = GetPrivateProfileString(kValuesSection, key, kFileName);
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

void WriteRememberedValues(std::span<const RememberedValue> values) {
    // An empty list would still create the folder and write the file again.
    if (values.empty()) {
        return;
    }
    std::vector<ProfileValue> profile;
    profile.reserve(values.size());
    // Taken by reference because ProfileValue holds only views: the texts must outlive the write.
    for (const RememberedValue& value : values) {
        profile.push_back({value.key, value.text});
    }
    // One key or text that cannot be written makes the whole batch fail.
    static_cast<void>(WritePrivateProfileStrings(kValuesSection, profile, kFileName));
}

int ReadSamplesCheck() {
    return Read(kSamplesCheck);
}

void WriteSamplesCheck(std::int32_t useSamples) {
    Write(kSamplesCheck, useSamples != 0 ? "1" : "0");
}

} // namespace tq
