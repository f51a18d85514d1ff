#include "cli/Arguments.h"

#include "core/TimeSignature.h"

#include "core/ChoiceLists.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cctype>

namespace tq::cli {

namespace {

constexpr std::string_view kNumberHelp =
    "allowed: a decimal number with '.' as the point and an optional exponent, such as 120, "
    "0.5, -7 or 1e3";
constexpr std::string_view kWholeNumberHelp = "allowed: a whole number, such as 7 or -12";

std::string Quoted(std::string_view text) {
    return "'" + std::string{text} + "'";
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

CLI::Validator NumberText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (FloatFromFieldText(text)) {
                return {};
            }
            return Quoted(text) + " is not a number; " + std::string{kNumberHelp};
        },
        "");
}

CLI::Validator WholeNumberText() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (IntFromFieldText(text)) {
                return {};
            }
            return Quoted(text) + " is not a whole number; " + std::string{kWholeNumberHelp};
        },
        "");
}

CLI::Validator NumberInRange(float min, float max) {
    const std::string range = FloatToFieldText(min) + " to " + FloatToFieldText(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::optional<float> value = FloatFromFieldText(text);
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

CLI::Validator ChannelItem() {
    const std::string allowed = "mono, stereo";
    return CLI::Validator(
        [allowed](std::string& text) -> std::string {
            for (const std::string_view item : kChannelItems) {
                if (SameIgnoringCase(text, item)) {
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
    return FloatFromFieldText(text).value_or(0.0f);
}

std::int32_t WholeNumberFrom(const std::string& text) {
    return IntFromFieldText(text).value_or(0);
}

std::int32_t IndexOf(std::span<const std::string_view> items, std::string_view item) {
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<std::int32_t>(found - items.begin());
}

} // namespace tq::cli
