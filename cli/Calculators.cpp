#include "cli/Calculators.h"

#include "cli/Arguments.h"
#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "core/PitchSplit.h"
#include "text/NumberText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tq::cli {

namespace {

constexpr std::string_view kZeroGivesNothing = "an input of 0 gives none";

// The record as the window opens it; its choices are the options' defaults.
CalculatorValues OpeningValues() {
    CalculatorValues values;
    values.ApplyOpeningValues();
    return values;
}

std::string ItemAt(std::span<const std::string_view> items, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? std::string{items[static_cast<std::size_t>(index)]}
               : std::string{};
}

Name PitchUnit(bool centBase) {
    return centBase ? Name("cent-base units") : Name("cents");
}

// The pitch change as a sampler's knobs take it: a line of text, and in JSON the whole
// semitones and the rest, rounded to two decimals, in the mode's units.
void AddPitchSplit(Entries& results, float pitch, bool centBase) {
    const BOOL mode = centBase ? 1 : 0;
    const std::optional<PitchSplit> split = SplitPitch(pitch, mode);
    const Name label = centBase ? Name("Semitones + cent-base units") : Name("Semitones + cents");
    if (!split) {
        results.push_back(TextOnly(NoResultEntry("split", label)));
        results.push_back(JsonOnly(NoResultEntry("semitones", "Semitones")));
        results.push_back(JsonOnly(NoResultEntry("cents", "Cents", PitchUnit(centBase))));
        return;
    }
    results.push_back(TextOnly(TextEntry("split", label, PitchSplitText(split, mode))));
    results.push_back(JsonOnly(CountEntry("semitones", "Semitones", split->semitones)));
    Entry rest = DoubleEntry("cents", "Cents", static_cast<double>(split->hundredths) / 100.0,
                             PitchUnit(centBase));
    rest.text = HundredthsText(split->hundredths);
    results.push_back(JsonOnly(std::move(rest)));
}

CLI::App* AddCommand(CLI::App& app, bool& json, std::string name, std::string description) {
    CLI::App* command = app.add_subcommand(std::move(name), std::move(description));
    AddJsonFlag(*command, json);
    return command;
}

void AddNumber(CLI::App& command, const std::string& name, std::string& text,
               const std::string& help) {
    command.add_option(name, text, help)->required()->type_name("NUMBER")->check(NumberText());
}

// Any n/d, not only the window's list: the tempo counts quarter notes, so a bar of n/d holds
// n x 4/d of them.
void AddSignature(CLI::App& command, std::string& signature) {
    signature = OpeningValues().m_strBarSig;
    command.add_option("--sig", signature, "Time signature n/d, such as 3/4, 6/8 or 7/8")
        ->type_name("N/D")
        ->check(TimeSignatureText())
        ->capture_default_str();
}

// Bits, channels and rate of a sample, defaulting to the window's opening choices.
struct SampleFormat {
    std::string bits;
    std::string channels;
    std::string rate;
};

void AddSampleFormat(CLI::App& command, SampleFormat& format, std::int32_t bitsIndex,
                     const std::string& channels, std::int32_t rateIndex) {
    format.bits = ItemAt(kBitDepthItems, bitsIndex);
    format.channels = channels;
    format.rate = ItemAt(kSampleRateItems, rateIndex);
    command.add_option("--bits", format.bits, "Bits per sample")
        ->type_name("N")
        ->check(ListItem(kBitDepthItems))
        ->capture_default_str();
    command.add_option("--channels", format.channels, "Channels")
        ->type_name("CHANNELS")
        ->transform(ChannelItem())
        ->capture_default_str();
    command.add_option("--rate", format.rate, "Sample rate in Hz")
        ->type_name("HZ")
        ->check(ListItem(kSampleRateItems))
        ->capture_default_str();
}

Entries FormatInputs(std::int32_t bitsIndex, const std::string& channels, std::int32_t rateIndex) {
    return {CountEntry("bits", "Bits", BitsFromIndex(bitsIndex)),
            TextEntry("channels", "Channels", channels),
            CountEntry("rate", "Sample rate", RateFromIndex(rateIndex), "Hz")};
}

void AddPitch(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string source;
        std::string target;
        bool centBase = false;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "pitch",
                                   "Pitch change that takes a sample from one tempo to another");
    AddNumber(*command, "SOURCE", args->source, "Source tempo in bpm");
    AddNumber(*command, "TARGET", args->target, "Target tempo in bpm");
    command->add_flag("--cent-base", args->centBase,
                      "Give the change in cent-base units (85.3333 to the semitone)");
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fPitchSourceBpm = NumberFrom(args->source);
             values.m_fPitchTargetBpm = NumberFrom(args->target);
             values.m_bCentBase = args->centBase ? 1 : 0;
             values.m_fPitchCents = NotCalculated();
             Calculate(values, PitchCompensation{});
             const Entries inputs{NumberEntry("source", "Source", values.m_fPitchSourceBpm, "bpm"),
                                  NumberEntry("target", "Target", values.m_fPitchTargetBpm, "bpm"),
                                  FlagEntry("cent_base", "Cent base", args->centBase)};
             Entries results{ResultEntry("pitch_change", "Pitch change", values.m_fPitchCents,
                                         PitchUnit(args->centBase))};
             const bool calculated = results.front().kind != Entry::Kind::NoResult;
             AddPitchSplit(results, calculated ? values.m_fPitchCents : NotCalculated(),
                           args->centBase);
             return WriteCalculation(output, "pitch", inputs, results,
                                     "a tempo of 0, or tempos of opposite signs, give none");
         }});
}

