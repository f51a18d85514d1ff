/*
 * Splits a signature at its first slash, reads both sides as short whole numbers and turns them
 * into quarter notes, giving empty as soon as a step fails.
 */
#include "core/TimeSignature.h"

#include <charconv>

namespace tq {

namespace {

// A whole number of plain digits without a leading zero; empty otherwise.
std::optional<int> PlainNumber(std::string_view text) {
    // Two characters are enough for the largest allowed value, 32, and keep the int from
    // overflowing.
    if (text.empty() || text.size() > 2 || text.front() == '0') {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first non-digit, so "4x" yields 4; only the end check
    // refuses it.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<double> QuartersPerBar(std::string_view signature) {
    const std::size_t slash = signature.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> beats = PlainNumber(signature.substr(0, slash));
    const std::optional<int> noteValue = PlainNumber(signature.substr(slash + 1));
    // from_chars accepts a minus sign, so "-3/4" arrives here as -3 and the lower bound refuses
    // it.
    if (!beats || !noteValue || *beats < 1 || *beats > kMaxSignatureBeats) {
        return std::nullopt;
    }
    for (const int allowed : kSignatureNoteValues) {
        if (*noteValue == allowed) {
            // Exact: the denominator is a power of two.
            return static_cast<double>(*beats) * 4.0 / static_cast<double>(*noteValue);
        }
    }
    return std::nullopt;
}

} // namespace tq
