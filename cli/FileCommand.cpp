#include "cli/FileCommand.h"

#include "audio/SampleFill.h"
#include "audio/SoundFileTypes.h"
#include "cli/Arguments.h"
#include "cli/Folders.h"
#include "cli/Json.h"
#include "cli/Report.h"
#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "core/SampleBars.h"
#include "text/NumberText.h"
#include "text/ShownText.h"
#include "worker/SharedRuns.h"
#include "worker/SoundFileClient.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace tq::cli {

namespace {

constexpr std::string_view kAutoBars = "auto";
constexpr std::string_view kTempoModes[] = {"auto", "music", "length"};
// A run over more files than this, or over more sound (in seconds), shows its progress on a
// terminal, rewritten at most this often.
constexpr std::size_t kProgressFiles = 16;
constexpr double kProgressSeconds = 300;
constexpr std::chrono::milliseconds kProgressEvery{200};

CLI::Validator BarsOrAuto() {
    const CLI::Validator range = NumberInRange(kMinBars, kMaxBars);
    return CLI::Validator(
        [range](std::string& text) -> std::string {
            if (text == kAutoBars) {
                return {};
            }
            std::string checked = text;
            const std::string error = range(checked);
            return error.empty() ? std::string{} : error + ", or auto";
        },
        "auto, or from 0.25 to 100");
}

struct FileArgs {
    std::vector<std::string> files;
    std::string bars{kAutoBars};
    std::string tempo{"auto"};
    std::string range; // empty: the analysis chooses by itself
    bool recursive = false;
};

// The tempo of a loaded sample over a number of bars, from the calculation pass.
float TempoOver(CalculatorValues values, float bars) {
    values.m_fBars = bars;
    MarkNotCalculated(values, Calculator::SampleTempo);
    Calculate(values, PitchCompensation{});
    return values.m_fSampleBpm;
}

// The calculator's opening values with a loaded sample's inputs, filled as a load in the window
// fills them.
CalculatorValues LoadedValues(const audio::SampleFill& fill) {
    CalculatorValues values;
    values.ApplyOpeningValues();
    audio::FillValues(fill, values);
    return values;
}

// "87 bpm (8 beats), 348 bpm (32 beats)": the other readings of the sound, strongest first.
std::string AlternativesText(const std::vector<tempo::TempoAlternative>& alternatives) {
    std::string text;
    for (const tempo::TempoAlternative& alternative : alternatives) {
        if (!text.empty()) {
            text += ", ";
        }
        text += FloatToFieldText(static_cast<float>(alternative.tempo)) + " bpm (" +
                FloatToFieldText(static_cast<float>(alternative.beats)) +
                (alternative.beats == 1 ? " beat)" : " beats)");
    }
    return text;
}

// The alternatives of an analysis, strongest first (the analysis gives them so; a tie keeps its
// order).
std::vector<tempo::TempoAlternative> Strongest(std::vector<tempo::TempoAlternative> alternatives) {
    std::ranges::stable_sort(alternatives, std::ranges::greater{},
                             &tempo::TempoAlternative::strength);
    return alternatives;
}

// Each alternative as a JSON object: its tempo, beats and strength (from 0 to 1, a plain ratio
// with the unit "") as the other numbers are written.
void WriteAlternativesJson(JsonWriter& json,
                           const std::vector<tempo::TempoAlternative>& alternatives) {
    json.BeginArray();
    for (const tempo::TempoAlternative& alternative : alternatives) {
        json.BeginObject();
        json.Key("tempo");
        WriteNumberJson(json, DoubleEntry("tempo", "Tempo", alternative.tempo, "bpm"));
        json.Key("beats");
        WriteNumberJson(json, DoubleEntry("beats", "Beats", alternative.beats, "beats"));
        json.Key("strength");
        WriteNumberJson(json, DoubleEntry("strength", "Strength", alternative.strength));
        json.EndObject();
    }
    json.EndArray();
}

// Beats and bars: the text line's label says what they count, JSON's unit says it too.
Entry Beats(Entry entry) {
    return UnitInJson(std::move(entry), "beats");
}
Entry Bars(Entry entry) {
    return UnitInJson(std::move(entry), "bars");
}

// A sample's tempo as an entry: the figure when it lies within the tempos a sample's tempo is
// given within, else no result with the reason (a click of 10 ms taken for a bar is no 24,000 bpm).
Entry SampleTempoEntry(Entry entry) {
    if (entry.kind != Entry::Kind::Number ||
        (entry.number >= tempo::kSlowestSampleBpm && entry.number <= tempo::kFastestSampleBpm)) {
        return entry;
    }
    Entry none = NoResultEntry(entry.key, entry.label, entry.unit);
    none.reason = entry.text + " bpm is outside the tempos a sample's tempo is given within, " +
                  FloatToFieldText(static_cast<float>(tempo::kSlowestSampleBpm)) + " to " +
                  FloatToFieldText(static_cast<float>(tempo::kFastestSampleBpm)) + " bpm";
    return none;
}

// The tempo entries of a file. `estimate` is the analysis (none for --tempo length, which keeps to
// the length rule); `music` asks for the music's own tempo whenever it shows a beat, loop or not.
// `decoded` is set for a damaged file, whose header's length is not there: only its music's tempo
// counts, over the part that decoded. `listedRate` is false for a file the calculators refuse for
// its sample rate alone: its tempo over a number of bars is then 240 x bars / seconds, as the
// calculator's figure from the bytes would be at a listed rate.
void TempoEntries(Entries& entries, const audio::SampleFill& fill, const FileArgs& args,
                  const std::optional<tempo::TempoEstimate>& estimate,
                  std::optional<double> decoded, bool listedRate) {
    audio::SampleFill filled = fill;
    if (estimate) {
        audio::TakeTempo(*estimate, filled);
    }
    const CalculatorValues values = LoadedValues(filled);
    const auto tempoOver = [&](float bars) {
        return listedRate ? TempoOver(values, bars)
                          : static_cast<float>(tempo::kBeatsPerBar * 60.0 *
                                               static_cast<double>(bars) / fill.seconds);
    };
    const bool automatic = args.bars == kAutoBars;
    const bool music = args.tempo == "music" && estimate && estimate->tempoMusic;
    const bool fromMusic =
        automatic &&
        (music || (estimate && estimate->source == tempo::TempoSource::Music && estimate->tempo));
    // A loop whose beats the analysis counted (or whose length alone gave bars): its tempo as the
    // analysis gives it, as the window's Source Bpm fields hold it. That is the exact tempo of the
    // frames, or the tempo the musician typed (174, not 173.999) when that one gives the length
    // to within a frame; the calculator's figure from the bytes agrees to within that frame.
    const bool analysedLoop = automatic && !fromMusic && filled.tempo && filled.bars;
    // The fill's bars, or the opening value when neither a loop nor a power of two gives bars:
    // as a load in the window.
    float bars = values.m_fBars;
    if (!automatic) {
        bars = NumberFrom(args.bars);
    }
    if (fromMusic) {
        const double tempo = music ? *estimate->tempoMusic : *estimate->tempo;
        const double beats = decoded.value_or(fill.seconds) * tempo / 60.0;
        entries.push_back(SampleTempoEntry(DoubleEntry("tempo", "Tempo", tempo, "bpm")));
        entries.push_back(Beats(DoubleEntry("beats", "Beats", beats)));
        entries.push_back(Bars(DoubleEntry("bars", "Bars", beats / tempo::kBeatsPerBar)));
    } else if (decoded) { // no beat in what decoded, and the length is not there
        entries.push_back(NoResultEntry("tempo", "Tempo", "bpm"));
        entries.push_back(Beats(NoResultEntry("beats", "Beats")));
        entries.push_back(Bars(NoResultEntry("bars", "Bars")));
    } else {
        const float tempo = analysedLoop ? static_cast<float>(*filled.tempo) : tempoOver(bars);
        const Entry tempoEntry = SampleTempoEntry(ResultEntry("tempo", "Tempo", tempo, "bpm"));
        // Bars the length rule only fell back on give no beats or bars when they give no tempo.
        const bool none = automatic && tempoEntry.kind == Entry::Kind::NoResult;
        entries.push_back(tempoEntry);
        entries.push_back(none
                              ? Beats(NoResultEntry("beats", "Beats"))
                              : Beats(NumberEntry("beats", "Beats",
                                                  bars * static_cast<float>(tempo::kBeatsPerBar))));
        entries.push_back(none ? Bars(NoResultEntry("bars", "Bars"))
                               : Bars(NumberEntry("bars", "Bars", bars)));
    }
    const bool loop = estimate ? estimate->loop : fill.bars.has_value();
    entries.push_back(FlagEntry("loop", "Loop", loop));
    entries.push_back(estimate && estimate->tempoMusic
                          ? DoubleEntry("tempo_music", "Music tempo", *estimate->tempoMusic, "bpm")
                          : NoResultEntry("tempo_music", "Music tempo", "bpm"));
    entries.push_back(TextEntry("tempo_source", "Taken from", fromMusic ? "music" : "length"));
    if (automatic) {
        const float oneBar =
            analysedLoop ? static_cast<float>(*filled.tempo / *filled.bars) : tempoOver(1.0f);
        Entry oneBarEntry =
            SampleTempoEntry(ResultEntry("tempo_1_bar", "1-bar tempo", oneBar, "bpm"));
        oneBarEntry.reason.clear(); // a figure beside the tempo: none, but no failure of the file
        entries.push_back(decoded ? NoResultEntry("tempo_1_bar", "1-bar tempo", "bpm")
                                  : oneBarEntry);
    }
    if (estimate) {
        entries.push_back(
            TextOnly(estimate->alternatives.empty()
                         ? NoResultEntry("alternatives", "Alternatives")
                         : TextEntry("alternatives", "Alternatives",
                                     AlternativesText(Strongest(estimate->alternatives)))));
    }
}

// What one readable file shows: its facts, then its tempo. Sets refusal ("<file>: <reason>") when
// the calculator cannot take the file, `withTempo` when the tempo entries are there, and `note`
// when they are there although the calculators refuse the file for its sample rate (as the
// window, which then fills only the tempo, says on its line).
Entries FileEntries(const audio::SampleFacts& facts, const std::string& path, const FileArgs& args,
                    const worker::SampleAnalysis& analysis, std::string& refusal, bool& withTempo,
                    std::string& note) {
    const std::optional<tempo::TempoEstimate>& estimate = analysis.tempo;
    // Built in place (an initializer list would copy every entry): eighteen entries at most.
    Entries entries;
    entries.reserve(18);
    entries.push_back(TextEntry("container", "Container", facts.container));
    entries.push_back(TextEntry("encoding", "Encoding", facts.encoding));
    entries.push_back(UnitInJson(CountEntry("channels", "Channels", facts.channels), "channels"));
    entries.push_back(CountEntry("rate", "Sample rate", facts.rate, "Hz"));
    entries.push_back(UnitInJson(facts.bits ? CountEntry("bits", "Bits", *facts.bits)
                                            : NoResultEntry("bits", "Bits"),
                                 "bits"));
    entries.push_back(UnitInJson(CountEntry("frames", "Frames", facts.frames), "frames"));
    entries.push_back(DoubleEntry("seconds", "Duration", facts.seconds, "s"));
    if (analysis.decodedSeconds) {
        entries.push_back(DoubleEntry("decoded_seconds", "Decoded", *analysis.decodedSeconds, "s"));
        entries.push_back(FlagEntry("damaged", "Damaged", true));
    }
    const audio::SampleFillResult filled = audio::FillFromFacts(facts, path);
    if (!filled && !filled.rateOnly) {
        refusal = filled.refusal;
        entries.push_back(NoResultEntry("tempo", "Tempo", "bpm"));
        return entries;
    }
    audio::SampleFill fill;
    if (filled) {
        entries.push_back(CountEntry("bytes", "Length", filled.fill->bytes, "bytes"));
        fill = *filled.fill;
    } else {
        // The tempo needs only the length; the sample-size figures need a listed rate.
        entries.push_back(NoResultEntry("bytes", "Length", "bytes"));
        fill.seconds = facts.seconds;
        if (const std::optional<std::int32_t> bars = BarsForTempoRange(facts.seconds)) {
            fill.bars = *bars;
        }
        note = filled.refusal + " Only its tempo is given.";
    }
    TempoEntries(entries, fill, args, estimate, analysis.decodedSeconds, filled.fill.has_value());
    withTempo = true;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::NoResult && !entry.reason.empty()) {
            refusal.assign(path).append(": no ").append(entry.label).append(" (");
            refusal.append(entry.reason).append(")");
            break;
        }
    }
    return entries;
}