void AddStretch(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string source;
        std::string target;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "stretch",
                                   "New length in percent when a sample is stretched to a tempo");
    AddNumber(*command, "SOURCE", args->source, "Source tempo in bpm");
    AddNumber(*command, "TARGET", args->target, "Target tempo in bpm");
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            values.m_fStretchSourceBpm = NumberFrom(args->source);
                            values.m_fStretchTargetBpm = NumberFrom(args->target);
                            values.m_fStretchPercent = NotCalculated();
                            Calculate(values, PitchCompensation{});
                            const Entries inputs{
                                NumberEntry("source", "Source", values.m_fStretchSourceBpm, "bpm"),
                                NumberEntry("target", "Target", values.m_fStretchTargetBpm, "bpm")};
                            const Entries results{ResultEntry("new_length", "New length",
                                                              values.m_fStretchPercent, "%")};
                            return WriteCalculation(output, "stretch", inputs, results,
                                                    kZeroGivesNothing);
                        }});
}

void AddBar(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bpm;
        std::string signature;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "bar", "Length of one bar at a tempo");
    AddNumber(*command, "BPM", args->bpm, "Tempo in bpm");
    AddSignature(*command, args->signature);
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fBarBpm = NumberFrom(args->bpm);
             values.m_strBarSig = args->signature;
             values.m_fBarSeconds = NotCalculated();
             Calculate(values, PitchCompensation{});
             const Entries inputs{NumberEntry("bpm", "Tempo", values.m_fBarBpm, "bpm"),
                                  TextEntry("signature", "Time signature", values.m_strBarSig)};
             const Entries results{
                 ResultEntry("bar_length", "Length of 1 bar", values.m_fBarSeconds, "s")};
             return WriteCalculation(output, "bar", inputs, results, kZeroGivesNothing);
         }});
}

void AddBarTempo(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string seconds;
        std::string signature;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "bar-tempo", "Tempo of a bar of a given length");
    AddNumber(*command, "SECONDS", args->seconds, "Length of one bar in seconds");
    AddSignature(*command, args->signature);
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            values.m_fBarLength = NumberFrom(args->seconds);
                            values.m_strBarLengthSig = args->signature;
                            values.m_fBarLengthBpm = NotCalculated();
                            Calculate(values, PitchCompensation{});
                            const Entries inputs{
                                NumberEntry("seconds", "Length", values.m_fBarLength, "s"),
                                TextEntry("signature", "Time signature", values.m_strBarLengthSig)};
                            const Entries results{ResultEntry("tempo", "Tempo of 1 bar",
                                                              values.m_fBarLengthBpm, "bpm")};
                            return WriteCalculation(output, "bar-tempo", inputs, results,
                                                    kZeroGivesNothing);
                        }});
}

