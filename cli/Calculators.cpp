/*
 * Registers one subcommand for each tempo and sample calculator and sets what it does when chosen.
 * Registration gives CLI11 the strings to fill and appends to commands a function that runs the
 * calculation later. That function starts from a record with opening values, puts the parsed
 * arguments in, marks the calculator's results as not calculated and runs the shared Calculate
 * pass. The field table then decides which members are written as results, so the commands do not
 * name them. Arguments travel as text until that function runs and become numbers only after the
 * validators have accepted them.
 */
#include "cli/Calculators.h"

#include "cli/Arguments.h"
#include "core/Calculate.h"
#include "core/ChoiceLists.h"
#include "core/PitchSplit.h"
#include "res/CalcFields.h"
#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace tq::cli {

namespace {

constexpr std::string_view kZeroGivesNothing = "an input of 0 gives none";

// The record as the window opens it; its choices are the options' defaults.
CalculatorValues OpeningValues() {
    // Each call makes a fresh record, so nothing is carried from one command to another. Members a
    // command does not set keep their opening values, which matters because Calculate is not told
    // which calculator was asked for.
    CalculatorValues values;
    values.ApplyOpeningValues();
    return values;
}

std::string ItemAt(std::span<const std::string_view> items, std::int32_t index) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An index outside the list gives an empty text, not an error.
    return index >= 0 && static_cast<std::size_t>(index) < items.size()
               ? std::string{items[static_cast<std::size_t>(index)]}
               : std::string{};
}

Name PitchUnit(bool centBase) {
    return centBase ? Name("cent-base units") : Name("cents");
}

// The key of a figure in the pitch units: "cents", or "cent_base" for cent-base units, so that a
// script never reads cent-base units under the name of cents.
Name PitchKey(bool centBase) {
    return centBase ? Name("cent_base") : Name("cents");
}

// The pitch change as a sampler's knobs take it: a line of text, and in JSON the whole
// semitones ("+7") and the rest, rounded to two decimals, in the mode's units.
void AddPitchSplit(Entries& results, float pitch, bool centBase) {
    const BOOL mode = centBase ? 1 : 0;
    const std::optional<PitchSplit> split = SplitPitch(pitch, mode);
    const Name label = centBase ? Name("Semitones + cent-base units") : Name("Semitones + cents");
    const Name restLabel = centBase ? Name("Cent-base units") : Name("Cents");
    if (!split) {
        // A missing split still produces the same three entries, so a script finds the same keys
        // whether or not there was a result.
        results.push_back(TextOnly(NoResultEntry("split", label)));
        results.push_back(JsonOnly(NoResultEntry("semitones", "Semitones", "semitones")));
        results.push_back(
            JsonOnly(NoResultEntry(PitchKey(centBase), restLabel, PitchUnit(centBase))));
        return;
    }
    results.push_back(TextOnly(TextEntry("split", label, PitchSplitText(split, mode))));
    Entry semitones = CountEntry("semitones", "Semitones", split->semitones, "semitones");
    // std::to_string writes a minus but no plus, so the plus is added for zero and above: 7
    // becomes "+7", 0 becomes "+0" and -3 stays "-3".
    semitones.text = (split->semitones < 0 ? "" : "+") + std::to_string(split->semitones);
    results.push_back(JsonOnly(std::move(semitones)));
    // The rest is held in hundredths, so 1955 gives 19.55. Its text is then replaced by one formed
    // from the hundredths themselves and not from the divided double.
    Entry rest = DoubleEntry(PitchKey(centBase), restLabel,
                             static_cast<double>(split->hundredths) / 100.0, PitchUnit(centBase));
    rest.text = HundredthsText(split->hundredths);
    results.push_back(JsonOnly(std::move(rest)));
}

// Every command hands on the same json variable, so one flag answers for whichever command was
// chosen. The variable is written during parsing and has to live until then.
CLI::App* AddCommand(CLI::App& app, bool& json, std::string name, std::string description) {
    CLI::App* command = app.add_subcommand(std::move(name), std::move(description));
    AddJsonFlag(*command, json);
    return command;
}

// Every number argument of the calculators is a tempo, a length or a size: none is negative.
void AddNumber(CLI::App& command, const std::string& name, std::string& text,
               const std::string& help) {
    // A name without leading dashes makes a positional argument, so the order of the AddNumber
    // calls is the order on the command line. CLI11 keeps a reference to text and fills it while
    // parsing.
    command.add_option(name, text, help)
        ->required()
        ->type_name("NUMBER")
        ->check(NonNegativeNumberText());
}