// "file 12 of 300" on standard error, rewritten in place, once a run over many files or long
// sounds is under way, and only when standard error is a terminal; cleared before anything else
// is written there, before anything is written to standard output when that is a terminal too
// (the same screen, as a rule: a line left there would stand between two files' records), and at
// the end.
class Progress {
public:
    Progress(std::ostream& err, std::ostream& out, std::size_t total)
        : m_err(err), m_total(total),
          m_shown(err.rdbuf() == std::cerr.rdbuf() && ::isatty(STDERR_FILENO) == 1),
          m_outShared(m_shown && out.rdbuf() == std::cout.rdbuf() && ::isatty(STDOUT_FILENO) == 1) {
    }
    ~Progress() { Clear(); }

    // `done` files are done, the last of them `seconds` long.
    void At(std::size_t done, double seconds) {
        m_seconds += seconds;
        if (!m_shown || done >= m_total ||
            (done <= kProgressFiles && m_seconds <= kProgressSeconds)) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (m_drawn && now - m_last < kProgressEvery) {
            return;
        }
        m_last = now;
        m_drawn = true;
        m_err << "\rtq-calc: file " << done + 1 << " of " << m_total << "\x1b[K" << std::flush;
    }
    void Clear() {
        if (m_drawn) {
            m_err << "\r\x1b[K" << std::flush;
            m_drawn = false;
        }
    }
    // Before a record goes to standard output.
    void BeforeOutput() {
        if (m_outShared) {
            Clear();
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    std::ostream& m_err;
    std::size_t m_total;
    bool m_shown;
    bool m_outShared;
    bool m_drawn = false;
    double m_seconds = 0;
    Clock::time_point m_last;
};

// The exact bytes of a name, in hex: JSON strings hold only UTF-8.
std::string HexBytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kHex[static_cast<unsigned char>(c) >> 4];
        hex += kHex[static_cast<unsigned char>(c) & 0xFU];
    }
    return hex;
}

