/*
 * Selects the opening list choices, one bar and no compensation, which turns a new record's empty
 * texts and -1 indexes into choices Calculate can work with.
 */
#include "core/CalculatorValues.h"

#include "core/ChoiceLists.h"

namespace tq {

namespace {

// The choices the window opens with, and Clear selects again.
constexpr std::string_view kDefaultSignature = kTimeSignatureItems[0]; // "4/4"
constexpr std::int32_t kDefaultBitsIndex = 0;                          // "16"
constexpr std::int32_t kDefaultRateIndex = 1;                          // "44100"
constexpr std::string_view kDefaultWavChannels = kChannelItems[0];     // "Stereo"
constexpr std::string_view kDefaultSampleChannels = kChannelItems[1];  // "Mono"
constexpr float kDefaultBars = 1.0f;

void SelectDefaultChoices(CalculatorValues& values) {
    values.m_strBarSig = kDefaultSignature;
    values.m_strBarLengthSig = kDefaultSignature;
    values.m_strWavChannels = kDefaultWavChannels;
    values.m_nWavBits = kDefaultBitsIndex;
    values.m_nWavRate = kDefaultRateIndex;
    values.m_strSampleChannels = kDefaultSampleChannels;
    values.m_nSampleBits = kDefaultBitsIndex;
    values.m_nSampleRate = kDefaultRateIndex;
    // A new record holds 0 bars, which would make the bar length in BytesToTempo infinite and its
    // tempo 0.
    values.m_fBars = kDefaultBars;
}

} // namespace

void CalculatorValues::ApplyOpeningValues() {
    SelectDefaultChoices(*this);
    // Zero makes BytesToTempo skip the compensation step, whatever semitones and cents it is
    // passed.
    m_fPitchComp = 0.0f;
}

} // namespace tq
