// A calculator window with its two side dialogs, run in a settings folder of its own with every
// message box answered and recorded.
#pragma once

#include "res/CalcTemplate.h"
#include "res/SideTemplates.h"
#include "support/DialogDriver.h"
#include "support/DialogScript.h"
#include "support/MessageBoxAnswerer.h"
#include "support/QtPrinters.h"
#include "support/RowName.h"
#include "support/SettingsFolder.h"
#include "ui/dialogs/CalcDlg.h"
#include "ui/dialogs/PitchModDlg.h"
#include "ui/dialogs/SampleLengthDlg.h"
#include "worker/SoundFileClient.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tq::test {

inline constexpr int kCalcTemplateId = 102;
inline constexpr int kSampleLengthTemplateId = 132;
inline constexpr int kPitchModTemplateId = 133;

// A settings file with the splash already shown.
inline constexpr const char* kIniSplashShown = "[TQ]\nSplashOn=1\n";
inline constexpr const char* kIniCents = "[TQ]\nSplashOn=1\nCentCheck=0\n";
inline constexpr const char* kIniCentBase = "[TQ]\nSplashOn=1\nCentCheck=1\n";

class CalcWindowTest : public ::testing::Test {
protected:
    CalcWindowTest() {
        m_settings.emplace(kIniSplashShown);
        m_calc.UseSampleReader(TestReader());
    }

    // The worker program of this build; one second of processor time per header.
    static worker::WorkerOptions TestReader() {
        worker::WorkerOptions options;
        options.program = TQ_TEST_WORKER;
        options.cpuSeconds = 1;
        return options;
    }

    // Lets the event loop run until a sound file being read has been answered (and shown).
    void WaitForLoad() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_calc.SampleLoading() && std::chrono::steady_clock::now() < deadline) {
            QTest::qWait(2);
        }
        EXPECT_FALSE(m_calc.SampleLoading()) << "no answer from the worker";
        ProcessEvents();
    }

    // Starts the test over with this settings file.
    void UseSettings(const std::string& iniText) {
        m_settings.reset();
        m_settings.emplace(iniText);
    }

    // Runs the calculator window with the script acting in it, then closes it with Escape, or
    // with its close box when the script ended just after a load (Escape then stays in the window).
    int RunCalc(const std::function<void(QDialog*)>& script) {
        const int result = RunScript(m_calc, [script](QDialog* calc) {
            script(calc);
            if (ActiveDialog(kCalcTemplateId) == calc) {
                PressKeyIn(calc, Qt::Key_Escape);
            }
            if (ActiveDialog(kCalcTemplateId) == calc) {
                calc->close();
            }
        });
        EXPECT_NE(result, kLeftOpen) << "something in front kept the calculator window open";
        return result;
    }

    std::vector<QString> Messages() const { return m_boxes.Texts(); }

    std::optional<SettingsFolder> m_settings;
    MessageBoxAnswerer m_boxes;
    CPitchModDlg m_pitchModDlg;
    CSampleLengthDlg m_sampleLengthDlg;
    CCalcDlg m_calc{m_pitchModDlg, m_sampleLengthDlg};
};

inline const QString kMsgNumber = QStringLiteral("Please enter a number.");
inline const QString kMsgInteger = QStringLiteral("Please enter an integer.");
// From one beat (a quarter of a bar) up.
inline const QString kMsgBars = QStringLiteral("Please enter a number between 0.25 and 100.");

// A refusal as the box shows it: the system's sentence, then the field by its accessible name.
inline QString Refusal(const QString& sentence, const QString& field) {
    return sentence + QStringLiteral("\n\nField: ") + field;
}
inline const QString kSourceBpmField = QStringLiteral("Source Bpm, Pitch to new Bpm");
inline const QString kBarsField = QStringLiteral("Number of bars, Bytes -> Bpm");

} // namespace tq::test
