// Sample files in the calculator window: dropped on it, chosen in the file dialog (the system
// menu's "Open sample file..." or Ctrl+O), or named on the command line. A load fills both
// calculators that take a sample's format, picks the bars, then runs Calc.
//
// The header is read by the worker process while the window goes on: the request goes out, the
// event loop calls back when the answer is in, and the window paints and takes keys meanwhile.
// A second load or Escape cancels the first; so does the window's end. The wall-clock bound of the
// reader is a window timer.
#include "ui/dialogs/CalcDlg.h"

#include "audio/HeaderReader.h"
#include "audio/SampleFill.h"
#include "audio/ShownText.h"
#include "audio/SoundFileTypes.h"
#include "core/Calculate.h"
#include "platform/DescriptorWatch.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/CalcIcon.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "ui/dialogs/PitchModDlg.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tq {

namespace {

constexpr const char* kOpenCaption = "Open sample file";
// The window timer of the reader's wall-clock bound.
constexpr unsigned kSampleLoadTimer = 0x5A17;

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

class CCalcDlg::SampleLoad {
public:
    explicit SampleLoad(audio::WorkerOptions options) : reader(std::move(options)) {}

    audio::HeaderReader reader; // its worker lives with the window object, idle between loads
    std::unique_ptr<DescriptorWatch> watch;
    std::string path;
};

CCalcDlg::CCalcDlg(CPitchModDlg& pitchModDlg, CSampleLengthDlg& sampleLengthDlg)
    : CDialog(kCalcTemplate), m_hIcon(kCalcIcon), m_pitchModDlg(pitchModDlg),
      m_sampleLengthDlg(sampleLengthDlg) {}

CCalcDlg::~CCalcDlg() = default;

void CCalcDlg::UseSampleReader(const audio::WorkerOptions& options) {
    m_load = std::make_unique<SampleLoad>(options);
}

bool CCalcDlg::SampleLoading() const {
    return m_load != nullptr && m_load->reader.Busy();
}

void CCalcDlg::LoadSampleFile(const std::string& path) {
    CancelSampleLoad();
    if (!m_load) {
        m_load = std::make_unique<SampleLoad>(audio::WorkerOptions{});
    }
    m_load->path = path;
    const int socket = m_load->reader.Begin(path);
    if (socket < 0) {
        const std::optional<audio::SampleFileResult> failed = m_load->reader.Poll();
        ShowSampleFile(path, failed.value_or(audio::SampleFileResult{}));
        return;
    }
    m_load->watch = WatchReadable(socket, [this] { OnSampleReadable(); });
    const auto limit = m_load->reader.Options().wallLimit.count();
    Window()->SetTimer(kSampleLoadTimer, static_cast<unsigned>(std::max<long long>(limit, 1)));
}

void CCalcDlg::OnSampleReadable() {
    std::optional<audio::SampleFileResult> read = m_load->reader.Poll();
    if (!read) {
        return; // part of the answer: the rest comes with the next call
    }
    m_load->watch.reset();
    if (Window() != nullptr) {
        Window()->KillTimer(kSampleLoadTimer);
        ShowSampleFile(m_load->path, *read);
    }
}

void CCalcDlg::OnTimer(unsigned id) {
    if (id != kSampleLoadTimer) {
        CDialog::OnTimer(id);
        return;
    }
    Window()->KillTimer(kSampleLoadTimer);
    if (SampleLoading()) {
        m_load->watch.reset();
        ShowSampleFile(m_load->path, m_load->reader.GiveUp());
    }
}

void CCalcDlg::CancelSampleLoad() {
    if (!SampleLoading()) {
        return;
    }
    m_load->reader.Cancel();
    m_load->watch.reset();
    if (Window() != nullptr) {
        Window()->KillTimer(kSampleLoadTimer);
    }
}

void CCalcDlg::OnDestroy() {
    CancelSampleLoad();
}

// A refused file leaves every field as it was. An accepted one goes into the record, with every
// other field saved as a click on Calc saves it, and the calculation pass runs on the record: the
// exact byte count reaches it as tq-calc file gives it, never through a field's text.
void CCalcDlg::ShowSampleFile(const std::string& path, const audio::SampleFileResult& read) {
    const audio::SampleFillResult result =
        read ? audio::FillFromFacts(*read.facts, path) : audio::SampleFillResult{{}, read.error};
    if (!result) {
        // The name may hold control characters; the message shows them escaped.
        MessageBox(audio::EscapeControls(result.refusal), IDP_SAMPLEFILE);
        return;
    }
    UpdateData(true);
    audio::FillValues(*result.fill, m_values);
    Calculate(m_values, m_pitchModDlg.Values());
    UpdateData(false);
}

} // namespace tq
