/*
 * Turns the results of reading or analysing a sound file into a flat run of bytes and back. Writer
 * appends values to a buffer it owns, and Reader takes them off the front of a view in the same
 * order, so each encoder and its decoder must name the same fields in the same sequence. The
 * EachField templates hold that sequence once for both directions. Nothing in the bytes marks
 * where a field starts. The decoders return nullopt unless the input was used up exactly and its
 * contents passed their checks.
 */
#include "worker/ResultWire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace tq::worker {

namespace {

class Writer {
public:
    // Room for the facts of a file and short texts: one allocation for most results.
    Writer() { m_bytes.reserve(256); }

    // Takes plain numbers only; strings and optionals go to the better matching overloads below,
    // and another type, such as an enum, stops at the assertion and must be cast first.
    template <typename T> void Put(T value) {
        static_assert(std::is_arithmetic_v<T>);
        const auto* first = reinterpret_cast<const std::byte*>(&value);
        m_bytes.insert(m_bytes.end(), first, first + sizeof value);
    }
    // The length goes first as four bytes, then the characters without a terminator: "abc" takes 7
    // bytes.
    void Put(const std::string& text) {
        Put(static_cast<std::uint32_t>(text.size()));
        const auto* first = reinterpret_cast<const std::byte*>(text.data());
        m_bytes.insert(m_bytes.end(), first, first + text.size());
    }
    // The value follows the flag even when absent, as T{}, so an empty optional<double> still
    // takes 1 + 8 bytes and Get can read both parts unconditionally.
    template <typename T> void Put(const std::optional<T>& value) {
        Put(static_cast<std::uint8_t>(value.has_value()));
        Put(value.value_or(T{}));
    }
    std::vector<std::byte> Take() { return std::move(m_bytes); }

private:
    std::vector<std::byte> m_bytes;
};

// Every Get fails once a read would pass the end; the caller checks ok() at the end.
class Reader {
public:
    explicit Reader(std::span<const std::byte> bytes) : m_bytes(bytes) {}

    template <typename T> void Get(T& value) {
        static_assert(std::is_arithmetic_v<T>);
        // Copied rather than cast, since fields are packed without padding and may lie at an
        // unaligned address. On a failed read the value keeps what it held.
        if (const std::byte* at = Take(sizeof value)) {
            std::memcpy(&value, at, sizeof value);
        }
    }
    void Get(std::string& text) {
        std::uint32_t size = 0;
        Get(size);
        // The length is checked against the bytes left before the string allocates, so a wrong
        // length costs no memory.
        if (const std::byte* at = Take(size)) {
            text.assign(reinterpret_cast<const char*>(at), size);
        }
    }
    template <typename T> void Get(std::optional<T>& value) {
        std::uint8_t present = 0;
        T held{};
        Get(present);
        Get(held);
        value = present != 0 ? std::optional<T>(held) : std::nullopt;
    }
    // Bytes left over count as a failure too, not only bytes missing.
    bool Done() const { return m_ok && m_bytes.empty(); }

private:
    const std::byte* Take(std::size_t count) {
        // The failure sticks: after one read too long, even a shorter one that would fit is
        // refused, so later fields are never filled from the wrong place.
        if (!m_ok || count > m_bytes.size()) {
            m_ok = false;
            return nullptr;
        }
        const std::byte* at = m_bytes.data();
        m_bytes = m_bytes.subspan(count);
        return at;
    }

    // The part not yet read; a view only, so the caller's bytes must outlive the Reader.
    std::span<const std::byte> m_bytes;
    bool m_ok = true;
};

// The facts' fields in their order on the wire, for writing (Writer::Put) and reading alike.
template <typename Facts, typename Visit> void EachField(Facts& facts, Visit visit) {
    visit(facts.container);
    visit(facts.encoding);
    visit(facts.channels);
    visit(facts.rate);
    visit(facts.bits);
    visit(facts.frames);
    visit(facts.seconds);
    visit(facts.pcmBytes);
}

// The estimate's fields in their order on the wire.
template <typename Estimate, typename Visit> void EachField(Estimate& estimate, Visit visit, int) {
    visit(estimate.tempo);
    visit(estimate.beats);
    visit(estimate.bars);
    visit(estimate.loop);
    visit(estimate.tempoMusic);
    visit(estimate.beat);
    visit(estimate.strength);
}

// An alternative whose figures are what the estimate promises: a positive, finite tempo and
// number of beats, and a strength from 0 to 1.
bool Plausible(const tempo::TempoAlternative& alternative) {
    // Infinity passes the comparison with 0, hence the separate finite check.
    const auto positive = [](double value) { return std::isfinite(value) && value > 0; };
    return positive(alternative.tempo) && positive(alternative.beats) &&
           alternative.strength >= 0 && alternative.strength <= 1;
}

// A peak whose low lies at or below its high, both from -1 to 1 (a NaN is neither).
bool InOrder(const WavePeak& peak) {
    // The chain bounds both ends: 0.5 to 0.2 fails in the middle, and a high below -1 cannot pass
    // since low would have to be lower still.
    return peak.low >= -1.0f && peak.low <= peak.high && peak.high <= 1.0f;
}

constexpr std::uint8_t kError = 0;
constexpr std::uint8_t kFacts = 1;

} // namespace

