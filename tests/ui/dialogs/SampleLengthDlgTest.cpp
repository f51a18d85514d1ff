// The Sample length dialog opened from the calculator window's "X" button: positions in bytes or
// samples, the factor from the bit depth and channels, the "Use samples" box and its setting, OK
// and Cancel.
#include "CalcWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::test {
namespace {

// Opens the dialog with the calculator's "X" button and runs `step` in it.
void OpenSampleLength(QDialog* calc, std::function<void(QDialog*)> step) {
    WhenOpen(kSampleLengthTemplateId, std::move(step));
    Click(calc, IDC_CALC_SAMPLE_LENGTH);
}

struct PositionsCase {
    const char* name;
    const char* ini;
    const char* bits;     // the bytes-to-tempo bit depth chosen first
    const char* channels; // and its channel count
    const char* start;
    const char* end;
    const char* startLabel;
    const char* endLabel;
    bool checked;      // "Use samples" as the dialog opens
    const char* bytes; // the calculator's sample length afterwards
    float recordStart;
    float recordEnd;
    friend void PrintTo(const PositionsCase& row, std::ostream* out) { *out << row.name; }
};

// In samples mode the length is the span times the bits of a sample frame, in bytes:
//   '%g' % ((end - start) * bits * channels / 8)
// The record keeps the positions as entered.
const PositionsCase kPositionsCases[] = {
    {"Bytes", kIniSplashShown, "16", "Mono", "1000", "3000", "Starttime in bytes",
     "Endtime in bytes", false, "2000", 1000.0f, 3000.0f},
    {"BytesIgnoreTheFormat", kIniSplashShown, "8", "Stereo", "1000", "3000", "Starttime in bytes",
     "Endtime in bytes", false, "2000", 1000.0f, 3000.0f},
    {"SamplesOfSixteenBits", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "16", "Mono", "10", "20",
     "Starttime in samples", "Endtime in samples", true, "20", 10.0f, 20.0f},
    {"SamplesOfSixteenBitsStereo", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "16", "Stereo", "10", "20",
     "Starttime in samples", "Endtime in samples", true, "40", 10.0f, 20.0f},
    {"SamplesOfEightBits", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "8", "Mono", "10", "20",
     "Starttime in samples", "Endtime in samples", true, "10", 10.0f, 20.0f},
    {"SamplesOfFourBits", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "4", "Mono", "10", "20",
     "Starttime in samples", "Endtime in samples", true, "5", 10.0f, 20.0f},
    {"SamplesOfTwentyFourBitsStereo", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "24", "Stereo", "10",
     "20", "Starttime in samples", "Endtime in samples", true, "60", 10.0f, 20.0f},
    {"SamplesOfThirtyTwoBits", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "32", "Mono", "10", "20",
     "Starttime in samples", "Endtime in samples", true, "40", 10.0f, 20.0f},
    // Half a byte is kept: 3 samples of 4 bits.
    {"SamplesOfFourBitsHalfByte", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "4", "Mono", "10", "13",
     "Starttime in samples", "Endtime in samples", true, "1.5", 10.0f, 13.0f},
    {"StartAboveEnd", kIniSplashShown, "16", "Mono", "3000", "1000", "Starttime in bytes",
     "Endtime in bytes", false, "0", 3000.0f, 1000.0f},
    {"StartAboveEndInSamples", "[TQ]\nSplashOn=1\nSamplesCheck=1\n", "16", "Stereo", "30", "10",
     "Starttime in samples", "Endtime in samples", true, "0", 30.0f, 10.0f},
    // The labels follow the stored 5, but the box's load turns the record's 5 into 0.
    {"SamplesCheckFiveCountsAsBytes", "[TQ]\nSplashOn=1\nSamplesCheck=5\n", "16", "Stereo", "10",
     "20", "Starttime in samples", "Endtime in samples", false, "10", 10.0f, 20.0f},
};

class SampleLengthPositionsTest : public CalcWindowTest,
                                  public ::testing::WithParamInterface<PositionsCase> {};

TEST_P(SampleLengthPositionsTest, OkSetsTheSampleLength) {
    const PositionsCase& row = GetParam();
    UseSettings(row.ini);
    RunCalc([&](QDialog* calc) {
        Choose(calc, IDC_CALC_SAMPLE_BITS, row.bits);
        Choose(calc, IDC_CALC_SAMPLE_CHANNELS, row.channels);
        OpenSampleLength(calc, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Sample length");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START_LABEL).toStdString(), row.startLabel);
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END_LABEL).toStdString(), row.endLabel);
            EXPECT_EQ(Control<QCheckBox>(dialog, IDC_SAMPLE_USE_SAMPLES)->isChecked(), row.checked);
            EXPECT_EQ(FocusedId(dialog), IDC_SAMPLE_START);
            Type(dialog, IDC_SAMPLE_START, row.start);
            Type(dialog, IDC_SAMPLE_END, row.end);
            PressKeyIn(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES).toStdString(), row.bytes);
    });
    EXPECT_TRUE(Messages().empty());
    const SamplePositions& positions = m_sampleLengthDlg.Values();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(positions.m_fStart),
              std::bit_cast<std::uint32_t>(row.recordStart));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(positions.m_fEnd),
              std::bit_cast<std::uint32_t>(row.recordEnd));
    // The window remembers its values in a section of its own when it closes.
    const std::string ini = m_settings->IniText();
    EXPECT_EQ(ini.substr(0, ini.find("[Values]")), row.ini) << "opening and OK write no setting";
}

