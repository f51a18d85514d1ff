// The calculator window's behaviour through its widgets: opening, failed saves and what they
// leave, Clear, the cent-base box and its setting, the up-down control, the display rounding,
// keyboard navigation, closing and tool-tips.
#include "CalcWindowFixture.h"

#include "core/Types.h"
#include "platform/DialogWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tq::test {
namespace {

// What the window shows when it opens, field by field.
struct Shown {
    int id;
    const char* text;
};
const Shown kOpeningTexts[] = {
    {IDC_CALC_PITCH_SOURCE_BPM, "0"},
    {IDC_CALC_PITCH_TARGET_BPM, "0"},
    {IDC_CALC_PITCH_CENTS, "0"},
    {IDC_CALC_BAR_BPM, "0"},
    {IDC_CALC_BAR_SIG, "4/4"},
    {IDC_CALC_BAR_SECONDS, "0"},
    {IDC_CALC_BAR_LENGTH, "0"},
    {IDC_CALC_BAR_LENGTH_BPM, "0"},
    {IDC_CALC_BAR_LENGTH_SIG, "4/4"},
    {IDC_CALC_STRETCH_SOURCE_BPM, "0"},
    {IDC_CALC_STRETCH_TARGET_BPM, "0"},
    {IDC_CALC_STRETCH_PERCENT, "0"},
    {IDC_CALC_DELAY_BPM, "0"},
    {IDC_CALC_DELAY_4TH, "0"},
    {IDC_CALC_DELAY_64T, "0"},
    {IDC_CALC_WAV_SECONDS, "0"},
    {IDC_CALC_WAV_BITS, "16"},
    {IDC_CALC_WAV_CHANNELS, "Stereo"},
    {IDC_CALC_WAV_RATE, "44100"},
    {IDC_CALC_WAV_SIZE, "0"},
    {IDC_CALC_LFO_BPM, "0"},
    {IDC_CALC_LFO_HZ, "0"},
    {IDC_CALC_SAMPLE_BYTES, "0"},
    {IDC_CALC_SAMPLE_BITS, "16"},
    {IDC_CALC_BARS, "1"},
    {IDC_CALC_SAMPLE_RATE, "44100"},
    {IDC_CALC_SAMPLE_CHANNELS, "Mono"},
    {IDC_CALC_SAMPLE_BPM, "0"},
    {IDC_CALC_LFO_RATE, "0"},
};

struct OpeningCase {
    const char* name;
    const char* ini;
    bool checked;  // the cent-base box
    BOOL centBase; // the record's mode
    friend void PrintTo(const OpeningCase& row, std::ostream* out) { *out << row.name; }
};
const OpeningCase kOpeningCases[] = {
    {"CentCheckMissing", "[TQ]\nSplashOn=1\n", false, 0}, // a new user starts in cents
    {"CentCheckZero", "[TQ]\nSplashOn=1\nCentCheck=0\n", false, 0},
    {"CentCheckOne", "[TQ]\nSplashOn=1\nCentCheck=1\n", true, 1},
    {"CentCheckFiveLoadsAsZero", "[TQ]\nSplashOn=1\nCentCheck=5\n", false, 0},
};

class CalcOpeningTest : public CalcWindowTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(CalcOpeningTest, ShowsTheOpeningValuesWithTheStoredMode) {
    const OpeningCase& row = GetParam();
    UseSettings(row.ini);
    RunCalc([&](QDialog* calc) {
        EXPECT_EQ(calc->windowTitle().toStdString(), "Tempolar ( www.varnok.example )");
        EXPECT_FALSE(calc->windowIcon().isNull());
        for (const Shown& shown : kOpeningTexts) {
            EXPECT_EQ(Text(calc, shown.id).toStdString(), shown.text) << "control " << shown.id;
        }
        auto* box = Control<QCheckBox>(calc, IDC_CALC_CENT_BASE);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), row.checked);
        EXPECT_EQ(m_calc.Values().m_bCentBase, row.centBase);
        // The pitch figures' labels name the units of the mode in force.
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_RESULT_LABEL).toStdString(),
                  row.checked ? "Result in Cent base" : "Result in Cents");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT_LABEL).toStdString(),
                  row.checked ? "Semitones + Cent base" : "Semitones + cents");
        EXPECT_EQ(FocusedId(calc), IDC_CALC_PITCH_SOURCE_BPM);
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_settings->IniText(), row.ini) << "opening writes nothing";
}

