/*
 * Splits a pitch figure into whole semitones and a signed remainder, and writes such figures as
 * text. SplitPitch returns nothing for a figure it cannot count, and PitchSplitText turns that
 * into an empty text, so the one result can be passed straight to the other. Both calls need the
 * same centBase, because a split does not record its unit.
 */
#include "core/PitchSplit.h"

#include <cmath>
#include <cstdlib>

namespace tq {

namespace {

constexpr double kCentsPerSemitone = 100.0;
// The pitch result counts 1024 cent-base units to the octave; its semitone is a twelfth of that.
constexpr double kCentBaseUnitsPerSemitone = 1024.0 / 12.0;
// Far beyond any pitch a tempo ratio of two floats gives (about 332,000 cents).
constexpr double kLargestSplit = 1e9;

// The nearest whole number; exactly halfway goes toward zero.
double NearestTowardZero(double value) {
    const double whole = std::trunc(value);
    const double rest = value - whole;
    // 2.5 leaves exactly 0.5 and stays 2, while -2.6 leaves -0.6 and becomes -3.
    if (std::fabs(rest) > 0.5) {
        return whole + (rest > 0 ? 1.0 : -1.0);
    }
    return whole;
}

} // namespace

std::optional<PitchSplit> SplitPitch(float pitch, BOOL centBase) {
    const double value = static_cast<double>(pitch);
    // The limit also keeps the 32-bit cast below in range: 1e9 cents are 10,000,000 semitones.
    if (!std::isfinite(value) || std::fabs(value) > kLargestSplit) {
        return std::nullopt;
    }
    const double semitone = centBase != 0 ? kCentBaseUnitsPerSemitone : kCentsPerSemitone;
    // 680 cents are 6.8 semitones, which round to 7 and leave -20 cents, stored as -2000; the two
    // parts can differ in sign.
    const double semitones = NearestTowardZero(value / semitone);
    const double rest = value - semitones * semitone;
    return PitchSplit{static_cast<std::int32_t>(semitones),
                      static_cast<std::int64_t>(std::llround(rest * 100.0))};
}

std::string HundredthsText(std::int64_t hundredths) {
    const std::int64_t magnitude = std::llabs(hundredths);
    const std::int64_t fraction = magnitude % 100;
    // The sign is written separately because the whole part may be 0: -50 gives "-0.50". The
    // padding zero makes 5 read "+0.05" rather than "+0.5".
    return std::string(hundredths < 0 ? "-" : "+") + std::to_string(magnitude / 100) + "." +
           (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

namespace {

std::string Signed(std::int32_t value) {
    // Widened before negating, as the smallest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t wide = value;
    return (wide < 0 ? "-" : "+") + std::to_string(wide < 0 ? -wide : wide);
}

} // namespace

std::string PitchModificationText(std::int32_t semitones, std::int32_t cents, BOOL centBase) {
    std::string text;
    if (semitones != 0) {
        text = Signed(semitones) + " st";
    }
    if (cents != 0) {
        text += (text.empty() ? "" : " ") + Signed(cents) + (centBase != 0 ? " cb" : " ct");
    }
    return text;
}

std::string PitchSplitText(const std::optional<PitchSplit>& split, BOOL centBase) {
    if (!split) {
        return {};
    }
    // Zero semitones take a plus even when the remainder is negative: -30 cents read "+0 st -30.00
    // ct".
    const std::string semitones =
        (split->semitones < 0 ? "-" : "+") + std::to_string(std::abs(split->semitones));
    return semitones + " st " + HundredthsText(split->hundredths) + (centBase != 0 ? " cb" : " ct");
}

} // namespace tq
