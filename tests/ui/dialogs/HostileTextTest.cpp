// Hostile text pasted into every input field of the three dialogs: very long text, control
// characters, invalid UTF-8, overflowing exponents, words, hexadecimal, a decimal comma and
// blanks. Calc, Clear and both "X" buttons are pressed with it in place (the side dialogs' OK
// with it in theirs). Nothing crashes, every message is the one the field exchange gives for
// what the field holds, and every number shown afterwards is written by the number text.
#include "CalcWindowFixture.h"
#include "ui/text/NumberText.h"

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
    {"DecimalComma", "1,5", Reads::Rejected, Reads::Rejected},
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
        {1000, [](V v) { return v.m_fPitchSourceBpm; }},
        {1001, [](V v) { return v.m_fPitchTargetBpm; }},
        {1002, [](V v) { return v.m_fPitchCents; }},
        {1006, [](V v) { return v.m_fBarSeconds; }},
        {1004, [](V v) { return v.m_fBarBpm; }},
        {1013, [](V v) { return v.m_fBarLength; }},
        {1014, [](V v) { return v.m_fBarLengthBpm; }},
        {1016, [](V v) { return v.m_fStretchSourceBpm; }},
        {1017, [](V v) { return v.m_fStretchTargetBpm; }},
        {1018, [](V v) { return v.m_fStretchPercent; }},
        {1010, [](V v) { return v.m_fDelayBpm; }},
        {1011, [](V v) { return v.m_fDelay[0]; }},
        {1012, [](V v) { return v.m_fDelay[1]; }},
        {1019, [](V v) { return v.m_fDelay[2]; }},
        {1020, [](V v) { return v.m_fDelay[3]; }},
        {1021, [](V v) { return v.m_fDelay[4]; }},
        {1022, [](V v) { return v.m_fDelay[5]; }},
        {1023, [](V v) { return v.m_fDelay[6]; }},
        {1024, [](V v) { return v.m_fDelay[7]; }},
        {1025, [](V v) { return v.m_fDelay[8]; }},
        {1026, [](V v) { return v.m_fDelay[9]; }},
        {1028, [](V v) { return v.m_fWavSeconds; }},
        {1031, [](V v) { return v.m_fWavSize; }},
        {1034, [](V v) { return v.m_fLfoBpm; }},
        {1035, [](V v) { return v.m_fLfoHz; }},
        {1036, [](V v) { return v.m_fSampleBytes; }},
        {1041, [](V v) { return v.m_fBars; }},
        {1040, [](V v) { return v.m_fSampleBpm; }},
        {1047, [](V v) { return v.m_fLfoRate; }},
    };
    return fields;
}

// The calculator's input fields: plain float fields, and the number of bars with its range
// check of 1 to 100. None scrolls, so none takes text wider than itself.
constexpr int kCalcInputs[] = {1000, 1001, 1004, 1016, 1017, 1013, 1010, 1028, 1034, 1036, 1041};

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
// range is 1 to 100, the range message for any number read (an infinity, or 1e30).
std::vector<QString> CalcSaveMessages(int id, Reads reads) {
    if (reads == Reads::Rejected) {
        return {kMsgNumber};
    }
    if (id == 1041) {
        return {kMsgBars};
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
        for (const int id : kCalcInputs) {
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
                    tooWide ? std::vector<QString>{} : CalcSaveMessages(id, reads);

                // "X" of the sample length: a save, then the dialog, closed with Escape.
                WhenOpen(kSampleLengthTemplateId,
                         [](QDialog* dialog) { PressKeyIn(dialog, Qt::Key_Escape); });
                Click(calc, 1043);
                EXPECT_EQ(NewMessages(), expected) << "sample length X";

                // "X" of the pitch modification: a save, then the dialog.
                Paste(calc, id, hostile.bytes);
                WhenOpen(kPitchModTemplateId,
                         [](QDialog* dialog) { PressKeyIn(dialog, Qt::Key_Escape); });
                Click(calc, 1044);
                EXPECT_EQ(NewMessages(), expected) << "pitch modification X";

                // Calc: a save, the pass and a load; every number is shown by the number text.
                Paste(calc, id, hostile.bytes);
                Click(calc, 1003);
                EXPECT_EQ(NewMessages(), expected) << "Calc";
                ExpectNumberTextEverywhere(calc);
                if (!tooWide && reads != Reads::Rejected) {
                    EXPECT_EQ(Text(calc, id).toStdString(), AcceptedDisplay(reads));
                }

                // Clear reads nothing and shows the opening values again.
                Paste(calc, id, hostile.bytes);
                Click(calc, 1009);
                EXPECT_TRUE(NewMessages().empty()) << "Clear";
                ExpectNumberTextEverywhere(calc);
                EXPECT_EQ(Text(calc, id), id == 1041 ? "1" : "0");
            }
        }
    });
}