// Thrown out of a run whose output can no longer be written.
struct OutputFailed {};

// Arguments CLI11 left over: names starting with "-" that are no option of the subcommand.
int RefuseLeftOver(const Output& output, const std::vector<std::string>& left) {
    for (const std::string& arg : left) {
        output.err << "tq-calc: file: '" << EscapeControls(arg)
                   << "' is not an option; a file whose name starts with '-' goes after '--' "
                      "(tq-calc file -- "
                   << EscapeControls(arg) << ")\n";
    }
    return kExitUsage;
}

// From this many files on, a run is shared by several workers when the machine has several
// processors (worker::WorkersFor): a second worker's start costs about as much as reading a few
// hundred headers, or analysing a few files.
constexpr std::size_t kShareHeadersFrom = 256;
constexpr std::size_t kShareAnalysesFrom = 4;

// The names given, each folder by its sound files; libsndfile tells which names those are, and is
// loaded here only when a folder is named.
FolderListing Listed(const FileArgs& args) {
    if (AnyFolder(args.files)) {
        return ListFolders(args.files, args.recursive, audio::SoundFileExtensions());
    }
    FolderListing listing;
    listing.files = args.files;
    return listing;
}

// "2 files", "1 file".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string{count == 1 ? one : many};
}

// What the folders named left out, and the folders that could not be read, on standard error:
// nothing is left out silently. A folder that could not be read fails the run (kExitFailed).
int ReportListing(const Output& output, const FolderListing& listing) {
    for (const std::string& error : listing.errors) {
        output.err << "tq-calc: " << EscapeControls(error) << "\n";
    }
    const auto note = [&output](const std::string& text) {
        output.err << "tq-calc: note: " << text << "\n";
    };
    if (listing.notSound != 0) {
        note("skipped " + Counted(listing.notSound, "file", "files") +
             " in the folders that by their names are no sound files");
    }
    if (listing.hidden != 0) {
        note("skipped " +
             Counted(listing.hidden, "hidden file or folder", "hidden files or folders") +
             " (names starting with '.')");
    }
    if (listing.subFolders != 0) {
        note("skipped " + Counted(listing.subFolders, "sub-folder", "sub-folders") +
             "; -r reads sub-folders too");
    }
    if (listing.loops != 0) {
        note("skipped " + Counted(listing.loops, "link", "links") +
             " to a folder already read (read once, so that a loop of links ends)");
    }
    if (listing.files.empty()) {
        note("no sound file in the folders given");
    }
    return listing.errors.empty() ? kExitOk : kExitFailed;
}