INSTANTIATE_TEST_SUITE_P(Settings, CalcOpeningTest, ::testing::ValuesIn(kOpeningCases), RowName());

// The save stops at the bad source tempo: later fields keep their record values, the pass runs
// on those, and the final load shows them again, so edits to later fields are lost.
TEST_F(CalcWindowTest, UnreadableSourceTempoKeepsTheRecordForLaterFields) {
    UseSettings(kIniCentBase);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "125");
        Type(calc, IDC_CALC_DELAY_BPM, "120");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "60.3071");

        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "abc");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "130");
        Type(calc, IDC_CALC_STRETCH_SOURCE_BPM, "100");
        Type(calc, IDC_CALC_DELAY_BPM, "60");
        PressKeyIn(calc, Qt::Key_Return);

        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "120");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "125");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "60.3071");
        EXPECT_EQ(Text(calc, IDC_CALC_STRETCH_SOURCE_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "120");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "500");
        EXPECT_EQ(FocusedId(calc), IDC_CALC_PITCH_SOURCE_BPM)
            << "the focus stays on the field that failed";
    });
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(QString::fromStdString(m_boxes.boxes[0].text), Refusal(kMsgNumber, kSourceBpmField));
    EXPECT_EQ(m_boxes.boxes[0].caption, "tq_dialogs_test");
}

// A calculator whose input is no longer set keeps its previous result.
TEST_F(CalcWindowTest, ZeroInputKeepsThePreviousResult) {
    UseSettings(kIniCentBase);
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "125");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "60.3071");
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "0");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "60.3071");
    });
    EXPECT_TRUE(Messages().empty());
}

// Clear reads nothing: bad text goes without a message, and every field is reset.
TEST_F(CalcWindowTest, ClearWithBadTextResetsEverything) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_DELAY_BPM, "120");
        Choose(calc, IDC_CALC_BAR_SIG, "2/4");
        Choose(calc, IDC_CALC_WAV_RATE, "11025");
        Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Stereo");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "500");

        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "abc");
        Type(calc, IDC_CALC_BARS, "xyz");
        Click(calc, IDC_CALC_CLEAR);

        for (const Shown& shown : kOpeningTexts) {
            EXPECT_EQ(Text(calc, shown.id).toStdString(), shown.text) << "control " << shown.id;
        }
    });
    EXPECT_TRUE(Messages().empty());
}

struct CentBaseClick {
    const char* name;
    const char* badSourceTempo; // typed into the source tempo before the click; empty: left alone
    std::vector<QString> messages;
    const char* iniAfter;
    bool checkedAfter; // the load after the click shows the mode in force
    friend void PrintTo(const CentBaseClick& row, std::ostream* out) { *out << row.name; }
};
const CentBaseClick kCentBaseClicks[] = {
    {"WritesTheNewMode", "", {}, "[TQ]\nSplashOn=1\nCentCheck=1\n", true},
    // The save stops before the box: the previous mode is written and stays, and the load sets
    // the box back to it, undoing the click.
    {"BadTextBeforeWritesThePreviousMode",
     "abc",
     {Refusal(kMsgNumber, kSourceBpmField)},
     "[TQ]\nSplashOn=1\nCentCheck=0\n",
     false},
};

class CentBaseClickTest : public CalcWindowTest,
                          public ::testing::WithParamInterface<CentBaseClick> {};

TEST_P(CentBaseClickTest, SavesAndStoresTheMode) {
    const CentBaseClick& row = GetParam();
    RunCalc([&](QDialog* calc) {
        if (row.badSourceTempo[0] != '\0') {
            Type(calc, IDC_CALC_PITCH_SOURCE_BPM, row.badSourceTempo);
        }
        Click(calc, IDC_CALC_CENT_BASE);
        EXPECT_EQ(Control<QCheckBox>(calc, IDC_CALC_CENT_BASE)->isChecked(), row.checkedAfter);
    });
    EXPECT_EQ(Messages(), row.messages);
    EXPECT_EQ(m_settings->IniText(), row.iniAfter);
}

