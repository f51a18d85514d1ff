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
#include "platform/Drawing.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "res/CalcFields.h"
#include "res/CalcIcon.h"
#include "res/CalcTemplate.h"
#include "res/ResourceIds.h"
#include "settings/Settings.h"
#include "tempo/BeatGrid.h"
#include "text/NumberText.h"
#include "text/ShownText.h"
#include "ui/dialogs/PitchModDlg.h"
#include "worker/SoundFileClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// What a screen reader says the waveform shows: "loop.wav, 2 bars at 174 bpm"; a cut or a song
// that is not a loop says so.
std::string WaveformDescription(const std::string& path, const tempo::TempoEstimate& estimate,
                                std::optional<double> bars, std::optional<double> tempo) {
    std::string text = EscapeControls(std::filesystem::path(path).filename().string());
    if (!tempo) {
        return text + ", no tempo";
    }
    if (!estimate.loop) {
        text += ", not a loop";
        bars = estimate.bars;
    }
    return text + ", " + (bars ? BarsText(*bars) + " at " : std::string()) + BpmText(*tempo);
}

// The beats the width of the waveform spans: a loop's exact count, or the tempo over the length
// the header gives (the waveform's columns span it), so that the grid keeps the tempo's spacing.
std::optional<double> WaveformBeats(const worker::SampleAnalysis& shown) {
    if (!shown.tempo || !shown.tempo->tempo) {
        return std::nullopt;
    }
    const tempo::TempoEstimate& estimate = *shown.tempo;
    if (estimate.loop && estimate.beats) {
        return estimate.beats;
    }
    if (shown.read.facts && shown.read.facts->seconds > 0) {
        return *estimate.tempo * shown.read.facts->seconds / 60.0;
    }
    return std::nullopt;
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
    // When the last reading ended: answered, given up or cancelled.
    std::optional<std::chrono::steady_clock::time_point> ended;
    // The sample the window shows, as its analysis (at the octave shown); none after Clear or a
    // refused load.
    std::string shownPath;
    std::optional<worker::SampleAnalysis> shown;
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
    const int socket = m_load->reader.BeginAnalysis(path, range.Automatic() ? m_range : range);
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
    m_load->ended = std::chrono::steady_clock::now();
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
        m_load->ended = std::chrono::steady_clock::now();
        ShowSampleFile(m_load->path, m_load->reader.GiveUpAnalysis());
    }
}

bool CCalcDlg::JustAfterSampleLoad() const {
    return m_load != nullptr && m_load->ended &&
           std::chrono::steady_clock::now() - *m_load->ended < m_afterLoadGrace;
}

void CCalcDlg::CancelSampleLoad() {
    if (!SampleLoading()) {
        return;
    }
    m_load->reader.Cancel();
    m_load->ended = std::chrono::steady_clock::now();
    m_load->watch.reset();
    m_load->busy.reset();
    if (Window() != nullptr) {
        Window()->KillTimer(kSampleLoadTimer);
    }
}

void CCalcDlg::OnDestroy() {
    CancelSampleLoad();
}

