// Sample files in the calculator window: dropped on it, chosen in the file dialog (the system
// menu's "Open sample file..." or Ctrl+O), or named on the command line. A load fills both
// calculators that take a sample's format, picks the bars, then runs Calc.
#include "ui/dialogs/CalcDlg.h"

#include "audio/HeaderReader.h"
#include "audio/SampleFill.h"
#include "audio/SoundFileTypes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "text/NumberText.h"
#include "ui/dialogs/PitchModDlg.h"

#include <string>
#include <vector>

namespace tq {

namespace {

constexpr const char* kOpenCaption = "Open sample file";

std::vector<FileTypeFilter> SampleFileFilters() {
    FileTypeFilter sound{"Sound files", {}};
    for (const std::string& extension : audio::SoundFileExtensions()) {
        sound.patterns.push_back("*." + extension);
    }
    return {sound, FileTypeFilter{"All files", {"*"}}};
}

} // namespace

// Only the first of several files is loaded: the window shows one sample.
void CCalcDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (!paths.empty()) {
        LoadSampleFile(paths.front());
    }
}

void CCalcDlg::OnOpenSampleFile() {
    const std::vector<FileTypeFilter> filters = SampleFileFilters();
    if (const std::optional<std::string> path = ChooseFileToOpen(kOpenCaption, filters)) {
        LoadSampleFile(*path);
    }
}

// A refused file leaves every field as it was. An accepted one goes into the fields as if typed
// and chosen, and Calc reads them with every other field, exactly as a click on Calc would.
void CCalcDlg::LoadSampleFile(const std::string& path) {
    // The header is read in a worker process that goes with this load, so that a file on which
    // the reading never ends is refused after a while instead of freezing the window, and no
    // process stays beside the window between loads.
    const audio::SampleFileResult read = audio::HeaderReader().Read(path);
    const audio::SampleFillResult result =
        read ? audio::FillFromFacts(*read.facts, path) : audio::SampleFillResult{{}, read.error};
    if (!result) {
        MessageBox(result.refusal, IDP_SAMPLEFILE);
        return;
    }
    StartSampleFile(path);
    const audio::SampleFill& fill = *result.fill;
    DialogWindow& window = *Window();
    window.SetText(IDC_CALC_SAMPLE_BYTES, FloatToFieldText(static_cast<float>(fill.bytes)));
    window.SetListSelection(IDC_CALC_SAMPLE_BITS, fill.bitsIndex);
    window.SetListSelection(IDC_CALC_SAMPLE_CHANNELS, fill.channelsIndex);
    window.SetListSelection(IDC_CALC_SAMPLE_RATE, fill.rateIndex);
    window.SetText(IDC_CALC_WAV_SECONDS, FloatToFieldText(static_cast<float>(fill.seconds)));
    window.SetListSelection(IDC_CALC_WAV_BITS, fill.bitsIndex);
    window.SetListSelection(IDC_CALC_WAV_CHANNELS, fill.channelsIndex);
    window.SetListSelection(IDC_CALC_WAV_RATE, fill.rateIndex);
    if (fill.bars) {
        m_spin.SetPos(*fill.bars); // writes the number into the bars field
    }
    OnCalc();
}

// A modification set for an earlier sample would silently change this one's tempo.
void CCalcDlg::StartSampleFile(const std::string& path) {
    PitchCompensation& pitch = m_pitchModDlg.Values();
    pitch.m_nSemitones = 0;
    pitch.m_nCents = 0;
    m_values.m_fPitchComp = 0.0f;
    ShowPitchModification();
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Window()->SetCaption(std::string(Template().caption) + " - " + name);
}

} // namespace tq