int RunFiles(const Output& output, const FileArgs& args) {
    for (const std::string& path : args.files) {
        if (path == "-") {
            output.err << "tq-calc: file: '-' would be standard input, which is not read; a file "
                          "named '-' is ./-\n";
            return kExitUsage;
        }
    }
    if (args.files.empty()) {
        output.err << "tq-calc: file: FILE is required\nRun 'tq-calc file --help' for more.\n";
        return kExitUsage;
    }
    const FolderListing listing = Listed(args);
    int code = ReportListing(output, listing);
    const std::vector<std::string>& files = listing.files;
    std::unique_ptr<JsonWriter> json;
    if (output.json) {
        json = std::make_unique<JsonWriter>(output.out);
        json->BeginArray();
    }
    bool first = true;
    // Worker processes read the headers and analyse the samples, a few files ahead of the
    // output, several at once on a machine with several processors; a file that never finishes
    // costs that file, not the run.
    worker::WorkerOptions options;
    options.readHereWhenNoWorker = [&output](const std::string& note) {
        output.err << "tq-calc: note: " << note << "\n";
    };
    Progress progress(output.err, output.out, files.size());
    const auto show = [&](std::size_t index, const worker::SampleAnalysis& analysis) {
        const std::string& path = files[index];
        const audio::SampleFileResult& read = analysis.read;
        std::string problem = read ? std::string{} : read.error;
        Entries entries;
        bool withTempo = false;
        std::string rateNote;
        if (read) {
            entries = FileEntries(*read.facts, path, args, analysis, problem, withTempo, rateNote);
        }
        // A damaged file is a failure of its own: its note is its error.
        if (analysis.decodedSeconds && problem.empty()) {
            problem = analysis.note;
        }
        std::vector<std::string> notes;
        if (!analysis.note.empty() && analysis.note != problem) {
            notes.push_back(analysis.note);
        }
        if (!rateNote.empty()) {
            notes.push_back(rateNote);
        }
        if (!problem.empty() || !notes.empty()) {
            progress.Clear();
        }
        for (const std::string& note : notes) {
            output.err << "tq-calc: note: " << EscapeControls(note) << "\n";
        }
        if (!problem.empty()) {
            output.err << "tq-calc: " << EscapeControls(problem) << "\n";
            code = kExitFailed;
        }
        progress.BeforeOutput();
        if (json) {
            json->BeginObject();
            json->Key("command");
            json->String("file");
            json->Key("file");
            json->String(path);
            if (!IsValidUtf8(path)) {
                json->Key("file_bytes");
                json->String(HexBytes(path));
            }
            WriteEntriesJson(*json, entries);
            if (withTempo && analysis.tempo) {
                json->Key("alternatives");
                WriteAlternativesJson(*json, Strongest(analysis.tempo->alternatives));
            }
            if (!notes.empty()) {
                std::string joined;
                for (const std::string& note : notes) {
                    joined += (joined.empty() ? "" : "\n") + note;
                }
                json->Key("note");
                json->String(joined);
            }
            if (!problem.empty()) {
                json->Key("error");
                json->String(problem);
            }
            json->EndObject();
        } else if (read) {
            output.out << (first ? "" : "\n") << EscapeControls(path) << "\n";
            WriteEntriesText(output.out, entries, "  ");
            first = false;
        }
        // The reader of the output has gone (a pipe closed early with SIGPIPE ignored, a full
        // disk): no file after this one can be reported, so none is read.
        if (!output.out) {
            throw OutputFailed{};
        }
        progress.At(index + 1, read ? read.facts->seconds : 0.0);
    };
    const std::size_t count = files.size();
    try {
        if (count == 0) {
            // Folders without a sound file: said by ReportListing, and nothing to read.
        } else if (args.tempo == "length") {
            // The headers alone: a run as fast as reading them.
            worker::ReadEachShared(files, options, worker::WorkersFor(count, kShareHeadersFrom),
                                   [&](std::size_t index, audio::SampleFileResult read) {
                                       worker::SampleAnalysis analysis;
                                       analysis.read = std::move(read);
                                       show(index, analysis);
                                   });
        } else {
            worker::AnalyseEachShared(files, TempoRangeFrom(args.range), options,
                                      worker::WorkersFor(count, kShareAnalysesFrom), show);
        }
    } catch (const OutputFailed&) {
        return kExitFailed; // Run says that the output could not be written
    }
    if (json) {
        json->EndArray();
    }
    return code;
}

} // namespace

