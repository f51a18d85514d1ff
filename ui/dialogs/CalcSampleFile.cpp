// Sample files in the calculator window: dropped on it, chosen in the file dialog (the system
// menu's "Open sample file..." or Ctrl+O), or named on the command line. A load fills both
// calculators that take a sample's format; a loop gives its bars, every sample with a tempo gives
// it to the two calculators that start from one; Calc runs, and the line below the calculators
// says what the load found.
//
// The header is read and the samples analysed by the worker process while the window goes on:
// the request goes out, the event loop calls back when the answer is in, and the window paints
// and takes keys meanwhile, under a busy pointer. A second load or Escape cancels the first; so
// does the window's end. The wall-clock bound of the reader is a window timer.
#include "ui/dialogs/CalcDlg.h"

#include "audio/SampleFill.h"
#include "audio/SoundFileTypes.h"
#include "core/Calculate.h"
#include "platform/BusyCursor.h"
#include "platform/DescriptorWatch.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/CalcIcon.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "settings/Settings.h"
#include "text/NumberText.h"
#include "text/ShownText.h"
#include "ui/dialogs/PitchModDlg.h"
#include "worker/SoundFileClient.h"

#include <algorithm>
#include <filesystem>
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

// A file name short enough for the line: a long one keeps its start and its end (with the
// extension), cut between whole UTF-8 characters.
std::string ShortName(const std::string& name) {
    constexpr std::size_t kMostBytes = 28;
    constexpr std::size_t kEndBytes = 12;
    if (name.size() <= kMostBytes) {
        return name;
    }
    const auto continuation = [&name](std::size_t at) {
        return at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0U) == 0x80U;
    };
    std::size_t headEnd = kMostBytes - kEndBytes - 3;
    while (headEnd > 0 && continuation(headEnd)) {
        --headEnd;
    }
    std::size_t tailStart = name.size() - kEndBytes;
    while (continuation(tailStart)) {
        ++tailStart;
    }
    return name.substr(0, headEnd) + "..." + name.substr(tailStart);
}

std::string BarsText(double bars) {
    return FloatToFieldText(static_cast<float>(bars)) + (bars == 1.0 ? " bar" : " bars");
}

std::string BpmText(double bpm) {
    return FloatToFieldText(static_cast<float>(bpm)) + " bpm";
}

// What the line below the calculators says of a load: "break.wav: 2 bars, 174 bpm", "song.flac:
// not a loop, 127.8 bpm from the music", and when the music shows no beat, that the length
// decided. `tempo` is the figure the Source Bpm fields show; `why` what kept the format's
// calculators out, if anything.
std::string SampleLine(const std::string& path, const tempo::TempoEstimate& estimate,
                       std::optional<double> bars, std::optional<double> tempo,
                       const std::string& why) {
    std::string line = ShortName(EscapeControls(std::filesystem::path(path).filename().string()));
    line += ": ";
    if (!tempo) {
        line += "no beat heard, and no power of two of bars fits its length";
    } else if (estimate.source == tempo::TempoSource::Music) {
        line += "not a loop, " + BpmText(*tempo) + " from the music";
    } else {
        if (!estimate.beat) {
            line += "no beat heard; ";
        }
        line += bars ? BarsText(*bars) + ", " + BpmText(*tempo) : BpmText(*tempo);
        if (!estimate.beat) {
            line += " from its length";
        }
    }
    if (!why.empty()) {
        line += "; " + why;
    }
    return line;
}

} // namespace

// Only the first of several files is loaded: the window shows one sample.
void CCalcDlg::OnDropFiles(const std::vector<std::string>& paths) {
    if (!paths.empty()) {
        LoadSampleFile(paths.front());
    }
}

// The dialog starts in the folder of the file chosen last, in this run or an earlier one.
void CCalcDlg::OnOpenSampleFile() {
    const std::vector<FileTypeFilter> filters = SampleFileFilters();
    const std::string lastFolder = ReadLastFolder().value_or(std::string());
    if (const std::optional<std::string> path =
            ChooseFileToOpen(kOpenCaption, filters, lastFolder)) {
        WriteLastFolder(std::filesystem::path(*path).parent_path().string());
        LoadSampleFile(*path);
    }
}

class CCalcDlg::SampleLoad {
public:
    explicit SampleLoad(worker::WorkerOptions options) : reader(std::move(options)) {}

    worker::SoundFileClient reader; // its worker lives with the window object, idle between loads
    std::unique_ptr<DescriptorWatch> watch;
    std::unique_ptr<BusyCursor> busy;
    std::string path;
};

CCalcDlg::CCalcDlg(CPitchModDlg& pitchModDlg, CSampleLengthDlg& sampleLengthDlg)
    : CDialog(kCalcTemplate), m_hIcon(kCalcIcon), m_pitchModDlg(pitchModDlg),
      m_sampleLengthDlg(sampleLengthDlg) {}

CCalcDlg::~CCalcDlg() = default;

void CCalcDlg::UseSampleReader(const worker::WorkerOptions& options) {
    m_load = std::make_unique<SampleLoad>(options);
}

