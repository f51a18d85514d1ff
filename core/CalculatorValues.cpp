#include "core/CalculatorValues.h"

#include "core/ChoiceLists.h"

namespace tq {

namespace {

// The choices both the opening and Clear select.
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
    values.m_fBars = kDefaultBars;
}

} // namespace

void CalculatorValues::ApplyOpeningValues() {
    SelectDefaultChoices(*this);
    m_fPitchComp = 0.0f;
}

void CalculatorValues::Clear(PitchCompensation& pitchCompensation,
                             SamplePositions& samplePositions) {
    for (float* field :
         {&m_fPitchSourceBpm, &m_fPitchTargetBpm, &m_fPitchCents, &m_fBarSeconds, &m_fBarBpm,
          &m_fBarLength, &m_fBarLengthBpm, &m_fStretchSourceBpm, &m_fStretchTargetBpm,
          &m_fStretchPercent, &m_fDelayBpm, &m_fWavSeconds, &m_fWavSize, &m_fLfoBpm, &m_fLfoHz,
          &m_fSampleBytes, &m_fSampleBpm, &m_fLfoRate}) {
        *field = 0.0f;
    }
    m_fDelay.fill(0.0f);
    m_fDottedDelay.fill(0.0f);
    m_strPitchSplit.clear();
    SelectDefaultChoices(*this);

    pitchCompensation.m_nSemitones = 0;
    pitchCompensation.m_nCents = 0;
    samplePositions.m_fStart = 0.0f;
    samplePositions.m_fEnd = 0.0f;
}

} // namespace tq