// The delay calculator's note values: for each, the straight value, the triplet and the dotted
// value, with their places among the pass's results.
struct DelayNote {
    std::string_view straight;
    std::string_view triplet;
    std::string_view dotted;
    std::size_t straightSlot; // in m_fDelay, followed by its triplet
    std::size_t dottedSlot;   // in m_fDottedDelay
};
constexpr DelayNote kDelayNotes[] = {
    {"4th", "4t", "4d", 0, 0},    {"8th", "8t", "8d", 2, 1},    {"16th", "16t", "16d", 4, 2},
    {"32nd", "32t", "32d", 6, 3}, {"64th", "64t", "64d", 8, 4},
};
static_assert(std::size(kDelayNotes) * 2 == kDelayCount &&
              std::size(kDelayNotes) == kDottedDelayCount);
// Scripts written before the label read "32nd" read the thirty-second note under this key.
constexpr std::string_view kThirtySecondAlias = "32th";

void AddDelay(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bpm;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddCommand(app, json, "delay",
                   "Delay times in ms for straight, triplet and dotted note values at a tempo");
    AddNumber(*command, "BPM", args->bpm, "Tempo in bpm");
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fDelayBpm = NumberFrom(args->bpm);
             values.m_fDelay.fill(NotCalculated());
             values.m_fDottedDelay.fill(NotCalculated());
             Calculate(values, PitchCompensation{});
             const Entries inputs{NumberEntry("bpm", "Tempo", values.m_fDelayBpm, "bpm")};
             Entries results;
             for (const DelayNote& note : kDelayNotes) {
                 const Name straight = Name::Static(note.straight);
                 const float straightValue = values.m_fDelay[note.straightSlot];
                 results.push_back(ResultEntry(straight, straight, straightValue, "ms"));
                 if (note.straight == "32nd") {
                     const Name alias = Name::Static(kThirtySecondAlias);
                     results.push_back(JsonOnly(ResultEntry(alias, alias, straightValue, "ms")));
                 }
                 const Name triplet = Name::Static(note.triplet);
                 results.push_back(
                     ResultEntry(triplet, triplet, values.m_fDelay[note.straightSlot + 1], "ms"));
                 const Name dotted = Name::Static(note.dotted);
                 results.push_back(
                     ResultEntry(dotted, dotted, values.m_fDottedDelay[note.dottedSlot], "ms"));
             }
             return WriteCalculation(output, "delay", inputs, results, kZeroGivesNothing);
         }});
}

void AddWavSize(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string seconds;
        SampleFormat format;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddCommand(app, json, "wav-size", "Data size in bytes of a recording of a given length");
    AddNumber(*command, "SECONDS", args->seconds, "Length of the recording in seconds");
    const CalculatorValues opening = OpeningValues();
    AddSampleFormat(*command, args->format, opening.m_nWavBits, opening.m_strWavChannels,
                    opening.m_nWavRate);
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fWavSeconds = NumberFrom(args->seconds);
             values.m_nWavBits = IndexOf(kBitDepthItems, args->format.bits);
             values.m_strWavChannels = args->format.channels;
             values.m_nWavRate = IndexOf(kSampleRateItems, args->format.rate);
             values.m_fWavSize = NotCalculated();
             Calculate(values, PitchCompensation{});
             Entries inputs{NumberEntry("seconds", "Length", values.m_fWavSeconds, "s")};
             for (Entry& entry :
                  FormatInputs(values.m_nWavBits, values.m_strWavChannels, values.m_nWavRate)) {
                 inputs.push_back(std::move(entry));
             }
             const Entries results{ResultEntry("size", "Size", values.m_fWavSize, "bytes")};
             return WriteCalculation(output, "wav-size", inputs, results, kZeroGivesNothing);
         }});
}