INSTANTIATE_TEST_SUITE_P(Positions, SampleLengthPositionsTest, ::testing::ValuesIn(kPositionsCases),
                         RowName());

// The positions keep the unit the labels show: the next opening shows them as entered, and OK
// again gives the same length.
TEST_F(CalcWindowTest, SampleLengthOkTwiceGivesTheSameLength) {
    UseSettings("[TQ]\nSplashOn=1\nSamplesCheck=1\n");
    RunCalc([&](QDialog* calc) {
        Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Stereo");
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "10");
            Type(dialog, IDC_SAMPLE_END, "20");
            Click(dialog, 1);
        });
        ASSERT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "40");
        OpenSampleLength(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START), "10");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END), "20");
            Click(dialog, 1);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "40");
    });
    EXPECT_TRUE(Messages().empty());
}

// The click saves, switches the labels, stores the mode and loads.
TEST_F(CalcWindowTest, SampleLengthUseSamplesSwitchesLabelsAndStoresTheMode) {
    std::vector<std::string> iniAfterClicks;
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [&](QDialog* dialog) {
            Click(dialog, IDC_SAMPLE_USE_SAMPLES);
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START_LABEL), "Starttime in samples");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END_LABEL), "Endtime in samples");
            iniAfterClicks.push_back(m_settings->IniText());
            Click(dialog, IDC_SAMPLE_USE_SAMPLES);
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START_LABEL), "Starttime in bytes");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END_LABEL), "Endtime in bytes");
            iniAfterClicks.push_back(m_settings->IniText());
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(iniAfterClicks, (std::vector<std::string>{"[TQ]\nSplashOn=1\nSamplesCheck=1\n",
                                                        "[TQ]\nSplashOn=1\nSamplesCheck=0\n"}));
    EXPECT_TRUE(Messages().empty());
}

// Cancel saves nothing, but the click before it did: the typed positions stay in the record for
// the next opening, while the calculator takes no length from a cancelled dialog.
TEST_F(CalcWindowTest, SampleLengthCancelAfterUseSamplesKeepsTheTypedPositions) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "5");
            Type(dialog, IDC_SAMPLE_END, "7");
            Click(dialog, IDC_SAMPLE_USE_SAMPLES);
            Click(dialog, 2);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
        OpenSampleLength(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START), "5");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END), "7");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
    EXPECT_TRUE(Messages().empty());
}

// A length typed into the calculator survives a cancelled dialog, whatever its positions hold.
TEST_F(CalcWindowTest, SampleLengthCancelKeepsATypedLength) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_SAMPLE_BYTES, "5000");
        OpenSampleLength(calc, [](QDialog* dialog) { Click(dialog, 2); });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "5000");
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "1000");
            Type(dialog, IDC_SAMPLE_END, "3000");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "5000");
    });
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CalcWindowTest, SampleLengthCancelKeepsThePreviousPositions) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "1000");
            Type(dialog, IDC_SAMPLE_END, "3000");
            Click(dialog, 1);
        });
        ASSERT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "2000");
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_END, "9000");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "2000");
    });
    EXPECT_TRUE(Messages().empty());
}

