#include "core/PitchCompensation.h"

#include <cstdint>

namespace tq {

namespace {

// Cent-base units to the semitone: the 32-bit constant, a little below 256/3, so twelve
// semitones make slightly less than the 1024 units of an octave.
constexpr float kCentBaseUnitsPerSemitone = 85.3333f;
constexpr std::int32_t kCentsPerSemitone = 100;

// 32-bit two's complement arithmetic, wrapping instead of overflowing.
std::int32_t WrapToInt32(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

} // namespace

double PitchCompensationTotal(BOOL centBase, std::int32_t semitones, std::int32_t cents) {
    if (centBase != 0) {
        return static_cast<double>(semitones) * static_cast<double>(kCentBaseUnitsPerSemitone) +
               static_cast<double>(cents);
    }
    const std::uint32_t product =
        static_cast<std::uint32_t>(semitones) * static_cast<std::uint32_t>(kCentsPerSemitone);
    const std::int32_t total = WrapToInt32(static_cast<std::uint32_t>(cents) + product);
    return static_cast<double>(total);
}

} // namespace tq
