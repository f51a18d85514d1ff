// The calculator window's input at its edges: an arrow of the up-down held while a message
// opens, mnemonics followed at once by more keys or clicks, and the tool-tip wrapper after a
// run.
#include "CalcWindowFixture.h"

#include <QTest>
#include <QWindow>

namespace tq::test {
namespace {

// Holding the up arrow, Enter calculates with an unreadable source tempo: the message opens
// over the window and takes the mouse from the up-down. Once the message has gone the number
// of bars must not go on climbing.
TEST_F(CalcWindowTest, HeldUpArrowStopsWhenAMessageOpens) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "abc");
        QWidget* upDown = Control(calc, IDC_CALC_BARS_SPIN);
        ASSERT_NE(upDown, nullptr);
        const QPoint upArrow = upDown->mapTo(calc, QPoint(upDown->width() / 2, 2));
        // Through the window system, which then knows that the left button is held.
        QTest::mousePress(calc->windowHandle(), Qt::LeftButton, Qt::NoModifier, upArrow);
        ASSERT_EQ(Text(calc, IDC_CALC_BARS), "2") << "the press steps once from the opening 1";
        PressKeyIn(calc, Qt::Key_Return); // the message is answered at once
        const QString afterMessage = Text(calc, IDC_CALC_BARS);
        // Longer than the first repeat's delay (400 ms) and several repeats (80 ms) after it.
        QTest::qWait(800);
        EXPECT_EQ(Text(calc, IDC_CALC_BARS), afterMessage);
        QTest::mouseRelease(calc->windowHandle(), Qt::LeftButton, Qt::NoModifier, upArrow);
    });
    EXPECT_EQ(Messages(), std::vector<QString>{Refusal(kMsgNumber, kSourceBpmField)});
}

// Longer than any delayed click could wait.
constexpr int kSettleMs = 300;

// Alt+C clears at once: "77" typed straight after it stays in the field.
TEST_F(CalcWindowTest, ClearMnemonicClicksBeforeTheNextKeys) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_DELAY_BPM, "120");
        PressKeyIn(calc, Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "0") << "Clear has run";
        ASSERT_EQ(FocusedId(calc), IDC_CALC_DELAY_BPM);
        QTest::keyClick(calc->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(calc->focusWidget(), "77");
        QTest::qWait(kSettleMs);
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "77");
    });
    EXPECT_TRUE(Messages().empty());
}

// Alt+L calculates with the text as it stands: a "9" typed straight after it comes too late
// to be read (1259 would be read if the click came after it).
TEST_F(CalcWindowTest, CalcMnemonicReadsTheFieldsBeforeTheNextKeys) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "120");
        Type(calc, IDC_CALC_PITCH_TARGET_BPM, "125");
        PressKeyIn(calc, Qt::Key_L, Qt::AltModifier);
        ASSERT_EQ(FocusedId(calc), IDC_CALC_PITCH_TARGET_BPM);
        QTest::keyClick(calc->focusWidget(), Qt::Key_End);
        QTest::keyClicks(calc->focusWidget(), "9");
        QTest::qWait(kSettleMs);
        EXPECT_EQ(m_calc.Values().m_fPitchTargetBpm, 125.0f);
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "1259")
            << "the 9 is typed after the calculation";
    });
    EXPECT_TRUE(Messages().empty());
}

// Alt+C and then at once a click on the "X" of the sample length: Clear has run before the
// dialog opens, and nothing runs behind it while it is open.
TEST_F(CalcWindowTest, ClearMnemonicRunsBeforeADialogOpens) {
    QString atOpening;
    QString afterWaiting;
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_DELAY_BPM, "120");
        WhenOpen(kSampleLengthTemplateId, [&](QDialog* dialog) {
            atOpening = Text(calc, IDC_CALC_DELAY_BPM);
            QTest::qWait(kSettleMs);
            afterWaiting = Text(calc, IDC_CALC_DELAY_BPM);
            PressKeyIn(dialog, Qt::Key_Escape);
        });
        PressKeyIn(calc, Qt::Key_C, Qt::AltModifier);
        Click(calc, IDC_CALC_SAMPLE_LENGTH);
    });
    EXPECT_EQ(atOpening, "0");
    EXPECT_EQ(afterWaiting, "0");
    EXPECT_TRUE(Messages().empty());
}

// The tool-tip wrapper lets go of the window when the run ends, as the exchange's wrappers do.
TEST_F(CalcWindowTest, ToolTipWrapperLetsGoAfterTheRun) {
    RunCalc([&](QDialog*) { EXPECT_TRUE(m_calc.ToolTip().IsAttached()); });
    EXPECT_FALSE(m_calc.ToolTip().IsAttached());
    // A second run attaches it again.
    RunCalc([&](QDialog*) { EXPECT_TRUE(m_calc.ToolTip().IsAttached()); });
    EXPECT_FALSE(m_calc.ToolTip().IsAttached());
}

} // namespace
} // namespace tq::test