INSTANTIATE_TEST_SUITE_P(CentBase, CentBaseClickTest, ::testing::ValuesIn(kCentBaseClicks),
                         RowName());

// The click recalculates the pitch figures and renames their labels at once, so a figure never
// stands under the other unit's label: 1200 * log2(125 / 120) = 70.6724 cents, split
// round(70.6724 / 100) = 1, (70.6724 - 100) = -29.3276 -> -29.33; 1024 * log2(125 / 120) =
// 60.3071 units, split 1 and (60.3071 - 1024 / 12) = -25.026 -> -25.03.
TEST_F(CalcWindowTest, CentBaseClickRecalculatesThePitchFigures) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "125");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "70.6724");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT), "+1 st -29.33 ct");
        Click(calc, IDC_CALC_CENT_BASE);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "60.3071");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT), "+1 st -25.03 cb");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_RESULT_LABEL), "Result in Cent base");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT_LABEL), "Semitones + Cent base");
        EXPECT_EQ(Control(calc, IDC_CALC_PITCH_SPLIT)->accessibleName(),
                  "Semitones + Cent base, Pitch to new Bpm");
        Click(calc, IDC_CALC_CENT_BASE);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "70.6724");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT), "+1 st -29.33 ct");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_RESULT_LABEL), "Result in Cents");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT_LABEL), "Semitones + cents");
    });
    EXPECT_TRUE(Messages().empty());
}

// With the tempos no longer set, the figure shown is converted to the new unit rather than left
// in the old one: 1200 cents are f(1200 * 1024 / 1200) = 1024 cent-base units.
TEST_F(CalcWindowTest, CentBaseClickConvertsAFigureWithoutTempos) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "240");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "1200");
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "0");
        Click(calc, IDC_CALC_CENT_BASE);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_CENTS), "1024");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SPLIT), "+12 st +0.00 cb");
    });
    EXPECT_TRUE(Messages().empty());
}

// The up-down's range starts at 0: its down arrow takes 1 bar to 0, which the range check
// rejects, and the pass computes with the 0 left in the record.
TEST_F(CalcWindowTest, UpDownBelowOneBarShowsTheRangeMessage) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_SAMPLE_BYTES, "44100");
        QWidget* upDown = Control(calc, IDC_CALC_BARS_SPIN);
        ASSERT_NE(upDown, nullptr);
        ClickAt(upDown, upDown->width() / 2, upDown->height() - 2); // the down arrow
        ASSERT_EQ(Text(calc, IDC_CALC_BARS), "0");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "0")
            << "no bars: bars of endless length, no tempo";
        EXPECT_EQ(FocusedId(calc), IDC_CALC_BARS);
        ClickAt(upDown, upDown->width() / 2, 2); // the up arrow
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
    });
    EXPECT_EQ(Messages(), std::vector<QString>{Refusal(kMsgBars, kBarsField)});
    EXPECT_EQ(std::bit_cast<std::uint32_t>(m_calc.Values().m_fBars), 0u);
}

// A whole number keeps every digit, so a second Calc computes with the same value; a value with a
// fraction and seven significant digits is used as typed, shown with six, and the next Calc uses
// the rounded value.
TEST_F(CalcWindowTest, SevenSignificantDigitsChangeAfterCalcUnlessWhole) {
    RunCalc([&](QDialog* calc) {
        Choose(calc, IDC_CALC_SAMPLE_BITS, "8");
        Choose(calc, IDC_CALC_SAMPLE_RATE, "11025");
        Type(calc, IDC_CALC_SAMPLE_BYTES, "1000004");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "1000004");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "2.64599");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "1000004");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "2.64599");

        Type(calc, IDC_CALC_SAMPLE_BYTES, "1000004.5");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES), "1e+006");
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "2.64599");
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM), "2.646");
    });
    EXPECT_TRUE(Messages().empty());
}

