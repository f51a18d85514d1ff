// Hostile text pasted into every input field of the three dialogs: very long text, control
// characters, invalid UTF-8, overflowing exponents, words, hexadecimal, a decimal comma and
// blanks. Calc, Clear and both "X" buttons are pressed with it in place (the side dialogs' OK
// with it in theirs). Nothing crashes, every message is the one the field exchange gives for
// what the field holds, and every number shown afterwards is written by the number text.
#include "CalcWindowFixture.h"
#include "text/NumberText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <functional>

namespace tq::test {
namespace {

// How the number rules read a text (the exchange sees its first 31 characters), worked out by
// hand for each row below.
enum class Reads { Rejected, PlusInfinity, MinusInfinity, OneE30, IntMax };

struct HostileText {
    const char* name;
    QByteArray bytes; // what goes onto the clipboard, as UTF-8
    Reads asFloat;
    Reads asInt;
    // A number with a decimal comma: the same with a point, which a float field's message
    // suggests.
    const char* withPoint = "";
};

// "1" and 9,999 zeros: the first 31 characters are 1e30 as a float; as an integer far above
// 2147483647, which saturates there and is no rejection.
const QByteArray kLong = QByteArray("1") + QByteArray(9999, '0');

const HostileText kHostile[] = {
    {"TenThousandCharacters", kLong, Reads::OneE30, Reads::IntMax},
    {"ControlCharacters",
     QByteArray("\x01\x1b\x7f\x08"
                "5"),
     Reads::Rejected, Reads::Rejected},
    {"InvalidUtf8",
     QByteArray("\xff\xfe"
                "5\xc3"),
     Reads::Rejected, Reads::Rejected},
    {"OverflowingExponent", "1e999", Reads::PlusInfinity, Reads::Rejected},
    {"NegativeOverflowingExponent", "-1e999", Reads::MinusInfinity, Reads::Rejected},
    {"NotANumberWord", "nan", Reads::Rejected, Reads::Rejected},
    {"InfinityWord", "inf", Reads::Rejected, Reads::Rejected},
    {"Hexadecimal", "0x10", Reads::Rejected, Reads::Rejected},
    {"DecimalComma", "1,5", Reads::Rejected, Reads::Rejected, "1.5"},
    {"BlanksOnly", "   ", Reads::Rejected, Reads::Rejected},
};

bool HasNonDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
}

// Selects the field's text and pastes the bytes over it with Ctrl+V, as a user would.
void Paste(QWidget* dialog, int id, const QByteArray& bytes) {
    auto* edit = Control<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "no edit field " << id;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// What a paste left in a field: the pasted text, or the text before it when the field refused
// the paste as a whole.
QString PastedText(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// The float fields of the calculator's exchange and the record field each one shows.
struct FloatField {
    int id;
    std::function<float(const CalculatorValues&)> value;
};

const std::vector<FloatField>& CalcFloatFields() {
    using V = const CalculatorValues&;
    static const std::vector<FloatField> fields = {
        {IDC_CALC_PITCH_SOURCE_BPM, [](V v) { return v.m_fPitchSourceBpm; }},
        {IDC_CALC_PITCH_TARGET_BPM, [](V v) { return v.m_fPitchTargetBpm; }},
        {IDC_CALC_PITCH_CENTS, [](V v) { return v.m_fPitchCents; }},
        {IDC_CALC_BAR_SECONDS, [](V v) { return v.m_fBarSeconds; }},
        {IDC_CALC_BAR_BPM, [](V v) { return v.m_fBarBpm; }},
        {IDC_CALC_BAR_LENGTH, [](V v) { return v.m_fBarLength; }},
        {IDC_CALC_BAR_LENGTH_BPM, [](V v) { return v.m_fBarLengthBpm; }},
        {IDC_CALC_STRETCH_SOURCE_BPM, [](V v) { return v.m_fStretchSourceBpm; }},
        {IDC_CALC_STRETCH_TARGET_BPM, [](V v) { return v.m_fStretchTargetBpm; }},
        {IDC_CALC_STRETCH_PERCENT, [](V v) { return v.m_fStretchPercent; }},
        {IDC_CALC_DELAY_BPM, [](V v) { return v.m_fDelayBpm; }},
        {IDC_CALC_DELAY_4TH, [](V v) { return v.m_fDelay[0]; }},
        {IDC_CALC_DELAY_4T, [](V v) { return v.m_fDelay[1]; }},
        {IDC_CALC_DELAY_8TH, [](V v) { return v.m_fDelay[2]; }},
        {IDC_CALC_DELAY_8T, [](V v) { return v.m_fDelay[3]; }},
        {IDC_CALC_DELAY_16TH, [](V v) { return v.m_fDelay[4]; }},
        {IDC_CALC_DELAY_16T, [](V v) { return v.m_fDelay[5]; }},
        {IDC_CALC_DELAY_32TH, [](V v) { return v.m_fDelay[6]; }},
        {IDC_CALC_DELAY_32T, [](V v) { return v.m_fDelay[7]; }},
        {IDC_CALC_DELAY_64TH, [](V v) { return v.m_fDelay[8]; }},
        {IDC_CALC_DELAY_64T, [](V v) { return v.m_fDelay[9]; }},
        {IDC_CALC_WAV_SECONDS, [](V v) { return v.m_fWavSeconds; }},
        {IDC_CALC_WAV_SIZE, [](V v) { return v.m_fWavSize; }},
        {IDC_CALC_LFO_BPM, [](V v) { return v.m_fLfoBpm; }},
        {IDC_CALC_LFO_HZ, [](V v) { return v.m_fLfoHz; }},
        {IDC_CALC_SAMPLE_BYTES, [](V v) { return v.m_fSampleBytes; }},
        {IDC_CALC_BARS, [](V v) { return v.m_fBars; }},
        {IDC_CALC_SAMPLE_BPM, [](V v) { return v.m_fSampleBpm; }},
        {IDC_CALC_LFO_RATE, [](V v) { return v.m_fLfoRate; }},
    };
    return fields;
}

// The calculator's input fields: plain float fields, and the number of bars with its range
// check of 1 to 100. None scrolls, so none takes text wider than itself. A message names the
// field by its label and its calculator.
struct CalcInput {
    int id;
    const char* name;
};
constexpr CalcInput kCalcInputs[] = {
    {IDC_CALC_PITCH_SOURCE_BPM, "Source Bpm, Pitch to new Bpm"},
    {IDC_CALC_PITCH_TARGET_BPM, "Target Bpm, Pitch to new Bpm"},
    {IDC_CALC_BAR_BPM, "Bpm, Length of 1 bar in Sec"},
    {IDC_CALC_STRETCH_SOURCE_BPM, "Source Bpm, TimeStretch"},
    {IDC_CALC_STRETCH_TARGET_BPM, "Target Bpm, TimeStretch"},
    {IDC_CALC_BAR_LENGTH, "Length in Sec, Bpm of 1 bar"},
    {IDC_CALC_DELAY_BPM, "Bpm, DDL Calculator"},
    {IDC_CALC_WAV_SECONDS, "Length of sample in Sec, Size of a Wav file"},
    {IDC_CALC_LFO_BPM, "Bpm, Match LFO Freq w. Bpm"},
    {IDC_CALC_SAMPLE_BYTES, "Length of sample in bytes, Bytes -> Bpm"},
    {IDC_CALC_BARS, "Number of bars, Bytes -> Bpm"},
};

class HostileTextTest : public CalcWindowTest {
protected:
    // Every float field of the window shows its record value as the number text writes it.
    void ExpectNumberTextEverywhere(QDialog* calc) {
        for (const FloatField& field : CalcFloatFields()) {
            EXPECT_EQ(Text(calc, field.id).toStdString(),
                      FloatToFieldText(field.value(m_calc.Values())))
                << "control " << field.id;
        }
    }

    // The messages that appeared since the last call.
    std::vector<QString> NewMessages() {
        std::vector<QString> all = Messages();
        std::vector<QString> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_seen), all.end());
        m_seen = all.size();
        return fresh;
    }

    std::size_t m_seen = 0;
};

// What a save shows for a calculator input: the float rule's message, and for the bars, whose
// range is 0.25 to 100, the range message for any number read (an infinity, or 1e30); each
// names the field, and a number typed with a decimal comma gets the same with a point.
std::vector<QString> CalcSaveMessages(const CalcInput& input, const HostileText& hostile,
                                      Reads reads) {
    const QString field = QString::fromLatin1(input.name);
    if (reads == Reads::Rejected) {
        QString message = Refusal(kMsgNumber, field);
        if (hostile.withPoint[0] != '\0') {
            message += QStringLiteral("\nUse a point as the decimal separator, e.g. ") +
                       QString::fromLatin1(hostile.withPoint) + QStringLiteral(".");
        }
        return {message};
    }
    if (input.id == IDC_CALC_BARS) {
        return {Refusal(kMsgBars, field)};
    }
    return {};
}

// What the field shows after a load, for an accepted text: the number text of its value.
std::string AcceptedDisplay(Reads reads) {
    switch (reads) {
    case Reads::PlusInfinity:
        return "1.#INF";
    case Reads::MinusInfinity:
        return "-1.#INF";
    case Reads::OneE30:
        return "1e+030";
    default:
        return "";
    }
}

TEST_F(HostileTextTest, CalculatorInputsWithCalcClearAndBothXButtons) {
    RunCalc([&](QDialog* calc) {
        for (const CalcInput& input : kCalcInputs) {
            const int id = input.id;
            for (const HostileText& hostile : kHostile) {
                SCOPED_TRACE(testing::Message() << "control " << id << ", " << hostile.name);
                // What the field holds once the text is pasted over its opening text: too
                // wide a text is refused whole, and the field keeps what it had.
                const QString before = Text(calc, id);
                Paste(calc, id, hostile.bytes);
                const QString held = Text(calc, id);
                const bool tooWide = hostile.bytes.size() == kLong.size();
                EXPECT_EQ(held, tooWide ? before : PastedText(hostile.bytes));
                const Reads reads = tooWide ? Reads::Rejected : hostile.asFloat;
                // The opening text reads as a number; only a pasted text can fail.
                const std::vector<QString> expected =
                    tooWide ? std::vector<QString>{} : CalcSaveMessages(input, hostile, reads);

                // "X" of the sample length: a save, then the dialog, closed with Escape.
                WhenOpen(kSampleLengthTemplateId,
                         [](QDialog* dialog) { PressKeyIn(dialog, Qt::Key_Escape); });
                Click(calc, IDC_CALC_SAMPLE_LENGTH);
                EXPECT_EQ(NewMessages(), expected) << "sample length X";

                // "X" of the pitch modification: a save, then the dialog.
                Paste(calc, id, hostile.bytes);
                WhenOpen(kPitchModTemplateId,
                         [](QDialog* dialog) { PressKeyIn(dialog, Qt::Key_Escape); });
                Click(calc, IDC_CALC_PITCH_MOD);
                EXPECT_EQ(NewMessages(), expected) << "pitch modification X";

                // Calc: a save, the pass and a load; every number is shown by the number text.
                Paste(calc, id, hostile.bytes);
                Click(calc, IDC_CALC_CALC);
                EXPECT_EQ(NewMessages(), expected) << "Calc";
                ExpectNumberTextEverywhere(calc);
                if (!tooWide && reads != Reads::Rejected) {
                    EXPECT_EQ(Text(calc, id).toStdString(), AcceptedDisplay(reads));
                }

                // Clear reads nothing and shows the opening values again.
                Paste(calc, id, hostile.bytes);
                Click(calc, IDC_CALC_CLEAR);
                EXPECT_TRUE(NewMessages().empty()) << "Clear";
                ExpectNumberTextEverywhere(calc);
                EXPECT_EQ(Text(calc, id), id == IDC_CALC_BARS ? "1" : "0");
            }
        }
    });
}

// The sample length fields take digits only: the one text of digits goes in, and its first
// 31 characters (1e30) become a position. The others are refused whole at the paste.
TEST_F(HostileTextTest, SampleLengthFields) {
    RunCalc([&](QDialog* calc) {
        for (const int id : {IDC_SAMPLE_START, IDC_SAMPLE_END}) {
            for (const HostileText& hostile : kHostile) {
                SCOPED_TRACE(testing::Message() << "control " << id << ", " << hostile.name);
                const bool digits = !HasNonDigit(PastedText(hostile.bytes));
                WhenOpen(kSampleLengthTemplateId, [&](QDialog* dialog) {
                    const QString before = Text(dialog, id);
                    Paste(dialog, id, hostile.bytes);
                    EXPECT_EQ(Text(dialog, id), digits ? PastedText(hostile.bytes) : before);
                    PressKeyIn(dialog, Qt::Key_Return); // OK: a save that succeeds
                });
                Click(calc, IDC_CALC_SAMPLE_LENGTH);
                EXPECT_TRUE(NewMessages().empty());
                // The length is end - start, 0 when negative: 1e30 as the end shows as the
                // sample's bytes, as the start it gives 0.
                const bool end = id == IDC_SAMPLE_END;
                EXPECT_EQ(Text(calc, IDC_CALC_SAMPLE_BYTES).toStdString(),
                          digits && end ? "1e+030" : "0");

                Click(calc, IDC_CALC_CALC);
                EXPECT_TRUE(NewMessages().empty()) << "Calc";
                ExpectNumberTextEverywhere(calc);
                Click(calc, IDC_CALC_CLEAR);
                EXPECT_TRUE(NewMessages().empty()) << "Clear";
                ExpectNumberTextEverywhere(calc);
            }
        }
    });
}

// The pitch modification fields are integer fields that scroll: every text goes in. OK saves
// twice, so a rejected text shows its message twice and the dialog stays open; the one long
// text of digits saturates at 2147483647.
TEST_F(HostileTextTest, PitchModificationFields) {
    RunCalc([&](QDialog* calc) {
        for (const int id : {IDC_PITCH_SEMITONES, IDC_PITCH_CENTS}) {
            for (const HostileText& hostile : kHostile) {
                SCOPED_TRACE(testing::Message() << "control " << id << ", " << hostile.name);
                const bool rejected = hostile.asInt == Reads::Rejected;
                WhenOpen(kPitchModTemplateId, [&](QDialog* dialog) {
                    Paste(dialog, id, hostile.bytes);
                    EXPECT_EQ(Text(dialog, id), PastedText(hostile.bytes));
                    PressKeyIn(dialog, Qt::Key_Return);
                    if (rejected) {
                        const QString message =
                            Refusal(kMsgInteger, id == IDC_PITCH_SEMITONES ? "Semitones" : "Cents");
                        EXPECT_EQ(NewMessages(), (std::vector<QString>{message, message}));
                        ASSERT_EQ(ActiveDialog(kPitchModTemplateId), dialog);
                        PressKeyIn(dialog, Qt::Key_Escape);
                    }
                });
                Click(calc, IDC_CALC_PITCH_MOD);
                EXPECT_TRUE(NewMessages().empty());
                const PitchCompensation& pitch = m_pitchModDlg.Values();
                const int held = id == IDC_PITCH_SEMITONES ? pitch.m_nSemitones : pitch.m_nCents;
                EXPECT_EQ(held, rejected ? 0 : 2147483647);

                Click(calc, IDC_CALC_CALC);
                EXPECT_TRUE(NewMessages().empty()) << "Calc";
                ExpectNumberTextEverywhere(calc);
                // Clear also sets the pitch modification back to 0 for the next row.
                Click(calc, IDC_CALC_CLEAR);
                EXPECT_TRUE(NewMessages().empty()) << "Clear";
                ExpectNumberTextEverywhere(calc);
            }
        }
    });
}

} // namespace
} // namespace tq::test