// Any n/d, not only the window's list: the tempo counts quarter notes, so a bar of n/d holds
// n x 4/d of them.
void AddSignature(CLI::App& command, std::string& signature) {
    // The default goes in before the option is added, because capture_default_str copies the
    // current value into the help. As an example of the count, a 7/8 bar holds 7 x 4/8 = 3.5
    // quarter notes.
    signature = OpeningValues().m_strBarSig;
    command.add_option("--sig", signature, "Time signature n/d, such as 3/4, 6/8 or 7/8")
        ->type_name("N/D")
        ->check(TimeSignatureText())
        ->capture_default_str();
}

// Bits, channels and rate of a sample, defaulting to the window's opening choices.
struct SampleFormat {
    // Bits and rate are kept as list items, such as "16", and not as positions; the command's
    // function turns them into positions with IndexOf.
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
    // Channels use transform where the others use check, because ChannelItem rewrites the text
    // into the window's spelling and check would drop that change.
    command.add_option("--channels", format.channels, "Channels")
        ->type_name("CHANNELS")
        ->transform(ChannelItem())
        ->capture_default_str();
    command.add_option("--rate", format.rate, "Sample rate in Hz")
        ->type_name("HZ")
        ->check(ListItem(kSampleRateItems))
        ->capture_default_str();
}

// A text of the field table, which lives as long as the program.
Name TableName(std::string_view text) {
    return Name::Static(text);
}

Name UnitOf(const CalcField& field, bool centBase) {
    // The table marks pitch figures with kPitchUnit instead of a real unit, because theirs depends
    // on the mode; other units are taken as they stand.
    return field.unit == kPitchUnit ? PitchUnit(centBase) : TableName(field.unit);
}

// The number a list item stands for ("16" bits, "44100" Hz).
std::int64_t ItemNumber(const CalcField& field, std::int32_t index) {
    const std::span<const std::string_view> items = ListItemsOf(field.control);
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return 0;
    }
    const std::string_view item = items[static_cast<std::size_t>(index)];
    // Starting from 0 matters: std::from_chars leaves the number untouched when the item does not
    // begin with one. An item "44100" gives 44100, and an index outside the list was already
    // answered with 0.
    std::int64_t number = 0;
    std::from_chars(item.data(), item.data() + item.size(), number);
    return number;
}

