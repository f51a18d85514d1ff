// Every calculator's worked example, typed into the calculator window and computed with Enter.
#include "CalcWindowFixture.h"

#include <string>
#include <vector>

namespace tq::test {
namespace {

struct Input {
    int id;
    const char* text;
    bool choose; // a drop-down list: pick the item with this text
};
struct Result {
    int id;
    const char* text;
};
struct CalcExample {
    const char* name;
    const char* ini;
    std::vector<Input> inputs; // Enter is pressed in the last one
    std::vector<Result> results;

    friend void PrintTo(const CalcExample& row, std::ostream* out) { *out << row.name; }
};

constexpr bool kType = false;
constexpr bool kChoose = true;

// Pitch results: '%.6g' % (K * math.log2(target / source)), K = 1200 cents or 1024 cent-base
// units to the octave.
const CalcExample kExamples[] = {
    {"PitchInCents", kIniCents, {{1000, "120", kType}, {1001, "125", kType}}, {{1002, "70.6724"}}},
    {"PitchInCentBase",
     kIniSplashShown,
     {{1000, "120", kType}, {1001, "125", kType}},
     {{1002, "60.3071"}}},
    {"PitchOctaveInCents",
     kIniCents,
     {{1000, "120", kType}, {1001, "240", kType}},
     {{1002, "1200"}}},
    {"PitchOctaveInCentBase",
     kIniSplashShown,
     {{1000, "120", kType}, {1001, "240", kType}},
     {{1002, "1024"}}},
    {"PitchFifthInCents",
     kIniCents,
     {{1000, "100", kType}, {1001, "150", kType}},
     {{1002, "701.955"}}},
    {"PitchSlowerInCents",
     kIniCents,
     {{1000, "125", kType}, {1001, "120", kType}},
     {{1002, "-70.6724"}}},
    {"BarOfFourFour", kIniSplashShown, {{1004, "120", kType}}, {{1006, "2"}}},
    {"BarOfTwoFour",
     kIniSplashShown,
     {{1004, "120", kType}, {1008, "2/4", kChoose}},
     {{1006, "1"}}},
    {"TempoOfFourFourBar", kIniSplashShown, {{1013, "2", kType}}, {{1014, "120"}}},
    {"TempoOfTwoFourBar",
     kIniSplashShown,
     {{1013, "2", kType}, {1015, "2/4", kChoose}},
     {{1014, "60"}}},
    {"TimeStretch", kIniSplashShown, {{1016, "120", kType}, {1017, "125", kType}}, {{1018, "96"}}},
    {"DelayTimes",
     kIniSplashShown,
     {{1010, "120", kType}},
     {{1011, "500"},
      {1012, "333.333"},
      {1019, "250"},
      {1020, "166.667"},
      {1021, "125"},
      {1022, "83.3333"},
      {1023, "62.5"},
      {1024, "41.6667"},
      {1025, "31.25"},
      {1026, "20.8333"}}},
    {"WavSize",
     kIniSplashShown,
     {{1028, "1", kType},
      {1027, "16", kChoose},
      {1029, "Stereo", kChoose},
      {1030, "11025", kChoose}},
     {{1031, "44100"}}},
    {"LfoAt120", kIniSplashShown, {{1034, "120", kType}}, {{1035, "2"}, {1047, "24.734"}}},
    {"LfoAt1", kIniSplashShown, {{1034, "1", kType}}, {{1035, "0.08"}, {1047, "1"}}},
    {"LfoAt2", kIniSplashShown, {{1034, "2", kType}}, {{1035, "0.08"}, {1047, "1"}}},
    {"LfoAt3", kIniSplashShown, {{1034, "3", kType}}, {{1035, "0.125"}, {1047, "2"}}},
    {"LfoAt4", kIniSplashShown, {{1034, "4", kType}}, {{1035, "0.125"}, {1047, "2"}}},
    {"BytesToTempoOneBar",
     kIniSplashShown,
     {{1036, "44100", kType},
      {1037, "8", kChoose},
      {1038, "Mono", kChoose},
      {1039, "11025", kChoose}},
     {{1040, "60"}}},
    // The bars share the sample's 4 seconds out: '%g' % (60 / (44100 / (11025 * bars) * 0.25)).
    {"BytesToTempoTwoBars",
     kIniSplashShown,
     {{1036, "44100", kType}, {1037, "8", kChoose}, {1039, "11025", kChoose}, {1041, "2", kType}},
     {{1040, "120"}}},
    {"BytesToTempoThreeBars",
     kIniSplashShown,
     {{1036, "44100", kType}, {1037, "8", kChoose}, {1039, "11025", kChoose}, {1041, "3", kType}},
     {{1040, "180"}}},
    {"BytesToTempoFourBars",
     kIniSplashShown,
     {{1036, "44100", kType}, {1037, "8", kChoose}, {1039, "11025", kChoose}, {1041, "4", kType}},
     {{1040, "240"}}},
};

class CalcExampleTest : public CalcWindowTest, public ::testing::WithParamInterface<CalcExample> {};

TEST_P(CalcExampleTest, EnterShowsTheResults) {
    const CalcExample& example = GetParam();
    UseSettings(example.ini);
    RunCalc([&](QDialog* calc) {
        for (const Input& input : example.inputs) {
            if (input.choose) {
                Choose(calc, input.id, QString::fromUtf8(input.text));
            } else {
                Type(calc, input.id, QString::fromUtf8(input.text));
            }
        }
        PressKeyIn(calc, Qt::Key_Return); // the focus is in the last input
        for (const Result& result : example.results) {
            EXPECT_EQ(Text(calc, result.id).toStdString(), result.text) << "control " << result.id;
        }
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Calculators, CalcExampleTest, ::testing::ValuesIn(kExamples), RowName());

} // namespace
} // namespace tq::test
