/*
 * Checks argument text with CLI11 validators and turns accepted text into numbers, ranges and list
 * positions. A validator returns an empty string to accept, or a message that quotes the text and
 * states what is allowed. The conversion functions run later on the stored text through the same
 * private readers, so a value cannot differ from the one that was checked. They report no errors:
 * text that does not read gives a fallback such as 0 or -1, so validation has to come first.
 */
#include "cli/Arguments.h"

#include "core/TimeSignature.h"

#include "core/ChoiceLists.h"
#include "text/NumberText.h"
#include "worker/WorkerWire.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace tq::cli {

namespace {

constexpr std::string_view kNumberHelp =
    "allowed: a decimal number with '.' as the point and an optional exponent, such as 120, "
    "0.5, -7 or 1e3";
constexpr std::string_view kWholeNumberHelp = "allowed: a whole number, such as 7 or -12";

std::string Quoted(std::string_view text) {
    return "'" + std::string{text} + "'";
}

// The four-iterator std::equal also compares lengths, so "mon" does not match "Mono". The casts
// matter because std::tolower is undefined for a negative char, which a non-ASCII byte can be.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The window's field refuses a zero written with a sign ("-0"); an argument is no field, and
// there -0 is plainly the number 0.
template <typename Number, typename Read>
std::optional<Number> ReadSignedZeroToo(std::string_view text, Read read) {
    if (const std::optional<Number> value = read(text)) {
        return value;
    }
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] != '-') {
        return std::nullopt;
    }
    // Only a zero may come out of this retry: "-0" leaves "0" and is accepted, while "--5" leaves
    // "-5", which is not zero, and stays refused.
    const std::optional<Number> unsigned_ = read(text.substr(first + 1));
    if (unsigned_ && *unsigned_ == Number{0}) {
        return Number{0};
    }
    return std::nullopt;
}

std::optional<float> ArgumentNumber(std::string_view text) {
    return ReadSignedZeroToo<float>(text, [](std::string_view t) { return FloatFromFieldText(t); });
}

std::optional<std::int32_t> ArgumentWholeNumber(std::string_view text) {
    return ReadSignedZeroToo<std::int32_t>(text,
                                           [](std::string_view t) { return IntFromFieldText(t); });
}

const std::string& NonNegativeRange() {
    static const std::string range =
        "allowed: a number from 0 to " + FloatToFieldText(std::numeric_limits<float>::max());
    return range;
}

const std::string& FiniteRange() {
    static const std::string range = "allowed: a number from " +
                                     FloatToFieldText(-std::numeric_limits<float>::max()) + " to " +
                                     FloatToFieldText(std::numeric_limits<float>::max());
    return range;
}

// The two numbers of "LO-HI": split at the first "-" after the start that leaves a number on
// either side ("1e-3-2" is 0.001 to 2).
std::optional<std::pair<float, float>> RangeEnds(std::string_view text) {
    // The search starts at 1 so that a leading minus stays the sign of LO: "-5-10" splits into -5
    // and 10. For "1e-3-2" the first try is "1e" and "3-2", neither a number, and the next is
    // "1e-3" and "2". A dash at the very end leaves an empty right side, which does not read.
    for (std::size_t at = text.find('-', 1); at != std::string_view::npos;
         at = text.find('-', at + 1)) {
        const std::optional<float> slowest = ArgumentNumber(text.substr(0, at));
        const std::optional<float> fastest = ArgumentNumber(text.substr(at + 1));
        if (slowest && fastest) {
            return std::pair(*slowest, *fastest);
        }
    }
    return std::nullopt;
}

} // namespace

CLI::Validator NumberText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<float> value = ArgumentNumber(text);
            if (!value) {
                return Quoted(text) + " is not a number; " + std::string{kNumberHelp};
            }
            // Beyond the calculator's numbers: the window would hold an infinity.
            if (!std::isfinite(*value)) {
                return Quoted(text) + " is out of range; " + FiniteRange();
            }
            return {};
        },
        "");
}

CLI::Validator NonNegativeNumberText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::optional<float> value = ArgumentNumber(text);
            if (!value) {
                return Quoted(text) + " is not a number; " + std::string{kNumberHelp};
            }
            // Minus zero passes, since it does not compare below 0; infinities and NaN are stopped
            // by the finite test.
            if (!std::isfinite(*value) || *value < 0.0f) {
                return Quoted(text) + " is out of range; " + NonNegativeRange();
            }
            return {};
        },
        "");
}

CLI::Validator WholeNumberText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (ArgumentWholeNumber(text)) {
                return {};
            }
            return Quoted(text) + " is not a whole number; " + std::string{kWholeNumberHelp};
        },
        "");
}

