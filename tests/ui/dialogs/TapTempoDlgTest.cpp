// The Tap tempo dialog on real widgets: taps by Space, Enter, T and the mouse, timed by the
// timestamps of their events, which a test clock writes; and the tempo going into the
// calculator window's field that had the focus, followed by Calc.
//
// Expected tempos and spreads come from Python over the tap times in seconds:
//   b, a = statistics.linear_regression(range(n), ts); bpm = 60 / b   ("%.6g" as the field shows)
//   spread = 60 * sqrt(sum((t - a - b * i) ** 2) / (n - 2) / sum((i - (n - 1) / 2) ** 2)) / b ** 2
// rounded to two significant digits, no finer than 0.01.
#include "CalcWindowFixture.h"

#include "res/TapTempoTemplate.h"
#include "text/NumberText.h"
#include "ui/dialogs/TapTempoDlg.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

namespace tq::test {
namespace {

constexpr int kTapTempoTemplateId = 134;
constexpr int kTap = IDC_TAP_BUTTON;
constexpr int kTempoField = IDC_TAP_TEMPO;
constexpr int kInfo = IDC_TAP_INFO;
const QString kHint = QStringLiteral("Tap the beat: Space, Enter, T or a click on Tap.");

enum class How { Space, Enter, T, Click };

QString KeyText(int key) {
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_T:
        return QStringLiteral("t");
    default:
        return {};
    }
}

// A key press and its release as the window system hands them over: to the window's focus,
// through the application, stamped with the test clock's time. The handler runs at once, so
// only the stamp can give the taps their spacing.
void KeyAt(QWidget* window, int key, quint64 ms, bool autoRepeat = false, bool release = true) {
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, KeyText(key), autoRepeat);
    press.setTimestamp(ms);
    QApplication::sendEvent(target, &press);
    if (release) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, KeyText(key), false);
        up.setTimestamp(ms + 90);
        QApplication::sendEvent(target, &up);
    }
}

void ClickAtTime(QWidget* widget, quint64 ms) {
    const QPointF pos = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    press.setTimestamp(ms);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    release.setTimestamp(ms + 70);
    QApplication::sendEvent(widget, &release);
}

void TapAt(QWidget* dialog, How how, quint64 ms) {
    switch (how) {
    case How::Space:
        KeyAt(dialog, Qt::Key_Space, ms);
        break;
    case How::Enter:
        KeyAt(dialog, Qt::Key_Return, ms);
        break;
    case How::T:
        KeyAt(dialog, Qt::Key_T, ms);
        break;
    case How::Click:
        ClickAtTime(Control(dialog, kTap), ms);
        break;
    }
}

void TapSeries(QWidget* dialog, How how, const std::vector<quint64>& times) {
    for (const quint64 ms : times) {
        TapAt(dialog, how, ms);
    }
}

struct TapRow {
    const char* name;
    How how;
    std::vector<quint64> times; // milliseconds
    const char* tempo;          // the field's text
    const char* info;
    friend void PrintTo(const TapRow& row, std::ostream* out) { *out << row.name; }
};

const TapRow kTapRows[] = {
    {"SpaceAt120", How::Space, {0, 500, 1000, 1500}, "120", "4 taps, \u00b1 0 bpm"},
    {"EnterAt100", How::Enter, {0, 600, 1200}, "100", "3 taps, \u00b1 0 bpm"},
    // 90.009 bpm, spread 0.0191 bpm: 90 lies 0.009 away, within two spreads, so 90.
    {"LetterTAt90", How::T, {0, 667, 1333, 2000}, "90", "4 taps, \u00b1 0.02 bpm"},
    {"ClickAt150", How::Click, {0, 400, 800}, "150", "3 taps, \u00b1 0 bpm"},
    // 120.12012 bpm, spread 0.6475 bpm: 120 lies within two spreads.
    {"SpaceWithJitter", How::Space, {0, 510, 990, 1505, 2000}, "120", "5 taps, \u00b1 0.65 bpm"},
    {"TwoTapsGiveTheFirstFigure", How::Space, {1000, 1500}, "120", "2 taps"},
    {"OneTapGivesNoFigure", How::Space, {0}, "", "1 tap"},
    // Stamps near the end of a 32-bit millisecond clock.
    {"LargeTimestamps",
     How::Space,
     {4294960000, 4294960500, 4294961000},
     "120",
     "3 taps, \u00b1 0 bpm"},
};

class TapTempoTapsTest : public ::testing::TestWithParam<TapRow> {
protected:
    SettingsFolder m_settings;
    MessageBoxAnswerer m_boxes;
};