// A refused file leaves every field as it was, and the window shows no sample: the caption, the
// line and the strip no longer speak of the file before. An accepted one goes into the record,
// with every other field saved as a click on Calc saves it, and the calculation pass runs on the
// record: the exact byte count reaches it as tq-calc file gives it, never through a field's text.
//
// A load shows only this file: every field it fills comes from the file, and what the file cannot
// fill is emptied as Clear empties it, never left from an earlier file. The results of every
// calculator a load fills start empty, so that a result the pass cannot give shows no figure. A
// loop gives its bars and Bytes -> Bpm its tempo; a cut that is not a loop, a song, or a sound with
// no beat whose length no power of two of bars fits gives no bar count, and Bytes -> Bpm is
// emptied. A file refused for its sample rate alone, or a damaged one (its length is not there),
// empties both calculators of the format. The tempo goes into both Source Bpm fields; a load
// without one empties them.
void CCalcDlg::ShowSampleFile(const std::string& path, const worker::SampleAnalysis& analysis,
                              bool octave) {
    const audio::SampleFileResult& read = analysis.read;
    const audio::SampleFillResult result =
        read ? audio::FillFromFacts(*read.facts, path) : audio::SampleFillResult{{}, read.error};
    const std::optional<tempo::TempoEstimate>& estimate = analysis.tempo;
    const bool hasTempo = estimate && estimate->tempo;
    // A damaged file's length is not there: only the tempo of the music of the part that decoded
    // counts (the analysis gives no other), and without one the file gives nothing.
    const bool damaged = analysis.decodedSeconds.has_value();
    // Without the format's fill: a rate not listed, or a damaged file; only its tempo is shown.
    const bool tempoOnly = hasTempo && (damaged || (!result && result.rateOnly));
    if ((!result && !tempoOnly) || (damaged && !hasTempo)) {
        EmptySamplePanel();
        // The name may hold control characters; the message shows them escaped.
        MessageBox(EscapeControls(result ? analysis.note : result.refusal), IDP_SAMPLEFILE);
        return;
    }
    UpdateData(true);
    if (!octave) {
        StartSampleFile(path);
    }
    m_load->shownPath = path;
    m_load->shown = analysis;
    for (const Calculator calculator :
         {Calculator::Pitch, Calculator::Stretch, Calculator::WavSize, Calculator::SampleTempo}) {
        ClearFieldsOf(m_values, calculator, false);
    }
    std::optional<double> bars;
    std::optional<double> tempo;
    std::string why;
    if (tempoOnly) {
        tempo = estimate->tempo;
        bars = estimate->loop ? estimate->bars : std::nullopt;
        ClearFieldsOf(m_values, Calculator::WavSize, true);
        ClearFieldsOf(m_values, Calculator::SampleTempo, true);
        if (!result && !damaged) {
            why = std::to_string(read.facts->rate) + " Hz not listed";
        }
    } else {
        audio::SampleFill fill = *result.fill;
        if (estimate) {
            audio::TakeTempo(*estimate, fill);
        }
        audio::FillValues(fill, m_values);
        if (!fill.bars) {
            ClearFieldsOf(m_values, Calculator::SampleTempo, true);
        }
        bars = fill.bars;
        tempo = fill.tempo;
    }
    audio::FillSourceTempo(tempo.value_or(0.0), m_values);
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
    Window()->SetAccessibleDescription(
        IDC_CALC_WAVEFORM,
        WaveformDescription(path, estimate.value_or(tempo::TempoEstimate{}), bars, tempo));
    Window()->Invalidate();
}

// The caption names the program alone, the line is empty: no sample is shown.
void CCalcDlg::EmptySamplePanel() {
    if (m_load) {
        m_load->shown.reset();
    }
    Window()->SetCaption(Template().caption);
    Window()->SetText(IDC_CALC_SAMPLE_LINE, "");
    Window()->SetAccessibleDescription(IDC_CALC_WAVEFORM, "");
    Window()->Invalidate();
}