CLI::Validator NumberInRange(float min, float max) {
    // The same text serves the messages and the help description. The lambda holds its own copy
    // because the validator is used after this function has returned.
    const std::string range = FloatToFieldText(min) + " to " + FloatToFieldText(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::optional<float> value = ArgumentNumber(text);
            if (!value) {
                return Quoted(text) + " is not a number; allowed: a number from " + range;
            }
            // The window's range check: below min, above max or not a number fails.
            if (!(*value >= min && *value <= max)) {
                return Quoted(text) + " is out of range; allowed: a number from " + range;
            }
            return {};
        },
        "from " + range);
}

CLI::Validator ListItem(std::span<const std::string_view> items) {
    // The lambda keeps the span, not the items, so the list behind it must outlive the validator.
    // The comparison is exact, including case.
    const std::string allowed = ListText(items);
    return CLI::Validator(
        [items, allowed](std::string& text) -> std::string {
            if (std::find(items.begin(), items.end(), text) != items.end()) {
                return {};
            }
            return Quoted(text) + " is not in the list; allowed: " + allowed;
        },
        "one of " + allowed);
}

CLI::Validator TimeSignatureText() {
    const std::string allowed = "n/d with n from 1 to 32 and d one of 1, 2, 4, 8, 16, 32";
    return CLI::Validator(
        [allowed](std::string& text) -> std::string {
            if (QuartersPerBar(text).has_value()) {
                return {};
            }
            return Quoted(text) + " is not a time signature; allowed: " + allowed;
        },
        allowed);
}

CLI::Validator TempoRangeText() {
    constexpr std::string_view kAllowed = "allowed: LO-HI in bpm, such as 88-175";
    return CLI::Validator(
        [kAllowed](std::string& text) -> std::string {
            // The checks run from form to meaning: the ends are known to be finite before they are
            // compared, and LO is above 0 before the octave is worked out.
            const std::optional<std::pair<float, float>> ends = RangeEnds(text);
            if (!ends) {
                return Quoted(text) + " is not a tempo range; " + std::string{kAllowed};
            }
            const auto [slowest, fastest] = *ends;
            if (!std::isfinite(slowest) || !std::isfinite(fastest)) {
                return Quoted(text) + " is out of range; " + FiniteRange();
            }
            if (!(slowest > 0)) {
                return Quoted(text) + " is out of range; LO must be above 0";
            }
            if (!(fastest > slowest)) {
                return Quoted(text) + " is not a range; LO must be below HI";
            }
            // With the slack of 1 bpm that the message states, 88 gives 2 x 88 - 1 = 175, so
            // 88-175 just passes and 88-174 is refused. Doubling in double keeps a large LO from
            // overflowing float.
            const double leastFastest =
                2.0 * static_cast<double>(slowest) - worker::kRangeOctaveSlackBpm;
            if (fastest < leastFastest) {
                return Quoted(text) + " is less than an octave; HI must be at least 2 x LO - 1 (" +
                       FloatToFieldText(static_cast<float>(leastFastest)) +
                       "), so that every tempo has an octave within the range";
            }
            return {};
        },
        "LO-HI, an octave apart");
}

tempo::TempoRange TempoRangeFrom(const std::string& text) {
    // Splitting again gives the ends the validator checked. Text that does not split gives the
    // range 0 to 0 instead of an error.
    const auto ends = RangeEnds(text).value_or(std::pair(0.0f, 0.0f));
    return tempo::TempoRange{ends.first, ends.second};
}

CLI::Validator ChannelItem() {
    const std::string allowed = "mono, stereo";
    return CLI::Validator(
        [allowed](std::string& text) -> std::string {
            for (const std::string_view item : kChannelItems) {
                if (SameIgnoringCase(text, item)) {
                    // This writes through the reference, so "STEREO" is stored as "Stereo". The
                    // option has to take the validator through transform, because check discards
                    // changes to the text.
                    text = item;
                    return {};
                }
            }
            return Quoted(text) + " is not a channel choice; allowed: " + allowed;
        },
        "mono or stereo");
}

std::vector<std::string> NegativeNumbersSpelledOut(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Three characters are needed before arg[2] can be read, and the digit test leaves words
        // such as "-.x" as they are. "-.5" becomes "-0.5" by inserting at position 1, behind the
        // sign. Every argument is treated alike, including an option's value.
        if (arg.size() > 2 && arg[0] == '-' && arg[1] == '.' &&
            std::isdigit(static_cast<unsigned char>(arg[2])) != 0) {
            arg.insert(1, "0");
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string ListText(std::span<const std::string_view> items) {
    std::string joined;
    for (const std::string_view item : items) {
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += item;
    }
    return joined;
}

float NumberFrom(const std::string& text) {
    return ArgumentNumber(text).value_or(0.0f);
}

std::int32_t WholeNumberFrom(const std::string& text) {
    return ArgumentWholeNumber(text).value_or(0);
}

// The position counts from 0, and the first of equal items wins. A text outside the list gives -1,
// which no item has.
std::int32_t IndexOf(std::span<const std::string_view> items, std::string_view item) {
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
}

} // namespace tq::cli