// A channel choice as it is typed, "stereo" or "mono": the calculators hold the window's item.
std::string ChannelWord(std::string item) {
    // Only A to Z change, whatever the locale. The item is taken by value, so the record keeps its
    // own spelling, "Stereo" or "Mono".
    std::ranges::transform(item, item.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return item;
}

// A calculator's inputs as the field table lists them, in the window's tab order.
Entries InputEntries(const CalculatorValues& values, Calculator calculator) {
    Entries inputs;
    for (const CalcField* field : FieldsInTabOrder()) {
        if (field->calculator != calculator || field->role != FieldRole::Input) {
            continue;
        }
        const Name key = TableName(field->key);
        const Name label = TableName(field->label);
        switch (field->kind) {
        case FieldKind::Number:
            // The pointer is used without a test, so a field of this kind has to be bound to a
            // float member; the text and whole-number kinds below need members of their types in
            // the same way.
            inputs.push_back(NumberEntry(key, label, *NumberOf(*field, values),
                                         UnitOf(*field, values.m_bCentBase != 0)));
            break;
        case FieldKind::Text:
            inputs.push_back(TextEntry(key, label, *TextOf(*field, values)));
            break;
        case FieldKind::ListText:
            inputs.push_back(TextEntry(key, label,
                                       field->key == "channels"
                                           ? ChannelWord(*TextOf(*field, values))
                                           : *TextOf(*field, values)));
            break;
        case FieldKind::ListIndex:
            // The record holds a position, which would mean nothing to a reader, so the item's own
            // number is written: with "44100" chosen, 44100 and not its place in the list.
            inputs.push_back(CountEntry(key, label, ItemNumber(*field, *WholeOf(*field, values)),
                                        TableName(field->unit)));
            break;
        case FieldKind::Check:
            inputs.push_back(FlagEntry(key, label, *WholeOf(*field, values) != 0));
            break;
        }
    }
    return inputs;
}

// Scripts written before the label read "32nd" read the thirty-second note under this key too.
struct KeyAlias {
    std::string_view key;
    std::string_view alias;
};
constexpr KeyAlias kKeyAliases[] = {{"32nd", "32th"}};

// A calculator's results as the field table lists them, each without result when the pass left
// it alone (MarkNotCalculated). The semitone split, the one text result, is the pitch figure as a
// sampler's knobs take it: a line of text, and two numbers in JSON.
Entries ResultEntries(const CalculatorValues& values, Calculator calculator) {
    const bool centBase = values.m_bCentBase != 0;
    Entries results;
    for (const CalcField& field : kCalcFields) {
        if (field.calculator != calculator || field.role != FieldRole::Result) {
            continue;
        }
        // The split is recognised by the record member it is bound to. It is worked out anew from
        // m_fPitchCents, since the JSON form needs the numbers and not the finished text.
        if (field.member.text == &CalculatorValues::m_strPitchSplit) {
            AddPitchSplit(results, values.m_fPitchCents, centBase);
            continue;
        }
        const Name key = TableName(field.key);
        const Name label = TableName(field.label);
        if (const float* number = NumberOf(field, values)) {
            results.push_back(ResultEntry(key, label, *number, UnitOf(field, centBase)));
            for (const KeyAlias& alias : kKeyAliases) {
                // The alias entry follows its original directly and is for JSON only, so "32nd" is
                // written again as "32th" there while the text output has one line.
                if (alias.key == field.key) {
                    const Name name = TableName(alias.alias);
                    results.push_back(
                        JsonOnly(ResultEntry(name, name, *number, UnitOf(field, centBase))));
                }
            }
        } else if (const std::string* text = TextOf(field, values)) {
            results.push_back(text->empty() ? NoResultEntry(key, label)
                                            : TextEntry(key, label, *text));
        }
    }
    return results;
}

// The pass, with the calculator's results marked beforehand so that one it leaves alone reads as
// no result.
void CalculateOnly(CalculatorValues& values, Calculator calculator,
                   const PitchCompensation& pitch = {}) {
    // The marks have to come first, since after the pass they would wipe out the results. Only
    // this calculator's results are marked, as no others are written.
    MarkNotCalculated(values, calculator);
    Calculate(values, pitch);
}

// A calculator's pass and its figures: its inputs and results from the field table.
int CalculateAndWrite(const Output& output, std::string_view command, Calculator calculator,
                      CalculatorValues& values, std::string_view noResultReason) {
    CalculateOnly(values, calculator);
    return WriteCalculation(output, command, InputEntries(values, calculator),
                            ResultEntries(values, calculator), noResultReason);
}

void AddPitch(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string source;
        std::string target;
        bool centBase = false;
    };
    // CLI11 refers to these strings after this function has returned, so they cannot be locals.
    // The lambda below shares ownership, which makes its entry in commands what keeps them alive:
    // commands must not be cleared before parsing and running are over. The other commands follow
    // the same pattern.
    auto args = std::make_shared<Args>();
    CLI::App* command = AddCommand(app, json, "pitch",
                                   "Pitch change that takes a sample from one tempo to another");
    AddNumber(*command, "SOURCE", args->source, "Source tempo in bpm");
    AddNumber(*command, "TARGET", args->target, "Target tempo in bpm");
    command->add_flag("--cent-base", args->centBase,
                      "Give the change in cent-base units (85.3333 to the semitone)");
    // This body has to run after parsing; before that, the strings are still empty and would read
    // as 0.
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            values.m_fPitchSourceBpm = NumberFrom(args->source);
                            values.m_fPitchTargetBpm = NumberFrom(args->target);
                            values.m_bCentBase = args->centBase ? 1 : 0;
                            return CalculateAndWrite(output, "pitch", Calculator::Pitch, values,
                                                     kZeroGivesNothing);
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
                            return CalculateAndWrite(output, "stretch", Calculator::Stretch, values,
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
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            values.m_fBarBpm = NumberFrom(args->bpm);
                            values.m_strBarSig = args->signature;
                            return CalculateAndWrite(output, "bar", Calculator::Bar, values,
                                                     kZeroGivesNothing);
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
                            // The signature goes to m_strBarLengthSig here, not to the m_strBarSig
                            // of the bar command, though the default shown in the help comes from
                            // m_strBarSig for both. Setting it every time keeps the help and the
                            // calculation in step.
                            values.m_strBarLengthSig = args->signature;
                            return CalculateAndWrite(output, "bar-tempo", Calculator::BarTempo,
                                                     values, kZeroGivesNothing);
                        }});
}