// The sample length fields take digits only: the one text of digits goes in, and its first
// 31 characters (1e30) become a position. The others are refused whole at the paste.
TEST_F(HostileTextTest, SampleLengthFields) {
    RunCalc([&](QDialog* calc) {
        for (const int id : {1044, 1045}) {
            for (const HostileText& hostile : kHostile) {
                SCOPED_TRACE(testing::Message() << "control " << id << ", " << hostile.name);
                const bool digits = !HasNonDigit(PastedText(hostile.bytes));
                WhenOpen(kSampleLengthTemplateId, [&](QDialog* dialog) {
                    const QString before = Text(dialog, id);
                    Paste(dialog, id, hostile.bytes);
                    EXPECT_EQ(Text(dialog, id), digits ? PastedText(hostile.bytes) : before);
                    PressKeyIn(dialog, Qt::Key_Return); // OK: a save that succeeds
                });
                Click(calc, 1043);
                EXPECT_TRUE(NewMessages().empty());
                // The length is end - start, 0 when negative: 1e30 as the end shows as the
                // sample's bytes, as the start it gives 0.
                const bool end = id == 1045;
                EXPECT_EQ(Text(calc, 1036).toStdString(), digits && end ? "1e+030" : "0");

                Click(calc, 1003);
                EXPECT_TRUE(NewMessages().empty()) << "Calc";
                ExpectNumberTextEverywhere(calc);
                Click(calc, 1009);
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
        for (const int id : {1047, 1002}) {
            for (const HostileText& hostile : kHostile) {
                SCOPED_TRACE(testing::Message() << "control " << id << ", " << hostile.name);
                const bool rejected = hostile.asInt == Reads::Rejected;
                WhenOpen(kPitchModTemplateId, [&](QDialog* dialog) {
                    Paste(dialog, id, hostile.bytes);
                    EXPECT_EQ(Text(dialog, id), PastedText(hostile.bytes));
                    PressKeyIn(dialog, Qt::Key_Return);
                    if (rejected) {
                        EXPECT_EQ(NewMessages(), (std::vector<QString>{kMsgInteger, kMsgInteger}));
                        ASSERT_EQ(ActiveDialog(kPitchModTemplateId), dialog);
                        PressKeyIn(dialog, Qt::Key_Escape);
                    }
                });
                Click(calc, 1044);
                EXPECT_TRUE(NewMessages().empty());
                const PitchCompensation& pitch = m_pitchModDlg.Values();
                const int held = id == 1047 ? pitch.m_nSemitones : pitch.m_nCents;
                EXPECT_EQ(held, rejected ? 0 : 2147483647);

                Click(calc, 1003);
                EXPECT_TRUE(NewMessages().empty()) << "Calc";
                ExpectNumberTextEverywhere(calc);
                // Clear also sets the pitch modification back to 0 for the next row.
                Click(calc, 1009);
                EXPECT_TRUE(NewMessages().empty()) << "Clear";
                ExpectNumberTextEverywhere(calc);
            }
        }
    });
}

} // namespace
} // namespace tq::test
