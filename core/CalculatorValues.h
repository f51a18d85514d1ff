// The calculator window's record: every input, result and the hidden pitch compensation,
// with the values it takes at construction and when the window opens. Each member the window
// shows is a row of the field table (res/CalcFields.h).
#pragma once

#include "core/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tq {

// Number of note values the delay calculator fills: 4th, 4t, 8th, 8t, ... 64th, 64t.
inline constexpr std::size_t kDelayCount = 10;
// And the dotted ones, each half as long again as its straight value: 4d, 8d, 16d, 32d, 64d.
inline constexpr std::size_t kDottedDelayCount = 5;

// The numbers of bars the window's range check accepts for m_fBars: from one beat up.
inline constexpr float kMinBars = 0.25f; // one beat of a bar of four
inline constexpr float kMaxBars = 100.0f;

struct CalculatorValues {
    float m_fPitchComp = 0.0f; // compensation applied to the bytes-to-tempo result; 0 is none
    float m_fPitchSourceBpm = 0.0f;
    float m_fPitchTargetBpm = 0.0f;
    float m_fPitchCents = 0.0f;  // result
    std::string m_strPitchSplit; // result: the same change as semitones, cents ("+7 st +1.96 ct")
    std::string m_strBarSig;
    float m_fBarSeconds = 0.0f; // result
    float m_fBarBpm = 0.0f;
    float m_fBarLength = 0.0f;
    float m_fBarLengthBpm = 0.0f; // result
    std::string m_strBarLengthSig;
    float m_fStretchSourceBpm = 0.0f;
    float m_fStretchTargetBpm = 0.0f;
    float m_fStretchPercent = 0.0f; // result
    float m_fDelayBpm = 0.0f;
    std::array<float, kDelayCount> m_fDelay{};             // results, milliseconds
    std::array<float, kDottedDelayCount> m_fDottedDelay{}; // results, milliseconds
    float m_fWavSeconds = 0.0f;
    std::int32_t m_nWavBits = -1; // bit-depth list index
    std::string m_strWavChannels;
    std::int32_t m_nWavRate = -1; // sample-rate list index
    float m_fWavSize = 0.0f;      // result, bytes
    float m_fLfoBpm = 0.0f;
    float m_fLfoHz = 0.0f; // result
    float m_fSampleBytes = 0.0f;
    std::int32_t m_nSampleBits = -1; // bit-depth list index
    float m_fBars = 0.0f;
    std::int32_t m_nSampleRate = -1; // sample-rate list index
    std::string m_strSampleChannels;
    float m_fSampleBpm = 0.0f; // result
    BOOL m_bCentBase = 0;      // pitch values in cent-base units instead of cents
    float m_fLfoRate = 0.0f;   // result, A3000 rate units

    // The choices the window shows when it opens; the cent-base mode is the window's affair.
    // Clear puts the fields back to these values (ClearCalculator, res/CalcFields.h).
    void ApplyOpeningValues();
};

} // namespace tq
