#include "core/Calculate.h"

#include "core/ChoiceLists.h"
#include "core/PitchSplit.h"
#include "core/TimeSignature.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

// The results are fixed to the last bit: every input and constant is a 32-bit float widened to
// double, intermediates stay in double, and each result is rounded to float as it is stored.

namespace tq {

namespace {

// The pass's constants, all 32-bit floats.
constexpr float kCentsPerOctave = 1200.0f;
constexpr float kCentBaseUnitsPerOctave = 1024.0f;
constexpr float kSecondsPerMinute = 60.0f;
constexpr float kPercent = 100.0f;
constexpr float kQuarterMilliseconds = 1000.0f;
constexpr float kOneThird = 0.33333334f;
constexpr float kTripletFactor = 2.0f;
constexpr float kDottedFactor = 1.5f;
constexpr float kBitsToBytes = 0.125f;
constexpr float kLfoHzPerBpm = 0.016666668f;
constexpr float kLfoRatePerBpm = 0.198f;
constexpr float kLfoRateOffset = 0.974f;
constexpr float kSampleBarsPerBeat = 0.25f; // each bar of a sample holds four beats
constexpr float kOctavesPerCentBaseUnit = 0.0009765625f;
constexpr float kOctavesPerCent = 0.00083333335f;

// Straight note values below the quarter, in milliseconds per second of a quarter note, with
// the delay slots of the straight value, of its triplet and of its dotted value.
struct ShorterNote {
    float millisecondsPerQuarterSecond;
    std::size_t straightSlot;
    std::size_t tripletSlot;
    std::size_t dottedSlot;
};
constexpr ShorterNote kShorterNotes[] = {
    {500.0f, 2, 3, 1}, // 8th, 8t, 8d
    {250.0f, 4, 5, 2}, // 16th, 16t, 16d
    {125.0f, 6, 7, 3}, // 32nd, 32t, 32d
    {62.5f, 8, 9, 4},  // 64th, 64t, 64d
};

// Tempos the A3000's LFO rate table gives fixed values for, instead of the formula.
struct LfoFixedTempo {
    float bpm;
    float hz;
    float rate;
};
constexpr LfoFixedTempo kLfoFixedTempos[] = {
    {1.0f, 0.08f, 1.0f},
    {2.0f, 0.08f, 1.0f},
    {3.0f, 0.125f, 2.0f},
    {4.0f, 0.125f, 2.0f},
};

constexpr double D(float value) {
    return static_cast<double>(value);
}
constexpr float Store(double value) {
    return static_cast<float>(value);
}

// A value counts as entered when it is unequal to zero; NaN compares unequal to everything but
// is deliberately not set, and -0 equals 0.
bool IsSet(float value) {
    return value != 0.0f && value == value;
}

bool SameBits(float a, float b) {
    std::uint32_t bitsA = 0;
    std::uint32_t bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB;
}

// Multiplies in 32-bit two's complement, wrapping as the fixed-width arithmetic does.
std::int32_t MultiplyWrapping(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

float PitchUnitsPerOctave(BOOL centBase) {
    return centBase != 0 ? kCentBaseUnitsPerOctave : kCentsPerOctave;
}

// A sample played target/source times faster sounds log2(target/source) octaves higher.
void PitchToNewTempo(CalculatorValues& v) {
    if (!IsSet(v.m_fPitchTargetBpm) || !IsSet(v.m_fPitchSourceBpm)) {
        return;
    }
    // A negative tempo passes the guards but has no pitch; the result keeps its previous value
    // rather than take a NaN that no later save of the field could read back.
    const double ratio = D(v.m_fPitchTargetBpm) / D(v.m_fPitchSourceBpm);
    if (!(ratio > 0.0)) {
        return;
    }
    v.m_fPitchCents = Store(D(PitchUnitsPerOctave(v.m_bCentBase)) * std::log2(ratio));
    v.m_strPitchSplit = PitchSplitText(SplitPitch(v.m_fPitchCents, v.m_bCentBase), v.m_bCentBase);
}

// The tempo counts quarter notes, as sequencers do: a bar of n/d holds n x 4/d of them. For the
// quarter-note signatures the figures are those of 60 / bpm x beats and 60 / (length / beats),
// to the last bit: the count of quarters is exact and each result is rounded once.
void LengthOfBar(CalculatorValues& v) {
    if (!IsSet(v.m_fBarBpm) || v.m_strBarSig.empty()) {
        return;
    }
    if (const std::optional<double> quarters = QuartersPerBar(v.m_strBarSig)) {
        v.m_fBarSeconds = Store(D(kSecondsPerMinute) * *quarters / D(v.m_fBarBpm));
    }
}

void TempoOfBar(CalculatorValues& v) {
    if (!IsSet(v.m_fBarLength) || v.m_strBarLengthSig.empty()) {
        return;
    }
    if (const std::optional<double> quarters = QuartersPerBar(v.m_strBarLengthSig)) {
        v.m_fBarLengthBpm = Store(D(kSecondsPerMinute) * *quarters / D(v.m_fBarLength));
    }
}

void TimeStretch(CalculatorValues& v) {
    if (!IsSet(v.m_fStretchSourceBpm) || !IsSet(v.m_fStretchTargetBpm)) {
        return;
    }
    v.m_fStretchPercent = Store(D(v.m_fStretchSourceBpm) / D(v.m_fStretchTargetBpm) * D(kPercent));
}

double Triplet(double straight) {
    return straight * D(kOneThird) * D(kTripletFactor);
}

double Dotted(double straight) {
    return straight * D(kDottedFactor);
}

void DelayTimes(CalculatorValues& v) {
    if (!IsSet(v.m_fDelayBpm)) {
        return;
    }
    // The quarter is taken from the beat length in double; the shorter notes from the beat
    // length rounded to float, and the quarter triplet from the stored quarter.
    const double beatSeconds = D(kSecondsPerMinute) / D(v.m_fDelayBpm);
    const float roundedBeat = Store(beatSeconds);
    v.m_fDelay[0] = Store(beatSeconds * D(kQuarterMilliseconds));
    v.m_fDelay[1] = Store(Triplet(D(v.m_fDelay[0])));
    v.m_fDottedDelay[0] = Store(Dotted(beatSeconds * D(kQuarterMilliseconds)));
    for (const ShorterNote& note : kShorterNotes) {
        const double straight = D(roundedBeat) * D(note.millisecondsPerQuarterSecond);
        v.m_fDelay[note.straightSlot] = Store(straight);
        v.m_fDelay[note.tripletSlot] = Store(Triplet(straight));
        v.m_fDottedDelay[note.dottedSlot] = Store(Dotted(straight));
    }
}

void WaveSize(CalculatorValues& v) {
    if (!IsSet(v.m_fWavSeconds) || v.m_strWavChannels.empty()) {
        return;
    }
    v.m_fWavSize = Store(static_cast<double>(RateFromIndex(v.m_nWavRate)) * D(v.m_fWavSeconds) *
                         static_cast<double>(BitsFromIndex(v.m_nWavBits)) * D(kBitsToBytes) *
                         static_cast<double>(ChannelsFromText(v.m_strWavChannels)));
}

void LfoFrequency(CalculatorValues& v) {
    if (!IsSet(v.m_fLfoBpm)) {
        return;
    }
    v.m_fLfoHz = Store(D(v.m_fLfoBpm) * D(kLfoHzPerBpm));
    v.m_fLfoRate = Store(D(v.m_fLfoBpm) * D(kLfoRatePerBpm) + D(kLfoRateOffset));
    for (const LfoFixedTempo& fixed : kLfoFixedTempos) {
        if (SameBits(v.m_fLfoBpm, fixed.bpm)) {
            v.m_fLfoHz = fixed.hz;
            v.m_fLfoRate = fixed.rate;
        }
    }
}

void BytesToTempo(CalculatorValues& v, const PitchCompensation& pitch) {
    if (!IsSet(v.m_fSampleBytes) || v.m_strSampleChannels.empty()) {
        return;
    }
    // Bytes per second: the bit rate is divided by 8 before the channel count is applied, so
    // the half byte of 4 bits at 11025 Hz is dropped.
    const std::int32_t bytesPerChannel =
        MultiplyWrapping(BitsFromIndex(v.m_nSampleBits), RateFromIndex(v.m_nSampleRate)) / 8;
    const std::int32_t byteRate =
        MultiplyWrapping(bytesPerChannel, ChannelsFromText(v.m_strSampleChannels));

    // L is the length of one bar: the sample's duration shared out over its bars.
    const double barLength = D(v.m_fSampleBytes) / (static_cast<double>(byteRate) * D(v.m_fBars));
    const double tempo = D(kSecondsPerMinute) / (barLength * D(kSampleBarsPerBeat));
    v.m_fSampleBpm = Store(tempo);

    if (!IsSet(v.m_fPitchComp)) {
        return;
    }
    const double total = PitchCompensationTotal(v.m_bCentBase, pitch.m_nSemitones, pitch.m_nCents);
    v.m_fPitchComp = Store(total);
    // The octave fraction uses the total before it was rounded for storing. A sample pitched by
    // n octaves plays 2^n times as fast.
    const double octaves =
        total * D(v.m_bCentBase != 0 ? kOctavesPerCentBaseUnit : kOctavesPerCent);
    v.m_fSampleBpm = Store(tempo * std::exp2(octaves));
}

} // namespace

void ChangePitchUnits(CalculatorValues& values, BOOL previousCentBase) {
    if ((previousCentBase != 0) != (values.m_bCentBase != 0)) {
        values.m_fPitchCents =
            Store(D(values.m_fPitchCents) * D(PitchUnitsPerOctave(values.m_bCentBase)) /
                  D(PitchUnitsPerOctave(previousCentBase)));
        if (!values.m_strPitchSplit.empty()) {
            values.m_strPitchSplit = PitchSplitText(
                SplitPitch(values.m_fPitchCents, values.m_bCentBase), values.m_bCentBase);
        }
    }
    PitchToNewTempo(values);
}

void Calculate(CalculatorValues& values, const PitchCompensation& pitchCompensation) {
    PitchToNewTempo(values);
    LengthOfBar(values);
    TempoOfBar(values);
    TimeStretch(values);
    DelayTimes(values);
    WaveSize(values);
    LfoFrequency(values);
    BytesToTempo(values, pitchCompensation);
}

} // namespace tq
