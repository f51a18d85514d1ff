// Every calculator's worked example, typed into the calculator window and computed with Enter.
#include "CalcWindowFixture.h"

#include <string>
#include <vector>

namespace tq::test {
namespace {

// Runs a table of worked calculator examples through the real dialog, one test per row. A row
// names the settings to start from, the controls to fill in order and the texts expected
// afterwards. The test applies the settings, opens the calculator, enters the inputs, presses
// Enter once and compares the listed result controls as text. Rows share no state through this
// code, so a new example needs only a new row in the table.
struct Input {
    int id;
    // UTF-8 for both kinds of input. Numbers are kept as text because they are entered as a user
    // would type them, such as "2.5".
    const char* text;
    bool choose; // a drop-down list: pick the item with this text
};
// A result is compared as text, so the row fixes the number format as well as the value: "83.3333"
// demands six significant digits, and "1.5" allows no trailing zeros.
struct Result {
    int id;
    const char* text;
};
struct CalcExample {
    const char* name;
    // The settings text the window starts from. It can decide the outcome: PitchSplitInCents and
    // PitchSplitInCentBase both type 100 and 150, yet expect "+7 st +1.96 ct" and "+7 st +1.67
    // cb". Only the pointer is held, so the text must outlive the table.
    const char* ini;
    // Controls left out keep their opening values, and some rows depend on that. BarOfFourFour
    // types only 120 and expects 60 * 4 / 120 = 2 seconds, so it also checks that the signature
    // opens at 4/4.
    std::vector<Input> inputs; // Enter is pressed in the last one
    // Only the controls listed are checked; another result of the same calculator may be wrong
    // without failing the row. LfoAt2 and LfoAt3 pin a step between neighbouring tempos: 0.08 Hz
    // and rate 1, then 0.125 Hz and rate 2.
    std::vector<Result> results;

    // GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it,
    // a struct that has no printer is shown as raw bytes.
    friend void PrintTo(const CalcExample& row, std::ostream* out) { *out << row.name; }
};

// These two names stand in for the bare bool in the rows, so that an input reads as typed or
// chosen.
constexpr bool kType = false;
constexpr bool kChoose = true;

// Pitch results: '%.6g' % (K * math.log2(target / source)), K = 1200 cents or 1024 cent-base
// units to the octave.
const CalcExample kExamples[] = {
    // A first start (no mode stored) counts in cents: 1200 * log2(95 / 90) = 93.60301...; as
    // semitones, round(93.603 / 100) = 1 and (93.603 - 100) * 100 = -639.7 -> -6.40 cents.
    {"PitchFirstStartInCents",
     kIniSplashShown,
     {{IDC_CALC_PITCH_SOURCE_BPM, "90", kType}, {IDC_CALC_PITCH_TARGET_BPM, "95", kType}},
     {{IDC_CALC_PITCH_CENTS, "93.603"}, {IDC_CALC_PITCH_SPLIT, "+1 st -6.40 ct"}}},
    // 1200 * log2(150 / 100) = 701.955: 7 semitones and (701.955 - 700) = 1.955 -> 1.96 cents.
    {"PitchSplitInCents",
     kIniCents,
     {{IDC_CALC_PITCH_SOURCE_BPM, "100", kType}, {IDC_CALC_PITCH_TARGET_BPM, "150", kType}},
     {{IDC_CALC_PITCH_SPLIT, "+7 st +1.96 ct"}}},
    // 1024 * log2(150 / 100) = 599.0016; semitones of 1024 / 12 units: 7 and
    // 599.0016 - 7 * 85.3333 = 1.668 -> 1.67 units.
    {"PitchSplitInCentBase",
     kIniCentBase,
     {{IDC_CALC_PITCH_SOURCE_BPM, "100", kType}, {IDC_CALC_PITCH_TARGET_BPM, "150", kType}},
     {{IDC_CALC_PITCH_CENTS, "599.002"}, {IDC_CALC_PITCH_SPLIT, "+7 st +1.67 cb"}}},
    // Dotted values, half as long again as the straight ones: at 128 bpm the quarter is
    // 60000 / 128 = 468.75 ms; '%.6g' % (468.75 * 1.5 / 2 ** k) for k = 0..4.
    {"DottedDelaysAt128",
     kIniCents,
     {{IDC_CALC_DELAY_BPM, "128", kType}},
     {{IDC_CALC_DELAY_4D, "703.125"},
      {IDC_CALC_DELAY_8D, "351.563"},
      {IDC_CALC_DELAY_16D, "175.781"},
      {IDC_CALC_DELAY_32D, "87.8906"},
      {IDC_CALC_DELAY_64D, "43.9453"},
      {IDC_CALC_DELAY_32TH, "58.5938"}}},
    // Bars counted in quarter notes, n * 4 / d of them: 60 * 3.5 / 140 = 1.5 s for 7/8, and a
    // bar of 6/8 that lasts 2.5 s is 60 * 3 / 2.5 = 72 bpm.
    {"BarOfSevenEight",
     kIniCents,
     {{IDC_CALC_BAR_BPM, "140", kType}, {IDC_CALC_BAR_SIG, "7/8", kChoose}},
     {{IDC_CALC_BAR_SECONDS, "1.5"}}},
    {"BarTempoOfSixEight",
     kIniCents,
     {{IDC_CALC_BAR_LENGTH, "2.5", kType}, {IDC_CALC_BAR_LENGTH_SIG, "6/8", kChoose}},
     {{IDC_CALC_BAR_LENGTH_BPM, "72"}}},
    // 60 * 3 / 140 = 1.28571; 60 * 5 / 140 = 2.14286; 60 * 4.5 / 2.5 = 108; 60 * 6 / 2.5 = 144
    {"BarOfThreeFour",
     kIniCents,
     {{IDC_CALC_BAR_BPM, "140", kType}, {IDC_CALC_BAR_SIG, "3/4", kChoose}},
     {{IDC_CALC_BAR_SECONDS, "1.28571"}}},
    {"BarOfFiveFour",
     kIniCents,
     {{IDC_CALC_BAR_BPM, "140", kType}, {IDC_CALC_BAR_SIG, "5/4", kChoose}},
     {{IDC_CALC_BAR_SECONDS, "2.14286"}}},
    {"BarTempoOfNineEight",
     kIniCents,
     {{IDC_CALC_BAR_LENGTH, "2.5", kType}, {IDC_CALC_BAR_LENGTH_SIG, "9/8", kChoose}},
     {{IDC_CALC_BAR_LENGTH_BPM, "108"}}},
    {"BarTempoOfTwelveEight",
     kIniCents,
     {{IDC_CALC_BAR_LENGTH, "2.5", kType}, {IDC_CALC_BAR_LENGTH_SIG, "12/8", kChoose}},
     {{IDC_CALC_BAR_LENGTH_BPM, "144"}}},
    {"PitchInCents",
     kIniCents,
     {{IDC_CALC_PITCH_SOURCE_BPM, "120", kType}, {IDC_CALC_PITCH_TARGET_BPM, "125", kType}},
     {{IDC_CALC_PITCH_CENTS, "70.6724"}}},
    {"PitchInCentBase",
     kIniCentBase,
     {{IDC_CALC_PITCH_SOURCE_BPM, "120", kType}, {IDC_CALC_PITCH_TARGET_BPM, "125", kType}},
     {{IDC_CALC_PITCH_CENTS, "60.3071"}}},
    {"PitchOctaveInCents",
     kIniCents,
     {{IDC_CALC_PITCH_SOURCE_BPM, "120", kType}, {IDC_CALC_PITCH_TARGET_BPM, "240", kType}},
     {{IDC_CALC_PITCH_CENTS, "1200"}}},
    {"PitchOctaveInCentBase",
     kIniCentBase,
     {{IDC_CALC_PITCH_SOURCE_BPM, "120", kType}, {IDC_CALC_PITCH_TARGET_BPM, "240", kType}},
     {{IDC_CALC_PITCH_CENTS, "1024"}}},
    {"PitchFifthInCents",
     kIniCents,
     {{IDC_CALC_PITCH_SOURCE_BPM, "100", kType}, {IDC_CALC_PITCH_TARGET_BPM, "150", kType}},
     {{IDC_CALC_PITCH_CENTS, "701.955"}}},
    {"PitchSlowerInCents",
     kIniCents,
     {{IDC_CALC_PITCH_SOURCE_BPM, "125", kType}, {IDC_CALC_PITCH_TARGET_BPM, "120", kType}},
     {{IDC_CALC_PITCH_CENTS, "-70.6724"}}},
    {"BarOfFourFour",
     kIniSplashShown,
     {{IDC_CALC_BAR_BPM, "120", kType}},
     {{IDC_CALC_BAR_SECONDS, "2"}}},
    {"BarOfTwoFour",
     kIniSplashShown,
     {{IDC_CALC_BAR_BPM, "120", kType}, {IDC_CALC_BAR_SIG, "2/4", kChoose}},
     {{IDC_CALC_BAR_SECONDS, "1"}}},
    {"TempoOfFourFourBar",
     kIniSplashShown,
     {{IDC_CALC_BAR_LENGTH, "2", kType}},
     {{IDC_CALC_BAR_LENGTH_BPM, "120"}}},
    {"TempoOfTwoFourBar",
     kIniSplashShown,
     {{IDC_CALC_BAR_LENGTH, "2", kType}, {IDC_CALC_BAR_LENGTH_SIG, "2/4", kChoose}},
     {{IDC_CALC_BAR_LENGTH_BPM, "60"}}},
    {"TimeStretch",
     kIniSplashShown,
     {{IDC_CALC_STRETCH_SOURCE_BPM, "120", kType}, {IDC_CALC_STRETCH_TARGET_BPM, "125", kType}},
     {{IDC_CALC_STRETCH_PERCENT, "96"}}},
    {"DelayTimes",
     kIniSplashShown,
     {{IDC_CALC_DELAY_BPM, "120", kType}},
     {{IDC_CALC_DELAY_4TH, "500"},
      {IDC_CALC_DELAY_4T, "333.333"},
      {IDC_CALC_DELAY_8TH, "250"},
      {IDC_CALC_DELAY_8T, "166.667"},
      {IDC_CALC_DELAY_16TH, "125"},
      {IDC_CALC_DELAY_16T, "83.3333"},
      {IDC_CALC_DELAY_32TH, "62.5"},
      {IDC_CALC_DELAY_32T, "41.6667"},
      {IDC_CALC_DELAY_64TH, "31.25"},
      {IDC_CALC_DELAY_64T, "20.8333"}}},
    {"WavSize",
     kIniSplashShown,
     {{IDC_CALC_WAV_SECONDS, "1", kType},
      {IDC_CALC_WAV_BITS, "16", kChoose},
      {IDC_CALC_WAV_CHANNELS, "Stereo", kChoose},
      {IDC_CALC_WAV_RATE, "11025", kChoose}},
     {{IDC_CALC_WAV_SIZE, "44100"}}},
    {"LfoAt120",
     kIniSplashShown,
     {{IDC_CALC_LFO_BPM, "120", kType}},
     {{IDC_CALC_LFO_HZ, "2"}, {IDC_CALC_LFO_RATE, "24.734"}}},
    {"LfoAt1",
     kIniSplashShown,
     {{IDC_CALC_LFO_BPM, "1", kType}},
     {{IDC_CALC_LFO_HZ, "0.08"}, {IDC_CALC_LFO_RATE, "1"}}},
    {"LfoAt2",
     kIniSplashShown,
     {{IDC_CALC_LFO_BPM, "2", kType}},
     {{IDC_CALC_LFO_HZ, "0.08"}, {IDC_CALC_LFO_RATE, "1"}}},
    {"LfoAt3",
     kIniSplashShown,
     {{IDC_CALC_LFO_BPM, "3", kType}},
     {{IDC_CALC_LFO_HZ, "0.125"}, {IDC_CALC_LFO_RATE, "2"}}},
    {"LfoAt4",
     kIniSplashShown,
     {{IDC_CALC_LFO_BPM, "4", kType}},
     {{IDC_CALC_LFO_HZ, "0.125"}, {IDC_CALC_LFO_RATE, "2"}}},
    {"BytesToTempoOneBar",
     kIniSplashShown,
     {{IDC_CALC_SAMPLE_BYTES, "44100", kType},
      {IDC_CALC_SAMPLE_BITS, "8", kChoose},
      {IDC_CALC_SAMPLE_CHANNELS, "Mono", kChoose},
      {IDC_CALC_SAMPLE_RATE, "11025", kChoose}},
     {{IDC_CALC_SAMPLE_BPM, "60"}}},
    // The bars share the sample's 4 seconds out: '%g' % (60 / (44100 / (11025 * bars) * 0.25)).
    {"BytesToTempoTwoBars",
     kIniSplashShown,
     {{IDC_CALC_SAMPLE_BYTES, "44100", kType},
      {IDC_CALC_SAMPLE_BITS, "8", kChoose},
      {IDC_CALC_SAMPLE_RATE, "11025", kChoose},
      {IDC_CALC_BARS, "2", kType}},
     {{IDC_CALC_SAMPLE_BPM, "120"}}},
    {"BytesToTempoThreeBars",
     kIniSplashShown,
     {{IDC_CALC_SAMPLE_BYTES, "44100", kType},
      {IDC_CALC_SAMPLE_BITS, "8", kChoose},
      {IDC_CALC_SAMPLE_RATE, "11025", kChoose},
      {IDC_CALC_BARS, "3", kType}},
     {{IDC_CALC_SAMPLE_BPM, "180"}}},
    {"BytesToTempoFourBars",
     kIniSplashShown,
     {{IDC_CALC_SAMPLE_BYTES, "44100", kType},
      {IDC_CALC_SAMPLE_BITS, "8", kChoose},
      {IDC_CALC_SAMPLE_RATE, "11025", kChoose},
      {IDC_CALC_BARS, "4", kType}},
     {{IDC_CALC_SAMPLE_BPM, "240"}}},
};

// WithParamInterface adds GetParam() to a fixture that already has its own base. TestWithParam
// would bring in a second ::testing::Test base.
class CalcExampleTest : public CalcWindowTest, public ::testing::WithParamInterface<CalcExample> {};

TEST_P(CalcExampleTest, EnterShowsTheResults) {
    const CalcExample& example = GetParam();
    // Comes before the window is opened, because the stored mode decides the unit in which the
    // pitch results are expected.
    UseSettings(example.ini);
    RunCalc([&](QDialog* calc) {
        // Table order matters: the last input entered is the one that receives Enter. In WavSize
        // that is the rate list, and 1 * 11025 * 16 / 8 * 2 gives the expected 44100.
        for (const Input& input : example.inputs) {
            if (input.choose) {
                Choose(calc, input.id, QString::fromUtf8(input.text));
            } else {
                Type(calc, input.id, QString::fromUtf8(input.text));
            }
        }
        // One press has to fill every result listed, ten of them in DelayTimes. No control id is
        // passed, so nothing that moves the focus may come between the loop and this line.
        PressKeyIn(calc, Qt::Key_Return); // the focus is in the last input
        for (const Result& result : example.results) {
            // The std::string makes this compare characters; two const char* would compare
            // addresses. EXPECT lets the loop go on after a mismatch, and the id tells which of
            // several results was wrong.
            EXPECT_EQ(Text(calc, result.id).toStdString(), result.text) << "control " << result.id;
        }
    });
    // Correct figures are not enough: valid inputs must also leave no message behind.
    EXPECT_TRUE(Messages().empty());
}

// Each row becomes a test of its own, with RowName() supplying the suffix. GoogleTest requires
// these suffixes to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calculators, CalcExampleTest, ::testing::ValuesIn(kExamples), RowName());

} // namespace
} // namespace tq::test
