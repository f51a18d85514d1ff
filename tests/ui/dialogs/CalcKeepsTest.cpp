// What the calculator window keeps: whole numbers with every digit through Calc and Calc again,
// the values of its inputs from one run to the next ("Remember values"), and the focus after a
// side dialog.
#include "CalcWindowFixture.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

namespace tq::test {
namespace {

struct RoundTripRow {
    const char* name;
    const char* typed;
    const char* afterCalc;  // what the field shows after the first Calc
    const char* afterCalc2; // and after the second
};

// The floats by hand: a whole number below 2^31 keeps all its digits; 16777217 has no float and
// rounds to the even neighbour 16777216; 2147483647 rounds to the float 2^31, which is not below
// 2^31 and so shows six digits, "2.14748e+009"; that text reads as 2147480000, halfway between
// the floats 2147479936 and 2147480064 (spacing 128), and the tie goes to the even mantissa:
// 2147480064, a whole number below 2^31 again. A fraction keeps six digits as before:
// 1234567.5 shows "1.23457e+006", which reads back as the whole number 1234570.
const RoundTripRow kRoundTrips[] = {
    {"SixNines", "999999", "999999", "999999"},
    {"OneMillion", "1000000", "1000000", "1000000"},
    {"LoopBytes", "1882893", "1882893", "1882893"},
    {"HundredMillion", "100000000", "100000000", "100000000"},
    {"TwoTo24PlusOne", "16777217", "16777216", "16777216"},
    {"IntMax", "2147483647", "2.14748e+009", "2147480064"},
    {"Half", "0.5", "0.5", "0.5"},
    {"SevenDigitFraction", "1234567.5", "1.23457e+006", "1234570"},
    {"FractionSixDigits", "3.14159265", "3.14159", "3.14159"},
};

class CalcRoundTripTest : public CalcWindowTest,
                          public ::testing::WithParamInterface<RoundTripRow> {};

// The byte count of Bytes -> Bpm and the length of a Wav file, each read by its own calculator.
TEST_P(CalcRoundTripTest, FieldShowsWhatItReadsBack) {
    const RoundTripRow& row = GetParam();
    RunCalc([&](QDialog* calc) {
        for (const int field : {IDC_CALC_SAMPLE_BYTES, IDC_CALC_WAV_SECONDS}) {
            Type(calc, field, row.typed);
        }
        PressKeyIn(calc, Qt::Key_Return);
        const QString bpm = Text(calc, IDC_CALC_SAMPLE_BPM);
        for (const int field : {IDC_CALC_SAMPLE_BYTES, IDC_CALC_WAV_SECONDS}) {
            EXPECT_EQ(Text(calc, field), row.afterCalc) << field;
        }
        PressKeyIn(calc, Qt::Key_Return);
        for (const int field : {IDC_CALC_SAMPLE_BYTES, IDC_CALC_WAV_SECONDS}) {
            EXPECT_EQ(Text(calc, field), row.afterCalc2) << field;
        }
        // What was typed in full reads back as itself: Calc twice gives the same figures.
        if (std::string(row.typed) == row.afterCalc) {
            EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), bpm) << "Calc twice changed the result";
        }
        // And from the second Calc on, every row is settled.
        const QString settled = Text(calc, IDC_CALC_SAMPLE_BPM);
        PressKeyIn(calc, Qt::Key_Return);
        for (const int field : {IDC_CALC_SAMPLE_BYTES, IDC_CALC_WAV_SECONDS}) {
            EXPECT_EQ(Text(calc, field), row.afterCalc2) << field;
        }
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), settled);
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, CalcRoundTripTest, ::testing::ValuesIn(kRoundTrips), RowName());

// A value of each kind, as the user leaves them.
void EnterValues(QDialog* calc) {
    Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
    Type(calc, IDC_CALC_PITCH_TARGET_BPM, "125");
    Choose(calc, IDC_CALC_BAR_SIG, "7/8");
    Type(calc, IDC_CALC_BAR_BPM, "140");
    Type(calc, IDC_CALC_DELAY_BPM, "128.5");
    Type(calc, IDC_CALC_SAMPLE_BYTES, "1882893");
    Choose(calc, IDC_CALC_SAMPLE_BITS, "24");
    Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Stereo");
    Choose(calc, IDC_CALC_SAMPLE_RATE, "48000");
    Type(calc, IDC_CALC_BARS, "4");
}

// 60000 / 128.5 = 466.92607; a 7/8 bar at 140 bpm: 60 * 3.5 / 140 = 1.5 s; 1882893 bytes of
// 24-bit stereo at 48000 Hz are 1882893 / 288000 = 6.53782 s, four bars of four beats:
// 16 * 60 / 6.53782 = 146.838 bpm (960 * 288000 / 1882893 = 146.83780...).
void ExpectValues(QDialog* calc) {
    EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "120");
    EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "125");
    EXPECT_EQ(Text(calc, IDC_CALC_BAR_SIG), "7/8");
    EXPECT_EQ(Text(calc, IDC_CALC_BAR_BPM), "140");
    EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "128.5");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "1882893");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BITS), "24");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_CHANNELS), "Stereo");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_RATE), "48000");
    EXPECT_EQ(Text(calc, IDC_CALC_BARS), "4");
    // The figures they give are there at once.
    EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "466.926");
    EXPECT_EQ(Text(calc, IDC_CALC_BAR_SECONDS), "1.5");
    EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "146.838");
}

