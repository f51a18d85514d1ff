// The calculator window (template 102): eight calculators over one record. Calc saves every field
// into the record, runs the calculation pass and loads the results back; Clear resets; the two
// "X" buttons open the side dialogs that refine the bytes-to-tempo calculator.
#pragma once

#include "core/CalculatorValues.h"
#include "platform/Icon.h"
#include "tempo/TempoEstimate.h"
#include "ui/framework/Dialog.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tq::worker {
struct WorkerOptions;
struct SampleAnalysis;
} // namespace tq::worker

namespace tq {

class CDC;
class CPitchModDlg;
class CSampleLengthDlg;

class CCalcDlg : public CDialog {
public:
    // The side dialogs are the program's long-lived objects; their records outlive this window.
    CCalcDlg(CPitchModDlg& pitchModDlg, CSampleLengthDlg& sampleLengthDlg);
    ~CCalcDlg() override;

    const CalculatorValues& Values() const { return m_values; }
    const CToolTipCtrl& ToolTip() const { return m_toolTip; }

    // A sound file to load once the window is up (the program's command line).
    void OpenAtStart(std::string path) { m_startFile = std::move(path); }
    // How sound files are read (the worker program and its limits); the default finds the
    // installed worker.
    void UseSampleReader(const worker::WorkerOptions& options);
    // Whether a sound file is being read: the window goes on meanwhile.
    bool SampleLoading() const;
    // How long after a reading ended an Escape is still taken as meant for the reading (300 ms);
    // tests set it so that no press races the clock.
    void SetAfterLoadGrace(std::chrono::milliseconds grace) { m_afterLoadGrace = grace; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool PreTranslateMessage(const Message& message) override;
    bool OnInitDialog() override;
    void OnSysCommand(unsigned command) override;
    void OnPaint() override;
    void OnCommand(int id, Notification code) override;
    void OnCancel() override; // every way of closing: the values are remembered first
    void OnDropFiles(const std::vector<std::string>& paths) override;
    void OnTimer(unsigned id) override;
    void OnDestroy() override;

private:
    void OnCalc();
    void OnClear();
    void OnSampleLength();
    void OnCentBase();
    void ShowPitchUnits(); // the pitch figures' labels name the mode's units
    void OnPitchMod();
    void OnAbout();
    void OnTapTempo();
    void OnOnTop();
    void OnRemember();
    // The loaded sample's tempo an octave up or down (CalcSampleFile.cpp): its beats and bars
    // follow from its exact length, and the fields its load filled are filled again.
    void OnDoubleTempo() { MoveOctave(true); }
    void OnHalveTempo() { MoveOctave(false); }
    void MoveOctave(bool up);
    // The loaded sample's tempo into every tempo input of the window, then Calc.
    void OnEverywhere();
    void UseTempoEverywhere(float tempo);
    // The range the analysis of a sample file chooses within: the system menu's "Tempo range".
    void OnTempoRange(std::size_t index);
    void ShowTempoRange(); // the entry in force checked
    // The note under the tempo of a sample: the pitch modification in force, or nothing.
    void ShowPitchModification();
    void CheckFirstRunSplash(); // runs after a paint has finished, never inside it
    // Sample files (CalcSampleFile.cpp).
    void OnOpenSampleFile();
    // Reads the file and analyses its samples, the tempo chosen within `range` (by the analysis
    // itself unless given).
    void LoadSampleFile(const std::string& path, const tempo::TempoRange& range = {});
    void OnSampleReadable();
    void CancelSampleLoad();
    bool JustAfterSampleLoad() const; // within m_afterLoadGrace of a reading's end
    // `octave`: the same sample again at another octave, not a new load.
    void ShowSampleFile(const std::string& path, const worker::SampleAnalysis& analysis,
                        bool octave = false);
    // A load starts clean: no pitch modification, and the caption names the file.
    void StartSampleFile(const std::string& path);
    void EmptySamplePanel();    // no sample shown: after Clear and after a refused load
    void DrawWaveform(CDC& dc); // inside the paint

    CalculatorValues m_values;
    CSpinButtonCtrl m_spin; // IDC_CALC_BARS_SPIN, attached by the first exchange of the run
    CToolTipCtrl m_toolTip;
    const IconResource& m_hIcon;
    bool m_bSplashShown = false;   // the first-run splash opens at most once per run
    bool m_bOnTop = false;         // the window stays above the others ("Always on top")
    bool m_bRemember = true;       // the values are kept between runs ("Remember values")
    std::size_t m_nTempoRange = 0; // the entry of "Tempo range" in force; 0: Automatic
    tempo::TempoRange m_range;     // its tempos
    CPitchModDlg& m_pitchModDlg;
    CSampleLengthDlg& m_sampleLengthDlg;
    std::string m_startFile;
    // Escape pressed this soon after a reading ended was meant to cancel it, not to close the
    // window.
    std::chrono::milliseconds m_afterLoadGrace{300};
    class SampleLoad; // the reader and the wait for its answer (CalcSampleFile.cpp)
    std::unique_ptr<SampleLoad> m_load;
};

} // namespace tq
