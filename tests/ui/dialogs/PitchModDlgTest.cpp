// The Pitch modification dialog opened from the calculator window's second "X" button: the unit
// note by mode, the compensation it leaves in the record, its effect after OK and at the next
// Calc, Cancel, and the double save of OK.
#include "CalcWindowFixture.h"

#include <QLabel>
#include <QLineEdit>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::test {
namespace {

void OpenPitchMod(QDialog* calc, std::function<void(QDialog*)> step) {
    WhenOpen(kPitchModTemplateId, std::move(step));
    Click(calc, IDC_CALC_PITCH_MOD);
}

// The bytes-to-tempo example: 44100 bytes of 8 bits, mono, 11025 Hz, one bar: 60 bpm.
void EnterBytesExample(QDialog* calc) {
    Type(calc, IDC_CALC_SAMPLE_BYTES, "44100");
    Choose(calc, IDC_CALC_SAMPLE_BITS, "8");
    Choose(calc, IDC_CALC_SAMPLE_CHANNELS, "Mono");
    Choose(calc, IDC_CALC_SAMPLE_RATE, "11025");
}

const char* const kNoteCents = "100 Cents = \n1 Semitone ";
const char* const kNoteCentBase = "85.3 Cent base\n= 1 Semitone.";

struct PitchCase {
    const char* name;
    const char* ini;
    const char* semitones;
    const char* cents;
    const char* note;
    float compensation; // m_fPitchComp after OK
    const char* tempo;  // the bytes-to-tempo result after OK, and at the next Calc
    const char* shown;  // the note beside that result: the modification in force
    friend void PrintTo(const PitchCase& row, std::ostream* out) { *out << row.name; }
};

// The tempos: 60 bpm times 2 to the octaves of the compensation, shown with six digits:
//   f = lambda x: struct.unpack('f', struct.pack('f', x))[0]
//   '%.6g' % f(60 * math.exp2(total * f(0.00083333335)))   cents
//   '%.6g' % f(60 * math.exp2(total * f(0.0009765625)))    cent base
const PitchCase kPitchCases[] = {
    {"TwoSemitonesInCents", kIniCents, "2", "0", kNoteCents, 200.0f, "67.3477", "+2 st"},
    // 2 x the float 85.3333 (85.33329772949219), rounded to a float.
    {"TwoSemitonesInCentBase", kIniCentBase, "2", "0", kNoteCentBase,
     static_cast<float>(2 * 85.33329772949219), "67.3477", "+2 st"},
    {"OctaveUpInCents", kIniCents, "12", "0", kNoteCents, 1200.0f, "120", "+12 st"},
    // An octave down plays at half the tempo.
    {"OctaveDownInCents", kIniCents, "-12", "0", kNoteCents, -1200.0f, "30", "-12 st"},
    {"OctaveDownInCentBase", kIniCentBase, "-12", "0", kNoteCentBase,
     static_cast<float>(-12 * 85.33329772949219), "30", "-12 st"},
    {"CentsOnly", kIniCents, "0", "50", kNoteCents, 50.0f, "61.7581", "+50 ct"},
    {"SemitoneAndUnitsInCentBase", kIniCentBase, "1", "10", kNoteCentBase,
     static_cast<float>(85.33329772949219 + 10), "63.9995", "+1 st +10 cb"},
    {"NothingModified", kIniCents, "0", "0", kNoteCents, 0.0f, "60", ""},
};

class PitchModTest : public CalcWindowTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchModTest, OkSetsTheCompensationForTheNextCalc) {
    const PitchCase& row = GetParam();
    UseSettings(row.ini);
    RunCalc([&](QDialog* calc) {
        EnterBytesExample(calc);
        Type(calc, IDC_CALC_LFO_BPM, "1.50"); // a load would rewrite it as "1.5"
        OpenPitchMod(calc, [&](QDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle().toStdString(), "Pitch modification");
            EXPECT_EQ(Text(dialog, IDC_PITCH_UNIT_NOTE).toStdString(), row.note);
            // The cents field is labelled with the unit it takes in the mode.
            EXPECT_EQ(Text(dialog, IDC_PITCH_CENTS_LABEL).toStdString(),
                      row.note == kNoteCentBase ? "Cent base" : "Cents");
            EXPECT_EQ(FocusedId(dialog), IDC_PITCH_SEMITONES);
            Type(dialog, IDC_PITCH_SEMITONES, row.semitones);
            Type(dialog, IDC_PITCH_CENTS, row.cents);
            PressKeyIn(dialog, Qt::Key_Return);
        });
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m_calc.Values().m_fPitchComp),
                  std::bit_cast<std::uint32_t>(row.compensation));
        // OK recalculates: the tempo the modification corrects shows at once.
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM).toStdString(), row.tempo);
        EXPECT_EQ(Text(calc, IDC_CALC_LFO_BPM), "1.5") << "no load after the dialog";
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_MOD_NOTE).toStdString(), row.shown);
        // The longest note, a two-digit change of both, fits its label.
        auto* note = Control<QLabel>(calc, IDC_CALC_PITCH_MOD_NOTE);
        ASSERT_NE(note, nullptr);
        EXPECT_LE(note->fontMetrics().horizontalAdvance(QStringLiteral("-12 st -50 cb")),
                  note->contentsRect().width());
        // The focus is back on the result the dialog corrects, so Enter runs Calc.
        EXPECT_EQ(FocusedId(calc), IDC_CALC_SAMPLE_BPM);
        PressKeyIn(calc, Qt::Key_Return);
        EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BPM).toStdString(), row.tempo);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_MOD_NOTE).toStdString(), row.shown);
    });
    EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Compensation, PitchModTest, ::testing::ValuesIn(kPitchCases), RowName());