bool CCalcDlg::SampleLoading() const {
    return m_load != nullptr && m_load->reader.Busy();
}

void CCalcDlg::LoadSampleFile(const std::string& path, const tempo::TempoRange& range) {
    CancelSampleLoad();
    if (!m_load) {
        m_load = std::make_unique<SampleLoad>(worker::WorkerOptions{});
    }
    m_load->path = path;
    const int socket = m_load->reader.BeginAnalysis(path, range);
    if (socket < 0) {
        const std::optional<worker::SampleAnalysis> failed = m_load->reader.PollAnalysis();
        ShowSampleFile(path, failed.value_or(worker::SampleAnalysis{}));
        return;
    }
    m_load->watch = WatchReadable(socket, [this] { OnSampleReadable(); });
    m_load->busy = ShowBusyCursor();
    const auto limit = m_load->reader.Options().wallLimit.count();
    Window()->SetTimer(kSampleLoadTimer, static_cast<unsigned>(std::max<long long>(limit, 1)));
}

void CCalcDlg::OnSampleReadable() {
    std::optional<worker::SampleAnalysis> read = m_load->reader.PollAnalysis();
    if (!read) {
        return; // part of the answer: the rest comes with the next call
    }
    m_load->watch.reset();
    m_load->busy.reset();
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
        m_load->busy.reset();
        ShowSampleFile(m_load->path, m_load->reader.GiveUpAnalysis());
    }
}

void CCalcDlg::CancelSampleLoad() {
    if (!SampleLoading()) {
        return;
    }
    m_load->reader.Cancel();
    m_load->watch.reset();
    m_load->busy.reset();
    if (Window() != nullptr) {
        Window()->KillTimer(kSampleLoadTimer);
    }
}

void CCalcDlg::OnDestroy() {
    CancelSampleLoad();
}

// A refused file leaves every field as it was. An accepted one goes into the record, with every
// other field saved as a click on Calc saves it, and the calculation pass runs on the record: the
// exact byte count reaches it as tq-calc file gives it, never through a field's text. A loop gives
// its bars; the tempo goes into both Source Bpm fields. A cut that is not a loop or a song gives
// only its tempo, as does a file refused for its sample rate alone.
void CCalcDlg::ShowSampleFile(const std::string& path, const worker::SampleAnalysis& analysis) {
    const audio::SampleFileResult& read = analysis.read;
    const audio::SampleFillResult result =
        read ? audio::FillFromFacts(*read.facts, path) : audio::SampleFillResult{{}, read.error};
    const std::optional<tempo::TempoEstimate>& estimate = analysis.tempo;
    const bool hasTempo = estimate && estimate->tempo;
    const bool music = hasTempo && estimate->source == tempo::TempoSource::Music;
    // A cut that is not a loop, or a song: its tempo, and nothing for the format's calculators,
    // whose figures hold for loops.
    const bool tempoOnly = hasTempo && ((result && music) || (!result && result.rateOnly));
    // A damaged file's length is not there: only the tempo of the music of the part that decoded
    // counts (the analysis gives no other), and without one the file gives nothing.
    const bool damaged = analysis.decodedSeconds.has_value();
    if ((!result && !tempoOnly) || (damaged && !hasTempo)) {
        // The name may hold control characters; the message shows them escaped.
        MessageBox(EscapeControls(result ? analysis.note : result.refusal), IDP_SAMPLEFILE);
        return;
    }
    UpdateData(true);
    StartSampleFile(path);
    std::optional<double> bars;
    std::optional<double> tempo;
    std::string why;
    if (tempoOnly) {
        tempo = estimate->tempo;
        bars = estimate->loop ? estimate->bars : std::nullopt;
        audio::FillSourceTempo(*tempo, m_values);
        if (!result) {
            why = std::to_string(read.facts->rate) + " Hz not listed";
        }
    } else {
        audio::SampleFill fill = *result.fill;
        if (estimate) {
            audio::TakeTempo(*estimate, fill);
        }
        audio::FillValues(fill, m_values);
        bars = fill.bars;
        tempo = fill.tempo;
    }
    // The line gives the analysis's tempo as the Source Bpm fields show it: for a loop, the
    // exact tempo of its frames, or the tempo the musician typed (174, not 173.999) when that one
    // gives the length to within a frame. Bytes -> Bpm shows the tempo of the exact byte count,
    // which agrees to within that frame.
    Calculate(m_values, m_pitchModDlg.Values());
    if (damaged) {
        why += std::string(why.empty() ? "" : "; ") +
               "damaged: " + FloatToFieldText(static_cast<float>(*analysis.decodedSeconds)) +
               " s of " + FloatToFieldText(static_cast<float>(read.facts->seconds)) + " s decoded";
    } else if (!analysis.note.empty()) {
        why += why.empty() ? "its samples could not be analysed" : "; not analysed";
    }
    UpdateData(false);
    Window()->SetText(
        IDC_CALC_SAMPLE_LINE,
        SampleLine(path, estimate.value_or(tempo::TempoEstimate{}), bars, tempo, why));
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
    Window()->SetCaption(std::string(Template().caption) + " - " + EscapeControls(name));
}

} // namespace tq