void AddDelay(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bpm;
    };
    auto args = std::make_shared<Args>();
    CLI::App* command =
        AddCommand(app, json, "delay",
                   "Delay times in ms for straight, triplet and dotted note values at a tempo");
    AddNumber(*command, "BPM", args->bpm, "Tempo in bpm");
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            // The tempo is all this command sets. ResultEntries collects every
                            // delay result from the table, so another result row there needs no
                            // change here.
                            values.m_fDelayBpm = NumberFrom(args->bpm);
                            return CalculateAndWrite(output, "delay", Calculator::Delay, values,
                                                     kZeroGivesNothing);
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
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            values.m_fWavSeconds = NumberFrom(args->seconds);
                            // The list check has already passed, so a typed item is found and does
                            // not give -1. The channel text is copied as it is, since ChannelItem
                            // has put it into the window's spelling.
                            values.m_nWavBits = IndexOf(kBitDepthItems, args->format.bits);
                            values.m_strWavChannels = args->format.channels;
                            values.m_nWavRate = IndexOf(kSampleRateItems, args->format.rate);
                            return CalculateAndWrite(output, "wav-size", Calculator::WavSize,
                                                     values, kZeroGivesNothing);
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
    commands.push_back({command, [args](const Output& output) {
                            CalculatorValues values = OpeningValues();
                            // A tempo of 0 passes the argument check, as it is not negative, and
                            // is left to the pass; kZeroGivesNothing is the reason handed to the
                            // writer.
                            values.m_fLfoBpm = NumberFrom(args->bpm);
                            return CalculateAndWrite(output, "lfo", Calculator::Lfo, values,
                                                     kZeroGivesNothing);
                        }});
}

void AddSampleTempo(CLI::App& app, Commands& commands, bool& json) {
    struct Args {
        std::string bytes;
        SampleFormat format;
        std::string bars;
        // Zero in both stands for a sample that was not pitched. They are texts because the
        // options check and store text, and they are set here so that the help can show them.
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
    // The default is written with the window's number formatting and is read back by NumberFrom
    // when --bars is not given.
    args->bars = FloatToFieldText(opening.m_fBars);
    command->add_option("--bars", args->bars, "Number of bars the sample spans")
        ->type_name("N")
        ->check(NumberInRange(kMinBars, kMaxBars))
        ->capture_default_str();
    // Unlike the lengths and tempos, semitones and cents may be negative, for a sample pitched
    // down, so they take WholeNumberText and not AddNumber.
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
             // Cents come before semitones in this initialiser. Both are the same integer type, so
             // swapping them would compile and silently give a wrong total.
             const PitchCompensation pitch{"", WholeNumberFrom(args->cents),
                                           WholeNumberFrom(args->semitones)};
             // As the Pitch modification dialog leaves it when it closes.
             values.m_fPitchComp = static_cast<float>(
                 PitchCompensationTotal(values.m_bCentBase, pitch.m_nSemitones, pitch.m_nCents));
             // This command does not use CalculateAndWrite, which passes no pitch compensation and
             // writes only the table's inputs.
             CalculateOnly(values, Calculator::SampleTempo, pitch);
             // The table's inputs, then the Pitch modification dialog's.
             Entries inputs = InputEntries(values, Calculator::SampleTempo);
             inputs.push_back(
                 CountEntry("semitones", "Semitones", pitch.m_nSemitones, "semitones"));
             // The key and unit follow the mode, but the label stays "Cents". With 50 given, JSON
             // has it under cents normally and under cent_base with --cent-base.
             inputs.push_back(CountEntry(PitchKey(args->centBase), "Cents", pitch.m_nCents,
                                         PitchUnit(args->centBase)));
             // The flag needs a key of its own, because cent_base already names the amount when
             // the mode is on.
             inputs.push_back(FlagEntry("cent_base_mode", "Cent base", args->centBase));
             inputs.push_back(NumberEntry("pitch_compensation", "Pitch compensation",
                                          values.m_fPitchComp, PitchUnit(args->centBase)));
             return WriteCalculation(output, "sample-tempo", inputs,
                                     ResultEntries(values, Calculator::SampleTempo),
                                     kZeroGivesNothing);
         }});
}

} // namespace

// Each call adds its subcommand and its function together, so the two stay paired in commands.
// json and commands are passed on by reference and have to outlive parsing.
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