std::vector<std::byte> EncodeResult(const audio::SampleFileResult& result) {
    Writer out;
    // Facts win: an error text beside them is not sent.
    if (!result.facts) {
        out.Put(kError);
        out.Put(result.error);
        return out.Take();
    }
    out.Put(kFacts);
    EachField(*result.facts, [&out](const auto& field) { out.Put(field); });
    return out.Take();
}

std::optional<audio::SampleFileResult> DecodeResult(std::span<const std::byte> bytes) {
    Reader in(bytes);
    // Neither kind, so empty input, which leaves it unchanged, ends in the nullopt branch.
    std::uint8_t kind = 0xFF;
    in.Get(kind);
    audio::SampleFileResult result;
    if (kind == kError) {
        in.Get(result.error);
    } else if (kind == kFacts) {
        audio::SampleFacts facts;
        EachField(facts, [&in](auto& field) { in.Get(field); });
        result.facts = std::move(facts);
    } else {
        return std::nullopt;
    }
    if (!in.Done()) {
        return std::nullopt;
    }
    return result;
}

std::vector<std::byte> EncodeTempo(const TempoAnswer& answer) {
    // The note and peaks are dropped as well; DecodeTempo turns the empty bytes into an answer
    // without an estimate, not into nullopt.
    if (!answer.estimate) {
        return {};
    }
    Writer out;
    // The trailing 0 only selects the estimate's EachField over the one for facts.
    EachField(
        *answer.estimate, [&out](const auto& field) { out.Put(field); }, 0);
    out.Put(static_cast<std::uint8_t>(answer.estimate->source));
    out.Put(answer.decodedSeconds);
    const std::vector<tempo::TempoAlternative>& alternatives = answer.estimate->alternatives;
    // Ten alternatives are cut to the first 8, which keeps the count within its one byte and
    // within what DecodeTempo accepts.
    const std::size_t count = std::min(alternatives.size(), kMostAlternatives);
    out.Put(static_cast<std::uint8_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        out.Put(alternatives[i].tempo);
        out.Put(alternatives[i].beats);
        out.Put(alternatives[i].strength);
    }
    out.Put(answer.note);
    const std::size_t peaks = std::min(answer.peaks.size(), kPeakColumns);
    // Two bytes, because kPeakColumns (400) does not fit in one.
    out.Put(static_cast<std::uint16_t>(peaks));
    for (std::size_t i = 0; i < peaks; ++i) {
        out.Put(answer.peaks[i].low);
        out.Put(answer.peaks[i].high);
    }
    return out.Take();
}

std::optional<TempoAnswer> DecodeTempo(std::span<const std::byte> bytes) {
    TempoAnswer answer;
    if (bytes.empty()) {
        return answer;
    }
    Reader in(bytes);
    tempo::TempoEstimate estimate;
    EachField(
        estimate, [&in](auto& field) { in.Get(field); }, 0);
    std::uint8_t source = 0xFF;
    in.Get(source);
    in.Get(answer.decodedSeconds);
    std::uint8_t count = 0;
    in.Get(count);
    // Checked before the resize, so a wrong count cannot size the vector.
    if (count > kMostAlternatives) {
        return std::nullopt;
    }
    estimate.alternatives.resize(count);
    for (tempo::TempoAlternative& alternative : estimate.alternatives) {
        in.Get(alternative.tempo);
        in.Get(alternative.beats);
        in.Get(alternative.strength);
    }
    in.Get(answer.note);
    std::uint16_t peaks = 0;
    in.Get(peaks);
    if (peaks > kPeakColumns) {
        return std::nullopt;
    }
    answer.peaks.resize(peaks);
    for (WavePeak& peak : answer.peaks) {
        in.Get(peak.low);
        in.Get(peak.high);
    }
    // Values of failed reads are still defaults here, so Done must hold before the answer counts.
    // The source check relies on Music being the highest TempoSource value and must come before
    // the cast below.
    if (!in.Done() || !std::ranges::all_of(answer.peaks, InOrder) ||
        source > static_cast<std::uint8_t>(tempo::TempoSource::Music) ||
        !std::ranges::all_of(estimate.alternatives, Plausible) ||
        (answer.decodedSeconds &&
         !(std::isfinite(*answer.decodedSeconds) && *answer.decodedSeconds >= 0))) {
        return std::nullopt;
    }
    estimate.source = static_cast<tempo::TempoSource>(source);
    answer.estimate = std::move(estimate);
    return answer;
}

} // namespace tq::worker