TEST_P(TapTempoTapsTest, TapsGiveTheTempo) {
    const TapRow& row = GetParam();
    CTapTempoDlg dialog;
    const int result = RunScript(dialog, [&](QDialog* tap) {
        TapSeries(tap, row.how, row.times);
        EXPECT_EQ(Text(tap, kTempoField).toStdString(), row.tempo);
        EXPECT_EQ(Text(tap, kInfo).toStdString(), row.info);
        EXPECT_EQ(FocusedId(tap), kTap) << "tapping leaves the focus on Tap";
        Click(tap, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const std::optional<float> tempo = dialog.Tempo();
    ASSERT_EQ(tempo.has_value(), *row.tempo != '\0');
    if (tempo.has_value()) {
        EXPECT_EQ(FloatToFieldText(*tempo), row.tempo);
    }
    EXPECT_TRUE(m_boxes.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Taps, TapTempoTapsTest, ::testing::ValuesIn(kTapRows), RowName());

class TapTempoDialogTest : public ::testing::Test {
protected:
    int Run(const std::function<void(QDialog*)>& script) { return RunScript(m_dialog, script); }
    SettingsFolder m_settings;
    MessageBoxAnswerer m_boxes;
    CTapTempoDlg m_dialog;
};

TEST_F(TapTempoDialogTest, OpensWithTapFocusedAndNoFigure) {
    const int result = Run([](QDialog* tap) {
        EXPECT_EQ(tap->windowTitle(), "Tap tempo");
        EXPECT_EQ(FocusedId(tap), kTap);
        auto* button = Control<QPushButton>(tap, kTap);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isDefault());
        EXPECT_EQ(button->text(), "Tap");
        auto* field = Control<QLineEdit>(tap, kTempoField);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->text(), "");
        EXPECT_EQ(Text(tap, kInfo), kHint);
        PressKeyIn(tap, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(m_dialog.Tempo().has_value());
}

// A key held down repeats its press; only the first is a tap.
TEST_F(TapTempoDialogTest, HeldKeyTapsOnce) {
    Run([](QDialog* tap) {
        KeyAt(tap, Qt::Key_Space, 0, false, false);
        KeyAt(tap, Qt::Key_Space, 30, true, false);
        KeyAt(tap, Qt::Key_Space, 60, true);
        KeyAt(tap, Qt::Key_Space, 500);
        EXPECT_EQ(Text(tap, kTempoField), "120");
        EXPECT_EQ(Text(tap, kInfo), "2 taps");
        Click(tap, IDOK);
    });
}

// The window system repeats a held key as a release and a press with one timestamp. On a busy
// machine the toolkit may not see the press queued behind the release and leaves the pair
// unmarked; the equal stamps still make it a repeat. A release and a press of another key, or
// of the same key at another time, are real presses.
TEST_F(TapTempoDialogTest, RepeatWithoutItsFlagTapsOnceToo) {
    const auto send = [](QWidget* tap, QEvent::Type type, int key, quint64 ms) {
        QWidget* target = tap->focusWidget() != nullptr ? tap->focusWidget() : tap;
        QKeyEvent event(type, key, Qt::NoModifier, KeyText(key), false);
        event.setTimestamp(ms);
        QApplication::sendEvent(target, &event);
    };
    Run([&](QDialog* tap) {
        send(tap, QEvent::KeyPress, Qt::Key_T, 1000);
        for (const quint64 ms : {1500, 1530, 1560, 1590}) { // held: 500 ms, then 30 ms apart
            send(tap, QEvent::KeyRelease, Qt::Key_T, ms);
            send(tap, QEvent::KeyPress, Qt::Key_T, ms);
        }
        send(tap, QEvent::KeyRelease, Qt::Key_T, 1700);
        EXPECT_EQ(Text(tap, kInfo), "1 tap");
        EXPECT_EQ(Text(tap, kTempoField), "");
        // Let go and pressed again at 2000 ms: a tap, one beat of 1000 ms.
        send(tap, QEvent::KeyPress, Qt::Key_T, 2000);
        send(tap, QEvent::KeyRelease, Qt::Key_T, 2100);
        EXPECT_EQ(Text(tap, kInfo), "2 taps");
        EXPECT_EQ(Text(tap, kTempoField), "60"); // 1000 to 2000 ms
        // A release of Space and a press of T with one stamp: T is pressed, a tap.
        send(tap, QEvent::KeyRelease, Qt::Key_Space, 3000);
        send(tap, QEvent::KeyPress, Qt::Key_T, 3000);
        EXPECT_EQ(Text(tap, kInfo), "3 taps, \u00b1 0 bpm");
        EXPECT_EQ(Text(tap, kTempoField), "60");
        Click(tap, IDOK);
    });
}

// A pause starts a new series; the figure of the last one stays until the new one has its own.
TEST_F(TapTempoDialogTest, NewSeriesKeepsTheLastFigureUntilItHasItsOwn) {
    Run([](QDialog* tap) {
        TapSeries(tap, How::Space, {0, 500, 1000});
        KeyAt(tap, Qt::Key_Space, 4000);
        EXPECT_EQ(Text(tap, kTempoField), "120");
        EXPECT_EQ(Text(tap, kInfo), "1 tap");
        KeyAt(tap, Qt::Key_Space, 4600);
        EXPECT_EQ(Text(tap, kTempoField), "100");
        EXPECT_EQ(Text(tap, kInfo), "2 taps");
        Click(tap, IDOK);
    });
    ASSERT_TRUE(m_dialog.Tempo().has_value());
    EXPECT_EQ(*m_dialog.Tempo(), 100.0f);
}

// Enter and Space on OK or Cancel press that button and are no taps.
TEST_F(TapTempoDialogTest, KeysOnOtherButtonsPressThem) {
    const int ok = Run([](QDialog* tap) {
        TapSeries(tap, How::Space, {0, 500});
        PressKeyIn(tap, Qt::Key_Tab);
        ASSERT_EQ(FocusedId(tap), IDOK);
        KeyAt(tap, Qt::Key_Return, 1000);
    });
    EXPECT_EQ(ok, IDOK);
    ASSERT_TRUE(m_dialog.Tempo().has_value());
    EXPECT_EQ(*m_dialog.Tempo(), 120.0f);

    const int cancel = Run([](QDialog* tap) {
        EXPECT_EQ(Text(tap, kTempoField), "") << "every opening counts afresh";
        TapSeries(tap, How::Space, {0, 500});
        PressKeyIn(tap, Qt::Key_Tab);
        PressKeyIn(tap, Qt::Key_Tab);
        ASSERT_EQ(FocusedId(tap), IDCANCEL);
        KeyAt(tap, Qt::Key_Space, 1000);
    });
    EXPECT_EQ(cancel, IDCANCEL);
}

// --- From the calculator window ---------------------------------------------------------------

// Opens the dialog with Ctrl+T where the calculator's focus is, taps 120 bpm and presses OK.
void TapIntoCalculator(QDialog* calc, bool ok = true, std::vector<quint64> times = {0, 500, 1000}) {
    WhenOpen(kTapTempoTemplateId, [ok, times](QDialog* tap) {
        TapSeries(tap, How::Space, times);
        Click(tap, ok ? IDOK : IDCANCEL);
    });
    PressKeyIn(calc, Qt::Key_T, Qt::ControlModifier);
}

struct TargetRow {
    const char* name;
    int focused;           // the calculator's field with the focus at Ctrl+T
    int other;             // a field typed first (0: none)
    const char* otherText; // its text
    int filled;            // the field that receives the tempo
    int result;            // a result Calc computes from it
    const char* resultText;
    friend void PrintTo(const TargetRow& row, std::ostream* out) { *out << row.name; }
};

// Results by hand, at 120 bpm and in cents: an octave is 1200 cents; a bar of 4/4 lasts
// 4 * 0.5 s; equal tempos stretch by 100 %; a quarter note lasts 60000 / 120 ms; the LFO runs at
// 120 / 60 Hz.
const TargetRow kTargetRows[] = {
    {"PitchSource", IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_PITCH_TARGET_BPM, "240",
     IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_PITCH_CENTS, "1200"},
    {"PitchTarget", IDC_CALC_PITCH_TARGET_BPM, IDC_CALC_PITCH_SOURCE_BPM, "60",
     IDC_CALC_PITCH_TARGET_BPM, IDC_CALC_PITCH_CENTS, "1200"},
    {"StretchSource", IDC_CALC_STRETCH_SOURCE_BPM, IDC_CALC_STRETCH_TARGET_BPM, "120",
     IDC_CALC_STRETCH_SOURCE_BPM, IDC_CALC_STRETCH_PERCENT, "100"},
    {"StretchTarget", IDC_CALC_STRETCH_TARGET_BPM, IDC_CALC_STRETCH_SOURCE_BPM, "120",
     IDC_CALC_STRETCH_TARGET_BPM, IDC_CALC_STRETCH_PERCENT, "100"},
    {"LengthOfOneBar", IDC_CALC_BAR_BPM, 0, "", IDC_CALC_BAR_BPM, IDC_CALC_BAR_SECONDS, "2"},
    {"DelayBpm", IDC_CALC_DELAY_BPM, 0, "", IDC_CALC_DELAY_BPM, IDC_CALC_DELAY_4TH, "500"},
    {"LfoBpm", IDC_CALC_LFO_BPM, 0, "", IDC_CALC_LFO_BPM, IDC_CALC_LFO_HZ, "2"},
    {"WavSecondsGoesToDelay", IDC_CALC_WAV_SECONDS, 0, "", IDC_CALC_DELAY_BPM, IDC_CALC_DELAY_4TH,
     "500"},
    {"BarLengthGoesToDelay", IDC_CALC_BAR_LENGTH, 0, "", IDC_CALC_DELAY_BPM, IDC_CALC_DELAY_4TH,
     "500"},
};

class TapTempoTargetTest : public CalcWindowTest,
                           public ::testing::WithParamInterface<TargetRow> {};

TEST_P(TapTempoTargetTest, OkFillsTheFocusedTempoInputAndCalculates) {
    const TargetRow& row = GetParam();
    UseSettings(kIniCents);
    RunCalc([&](QDialog* calc) {
        if (row.other != 0) {
            Type(calc, row.other, row.otherText);
        }
        Click(calc, row.focused);
        ASSERT_EQ(FocusedId(calc), row.focused);
        TapIntoCalculator(calc);
        EXPECT_EQ(Text(calc, row.filled), "120");
        EXPECT_EQ(Text(calc, row.result).toStdString(), row.resultText);
        if (row.other != 0) {
            EXPECT_EQ(Text(calc, row.other).toStdString(), row.otherText) << "typed text kept";
        }
    });
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_calc.Values().m_fDelayBpm, row.filled == IDC_CALC_DELAY_BPM ? 120.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Targets, TapTempoTargetTest, ::testing::ValuesIn(kTargetRows), RowName());

// Cancel, and OK before a figure, leave every field as typed and calculate nothing.
TEST_F(CalcWindowTest, TapTempoCancelChangesNothing) {
    RunCalc([&](QDialog* calc) {
        Type(calc, IDC_CALC_PITCH_SOURCE_BPM, "abc");
        Type(calc, IDC_CALC_DELAY_BPM, "90");
        TapIntoCalculator(calc, false);
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "90");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "abc");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "0");
        TapIntoCalculator(calc, true, {0});
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "90");
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_SOURCE_BPM), "abc");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "0");
        EXPECT_EQ(FocusedId(calc), IDC_CALC_DELAY_BPM) << "the focus goes back where it was";
    });
    EXPECT_TRUE(Messages().empty()) << "no field was read";
    EXPECT_EQ(m_calc.Values().m_fDelayBpm, 0.0f);
}