// Each "X" button follows the input it belongs to: the sample length's right after it, the pitch
// modification's after the last input of Bytes -> Bpm (its result takes no tab stop).
TEST_F(CalcWindowTest, TabWalksTheInputsThenTheButtonsThenTheCheckBox) {
    const std::vector<int> order = {IDC_CALC_PITCH_TARGET_BPM,
                                    IDC_CALC_BAR_BPM,
                                    IDC_CALC_BAR_SIG,
                                    IDC_CALC_STRETCH_SOURCE_BPM,
                                    IDC_CALC_STRETCH_TARGET_BPM,
                                    IDC_CALC_BAR_LENGTH,
                                    IDC_CALC_BAR_LENGTH_SIG,
                                    IDC_CALC_DELAY_BPM,
                                    IDC_CALC_WAV_SECONDS,
                                    IDC_CALC_WAV_BITS,
                                    IDC_CALC_WAV_CHANNELS,
                                    IDC_CALC_WAV_RATE,
                                    IDC_CALC_LFO_BPM,
                                    IDC_CALC_SAMPLE_BYTES,
                                    IDC_CALC_SAMPLE_LENGTH,
                                    IDC_CALC_SAMPLE_BITS,
                                    IDC_CALC_SAMPLE_CHANNELS,
                                    IDC_CALC_SAMPLE_RATE,
                                    IDC_CALC_BARS,
                                    IDC_CALC_PITCH_MOD,
                                    IDC_CALC_CALC,
                                    IDC_CALC_CLEAR,
                                    2,
                                    IDC_CALC_OPEN,
                                    IDC_CALC_TAP,
                                    IDC_CALC_DOUBLE,
                                    IDC_CALC_HALVE,
                                    IDC_CALC_EVERYWHERE,
                                    IDC_CALC_CENT_BASE,
                                    IDC_CALC_PITCH_SOURCE_BPM};
    std::vector<int> walked;
    RunCalc([&](QDialog* calc) {
        ASSERT_EQ(FocusedId(calc), IDC_CALC_PITCH_SOURCE_BPM);
        for (std::size_t i = 0; i < order.size(); ++i) {
            PressKeyIn(calc, Qt::Key_Tab);
            walked.push_back(FocusedId(calc));
        }
    });
    EXPECT_EQ(walked, order);
}

// The arrow keys on a push button or the check box move the focus within its group, a label
// starting each group: controls that cannot take the focus are passed over, and the group wraps.
TEST_F(CalcWindowTest, ArrowKeysOnButtonsMoveWithinTheirGroup) {
    struct ArrowRow {
        const char* name;
        int tabs; // from the first field
        Qt::Key key;
        int expected;
    };
    const ArrowRow rows[] = {
        {"DownOnCalcGoesToClear", 21, Qt::Key_Down, IDC_CALC_CLEAR},
        {"RightOnClearGoesToExit", 22, Qt::Key_Right, 2},
        {"DownOnExitGoesToOpen", 23, Qt::Key_Down, IDC_CALC_OPEN},
        {"DownOnEverywherePassesTheGroupBoxAndWraps", 28, Qt::Key_Down, IDC_CALC_PITCH_SOURCE_BPM},
        {"UpOnCalcGoesToTheSecondX", 21, Qt::Key_Up, IDC_CALC_PITCH_MOD},
    };
    RunCalc([&](QDialog* calc) {
        for (const ArrowRow& row : rows) {
            SCOPED_TRACE(row.name);
            Control(calc, IDC_CALC_PITCH_SOURCE_BPM)->setFocus();
            for (int i = 0; i < row.tabs; ++i) {
                PressKeyIn(calc, Qt::Key_Tab);
            }
            PressKeyIn(calc, row.key);
            EXPECT_EQ(FocusedId(calc), row.expected);
        }
        // Moving onto the check box and off it again leaves its state alone.
        EXPECT_EQ(Control<QCheckBox>(calc, IDC_CALC_CENT_BASE)->checkState(), Qt::Unchecked);
    });
    EXPECT_TRUE(Messages().empty());
}

// Enter presses the push button that has the focus: on Clear it clears.
TEST_F(CalcWindowTest, EnterOnClearRunsClear) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_DELAY_BPM, "120");
        PressKeyIn(calc, Qt::Key_Return);
        ASSERT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "500");
        Type(calc, IDC_CALC_BARS, "3");
        PressKeyIn(calc, Qt::Key_Tab); // the pitch modification's "X"
        PressKeyIn(calc, Qt::Key_Tab);
        PressKeyIn(calc, Qt::Key_Tab);
        ASSERT_EQ(FocusedId(calc), IDC_CALC_CLEAR);
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), "1");
    });
    EXPECT_TRUE(Messages().empty());
}