void AddFileCommand(CLI::App& app, Commands& commands, bool& json) {
    auto args = std::make_shared<FileArgs>();
    CLI::App* command = app.add_subcommand(
        "file",
        "Format and length of sound files from their headers, and their tempo from an analysis "
        "of their sound (or their length alone with --tempo length); folders by their sound files");
    AddJsonFlag(*command, json);
    // Names that start with "-" go after "--"; other leftovers are refused by the action, so
    // that the message names them instead of missing FILE.
    command->allow_extras();
    command->add_option("FILE", args->files,
                        "Sound files: WAV, AIFF, FLAC, Ogg Vorbis, CAF, W64... (standard input "
                        "is not read: '-' is refused; a file named '-' is ./-), or folders: their "
                        "sound files in name order, other files skipped and counted");
    command->add_flag("-r,--recursive", args->recursive,
                      "Read the sound files of the folders' sub-folders too (a link to a folder "
                      "already read is skipped)");
    command
        ->add_option("--tempo", args->tempo,
                     "Where the tempo comes from: auto takes the exact tempo of its length for a "
                     "loop and the music's tempo for a cut or a song; music the music's tempo "
                     "always; length the power of two of bars that puts the tempo from 80 up to "
                     "160 bpm, from the header alone")
        ->type_name("auto|music|length")
        ->check(
            CLI::IsMember(std::vector<std::string>(std::begin(kTempoModes), std::end(kTempoModes))))
        ->capture_default_str();
    command
        ->add_option("--bars", args->bars,
                     "Number of bars each sample spans, from 0.25 (one beat) up; auto takes the "
                     "bars --tempo finds")
        ->type_name("N|auto")
        ->check(BarsOrAuto())
        ->capture_default_str();
    command
        ->add_option("--range", args->range,
                     "The tempos the analysis chooses within, in bpm, such as 88-175: HI at least "
                     "2 x LO - 1, an octave of whole tempos (not with --tempo length, which runs "
                     "no analysis); without it the analysis chooses by itself")
        ->type_name("LO-HI")
        ->check(TempoRangeText());
    commands.push_back({command, [args, command](const Output& output) {
                            std::vector<std::string> left = command->remaining();
                            std::erase(left, "--"); // CLI11 keeps the separator itself
                            if (!left.empty()) {
                                return RefuseLeftOver(output, left);
                            }
                            if (!args->range.empty() && args->tempo == "length") {
                                output.err << "tq-calc: file: --range chooses among the "
                                              "analysis's tempos; --tempo length runs no "
                                              "analysis\n";
                                return kExitUsage;
                            }
                            return RunFiles(output, *args);
                        }});
}

} // namespace tq::cli