void AddLfo(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bpm;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddCommand(app, json, "lfo", "LFO frequency matched to a tempo, and the A3000 rate value");
    AddNumber(*command, "BPM", args->bpm, "Tempo in bpm");
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fLfoBpm = NumberFrom(args->bpm);
             values.m_fLfoHz = NotCalculated();
             values.m_fLfoRate = NotCalculated();
             Calculate(values, PitchCompensation{});
             const Entries inputs{NumberEntry("bpm", "Tempo", values.m_fLfoBpm, "bpm")};
             const Entries results{ResultEntry("frequency", "LFO frequency", values.m_fLfoHz, "Hz"),
                                   ResultEntry("rate", "LFO rate", values.m_fLfoRate, "a3k")};
             return WriteCalculation(output, "lfo", inputs, results, kZeroGivesNothing);
         }});
}

void AddSampleTempo(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bytes;
        SampleFormat format;
        std::string bars;
        std::string semitones = "0";
        std::string cents = "0";
        bool centBase = false;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "sample-tempo",
                                   "Tempo of a sample from its length in bytes and its format");
    AddNumber(*command, "BYTES", args->bytes, "Length of the sample in bytes");
    const CalculatorValues opening = OpeningValues();
    AddSampleFormat(*command, args->format, opening.m_nSampleBits, opening.m_strSampleChannels,
                    opening.m_nSampleRate);
    args->bars = FloatToFieldText(opening.m_fBars);
    command->add_option("--bars", args->bars, "Number of bars the sample spans")
        ->type_name("N")
        ->check(NumberInRange(kMinBars, kMaxBars))
        ->capture_default_str();
    command
        ->add_option("--semitones", args->semitones, "Semitones the sample was already pitched by")
        ->type_name("N")
        ->check(WholeNumberText())
        ->capture_default_str();
    command
        ->add_option("--cents", args->cents,
                     "Cents (or cent-base units) the sample was already pitched by")
        ->type_name("N")
        ->check(WholeNumberText())
        ->capture_default_str();
    command->add_flag("--cent-base", args->centBase,
                      "Count --cents in cent-base units (85.3333 to the semitone)");
    commands.push_back(
        {command, [args](const Output& output) {
             CalculatorValues values = OpeningValues();
             values.m_fSampleBytes = NumberFrom(args->bytes);
             values.m_nSampleBits = IndexOf(kBitDepthItems, args->format.bits);
             values.m_strSampleChannels = args->format.channels;
             values.m_nSampleRate = IndexOf(kSampleRateItems, args->format.rate);
             values.m_fBars = NumberFrom(args->bars);
             values.m_bCentBase = args->centBase ? 1 : 0;
             const PitchCompensation pitch{"", WholeNumberFrom(args->cents),
                                           WholeNumberFrom(args->semitones)};
             // As the Pitch modification dialog leaves it when it closes.
             values.m_fPitchComp = static_cast<float>(
                 PitchCompensationTotal(values.m_bCentBase, pitch.m_nSemitones, pitch.m_nCents));
             values.m_fSampleBpm = NotCalculated();
             Calculate(values, pitch);
             Entries inputs{NumberEntry("bytes", "Length", values.m_fSampleBytes, "bytes")};
             for (Entry& entry : FormatInputs(values.m_nSampleBits, values.m_strSampleChannels,
                                              values.m_nSampleRate)) {
                 inputs.push_back(std::move(entry));
             }
             inputs.push_back(NumberEntry("bars", "Bars", values.m_fBars));
             inputs.push_back(CountEntry("semitones", "Semitones", pitch.m_nSemitones));
             inputs.push_back(CountEntry("cents", "Cents", pitch.m_nCents));
             inputs.push_back(FlagEntry("cent_base", "Cent base", args->centBase));
             inputs.push_back(NumberEntry("pitch_compensation", "Pitch compensation",
                                          values.m_fPitchComp, PitchUnit(args->centBase)));
             const Entries results{ResultEntry("tempo", "Tempo", values.m_fSampleBpm, "bpm")};
             return WriteCalculation(output, "sample-tempo", inputs, results, kZeroGivesNothing);
         }});
}

} // namespace

void AddCalculatorCommands(CLI::App& app, Commands& commands, bool& json) {
    AddPitch(app, commands, json);
    AddStretch(app, commands, json);
    AddBar(app, commands, json);
    AddBarTempo(app, commands, json);
    AddDelay(app, commands, json);
    AddWavSize(app, commands, json);
    AddLfo(app, commands, json);
    AddSampleTempo(app, commands, json);
}

} // namespace tq::cli
