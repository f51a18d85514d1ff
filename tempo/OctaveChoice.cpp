#include "tempo/OctaveChoice.h"

#include "tempo/Periodicity.h"
#include "tempo/TempoEstimate.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tq::tempo {

namespace {

constexpr double kSecondsPerMinute = 60.0;
// A hit lands up to this far from its place in the bar (a drummer's spread, a sequencer's
// humanizing): the folded bar is looked at this far either side of a place. Not more: a snare a
// sixteenth from a beat (as in an amen break, 70-95 ms at 160-210 bpm) is not on it.
constexpr double kLandingSeconds = 0.02;
// A kick this loud (a share of the loudest column of the kick band) shows what it spills into
// the snare band.
constexpr double kLoudKick = 0.5;

// Column `o` of a bar of `count` columns, counted round the bar either way.
std::size_t Wrapped(std::ptrdiff_t o, std::ptrdiff_t count) {
    return static_cast<std::size_t>(((o % count) + count) % count);
}

// An envelope folded over a bar of `bar` values: the mean of each column (one a value, a little
// wider, as in Fold), less the median column, so that a steady level (a cymbal's wash, hats on
// every sixteenth) counts as nothing. At() is the highest column within a hit's landing reach of a
// place, wrapping round the bar; `top` the highest of all.
class Profile {
public:
    Profile(std::span<const float> values, double bar, double rate)
        : m_columns(static_cast<std::size_t>(std::floor(bar)), 0.0) {
        const auto reach = static_cast<std::ptrdiff_t>(std::ceil(kLandingSeconds * rate));
        const std::size_t columns = m_columns.size();
        std::vector<double> counts(columns, 0.0);
        const double width = bar / static_cast<double>(columns);
        double phase = 0;
        for (const float v : values) {
            const auto column = std::min(columns - 1, static_cast<std::size_t>(phase / width));
            m_columns[column] += v;
            counts[column] += 1;
            phase += 1;
            if (phase >= bar) {
                phase -= bar;
            }
        }
        for (std::size_t c = 0; c < columns; ++c) {
            m_columns[c] = counts[c] > 0 ? m_columns[c] / counts[c] : 0.0;
        }
        const double floor = Median(m_columns);
        for (double& column : m_columns) {
            column -= floor;
        }
        top = *std::max_element(m_columns.begin(), m_columns.end());
        // The highest column within reach of each, once: the bar's starts are all tried, each
        // asking for a dozen places.
        const auto count = static_cast<std::ptrdiff_t>(columns);
        m_reached.assign(columns, -INFINITY);
        // Column o wraps round the bar; within one turn either way (the usual case) by adding
        // or taking off one bar, without a division.
        const auto wrapped = [count, reach](std::ptrdiff_t o) {
            if (reach >= count) {
                return static_cast<std::ptrdiff_t>(Wrapped(o, count));
            }
            return o < 0 ? o + count : o >= count ? o - count : o;
        };
        for (std::ptrdiff_t c = 0; c < count; ++c) {
            double reached = -INFINITY;
            for (std::ptrdiff_t o = c - reach; o <= c + reach; ++o) {
                reached = std::max(reached, m_columns[static_cast<std::size_t>(wrapped(o))]);
            }
            m_reached[static_cast<std::size_t>(c)] = reached;
        }
    }

    double At(double place) const {
        const auto columns = static_cast<std::ptrdiff_t>(m_columns.size());
        const auto centre = static_cast<std::ptrdiff_t>(std::lround(place));
        return m_reached[Wrapped(centre, columns)];
    }

    std::size_t Size() const { return m_columns.size(); }
    // Column `c` less the median column.
    double Column(std::size_t c) const { return m_columns[c]; }

    double top = 0;

private:
    std::vector<double> m_columns;
    std::vector<double> m_reached; // the highest column within a hit's landing reach
};

} // namespace

double TempoPrior(double bpm) {
    if (!(bpm > 0)) {
        return -INFINITY;
    }
    const double octaves = std::log2(bpm / kPriorCentreBpm) / kPriorOctaves;
    return -0.5 * octaves * octaves;
}