// Every way of closing is the cancel command: no save, no message, and with "Remember values"
// off nothing written (ValuesComeBackInTheNextRun has it on).
struct CloseWay {
    const char* name;
    std::function<void(QDialog*)> close;
    friend void PrintTo(const CloseWay& row, std::ostream* out) { *out << row.name; }
};
const CloseWay kCloseWays[] = {
    {"ExitButton", [](QDialog* calc) { Click(calc, 2); }},
    {"Escape", [](QDialog* calc) { PressKeyIn(calc, Qt::Key_Escape); }},
    {"AltX", [](QDialog* calc) { PressKeyIn(calc, Qt::Key_X, Qt::AltModifier); }},
    {"CloseBox", [](QDialog* calc) { calc->close(); }},
};

class CalcCloseTest : public CalcWindowTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CalcCloseTest, EndsWithCancelAndWritesNothing) {
    const std::string ini = std::string(kIniSplashShown) + "RememberValues=0\n";
    UseSettings(ini);
    const int result = RunScript(m_calc, [&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "abc"); // would fail a save
        GetParam().close(calc);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_settings->IniText(), ini);
}

INSTANTIATE_TEST_SUITE_P(Ways, CalcCloseTest, ::testing::ValuesIn(kCloseWays), RowName());

struct ToolTipCase {
    const char* name;
    int control;
    const char* text;
    friend void PrintTo(const ToolTipCase& row, std::ostream* out) { *out << row.name; }
};
const ToolTipCase kToolTips[] = {
    {"PitchResult", IDC_CALC_PITCH_CENTS,
     "100 cents equals 1 semitone, Most samplers use cents as pitching unit"},
    {"StretchResult", IDC_CALC_STRETCH_PERCENT, "100% is considered original length of sample."},
    {"WrittenBy", IDC_CALC_WRITTEN_BY, "www.varnok.example"},
    {"MakerName", IDC_CALC_MAKER, "varnok@varnok.example"},
    {"Calc", IDC_CALC_CALC, "Just press enter"},
    {"CentBase", IDC_CALC_CENT_BASE, "Some samplers use different resolution when finetuning"},
    {"LfoRate", IDC_CALC_LFO_RATE, "This is for A3000 users only"},
};

class CalcToolTipTest : public CalcWindowTest, public ::testing::WithParamInterface<ToolTipCase> {};

TEST_P(CalcToolTipTest, ShowsOverItsControl) {
    const ToolTipCase& row = GetParam();
    RunCalc([&](QDialog* calc) {
        QWidget* control = Control(calc, row.control);
        ASSERT_NE(control, nullptr);
        QTest::mouseMove(control, control->rect().center());
        ProcessEvents();
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdString(), row.text);
    });
}

INSTANTIATE_TEST_SUITE_P(Tools, CalcToolTipTest, ::testing::ValuesIn(kToolTips), RowName());

} // namespace
} // namespace tq::test

namespace tq::test {
namespace {

// Colours compared within the rounding of the window system's pixel format.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// Minimised, the window erases its background and draws its 32 x 32 icon centred: at
// ((783 - 32 + 1) / 2, (546 - 32 + 1) / 2) = (376, 257). Pixel (16, 24) of the icon, the
// pendulum rod between wood on either side, lies between two rows of delay results, where
// nothing else paints.
TEST_F(CalcWindowTest, MinimisedWindowPaintsItsIconCentred) {
    const QPoint iconPixel(376 + 16, 257 + 24);
    const QRgb rod = qRgb(0x3C, 0x3C, 0x3C);
    RunCalc([&](QDialog* calc) {
        calc->repaint();
        const QRgb normal = calc->screen()->grabWindow(calc->winId()).toImage().pixel(iconPixel);
        EXPECT_FALSE(Near(normal, rod));
        calc->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([calc] { return calc->isMinimized(); }, 2000));
        calc->repaint();
        const QImage shown = calc->screen()->grabWindow(calc->winId()).toImage();
        EXPECT_TRUE(Near(shown.pixel(iconPixel), rod)) << std::hex << shown.pixel(iconPixel);
        EXPECT_EQ(shown.pixel(iconPixel + QPoint(0, -24)), normal) << "icon's transparent corner";
        calc->showNormal();
    });
}

} // namespace
} // namespace tq::test