// A click while a position can't be read: the save stops before the box, so the labels and the
// setting follow the previous mode and the load sets the box back.
TEST_F(CalcWindowTest, SampleLengthUseSamplesWithAnEmptyFieldIsUndone) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "");
            Click(dialog, IDC_SAMPLE_USE_SAMPLES);
            EXPECT_FALSE(Control<QCheckBox>(dialog, IDC_SAMPLE_USE_SAMPLES)->isChecked());
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START_LABEL), "Starttime in bytes");
            EXPECT_EQ(FocusedId(dialog), IDC_SAMPLE_START);
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(Messages(), std::vector<QString>{Refusal(kMsgNumber, "Starttime in bytes")});
    EXPECT_EQ(m_settings->IniText(), "[TQ]\nSplashOn=1\nSamplesCheck=0\n");
}

// OK with a field that can't be read: one message, and the dialog stays open on that field with
// nothing taken; OK after mending it closes with the new positions.
struct UnreadableOkCase {
    const char* name;
    int emptyField;
    const char* fieldName;
    friend void PrintTo(const UnreadableOkCase& row, std::ostream* out) { *out << row.name; }
};
const UnreadableOkCase kUnreadableOkCases[] = {
    {"EmptyStart", IDC_SAMPLE_START, "Starttime in bytes"},
    {"EmptyEnd", IDC_SAMPLE_END, "Endtime in bytes"}};

class SampleLengthUnreadableOkTest : public CalcWindowTest,
                                     public ::testing::WithParamInterface<UnreadableOkCase> {};

TEST_P(SampleLengthUnreadableOkTest, ShowsOneMessageAndStaysOpen) {
    const int emptyField = GetParam().emptyField;
    const QString message = Refusal(kMsgNumber, GetParam().fieldName);
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "1000");
            Type(dialog, IDC_SAMPLE_END, "3000");
            Click(dialog, 1);
        });
        ASSERT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "2000");
        OpenSampleLength(calc, [&](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "500");
            Type(dialog, IDC_SAMPLE_END, "8000");
            Type(dialog, emptyField, "");
            PressKeyIn(dialog, Qt::Key_Return);
            EXPECT_EQ(ActiveDialog(kSampleLengthTemplateId), dialog) << "still open";
            EXPECT_EQ(FocusedId(dialog), emptyField);
            EXPECT_EQ(Text(dialog, emptyField), "") << "no load put an old value back";
            EXPECT_EQ(Messages(), std::vector<QString>{message});
            Type(dialog, emptyField, emptyField == IDC_SAMPLE_START ? "500" : "8000");
            PressKeyIn(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "7500");
    });
    EXPECT_EQ(Messages(), std::vector<QString>{message});
}

INSTANTIATE_TEST_SUITE_P(SampleLength, SampleLengthUnreadableOkTest,
                         ::testing::ValuesIn(kUnreadableOkCases), RowName());

// The faulty field's text is selected, so typing replaces it.
TEST_F(CalcWindowTest, SampleLengthUnreadableOkSelectsTheFaultyField) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Control<QLineEdit>(dialog, IDC_SAMPLE_END)->setText("12x");
            Click(dialog, 1);
            EXPECT_EQ(ActiveDialog(kSampleLengthTemplateId), dialog) << "still open";
            EXPECT_EQ(FocusedId(dialog), IDC_SAMPLE_END);
            EXPECT_EQ(Control<QLineEdit>(dialog, IDC_SAMPLE_END)->selectedText(), "12x");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
    });
    EXPECT_EQ(Messages(), std::vector<QString>{Refusal(kMsgNumber, "Endtime in bytes")});
}

// The position fields take digits only as typed input.
TEST_F(CalcWindowTest, SampleLengthFieldsRefuseTypedNonDigits) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "1a2-.5");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START), "125");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
}

// Clear resets the positions but not the labels' mode; the next opening shows zeros.
TEST_F(CalcWindowTest, ClearResetsTheSamplePositions) {
    RunCalc([&](QDialog* calc) {
        OpenSampleLength(calc, [](QDialog* dialog) {
            Type(dialog, IDC_SAMPLE_START, "1000");
            Type(dialog, IDC_SAMPLE_END, "3000");
            Click(dialog, 1);
        });
        Click(calc, IDC_CALC_CLEAR);
        OpenSampleLength(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_START), "0");
            EXPECT_EQ(Text(dialog, IDC_SAMPLE_END), "0");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "0");
    });
}

} // namespace
} // namespace tq::test
