#include "settings/Settings.h"

#include "settings/ProfileFile.h"

#include <string>
#include <string_view>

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

int ReadSamplesCheck() {
    return Read(kSamplesCheck);
}

void WriteSamplesCheck(std::int32_t useSamples) {
    Write(kSamplesCheck, useSamples != 0 ? "1" : "0");
}

} // namespace tq