// The strip below the calculators: its frame and ground, and with a sample shown its waveform
// (each pixel column the lowest and highest of the columns it covers) under its grid: a bar line
// the strip's height, a beat tick a sixth of it at the top and the bottom. Lines closer than
// kNarrowest pixels are left out (a long song's beats), bar lines too when they are that close.
void CCalcDlg::DrawWaveform(CDC& dc) {
    const auto found =
        std::ranges::find(Template().controls, IDC_CALC_WAVEFORM, &ControlTemplate::id);
    if (found == Template().controls.end()) {
        return;
    }
    const WaveformColours& colour = kWaveformColours;
    const int left = DluToPixelsX(found->x);
    const int top = DluToPixelsY(found->y);
    const Rect outer{left, top, left + DluToPixelsX(found->w), top + DluToPixelsY(found->h)};
    dc.FillRect(outer, colour.frame);
    const Rect inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
    dc.FillRect(inner, colour.ground);
    if (!m_load || !m_load->shown || inner.Width() <= 0 || inner.Height() <= 2) {
        return;
    }
    const worker::SampleAnalysis& shown = *m_load->shown;
    const int width = inner.Width();
    const int middle = inner.top + inner.Height() / 2;
    const int half = inner.Height() / 2 - 1;
    const std::vector<worker::WavePeak>& peaks = shown.peaks;
    const auto columns = static_cast<std::int64_t>(peaks.size());
    for (int x = 0; x < width && columns > 0; ++x) {
        const std::int64_t first = x * columns / width;
        const std::int64_t last = std::max(first + 1, (x + 1) * columns / width);
        float low = 1.0f;
        float high = -1.0f;
        for (std::int64_t c = first; c < last && c < columns; ++c) {
            low = std::min(low, peaks[static_cast<std::size_t>(c)].low);
            high = std::max(high, peaks[static_cast<std::size_t>(c)].high);
        }
        const int yHigh = middle - static_cast<int>(std::lround(high * static_cast<float>(half)));
        const int yLow = middle - static_cast<int>(std::lround(low * static_cast<float>(half)));
        dc.FillRect(Rect{inner.left + x, yHigh, inner.left + x + 1, yLow + 1}, colour.wave);
    }
    const std::optional<double> beats = WaveformBeats(shown);
    if (!beats) {
        return;
    }
    constexpr double kNarrowest = 4.0;
    const double perBeat = width / *beats;
    const int tick = std::max(2, inner.Height() / 6);
    for (const tempo::GridLine& line : tempo::BeatGrid(*beats)) {
        const int x = inner.left + static_cast<int>(std::lround(line.at * (width - 1)));
        if (line.bar && perBeat * tempo::kBeatsPerBar >= kNarrowest) {
            dc.FillRect(Rect{x, inner.top, x + 1, inner.bottom}, colour.bar);
        } else if (!line.bar && perBeat >= kNarrowest) {
            dc.FillRect(Rect{x, inner.top, x + 1, inner.top + tick}, colour.beat);
            dc.FillRect(Rect{x, inner.bottom - tick, x + 1, inner.bottom}, colour.beat);
        }
    }
}

// An octave up doubles the tempo and the beats the sample spans, down halves both; the length
// stays. A loop stays a loop of its exact length: its tempo is that of its new beat count over
// its frames, as the musician would type it (TypedTempo), so that up and down come back to the
// tempo the load showed. A loop whose bars would leave the range of the bar count (from one beat
// up to 100 bars) keeps its octave.
void CCalcDlg::MoveOctave(bool up) {
    if (!m_load || !m_load->shown || !m_load->shown->tempo || !m_load->shown->tempo->tempo) {
        return;
    }
    worker::SampleAnalysis moved = *m_load->shown;
    tempo::TempoEstimate& estimate = *moved.tempo;
    const double times = up ? 2.0 : 0.5;
    const double beats = estimate.beats.value_or(estimate.bars.value_or(0.0) * tempo::kBeatsPerBar);
    if (!(beats > 0)) {
        return;
    }
    estimate.beats = beats * times;
    estimate.bars = *estimate.beats / tempo::kBeatsPerBar;
    const std::optional<audio::SampleFacts>& facts = moved.read.facts;
    if (estimate.loop) {
        if (*estimate.bars < kMinBars || *estimate.bars > kMaxBars) {
            return;
        }
        estimate.tempo = facts && facts->frames > 0 && facts->rate > 0
                             ? tempo::TypedTempo(*estimate.beats, facts->frames, facts->rate)
                             : *estimate.tempo * times;
    } else {
        estimate.tempo = *estimate.tempo * times;
    }
    if (estimate.tempoMusic) {
        *estimate.tempoMusic *= times;
    }
    ShowSampleFile(m_load->shownPath, moved, true);
}

// The tempo the Source Bpm fields took from the load, at the octave shown.
void CCalcDlg::OnEverywhere() {
    if (!m_load || !m_load->shown || !m_load->shown->tempo || !m_load->shown->tempo->tempo) {
        return;
    }
    UseTempoEverywhere(static_cast<float>(*m_load->shown->tempo->tempo));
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
