// One calculation pass as the user starts it: a click on Calc, which saves all forty entries of the
// calculator window into its record, runs the calculation and loads every field back.
// Runs on the offscreen platform with real widgets.
#include "ui/dialogs/CalcDlg.h"
#include "ui/dialogs/PitchModDlg.h"
#include "ui/dialogs/SampleLengthDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QWidget* g_window = nullptr;

void BM_OnCalc(benchmark::State& state) {
    auto* calc = g_window->findChild<QPushButton*>(QStringLiteral("1003"));
    for (auto _ : state) {
        calc->click();
    }
    benchmark::DoNotOptimize(g_window->findChild<QLineEdit*>(QStringLiteral("1002"))->text());
}
BENCHMARK(BM_OnCalc)->Unit(benchmark::kMicrosecond);

// The same with every input field holding text the pass must read, convert and write back.
void BM_OnCalcAllInputs(benchmark::State& state) {
    const char* inputs[][2] = {{"1000", "120"}, {"1001", "125"},   {"1004", "120"}, {"1013", "2"},
                               {"1016", "120"}, {"1017", "125"},   {"1010", "120"}, {"1028", "1"},
                               {"1034", "120"}, {"1036", "44100"}, {"1041", "2"}};
    for (const auto& [name, text] : inputs) {
        g_window->findChild<QLineEdit*>(QString::fromLatin1(name))
            ->setText(QString::fromLatin1(text));
    }
    BM_OnCalc(state);
}
BENCHMARK(BM_OnCalcAllInputs)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (FILE* ini = std::fopen(
            (config.path() + QStringLiteral("/tq.ini")).toLocal8Bit().constData(), "w")) {
        std::fputs("[TQ]\nSplashOn=1\n", ini); // no splash over the window
        std::fclose(ini);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    tq::CPitchModDlg pitchModDlg;
    tq::CSampleLengthDlg sampleLengthDlg;
    tq::CCalcDlg dlg(pitchModDlg, sampleLengthDlg);
    QTimer::singleShot(0, [] {
        g_window = QApplication::activeModalWidget();
        benchmark::RunSpecifiedBenchmarks();
        g_window->close();
    });
    dlg.DoModal();
    benchmark::Shutdown();
    return 0;
}