// "Tap tempo..." follows a separator, and the About entry stays last; with the focus on no tempo
// input the tempo goes to the delay calculator.
TEST_F(CalcWindowTest, TapTempoFromTheSystemMenu) {
    int opened = 0;
    RunCalc([&](QDialog* calc) {
        Click(calc, IDC_CALC_CENT_BASE); // the cent-base box: not a tempo input
        Click(calc, IDC_CALC_CENT_BASE);
        WhenOpen(kTapTempoTemplateId, [&](QDialog* tap) {
            ++opened;
            TapSeries(tap, How::Click, {0, 500, 1000, 1500});
            Click(tap, IDOK);
        });
        PickFromSystemMenu(calc, QStringLiteral("&Tap tempo...\tCtrl+T"),
                           [](const QList<QAction*>& actions, qsizetype tap) {
                               EXPECT_TRUE(tap > 0 && actions[tap - 1]->isSeparator());
                               EXPECT_EQ(actions.back()->text(), "&About TQ...") << "About last";
                           });
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_BPM), "120");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "500");
    });
    EXPECT_EQ(opened, 1);
}

// The tick "Use this tempo everywhere", set after the taps: OK puts 120 into every tempo input
// and calculates (a bar of 4/4 lasts 4 x 60 / 120 = 2 s, a quarter note 500 ms, the LFO runs at
// 120 / 60 = 2 Hz). The Tap... button opens the dialog.
TEST_F(CalcWindowTest, TapTempoTickPutsTheTempoEverywhere) {
    RunCalc([&](QDialog* calc) {
        WhenOpen(kTapTempoTemplateId, [](QDialog* tap) {
            TapSeries(tap, How::Space, {0, 500, 1000});
            Click(tap, IDC_TAP_EVERYWHERE);
            Click(tap, IDOK);
        });
        Click(calc, IDC_CALC_TAP);
        for (const int id : {IDC_CALC_PITCH_SOURCE_BPM, IDC_CALC_STRETCH_SOURCE_BPM,
                             IDC_CALC_BAR_BPM, IDC_CALC_DELAY_BPM, IDC_CALC_LFO_BPM}) {
            EXPECT_EQ(Text(calc, id), "120") << id;
        }
        EXPECT_EQ(Text(calc, IDC_CALC_PITCH_TARGET_BPM), "0");
        EXPECT_EQ(Text(calc, IDC_CALC_BAR_SECONDS), "2");
        EXPECT_EQ(Text(calc, IDC_CALC_DELAY_4TH), "500");
        EXPECT_EQ(Text(calc, IDC_CALC_LFO_HZ), "2");
    });
    EXPECT_TRUE(Messages().empty());
}

} // namespace
} // namespace tq::test
