#include "tempo/RealFft.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <utility>

namespace tq::tempo {

namespace {

// The plans made so far on this thread, by size and direction: a process analyses file after file
// at the same few sizes, and a plan's set-up costs more than a short sound's transform of it. A
// plan holds scratch space, so it is shared only within a thread, whose transforms run one at a
// time. At most kKeptPlans are kept; a RealFft keeps its own alive.
constexpr std::size_t kKeptPlans = 16;

std::shared_ptr<kiss_fftr_state> Plan(std::size_t size, bool inverse) {
    thread_local std::map<std::pair<std::size_t, bool>, std::shared_ptr<kiss_fftr_state>> plans;
    auto found = plans.find({size, inverse});
    if (found != plans.end()) {
        return found->second;
    }
    kiss_fftr_state* made =
        kiss_fftr_alloc(static_cast<int>(size), inverse ? 1 : 0, nullptr, nullptr);
    if (made == nullptr) {
        throw std::bad_alloc();
    }
    std::shared_ptr<kiss_fftr_state> plan(made,
                                          [](kiss_fftr_state* state) { kiss_fftr_free(state); });
    if (plans.size() >= kKeptPlans) {
        plans.clear();
    }
    plans.emplace(std::make_pair(size, inverse), plan);
    return plan;
}

} // namespace

RealFft::RealFft(std::size_t size)
    : m_size(size), m_forward(Plan(size, false)), m_bins(size / 2 + 1), m_samples(size) {}

std::span<const RealFft::Complex> RealFft::Forward(std::span<const float> samples) {
    kiss_fftr(m_forward.get(), samples.data(), m_bins.data());
    return m_bins;
}

std::span<const float> RealFft::Inverse(std::span<const Complex> bins) {
    if (!m_inverse) {
        m_inverse = Plan(m_size, true);
    }
    kiss_fftri(m_inverse.get(), bins.data(), m_samples.data());
    return m_samples;
}

std::size_t RealFft::FastSize(std::size_t n) {
    return static_cast<std::size_t>(kiss_fftr_next_fast_size_real(static_cast<int>(n)));
}

} // namespace tq::tempo
