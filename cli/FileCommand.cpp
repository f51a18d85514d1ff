#include "cli/FileCommand.h"

#include "audio/HeaderReader.h"
#include "audio/SampleFill.h"
#include "audio/ShownText.h"
#include "cli/Arguments.h"
#include "cli/Json.h"
#include "cli/Report.h"
#include "core/Calculate.h"
#include "core/ChoiceLists.h"

#include <memory>
#include <string>
#include <vector>

namespace tq::cli {

namespace {

constexpr std::string_view kAutoBars = "auto";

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
        "auto, or from 1 to 100");
}

struct FileArgs {
    std::vector<std::string> files;
    std::string bars{kAutoBars};
};

// The tempo of a loaded sample over a number of bars, from the calculation pass.
float TempoOver(CalculatorValues values, float bars) {
    values.m_fBars = bars;
    values.m_fSampleBpm = NotCalculated();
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

// What one readable file shows: its facts, then its tempo. Sets refusal ("<file>: <reason>") when
// the calculator cannot take the file.
Entries FileEntries(const audio::SampleFacts& facts, const std::string& path, const FileArgs& args,
                    std::string& refusal) {
    // Built in place (an initializer list would copy every entry): eleven entries at most.
    Entries entries;
    entries.reserve(11);
    entries.push_back(TextEntry("container", "Container", facts.container));
    entries.push_back(TextEntry("encoding", "Encoding", facts.encoding));
    entries.push_back(CountEntry("channels", "Channels", facts.channels));
    entries.push_back(CountEntry("rate", "Sample rate", facts.rate, "Hz"));
    entries.push_back(facts.bits ? CountEntry("bits", "Bits", *facts.bits)
                                 : NoResultEntry("bits", "Bits"));
    entries.push_back(CountEntry("frames", "Frames", facts.frames));
    entries.push_back(DoubleEntry("seconds", "Duration", facts.seconds, "s"));
    const audio::SampleFillResult filled = audio::FillFromFacts(facts, path);
    if (!filled) {
        refusal = filled.refusal;
        entries.push_back(NoResultEntry("tempo", "Tempo", "bpm"));
        return entries;
    }
    const audio::SampleFill& fill = *filled.fill;
    const CalculatorValues values = LoadedValues(fill);
    entries.push_back(CountEntry("bytes", "Length", fill.bytes, "bytes"));

    const bool automatic = args.bars == kAutoBars;
    // The fill's bars, or the opening value when no power of two fits: as a load in the window.
    float bars = values.m_fBars;
    if (!automatic) {
        bars = NumberFrom(args.bars);
    }
    entries.push_back(NumberEntry("bars", "Bars", bars));
    entries.push_back(ResultEntry("tempo", "Tempo", TempoOver(values, bars), "bpm"));
    if (automatic) {
        entries.push_back(
            ResultEntry("tempo_1_bar", "1-bar tempo", TempoOver(values, 1.0f), "bpm"));
    }
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::NoResult && !entry.reason.empty()) {
            refusal = path + ": no " + entry.label + " (" + entry.reason + ")";
            break;
        }
    }
    return entries;
}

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

// Arguments CLI11 left over: names starting with "-" that are no option of the subcommand.
int RefuseLeftOver(const Output& output, const std::vector<std::string>& left) {
    for (const std::string& arg : left) {
        output.err << "tq-calc: file: '" << audio::EscapeControls(arg)
                   << "' is not an option; a file whose name starts with '-' goes after '--' "
                      "(tq-calc file -- "
                   << audio::EscapeControls(arg) << ")\n";
    }
    return kExitUsage;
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
    int code = kExitOk;
    std::unique_ptr<JsonWriter> json;
    if (output.json) {
        json = std::make_unique<JsonWriter>(output.out);
        json->BeginArray();
    }
    bool first = true;
    // One worker process reads every header of the run, a few files ahead of the output; a
    // header that never finishes costs that file, not the run.
    audio::WorkerOptions options;
    options.readHereWhenNoWorker = [&output](const std::string& note) {
        output.err << "tq-calc: note: " << note << "\n";
    };
    audio::HeaderReader reader(std::move(options));
    reader.ReadEach(args.files, [&](std::size_t index, const audio::SampleFileResult& read) {
        const std::string& path = args.files[index];
        std::string problem = read ? std::string{} : read.error;
        Entries entries;
        if (read) {
            entries = FileEntries(*read.facts, path, args, problem);
        }
        if (!problem.empty()) {
            output.err << "tq-calc: " << audio::EscapeControls(problem) << "\n";
            code = kExitFailed;
        }
        if (json) {
            json->BeginObject();
            json->Key("file");
            json->String(path);
            if (!audio::IsValidUtf8(path)) {
                json->Key("file_bytes");
                json->String(HexBytes(path));
            }
            WriteEntriesJson(*json, entries);
            if (!problem.empty()) {
                json->Key("error");
                json->String(problem);
            }
            json->EndObject();
        } else if (read) {
            output.out << (first ? "" : "\n") << audio::EscapeControls(path) << "\n";
            WriteEntriesText(output.out, entries, "  ");
            first = false;
        }
    });
    if (json) {
        json->EndArray();
    }
    return code;
}

} // namespace

void AddFileCommand(CLI::App& app, Commands& commands, bool& json) {
    auto args = std::make_shared<FileArgs>();
    CLI::App* command = app.add_subcommand(
        "file", "Format, length and tempo of sound files, read from their headers");
    AddJsonFlag(*command, json);
    // Names that start with "-" go after "--"; other leftovers are refused by the action, so
    // that the message names them instead of missing FILE.
    command->allow_extras();
    command->add_option("FILE", args->files,
                        "Sound files: WAV, AIFF, FLAC, Ogg Vorbis, CAF, W64... (standard input "
                        "is not read: '-' is refused; a file named '-' is ./-)");
    command
        ->add_option("--bars", args->bars,
                     "Number of bars each sample spans; auto takes the power of two from 1 to 64 "
                     "that puts the tempo from 80 up to 160 bpm")
        ->type_name("N|auto")
        ->check(BarsOrAuto())
        ->capture_default_str();
    commands.push_back({command, [args, command](const Output& output) {
                            std::vector<std::string> left = command->remaining();
                            std::erase(left, "--"); // CLI11 keeps the separator itself
                            if (!left.empty()) {
                                return RefuseLeftOver(output, left);
                            }
                            return RunFiles(output, *args);
                        }});
}

} // namespace tq::cli