TEST_F(CalcWindowTest, ValuesComeBackInTheNextRun) {
    RunCalc([&](QDialog* calc) { EnterValues(calc); }); // closed with Escape, never calculated
    const std::string ini = m_settings->IniText();
    EXPECT_NE(ini.find("[Values]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SampleBytes=1882893"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("[TQ]\nSplashOn=1\n"), 0u) << "the keys of [TQ] stay as they were";

    CCalcDlg again{m_pitchModDlg, m_sampleLengthDlg};
    RunScript(again, [&](QDialog* calc) {
        ExpectValues(calc);
        // Clear goes back to the opening values as ever.
        Click(calc, IDC_CALC_CLEAR);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_BAR_SIG), "4/4");
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
        PressKeyIn(calc, Qt::Key_Escape);
    });
    EXPECT_TRUE(Messages().empty());
}

// Stored texts that are no value of their field are passed over: each such field opens as it
// would without them, the others come back.
TEST_F(CalcWindowTest, BrokenStoredValuesAreDropped) {
    UseSettings(std::string(kIniSplashShown) +
                "[Values]\nDelayBpm=12x\nBarSig=8/9\nBars=500\nSampleBits=9\nWavRate=-1\n"
                "SampleRate=abc\nPitchSourceBpm=1.#INF\nPitchTargetBpm=  97.5 \n"
                "SampleChannels=stereo\nLfoBpm=\n");
    RunCalc([&](QDialog* calc) {
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_BAR_SIG), "4/4");
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BITS), "16");
        EXPECT_EQ(Text(calc, IDC_CALC_WAV_RATE), "44100");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_RATE), "44100");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_CHANNELS), "Mono") << "items are spelled exactly";
        EXPECT_EQ(Text(calc, IDC_CALC_LFO_BPM), "0");
        // A field's own reading passes blanks around a number.
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "97.5");
    });
    EXPECT_TRUE(Messages().empty());
}

// The tick in the system menu: on by default; turning it off forgets what was stored and keeps
// the next close from storing anything.
TEST_F(CalcWindowTest, RememberValuesOffForgetsThem) {
    RunCalc([&](QDialog* calc) { EnterValues(calc); });
    ASSERT_NE(m_settings->IniText().find("DelayBpm=128.5"), std::string::npos);

    CCalcDlg second{m_pitchModDlg, m_sampleLengthDlg};
    RunScript(second, [&](QDialog* calc) {
        ExpectValues(calc);
        PickFromSystemMenu(calc, QStringLiteral("Remember &values"),
                           [](const QList<QAction*>& actions, qsizetype index) {
                               EXPECT_TRUE(actions[index]->isCheckable());
                               EXPECT_TRUE(actions[index]->isChecked()) << "on by default";
                           });
        PressKeyIn(calc, Qt::Key_Escape);
    });
    const std::string ini = m_settings->IniText();
    EXPECT_NE(ini.find("RememberValues=0"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("DelayBpm=128.5"), std::string::npos) << ini;

    CCalcDlg third{m_pitchModDlg, m_sampleLengthDlg};
    RunScript(third, [&](QDialog* calc) {
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        PickFromSystemMenu(calc, QStringLiteral("Remember &values"),
                           [](const QList<QAction*>& actions, qsizetype index) {
                               EXPECT_FALSE(actions[index]->isChecked());
                           });
        Type(calc, IDC_CALC_DELAY_BPM, "90");
        PressKeyIn(calc, Qt::Key_Escape);
    });
    EXPECT_NE(m_settings->IniText().find("DelayBpm=90"), std::string::npos)
        << "on again: stored at the close";
}

// After the Sample length dialog the focus is on the length it set, so Enter calculates.
TEST_F(CalcWindowTest, FocusReturnsToTheLengthAfterTheSampleLengthDialog) {
    RunCalc([&](QDialog* calc) {
        Choose(calc, IDC_CALC_SAMPLE_BITS, "8");
        Choose(calc, IDC_CALC_SAMPLE_RATE, "11025");
        WhenOpen(kSampleLengthTemplateId, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "0");
            Type(dialog, IDC_SAMPLE_END, "44100");
            PressKeyIn(dialog, Qt::Key_Return);
        });
        // By keyboard: Tab from the length onto its "X", Space presses it.
        Control(calc, IDC_CALC_SAMPLE_BYTES)->setFocus();
        PressKeyIn(calc, Qt::Key_Tab);
        ASSERT_EQ(FocusedId(calc), IDC_CALC_SAMPLE_LENGTH);
        PressKeyIn(calc, Qt::Key_Space);
        EXPECT_EQ(FocusedId(calc), IDC_CALC_SAMPLE_BYTES);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "44100");
        PressKeyIn(calc, Qt::Key_Return);
        // 44100 bytes of 8-bit mono at 11025 Hz: 4 s, one bar of four beats, 60 bpm.
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "60");
    });
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace tq::test