// Cancel keeps the numbers; the compensation is computed again from them, in the current mode.
TEST_F(CalcWindowTest, PitchModCancelRecomputesFromTheUnchangedNumbers) {
    UseSettings(kIniCents);
    RunCalc([&](QDialog* calc) {
        OpenPitchMod(calc, [](QDialog* dialog) {
            Type(dialog, IDC_PITCH_SEMITONES, "2");
            Click(dialog, 1);
        });
        ASSERT_EQ(m_calc.Values().m_fPitchComp, 200.0f);
        Click(calc, IDC_CALC_CENT_BASE); // cent-base mode on
        OpenPitchMod(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_PITCH_UNIT_NOTE).toStdString(), kNoteCentBase);
            EXPECT_EQ(Text(dialog, IDC_PITCH_SEMITONES), "2");
            Type(dialog, IDC_PITCH_SEMITONES, "5");
            Click(dialog, 2);
        });
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m_calc.Values().m_fPitchComp),
                  std::bit_cast<std::uint32_t>(static_cast<float>(2 * 85.33329772949219)));
        EXPECT_EQ(m_pitchModDlg.Values().m_nSemitones, 2);
    });
    EXPECT_TRUE(Messages().empty());
}

// OK saves, then the framework's OK saves again: a bad number is reported twice and the dialog
// stays open on the faulty field.
TEST_F(CalcWindowTest, PitchModBadNumberShowsItsMessageTwice) {
    RunCalc([&](QDialog* calc) {
        OpenPitchMod(calc, [](QDialog* dialog) {
            Type(dialog, IDC_PITCH_SEMITONES, "abc");
            PressKeyIn(dialog, Qt::Key_Return);
            EXPECT_EQ(ActiveDialog(kPitchModTemplateId), dialog) << "still open";
            EXPECT_EQ(FocusedId(dialog), IDC_PITCH_SEMITONES);
            auto* semitones = Control<QLineEdit>(dialog, IDC_PITCH_SEMITONES);
            EXPECT_EQ(semitones->selectedText(), "abc");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
    const QString message = Refusal(kMsgInteger, "Semitones");
    EXPECT_EQ(Messages(), (std::vector<QString>{message, message}));
    EXPECT_EQ(m_calc.Values().m_fPitchComp, 0.0f);
}

// The record outlives the window: the next opening shows what OK saved, until Clear, which
// leaves the compensation itself alone.
TEST_F(CalcWindowTest, PitchModNumbersPersistUntilClear) {
    UseSettings(kIniCents);
    RunCalc([&](QDialog* calc) {
        OpenPitchMod(calc, [](QDialog* dialog) {
            Type(dialog, IDC_PITCH_SEMITONES, "3");
            Type(dialog, IDC_PITCH_CENTS, "25");
            Click(dialog, 1);
        });
        OpenPitchMod(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_PITCH_SEMITONES), "3");
            EXPECT_EQ(Text(dialog, IDC_PITCH_CENTS), "25");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        Click(calc, IDC_CALC_CLEAR);
        EXPECT_EQ(m_calc.Values().m_fPitchComp, 325.0f);
        OpenPitchMod(calc, [](QDialog* dialog) {
            EXPECT_EQ(Text(dialog, IDC_PITCH_SEMITONES), "0");
            EXPECT_EQ(Text(dialog, IDC_PITCH_CENTS), "0");
            PressKeyIn(dialog, Qt::Key_Escape);
        });
    });
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace tq::test