namespace {

// Both bands folded over a bar of four beats of `beat` values.
struct FoldedBar {
    Profile snares;
    Profile kicks;
};

// None where the bands hold fewer than `leastBars` bars, differ in length, or the snare band shows
// no hit.
std::optional<FoldedBar> FoldBar(std::span<const float> snare, std::span<const float> kick,
                                 double beat, double rate, double leastBars = kLeastFoldedBars) {
    const double bar = kBeatsPerBar * beat;
    if (!(beat >= 2) || static_cast<double>(snare.size()) < leastBars * bar ||
        kick.size() != snare.size()) {
        return std::nullopt;
    }
    FoldedBar folded{Profile(snare, bar, rate), Profile(kick, bar, rate)};
    if (!(folded.snares.top > 0)) {
        return std::nullopt;
    }
    return folded;
}

double BackbeatOf(const FoldedBar& folded, double beat) {
    const Profile& snares = folded.snares;
    const Profile& kicks = folded.kicks;
    const double bar = kBeatsPerBar * beat;
    double clearest = 0;
    for (double d = 0; d < bar; d += 1) {
        // The kick may play on 2 and 4 as well (four to the floor), but not more than on 1 and 3:
        // else 2 and 4 are the downbeats of a bar twice as fast.
        // And the bar starts on a kick: a snare between kicks that start nothing is no backbeat.
        const double downbeats = std::max(kicks.At(d), kicks.At(d + 2 * beat));
        if (std::max(kicks.At(d + beat), kicks.At(d + 3 * beat)) > kKickOnBackbeat * downbeats ||
            downbeats < kKickOnDownbeat * kicks.top) {
            continue;
        }
        const double backbeat = std::min(snares.At(d + beat), snares.At(d + 3 * beat));
        double others = std::max(snares.At(d), snares.At(d + 2 * beat));
        for (const double eighth : {0.5, 1.5, 2.5, 3.5}) {
            others = std::max(others, snares.At(d + eighth * beat));
        }
        clearest = std::max(clearest, (backbeat - others) / snares.top);
    }
    return std::clamp((clearest - kLeastBackbeat) / (1 - kLeastBackbeat), 0.0, 1.0);
}

double AlternationOf(const FoldedBar& folded, double beat, double rate) {
    const Profile& snares = folded.snares;
    const Profile& kicks = folded.kicks;
    const std::size_t columns = snares.Size();
    // What a kick spills into the snare band: the least share of the snare band's top that
    // comes with a loud kick, as a share of the kick's (1 where every hit sounds in both bands
    // alike, as clicks do). The kick band's loudness rises first and the click's flux in the
    // snare band peaks a column or two later (3-6 ms), so the click is looked for within a hit's
    // landing reach of each loud column: else the kick's first column, where the click has hardly
    // begun, would say it spills half as much as it does, or nothing.
    double spill = 0;
    if (kicks.top > 0) {
        spill = 1;
        for (std::size_t c = 0; c < columns; ++c) {
            const double kickShare = kicks.Column(c) / kicks.top;
            if (kickShare >= kLoudKick) {
                const double click = snares.At(static_cast<double>(c)) / snares.top;
                spill = std::min(spill, std::max(0.0, click) / kickShare);
            }
        }
    }
    // The snare band's hits beyond that spill, each spread over its landing reach by a triangle,
    // so that a humanized hit still meets its fellow a beat or two later.
    std::vector<double> own(columns, 0.0);
    for (std::size_t c = 0; c < columns; ++c) {
        const double spilt = spill > 0 ? spill * std::max(0.0, kicks.Column(c)) / kicks.top : 0.0;
        own[c] = std::max(0.0, snares.Column(c) / snares.top - spilt);
    }
    const auto reach = static_cast<std::ptrdiff_t>(std::ceil(kLandingSeconds * rate));
    const auto count = static_cast<std::ptrdiff_t>(columns);
    std::vector<double> hits(columns, 0.0);
    for (std::ptrdiff_t c = 0; c < count; ++c) {
        double sum = 0;
        double weights = 0;
        for (std::ptrdiff_t o = -reach; o <= reach; ++o) {
            const double weight = static_cast<double>(reach + 1 - std::abs(o));
            sum += weight * own[Wrapped(c + o, count)];
            weights += weight;
        }
        hits[static_cast<std::size_t>(c)] = sum / weights;
    }
    const auto alike = [&](double lag) {
        const auto shift = static_cast<std::size_t>(std::lround(lag)) % columns;
        double together = 0;
        double alone = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            together += hits[c] * hits[(c + shift) % columns];
            alone += hits[c] * hits[c];
        }
        return alone > 0 ? together / alone : 0.0;
    };
    // And the snare lands between kicks: the hits' mean of the louder kick a beat before or
    // after each (a share of the kick band's top), so that clicks or claps on every beat, which
    // alternate as well at twice their tempo, show nothing there.
    double between = 0;
    double weights = 0;
    if (kicks.top > 0) {
        for (std::size_t c = 0; c < columns; ++c) {
            const auto at = static_cast<double>(c);
            between += hits[c] * std::max(0.0, std::max(kicks.At(at - beat), kicks.At(at + beat))) /
                       kicks.top;
            weights += hits[c];
        }
    }
    between = weights > 0 ? between / weights : 0.0;
    // And it counts as far as what alternates is loud: a snare sounds as loud as anything in its
    // band, hats or ghost notes between the kicks a fraction of it (hats on the "and"s over a
    // kick on every beat alternate as well at twice the tempo), as a share of the band's top.
    const double loudest = *std::max_element(own.begin(), own.end());
    return std::clamp(
        (alike(2 * beat) - alike(beat)) * std::min(1.0, between / kLoudKick) * loudest, 0.0, 1.0);
}

} // namespace

double Backbeat(std::span<const float> snare, std::span<const float> kick, double beat,
                double rate) {
    const std::optional<FoldedBar> folded = FoldBar(snare, kick, beat, rate);
    return folded ? BackbeatOf(*folded, beat) : 0.0;
}

double Alternation(std::span<const float> snare, std::span<const float> kick, double beat,
                   double rate) {
    const std::optional<FoldedBar> folded = FoldBar(snare, kick, beat, rate);
    return folded ? AlternationOf(*folded, beat, rate) : 0.0;
}

double OctaveScore(double candidate, std::span<const float> snare, std::span<const float> kick,
                   double rate, double leastBars) {
    double score = TempoPrior(kSecondsPerMinute * rate / candidate);
    // The candidate's bar folded once for both cues.
    if (const std::optional<FoldedBar> folded = FoldBar(snare, kick, candidate, rate, leastBars)) {
        // Added one by one, prior first: the order the scores were always summed in.
        score += kBackbeatWeight * BackbeatOf(*folded, candidate);
        score += kAlternationWeight * AlternationOf(*folded, candidate, rate);
    }
    return score;
}

} // namespace tq::tempo
